#include "import/common/importresolver.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "relation/sampleimportexport.h"

namespace {

const QString GroundwaterMedium = QStringLiteral("0");

void openWhenClosed(TBetterADODataSet* ds)
{
    if (ds && !ds->Active())
        ds->Open();
}

} // namespace

TImportResolver::TImportResolver(TDM& dm, TSampleImportExport& relations)
    : FDM(dm)
    , FRelations(relations)
{
}

TImportResolver::~TImportResolver() = default;

void TImportResolver::Finish()
{
    // The well's date follows every new event in turn, so the date of the
    // last one is what remains; it is written once per well.
    for (auto it = FLastSampling.cbegin(); it != FLastSampling.cend(); ++it)
        FDM.UpdateLastProbe(it.key(), it.value());
    FLastSampling.clear();
}

void TImportResolver::Prepare()
{
    openWhenClosed(FDM._qryParams);
    openWhenClosed(FDM._qryEinheiten);
}

TWellResolution TImportResolver::WellByRelation(const QString& key)
{
    const auto it = FWells.constFind(key);
    if (it != FWells.constEnd())
        return *it;
    TWellResolution r;
    QString name = key;
    int index = 3;
    if (FRelations.GetInternalWellName(name, index)) {
        r = WellByKind(index - 1, name);
        r.Index = index;
    } else {
        r.State = TWellResolution::NotInRelation;
        r.Name = key;
    }
    FWells.insert(key, r);
    return r;
}

TWellResolution TImportResolver::WellByKind(int kind, const QString& key)
{
    TWellResolution r;
    r.Name = key;
    r.Index = kind + 1;
    const int id = FDM.GetWellID(kind, key);
    if (id > 0) {
        r.State = TWellResolution::Found;
        r.WellID = id;
    } else {
        r.State = id < 0 ? TWellResolution::NotUnique : TWellResolution::NotInDatabase;
    }
    return r;
}

TEventResolution TImportResolver::SamplingEvent(int wellID, TDateTime date, const QString& medium, int importID)
{
    TEventResolution r;
    const bool groundwater = medium == GroundwaterMedium;
    r.EventID = groundwater ? FDM.GetMeasDateID(wellID, date) : FDM.GetMeasDateID(wellID, date, 0.0, medium);
    bool writeSample = false;
    if (r.EventID > 0) {
        writeSample = !FDM.CheckProbeID(r.EventID);
    } else {
        r.EventID = FDM.InsertMeasDate(wellID, date, medium, 0, -1, importID, QStringLiteral("+"));
        if (r.EventID == 0)
            return r;
        r.Created = true;
        FEventParams.insert(r.EventID, {}); // a new event holds no values yet
        if (groundwater)
            FLastSampling.insert(wellID, date);
        writeSample = true;
    }
    if (writeSample)
        r.SampleFailed = !FDM.InsertProbeEmpty(r.EventID, false, 0, 0);
    return r;
}

TParamResolution TImportResolver::Parameter(const QString& key)
{
    const auto it = FParams.constFind(key);
    if (it != FParams.constEnd())
        return *it;
    TParamResolution r;
    r.Name = FRelations.InternalParamName(key);
    if (r.Name.isEmpty()) {
        r.State = TParamResolution::NotInRelation;
    } else if (!FDM._qryParams->Locate(QStringLiteral("ParameterKuerzel"), r.Name, {})) {
        r.State = TParamResolution::NotInDatabase;
    } else {
        r.State = TParamResolution::Found;
        r.ParamID = FDM._qryParams->FieldByName(QStringLiteral("ID"))->AsInteger();
        r.StdMethodID = FDM._qryParams->FieldByName(QStringLiteral("StdMethod_ID"))->AsInteger(); // Null reads 0
    }
    FParams.insert(key, r);
    return r;
}

TUnitResolution TImportResolver::Unit(const QString& key)
{
    const auto it = FUnits.constFind(key);
    if (it != FUnits.constEnd())
        return *it;
    TUnitResolution r;
    r.Unit = FRelations.InternalUnitName(key.isEmpty() ? QStringLiteral("-") : key);
    if (r.Unit.isEmpty())
        r.State = TUnitResolution::NotInRelation;
    else if (!FDM._qryEinheiten->Locate(QStringLiteral("Einheit"), r.Unit, loCaseInsensitive))
        r.State = TUnitResolution::NotInDatabase;
    else
        r.State = TUnitResolution::Found;
    FUnits.insert(key, r);
    return r;
}

int TImportResolver::SpecialValue(const QString& text, const QString& alternative)
{
    int id = FRelations.InternalSpecialValue(text);
    if (id <= 0 && !alternative.isEmpty() && alternative != text)
        id = FRelations.InternalSpecialValue(alternative);
    return id > 0 ? id : 0;
}

QSet<int>& TImportResolver::ParametersOf(int eventID)
{
    auto it = FEventParams.find(eventID);
    if (it != FEventParams.end())
        return *it;
    // One query per event instead of one per value.
    QSet<int> params;
    if (!FAnalysisQuery)
        FAnalysisQuery.reset(CreateForwardOnlyDataSet(FDM.conAQX, true));
    TBetterADODataSet* q = FAnalysisQuery.get();
    q->Close();
    q->SetCommandText(QStringLiteral("select ParameterID from AQX_Analysen where DatumID=%1").arg(eventID));
    q->Open();
    TField* f = q->FieldByName(QStringLiteral("ParameterID"));
    for (; !q->Eof(); q->Next())
        params.insert(f->AsInteger());
    q->Close();
    return *FEventParams.insert(eventID, params);
}

bool TImportResolver::WriteAnalysis(int eventID, int paramID, int methodID, int specialID, const QString& unit,
                                    double value, bool* updated)
{
    QSet<int>& params = ParametersOf(eventID);
    const bool exists = params.contains(paramID);
    const QString sx = IntToStr(specialID);
    const bool ok = exists ? FDM.UpdateAnalysis(eventID, paramID, value, unit, sx)
                           : FDM.InsertAnalysis(eventID, paramID, value, unit, sx, methodID);
    if (ok)
        params.insert(paramID);
    if (updated)
        *updated = exists;
    return ok;
}
