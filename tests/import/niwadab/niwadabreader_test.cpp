// The NiWaDaB file reader and the value conversion, without a database:
// headers over several lines, the ends of a sample's records, and the value
// texts with their qualifiers as they are stored.

#include "import/niwadab/niwadabimport.h"
#include "import/niwadab/niwadabreader.h"
#include "platform/rtl/sysutils.h"
#include "lib/textutils.h"

#include <gtest/gtest.h>

namespace {

class NiWaDaBValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        FormatSettings().DecimalSeparator = u',';
        CaptureLocaleDecimalSeparator();
    }
    void TearDown() override
    {
        FormatSettings() = FSaved;
        CaptureLocaleDecimalSeparator();
    }
    TFormatSettings FSaved;
};

TEST(NiWaDaBReader, SamplesTheirHeadersAndRecords)
{
    const TImportFile file = TImportFile::FromLines({
        QStringLiteral("1|e|P1|||||||||||Brun"),             // 0: tag in lower case, field 14 split
        QStringLiteral("nen 1||N-1|Weg 1|12345|Ort|||2024-01-02 03:04|"), // 1
        QStringLiteral("Meier|Zusatz|"),                      // 2
        QStringLiteral("2|matw|a|b|c| Rohwasser |"),          // 3
        QStringLiteral("4| 1001 |x|x|x| 1,5 | BG |mg/l| M1 |"), // 4
        QString(),                                            // 5: empty line, no value
        QStringLiteral("3|"),                                 // 6
        QStringLiteral("4|1002|x|x|x|9|||"),                 // 7: after the closing record
        QStringLiteral("1|E|P2|||||||||||||||||||2024-01-03|"), // 8: no closing record
        QStringLiteral("2|MATW|||||"),                        // 9
        QStringLiteral("4|1003|x|x|x|2|||"),                  // 10
        QStringLiteral("1|E|P3|||||||||||||||||||2024-01-04|"), // 11: no material record
        QStringLiteral("4|1004|x|x|x|3|||"),                  // 12
        QStringLiteral("1|E|P4|"),                            // 13
    });
    ASSERT_TRUE(TNiWaDaBReader::IsNiWaDaBFile(file));
    EXPECT_EQ(TNiWaDaBReader::IndexSamples(file), (QList<int>{0, 8, 11, 13}));

    const TNiWaDaBSample s1 = TNiWaDaBReader::ReadSample(file, 0);
    EXPECT_EQ(s1.MaterialIndex, 3);
    EXPECT_EQ(s1.SampleNo(), "P1");
    EXPECT_EQ(s1.WellName(), "Brunnen 1");
    EXPECT_EQ(s1.WellNo(), "N-1");
    EXPECT_EQ(s1.Address(), "Weg 1, 12345 Ort");
    EXPECT_EQ(s1.DateText(), "2024-01-02 03:04");
    EXPECT_EQ(s1.Sampler(), "Meier");
    EXPECT_EQ(s1.Description, " Rohwasser "); // the material field is not trimmed
    EXPECT_EQ(s1.FullDescription(), " Rohwasser  [Zusatz]");
    ASSERT_EQ(s1.Values.size(), 1);
    EXPECT_EQ(s1.Values[0].LineIndex, 4);
    EXPECT_EQ(s1.Values[0].ParamKey, "1001");
    EXPECT_EQ(s1.Values[0].ValueText, "1,5");
    EXPECT_EQ(s1.Values[0].Qualifier, "BG");
    EXPECT_EQ(s1.Values[0].MethodKey, "M1");

    // Without closing record the values end at the next header; without
    // material record a sample has no values and its header does not run
    // into the next sample.
    const TNiWaDaBSample s2 = TNiWaDaBReader::ReadSample(file, 8);
    ASSERT_EQ(s2.Values.size(), 1);
    EXPECT_EQ(s2.Values[0].ParamKey, "1003");
    EXPECT_EQ(s2.Address(), ",  ");
    EXPECT_EQ(s2.FullDescription(), "");
    const TNiWaDaBSample s3 = TNiWaDaBReader::ReadSample(file, 11);
    EXPECT_EQ(s3.MaterialIndex, -1);
    EXPECT_TRUE(s3.Values.isEmpty());
    EXPECT_FALSE(s3.HeaderText.contains(QStringLiteral("P4")));
    // A header that ends before its date is cut; one that reaches it is not.
    EXPECT_FALSE(s1.Cut());
    EXPECT_FALSE(s3.Cut());
    const TNiWaDaBSample s4 = TNiWaDaBReader::ReadSample(file, 13);
    EXPECT_EQ(s4.FieldCount(), 4);
    EXPECT_TRUE(s4.Cut());

    EXPECT_FALSE(TNiWaDaBReader::IsNiWaDaBFile(TImportFile::FromLines({})));
    EXPECT_FALSE(TNiWaDaBReader::IsNiWaDaBFile(TImportFile::FromLines({QStringLiteral("2|MATW|"), QStringLiteral("1|E|")})));
}

TEST(NiWaDaBReader, DescriptionSupplementAndWidths)
{
    const TImportFile file = TImportFile::FromLines({
        QStringLiteral("1|E|") + QString(40, u'N') + QStringLiteral("||||||||||||||||||||") + QString(50, u'S')
            + QStringLiteral("|nur Zusatz|"),
        QStringLiteral("2|MATW||||") + QString(90, u'D') + QStringLiteral("|"),
    });
    const TNiWaDaBSample s = TNiWaDaBReader::ReadSample(file, 0);
    EXPECT_EQ(s.SampleNo(), QString(30, u'N'));
    EXPECT_EQ(s.Sampler(), QString(40, u'S'));
    EXPECT_EQ(s.Description, QString(85, u'D'));
    TNiWaDaBSample empty = s;
    empty.Description.clear();
    EXPECT_EQ(empty.FullDescription(), "nur Zusatz");
}

TEST_F(NiWaDaBValues, ValueTextsAndQualifiers)
{
    const struct {
        const char* text;
        const char* qualifier;
        double limit;
        bool ok;
        double value;
        const char* zusatz;
        bool standardUnit;
    } cases[] = {
        {"12,5", "", 0, true, 12.5, "0", false},
        {"0.05", "BG", 0, true, -0.05, "0", false},
        {"0,05", "BG", 0, true, -0.05, "0", false},      // the decimal comma is kept
        {"0,05", "<NWG", 0, true, -0.05, "0", false},
        {"<0,05", "", 0, true, -0.05, "0", false},
        {"<0,05", "BG", 0, true, -0.05, "0", false},     // "<" not doubled
        {">100", "", 0, true, 100, "0", false},
        {"1.234,5", "", 0, true, 1234.5, "0", false},
        {"-1,5", "", 0, true, -1.5, "0", false},         // a negative value stays negative
        {"", "<BG", 0, true, 0, "1", false},
        {"", "NWG", 0, true, 0, "1", false},
        {"n.n.", "", 0, true, 0, "1", false},
        {"nn", "", 0, true, 0, "1", false},
        {"BG", "", 0.1, true, -0.1, "0", true},
        {"<NWG", "", 0.1, true, -0.1, "0", true},
        {"BG", "", 0, true, 0, "1", false},
        {"viel", "", 0, false, 0, "0", false},           // no number: refused, not stored as 0
        {"viel", ".", 0, false, 0, "0", false},
        {"", "", 0, false, 0, "0", false},
        {"7,2 mg/l", "", 0, true, 7.2, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.qualifier);
        const TNiWaDaBImport::TValue v =
            TNiWaDaBImport::ConvertValue(QString::fromUtf8(c.text), QString::fromUtf8(c.qualifier), c.limit);
        EXPECT_EQ(v.Ok, c.ok);
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(v.Value, c.value);
        EXPECT_EQ(v.Zusatz, c.zusatz);
        EXPECT_EQ(v.UseStandardUnit, c.standardUnit);
    }
}

TEST(NiWaDaBReader, FilterKeepsNumberCharacters)
{
    EXPECT_EQ(TNiWaDaBReader::FilterValueChars(QStringLiteral(" <0,05 mg/l")), "<0,05");
    EXPECT_EQ(TNiWaDaBReader::FilterValueChars(QStringLiteral("ca. -1.5°")), ".-1.5");
    EXPECT_EQ(TNiWaDaBReader::FilterValueChars(QString::fromUtf8("²³>7")), ">7");
}

} // namespace
