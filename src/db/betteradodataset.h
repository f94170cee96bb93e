#pragma once
// TBetterADODataSet: the dataset class of every query and table of the
// program. On top of TADODataSet it has
// - other defaults: client cursor, static cursor, EnableBCD off;
// - the dynamic properties of client recordsets (Update_Criteria,
//   Unique_Table, Resync_Command, ...), handed to the recordset;
// - its own field definitions (type table below, unique names, auto-increment);
// - posting of only the fields assigned since Edit/Insert, with the
//   required-field check "Feld '%s' muss einen Wert haben";
// - refresh by RefreshType; nested DisableControls that can lock the refresh
//   of detail datasets; a join test and a guard against deleting from joined
//   results;
// - Locate/Lookup/FindRecord that never raise for a failing search and never
//   disturb the current record (typed comparison in memory: apostrophes, "#"
//   and dates in keys need no quoting);
// - substitution parameters "_SP_<NAME>", clause operations, typed access by
//   field name, AsIntegerList, InsertAfterCurrent.
//
// Field types from the recordset's column types (MapAdoFieldType):
//   adSmallInt, adTinyInt -> ftSmallint; adInteger, adError, adUnsignedInt ->
//   ftInteger; adCurrency -> ftBCD; adDate, adFileTime, adDBTimeStamp,
//   adDBFileTime -> ftDateTime; adBSTR, adWChar, adVarWChar -> ftWideString;
//   adBoolean -> ftBoolean; adDecimal, adNumeric, adVarNumeric -> ftBCD with
//   EnableBCD (or adDecimal above precision 15), else ftFloat; adSingle,
//   adDouble -> ftFloat; adUnsignedTinyInt, adUnsignedSmallInt -> ftWord;
//   adBigInt, adUnsignedBigInt -> ftLargeint; adGUID -> ftGuid; adBinary ->
//   ftBytes; adChar -> ftFixedChar; adDBDate -> ftDate; adDBTime -> ftTime;
//   adVarChar -> ftString; adLongVarChar, adLongVarWChar -> ftMemo;
//   adVarBinary -> ftVarBytes; adLongVarBinary -> ftBlob; adVariant -> ftVariant.
//   adNumeric with scale 0 and precision below 10 -> ftInteger; an
//   auto-increment integer column -> ftAutoInc. Duplicate names become
//   "%s_%d", nameless columns "COLUMN%d".

#include "platform/ado/adodataset.h"

#include <QStringList>

class TIntegerList;

enum TUpdateCriteria { adCriteriaKey, adCriteriaAllCols, adCriteriaUpdCols, adCriteriaTimeStamp };
enum TUpdateResyncEnum { ResyncAutoIncrement, ResyncConflicts, ResyncUpdates, ResyncInserts };
using TUpdateResync = unsigned; // bit n = TUpdateResyncEnum n (ADO value)
enum TRefreshType { rtRequery, rtResyncCurrent, rtResyncGroup, rtResyncAll, rtResyncChapters };
enum TJoinsResolution { jrAuto, jrManual, jrNone };
enum TJoinTest { jtInactive, jtNotJoined, jtJoined };

// The field type of a recordset column type; ftUnknown when none.
TFieldType MapAdoFieldType(TDataTypeEnum type, bool useBCD);

// Read-only provider information of the dataset's connection.
class TADOVersion {
public:
    explicit TADOVersion(const class TBetterADODataSet* owner) : FOwner(owner) {}
    QString BetterADSVersion() const { return QStringLiteral("12.02"); }
    QString ADOVersion() const;
    QString OLEDBVersion() const { return Read("OLE DB Version"); }
    QString ProviderName() const { return Read("Provider Name"); }
    QString ProviderVersion() const { return Read("Provider Version"); }
    QString DBMSName() const { return Read("DBMS Name"); }
    QString DBMSVersion() const { return Read("DBMS Version"); }
    QString ODBCVersion() const { return Read("Driver ODBC Version"); }
    QString ODBCDriverName() const { return Read("Driver Name"); }
    QString ODBCDriverVersion() const { return Read("Driver Version"); }

private:
    QString Read(const char* property) const;
    const class TBetterADODataSet* FOwner;
};

class TBetterADODataSet : public TADODataSet {
public:
    TBetterADODataSet();
    explicit TBetterADODataSet(TADOConnection* connection);
    ~TBetterADODataSet() override;

    // Called once after a form or data module set the design properties:
    // closes a dataset stored open and keeps the command text as
    // CvnInitialCommandText.
    void Loaded();

    // --- dynamic properties ---
    TUpdateCriteria Update_Criteria() const { return FUpdateCriteria; }
    void SetUpdate_Criteria(TUpdateCriteria value);
    QString Unique_Catalog() const { return FUniqueCatalog; }
    void SetUnique_Catalog(const QString& value);
    QString Unique_Schema() const { return FUniqueSchema; }
    void SetUnique_Schema(const QString& value);
    QString Unique_Table() const { return FUniqueTable; }
    void SetUnique_Table(const QString& value);
    TUpdateResync Update_Resync() const { return FUpdateResync; }
    void SetUpdate_Resync(TUpdateResync value);
    QStringList Resync_Command() const { return FResyncCommand; }
    void SetResync_Command(const QStringList& value);
    TRefreshType RefreshType = rtResyncCurrent;
    int InitialFetchSize = 0;
    int BackgroundFetchSize = 15;
    TJoinsResolution JoinsResolution = jrAuto;
    TJoinTest JoinTest() const { return FJoinTest; }
    void SetJoinTest(TJoinTest) {} // set by open and close only
    bool DeleteGuardian = true;
    bool AutoCalcClear = true;
    bool RefreshingCalcFields() const { return FRefreshingCalcFields; }
    TDataSetState StateBeforePost() const { return FStateBeforePost; }
    bool RefreshLocked() const { return FRefreshLocked > 0; }
    void SetRefreshLocked(bool value);
    const TADOVersion& Version() const { return FADOVer; }
    // The connection's error messages (empty without connection).
    QStringList Errors() const;
    TParameter* ParamByName(const QString& name) const;

    // The question asked before deleting from a joined result without
    // Unique_Table; answers true for "delete from all base tables". Without a
    // function here the question goes to the interaction layer as a warning
    // with Yes and No (a box closed without an answer counts as No).
    static std::function<bool(const QString& text)> ConfirmJoinedDelete;

    // --- operations ---
    using TADODataSet::Requery;
    void Requery() override;
    void Resync(TAffectRecords affectRecords);
    void Refresh() override;
    void DeleteRecords(TAffectRecords affectRecords);
    void CancelBatch(TAffectRecords affectRecords = arAll);
    void RefreshCalcFields();
    void DisableControls() override { DisableControls(false); }
    void DisableControls(bool lockDetailDataSets);
    void EnableControls() override;
    virtual TJoinTest TestJoin() const;
    virtual void ApplyDynamicProperties();

    // --- searching (never raise for a failing search) ---
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) override;
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) override;
    bool FindRecord(bool restart, bool goForward);
    // Adapts "OR(" / "AND(" to "OR (" / "AND (" before handing on.
    void SetFilter(const QString& text) override;

    // --- substitution parameters ("_SP_<NAME>" in the command text) ---
    void SetSubstParam(const QString& name, const QString& value);
    QString SubstParam(const QString& name) const;
    QStringList SubstParameters() const { return FSubstParams; }
    void SetSubstParameters(const QStringList& value) { FSubstParams = value; }
    QString OrigCommandText() const { return FOrigCommandText; }
    void SetActive(bool value) override;

    // --- clause operations on the initial command text ---
    QString CvnInitialCommandText() const { return FCvnInitialCommandText; }
    void SetCvnInitialCommandText(const QString& value) { FCvnInitialCommandText = value; }
    QString CvnExtendCommandText(const QString& exWhere, const QString& exGroupBy, const QString& exOrderBy);
    QString CvnExtendWhere(const QString& text);
    QString CvnExtendGroupBy(const QString& text);
    QString CvnExtendOrderBy(const QString& text);
    QString CvnSubstWhere(const QString& exCond);
    QString CvnSubstGroupBy(const QString& exCond);
    QString CvnSubstOrderBy(const QString& exCond);
    void CvnCreateResyncCommand(const QString& keyCond);

    // --- typed access by field name ---
    QString GetFieldValueS(const QString& fn) const;
    int GetFieldValueI(const QString& fn) const;
    TDateTime GetFieldValueDT(const QString& fn) const;
    double GetFieldValueF(const QString& fn) const;
    void SetFieldValueS(const QString& fn, const QString& value);
    void SetFieldValueI(const QString& fn, int value);
    void SetFieldValueDT(const QString& fn, TDateTime value);
    void SetFieldValueF(const QString& fn, double value);
    QString GetFieldValueSd(const QString& fn, const QString& def) const;
    int GetFieldValueId(const QString& fn, int def) const;
    TDateTime GetFieldValueDTd(const QString& fn, TDateTime def) const;
    double GetFieldValueFd(const QString& fn, double def) const;
    void SetFieldValueSd(const QString& fn, const QString& def, const QString& value);
    void SetFieldValueId(const QString& fn, int def, int value);
    void SetFieldValueDTd(const QString& fn, TDateTime def, TDateTime value);
    void SetFieldValueFd(const QString& fn, double def, double value);
    int GetFieldValueIn(const QString& fn) const { return GetFieldValueId(fn, 0); }
    TDateTime GetFieldValueDTn(const QString& fn) const { return GetFieldValueDTd(fn, 0); }
    double GetFieldValueFn(const QString& fn) const { return GetFieldValueFd(fn, 0); }
    void SetFieldValueSn(const QString& fn, const QString& value) { SetFieldValueSd(fn, QString(), value); }
    void SetFieldValueIn(const QString& fn, int value) { SetFieldValueId(fn, 0, value); }
    void SetFieldValueDTn(const QString& fn, TDateTime value) { SetFieldValueDTd(fn, 0, value); }
    void SetFieldValueFn(const QString& fn, double value) { SetFieldValueFd(fn, 0, value); }
    bool GetFieldValueBI(const QString& fn) const { return GetFieldValueIn(fn) != 0; }
    void SetFieldValueBI(const QString& fn, bool value) { SetFieldValueI(fn, value ? 1 : 0); }
    bool GetFieldValueBPM(const QString& fn) const { return GetFieldValueSd(fn, "-") == "+"; }
    bool GetFieldValueBJN(const QString& fn) const { return GetFieldValueSd(fn, "N") == "J"; }
    bool GetFieldValueBYN(const QString& fn) const { return GetFieldValueSd(fn, "N") == "Y"; }
    void SetFieldValueBPM(const QString& fn, bool value) { SetFieldValueS(fn, value ? "+" : "-"); }
    void SetFieldValueBJN(const QString& fn, bool value) { SetFieldValueS(fn, value ? "J" : "N"); }
    void SetFieldValueBYN(const QString& fn, bool value) { SetFieldValueS(fn, value ? "Y" : "N"); }
    bool GetIsNull(const QString& fn) const;
    void Clear(const QString& fn);
    int IncValueI(const QString& fn, int delta);
    double IncValueF(const QString& fn, double delta);

    // A new list (owned by the caller) of the distinct non-null integer values
    // of the field over all records; posts a pending edit first when canPost.
    TIntegerList* AsIntegerList(const QString& fieldName, bool canPost);
    QString AsIntegerString(const QString& fieldName, bool canPost, QChar delimiter = u',');
    void InsertAfterCurrent();

protected:
    void InternalInitFieldDefs() override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalClose() override;
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoAfterClose() override;
    void DoBeforePost() override;
    void DoBeforeCancel() override;
    void DoBeforeDelete() override;
    void DoBeforeRefresh() override;
    void DoOnNewRecord() override;
    void ClearCalcFields() override;
    void MasterChanged() override;
    std::unique_ptr<TADORecordset> CreateRecordset() override;
    virtual bool LocateRecord(const QString& keyFields, const QVariant& keyValues,
                              TLocateOptions options, bool syncCursor);

private:
    void Init();
    void WriteModifiedFields();
    QString ClauseStep(const QString& keyword, QString clause, QString extension, QChar defaultMode,
                       const QString& joiner) const;
    QString ExtendAndReturn(const QString& ex, int clauseIndex);

    TUpdateCriteria FUpdateCriteria = adCriteriaUpdCols;
    QString FUniqueCatalog, FUniqueSchema, FUniqueTable;
    TUpdateResync FUpdateResync = (1u << ResyncAutoIncrement) | (1u << ResyncUpdates) | (1u << ResyncInserts);
    QStringList FResyncCommand;
    TJoinTest FJoinTest = jtInactive;
    TADOVersion FADOVer{this};
    TDataSetState FStateBeforePost = dsInactive;
    bool FRefreshingCalcFields = false;
    int FRefreshLocked = 0;
    int FDisableCount = 0;
    QList<TDataSet*> FDetailDatasets;
    QString FCvnInitialCommandText;
    QStringList FSubstParams;
    QString FOrigCommandText;
    QVariant FLookupRow; // values of the row found by the last Lookup
};
