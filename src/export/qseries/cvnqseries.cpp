/*
 * Spreads rates, quantities or counter readings over consecutive time intervals and returns sums
 * or rates per interval. fDates holds the boundaries: interval i runs from fDates[i] to fDates[i +
 * 1], and fValues and fDataCount are indexed alike. The first AddData creates the intervals, so
 * range, type and individual boundaries must be set before it; AddIndividualData stores values
 * directly at their dates instead. Input factors are applied when data is stored, output factors
 * when results are read.
 */
#include "export/qseries/cvnqseries.h"

#include "export/qseries/cvnseriesutils.h"

#include <algorithm>
#include <cmath>

namespace {

// MinTimeDiff returns this when there are fewer than two boundaries; larger gaps, in days, are
// capped to it.
constexpr double NoDiff = 100000.0;

} // namespace

TCVNQSeries::TCVNQSeries()
{
    Reset();
}

TCVNQSeries::~TCVNQSeries()
{
    Reset();
}

void TCVNQSeries::Free(TCVNQSeries*& instance)
{
    delete instance;
    instance = nullptr;
}

// Drops boundaries, data and extremes but keeps range, interval type and factors, so the next
// AddData builds the intervals anew from these settings.
void TCVNQSeries::Reset()
{
    fDates.clear();
    fValues.clear();
    fDataCount.clear();
    fIntervalsCreated = false;
    // The limits start the wrong way round so that the first ordinary rate sets both.
    fMinrate = 1e50;
    fMaxrate = -1e50;
    fD1MinRate = fD2MinRate = fD1MaxRate = fD2MaxRate = 0;
}

double TCVNQSeries::MinRate() const
{
    return fMinrate * fOutValueFact / fOutTimeFact;
}

double TCVNQSeries::MaxRate() const
{
    return fMaxrate * fOutValueFact / fOutTimeFact;
}

double TCVNQSeries::MinTimeDiff() const
{
    double result = NoDiff;
    for (size_t i = 1; i < fDates.size(); ++i)
        result = std::min(result, fDates[i] - fDates[i - 1]);
    return result;
}

int TCVNQSeries::DataCount(int it) const
{
    return it >= 0 && it < int(fDataCount.size()) ? fDataCount[size_t(it)] : 0;
}

// AddDate adds a boundary without a slot, so fValues can be shorter than fDates; such an index
// gives NoData.
double TCVNQSeries::Slot(int i) const
{
    return i >= 0 && i < int(fValues.size()) ? fValues[size_t(i)] : NoData;
}

// Not checked: boundary i + 1 must exist, so callers have to exclude the last boundary.
double TCVNQSeries::IntervalLength(int i) const
{
    return fDates[size_t(i) + 1] - fDates[size_t(i)];
}

// A date within about a second of a known boundary returns that boundary's index, so rounding in
// date arithmetic creates no tiny intervals. New dates go to the end unsorted. The date 0 returns
// index 0 without adding anything.
int TCVNQSeries::AddDate(TDateTime dt)
{
    if (dt == 0)
        return 0;
    for (size_t i = 0; i < fDates.size(); ++i) {
        if (IsInRange(dt, fDates[i] - OneSecond, fDates[i] + OneSecond))
            return int(i);
    }
    fDates.push_back(dt);
    return int(fDates.size()) - 1;
}

void TCVNQSeries::AddIndividualData(TDateTime dt, double x)
{
    // A missing date would land on the first boundary and overwrite its value.
    if (dt == 0)
        return;
    const int i = AddDate(dt);
    if (int(fValues.size()) < i + 1)
        fValues.resize(size_t(i) + 1, NoData);
    if (int(fDataCount.size()) < i + 1)
        fDataCount.resize(size_t(i) + 1, 0);
    // Replaces and does not add: a second value for the same date wins, and its count stays 1.
    fValues[size_t(i)] = x / fInValueFact * fInTimeFact;
    fDataCount[size_t(i)] = 1;
    UpdateMinMax(fValues[size_t(i)], dt, dt);
}

// Week and month give the first full interval starting on or after the day of a. Kinds without a
// calendar rule return false with e = 0, and CreateIntervals then uses the given boundaries.
bool TCVNQSeries::GetIntervalBounds(TIntervalType type, TDateTime a, TDateTime& s, TDateTime& e)
{
    s = a;
    e = 0;
    switch (type) {
    case itDay:
        e = a + 1;
        return true;
    case itWeek: {
        // Wednesday is 4, so (2 - 4 + 7) % 7 = 5 days lead to the next Monday; a Monday gives 0
        // and stays.
        const int toMonday = (2 - DayOfWeek(a) + 7) % 7; // DayOfWeek: Sunday 1, Monday 2
        s = a + toMonday;
        e = s + 7;
        return true;
    }
    case itMonth: {
        const TDateTime time = TimeOf(a);
        int y, m, d;
        DecodeDate(a, y, m, d);
        // A begun month is skipped: 15 March gives 1 April to 1 May, with the time of day kept.
        if (d != 1) {
            const TDateTime next = IncMonth(EncodeDate(y, m, 1), 1);
            DecodeDate(next, y, m, d);
        }
        s = EncodeDate(y, m, 1) + time;
        e = IncMonth(EncodeDate(y, m, 1), 1) + time;
        return true;
    }
    case itYear: {
        // Unlike week and month this goes back: 15 March 2023 gives 1 January 2023 to 1 January
        // 2024, without a time of day.
        const int y = YearOf(a);
        s = EncodeDate(y, 1, 1);
        e = EncodeDate(y + 1, 1, 1);
        return true;
    }
    case itNone:
    case itIndividual:
    case itRaw:
        break;
    }
    return false;
}

void TCVNQSeries::CreateIntervals()
{
    TDateTime s = 0;
    TDateTime e = 0;
    if (GetIntervalBounds(fIntervalType, fStartRange, s, e)) {
        if (s < fEndRange) {
            fStartRange = s;
            AddDate(s);
            // Only whole intervals are added. Months from 15 January to 10 April give the
            // boundaries 1 February, 1 March and 1 April; the next end, 1 May, lies beyond the
            // range.
            while (e <= fEndRange) {
                AddDate(e);
                GetIntervalBounds(fIntervalType, e, s, e);
            }
        }
    } else {
        // Individual boundaries (and the kinds without an end bound, which
        // then work on the boundaries given one by one as well).
        SortDates(fDates, int(fDates.size()) - 1);
    }
    fValues.assign(fDates.size(), NoData);
    fDataCount.assign(fDates.size(), 0);
    fIntervalsCreated = true;
}

void TCVNQSeries::EnsureSlots()
{
    if (fValues.size() < fDates.size())
        fValues.resize(fDates.size(), NoData);
    if (fDataCount.size() < fDates.size())
        fDataCount.resize(fDates.size(), 0);
}

// Lets shares be added to a slot that still holds the no-data mark, which must be negative for
// this test to catch it.
void TCVNQSeries::ResetEmptyInterval(int i)
{
    if (fValues[size_t(i)] < 0)
        fValues[size_t(i)] = 0;
}

void TCVNQSeries::UpdateMinMax(double x, TDateTime d1, TDateTime d2)
{
    if (x < fMinrate) {
        fMinrate = x;
        fD1MinRate = d1;
        fD2MinRate = d2;
    }
    if (x > fMaxrate) {
        fMaxrate = x;
        fD1MaxRate = d1;
        fD2MaxRate = d2;
    }
}

// Expects d1 <= d2; x2 matters only for dtValue. Each interval gets the share that falls into it:
// a quantity of 30 from day 0 to day 3 adds (2 - 1) * 30 / 3 = 10 to the interval from day 1 to
// day 2, with a value factor of 1.
void TCVNQSeries::AddData(TDateTime d1, double x1, TDateTime d2, double x2)
{
    if (!fIntervalsCreated)
        CreateIntervals();
    EnsureSlots();
    if (fDates.empty())
        return; // no interval to take the item
    if (d1 > fDates.back() || d2 < fDates.front())
        return;

    const double vf = fInValueFact;
    const double tf = fInTimeFact;
    // Below one second no rate is derived from the item, as the division by its duration would
    // give a huge or infinite extreme.
    const bool spansTime = std::fabs(d2 - d1) >= OneSecond;
    switch (fInDataType) {
    case dtValue:
        if (x1 > 0 && x1 > x2)
            x2 = x1; // a falling counter counts as standing still
        else if (x1 < 0)
            x1 = x2;
        if (spansTime)
            UpdateMinMax(((x2 - x1) / vf) / (d2 - d1), d1, d2);
        break;
    case dtQuantity:
        if (spansTime)
            UpdateMinMax((x1 / vf) / (d2 - d1), d1, d2);
        break;
    case dtRate:
        UpdateMinMax(x1 / vf, d1, d2);
        break;
    case dtNone:
        return;
    }

    // Interpolates the counter linearly between its two readings. An item with d1 == d2 is handled
    // by the "inside" case and so never divides by zero here.
    const auto reading = [&](TDateTime t) { return x1 + (t - d1) * (x2 - x1) / (d2 - d1); };
    const int intervals = int(fDates.size()) - 1;
    for (int i = 0; i < intervals; ++i) {
        const TDateTime b0 = fDates[size_t(i)];
        const TDateTime b1 = fDates[size_t(i) + 1];
        // An item without duration belongs to the interval it lies in, also
        // when it lies on the interval's start.
        const bool overlaps = (d1 < b1 && b0 < d2) || (d1 == d2 && b0 <= d1 && d1 < b1);
        if (!overlaps)
            continue;
        ResetEmptyInterval(i);
        ++fDataCount[size_t(i)];
        double share = 0;
        if (b0 <= d1 && d2 <= b1) { // inside
            switch (fInDataType) {
            case dtRate: share = (d2 - d1) * x1 / vf * tf; break;
            case dtQuantity: share = x1 / vf; break;
            case dtValue: share = (x2 - x1) / vf; break;
            case dtNone: break;
            }
            fValues[size_t(i)] += share;
            // The item lies wholly in this interval, so no later one can get a share.
            break;
        }
        if (b0 <= d1) { // runs out of the interval
            switch (fInDataType) {
            case dtRate: share = (b1 - d1) * x1 / vf * tf; break;
            case dtQuantity: share = (b1 - d1) * x1 / vf / (d2 - d1); break;
            case dtValue: share = (reading(b1) - x1) / vf; break;
            case dtNone: break;
            }
        } else if (d2 <= b1) { // runs into the interval
            switch (fInDataType) {
            case dtRate: share = (d2 - b0) * x1 / vf * tf; break;
            case dtQuantity: share = (d2 - b0) * x1 / vf / (d2 - d1); break;
            case dtValue: share = (x2 - reading(b0)) / vf; break;
            case dtNone: break;
            }
        } else { // spans the interval
            switch (fInDataType) {
            case dtRate: share = (b1 - b0) * x1 / vf * tf; break;
            case dtQuantity: share = (b1 - b0) * x1 / vf / (d2 - d1); break;
            case dtValue: share = (reading(b1) - reading(b0)) / vf; break;
            case dtNone: break;
            }
        }
        fValues[size_t(i)] += share;
    }
}

TDateTime TCVNQSeries::IntervalStart(int it) const
{
    return it >= 0 && it < int(fDates.size()) ? fDates[size_t(it)] : 0;
}

double TCVNQSeries::IntervalSum(int it) const
{
    const int n = int(fDates.size());
    if (it < 0 || it >= n)
        return 0;
    const bool startsInterval = it < n - 1; // the last boundary starts none
    // Stands before the accumulation test, so fAccumulate has no effect on this combination.
    if (fIntervalType == itIndividual && fInDataType == dtRate && fOutDataType == dtRate)
        return startsInterval ? Slot(it) * fOutValueFact / (IntervalLength(it) * fOutTimeFact) : 0;
    // Sums the intervals before boundary it: index 0 gives 0 and the last boundary gives the
    // total.
    if (fAccumulate) {
        // Intervals without data carry the no-data mark, which is no amount.
        double sum = 0;
        for (int j = 0; j < it; ++j) {
            if (DataCount(j) > 0)
                sum += Slot(j) * fOutValueFact;
        }
        return sum;
    }
    if (fInDataType == dtRate && fOutDataType == dtQuantity && DataCount(it) == 0)
        return 0;
    double result = Slot(it) * fOutValueFact;
    if (fOutDataType == dtRate) {
        result /= fOutTimeFact;
        // The last boundary has no length to divide by.
        if (startsInterval)
            result /= IntervalLength(it);
    }
    return result;
}

// An interval counts whole, by its start: d1 <= start < d2. With daily boundaries 1 to 5, the
// range 2 to 4 takes the intervals starting at 2 and 3.
double TCVNQSeries::RangeSum(TDateTime d1, TDateTime d2) const
{
    const int n = int(fDates.size());
    if (n == 0 || d2 < fDates.front() || d1 > fDates.back())
        return 0;
    double sum = 0;
    // Only intervals with data count: the no-data mark is no amount, and the
    // last boundary starts no interval.
    for (int i = 0; i < n - 1; ++i) {
        const TDateTime b = fDates[size_t(i)];
        if (b < d1)
            continue;
        // Ending here relies on ascending boundaries.
        if (b >= d2)
            break;
        if (DataCount(i) == 0)
            continue;
        double v = Slot(i) * fOutValueFact;
        // For rate output this adds up the rates of the intervals; it does not average them.
        if (fOutDataType == dtRate)
            v = v / fOutTimeFact / IntervalLength(i);
        sum += v;
    }
    return sum;
}
