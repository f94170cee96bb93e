#include "import/common/latestdates.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"

#include <memory>

namespace {

void note(QHash<int, TDateTime>& dates, int wellID, TDateTime date)
{
    auto it = dates.find(wellID);
    if (it == dates.end())
        dates.insert(wellID, date);
    else if (date > *it)
        *it = date;
}

// The stored date of the well's field; false when it is empty or unreadable.
bool storedDate(TDM& dm, const QString& field, int wellID, TDateTime& value)
{
    std::unique_ptr<TBetterADODataSet> q(CreateForwardOnlyDataSet(dm.conAQX, true));
    q->SetCommandText(QStringLiteral("select %1 from AQX_MSStamm where ID=%2").arg(field).arg(wellID));
    try {
        q->Open();
        if (q->Eof())
            return false;
        TField* f = q->FieldByName(field);
        if (f->IsNull())
            return false;
        value = f->AsDateTime();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

template <typename Update>
void writeDates(TDM& dm, const QString& field, const QHash<int, TDateTime>& dates, Update update)
{
    for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
        TDateTime stored = 0;
        if (storedDate(dm, field, it.key(), stored) && stored >= it.value())
            continue;
        update(it.key(), it.value());
    }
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
    writeDates(dm, QStringLiteral("LetzteBeprobung"), FSampling,
               [&dm](int well, TDateTime date) { dm.UpdateLastProbe(well, date); });
    writeDates(dm, QStringLiteral("LetzteMessung"), FLevel,
               [&dm](int well, TDateTime date) { dm.UpdateLastLevel(well, date); });
    FSampling.clear();
    FLevel.clear();
}
