/*
 * Writes one lab value for an event once its unit and parameter have been resolved against the
 * relation file and the project's catalogs. The Locate calls move the current row of datasets that
 * belong to the data module, and the parameter's IDs are read from the row found. A failed lookup
 * adds an error and returns before anything is written.
 */
#include "import/common/labanalysis.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "import/common/importmessages.h"
#include "import/common/importresolver.h"
#include "platform/rtl/sysutils.h"
#include "relation/sampleimportexport.h"

bool WriteLabAnalysis(TDM& dm, TSampleImportExport& relations, TImportMessages& messages,
                      const QString& systemTag, const TLabAnalysis& a)
{
    QString paramEx, unitEx, methodEx;
    relations.ExternalParamDataFromInternalName(a.Name, paramEx, unitEx, methodEx);
    // The dash stays when the relations give no external unit. It is looked up in the catalog like
    // any other unit, so it must exist there.
    QString unit = QStringLiteral("-");
    if (!unitEx.isEmpty()) {
        unit = relations.InternalUnitName(unitEx);
        if (unit.isEmpty()) {
            messages.Error(Format(QStringLiteral("Für die Einheit mit der %s-Bezeichnung \"%s\" wurde in der "
                                                 "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                                  {systemTag, unitEx}),
                           TImportMessages::Once);
            return false;
        }
    }
    if (!dm._qryEinheiten->Locate(QStringLiteral("Einheit"), unit, loCaseInsensitive)) {
        messages.Error(Format(QStringLiteral("Die Einheit \"%s\" (%s-Einheit \"%s\") wurde in Aquenta nicht gefunden"),
                              {unit, systemTag, unitEx}),
                       TImportMessages::Once);
        return false;
    }
    // No options are passed here, while the unit lookup above asks for case to be ignored.
    if (!dm._qryParams->Locate(QStringLiteral("ParameterKuerzel"), a.Name, {})) {
        messages.Error(Format(QStringLiteral("Das Parameter-Kürzel \"%s\" wurde in Aquenta nicht gefunden"), {a.Name}),
                       TImportMessages::Once);
        return false;
    }
    // Both IDs come from the row Locate has just found, so nothing may move this dataset in
    // between.
    const int paramID = dm._qryParams->FieldByName(QStringLiteral("ID"))->AsInteger();
    const int methodID = dm._qryParams->FieldByName(QStringLiteral("StdMethod_ID"))->AsInteger();
    // The check takes only event and parameter, so a stored value stays even if the new one
    // differs. This false comes without a message; callers cannot read it as an error.
    if (dm.CheckAnalysis(a.EventID, paramID))
        return false; // a value already there stays
    if (dm.InsertAnalysis(a.EventID, paramID, a.Value, unit, a.Extra, methodID))
        return true;
    messages.Error(Format(QStringLiteral("Zeile %d: Der Wert von %s konnte nicht geschrieben werden"),
                          {a.LineNumber, a.Name})
                   + TImportResolver::Reason(dm.LastRecordError()));
    return false;
}
