#include "export/qseries/cvnseriesutils.h"

#include <algorithm>
#include <utility>

void SortDates(std::vector<TDateTime>& dates, int highIndex)
{
    const int n = std::min(highIndex, int(dates.size()) - 1);
    if (n < 1)
        return;
    for (int gap = n / 2; gap > 0; gap /= 2) {
        bool swapped = true;
        // Each gap pass repeats until no pair at that distance is out of order.
        while (swapped) {
            swapped = false;
            for (int i = 0; i + gap <= n; ++i) {
                if (dates[size_t(i)] > dates[size_t(i + gap)]) {
                    std::swap(dates[size_t(i)], dates[size_t(i + gap)]);
                    swapped = true;
                }
            }
        }
    }
    // A gap of 1 is reached only when n >= 2; with two dates sort the pair.
    if (n == 1 && dates[0] > dates[1])
        std::swap(dates[0], dates[1]);
}

bool IsInRange(double x, double lower, double upper)
{
    return lower <= x && x <= upper;
}
