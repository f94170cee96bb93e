/*
 * Collects the latest date per well, samplings apart from levels, until Write passes them to the
 * data module. An exception during Write leaves the collected dates in place, as clearing comes
 * last.
 */
#include "import/common/latestdates.h"

#include "app/datamodule.h"

namespace {

// The order of calls does not matter: 3 May, 1 May, 7 May leaves 7 May.
void note(QHash<int, TDateTime>& dates, int wellID, TDateTime date)
{
    auto it = dates.find(wellID);
    if (it == dates.end())
        dates.insert(wellID, date);
    else if (date > *it)
        *it = date;
}

} // namespace

void TLatestDates::NoteSampling(int wellID, TDateTime date)
{
    note(FSampling, wellID, date);
}

void TLatestDates::NoteLevel(int wellID, TDateTime date)
{
    note(FLevel, wellID, date);
}

void TLatestDates::Write(TDM& dm)
{
    // The record operations move each date forward only.
    for (auto it = FSampling.cbegin(); it != FSampling.cend(); ++it)
        dm.UpdateLastProbe(it.key(), it.value());
    for (auto it = FLevel.cbegin(); it != FLevel.cend(); ++it)
        dm.UpdateLastLevel(it.key(), it.value());
    FSampling.clear();
    FLevel.clear();
}
