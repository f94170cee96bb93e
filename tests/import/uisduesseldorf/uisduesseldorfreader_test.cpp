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
                  {68, "    5"}, {78, "00250"}, {83, "00036000"}, {91, "farblos"}, {181, "1050"}, {189, "00734"},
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
    EXPECT_TRUE(s.Hint.isEmpty()) << s.Hint.toStdString();
}

// The sample fields carry no separator: a character too many or too few
// before a number field moves digits between the fields ("01234" read as
// "1234 ", LevelBefore 123.4 for 12.34). Where that shows, the line is named
// by a hint and read by its columns all the same: the sampling depth, the
// pumping rate or duration (used without a word otherwise) holding no
// number as the layout writes it, or text beyond the last column. Letters in
// the levels and the on-site fields are named by their own messages when
// the import converts them; blanks behind the digits and a line that ends
// inside a number field (its trailing blanks cut) are forms the layout
// reads, as are the moved lines that show none of these.
TEST(UISDuesseldorfReader, MovedSamplingLinesAreNamedAndRead)
{
    const QString whole = lineWith({{1, "U1"},       {10, "14.05.2019"}, {20, "L1"},      {24, "Meier"},
                                    {43, "Pumpprobe"}, {63, "01234"},    {68, "01300"},   {73, "00055"},
                                    {78, "00250"},   {83, "00036000"},   {91, "farblos"}, {111, "00012"},
                                    {121, "klar"},   {161, "ohne"},      {171, "ohne"},   {181, "1050"},
                                    {189, "00734"},  {199, "0712"},      {207, "12345-"}});
    ASSERT_EQ(whole.size(), TUISDuesseldorfReader::SampleLineLength);
    const QString sparse =
        lineWith({{1, "U1"}, {10, "14.05.2019"}, {43, "Pumpprobe"}, {63, "01234"}, {78, "00250"}}).leftJustified(212);
    const auto replaced = [](QString line, int position, const QString& text) {
        return line.replace(position - 1, text.size(), text);
    };
    const auto moved = [](const char* at, const char* text) {
        return QString::fromUtf8("Zeile 4: Die Felder der Zeile scheinen verschoben (Zahlenfeld an Stelle %1: \"%2\"), "
                                 "die Zeile wurde nach ihren festen Spalten importiert")
            .arg(QString::fromUtf8(at), QString::fromUtf8(text));
    };
    const QString beyond = QString::fromUtf8("Zeile 4: Die Felder der Zeile scheinen verschoben (sie reicht über "
                                             "Stelle 212 hinaus), die Zeile wurde nach ihren festen Spalten importiert");
    const struct {
        const char* name;
        QString line;
        QString hint; // empty: none
        // the fields as read: level, depth, rate, duration, water temperature, redox
        QStringList read;
    } cases[] = {
        {"whole", whole, {}, {"012,34", "000,55", "002,50", "000360,00", "10,50", "-1234,5"}},
        {"whole with blanks behind", whole + QStringLiteral("   "), {}, {"012,34", "000,55", "002,50", "000360,00", "10,50", "-1234,5"}},
        {"fields behind the level empty", sparse, {}, {"012,34", "", "002,50", "", "", ""}},
        {"cut after the sample kind", whole.left(62), {}, {"", "", "", "", "", ""}},
        {"right-aligned, signed and empty number fields",
         replaced(replaced(replaced(replaced(whole, 68, QStringLiteral("    5")), 185, QStringLiteral(" -05")), 207,
                           QStringLiteral(" 1234 ")),
                  73, QStringLiteral("-0055")),
         {},
         {"012,34", "-00,55", "002,50", "000360,00", "10,50", "1234"}},
        {"blanks behind the digits", replaced(replaced(whole, 78, QStringLiteral("250  ")), 181, QStringLiteral("105 ")),
         {},
         {"012,34", "000,55", "250", "000360,00", "10,5", "-1234,5"}},
        {"cut inside the redox field, its sign column blank", whole.left(206) + QStringLiteral("03104"), {},
         {"012,34", "000,55", "002,50", "000360,00", "10,50", "0310,4"}},
        {"cut inside the redox field", whole.left(210), {}, {"012,34", "000,55", "002,50", "000360,00", "10,50", "1234"}},
        {"a letter in the water temperature", replaced(whole, 181, QStringLiteral("1O50")), {},
         {"012,34", "000,55", "002,50", "000360,00", "1O,50", "-1234,5"}},
        {"a blank between the level's digits", replaced(whole, 63, QStringLiteral("01 34")), {},
         {"01 ,34", "000,55", "002,50", "000360,00", "10,50", "-1234,5"}},
        {"a sign behind the level", replaced(whole, 63, QStringLiteral("0123-")), {},
         {"012,3-", "000,55", "002,50", "000360,00", "10,50", "-1234,5"}},
        {"two signs in the redox field", replaced(whole, 207, QStringLiteral("-1234-")), {},
         {"012,34", "000,55", "002,50", "000360,00", "10,50", "--123,4"}},
        {"a character missing, the fields behind empty", sparse.left(54) + sparse.mid(55), {},
         {"123,4", "0", "025,0", "", "", ""}},
        {"a character too many before the level", sparse.left(54) + QStringLiteral(" ") + sparse.mid(54), {},
         {"012,3", "", "002,5", "0", "", ""}},
        {"a character missing in the sample kind", whole.left(54) + whole.mid(55), moved("83 bis 90", "0036000f"),
         {"123,40", "005,50", "025,00", "003600,0f", "05,0", "-2345,"}},
        {"a character missing in the sampler", whole.left(30) + whole.mid(31), moved("83 bis 90", "0036000f"),
         {"123,40", "005,50", "025,00", "003600,0f", "05,0", "-2345,"}},
        {"a character too many in the well key", whole.left(3) + QStringLiteral("X") + whole.mid(3), beyond,
         {"012,3", "000,05", "500,25", "000036,00", "10,5", "1234,5"}},
        {"a letter in the depth", replaced(whole, 73, QStringLiteral("00O55")), moved("73 bis 77", "00O55"),
         {"012,34", "00O,55", "002,50", "000360,00", "10,50", "-1234,5"}},
        {"a blank between the rate's digits", replaced(whole, 78, QStringLiteral("00 50")), moved("78 bis 82", "00 50"),
         {"012,34", "000,55", "00 ,50", "000360,00", "10,50", "-1234,5"}},
        {"a sign behind the duration", replaced(whole, 83, QStringLiteral("0003600-")),
         moved("83 bis 90", "0003600-"), {"012,34", "000,55", "002,50", "000360,0-", "10,50", "-1234,5"}},
        {"text behind the last column", whole + QStringLiteral(" x"), beyond,
         {"012,34", "000,55", "002,50", "000360,00", "10,50", "-1234,5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TUISSampleLine s = TUISDuesseldorfReader::ReadSampleLine(c.line, 4);
        EXPECT_EQ(s.Hint, c.hint);
        EXPECT_EQ((QStringList{s.LevelBefore, s.Depth, s.Rate, s.Duration, s.OnSite[osWT], s.OnSite[osRedox]}),
                  c.read);
    }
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
// place ("00000041" read as 4.1): it is refused at every cut position. A
// line with a character too many or too few moves its value field
// ("000000300000" read as 0.3): it does not end with the digit at column 52
// and is refused too. Text behind that digit is named by a hint and the
// line read by its columns; a blank among the value's digits is read as it
// stands (the value's conversion names it).
TEST(UISDuesseldorfReader, CutOrShiftedValueLinesAreRefused)
{
    const QString whole = lineWith({{1, "U1"}, {10, "14.05.2019"}, {26, "NO3"}, {38, "000000412345"}, {52, "1"}});
    ASSERT_EQ(whole.size(), 52);
    const QString fieldCut = QStringLiteral("Zeile 4: Das Wertfeld");
    const QString shifted = QString::fromUtf8("Zeile 4: Die Zeile passt nicht in die festen Spalten (sie endet nicht "
                                              "mit der Ziffer an Stelle 52), die Zeile wurde nicht importiert");
    for (int length = 37; length < 52; ++length) {
        SCOPED_TRACE(length);
        const TUISValueLine v = TUISDuesseldorfReader::ReadValueLine(whole.left(length), 4);
        EXPECT_TRUE(v.Problem.startsWith(length < 49 ? fieldCut : shifted)) << v.Problem.toStdString();
    }
    const QString beyond = QString::fromUtf8("Zeile 4: Die Felder der Zeile scheinen verschoben (sie reicht über "
                                             "Stelle 52 hinaus), die Zeile wurde nach ihren festen Spalten importiert");
    const struct {
        const char* name;
        QString line;
        QString problem; // empty: read
        QString hint;
        const char* value; // as read
    } cases[] = {
        {"whole", whole, {}, {}, "0000004,12345"},
        {"whole with blanks behind", whole + QStringLiteral("   "), {}, {}, "0000004,12345"},
        {"a blank between the value's digits",
         lineWith({{1, "U1"}, {10, "14.05.2019"}, {26, "NO3"}, {38, "0000 0412345"}, {52, "1"}}), {}, {},
         "0000 04,12345"},
        {"text after the digit", whole + QStringLiteral(" 7"), {}, beyond, "0000004,12345"},
        {"a blank too many before the key",
         lineWith({{1, "U1"}, {10, "14.05.2019"}, {27, "NO3"}, {39, "000000300000"}, {53, "1"}}), shifted, {}, nullptr},
        {"a character too many in the well key",
         lineWith({{1, "U1-100000"}, {10, "X14.05.2019"}, {27, "NO3"}, {39, "000000300000"}, {53, "1"}}), shifted, {},
         nullptr},
        {"a blank too few before the value",
         lineWith({{1, "U1"}, {10, "14.05.2019"}, {26, "NO3"}, {37, "000000300000"}, {51, "1"}}), shifted, {}, nullptr},
        {"no digit at the last column", whole.left(51) + QStringLiteral("x"), shifted, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TUISValueLine v = TUISDuesseldorfReader::ReadValueLine(c.line, 4);
        EXPECT_EQ(v.Problem, c.problem);
        EXPECT_EQ(v.Hint, c.hint);
        if (c.value) {
            EXPECT_EQ(v.ValueText, QString::fromUtf8(c.value));
        }
    }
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
