/*
 * Cuts fixed-column lines into records by their three-letter prefix, keeping file order, on which
 * the link between a value and its sample depends.
 */
#include "import/teis2/teis2reader.h"

#include "import/common/importfile.h"
#include "import/common/importparse.h"
#include "lib/textutils.h"

namespace {

// Leading blanks are kept, as they belong to the fixed-width well key.
QString trimRight(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

QList<TTeis2Record> TTeis2Reader::Read(const TImportFile& file)
{
    return Read(file.Lines());
}

QList<TTeis2Record> TTeis2Reader::Read(const QStringList& lines)
{
    QList<TTeis2Record> records;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        TTeis2Record r;
        r.LineNumber = TImportFile::LineNumber(i);
        if (line.startsWith(QLatin1String("PRO"))) {
            r.Type = TTeis2Record::Sample;
            // mid counts from 0, so column 4 is index 3. A line that ends early gives a shorter or
            // empty text.
            r.WellKey = trimRight(line.mid(3, 10));
            r.DateText = line.mid(13, 8);
            // A record with a bad date is still appended, so that the import can report it and
            // drop its values.
            r.DateValid = ImportStrToDateTime(r.DateText, r.Date);
        } else if (line.startsWith(QLatin1String("PPA"))) {
            r.Type = TTeis2Record::Value;
            r.Key = line.mid(3, 5).trimmed();
            r.ValueText = line.mid(8).trimmed();
        } else {
            continue;
        }
        records.append(r);
    }
    return records;
}
