#include "import/labdues/labduesreader.h"

#include "import/common/importfile.h"
#include "import/common/importparse.h"

#include <utility>
#include <vector>

namespace {

// The digits of text from (0-based) count long, as a number; the conversion
// message of an integer text otherwise.
bool number(const QString& text, int from, int count, int& value, QString& problem)
{
    value = DigitsAt(text, from, count);
    if (value >= 0)
        return true;
    problem = QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text.mid(from, count));
    return false;
}

bool encode(int y, int m, int d, int h, int n, TDateTime& date, QString& problem)
{
    TDateTime day = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(y, m, d, day)) {
        problem = QStringLiteral("Ungültiges Argument zum Codieren des Datums");
        return false;
    }
    if (!TryEncodeTime(h, n, 0, 0, time)) {
        problem = QStringLiteral("Ungültiges Argument zum Codieren der Uhrzeit");
        return false;
    }
    date = day + time;
    return true;
}

bool readDate(const QString& text, bool withTime, TDateTime& date, QString& problem)
{
    int y = 0, m = 0, d = 0, h = 0, n = 0;
    if (!number(text, 0, 4, y, problem) || !number(text, 4, 2, m, problem) || !number(text, 6, 2, d, problem))
        return false;
    if (withTime && (!number(text, 8, 2, h, problem) || !number(text, 10, 2, n, problem)))
        return false;
    return encode(y, m, d, h, n, date, problem);
}

// A record kind: the texts its fields hold (field number, text) and the
// number of fields of a whole record.
struct TRecordLayout {
    std::vector<std::pair<int, const char*>> Texts;
    int Fields;
};

// Level records end with their quality code (field 10). Sample records
// hold their value in field 8 with an empty field after it (groundwater) or
// in field 9 (drinking water). A groundwater value record has its value
// flag (field 9) after its value; a drinking-water value record may end with
// its value (field 8).
const TRecordLayout LevelLayout{{{1, "53"}, {2, "3"}, {3, "4"}, {6, "330"}}, 10};
const TRecordLayout GroundwaterSampleLayout{{{1, "51"}}, 9};
const TRecordLayout GroundwaterValueLayout{{{1, "53"}, {2, "4"}, {3, "4"}}, 9};
const TRecordLayout DrinkingWaterSampleLayout{{{1, "101"}}, 9};
const TRecordLayout DrinkingWaterValueLayout{{{1, "102"}}, 8};

// The line is a whole record of the layout.
bool isRecord(const TLabduesLine& line, const TRecordLayout& layout)
{
    if (line.Fields.size() < layout.Fields)
        return false;
    for (const auto& [n, text] : layout.Texts)
        if (line.Field(n) != QLatin1String(text))
            return false;
    return true;
}

// The line is a record of the layout that ends before its last field: its
// kind stands whole in field 1, and every further field it still has agrees
// with the layout, its own last field perhaps only in its beginning (the
// line ends inside it).
bool isCutRecord(const TLabduesLine& line, const TRecordLayout& layout)
{
    const int count = int(line.Fields.size());
    if (count >= layout.Fields)
        return false;
    for (const auto& [n, text] : layout.Texts) {
        if (n > count)
            continue; // the line ends before this field
        const QString field = line.Field(n);
        const bool whole = n == 1 || n < count;
        if (whole ? field != QLatin1String(text) : !QLatin1String(text).startsWith(field))
            return false;
    }
    return true;
}

// Why a record that ends before its last field is not imported.
QString cutProblem(const TLabduesLine& line, const TRecordLayout& layout)
{
    return Format(QStringLiteral("Die Zeile ist unvollständig (%d von %d Feldern), sie wurde nicht importiert"),
                  {int(line.Fields.size()), layout.Fields});
}

const TRecordLayout& sampleLayout(TLabduesAnalysisFile format)
{
    return format == TLabduesAnalysisFile::Groundwater ? GroundwaterSampleLayout : DrinkingWaterSampleLayout;
}

const TRecordLayout& valueLayout(TLabduesAnalysisFile format)
{
    return format == TLabduesAnalysisFile::Groundwater ? GroundwaterValueLayout : DrinkingWaterValueLayout;
}

} // namespace

TLabduesLine TLabduesReader::SplitLine(const QString& text, int lineNumber)
{
    TLabduesLine line;
    line.LineNumber = lineNumber;
    line.Fields = text.split(Separator);
    for (QString& f : line.Fields)
        f = f.trimmed();
    return line;
}

bool TLabduesReader::IsLevelRecord(const TLabduesLine& line)
{
    return isRecord(line, LevelLayout);
}

bool TLabduesReader::LevelDate(const QString& text, TDateTime& date, QString& problem)
{
    return readDate(text, text.size() == 12, date, problem);
}

QString TLabduesReader::LevelQuality(const QString& code)
{
    if (code == QLatin1String("21"))
        return QStringLiteral("?");
    if (code == QLatin1String("22"))
        return QStringLiteral("-");
    return QStringLiteral("+");
}

QList<TLabduesLevel> TLabduesReader::ReadLevels(const TImportFile& file)
{
    return ReadLevels(file.Lines());
}

QList<TLabduesLevel> TLabduesReader::ReadLevels(const QStringList& lines)
{
    QList<TLabduesLevel> levels;
    for (int i = 0; i < lines.size(); ++i) {
        const TLabduesLine line = SplitLine(lines.at(i), TImportFile::LineNumber(i));
        TLabduesLevel level;
        level.LineNumber = line.LineNumber;
        if (isCutRecord(line, LevelLayout)) {
            level.Problem = cutProblem(line, LevelLayout);
            levels.append(level);
            continue;
        }
        if (!IsLevelRecord(line))
            continue;
        level.WellKey = line.Field(4);
        level.CommentKey = line.Field(9);
        level.Quality = LevelQuality(line.Field(10));
        if (LevelDate(line.Field(5), level.Date, level.Problem))
            ImportStrToFloat(line.Field(8), level.Level, &level.Problem);
        levels.append(level);
    }
    return levels;
}

TLabduesRecordKind TLabduesReader::Kind(TLabduesAnalysisFile format, const TLabduesLine& line)
{
    if (isRecord(line, sampleLayout(format)))
        return TLabduesRecordKind::Sample;
    if (isRecord(line, valueLayout(format)))
        return TLabduesRecordKind::Value;
    if (isCutRecord(line, sampleLayout(format)) || isCutRecord(line, valueLayout(format)))
        return TLabduesRecordKind::Cut;
    return TLabduesRecordKind::Other;
}

QString TLabduesReader::CutRecordProblem(TLabduesAnalysisFile format, const TLabduesLine& line)
{
    return cutProblem(line, isCutRecord(line, sampleLayout(format)) ? sampleLayout(format) : valueLayout(format));
}

bool TLabduesReader::SampleDate(const QString& text, TDateTime& date, QString& problem)
{
    return readDate(text, true, date, problem);
}
