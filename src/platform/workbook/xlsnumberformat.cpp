/*
 * Tells from a format code or a built-in format number whether a cell shows a date, and converts
 * between file serials and TDateTime values. The code table falls back on the date test for
 * numbers it does not spell out. Serials from 1 up to March 1900 are shifted by a day on reading
 * and shifted back on writing. Nothing here keeps state.
 */
#include "platform/workbook/xlsnumberformat.h"

#include <cmath>

namespace xlsformat {

bool IsDateFormatCode(const QString& code)
{
    // Only the first section (positive numbers) decides.
    bool inQuote = false;
    // Gathers only what is left outside quotes, escapes and brackets: 0 "Stunden" leaves "0 ", so
    // the s and d of the word do not make it a date.
    QString plain;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (inQuote) {
            if (ch == u'"')
                inQuote = false;
            continue;
        }
        if (ch == u'"') {
            inQuote = true;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i; // escaped or padding character
        } else if (ch == u'[') {
            const int end = code.indexOf(u']', i);
            if (end < 0)
                break;
            // "[hh]" consists of h alone and returns true at once; "[Red]" is skipped whole,
            // otherwise its d would pass for a day.
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed time counts as time; colours, conditions and locales do not.
            if (!inner.isEmpty() && (inner.count(u'h') == inner.size() || inner.count(u'm') == inner.size()
                                     || inner.count(u's') == inner.size()))
                return true;
            i = end;
        } else if (ch == u';') {
            break;
        } else {
            plain += ch.toLower();
        }
    }
    // The marker has to go before the letter test, because its m would count as a month or minute.
    plain.remove(QStringLiteral("am/pm"));
    plain.remove(QStringLiteral("a/p"));
    if (plain.contains(QStringLiteral("general")))
        return false;
    for (QChar ch : plain)
        if (ch == u'd' || ch == u'm' || ch == u'y' || ch == u'h' || ch == u's')
            return true;
    return false;
}

QString BuiltinFormatCode(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?" "?/?" "?");
    case 14: return QStringLiteral("dd.mm.yyyy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("dd.mm.yyyy h:mm");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: break;
    }
    // Only 27 to 36 and 50 to 58 get here as dates; other unlisted numbers, such as 5, give an
    // empty string.
    if (IsBuiltinDateFormat(id))
        return QStringLiteral("dd.mm.yyyy");
    return QString();
}

bool IsBuiltinDateFormat(int id)
{
    // 27-36 and 50-58 are the East Asian date formats.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

TDateTime SerialToDateTime(double serial, bool date1904)
{
    // Serial 1 becomes 2, which is 1900-01-01. Serial 60, the day that never was, becomes 61 (1
    // March), the same as serial 61. Below 1 there is only a time, so nothing is shifted.
    double value = serial;
    if (date1904)
        value += 1462.0;
    else if (serial >= 1.0 && serial < 61.0)
        value += 1.0;
    // The file holds the value as decimal text: round to the millisecond, the
    // way TDateTime values are built, so a written date reads back equal.
    if (!std::isfinite(value) || value < 0.0)
        return value;
    double day = std::floor(value);
    long long ms = std::llround((value - day) * 86400000.0);
    // Rounding can fill up the day: 0.9999999999 of a day rounds to 86400000 ms, which must carry
    // into the next day.
    if (ms >= 86400000LL) {
        day += 1.0;
        ms = 0;
    }
    return day + double(ms) / 86400000.0;
}

double DateTimeToSerial(TDateTime value)
{
    // Takes back the shift made on reading, in the 1900 system only: 2 becomes 1 and 60 becomes
    // 59, while 61 stays.
    if (value >= 2.0 && value < 61.0)
        return value - 1.0;
    return value;
}

QString DefaultDateTimeFormat(TDateTime value)
{
    const double whole = std::floor(value);
    // 0.5 is a time alone; 0.0 is kept out of this case and goes on to the date tests.
    if (whole == 0.0 && value != 0.0)
        return QStringLiteral("hh:mm:ss");
    if (TimePartIsZero(value))
        return QStringLiteral("dd.mm.yyyy");
    return QStringLiteral("dd.mm.yyyy hh:mm:ss");
}

} // namespace xlsformat
