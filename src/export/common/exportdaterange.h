#pragma once
// The date range of an export: the user's start and end day and the SQL
// condition that selects the measurement dates in it.
//
// Both days are required and the start may not lie after the end; a range of
// one day is valid. The upper bound differs by format:
//   WholeEndDay    start <= t < end + 1 day: the end day is included whole,
//                  midnight of the next day is not;
//   BeforeEnd      start <= t < end;
//   EndPlusFraction start <= t <= end + 0.9999 day.
// Dates go into the SQL text as dialect date literals.

#include "platform/rtl/sysutils.h"

#include <QString>

enum class TDateRangeBound { WholeEndDay, BeforeEnd, EndPlusFraction };

struct TExportDateRange {
    TDateTime Start = 0; // 0: not given
    TDateTime End = 0;   // 0: not given

    // Empty when the range is usable, else the German message for the user.
    QString Check() const;
    bool IsValid() const { return Check().isEmpty(); }

    // The first moment after the range's upper bound for the bound kind
    // (WholeEndDay: the next day's midnight).
    TDateTime UpperBound(TDateRangeBound bound) const;
    // Whether a moment lies in the range (the same rule as the condition).
    bool Contains(TDateTime value, TDateRangeBound bound) const;

    // "<column> >= <start> and <column> < <upper>" (EndPlusFraction: "<=")
    // with the literals of the database format. The column is a name from the
    // caller's code, never user text.
    QString SqlCondition(const QString& column, TDateRangeBound bound, const QString& dbFormat) const;
};

// The German messages of Check().
QString DateRangeMissingText();
QString DateRangeOrderText();
