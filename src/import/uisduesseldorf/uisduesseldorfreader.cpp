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

// The value field holds all its characters: the line does not end inside
// it.
bool wholeValueField(const QString& field)
{
    return field.size() >= 12;
}

// A value line ends with a digit at its last column: a line with a
// character too many or too few before it has its fields moved, the value
// field among them, and does not end there.
bool endsWithDigitColumn(const QString& line)
{
    const int last = TUISDuesseldorfReader::ValueLineLength;
    return line.size() >= last && DigitsAt(line, last - 1, 1) >= 0;
}

// The number fields of a sampling line whose text is used without a word
// when it is no number: the sampling depth (0 then), the pumping rate and
// the pumping duration (written as text with their units). The levels name
// a text that is no number as a field not written, and every on-site value
// as a wrong measured value.
struct TNumberColumns {
    int Position;
    int Length;
};
constexpr TNumberColumns SilentNumberColumns[] = {{73, 5}, {78, 5}, {83, 8}};

// The field holds a number as the layout writes it: digits in one run, a
// "-" may stand right before them, blanks around them (a field cut short by
// the line's end, or with its digits left-aligned, is read as it stands).
// An all-blank field holds no value.
bool numberText(const QString& field)
{
    QString inner = field.trimmed();
    if (inner.isEmpty())
        return true;
    if (inner.startsWith(u'-'))
        inner.remove(0, 1);
    return !inner.isEmpty() && DigitsAt(inner, 0, int(inner.size())) >= 0;
}

// The hint of a line whose fields look moved (why: what shows it); the line
// is read by its columns all the same, as nothing proves which character
// moved.
QString movedFieldsHint(int lineNumber, const QString& why)
{
    return Format(QStringLiteral("Zeile %d: Die Felder der Zeile scheinen verschoben (%s), die Zeile wurde nach ihren "
                                 "festen Spalten importiert"),
                  {lineNumber, why});
}

// The hint of a line with text behind its last column; empty when it has none.
QString beyondLastColumnHint(const QString& line, int lineNumber, int last)
{
    if (line.mid(last).trimmed().isEmpty())
        return QString();
    return movedFieldsHint(lineNumber, Format(QStringLiteral("sie reicht über Stelle %d hinaus"), {last}));
}

// Why the fields of a sampling line look moved; empty when they do not.
// The sample fields carry no separator, so a character too many or too few
// before a number field moves digits between fields (12.34 read as 123.4).
// Where that shows, a text field's letters in a number column or text
// behind the last column, the line is named.
QString sampleLineHint(const QString& line, int lineNumber)
{
    for (const TNumberColumns& c : SilentNumberColumns) {
        const QString text = Copy(line, c.Position, c.Length);
        if (!numberText(text))
            return movedFieldsHint(lineNumber, Format(QStringLiteral("Zahlenfeld an Stelle %d bis %d: \"%s\""),
                                                      {c.Position, c.Position + c.Length - 1, text}));
    }
    return beyondLastColumnHint(line, lineNumber, TUISDuesseldorfReader::SampleLineLength);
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
    s.Hint = sampleLineHint(line, lineNumber);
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
    // refused rather than stored as another number. So is a line without
    // the digit at its last column: its fields have moved.
    QString value = Copy(line, 38, 12);
    if (!wholeValueField(value))
        v.Problem = Format(QStringLiteral("Zeile %d: Das Wertfeld \"%s\" ist unvollständig, die Zeile wurde nicht "
                                          "importiert"),
                           {lineNumber, value.trimmed()});
    else if (!endsWithDigitColumn(line))
        v.Problem = Format(QStringLiteral("Zeile %d: Die Zeile passt nicht in die festen Spalten (sie endet nicht mit "
                                          "der Ziffer an Stelle %d), die Zeile wurde nicht importiert"),
                           {lineNumber, int(ValueLineLength)});
    else
        v.Hint = beyondLastColumnHint(line, lineNumber, ValueLineLength);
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
