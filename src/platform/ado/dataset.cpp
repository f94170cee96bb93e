/*
 * Puts a cursor with fields, states and events on top of an in-memory recordset. Opening turns the
 * recordset's columns into field definitions and those into fields; closing undoes this. Edits
 * collect in a buffer while the stored row stays as it was, and Post hands the changed columns to
 * the recordset. Navigation, search, filter and sort work on view positions of the recordset,
 * while the Bof and Eof flags are kept here and set by each move. After a move the calculated
 * fields are filled again, then handlers, listeners and detail datasets are told, in that order.
 */
#include "platform/ado/dataset.h"

#include "platform/ado/adoconnection.h"
#include "platform/ado/adorecordset.h"
#include "platform/ado/filterexpression.h"
#include "platform/ui/interaction.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <cmath>

// Maps the key text of a row to its first view position. The positions hold only while Stamp
// equals the recordset's change stamp. Indexes are held by shared pointer, so Post can keep one in
// hand even if a handler makes the dataset drop its list.
struct TDataSet::TLocateIndex {
    QString Signature;          // key fields (upper case) and letter-case choice
    QVector<int> Cols;          // recordset columns of the key fields
    bool CaseInsensitive = false;
    bool Valid = false;         // FirstRow answers for the view as of Stamp
    std::uint64_t Stamp = 0;    // the recordset's change stamp
    QHash<QString, int> FirstRow; // view position of the first row of each key
};

namespace {
bool IsNullV(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A text that is equal for equal typed values (5 and 5.0, a date and the
// same date), used as hash key of the locate index.
QString NormalKey(const QVariant& v, bool caseInsensitive)
{
    // Null gets a key of its own that cannot equal a number, date or text key, since those begin
    // with n, d or s.
    if (IsNullV(v))
        return QStringLiteral("\x01N");
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::Bool:
        // Integers and booleans share the prefix n, so true and 1 both give "n1".
        return QStringLiteral("n") + QString::number(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // A whole double is written like an integer, so 5.0 gives "n5" and meets the integer 5.
        // The bound stays below 2^53, up to which a double holds whole numbers exactly and the
        // cast cannot overflow.
        if (std::floor(d) == d && std::fabs(d) < 9.0e15)
            return QStringLiteral("n") + QString::number(qlonglong(d));
        // Seventeen significant digits are enough to tell any two different doubles apart.
        return QStringLiteral("n") + QString::number(d, 'g', 17);
    }
    case QMetaType::QDateTime:
        // Turns a count of days into whole milliseconds, so 0.5 gives "d43200000". The rounding
        // keeps floating-point noise from separating equal times.
        return QStringLiteral("d") + QString::number(TField::VariantToDateTime(v) * 86400000.0, 'f', 0);
    default:
        return QStringLiteral("s") + (caseInsensitive ? v.toString().toLower() : v.toString());
    }
}

// Compares one field of a row with its key during the row-by-row search. A null key matches null
// only, and a null row value matches no other key.
bool KeyMatches(const QVariant& rowValue, const QVariant& key, const TField* field, TLocateOptions options)
{
    const bool ci = options.testFlag(loCaseInsensitive);
    if (IsNullV(key))
        return IsNullV(rowValue);
    if (IsNullV(rowValue))
        return false;
    // Partial matching is for text fields; a number or date in the same key must still be equal as
    // a whole.
    if (field->IsText() && options.testFlag(loPartialKey))
        return rowValue.toString().startsWith(key.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return NormalKey(rowValue, ci) == NormalKey(key, ci);
}

// How many look-up indexes a dataset keeps (a table searched by a few key
// sets in turn does not build its indexes again and again).
constexpr std::size_t MaxLocateIndexes = 4;

// Adds one key field's NormalKey to a hash key; with several key fields each
// part goes with its length, so no split of one text meets another.
void AddKeyPart(QString& key, const QString& part, bool several)
{
    // Without the lengths, the values "a", "bsc" and "asb", "c" would both give "sasbsc". With
    // them the keys are "2:sa4:sbsc" and "4:sasb2:sc". Rows and search keys must pass the same
    // choice here, or they would not meet.
    if (several) {
        key += QString::number(part.size());
        key += QLatin1Char(':');
    }
    key += part;
}

// Runs before (when set; false stops quietly) and then step, again and again
// while step raises a database error that the handler answers with a retry.
// The handler's fail lets the error go on; its abort returns false, as does a
// stop of before. True when step went through.
bool RunWithErrorHandler(TDataSet* ds, const TDataSetErrorEvent& handler, const std::function<bool()>& before,
                         const std::function<void()>& step)
{
    while (true) {
        // Runs again on each retry, so a handler behind it can fire several times for one
        // operation.
        if (before && !before())
            return false;
        try {
            step();
            return true;
        } catch (const EDatabaseError& e) {
            // Without a handler the database error goes to the caller unchanged; other exception
            // types are not caught here at all.
            if (!handler)
                throw;
            // Preset to fail, so a handler that leaves the action alone lets the error go on.
            TDataAction action = daFail;
            handler(ds, e, action);
            if (action == daFail)
                throw;
            // A retry falls through to the next round. The number of rounds has no limit; the
            // handler decides when to stop.
            if (action == daAbort)
                return false;
        }
    }
}
} // namespace

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // Both directions of the master/detail link are cut, so neither side keeps a pointer to a
    // destroyed dataset. The details live on without a master.
    if (FMaster)
        FMaster->FDetails.removeAll(this);
    for (TDataSet* d : FDetails)
        d->FMaster = nullptr;
    // DestroyDataFields spares the calculated fields, which is why they are deleted separately
    // afterwards.
    DestroyDataFields();
    qDeleteAll(FCalcFieldsOwned);
}

void TDataSet::RaiseDatabaseError(const QString& message) const
{
    // The dataset's name, when set, goes in front, so a message tells which dataset raised it.
    throw EDatabaseError(Name.isEmpty() ? message : Name + QStringLiteral(": ") + message);
}

void TDataSet::CheckActive() const
{
    if (FState == dsInactive)
        RaiseDatabaseError(QStringLiteral("Operation bei geschlossener Datenmenge nicht möglich"));
}

void TDataSet::SetState(TDataSetState value)
{
    FState = value;
}

void TDataSet::Notify(TDataEvent event)
{
    // While controls are disabled only layout changes get through. The events held back are not
    // queued; EnableControls sends one deDataSetChange in their place.
    if (FListeners.isEmpty() || (FControlsDisabled > 0 && event != deLayoutChanged))
        return;
    // Iterates over a copy, because a listener may add or remove listeners while it is called. One
    // removed during the round still receives this event.
    const auto listeners = FListeners;
    for (const auto& l : listeners)
        l.second(event);
}

int TDataSet::AddListener(TDataListener listener)
{
    // Ids count upwards and are not given out again, so an old id cannot remove a later listener.
    const int id = FNextListener++;
    FListeners.append({id, std::move(listener)});
    return id;
}

void TDataSet::RemoveListener(int id)
{
    for (int i = 0; i < FListeners.size(); ++i)
        if (FListeners[i].first == id) {
            FListeners.removeAt(i);
            return;
        }
}

// --- opening ---------------------------------------------------------------

void TDataSet::SetActive(bool value)
{
    if (value == Active())
        return;
    if (value) {
        try {
            // An abort raised in BeforeOpen leaves the dataset closed without an error; nothing
            // has been created yet.
            DoBeforeOpen();
        } catch (const EAbortOperation&) {
            return;
        }
        SetState(dsOpening);
        try {
            // The order is fixed: definitions are read from the recordset's columns, and fields
            // are made from the definitions.
            FRecordset = CreateRecordset();
            InternalInitFieldDefs();
            CreateFields();
            DropLocateIndexes();
            // Filtering before the first move makes the row count and the Eof flag below refer to
            // the filtered rows. A faulty filter text raises here and undoes the opening.
            if (FFiltered && !FFilterText.trimmed().isEmpty())
                ApplyFilter();
        } catch (...) {
            // Any failure leads back to the closed state, without data fields and recordset, and
            // the caller gets the original exception.
            DestroyDataFields();
            FRecordset.reset();
            SetState(dsInactive);
            throw;
        }
        SetState(dsBrowse);
        FRecordset->MoveFirst();
        // Bof is set although a row may be current. Eof is set only for an empty result, so a loop
        // running until Eof skips it entirely.
        FBof = true;
        FEof = FRecordset->RecordCount() == 0;
        CalculateFields();
        DoAfterOpen();
        Notify(deLayoutChanged);
        // Details follow last, when this dataset is in browse state with its fields calculated and
        // AfterOpen has run.
        if (!FDetails.isEmpty())
            for (TDataSet* d : FDetails)
                d->MasterChanged();
    } else {
        // Closing discards a pending edit; it does not post it, unlike navigation.
        if (FState == dsEdit || FState == dsInsert)
            Cancel();
        // BeforeClose still finds fields and rows in place; by the time of AfterClose they are
        // gone.
        DoBeforeClose();
        InternalClose();
        SetState(dsInactive);
        DoAfterClose();
        Notify(deLayoutChanged);
    }
}

void TDataSet::Open()
{
    SetActive(true);
}

void TDataSet::Close()
{
    SetActive(false);
}

void TDataSet::InternalClose()
{
    // What refers to the rows goes before the recordset itself.
    FFindCursor.reset();
    DropLocateIndexes();
    DestroyDataFields();
    FRecordset.reset();
    FEditBuffer.clear();
    FCalcBuffer.clear();
    FModifiedFields.clear();
    FBof = FEof = true;
}

void TDataSet::DestroyDataFields()
{
    // Data fields are deleted, so pointers to them must not be kept across a close. Calculated
    // fields belong to the dataset and survive until it is destroyed.
    QList<TField*> keep;
    for (TField* f : FFields.FList) {
        if (FCalcFieldsOwned.contains(f))
            keep.append(f);
        else
            delete f;
    }
    FFields.FList = keep;
    // FIndex is the slot in the edit and calculation buffers, so it must match the position in the
    // list again.
    for (int i = 0; i < keep.size(); ++i)
        keep[i]->FIndex = i;
}

void TDataSet::InternalInitFieldDefs()
{
    // Definitions are rebuilt from the recordset's columns. Types not listed in the switch are
    // treated as wide text, and exact numerics and currency become floating-point fields.
    FFieldDefs.Clear();
    for (int c = 0; c < FRecordset->ColumnCount(); ++c) {
        const TAdoColumn& col = FRecordset->Column(c);
        TFieldType t = ftWideString;
        switch (col.Type) {
        case adSmallInt: case adTinyInt: t = ftSmallint; break;
        // Only integer columns of this case become ftAutoInc. An auto-increment big integer stays
        // ftLargeint and is recognised by the AutoIncrement flag set below.
        case adInteger: case adUnsignedInt: t = col.AutoIncrement ? ftAutoInc : ftInteger; break;
        case adBigInt: case adUnsignedBigInt: t = ftLargeint; break;
        case adSingle: case adDouble: case adNumeric: case adDecimal: case adCurrency: t = ftFloat; break;
        case adDate: case adDBTimeStamp: t = ftDateTime; break;
        case adDBDate: t = ftDate; break;
        case adDBTime: t = ftTime; break;
        case adBoolean: t = ftBoolean; break;
        case adLongVarWChar: case adLongVarChar: t = ftMemo; break;
        case adLongVarBinary: t = ftBlob; break;
        default: t = ftWideString; break;
        }
        TFieldDef& d = FFieldDefs.Add(col.Name, t, col.DefinedSize);
        // Field numbers count from 1 and recordset columns from 0, hence the subtraction of 1
        // wherever a field reaches into the recordset.
        d.FieldNo = c + 1;
        // A value is demanded only where the database would neither accept null nor fill the
        // column itself.
        d.Required = !col.Nullable() && !col.AutoIncrement && !col.HasDefault;
        // A column whose updatability is unknown counts as writable. Auto-increment columns are
        // read-only in any case.
        d.ReadOnly = !(col.Updatable() || col.UnknownUpdatable()) || col.AutoIncrement;
        d.AutoIncrement = col.AutoIncrement;
        d.Precision = col.Precision;
    }
}

void TDataSet::CreateFields()
{
    DestroyDataFields();
    QList<TField*> list;
    for (const TFieldDef& d : FFieldDefs) {
        auto* f = new TField(this, d.Name, d.DataType, d.Size, fkData);
        f->Visible = !d.Hidden;
        f->FFieldNo = d.FieldNo;
        f->Required = d.Required;
        f->ReadOnly = d.ReadOnly;
        f->Precision = d.Precision;
        f->SetDisplayLabel(d.DisplayLabel);
        // This mark lets SetFieldValue accept a value for the field although it is read-only.
        if (d.AutoIncrement)
            f->AutoGenerateValue = arAutoInc;
        list.append(f);
    }
    // Calculated fields come after the data fields, so their index depends on the result: with 5
    // columns and 2 calculated fields they get 5 and 6.
    list += FCalcFieldsOwned;
    FFields.FList = list;
    for (int i = 0; i < list.size(); ++i)
        list[i]->FIndex = i;
    // Has a slot for each field so that FIndex can be used directly; the slots of data fields stay
    // unused.
    FCalcBuffer = QVector<QVariant>(list.size());
}

TField* TDataSet::AddCalcField(const QString& name, TFieldType type, int size)
{
    // The field list and the buffers are laid out at opening, so a field cannot join later.
    if (Active())
        RaiseDatabaseError(QStringLiteral("Felder können nur einer geschlossenen Datenmenge hinzugefügt werden"));
    auto* f = new TField(this, name, type, size, fkCalculated);
    FCalcFieldsOwned.append(f);
    FFields.FList.append(f);
    // This index holds until the dataset opens; CreateFields then numbers the list anew behind the
    // data fields.
    f->FIndex = FFields.FList.size() - 1;
    return f;
}

// Raises an error for an unknown name, so callers may use the result without a check. FindField is
// the way to ask whether a field exists.
TField* TDataSet::FieldByName(const QString& name) const
{
    TField* f = FFields.FindField(name);
    if (!f)
        RaiseDatabaseError(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    return f;
}

TField* TDataSet::FindField(const QString& name) const
{
    return FFields.FindField(name);
}

void TDataSet::GetFieldNames(QStringList& list) const
{
    list.clear();
    for (TField* f : FFields)
        list.append(f->FieldName());
}

bool TDataSet::IsEmpty() const
{
    return !FRecordset || FRecordset->RecordCount() == 0;
}

// --- field values ------------------------------------------------------------

QVariant TDataSet::GetFieldValue(const TField* field) const
{
    // The sources are tried in order: the row set by WithRow, then the edit buffer, then the
    // stored current row. The override must win, or a look at another row during an edit would
    // show the edited values.
    const int idx = field->FIndex;
    if (field->FFieldKind != fkData) {
        if (FOverrideRow >= 0)
            return FOverrideCalc.value(idx);
        // An index outside the buffer gives an invalid variant, not an error.
        return FCalcBuffer.value(idx);
    }
    if (!FRecordset)
        return QVariant();
    if (FOverrideRow >= 0)
        return FRecordset->ValueAt(FRecordset->BookmarkAt(FOverrideRow), field->FFieldNo - 1);
    if ((FState == dsEdit || FState == dsInsert) && idx < FEditBuffer.size())
        return FEditBuffer[idx];
    return FRecordset->Value(field->FFieldNo - 1);
}

QVariant TDataSet::GetOldValue(const TField* field) const
{
    // Edits touch only the buffer until Post, so the recordset still has the old value. A row
    // being inserted has none, nor does a calculated field.
    if (field->FFieldKind != fkData || !FRecordset)
        return QVariant();
    if (FState == dsInsert)
        return QVariant();
    return FRecordset->Value(field->FFieldNo - 1);
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value)
{
    if (field->FFieldKind != fkData) {
        // Results calculated for an overridden row go to its own buffer and leave those of the
        // current row untouched.
        if (FOverrideRow >= 0) {
            if (field->FIndex < FOverrideCalc.size())
                FOverrideCalc[field->FIndex] = value;
            return;
        }
        // Calculated fields may be written while OnCalcFields runs, even in browse state, or
        // during an edit or insert.
        if (!(FInCalc || FState == dsEdit || FState == dsInsert))
            RaiseDatabaseError(QStringLiteral("Datenmenge befindet sich nicht im Bearbeitungs- oder Einfügemodus"));
        if (field->FIndex < FCalcBuffer.size())
            FCalcBuffer[field->FIndex] = value;
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        RaiseDatabaseError(QStringLiteral("Datenmenge befindet sich nicht im Bearbeitungs- oder Einfügemodus"));
    if (field->ReadOnly && field->AutoGenerateValue != arAutoInc)
        RaiseDatabaseError(QStringLiteral("Feld '%1' kann nicht geändert werden").arg(field->DisplayName()));
    SetFieldData(field, value);
}

QString TDataSet::FitText(const QString& text, int size) const
{
    // A size of 0 or less means no limit. The length counts UTF-16 units, never fewer than the
    // characters, so a text that passes here needs no exact count.
    if (size <= 0 || text.size() <= size)
        return text;
    QList<int> ones;
    // One entry of 1 for each code point, so a character made of two UTF-16 units counts once
    // against the size.
    ones.fill(1, text.toUcs4().size());
    return TADOConnection::LeftWithin(text, ones, size);
}

void TDataSet::SetFieldData(TField* field, const QVariant& value)
{
    // The buffer has slots only between the start of an edit or insert and its end, so the state
    // must have been checked before.
    FEditBuffer[field->FIndex] = value;
    FModified = true;
    // A field set several times is listed once, at its first change. Its value is taken from the
    // buffer at Post, so the last one set is written.
    if (!FModifiedFields.contains(field))
        FModifiedFields.append(field);
}

// Zero-based recordset columns of the changed data fields. ModifiedValues walks the same list with
// the same test, so entry i of one belongs to entry i of the other; change both together.
QVector<int> TDataSet::ModifiedColumns() const
{
    QVector<int> cols;
    for (TField* f : FModifiedFields)
        if (f->FFieldKind == fkData)
            cols.append(f->FFieldNo - 1);
    return cols;
}

QVector<QVariant> TDataSet::ModifiedValues() const
{
    QVector<QVariant> vals;
    for (TField* f : FModifiedFields)
        if (f->FFieldKind == fkData)
            vals.append(FEditBuffer[f->FIndex]);
    return vals;
}

void TDataSet::CalculateFields()
{
    if (FCalcFieldsOwned.isEmpty())
        return;
    // Cleared first, so a field the handler does not set for this row cannot show the value of the
    // previous one.
    ClearCalcFields();
    if (!FRecordset || FRecordset->RecordCount() == 0)
        return;
    // Allows SetFieldValue to write calculated fields in browse state; it must be taken back on an
    // exception too.
    FInCalc = true;
    try {
        DoOnCalcFields();
    } catch (...) {
        FInCalc = false;
        throw;
    }
    FInCalc = false;
}

void TDataSet::ClearCalcFields()
{
    for (TField* f : FCalcFieldsOwned)
        if (f->FIndex < FCalcBuffer.size())
            FCalcBuffer[f->FIndex] = QVariant();
}

// Lets f read the fields as if viewRow were current, without moving the cursor or firing scroll
// events. The previous override is saved and put back, also on an exception, so calls can nest.
// The row must be 0 or more, since a negative one means no override.
void TDataSet::WithRow(int viewRow, const std::function<void()>& f) const
{
    const int oldRow = FOverrideRow;
    const QVector<QVariant> oldCalc = FOverrideCalc;
    FOverrideRow = viewRow;
    FOverrideCalc = QVector<QVariant>(FFields.Count());
    try {
        // The handler runs for the overridden row before f reads. FInCalc is not needed, because
        // SetFieldValue takes the override branch first.
        if (!FCalcFieldsOwned.isEmpty() && OnCalcFields)
            OnCalcFields(const_cast<TDataSet*>(this));
        f();
    } catch (...) {
        FOverrideRow = oldRow;
        FOverrideCalc = oldCalc;
        throw;
    }
    FOverrideRow = oldRow;
    FOverrideCalc = oldCalc;
}

QVariant TDataSet::ValueAtRow(int row, int fieldIndex) const
{
    if (!FRecordset || fieldIndex < 0 || fieldIndex >= FFields.Count())
        return QVariant();
    const TField* f = FFields[fieldIndex];
    // The row being edited shows its buffered values, so a display follows the input before it is
    // posted.
    if ((FState == dsEdit || FState == dsInsert) && row == CurrentRow() && FState == dsEdit)
        return GetFieldValue(f);
    // Shortcut for stored values: no override and no run of OnCalcFields.
    if (f->FieldKind() == fkData && FOverrideRow < 0)
        return FRecordset->ValueAt(FRecordset->BookmarkAt(row), f->FFieldNo - 1);
    QVariant result;
    // A calculated field costs one run of OnCalcFields for each value asked.
    WithRow(row, [&] { result = GetFieldValue(f); });
    return result;
}

int TDataSet::CurrentRow() const
{
    if (!FRecordset || FRecordset->RecordCount() == 0)
        return -1;
    return FRecordset->AbsolutePosition();
}

// --- navigation ------------------------------------------------------------

void TDataSet::Resynchronise()
{
    CalculateFields();
}

void TDataSet::First()
{
    CheckActive();
    // Leaving a row posts a changed edit and cancels an unchanged one. When the post fails, the
    // error leaves here before the cursor moves.
    CheckBrowseMode();
    DoBeforeScroll();
    FRecordset->MoveFirst();
    FBof = true;
    FEof = FRecordset->RecordCount() == 0;
    Resynchronise();
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    FRecordset->MoveLast();
    // Eof is set although the last row is current; First does the same with Bof.
    FEof = true;
    FBof = FRecordset->RecordCount() == 0;
    Resynchronise();
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    // Counted after CheckBrowseMode, because a post there can change the number of rows.
    const int count = FRecordset->RecordCount();
    if (count == 0) {
        FBof = FEof = true;
        return 0;
    }
    const int pos = FRecordset->AbsolutePosition();
    // Returns the distance really moved. With 10 rows and position 8, MoveBy(5) aims at 13, is
    // held at 9, sets Eof and returns 1.
    int target = pos + distance;
    FBof = FEof = false;
    if (target >= count) {
        target = count - 1;
        FEof = true;
    } else if (target < 0) {
        target = 0;
        FBof = true;
    }
    // Next on the last row changes nothing but the Eof flag and fires no scroll events; this is
    // how a loop over the rows ends.
    if (target != pos) {
        DoBeforeScroll();
        FRecordset->SetAbsolutePosition(target);
        Resynchronise();
        DoAfterScroll();
    }
    return target - pos;
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

bool TDataSet::Eof() const
{
    // A closed dataset is at both ends, so loops over it finish at once.
    return !Active() || FEof;
}

bool TDataSet::Bof() const
{
    return !Active() || FBof;
}

int TDataSet::RecordCount() const
{
    return FRecordset ? FRecordset->RecordCount() : 0;
}

int TDataSet::RecNo() const
{
    // Record numbers count from 1; 0 stands for an empty dataset or a row not yet inserted.
    if (!FRecordset || FRecordset->RecordCount() == 0)
        return 0;
    if (FState == dsInsert)
        return 0;
    return FRecordset->AbsolutePosition() + 1;
}

void TDataSet::SetRecNo(int value)
{
    CheckActive();
    CheckBrowseMode();
    const int count = FRecordset->RecordCount();
    if (count == 0)
        return;
    // Out-of-range numbers go to the nearest row: with 10 rows, 0 gives 1 and 99 gives 10. The
    // return on an empty dataset above keeps the lower bound from exceeding the upper one.
    value = std::clamp(value, 1, count);
    DoBeforeScroll();
    FRecordset->SetAbsolutePosition(value - 1);
    FBof = FEof = false;
    Resynchronise();
    DoAfterScroll();
}

// --- bookmarks ---------------------------------------------------------------

TBookmark TDataSet::Bookmark() const
{
    // A row being inserted is not stored yet and so has no bookmark.
    if (!FRecordset || FState == dsInsert)
        return 0;
    return FRecordset->Bookmark();
}

void TDataSet::SetBookmark(TBookmark value)
{
    CheckActive();
    CheckBrowseMode();
    // Checked before BeforeScroll fires, so an unknown bookmark leaves position and flags as they
    // are. It comes after CheckBrowseMode because a post can change which rows are in the view.
    if (FRecordset->PositionOf(value) < 0)
        RaiseDatabaseError(QStringLiteral("Datensatz nicht gefunden"));
    DoBeforeScroll();
    FRecordset->SetBookmark(value);
    FBof = FEof = false;
    Resynchronise();
    DoAfterScroll();
}

bool TDataSet::BookmarkValid(TBookmark value) const
{
    return FRecordset && FRecordset->PositionOf(value) >= 0;
}

// --- editing -----------------------------------------------------------------

bool TDataSet::CanModify() const
{
    return Active() && FRecordset && FRecordset->LockType != ltReadOnly;
}

// Brings a pending edit to an end before anything that needs a settled row. Callers must expect
// the events and errors of Post or Cancel.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) {
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::Edit()
{
    CheckActive();
    // A second call keeps the values already entered.
    if (FState == dsEdit || FState == dsInsert)
        return;
    // With no row to edit, a new one is begun; BeginInsert then does the check for write access.
    if (FRecordset->RecordCount() == 0) {
        Insert();
        return;
    }
    if (!CanModify())
        RaiseDatabaseError(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden"));
    try {
        if (BeforeEdit)
            BeforeEdit(this);
    } catch (const EAbortOperation&) {
        return;
    }
    // The buffer is filled before the state changes, because from then on GetFieldValue reads from
    // it.
    InternalEdit();
    SetState(dsEdit);
    if (AfterEdit)
        AfterEdit(this);
}

void TDataSet::InternalEdit()
{
    FModifiedFields.clear();
    FModified = false;
    // Post and Cancel find the row again by this bookmark, even if the recordset's cursor has
    // moved meanwhile.
    FEditBookmark = FRecordset->Bookmark();
    FEditBuffer = QVector<QVariant>(FFields.Count());
    // Slots of calculated fields stay empty here; their values live in FCalcBuffer.
    for (TField* f : FFields)
        if (f->FFieldKind == fkData)
            FEditBuffer[f->FIndex] = FRecordset->Value(f->FFieldNo - 1);
}

void TDataSet::BeginInsert(bool append)
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        RaiseDatabaseError(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden"));
    try {
        if (BeforeInsert)
            BeforeInsert(this);
    } catch (const EAbortOperation&) {
        return;
    }
    const int count = FRecordset->RecordCount();
    // With row 3 of 10 current, Insert aims at position 3 and Append at 10. An empty view gives 0,
    // and the maximum catches the position -1 before the first row.
    FInsertPos = append || count == 0 ? count : std::max(FRecordset->AbsolutePosition(), 0);
    // The row to return to on Cancel; 0 when there was none.
    FEditBookmark = FRecordset->Bookmark();
    FEditBuffer = QVector<QVariant>(FFields.Count());
    FModifiedFields.clear();
    FModified = false;
    // Must come before DoOnNewRecord, since SetFieldValue refuses data fields outside edit and
    // insert state.
    SetState(dsInsert);
    ClearCalcFields();
    DoOnNewRecord();
    if (AfterInsert)
        AfterInsert(this);
}

void TDataSet::Insert()
{
    BeginInsert(false);
}

void TDataSet::Append()
{
    BeginInsert(true);
}

void TDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    // Part of the retried operation, so BeforePost also runs before each new attempt. Its abort
    // ends Post quietly with the edit and its buffer intact.
    const auto beforePost = [this] {
        try {
            DoBeforePost();
        } catch (const EAbortOperation&) {
            return false;
        }
        return true;
    };
    // The look-up indexes follow the posted row: an edited row's keys before.
    const bool inserting = FState == dsInsert;
    // Taken before the write; FollowPostInLocateIndexes compares it with the stamp afterwards to
    // see whether this post was the sole change.
    const std::uint64_t stampBefore = FRecordset->ChangeStamp();
    std::vector<std::pair<std::shared_ptr<TLocateIndex>, QString>> keysBefore;
    // Only indexes that fit the rows right now are worth following. The old key has to be computed
    // here, as the stored row will hold the new values after the write.
    for (const std::shared_ptr<TLocateIndex>& index : FLocateIndexes)
        if (index->Valid && index->Stamp == stampBefore)
            keysBefore.emplace_back(index, inserting ? QString() : LocateKeyOfRow(*index, FEditBookmark));
    // On an error or abort the dataset stays in its edit or insert state, so the input can be
    // corrected and posted again.
    if (!RunWithErrorHandler(this, OnPostError, beforePost, [this] { InternalPost(); }))
        return;
    // Back in browse state the fields read the stored row, so CalculateFields and AfterPost see
    // what the database filled in.
    LeaveEditState();
    FBof = FEof = false;
    FollowPostInLocateIndexes(inserting, stampBefore, keysBefore);
    CalculateFields();
    if (AfterPost)
        AfterPost(this);
    Notify(deDataSetChange);
}

void TDataSet::InternalPost()
{
    // Only fields set since the edit began are handed over; untouched columns are not written.
    const QVector<int> cols = ModifiedColumns();
    const QVector<QVariant> vals = ModifiedValues();
    if (FState == dsEdit) {
        // Update writes the recordset's current row, so the cursor must be on the row the edit
        // began with.
        if (FRecordset->Bookmark() != FEditBookmark)
            FRecordset->SetBookmark(FEditBookmark);
        FRecordset->Update(cols, vals);
    } else {
        FRecordset->Insert(cols, vals, FInsertPos);
    }
}

void TDataSet::LeaveEditState()
{
    // Only the buffer and the modified flag go here. The list of modified fields stays after a
    // post until the next edit, insert, cancel or close.
    SetState(dsBrowse);
    FEditBuffer.clear();
    FModified = false;
}

void TDataSet::Cancel()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    try {
        // An abort in BeforeCancel keeps the edit going with its values.
        DoBeforeCancel();
    } catch (const EAbortOperation&) {
        return;
    }
    InternalCancel();
    LeaveEditState();
    FModifiedFields.clear();
    // Zero means an insert into an empty view, where there is no row to go back to.
    if (FEditBookmark)
        FRecordset->SetBookmark(FEditBookmark);
    FBof = FEof = FRecordset->RecordCount() == 0;
    CalculateFields();
    if (AfterCancel)
        AfterCancel(this);
    Notify(deRecordChange);
}

// Hook called by Cancel while the state and the edit buffer are still in place.
void TDataSet::InternalCancel()
{
}

void TDataSet::Delete()
{
    CheckActive();
    // A row not yet posted exists only in the buffer, so cancelling is all it takes; the delete
    // events do not fire.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FRecordset->RecordCount() == 0)
        RaiseDatabaseError(QStringLiteral("Der Datensatz kann nicht gelöscht werden: die Datenmenge ist leer"));
    // A changed edit is posted before its row is deleted, and an error of that post stops the
    // deletion.
    CheckBrowseMode();
    if (!CanModify())
        RaiseDatabaseError(QStringLiteral("Die Datenmenge kann nicht bearbeitet werden"));
    try {
        DoBeforeDelete();
    } catch (const EAbortOperation&) {
        return;
    }
    // BeforeDelete has run already and is not repeated on a retry, unlike BeforePost.
    if (!RunWithErrorHandler(this, OnDeleteError, nullptr, [this] { InternalDelete(); }))
        return;
    FBof = false;
    FEof = FRecordset->RecordCount() == 0;
    // The rows behind the deleted one move up, which makes the positions in the indexes wrong.
    DropLocateIndexes();
    CalculateFields();
    if (AfterDelete)
        AfterDelete(this);
    Notify(deDataSetChange);
}

void TDataSet::InternalDelete()
{
    FRecordset->Delete();
}

void TDataSet::AppendRecord(const QVariantList& values)
{
    Append();
    // Values go to the fields by position. One that falls on a calculated field is skipped but
    // uses up its place, and surplus values are ignored.
    for (int i = 0; i < values.size() && i < FFields.Count(); ++i)
        if (FFields[i]->FieldKind() == fkData)
            FFields[i]->SetValue(values[i]);
    Post();
}

// --- refresh -----------------------------------------------------------------

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    try {
        DoBeforeRefresh();
    } catch (const EAbortOperation&) {
        return;
    }
    // Runs in browse state, so changes entered before the refresh have been posted and are not
    // lost by the re-read.
    InternalRefresh();
    DropLocateIndexes();
    CalculateFields();
    DoAfterRefresh();
    Notify(deDataSetChange);
}

void TDataSet::InternalRefresh()
{
    FRecordset->Resync(arAll);
}

// --- searching ---------------------------------------------------------------

int TDataSet::LocateRow(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) const
{
    // Finds the view position of the first matching row without moving the cursor, or -1. Partial
    // keys are searched row by row; exact ones go through a hash index that later calls can use
    // again.
    CheckActive();
    const QStringList names = keyFields.split(';', Qt::SkipEmptyParts);
    if (names.isEmpty())
        return -1;
    QList<TField*> fields;
    for (const QString& n : names) {
        TField* f = FieldByName(n.trimmed());
        if (f->FieldKind() != fkData)
            RaiseDatabaseError(QStringLiteral("Feld '%1' kann nicht gesucht werden").arg(n));
        fields.append(f);
    }
    QVariantList keys;
    if (fields.size() == 1) {
        // A single key may also come as a list of one value; it is unwrapped here.
        keys.append(keyValues.typeId() == QMetaType::QVariantList && keyValues.toList().size() == 1
                        ? keyValues.toList().first()
                        : keyValues);
    } else {
        // Several fields need a list with one value each. A lone value leaves the keys empty and
        // ends in the error below.
        if (keyValues.typeId() == QMetaType::QVariantList)
            keys = keyValues.toList();
        else if (keyValues.typeId() == QMetaType::QStringList)
            for (const QString& s : keyValues.toStringList())
                keys.append(s);
        if (keys.size() != fields.size())
            RaiseDatabaseError(QStringLiteral("Die Anzahl der Suchwerte passt nicht zu den Suchfeldern"));
    }
    // The key values in the fields' types (EConvertError when impossible).
    for (int i = 0; i < keys.size(); ++i)
        if (!IsNullV(keys[i]))
            keys[i] = (fields[i]->IsText() && options.testFlag(loPartialKey)) ? QVariant(keys[i].toString())
                                                                              : fields[i]->Coerce(keys[i]);
    QVector<int> cols;
    for (TField* f : fields)
        cols.append(f->FieldNo() - 1);
    const bool ci = options.testFlag(loCaseInsensitive);
    // A hash finds whole keys only, so partial ones are compared from the top of the view; the row
    // must match in all fields.
    if (options.testFlag(loPartialKey)) {
        return FRecordset->FindPosition(
            [&](const std::function<const QVariant&(int)>& value) {
                for (int i = 0; i < cols.size(); ++i)
                    if (!KeyMatches(value(cols[i]), keys[i], fields[i], options))
                        return false;
                return true;
            },
            0, true);
    }
    // Exact keys: through an index over the view, built when none answers
    // for the view as it is.
    const QString signature = keyFields.toUpper() + (ci ? QStringLiteral("|ci") : QStringLiteral("|cs"));
    const std::uint64_t stamp = FRecordset->ChangeStamp();
    auto found = std::find_if(FLocateIndexes.begin(), FLocateIndexes.end(),
                              [&](const std::shared_ptr<TLocateIndex>& i) { return i->Signature == signature; });
    // The list is ordered by last use: new and reused indexes go to the front, and the one unused
    // longest drops off the end.
    if (found == FLocateIndexes.end()) {
        auto idx = std::make_shared<TLocateIndex>();
        idx->Signature = signature;
        idx->Cols = cols;
        idx->CaseInsensitive = ci;
        FLocateIndexes.insert(FLocateIndexes.begin(), idx);
        if (FLocateIndexes.size() > MaxLocateIndexes)
            FLocateIndexes.pop_back();
    } else if (found != FLocateIndexes.begin()) {
        // Moves the found index to the front and keeps the order of the others: A, B, C with C
        // found becomes C, A, B.
        std::rotate(FLocateIndexes.begin(), found, found + 1);
    }
    TLocateIndex& idx = *FLocateIndexes.front();
    // Any change of rows, values, filter or sort raises the stamp, and the index is then built
    // again over the whole view.
    if (!idx.Valid || idx.Stamp != stamp) {
        idx.FirstRow.clear();
        const int n = FRecordset->RecordCount();
        idx.FirstRow.reserve(n);
        // Walk backwards so the first row of equal keys wins.
        for (int p = n - 1; p >= 0; --p)
            idx.FirstRow.insert(LocateKeyOfRow(idx, FRecordset->BookmarkAt(p)), p);
        idx.Stamp = stamp;
        idx.Valid = true;
    }
    // Must be put together exactly as LocateKeyOfRow does it for the rows, or equal keys would not
    // meet.
    QString key;
    for (int i = 0; i < keys.size(); ++i)
        AddKeyPart(key, NormalKey(keys[i], ci), keys.size() > 1);
    return idx.FirstRow.value(key, -1);
}

QString TDataSet::LocateKeyOfRow(const TLocateIndex& index, TBookmark row) const
{
    // Reads the stored row, not the edit buffer, so values not yet posted do not enter an index.
    QString key;
    for (int c : index.Cols)
        AddKeyPart(key, NormalKey(FRecordset->ValueAt(row, c), index.CaseInsensitive), index.Cols.size() > 1);
    return key;
}

// Carries indexes over a post, so alternating posts and searches need not read the whole view each
// time. An index that cannot be followed keeps its old stamp, and LocateRow rebuilds it at its
// next use.
void TDataSet::FollowPostInLocateIndexes(bool inserted, std::uint64_t stampBefore,
                                         const std::vector<std::pair<std::shared_ptr<TLocateIndex>, QString>>& keysBefore)
{
    if (keysBefore.empty())
        return;
    // Followed are exactly one change of the rows, the posted row's: a row
    // added at the end of the view (no other row moves) or a row changed in
    // place. Anything else leaves the indexes to be built again.
    const std::uint64_t stamp = FRecordset->ChangeStamp();
    const TBookmark row = FRecordset->Bookmark();
    const int pos = FRecordset->AbsolutePosition();
    // A stamp going from 41 to 42 proves a single change; 43 means that something else changed
    // too. Bookmark 0 means that no row is current, so there is no position to record.
    if (stamp != stampBefore + 1 || row == 0 || (inserted && pos != FRecordset->RecordCount() - 1))
        return;
    for (const auto& [index, before] : keysBefore) {
        TLocateIndex& idx = *index;
        // The index may have been rebuilt or dropped by a handler since the keys were noted.
        if (!idx.Valid || idx.Stamp != stampBefore)
            continue;
        const QString key = LocateKeyOfRow(idx, row);
        if (inserted) {
            if (!idx.FirstRow.contains(key)) // a row before it with this key stays first
                idx.FirstRow.insert(key, pos);
        } else if (key != before) {
            // If rows 2 and 7 had key A and row 2 changes to B, row 7 would be the new first A,
            // but finding it takes a scan.
            if (idx.FirstRow.value(before, -1) == pos)
                continue; // the row was the first of its old key: which one follows is not known here
            // The lowest position wins: a row at 4 replaces a first row at 9 but not one at 2.
            const auto it = idx.FirstRow.find(key);
            if (it == idx.FirstRow.end())
                idx.FirstRow.insert(key, pos);
            else if (it.value() > pos)
                it.value() = pos;
        }
        // Declares the index good for the new state; an edit that left the key alone comes
        // straight here.
        idx.Stamp = stamp;
    }
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    // Comes before the search, because a post can change the values searched and the positions
    // found.
    CheckBrowseMode();
    const int row = LocateRow(keyFields, keyValues, options);
    // Without a match the cursor and its flags stay, and no scroll event fires.
    if (row < 0)
        return false;
    DoBeforeScroll();
    FRecordset->SetAbsolutePosition(row);
    FBof = FEof = false;
    Resynchronise();
    DoAfterScroll();
    return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    // Always an exact, case-sensitive search. Unlike Locate it neither posts a pending edit nor
    // moves the cursor.
    const int row = LocateRow(keyFields, keyValues, {});
    if (row < 0)
        return QVariant();
    const QStringList names = resultFields.split(';', Qt::SkipEmptyParts);
    QVariantList result;
    // Reading under WithRow makes calculated fields available as results too.
    WithRow(row, [&] {
        for (const QString& n : names)
            result.append(FieldByName(n.trimmed())->Value());
    });
    // One result field gives the bare value, several give a list in the order of the names.
    if (result.size() == 1)
        return result.first();
    return result;
}

bool TDataSet::FindRecordImpl(bool restart, bool goForward)
{
    FFound = false;
    CheckBrowseMode();
    std::shared_ptr<TFilterExpression> expr;
    // With an active filter the view already holds just the matching rows, so no expression is
    // needed. Without one each row counts as a match, and the search steps through the view.
    if (!FFilterText.trimmed().isEmpty() && !FFiltered) {
        const TADORecordset* rs = FRecordset.get();
        expr = std::make_shared<TFilterExpression>(
            FFilterText, [rs](const QString& n) { return rs->ColumnIndex(n); },
            FilterOptions.testFlag(foCaseInsensitive), !FilterOptions.testFlag(foNoPartialCompare));
    }
    const int count = FRecordset->RecordCount();
    const int pos = FRecordset->AbsolutePosition();
    // A search that goes on leaves out the current row: from position 4 it starts at 5 forwards or
    // 3 backwards.
    int start;
    if (restart)
        start = goForward ? 0 : count - 1;
    else
        start = goForward ? pos + 1 : pos - 1;
    // Also covers the empty view, where a restart gives 0 forwards and -1 backwards.
    if (start < 0 || start >= count)
        return false;
    const int found = FRecordset->FindPosition(
        [&](const std::function<const QVariant&(int)>& value) { return !expr || expr->Evaluate(value); }, start,
        goForward);
    if (found < 0)
        return false;
    DoBeforeScroll();
    FRecordset->SetAbsolutePosition(found);
    FBof = FEof = false;
    FFound = true;
    Resynchronise();
    DoAfterScroll();
    return true;
}

bool TDataSet::FindFirst()
{
    return FindRecordImpl(true, true);
}

bool TDataSet::FindLast()
{
    return FindRecordImpl(true, false);
}

bool TDataSet::FindNext()
{
    return FindRecordImpl(false, true);
}

bool TDataSet::FindPrior()
{
    return FindRecordImpl(false, false);
}

// --- filter and sort ---------------------------------------------------------

void TDataSet::ApplyFilter()
{
    if (!FRecordset)
        return;
    if (FFiltered && !FFilterText.trimmed().isEmpty()) {
        const TADORecordset* rs = FRecordset.get();
        // A std::function must be copyable, so the expression is shared; it lives as long as the
        // recordset keeps the predicate.
        auto expr = std::make_shared<TFilterExpression>(
            FFilterText, [rs](const QString& n) { return rs->ColumnIndex(n); },
            FilterOptions.testFlag(foCaseInsensitive), !FilterOptions.testFlag(foNoPartialCompare));
        FRecordset->SetFilter([expr](const std::function<const QVariant&(int)>& value) { return expr->Evaluate(value); });
    } else {
        FRecordset->SetFilter(TRowPredicate());
    }
    // Index entries are view positions, which a new filter shifts.
    DropLocateIndexes();
}

void TDataSet::SetFilter(const QString& text)
{
    if (text == FFilterText)
        return;
    const QString old = FFilterText;
    FFilterText = text;
    // On a closed or unfiltered dataset the text is only stored; it takes effect on opening or
    // when Filtered is set.
    if (Active() && FFiltered) {
        CheckBrowseMode();
        try {
            ApplyFilter();
        } catch (...) {
            // A text that cannot be applied is replaced by the previous one, so that text and view
            // agree again before the error goes on.
            FFilterText = old;
            ApplyFilter();
            throw;
        }
        FRecordset->MoveFirst();
        FBof = true;
        FEof = FRecordset->RecordCount() == 0;
        Resynchronise();
        Notify(deLayoutChanged);
    }
}

void TDataSet::SetFiltered(bool value)
{
    if (value == FFiltered)
        return;
    FFiltered = value;
    if (Active()) {
        CheckBrowseMode();
        try {
            ApplyFilter();
        } catch (...) {
            // The switch goes back and the former view is restored, as in SetFilter.
            FFiltered = !value;
            ApplyFilter();
            throw;
        }
        FRecordset->MoveFirst();
        FBof = true;
        FEof = FRecordset->RecordCount() == 0;
        Resynchronise();
        Notify(deLayoutChanged);
    }
}

QString TDataSet::Sort() const
{
    return FRecordset ? FRecordset->Sort() : QString();
}

void TDataSet::SetSort(const QString& text)
{
    CheckActive();
    CheckBrowseMode();
    FRecordset->SetSort(text);
    DropLocateIndexes();
    // With rows present both flags are cleared, whichever row is current after sorting.
    FBof = FEof = FRecordset->RecordCount() == 0;
    Resynchronise();
    Notify(deLayoutChanged);
}

void TDataSet::ReplaceRecordset(std::unique_ptr<TADORecordset> rs)
{
    // Swaps the rows of an open dataset and takes ownership of the new recordset. Filter and sort
    // are carried over, and the close and open events do not fire.
    CheckActive();
    const QString sort = FRecordset ? FRecordset->Sort() : QString();
    // With the same names and types in the same order the field objects stay, so pointers to them
    // remain good. Otherwise the data fields are deleted and made anew.
    bool same = rs->ColumnCount() == FRecordset->ColumnCount();
    for (int c = 0; same && c < rs->ColumnCount(); ++c)
        same = rs->Column(c).Name == FRecordset->Column(c).Name && rs->Column(c).Type == FRecordset->Column(c).Type;
    FFindCursor.reset();
    DropLocateIndexes();
    FRecordset = std::move(rs);
    if (!same) {
        InternalInitFieldDefs();
        CreateFields();
    }
    if (FFiltered && !FFilterText.trimmed().isEmpty())
        ApplyFilter();
    // A sort the new rows no longer allow (its column is gone) is reported
    // once the rows are in place; they stay unsorted.
    QString sortError;
    if (!sort.isEmpty()) {
        try {
            FRecordset->SetSort(sort);
        } catch (const EDatabaseError& e) {
            sortError = e.Message();
        }
    }
    FRecordset->MoveFirst();
    FBof = true;
    FEof = FRecordset->RecordCount() == 0;
    CalculateFields();
    Notify(same ? deDataSetChange : deLayoutChanged);
    // Called directly and not through DoAfterScroll, since the listeners have just been told of
    // the larger change.
    if (AfterScroll)
        AfterScroll(this);
    for (TDataSet* d : FDetails)
        d->MasterChanged();
    // Raised at the very end, after listeners and details have taken over the new rows.
    if (!sortError.isEmpty())
        RaiseDatabaseError(
            QStringLiteral("Die Sortierung \"%1\" passt nicht mehr zu den Daten: %2").arg(sort, sortError));
}

// --- controls, master/detail ------------------------------------------------

void TDataSet::DisableControls()
{
    // Calls nest; notifications resume when each one has been matched by EnableControls.
    ++FControlsDisabled;
}

void TDataSet::EnableControls()
{
    // A surplus call is ignored, and only the one that brings the count to zero notifies.
    if (FControlsDisabled > 0 && --FControlsDisabled == 0)
        Notify(deDataSetChange);
}

void TDataSet::SetMaster(TDataSet* master)
{
    // A detail has one master at a time, so it leaves the old one first; null just detaches it.
    // MasterChanged is not called here but when the master opens, scrolls or gets new rows.
    if (FMaster)
        FMaster->FDetails.removeAll(this);
    FMaster = master;
    if (master && !master->FDetails.contains(this))
        master->FDetails.append(this);
}

// Does nothing at this level; it is the point where a detail reacts to its master.
void TDataSet::MasterChanged()
{
}

// --- hooks -----------------------------------------------------------------

void TDataSet::DoBeforeOpen() { if (BeforeOpen) BeforeOpen(this); }
void TDataSet::DoAfterOpen() { if (AfterOpen) AfterOpen(this); }
void TDataSet::DoBeforeClose() { if (BeforeClose) BeforeClose(this); }
void TDataSet::DoAfterClose() { if (AfterClose) AfterClose(this); }
void TDataSet::DoBeforePost() { if (BeforePost) BeforePost(this); }
void TDataSet::DoBeforeCancel() { if (BeforeCancel) BeforeCancel(this); }
void TDataSet::DoBeforeDelete() { if (BeforeDelete) BeforeDelete(this); }
void TDataSet::DoBeforeScroll() { if (BeforeScroll) BeforeScroll(this); }
void TDataSet::DoBeforeRefresh() { if (BeforeRefresh) BeforeRefresh(this); }
void TDataSet::DoAfterRefresh() { if (AfterRefresh) AfterRefresh(this); }
// Defaults are set before OnNewRecord runs, so the handler can replace them.
void TDataSet::DoOnNewRecord()
{
    // A default that does not fit its field is reported and skipped; the
    // next follows.
    for (TField* f : FFields)
        if (!f->DefaultExpression.isEmpty() && f->FieldKind() == fkData) {
            QString d = f->DefaultExpression;
            // Strips one pair of quotes, so 'abc' in quotes becomes abc. The length test keeps a
            // lone quote from counting as both opening and closing one.
            if (d.size() >= 2 && d.startsWith('\'') && d.endsWith('\''))
                d = d.mid(1, d.size() - 2);
            try {
                f->SetValue(d);
            } catch (const Exception& e) {
                ShowMessage(e.Message());
            }
        }
    if (OnNewRecord)
        OnNewRecord(this);
}
void TDataSet::DoOnCalcFields() { if (OnCalcFields) OnCalcFields(this); }

void TDataSet::DoAfterScroll()
{
    // The handler comes first, then the listeners, then the details. Details follow even while
    // controls are disabled, because only Notify heeds that count.
    if (AfterScroll)
        AfterScroll(this);
    Notify(deDataSetScroll);
    for (TDataSet* d : FDetails)
        d->MasterChanged();
}
