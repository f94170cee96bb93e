#pragma once
// Enumerations shared by the connection, the recordset, the fields and the
// datasets of the database layer. The names follow the component library the
// program was designed against, so code reads the same on every layer.

#include <QFlags>
#include <QVariant>
#include <cstdint>
#include <functional>

class TDataSet;
class TField;
class EDatabaseError;

// Where the cursor lives. Both kinds are served by the same in-memory static
// cursor: the result is read completely when the dataset opens.
enum TCursorLocation { clUseServer, clUseClient };

enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };

// ltReadOnly refuses every change; the other kinds write through the
// recordset (ltPessimistic behaves like ltOptimistic: rows are not locked).
enum TLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };

enum TCommandType { cmdUnknown, cmdText, cmdTable, cmdStoredProc, cmdFile, cmdTableDirect };

enum TExecuteOption {
    eoAsyncExecute = 0x1,
    eoAsyncFetch = 0x2,
    eoAsyncFetchNonBlocking = 0x4,
    eoExecuteNoRecords = 0x8
};
Q_DECLARE_FLAGS(TExecuteOptions, TExecuteOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TExecuteOptions)

// The kind of database behind a connection (decides SQL details such as
// savepoints, date binding and the catalog queries).
enum TDatabaseKind { dkUnknown, dkSQLite, dkPostgreSQL, dkAccess, dkSqlServer, dkOracle, dkOdbc };

// Field types of the datasets.
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TAutoRefreshFlag { arNone, arAutoInc, arDefault };

enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
    dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

// Which records an operation affects (resync, delete, batch cancel).
enum TAffectRecords { arCurrent, arFiltered, arAll, arAllChapters };

enum TDataAction { daFail, daAbort, daRetry };

// Column types of the recordset, numbered as the ADO type constants, so the
// dataset's type table can be written in those terms.
enum TDataTypeEnum {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6,
    adDate = 7, adBSTR = 8, adIDispatch = 9, adError = 10, adBoolean = 11, adVariant = 12,
    adIUnknown = 13, adDecimal = 14, adTinyInt = 16, adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18, adUnsignedInt = 19, adBigInt = 20, adUnsignedBigInt = 21,
    adFileTime = 64, adGUID = 72, adBinary = 128, adChar = 129, adWChar = 130, adNumeric = 131,
    adUserDefined = 132, adDBDate = 133, adDBTime = 134, adDBTimeStamp = 135, adChapter = 136,
    adDBFileTime = 137, adPropVariant = 138, adVarNumeric = 139, adVarChar = 200,
    adLongVarChar = 201, adVarWChar = 202, adLongVarWChar = 203, adVarBinary = 204,
    adLongVarBinary = 205, adArray = 0x2000
};

// Column attributes (ADO's FieldAttributeEnum values).
enum TFieldAttributeEnum : unsigned {
    adFldMayDefer = 0x2, adFldUpdatable = 0x4, adFldUnknownUpdatable = 0x8, adFldFixed = 0x10,
    adFldIsNullable = 0x20, adFldMayBeNull = 0x40, adFldLong = 0x80, adFldRowID = 0x100,
    adFldRowVersion = 0x200, adFldCacheDeferred = 0x1000, adFldIsChapter = 0x2000,
    adFldNegativeScale = 0x4000, adFldKeyColumn = 0x8000
};

// Record status of a recordset row.
enum TRecordStatus { rsUnmodified, rsNew, rsModified, rsDeleted };

// A position in a recordset or dataset that survives sorting and filtering.
// 0 means "no bookmark".
using TBookmark = std::int64_t;

using TDataSetNotifyEvent = std::function<void(TDataSet*)>;
using TDataSetErrorEvent = std::function<void(TDataSet*, const EDatabaseError&, TDataAction&)>;
using TFilterRecordEvent = std::function<void(TDataSet*, bool& accept)>;
