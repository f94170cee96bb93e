#pragma once
// Small helpers of the quantity series: sorting boundaries and a range test.

#include "platform/rtl/sysutils.h"

#include <vector>

// Shell sort of dates[0..highIndex] in ascending order (gaps highIndex div 2,
// div 4, ... down to 1). Indexes beyond the vector are ignored.
void SortDates(std::vector<TDateTime>& dates, int highIndex);

// lower <= x <= upper, both ends inclusive.
bool IsInRange(double x, double lower, double upper);
