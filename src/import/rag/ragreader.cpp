#include "import/rag/ragreader.h"

#include "import/common/importfile.h"
#include "platform/rtl/sysutils.h"

#include <QHash>

TRAGFile TRAGReader::Read(const TImportFile& file)
{
    return Read(file.Lines());
}

TRAGFile TRAGReader::Read(const QStringList& lines)
{
    TRAGFile file;
    QHash<QString, qsizetype> bySampleNo; // sample number -> index in Samples
    for (int i = 1; i < lines.size(); ++i) {
        const QString& text = lines.at(i);
        if (text.isEmpty())
            continue;
        TRAGLine line;
        line.LineNumber = TImportFile::LineNumber(i);
        line.Fields = text.split(Separator);
        // A line cut before its value (a last line without its end, say)
        // would drop out without a word; a cut "NN" line still counts.
        if (line.Fields.size() < ValueField && line.Field(ValueField - 1) != QLatin1String("NN")) {
            file.Problems << Format(QStringLiteral("Zeile %d: Die Zeile endet vor dem Messwert, sie wurde nicht "
                                                   "importiert"),
                                    {line.LineNumber});
            continue;
        }
        const QString sampleNo = line.Field(2);
        auto it = bySampleNo.constFind(sampleNo);
        if (it == bySampleNo.constEnd()) {
            it = bySampleNo.insert(sampleNo, file.Samples.size());
            file.Samples.append(TRAGSample{sampleNo, {}});
        }
        file.Samples[*it].Lines.append(std::move(line));
    }
    return file;
}
