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
        QStringLiteral("\"Nr\";\"Datum\";\"Messstelle\";\"Probennehmer\""), // column titles: no sample, named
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

    EXPECT_EQ(samples[0].Problem, QString::fromUtf8("Zeile 1: \"Datum\" ist kein gültiges Datum, die Zeile der Probe "
                                                    "\"Nr\" wurde nicht importiert"));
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

// A line of another sample number without a valid date (a garbled line)
// starts no sample: the value lines after it stay with their sample, and
// the line itself is named; so is a value line whose sample line was bad.
TEST(KarlsruheReader, GarbledLinesStartNoSample)
{
    const QList<TKarlsruheSample> samples = TKarlsruheReader::Read(QStringList{
        QStringLiteral("P-1;202403151030;SWK-01;"),
        QStringLiteral("P-1;Nitrat;12,5;mg/l;"),
        QStringLiteral("P#1;Nitr\rat;12"),            // garbled, with a lone CR
        QStringLiteral("P-1;Chlorid;3;mg/l;"),
        QStringLiteral("P-2;20240317;SWK-02;"),        // no valid date
        QStringLiteral("P-2;Nitrat;1;mg/l;"),
    });
    ASSERT_EQ(samples.size(), 4);
    ASSERT_EQ(samples[0].Values.size(), 2);
    EXPECT_EQ(samples[0].Values[1].ParamName, "Chlorid");
    EXPECT_EQ(samples[1].Problem, QString::fromUtf8("Zeile 3: \"Nitr\rat\" ist kein gültiges Datum, die Zeile der "
                                                    "Probe \"P#1\" wurde nicht importiert"));
    EXPECT_TRUE(samples[2].Problem.startsWith("Zeile 5: \"20240317\" ist kein"));
    EXPECT_TRUE(samples[3].Problem.startsWith("Zeile 6: \"Nitrat\" ist kein"));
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
