#pragma once
// The interval kinds and data kinds of the quantity series.

// How a series divides its range into intervals.
enum TIntervalType { itNone = 0, itDay = 1, itWeek = 2, itMonth = 3, itYear = 4, itIndividual = 5, itRaw = 6 };

// As input: dtRate a rate valid over a period, dtQuantity an amount that
// accrued over a period, dtValue two readings of a cumulative counter at the
// ends of a period. As output: dtRate amounts per time, dtQuantity amounts.
enum TQDataType { dtNone = 0, dtRate = 1, dtQuantity = 2, dtValue = 3 };
