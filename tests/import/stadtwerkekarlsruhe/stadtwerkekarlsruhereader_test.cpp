// The reader of the Stadtwerke Karlsruhe laboratory files, without a
// database: how lines group into samples, which fields a sample or value
// takes, and which date texts convert.

#include "import/stadtwerkekarlsruhe/stadtwerkekarlsruhereader.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

namespace {

TEST(KarlsruheReader, LinesGroupBySampleNumber)
{
    const QStringList lines = {
        QStringLiteral("\"Nr\";\"Datum\";\"Messstelle\";\"Probennehmer\""), // column titles: a sample line
        QStringLiteral("\"P-1\";\"202403151030\";\" SWK-01 \";\" Müller \""),
        QStringLiteral("\"P-1\";\" Nitrat \";\" 12,5 \";\"mg/l\";\"0,5\""),
        QString(),                                                           // a blank line ends nothing
        QStringLiteral("  "),
        QStringLiteral("P-1 ;Chlorid;<0,1;mg/l;0,1"),
        QStringLiteral("P-2;202403160800;SWK-02;"),
        QStringLiteral("P-2;202403160800;SWK-03;"),                          // same number: a value line
        QStringLiteral("P-1;202403151030;SWK-01;"),                          // the number again, not consecutive
        QStringLiteral("P-123456789012345678901;202401010000;SWK-01;abcdefghijklmnopqrstuvwxyz"),
    };
    const QList<TKarlsruheSample> samples = TKarlsruheReader::Read(lines);
    ASSERT_EQ(samples.size(), 5);

    EXPECT_EQ(samples[0].SampleNo, "Nr");
    EXPECT_EQ(samples[0].DateText, "Datum");
    EXPECT_EQ(samples[0].Date, 0);
    EXPECT_EQ(samples[0].WellKey, "Messstelle");
    EXPECT_TRUE(samples[0].Values.isEmpty());

    const TKarlsruheSample& p1 = samples[1];
    EXPECT_EQ(p1.LineIndex, 1);
    EXPECT_EQ(p1.SampleNo, "P-1");
    EXPECT_EQ(p1.WellKey, "SWK-01");
    EXPECT_EQ(p1.Sampler, QString::fromUtf8("Müller"));
    EXPECT_EQ(p1.Date, EncodeDateTime(2024, 3, 15, 10, 30, 0));
    ASSERT_EQ(p1.Values.size(), 2);
    EXPECT_EQ(p1.Values[0].ParamName, "Nitrat");
    EXPECT_EQ(p1.Values[0].ValueText, "12,5");
    EXPECT_EQ(p1.Values[0].UnitKey, "mg/l");
    EXPECT_EQ(p1.Values[0].DetectLimit, "0,5");
    EXPECT_EQ(p1.Values[1].LineIndex, 5);
    EXPECT_EQ(p1.Values[1].ValueText, "<0,1");

    ASSERT_EQ(samples[2].Values.size(), 1);
    EXPECT_EQ(samples[2].Values[0].ParamName, "202403160800");
    EXPECT_EQ(samples[2].Values[0].ValueText, "SWK-03");
    EXPECT_EQ(samples[3].SampleNo, "P-1");
    EXPECT_EQ(samples[3].LineIndex, 8);

    EXPECT_EQ(samples[4].SampleNo, "P-123456789012345678");
    EXPECT_EQ(samples[4].Sampler, "abcdefghijklmnopqrst");
}

// A sample line whose date does not convert keeps its sample number: the
// value lines after it are its values (the import passes them over with
// it), not sample lines of their own. Any other number starts a sample line.
TEST(KarlsruheReader, ValueLinesStayWithASampleLineWhoseDateFails)
{
    const QList<TKarlsruheSample> samples = TKarlsruheReader::Read(QStringList{
        QStringLiteral("P-1;202403151030;SWK-01;"),
        QStringLiteral("P-1;Nitrat;12,5;mg/l;"),
        QStringLiteral("P-2;20240317;SWK-02;"),        // no valid date
        QStringLiteral("P-2;Nitrat;1;mg/l;"),
        QStringLiteral("P-2;Chlorid;2;mg/l;"),
        QStringLiteral("P#1;Nitr\rat;12"),            // garbled, with a lone CR: a sample line
        QStringLiteral("P-3;202403170800;SWK-02;"),
    });
    ASSERT_EQ(samples.size(), 4);
    EXPECT_EQ(samples[0].Values.size(), 1);
    const TKarlsruheSample& p2 = samples[1];
    EXPECT_EQ(p2.LineIndex, 2);
    EXPECT_EQ(p2.SampleNo, "P-2");
    EXPECT_EQ(p2.DateText, "20240317");
    EXPECT_EQ(p2.Date, 0);
    EXPECT_EQ(p2.WellKey, "SWK-02");
    ASSERT_EQ(p2.Values.size(), 2);
    EXPECT_EQ(p2.Values[1].ParamName, "Chlorid");
    EXPECT_EQ(samples[2].SampleNo, "P#1");
    EXPECT_EQ(samples[2].DateText, "Nitr\rat");
    EXPECT_EQ(samples[2].Date, 0);
    EXPECT_EQ(samples[3].Date, EncodeDateTime(2024, 3, 17, 8, 0, 0));
}

// A line of 100,000 characters is read whole.
TEST(KarlsruheReader, LongLine)
{
    const QString sampler = QString(100000, u'x');
    const QList<TKarlsruheSample> samples =
        TKarlsruheReader::Read(QStringList{QStringLiteral("P-1;202403151030;SWK-01;") + sampler});
    ASSERT_EQ(samples.size(), 1);
    EXPECT_EQ(samples[0].Sampler, sampler.left(TKarlsruheReader::SamplerLength));
}

TEST(KarlsruheReader, SamplingDates)
{
    const struct {
        const char* text;
        TDateTime expected;
    } cases[] = {
        {"202403151030", EncodeDateTime(2024, 3, 15, 10, 30, 0)},
        {" 202402290000 ", EncodeDateTime(2024, 2, 29, 0, 0, 0)},
        {"20240315103059", EncodeDateTime(2024, 3, 15, 10, 30, 0)}, // seconds are not read
        {"20240315", 0},      // date only
        {"2024031510", 0},    // no minutes
        {"202402300000", 0},  // 30 February
        {"202403152400", EncodeDateTime(2024, 3, 16, 0, 0, 0)}, // the end of the day
        {"202403151060", 0},  // minute 60
        {"2024-03-15 10", 0},
        {"+02403151030", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKarlsruheReader::ParseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

} // namespace
