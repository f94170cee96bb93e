#include "import/common/importparse.h"

#include "lib/textutils.h"

namespace {

// The number of digits of the year, item yearItem (from 0) of the date part
// (up to the first blank) split at the separator into exactly three items;
// -1 when there are not three items or the year holds anything but digits.
int yearDigits(const QString& text, QChar separator, int yearItem)
{
    const QString datePart = Trim(text).section(u' ', 0, 0);
    const QStringList items = datePart.split(separator);
    if (items.size() != 3)
        return -1;
    const QString year = items.at(yearItem).trimmed();
    if (year.isEmpty())
        return -1;
    for (const QChar c : year)
        if (c < u'0' || c > u'9')
            return -1;
    return int(year.size());
}

bool fourDigitYear(const QString& text, QChar separator, int yearItem)
{
    return yearDigits(text, separator, yearItem) >= 4;
}

// Where the settings' short date form puts the year among its three items.
int yearItemOfShortDate()
{
    QString order;
    for (const QChar c : FormatSettings().ShortDateFormat) {
        const QChar u = c.toUpper();
        if ((u == u'D' || u == u'M' || u == u'Y') && !order.contains(u))
            order += u;
    }
    const int at = int(order.indexOf(u'Y'));
    return order.size() == 3 && at >= 0 ? at : 2;
}

} // namespace

bool ImportStrToDateTime(const QString& text, TDateTime& value)
{
    TDateTime d = 0;
    if (!TryStrToDateTime(text, d))
        return false;
    // A bare time converts to the zero day (30.12.1899): that is no date.
    if (Trunc(d) == 0)
        return false;
    value = d;
    return true;
}

bool ImportStrToFullDateTime(const QString& text, TDateTime& value)
{
    if (!fourDigitYear(text, FormatSettings().DateSeparator, yearItemOfShortDate()))
        return false;
    return ImportStrToDateTime(text, value);
}

TDateTime ImportDottedDateTime(const QString& text, TDateTime today, bool* lastCentury)
{
    if (lastCentury)
        *lastCentury = false;
    const int digits = yearDigits(text, u'.', 2);
    if (digits < 1 || digits == 3)
        return 0;
    const TDateTime d = ParseDottedDateTime(text);
    if (d == 0 || digits > 2 || DateOf(d) <= DateOf(today))
        return d;
    int year = 0, month = 0, day = 0;
    DecodeDate(d, year, month, day);
    TDateTime earlier = 0;
    if (!TryEncodeDate(year - 100, month, day, earlier))
        return 0;
    if (lastCentury)
        *lastCentury = true;
    return earlier + TimeOf(d);
}

QString UnreadableTimeHint(int lineNumber, const QString& timeText)
{
    return Format(QStringLiteral("Zeile %d: Die Uhrzeit in \"%s\" ist nicht lesbar, die Probenahme wird um 00:00 Uhr "
                                 "gespeichert"),
                  {lineNumber, timeText});
}

bool ImportStrToFloat(const QString& text, double& value, QString* errorMessage)
{
    return LocaleStrToFloat(NormalizeDecimalText(text), value, errorMessage);
}

bool LocaleStrToFloat(const QString& text, double& value, QString* errorMessage)
{
    try {
        value = StrToFloat(text);
        return true;
    } catch (const EConvertError& e) {
        if (errorMessage)
            *errorMessage = e.Message();
        return false;
    }
}

QString CleanValueText(const QString& valueText)
{
    QString s = valueText;
    s.remove(u'"');
    s.replace(u'<', u'-');
    s.remove(u' ');
    return NormalizeDecimalText(s);
}

int DigitsAt(const QString& text, int from, int count)
{
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
