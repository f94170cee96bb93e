#include "import/stadtwerkekarlsruhe/stadtwerkekarlsruhereader.h"

#include "import/common/importfile.h"
#include "lib/textutils.h"

QString TKarlsruheReader::Field(const QString& line, int n)
{
    return GetDelimitedItem(line, Separator, n);
}

TDateTime TKarlsruheReader::ParseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() < 12)
        return 0;
    for (int i = 0; i < 12; ++i)
        if (!t.at(i).isDigit() || t.at(i).unicode() > 127)
            return 0;
    const auto part = [&t](int from, int len) { return t.mid(from, len).toInt(); };
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(part(0, 4), part(4, 2), part(6, 2), date) || !TryEncodeTime(part(8, 2), part(10, 2), 0, 0, time))
        return 0;
    return date + time;
}

QList<TKarlsruheSample> TKarlsruheReader::Read(const TImportFile& file)
{
    return Read(file.Lines());
}

QList<TKarlsruheSample> TKarlsruheReader::Read(const QStringList& lines)
{
    QList<TKarlsruheSample> samples;
    QString last;
    bool first = true;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        line.remove(u'"');
        if (line.trimmed().isEmpty())
            continue;
        const QString number = Field(line, 1).trimmed();
        if (first || number != last) {
            first = false;
            last = number;
            TKarlsruheSample s;
            s.LineIndex = i;
            s.SampleNo = number.left(SampleNoLength);
            s.DateText = Field(line, 2).trimmed();
            s.Date = ParseDate(s.DateText);
            s.WellKey = Field(line, 3).trimmed();
            s.Sampler = Field(line, 4).trimmed().left(SamplerLength);
            samples.append(s);
            continue;
        }
        TKarlsruheValue v;
        v.LineIndex = i;
        v.ParamName = Field(line, 2).trimmed();
        v.ValueText = Field(line, 3).trimmed();
        v.UnitKey = Field(line, 4).trimmed();
        v.DetectLimit = Field(line, 5).trimmed();
        samples.last().Values.append(v);
    }
    return samples;
}
