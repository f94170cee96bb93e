/*
 * Walks a list of well IDs and calls the visitor with the well table standing on each found row.
 * TExportWell holds a pointer to that shared table, not a copy of the row, so Text gives the
 * well's data only while the table stays there; read what is needed during the visit.
 */
#include "export/common/exportwellwalk.h"

#include "export/common/exportmessages.h"
#include "lib/integerlist.h"
#include "platform/ado/dataset.h"

namespace {

class TControlsGuard {
public:
    explicit TControlsGuard(TDataSet* ds) : FDataSet(ds) { FDataSet->DisableControls(); }
    ~TControlsGuard()
    {
        // This also runs while an exception from a visit is passing through, and a second one
        // leaving the destructor would end the program, so failures here are swallowed.
        try {
            FDataSet->EnableControls();
            if (FDataSet->Active())
                FDataSet->First();
        } catch (...) {
        }
    }
    TControlsGuard(const TControlsGuard&) = delete;
    TControlsGuard& operator=(const TControlsGuard&) = delete;

private:
    TDataSet* FDataSet;
};

} // namespace

QString TExportWell::Text(const QString& fieldName) const
{
    if (!Row || fieldName.isEmpty())
        return QString();
    TField* f = Row->FindField(fieldName);
    return f ? f->AsString() : QString();
}

QString WellNotListedText(int wellID)
{
    return QStringLiteral("Die Messstelle mit der ID %1 ist nicht in der Messstellen-Auswahl enthalten und wurde nicht "
                          "exportiert.")
        .arg(wellID);
}

int WalkSelectedWells(const TIntegerList& wellIDs, TDataSet* wells, TExportMessages* messages,
                      const std::function<void(const TExportWell&)>& visit)
{
    // Without a table nothing is visited and no ID is reported as missing.
    if (!wells)
        return 0;
    TControlsGuard guard(wells);
    // A table opened here stays open after the walk.
    if (!wells->Active())
        wells->Open();
    wells->First();
    int visited = 0;
    for (int i = 0; i < wellIDs.Count(); ++i) {
        const int id = wellIDs.GetValue(i);
        if (!wells->Locate(QStringLiteral("ID"), id, {})) {
            if (messages)
                messages->Error(WellNotListedText(id));
            continue;
        }
        TExportWell well;
        // Index is the position in the list, not a count of visits: with IDs 5, 9, 7 and no row
        // for 9, the visits get 0 and 2 and the result is 2.
        well.Index = i;
        well.ID = id;
        well.Row = wells;
        visit(well);
        ++visited;
    }
    return visited;
}
