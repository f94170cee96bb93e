#pragma once
// A quantity series: time-bound data (rates, quantities accrued over a
// period, or pairs of counter readings) distributed onto a row of consecutive
// intervals (days, weeks, months, years, or boundaries given one by one),
// with per-interval values, sums over a date range and the smallest and
// largest rate seen.
//
// Boundaries are day numbers with the time as fraction; interval i runs from
// boundary i to boundary i+1, so the last boundary starts no interval. Slot i
// holds the amount of interval i in input units; -1 marks an interval that no
// item touched.
//
// Use: set the kinds, the range and the factors, then AddData for every item
// (the first call builds the intervals from the settings), then read
// IntervalSum, IntervalStart, RangeSum, MinRate and MaxRate. Reset returns to
// the unbuilt state and keeps the settings, so one series serves several
// wells in turn.

#include "export/qseries/cvndatatypes.h"
#include "platform/rtl/sysutils.h"

#include <vector>

class TCVNQSeries {
public:
    TCVNQSeries();
    ~TCVNQSeries();
    TCVNQSeries(const TCVNQSeries&) = delete;
    TCVNQSeries& operator=(const TCVNQSeries&) = delete;
    static void Free(TCVNQSeries*& instance);

    // The value of a slot that no data item touched.
    static constexpr double NoData = -1.0;

    // --- settings (set before the first AddData) ---------------------------------
    TIntervalType IntervalType() const { return fIntervalType; }
    void SetIntervalType(TIntervalType value) { fIntervalType = value; }
    TQDataType InputDataType() const { return fInDataType; }
    void SetInputDataType(TQDataType value) { fInDataType = value; }
    TQDataType OutputDataType() const { return fOutDataType; }
    void SetOutputDataType(TQDataType value) { fOutDataType = value; }
    TDateTime StartRange() const { return fStartRange; }
    void SetStartRange(TDateTime value) { fStartRange = value; }
    TDateTime EndRange() const { return fEndRange; }
    void SetEndRange(TDateTime value) { fEndRange = value; }
    double InputTimeFactor() const { return fInTimeFact; }
    void SetInputTimeFactor(double value) { fInTimeFact = value; }
    double InputValueFactor() const { return fInValueFact; }
    void SetInputValueFactor(double value) { fInValueFact = value; }
    double OutputTimeFactor() const { return fOutTimeFact; }
    void SetOutputTimeFactor(double value) { fOutTimeFact = value; }
    double OutputValueFactor() const { return fOutValueFact; }
    void SetOutputValueFactor(double value) { fOutValueFact = value; }
    bool Accumulate() const { return fAccumulate; }
    void SetAccumulate(bool value) { fAccumulate = value; }

    // --- results ---------------------------------------------------------------------
    // The number of boundaries (one more than the number of intervals).
    int NoOfIntervals() const { return int(fDates.size()); }
    double MinRate() const;
    double MaxRate() const;
    TDateTime D1MinRate() const { return fD1MinRate; }
    TDateTime D2MinRate() const { return fD2MinRate; }
    TDateTime D1MaxRate() const { return fD1MaxRate; }
    TDateTime D2MaxRate() const { return fD2MaxRate; }
    // The smallest distance between consecutive boundaries in days; 100000
    // with fewer than two boundaries.
    double MinTimeDiff() const;
    bool IntervalsCreated() const { return fIntervalsCreated; }
    // How many data items overlapped interval it (0 outside).
    int DataCount(int it) const;

    // --- operations ----------------------------------------------------------------------
    // Empties boundaries and slots and the min/max rate; the settings stay.
    void Reset();
    // The index of the boundary within 1 second of dt (the first such), else
    // dt is appended and its new index answered. A dt of 0 adds nothing and
    // answers 0.
    int AddDate(TDateTime dt);
    int AddIndividualDate(TDateTime dt) { return AddDate(dt); }
    // A value for the interval that starts at dt (individual boundaries). A dt
    // of 0 names no boundary and is ignored.
    void AddIndividualData(TDateTime dt, double x);
    // One data item over [d1, d2]: a rate x1, a quantity x1, or the counter
    // readings x1 at d1 and x2 at d2, by the input kind.
    void AddData(TDateTime d1, double x1, TDateTime d2, double x2);

    // Boundary it; 0 outside the boundaries.
    TDateTime IntervalStart(int it) const;
    // The value of interval it in output units.
    double IntervalSum(int it) const;
    // The sum of the intervals with data that start in [d1, d2).
    double RangeSum(TDateTime d1, TDateTime d2) const;

    // The interval bounds of a kind for a date: start s and end e (e is 0
    // for the kinds without an end bound). Answers whether there is an end.
    static bool GetIntervalBounds(TIntervalType type, TDateTime a, TDateTime& s, TDateTime& e);

private:
    void CreateIntervals();
    void EnsureSlots();
    void ResetEmptyInterval(int i);
    void UpdateMinMax(double x, TDateTime d1, TDateTime d2);
    double Slot(int i) const;
    double IntervalLength(int i) const;

    std::vector<TDateTime> fDates;
    std::vector<double> fValues;
    std::vector<int> fDataCount;
    TIntervalType fIntervalType = itNone;
    TQDataType fInDataType = dtNone;
    TQDataType fOutDataType = dtNone;
    bool fIntervalsCreated = false;
    TDateTime fStartRange = 0;
    TDateTime fEndRange = 0;
    double fInTimeFact = 1.0;
    double fInValueFact = 1.0;
    double fOutTimeFact = 1.0;
    double fOutValueFact = 1.0;
    bool fAccumulate = false;
    double fMinrate = 1e50;
    double fMaxrate = -1e50;
    TDateTime fD1MinRate = 0;
    TDateTime fD2MinRate = 0;
    TDateTime fD1MaxRate = 0;
    TDateTime fD2MaxRate = 0;
};
