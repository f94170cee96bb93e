// Station date ranges: range codes, the graph query template and the
// earliest/latest dates read from the database.
#include "db/datetimerange.h"
#include "db/dbfixture.h"
#include "db/sqldialect.h"

namespace {

TEST(DataTimeRange, RangeCodes)
{
    TDataTimeRangeObj range;
    // The call returns the code and also stores it, which the next three checks rely on.
    EXPECT_EQ(range.FormatRangeCode(3, 1), "3-1");
    EXPECT_EQ(range.RangeCode(), "3-1");
    EXPECT_EQ(range.NumberFromRangeCode(), 3);
    EXPECT_EQ(range.ModeFromRangeCode(), 1);
    // The second number is the unit: 0 counts days, 1 months of 30 days and 2 years of 365 days.
    // So "3-1" is 90 and "2-2" is 730, while the unlisted unit 7 gives 0.
    const struct {
        const char* code;
        int days;
    } cases[] = {{"3-1", 90}, {"2-2", 730}, {"14-0", 14}, {"5-7", 0}};
    for (const auto& c : cases) {
        range.SetRangeCode(c.code);
        EXPECT_EQ(range.RangeDays(), c.days) << c.code;
    }
    // Setting a malformed code is accepted; the error comes when the number is read.
    range.SetRangeCode("drei-1");
    EXPECT_THROW(range.RangeDays(), EConvertError);
}

TEST(DataTimeRange, GraphTemplateGetsFirstOccurrenceOfEachToken)
{
    TDataTimeRangeObj range;
    range.SetDBFormat("POSTGRESQL");
    range.SetDefaultGraphCommandText(
        "select * from AQX_Analysen where ParameterID=$PARAMETER$ and MesstellenID=$STATION$ and "
        "Datum between $DATE1$ and $DATE2$ and Logger=$MEDIUM$ or MesstellenID=$STATION$");
    range.SetParameter_ID(17);
    range.SetStation_ID(4711);
    range.SetGraphStartDate(EncodeDate(2020, 1, 1));
    // A date with a time keeps it in the literal, while the start date at midnight is written as a
    // day alone.
    range.SetGraphEndDate(EncodeDateTime(2020, 12, 31, 23, 59, 59));
    // The quote has to be doubled in the SQL text, giving 'O''2'.
    range.SetMedium("O'2");
    // Each token is replaced once, so the second $STATION$ remains in the result.
    range.ReplaceTokens();
    EXPECT_EQ(range.GraphCommandText(),
              "select * from AQX_Analysen where ParameterID=17 and MesstellenID=4711 and "
              "Datum between '2020-01-01' and '2020-12-31 23:59:59' and Logger='O''2' or MesstellenID=$STATION$");
}

class DataTimeRangeDb : public DbTest {};

TEST_P(DataTimeRangeDb, EarliestAndLatestDayOfAStation)
{
    exec("create table AQX_WStand (MesstellenID integer, DatumZeit " + MapColumnType(format(), "DATE") + ")");
    // The latest date goes in first and the earliest second, so neither row order nor the last row
    // can give the right answers by chance.
    for (const TDateTime d : {EncodeDateTime(2021, 5, 4, 13, 20, 0), EncodeDateTime(2019, 2, 3, 8, 0, 0),
                              EncodeDateTime(2020, 7, 1, 0, 0, 0)})
        exec("insert into AQX_WStand values (7, " + SqlDateLiteral(format(), d) + ")");

    TDataTimeRangeObj range;
    range.SetDBFormat(format());
    range.SetConnection(con());
    range.SetMaxCommandText("select max(DatumZeit) from AQX_WStand where MesstellenID=:ID");
    range.SetMinCommandText("select min(DatumZeit) from AQX_WStand where MesstellenID=:ID");
    // The time of day is cut off: 13:20 on 4 May comes back as that day at midnight.
    EXPECT_EQ(range.GetMaxDate(7), EncodeDate(2021, 5, 4));
    EXPECT_EQ(range.GetMinDate(7), EncodeDate(2019, 2, 3));
    // Station 8 has no rows, so max() yields NULL, which is returned as 0.0.
    EXPECT_EQ(range.GetMaxDate(8), 0.0);
}

// Logger times in standard time all year: the hour that local clocks skip in
// spring and the one they repeat in autumn are ordinary stored dates, also
// when the program runs in German time.
TEST_P(DataTimeRangeDb, ClockChangeHoursAreOrdinaryDates)
{
    exec("create table AQX_WStand (MesstellenID integer, DatumZeit " + MapColumnType(format(), "DATE") + ")");
    // In German time, 02:30 is skipped on the March day and occurs twice on the October day.
    for (const TDateTime d : {EncodeDateTime(2010, 3, 28, 2, 30, 0), EncodeDateTime(2009, 10, 25, 2, 30, 0)})
        exec("insert into AQX_WStand values (7, " + SqlDateLiteral(format(), d) + ")");
    TDataTimeRangeObj range;
    range.SetDBFormat(format());
    range.SetConnection(con());
    range.SetMaxCommandText("select max(DatumZeit) from AQX_WStand where MesstellenID=:ID");
    range.SetMinCommandText("select min(DatumZeit) from AQX_WStand where MesstellenID=:ID");
    EXPECT_EQ(range.GetMaxDate(7), EncodeDate(2010, 3, 28));
    EXPECT_EQ(range.GetMinDate(7), EncodeDate(2009, 10, 25));
}

// Both database tests run once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Db, DataTimeRangeDb, DbKinds(), DbKindName);

} // namespace
