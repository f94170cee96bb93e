/*
 * Cuts the lines of one exchange file into a laboratory name and samples with their values,
 * without using the database. Read checks the first line, finds the data block and walks it: a "P"
 * line opens a sample, and an inner walk gathers the value lines after it. Both walks share a list
 * of taken lines, by which the outer one recognises values without a sample. Bad content does not
 * stop the reading: it is left as a zero date, a flag or a problem text for the import to report.
 */
#include "import/lfwbayern/lfwbayernreader.h"

#include "import/common/importfile.h"
#include "import/common/importparse.h"
#include "lib/textutils.h"

namespace {

bool startsWithChar(const QString& line, QChar c)
{
    // at(0) must not be called on an empty string, hence the first test.
    return !line.isEmpty() && line.at(0) == c;
}

} // namespace

QString TLfwBayernReader::Field(const QString& line, int n)
{
    return GetDelimitedItem(line, QChar(u'\t'), n).trimmed();
}

// Gives 0 without a usable date, the bare day without a usable time, and otherwise both together.
// Only a time that is present but unreadable sets the flag; an empty one means midnight without
// remark.
TDateTime TLfwBayernReader::ParseDate(const QString& dateText, const QString& timeText, bool* timeUnreadable)
{
    if (timeUnreadable)
        *timeUnreadable = false;
    TDateTime date = 0;
    // The date alone: a time in the date field is not part of this format.
    if (dateText.trimmed().isEmpty() || dateText.contains(u':') || !ImportStrToFullDateTime(dateText, date))
        return 0;
    const QString t = timeText.trimmed();
    if (t.isEmpty())
        return date;
    const int colon = t.indexOf(u':');
    const QString minutesText = colon < 0 ? t : t.left(colon);
    // The hours stand after the colon. Without a colon they stay empty and fail to convert, so
    // "1430" counts as unreadable.
    const QString hoursText = colon < 0 ? QString() : t.mid(colon + 1);
    bool okM = false;
    bool okH = false;
    const int minutes = minutesText.trimmed().toInt(&okM);
    const int hours = hoursText.trimmed().toInt(&okH);
    // No time of the day (parts that are no integers, or beyond 24:00): the
    // sample stays at midnight, and the caller says so. 24:00 is the end of
    // the day, midnight of the next.
    const bool endOfDay = hours == 24 && minutes == 0;
    // "75:10" fails on its minutes, and "15:24" because hour 24 is accepted with zero minutes
    // only.
    if (!okM || !okH || hours < 0 || (hours > 23 && !endOfDay) || minutes < 0 || minutes > 59) {
        if (timeUnreadable)
            *timeUnreadable = true;
        return date;
    }
    // A day is 1, so "30:14" adds 14/24 + 30/1440 and gives 14:30, while "00:24" adds exactly 1,
    // the next midnight.
    return date + hours / 24.0 + minutes / 1440.0;
}

QString TLfwBayernReader::SampleKind(const QString& code)
{
    static const QList<std::pair<QString, QString>> kinds = {
        {QStringLiteral("GW"), QStringLiteral("Grundwasserprobe")},
        {QStringLiteral("RW"), QStringLiteral("Rohwasserprobe")},
        {QStringLiteral("TW"), QStringLiteral("Trinkwasserprobe")},
        {QStringLiteral("OW"), QStringLiteral("Oberflächenwasser")},
        {QStringLiteral("SW"), QStringLiteral("Sickerwasserprobe")},
        {QStringLiteral("AW"), QStringLiteral("Abwasserprobe")},
    };
    // The comparison is case-sensitive: "GW" is translated, "gw" comes back unchanged.
    for (const auto& k : kinds)
        if (k.first == code)
            return k.second;
    return code;
}

TLfwBayernFile TLfwBayernReader::Read(const TImportFile& file)
{
    return Read(file.Lines());
}

TLfwBayernFile TLfwBayernReader::Read(const QStringList& lines)
{
    TLfwBayernFile result;
    if (lines.isEmpty() || !lines.first().contains(QLatin1String("/DATENAUSTAUSCH"), Qt::CaseInsensitive))
        return result;
    result.Valid = true;
    if (lines.size() >= 12) {
        const QString l = lines.at(11);
        // Cut by characters here; the import cuts once more by the database's own count, which may
        // be in bytes.
        result.Lab = GetDelimitedItem(l, QChar(u':'), 2).trimmed().left(LabLength);
    }
    if (result.Lab.isEmpty())
        result.LabHint = lines.size() >= 12
            ? Format(QStringLiteral("Zeile 12: \"%s\" nennt kein Labor, die Proben werden ohne Labor importiert"),
                     {lines.at(11).trimmed().left(40)})
            : QStringLiteral("Die Datei hat keine Zeile 12 mit dem Labor, die Proben werden ohne Labor importiert");

    // The data block.
    int first = 0;
    // Without an opening line these bounds cover the whole file, and without a closing one the
    // block runs to the last line.
    int last = int(lines.size()) - 1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("<DATEI:DATEN:ASC:"), Qt::CaseInsensitive)) {
            first = i + 1;
            for (int j = first; j < lines.size(); ++j)
                if (startsWithChar(lines.at(j), u'<')) {
                    // The closing line is excluded. If it directly follows the opening one, last
                    // is first - 1 and the walk below does nothing.
                    last = j - 1;
                    break;
                }
            break;
        }
    }

    // The lines some sample took as its values.
    QList<bool> taken(lines.size(), false);
    // The inner walk runs ahead of this one, so a value line is already marked when i reaches it,
    // and only unmarked ones are reported.
    for (int i = first; i <= last; ++i) {
        const QString& line = lines.at(i);
        if (startsWithChar(line, u'W') && !taken.at(i))
            result.Problems << Format(QStringLiteral("Zeile %d: Der Wert gehört zu keiner Probe, er wurde nicht "
                                                     "importiert"),
                                      {TImportFile::LineNumber(i)});
        if (!startsWithChar(line, u'P'))
            continue;
        TLfwBayernSample s;
        s.LineIndex = i;
        s.SampleNo = Field(line, 2);
        s.KindCode = Field(line, 3);
        s.DateText = Field(line, 4);
        s.TimeText = Field(line, 5);
        s.Date = ParseDate(s.DateText, s.TimeText, &s.TimeUnreadable);
        s.WellKey = Field(line, 7);
        s.WellName = Field(line, 8);
        // Its values: the walk is not bound to the data block.
        for (int j = i + 1; j < lines.size(); ++j) {
            const QString& v = lines.at(j);
            // Passed over without ending the sample: the lines W, B, W give two values.
            if (v.trimmed().isEmpty() || startsWithChar(v, u'B'))
                continue;
            if (!startsWithChar(v, u'W')) {
                // A stray line ends the sample; values after it are named
                // as belonging to no sample.
                if (!startsWithChar(v, u'P') && !startsWithChar(v, u'<'))
                    result.Problems << Format(QStringLiteral("Zeile %d: Die Zeile \"%s\" beendet die Probe \"%s\""),
                                              {TImportFile::LineNumber(j), v.trimmed().left(40), s.SampleNo});
                break;
            }
            taken[j] = true;
            TLfwBayernValue value;
            value.LineIndex = j;
            value.ParamNo = Field(v, 2);
            value.Flag = Field(v, 4);
            value.ValueText = Field(v, 5);
            s.Values << value;
        }
        // A sample without values is kept too, so its event and sample data are still imported.
        result.Samples << s;
    }
    return result;
}
