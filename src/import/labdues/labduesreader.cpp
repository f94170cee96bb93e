#include "import/labdues/labduesreader.h"

#include "import/common/importfile.h"
#include "import/common/importparse.h"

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
    return line.Field(1) == QLatin1String("53") && line.Field(2) == QLatin1String("3")
        && line.Field(3) == QLatin1String("4") && line.Field(6) == QLatin1String("330");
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
        if (!IsLevelRecord(line))
            continue;
        TLabduesLevel level;
        level.LineNumber = line.LineNumber;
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
    const QString type = line.Field(1);
    if (format == TLabduesAnalysisFile::Groundwater) {
        if (type == QLatin1String("51"))
            return TLabduesRecordKind::Sample;
        if (type == QLatin1String("53") && line.Field(2) == QLatin1String("4") && line.Field(3) == QLatin1String("4"))
            return TLabduesRecordKind::Value;
        return TLabduesRecordKind::Other;
    }
    if (type == QLatin1String("101"))
        return TLabduesRecordKind::Sample;
    if (type == QLatin1String("102"))
        return TLabduesRecordKind::Value;
    return TLabduesRecordKind::Other;
}

bool TLabduesReader::SampleDate(const QString& text, TDateTime& date, QString& problem)
{
    return readDate(text, true, date, problem);
}
