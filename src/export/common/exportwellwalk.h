#pragma once
// The walk every export makes over the selected wells: the IDs of the list in
// its order, each located in the in-memory well table (mtblWells), whose
// current row then holds the well's numbers, height and type. A well that the
// table does not hold is reported once ("Fehler: ...") and skipped, so no
// export ever writes another well's data under its ID.
//
// While the walk runs the table's controls are disabled; afterwards (also
// when the visit throws) they are enabled again and the table stands on its
// first row.

#include <QString>
#include <functional>

class TDataSet;
class TIntegerList;
class TExportMessages;

struct TExportWell {
    int Index = 0;          // position in the selected-well list (from 0)
    int ID = 0;             // the well's ID
    TDataSet* Row = nullptr; // the well table on the well's row

    // The text of a column of the well's row (KennNr, KennNr2, Bezeichnung,
    // ...); empty for a column the table does not have.
    QString Text(const QString& fieldName) const;
};

// Visits every selected well found in the table; answers the number visited.
int WalkSelectedWells(const TIntegerList& wellIDs, TDataSet* wells, TExportMessages* messages,
                      const std::function<void(const TExportWell&)>& visit);

// The message for a selected well the table does not hold.
QString WellNotListedText(int wellID);
