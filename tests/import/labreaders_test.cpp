// The readers of the Stadtwerke Karlsruhe and Octoware laboratory files,
// without a database: how lines group into samples and blocks, which fields
// a sample or value takes, and which date texts convert.

#include "import/octowarereader.h"
#include "import/stadtwerkekarlsruhereader.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

namespace {

// A line joins the current sample when its first field, freed of quotes and outer spaces, equals
// that sample's number; any other number starts a new sample. The ten lines therefore give five
// samples, starting at indexes 0, 1, 6, 8 and 9.
TEST(KarlsruheReader, LinesGroupBySampleNumber)
{
    // The order and position of these entries matter: the LineIndex values expected below count
    // from 0 in this list, so a line inserted here shifts them.
    const QStringList lines = {
        QStringLiteral("\"Nr\";\"Datum\";\"Messstelle\";\"Probennehmer\""), // column titles: a sample of its own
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
    // ASSERT rather than EXPECT, because the indexing down to samples[4] would run out of range on
    // a shorter list.
    ASSERT_EQ(samples.size(), 5);

    // The title line is not recognised as such. Its second field, "Datum", does not convert, which
    // leaves the date at 0.
    EXPECT_EQ(samples[0].SampleNo, "Nr");
    EXPECT_EQ(samples[0].Date, 0);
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
    // Blank lines yield no value but are still counted: Chlorid is the second value, yet its index
    // is 5.
    EXPECT_EQ(p1.Values[1].LineIndex, 5);
    // The "<" stays part of the value text; the reader does not split it off.
    EXPECT_EQ(p1.Values[1].ValueText, "<0,1");

    // Value fields go by position alone, so the repeated number turns the date into the parameter
    // name and the well into the value.
    ASSERT_EQ(samples[2].Values.size(), 1);
    EXPECT_EQ(samples[2].Values[0].ParamName, "202403160800");
    EXPECT_EQ(samples[2].Values[0].ValueText, "SWK-03");
    EXPECT_EQ(samples[3].SampleNo, "P-1");
    EXPECT_EQ(samples[3].LineIndex, 8);

    // Number and sampler are both cut to 20 characters: "P-" plus 18 digits, and the letters a to
    // t.
    EXPECT_EQ(samples[4].SampleNo, "P-123456789012345678");
    EXPECT_EQ(samples[4].Sampler, "abcdefghijklmnopqrst");
}

// A result of 0 means that the text did not convert. Outer spaces are dropped before the digits
// are read as year, month, day, hour and minute.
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

// FAnfang is the index of the block's OCT> line and FEnde that of the next one, so neighbours
// share a border: 0 to 3, then 3 to 4. The last block has no successor and ends at the last index,
// 6, not at the line count, 7. The prefix matches in any case and is removed once, hence the text
// "OCT>C".
TEST(OctowareReader, BlocksTouchAndTheLastEndsAtTheLastLine)
{
    const QStringList lines = {
        QStringLiteral("OCT>A\\01.02.2024"), QStringLiteral("REM>x"), QStringLiteral("PPA>NO3\\\\\\1"),
        QStringLiteral("oct>B\\02.02.2024"), QStringLiteral("Oct>OCT>C"), QStringLiteral("PPA>Cl\\\\\\2"),
        QStringLiteral("REM>"),
    };
    EXPECT_TRUE(TOctowareReader::IsOctowareFile(lines));
    const QList<TOctoProbeInfo> blocks = TOctowareReader::IndexOctoBlocks(lines);
    ASSERT_EQ(blocks.size(), 3);
    const struct {
        int from, to;
        const char* text;
    } expected[] = {{0, 3, "A\\01.02.2024"}, {3, 4, "B\\02.02.2024"}, {4, 6, "OCT>C"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i].FAnfang, expected[i].from) << i;
        EXPECT_EQ(blocks[i].FEnde, expected[i].to) << i;
        EXPECT_EQ(blocks[i].FText, QString::fromUtf8(expected[i].text)) << i;
    }

    // The very first line decides, and it must begin with the prefix: a later OCT> line or a
    // leading space is not enough.
    const QStringList notOcto[] = {{}, {QString()}, {QStringLiteral("REM>x"), QStringLiteral("OCT>A")},
                                   {QStringLiteral(" OCT>A")}};
    for (const QStringList& l : notOcto)
        EXPECT_FALSE(TOctowareReader::IsOctowareFile(l)) << qPrintable(l.join(QLatin1Char('|')));
}

TEST(OctowareReader, HeaderAndValueFields)
{
    // Each "\\" is one backslash in the data. Counted from 0, the fields read are 0 well, 1 date,
    // 3 reason, 6 sample number, 7 sampler and 9 laboratory; the "x" entries only hold the places
    // between.
    const TOctoHeader h = TOctowareReader::ReadHeader(QStringLiteral(
        " 4711 \\ 15.03.2024 10:30 \\x\\ R1 \\x\\x\\ P-123456789012345678901 \\ abcdefghijklmnopqrstuvwxyz \\x\\ "
        "Labor mit einem sehr langen Namen, der nicht in das Feld passt "));
    EXPECT_EQ(h.WellNo, "4711");
    EXPECT_EQ(h.DateText, "15.03.2024 10:30");
    EXPECT_EQ(h.Date, EncodeDateTime(2024, 3, 15, 10, 30, 0));
    EXPECT_EQ(h.ReasonKey, "R1");
    EXPECT_EQ(h.SampleNo, "P-123456789012345678");
    EXPECT_EQ(h.Sampler, "abcdefghijklmnopqrst");
    EXPECT_EQ(h.Lab, "Labor mit einem sehr langen Namen, der nicht in da");
    EXPECT_EQ(h.Lab.size(), 50);
    // A header may stop early: fields that are absent stay empty, and the impossible 31 February
    // gives 0.
    const TOctoHeader shortHeader = TOctowareReader::ReadHeader(QStringLiteral("4711\\31.02.2024"));
    EXPECT_EQ(shortHeader.Date, 0);
    EXPECT_TRUE(shortHeader.Lab.isEmpty());

    // Counted from 0, field 0 is the key without its leading "$", field 1 sets BelowCode, field 2
    // sets Negate, field 3 is the value and field 7 the method. Both flags need exactly "<" after
    // trimming, so "x" and "<=" in the last row set neither.
    const struct {
        const char* text;
        const char* key;
        bool below, negate;
        const char* value;
        const char* method;
    } cases[] = {
        {"NO3\\\\\\12,5\\x\\x\\x\\M1", "NO3", false, false, "12,5", "M1"},
        {"$CA\\<\\\\0,1", "CA", true, false, "0,1", ""},
        {" SO4 \\ < \\ < \\ 0,2 ", "SO4", true, true, "0,2", ""},
        {"B\\x\\<=\\n.n.", "B", false, false, "n.n.", ""},
    };
    for (const auto& c : cases) {
        const TOctoValue v = TOctowareReader::ReadValue(QString::fromUtf8(c.text));
        EXPECT_EQ(v.ParamKey, QString::fromUtf8(c.key)) << c.text;
        EXPECT_EQ(v.BelowCode, c.below) << c.text;
        EXPECT_EQ(v.Negate, c.negate) << c.text;
        EXPECT_EQ(v.ValueText, QString::fromUtf8(c.value)) << c.text;
        EXPECT_EQ(v.MethodKey, QString::fromUtf8(c.method)) << c.text;
    }
}

} // namespace
