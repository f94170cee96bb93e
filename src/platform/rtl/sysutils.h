#pragma once
// The run-time basics the whole program stands on: exceptions with German
// texts, the format settings (decimal separator, date and time patterns),
// date-time values as day numbers, and number/text conversions that never
// depend on the machine's locale.
//
// Dates are naive local date-times held as days since 1899-12-30 with the time
// of day as fraction, so "plus 10 seconds", "plus 0.9999 day" and "time part
// is zero" work as plain arithmetic.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

// ---------------------------------------------------------------------------
// Exceptions

class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text that is no number or date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A failure reported by the database layer.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// Reading or writing a file failed.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Reading or writing a stream failed (a stream that ends early, a file that
// cannot be opened or created).
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A list index out of its bounds, or another misuse of a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------
// Format settings

struct TFormatSettings {
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QStringList ShortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mrz"), QStringLiteral("Apr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
                                   QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    QStringList LongMonthNames = {QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"), QStringLiteral("April"), QStringLiteral("Mai"),
                                  QStringLiteral("Juni"), QStringLiteral("Juli"), QStringLiteral("August"), QStringLiteral("September"),
                                  QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    QStringList ShortDayNames = {QStringLiteral("So"), QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"), QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa")};
    QStringList LongDayNames = {QStringLiteral("Sonntag"), QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                                QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag")};
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // Two-digit years in parsed dates: within this many years before the
    // current year they stay in this century, older ones move to the next.
    int TwoDigitYearCenturyWindow = 50;

    static TFormatSettings German();
    static TFormatSettings English(); // "." decimals, "/" dates (m/d/yyyy), for tests
};

// The process-wide settings (German by default). Tests may change them; code
// never reads the Linux locale.
TFormatSettings& FormatSettings();

// ---------------------------------------------------------------------------
// Date-time values

using TDateTime = double;

constexpr double OneSecond = 1.0 / 86400.0;
constexpr double OneMinute = 1.0 / 1440.0;
constexpr double OneHour = 1.0 / 24.0;

bool IsValidDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day); // EConvertError when invalid
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
TDateTime EncodeTime(int hour, int min, int sec, int msec); // EConvertError when invalid
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec = 0);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int DayOfWeek(TDateTime value); // 1 = Sunday ... 7 = Saturday
TDateTime DateOf(TDateTime value); // time part cut
TDateTime TimeOf(TDateTime value); // date part cut
bool TimePartIsZero(TDateTime value); // no time of day (to the millisecond)
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncSecond(TDateTime value, int64_t seconds = 1);
TDateTime IncMinute(TDateTime value, int64_t minutes = 1);
TDateTime IncHour(TDateTime value, int64_t hours = 1);
TDateTime IncDay(TDateTime value, int days = 1);
TDateTime IncYear(TDateTime value, int years = 1);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
// Whole days / seconds between two values (never negative, as the platform's).
int64_t DaysBetween(TDateTime a, TDateTime b);
int64_t SecondsBetween(TDateTime a, TDateTime b);
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);

// Conversions to and from Qt's value type; a QDateTime is taken as naive local
// time (its time zone is ignored). An invalid QDateTime gives 0.
TDateTime FromQDateTime(const QDateTime& value);
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDate(const QDate& value);

// The current time. Tests inject a fixed clock, so output holding the time is
// stable; nullptr restores the real clock.
TDateTime Now();
TDateTime Date();
void SetNowProvider(std::function<TDateTime()> provider);

// Delphi-style date formatting: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn
// s ss z zzz am/pm, "/" as date separator, ":" as time separator, quoted text
// '...' and "...", "c" for short date plus long time (time only when not zero).
QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs);
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value); // time only when not zero
// Parses texts in the settings' short date format (with an optional time).
bool TryStrToDateTime(const QString& text, TDateTime& result);
bool TryStrToDate(const QString& text, TDateTime& result);
TDateTime StrToDateTime(const QString& text); // EConvertError
TDateTime StrToDate(const QString& text);     // EConvertError
bool TryStrToDateTime(const QString& text, TDateTime& result, const TFormatSettings& fs);
bool TryStrToTime(const QString& text, TDateTime& result);
TDateTime StrToTime(const QString& text);     // EConvertError

// ---------------------------------------------------------------------------
// Numbers

// Text of a double as the platform gives it: up to 15 significant digits,
// no trailing zeros, the settings' decimal separator, exponent form for very
// large or small values (0.1+0.2 gives "0,3").
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& fs);
// Delphi FormatFloat patterns: "0", "#", ".", ",", "E+00", sections by ";".
QString FormatFloat(const QString& format, double value);
QString FormatFloat(const QString& format, double value, const TFormatSettings& fs);
// Strict conversion with the settings' decimal separator (blanks around the
// number allowed, no thousands separators). EConvertError: "'%s' ist kein gültiger Gleitkommawert".
double StrToFloat(const QString& text);
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs);
double StrToFloatDef(const QString& text, double def);
// The decimal separator of a number text written with "," or "." made
// `decimalSeparator`: of "." and "," the one that comes first is a thousands
// separator when both occur and is removed; then the first remaining other
// separator becomes `decimalSeparator` ("1.234,5" and "1,234.5" give
// "1234<sep>5", "0,125" gives "0<sep>125"). With a separator other than "."
// or "," the text stays as the first step left it. Nothing else is checked:
// a strict conversion follows.
QString NormalizeDecimalText(const QString& text, QChar decimalSeparator);
// Integers: decimal, optional sign, "$" or "0x" for hex. EConvertError: "'%s' ist kein gültiger Integerwert".
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int def);
int64_t StrToInt64Def(const QString& text, int64_t def);
QString IntToStr(int64_t value);

// Banker's rounding (half to even), as the platform's Round.
int64_t Round(double value);
// Rounds to 10^digits like the platform's RoundTo (digits -2 = two decimals).
double RoundTo(double value, int digits);
int64_t Trunc(double value);
double Frac(double value);
double Int(double value);
bool SameValue(double a, double b, double epsilon = 0.0);

// ---------------------------------------------------------------------------
// Text

// The text in single quotes with inner quotes doubled: O'Brien -> 'O''Brien'.
// A NUL character, which no SQL text literal can hold, is left out.
QString QuotedStr(const QString& text);
// Removes one pair of surrounding quote characters and undoubles inner ones.
QString DequotedStr(const QString& text, QChar quote = u'\'');
// The quoted text that begins at pos (text[pos] is the quote character): the
// characters up to the closing quote into value, a doubled quote standing for
// one, and pos behind the closing quote; true. Without a closing quote value
// holds the rest of the text undoubled, pos is unchanged and the result false.
bool ExtractQuotedStr(const QString& text, qsizetype& pos, QString& value);
// Like QString::trimmed but only characters up to blank (as the platform's Trim).
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);
// Positions count from 1; 0 means not found.
int Pos(const QString& sub, const QString& text, int offset = 1);
// Copy(text, index from 1, count), tolerant of out-of-range values.
QString Copy(const QString& text, int index, int count);
bool SameText(const QString& a, const QString& b); // without regard to case
// Delphi's Format: %[index:][-][width][.precision]type with the types d u f g e n s x and %%;
// "*" takes width or precision from the arguments; %f defaults to 2 decimals;
// floats use the settings' decimal separator. A missing or unsuitable argument
// raises EConvertError. %s of a float gives FloatToStr, so no "." slips in.
QString Format(const QString& pattern, const QVariantList& args); // %s %d %f %g %x %%, %.Nf, %Nd
QString Format(const QString& pattern, const QVariantList& args, const TFormatSettings& fs);
QString UpperCase(const QString& text);
QString LowerCase(const QString& text);
// StringReplace with the platform's flags: all occurrences or the first, with or without case.
QString StringReplace(const QString& text, const QString& oldPattern, const QString& newPattern,
                      bool replaceAll = true, bool ignoreCase = false);
QString IntToHex(int64_t value, int digits);
