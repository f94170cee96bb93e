// The quantity series: intervals of every kind, the distribution of rates,
// quantities and counter readings onto them, and what the sums report.

#include "export/qseries/cvnqseries.h"
#include "export/qseries/cvnseriesutils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TDateTime day(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime(y, m, d, h, min, s, ms);
}

std::string text(TDateTime t)
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), t).toStdString();
}

// Sets up q for the months of one year and returns the same object, which the caller still owns.
// The extra 1.01 days carry the end past 1 January of the next year, so that this closing boundary
// is built too: 13 boundaries for 12 months. The intervals themselves appear with the first
// AddData.
TCVNQSeries* monthly(TCVNQSeries& q, TQDataType in, TQDataType out, int year = 2021)
{
    q.SetIntervalType(itMonth);
    q.SetInputDataType(in);
    q.SetOutputDataType(out);
    q.SetStartRange(day(year, 1, 1));
    q.SetEndRange(day(year, 12, 31) + 1.01);
    return &q;
}

// Dates count in days, so this tolerance is a little under a tenth of a millisecond when it is
// applied to a boundary.
constexpr double Eps = 1e-9;

} // namespace

TEST(CVNQSeries, BuildsIntervalsOfEveryKind)
{
    struct Case {
        const char* name;
        TIntervalType type;
        TDateTime start, end;
        std::vector<TDateTime> boundaries;
    };
    // NoOfIntervals counts boundaries, the closing one included. A boundary must not lie after the
    // end: with 31 March as the end, 1 March is the last one. 1 March plus 1.1 days is 2 March
    // 02:24, so 2 March still gets its boundary. Months keep the start's time of day, while years
    // drop it and may begin before the start. From 2 to 20 May the next 1st is 1 June, past the
    // end, so the list is empty.
    const Case cases[] = {
        {"months of a year, end plus 1.01 days", itMonth, day(2021, 1, 1), day(2021, 12, 31) + 1.01,
         {day(2021, 1, 1), day(2021, 2, 1), day(2021, 3, 1), day(2021, 4, 1), day(2021, 5, 1), day(2021, 6, 1),
          day(2021, 7, 1), day(2021, 8, 1), day(2021, 9, 1), day(2021, 10, 1), day(2021, 11, 1), day(2021, 12, 1),
          day(2022, 1, 1)}},
        {"months start at the next 1st and keep the time", itMonth, day(2020, 1, 15, 12), day(2020, 4, 1, 13),
         {day(2020, 2, 1, 12), day(2020, 3, 1, 12), day(2020, 4, 1, 12)}},
        {"a last partial month is not built", itMonth, day(2021, 1, 1), day(2021, 3, 31),
         {day(2021, 1, 1), day(2021, 2, 1), day(2021, 3, 1)}},
        {"days, end plus 1.1 days", itDay, day(2020, 2, 28), day(2020, 3, 1) + 1.1,
         {day(2020, 2, 28), day(2020, 2, 29), day(2020, 3, 1), day(2020, 3, 2)}},
        {"weeks start at the first Monday on or after the start", itWeek, day(2020, 1, 1), day(2020, 1, 31),
         {day(2020, 1, 6), day(2020, 1, 13), day(2020, 1, 20), day(2020, 1, 27)}},
        {"a Monday starts its own week", itWeek, day(2020, 1, 6), day(2020, 1, 20),
         {day(2020, 1, 6), day(2020, 1, 13), day(2020, 1, 20)}},
        {"years from 1 January of the start's year", itYear, day(2019, 6, 15, 8), day(2021, 1, 2),
         {day(2019, 1, 1), day(2020, 1, 1), day(2021, 1, 1)}},
        {"a start not before the end builds nothing", itMonth, day(2021, 5, 2), day(2021, 5, 20), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCVNQSeries q;
        q.SetIntervalType(c.type);
        q.SetInputDataType(dtQuantity);
        q.SetOutputDataType(dtQuantity);
        q.SetStartRange(c.start);
        q.SetEndRange(c.end);
        q.AddData(c.start, 1, c.start, 1); // builds the intervals
        // This holds for the case without boundaries as well: the flag tells that building has
        // run, not that it produced something.
        EXPECT_TRUE(q.IntervalsCreated());
        // The loop below indexes the expected boundaries by the series' own count, so a different
        // size must end the test here.
        ASSERT_EQ(q.NoOfIntervals(), int(c.boundaries.size()));
        for (int i = 0; i < q.NoOfIntervals(); ++i)
            EXPECT_NEAR(q.IntervalStart(i), c.boundaries[size_t(i)], Eps) << i << ": " << text(q.IntervalStart(i));
        // Building moves StartRange to the first boundary: a start of 15 January 12:00 reads 1
        // February 12:00 afterwards. The test for an empty list is needed because front() on an
        // empty vector is undefined.
        if (!c.boundaries.empty()) {
            EXPECT_NEAR(q.StartRange(), c.boundaries.front(), Eps);
        }
        EXPECT_EQ(q.IntervalStart(-1), 0);
        EXPECT_EQ(q.IntervalStart(q.NoOfIntervals()), 0);
        EXPECT_EQ(q.IntervalSum(q.NoOfIntervals()), 0);
    }
}

// One item over monthly intervals of 2021: the first three months' values.
TEST(CVNQSeries, DistributesOneItemByKindAndCase)
{
    // x2 matters for the counter rows, where x1 and x2 are the readings at d1 and d2. An expected
    // -1 means that the interval got no data; with rate input such an interval gives 0 instead.
    struct Case {
        const char* name;
        TQDataType in, out;
        TDateTime d1;
        double x1;
        TDateTime d2;
        double x2;
        double jan, feb, mar;
    };
    // Amounts are split by days. From 17 January to 18 March is 60 days, of which 15, 28 and 17
    // fall into the three months, so 90 units become 90 * 15 / 60 = 22.5, then 42 and 25.5. The
    // part of an item before the range is lost: 10 of the 20 days from 22 December lie in January,
    // which leaves 10 of 20 units. A falling counter or a negative first reading still counts as
    // data, hence 0 and not -1.
    const Case cases[] = {
        {"quantity inside January", dtQuantity, dtQuantity, day(2021, 1, 1), 30, day(2021, 1, 31), 0, 30, -1, -1},
        {"quantity split 16/30 and 14/30", dtQuantity, dtQuantity, day(2021, 1, 16), 30, day(2021, 2, 15), 0, 16, 14, -1},
        {"quantity over three months", dtQuantity, dtQuantity, day(2021, 1, 17), 90, day(2021, 3, 18), 0, 22.5, 42, 25.5},
        {"rate of 2 a day over ten days", dtRate, dtQuantity, day(2021, 1, 5), 2, day(2021, 1, 15), 0, 20, 0, 0},
        {"rate from January to April", dtRate, dtQuantity, day(2021, 1, 1), 2, day(2021, 4, 1), 0, 62, 56, 62},
        {"rate in and out: the rate itself", dtRate, dtRate, day(2021, 1, 1), 2, day(2021, 4, 1), 0, 2, 2, 2},
        {"counter 100 then 90: nothing used", dtValue, dtQuantity, day(2021, 1, 5), 100, day(2021, 1, 9), 90, 0, -1, -1},
        {"counter with a first reading below 0", dtValue, dtQuantity, day(2021, 1, 5), -5, day(2021, 1, 9), 50, 0, -1, -1},
        {"counter split by interpolation", dtValue, dtQuantity, day(2021, 1, 16), 100, day(2021, 2, 15), 160, 32, 28, -1},
        {"counter over three months", dtValue, dtQuantity, day(2021, 1, 17), 0, day(2021, 3, 18), 60, 15, 28, 17},
        {"item before the range", dtQuantity, dtQuantity, day(2020, 11, 1), 5, day(2020, 12, 1), 0, -1, -1, -1},
        {"item running into the range", dtQuantity, dtQuantity, day(2020, 12, 22), 20, day(2021, 1, 11), 0, 10, -1, -1},
        {"no input kind adds nothing", dtNone, dtQuantity, day(2021, 1, 5), 5, day(2021, 1, 9), 0, -1, -1, -1},
        // An item without duration on a boundary belongs to the interval it starts.
        {"quantity at the start of February", dtQuantity, dtQuantity, day(2021, 2, 1), 7, day(2021, 2, 1), 0, -1, 7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCVNQSeries q;
        monthly(q, c.in, c.out);
        q.AddData(c.d1, c.x1, c.d2, c.x2);
        // The boundaries come from the settings alone, so an item outside the range, or one
        // without an input kind, builds them as well.
        ASSERT_EQ(q.NoOfIntervals(), 13);
        EXPECT_NEAR(q.IntervalSum(0), c.jan, 1e-9);
        EXPECT_NEAR(q.IntervalSum(1), c.feb, 1e-9);
        EXPECT_NEAR(q.IntervalSum(2), c.mar, 1e-9);
    }
}

TEST(CVNQSeries, EmptyIntervalsReportTheNoDataMark)
{
    // The mark -1 passes through the output factor like a real sum: a factor of 2.5 turns it into
    // -2.5. A caller therefore cannot compare with -1, and for rate input an empty interval looks
    // like a true 0. DataCount tells the two apart.
    struct Case {
        const char* name;
        TQDataType in, out;
        double outValueFactor;
        double empty;
    };
    const Case cases[] = {
        {"quantity", dtQuantity, dtQuantity, 1, -1},
        {"quantity scaled", dtQuantity, dtQuantity, 2.5, -2.5},
        {"counter", dtValue, dtQuantity, 1, -1},
        {"rate to quantity", dtRate, dtQuantity, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCVNQSeries q;
        monthly(q, c.in, c.out);
        q.SetOutputValueFactor(c.outValueFactor);
        q.AddData(day(2021, 1, 2), 10, day(2021, 1, 3), 20);
        EXPECT_EQ(q.DataCount(0), 1);
        EXPECT_EQ(q.DataCount(5), 0);
        EXPECT_NEAR(q.IntervalSum(5), c.empty, Eps);
        EXPECT_NEAR(q.IntervalSum(12), c.empty, Eps); // the last boundary starts no interval
    }
}

TEST(CVNQSeries, FactorsScaleInputAndOutput)
{
    // Litres per second in, cubic metres per day: value factor 1000, time factor 86400.
    TCVNQSeries q;
    monthly(q, dtRate, dtQuantity);
    q.SetInputValueFactor(1000);
    q.SetInputTimeFactor(86400);
    // One litre per second for one day: 1 * 86400 / 1000 = 86.4. The input value factor divides
    // and the input time factor multiplies.
    q.AddData(day(2021, 1, 1), 1, day(2021, 1, 2), 0);
    EXPECT_NEAR(q.IntervalSum(0), 86.4, 1e-9);
    // The output factor multiplies and is applied when a sum is read, so it takes effect without
    // adding the data again.
    q.SetOutputValueFactor(1000);
    EXPECT_NEAR(q.IntervalSum(0), 86400, 1e-6);

    // Rate output: per day, then per hour through the output time factor.
    TCVNQSeries r;
    monthly(r, dtQuantity, dtRate);
    // 56 units over the 28 days of February are 2 a day. The output time factor divides this by
    // 24, and MaxRate is scaled the same way.
    r.AddData(day(2021, 2, 1), 56, day(2021, 3, 1), 0);
    EXPECT_NEAR(r.IntervalSum(1), 2, 1e-12);
    r.SetOutputTimeFactor(24);
    EXPECT_NEAR(r.IntervalSum(1), 2.0 / 24, 1e-12);
    EXPECT_NEAR(r.MaxRate(), 2.0 / 24, 1e-12);
}

TEST(CVNQSeries, SeveralItemsAddUpAndCount)
{
    TCVNQSeries q;
    monthly(q, dtRate, dtQuantity);
    // Rates from one row to the next, as a rate table gives them.
    q.AddData(day(2021, 1, 1), 1, day(2021, 1, 11), 0);
    // This item gives 21 days to January and 10 to February and is counted in both, so the counts
    // of the two months add up to four for three items.
    q.AddData(day(2021, 1, 11), 3, day(2021, 2, 11), 0);
    q.AddData(day(2021, 2, 11), 1, day(2021, 2, 11, 12), 0);
    EXPECT_NEAR(q.IntervalSum(0), 10 + 21 * 3, 1e-9);
    EXPECT_NEAR(q.IntervalSum(1), 10 * 3 + 0.5, 1e-9);
    EXPECT_EQ(q.DataCount(0), 2);
    EXPECT_EQ(q.DataCount(1), 2);
    // The first and the third item share the rate 1. The tolerance of 0 asks for the exact value,
    // as rate input reaches the minimum without a division by time.
    EXPECT_NEAR(q.MinRate(), 1, 0);
    EXPECT_NEAR(q.D1MinRate(), day(2021, 1, 1), Eps); // a tie keeps the earlier item
    EXPECT_NEAR(q.D2MinRate(), day(2021, 1, 11), Eps);
    EXPECT_NEAR(q.MaxRate(), 3, 0);
    EXPECT_NEAR(q.D1MaxRate(), day(2021, 1, 11), Eps);
    EXPECT_NEAR(q.D2MaxRate(), day(2021, 2, 11), Eps);
}

TEST(CVNQSeries, MinAndMaxRateByInputKind)
{
    struct Case {
        const char* name;
        TQDataType in;
        double x1, x2;
        double rate; // over two days, input value factor 2
    };
    // The input factor halves each value first. The rate stays 8 / 2 = 4; the quantity gives 4
    // over two days, and the counter (18 - 10) / 2 over two days, so both end at 2.
    const Case cases[] = {
        {"rate: the value itself", dtRate, 8, 0, 4},
        {"quantity per day", dtQuantity, 8, 0, 2},
        {"counter difference per day", dtValue, 10, 18, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCVNQSeries q;
        monthly(q, c.in, dtQuantity);
        q.SetInputValueFactor(2);
        q.AddData(day(2021, 3, 1), c.x1, day(2021, 3, 3), c.x2);
        EXPECT_NEAR(q.MinRate(), c.rate, 1e-12);
        EXPECT_NEAR(q.MaxRate(), c.rate, 1e-12);
    }
    // A quantity without duration gives no rate.
    TCVNQSeries q;
    monthly(q, dtQuantity, dtQuantity);
    q.AddData(day(2021, 3, 1), 5, day(2021, 3, 1), 0);
    // These are the start values of the search for minimum and maximum. They stay when no item
    // yields a rate, so a reader of MinRate or MaxRate has to expect them.
    EXPECT_EQ(q.MinRate(), 1e50);
    EXPECT_EQ(q.MaxRate(), -1e50);
}

TEST(CVNQSeries, AccumulateSumsTheIntervalsBefore)
{
    struct Case {
        const char* name;
        TQDataType in, out;
        std::vector<double> sums; // intervals 0 to 4
    };
    // January 31 and March 10 units; February and April have no data.
    const Case cases[] = {
        {"quantities", dtQuantity, dtQuantity, {0, 31, 31, 41, 41}},
        {"rate to quantity", dtRate, dtQuantity, {0, 31, 31, 41, 41}},
        {"rate to rate: amounts, not divided", dtRate, dtRate, {0, 31, 31, 41, 41}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCVNQSeries q;
        monthly(q, c.in, c.out);
        q.SetAccumulate(true);
        // A rate of 1 a day over 31 and 10 days gives the same 31 and 10 units as the quantities
        // below, so the rows can share their expected sums.
        if (c.in == dtRate) {
            q.AddData(day(2021, 1, 1), 1, day(2021, 2, 1), 0);
            q.AddData(day(2021, 3, 1), 1, day(2021, 3, 11), 0);
        } else {
            q.AddData(day(2021, 1, 1), 31, day(2021, 2, 1), 0);
            q.AddData(day(2021, 3, 1), 10, day(2021, 3, 11), 0);
        }
        // Interval i reports the total of the intervals before it, without its own data: January
        // gives 0 and February 31. An empty month passes the total on unchanged and does not bring
        // in its -1.
        for (size_t i = 0; i < c.sums.size(); ++i)
            EXPECT_NEAR(q.IntervalSum(int(i)), c.sums[i], 1e-9) << "interval " << i;
        // When accumulating, the closing boundary carries the total of the whole year.
        EXPECT_NEAR(q.IntervalSum(12), 41, 1e-9);
    }
}

TEST(CVNQSeries, RangeSumTakesIntervalsStartingInTheRange)
{
    TCVNQSeries q;
    monthly(q, dtQuantity, dtQuantity);
    q.AddData(day(2021, 1, 1), 31, day(2021, 2, 1), 0);
    q.AddData(day(2021, 3, 1), 10, day(2021, 3, 11), 0);
    q.AddData(day(2021, 12, 1), 4, day(2021, 12, 2), 0);
    struct Case {
        const char* name;
        TDateTime d1, d2;
        double sum;
    };
    // An interval counts whole or not at all, by its start: from 2 January on, all 31 units of
    // January are missing and 10 + 4 = 14 remain. The no-data marks stay out; the nine empty
    // months would otherwise lower the year's 45 to 36.
    const Case cases[] = {
        {"whole year", day(2021, 1, 1), day(2022, 1, 1), 45},
        {"empty February adds nothing", day(2021, 2, 1), day(2021, 4, 1), 10},
        {"end is exclusive", day(2021, 1, 1), day(2021, 3, 1), 31},
        {"start inside January skips it", day(2021, 1, 2), day(2021, 12, 31), 14},
        {"beyond the last boundary", day(2021, 12, 1), day(2023, 1, 1), 4},
        {"before the first boundary", day(2020, 1, 1), day(2020, 12, 31), 0},
        {"after the last boundary", day(2022, 1, 2), day(2022, 5, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(q.RangeSum(c.d1, c.d2), c.sum, 1e-9);
    }
    // Rate output divides by each interval's length.
    q.SetOutputDataType(dtRate);
    // The stored amounts are converted on reading, so the output type can change after the data
    // was added. January gives 31 / 31, February nothing and March 10 / 31; the result is a sum of
    // monthly rates, not the mean rate of the range.
    EXPECT_NEAR(q.RangeSum(day(2021, 1, 1), day(2021, 4, 1)), 1 + 10.0 / 31, 1e-12);
}

TEST(CVNQSeries, BoundariesWithinOneSecondAreOne)
{
    // index is what AddDate returns for the second date: the place of the boundary it fell on or
    // created. Date 0 also answers 0, which cannot be told from the index of the first boundary.
    struct Case {
        const char* name;
        TDateTime second;
        int index;
        int count;
    };
    const TDateTime first = day(2021, 5, 1, 12);
    const Case cases[] = {
        {"half a second later", day(2021, 5, 1, 12, 0, 0, 500), 0, 1},
        {"just under a second earlier", day(2021, 5, 1, 11, 59, 59, 100), 0, 1},
        {"two seconds later", day(2021, 5, 1, 12, 0, 2), 1, 2},
        {"date 0 adds nothing", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCVNQSeries q;
        EXPECT_EQ(q.AddDate(first), 0);
        EXPECT_EQ(q.AddDate(c.second), c.index);
        EXPECT_EQ(q.NoOfIntervals(), c.count);
    }
    TCVNQSeries q;
    // Without two boundaries to compare, the start value 100000 is returned. The gaps added below
    // are 2 days and 12 hours, and the smaller one is reported in days.
    EXPECT_EQ(q.MinTimeDiff(), 100000);
    q.AddDate(day(2021, 1, 1));
    q.AddDate(day(2021, 1, 3));
    q.AddDate(day(2021, 1, 3, 12));
    EXPECT_NEAR(q.MinTimeDiff(), 0.5, Eps);
}

TEST(CVNQSeries, IndividualBoundaries)
{
    TCVNQSeries q;
    q.SetIntervalType(itIndividual);
    q.SetInputDataType(dtRate);
    q.SetOutputDataType(dtRate);
    q.AddIndividualDate(day(2021, 1, 21));
    q.AddIndividualDate(day(2021, 1, 1));
    q.AddIndividualDate(day(2021, 1, 11));
    // Two units a day put 20 into the first interval and, over the five days up to 16 January, 10
    // into the second. The rate output divides by the interval's full ten days, not by the days
    // covered, which makes the second one 1.
    q.AddData(day(2021, 1, 1), 2, day(2021, 1, 16), 0); // sorts the boundaries first
    ASSERT_EQ(q.NoOfIntervals(), 3);
    EXPECT_NEAR(q.IntervalStart(0), day(2021, 1, 1), Eps);
    EXPECT_NEAR(q.IntervalStart(1), day(2021, 1, 11), Eps);
    EXPECT_NEAR(q.IntervalStart(2), day(2021, 1, 21), Eps);
    EXPECT_NEAR(q.IntervalSum(0), 2, 1e-12);     // 20 over ten days
    EXPECT_NEAR(q.IntervalSum(1), 1, 1e-12);     // 10 over ten days
    EXPECT_EQ(q.IntervalSum(2), 0);              // the last boundary starts no interval
    EXPECT_EQ(q.IntervalSum(3), 0);

    // Values given per boundary; a value without a date is dropped instead of
    // overwriting the first boundary's.
    TCVNQSeries v;
    v.SetIntervalType(itIndividual);
    v.SetInputDataType(dtQuantity);
    v.SetOutputDataType(dtQuantity);
    v.SetInputValueFactor(2);
    v.AddIndividualData(day(2021, 1, 1), 8);
    v.AddIndividualData(day(2021, 2, 1), 6);
    v.AddIndividualData(0, 100);
    // Here a value belongs to its boundary, so the last boundary has a sum too, unlike in the
    // series above. The input factor halves 8 and 6 to 4 and 3, and these values also serve as the
    // largest and smallest rate, with no division by time.
    ASSERT_EQ(v.NoOfIntervals(), 2);
    EXPECT_EQ(v.IntervalSum(0), 4);
    EXPECT_EQ(v.IntervalSum(1), 3);
    EXPECT_EQ(v.MinRate(), 3);
    EXPECT_EQ(v.MaxRate(), 4);
    EXPECT_NEAR(v.D1MaxRate(), day(2021, 1, 1), Eps);
}

TEST(CVNQSeries, ResetKeepsTheSettings)
{
    TCVNQSeries q;
    monthly(q, dtQuantity, dtQuantity);
    q.SetOutputValueFactor(3);
    q.AddData(day(2021, 1, 5), 10, day(2021, 1, 6), 0);
    EXPECT_EQ(q.IntervalSum(0), 30);
    // Drops the boundaries, the sums and the extreme rates; the type, the range and the factors
    // stay, so the next AddData builds the same 13 boundaries again.
    q.Reset();
    EXPECT_FALSE(q.IntervalsCreated());
    EXPECT_EQ(q.NoOfIntervals(), 0);
    EXPECT_EQ(q.IntervalSum(0), 0);
    // The start value of the maximum is also scaled by the output factor, so a check for "no rate
    // yet" has to allow for the factor.
    EXPECT_EQ(q.MaxRate(), -1e50 * 3);
    EXPECT_EQ(q.IntervalType(), itMonth);
    q.AddData(day(2021, 2, 5), 1, day(2021, 2, 6), 0);
    EXPECT_EQ(q.NoOfIntervals(), 13);
    // January is empty again, shown as the mark -1 times 3; the 10 units from before the Reset are
    // gone.
    EXPECT_EQ(q.IntervalSum(0), -3);
    EXPECT_EQ(q.IntervalSum(1), 3);

    TCVNQSeries* owned = new TCVNQSeries;
    // Free takes the pointer by reference and clears it, which is why the second call meets a null
    // pointer.
    TCVNQSeries::Free(owned);
    EXPECT_EQ(owned, nullptr);
    TCVNQSeries::Free(owned); // a missing instance is fine
}

TEST(CVNQSeries, SortDatesAndIsInRange)
{
    struct Case {
        std::vector<TDateTime> in;
        int high;
        std::vector<TDateTime> out;
    };
    // The second argument is the highest index to sort, inclusive, not a count: with 1 the third
    // element stays in place, and an empty list goes with -1. Equal dates are all kept.
    const Case cases[] = {
        {{2, 1}, 1, {1, 2}},
        {{5, 4, 3, 2, 1}, 4, {1, 2, 3, 4, 5}},
        {{3, 9, 1, 7, 1, 8, 2}, 6, {1, 1, 2, 3, 7, 8, 9}},
        {{3, 2, 1}, 1, {2, 3, 1}}, // only up to the highest index given
        {{}, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<TDateTime> d = c.in;
        SortDates(d, c.high);
        EXPECT_EQ(d, c.out);
    }
    // Both ends belong to the range, whereas RangeSum leaves its end out.
    EXPECT_TRUE(IsInRange(1, 1, 2));
    EXPECT_TRUE(IsInRange(2, 1, 2));
    EXPECT_FALSE(IsInRange(2.0001, 1, 2));
    EXPECT_FALSE(IsInRange(0.9999, 1, 2));
}
