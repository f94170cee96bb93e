// The RAG reader: lines joined into samples by their sample number wherever
// they stand, in the order of each sample's first line; a line cut before
// its value is named.

#include "import/rag/ragreader.h"

#include <gtest/gtest.h>

namespace {

// A value line: sample number, well key, parameter ID and value at their
// fields (2, 20, 10, 15), the others empty.
QString valueLine(const QString& sampleNo, const QString& well, const QString& id, const QString& value,
                  const QString& qualifier = QString())
{
    QStringList f(20);
    f[1] = sampleNo;
    f[9] = id;
    f[13] = qualifier;
    f[14] = value;
    f[19] = well;
    return f.join(u';');
}

TEST(RAGReader, SamplesJoinedByNumberAndCutLinesNamed)
{
    const TRAGFile f = TRAGReader::Read(QStringList{
        QStringLiteral("Kopf"),
        valueLine("S1", "W1", "1", "1,5"),
        valueLine("S2", "W2", "1", "2"),
        QString(),
        valueLine("S1", "W1", "2", "3"),
        valueLine("S2", "W2", "2", "", "NN"),
        QStringLiteral(";S3;x;x;x;x;x;x;x;5;x;x;mg/l;NN"), // cut after the qualifier "NN": still read
        QStringLiteral(";S4;x;x;x;x;x;x;x;5;x;x;mg"),      // cut before its value
    });
    ASSERT_EQ(f.Samples.size(), 3);
    EXPECT_EQ(f.Samples[0].SampleNo, "S1");
    ASSERT_EQ(f.Samples[0].Lines.size(), 2);
    EXPECT_EQ(f.Samples[0].Lines[1].LineNumber, 5);
    EXPECT_EQ(f.Samples[0].Lines[1].Field(10), "2");
    EXPECT_EQ(f.Samples[1].Lines[1].Field(14), "NN");
    EXPECT_EQ(f.Samples[2].SampleNo, "S3");
    EXPECT_EQ(f.Samples[2].Lines[0].Field(15), "");
    EXPECT_EQ(f.Problems, QStringList{QStringLiteral("Zeile 8: Die Zeile endet vor dem Messwert, sie wurde nicht "
                                                     "importiert")});
}

// 50,000 lines of 20,000 samples are grouped in one pass (each line finds
// its sample by the number, not by a walk over the file).
TEST(RAGReader, ManySamples)
{
    QStringList lines{QStringLiteral("Kopf")};
    for (int i = 0; i < 50000; ++i)
        lines << valueLine(QStringLiteral("S%1").arg(i % 20000), QStringLiteral("W"), QString::number(i / 20000),
                           QStringLiteral("1"));
    const TRAGFile f = TRAGReader::Read(lines);
    ASSERT_EQ(f.Samples.size(), 20000);
    EXPECT_EQ(f.Samples[0].Lines.size(), 3);
    EXPECT_EQ(f.Samples[19999].Lines.size(), 2);
    EXPECT_EQ(f.Samples[5].Lines[2].LineNumber, 40007);
    EXPECT_TRUE(f.Problems.isEmpty());
}

} // namespace
