/*
 * Parses ADIS lines into samplings with their values and a separate list of sites, and interprets
 * date fields on request. Read accepts the lines only if the first one names the version, then
 * makes a single pass in which each value joins the latest sampling. Dates stay as text in the
 * result; the importer passes them to ParseDate and TimeIsEndOfDay later, so a bad date costs one
 * sampling and not the file. Lines with other tags are ignored.
 */
#include "import/adis/adisreader.h"

#include "import/common/importfile.h"
#include "import/common/importparse.h"
#include "lib/textutils.h"

namespace {

QString field(const QString& line, int n)
{
    return GetDelimitedItem(line, TADISReader::Separator, n).trimmed();
}

bool hasTag(const QString& line, const char* tag)
{
    return line.startsWith(QLatin1String(tag), Qt::CaseInsensitive);
}

} // namespace

const TADISSite* TADISFile::FindSite(const QString& key) const
{
    // The first match wins, so a repeated site record with the same key has no effect. The pointer
    // refers into Sites and is valid only while that list is unchanged.
    for (const TADISSite& site : Sites)
        if (site.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &site;
    return nullptr;
}

bool TADISReader::IsVersionLine(const QString& line)
{
    // "3.1" must end there: a later version such as "3.10" is another format.
    const QString version = QStringLiteral("VER\tADIS\t3.1");
    // The text may stand anywhere in the line. A match with the wrong ending does not settle the
    // matter; the search resumes one character further on.
    for (qsizetype at = line.indexOf(version, 0, Qt::CaseInsensitive); at >= 0;
         at = line.indexOf(version, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + version.size();
        if (end == line.size() || line.at(end).isSpace())
            return true;
    }
    return false;
}

TADISFile TADISReader::Read(const TImportFile& file)
{
    return Read(file.Lines());
}

TADISFile TADISReader::Read(const QStringList& lines)
{
    TADISFile result;
    if (lines.isEmpty() || !IsVersionLine(lines.first()))
        return result;
    result.Valid = true;
    TADISSampling* current = nullptr;
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (hasTag(line, "PRO")) {
            TADISSampling s;
            s.LineIndex = i;
            s.LineNumber = i + 1;
            s.WellKey = field(line, 2);
            s.DateField = field(line, 3);
            s.Lab = field(line, 4);
            result.Samplings.append(s);
            // Taken anew after each append, because appending may move the list's elements and
            // leave the old pointer dangling.
            current = &result.Samplings.last();
        } else if (hasTag(line, "PPA")) {
            if (!current)
                continue;
            TADISValue v;
            v.LineNumber = i + 1;
            v.ParamKey = field(line, 2);
            v.Flag = field(line, 3);
            v.ValueText = field(line, 4);
            current->Values.append(v);
        } else if (hasTag(line, "PNS")) {
            TADISSite site;
            site.Key = field(line, 2).left(20);
            // Joins the untrimmed fields 4 to 7 and trims only the ends, so an empty field in the
            // middle leaves its blank: "A", "", "B", "" becomes "A  B".
            const QString text = QStringList{GetDelimitedItem(line, Separator, 4), GetDelimitedItem(line, Separator, 5),
                                             GetDelimitedItem(line, Separator, 6), GetDelimitedItem(line, Separator, 7)}
                                     .join(QLatin1Char(' '))
                                     .trimmed();
            site.Designation = text.left(TADISSite::DesignationLength);
            site.Description = text.left(TADISSite::DescriptionLength);
            result.Sites.append(site);
        }
    }
    return result;
}

namespace {

// "h:nn", "hh:nn", "h:nn:ss" or "hh:nn:ss"; false for anything else.
bool parseTime(const QString& text, TDateTime& time)
{
    // Lengths are checked before the digits: "7:05" passes, while "7:5" and "07:05:" are refused.
    // Whether the numbers form a time is left to TryEncodeTime.
    const QStringList parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    if (parts[0].isEmpty() || parts[0].size() > 2)
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].size() != 2)
            return false;
    const int hour = DigitsAt(parts[0], 0, int(parts[0].size()));
    const int minute = DigitsAt(parts[1], 0, 2);
    const int second = parts.size() == 3 ? DigitsAt(parts[2], 0, 2) : 0;
    if (hour < 0 || minute < 0 || second < 0)
        return false;
    return TryEncodeTime(hour, minute, second, 0, time);
}

} // namespace

bool TADISReader::ParseDate(const QString& text, TDateTime& value, bool* timeUnreadable)
{
    if (timeUnreadable)
        *timeUnreadable = false;
    const QString f = text.trimmed();
    const int year = DigitsAt(f, 0, 4), month = DigitsAt(f, 5, 2), day = DigitsAt(f, 8, 2);
    // The order matters: once a day has been read from positions 8 and 9, the text is long enough
    // for at(4) and at(7).
    if (year < 0 || month < 0 || day < 0 || f.at(4) != u'-' || f.at(7) != u'-')
        return false;
    if (!TryEncodeDate(year, month, day, value))
        return false;
    if (f.size() == 10)
        return true;
    // A time that is none leaves midnight; the caller says so.
    TDateTime time = 0;
    // The text is longer than 10 characters here, so at(10) exists. Any other character there,
    // such as a "T", counts as an unreadable time and the date is kept.
    if (f.at(10) == u' ' && parseTime(f.mid(11).trimmed(), time))
        value += time;
    else if (timeUnreadable)
        *timeUnreadable = true;
    return true;
}

bool TADISReader::TimeIsEndOfDay(const QString& field)
{
    const QString f = field.trimmed();
    if (f.size() <= 10 || f.at(10) != u' ')
        return false;
    const QString text = f.mid(11).trimmed();
    TDateTime time = 0;
    // parseTime comes first, so a time that ParseDate could not read is never called the end of
    // the day.
    return parseTime(text, time) && DigitsAt(text, 0, 2) == 24;
}
