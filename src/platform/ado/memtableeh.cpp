/*
 * Builds an in-memory recordset from field definitions made in code, for the inherited dataset
 * logic to work on. Each definition becomes one column in the same order, and
 * InternalInitFieldDefs numbers the definitions to match, starting at 1.
 */
#include "platform/ado/memtableeh.h"

#include "platform/ado/adorecordset.h"

namespace {
// Types without a case of their own, ftString among them, become wide text.
TDataTypeEnum ColumnType(TFieldType t)
{
    switch (t) {
    case ftSmallint: return adSmallInt;
    case ftInteger: case ftAutoInc: return adInteger;
    case ftWord: return adUnsignedSmallInt;
    case ftLargeint: return adBigInt;
    case ftBoolean: return adBoolean;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return adDouble;
    case ftDate: return adDBDate;
    case ftTime: return adDBTime;
    case ftDateTime: case ftTimeStamp: return adDBTimeStamp;
    case ftMemo: case ftWideMemo: case ftFmtMemo: return adLongVarWChar;
    case ftBlob: case ftGraphic: return adLongVarBinary;
    case ftVariant: return adVariant;
    default: return adVarWChar;
    }
}
} // namespace

TMemTableEh::TMemTableEh() = default;

TMemTableEh::~TMemTableEh()
{
    // An exception leaving a destructor would end the program, so a failing Close is swallowed.
    try {
        Close();
    } catch (...) {
    }
}

void TMemTableEh::CreateDataSet()
{
    if (Active())
        Close();
    Open();
}

void TMemTableEh::EmptyTable()
{
    if (!Active())
        return;
    // A pending edit is cancelled first, since its row is about to disappear.
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    FRecordset->EmptyRows();
    First();
    Notify(deDataSetChange);
}

std::unique_ptr<TADORecordset> TMemTableEh::CreateRecordset()
{
    auto rs = std::make_unique<TADORecordset>();
    for (const TFieldDef& d : FFieldDefs) {
        TAdoColumn c;
        c.Name = d.Name;
        c.Type = ColumnType(d.DataType);
        c.DefinedSize = d.Size;
        // A required field gets neither nullable flag, only adFldUpdatable.
        c.Attributes = adFldUpdatable | (d.Required ? 0u : unsigned(adFldIsNullable | adFldMayBeNull));
        rs->AddColumn(c);
    }
    rs->Open();
    return rs;
}

void TMemTableEh::InternalInitFieldDefs()
{
    // The definitions were made in code; only their column numbers are set.
    for (int i = 0; i < FFieldDefs.Count(); ++i)
        FFieldDefs[i].FieldNo = i + 1;
}
