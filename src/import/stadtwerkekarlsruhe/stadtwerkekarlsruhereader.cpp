/*
 * Turns laboratory lines into samples that carry their own values. A line loses its quotes and is
 * split and trimmed; a change in field 1 then decides whether it opens a sample or adds a value to
 * the last one, so lines must arrive in file order.
 */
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
    // The length test above makes these twelve reads valid. isDigit also accepts digits of other
    // scripts, hence the limit to ASCII. Text after the twelfth character is ignored:
    // "20240315093045" gives 15.03.2024 09:30.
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
    QString last; // field 1 of the line before
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        line.remove(u'"');
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(Separator);
        // A short line gives empty fields instead of an index out of range.
        const auto field = [&fields](int n) { return n <= fields.size() ? fields.at(n - 1).trimmed() : QString(); };
        const QString number = field(1);
        // The empty-list test covers a first line whose field 1 is empty and so equals the initial
        // last. The full number is compared, not the shortened SampleNo.
        if (samples.isEmpty() || number != last) {
            last = number;
            TKarlsruheSample s;
            s.LineIndex = i;
            s.SampleNo = number.left(SampleNoLength);
            s.DateText = field(2);
            s.Date = ParseDate(s.DateText);
            s.WellKey = field(3);
            s.Sampler = field(4).left(SamplerLength);
            samples.append(s);
            continue;
        }
        TKarlsruheValue v;
        v.LineIndex = i;
        v.ParamName = field(2);
        v.ValueText = field(3);
        v.UnitKey = field(4);
        v.DetectLimit = field(5);
        samples.last().Values.append(v);
    }
    return samples;
}
