#pragma once
// The derived-value update: recomputes, for a selection of wells, parameters
// and sampling events, the values the product's statistics read next to each
// measured value: water levels and logged depths relative to sea level, filter
// screens relative to sea level, analysis values in the parameter's standard
// unit, the ion sums of samples and the ion ratios of sampling events.
// Either every derived value is written again (UpdateAll) or only the empty
// ones.
//
// Well selection (WellIDs): empty = all wells (replaced by the list of wells
// with levels or sampling events when Execute runs); "$$" followed by an SQL
// condition on AQX_MSStamm under the alias S; otherwise a comma-separated
// list of well IDs. ParamIDs and SDateIDs are comma-separated ID lists. Every
// list item must be an integer; a list is rebuilt from its numbers before it
// goes into SQL text, so nothing else can reach a statement.
//
// Statements go through the process-wide transaction handler: most of them in
// batches (ExecuteBatched: an explicit transaction committed after more than
// 5000 statements, and by CommitBatch at the end of each step), the per-well
// level statements one by one. Values computed row by row (standard-unit
// values that need a factor, ion sums, ion ratios) go up to 250 rows to an
// UPDATE (one row each on Access); a group the database refuses is written
// again row by row, so only the refused row keeps its old values. A failing
// statement is recorded there and the run goes on; a failing query ends Execute with its exception.

#include "app/updatedatatype.h"
#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>
#include <QStringList>

class IProgress;
class TADOConnection;
class TBetterADODataSet;
class TKeyedUpdate;
class TStnHeight;

class TAQXValueUpdater {
public:
    explicit TAQXValueUpdater(TADOConnection* con);
    ~TAQXValueUpdater();
    TAQXValueUpdater(const TAQXValueUpdater&) = delete;
    TAQXValueUpdater& operator=(const TAQXValueUpdater&) = delete;
    static void Free(TAQXValueUpdater*& instance);

    bool UpdateAll() const { return FUpdateAll; }
    void SetUpdateAll(bool value) { FUpdateAll = value; }
    QString WellIDs() const { return FWellIDs; }
    void SetWellIDs(const QString& value) { FWellIDs = value; }
    QString ParamIDs() const { return FParamIDs; }
    void SetParamIDs(const QString& value) { FParamIDs = value; }
    QString SDateIDs() const { return FSDateIDs; }
    void SetSDateIDs(const QString& value) { FSDateIDs = value; }
    // The bar the steps advance; may be absent.
    IProgress* ProgressBar() const { return FProgress; }
    void SetProgressBar(IProgress* value) { FProgress = value; }
    // A text shown by the dialog while it runs; handed over, no step writes it.
    QString MsgLabel() const { return FLabel; }
    void SetMsgLabel(const QString& value) { FLabel = value; }
    TUpdateDatatypeSet UpdateDatatypes() const { return FUpdateDatatypes; }
    void SetUpdateDatatypes(TUpdateDatatypeSet value) { FUpdateDatatypes = value; }
    QString MsgFilter() const { return FMsgFilter; }
    void SetMsgFilter(const QString& value) { FMsgFilter = value; }
    QString MsgLevel() const { return FMsgLevel; }
    void SetMsgLevel(const QString& value) { FMsgLevel = value; }
    QString MsgDepth() const { return FMsgDepth; }
    void SetMsgDepth(const QString& value) { FMsgDepth = value; }
    QString MsgAnaly() const { return FMsgAnaly; }
    void SetMsgAnaly(const QString& value) { FMsgAnaly = value; }
    QString MsgIonBalance() const { return FMsgIonBalance; }
    void SetMsgIonBalance(const QString& value) { FMsgIonBalance = value; }
    // Selects the dialect of the analysis statements ("MSACCESS" by default).
    QString DBFormat() const { return FDBFormat; }
    void SetDBFormat(const QString& value) { FDBFormat = value; }
    bool UpdateIonBalance() const { return FUpdIonBalance; }
    void SetUpdateIonBalance(bool value) { FUpdIonBalance = value; }

    bool AllWells() const { return FAllWells; }
    bool AllParams() const { return FAllParams; }
    int TransactCounter() const { return FTransactCounter; }
    int TransactRounds() const { return FTransactRounds; }

    // Runs the selected steps; autoStart shows the wait window meanwhile.
    // Nothing happens when the connection is closed.
    void Execute(bool autoStart);

    // One statement of a batch, and the end of a batch.
    bool ExecuteBatched(const QString& sql);
    void CommitBatch();

    // The statements of the steps, as they are sent (for the current
    // selection and options; the well selection must be resolved, i.e. the
    // run's all-wells state known).
    QStringList FilterScreenStatements() const;
    QStringList AnalysisBaseStatements() const;
    // One well's level statements from its height history (ascending) and its
    // current measuring-point height; -999 heights give empty levels.
    QStringList WellLevelStatements(int wellID, const QList<TStnHeight*>& heights, double currentRP) const;

    // A comma-separated ID list rebuilt from its integers (blank items
    // skipped); EConvertError for an item that is no integer.
    static QString NormalizedIDList(const QString& text);

private:
    // The well set for "in (%s)": an ID list or the subquery of the "$$"
    // form; empty when no well filter applies.
    QString WellSubset() const;
    bool SamplingEventFilterFor(TUpdateDatatype step) const;
    QString SDateList() const;
    bool IsAccess() const { return FDBFormat == QStringLiteral("MSACCESS"); }

    void ResolveAllWells();
    void FilterScreenStep();
    void AnalysisBaseStep();
    void LevelStep();
    void ConvertStep();
    void ConvertValue(TKeyedUpdate& writes, int dateID, int paramID, const QString& medium, const QString& unit,
                      double value);
    void IonSumStep();
    void IonRatioStep();
    void WriteSums(TKeyedUpdate& sums, int dateID, double cat, double an, double catEq, double anEq);
    void WriteRatios(TKeyedUpdate& ratios, int dateID, const double ion[18]);
    // Rows one statement writes where derived values of many rows go by key
    // (one on Access, whose statements take no CASE and one row of values).
    int RowsPerStatement() const;

    void StepBar();
    void ResetBar();
    void ProcessPending();

    TADOConnection* FCon;
    QString FWellIDs;
    QString FParamIDs;
    QString FSDateIDs;
    IProgress* FProgress = nullptr;
    TBetterADODataSet* FQryW;
    TBetterADODataSet* FQryA01;
    TBetterADODataSet* FQryA2;
    TBetterADODataSet* FQryA3;
    TBetterADODataSet* FQryA4;
    TBetterADODataSet* FQryP;
    TBetterADODataSet* FQryU;
    bool FUpdateAll = true;
    TUpdateDatatypeSet FUpdateDatatypes;
    QString FMsgFilter, FMsgLevel, FMsgDepth, FMsgAnaly, FMsgIonBalance;
    QString FLabel;
    QString FDBFormat = QStringLiteral("MSACCESS");
    bool FAllWells = false;
    bool FAllParams = false;
    bool FUpdIonBalance = false;
    int FTransactCounter = 0;
    int FTransactRounds = 0;

    struct TUnitFactor {
        QString from, to; // lower case
        double factor;
    };
    QList<TUnitFactor> FFactors;
};

// The updater the value-update dialog drives; exists while that dialog does.
extern TAQXValueUpdater* ValueUpdater;
