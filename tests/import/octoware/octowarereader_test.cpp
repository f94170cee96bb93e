// The reader of the Octoware laboratory files, without a database: how
// lines group into blocks and which fields a sample or value takes.

#include "import/octoware/octowarereader.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-written line lists and single texts to the static functions of TOctowareReader and
// compares the results, so no file on disk is needed. The tests go from the outside in: first the
// index of blocks, then the backslash-separated fields of one header or value text with its tag
// already removed, then Read, which yields blocks, items and problem messages together. The tests
// share no state. The day of the run is passed in as an argument, so the expected dates do not
// depend on the clock.
TEST(OctowareReader, BlocksTouchAndTheLastEndsAtTheLastLine)
{
    const QStringList lines = {
        QStringLiteral("OCT>A\\01.02.2024"), QStringLiteral("REM>x"), QStringLiteral("PPA>NO3\\\\\\1"),
        QStringLiteral("oct>B\\02.02.2024"), QStringLiteral("Oct>OCT>C"), QStringLiteral("PPA>Cl\\\\\\2"),
        QStringLiteral("REM>"),
    };
    EXPECT_TRUE(TOctowareReader::IsOctowareFile(lines));
    const QList<TOctoProbeInfo> blocks = TOctowareReader::IndexOctoBlocks(lines);
    // Stops the test here on a wrong count, since the loop below indexes three blocks.
    ASSERT_EQ(blocks.size(), 3);
    const struct {
        int from, to;
        // The text after the first tag only: "Oct>OCT>C" gives "OCT>C", so a second tag belongs to
        // the content.
        const char* text;
    } expected[] = {{0, 3, "A\\01.02.2024"}, {3, 4, "B\\02.02.2024"}, {4, 6, "OCT>C"}};
    // FEnde is the index of the next block's opening line, but for the last block it is the last
    // line itself: with seven lines it is 6, not 7. Code that walks a block has to treat the two
    // cases differently.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i].FAnfang, expected[i].from) << i;
        EXPECT_EQ(blocks[i].FEnde, expected[i].to) << i;
        EXPECT_EQ(blocks[i].FText, QString::fromUtf8(expected[i].text)) << i;
    }

    // Only the first line decides, and the tag must stand at its very start: an empty list, a null
    // line, a tag on the second line and a leading blank are all refused.
    const QStringList notOcto[] = {{}, {QString()}, {QStringLiteral("REM>x"), QStringLiteral("OCT>A")},
                                   {QStringLiteral(" OCT>A")}};
    for (const QStringList& l : notOcto)
        EXPECT_FALSE(TOctowareReader::IsOctowareFile(l)) << qPrintable(l.join(QLatin1Char('|')));
}

TEST(OctowareReader, HeaderAndValueFields)
{
    // The limit for short years: "01.02.99" as 2099 would lie after 6 May 2024 and becomes 1999,
    // while "24.12.03" stays in 2003.
    const TDateTime today = EncodeDate(2024, 5, 6);
    // Counted from 0, the fields read are 0, 1, 3, 6, 7 and 9; each "x" fills a position that is
    // not checked here.
    const TOctoHeader h = TOctowareReader::ReadHeader(QStringLiteral(
        " 4711 \\ 15.03.2024 10:30 \\x\\ R1 \\x\\x\\ P-123456789012345678901 \\ abcdefghijklmnopqrstuvwxyz \\x\\ "
        "Labor mit einem sehr langen Namen, der nicht in das Feld passt "),
                                                      today);
    EXPECT_EQ(h.WellNo, "4711");
    EXPECT_EQ(h.DateText, "15.03.2024 10:30");
    EXPECT_EQ(h.Date, EncodeDateTime(2024, 3, 15, 10, 30, 0));
    EXPECT_EQ(h.ReasonKey, "R1");
    // Blanks are trimmed before the cut to 20 characters. Cut first, the leading blank would take
    // one place and leave only 19.
    EXPECT_EQ(h.SampleNo, "P-123456789012345678");
    EXPECT_EQ(h.Sampler, "abcdefghijklmnopqrst");
    EXPECT_EQ(h.Lab, "Labor mit einem sehr langen Namen, der nicht in da");
    EXPECT_EQ(h.Lab.size(), 50);
    // A day that does not exist gives date 0, and fields missing at the end of a short header stay
    // empty.
    const TOctoHeader shortHeader = TOctowareReader::ReadHeader(QStringLiteral("4711\\31.02.2024"), today);
    EXPECT_EQ(shortHeader.Date, 0);
    EXPECT_TRUE(shortHeader.Lab.isEmpty());

    // The year with four digits, or one or two (from 2000, from 1900 when
    // the day would lie after the day of the run); three digits are a year
    // cut short.
    const struct {
        const char* date;
        TDateTime expected; // 0: refused
        // True only when a short year was moved back; "24.12.1998" names its century itself and
        // stays false.
        bool lastCentury;
    } dates[] = {
        {"24.12.2003", EncodeDateTime(2003, 12, 24, 0, 0, 0), false},
        {"24.12.03", EncodeDateTime(2003, 12, 24, 0, 0, 0), false},
        {"24.12.03 18:30", EncodeDateTime(2003, 12, 24, 18, 30, 0), false},
        {"01.02.99", EncodeDateTime(1999, 2, 1, 0, 0, 0), true},
        {"24.12.1998", EncodeDateTime(1998, 12, 24, 0, 0, 0), false},
        {"24.12.3", EncodeDateTime(2003, 12, 24, 0, 0, 0), false},
        {"24.12.203", 0, false},
        {"24.12.203 18:30", 0, false},
        {"24.12.", 0, false},
        {"31.02.03", 0, false},
    };
    for (const auto& d : dates) {
        const TOctoHeader dated =
            TOctowareReader::ReadHeader(QStringLiteral("4711\\") + QString::fromUtf8(d.date), today);
        // The text is kept as written even when the date is refused.
        EXPECT_EQ(dated.DateText, QString::fromUtf8(d.date));
        EXPECT_EQ(dated.Date, d.expected) << d.date;
        EXPECT_EQ(dated.LastCentury, d.lastCentury) << d.date;
    }

    // Field 0 is the key, without a leading "$", field 1 sets BelowCode, field 2 Negate, field 3
    // is the value and field 7 the method. A flag needs exactly "<" after trimming, so "x" and
    // "<=" set nothing. The value stays text, with its decimal comma or as "n.n.".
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

// The blocks read whole: header, remarks and values in line order. A value
// line may end after its value field; one that ends before it, and a line of
// no known tag (a cut "RE" at the file's end, a stray text), is named.
TEST(OctowareReader, ReadBlocksAndNameUnknownLines)
{
    const TOctoFile f = TOctowareReader::Read(QStringList{
        QStringLiteral("OCT>OW-1\\15.03.2024 10:30"),
        QStringLiteral("REM>erste"),
        QStringLiteral("PPA>NO3\\\\\\12,5\\x\\x\\x\\M1"),
        QStringLiteral("irgendwas"),
        QString(),
        QStringLiteral("oct>OW-2\\16.03.2024"),
        QStringLiteral("ppa>Cl\\\\\\8"),
        QStringLiteral("PPA>SO4\\<\\<"),
        QStringLiteral("PPA>K\\\\\\"),
        QStringLiteral("PPA>"),
        QStringLiteral("RE"),
    }, EncodeDate(2024, 5, 6));
    ASSERT_EQ(f.Blocks.size(), 2);
    EXPECT_EQ(f.Blocks[0].Header.WellNo, "OW-1");
    ASSERT_EQ(f.Blocks[0].Items.size(), 2);
    EXPECT_TRUE(f.Blocks[0].Items[0].Remark);
    EXPECT_EQ(f.Blocks[0].Items[0].Text, "erste");
    EXPECT_EQ(f.Blocks[0].Items[1].Value.ParamKey, "NO3");
    EXPECT_EQ(f.Blocks[0].Items[1].Value.MethodKey, "M1");
    // LineIndex counts from 0 over the whole file, whereas the messages below count from 1: index
    // 3 is "Zeile 4".
    EXPECT_EQ(f.Blocks[0].Items[1].LineIndex, 2);
    // Four fields are a whole line; an empty value field is the import's to
    // name as a wrong value.
    ASSERT_EQ(f.Blocks[1].Items.size(), 2);
    EXPECT_EQ(f.Blocks[1].Items[0].Value.ValueText, "8");
    EXPECT_TRUE(f.Blocks[1].Items[0].Value.MethodKey.isEmpty());
    EXPECT_EQ(f.Blocks[1].Items[1].Value.ParamKey, "K");
    EXPECT_TRUE(f.Blocks[1].Items[1].Value.ValueText.isEmpty());
    // The whole list is compared, so this also proves that the blank fifth line leaves no message.
    EXPECT_EQ(f.Problems,
              (QStringList{QStringLiteral("Zeile 4: \"irgendwas\" ist keine Bemerkung und kein Wert, die Zeile wurde "
                                          "nicht importiert"),
                           QString::fromUtf8("Zeile 8: Die Wertzeile \"PPA>SO4\\<\\<\" endet vor ihrem Messwert (3 von "
                                             "mindestens 4 Feldern), die Zeile wurde nicht importiert"),
                           QString::fromUtf8("Zeile 10: Die Wertzeile \"PPA>\" endet vor ihrem Messwert (1 von "
                                             "mindestens 4 Feldern), die Zeile wurde nicht importiert"),
                           QStringLiteral("Zeile 11: \"RE\" ist keine Bemerkung und kein Wert, die Zeile wurde nicht "
                                          "importiert")}));
}

} // namespace
