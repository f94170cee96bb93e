// The run-time basics: number texts, date values and formatting must match the
// platform the stored files and texts were made with.
#include "platform/rtl/sysutils.h"
#include "support/germandesktop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// Restores the process-wide settings and clock after each test.
class SysUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { saved = FormatSettings(); }
    void TearDown() override
    {
        // FormatSettings() hands out the shared settings themselves, so assigning to it changes
        // them for the whole process; without this line English separators could reach the
        // following tests.
        FormatSettings() = saved;
        SetNowProvider(nullptr);
    }
    TFormatSettings saved;
};

struct FloatCase {
    double value;
    const char* german;
    const char* english;
};

TEST_F(SysUtilsTest, FloatToStrGivesFifteenDigitsWithTheSettingsSeparator)
{
    // Fifteen significant digits hide the binary remainder of 0.1 + 0.2. A number with 15 digits
    // before the separator is written in full, one with 16 changes to the exponent form. On the
    // small side 0.0001 is still written out and 0.00001 becomes 1E-5. Negative zero loses its
    // sign.
    const FloatCase cases[] = {
        {0.1 + 0.2, "0,3", "0.3"},
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {1.0, "1", "1"},
        {-12.5, "-12,5", "-12.5"},
        {1.0 / 3.0, "0,333333333333333", "0.333333333333333"},
        {2.0 / 3.0, "0,666666666666667", "0.666666666666667"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1234567890123456.0, "1,23456789012346E15", "1.23456789012346E15"},
        {1e20, "1E20", "1E20"},
        {0.0001, "0,0001", "0.0001"},
        {0.00001, "1E-5", "1E-5"},
        {1.5e-7, "1,5E-7", "1.5E-7"},
        {100.0, "100", "100"},
        {99.99, "99,99", "99.99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStr(c.value, TFormatSettings::German()), QString::fromUtf8(c.german)) << c.german;
        EXPECT_EQ(FloatToStr(c.value, TFormatSettings::English()), QString::fromUtf8(c.english)) << c.english;
    }
    // Without a settings argument the process-wide settings decide, and a change to them takes
    // effect at the next call.
    FormatSettings() = TFormatSettings::English();
    EXPECT_EQ(FloatToStr(2.5), "2.5");
    FormatSettings() = TFormatSettings::German();
    EXPECT_EQ(FloatToStr(2.5), "2,5");
}

TEST_F(SysUtilsTest, RoundIsHalfToEven)
{
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2, and -0.5 gives 0. The large value is
    // a true tie as well, since a double near 1e15 can still hold the half.
    const std::pair<double, int64_t> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {1e15 + 0.5, 1000000000000000},
    };
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(Round(v), expected) << v;
    // The second argument is a power of ten: -2 rounds to hundredths, 2 to hundreds.
    EXPECT_DOUBLE_EQ(RoundTo(1.2345, -2), 1.23);
    // 1.375 is exact in binary, so 137.5 hundredths is a real tie and goes to the even 138.
    EXPECT_DOUBLE_EQ(RoundTo(1.375, -2), 1.38);
    EXPECT_DOUBLE_EQ(RoundTo(1.385, -2), 1.38); // 1.385 is a little below in binary
    // 12.5 hundreds go down to the even 12, while 13.5 hundreds in the next check go up to 14.
    EXPECT_DOUBLE_EQ(RoundTo(1250, 2), 1200);
    EXPECT_DOUBLE_EQ(RoundTo(1350, 2), 1400);
    EXPECT_EQ(Trunc(-2.7), -2);
    // Trunc cuts towards zero and Frac keeps the sign, so that both parts add up to the value
    // again: -2 and -0.75 make -2.75.
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
}

TEST_F(SysUtilsTest, StrToFloatIsStrictAboutTheSeparator)
{
    struct Case {
        const char* text;
        bool okGerman;
        double german;
        bool okEnglish;
        double english;
    };
    // Every text is read under both settings. The other language's decimal separator makes a text
    // invalid instead of being skipped, and so does a thousands separator: "1.234,5" fails in
    // German too. Blanks around the number are allowed, and the digit before the separator may be
    // missing.
    const Case cases[] = {
        {"12,5", true, 12.5, false, 0},
        {"12.5", false, 0, true, 12.5},
        {" -3,25 ", true, -3.25, false, 0},
        {"1.234,5", false, 0, false, 0},
        {"1e3", true, 1000, true, 1000},
        {"2,5E-2", true, 0.025, false, 0},
        {"+7", true, 7, true, 7},
        {",5", true, 0.5, false, 0},
        {"", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {"12a", false, 0, false, 0},
        {"1e", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(TryStrToFloat(c.text, v, TFormatSettings::German()), c.okGerman) << c.text;
        // The value is compared after a successful read alone; nothing is expected of it after a
        // failure.
        if (c.okGerman) {
            EXPECT_DOUBLE_EQ(v, c.german) << c.text;
        }
        EXPECT_EQ(TryStrToFloat(c.text, v, TFormatSettings::English()), c.okEnglish) << c.text;
        if (c.okEnglish) {
            EXPECT_DOUBLE_EQ(v, c.english) << c.text;
        }
    }
    try {
        // "abc" is no number under either separator, so the outcome does not hang on the
        // process-wide settings used here.
        StrToFloat("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("'abc' ist kein gültiger Gleitkommawert"));
    }
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 4.5), 4.5);
}

TEST_F(SysUtilsTest, StrToIntAcceptsSignAndHexAndRejectsOverflow)
{
    int v = 0;
    EXPECT_TRUE(TryStrToInt("-42", v));
    EXPECT_EQ(v, -42);
    // Both "$" and "0x" introduce hexadecimal digits: $1F is 16 + 15 = 31.
    EXPECT_TRUE(TryStrToInt("$1F", v));
    EXPECT_EQ(v, 31);
    EXPECT_TRUE(TryStrToInt("0x10", v));
    EXPECT_EQ(v, 16);
    EXPECT_TRUE(TryStrToInt("2147483647", v));
    EXPECT_TRUE(TryStrToInt("-2147483648", v));
    EXPECT_EQ(v, std::numeric_limits<int>::min());
    // One above the largest int is refused rather than wrapped round to a negative number.
    EXPECT_FALSE(TryStrToInt("2147483648", v));
    // Stricter than the float reading above: a blank after the digits already makes the text
    // invalid.
    EXPECT_FALSE(TryStrToInt("12 ", v));
    EXPECT_FALSE(TryStrToInt("", v));
    EXPECT_FALSE(TryStrToInt("1,5", v));
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    // 9000000000 does not fit into 32 bits, so getting it back shows that the full 64-bit range is
    // used and the default 0 was not.
    EXPECT_EQ(StrToInt64Def("9000000000", 0), 9000000000LL);
    EXPECT_THROW(StrToInt("zwölf"), EConvertError);
}

TEST_F(SysUtilsTest, FormatFloatPatterns)
{
    // Up to three sections, split by semicolons, serve positive, negative and zero values. A
    // negative section gets the value without its sign, so -1.5 becomes "(1,50)" by the brackets
    // in the pattern. Ties go away from zero here, -2.25 to "-2,3", unlike Round. A result of zero
    // carries no minus, and "#" shows nothing for it.
    const struct {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"0.00", 3.14159, "3,14"},
        {"0.00", 2.675, "2,67"}, // binary value lies below the half
        {"0.00", 0.125, "0,13"}, // exact half: away from zero
        {"0.##", 2.5, "2,5"},
        {"0.##", 2.0, "2"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"0", -0.4, "0"},
        {"0.0", -2.25, "-2,3"},
        {"000", 7, "007"},
        {"0.00;(0.00)", -1.5, "(1,50)"},
        {"0.0;-0.0;'null'", 0.0, "null"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"'Wert: '0.0' mg'", 1.25, "Wert: 1,3 mg"},
        {"#", 0.0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value, TFormatSettings::German()), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
    // In the pattern the comma and the point are fixed signs for grouping and decimals; which
    // characters are written comes from the settings.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, TFormatSettings::English()), "1,234.50");
}

TEST_F(SysUtilsTest, DateEncodingCountsDaysFrom1899_12_30)
{
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2);
    // 36526 days lie between 1899-12-30 and the start of 2000; the whole part of a value is the
    // day, the fraction the time.
    EXPECT_DOUBLE_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 29), -1);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // Before 1899-12-30 the fraction is the absolute time of day.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0), -1.25);
    int y, m, d, h, n, s, z;
    // The whole part gives the day and the size of the fraction the time: -1.25 is day -1 plus a
    // quarter of a day, 06:00. Simply adding 0.25 to -1 would give -0.75, which means 18:00 on day
    // 0.
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    DecodeDateTime(EncodeDateTime(2003, 12, 24, 18, 30, 15, 250), y, m, d, h, n, s, z);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, z}), QList<int>({2003, 12, 24, 18, 30, 15, 250}));
    // A value a hair below midnight rounds to the next day, not to 23:59:60.
    DecodeDateTime(EncodeDate(2020, 2, 28) + 0.99999999999, y, m, d, h, n, s, z);
    // The value lacks 1e-11 of a day, less than a microsecond, so rounding to milliseconds reaches
    // midnight. The next day is the 29th because 2020 is a leap year.
    EXPECT_EQ(QDate(y, m, d), QDate(2020, 2, 29));
    EXPECT_EQ(h, 0);
}

TEST_F(SysUtilsTest, InvalidDatesRaiseGermanErrors)
{
    // Besides wrong days and months, the years 0 and 10000 lie just outside the accepted range.
    const int invalid[][3] = {{2003, 2, 29}, {2003, 13, 1}, {2003, 0, 1}, {2003, 4, 31}, {0, 1, 1}, {10000, 1, 1}};
    for (const auto& c : invalid) {
        TDateTime r;
        EXPECT_FALSE(TryEncodeDate(c[0], c[1], c[2], r));
        try {
            EncodeDate(c[0], c[1], c[2]);
            // ADD_FAILURE lets the loop go on, so that the remaining dates are still checked; FAIL
            // would leave the test here.
            ADD_FAILURE() << c[0] << "-" << c[1] << "-" << c[2];
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8("Ungültiges Argument zum Codieren des Datums"));
        }
    }
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    // 1900 can be divided by 100 but not by 400, so it has no 29 February; 2000 has one.
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_THROW(EncodeTime(24, 1, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
}

TEST_F(SysUtilsTest, DateArithmetic)
{
    const TDateTime jan31 = EncodeDateTime(2004, 1, 31, 10, 0, 0);
    // Where the target month is shorter, the day is cut to its last one and the time is kept: 31
    // January becomes 29 February 2004, 30 November 2003 or 28 February 2005.
    EXPECT_DOUBLE_EQ(IncMonth(jan31), EncodeDateTime(2004, 2, 29, 10, 0, 0));
    EXPECT_DOUBLE_EQ(IncMonth(jan31, -2), EncodeDateTime(2003, 11, 30, 10, 0, 0));
    EXPECT_DOUBLE_EQ(IncMonth(jan31, 13), EncodeDateTime(2005, 2, 28, 10, 0, 0));
    EXPECT_DOUBLE_EQ(IncSecond(EncodeDateTime(2004, 12, 31, 23, 59, 55), 10), EncodeDateTime(2005, 1, 1, 0, 0, 5));
    // Time runs forward across day 0 although the fraction's sign flips.
    EXPECT_DOUBLE_EQ(IncHour(EncodeDateTime(1899, 12, 29, 23, 0, 0), 2), EncodeDateTime(1899, 12, 30, 1, 0, 0));
    EXPECT_DOUBLE_EQ(IncHour(EncodeDateTime(1899, 12, 30, 1, 0, 0), -2), EncodeDateTime(1899, 12, 29, 23, 0, 0));
    EXPECT_DOUBLE_EQ(IncDay(EncodeDate(2004, 2, 28), 2), EncodeDate(2004, 3, 1));
    // Only full days count: from noon on the 1st to midnight before the 3rd it is 1.5 days, which
    // gives 1.
    EXPECT_EQ(DaysBetween(EncodeDateTime(2004, 1, 1, 12, 0, 0), EncodeDate(2004, 1, 3)), 1);
    EXPECT_EQ(SecondsBetween(EncodeDate(2004, 1, 1), EncodeDateTime(2004, 1, 1, 0, 1, 30)), 90);
    // Days are numbered from Sunday as 1 to Saturday as 7.
    EXPECT_EQ(DayOfWeek(EncodeDate(2003, 12, 24)), 4); // Wednesday
    EXPECT_EQ(DayOfWeek(EncodeDate(2004, 1, 4)), 1);   // Sunday
    EXPECT_DOUBLE_EQ(DateOf(EncodeDateTime(2003, 12, 24, 18, 0, 0)), EncodeDate(2003, 12, 24));
    EXPECT_DOUBLE_EQ(TimeOf(EncodeDateTime(2003, 12, 24, 18, 0, 0)), 0.75);
    // The end of a day as export ranges write it: plus 0.9999 day stays on
    // the same day, 8.64 seconds before midnight.
    int y, m, d, h, n, sec, z;
    DecodeDateTime(EncodeDate(2003, 12, 31) + 0.9999, y, m, d, h, n, sec, z);
    // 0.9999 of a day is 86391.36 seconds, which is 23:59:51 and 360 ms.
    EXPECT_EQ(QList<int>({y, m, d, h, n, sec, z}), QList<int>({2003, 12, 31, 23, 59, 51, 360}));
    EXPECT_FALSE(TimePartIsZero(EncodeDate(2003, 12, 31) + 0.9999));
    // Plain addition of a fraction is fine here because the value is positive; before day 0 it
    // would move the time of day the wrong way.
    EXPECT_DOUBLE_EQ(IncSecond(EncodeDate(2003, 12, 31), -10) + 10 * OneSecond, EncodeDate(2003, 12, 31));
    EXPECT_TRUE(TimePartIsZero(EncodeDate(2003, 12, 24)));
    EXPECT_FALSE(TimePartIsZero(EncodeDateTime(2003, 12, 24, 0, 0, 1)));
    EXPECT_TRUE(IsLeapYear(2000));
    // 2100 is divisible by 100 but not by 400.
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_EQ(DaysInMonth(2004, 2), 29);
}

TEST_F(SysUtilsTest, QDateTimeRoundTrip)
{
    const QDateTime qdt(QDate(2010, 6, 15), QTime(13, 45, 30, 125));
    const TDateTime v = FromQDateTime(qdt);
    EXPECT_DOUBLE_EQ(v, EncodeDateTime(2010, 6, 15, 13, 45, 30, 125));
    // Exact equality holds only if the milliseconds are rounded on the way back, since
    // 13:45:30.125 has no exact binary fraction of a day.
    EXPECT_EQ(ToQDateTime(v), qdt);
    EXPECT_EQ(ToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // An invalid QDateTime turns into 0, the same value as midnight on 1899-12-30, so the two
    // cannot be told apart afterwards.
    EXPECT_EQ(FromQDateTime(QDateTime()), 0);
    EXPECT_DOUBLE_EQ(FromQDate(QDate(2000, 1, 1)), 36526);
}

TEST_F(SysUtilsTest, NowCanBeFixedForTests)
{
    const TDateTime fixed = EncodeDateTime(2021, 3, 4, 5, 6, 7);
    // The value is copied into the lambda, so the provider does not depend on the local variable.
    SetNowProvider([fixed] { return fixed; });
    EXPECT_DOUBLE_EQ(Now(), fixed);
    // Date() follows the same provider as Now() and drops the time of day.
    EXPECT_DOUBLE_EQ(Date(), EncodeDate(2021, 3, 4));
    SetNowProvider(nullptr);
    // Null gives the running clock back. Its value is unknown, so the check is merely that it lies
    // after a past date.
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TEST_F(SysUtilsTest, FormatDateTimePatterns)
{
    // Day, month, hour, minute, second and millisecond all differ, so mixed-up parts show; each
    // has one digit, so missing or extra zeros show as well.
    const TDateTime v = EncodeDateTime(2003, 3, 4, 8, 5, 9, 7);
    const TDateTime pm = EncodeDateTime(2003, 12, 24, 18, 30, 0);
    // An am/pm mark changes the hours to the 12-hour count and is written in the case the pattern
    // uses; a quarter past midnight is hour 12. "c" leaves the time out at midnight, and an empty
    // pattern works like "c".
    const struct {
        const char* format;
        TDateTime value;
        const char* expected;
    } cases[] = {
        {"dd.mm.yyyy", v, "04.03.2003"},
        {"d.m.yy", v, "4.3.03"},
        {"yyyy-mm-dd hh:nn:ss", v, "2003-03-04 08:05:09"},
        {"hh:mm", v, "08:05"},             // m right after h are minutes
        {"hh:mm dd.mm", v, "08:05 04.03"}, // ... and months again after d
        {"h:n:s.zzz", v, "8:5:9.007"},
        {"h:n:s.z", v, "8:5:9.7"},
        {"yyyy/mm/dd", v, "2003.03.04"}, // "/" is the settings' date separator
        {"ddd, dddd", v, "Di, Dienstag"},
        {"mmm mmmm", v, "Mrz März"},
        {"'Datum:' dd\"mm\"", v, "Datum: 04mm"},
        {"c", v, "04.03.2003 08:05:09"},
        {"c", EncodeDate(2003, 3, 4), "04.03.2003"},
        {"ddddd", v, "04.03.2003"},
        {"t", pm, "18:30"},
        {"hh:nn am/pm", pm, "06:30 pm"},
        {"h AM/PM", v, "8 AM"},
        {"h a/p", EncodeDateTime(2003, 1, 1, 0, 15, 0), "12 a"},
        {"yyyymmddhhnnss", pm, "20031224183000"},
        {"", pm, "24.12.2003 18:30:00"},
    };
    // No settings are passed, so the process-wide ones apply; the expected texts rely on these
    // being German when the test starts.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected)) << c.format;
    // The English short date puts the month first and pads nothing, so 4 March is "3/4/2003".
    EXPECT_EQ(FormatDateTime("ddddd", v, TFormatSettings::English()), "3/4/2003");
    EXPECT_EQ(DateToStr(v), "04.03.2003");
    EXPECT_EQ(TimeToStr(v), "08:05:09");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2003, 3, 4)), "04.03.2003");
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", EncodeDateTime(1899, 12, 29, 6, 0, 0)), "29.12.1899 06:00");
}

TEST_F(SysUtilsTest, StrToDateTimeFollowsTheShortDateFormat)
{
    // The fixed year 2024 matters twice: it fills in the year missing from "24.12", and it places
    // the window for two-digit years, from 50 years before it to 49 after.
    SetNowProvider([] { return EncodeDate(2024, 6, 1); });
    const struct {
        const char* text;
        bool ok;
        TDateTime expected;
    } cases[] = {
        {"24.12.2003", true, EncodeDate(2003, 12, 24)},
        {"24.12.2003 18:30", true, EncodeDateTime(2003, 12, 24, 18, 30, 0)},
        {" 1.2.2003 8:05:09 ", true, EncodeDateTime(2003, 2, 1, 8, 5, 9)},
        {"24.12.03", true, EncodeDate(2003, 12, 24)},
        {"24.12.74", true, EncodeDate(1974, 12, 24)}, // window: 1974 .. 2073
        {"24.12.73", true, EncodeDate(2073, 12, 24)},
        {"24.12.", false, 0},
        {"24.12", true, EncodeDate(2024, 12, 24)},
        {"31.02.2003", false, 0},
        {"18:30", true, EncodeTime(18, 30, 0, 0)},
        {"2003-12-24", false, 0},
        {"", false, 0},
        {"24.12.2003 25:00", false, 0},
    };
    for (const auto& c : cases) {
        TDateTime r = -1;
        EXPECT_EQ(TryStrToDateTime(c.text, r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(r, c.expected) << c.text;
        }
    }
    TDateTime r = 0;
    // The settings decide the order of the parts: as day and month, 12/24 would not be a date.
    EXPECT_TRUE(TryStrToDateTime("12/24/2003", r, TFormatSettings::English()));
    EXPECT_DOUBLE_EQ(r, EncodeDate(2003, 12, 24));
    // StrToDate takes a date alone and refuses a text that also has a time.
    EXPECT_THROW(StrToDate("24.12.2003 10:00"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToDate("24.12.2003"), EncodeDate(2003, 12, 24));
    EXPECT_THROW(StrToDateTime("morgen"), EConvertError);
}

TEST_F(SysUtilsTest, TextHelpers)
{
    EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuotedStr(""), "''");
    // The zero character is left out, the quote is doubled and the tab stays as it is.
    EXPECT_EQ(QuotedStr(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("'b\tc")), "'a''b\tc'");
    EXPECT_EQ(DequotedStr("'O''Brien'"), "O'Brien");
    // A text that does not start with the quote character comes back unchanged.
    EXPECT_EQ(DequotedStr("plain"), "plain");
    EXPECT_EQ(DequotedStr("\"a\"\"b\"", u'"'), "a\"b");
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim(QString::fromUtf8("\u00A0x")), QString::fromUtf8("\u00A0x")); // only up to blank
    EXPECT_EQ(Pos("b", "abcb"), 2);
    // Positions count from 1 and 0 means not found. The third argument is where the search starts,
    // but the result still counts from the start of the text.
    EXPECT_EQ(Pos("b", "abcb", 3), 4);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    // A count beyond the end is cut to what is there; a start of 0 works like 1, and a start
    // behind the end gives an empty text.
    EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 10, 2), "");
    // One match is enough. Comparing "ß" with "SS" needs a folding that changes the length,
    // whereas the second pair differs just in letters with a simple upper case.
    EXPECT_TRUE(SameText(QString::fromUtf8("Größe"), QString::fromUtf8("GRÖSSE")) ||
                SameText(QString::fromUtf8("größe"), QString::fromUtf8("GRÖßE")));
    // The fourth argument asks for all places instead of the first, the fifth for a search without
    // case.
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", false), "a+b-c");
    EXPECT_EQ(StringReplace("aXbx", "x", "_", true, true), "a_b_");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
}

TEST_F(SysUtilsTest, FormatLikeThePlatform)
{
    const TFormatSettings de = TFormatSettings::German();
    // A precision pads integers with zeros but cuts texts. "*" takes the width from the arguments,
    // so 4 and 5 give a 5 in four places. An index such as "1:" picks an argument and sets the
    // count for those after it: following "%0:s", the plain "%s" takes argument 1, "b".
    const struct {
        const char* pattern;
        QVariantList args;
        const char* expected;
    } cases[] = {
        {"update AQX_Proben set %s=%s where DatumID=%d", {"Farbe", "'rot'", 17},
         "update AQX_Proben set Farbe='rot' where DatumID=17"},
        {"%5d|%-5d|%.3d", {42, 42, 7}, "   42|42   |007"},
        {"%f", {2.5}, "2,50"},
        {"%.1f", {0.25}, "0,3"},
        {"%.0f", {-0.4}, "0"}, // no "-0" in files
        {"%8.3f", {3.14159}, "   3,142"},
        {"%g", {0.1 + 0.2}, "0,3"},
        {"%x %.4x", {255, 10}, "FF 000A"},
        {"100%% %s", {"voll"}, "100% voll"},
        {"%.2s", {"abc"}, "ab"},
        {"%s", {1.5}, "1,5"},
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%*d", {4, 5}, "   5"},
        {"%d", {qlonglong(-9000000000)}, "-9000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.pattern), c.args, de), QString::fromUtf8(c.expected)) << c.pattern;
    EXPECT_EQ(Format("%.2f", {1.005}, TFormatSettings::English()), "1.00"); // binary 1.00499..
    // Too few arguments, a text or a fraction for "%d" and an unknown letter all raise the same
    // error instead of yielding a partial text.
    EXPECT_THROW(Format("%d", {}, de), EConvertError);
    EXPECT_THROW(Format("%d", {"zwölf"}, de), EConvertError);
    EXPECT_THROW(Format("%d", {1.5}, de), EConvertError);
    EXPECT_THROW(Format("%q", {1}, de), EConvertError);
}

// The application object takes the C library's locale from the desktop; the
// numeric category is "C" again from then on, so the libraries below the
// program (the spreadsheet writer, the database drivers) write and read a
// decimal point on a German desktop too.
TEST(DesktopLocale, NumericCategoryIsCOnceTheApplicationExists)
{
    // A null locale asks for the current setting and changes nothing.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 1234.5);
    EXPECT_STREQ(text, "1234.50");
}

// Number and date texts of the run-time are the same under the C library's
// locale of a German desktop as under "C", in either order of start-up: the
// conversions never ask the C library's locale.
TEST_F(SysUtilsTest, NumberAndDateTextsDoNotDependOnTheDesktopLocale)
{
    const TFormatSettings de = TFormatSettings::German();
    const TFormatSettings en = TFormatSettings::English();
    const TDateTime when = EncodeDateTime(2024, 3, 1, 8, 0, 5);
    // Collects the texts of all conversions in a fixed order, so that two runs under different
    // locales can be compared as a whole.
    const auto texts = [&] {
        QStringList t;
        for (double v : {13.0, 25.3, 1234.5, 12.5, 0.1 + 0.2, -0.0004, 8.4, 1.0 / 3.0, 1e20, 44941.33333333334})
            t << FloatToStr(v, de) << FloatToStr(v, en) << FormatFloat("0.00", v, de) << FormatFloat("#,##0.0##", v, en)
              << Format("%.3f|%g|%s", {v, v, v}, de);
        t << Format("%5.1f|%.0f", {7.25, 2.5}, en) << FormatDateTime("dd.mm.yyyy hh:nn:ss", when, de)
          << FormatFloat("00000000000", 12345.0, de);
        for (const char* text : {"12,5", "1.234,5", "30", "3", "8,4", "1,234.5", "-0,5", "1e3", "abc", "7.25"}) {
            double v = 0;
            // Seventeen digits show any difference in the value read, down to the last bit. The 1
            // or 0 in front records success, and after a failed read the content of v is compared
            // too.
            t << QStringLiteral("%1:%2").arg(TryStrToFloat(QString::fromLatin1(text), v, de)).arg(v, 0, 'g', 17);
            t << QStringLiteral("%1:%2").arg(TryStrToFloat(QString::fromLatin1(text), v, en)).arg(v, 0, 'g', 17);
        }
        TDateTime parsed = 0;
        t << QString::number(TryStrToDateTime("01.03.2024 08:00:05", parsed, de)) << FloatToStr(parsed, en);
        return t;
    };
    // This run has to come before the locale is changed below, as it is the reference.
    const QStringList inC = texts();
    // Spot checks that the texts are the right ones, not only the same ones.
    EXPECT_TRUE(inC.contains("1234,5"));
    EXPECT_TRUE(inC.contains("25,30"));
    EXPECT_TRUE(inC.contains("00000012345"));
    // Comes from "12,5" read with German settings: success, then the value written with a point.
    EXPECT_TRUE(inC.contains("1:12.5"));
    EXPECT_TRUE(inC.contains("01.03.2024 08:00:05"));

    testsupport::GermanDesktopLocale german;
    REQUIRE_GERMAN_DESKTOP(german);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Proves that the change has taken effect; without it the two runs would agree for no good
    // reason.
    ASSERT_STREQ(probe, "1,5"); // the C library now writes a decimal comma
    EXPECT_EQ(texts(), inC);
}

} // namespace
