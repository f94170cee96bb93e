#include "import/uisduesseldorf/uisduesseldorfreader.h"

#include "import/common/importparse.h"
#include "lib/textutils.h"

namespace {

QString field(const QString& line, int position, int length)
{
    return Copy(line, position, length).trimmed();
}

QString number(const QString& line, int position, int length, int digits)
{
    return TUISDuesseldorfReader::WithSeparator(Copy(line, position, length), digits);
}

// The fixed field holds all its characters (the line does not end inside
// it) and no blank between two of its digits. Blanks around the digits are
// allowed; an all-blank field holds no value.
bool wholeNumberField(const QString& field, int length)
{
    if (field.size() < length)
        return false;
    const QString inner = field.trimmed();
    return !inner.contains(u' ');
}

// A value line ends with a digit at its last column: a line with a
// character too many or too few before it has its fields moved, the value
// field among them, and does not end there.
bool fitsValueColumns(const QString& line)
{
    const int last = TUISDuesseldorfReader::ValueLineLength;
    if (line.size() < last || DigitsAt(line, last - 1, 1) < 0)
        return false;
    return line.mid(last).trimmed().isEmpty();
}

// The number fields of a sampling line: position, length and whether the
// layout writes a sign behind the digits (the redox potential).
struct TNumberColumns {
    int Position;
    int Length;
    bool SignBehind;
};
constexpr TNumberColumns SampleNumberColumns[] = {
    {63, 5, false},  {68, 5, false},  {73, 5, false},  {78, 5, false},  {83, 8, false},
    {111, 5, false}, {116, 5, false}, {181, 4, false}, {185, 4, false}, {189, 5, false},
    {194, 5, false}, {199, 4, false}, {203, 4, false}, {207, 6, true},
};

// The field holds a number as the layout writes it: its digits in one run
// up to the field's last column (the redox potential's last column holds
// its sign, "-" or a blank), a "-" may stand right before them, blanks only
// before them. An all-blank field holds no value. Digits that stop short of
// the last column have moved: "01234" one column to the left reads "1234 ",
// and the separator would go into the wrong place.
bool numberText(const QString& field, bool signBehind)
{
    if (field.trimmed().isEmpty())
        return true;
    QString inner = field;
    bool negative = false;
    if (signBehind && (inner.endsWith(u'-') || inner.endsWith(u' '))) {
        negative = inner.endsWith(u'-');
        inner.chop(1);
    }
    while (inner.startsWith(u' '))
        inner.remove(0, 1);
    if (!negative && inner.startsWith(u'-'))
        inner.remove(0, 1);
    return !inner.isEmpty() && DigitsAt(inner, 0, int(inner.size())) >= 0;
}

// Why a sampling line cannot be read by its columns; empty when it can.
// The sample fields carry no separator, so a character too many or too few
// before a number field moves digits between fields (12.34 read as 123.4)
// without a word unless the line is checked: a line that ends inside a
// number field holding digits, a number field holding anything but a number
// as the layout writes it, or text behind the last column means the columns
// moved.
QString sampleLineProblem(const QString& line, int lineNumber)
{
    for (const TNumberColumns& c : SampleNumberColumns) {
        const QString text = Copy(line, c.Position, c.Length);
        if (text.trimmed().isEmpty())
            continue;
        if (text.size() < c.Length)
            return Format(QStringLiteral("Zeile %d: Die Zeile endet im Zahlenfeld an Stelle %d (\"%s\"), die Zeile "
                                         "wurde nicht importiert"),
                          {lineNumber, c.Position, text.trimmed()});
        if (!numberText(text, c.SignBehind))
            return Format(QStringLiteral("Zeile %d: Die Zeile passt nicht in die festen Spalten (Zahlenfeld an Stelle "
                                         "%d bis %d: \"%s\"), die Zeile wurde nicht importiert"),
                          {lineNumber, c.Position, c.Position + c.Length - 1, text});
    }
    const int last = TUISDuesseldorfReader::SampleLineLength;
    if (!line.mid(last).trimmed().isEmpty())
        return Format(QStringLiteral("Zeile %d: Die Zeile passt nicht in die festen Spalten (sie reicht über Stelle %d "
                                     "hinaus), die Zeile wurde nicht importiert"),
                      {lineNumber, last});
    return QString();
}

} // namespace

QString TUISDuesseldorfReader::WithSeparator(const QString& text, int digits)
{
    QString f = text.trimmed();
    if (f.size() > digits)
        f.insert(digits, FormatSettings().DecimalSeparator);
    return f;
}

bool TUISDuesseldorfReader::ParseDate(const QString& text, TDateTime& value)
{
    const QString t = text.trimmed();
    const int day = DigitsAt(t, 0, 2), month = DigitsAt(t, 3, 2), year = DigitsAt(t, 6, 4);
    if (t.size() != 10 || day < 0 || month < 0 || year < 0 || t.at(2) != u'.' || t.at(5) != u'.')
        return false;
    return TryEncodeDate(year, month, day, value);
}

TUISSampleLine TUISDuesseldorfReader::ReadSampleLine(const QString& line, int lineNumber)
{
    TUISSampleLine s;
    s.LineNumber = lineNumber;
    s.Problem = sampleLineProblem(line, lineNumber);
    s.WellKey = field(line, 1, 9);
    s.DateText = field(line, 10, 10);
    s.LabKey = field(line, 20, 4);
    s.Sampler = field(line, 24, 10);
    s.SampleKind = field(line, 43, 20);
    s.LevelBefore = number(line, 63, 5, 3);
    s.LevelAfter = number(line, 68, 5, 3);
    s.Depth = number(line, 73, 5, 3);
    s.Rate = number(line, 78, 5, 3);
    s.Duration = number(line, 83, 8, 6);
    s.Colour = field(line, 91, 20);
    s.OnSite[osSAK436] = number(line, 111, 5, 3);
    s.OnSite[osSAK588] = number(line, 116, 5, 3);
    s.Turbidity = field(line, 121, 10);
    s.Sediment = field(line, 161, 10);
    s.Smell = field(line, 171, 10);
    s.OnSite[osWT] = number(line, 181, 4, 2);
    s.OnSite[osLT] = number(line, 185, 4, 2);
    s.OnSite[osLF] = field(line, 189, 5);
    s.OnSite[osLF25] = field(line, 194, 5);
    s.OnSite[osPH] = number(line, 199, 4, 2);
    s.OnSite[osO2] = number(line, 203, 4, 2);
    // The redox potential carries its sign behind the digits.
    QString redox = number(line, 207, 6, 4);
    if (redox.endsWith(u'-'))
        redox = QLatin1Char('-') + redox.left(redox.size() - 1);
    s.OnSite[osRedox] = redox;
    return s;
}

TUISValueLine TUISDuesseldorfReader::ReadValueLine(const QString& line, int lineNumber)
{
    TUISValueLine v;
    v.LineNumber = lineNumber;
    v.WellKey = field(line, 1, 9);
    v.DateText = field(line, 10, 10);
    v.ParamKey = field(line, 26, 12);
    // The separator goes after the field's 7th character, blanks included:
    // a field cut short would put it in the wrong place, so such a line is
    // refused rather than stored as another number.
    QString value = Copy(line, 38, 12);
    if (!wholeNumberField(value, 12))
        v.Problem = Format(QStringLiteral("Zeile %d: Das Wertfeld \"%s\" ist unvollständig, die Zeile wurde nicht "
                                          "importiert"),
                           {lineNumber, value.trimmed()});
    else if (!fitsValueColumns(line))
        v.Problem = Format(QStringLiteral("Zeile %d: Die Zeile passt nicht in die festen Spalten (sie endet nicht mit "
                                          "der Ziffer an Stelle %d), die Zeile wurde nicht importiert"),
                           {lineNumber, int(ValueLineLength)});
    if (value.size() > 7)
        value.insert(7, FormatSettings().DecimalSeparator);
    v.ValueText = value.trimmed();
    // Digits only before the separator: a whole number, not a broken one.
    if (v.ValueText.endsWith(FormatSettings().DecimalSeparator))
        v.ValueText.chop(1);
    v.Qualifier = field(line, 50, 2);
    return v;
}

QList<TUISSampleLine> TUISDuesseldorfReader::ReadSamples(const QStringList& lines)
{
    QList<TUISSampleLine> result;
    for (int i = 0; i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            result.append(ReadSampleLine(lines.at(i), i + 1));
    return result;
}

QList<TUISValueLine> TUISDuesseldorfReader::ReadValues(const QStringList& lines)
{
    QList<TUISValueLine> result;
    for (int i = 0; i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            result.append(ReadValueLine(lines.at(i), i + 1));
    return result;
}
