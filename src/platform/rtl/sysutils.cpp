/*
 * Converts dates, numbers and texts between values and strings. A date is a double counting days
 * from 1899-12-30 with the time of day as its fraction; the date functions split it into whole
 * days and milliseconds and use QDate's Julian day for the calendar. Formatted numbers are built
 * from the decimal digits significantDigits delivers, and floats are read with from_chars, so the
 * C library's locale plays no part in either. Overloads without a settings argument use the shared
 * object of FormatSettings(). The Try functions return false and leave the result untouched on bad
 * input, while the Encode functions and StrToXxx without Def throw EConvertError.
 */
#include "platform/rtl/sysutils.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------
// The C library's numeric locale

namespace {

// The application object sets the C library's locale from the environment;
// on a German desktop printf and strtod in the libraries below (the
// spreadsheet writer, the database drivers) would then write and read a
// decimal comma. Numbers in files and SQL take "." always; dialogs show
// numbers through the format settings, never through the C library.
void UseCNumericLocale()
{
    // Only the numeric category changes; the other locale categories keep what the environment
    // gave them.
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace

// Qt runs the registered function while the application object is being constructed, after it has
// set the locale. A plain call before that point would be overwritten again.
Q_COREAPP_STARTUP_FUNCTION(UseCNumericLocale)

// ---------------------------------------------------------------------------
// Format settings

TFormatSettings TFormatSettings::German()
{
    // The member defaults of TFormatSettings are the German settings, so a default-constructed
    // object is enough. Changing those defaults changes this function and the initial state of
    // FormatSettings() with it.
    return TFormatSettings();
}

// Starts from the German defaults and overwrites fields one by one. A field not assigned here,
// such as the century window for two-digit years, keeps its default.
TFormatSettings TFormatSettings::English()
{
    TFormatSettings fs;
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    fs.DateSeparator = u'/';
    fs.TimeSeparator = u':';
    fs.ShortDateFormat = QStringLiteral("m/d/yyyy");
    fs.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    // The minutes are written as nn, which means minutes wherever it stands. An m would depend on
    // the DateFormatter having seen an h just before.
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    // DateFormatter takes the month names by month number minus one, so both month lists must
    // start with January and hold twelve entries.
    fs.ShortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
                          QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                          QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    fs.LongMonthNames = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                         QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                         QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                         QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    // Both day lists must start with Sunday: the formatter indexes them with DayOfWeek minus one,
    // and DayOfWeek counts Sunday as 1.
    fs.ShortDayNames = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                        QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    fs.LongDayNames = {QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                       QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                       QStringLiteral("Saturday")};
    return fs;
}

// Hands out a reference to one object for the whole program, created on first use. A change made
// through it takes effect at once in every overload that has no settings parameter.
TFormatSettings& FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

// ---------------------------------------------------------------------------
// Date-time values

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// Julian day number of 1899-12-30, day 0 of TDateTime.
constexpr int64_t JulianDayOfZero = 2415019;

// Splits a value into whole days and milliseconds of the day, rounding the
// whole value to the millisecond first (so 23:59:59.9999 becomes the next
// day). Negative values carry their time of day as an absolute fraction.
// Values this far out hold no date (the calendar ends with 9999); their
// millisecond count would not fit the integer arithmetic below.
constexpr double MaxDayMagnitude = 1.0e8;

// Returns false and sets both parts to zero for NaN, infinities and values beyond MaxDayMagnitude.
// A caller that ignores the return value therefore goes on with midnight of day 0.
bool splitValue(TDateTime value, int64_t& days, int64_t& msOfDay)
{
    if (!std::isfinite(value) || std::fabs(value) > MaxDayMagnitude) {
        days = 0;
        msOfDay = 0;
        return false;
    }
    // The rounding must come before the split. Were the fraction rounded on its own, it could
    // reach a full 86400000 ms without the day moving on.
    const int64_t ms = std::llround(value * double(MSecsPerDay));
    days = ms / MSecsPerDay; // towards zero, like the platform
    // The time of day is the distance from the whole day, whatever the sign. For -1.25 the count
    // is -108000000 ms, which gives day -1 and 21600000 ms, that is 06:00 on 1899-12-29.
    msOfDay = (ms < 0 ? -ms : ms) % MSecsPerDay;
    return true;
}

// The inverse of splitValue: before day 0 the fraction is subtracted, so day -1 with 06:00 gives
// -1.25 and not -0.75. For day 0 the result is never negative.
TDateTime joinValue(int64_t days, int64_t msOfDay)
{
    const double frac = double(msOfDay) / double(MSecsPerDay);
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

// A linear millisecond count (time always runs forward), for arithmetic.
int64_t toLinearMs(TDateTime value)
{
    // A value and its linear count differ before day 0: -1.25 (day -1, 06:00) becomes -86400000 +
    // 21600000 = -64800000, which is 18 hours before midnight of day 0. Differences and sums are
    // right only on this scale, not on the raw doubles.
    int64_t days, ms;
    splitValue(value, days, ms);
    return days * MSecsPerDay + ms;
}

TDateTime fromLinearMs(int64_t linear)
{
    int64_t days = linear / MSecsPerDay;
    int64_t ms = linear % MSecsPerDay;
    // Integer division rounds towards zero, but the time of day must lie between 0 and 86399999.
    // For -64800000 the quotient is 0 and the remainder negative; the correction gives day -1 and
    // 21600000 ms, and joinValue makes -1.25 of it.
    if (ms < 0) {
        ms += MSecsPerDay;
        --days;
    }
    return joinValue(days, ms);
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

// Returns 0 for a month outside 1 to 12, so any day compared against it counts as too large.
int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return (month == 2 && IsLeapYear(year)) ? 29 : days[month - 1];
}

// Accepts the years 1 to 9999 only. The month is tested before DaysInMonth is asked for the
// length.
bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (!IsValidDate(year, month, day))
        return false;
    // Both Julian day numbers are whole, so the result has no fraction: 2024-01-01 is 2460311 -
    // 2415019 = 45292. Days before 1899-12-30 come out negative.
    result = double(QDate(year, month, day).toJulianDay() - JulianDayOfZero);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Codieren des Datums"));
    return result;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) {
        // 24:00:00.000 is accepted by the platform as the end of the day.
        if (!(hour == 24 && min == 0 && sec == 0 && msec == 0))
            return false;
    }
    // Computes in whole milliseconds and divides once, which keeps rounding errors from adding up.
    // 18:00 gives 64800000 / 86400000 = 0.75, and the permitted 24:00 gives 1.0.
    result = double(((int64_t(hour) * 60 + min) * 60 + sec) * 1000 + msec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Codieren der Uhrzeit"));
    return result;
}

// Checks both halves before it combines them, and reports either failure with the same message.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    TDateTime d = 0, t = 0;
    if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t))
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Codieren von Datum und Uhrzeit"));
    // The time moves away from zero, as joinValue does it: 1899-12-29 06:00 is -1 - 0.25 = -1.25.
    // With a positive date 24:00 ends up as midnight of the following day.
    return d >= 0 ? d + t : d - t;
}

// Sets year, month and day to 0 when the value is out of range or lies before year 1. Callers such
// as IncMonth recognise a value without a date by the year 0.
void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    int64_t days, ms;
    const bool inRange = splitValue(value, days, ms);
    const QDate d = QDate::fromJulianDay(days + JulianDayOfZero);
    if (!inRange || !d.isValid() || d.year() < 1) {
        year = month = day = 0;
        return;
    }
    year = d.year();
    month = d.month();
    day = d.day();
}

// An out-of-range value decodes as 00:00:00.000, because splitValue has zeroed the milliseconds. A
// negative value yields its real time of day, so -1.25 is 06:00.
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    int64_t days, ms;
    splitValue(value, days, ms);
    hour = int(ms / 3600000);
    min = int(ms / 60000 % 60);
    sec = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec)
{
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

int YearOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return y;
}

int MonthOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return m;
}

int DayOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return d;
}

int HourOf(TDateTime value)
{
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return h;
}

int MinuteOf(TDateTime value)
{
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return n;
}

int SecondOf(TDateTime value)
{
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return s;
}

// Returns 1 for Sunday to 7 for Saturday. Qt's Sunday 7 becomes 7 % 7 + 1 = 1 and its Saturday 6
// becomes 7; day 0, 1899-12-30, was a Saturday.
int DayOfWeek(TDateTime value)
{
    int64_t days, ms;
    splitValue(value, days, ms);
    const QDate d = QDate::fromJulianDay(days + JulianDayOfZero);
    return d.dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
}

// Works on the value rounded to the millisecond, so a time a fraction of a millisecond before
// midnight already belongs to the next day.
TDateTime DateOf(TDateTime value)
{
    int64_t days, ms;
    splitValue(value, days, ms);
    return double(days);
}

// The result is never negative: a date before day 0 gives its time of day as a positive fraction,
// 0.25 for -1.25.
TDateTime TimeOf(TDateTime value)
{
    int64_t days, ms;
    splitValue(value, days, ms);
    return double(ms) / double(MSecsPerDay);
}

// Tests after the rounding to milliseconds, so leftovers of floating-point arithmetic below half a
// millisecond do not count as a time.
bool TimePartIsZero(TDateTime value)
{
    int64_t days, ms;
    splitValue(value, days, ms);
    return ms == 0;
}

// Moves by calendar months and keeps the time of day. The day is cut to the length of the target
// month, so January 31 plus one month is the last day of February, and going back a month does not
// restore the 31. A value without a date comes back unchanged.
TDateTime IncMonth(TDateTime value, int months)
{
    int64_t days, ms;
    splitValue(value, days, ms);
    int y, m, d;
    DecodeDate(value, y, m, d);
    if (y == 0)
        return value;
    // Counts months from year 0 with January as 0, so the year change falls out of the division:
    // December 2023 plus 2 is 2023 * 12 + 11 + 2 = 24289, which is year 2024, remainder 1,
    // February.
    int64_t total = int64_t(y) * 12 + (m - 1) + months;
    int ny = int(total / 12);
    int nm = int(total % 12) + 1;
    // A negative total leaves a negative remainder; this brings the month back into 1 to 12. The
    // year is below 1 by then, so TryEncodeDate refuses it and the function throws.
    if (nm < 1) {
        nm += 12;
        --ny;
    }
    const int nd = std::min(d, DaysInMonth(ny, nm));
    TDateTime date = 0;
    if (!TryEncodeDate(ny, nm, nd, date))
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Codieren des Datums"));
    // joinValue and not a plain addition, since before day 0 the time has to be subtracted.
    return joinValue(int64_t(date), ms);
}

// Inherits the cutting of the day from IncMonth: February 29 plus one year is February 28.
TDateTime IncYear(TDateTime value, int years)
{
    return IncMonth(value, years * 12);
}

// This and the following Inc functions add on the linear millisecond scale, so steps across day 0
// come out right. A day is always 86400000 ms here; daylight saving time is not considered.
TDateTime IncSecond(TDateTime value, int64_t seconds)
{
    return fromLinearMs(toLinearMs(value) + seconds * 1000);
}

TDateTime IncMinute(TDateTime value, int64_t minutes)
{
    return fromLinearMs(toLinearMs(value) + minutes * 60000);
}

TDateTime IncHour(TDateTime value, int64_t hours)
{
    return fromLinearMs(toLinearMs(value) + hours * 3600000);
}

TDateTime IncDay(TDateTime value, int days)
{
    return fromLinearMs(toLinearMs(value) + int64_t(days) * MSecsPerDay);
}

// Counts full spans of 24 hours, not changes of the calendar day: from 23:00 to 22:00 the next day
// is 0. The order of the arguments does not matter.
int64_t DaysBetween(TDateTime a, TDateTime b)
{
    const int64_t diff = std::llabs(toLinearMs(a) - toLinearMs(b));
    return diff / MSecsPerDay;
}

int64_t SecondsBetween(TDateTime a, TDateTime b)
{
    const int64_t diff = std::llabs(toLinearMs(a) - toLinearMs(b));
    return diff / 1000;
}

// Takes date and time as the QDateTime shows them, without any conversion of the time zone. An
// invalid value becomes 0, which cannot be told from midnight of 1899-12-30.
TDateTime FromQDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return 0;
    const int64_t days = value.date().toJulianDay() - JulianDayOfZero;
    return joinValue(days, value.time().msecsSinceStartOfDay());
}

QDateTime ToQDateTime(TDateTime value)
{
    int64_t days, ms;
    splitValue(value, days, ms);
    const QDate d = QDate::fromJulianDay(days + JulianDayOfZero);
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime FromQDate(const QDate& value)
{
    if (!value.isValid())
        return 0;
    return double(value.toJulianDay() - JulianDayOfZero);
}

namespace {
// Holds the replacement for the clock. An empty function, the initial state, means the system
// time.
std::function<TDateTime()>& nowProvider()
{
    static std::function<TDateTime()> provider;
    return provider;
}
} // namespace

// All readings of the current time in this code go through here, so a provider also decides the
// year scanDate fills in and the century it chooses for two-digit years.
TDateTime Now()
{
    if (nowProvider())
        return nowProvider()();
    return FromQDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return DateOf(Now());
}

// Passing an empty function brings the system clock back.
void SetNowProvider(std::function<TDateTime()> provider)
{
    nowProvider() = std::move(provider);
}

// ---------------------------------------------------------------------------
// Date formatting

namespace {

// Writes one value by a format string. The constructor decodes the value once; append then walks
// through the format, adds to FOut and calls itself for tokens that stand for a whole format of
// the settings. FOut is never cleared, so an object serves one run, and the settings are held by
// reference and must outlive it.
class DateFormatter {
public:
    DateFormatter(TDateTime value, const TFormatSettings& fs) : FValue(value), FFs(fs)
    {
        DecodeDateTime(value, FYear, FMonth, FDay, FHour, FMin, FSec, FMSec);
    }

    QString run(const QString& format)
    {
        append(format.isEmpty() ? QStringLiteral("C") : format, 0);
        return FOut;
    }

private:
    TDateTime FValue;
    const TFormatSettings& FFs;
    int FYear, FMonth, FDay, FHour, FMin, FSec, FMSec;
    QString FOut;
    // The last letter token seen, kept as a member so that it carries over into nested formats. It
    // decides whether an m means month or minute.
    QChar FLastToken = u' ';

    // A text shorter than the marker simply does not match, because mid stops at the end of the
    // string.
    static bool startsWithCI(const QString& s, int pos, const char* what)
    {
        const int n = int(std::strlen(what));
        return s.mid(pos, n).compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
    }

    // The platform turns h into a 12-hour clock when an am/pm marker follows.
    static bool hasAmPmAfter(const QString& f, int pos)
    {
        while (pos < f.size()) {
            const QChar c = f[pos];
            if (c == u'\'' || c == u'"') {
                // Quoted text is jumped over, so an "am/pm" inside a literal does not switch the
                // clock. An unclosed quote hides everything up to the end.
                const int end = f.indexOf(c, pos + 1);
                pos = end < 0 ? int(f.size()) : end + 1;
                continue;
            }
            if (startsWithCI(f, pos, "am/pm") || startsWithCI(f, pos, "a/p") || startsWithCI(f, pos, "ampm"))
                return true;
            ++pos;
        }
        return false;
    }

    void append(const QString& f, int depth)
    {
        // The settings' own formats may contain c, t or ddddd and so refer to themselves. Top
        // level is 0 and two levels of nesting are carried out; a deeper one adds nothing, which
        // ends such a loop.
        if (depth > 2)
            return;
        int i = 0;
        const int n = int(f.size());
        while (i < n) {
            const QChar starter = f[i];
            QChar token = starter.toUpper();
            if (token >= u'A' && token <= u'Z') {
                // An m directly after an h means minutes. Separators and quoted text leave
                // FLastToken alone, so in "hh:mm" the m still follows H and becomes N; that N is
                // then remembered, and a later m is the month again.
                if (token == u'M' && FLastToken == u'H')
                    token = u'N';
                FLastToken = token;
            }
            // Measures the run of equal letters at i, ignoring case, and moves i past it. Each
            // letter case that uses it has to call it even when the length is of no interest, or
            // the loop would not advance.
            auto count = [&]() {
                int c = 1;
                while (i + c < n && f[i + c].toUpper() == starter.toUpper())
                    ++c;
                i += c;
                return c;
            };
            switch (token.unicode()) {
            case u'Y': {
                const int c = count();
                if (c <= 2)
                    FOut += twoDigits(FYear % 100);
                else
                    FOut += QStringLiteral("%1").arg(FYear, 4, 10, QChar(u'0'));
                break;
            }
            case u'M': {
                const int c = count();
                if (c == 1)
                    FOut += QString::number(FMonth);
                else if (c == 2)
                    FOut += twoDigits(FMonth);
                else if (c == 3)
                    FOut += FFs.ShortMonthNames.value(FMonth - 1);
                else
                    FOut += FFs.LongMonthNames.value(FMonth - 1);
                break;
            }
            case u'D': {
                const int c = count();
                // Day names are indexed from Sunday as 0. Here as with the months, value() gives
                // an empty string for an index outside the list, so month 0 of a value without a
                // date writes no name.
                const int dow = DayOfWeek(FValue) - 1;
                if (c == 1)
                    FOut += QString::number(FDay);
                else if (c == 2)
                    FOut += twoDigits(FDay);
                else if (c == 3)
                    FOut += FFs.ShortDayNames.value(dow);
                else if (c == 4)
                    FOut += FFs.LongDayNames.value(dow);
                else if (c == 5)
                    append(FFs.ShortDateFormat, depth + 1);
                else
                    append(FFs.LongDateFormat, depth + 1);
                break;
            }
            case u'H': {
                // count() moves i, so the start is kept for the search for an am/pm marker. Only
                // the current format string is searched, not the one that may have called it.
                const int start = i;
                const int c = count();
                int h = FHour;
                if (hasAmPmAfter(f, start)) {
                    // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
                    h = h % 12;
                    if (h == 0)
                        h = 12;
                }
                FOut += c == 1 ? QString::number(h) : twoDigits(h);
                break;
            }
            case u'N': {
                const int c = count();
                FOut += c == 1 ? QString::number(FMin) : twoDigits(FMin);
                break;
            }
            case u'S': {
                const int c = count();
                FOut += c == 1 ? QString::number(FSec) : twoDigits(FSec);
                break;
            }
            case u'Z': {
                const int c = count();
                // One or two z write the bare number, three or more pad to three digits: 7 ms is
                // "7" or "007".
                FOut += c <= 2 ? QString::number(FMSec) : QStringLiteral("%1").arg(FMSec, 3, 10, QChar(u'0'));
                break;
            }
            case u'T': {
                const int c = count();
                append(c == 1 ? FFs.ShortTimeFormat : FFs.LongTimeFormat, depth + 1);
                break;
            }
            case u'C': {
                count();
                append(FFs.ShortDateFormat, depth + 1);
                // The time is left out at exactly midnight, so a pure date prints as a date alone.
                if (FHour != 0 || FMin != 0 || FSec != 0 || FMSec != 0) {
                    FOut += u' ';
                    append(FFs.LongTimeFormat, depth + 1);
                }
                break;
            }
            case u'A': {
                const bool pm = FHour >= 12;
                if (startsWithCI(f, i, "am/pm")) {
                    // The marker is copied from the format itself, which keeps its upper or lower
                    // case: "AM/PM" gives "PM" and "am/pm" gives "pm". Only the form "ampm" below
                    // takes the texts from the settings.
                    const QString s = f.mid(pm ? i + 3 : i, 2);
                    FOut += s;
                    i += 5;
                } else if (startsWithCI(f, i, "a/p")) {
                    FOut += f[pm ? i + 2 : i];
                    i += 3;
                } else if (startsWithCI(f, i, "ampm")) {
                    FOut += pm ? FFs.TimePMString : FFs.TimeAMString;
                    i += 4;
                } else {
                    // An a that starts no marker is plain text; only this one character is
                    // consumed.
                    FOut += starter;
                    ++i;
                }
                break;
            }
            case u'/':
                FOut += FFs.DateSeparator;
                ++i;
                break;
            case u':':
                FOut += FFs.TimeSeparator;
                ++i;
                break;
            case u'\'':
            case u'"': {
                const int end = f.indexOf(starter, i + 1);
                // Without a closing quote the rest of the format is taken as literal text.
                if (end < 0) {
                    FOut += f.mid(i + 1);
                    i = n;
                } else {
                    FOut += f.mid(i + 1, end - i - 1);
                    i = end + 1;
                }
                break;
            }
            default:
                FOut += starter;
                ++i;
                break;
            }
        }
    }
};

} // namespace

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs)
{
    DateFormatter formatter(value, fs);
    return formatter.run(format);
}

QString FormatDateTime(const QString& format, TDateTime value)
{
    // The settings are read at the time of the call, so a changed shared object shows in the next
    // text.
    return FormatDateTime(format, value, FormatSettings());
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings().ShortDateFormat, value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings().LongTimeFormat, value);
}

QString DateTimeToStr(TDateTime value)
{
    // The format "c" leaves out the time at midnight; the text is then the same as a short date.
    return FormatDateTime(QStringLiteral("c"), value);
}

// ---------------------------------------------------------------------------
// Date parsing

namespace {

// A reading position in a text, passed by reference through scanDate and scanTime so that the
// second goes on where the first stopped. It keeps only a reference to the text, which must live
// as long as the scanner.
struct Scanner {
    const QString& s;
    int pos = 0;

    void skipBlanks()
    {
        while (pos < s.size() && s[pos] == u' ')
            ++pos;
    }
    bool atEnd()
    {
        skipBlanks();
        return pos >= s.size();
    }
    // Reads up to maxDigits decimal digits; digitCount tells how many there were.
    bool number(int& value, int& digitCount)
    {
        skipBlanks();
        int start = pos;
        int64_t v = 0;
        // Nine digits are the limit because 999999999 still fits an int. A tenth digit stays
        // unread and makes the caller fail at its next separator or at the end of the text.
        while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && pos - start < 9) {
            v = v * 10 + (s[pos].unicode() - u'0');
            ++pos;
        }
        digitCount = pos - start;
        value = int(v);
        return digitCount > 0;
    }
    // Skips blanks even when the character is not there, so a caller that must not lose its place
    // has to save pos itself.
    bool ch(QChar c)
    {
        skipBlanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
};

// The order of day, month and year as the short date format gives it.
QString dateOrder(const QString& shortDateFormat)
{
    QString order;
    // Takes the first appearance of each letter only: "m/d/yyyy" gives "MDY". A format that lacks
    // one of the three falls back to day, month, year.
    for (QChar c : shortDateFormat) {
        const QChar u = c.toUpper();
        if ((u == u'D' || u == u'M' || u == u'Y') && !order.contains(u))
            order += u;
    }
    if (order.size() != 3)
        order = QStringLiteral("DMY");
    return order;
}

// Reads two or three numbers between date separators and assigns them in the order of the short
// date format. It stops behind the date and leaves the rest to the caller.
bool scanDate(Scanner& sc, const TFormatSettings& fs, TDateTime& result)
{
    const QString order = dateOrder(fs.ShortDateFormat);
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    if (!sc.number(n1, l1) || !sc.ch(fs.DateSeparator) || !sc.number(n2, l2))
        return false;
    bool hasThird = false;
    {
        // The failed attempt to find a second separator may have skipped blanks, so the position
        // is put back.
        const int save = sc.pos;
        if (sc.ch(fs.DateSeparator)) {
            if (!sc.number(n3, l3))
                return false;
            hasThird = true;
        } else {
            sc.pos = save;
        }
    }
    int year = 0, month = 0, day = 0, yearDigits = 4;
    if (!hasThird) {
        // Without a year the current one is used, and for the order YMD the two numbers are month
        // and day.
        year = YearOf(Now());
        if (order == u"MDY" || order == u"YMD") {
            month = n1;
            day = n2;
        } else {
            day = n1;
            month = n2;
        }
    } else if (order == u"YMD") {
        year = n1;
        yearDigits = l1;
        month = n2;
        day = n3;
    } else if (order == u"MDY") {
        month = n1;
        day = n2;
        year = n3;
        yearDigits = l3;
    } else {
        day = n1;
        month = n2;
        year = n3;
        yearDigits = l3;
    }
    // The number of digits typed decides, not the value: "05" gets a century, "0005" is the year
    // 5.
    if (hasThird && yearDigits <= 2) {
        // The hundred years starting TwoDigitYearCenturyWindow years back.
        const int centuryBase = YearOf(Now()) - fs.TwoDigitYearCenturyWindow;
        // First the century of the base year, then one more if that lies before the window. With a
        // window of 50 in 2025 the base is 1975: 80 becomes 1980, while 24 becomes 1924, is too
        // early and moves to 2024. With a window of 0 the current century stays.
        year += (centuryBase / 100) * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && year < centuryBase)
            year += 100;
    }
    return TryEncodeDate(year, month, day, result);
}

// Reads hours with optional minutes, seconds and fraction, then an optional am/pm marker. The
// ranges are left to TryEncodeTime at the end, after the marker has been applied to the hour.
bool scanTime(Scanner& sc, const TFormatSettings& fs, TDateTime& result)
{
    int h, m = 0, s = 0, z = 0, l;
    if (!sc.number(h, l))
        return false;
    if (sc.ch(fs.TimeSeparator)) {
        if (!sc.number(m, l))
            return false;
        if (sc.ch(fs.TimeSeparator)) {
            if (!sc.number(s, l))
                return false;
            // The fraction may follow the settings' decimal separator or a point, whichever the
            // text uses.
            if (sc.ch(fs.DecimalSeparator) || sc.ch(u'.')) {
                if (!sc.number(z, l))
                    return false;
                // Fractions with other than three digits scale to milliseconds.
                while (l < 3) {
                    // The digit count l gives the weight: ".5" is read as 5 with one digit and
                    // becomes 500 ms.
                    z *= 10;
                    ++l;
                }
                while (l > 3) {
                    // Surplus digits are cut, not rounded: ".1239" gives 123 ms.
                    z /= 10;
                    --l;
                }
            }
        }
    } else {
        // A lone number is no time.
        const int save = sc.pos;
        // Only looks ahead for the first letter of a marker: "8 PM" passes and "8" does not. The
        // position is restored so that the marker is read in one place below.
        sc.skipBlanks();
        if (!(sc.pos < sc.s.size() && sc.s[sc.pos].toUpper() == u'A') &&
            !(sc.pos < sc.s.size() && sc.s[sc.pos].toUpper() == u'P'))
            return false;
        sc.pos = save;
    }
    sc.skipBlanks();
    // A copy of the text from the current position; the marker tests compare with it and move the
    // scanner only on a match.
    const QString rest = sc.s.mid(sc.pos);
    auto marker = [&](const QString& m1, const char* m2) {
        // The settings' own marker comes first, then the fixed AM or PM. An empty setting is
        // skipped, since every text starts with an empty string.
        if (!m1.isEmpty() && rest.startsWith(m1, Qt::CaseInsensitive)) {
            sc.pos += int(m1.size());
            return true;
        }
        if (rest.startsWith(QLatin1String(m2), Qt::CaseInsensitive)) {
            sc.pos += int(std::strlen(m2));
            return true;
        }
        return false;
    };
    if (marker(fs.TimeAMString, "AM")) {
        // A marker allows the hours 1 to 12 only. 12 AM is hour 0, 12 PM stays 12, and 1 PM to 11
        // PM become 13 to 23.
        if (h == 0 || h > 12)
            return false;
        if (h == 12)
            h = 0;
    } else if (marker(fs.TimePMString, "PM")) {
        if (h == 0 || h > 12)
            return false;
        if (h != 12)
            h += 12;
    }
    return TryEncodeTime(h, m, s, z, result);
}

} // namespace

// Accepts a date, a time, or a date followed by a time; the whole text must be used up. A time
// alone gives a value below 1 or, for 24:00, exactly 1.
bool TryStrToDateTime(const QString& text, TDateTime& result, const TFormatSettings& fs)
{
    const QString t = Trim(text);
    if (t.isEmpty())
        return false;
    Scanner sc{t};
    TDateTime d = 0, tm = 0;
    // A text with only a time (no date separator before the first time separator).
    const int dateSep = t.indexOf(fs.DateSeparator);
    const int timeSep = t.indexOf(fs.TimeSeparator);
    // The separator that comes first decides. With "." for dates and ":" for times, "10:30:15.250"
    // is a time although it holds a point, and "1.2.2024 10:30" starts with a date. If both
    // separators are the same character, the text is read as a date first.
    const bool timeOnly = fs.DateSeparator != fs.TimeSeparator && timeSep >= 0 && (dateSep < 0 || dateSep > timeSep);
    if (timeOnly) {
        if (!scanTime(sc, fs, tm) || !sc.atEnd())
            return false;
        result = tm;
        return true;
    }
    if (!scanDate(sc, fs, d))
        return false;
    if (!sc.atEnd()) {
        if (!scanTime(sc, fs, tm) || !sc.atEnd())
            return false;
    }
    // Before day 0 the time is subtracted, so that splitValue finds the same time of day again.
    result = d >= 0 ? d + tm : d - tm;
    return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& result)
{
    return TryStrToDateTime(text, result, FormatSettings());
}

bool TryStrToDate(const QString& text, TDateTime& result)
{
    const QString t = Trim(text);
    Scanner sc{t};
    TDateTime d = 0;
    // Anything left after the date, a time included, makes the text invalid here.
    if (t.isEmpty() || !scanDate(sc, FormatSettings(), d) || !sc.atEnd())
        return false;
    result = d;
    return true;
}

bool TryStrToTime(const QString& text, TDateTime& result)
{
    const QString t = Trim(text);
    Scanner sc{t};
    TDateTime tm = 0;
    if (t.isEmpty() || !scanTime(sc, FormatSettings(), tm) || !sc.atEnd())
        return false;
    result = tm;
    return true;
}

TDateTime StrToDateTime(const QString& text)
{
    TDateTime r = 0;
    if (!TryStrToDateTime(text, r))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum und Uhrzeit").arg(text));
    return r;
}

TDateTime StrToDate(const QString& text)
{
    TDateTime r = 0;
    if (!TryStrToDate(text, r))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
    return r;
}

TDateTime StrToTime(const QString& text)
{
    TDateTime r = 0;
    if (!TryStrToTime(text, r))
        throw EConvertError(QStringLiteral("'%1' ist keine gültige Uhrzeit").arg(text));
    return r;
}

// ---------------------------------------------------------------------------
// Numbers

namespace {

// Decimal digits of |value| rounded to `digits` significant digits: the digit
// string without dot (no trailing zeros) and the decimal exponent (position of
// the decimal point relative to the first digit; 1 for 1.5, 0 for 0.5).
struct DecimalDigits {
    // No leading zeros appear either, since the first digit of the scientific form is nonzero.
    // Together with exponent this stands for 0.digits times ten to the exponent: 1234.5 is "12345"
    // with exponent 4.
    QByteArray digits; // empty for zero
    int exponent = 0;
    bool negative = false;
};

// Lets to_chars write the scientific form and takes it apart. For 1234.5 the text starts "1.2345"
// and ends in "e+03"; without the dot and the zeros at the end the digits are "12345", and 3 + 1
// gives exponent 4.
DecimalDigits significantDigits(double value, int digits)
{
    DecimalDigits r;
    r.negative = std::signbit(value);
    if (value == 0.0)
        return r;
    // std::to_chars, unlike printf, never takes the C library's locale: its
    // decimal point is "." on a German desktop too.
    char buf[64];
    // One byte of the buffer is held back for the terminator: to_chars writes none, but strchr and
    // atoi need one. The precision counts the digits after the point, hence digits - 1.
    const auto res = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific,
                                   digits - 1);
    *res.ptr = '\0';
    // buf: d.ddddde[+-]xx
    const char* e = std::strchr(buf, 'e');
    QByteArray mant;
    for (const char* p = buf; p < e; ++p)
        if (*p != '.')
            mant += *p;
    while (mant.endsWith('0'))
        mant.chop(1);
    r.digits = mant;
    r.exponent = std::atoi(e + 1) + 1;
    return r;
}

// Digits of |value| rounded half away from zero to `decimals` places (as the
// platform's decimal conversion does on the first 17 significant digits).
DecimalDigits fixedDigits(double value, int decimals)
{
    // Seventeen digits first, then rounding on the decimal text. 2.675 at two places reads
    // 2.6749999999999998 there, so the digit that decides is a 4 and the result is 2.67, while 2.5
    // at no places becomes 3.
    DecimalDigits r = significantDigits(value, 17);
    if (r.digits.isEmpty())
        return r;
    const int keep = r.exponent + decimals; // digits to keep
    // The value is then smaller than a tenth of the last place kept and rounds to zero. keep == 0
    // is different: 0.06 at one place keeps no digit but may still round up to 0.1.
    if (keep < 0) {
        r.digits.clear();
        return r;
    }
    if (keep < r.digits.size()) {
        const bool up = r.digits[keep] >= '5';
        r.digits.truncate(keep);
        if (up) {
            // Carries through nines. 9.96 at one place keeps "99" and rounds up; both turn to 0, a
            // 1 goes in front and the exponent rises from 1 to 2, which is 10.
            int i = keep - 1;
            while (i >= 0 && r.digits[i] == '9') {
                r.digits[i] = '0';
                --i;
            }
            if (i < 0) {
                r.digits.prepend('1');
                r.exponent += 1;
            } else {
                r.digits[i] = char(r.digits[i] + 1);
            }
        }
        while (r.digits.endsWith('0'))
            r.digits.chop(1);
    }
    return r;
}

// Writes the shortest form with at most precision significant digits. NaN and infinities are
// answered first, as they have no digits to take apart.
QString generalText(double value, int precision, const TFormatSettings& fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const DecimalDigits d = significantDigits(value, precision);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString out;
    if (d.negative)
        out += u'-';
    const QString digits = QString::fromLatin1(d.digits);
    // Very large and very small values use an exponent. With 15 digits, 1E15 has exponent 16 and
    // switches over; on the small side 0.000123 (exponent -3) is still written out, while
    // 0.0000123 becomes 1.23E-5.
    if (d.exponent > precision || d.exponent < -3) {
        out += digits[0];
        if (digits.size() > 1) {
            out += fs.DecimalSeparator;
            out += digits.mid(1);
        }
        out += u'E';
        // The notation has one digit before the point, whereas exponent counts from before the
        // first digit, so it is one too high here.
        const int e = d.exponent - 1;
        if (e < 0)
            out += u'-';
        out += QString::number(std::abs(e));
        return out;
    }
    // The three cases place the point before, behind or inside the digits: 0.05 is "5" with
    // exponent -1 and needs one zero after the point, 1200 is "12" with exponent 4 and needs two
    // zeros filled up, 12.5 is split after two digits.
    if (d.exponent <= 0) {
        out += u'0';
        out += fs.DecimalSeparator;
        out += QString(-d.exponent, u'0');
        out += digits;
    } else if (digits.size() <= d.exponent) {
        out += digits;
        out += QString(d.exponent - digits.size(), u'0');
    } else {
        out += digits.left(d.exponent);
        out += fs.DecimalSeparator;
        out += digits.mid(d.exponent);
    }
    return out;
}

// Integer and fraction digits of |value| at `decimals` places.
void fixedParts(double value, int decimals, QString& intPart, QString& fracPart, bool& negative)
{
    const DecimalDigits d = fixedDigits(value, decimals);
    // A value that rounds to zero loses its sign, so -0.001 at two places is not shown as -0.00.
    negative = d.negative && !d.digits.isEmpty();
    const QString digits = QString::fromLatin1(d.digits);
    // intPart stays empty for values below 1. Whether a leading zero is shown is the caller's
    // decision: Format adds one, FormatFloat follows the placeholders.
    if (digits.isEmpty()) {
        intPart.clear();
        fracPart = QString(decimals, u'0');
        return;
    }
    if (d.exponent <= 0) {
        intPart.clear();
        fracPart = QString(-d.exponent, u'0') + digits;
    } else if (digits.size() <= d.exponent) {
        intPart = digits + QString(d.exponent - digits.size(), u'0');
        fracPart.clear();
    } else {
        intPart = digits.left(d.exponent);
        fracPart = digits.mid(d.exponent);
    }
    // Trailing zeros were stripped from the digits, so the fraction is filled up to the full
    // number of places: 0.05 at three places goes from "05" to "050".
    if (fracPart.size() < decimals)
        fracPart += QString(decimals - fracPart.size(), u'0');
}

QString groupThousands(const QString& intPart, QChar sep)
{
    QString out;
    const int n = int(intPart.size());
    for (int i = 0; i < n; ++i) {
        // Counts from the right: a separator stands before each digit that has a multiple of three
        // digits from itself to the end. The text must hold digits only, without a sign.
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += intPart[i];
    }
    return out;
}

} // namespace

QString FloatToStr(double value, const TFormatSettings& fs)
{
    // Fifteen digits hide the binary representation: 0.1 prints as 0.1.
    return generalText(value, 15, fs);
}

QString FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings());
}

namespace {

// Splits a FormatFloat pattern into its sections at ";" outside quotes.
QStringList floatSections(const QString& format)
{
    QStringList sections;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        // Inside quotes everything is copied, the quotes included, because formatFloatSection
        // still has to recognise the literal.
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last section is added even if empty, so the list always has at least one entry and
    // FormatFloat may take the first without a test.
    sections << cur;
    return sections;
}

// Formats a non-negative value by one section: the first pass over the section counts
// placeholders, the second part builds the number, and the literal text around it is added last.
// The sign arrives separately in withMinus.
QString formatFloatSection(const QString& section, double absValue, const TFormatSettings& fs, bool withMinus)
{
    // Analyse the placeholders.
    int intZeros = 0, intPlaceholders = 0, fracZeros = 0, fracPlaceholders = 0;
    bool thousands = false, seenPoint = false, scientific = false, expPlus = false;
    int expDigits = 0;
    int firstPh = -1, lastPh = -1;
    const int n = int(section.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            const int end = section.indexOf(c, i + 1);
            i = end < 0 ? n : end;
            continue;
        }
        if (scientific)
            continue;
        if (c == u'0' || c == u'#') {
            if (firstPh < 0)
                firstPh = i;
            lastPh = i;
            if (seenPoint) {
                ++fracPlaceholders;
                // The last 0 after the point fixes the minimum of decimals, including any # before
                // it: ".0#0" demands three.
                if (c == u'0')
                    fracZeros = fracPlaceholders;
            } else {
                ++intPlaceholders;
                // From the first 0 on each placeholder counts as a forced digit, so "0#" demands
                // two digits and "#0" only one.
                if (c == u'0' || intZeros > 0)
                    ++intZeros;
            }
        } else if (c == u'.') {
            if (!seenPoint) {
                seenPoint = true;
                if (firstPh < 0)
                    firstPh = i;
                lastPh = std::max(lastPh, i);
            }
        } else if (c == u',') {
            // A comma before the point, wherever it stands, turns grouping on; its position does
            // not matter.
            if (!seenPoint)
                thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < n && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            scientific = true;
            expPlus = section[i + 1] == u'+';
            int j = i + 2;
            while (j < n && section[j] == u'0') {
                ++expDigits;
                ++j;
            }
            // The exponent's zeros belong to the number, so the literal text at the end starts
            // behind them.
            lastPh = j - 1;
        }
    }
    if (firstPh < 0) {
        // No placeholder: the section is literal text.
        QString lit;
        for (int i = 0; i < n; ++i) {
            const QChar c = section[i];
            if (c == u'\'' || c == u'"') {
                const int end = section.indexOf(c, i + 1);
                lit += section.mid(i + 1, (end < 0 ? n : end) - i - 1);
                i = end < 0 ? n : end;
            } else {
                lit += c;
            }
        }
        return lit;
    }

    QString number;
    if (scientific) {
        // The placeholders fix the significant digits. "0.00E+00" asks for three: 1234.5 gives
        // "123" with exponent 4, one digit goes before the point, and 4 - 1 = 3 makes it 1.23E+03.
        const int sig = std::max(1, intPlaceholders) + fracPlaceholders;
        // More than 17 digits carry nothing further for a double; the missing places are filled
        // with zeros below.
        const DecimalDigits d = significantDigits(absValue, std::min(sig, 17));
        QString digits = QString::fromLatin1(d.digits);
        int exp = 0;
        if (!digits.isEmpty())
            exp = d.exponent - std::max(1, intPlaceholders);
        const int intCount = std::max(1, intPlaceholders);
        digits = digits.leftJustified(sig, u'0');
        QString ip = digits.left(intCount);
        QString fp = digits.mid(intCount);
        while (fp.size() > fracZeros && fp.endsWith(u'0'))
            fp.chop(1);
        number = ip;
        if (!fp.isEmpty())
            number += fs.DecimalSeparator + fp;
        number += u'E';
        if (exp < 0)
            number += u'-';
        else if (expPlus)
            number += u'+';
        number += QStringLiteral("%1").arg(std::abs(exp), std::max(1, expDigits), 10, QChar(u'0'));
    } else {
        QString ip, fp;
        bool neg = false;
        fixedParts(absValue, fracPlaceholders, ip, fp, neg);
        while (fp.size() > fracZeros && fp.endsWith(u'0'))
            fp.chop(1);
        // Padding comes before grouping, so that forced zeros are grouped as well: 12 in "0,000"
        // becomes 0012 and then 0,012 with a comma as separator.
        if (ip.size() < intZeros)
            ip = QString(intZeros - ip.size(), u'0') + ip;
        if (thousands)
            ip = groupThousands(ip, fs.ThousandSeparator);
        number = ip;
        if (!fp.isEmpty())
            number += fs.DecimalSeparator + fp;
    }

    // Literal text before the first and after the last placeholder.
    auto literal = [&](int from, int to) {
        QString lit;
        for (int i = from; i < to; ++i) {
            const QChar c = section[i];
            if (c == u'\'' || c == u'"') {
                const int end = section.indexOf(c, i + 1);
                const int stop = end < 0 ? to : std::min(end, to);
                lit += section.mid(i + 1, stop - i - 1);
                // The loop's increment then steps over the closing quote. Commas outside quotes
                // are dropped, being grouping marks and not text.
                i = stop;
            } else if (c != u',') {
                lit += c;
            }
        }
        return lit;
    };
    QString out = literal(0, firstPh);
    // The sign goes directly before the number, behind any literal text at the start.
    if (withMinus)
        out += u'-';
    out += number;
    out += literal(lastPh + 1, n);
    return out;
}

} // namespace

QString FormatFloat(const QString& format, double value, const TFormatSettings& fs)
{
    // Values without decimal digits and an empty format fall back to the general notation.
    if (std::isnan(value) || std::isinf(value) || format.isEmpty())
        return FloatToStr(value, fs);
    const QStringList sections = floatSections(format);
    const bool negative = value < 0;
    const double absValue = std::fabs(value);
    // Which section: 1st positive, 2nd negative, 3rd zero (after rounding).
    QString section = sections[0];
    // A minus sign is added only when the first section has to serve a negative value. The second
    // section brings its own marking, for example brackets.
    bool withMinus = negative;
    if (negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        withMinus = false;
    }
    // Rounded to zero? then the zero section or no minus sign.
    {
        int decimals = 0;
        bool afterPoint = false;
        for (QChar c : section) {
            if (c == u'.')
                afterPoint = true;
            else if (afterPoint && (c == u'0' || c == u'#'))
                ++decimals;
        }
        const bool sci = section.contains(QLatin1String("E+"), Qt::CaseInsensitive) ||
                         section.contains(QLatin1String("E-"), Qt::CaseInsensitive);
        // The decision uses the value as it will be shown. -0.001 in "0.00;(0.00)" is zero at two
        // places and goes back to the first section, giving 0.00; with a third section that one
        // would be used. Scientific sections are left out, since they can show small values.
        if (!sci && fixedDigits(absValue, decimals).digits.isEmpty()) {
            withMinus = false;
            if (sections.size() >= 3 && !sections[2].isEmpty())
                section = sections[2];
            else if (negative && sections.size() >= 2)
                section = sections[0];
        }
    }
    return formatFloatSection(section, absValue, fs, withMinus);
}

QString FormatFloat(const QString& format, double value)
{
    return FormatFloat(format, value, FormatSettings());
}

// Rebuilds the number as ASCII with a point and gives that to from_chars, so one fixed grammar
// applies whatever the separator. Thousands separators are not accepted.
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs)
{
    const QString t = Trim(text);
    if (t.isEmpty())
        return false;
    QByteArray ascii;
    ascii.reserve(t.size());
    int i = 0;
    const int n = int(t.size());
    if (t[i] == u'+' || t[i] == u'-')
        ascii += char(t[i++].unicode());
    bool digits = false;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') {
        ascii += char(t[i++].unicode());
        digits = true;
    }
    if (i < n && t[i] == fs.DecimalSeparator) {
        ascii += '.';
        ++i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') {
            ascii += char(t[i++].unicode());
            digits = true;
        }
    }
    // At least one digit must stand before or after the separator: ",5" and "5," pass with a comma
    // as separator, a lone separator or sign does not.
    if (!digits)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ascii += char(t[i++].unicode());
        bool expDigits = false;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') {
            ascii += char(t[i++].unicode());
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    if (i != n)
        return false;
    const char* begin = ascii.constData();
    // from_chars accepts a leading minus but no plus.
    if (*begin == '+')
        ++begin;
    double v = 0;
    const auto res = std::from_chars(begin, ascii.constData() + ascii.size(), v);
    // A number outside the range of double, such as 1E999, ends here as invalid text.
    if (res.ec != std::errc() || res.ptr != ascii.constData() + ascii.size())
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(const QString& text, double& value)
{
    return TryStrToFloat(text, value, FormatSettings());
}

double StrToFloat(const QString& text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return v;
}

double StrToFloatDef(const QString& text, double def)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

// Prepares a number typed with either kind of separator for TryStrToFloat. It does not check that
// the text is a number.
QString NormalizeDecimalText(const QString& text, QChar decimalSeparator)
{
    QString t = text;
    const qsizetype dot = t.indexOf(u'.');
    const qsizetype comma = t.indexOf(u',');
    // If both characters occur, the one that comes first is taken for the thousands separator and
    // removed everywhere: "1.234,56" and "1,234.56" both keep only their last separator. If only
    // one kind occurs it counts as the decimal separator, so "1.234" becomes "1,234" for a comma.
    if (dot >= 0 && comma >= 0)
        t.remove(dot < comma ? u'.' : u',');
    if (decimalSeparator == u'.') {
        const qsizetype p = t.indexOf(u',');
        if (p >= 0)
            t[p] = u'.';
    } else if (decimalSeparator == u',') {
        const qsizetype p = t.indexOf(u'.');
        if (p >= 0)
            t[p] = u',';
    }
    return t;
}

namespace {

// Reads a decimal or hexadecimal integer, the latter after $ or 0x, with the sign before the
// prefix: "-$10" is -16. Leading blanks are skipped, but trailing ones are refused like any other
// foreign character.
bool parseInt64(const QString& text, int64_t& value, int64_t minValue, int64_t maxValue)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ')
        ++i;
    bool neg = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        neg = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    uint64_t acc = 0;
    // The largest magnitude allowed for the sign. Negating the smallest int64 would overflow, so 1
    // is added before and again after, in unsigned arithmetic; the result is 9223372036854775808.
    const uint64_t limit = neg ? uint64_t(-(minValue + 1)) + 1 : uint64_t(maxValue);
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        // Tests before multiplying, so acc never passes the limit and cannot wrap. Hexadecimal
        // input has the same limits: "$FFFFFFFF" is refused for an int, not read as -1.
        if (acc > (limit - d) / base)
            return false;
        acc = acc * base + d;
    }
    // The negation happens unsigned, which also works for the smallest int64, whose magnitude has
    // no positive counterpart.
    value = neg ? int64_t(0 - acc) : int64_t(acc);
    return true;
}

} // namespace

bool TryStrToInt(const QString& text, int& value)
{
    int64_t v = 0;
    if (!parseInt64(text, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        return false;
    value = int(v);
    return true;
}

int StrToInt(const QString& text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return v;
}

// Text that is a number but too large for an int gives the default as well.
int StrToIntDef(const QString& text, int def)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : def;
}

int64_t StrToInt64Def(const QString& text, int64_t def)
{
    int64_t v = 0;
    return parseInt64(text, v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()) ? v : def;
}

QString IntToStr(int64_t value)
{
    return QString::number(value);
}

QString IntToHex(int64_t value, int digits)
{
    // digits is a minimum width. A negative value appears in two's complement over 64 bits, so -1
    // is sixteen F whatever the width.
    return QStringLiteral("%1").arg(uint64_t(value), digits, 16, QChar(u'0')).toUpper();
}

int64_t Round(double value)
{
    return std::llrint(value); // default rounding mode: half to even
}

// digits is the power of ten to round to: -2 rounds to hundredths, 2 to hundreds. Ties go to the
// even neighbour as in Round, so 1250 with 2 becomes 12.5, then 12, then 1200.
double RoundTo(double value, int digits)
{
    if (digits == 0)
        return double(Round(value));
    if (digits < 0) {
        const double factor = std::pow(10.0, -digits);
        return double(Round(value * factor)) / factor;
    }
    const double factor = std::pow(10.0, digits);
    return double(Round(value / factor)) * factor;
}

// Cuts towards zero: -2.7 gives -2. Frac gives the matching rest with the sign of the value, about
// -0.7.
int64_t Trunc(double value)
{
    return int64_t(std::trunc(value));
}

double Frac(double value)
{
    return value - std::trunc(value);
}

double Int(double value)
{
    return std::trunc(value);
}

bool SameValue(double a, double b, double epsilon)
{
    // An epsilon of 0 selects a tolerance of 1e-12 relative to the smaller magnitude, but at least
    // 1e-12: about 1e-6 for values around a million.
    if (epsilon == 0.0)
        epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
    return a > b ? (a - b) <= epsilon : (b - a) <= epsilon;
}

// ---------------------------------------------------------------------------
// Text

QString QuotedStr(const QString& text)
{
    QString r = text;
    // A NUL ends an SQL statement early on some databases (the rest of the
    // statement is lost or becomes a syntax error) and is refused in text by
    // others: it never goes into the literal.
    r.remove(QChar(u'\0'));
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

// pos must stand on the opening quote; whichever character is there serves as the quote. On
// success pos is behind the closing quote. Without one the function returns false with pos
// unchanged, and value holds what was read so far.
bool ExtractQuotedStr(const QString& text, qsizetype& pos, QString& value)
{
    value.clear();
    const QChar quote = text[pos];
    const qsizetype n = text.size();
    qsizetype i = pos + 1;
    while (i < n) {
        if (text[i] == quote) {
            // Two quotes in a row stand for one quote in the value and do not end it.
            if (i + 1 < n && text[i + 1] == quote) {
                value += quote;
                i += 2;
                continue;
            }
            pos = i + 1;
            return true;
        }
        value += text[i++];
    }
    return false;
}

// Text behind the closing quote is dropped. If the last character is a quote that was read as half
// of a pair, the text still counts as quoted: 'abc'' gives abc', and a single quote alone gives an
// empty text.
QString DequotedStr(const QString& text, QChar quote)
{
    if (text.isEmpty() || text[0] != quote)
        return text;
    QString r;
    qsizetype pos = 0;
    // Without a closing quote the text is not a quoted text at all.
    if (!ExtractQuotedStr(text, pos, r) && text.back() != quote)
        return text;
    return r;
}

// Removes control characters such as tabs and line breaks along with blanks, as everything up to
// the code of the blank counts. A no-break space stays.
QString Trim(const QString& text)
{
    int b = 0, e = int(text.size());
    while (b < e && text[b] <= u' ')
        ++b;
    while (e > b && text[e - 1] <= u' ')
        --e;
    return text.mid(b, e - b);
}

QString TrimLeft(const QString& text)
{
    int b = 0;
    while (b < text.size() && text[b] <= u' ')
        ++b;
    return text.mid(b);
}

QString TrimRight(const QString& text)
{
    int e = int(text.size());
    while (e > 0 && text[e - 1] <= u' ')
        --e;
    return text.left(e);
}

int Pos(const QString& sub, const QString& text, int offset)
{
    if (sub.isEmpty() || offset < 1 || offset > text.size())
        return 0;
    // Positions count from 1. indexOf returns -1 for no match, which the addition turns into 0.
    return int(text.indexOf(sub, offset - 1)) + 1;
}

// index counts from 1: Copy of "Hallo" from 2 with 3 characters is "all". A count that goes past
// the end gives the text up to the end.
QString Copy(const QString& text, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > text.size())
        return QString();
    return text.mid(index - 1, count);
}

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString UpperCase(const QString& text)
{
    return text.toUpper();
}

QString LowerCase(const QString& text)
{
    return text.toLower();
}

QString StringReplace(const QString& text, const QString& oldPattern, const QString& newPattern, bool replaceAll,
                      bool ignoreCase)
{
    // An empty pattern is no search text; the text is returned as it is.
    if (oldPattern.isEmpty())
        return text;
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (replaceAll) {
        QString r = text;
        return r.replace(oldPattern, newPattern, cs);
    }
    const int p = int(text.indexOf(oldPattern, 0, cs));
    if (p < 0)
        return text;
    return text.left(p) + newPattern + text.mid(p + oldPattern.size());
}

// ---------------------------------------------------------------------------
// Format

namespace {

[[noreturn]] void formatError(const QString& pattern)
{
    throw EConvertError(QStringLiteral("Format '%1' ungültig oder nicht kompatibel mit Argument").arg(pattern));
}

bool isFloatVariant(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::Float;
}

bool isIntegerVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

// Handles placeholders of the form %[index:][-][width][.precision]type, read strictly in that
// order. argIndex is the next argument to use and is moved by every value and by every *.
QString Format(const QString& pattern, const QVariantList& args, const TFormatSettings& fs)
{
    QString out;
    int argIndex = 0;
    const int n = int(pattern.size());
    int i = 0;
    auto nextArg = [&]() -> const QVariant& {
        if (argIndex >= args.size())
            formatError(pattern);
        return args[argIndex++];
    };
    auto readNumber = [&](int& value) -> bool {
        // A * takes width or precision from the arguments, so it uses up an entry before the value
        // itself: "%*d" needs two. A negative width from there has no effect.
        if (i < n && pattern[i] == u'*') {
            const QVariant& a = nextArg();
            if (!isIntegerVariant(a))
                formatError(pattern);
            value = a.toInt();
            ++i;
            return true;
        }
        bool any = false;
        value = 0;
        while (i < n && pattern[i].isDigit()) {
            value = value * 10 + pattern[i].digitValue();
            ++i;
            any = true;
        }
        return any;
    };
    while (i < n) {
        const QChar c = pattern[i];
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            formatError(pattern);
        if (pattern[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // [index:]
        {
            const int save = i;
            int idx = 0;
            bool digits = false;
            while (i < n && pattern[i].isDigit()) {
                idx = idx * 10 + pattern[i].digitValue();
                ++i;
                digits = true;
            }
            if (digits && i < n && pattern[i] == u':') {
                // The index counts from 0, and the following placeholders go on from it: after
                // "%1:s" a plain "%s" takes argument 2. Digits without a colon are the width, so
                // the position is put back for them.
                argIndex = idx;
                ++i;
            } else {
                i = save;
            }
        }
        bool left = false;
        if (i < n && pattern[i] == u'-') {
            left = true;
            ++i;
        }
        int width = -1, prec = -1;
        {
            int w = 0;
            if (readNumber(w))
                width = w;
        }
        if (i < n && pattern[i] == u'.') {
            ++i;
            int p = 0;
            readNumber(p);
            prec = p;
        }
        if (i >= n)
            formatError(pattern);
        // Type letters work in upper and lower case alike.
        const QChar type = pattern[i].toLower();
        ++i;
        const QVariant& arg = nextArg();
        QString item;
        switch (type.unicode()) {
        case u'd':
        case u'u': {
            // Filled by one of three ways: an integer, a floating-point value without fraction, or
            // a text, where parseInt64 in the condition has already written v and the branch has
            // nothing left to do.
            int64_t v = 0;
            if (isIntegerVariant(arg)) {
                v = arg.toLongLong();
            } else if (isFloatVariant(arg) && std::trunc(arg.toDouble()) == arg.toDouble() &&
                       std::fabs(arg.toDouble()) < 9.2e18) {
                // The bound of 9.2e18 lies just under the int64 limit of about 9.22e18, so the
                // cast cannot overflow. 3.0 is accepted, 3.5 is an error.
                v = int64_t(arg.toDouble());
            } else if (arg.typeId() == QMetaType::QString &&
                       parseInt64(arg.toString(), v, std::numeric_limits<int64_t>::min(),
                                  std::numeric_limits<int64_t>::max())) {
            } else {
                formatError(pattern);
            }
            // Takes the magnitude without negating the smallest int64, which would overflow. The
            // sign is put in front after the zeros are filled up: -42 with "%.5d" is -00042.
            QString digits = QString::number(v < 0 ? -(v + 1) + uint64_t(1) : uint64_t(v));
            if (prec > 0 && digits.size() < prec)
                digits = QString(prec - digits.size(), u'0') + digits;
            item = (v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case u'x': {
            if (!isIntegerVariant(arg))
                formatError(pattern);
            item = QString::number(arg.toULongLong(), 16).toUpper();
            // A negative int would be widened to 64 bits and show sixteen digits; here it keeps
            // its own 32 bits, so -1 is FFFFFFFF.
            if (arg.toLongLong() < 0 && arg.typeId() == QMetaType::Int)
                item = QString::number(uint32_t(arg.toInt()), 16).toUpper();
            if (prec > 0 && item.size() < prec)
                item = QString(prec - item.size(), u'0') + item;
            break;
        }
        case u'f':
        case u'n':
        case u'g':
        case u'e': {
            double v = 0;
            if (isFloatVariant(arg) || isIntegerVariant(arg))
                v = arg.toDouble();
            else
                formatError(pattern);
            if (type == u'g') {
                item = generalText(v, prec < 0 ? 15 : std::clamp(prec, 1, 18), fs);
            } else if (type == u'e') {
                // The precision counts all significant digits, not the decimals: 1234.5 with
                // "%.3e" is 1.23E+003. The exponent always has a sign and at least three digits.
                const int digits = prec < 0 ? 15 : std::clamp(prec, 1, 18);
                const DecimalDigits d = significantDigits(v, digits);
                QString ds = QString::fromLatin1(d.digits).leftJustified(digits, u'0');
                item = d.negative && !d.digits.isEmpty() ? QStringLiteral("-") : QString();
                item += ds.left(1);
                if (digits > 1)
                    item += fs.DecimalSeparator + ds.mid(1);
                const int e = d.digits.isEmpty() ? 0 : d.exponent - 1;
                item += QStringLiteral("E%1%2").arg(QChar(e < 0 ? u'-' : u'+')).arg(std::abs(e), 3, 10, QChar(u'0'));
            } else {
                // f and n show two decimals unless told otherwise; n differs only by the grouping
                // of the thousands.
                const int decimals = prec < 0 ? 2 : std::min(prec, 18);
                QString ip, fp;
                bool neg = false;
                fixedParts(v, decimals, ip, fp, neg);
                if (ip.isEmpty())
                    ip = QStringLiteral("0");
                if (type == u'n')
                    ip = groupThousands(ip, fs.ThousandSeparator);
                item = (neg ? QStringLiteral("-") : QString()) + ip;
                if (decimals > 0)
                    item += fs.DecimalSeparator + fp;
            }
            break;
        }
        case u's': {
            // Numbers with a fraction go through FloatToStr, so that they show the settings'
            // decimal separator. A precision cuts the text to that length.
            if (isFloatVariant(arg))
                item = FloatToStr(arg.toDouble(), fs);
            else
                item = arg.toString();
            if (prec >= 0 && item.size() > prec)
                item.truncate(prec);
            break;
        }
        default:
            formatError(pattern);
        }
        // The width only ever widens: a longer item is written in full. Without the minus the text
        // stands at the right.
        if (width > item.size())
            item = left ? item.leftJustified(width, u' ') : item.rightJustified(width, u' ');
        out += item;
    }
    return out;
}

QString Format(const QString& pattern, const QVariantList& args)
{
    return Format(pattern, args, FormatSettings());
}
