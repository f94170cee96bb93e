/*
 * Turns the keys, dates and values of import records into database IDs and rows, and keeps most
 * answers in hashes for the resolver's life. A record goes from a well lookup to Event, which
 * finds or inserts the sampling event and its sample row, then through the parameter and unit
 * lookups to WriteAnalysis. Event and WriteAnalysis share FEventParams: a created event enters it
 * empty, so its first value is inserted without a query. The parameter and unit catalogs must be
 * open before they are searched, which Prepare sees to, and the dates that Event notes reach the
 * database only through Finish.
 */
#include "import/common/importresolver.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "import/common/importmessages.h"
#include "relation/sampleimportexport.h"

#include <stdexcept>

namespace {

const QString GroundwaterMedium = QStringLiteral("0");

// A null pointer is passed over, and a data set already open is left as it is.
void openWhenClosed(TBetterADODataSet* ds)
{
    if (ds && !ds->Active())
        ds->Open();
}

// Events and sample rows through the data module's record operations.
class TDMEventRecords : public TEventRecords {
public:
    explicit TDMEventRecords(TDM& dm) : FDM(dm) {}

    int FindEvent(const TEventRequest& request) override
    {
        switch (request.Form) {
        case TEventRequest::ByDate:
            return FDM.GetMeasDateID(request.WellID, request.Date);
        case TEventRequest::BySampleNo:
            return FDM.GetMeasDateID(request.WellID, request.Date, request.SampleNo);
        case TEventRequest::ByMediumDepth:
            return FDM.GetMeasDateID(request.WellID, request.Date, request.LookupDepth, request.Medium);
        // Leaves the switch for the throw below: a format that searches this way has to pass its
        // own TEventRecords to the resolver.
        case TEventRequest::ByMediumSampleNo:
            break;
        }
        throw std::logic_error("Diese Suche nach dem Messtermin bieten die Datensatzoperationen nicht an");
    }
    int InsertEvent(const TEventRequest& request) override
    {
        return FDM.InsertMeasDate(request.WellID, request.Date, request.Medium, 0, request.Depth, request.ImportID,
                                  request.Marker);
    }
    bool HasSample(int eventID) override { return FDM.CheckProbeID(eventID); }
    bool InsertSample(int eventID, double depthFrom, double depthTo) override
    {
        return FDM.InsertProbeEmpty(eventID, false, depthFrom, depthTo);
    }
    QString LastError() const override { return FDM.LastRecordError(); }

private:
    TDM& FDM;
};

} // namespace

// FEvents is bound to the object FOwnEvents holds, so FOwnEvents must stay declared before FEvents
// in the class: members are initialised in declaration order.
TImportResolver::TImportResolver(TDM& dm, TSampleImportExport& relations)
    : FDM(dm)
    , FRelations(relations)
    , FOwnEvents(std::make_unique<TDMEventRecords>(dm))
    , FEvents(*FOwnEvents)
{
}

TImportResolver::TImportResolver(TDM& dm, TSampleImportExport& relations, TEventRecords& events)
    : FDM(dm)
    , FRelations(relations)
    , FEvents(events)
{
}

// Defined here because the header only forward-declares TBetterADODataSet, and the unique_ptr
// members need the complete type to delete it.
TImportResolver::~TImportResolver() = default;

void TImportResolver::Finish()
{
    FLatest.Write(FDM);
}

// Parameter, Unit and ParameterUnit call Locate on these two data sets without opening them, so
// this has to run before the first lookup.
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
    // Name and index go in as variables and are read back after the call. The relation index
    // counts from 1 and the key kind from 0, so index 3 (Bezeichnung) is looked up as kind 2.
    int index = 3;
    if (FRelations.GetInternalWellName(name, index)) {
        r = WellByKind(index - 1, name);
        r.Index = index;
    } else {
        r.State = TWellResolution::NotInRelation;
        r.Name = key;
    }
    // Failures are kept as well: a key without a usable well is not searched again, and a well
    // added later in the run would not be seen under it.
    FWells.insert(key, r);
    return r;
}

TWellResolution TImportResolver::WellByKind(int kind, const QString& key)
{
    TWellResolution r;
    r.Name = key;
    r.Index = kind + 1;
    // The sign carries the answer: 25 is a well, 0 a missing one, and a negative number an
    // ambiguous key. WellID stays 0 in both failure cases. Nothing is cached here, so a direct
    // call asks the data module each time.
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
    // Groundwater events are searched without regard to depth; other media
    // at depth 0, the depth their events are written with.
    TEventRequest request;
    request.WellID = wellID;
    request.Date = date;
    request.Medium = medium;
    request.Form = medium == GroundwaterMedium ? TEventRequest::ByDate : TEventRequest::ByMediumDepth;
    // Depth is for writing and LookupDepth, left at its default 0, for searching. Because -1 is
    // stored as 0, the next search at depth 0 meets the event written here. SampleOnlyWhenCreated
    // also keeps its default, so an event found without a sample row gets one.
    request.Depth = -1;
    request.ImportID = importID;
    return Event(request);
}

int TImportResolver::FindEvent(const TEventRequest& request)
{
    if (request.SampleNo.isEmpty()
        && (request.Form == TEventRequest::BySampleNo || request.Form == TEventRequest::ByMediumSampleNo)) {
        // Keeps the promise to TEventRecords that a sample number is never empty there. The
        // request is const, so the form is changed in a copy.
        TEventRequest plain = request;
        plain.Form = request.Form == TEventRequest::BySampleNo ? TEventRequest::ByDate : TEventRequest::ByMediumDepth;
        return FEvents.FindEvent(plain);
    }
    return FEvents.FindEvent(request);
}

TEventResolution TImportResolver::Event(const TEventRequest& request)
{
    TEventResolution r;
    r.EventID = FindEvent(request);
    bool writeSample = false;
    const QString medium = request.Medium.trimmed();
    if (r.EventID > 0) {
        // With SampleOnlyWhenCreated an event found is left alone, and HasSample is not even
        // asked.
        writeSample = !request.SampleOnlyWhenCreated && !FEvents.HasSample(r.EventID);
    } else {
        r.EventID = FEvents.InsertEvent(request);
        // Nothing is noted or cached for a refused event; the caller sees EventID 0 and the
        // reason.
        if (r.EventID == 0) {
            r.Error = FEvents.LastError();
            return r;
        }
        r.Created = true;
        FEventParams.insert(r.EventID, {}); // a new event holds no values yet
        writeSample = true;
    }
    // An event found counts for the well's last sampling date as well as
    // one written, with the date it is stored at: the record's date may lie
    // a few seconds off (or, found by its sample number, further), and no
    // event exists at that time.
    const bool callerNotes = r.Created && request.SampleOnlyWhenCreated;
    if (!callerNotes && (medium == GroundwaterMedium || medium == QLatin1String("1"))) {
        const TDateTime date = r.Created ? request.Date : StoredEventDate(r.EventID);
        // Day numbers up to 1.0 (31.12.1899) count as no date, which covers the 0 StoredEventDate
        // gives for an event without one.
        if (date > 1.0)
            FLatest.NoteSampling(request.WellID, date);
    }
    if (writeSample) {
        // A refused sample row does not undo the event: EventID stays valid, so callers have to
        // look at SampleFailed as well as at EventID.
        r.SampleWritten = FEvents.InsertSample(r.EventID, request.SampleDepthFrom, request.SampleDepthTo);
        if (!r.SampleWritten) {
            r.SampleFailed = true;
            r.Error = FEvents.LastError();
        }
    }
    return r;
}

namespace {

// "Zeile %d: ", nothing for a format without lines (0).
QString linePrefix(int lineNumber)
{
    return lineNumber > 0 ? Format(QStringLiteral("Zeile %d: "), {lineNumber}) : QString();
}

// Midnight is taken as "no time given": 08:30 shows as "16.03.2024 08:30:00", 00:00 as
// "16.03.2024" alone.
QString eventDateText(TDateTime date)
{
    return FormatDateTime(TimePartIsZero(date) ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy hh:nn:ss"),
                          date);
}

} // namespace

void TImportResolver::ReportUnusableWell(TImportMessages& messages, TWellResolution::Status state,
                                         const QString& name)
{
    // The text names no file line, so with Once a well that occurs in many records is reported a
    // single time.
    if (state == TWellResolution::NotInDatabase)
        messages.Error(Format(QStringLiteral("Die Messstelle \"%s\" existiert nicht"), {name}), TImportMessages::Once);
    else if (state == TWellResolution::NotUnique)
        messages.Error(Format(QStringLiteral("Die Messstelle \"%s\" ist nicht eindeutig"), {name}),
                       TImportMessages::Once);
}

void TImportResolver::ReportUnusableWellID(TImportMessages& messages, int wellID, const QString& name)
{
    if (wellID == 0)
        ReportUnusableWell(messages, TWellResolution::NotInDatabase, name);
    else if (wellID < 0)
        ReportUnusableWell(messages, TWellResolution::NotUnique, name);
}

// Line breaks and repeated blanks in the database's text become single blanks, which keeps the
// message on one line. The result starts with its own blank, so it can be appended directly.
QString TImportResolver::Reason(const QString& reason)
{
    const QString r = reason.simplified();
    return r.isEmpty() ? QString() : QStringLiteral(" (") + r + QStringLiteral(")");
}

QString TImportResolver::EventRefused(int lineNumber, const QString& well, TDateTime date, const QString& reason,
                                      const QString& consequence)
{
    // Reason and consequence are appended after Format has run, so a percent sign in a database
    // text is not taken for a placeholder.
    QString text = linePrefix(lineNumber)
        + Format(QStringLiteral("Der Messtermin %s der Messstelle \"%s\" konnte nicht angelegt werden"),
                 {eventDateText(date), well})
        + Reason(reason);
    if (!consequence.isEmpty())
        text += QStringLiteral(", ") + consequence;
    return text;
}

QString TImportResolver::SampleRefused(int lineNumber, const QString& well, TDateTime date, const QString& reason,
                                       const QString& consequence)
{
    QString text = linePrefix(lineNumber)
        + Format(QStringLiteral("Die Probe zum Messtermin %s der Messstelle \"%s\" konnte nicht angelegt werden"),
                 {eventDateText(date), well})
        + Reason(reason);
    // Without a consequence the comma goes too, and the message ends with the reason or the verb.
    if (!consequence.isEmpty())
        text += QStringLiteral(", ") + consequence;
    return text;
}

TParamResolution TImportResolver::Parameter(const QString& key)
{
    return Parameter(key, QStringLiteral("ParameterKuerzel"));
}

TParamResolution TImportResolver::Parameter(const QString& key, const QString& column)
{
    // The column is part of the cache key because one agency key can lead to different rows
    // through different columns.
    const QString cacheKey = column + u'\n' + key;
    const auto it = FParams.constFind(cacheKey);
    if (it != FParams.constEnd())
        return *it;
    TParamResolution r;
    r.Name = FRelations.InternalParamName(key);
    TBetterADODataSet* params = FDM._qryParams;
    if (r.Name.isEmpty()) {
        r.State = TParamResolution::NotInRelation;
    } else if (!params->Locate(column, r.Name, {})) {
        r.State = TParamResolution::NotInDatabase;
    } else {
        r.State = TParamResolution::Found;
        // Locate has moved the shared catalog to the row found, so ID and method must be read
        // before anything else moves it.
        r.ParamID = params->FieldByName(QStringLiteral("ID"))->AsInteger();
        if (TField* method = params->FindField(QStringLiteral("StdMethod_ID"))) // older projects lack it
            r.StdMethodID = method->AsInteger(); // Null reads 0
    }
    FParams.insert(cacheKey, r);
    return r;
}

TUnitResolution TImportResolver::Unit(const QString& key)
{
    const auto it = FUnits.constFind(key);
    if (it != FUnits.constEnd())
        return *it;
    TUnitResolution r;
    r.Key = key;
    // An empty unit is "-" without a search: the relation engine's rule, so
    // a workbook needs no row for it.
    r.Unit = FRelations.InternalUnitName(key);
    // The search ignores letter case, but Unit keeps the relation's spelling, not the catalog's.
    // It also stays filled when the catalog lacks it, so a message can name it.
    if (r.Unit.isEmpty())
        r.State = TUnitResolution::NotInRelation;
    else if (!FDM._qryEinheiten->Locate(QStringLiteral("Einheit"), r.Unit, loCaseInsensitive))
        r.State = TUnitResolution::NotInDatabase;
    else
        r.State = TUnitResolution::Found;
    FUnits.insert(key, r);
    return r;
}

TUnitResolution TImportResolver::ParameterUnit(const QString& name, TDashUnit dash)
{
    // The dash mode belongs in the cache key, since a parameter with unit "-" can get a different
    // answer in each mode.
    const QString cacheKey = QString::number(int(dash)) + u'\n' + name;
    const auto it = FParamUnits.constFind(cacheKey);
    if (it != FParamUnits.constEnd())
        return *it;
    QString paramEx, unitKey, methodEx;
    FRelations.ExternalParamDataFromInternalName(name, paramEx, unitKey, methodEx);
    TUnitResolution r;
    // For the workbook unit "-", DashThroughRelation asks Unit("-"), which may answer
    // NotInRelation. DashIsNone takes the branch below, where only the catalog decides between
    // Found and NotInDatabase. An empty unit takes that branch in both modes.
    if (!unitKey.isEmpty() && (dash == DashThroughRelation || unitKey != QLatin1String("-"))) {
        r = Unit(unitKey);
    } else {
        r.Key = unitKey;
        r.Unit = QStringLiteral("-");
        r.State = FDM._qryEinheiten->Locate(QStringLiteral("Einheit"), r.Unit, loCaseInsensitive)
            ? TUnitResolution::Found
            : TUnitResolution::NotInDatabase;
    }
    FParamUnits.insert(cacheKey, r);
    return r;
}

int TImportResolver::Method(const QString& key, int stdMethodID, TImportMessages& messages, TMethodCatalog catalog)
{
    if (key.isEmpty())
        return stdMethodID;
    // The cache is keyed by the method key alone: the first call settles the ID, whatever catalog
    // mode later calls pass.
    auto it = FMethods.constFind(key);
    if (it == FMethods.constEnd()) {
        int id = 0;
        const QString name = TStoredText(FDM.conAQX).Left(FRelations.InternalAnalyMethodName(key), 50);
        if (name.isEmpty()) {
            messages.Hint(Format(QStringLiteral("Für das Analyseverfahren \"%s\" wurde in der Zuordnungsdatei keine "
                                                "Bezeichnung aus Aquenta gefunden"),
                                 {key}),
                          TImportMessages::Once);
        } else if (catalog != NoMethodCatalog) {
            const bool create = catalog == CreateMethod;
            id = FDM.CheckCatalog(QStringLiteral("AQX_AnalyMethods"), QStringLiteral("ID"), QStringLiteral("MethodName"),
                                  name, QString(), QString(), create);
            if (id <= 0)
                messages.Hint(Format(create ? QStringLiteral("Das Analyseverfahren \"%s\" konnte in Aquenta nicht "
                                                             "angelegt werden")
                                            : QStringLiteral("Das Analyseverfahren \"%s\" wurde in Aquenta nicht gefunden"),
                                     {name}),
                              TImportMessages::Once);
        }
        // 0 is stored instead of the standard method, because that differs between parameters. A
        // key cached as 0 returns 12 for a parameter with standard method 12 and 15 for one with
        // 15.
        it = FMethods.insert(key, id > 0 ? id : 0);
    }
    return *it > 0 ? *it : stdMethodID;
}

int TImportResolver::SpecialValue(const QString& text, const QString& alternative)
{
    int id = FRelations.InternalSpecialValue(text);
    // The alternative is searched only when it is a different, non-empty text, which saves a
    // second search bound to fail alike.
    if (id <= 0 && !alternative.isEmpty() && alternative != text)
        id = FRelations.InternalSpecialValue(alternative);
    return id > 0 ? id : 0;
}

TDateTime TImportResolver::StoredEventDate(int eventID)
{
    const auto it = FEventDates.constFind(eventID);
    if (it != FEventDates.constEnd())
        return *it;
    // The query object is created at first use and then reused, so it is closed before each new
    // statement.
    if (!FEventDateQuery)
        FEventDateQuery.reset(CreateForwardOnlyDataSet(FDM.conAQX, true));
    TBetterADODataSet* q = FEventDateQuery.get();
    q->Close();
    q->SetCommandText(QStringLiteral("select MessDatum from AQX_MeasDate where ID=%1").arg(eventID));
    q->Open();
    TDateTime date = 0; // an event without a date notes nothing
    if (!q->Eof()) {
        TField* f = q->Fields()[0];
        if (!f->IsNull())
            date = f->AsDateTime();
    }
    q->Close();
    // The 0 of an event without a date is cached too, which spares a second query.
    FEventDates.insert(eventID, date);
    return date;
}

// The reference points into FEventParams and may become invalid when another event is inserted
// there, so use it before asking for the next event.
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
    // The field object is fetched once and gives the value of whichever row the query stands on.
    TField* f = q->FieldByName(QStringLiteral("ParameterID"));
    for (; !q->Eof(); q->Next())
        params.insert(f->AsInteger());
    q->Close();
    // Returns the set held in the hash, not the local one, so that WriteAnalysis can add to it.
    return *FEventParams.insert(eventID, params);
}

bool TImportResolver::WriteAnalysis(int eventID, int paramID, int methodID, int specialID, const QString& unit,
                                    double value, bool* updated)
{
    // A second value for the same event and parameter overwrites the first: parameter 7 is
    // inserted, enters the set, and is updated next time. An update is not given methodID, so the
    // method matters only for an insert.
    QSet<int>& params = ParametersOf(eventID);
    const bool exists = params.contains(paramID);
    const QString sx = IntToStr(specialID);
    const bool ok = exists ? FDM.UpdateAnalysis(eventID, paramID, value, unit, sx)
                           : FDM.InsertAnalysis(eventID, paramID, value, unit, sx, methodID);
    // Only a successful write enters the set; after a refused insert the next value for the
    // parameter is tried as an insert again.
    if (ok)
        params.insert(paramID);
    // Set even when the write failed, so it tells which statement was tried, not that it worked.
    if (updated)
        *updated = exists;
    return ok;
}

// Covers writes through the data module, such as WriteAnalysis. When the caller gave its own
// TEventRecords, the reason for a refused event or sample is in the Error of the TEventResolution.
const QString& TImportResolver::LastWriteError() const
{
    return FDM.LastRecordError();
}
