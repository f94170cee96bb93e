#include "import/common/importparse.h"

#include "lib/textutils.h"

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
