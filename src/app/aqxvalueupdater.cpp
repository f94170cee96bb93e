/*
 * Recomputes database values that derive from other stored values: filter screen heights, water
 * levels, analyses in standard units, ion sums and ion ratios. Execute is the way in: it binds the
 * process-wide TransactionHandler to the updater's connection, resolves the well selection and
 * runs the chosen steps in a fixed order, since later steps build on what earlier ones stored. The
 * steps put the selection into their SQL through WellSubset and SDateList and, except for the
 * levels, send it through ExecuteBatched, which opens and closes the transactions. Values computed
 * row by row are gathered in TKeyedUpdate and written in groups. FUpdateAll decides between
 * recomputing and filling in what is still empty.
 */
#include "app/aqxvalueupdater.h"

#include "app/aqxsettings.h"
#include "app/stnheightmanager.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "db/transactionhandler.h"
#include "lib/appinfo.h"
#include "lib/intlist.h"
#include "lib/textutils.h"
#include "lib/unitconversions.h"
#include "lib/waitwindow.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/field.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

TAQXValueUpdater* ValueUpdater = nullptr;

namespace {

constexpr int BatchLimit = 5000;
// Rows per UPDATE where derived values of many rows are written by key.
constexpr int RowsPerUpdate = 250;
// Mark for "no value" in heights, factors and equivalent concentrations. It is tested with ==,
// which works because the mark is assigned and never calculated; a real value of exactly -999
// would count as missing.
constexpr double Missing = -999;

// A number in SQL text: "." as decimal separator, up to 15 significant digits.
QString SqlNumber(double value)
{
    // 15 digits drop the noise of binary fractions: 0.1+0.2 is written as 0.3 and not as
    // 0.30000000000000004.
    return QString::number(value, 'g', 15);
}

// A height rounded to three decimals (halves to even); a missing height
// becomes NULL, so the levels computed from it stay empty.
QString SqlHeight(double value)
{
    // Without this test the mark would enter the SQL as a height, and a reading of 5 would give
    // the level -1004.
    if (value == Missing)
        return QStringLiteral("NULL");
    return SqlNumber(RoundTo(value, -3));
}

QString SqlDate(TDateTime value)
{
    // The literal follows the process-wide format, so that format has to match the database behind
    // the updater's connection.
    return SqlDateLiteral(CurrentDBFormat(), value);
}

// Statements run through the process-wide handler, bound for the run to the
// updater's connection; the previous binding and transaction switch come back
// at the end.
class HandlerScope {
public:
    // Throws before anything is changed. The destructor does not run in that case, and there is
    // nothing to restore.
    explicit HandlerScope(TADOConnection* con)
    {
        if (!TransactionHandler)
            throw Exception(QStringLiteral("Datenaktualisierung: kein Transaktions-Handler vorhanden"));
        FOldCon = TransactionHandler->Connection();
        FOldUse = TransactionHandler->UseTransactions();
        TransactionHandler->SetConnection(con);
        // The batches of the run are opened and closed explicitly, with StartEx in ExecuteBatched
        // and CommitEx in ExecuteBatched and CommitBatch.
        TransactionHandler->SetUseTransactions(false);
    }
    ~HandlerScope()
    {
        // The handler is a global pointer, so it is tested again instead of relying on the test in
        // the constructor.
        if (!TransactionHandler)
            return;
        // Only after an exception is a batch still open: what was computed
        // before it is kept.
        if (TransactionHandler->InTransaction())
            TransactionHandler->CommitEx();
        // Restored only after the commit above, because an open batch belongs to the updater's
        // connection and not to the old one.
        TransactionHandler->SetUseTransactions(FOldUse);
        TransactionHandler->SetConnection(FOldCon);
    }

private:
    TADOConnection* FOldCon = nullptr;
    bool FOldUse = false;
};

// Shows the wait window for the lifetime of the object, so it also disappears when a step throws.
class WaitScope {
public:
    explicit WaitScope(bool show) : FShown(show)
    {
        if (FShown)
            ShowWait(QStringLiteral("Daten werden aktualisiert...Bitte warten"));
    }
    ~WaitScope()
    {
        if (FShown)
            HideWait();
    }

private:
    bool FShown;
};

// The height history's datasets, bound to the updater's connection for the
// level step; the previous binding comes back at the end.
class HeightScope {
public:
    explicit HeightScope(TADOConnection* con)
    {
        // Uses the global height manager if there is one, otherwise a private one that lives as
        // long as this scope.
        if (!StnHeightManager) {
            FOwn = std::make_unique<TStnHeightManager>();
            FManager = FOwn.get();
        } else {
            FManager = StnHeightManager;
        }
        FOldAll = FManager->AllStationElevationsDataset();
        FOldCurrent = FManager->CurrentStationElevationDataset();
        FAll = std::make_unique<TBetterADODataSet>(con);
        FAll->LockType = ltReadOnly;
        // WellLevelStatements cuts the time axis at consecutive heights and needs them in
        // ascending date order; the rows are delivered that way here.
        FAll->SetCommandText(QStringLiteral("select MesstellenID, DatumAenderung, NeueHoeheMP, NeueHoeheOKG, FilterBtm "
                                            "from AQX_HChange where MesstellenID=:ID order by DatumAenderung"));
        FAll->Parameters().ParamByName(QStringLiteral("ID"))->DataType = ftInteger;
        FCurrent = std::make_unique<TBetterADODataSet>(con);
        FCurrent->LockType = ltReadOnly;
        FCurrent->SetCommandText(QStringLiteral("select HoeheMP, HoeheOKG from AQX_MSStamm where ID=:ID"));
        FCurrent->Parameters().ParamByName(QStringLiteral("ID"))->DataType = ftInteger;
        // The manager gets plain pointers to datasets that this scope owns. The destructor
        // therefore puts the old ones back in its body, before the members and with them the
        // datasets are destroyed.
        FManager->SetAllStationElevationsDataset(FAll.get());
        FManager->SetCurrentStationElevationDataset(FCurrent.get());
    }
    ~HeightScope()
    {
        FManager->SetAllStationElevationsDataset(FOldAll);
        FManager->SetCurrentStationElevationDataset(FOldCurrent);
    }
    TStnHeightManager* Manager() const { return FManager; }

private:
    // Declared ahead of the datasets, so a private manager is destroyed after them.
    std::unique_ptr<TStnHeightManager> FOwn;
    TStnHeightManager* FManager = nullptr;
    TBetterADODataSet* FOldAll = nullptr;
    TBetterADODataSet* FOldCurrent = nullptr;
    std::unique_ptr<TBetterADODataSet> FAll;
    std::unique_ptr<TBetterADODataSet> FCurrent;
};

void OpenWith(TBetterADODataSet* ds, const QString& sql)
{
    // Closed first because one dataset serves several queries in turn, for example the two event
    // queries of IonRatioStep.
    ds->Close();
    ds->SetCommandText(sql);
    ds->Open();
}

// The first column of every row joined by ",".
QString JoinFirstColumn(TBetterADODataSet* ds)
{
    // No rows give an empty string, which the callers store as it is in FWellIDs or FParamIDs.
    QStringList ids;
    ds->First();
    while (!ds->Eof()) {
        ids << QString::number(ds->Fields()[0]->AsInteger());
        ds->Next();
    }
    return ids.join(u',');
}

} // namespace

// The derived values of many rows of one table, written by key: one UPDATE
// per group of rows instead of one per row, each column taking its value
// through a CASE over the key. The values are the same SQL texts a statement
// per row would carry, so the stored values are the same. A group ends when
// it is full, when its fixed part or condition changes, when a key comes
// again and at Flush. A group of one row (always so where CASE is not
// available) is the statement per row.
class TKeyedUpdate {
public:
    // A limit below 1 counts as 1. There is no destructor that flushes: whoever uses the object
    // must call Flush after the last Add, or the waiting rows are lost.
    TKeyedUpdate(TAQXValueUpdater* updater, QString table, QString key, QStringList columns, int limit)
        : FUpdater(updater), FTable(std::move(table)), FKey(std::move(key)), FColumns(std::move(columns)),
          FLimit(std::max(1, limit))
    {
    }
    // Set on every row of the group besides the columns, e.g. "StdUnit='mg/l'".
    void SetFixed(const QString& fixed)
    {
        // The waiting rows were added under the old fixed part, so they must go out before it
        // changes; otherwise they would be stored with the unit of the rows that follow.
        if (fixed != FFixed)
            Flush();
        FFixed = fixed;
    }
    // Further condition of the rows, e.g. "ParameterID=5".
    void SetCondition(const QString& condition)
    {
        // Same order as in SetFixed: without the flush, waiting rows of parameter 5 would be
        // written to the rows of parameter 6.
        if (condition != FCondition)
            Flush();
        FCondition = condition;
    }
    void Add(int key, const QStringList& values)
    {
        // Within one CASE the first matching WHEN wins, so a second value for the same key would
        // be lost. With the flush, key 7 added with 1.5 and then with 2 takes two statements and
        // ends as 2, just as with one statement per row.
        if (FKeys.contains(key))
            Flush();
        FKeys.insert(key);
        FRows.append({key, values});
        if (FRows.size() >= FLimit)
            Flush();
    }
    void Flush()
    {
        if (FRows.isEmpty())
            return;
        // The list is emptied before the statement runs, so an exception from it does not leave
        // rows behind that a later Flush would send again.
        const QList<Row> rows = std::exchange(FRows, {});
        FKeys.clear();
        // A single refused row cannot be split further, so the method ends there. A refused group
        // of 250 rows costs 251 statements, and each of them counts towards BatchLimit.
        if (FUpdater->ExecuteBatched(GroupStatement(rows)) || rows.size() == 1)
            return;
        // The group was refused as a whole: each row again on its own, so
        // only the row the database refuses keeps its old values.
        for (const Row& r : rows)
            FUpdater->ExecuteBatched(GroupStatement({r}));
    }

private:
    struct Row {
        int key;
        // One entry per column, in the order of FColumns. They are finished SQL texts such as 1.5
        // or NULL and are inserted without quoting.
        QStringList values;
    };
    // Keys 7 and 9 with the values 1.5 and 2, the fixed part StdUnit='mg/l' and the condition
    // ParameterID=5 give: update AQX_Analysen set ValueStdUnit=cast(case DatumID when 7 then 1.5
    // when 9 then 2 end as double precision), StdUnit='mg/l' where DatumID in (7,9) and
    // ParameterID=5.
    QString GroupStatement(const QList<Row>& rows) const
    {
        QString sql = QStringLiteral("update ") + FTable + QStringLiteral(" set ");
        QStringList sets;
        // One row needs neither CASE nor cast, which is why this form also works on Access.
        if (rows.size() == 1) {
            for (int c = 0; c < FColumns.size(); ++c)
                sets << FColumns[c] + u'=' + rows[0].values[c];
        } else {
            for (int c = 0; c < FColumns.size(); ++c) {
                // The cast gives the CASE a number type also when every
                // value of the group is NULL.
                QString column = FColumns[c] + QStringLiteral("=cast(case ") + FKey;
                for (const Row& r : rows)
                    column += QStringLiteral(" when ") + QString::number(r.key) + QStringLiteral(" then ") + r.values[c];
                sets << column + QStringLiteral(" end as double precision)");
            }
        }
        if (!FFixed.isEmpty())
            sets << FFixed;
        sql += sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") + FKey;
        if (rows.size() == 1) {
            sql += u'=' + QString::number(rows[0].key);
        } else {
            // Must hold the same keys as the CASE. That has no ELSE, so a further row matched here
            // would get NULL in each of the columns.
            QStringList keys;
            for (const Row& r : rows)
                keys << QString::number(r.key);
            sql += QStringLiteral(" in (") + keys.join(u',') + u')';
        }
        if (!FCondition.isEmpty())
            sql += QStringLiteral(" and ") + FCondition;
        return sql;
    }
    // Not owned; the updater has to outlive this object.
    TAQXValueUpdater* FUpdater;
    QString FTable, FKey;
    QStringList FColumns;
    int FLimit;
    QString FFixed, FCondition;
    QList<Row> FRows;
    // The keys of the rows in FRows, kept in step with it for the duplicate test in Add.
    QSet<int> FKeys;
};

// The updater owns its seven datasets but not the connection, which has to stay alive as long as
// they do.
TAQXValueUpdater::TAQXValueUpdater(TADOConnection* con) : FCon(con)
{
    auto make = [con]() { return new TBetterADODataSet(con); };
    FQryW = make();
    FQryA01 = make();
    FQryA2 = make();
    FQryA3 = make();
    FQryA4 = make();
    FQryP = make();
    FQryU = make();
}

TAQXValueUpdater::~TAQXValueUpdater()
{
    for (TBetterADODataSet* ds : {FQryW, FQryA01, FQryA2, FQryA3, FQryA4, FQryP, FQryU})
        delete ds;
}

void TAQXValueUpdater::Free(TAQXValueUpdater*& instance)
{
    // Deleting a null pointer does nothing, so a second call is harmless; the reference lets the
    // caller's pointer become null as well.
    delete instance;
    instance = nullptr;
}

// ---------------------------------------------------------------------------
// selection

QString TAQXValueUpdater::NormalizedIDList(const QString& text)
{
    // Rebuilds the list from parsed numbers, so only integers get into the SQL. " 3, ,007" becomes
    // "3,7": blanks and empty items drop out, while an item that is no integer throws
    // EConvertError.
    QStringList out;
    for (const QString& item : text.split(u',')) {
        const QString t = item.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const int id = t.toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(t));
        out << QString::number(id);
    }
    return out.join(u',');
}

QString TAQXValueUpdater::WellSubset() const
{
    // An empty result means "no restriction", so callers must leave out their whole "in (...)"
    // clause when they get one. Otherwise the text fits between those brackets, either as a
    // subquery or as a list.
    if (FAllWells)
        return QString();
    // After "$$" comes a condition on AQX_MSStamm that has to use the alias S: "$$S.ID>5" becomes
    // "select S.ID from AQX_MSStamm S where S.ID>5". With nothing behind the "$$", all wells are
    // selected.
    if (FWellIDs.startsWith(QStringLiteral("$$"))) {
        const QString cond = FWellIDs.mid(2).trimmed();
        if (cond.isEmpty())
            return QString();
        return QStringLiteral("select S.ID from AQX_MSStamm S where ") + cond;
    }
    const QString list = NormalizedIDList(FWellIDs);
    // A list without any ID selects no well (never all of them).
    return list.isEmpty() ? QStringLiteral("-1") : list;
}

bool TAQXValueUpdater::SamplingEventFilterFor(TUpdateDatatype step) const
{
    // The sampling events restrict a step only when it is the only data type of the run. With
    // udtAnalysis and udtLevel together, FSDateIDs has no effect on the queries that ask here.
    return !FSDateIDs.isEmpty() && FUpdateDatatypes == TUpdateDatatypeSet{step};
}

QString TAQXValueUpdater::SDateList() const
{
    // As with the wells, a text without any ID, such as ",", must not turn into an empty "in ()";
    // -1 stands for no event.
    const QString list = NormalizedIDList(FSDateIDs);
    return list.isEmpty() ? QStringLiteral("-1") : list;
}

// An empty selection means all wells. The flag then makes WellSubset return an empty text, so the
// statements carry no long ID list. FWellIDs keeps the IDs found here, so a further run that still
// has them treats them as a given selection and clears the flag.
void TAQXValueUpdater::ResolveAllWells()
{
    if (!FWellIDs.isEmpty()) {
        FAllWells = false;
        return;
    }
    OpenWith(FQryW, QStringLiteral("select S.ID from AQX_MSStamm S where ( S.ID in (select W.MesstellenID from "
                                   "AQX_WStand W) or S.ID in (select M.MesstellenID from AQX_MeasDate M) )"));
    FWellIDs = JoinFirstColumn(FQryW);
    FQryW->Close();
    FAllWells = true;
}

// ---------------------------------------------------------------------------
// run control

void TAQXValueUpdater::Execute(bool autoStart)
{
    // Leaves before the handler is touched, so a closed connection changes no shared state.
    if (FCon && !FCon->Connected())
        return;
    HandlerScope handler(FCon);
    FTransactCounter = 0;
    FTransactRounds = 0;
    WaitScope wait(autoStart);

    // Must precede the steps, because WellSubset reads the flag that is set here.
    ResolveAllWells();
    const TUpdateDatatypeSet& s = FUpdateDatatypes;
    // Filter screens are computed only in a run that also contains levels or analyses.
    if (s.Contains(udtLevel) || s.Contains(udtAnalysis)) {
        if (s.Contains(udtFilterScreen))
            FilterScreenStep();
        // Copies the values whose unit already is the standard unit with a few statements over the
        // whole table. It runs before ConvertStep, which then has to convert only the rest row by
        // row.
        if (s.Contains(udtAnalysis))
            AnalysisBaseStep();
    }
    if (s.Contains(udtLevel))
        LevelStep();
    if (s.Contains(udtAnalysis))
        ConvertStep();
    // The sums come first: for all wells, IonRatioStep creates its rows for just those events that
    // have both sums.
    if (s.Contains(udtIonBalance) && FUpdIonBalance) {
        IonSumStep();
        IonRatioStep();
    }
}

bool TAQXValueUpdater::ExecuteBatched(const QString& sql)
{
    // The transaction is opened by the first statement that needs it, so callers only have to end
    // it with CommitBatch.
    if (!TransactionHandler->InTransaction())
        TransactionHandler->StartEx();
    // A false result is passed on for TKeyedUpdate, which then retries the rows singly. The
    // statement is counted all the same.
    const bool ok = TransactionHandler->DoExecute(sql);
    ++FTransactCounter;
    // The test is "greater than", so the commit follows the 5001st statement since the last one.
    // FTransactRounds counts only the batches that end here, not those ended by CommitBatch.
    if (FTransactCounter > BatchLimit) {
        TransactionHandler->CommitEx();
        FTransactCounter = 0;
        ++FTransactRounds;
    }
    return ok;
}

void TAQXValueUpdater::CommitBatch()
{
    // May be called with nothing open, for instance after the limit in ExecuteBatched has just
    // committed.
    if (TransactionHandler->InTransaction())
        TransactionHandler->CommitEx();
    FTransactCounter = 0;
}

void TAQXValueUpdater::StepBar()
{
    // The bar is optional, so the steps can call this without a test of their own.
    if (FProgress)
        FProgress->step();
}

void TAQXValueUpdater::ResetBar()
{
    if (FProgress)
        FProgress->setPosition(0);
}

void TAQXValueUpdater::ProcessPending()
{
    // Keeps the windows alive during long loops. Event handlers may run inside this call, that is,
    // between two rows of a step.
    ProcessMessages();
}

// ---------------------------------------------------------------------------
// filter screens

QStringList TAQXValueUpdater::FilterScreenStatements() const
{
    // A filter height is the reference height minus the depth: HoeheMP 100 and FilterTop 12 give
    // FilterTop_SL 88. FilterScreenStep relies on the order here, with the optional reset first
    // and then exactly four calculations.
    const QString subset = WellSubset();
    // Two forms of the same restriction: the reset has no other condition and needs "where", the
    // calculations already have one and need "and".
    const QString whereFilter = subset.isEmpty() ? QString() : QStringLiteral(" where ID in (") + subset + u')';
    const QString andFilter = subset.isEmpty() ? QString() : QStringLiteral(" and ID in (") + subset + u')';
    const bool emptyOnly = !FUpdateAll;
    // Without a full update only empty targets are filled, and heights that are already stored
    // stay as they are.
    QStringList out;
    if (FUpdateAll)
        out << QStringLiteral("update AQX_MSStamm set FilterTop_SL=null, FilterBottom_SL=null") + whereFilter;
    const QString w = QuotedStr(QStringLiteral("W"));
    const QString g = QuotedStr(QStringLiteral("G"));
    // DepthReference picks the reference height: W takes HoeheMP, G or no entry takes HoeheOKG. A
    // depth of 0 counts as not entered. Wells that fail these conditions keep NULL after a reset.
    out << QStringLiteral("update AQX_MSStamm set FilterTop_SL=HoeheMP-FilterTop where FilterTop is not null and "
                          "FilterTop<>0 and HoeheMP is not null and DepthReference=")
               + w + (emptyOnly ? QStringLiteral(" and FilterTop_SL is null") : QString()) + andFilter;
    out << QStringLiteral("update AQX_MSStamm set FilterBottom_SL=HoeheMP-FilterBottom where FilterBottom is not "
                          "null and FilterBottom<>0 and HoeheMP is not null and DepthReference=")
               + w + (emptyOnly ? QStringLiteral(" and FilterBottom_SL is null") : QString()) + andFilter;
    out << QStringLiteral("update AQX_MSStamm set FilterTop_SL=HoeheOKG-FilterTop where FilterTop is not null and "
                          "FilterTop<>0 and HoeheOKG is not null and (DepthReference=")
               + g + QStringLiteral(" or DepthReference is null)")
               + (emptyOnly ? QStringLiteral(" and FilterTop_SL is null") : QString()) + andFilter;
    out << QStringLiteral("update AQX_MSStamm set FilterBottom_SL=HoeheOKG-FilterBottom where FilterBottom is not "
                          "null and FilterBottom<>0 and HoeheOKG is not null and (DepthReference=")
               + g + QStringLiteral(" or DepthReference is null)")
               + (emptyOnly ? QStringLiteral(" and FilterBottom_SL is null") : QString()) + andFilter;
    return out;
}

void TAQXValueUpdater::FilterScreenStep()
{
    const QStringList sql = FilterScreenStatements();
    // The reset (when there is one) and the two measuring-point statements
    // share a batch; every later statement ends one.
    const int firstCommit = sql.size() - 3;
    // With the reset there are five statements and firstCommit is 2, so the first batch holds
    // three; without it there are four, firstCommit is 1 and the first batch holds two.
    for (int i = 0; i < sql.size(); ++i) {
        ExecuteBatched(sql[i]);
        if (i >= firstCommit)
            CommitBatch();
    }
}

// ---------------------------------------------------------------------------
// water levels

QStringList TAQXValueUpdater::WellLevelStatements(int wellID, const QList<TStnHeight*>& heights,
                                                  double currentRP) const
{
    // Builds the statements for one well. Readings with BezugMP N are already levels and are
    // copied; with Y the reading is subtracted from the reference height valid at its time.
    // Heights of 100 from day 10 and 101 from day 20 give a reading of 5 the level 95 on day 12
    // and 96 on day 20, while before day 10 currentRP applies.
    const QString id = QString::number(wellID);
    const QString n = SqlFlagCondition(FDBFormat, QStringLiteral("BezugMP"), QStringLiteral("="), {QStringLiteral("N")});
    const QString y = SqlFlagCondition(FDBFormat, QStringLiteral("BezugMP"), QStringLiteral("="), {QStringLiteral("Y")});
    // Without a full update, 0 counts as not yet computed, just like NULL.
    const QString levelEmpty = FUpdateAll ? QString() : QStringLiteral(" and (Level_SL is null or Level_SL=0)");
    const QString depthEmpty =
        FUpdateAll ? QString() : QStringLiteral(" and (LoggedDepth_SL is null or LoggedDepth_SL=0)");
    QStringList out;
    out << QStringLiteral("update AQX_WStand set Level_SL=Wasserstand where MesstellenID=") + id
               + QStringLiteral(" and ") + n + QStringLiteral(" and Wasserstand is not null") + levelEmpty;
    out << QStringLiteral("update AQX_WStand set LoggedDepth_SL=LoggedDepth where MesstellenID=") + id
               + QStringLiteral(" and ") + n + QStringLiteral(" and LoggedDepth is not null") + depthEmpty;

    // Makes, for example, "Level_SL=100-Wasserstand". A missing height turns this into
    // "NULL-Wasserstand", which is NULL in SQL and clears the level.
    auto level = [&](double h, const QString& range) {
        return QStringLiteral("update AQX_WStand set Level_SL=") + SqlHeight(h)
               + QStringLiteral("-Wasserstand where MesstellenID=") + id + QStringLiteral(" and ") + y + range
               + levelEmpty;
    };
    auto depth = [&](double h, const QString& range) {
        return QStringLiteral("update AQX_WStand set LoggedDepth_SL=") + SqlHeight(h)
               + QStringLiteral("-LoggedDepth where MesstellenID=") + id + QStringLiteral(" and ") + y + range
               + depthEmpty;
    };
    const QString levelNotNull = QStringLiteral(" and Wasserstand is not null");
    const QString depthNotNull = QStringLiteral(" and LoggedDepth is not null");
    const int count = int(heights.size());
    // Without a height history the current height applies to all times, so no date condition is
    // needed.
    if (count == 0) {
        out << level(currentRP, levelNotNull) << depth(currentRP, depthNotNull);
        return out;
    }
    const QString before = QStringLiteral(" and DatumZeit<") + SqlDate(heights[0]->Date());
    // With exactly one height, the first statement has no test for an empty Wasserstand, so such a
    // row gets NULL as its level instead of keeping the stored one.
    out << level(currentRP, before + (count == 1 ? QString() : levelNotNull)) << depth(currentRP, before + depthNotNull);
    // Half-open ranges: a reading taken exactly at the time of a change belongs to the new height,
    // and no reading falls into two ranges. With one height the loop does not run.
    for (int i = 0; i + 1 < count; ++i) {
        const QString range = QStringLiteral(" and DatumZeit>=") + SqlDate(heights[i]->Date())
                              + QStringLiteral(" and DatumZeit<") + SqlDate(heights[i + 1]->Date());
        out << level(heights[i]->H_MP(), range + levelNotNull) << depth(heights[i]->H_MP(), range + depthNotNull);
    }
    const QString from = QStringLiteral(" and DatumZeit>=") + SqlDate(heights[count - 1]->Date());
    out << level(heights[count - 1]->H_MP(), from + levelNotNull)
        << depth(heights[count - 1]->H_MP(), from + depthNotNull);
    return out;
}

void TAQXValueUpdater::LevelStep()
{
    // Resets the bar and closes the well query on every way out, including an exception from one
    // of the wells.
    struct Cleanup {
        TAQXValueUpdater* u;
        ~Cleanup()
        {
            u->ResetBar();
            u->FQryW->Close();
        }
    } cleanup{this};
    HeightScope heights(FCon);
    TStnHeightManager* hm = heights.Manager();

    QString sql = QStringLiteral("select ID, HoeheMP, HoeheOKG from AQX_MSStamm");
    const QString subset = WellSubset();
    // The second test is for "$$" without a condition: FAllWells is false there, yet the subset is
    // empty.
    if (!FAllWells && !subset.isEmpty())
        sql += QStringLiteral(" where ID in (") + subset + u')';
    sql += QStringLiteral(" order by ID");
    OpenWith(FQryW, sql);
    if (FProgress) {
        FProgress->setMaximum(FQryW->RecordCount());
        FProgress->setPosition(0);
    }
    TField* idField = FQryW->FieldByName(QStringLiteral("ID"));
    FQryW->First();
    while (!FQryW->Eof()) {
        StepBar();
        const int id = idField->AsInteger();
        // Data() and StnElevRP() are read after the elevations have been prepared for this ID, so
        // the statements get the heights of this well. They go straight to DoExecute and so do not
        // count towards BatchLimit.
        hm->InitDatasets();
        hm->PrepareStationElevations(id);
        for (const QString& statement : WellLevelStatements(id, hm->Data(), hm->StnElevRP()))
            TransactionHandler->DoExecute(statement);
        ProcessPending();
        FQryW->Next();
        CommitBatch();
    }
    // Appears only under a debugger and gives the number of batches that ended at BatchLimit.
    if (IsDebuggerPresent())
        ShowMessage(QString::number(FTransactRounds));
}

// ---------------------------------------------------------------------------
// analyses in standard units

QStringList TAQXValueUpdater::AnalysisBaseStatements() const
{
    // Covers the rows measured in the parameter's standard unit, with one statement per medium.
    // Negative values are left out here, because ConvertValue may have to replace them.
    const bool access = IsAccess();
    const QString subset = WellSubset();
    const bool eventFilter = SamplingEventFilterFor(udtAnalysis);
    QStringList out;
    // Clears the old results first, so that a value for which no conversion is found ends as NULL
    // instead of keeping an outdated number. With sampling events given, nothing is cleared.
    if (FUpdateAll && FSDateIDs.isEmpty()) {
        QString reset = QStringLiteral("update AQX_Analysen set ValueStdUnit=null, StdUnit=null");
        if (!subset.isEmpty())
            reset += QStringLiteral(" where AQX_Analysen.DatumID in ( select M.ID from AQX_MeasDate M where "
                                    "M.MesstellenID in (")
                     + subset + QStringLiteral(") )");
        out << reset;
    }
    // SQLite and PostgreSQL take no table name before a SET column.
    const bool plainSet = FDBFormat == QStringLiteral("SQLITE") || FDBFormat == QStringLiteral("POSTGRESQL");
    const QString setPart = plainSet ? QStringLiteral("update AQX_Analysen set ValueStdUnit=AQX_Analysen.Messwert,"
                                                      "StdUnit=AQX_Analysen.Einheit")
                                     : QStringLiteral("update AQX_Analysen set AQX_Analysen.ValueStdUnit=AQX_Analysen."
                                                      "Messwert,AQX_Analysen.StdUnit=AQX_Analysen.Einheit");
    struct Medium {
        const char* code;
        const char* column;
    };
    // The digit in M.Logger decides which column of AQX_Paramet holds the standard unit.
    // ConvertValue makes the same assignment in its switch, so the two have to change together.
    const Medium media[] = {{"0", "StandardEinheit"},
                            {"2", "StandardUnitSoil"},
                            {"3", "StandardUnitEluat"},
                            {"4", "StandardUnitAir"}};
    for (const Medium& m : media) {
        const bool ground = QLatin1String(m.code) == QLatin1String("0");
        const QString column = QLatin1String(m.column);
        // Logger 0 and 1 share the same standard unit column, so one statement serves both.
        const QString logger = ground ? QStringLiteral(" in (") + QuotedStr(QStringLiteral("0")) + u','
                                            + QuotedStr(QStringLiteral("1")) + u')'
                                      : u'=' + QuotedStr(QLatin1String(m.code));
        QString sql;
        if (access) {
            sql = QStringLiteral("update AQX_Analysen A, AQX_MeasDate M, AQX_Paramet P set A.ValueStdUnit=A.Messwert, "
                                 "A.StdUnit=A.Einheit where A.Messwert>=0 and M.ID=A.DatumID and M.Logger")
                  + logger + QStringLiteral(" and P.ID=A.ParameterID and trim(P.") + column
                  + QStringLiteral(")=trim(A.Einheit)");
            if (!FUpdateAll)
                sql += QStringLiteral(" and A.ValueStdUnit is null");
            if (!subset.isEmpty())
                sql += QStringLiteral(" and M.MesstellenID in (") + subset + u')';
            if (eventFilter)
                sql += QStringLiteral(" and M.ID in (") + SDateList() + u')';
            if (!FParamIDs.isEmpty())
                sql += QStringLiteral(" and P.ID in (") + NormalizedIDList(FParamIDs) + u')';
        } else {
            // Units compare without regard to case, as SQLite's text columns do;
            // PostgreSQL needs it spelled out.
            const QString unitMatch = FDBFormat == QStringLiteral("POSTGRESQL")
                                          ? QStringLiteral(" and lower(AQX_Analysen.Einheit)=(select lower(P.") + column
                                                + QStringLiteral(")")
                                          : QStringLiteral(" and AQX_Analysen.Einheit=(select P.") + column;
            // unitMatch leaves its subquery open, and the "from ... where ...)" added here closes
            // it. If the event belongs to another medium, the second subquery finds no row, the
            // comparison with NULL is not true and the row stays untouched.
            sql = setPart + QStringLiteral(" where AQX_Analysen.Messwert>=0") + unitMatch
                  + QStringLiteral(" from AQX_Paramet P where P.ID=AQX_Analysen.ParameterID) and "
                                   "AQX_Analysen.DatumID=(select M.ID from AQX_MeasDate M where M.Logger")
                  + logger + QStringLiteral(" and M.ID=AQX_Analysen.DatumID)");
            if (!FUpdateAll)
                sql += QStringLiteral(" and AQX_Analysen.ValueStdUnit is null");
            if (!subset.isEmpty())
                sql += (ground ? QStringLiteral(" and AQX_Analysen.DatumID in ( select M.ID from AQX_MeasDate M "
                                                "where M.MesstellenID in (")
                               : QStringLiteral(" and AQX_Analysen.DatumID in (select M.ID from AQX_MeasDate M "
                                                "where M.MesstellenID in ("))
                       + subset + QStringLiteral(") )");
            if (eventFilter)
                sql += QStringLiteral(" and AQX_Analysen.DatumID in (") + SDateList() + u')';
            if (!FParamIDs.isEmpty())
                sql += QStringLiteral(" and AQX_Analysen.ParameterID in (") + NormalizedIDList(FParamIDs) + u')';
        }
        out << sql;
    }
    return out;
}

void TAQXValueUpdater::AnalysisBaseStep()
{
    for (const QString& sql : AnalysisBaseStatements()) {
        ExecuteBatched(sql);
        // Each statement is a batch of its own, so a reset is already permanent when the copying
        // starts.
        CommitBatch();
    }
}

void TAQXValueUpdater::ConvertStep()
{
    // An empty list means all parameters with a positive ID. It is filled only now, after
    // AnalysisBaseStep, which therefore had no parameter condition to add.
    if (FParamIDs.isEmpty()) {
        OpenWith(FQryP, QStringLiteral("select ID from AQX_Paramet where ID>0 order by ID"));
        FParamIDs = JoinFirstColumn(FQryP);
        FQryP->Close();
        FAllParams = true;
    } else {
        FAllParams = false;
    }

    // The command text of FQryA01 marks that queries and unit factors are prepared. While it is
    // set, a further conversion uses them as they are, with the selection they were built for.
    if (FQryA01->CommandText().isEmpty()) {
        FQryP->Close();
        FQryP->SetCommandText(QStringLiteral("select ID, StandardEinheit, StandardUnitSoil, StandardUnitEluat, "
                                             "StandardUnitAir, AllowNegative from AQX_Paramet where ID=:ID"));
        FQryP->Parameters().ParamByName(QStringLiteral("ID"))->DataType = ftInteger;
        OpenWith(FQryU, QStringLiteral("select * from AQX_Umrech"));
        FFactors.clear();
        FQryU->First();
        while (!FQryU->Eof()) {
            // Units are stored in lower case because ConvertValue compares them in lower case.
            FFactors.append({FQryU->FieldByName(QStringLiteral("Einheit1"))->AsString().toLower(),
                             FQryU->FieldByName(QStringLiteral("Einheit2"))->AsString().toLower(),
                             FQryU->FieldByName(QStringLiteral("Faktor"))->AsFloat()});
            FQryU->Next();
        }
        QString tail;
        if (!FUpdateAll)
            tail += QStringLiteral(" and A.ValueStdUnit is null");
        const QString subset = WellSubset();
        if (!subset.isEmpty())
            tail += QStringLiteral(" and M.MesstellenID in (") + subset + u')';
        if (SamplingEventFilterFor(udtAnalysis))
            tail += QStringLiteral(" and M.ID in (") + SDateList() + u')';
        tail += QStringLiteral(" order by A.DatumID");
        // Ends in the middle of the condition on M.Logger; each of the four queries completes it
        // for its medium.
        const QString head = QStringLiteral("select A.DatumID, M.Logger, A.ParameterID, A.Messwert, A.Einheit, "
                                            "A.ValueStdUnit, A.StdUnit from AQX_Analysen A, AQX_MeasDate M, "
                                            "AQX_Paramet P where A.ParameterID=:ID and M.ID=A.DatumID and M.Logger");
        const QString pJoin = QStringLiteral(" and P.ID=A.ParameterID");
        FQryA01->SetCommandText(head + QStringLiteral(" in (") + QuotedStr(QStringLiteral("0")) + u','
                                + QuotedStr(QStringLiteral("1")) + u')' + pJoin + tail);
        FQryA2->SetCommandText(head + u'=' + QuotedStr(QStringLiteral("2")) + pJoin + tail);
        FQryA3->SetCommandText(head + u'=' + QuotedStr(QStringLiteral("3")) + pJoin + tail);
        FQryA4->SetCommandText(head + u'=' + QuotedStr(QStringLiteral("4")) + pJoin + tail);
        for (TBetterADODataSet* q : {FQryA01, FQryA2, FQryA3, FQryA4})
            q->Parameters().ParamByName(QStringLiteral("ID"))->DataType = ftInteger;
    }

    struct Cleanup {
        TAQXValueUpdater* u;
        ~Cleanup() { u->ResetBar(); }
    } cleanup{this};
    const int count = CountDelimitedItems(FParamIDs, u',');
    if (FProgress) {
        FProgress->setPosition(0);
        FProgress->setMaximum(count);
    }
    // DatumID is the key, and ConvertValue adds the parameter as the condition; a row is addressed
    // by both together.
    TKeyedUpdate writes(this, QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID"), {QStringLiteral("ValueStdUnit")},
                        RowsPerStatement());
    // Items of the list are counted from 1. The bar moves for empty items too, because they are
    // part of its maximum.
    for (int i = 1; i <= count; ++i) {
        StepBar();
        const QString item = GetDelimitedItem(FParamIDs, u',', i).trimmed();
        if (item.isEmpty())
            continue;
        bool ok = false;
        const int paramID = item.toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(item));
        // ConvertValue reads units and AllowNegative from the current record of FQryP, so it has
        // to stand on this parameter before the first row is converted.
        FQryP->Close();
        FQryP->Parameters().ParamByName(QStringLiteral("ID"))->SetAsInteger(paramID);
        FQryP->Open();
        for (TBetterADODataSet* q : {FQryA01, FQryA2, FQryA3, FQryA4}) {
            q->Close();
            q->Parameters().ParamByName(QStringLiteral("ID"))->SetAsInteger(paramID);
            q->Open();
            TField* fDate = q->FieldByName(QStringLiteral("DatumID"));
            TField* fLogger = q->FieldByName(QStringLiteral("Logger"));
            TField* fValue = q->FieldByName(QStringLiteral("Messwert"));
            TField* fUnit = q->FieldByName(QStringLiteral("Einheit"));
            TField* fStd = q->FieldByName(QStringLiteral("ValueStdUnit"));
            q->First();
            while (!q->Eof()) {
                // Rows whose standard value equals the measured one need no work; that includes
                // those AnalysisBaseStep has just copied. The others are converted again even if
                // they already hold a result.
                const double v = fValue->AsFloat();
                const QString unit = fUnit->AsString().trimmed();
                // No measured value, no value in the standard unit: both stay NULL.
                if (!fValue->IsNull() && (fStd->IsNull() || fStd->AsFloat() != v))
                    ConvertValue(writes, fDate->AsInteger(), paramID, fLogger->AsString(), unit, v);
                q->Next();
                ProcessPending();
            }
            // Sends the last, partly filled group of this medium. After the last parameter no
            // other call would do it.
            writes.Flush();
            q->Close();
        }
    }
    ResetBar();
    CommitBatch();
}

void TAQXValueUpdater::ConvertValue(TKeyedUpdate& writes, int dateID, int paramID, const QString& medium,
                                    const QString& unit, double value)
{
    // Only the first character counts. An empty text or a character that is no digit is treated as
    // 0.
    const QChar c = medium.isEmpty() ? QChar(u'0') : medium.at(0);
    const int m = c.isDigit() ? c.digitValue() : 0;
    QString column;
    switch (m) {
    case 0:
    case 1: column = QStringLiteral("StandardEinheit"); break;
    case 2: column = QStringLiteral("StandardUnitSoil"); break;
    case 3: column = QStringLiteral("StandardUnitEluat"); break;
    case 4: column = QStringLiteral("StandardUnitAir"); break;
    // The digits 5 to 9 have no column, which leaves the standard unit empty.
    default: break;
    }
    const QString std =
        column.isEmpty() || FQryP->IsEmpty() ? QString() : FQryP->FieldByName(column)->AsString().trimmed();
    // The factor also records whether a conversion was found; as long as it is Missing, nothing is
    // written.
    double factor = Missing;
    double v = value;
    if (std.compare(unit, Qt::CaseInsensitive) == 0) {
        factor = 1;
    } else {
        const QString from = unit.toLower();
        const QString to = std.toLower();
        // The first matching entry wins, and only in the direction from measured to standard unit.
        // With the factor 0.001 from µg/l to mg/l, 250 becomes 0.25.
        for (const TUnitFactor& f : FFactors) {
            if (f.from == from && f.to == to) {
                factor = f.factor;
                v = v * factor;
                break;
            }
        }
    }
    const QString allowNegative = FQryP->IsEmpty() ? QString() : FQryP->FieldByName(QStringLiteral("AllowNegative"))->AsString();
    // Where negative values are not allowed, the amount times a setting takes their place, after
    // the conversion: -500 µg/l becomes -0.5 mg/l and, with a setting of 0.5, 0.25. Without a
    // settings object the result is 0.
    if (v < 0 && allowNegative.contains(u'N', Qt::CaseInsensitive))
        v = std::fabs(v) * (AQXSettings ? AQXSettings->BelowLimFactQueries() : 0.0);
    if (factor == Missing)
        return;
    // Condition and fixed part are set before Add, since both may first send the waiting rows.
    // Rows of one parameter and medium share both texts, so their groups stay whole.
    writes.SetCondition(QStringLiteral("ParameterID=") + QString::number(paramID));
    writes.SetFixed(QStringLiteral("StdUnit=") + QuotedStr(std));
    writes.Add(dateID, {SqlNumber(v)});
}

// ---------------------------------------------------------------------------
// ion sums and ion ratios

void TAQXValueUpdater::IonSumStep()
{
    const QString zero = QuotedStr(QStringLiteral("0"));
    // Without a full update only events are taken in which both sums are empty or 0; one existing
    // sum is enough to leave the event out.
    QString events = FUpdateAll
                         ? QStringLiteral("select M.ID from AQX_Measdate M where M.Logger=") + zero
                         : QStringLiteral("select M.ID from AQX_Measdate M, AQX_Proben PR where M.Logger=") + zero
                               + QStringLiteral(" and PR.DatumID=M.ID and (PR.SumCations is null or "
                                                "PR.SumCations=0) and (PR.SumAnions is null or PR.SumAnions=0)");
    const QString subset = WellSubset();
    if (!subset.isEmpty())
        events += QStringLiteral(" and M.MesstellenID in (") + subset + u')';
    if (SamplingEventFilterFor(udtIonBalance))
        events += QStringLiteral(" and M.ID in (") + SDateList() + u')';
    // Shared by the counting query and the value query, so both see the same events and parameter
    // groups.
    const QString body = QStringLiteral(" from AQX_Analysen A, AQX_Paramet P where A.DatumID in (") + events
                         + QStringLiteral(") AND A.Messwert > 0 AND P.ID=A.ParameterID and P.ParamGroup in (")
                         + QuotedStr(QStringLiteral("A")) + u',' + QuotedStr(QStringLiteral("C")) + u')';

    std::unique_ptr<TBetterADODataSet> ds(CreateReadOnlyDataSet(FCon, true));
    struct Cleanup {
        TAQXValueUpdater* u;
        ~Cleanup() { u->ResetBar(); }
    } cleanup{this};
    // Counted with a query of its own because a forward-only dataset gives no usable record count.
    // Locked values are counted here but may be left out below, so the bar can stop short of its
    // maximum.
    OpenWith(ds.get(), QStringLiteral("select A.ParameterID") + body);
    const int count = ds->RecordCount();
    ds->Close();
    if (count == 0)
        return;

    std::unique_ptr<TBetterADODataSet> rows(CreateForwardOnlyDataSet(FCon, true));
    QString sql = QStringLiteral("select A.DatumID, A.Messwert, A.Einheit, P.ValenceNo, P.MolMasse, P.ParamGroup") + body;
    // Locked values take part only if the setting asks for it; without a settings object they are
    // left out.
    if (!(AQXSettings && AQXSettings->UseLockedValuesIonBalance()))
        sql += QStringLiteral(" and ") + UnlockedCondition(FDBFormat, QStringLiteral("A.Locked"));
    // The loop below notices a new event by a change of DatumID. In any other order an event would
    // be written several times, each time with a part of its sum.
    sql += QStringLiteral(" order by A.DatumID");
    OpenWith(rows.get(), sql);
    if (FProgress) {
        FProgress->setMaximum(count);
        FProgress->setPosition(0);
    }
    if (rows->Eof())
        return;
    TField* fDate = rows->FieldByName(QStringLiteral("DatumID"));
    TField* fValue = rows->FieldByName(QStringLiteral("Messwert"));
    TField* fUnit = rows->FieldByName(QStringLiteral("Einheit"));
    TField* fValence = rows->FieldByName(QStringLiteral("ValenceNo"));
    TField* fMol = rows->FieldByName(QStringLiteral("MolMasse"));
    TField* fGroup = rows->FieldByName(QStringLiteral("ParamGroup"));
    TKeyedUpdate sums(this, QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"),
                      {QStringLiteral("SumCations"), QStringLiteral("SumAnions"), QStringLiteral("SumCationsCeq"),
                       QStringLiteral("SumAnionsCeq")},
                      RowsPerStatement());
    int e = fDate->AsInteger();
    double cat = 0, an = 0, catEq = 0, anEq = 0;
    while (!rows->Eof()) {
        StepBar();
        // The first row of the next event writes the sums of the previous one. With rows for the
        // events 7, 7 and 8, event 7 is written at the third row and event 8 after the loop.
        if (fDate->AsInteger() != e) {
            WriteSums(sums, e, cat, an, catEq, anEq);
            cat = an = catEq = anEq = 0;
            e = fDate->AsInteger();
            ProcessPending();
        }
        const double value = fValue->AsFloat();
        if (value > 0) {
            const QString unit = fUnit->AsString();
            // Only this exact unit is scaled, so 500 µg/l adds 0.5; values in other units are
            // added as they are.
            double v = value;
            if (unit == QStringLiteral("µg/l"))
                v *= 0.001;
            const bool cation = fGroup->AsString() == QStringLiteral("C");
            (cation ? cat : an) += v;
            // Gets the measured value and not the scaled v, because the unit is passed along and
            // would otherwise be applied twice.
            const double eq = ToEquivalentConcentration(fValence->AsInteger(), unit, fMol->AsFloat(), value);
            // A value without an equivalent is missing from this sum only; it has already been
            // added to the plain one.
            if (eq != Missing)
                (cation ? catEq : anEq) += eq;
        }
        rows->Next();
    }
    WriteSums(sums, e, cat, an, catEq, anEq);
    sums.Flush();
    CommitBatch();
}

void TAQXValueUpdater::WriteSums(TKeyedUpdate& sums, int dateID, double cat, double an, double catEq, double anEq)
{
    // A sum of 0 is stored as NULL. An event with cations but no anions thus has an empty
    // SumAnions, and IonRatioStep creates no row for it.
    auto text = [](double v) { return v <= 0 ? QStringLiteral("NULL") : SqlNumber(v); };
    sums.Add(dateID, {text(cat), text(an), text(catEq), text(anEq)});
}

void TAQXValueUpdater::IonRatioStep()
{
    const QString zero = QuotedStr(QStringLiteral("0"));
    struct Cleanup {
        TAQXValueUpdater* u;
        ~Cleanup() { u->ResetBar(); }
    } cleanup{this};
    // Only a run over all wells adds rows to AQX_IonRatios. With a selection, just the events that
    // already have a row are computed, as the query further down joins that table.
    if (FAllWells) {
        std::unique_ptr<TBetterADODataSet> ds(CreateReadOnlyDataSet(FCon, true));
        const QString events = QStringLiteral("select M.ID from AQX_MeasDate M, AQX_Proben P where M.Logger=") + zero
                               + QStringLiteral(" and P.DatumID=M.ID and P.SumCations is not null and P.SumAnions "
                                                "is not null");
        OpenWith(ds.get(), QStringLiteral("select I.Date_ID from AQX_IonRatios I where I.Date_ID in (") + events
                               + QStringLiteral(") order by I.Date_ID"));
        // The events that already have a row; they are compared with all events that should have
        // one.
        TIntList existing;
        if (FProgress) {
            FProgress->setMaximum(ds->RecordCount());
            FProgress->setPosition(0);
        }
        ds->First();
        while (!ds->Eof()) {
            existing.Add(ds->Fields()[0]->AsInteger());
            StepBar();
            ProcessPending();
            ds->Next();
        }
        OpenWith(ds.get(), events + QStringLiteral(" order by M.ID"));
        if (FProgress) {
            FProgress->setMaximum(ds->RecordCount());
            FProgress->setPosition(0);
        }
        // The missing rows, several to a statement where the database takes
        // more than one row of values.
        QStringList missing;
        // Gives, for example, "values (7,'N'),(9,'N')". The test for an empty list is needed
        // because the last call may find nothing left, and "values" without a row is not valid
        // SQL.
        auto insertMissing = [&]() {
            if (missing.isEmpty())
                return;
            ExecuteBatched(QStringLiteral("insert into AQX_IonRatios (Date_ID, Done) values ") + missing.join(u','));
            missing.clear();
        };
        ds->First();
        while (!ds->Eof()) {
            const int id = ds->Fields()[0]->AsInteger();
            if (existing.Find(id) < 0) {
                missing << QStringLiteral("(%1,%2)").arg(QString::number(id), QuotedStr(QStringLiteral("N")));
                if (missing.size() >= RowsPerStatement())
                    insertMissing();
            }
            StepBar();
            ProcessPending();
            ds->Next();
        }
        insertMissing();
    }

    // The eight types are the indexes that WriteRatios reads from the ion array; a new ratio with
    // another ion needs a change in both places.
    QString sql = QStringLiteral("select A.Messwert, A.Einheit, P.ParamType, P.ValenceNo, P.Molmasse, M.ID from "
                                 "AQX_Analysen A, AQX_Paramet P, AQX_MeasDate M, AQX_IonRatios I where M.Logger=")
                  + zero
                  + QStringLiteral(" and A.DatumID=M.ID and I.Date_ID=M.ID and P.ID=A.ParameterID and P.ParamType "
                                   "in (6,7,9,10,11,12,13,17)");
    if (SamplingEventFilterFor(udtIonBalance))
        sql += QStringLiteral(" and M.ID in (") + SDateList() + u')';
    const QString subset = WellSubset();
    if (!subset.isEmpty())
        sql += QStringLiteral(" and M.MesstellenID in (") + subset + u')';
    // Without a full update, a run over all wells takes only the rows not yet done. A selection of
    // wells is computed again whatever Done says.
    if (FAllWells && !FUpdateAll)
        sql += QStringLiteral(" and I.Done=") + QuotedStr(QStringLiteral("N"));
    sql += QStringLiteral(" order by M.ID");
    std::unique_ptr<TBetterADODataSet> rows(CreateReadOnlyDataSet(FCon, true));
    OpenWith(rows.get(), sql);
    if (FProgress) {
        FProgress->setPosition(0);
        FProgress->setMaximum(rows->RecordCount());
    }
    // There may be nothing to compute even though rows were just inserted, so these are still
    // committed.
    if (rows->Eof()) {
        CommitBatch();
        return;
    }
    TField* fValue = rows->FieldByName(QStringLiteral("Messwert"));
    TField* fUnit = rows->FieldByName(QStringLiteral("Einheit"));
    TField* fType = rows->FieldByName(QStringLiteral("ParamType"));
    TField* fValence = rows->FieldByName(QStringLiteral("ValenceNo"));
    TField* fMol = rows->FieldByName(QStringLiteral("Molmasse"));
    TField* fID = rows->FieldByName(QStringLiteral("ID"));
    TKeyedUpdate ratios(this, QStringLiteral("AQX_IonRatios"), QStringLiteral("Date_ID"),
                        {QStringLiteral("Mg_Ca"), QStringLiteral("Na_Mg"), QStringLiteral("NaK_Cl"),
                         QStringLiteral("Cl_SO4"), QStringLiteral("Cl_Na"), QStringLiteral("CaMg_NaK"),
                         QStringLiteral("Na_K"), QStringLiteral("Cl_Br"), QStringLiteral("HCO3_ClSO4"),
                         QStringLiteral("K_Ca")},
                        RowsPerStatement());
    // Done changes to Y in the same statement as the ratios, so a row cannot be marked done
    // without having received them.
    ratios.SetFixed(QStringLiteral("Done=") + QuotedStr(QStringLiteral("Y")));
    // Indexed by ParamType. The highest type in the query is 17, hence 18 places.
    double ion[18] = {};
    double total = 0;
    int e = fID->AsInteger();
    while (!rows->Eof()) {
        StepBar();
        // An event without any usable concentration is not written. Its Done stays as it is, so a
        // new row keeps its N and is looked at again in the next run over all wells.
        if (fID->AsInteger() != e) {
            if (total > 0)
                WriteRatios(ratios, e, ion);
            std::fill(std::begin(ion), std::end(ion), 0.0);
            total = 0;
            e = fID->AsInteger();
            ProcessPending();
        }
        const double value = fValue->AsFloat();
        // Negative values and values without an equivalent count as 0, and ratio() turns a 0 on
        // either side into NULL.
        double eq = 0;
        if (value >= 0) {
            eq = ToEquivalentConcentration(fValence->AsInteger(), fUnit->AsString(), fMol->AsFloat(), value);
            if (eq == Missing)
                eq = 0;
        }
        const int type = fType->AsInteger();
        // Keeps the index inside the array. If an event has several rows of one type, the last one
        // read stays.
        if (type >= 0 && type < 18)
            ion[type] = eq;
        total += eq;
        rows->Next();
    }
    if (total > 0)
        WriteRatios(ratios, e, ion);
    ratios.Flush();
    CommitBatch();
}

void TAQXValueUpdater::WriteRatios(TKeyedUpdate& ratios, int dateID, const double ion[18])
{
    const double ca = ion[6], cl = ion[7], hco3 = ion[9], k = ion[10], mg = ion[11], na = ion[12], so4 = ion[13],
                 br = ion[17];
    // Division by 0 is avoided by giving 0, and 0 is stored as NULL. 1.5 to 4 gives 0.375, while a
    // quotient of 0.0004 is rounded to 0 and also becomes NULL.
    auto ratio = [](double num, double den) {
        const double r = den > 0 ? RoundTo(num / den, -3) : 0.0;
        return r == 0 ? QStringLiteral("NULL") : SqlNumber(r);
    };
    // The ten values must stand in the order of the columns that IonRatioStep gives to its
    // TKeyedUpdate; nothing checks the assignment.
    ratios.Add(dateID, {ratio(mg, ca), ratio(na, mg), ratio(na + k, cl), ratio(cl, so4), ratio(cl, na),
                        ratio(ca + mg, na + k), ratio(na, k), ratio(cl, br), ratio(hco3, cl + so4), ratio(k, ca)});
}

int TAQXValueUpdater::RowsPerStatement() const
{
    // Applies to the grouped updates as well as to the insert in IonRatioStep. With 1, both fall
    // back to one statement per row.
    return IsAccess() ? 1 : RowsPerUpdate;
}
