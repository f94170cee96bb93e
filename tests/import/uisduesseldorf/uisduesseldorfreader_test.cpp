// The UIS Düsseldorf reader without database: the decimal separator put in
// at the fixed places, the redox sign, the date and the value lines.

#include "import/uisduesseldorf/uisduesseldorfreader.h"

#include <gtest/gtest.h>

namespace {

// A line with the texts at their positions (counted from 1).
QString lineWith(const std::vector<std::pair<int, QString>>& fields)
{
    QString line;
    for (const auto& [pos, text] : fields) {
        if (line.size() < pos - 1 + text.size())
            line = line.leftJustified(pos - 1 + int(text.size()), u' ');
        line.replace(pos - 1, text.size(), text);
    }
    return line;
}

TEST(UISDuesseldorfReader, SamplingLineFields)
{
    const TUISSampleLine s = TUISDuesseldorfReader::ReadSampleLine(
        lineWith({{1, "U1"}, {10, "14.05.2019"}, {20, "L1"}, {24, "Meier"}, {43, "Pumpprobe"}, {63, "01234"},
                  {68, "  5"}, {78, "00250"}, {83, "00036000"}, {91, "farblos"}, {181, "1050"}, {189, "00734"},
                  {199, "0712"}, {207, "12345-"}}),
        3);
    EXPECT_EQ(s.LineNumber, 3);
    EXPECT_EQ(s.WellKey, "U1");
    EXPECT_EQ(s.DateText, "14.05.2019");
    EXPECT_EQ(s.LabKey, "L1");
    EXPECT_EQ(s.Sampler, "Meier");
    EXPECT_EQ(s.SampleKind, "Pumpprobe");
    EXPECT_EQ(s.LevelBefore, "012,34");
    EXPECT_EQ(s.LevelAfter, "5"); // trimmed before the separator goes in: too short for one
    EXPECT_EQ(s.Depth, "");
    EXPECT_EQ(s.Rate, "002,50");
    EXPECT_EQ(s.Duration, "000360,00");
    EXPECT_EQ(s.Colour, "farblos");
    EXPECT_EQ(s.OnSite[osWT], "10,50");
    EXPECT_EQ(s.OnSite[osLT], "");
    EXPECT_EQ(s.OnSite[osLF], "00734"); // conductivity has no decimals
    EXPECT_EQ(s.OnSite[osPH], "07,12");
    EXPECT_EQ(s.OnSite[osRedox], "-1234,5");
}

TEST(UISDuesseldorfReader, ValueLines)
{
    const struct {
        QString value;
        QString qualifier;
        QString expectedValue;
    } cases[] = {
        {"000012345000", "", "0000123,45000"},
        {"000000005000", "<", "0000000,05000"},
        {"     12     ", "NN", "12"}, // blanks before the 7th character count
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const TUISValueLine v = TUISDuesseldorfReader::ReadValueLine(
            lineWith({{1, "U1"}, {10, "14.05.2019"}, {26, "NO3"}, {38, c.value.leftJustified(12)}, {50, c.qualifier},
                      {52, "1"}}),
            7);
        EXPECT_EQ(v.WellKey, "U1");
        EXPECT_EQ(v.ParamKey, "NO3");
        EXPECT_EQ(v.ValueText, c.expectedValue);
        EXPECT_EQ(v.Qualifier, c.qualifier);
        EXPECT_EQ(v.LineNumber, 7);
        EXPECT_TRUE(v.Problem.isEmpty());
    }
    // Empty lines carry no value and do not end the file.
    const QList<TUISValueLine> values =
        TUISDuesseldorfReader::ReadValues({"", lineWith({{1, "U1"}, {26, "NO3"}}), "   ", lineWith({{1, "U2"}})});
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.at(0).LineNumber, 2);
    EXPECT_EQ(values.at(1).WellKey, "U2");
}

// A line cut inside its value field would put the separator in the wrong
// place ("00000041" read as 4.1): it is refused at every cut position, as is
// a field whose digits a blank splits. A line with a character too many or
// too few moves its value field ("000000300000" read as 0.3): it does not
// end with the digit at column 52 and is refused too.
TEST(UISDuesseldorfReader, CutOrShiftedValueLinesAreRefused)
{
    const QString whole = lineWith({{1, "U1"}, {10, "14.05.2019"}, {26, "NO3"}, {38, "000000412345"}, {52, "1"}});
    ASSERT_EQ(whole.size(), 52);
    EXPECT_TRUE(TUISDuesseldorfReader::ReadValueLine(whole, 4).Problem.isEmpty());
    EXPECT_TRUE(TUISDuesseldorfReader::ReadValueLine(whole + QStringLiteral("   "), 4).Problem.isEmpty());
    const QString fieldCut = QStringLiteral("Zeile 4: Das Wertfeld");
    const QString shifted = QString::fromUtf8("Zeile 4: Die Zeile passt nicht in die festen Spalten (sie endet nicht "
                                              "mit der Ziffer an Stelle 52), die Zeile wurde nicht importiert");
    for (int length = 37; length < 52; ++length) {
        SCOPED_TRACE(length);
        const TUISValueLine v = TUISDuesseldorfReader::ReadValueLine(whole.left(length), 4);
        EXPECT_TRUE(v.Problem.startsWith(length < 49 ? fieldCut : shifted)) << v.Problem.toStdString();
    }
    const struct {
        const char* name;
        QString line;
    } moved[] = {
        {"a blank too many before the key",
         lineWith({{1, "U1"}, {10, "14.05.2019"}, {27, "NO3"}, {39, "000000300000"}, {53, "1"}})},
        {"a character too many in the well key",
         lineWith({{1, "U1-100000"}, {10, "X14.05.2019"}, {27, "NO3"}, {39, "000000300000"}, {53, "1"}})},
        {"a blank too few before the value",
         lineWith({{1, "U1"}, {10, "14.05.2019"}, {26, "NO3"}, {37, "000000300000"}, {51, "1"}})},
        {"text after the digit", whole + QStringLiteral(" 7")},
        {"no digit at the last column", whole.left(51) + QStringLiteral("x")},
    };
    for (const auto& m : moved) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(TUISDuesseldorfReader::ReadValueLine(m.line, 4).Problem, shifted);
    }
    const TUISValueLine split = TUISDuesseldorfReader::ReadValueLine(
        lineWith({{1, "U1"}, {10, "14.05.2019"}, {26, "NO3"}, {38, "0000 0412345"}, {52, "1"}}), 5);
    EXPECT_EQ(split.Problem,
              QString::fromUtf8("Zeile 5: Das Wertfeld \"0000 0412345\" ist unvollständig, die Zeile wurde nicht "
                                "importiert"));
}

TEST(UISDuesseldorfReader, Date)
{
    const struct {
        const char* text;
        bool valid;
        TDateTime expected;
    } cases[] = {
        {"14.05.2019", true, EncodeDateTime(2019, 5, 14, 0, 0, 0)},
        {"32.05.2019", false, 0},
        {"14.5.2019", false, 0},
        {"2019-05-14", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TDateTime value = 0;
        ASSERT_EQ(TUISDuesseldorfReader::ParseDate(QString::fromUtf8(c.text), value), c.valid);
        if (c.valid) {
            EXPECT_DOUBLE_EQ(value, c.expected);
        }
    }
}

} // namespace
