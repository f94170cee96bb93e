#pragma once
// The lookups and writes that the import formats share, applied through the
// relation engine and the record operations of the data module:
//   - the well, by a key kind or through the wells relation,
//   - the sampling event of a well, date and medium, with its sample row,
//   - the parameter with its standard method, the unit, the special value,
//   - the analysis value, updated when the event has one for the parameter.
// One resolver serves one run: what the relation tables and catalogs answer
// does not change during a run, so answers per key are kept for the run and
// the tables are searched once per distinct key. Formats word their own
// messages from the answers.

#include "import/common/latestdates.h"
#include "platform/rtl/sysutils.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class TBetterADODataSet;
class TDM;
class TImportMessages;
class TSampleImportExport;

struct TWellResolution {
    enum Status { Found, NotInRelation, NotInDatabase, NotUnique };
    Status State = NotInRelation;
    int WellID = 0;
    QString Name;   // the database's well text (the key itself for a key kind)
    int Index = 0;  // relation index: 1 KennNr, 2 KennNr2, 3 Bezeichnung
};

struct TParamResolution {
    enum Status { Found, NotInRelation, NotInDatabase };
    Status State = NotInRelation;
    QString Name;        // the database's parameter short name
    int ParamID = 0;
    int StdMethodID = 0; // 0 when the parameter has none
};

struct TUnitResolution {
    enum Status { Found, NotInRelation, NotInDatabase };
    Status State = NotInRelation;
    QString Unit;        // the database's unit
    QString Key;         // the agency unit it was found by
};

struct TEventResolution {
    int EventID = 0;          // 0: the event could not be written
    bool Created = false;     // a new event was written
    bool SampleFailed = false; // its sample row was missing and could not be written
    bool SampleWritten = false; // its sample row was missing and has been written
    QString Error;            // the database's reason when the event or its sample was refused
};

// Which sampling event of a well a record means, and how a missing one is
// written. The lookup forms:
//   ByDate        the groundwater event within 10 seconds, at any depth,
//   ByMediumDepth the event of the medium within 10 seconds at LookupDepth,
//   BySampleNo    the groundwater event within 10 seconds whose sample has
//                 the sample number (ByDate when the number is empty),
//   ByMediumSampleNo the event of the medium whose sample has the sample
//                 number, whatever its date (ByMediumDepth when the number
//                 is empty).
struct TEventRequest {
    enum Lookup { ByDate, ByMediumDepth, BySampleNo, ByMediumSampleNo };
    int WellID = 0;
    TDateTime Date = 0;
    Lookup Form = ByMediumDepth;
    QString Medium = QStringLiteral("0");
    double LookupDepth = 0;
    QString SampleNo;
    // A new event: its depth (-1 is stored as 0), marker and import ID.
    double Depth = 0;
    QString Marker = QStringLiteral("+");
    int ImportID = 0;
    // A missing sample row is written only for a new event (false: also for
    // an event found without one), with its sampling depths (NULL when not
    // above 0). Such a new event is not noted for the well's last sampling
    // date: the caller writes the event with its sample row as one whole,
    // and notes it (Latest().NoteSampling) once that is committed.
    bool SampleOnlyWhenCreated = false;
    double SampleDepthFrom = 0;
    double SampleDepthTo = 0;
};

// The record operations the resolver finds and writes sampling events and
// their sample rows through: the data module's by default, a format's own
// database class where its writes take another road. A store answers the
// lookup forms its record operations offer and raises for any other.
class TEventRecords {
public:
    virtual ~TEventRecords() = default;
    // The event the request's form (never an empty sample number) names; 0
    // when there is none.
    virtual int FindEvent(const TEventRequest& request) = 0;
    // A new event (well, date, medium, depth, marker, import ID); its ID, 0
    // when the database refused it.
    virtual int InsertEvent(const TEventRequest& request) = 0;
    virtual bool HasSample(int eventID) = 0;
    // The empty sample row of the event; false when the database refused it.
    virtual bool InsertSample(int eventID, double depthFrom, double depthTo) = 0;
    // The database's reason of the last refused write; may be empty.
    virtual QString LastError() const = 0;
};

class TImportResolver {
public:
    TImportResolver(TDM& dm, TSampleImportExport& relations);
    // Events and sample rows through the given record operations (kept by
    // the caller for the resolver's life) instead of the data module's.
    TImportResolver(TDM& dm, TSampleImportExport& relations, TEventRecords& events);
    ~TImportResolver();
    TImportResolver(const TImportResolver&) = delete;
    TImportResolver& operator=(const TImportResolver&) = delete;

    // Opens the parameter and unit catalogs of the data module when closed.
    void Prepare();
    // Ends the run's writes: each well's last sampling and last level date
    // moves forward to the latest one the run wrote (never back). Call it
    // also when the run stops early.
    void Finish();

    // The well through the wells relation: the key is mapped to the
    // database's well text and column, then looked up.
    TWellResolution WellByRelation(const QString& key);
    // The well by a key kind (0 KennNr, 1 KennNr2, 2 Bezeichnung).
    TWellResolution WellByKind(int kind, const QString& key);

    // The sampling event of the well at the date (within 10 seconds) for the
    // medium code, created when missing (depth -1, marker "+", the import
    // ID), with its sample row. Groundwater ("0") events are searched
    // without regard to depth; other media at depth 0, the depth their events
    // are written with, so a second run finds them. A groundwater event, new
    // or found, sets the well's last sampling date (written by Finish).
    TEventResolution SamplingEvent(int wellID, TDateTime date, const QString& medium, int importID);
    // The sampling event the request names, created when missing, with its
    // sample row; every format finds and writes its events here. A
    // groundwater event is noted for the well's last sampling date: a new
    // one at the record's date, one found at the date it is stored at.
    TEventResolution Event(const TEventRequest& request);
    // The event the request names, without writing anything; 0 when none.
    int FindEvent(const TEventRequest& request);

    // The messages of a refused event or sample, alike for every format:
    // "Zeile %d: Der Messtermin <date> der Messstelle "<well>" konnte nicht
    // angelegt werden (<reason>), <consequence>". The date shows its time
    // when it has one; a format without lines passes 0 and the "Zeile"
    // part is left out. Add them with TImportMessages::Error.
    static QString EventRefused(int lineNumber, const QString& well, TDateTime date, const QString& reason,
                                const QString& consequence = QStringLiteral("die Probe wurde nicht importiert"));
    static QString SampleRefused(int lineNumber, const QString& well, TDateTime date, const QString& reason,
                                 const QString& consequence = QString());
    // The line of a well missing from the database ("Die Messstelle "%s"
    // existiert nicht") or not unique ("... ist nicht eindeutig"), once each;
    // nothing for other states (a key missing from the relation is worded by
    // the format, which names its own key).
    static void ReportUnusableWell(TImportMessages& messages, TWellResolution::Status state, const QString& name);
    // The same for a look-up that answers an ID: 0 missing, negative not
    // unique.
    static void ReportUnusableWellID(TImportMessages& messages, int wellID, const QString& name);
    // A database reason in parentheses, empty when there is none.
    static QString Reason(const QString& reason);
    // The dates of the run's events and levels; Finish writes them.
    TLatestDates& Latest() { return FLatest; }

    // The parameter of an agency key through the parameters relation, found
    // in the catalog by its short name (letter case counts), or by the
    // catalog column given (short name, first or second external key).
    TParamResolution Parameter(const QString& key);
    TParamResolution Parameter(const QString& key, const QString& column);
    // The unit the relation workbook gives a parameter (by the name the
    // parameter has in the project) through the units relation; "-" when
    // the workbook gives none (or "-" with DashIsNone), found in the catalog
    // all the same. Key is the workbook's unit.
    enum TDashUnit { DashIsNone, DashThroughRelation };
    TUnitResolution ParameterUnit(const QString& name, TDashUnit dash = DashIsNone);
    // The unit of an agency unit through the units relation (an empty unit
    // is "-" without a search in the relation), found in the catalog without
    // regard to letter case.
    TUnitResolution Unit(const QString& key);
    // The analysis method of a file's method key: the name the methods
    // relation gives (its first 50 characters), found in the catalog by its
    // beginning; otherwise the standard method given, after a hint (once)
    // that the key has no name or the name no catalog row. How the catalog
    // is asked: FindMethod looks the name up, CreateMethod adds a missing
    // one, NoMethodCatalog leaves the catalog alone (the standard method).
    enum TMethodCatalog { FindMethod, CreateMethod, NoMethodCatalog };
    int Method(const QString& key, int stdMethodID, TImportMessages& messages,
               TMethodCatalog catalog = FindMethod);
    // The special-value ID of the first of the texts that the special-value
    // relation holds; 0 for an ordinary value.
    int SpecialValue(const QString& text, const QString& alternative = QString());

    // Writes the value of the parameter for the event: updated when the
    // event has one, inserted (with the method, NULL when <= 0) otherwise.
    // Which values an event has is read once per event and run.
    // False when the statement failed; updated tells which one ran.
    bool WriteAnalysis(int eventID, int paramID, int methodID, int specialID, const QString& unit, double value,
                       bool* updated = nullptr);
    // The database's reason of the last write that failed.
    const QString& LastWriteError() const;

private:
    TDM& FDM;
    TSampleImportExport& FRelations;
    std::unique_ptr<TEventRecords> FOwnEvents; // the data module's, unless the caller gave its own
    TEventRecords& FEvents;
    QHash<QString, TWellResolution> FWells;
    QHash<QString, TParamResolution> FParams;
    QHash<QString, TUnitResolution> FUnits;
    QHash<QString, TUnitResolution> FParamUnits;
    QHash<QString, int> FMethods; // catalog ID per method key, 0 when none
    // The parameters each event holds values of, read once per event (none
    // for an event this run created) and kept up to date by the writes.
    QSet<int>& ParametersOf(int eventID);
    QHash<int, QSet<int>> FEventParams;
    // The date an event found is stored at, read once per event and run.
    TDateTime StoredEventDate(int eventID);
    QHash<int, TDateTime> FEventDates;
    TLatestDates FLatest;
    std::unique_ptr<TBetterADODataSet> FAnalysisQuery;
    std::unique_ptr<TBetterADODataSet> FEventDateQuery;
};
