/*
 * Splits the lines of the laboratory file into records without touching the database. Read skips
 * the header and blank lines and passes the others to ReadLine, which reports a bad date or a cut
 * group as text in the record instead of failing.
 */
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
    // The index of the file line is handed on, not a running count, so skipped blank lines still
    // count in messages.
    for (int i = 1; i < lines.size(); ++i) {
        if (Trim(lines.at(i)).isEmpty())
            continue;
        records.append(ReadLine(lines.at(i), i));
    }
    return records;
}

TLufaRecord TLufaReader::ReadLine(const QString& line, int lineIndex)
{
    // The line is split once: taking field after field from its start would
    // read a long line over and over.
    const QStringList fields = line.split(Separator);
    // Field numbers start at 1; a number beyond the line gives an empty string, so short lines
    // need no check.
    const auto field = [&fields](int n) { return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString(); };
    TLufaRecord r;
    r.LineIndex = lineIndex;
    r.DateText = field(DateField);
    r.WellKey = field(WellField);
    r.DateValid = ImportStrToFullDateTime(r.DateText, r.Date);
    if (!r.DateValid) {
        r.Problem = Format(QStringLiteral("Zeile %d: \"%s\" ist kein gültiges Datum, die Zeile wurde nicht importiert"),
                           {r.LineIndex, r.DateText});
    }
    const int n = line.isEmpty() ? 0 : int(fields.size());
    int k = FirstGroupField;
    // With 13 fields, 8 to 11 form a group; k then stops at 12, and fields 12 and 13 become the
    // rest examined below.
    for (; k + GroupWidth - 1 <= n; k += GroupWidth) {
        TLufaValueGroup g;
        g.ParamKey = field(k);
        g.ValueText = field(k + 1);
        g.UnitKey = field(k + 2);
        r.Groups.append(g);
    }
    QStringList rest;
    bool text = false;
    for (int i = k; i <= n; ++i) {
        rest << field(i);
        text = text || !field(i).trimmed().isEmpty();
    }
    if (text)
        r.GroupProblem = Format(QStringLiteral("Zeile %d: Die Wertegruppe ab Feld %d ist unvollständig (\"%s\"), sie "
                                               "wurde nicht importiert"),
                                {r.LineIndex, k, rest.join(Separator)});
    return r;
}

QString TLufaReader::MarkerText(const QString& valueText)
{
    QString s = valueText;
    s.remove(u'"');
    return Trim(s);
}
