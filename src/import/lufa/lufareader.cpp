#include "import/lufa/lufareader.h"

#include "import/common/importfile.h"
#include "import/common/importparse.h"
#include "lib/textutils.h"

QList<TLufaRecord> TLufaReader::Read(const TImportFile& file)
{
    return Read(file.Lines());
}

QList<TLufaRecord> TLufaReader::Read(const QStringList& lines)
{
    QList<TLufaRecord> records;
    for (int i = 1; i < lines.size(); ++i) {
        if (Trim(lines.at(i)).isEmpty())
            continue;
        records.append(ReadLine(lines.at(i), i));
    }
    return records;
}

TLufaRecord TLufaReader::ReadLine(const QString& line, int lineIndex)
{
    TLufaRecord r;
    r.LineIndex = lineIndex;
    r.LineNumber = TImportFile::LineNumber(lineIndex);
    r.DateText = GetDelimitedItem(line, Separator, DateField);
    r.WellKey = GetDelimitedItem(line, Separator, WellField);
    r.DateValid = ImportStrToDateTime(r.DateText, r.Date);
    if (!r.DateValid) {
        r.Problem = Format(QStringLiteral("Zeile %d: \"%s\" ist kein gültiges Datum, die Zeile wurde nicht importiert"),
                           {r.LineNumber, r.DateText});
    }
    const int n = CountDelimitedItems(line, Separator);
    for (int k = FirstGroupField; k + GroupWidth - 1 <= n; k += GroupWidth) {
        TLufaValueGroup g;
        g.ParamKey = GetDelimitedItem(line, Separator, k);
        g.ValueText = GetDelimitedItem(line, Separator, k + 1);
        g.UnitKey = GetDelimitedItem(line, Separator, k + 2);
        r.Groups.append(g);
    }
    return r;
}

QString TLufaReader::CleanValue(const QString& valueText)
{
    QString s = valueText;
    s.remove(u'"');
    s.replace(u'<', u'-');
    s.remove(u' ');
    return NormalizeDecimalText(s);
}

QString TLufaReader::MarkerText(const QString& valueText)
{
    QString s = valueText;
    s.remove(u'"');
    return Trim(s);
}
