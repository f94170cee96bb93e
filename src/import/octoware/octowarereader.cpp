/*
 * Turns the lines of a laboratory file into blocks of a header and its items, with no database
 * access. IndexOctoBlocks marks where blocks start and end; Read then walks each range, parses the
 * header, and sorts the following lines by tag into remarks, values and problems. Lines ahead of
 * the first header belong to no block, which is why IsOctowareFile should be asked first.
 */
#include "import/octoware/octowarereader.h"

#include "import/common/importparse.h"
#include "lib/textutils.h"

bool TOctowareReader::HasTag(const QString& line, const QString& tag)
{
    return line.startsWith(tag, Qt::CaseInsensitive);
}

QString TOctowareReader::AfterTag(const QString& line, const QString& tag)
{
    // A line without the tag comes back whole, so callers test HasTag first when the difference
    // matters.
    return HasTag(line, tag) ? line.mid(tag.size()) : line;
}

bool TOctowareReader::IsOctowareFile(const QStringList& lines)
{
    return !lines.isEmpty() && HasTag(lines.first(), HeaderTag());
}

QList<TOctoProbeInfo> TOctowareReader::IndexOctoBlocks(const QStringList& lines)
{
    QList<TOctoProbeInfo> blocks;
    for (int i = 0; i < lines.size(); ++i) {
        if (!HasTag(lines.at(i), HeaderTag()))
            continue;
        TOctoProbeInfo b;
        b.FAnfang = i;
        b.FText = AfterTag(lines.at(i), HeaderTag());
        blocks.append(b);
    }
    // A second pass, since an end is known only once the next start is. Headers at 0 and 5 in 9
    // lines give the ranges 0 to 5 and 5 to 8; Read stops at the shared header line.
    for (int i = 0; i < blocks.size(); ++i)
        blocks[i].FEnde = i + 1 < blocks.size() ? blocks.at(i + 1).FAnfang : int(lines.size()) - 1;
    return blocks;
}

TOctoFile TOctowareReader::Read(const QStringList& lines, TDateTime today)
{
    TOctoFile file;
    for (const TOctoProbeInfo& info : IndexOctoBlocks(lines)) {
        TOctoBlock block;
        block.Info = info;
        block.Header = ReadHeader(info.FText, today);
        for (int i = info.FAnfang + 1; i <= info.FEnde && i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            if (HasTag(line, HeaderTag()))
                break; // the next block
            TOctoItem item;
            item.LineIndex = i;
            if (HasTag(line, RemarkTag())) {
                item.Remark = true;
                item.Text = AfterTag(line, RemarkTag());
            } else if (HasTag(line, ValueTag())) {
                const QString text = AfterTag(line, ValueTag());
                // Counts separators, not filled fields: "17\\<\0,5" has three and so four fields,
                // which is enough, while "17\\<" has only three fields and is reported.
                const int fields = int(text.count(Separator)) + 1;
                if (fields < ValueField) {
                    // Ends before its value field: there is no value to take.
                    // A line that ends after it is whole; the fields behind
                    // it (the method) are used when present.
                    file.Problems << Format(QStringLiteral("Zeile %d: Die Wertzeile \"%s\" endet vor ihrem Messwert "
                                                           "(%d von mindestens %d Feldern), die Zeile wurde nicht "
                                                           "importiert"),
                                            {i + 1, line.trimmed().left(40), fields, int(ValueField)});
                    continue;
                }
                item.Value = ReadValue(text);
            } else {
                if (!line.trimmed().isEmpty())
                    file.Problems << Format(QStringLiteral("Zeile %d: \"%s\" ist keine Bemerkung und kein Wert, die "
                                                           "Zeile wurde nicht importiert"),
                                            {i + 1, line.trimmed().left(40)});
                continue;
            }
            // Reached only by remarks and complete values; rejected lines have left through
            // continue, so the writer never sees them.
            block.Items.append(item);
        }
        file.Blocks.append(block);
    }
    return file;
}

QString TOctowareReader::Field(const QString& text, int n)
{
    return GetDelimitedItem(text, Separator, n).trimmed();
}

TOctoHeader TOctowareReader::ReadHeader(const QString& text, TDateTime today)
{
    TOctoHeader h;
    h.WellNo = Field(text, 1);
    h.DateText = Field(text, 2);
    // An unreadable date gives 0 and the block is kept; the writer reports it with DateText and
    // skips it.
    h.Date = ImportDottedDateTime(h.DateText, today, &h.LastCentury);
    h.ReasonKey = Field(text, 4);
    h.SampleNo = Field(text, 7).left(TOctoHeader::SampleNoLength);
    h.Sampler = Field(text, 8).left(TOctoHeader::SamplerLength);
    h.Lab = Field(text, 10).left(TOctoHeader::LabLength);
    return h;
}

TOctoValue TOctowareReader::ReadValue(const QString& text)
{
    TOctoValue v;
    v.ParamKey = Field(text, 1);
    // Removed wherever it stands, so "$12$" is looked up in the workbook as "12".
    v.ParamKey.remove(u'$');
    // Both flags need exactly "<" after trimming; other text in these fields, such as "<=", leaves
    // them false.
    v.BelowCode = Field(text, 2) == QLatin1String("<");
    v.Negate = Field(text, 3) == QLatin1String("<");
    v.ValueText = Field(text, 4);
    v.MethodKey = Field(text, 8);
    return v;
}
