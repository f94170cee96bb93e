// The ADIS reader without database: the version line, the sampling date,
// which value records belong to which sampling, and the site texts.

#include "import/adis/adisreader.h"

#include <gtest/gtest.h>

namespace {

// The version has to match as a whole field: "3.10" begins with "3.1" and is still refused, so a
// prefix comparison would not do. Letter case and fields after the third do not matter, but the
// separators must be tabs.
TEST(ADISReader, VersionLine)
{
    const struct {
        const char* line;
        bool valid;
    } cases[] = {
        {"VER\tADIS\t3.1", true},
        {"ver\tadis\t3.1\tLabor Nord\t2019", true}, // further fields, other case
        {"VER\tADIS\t3.10", false},                // another version
        {"VER\tADIS\t3.0", false},
        {"VER ADIS 3.1", false},                    // blanks instead of tabs
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TADISReader::IsVersionLine(QString::fromUtf8(c.line)), c.valid);
    }
}

// ParseDate gives two answers: its return value says whether the date part is readable, the flag
// whether a time was given that cannot be used. A bad time therefore never rejects the sampling;
// "2019-05-14 25:00:00" returns true with midnight and the flag set.
TEST(ADISReader, SamplingDate)
{
    const struct {
        const char* field;
        bool valid;
        TDateTime expected;
        bool timeUnreadable;
    } cases[] = {
        {"2019-05-14 10:30:00", true, EncodeDateTime(2019, 5, 14, 10, 30, 0), false},
        {"2019-05-14", true, EncodeDateTime(2019, 5, 14, 0, 0, 0), false},
        {" 2019-05-14 10:30 ", true, EncodeDateTime(2019, 5, 14, 10, 30, 0), false},
        {"2024-05-21 7:05:00", true, EncodeDateTime(2024, 5, 21, 7, 5, 0), false},
        {"2024-05-21 7:05", true, EncodeDateTime(2024, 5, 21, 7, 5, 0), false},
        {"2024-05-21  23:59:59", true, EncodeDateTime(2024, 5, 21, 23, 59, 59), false},
        // the end of the day is midnight of the next one (the import says so)
        {"2019-05-14 24:00:00", true, EncodeDateTime(2019, 5, 15, 0, 0, 0), false},
        {"2019-12-31 24:00", true, EncodeDateTime(2020, 1, 1, 0, 0, 0), false},
        {"2019-05-14 24:00:01", true, EncodeDateTime(2019, 5, 14, 0, 0, 0), true},
        // a time that is none: midnight, and the caller is told
        {"2019-05-14 25:00:00", true, EncodeDateTime(2019, 5, 14, 0, 0, 0), true},
        {"2019-05-14 10:3", true, EncodeDateTime(2019, 5, 14, 0, 0, 0), true},
        {"2019-05-14 10:30:00:00", true, EncodeDateTime(2019, 5, 14, 0, 0, 0), true},
        {"2019-05-14 abends", true, EncodeDateTime(2019, 5, 14, 0, 0, 0), true},
        {"2019-05-1410:30", true, EncodeDateTime(2019, 5, 14, 0, 0, 0), true},
        {"2019-13-01", false, 0, false},
        {"14.05.2019", false, 0, false},
        {"2019-05", false, 0, false},
        {"", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        TDateTime value = 0;
        // Starts as the opposite of the expected flag, so a ParseDate that leaves it untouched
        // fails for readable dates in both directions.
        bool timeUnreadable = !c.timeUnreadable;
        ASSERT_EQ(TADISReader::ParseDate(QString::fromUtf8(c.field), value, &timeUnreadable), c.valid);
        // For a refused date neither the value nor the flag is checked, so callers should not rely
        // on them.
        if (c.valid) {
            EXPECT_DOUBLE_EQ(value, c.expected);
            EXPECT_EQ(timeUnreadable, c.timeUnreadable);
        }
    }
}

// True for the same spellings of 24:00 that ParseDate moves to the next day. One second later,
// "24:00:01", is false here and an unreadable time there. Several blanks before the time are
// accepted, a missing one is not.
TEST(ADISReader, TimeAtTheEndOfTheDay)
{
    const struct {
        const char* field;
        bool endOfDay;
    } cases[] = {
        {"2019-05-14 24:00:00", true}, {" 2019-05-14 24:00 ", true}, {"2019-05-14  24:00:00", true},
        {"2019-05-14 00:00:00", false}, {"2019-05-14 23:59:59", false}, {"2019-05-14 24:00:01", false},
        {"2019-05-14 24:30", false},   {"2019-05-14 2:40", false},     {"2019-05-14", false},
        {"2019-05-1424:00", false},    {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TADISReader::TimeIsEndOfDay(QString::fromUtf8(c.field)), c.endOfDay) << c.field;
}

TEST(ADISReader, RecordsOfTheFile)
{
    // A value record joins the latest sampling above it. The empty line and the unknown XYZ record
    // do not end that sampling, so the CL value still belongs to A-1. Record names are read in
    // either letter case.
    const TADISFile file = TADISReader::Read(QStringList{
        "VER\tADIS\t3.1",
        "PPA\tNO3\t\t1",                                 // before any sampling: not read
        "pns\tSITE-WITH-A-VERY-LONG-KEY\tx\t Neue \tMessstelle\t\t  ",
        "PRO\t A-1 \t 2019-05-14 10:30:00 \t Labor \tmore",
        "PPA\t NO3 \t < \t 0,05 ",
        "",
        "XYZ\tother",
        "ppa\tCL\t>\t2",
        "PRO\tA-2\t2019-05-15",
        "PPA\tPH\t\t7",
    });
    ASSERT_TRUE(file.Valid);
    ASSERT_EQ(file.Samplings.size(), 2);
    const TADISSampling& s = file.Samplings.at(0);
    // Lines count from 1 and include the version line and records that are skipped, so the number
    // fits what a user sees in the file.
    EXPECT_EQ(s.LineNumber, 4);
    EXPECT_EQ(s.WellKey, "A-1");
    EXPECT_EQ(s.DateField, "2019-05-14 10:30:00");
    EXPECT_EQ(s.Lab, "Labor");
    ASSERT_EQ(s.Values.size(), 2);
    EXPECT_EQ(s.Values.at(0).ParamKey, "NO3");
    EXPECT_EQ(s.Values.at(0).Flag, "<");
    // The value stays text, decimal comma included; only the blanks around it are removed.
    EXPECT_EQ(s.Values.at(0).ValueText, "0,05");
    EXPECT_EQ(s.Values.at(0).LineNumber, 5);
    EXPECT_EQ(s.Values.at(1).Flag, ">");
    ASSERT_EQ(file.Samplings.at(1).Values.size(), 1);
    EXPECT_EQ(file.Samplings.at(1).Values.at(0).ParamKey, "PH");

    ASSERT_EQ(file.Sites.size(), 1);
    EXPECT_EQ(file.Sites.at(0).Key, "SITE-WITH-A-VERY-LON"); // the first 20 characters
    // The two blanks show that fields are joined untrimmed: one ends " Neue ", the other is the
    // joint. Only the finished text is trimmed.
    EXPECT_EQ(file.Sites.at(0).Designation, "Neue  Messstelle"); // fields 4 to 7 joined, trimmed
    // The lookup ignores letter case and works on the shortened key. A-1 has a sampling but no
    // site record, so it is not found.
    EXPECT_NE(file.FindSite("site-with-a-very-lon"), nullptr);
    EXPECT_EQ(file.FindSite("A-1"), nullptr);

    // Without a version line as the first line the file is invalid, even when a well-formed
    // sampling record follows.
    EXPECT_FALSE(TADISReader::Read(QStringList{}).Valid);
    EXPECT_FALSE(TADISReader::Read(QStringList{"PRO\tA-1\t2019-05-14"}).Valid);
}

} // namespace
