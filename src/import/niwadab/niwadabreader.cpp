/*
 * Splits a pipe-separated exchange file into samples, purely in memory and without keeping state
 * between calls. IndexSamples finds where headers begin; ReadSample takes one such position and
 * gathers header, description and value lines into a TNiWaDaBSample. The sample's accessors then
 * pick their fields from the joined header text at each call. Values stay text here, so a reader
 * of the result still has to convert them.
 */
#include "import/niwadab/niwadabreader.h"

#include "lib/textutils.h"

namespace {

bool startsWithTag(const QString& line, const QString& tag)
{
    return line.startsWith(tag, Qt::CaseInsensitive);
}

QString field(const QString& text, int n)
{
    return GetDelimitedItem(text, QLatin1Char('|'), n).trimmed();
}

} // namespace

QString TNiWaDaBSample::Field(int n) const
{
    return field(HeaderText, n);
}

QString TNiWaDaBSample::Address() const
{
    // The punctuation is fixed, so three empty fields still give a comma and two blanks; isEmpty
    // cannot tell that an address is missing.
    return QStringLiteral("%1, %2 %3").arg(Field(17), Field(18), Field(19));
}

QString TNiWaDaBSample::FullDescription() const
{
    const QString supplement = Field(24);
    if (supplement.isEmpty())
        return Description;
    if (Description.isEmpty())
        return supplement;
    return Description + QStringLiteral(" [") + supplement + QLatin1Char(']');
}

int TNiWaDaBSample::FieldCount() const
{
    return CountDelimitedItems(HeaderText, QLatin1Char('|'));
}

bool TNiWaDaBSample::Cut() const
{
    return FieldCount() < TNiWaDaBReader::HeaderFields;
}

bool TNiWaDaBReader::IsHeader(const QString& line)
{
    return startsWithTag(line, QStringLiteral("1|E|"));
}

bool TNiWaDaBReader::IsMaterial(const QString& line)
{
    return startsWithTag(line, QStringLiteral("2|MATW|"));
}

bool TNiWaDaBReader::IsClosing(const QString& line)
{
    return startsWithTag(line, QStringLiteral("3|"));
}

bool TNiWaDaBReader::IsNiWaDaBFile(const TImportFile& file)
{
    return file.Count() > 0 && IsHeader(file.Line(0));
}

QList<int> TNiWaDaBReader::IndexSamples(const TImportFile& file)
{
    QList<int> result;
    for (int i = 0; i < file.Count(); ++i)
        if (IsHeader(file.Line(i)))
            result << i;
    return result;
}

TNiWaDaBSample TNiWaDaBReader::ReadSample(const TImportFile& file, int headerIndex)
{
    TNiWaDaBSample s;
    s.HeaderIndex = headerIndex;
    int i = headerIndex;
    for (; i < file.Count(); ++i) {
        const QString& line = file.Line(i);
        if (IsMaterial(line)) {
            s.MaterialIndex = i;
            break;
        }
        // The line at headerIndex is itself a header, so only later ones may end the loop.
        if (i > headerIndex && IsHeader(line))
            break;
        // Joined without a separator because a line break may fall inside a field: "1|E|12"
        // followed by "34|" gives field 3 as "1234".
        s.HeaderText += line;
    }
    if (s.MaterialIndex < 0)
        return s; // without its material record a sample has no values
    s.Description = GetDelimitedItem(file.Line(s.MaterialIndex), QLatin1Char('|'), 6).left(85);
    for (i = s.MaterialIndex + 1; i < file.Count(); ++i) {
        const QString& line = file.Line(i);
        if (IsClosing(line) || IsHeader(line))
            break;
        if (line.trimmed().isEmpty())
            continue;
        TNiWaDaBValueLine v;
        v.LineIndex = i;
        v.ParamKey = field(line, 2);
        v.ValueText = field(line, 6);
        v.Qualifier = field(line, 7);
        v.MethodKey = field(line, 9);
        s.Values << v;
    }
    return s;
}

// Keeps the order of the remaining characters and drops blanks and units: "< 0,05 mg/l" becomes
// "<0,05".
QString TNiWaDaBReader::FilterValueChars(const QString& text)
{
    QString result;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'-' || c == u'<' || c == u'>')
            result += c;
    return result;
}
