#pragma once
// The dataset: fields, navigation, editing, bookmarks, searching, filtering
// and sorting over a recordset (TADORecordset). TADODataSet (queries) and
// TMemTableEh (in-memory tables) derive from it.
//
// States: dsInactive -> Open -> dsBrowse; Edit -> dsEdit; Insert/Append ->
// dsInsert; Post/Cancel -> dsBrowse. Moving while editing posts first.
// Field values in edit and insert state live in an edit buffer; Post hands
// the fields assigned since the edit or insert began to the recordset.
//
// Field names are looked up without regard to case. FieldByName raises
// EDatabaseError "Feld '%s' nicht gefunden" when the field is missing.
//
// Searching (Locate, Lookup, FindFirst...) compares typed values in memory,
// never through criterion text, and does not move the dataset unless a
// record is found (Locate/Find*) or at all (Lookup). Locate and Lookup with
// whole keys answer through look-up indexes over the view (one per set of
// key fields and letter-case choice, a few kept at a time); a row posted
// through the dataset at the end of the view or edited in place is taken
// into them, any other change of the rows has them built again on the
// next search. The answer is always the first matching row of the view.
//
// Filter texts use the ADO filter syntax: comparisons "Field op Value" with
// = <> < > <= >= LIKE ('*' and '%' as wildcards), values 'text' (quotes
// doubled), #date#, numbers with ".", Null; joined by AND, OR, parentheses.
//
// Events (std::function, empty = none) run at the same points as in the
// component library. A handler may throw EAbortOperation to cancel silently.

#include "platform/ado/adotypes.h"
#include "platform/ado/field.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TADORecordset;

// Thrown to cancel an operation without a message (the library's Abort).
class EAbortOperation : public std::exception {
public:
    const char* what() const noexcept override { return "Operation abgebrochen"; }
};

// Notifications for views over a dataset (the item model).
enum TDataEvent { deLayoutChanged, deDataSetChange, deRecordChange, deDataSetScroll };

class TDataSet {
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    QString Name;
    int Tag = 0;

    // --- opening ---
    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    virtual void SetActive(bool value);
    TDataSetState State() const { return FState; }
    bool IsEmpty() const;
    virtual void Refresh();

    // --- navigation ---
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    int RecNo() const;           // 1-based, 0 when empty
    void SetRecNo(int value);

    // --- fields ---
    TFields& Fields() { return FFields; }
    const TFields& Fields() const { return FFields; }
    int FieldCount() const { return FFields.Count(); }
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    TField* FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const;
    QVariant FieldValues(const QString& name) const { return FieldByName(name)->Value(); }
    void SetFieldValues(const QString& name, const QVariant& v) { FieldByName(name)->SetValue(v); }
    void GetFieldNames(QStringList& list) const;
    // Adds a calculated field (kept across opens, filled in OnCalcFields).
    TField* AddCalcField(const QString& name, TFieldType type, int size = 0);

    // --- editing ---
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();      // posts a pending edit or insert
    bool Modified() const { return FModified; }
    virtual bool CanModify() const;
    // Appends a record with the given values in field order and posts it.
    void AppendRecord(const QVariantList& values);

    // --- bookmarks ---
    TBookmark Bookmark() const;
    void SetBookmark(TBookmark value);
    void GotoBookmark(TBookmark value) { SetBookmark(value); }
    bool BookmarkValid(TBookmark value) const;

    // --- searching ---
    // keyFields separated by ";"; keyValues a single value or a QVariantList
    // with one value per key field.
    virtual bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options);
    // The value(s) of resultFields (";"-separated: a QVariantList) of the
    // first matching record, Null (invalid QVariant) when none; the current
    // record stays.
    virtual QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);
    bool FindFirst();
    bool FindLast();
    bool FindNext();
    bool FindPrior();
    bool Found() const { return FFound; }

    // --- filter and sort ---
    QString Filter() const { return FFilterText; }
    virtual void SetFilter(const QString& text);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool value);
    TFilterOptions FilterOptions;
    QString Sort() const;
    void SetSort(const QString& text); // "Field [ASC|DESC], ..."

    // --- controls ---
    virtual void DisableControls();
    virtual void EnableControls();
    bool ControlsDisabled() const { return FControlsDisabled > 0; }

    // --- master/detail ---
    // A detail dataset follows the master's current record (see MasterChanged).
    void SetMaster(TDataSet* master);
    TDataSet* Master() const { return FMaster; }
    const QList<TDataSet*>& DetailDataSets() const { return FDetails; }

    // --- events ---
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnPostError, OnDeleteError;

    // --- access for views (the item model) without moving the cursor ---
    int ViewCount() const { return RecordCount(); }
    QVariant ValueAtRow(int row, int fieldIndex) const; // 0-based view row
    int CurrentRow() const;                              // 0-based, -1 none
    using TDataListener = std::function<void(TDataEvent)>;
    int AddListener(TDataListener listener);
    void RemoveListener(int id);

    // The recordset behind the dataset (nullptr while closed).
    TADORecordset* Recordset() const { return FRecordset.get(); }

    // --- used by TField ---
    QVariant GetFieldValue(const TField* field) const;
    void SetFieldValue(TField* field, const QVariant& value);
    QVariant GetOldValue(const TField* field) const;
    // A text for a string field of the size (in characters), cut to it as
    // the database counts them: here one per character, never inside one; a
    // dataset on a connection counts as its database does.
    virtual QString FitText(const QString& text, int size) const;

protected:
    // Create and open the recordset (called by Open).
    virtual std::unique_ptr<TADORecordset> CreateRecordset() = 0;
    // Build FieldDefs from the recordset's columns.
    virtual void InternalInitFieldDefs();
    // Create the field objects from FieldDefs (plus the calculated fields).
    virtual void CreateFields();
    virtual void InternalClose();
    virtual void InternalEdit();
    virtual void InternalPost();
    virtual void InternalCancel();
    virtual void InternalDelete();
    virtual void InternalRefresh();
    // Hooks around the events; the defaults run the event.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforePost();
    virtual void DoBeforeCancel();
    virtual void DoBeforeDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnNewRecord();
    virtual void DoOnCalcFields();
    virtual void ClearCalcFields();
    // A field value was stored in the edit buffer.
    virtual void SetFieldData(TField* field, const QVariant& value);
    // The master's current record changed.
    virtual void MasterChanged();
    // Searches with the filter text (First/Last/Next/Prior); moves when found.
    bool FindRecordBase(bool restart, bool goForward) { return FindRecordImpl(restart, goForward); }
    // Searches the view; answers the view row or -1 (no move).
    int LocateRow(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) const;
    // The values of the edit buffer that were assigned since Edit/Insert, by
    // recordset column (0-based), in the order first assigned.
    QVector<int> ModifiedColumns() const;
    QVector<QVariant> ModifiedValues() const;
    QList<TField*> ModifiedFields() const { return FModifiedFields; }
    // Swaps in a freshly read recordset (Requery): the field objects stay
    // when the columns are the same, filter and sort are applied again, the
    // cursor goes to the first record. A sort the new rows no longer allow
    // raises EDatabaseError after that, the rows staying unsorted.
    void ReplaceRecordset(std::unique_ptr<TADORecordset> rs);
    void SetState(TDataSetState value);
    void Notify(TDataEvent event);
    void Resynchronise();        // re-read after the recordset moved
    void CalculateFields();
    void RaiseDatabaseError(const QString& message) const;
    // Forgets the look-up indexes (the recordset was replaced or re-read).
    void DropLocateIndexes() const { FLocateIndexes.clear(); }
    bool InRowOverride() const { return FOverrideRow >= 0; }
    // Reads the field values of another view row while f runs (Lookup).
    void WithRow(int viewRow, const std::function<void()>& f) const;

    std::unique_ptr<TADORecordset> FRecordset;
    TFields FFields;
    TFieldDefs FFieldDefs;
    bool FFound = false;

private:
    void CheckActive() const;
    void CheckNotEditing(bool post);
    void ApplyFilter();
    void BeginInsert(bool append);
    void DestroyDataFields();
    void LeaveEditState();

    TDataSetState FState = dsInactive;
    QList<TField*> FCalcFieldsOwned;     // persistent calculated fields
    QVector<QVariant> FEditBuffer;       // one per field (edit/insert)
    QVector<QVariant> FCalcBuffer;       // one per field (calculated values)
    QList<TField*> FModifiedFields;
    bool FModified = false;
    int FInsertPos = -1;                 // view position of a pending insert
    TBookmark FEditBookmark = 0;
    QString FFilterText;
    bool FFiltered = false;
    int FControlsDisabled = 0;
    TDataSet* FMaster = nullptr;
    QList<TDataSet*> FDetails;
    QList<QPair<int, TDataListener>> FListeners;
    int FNextListener = 1;
    mutable int FOverrideRow = -1;
    mutable QVector<QVariant> FOverrideCalc;
    std::unique_ptr<TADORecordset> FFindCursor;
    bool FInCalc = false;
    bool FBof = true;
    bool FEof = true;
    struct TLocateIndex;
    // Most recently used first.
    mutable std::vector<std::shared_ptr<TLocateIndex>> FLocateIndexes;
    bool FindRecordImpl(bool restart, bool goForward);
    // The hash key of a row's values in the index's key fields.
    QString LocateKeyOfRow(const TLocateIndex& index, TBookmark row) const;
    // Takes the row just posted into the indexes that were current before
    // the post (keysBefore: each index's key of the edited row before).
    void FollowPostInLocateIndexes(bool inserted, std::uint64_t stampBefore,
                                   const std::vector<std::pair<std::shared_ptr<TLocateIndex>, QString>>& keysBefore);
    friend class TBetterADODataSet;
};
