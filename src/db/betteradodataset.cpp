/*
 * Adds to the ADO-style base dataset update properties kept across openings, join-aware writing
 * and deleting, counted refresh locks and rewriting of the command text. Opening goes through
 * SetActive, which fills in the substitution parameters, and ends in DoAfterOpen, which sends the
 * stored properties and tests for a join; that result later steers WriteModifiedFields and
 * DoBeforeDelete. Two saved texts must be kept apart: FOrigCommandText is the template behind a
 * substituted text, FCvnInitialCommandText the base that the clause methods extend.
 * DisableControls and EnableControls must be paired, because they also lock and release the detail
 * datasets.
 */
#include "db/betteradodataset.h"

#include "db/cvnsql.h"
#include "lib/integerlist.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/adorecordset.h"
#include "platform/ui/interaction.h"

#include <QRegularExpression>
#include <QSet>

// Optional source for the answer to the joined-delete question; while it is empty, DoBeforeDelete
// shows a message box instead.
std::function<bool(const QString& text)> TBetterADODataSet::ConfirmJoinedDelete;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Memo types do not count as text here, so only these four types turn into ftMemo when a column
// carries the adArray flag.
bool IsTextField(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftFixedWideChar;
}
} // namespace

// Only the decimal and numeric types depend on useBCD; currency becomes ftBCD either way.
// ftUnknown tells InternalInitFieldDefs to leave the column out, so a type without a case here
// yields no field.
TFieldType MapAdoFieldType(TDataTypeEnum type, bool useBCD)
{
    switch (type) {
    case adSmallInt: case adTinyInt: return ftSmallint;
    case adInteger: case adError: case adUnsignedInt: return ftInteger;
    case adCurrency: return ftBCD;
    case adDate: case adFileTime: case adDBTimeStamp: case adDBFileTime: return ftDateTime;
    case adBSTR: case adWChar: case adVarWChar: return ftWideString;
    case adIDispatch: return ftIDispatch;
    case adBoolean: return ftBoolean;
    case adVariant: case adPropVariant: return ftVariant;
    case adIUnknown: return ftInterface;
    case adDecimal: case adNumeric: case adVarNumeric: return useBCD ? ftBCD : ftFloat;
    case adSingle: case adDouble: return ftFloat;
    case adUnsignedTinyInt: case adUnsignedSmallInt: return ftWord;
    case adBigInt: case adUnsignedBigInt: return ftLargeint;
    case adGUID: return ftGuid;
    case adBinary: return ftBytes;
    case adChar: return ftFixedChar;
    case adDBDate: return ftDate;
    case adDBTime: return ftTime;
    case adChapter: return ftDataSet;
    case adVarChar: return ftString;
    case adLongVarChar: case adLongVarWChar: return ftMemo;
    case adVarBinary: return ftVarBytes;
    case adLongVarBinary: return ftBlob;
    default: return ftUnknown;
    }
}

// --- TADOVersion -------------------------------------------------------------

QString TADOVersion::ADOVersion() const
{
    if (!FOwner->Connection())
        return QStringLiteral("No Connection Object");
    // qVersion names the Qt library loaded at run time, not the one the program was compiled with.
    return QStringLiteral("Qt SQL ") + QString::fromLatin1(qVersion());
}

QString TADOVersion::Read(const char* property) const
{
    TADOConnection* con = FOwner->Connection();
    if (!con)
        return QStringLiteral("No Connection Object");
    const QVariant v = con->Property(QString::fromLatin1(property));
    return v.isValid() ? v.toString() : QStringLiteral("Not used");
}

// --- construction --------------------------------------------------------------

TBetterADODataSet::TBetterADODataSet()
{
    Init();
}

TBetterADODataSet::TBetterADODataSet(TADOConnection* connection)
{
    Init();
    SetConnection(connection);
}

void TBetterADODataSet::Init()
{
    // The client cursor is the precondition for the dynamic properties below; with another cursor
    // location they are stored but not sent to the recordset.
    CursorLocation = clUseClient;
    CursorType = ctStatic;
    EnableBCD = false;
}

TBetterADODataSet::~TBetterADODataSet()
{
    // An exception that leaves a destructor ends the program, so a failing close is swallowed.
    try {
        Close();
    } catch (...) {
    }
    // The list is filled only between an outermost DisableControls and its EnableControls. A
    // dataset destroyed in between has to give back its locks, or the details would go on refusing
    // to open.
    for (TDataSet* d : FDetailDatasets)
        if (auto* b = dynamic_cast<TBetterADODataSet*>(d))
            b->SetRefreshLocked(false);
}

void TBetterADODataSet::Loaded()
{
    if (Active())
        Close();
    // The template comes back before the base text is recorded; otherwise substituted values would
    // become a fixed part of what CvnExtendCommandText builds on.
    if (!FOrigCommandText.isEmpty() && FOrigCommandText != CommandText()) {
        SetCommandText(FOrigCommandText);
        FOrigCommandText.clear();
    }
    FCvnInitialCommandText = CommandText();
}

// --- dynamic properties --------------------------------------------------------

void TBetterADODataSet::SetUpdate_Criteria(TUpdateCriteria value)
{
    // The setters of this group store the value first and pass it on only to an open client-side
    // recordset. For a closed dataset, ApplyDynamicProperties delivers it after the next opening.
    FUpdateCriteria = value;
    if (Active() && CursorLocation == clUseClient)
        FRecordset->SetProperty(QStringLiteral("Update Criteria"), int(value));
}

void TBetterADODataSet::SetUnique_Catalog(const QString& value)
{
    // An empty name is passed on as well, so a name set earlier can be taken back while the
    // recordset is open.
    FUniqueCatalog = value;
    if (Active() && CursorLocation == clUseClient)
        FRecordset->SetProperty(QStringLiteral("Unique Catalog"), value);
}

void TBetterADODataSet::SetUnique_Schema(const QString& value)
{
    FUniqueSchema = value;
    if (Active() && CursorLocation == clUseClient)
        FRecordset->SetProperty(QStringLiteral("Unique Schema"), value);
}

void TBetterADODataSet::SetUnique_Table(const QString& value)
{
    FUniqueTable = value;
    if (Active() && CursorLocation == clUseClient)
        FRecordset->SetProperty(QStringLiteral("Unique Table"), value);
}

void TBetterADODataSet::SetUpdate_Resync(TUpdateResync value)
{
    // Only the low four bits are kept: 0x1F is stored as 0xF.
    FUpdateResync = value & 0xF;
    if (Active() && CursorLocation == clUseClient)
        FRecordset->SetProperty(QStringLiteral("Update Resync"), int(FUpdateResync));
}

void TBetterADODataSet::SetResync_Command(const QStringList& value)
{
    FResyncCommand = value;
    if (Active() && CursorLocation == clUseClient)
        FRecordset->SetProperty(QStringLiteral("Resync Command"), value.join(kCrLf).trimmed());
}

void TBetterADODataSet::ApplyDynamicProperties()
{
    if (!Active() || CursorLocation != clUseClient)
        return;
    // Criteria and resync mode have a value at any time and are sent unconditionally; the names
    // and the resync command are sent only when filled.
    FRecordset->SetProperty(QStringLiteral("Update Criteria"), int(FUpdateCriteria));
    if (!FUniqueCatalog.isEmpty())
        FRecordset->SetProperty(QStringLiteral("Unique Catalog"), FUniqueCatalog);
    if (!FUniqueSchema.isEmpty())
        FRecordset->SetProperty(QStringLiteral("Unique Schema"), FUniqueSchema);
    if (!FUniqueTable.isEmpty())
        FRecordset->SetProperty(QStringLiteral("Unique Table"), FUniqueTable);
    // A list of blank lines trims to an empty text and so counts as no command.
    if (!FResyncCommand.join(kCrLf).trimmed().isEmpty())
        FRecordset->SetProperty(QStringLiteral("Resync Command"), FResyncCommand.join(kCrLf).trimmed());
    FRecordset->SetProperty(QStringLiteral("Update Resync"), int(FUpdateResync));
}

// Locks are counted. A detail locked twice stays locked until it is released twice, and a surplus
// release leaves the count at 0.
void TBetterADODataSet::SetRefreshLocked(bool value)
{
    if (value)
        ++FRefreshLocked;
    else if (FRefreshLocked > 0)
        --FRefreshLocked;
}

QStringList TBetterADODataSet::Errors() const
{
    return Connection() ? Connection()->Errors() : QStringList();
}

TParameter* TBetterADODataSet::ParamByName(const QString& name) const
{
    return Parameters().FindParam(name);
}

// --- opening and field definitions --------------------------------------------

std::unique_ptr<TADORecordset> TBetterADODataSet::CreateRecordset()
{
    auto rs = TADODataSet::CreateRecordset();
    // The fetch sizes are set while the recordset is being created, and only for a client cursor.
    if (CursorLocation == clUseClient) {
        rs->SetProperty(QStringLiteral("Initial Fetch Size"), InitialFetchSize);
        rs->SetProperty(QStringLiteral("Background Fetch Size"), BackgroundFetchSize);
    }
    return rs;
}

// Turns the recordset's columns into field definitions. The type rules build on each other, so
// their order matters: long decimals, then short integers, then array text, then auto-increment,
// which looks for the ftInteger that the earlier rules may have set.
void TBetterADODataSet::InternalInitFieldDefs()
{
    FFieldDefs.Clear();
    QSet<QString> used;
    for (int c = 0; c < FRecordset->ColumnCount(); ++c) {
        const TAdoColumn& col = FRecordset->Column(c);
        const int baseType = int(col.Type) & ~int(adArray);
        TFieldType ft = MapAdoFieldType(TDataTypeEnum(baseType), EnableBCD);
        // A double holds about 15 significant decimal digits, so a longer adDecimal becomes ftBCD
        // even with EnableBCD off.
        if (baseType == adDecimal && col.Precision > 15)
            ft = ftBCD;
        if (ft == ftUnknown)
            continue;
        QString name = col.Name;
        // Names must be unique regardless of case. Three columns called ID become ID, ID_1 and
        // ID_2; two unnamed ones become COLUMN1 and COLUMN2, as the counter restarts at 1 and runs
        // past the names in use.
        if (name.isEmpty() || used.contains(name.toUpper())) {
            int counter = 1;
            QString candidate;
            do {
                candidate = col.Name.isEmpty() ? QStringLiteral("COLUMN%1").arg(counter)
                                               : QStringLiteral("%1_%2").arg(col.Name, QString::number(counter));
                ++counter;
            } while (used.contains(candidate.toUpper()));
            name = candidate;
        }
        used.insert(name.toUpper());
        // Up to nine digits without decimals fit a 32-bit integer (999999999 is below 2147483647);
        // ten digits might not.
        if (baseType == adNumeric && col.NumericScale == 0 && col.Precision < 10)
            ft = ftInteger;
        if (IsTextField(ft) && (int(col.Type) & int(adArray)))
            ft = ftMemo;
        const bool autoInc = ft == ftInteger && col.AutoIncrement;
        if (autoInc)
            ft = ftAutoInc;
        TFieldDef& d = FFieldDefs.Add(name, ft, 0);
        // Skipped columns are counted too: when column 2 has an unknown type, column 3 still gets
        // number 3. WriteModifiedFields depends on this to find the column again as FieldNo - 1.
        d.FieldNo = c + 1;
        if (ft == ftString || ft == ftBytes || ft == ftVarBytes || ft == ftFixedChar || ft == ftWideString)
            d.Size = col.DefinedSize;
        if (ft == ftBCD) {
            d.Precision = col.Precision;
            // A negative scale is replaced by four decimals.
            d.Size = col.NumericScale < 0 ? 4 : col.NumericScale;
        }
        if (ft == ftGuid)
            d.Size = 38;
        d.Hidden = col.Attributes & adFldRowID;
        d.Fixed = col.Attributes & adFldFixed;
        // A column the database fills itself (default value) may stay unassigned.
        d.Required = !col.Nullable() && ft != ftBoolean && !col.HasDefault;
        // A column whose updatability is unknown counts as writable. Auto-increment columns are
        // read-only and therefore not required, since InternalPost would otherwise reject a new
        // record whose number the database has yet to assign.
        d.ReadOnly = !(col.Updatable() || col.UnknownUpdatable()) || autoInc;
        if (d.ReadOnly)
            d.Required = false;
        d.AutoIncrement = autoInc;
    }
}

void TBetterADODataSet::DoBeforeOpen()
{
    // A locked detail refuses to open at all; the abort exception stops the opening before the
    // connection's errors are cleared.
    if (RefreshLocked())
        throw EAbortOperation();
    if (Connection())
        Connection()->ClearErrors();
    TADODataSet::DoBeforeOpen();
}

void TBetterADODataSet::DoAfterOpen()
{
    // Properties and join test are brought up to date before the inherited step, so that whatever
    // it triggers already finds them valid.
    ApplyDynamicProperties();
    FJoinTest = TestJoin();
    TADODataSet::DoAfterOpen();
}

void TBetterADODataSet::DoAfterClose()
{
    FJoinTest = jtInactive;
    TADODataSet::DoAfterClose();
}

void TBetterADODataSet::InternalClose()
{
    TADODataSet::InternalClose();
}

// Compares the base table of the first column with that of the others, ignoring case. One
// different name is enough for jtJoined, and an empty name beside a filled one is different too.
// Fewer than two columns cannot be a join.
TJoinTest TBetterADODataSet::TestJoin() const
{
    if (!Active())
        return jtInactive;
    const int n = FRecordset->ColumnCount();
    if (n < 2)
        return jtNotJoined;
    const QString first = FRecordset->Column(0).BaseTable.toUpper();
    for (int c = n - 1; c >= 1; --c)
        if (FRecordset->Column(c).BaseTable.toUpper() != first)
            return jtJoined;
    return jtNotJoined;
}

// --- editing -------------------------------------------------------------------

void TBetterADODataSet::DoBeforePost()
{
    // Posting and cancelling end the edit, after which State() no longer tells an edit from an
    // insert; the state is therefore noted first.
    FStateBeforePost = State();
    TADODataSet::DoBeforePost();
}

void TBetterADODataSet::DoBeforeCancel()
{
    FStateBeforePost = State();
    TADODataSet::DoBeforeCancel();
}

void TBetterADODataSet::DoOnNewRecord()
{
    TADODataSet::DoOnNewRecord();
}

void TBetterADODataSet::InternalEdit()
{
    TADODataSet::InternalEdit();
}

void TBetterADODataSet::InternalCancel()
{
    TADODataSet::InternalCancel();
}

void TBetterADODataSet::InternalPost()
{
    // Required values are checked before anything is written. Calculated, lookup and read-only
    // fields are exempt, as the user cannot supply them.
    for (TField* f : FFields)
        if (f->Required && !f->ReadOnly && f->FieldKind() == fkData && f->IsNull())
            throw EDatabaseError(QStringLiteral("Feld '%1' muss einen Wert haben").arg(f->DisplayName()));
    try {
        WriteModifiedFields();
    } catch (const EDatabaseError&) {
        throw;
    } catch (const Exception& e) {
        // Other failures are rethrown as EDatabaseError with the same message, so that callers
        // need to handle only that type for them.
        throw EDatabaseError(e.Message());
    }
}

// Collects column numbers and values of the modified fields in two parallel lists and hands them
// to the recordset as one update or insert. A field that fails one of the filters is left out
// without an error.
void TBetterADODataSet::WriteModifiedFields()
{
    // The table name is read back from the recordset, not from FUniqueTable, so the value in force
    // there decides. With another cursor location it is empty and the join filter below does
    // nothing.
    const QString unique = CursorLocation == clUseClient
        ? FRecordset->Property(QStringLiteral("Unique Table")).toString().toUpper()
        : QString();
    QVector<int> cols;
    QVector<QVariant> vals;
    for (TField* f : FModifiedFields) {
        if (f->FieldKind() != fkData)
            continue;
        const int c = f->FieldNo() - 1;
        const TAdoColumn& col = FRecordset->Column(c);
        const bool writable = col.Updatable() || col.UnknownUpdatable();
        if (!writable)
            continue;
        // With manual resolution the pfInUpdate flag of each field decides, and the base table
        // plays no part.
        if (JoinsResolution == jrManual && !(f->ProviderFlags & pfInUpdate))
            continue;
        // With automatic resolution a joined result writes only to the unique table. With Unique
        // Table set to ORDERS, a changed column of CUSTOMERS is dropped; with no name set, the
        // columns of both pass.
        if (JoinsResolution == jrAuto && FJoinTest == jtJoined && !unique.isEmpty()
            && col.BaseTable.toUpper() != unique)
            continue;
        cols.append(c);
        // The edit buffer is indexed by field, the recordset by column; the two numbers differ
        // once a column has been skipped.
        QVariant v = FEditBuffer[f->Index()];
        if (f->DataType() == ftLargeint && v.isValid() && !v.isNull())
            v = QVariant(qlonglong(v.toLongLong()));
        vals.append(v);
    }
    if (State() == dsEdit) {
        // The recordset may have moved since the edit began, so it goes back to the edited row;
        // the update would otherwise hit another one.
        if (FRecordset->Bookmark() != FEditBookmark)
            FRecordset->SetBookmark(FEditBookmark);
        // An edit without a writable change sends nothing, whereas an insert runs even with empty
        // lists and creates a row.
        if (!cols.isEmpty())
            FRecordset->Update(cols, vals);
    } else {
        FRecordset->Insert(cols, vals, FInsertPos);
    }
}

// Asks before a delete that could reach several tables: the result is joined and no unique table
// is set. Refusing throws EAbortOperation, so the inherited step does not run.
void TBetterADODataSet::DoBeforeDelete()
{
    if (DeleteGuardian && Active() && CursorLocation == clUseClient && FJoinTest == jtJoined && FUniqueTable.isEmpty()) {
        const QString text = QStringLiteral(
            "This is a JOINED ResultSet and the [Unique Table] Dynamic Property was\r\n\r\n"
            "                             NOT SET !\r\n\r\n"
            "Do you wish to delete the underlying rows from ALL Base Tables ?");
        const bool yes = ConfirmJoinedDelete
            ? ConfirmJoinedDelete(text)
            : MessageDlg(text, mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
        if (!yes)
            throw EAbortOperation();
    }
    TADODataSet::DoBeforeDelete();
}

// With AutoCalcClear off, calculated fields keep their previous values and only lookup fields are
// emptied. The size check covers a buffer that does not reach that field yet.
void TBetterADODataSet::ClearCalcFields()
{
    if (AutoCalcClear) {
        TADODataSet::ClearCalcFields();
        return;
    }
    for (TField* f : FFields)
        if (f->FieldKind() == fkLookup && f->Index() < FCalcBuffer.size())
            FCalcBuffer[f->Index()] = QVariant();
}

// --- refresh -------------------------------------------------------------------

void TBetterADODataSet::Requery()
{
    // On an open dataset this repeats the property and join steps of DoAfterOpen; on a closed one
    // it opens, and DoAfterOpen does them.
    if (Connection())
        Connection()->ClearErrors();
    if (Active()) {
        TADODataSet::Requery();
        ApplyDynamicProperties();
        FJoinTest = TestJoin();
    } else {
        Open();
    }
}

void TBetterADODataSet::Resync(TAffectRecords affectRecords)
{
    if (!Active())
        return;
    // Resyncing the current record needs one: an empty set, or a position before the first or
    // after the last row, ends here without events or error.
    if (affectRecords == arCurrent && (FRecordset->RecordCount() == 0 || FRecordset->Bof() || FRecordset->Eof()))
        return;
    if (Connection())
        Connection()->ClearErrors();
    if (BeforeRefresh)
        BeforeRefresh(this);
    CheckBrowseMode();
    // A failure is held back until indexes, calculated fields and controls are up to date, because
    // part of the rows may have changed already. It is then rethrown, and AfterRefresh does not
    // run.
    std::exception_ptr failure;
    try {
        FRecordset->Resync(affectRecords);
    } catch (...) {
        failure = std::current_exception();
    }
    DropLocateIndexes();
    CalculateFields();
    Notify(deDataSetChange);
    if (failure)
        std::rethrow_exception(failure);
    if (AfterRefresh)
        AfterRefresh(this);
}

void TBetterADODataSet::Refresh()
{
    switch (RefreshType) {
    case rtRequery:
        // Requery does not fire the refresh events itself, so they are fired around it here. The
        // resync cases get theirs from Resync.
        if (BeforeRefresh)
            BeforeRefresh(this);
        Requery();
        if (AfterRefresh)
            AfterRefresh(this);
        break;
    case rtResyncCurrent:
    // The group setting is handled like the current record.
    case rtResyncGroup:
        Resync(arCurrent);
        break;
    case rtResyncAll:
        Resync(arAll);
        break;
    case rtResyncChapters:
        Resync(arAllChapters);
        break;
    }
}

void TBetterADODataSet::DoBeforeRefresh()
{
    TADODataSet::DoBeforeRefresh();
}

// Deletes straight on the recordset, without DoBeforeDelete and therefore without the question
// about joined tables.
void TBetterADODataSet::DeleteRecords(TAffectRecords affectRecords)
{
    CheckBrowseMode();
    try {
        if (affectRecords == arAll || affectRecords == arAllChapters) {
            FRecordset->MoveFirst();
            while (FRecordset->RecordCount() > 0) {
                // Going back to the first row each time avoids depending on where a delete leaves
                // the cursor. The loop ends because each successful delete lowers RecordCount, and
                // a failing one throws.
                FRecordset->MoveFirst();
                FRecordset->Delete();
            }
        } else if (affectRecords == arFiltered) {
            while (FRecordset->RecordCount() > 0) {
                FRecordset->MoveFirst();
                FRecordset->Delete();
            }
        } else if (FRecordset->RecordCount() > 0) {
            FRecordset->Delete();
        }
    } catch (const Exception& e) {
        // Some rows may be gone before the failure, so the locate indexes are out of date on this
        // path too.
        DropLocateIndexes();
        throw EDatabaseError(e.Message());
    }
    DropLocateIndexes();
    // Both flags are set only for an empty set; with rows left, the dataset has a current record
    // again.
    FBof = FRecordset->RecordCount() == 0;
    FEof = FBof;
    CalculateFields();
    Notify(deDataSetChange);
}

void TBetterADODataSet::CancelBatch(TAffectRecords)
{
    // Changes are written when posted; only a pending edit can be cancelled.
    Cancel();
}

// Recalculates by visiting each row once from first to last, then returns to the starting row.
// FRefreshingCalcFields marks the duration of the walk.
void TBetterADODataSet::RefreshCalcFields()
{
    if (!Active() || IsEmpty())
        return;
    FRefreshingCalcFields = true;
    const TDataSetNotifyEvent afterScroll = AfterScroll;
    // The scroll handler is taken out so that it does not run for each visited row. Both ways out
    // must put it back, or the owner would lose it.
    AfterScroll = nullptr;
    const TBookmark bm = Bookmark();
    DisableControls();
    try {
        First();
        while (!Eof())
            Next();
    } catch (...) {
        AfterScroll = afterScroll;
        // The starting row can have gone in the meantime, so the bookmark is tested before the
        // jump.
        if (BookmarkValid(bm))
            SetBookmark(bm);
        EnableControls();
        FRefreshingCalcFields = false;
        throw;
    }
    AfterScroll = afterScroll;
    if (BookmarkValid(bm))
        SetBookmark(bm);
    EnableControls();
    FRefreshingCalcFields = false;
}

// Calls nest, and only the outermost one acts. If it is made without locking the details, an inner
// call that asks for locking has no effect.
void TBetterADODataSet::DisableControls(bool lockDetailDataSets)
{
    if (FDisableCount == 0) {
        if (lockDetailDataSets) {
            FDetailDatasets = DetailDataSets();
            for (TDataSet* d : FDetailDatasets)
                if (auto* b = dynamic_cast<TBetterADODataSet*>(d))
                    b->SetRefreshLocked(true);
        }
        TADODataSet::DisableControls();
    }
    ++FDisableCount;
}

void TBetterADODataSet::EnableControls()
{
    // A call without a matching DisableControls is ignored, which keeps the count from going below
    // 0.
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0) {
        // The details are unlocked before the inherited call, so they can already follow the
        // master when the controls wake up.
        for (TDataSet* d : FDetailDatasets)
            if (auto* b = dynamic_cast<TBetterADODataSet*>(d))
                b->SetRefreshLocked(false);
        FDetailDatasets.clear();
        TADODataSet::EnableControls();
    }
}

// A detail follows its master only while it is open, unlocked and has parameters; without
// parameters its result does not depend on the master row. Stored properties are sent again
// afterwards.
void TBetterADODataSet::MasterChanged()
{
    if (!Active())
        return;
    if (RefreshLocked())
        return;
    if (Parameters().Count() > 0) {
        TADODataSet::MasterChanged();
        ApplyDynamicProperties();
    }
}

// --- searching -----------------------------------------------------------------

bool TBetterADODataSet::LocateRecord(const QString& keyFields, const QVariant& keyValues, TLocateOptions options,
                                     bool syncCursor)
{
    try {
        const int row = LocateRow(keyFields, keyValues, options);
        if (row < 0)
            return false;
        // With syncCursor the recordset moves to the row; without it the row is only noted in
        // FLookupRow and the cursor stays.
        if (syncCursor) {
            FRecordset->SetAbsolutePosition(row);
            return !FRecordset->Bof() && !FRecordset->Eof();
        }
        FLookupRow = row;
        return true;
    } catch (...) {
        return false;
    }
}

bool TBetterADODataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    try {
        CheckBrowseMode();
        // Search first: the current record stays when nothing is found.
        const int row = LocateRow(keyFields, keyValues, options);
        if (row < 0)
            return false;
        // The scroll event comes after a successful search only. If its handler aborts, Locate
        // returns false and the position has not been changed.
        DoBeforeScroll();
        FRecordset->SetAbsolutePosition(row);
        FBof = FEof = false;
        Resynchronise();
        DoAfterScroll();
        return true;
    } catch (const EAbortOperation&) {
        return false;
    } catch (const Exception&) {
        return false;
    }
}

// An error, for instance an unknown field name, gives an invalid variant in place of an exception.
QVariant TBetterADODataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    try {
        return TADODataSet::Lookup(keyFields, keyValues, resultFields);
    } catch (const Exception&) {
        return QVariant();
    }
}

bool TBetterADODataSet::FindRecord(bool restart, bool goForward)
{
    try {
        return FindRecordImpl(restart, goForward);
    } catch (const Exception&) {
        // The found flag is reset as well, so that it does not keep a result from an earlier
        // search.
        FFound = false;
        return false;
    }
}

void TBetterADODataSet::SetFilter(const QString& text)
{
    if (text == Filter())
        return;
    // Puts a space between the operator and the parenthesis: "A=1 or(B=2)" becomes "A=1 OR (B=2)".
    // The operator is upper-cased only where this replacement happens.
    QString t = text;
    static const QRegularExpression orParen(QStringLiteral("OR\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression andParen(QStringLiteral("AND\\("), QRegularExpression::CaseInsensitiveOption);
    t.replace(orParen, QStringLiteral("OR ("));
    t.replace(andParen, QStringLiteral("AND ("));
    TADODataSet::SetFilter(t);
}

// --- substitution parameters ----------------------------------------------------

void TBetterADODataSet::SetSubstParam(const QString& name, const QString& value)
{
    // An empty name removes the whole list. Otherwise the entry is kept as NAME=value with the
    // name in upper case, and a second call with the same name replaces the first.
    if (name.isEmpty()) {
        FSubstParams.clear();
        return;
    }
    const QString n = name.toUpper();
    for (QString& line : FSubstParams) {
        const int eq = line.indexOf('=');
        if ((eq < 0 ? line : line.left(eq)) == n) {
            line = n + '=' + value;
            return;
        }
    }
    FSubstParams.append(n + '=' + value);
}

QString TBetterADODataSet::SubstParam(const QString& name) const
{
    const QString n = name.toUpper();
    for (const QString& line : FSubstParams) {
        // The first equals sign ends the name, so a value may contain further ones: "COND=A=1"
        // gives "A=1".
        const int eq = line.indexOf('=');
        if (eq >= 0 && line.left(eq) == n)
            return line.mid(eq + 1);
    }
    return QString();
}

// On opening, fills the _SP_ placeholders of the command text; on closing, puts the template back.
// Setting the state it already has, or opening without substitution parameters, goes straight to
// the inherited method.
void TBetterADODataSet::SetActive(bool value)
{
    if (value == Active()) {
        TADODataSet::SetActive(value);
        return;
    }
    if (!value || FSubstParams.isEmpty()) {
        TADODataSet::SetActive(value);
        if (!value && !FOrigCommandText.isEmpty()) {
            // The parameters as they stand at closing are saved and put back with the template, so
            // values assigned while open survive.
            const TParameters keep = Parameters();
            FCommandText = FOrigCommandText;
            FParameters = keep;
            FOrigCommandText.clear();
        }
        return;
    }
    if (FOrigCommandText.isEmpty())
        FOrigCommandText = CommandText();
    const TParameters keep = Parameters();
    // Substitution starts from the template each time, so values of an earlier opening do not
    // linger in the text.
    QString text = FOrigCommandText;
    for (const QString& line : FSubstParams) {
        const int eq = line.indexOf('=');
        const QString name = eq < 0 ? line : line.left(eq);
        const QString val = eq < 0 ? QString() : line.mid(eq + 1);
        // Names are stored in upper case and compared exactly, so year=2020 fills _SP_YEAR but not
        // _SP_year. The value goes in as plain text; quotes that a literal needs must be in the
        // template or the value.
        text.replace(QStringLiteral("_SP_") + name, val, Qt::CaseSensitive);
    }
    const bool substituted = text != FOrigCommandText;
    if (substituted) {
        FCommandText = text;
        // The substituted text can contain other parameters than the template, so the list is
        // rebuilt from it.
        FParameters.Refresh(text);
        // Values of parameters that keep their names come back.
        for (int i = 0; i < FParameters.Count(); ++i)
            if (const TParameter* p = keep.FindParam(FParameters[i]->Name))
                *FParameters[i] = *p;
    }
    try {
        TADODataSet::SetActive(true);
    } catch (...) {
        // Only a dataset that stayed closed is rolled back. If the error came after the opening,
        // the substituted text belongs to the open recordset and is replaced at closing.
        if (substituted && !Active()) {
            FCommandText = FOrigCommandText;
            FOrigCommandText.clear();
            FParameters = keep;
        }
        throw;
    }
}

// --- clause operations -----------------------------------------------------------

QString TBetterADODataSet::ClauseStep(const QString& keyword, QString clause, QString extension, QChar defaultMode,
                                      const QString& joiner) const
{
    // Joins one clause from its existing part and an extension, either appended (A) or substituted
    // (S). With "A=1" and "B=2", append mode gives "where A=1 AND B=2"; the extension "$S$B=2"
    // gives "where B=2".
    QChar mode = defaultMode;
    const QString upper = extension.toUpper();
    static const char* markers[] = {"$S$", "$A$", "$SUBST$", "$APPEND$"};
    // The second character of the marker is the mode. Text in front of the marker is dropped along
    // with it, and the order of this list, not the position in the text, decides between several
    // markers.
    for (const char* m : markers) {
        const int pos = upper.indexOf(QLatin1String(m));
        if (pos >= 0) {
            mode = QChar(m[1]);
            extension = extension.mid(pos + int(qstrlen(m)));
            break;
        }
    }
    // The test uses the text with its marker. A bare "$S$" therefore empties the clause, while an
    // empty extension keeps it even when S is the default mode.
    if (mode == u'S' && !upper.trimmed().isEmpty())
        clause.clear();
    clause = clause.trimmed();
    extension = extension.trimmed();
    // Nothing is returned when both parts are empty, so the statement gets no keyword without a
    // clause.
    if (clause.isEmpty() && extension.isEmpty())
        return QString();
    QString out = keyword + ' ';
    if (!clause.isEmpty())
        out += clause;
    if (!extension.isEmpty()) {
        if (!clause.isEmpty()) {
            if (joiner == QLatin1String(",")) {
                out += QStringLiteral(", ");
            } else {
                // An extension that brings its own AND or OR is joined with a space: "A=1" and "or
                // B=2" give "A=1 or B=2".
                const QString first = FirstWord(extension).toUpper();
                out += (first == QLatin1String("AND") || first == QLatin1String("OR")) ? QStringLiteral(" ")
                                                                                       : QStringLiteral(" AND ");
            }
        }
        out += extension;
    }
    return out + kCrLf;
}

QString TBetterADODataSet::CvnExtendCommandText(const QString& exWhere, const QString& exGroupBy, const QString& exOrderBy)
{
    const TParameters keep = Parameters();
    TCvnSqlConds conds;
    // Each call starts from the recorded base text, not from the current command, so extensions do
    // not add up: after "A=1" and then "B=2" only the second is in force. By default, where is
    // appended and the other two clauses are substituted.
    SplitSql(FCvnInitialCommandText, true, conds);
    QString text = QStringLiteral("select ") + conds.Select + kCrLf + QStringLiteral("from ") + conds.From + kCrLf;
    text += ClauseStep(QStringLiteral("where"), conds.Where, exWhere, u'A', QStringLiteral("AND"));
    text += ClauseStep(QStringLiteral("group by"), conds.GroupBy, exGroupBy, u'S', QStringLiteral(","));
    text += ClauseStep(QStringLiteral("order by"), conds.OrderBy, exOrderBy, u'S', QStringLiteral(","));
    SetCommandText(text);
    // The new command text can bring a fresh parameter list; parameters that keep their names get
    // their old settings back.
    for (int i = 0; i < FParameters.Count(); ++i)
        if (const TParameter* p = keep.FindParam(FParameters[i]->Name))
            *FParameters[i] = *p;
    return text;
}

// Extends one clause (0 where, 1 group by, 2 order by) and returns it as read back from the new
// statement. The other two return to their base form, dropping extensions made by earlier calls.
QString TBetterADODataSet::ExtendAndReturn(const QString& ex, int clauseIndex)
{
    const QString text = CvnExtendCommandText(clauseIndex == 0 ? ex : QString(), clauseIndex == 1 ? ex : QString(),
                                              clauseIndex == 2 ? ex : QString());
    TCvnSqlConds conds;
    SplitSql(text, false, conds);
    return clauseIndex == 0 ? conds.Where : (clauseIndex == 1 ? conds.GroupBy : conds.OrderBy);
}

namespace {
// Makes appending the default for group by and order by as well, where ClauseStep would otherwise
// substitute. With the base "ID", extending by "Name" gives "order by ID, Name".
QString WithAppendMarker(const QString& text)
{
    return (text.contains(QLatin1String("$S")) || text.contains(QLatin1String("$A"))) ? text : QStringLiteral("$A$") + text;
}
} // namespace

QString TBetterADODataSet::CvnExtendWhere(const QString& text) { return ExtendAndReturn(WithAppendMarker(text), 0); }
QString TBetterADODataSet::CvnExtendGroupBy(const QString& text) { return ExtendAndReturn(WithAppendMarker(text), 1); }
QString TBetterADODataSet::CvnExtendOrderBy(const QString& text) { return ExtendAndReturn(WithAppendMarker(text), 2); }
// An empty condition leaves the bare marker, which removes the clause from the statement
// altogether.
QString TBetterADODataSet::CvnSubstWhere(const QString& exCond) { return ExtendAndReturn(QStringLiteral("$S$") + exCond, 0); }
QString TBetterADODataSet::CvnSubstGroupBy(const QString& exCond) { return ExtendAndReturn(QStringLiteral("$S$") + exCond, 1); }
QString TBetterADODataSet::CvnSubstOrderBy(const QString& exCond) { return ExtendAndReturn(QStringLiteral("$S$") + exCond, 2); }

// Uses select and from of the current command and replaces its other clauses by the key condition,
// so the resync fetches the row by its key even if it no longer meets the original where.
void TBetterADODataSet::CvnCreateResyncCommand(const QString& keyCond)
{
    TCvnSqlConds conds;
    SplitSql(CommandText(), true, conds);
    SetResync_Command({QStringLiteral("select ") + conds.Select, QStringLiteral("from ") + conds.From,
                       QStringLiteral("where ") + keyCond});
}

// --- typed access ---------------------------------------------------------------

QString TBetterADODataSet::GetFieldValueS(const QString& fn) const { return FieldByName(fn)->AsString(); }
int TBetterADODataSet::GetFieldValueI(const QString& fn) const { return FieldByName(fn)->AsInteger(); }
TDateTime TBetterADODataSet::GetFieldValueDT(const QString& fn) const { return FieldByName(fn)->AsDateTime(); }
double TBetterADODataSet::GetFieldValueF(const QString& fn) const { return FieldByName(fn)->AsFloat(); }

void TBetterADODataSet::SetFieldValueS(const QString& fn, const QString& value)
{
    TField* f = FieldByName(fn);
    QString v = value;
    // Cuts the text to the field size: "ABCDEFG" becomes "ABCDE" in a field of size 5. A size of 0
    // means no limit.
    if (f->Size() > 0 && v.size() > f->Size())
        v.truncate(f->Size());
    f->SetAsString(v);
}

void TBetterADODataSet::SetFieldValueI(const QString& fn, int value) { FieldByName(fn)->SetAsInteger(value); }
void TBetterADODataSet::SetFieldValueDT(const QString& fn, TDateTime value) { FieldByName(fn)->SetAsDateTime(value); }
void TBetterADODataSet::SetFieldValueF(const QString& fn, double value) { FieldByName(fn)->SetAsFloat(value); }

QString TBetterADODataSet::GetFieldValueSd(const QString& fn, const QString& def) const
{
    TField* f = FieldByName(fn);
    if (f->IsNull())
        return def;
    // An empty text counts as missing, like null; the numeric and date variants below give the
    // default for null only.
    const QString s = f->AsString();
    return s.isEmpty() ? def : s;
}

int TBetterADODataSet::GetFieldValueId(const QString& fn, int def) const
{
    TField* f = FieldByName(fn);
    return f->IsNull() ? def : f->AsInteger();
}

TDateTime TBetterADODataSet::GetFieldValueDTd(const QString& fn, TDateTime def) const
{
    TField* f = FieldByName(fn);
    return f->IsNull() ? def : f->AsDateTime();
}

double TBetterADODataSet::GetFieldValueFd(const QString& fn, double def) const
{
    TField* f = FieldByName(fn);
    return f->IsNull() ? def : f->AsFloat();
}

void TBetterADODataSet::SetFieldValueSd(const QString& fn, const QString& def, const QString& value)
{
    TField* f = FieldByName(fn);
    // The comparison ignores case, so "NONE" with the default "none" is stored as null.
    if (value.compare(def, Qt::CaseInsensitive) == 0)
        f->Clear();
    else
        f->SetValue(value.size() > f->Size() && f->Size() > 0 ? QVariant(value) : QVariant(value));
}

// The default stands for null in both directions: with -1 as default, writing -1 clears the field,
// and GetFieldValueId with the same default reads -1 again. Both calls must use the same default.
void TBetterADODataSet::SetFieldValueId(const QString& fn, int def, int value)
{
    TField* f = FieldByName(fn);
    if (value == def)
        f->Clear();
    else
        f->SetAsInteger(value);
}

void TBetterADODataSet::SetFieldValueDTd(const QString& fn, TDateTime def, TDateTime value)
{
    TField* f = FieldByName(fn);
    if (value == def)
        f->Clear();
    else
        f->SetAsDateTime(value);
}

void TBetterADODataSet::SetFieldValueFd(const QString& fn, double def, double value)
{
    TField* f = FieldByName(fn);
    // This is an exact comparison; a computed value that differs from the default in the last
    // digit is stored, not cleared.
    if (value == def)
        f->Clear();
    else
        f->SetAsFloat(value);
}

bool TBetterADODataSet::GetIsNull(const QString& fn) const { return FieldByName(fn)->IsNull(); }
void TBetterADODataSet::Clear(const QString& fn) { FieldByName(fn)->Clear(); }

// Returns the new value and leaves posting to the caller.
int TBetterADODataSet::IncValueI(const QString& fn, int delta)
{
    TField* f = FieldByName(fn);
    const int v = f->AsInteger() + delta;
    f->SetAsInteger(v);
    return v;
}

double TBetterADODataSet::IncValueF(const QString& fn, double delta)
{
    TField* f = FieldByName(fn);
    const double v = f->AsFloat() + delta;
    f->SetAsFloat(v);
    return v;
}

// Collects the field's values over the dataset and returns to the starting row. The caller owns
// the list; on an exception it is deleted here.
TIntegerList* TBetterADODataSet::AsIntegerList(const QString& fieldName, bool canPost)
{
    auto* list = new TIntegerList(false);
    try {
        if ((State() == dsEdit || State() == dsInsert) && canPost)
            Post();
        // A pending edit that may not be posted gives an empty list, because walking the rows
        // would end that edit.
        if (State() != dsBrowse || IsEmpty())
            return list;
        TField* f = FieldByName(fieldName);
        const TBookmark bm = Bookmark();
        DisableControls();
        try {
            First();
            while (!Eof()) {
                if (!f->IsNull())
                    list->Add(f->AsInteger()); // a value already listed is skipped
                Next();
            }
        } catch (...) {
            // Position and controls are restored on the error path too; a missing EnableControls
            // would leave them disabled for good.
            if (BookmarkValid(bm))
                SetBookmark(bm);
            EnableControls();
            throw;
        }
        if (BookmarkValid(bm))
            SetBookmark(bm);
        EnableControls();
    } catch (...) {
        delete list;
        throw;
    }
    return list;
}

QString TBetterADODataSet::AsIntegerString(const QString& fieldName, bool canPost, QChar delimiter)
{
    // The unique_ptr takes over the list that AsIntegerList hands out, so it is freed on return.
    std::unique_ptr<TIntegerList> list(AsIntegerList(fieldName, canPost));
    list->SetDelimiter(delimiter);
    return list->CommaText();
}

// Opens a new record behind the current one. Insert places it before the current row, so the
// cursor first steps forward: with rows A and B and A current, it moves to B and inserts in
// between.
void TBetterADODataSet::InsertAfterCurrent()
{
    if (State() == dsEdit || State() == dsInsert)
        Post();
    if (IsEmpty()) {
        Insert();
        return;
    }
    DisableControls();
    try {
        if (Bof())
            First();
        Next();
        // No row follows the last one, so the new record is appended there.
        if (Eof())
            Append();
        else
            Insert();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}
