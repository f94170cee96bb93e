/*
 * Resolves a TEIS 2 key in four steps: project name, catalog row, unit name, unit row. The first
 * step that fails sets the state and ends the search, and fields filled up to then stay filled.
 * Find puts a cache in front of this.
 */
#include "import/teis2/teis2paramlookup.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "relation/sampleimportexport.h"

TTeis2ParamLookup::TTeis2ParamLookup(TDM& dm, TSampleImportExport& relations, const QString& column)
    : FDM(dm)
    , FRelations(relations)
    , FColumn(column)
{
}

TTeis2Parameter TTeis2ParamLookup::Find(const QString& key)
{
    // Failures are cached as well, so a key that was not found stays so for this object's life,
    // even if the catalog changes.
    const auto it = FCache.constFind(key);
    if (it != FCache.constEnd())
        return *it;
    const TTeis2Parameter p = Resolve(key);
    FCache.insert(key, p);
    return p;
}

TTeis2Parameter TTeis2ParamLookup::Resolve(const QString& key)
{
    TTeis2Parameter p;
    p.Name = FRelations.InternalParamName(key);
    if (p.Name.isEmpty()) {
        p.State = TTeis2Parameter::NotInRelation;
        return p;
    }
    TBetterADODataSet* params = FDM._qryParams;
    // Locate moves the shared parameter query to the match; the ID and method below are read from
    // that row.
    if (!params->Locate(FColumn, p.Name, {})) {
        p.State = TTeis2Parameter::NotInDatabase;
        return p;
    }
    p.ParamID = params->FieldByName(QStringLiteral("ID"))->AsInteger();
    if (TField* method = params->FindField(QStringLiteral("StdMethod_ID")))
        p.StdMethodID = method->AsInteger(); // Null reads 0

    QString paramEx, methodEx;
    FRelations.ExternalParamDataFromInternalName(p.Name, paramEx, p.UnitKey, methodEx);
    p.Unit = QStringLiteral("-");
    // An empty key or "-" keeps the unit "-" and skips the units relation, but "-" must still
    // exist in the unit catalog.
    if (!p.UnitKey.isEmpty() && p.UnitKey != QLatin1String("-")) {
        p.Unit = FRelations.InternalUnitName(p.UnitKey);
        if (p.Unit.isEmpty()) {
            p.State = TTeis2Parameter::UnitNotInRelation;
            return p;
        }
    }
    // Case is ignored here, yet p.Unit keeps the relation's spelling: "MG/L" finds "mg/l" and
    // stays "MG/L".
    if (!FDM._qryEinheiten->Locate(QStringLiteral("Einheit"), p.Unit, loCaseInsensitive)) {
        p.State = TTeis2Parameter::UnitNotInDatabase;
        return p;
    }
    p.State = TTeis2Parameter::Found;
    return p;
}
