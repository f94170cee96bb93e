// Text and number helpers: every agency line is cut with GetDelimitedItem and
// every number read from a file passes NormalizeDecimalText, so the cases
// here are the shapes real files have.
#include "lib/integerlist.h"
#include "lib/textutils.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtilsTest, DelimitedItems)
{
    // Items count from 1, so 0 and numbers past the last item give an empty text, the same answer
    // as for an item that is really empty. Neighbouring delimiters are not merged: "1 2  3" cut at
    // blanks is "1", "2", "" and "3", so the 3 is item 4. A text without the delimiter is its own
    // item 1.
    const struct {
        const char* text;
        char delimiter;
        int n;
        const char* expected;
    } cases[] = {
        {"a|b||d", '|', 1, "a"}, {"a|b||d", '|', 3, ""},  {"a|b||d", '|', 4, "d"},  {"a|b||d", '|', 5, ""},
        {"abc", '|', 1, "abc"},  {"abc", '|', 2, ""},     {"abc", '|', 0, ""},      {"", ';', 1, ""},
        {"a;b;", ';', 2, "b"},   {"a;b;", ';', 3, ""},    {"a;b;", ';', 4, ""},     {";x", ';', 1, ""},
        {";x", ';', 2, "x"},     {"1 2  3", ' ', 3, ""},  {"1 2  3", ' ', 4, "3"},  {"k=v=w", '=', 2, "v"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDelimitedItem(c.text, QChar(c.delimiter), c.n), c.expected) << c.text << " #" << c.n;
    // The sign takes two bytes in UTF-8, so the text is decoded first; only then is it the one
    // QChar that the delimiter can match.
    EXPECT_EQ(GetDelimitedItem(QString::fromUtf8("x§y"), QChar(u'§'), 2), "y");
    EXPECT_EQ(GetDelimitedItem("a\tb", u'\t', 2), "b");
    // A delimiter given as a string matches as a whole, not as a set of characters.
    EXPECT_EQ(GetDelimitedItem("a<>b<>c", QStringLiteral("<>"), 3), "c");
}

TEST(TextUtilsTest, CountDelimitedItems)
{
    // The count is the delimiters plus one, so a trailing delimiter adds an empty last item:
    // "a;b;" has 3. Only the empty text breaks the rule, with 0 instead of 1.
    EXPECT_EQ(CountDelimitedItems("", u';'), 0);
    EXPECT_EQ(CountDelimitedItems("a;b;", u';'), 3);
    EXPECT_EQ(CountDelimitedItems("abc", u';'), 1);
    EXPECT_EQ(CountDelimitedItems(";", u';'), 2);
    EXPECT_EQ(CountDelimitedItems("aaa", QStringLiteral("aa")), 3); // overlapping occurrences count
}

TEST(TextUtilsTest, TrimAndPadByOneCharacter)
{
    // The literal ends in two backslashes, and both go: trimming takes the whole run, not one
    // character.
    QString path = "C:\\Daten\\\\";
    TrimTrailingChar(path, u'\\');
    EXPECT_EQ(path, "C:\\Daten"); // the variable itself changes
    EXPECT_EQ(TrimLeadingChar(QStringLiteral("000120"), u'0'), "120");
    EXPECT_EQ(TrimChar(QStringLiteral("**a*b**"), u'*'), "a*b");
    EXPECT_EQ(TrimChar(QStringLiteral("****"), u'*'), "");
    // Positions count from 1, which leaves 0 free to mean "not found"; the last dot of "a.b.c" has
    // index 3 and so position 4.
    EXPECT_EQ(LastCharPos("a.b.c", u'.'), 4);
    EXPECT_EQ(LastCharPos("abc", u'.'), 0);
    EXPECT_EQ(PadLeftText("42", u'0', 5), "00042");
    // The width is a minimum: longer text comes back whole, never cut.
    EXPECT_EQ(PadLeftText("123456", u'0', 5), "123456");
    EXPECT_EQ(PadRightText("ab", u' ', 4), "ab  ");
    EXPECT_EQ(PadRightText("abcd", u' ', 2), "abcd");
    // The text searched for comes first. Hits do not overlap here, so "aaa" holds "aa" once,
    // whereas CountDelimitedItems finds it twice as a delimiter.
    EXPECT_EQ(CountSubstrings("aa", "aaaa"), 2);
    EXPECT_EQ(CountSubstrings("aa", "aaa"), 1);
    EXPECT_EQ(CountSubstrings("", "aaa"), 0);
    EXPECT_EQ(CountSubstrings("x", ""), 0);
}

TEST(TextUtilsTest, AutomaticDecimalPlaces)
{
    // The expected values fit three significant digits with trailing zeros dropped: 3.14159
    // becomes 3.14 and needs 2 places, 2.999 rounds to 3.00 and needs none, 123.4567 has no digit
    // left for a fraction. The sign plays no part.
    const std::pair<double, int> cases[] = {
        {12.5, 1}, {0.05, 2},      {3.0, 0},      {2.999, 0},   {3.14159, 2}, {123.4567, 0},
        {0.123456, 3}, {-12.5, 1}, {0.0, 0},      {7.25, 2},    {0.5, 1},     {1000, 0},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(AutoDecimalPlaces(x), expected) << x;
    // -1 asks for the automatic choice; 0 is a real request for no places, so 0.05 gets 0 here
    // although the automatic choice would be 2.
    EXPECT_EQ(ResolveDecimalPlaces(-1, 12.5), 1);
    EXPECT_EQ(ResolveDecimalPlaces(3, 12.5), 3);
    EXPECT_EQ(ResolveDecimalPlaces(0, 0.05), 0);
}

TEST(TextUtilsTest, IntegerListToTextKeepsTheFirstOfEachValue)
{
    TIntegerList list;
    for (int v : {3, 5, 3, 35, 5, -3})
        list.Add(v);
    EXPECT_EQ(IntegerListToText(list, false), "3,5,35,-3");
    EXPECT_EQ(IntegerListToText(list, true), "'3','5','35','-3'");
    EXPECT_EQ(IntegerListToText(TIntegerList(), false), "");
    // A null list gives the same empty text as an empty list.
    EXPECT_EQ(IntegerListToText(nullptr, false), "");
}

TEST(TextUtilsTest, DottedDatesAndTheCenturyRule)
{
    // Years of one or two digits get 2000 added, so 99 is 2099 and not 1999. Missing or unreadable
    // minutes count as 0, but an impossible day or hour makes the whole result 0, the value that
    // stands for "no date".
    const struct {
        const char* text;
        TDateTime expected;
    } cases[] = {
        {"24.12.2003 18:30", EncodeDateTime(2003, 12, 24, 18, 30, 0)},
        {"24.12.2003", EncodeDate(2003, 12, 24)},
        {"24.12.03", EncodeDate(2003, 12, 24)},
        {"1.2.7", EncodeDate(2007, 2, 1)},
        {"1.2.07 8:05:09", EncodeDateTime(2007, 2, 1, 8, 5, 9)},
        {"24.12.1998", EncodeDate(1998, 12, 24)}, // four digits stay as written
        {"24.12.99", EncodeDate(2099, 12, 24)},
        {"24.12.2003 18", EncodeDateTime(2003, 12, 24, 18, 0, 0)},
        {"24.12.2003 18:xx", EncodeDateTime(2003, 12, 24, 18, 0, 0)},
        {"24.12.2003 18:30:45.5", EncodeDateTime(2003, 12, 24, 18, 30, 45)}, // fraction cut, seconds kept
        {"24.12.2003 18:30:45,25", EncodeDateTime(2003, 12, 24, 18, 30, 45)},
        {"31.02.2003", 0},
        {"24.12.2003 25:00", 0},
        {"24.12.", 0},
        {"xx.12.2003", 0},
        {"", 0},
        {"2003-12-24", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseDottedDateTime(c.text), c.expected) << c.text;
}

TEST(TextUtilsTest, IsoDatesKeepWholeSeconds)
{
    // The year must come first, parted by "-" or "."; a day-first date gives 0. Fractions of a
    // second are cut, not rounded: 42.750 stays 42. A "T" between date and time is not accepted
    // and loses the date as well.
    const struct {
        const char* text;
        TDateTime expected;
    } cases[] = {
        {"2003-12-24", EncodeDate(2003, 12, 24)},
        {"2003.12.24 08:00:00", EncodeDateTime(2003, 12, 24, 8, 0, 0)},
        {"2003-12-24 08:15:42.750", EncodeDateTime(2003, 12, 24, 8, 15, 42)},
        {"2003-12-24 08:15:42,5", EncodeDateTime(2003, 12, 24, 8, 15, 42)},
        {"2003-12-24 08:15", EncodeDateTime(2003, 12, 24, 8, 15, 0)},
        {"2003-02-30", 0},
        {"24.12.2003", 0},
        {"2003-12-24T08:00:00", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseIsoDateTime(c.text), c.expected) << c.text;
}

TEST(TextUtilsTest, RtfToPlainTextDropsControlWordsAndTables)
{
    const QString rtf = QString::fromLatin1(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
        "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\\pard\\f0\\fs20 Probe \\b fett\\b0 , Gr\\'f6\\'dfe\\par\r\n"
        "Zeile 2\\tab mit \\{Klammern\\} und \\\\ und \\u8364?uro\\par\r\n}");
    EXPECT_EQ(RtfToPlainText(rtf), QString::fromUtf8("Probe fett, Größe\r\nZeile 2\tmit {Klammern} und \\ und €uro"));
    EXPECT_EQ(RtfToPlainText("kein RTF"), "kein RTF");
    // The hex digits of a picture are ordinary characters to a parser, so the whole group has to
    // be skipped, not just its control words.
    EXPECT_EQ(RtfToPlainText("{\\rtf1 a{\\pict\\pngblip 89504e47}b}"), "ab");
}

// The number-text helpers run under German and English settings: a hidden
// dependency on the locale then fails in one of them.
class LocaleNumberTextTest : public ::testing::TestWithParam<bool> {
protected:
    // The order matters: the capture reads the separator from the settings in force, so they must
    // be switched first. Without the capture the helpers would go on with the separator of the
    // previous settings.
    void SetUp() override
    {
        saved = FormatSettings();
        FormatSettings() = GetParam() ? TFormatSettings::German() : TFormatSettings::English();
        CaptureLocaleDecimalSeparator();
    }
    void TearDown() override
    {
        // The settings and the captured separator are shared by the whole process, so both are put
        // back, or later tests would run under this locale.
        FormatSettings() = saved;
        CaptureLocaleDecimalSeparator();
    }
    bool german() const { return GetParam(); }
    // The expected text for German; "." and "," swapped for English.
    QString local(const char* germanText) const
    {
        QString s = QString::fromUtf8(germanText);
        if (!german()) {
            // One pass over the characters swaps both signs; two replacements in a row would turn
            // the new dots back into commas.
            for (QChar& c : s) {
                if (c == u',')
                    c = u'.';
                else if (c == u'.')
                    c = u',';
            }
        }
        return s;
    }
    TFormatSettings saved;
};

TEST_P(LocaleNumberTextTest, NormalizeDecimalTextTakesTheFirstOfBothAsThousands)
{
    // Where both signs occur, the one that comes first is dropped wherever it stands and the other
    // becomes the decimal separator: "1.234.567,89" gives 1234567,89. A sign that stands alone is
    // taken as decimal, so "12.5" is twelve and a half under both settings.
    const struct {
        const char* text;
        const char* german;
    } cases[] = {
        {"1.234,5", "1234,5"},       {"1,234.5", "1234,5"}, {"12.5", "12,5"},   {"12,5", "12,5"},
        {"0,5", "0,5"},        {"-3.25", "-3,25"}, {"42", "42"},
        {"", ""},                    {"1.234.567,89", "1234567,89"},
    };
    for (const auto& c : cases) {
        const QString result = NormalizeDecimalText(c.text);
        EXPECT_EQ(result, local(c.german)) << c.text << " -> " << result.toStdString();
    }
    // One separator only: on a German locale the text gets a decimal comma in
    // front of the other dot, on an English one it stays; neither converts.
    EXPECT_EQ(NormalizeDecimalText("1.234.567"), german() ? "1,234.567" : "1.234.567");
    // What comes out converts with the settings' own conversion.
    EXPECT_DOUBLE_EQ(StrToFloat(NormalizeDecimalText("1.234,5")), 1234.5);
    EXPECT_DOUBLE_EQ(StrToFloat(NormalizeDecimalText("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(StrToFloat(NormalizeDecimalText("12.5")), 12.5);
    double v = 0;
    EXPECT_FALSE(TryStrToFloat(NormalizeDecimalText("1.234.567"), v));
}

TEST_P(LocaleNumberTextTest, ReplaceDecimalSeparatorWritesSqlNumbers)
{
    // FloatToStr writes the separator of the current settings, "3,14" under German ones, and the
    // replacement turns it into the dot SQL needs.
    EXPECT_EQ(ReplaceDecimalSeparator(FloatToStr(3.14), u'.'), "3.14");
    EXPECT_EQ(ReplaceDecimalSeparator(FloatToStr(-0.001), u'.'), "-0.001");
    EXPECT_EQ(ReplaceDecimalSeparator(FloatToStr(12), u'.'), "12");
    EXPECT_EQ(ReplaceDecimalSeparator(local("3,14"), u'.'), "3.14");
    // Only the first separator is replaced.
    EXPECT_EQ(ReplaceDecimalSeparator(local("1,2,3"), u'#'), local("1#2,3"));
}

TEST_P(LocaleNumberTextTest, KeepDigitsAndDecimalSeparator)
{
    // The minus sign is dropped too, so the result is a magnitude.
    EXPECT_EQ(KeepDigitsAndDecimalSeparator(local("-12,5 mg")), local("12,5"));
    EXPECT_EQ(KeepDigitsAndDecimalSeparator(local("1.234,5")), local("1234,5"));
    // This text is not passed through local(): under English settings the comma is no decimal
    // separator and vanishes, which makes 0,05 into 005. The Arabic digit at the end shows that
    // only 0 to 9 are kept, not all that Unicode calls a digit.
    EXPECT_EQ(KeepDigitsAndDecimalSeparator(QString::fromUtf8("<0,05 µg/l ٣")), german() ? "0,05" : "005");
}

TEST_P(LocaleNumberTextTest, TheSeparatorIsTakenOnceNotOnEveryCall)
{
    const QChar captured = LocaleDecimalSeparator();
    EXPECT_EQ(captured, german() ? QChar(u',') : QChar(u'.'));
    // The settings change without a new capture, so the helpers must keep the old separator;
    // TearDown undoes the change.
    FormatSettings().DecimalSeparator = german() ? u'.' : u',';
    EXPECT_EQ(LocaleDecimalSeparator(), captured);
    EXPECT_EQ(NormalizeDecimalText("12.5"), local("12,5"));
}

INSTANTIATE_TEST_SUITE_P(Settings, LocaleNumberTextTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The name ends up in the test's full name, so a failure shows its
                             // locale.
                             return info.param ? std::string("German") : std::string("English");
                         });

} // namespace
