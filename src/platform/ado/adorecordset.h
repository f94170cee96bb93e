#pragma once
// The recordset: a static cursor held in memory. It is the row core of every
// dataset (queries and in-memory tables alike).
//
// - Rows are read completely when opened; each row keeps its current values,
//   its original values once changed, and a bookmark that stays valid through
//   sorting, filtering and cloning.
// - Clones share the rows (a change through one is seen by all) but have
//   their own position, filter and sort.
// - Find/Filter/Sort work on typed values in memory.
// - With a connection, changes are written to the database before they enter
//   the row store: Update writes only the given columns of a row, located by
//   its primary key (original values), and needs exactly one affected row;
//   Insert writes only the given columns, so database defaults apply, and
//   reads the stored row back; Delete removes by key; Resync re-reads the
//   current row. Without a connection (in-memory tables) the same operations
//   act on the rows only.
// - A server-side cursor is served by the same in-memory cursor: the program
//   only reads results forward or in small amounts, so nothing is gained by
//   keeping a database cursor open, and one road means one behaviour.
//
// Column metadata (base table, base column, key, auto-increment, updatable,
// nullability, sizes) comes from the Qt driver's record and the database
// catalog (TADOConnection::TableInfo). What was derived is kept on the
// connection per statement text and driver description of the result, so the
// next open of the same statement takes it from there.

#include "platform/ado/adotypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class TADOConnection;

// One result column.
struct TAdoColumn {
    QString Name;               // result column name as the driver gives it
    TDataTypeEnum Type = adVarWChar;
    int DefinedSize = 0;        // characters for text columns
    int Precision = 0;
    int NumericScale = 0;
    unsigned Attributes = adFldIsNullable | adFldMayBeNull | adFldUnknownUpdatable;
    QString BaseTable;          // "BASETABLENAME"; empty for expressions
    QString BaseColumn;         // "BASECOLUMNNAME"
    bool KeyColumn = false;     // "KEYCOLUMN"
    bool AutoIncrement = false; // "ISAUTOINCREMENT"
    bool HasDefault = false;    // the database fills the column when omitted

    bool Nullable() const { return Attributes & adFldIsNullable; }
    bool Updatable() const { return Attributes & adFldUpdatable; }
    bool UnknownUpdatable() const { return Attributes & adFldUnknownUpdatable; }
    // The column property by its ADO name ("BASETABLENAME",
    // "BASECOLUMNNAME", "ISAUTOINCREMENT", "KEYCOLUMN"); invalid when unknown.
    QVariant Property(const QString& name) const;
};

// The row predicate of filters and finds; gets the row's values by column.
using TRowPredicate = std::function<bool(const std::function<const QVariant&(int column)>& value)>;

class TADORecordset {
public:
    TADORecordset();
    ~TADORecordset();
    TADORecordset(const TADORecordset&) = delete;
    TADORecordset& operator=(const TADORecordset&) = delete;

    // --- definition and opening ---
    // In-memory use: define the columns, then Open() with no connection.
    void AddColumn(const TAdoColumn& column);
    void ClearColumns();
    void Open();
    // Runs the query on the connection and reads all rows.
    void Open(TADOConnection* connection, const QString& sql, const QVariantList& params = {});
    void Close();
    bool Active() const { return FActive; }
    TADOConnection* Connection() const { return FConnection; }
    QString Source() const { return FSource; }
    TLockType LockType = ltOptimistic;

    // --- columns ---
    int ColumnCount() const { return int(FColumns->size()); }
    const TAdoColumn& Column(int index) const { return (*FColumns)[index]; }
    TAdoColumn& ColumnRef(int index) { return (*FColumns)[index]; }
    int ColumnIndex(const QString& name) const; // case-insensitive, -1 when absent

    // --- position (over the filtered and sorted view) ---
    int RecordCount() const;          // rows in the view
    int AbsolutePosition() const { return FPos; } // 0-based, -1 before first / empty
    void SetAbsolutePosition(int pos); // clamps to BOF/EOF
    bool Bof() const;
    bool Eof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int count);
    TBookmark Bookmark() const;       // 0 at BOF/EOF
    bool SetBookmark(TBookmark bookmark); // false when not in the view
    int PositionOf(TBookmark bookmark) const; // view index or -1
    TBookmark BookmarkAt(int viewPos) const;

    // --- values ---
    const QVariant& Value(int column) const;  // current row
    const QVariant& ValueAt(TBookmark row, int column) const;
    QVariant OriginalValue(int column) const; // value as read or last written
    TRecordStatus Status() const;
    // Sets values directly in the row store (no database write). For the
    // resync of calculated results and for in-memory tables.
    void SetValueAt(TBookmark row, int column, const QVariant& value);

    // --- filter, sort, find ---
    void SetFilter(TRowPredicate predicate); // empty predicate: no filter
    bool Filtered() const { return bool(FFilter); }
    // "Name ASC, Datum DESC" (names case-insensitive, [brackets] allowed).
    void SetSort(const QString& sortText);
    QString Sort() const { return FSortText; }
    // First row at or after (forward) / before (backward) the view position
    // that matches; moves there and answers true, else leaves the position at
    // EOF (forward) or BOF (backward) and answers false.
    bool Find(const TRowPredicate& predicate, int startPos, bool forward = true);
    // Same search without moving: the view position or -1.
    int FindPosition(const TRowPredicate& predicate, int startPos, bool forward = true) const;
    // A new cursor on the same rows (own position, same filter and sort).
    std::unique_ptr<TADORecordset> Clone() const;
    // The view changed elsewhere (a clone inserted or deleted rows): rebuild.
    void RefreshView();

    // --- changes ---
    // Writes the given columns of the current row (database first, then the
    // row store). Raises EDatabaseError; the row stays unchanged on failure.
    void Update(const QVector<int>& columns, const QVector<QVariant>& values);
    // Inserts a row holding the given columns at the view position (the row
    // becomes current). The database's stored row (defaults, generated key)
    // is read back when a connection is present.
    void Insert(const QVector<int>& columns, const QVector<QVariant>& values, int viewPos);
    // Removes the current row (from the database first).
    void Delete();
    // Re-reads the current row (or all rows with arAll) from the database.
    void Resync(TAffectRecords affect = arCurrent);
    // Removes all rows (in-memory tables).
    void EmptyRows();

    // --- dynamic properties ("Update Criteria", "Unique Table",
    // "Unique Schema", "Unique Catalog", "Resync Command", "Update Resync") ---
    QVariant Property(const QString& name) const;
    void SetProperty(const QString& name, const QVariant& value);

    // Grows with every change of rows, values, filter or sort (for caches).
    std::uint64_t ChangeStamp() const;
    // Approximate bytes of row storage (for the benchmark).
    std::size_t MemoryUsage() const;

private:
    struct TRowStore;
    void CheckActive() const;
    void CheckWritable() const;
    void RebuildView();
    void SyncView() const;
    int CurrentRow() const;
    void ReadMetadata(const class QSqlRecord& record);
    QVariant ConvertIn(int column, const QVariant& value) const;
    QStringList TablesToWrite(const QVector<int>& columns) const;
    void WriteUpdate(int row, const QVector<int>& columns, const QVector<QVariant>& values);
    void WriteInsert(int row, const QVector<int>& columns, const QVector<QVariant>& values);
    void WriteDelete(int row);
    void ReadBack(int row, const QString& table, const QString& sql, const QVariantList& params);
    QString KeyCondition(int row, const QString& table, QVariantList& params, bool original) const;

    TADOConnection* FConnection = nullptr;
    QString FSource;
    bool FActive = false;
    std::shared_ptr<std::vector<TAdoColumn>> FColumns;
    std::shared_ptr<TRowStore> FStore;
    mutable std::vector<int> FView; // row ids in view order
    mutable std::uint64_t FViewGeneration = 0;
    mutable int FPos = -1;          // index in FView; -1 BOF, FView.size() EOF
    std::uint64_t FLocalChanges = 0;
    TRowPredicate FFilter;
    QString FSortText;
    QHash<QString, QVariant> FProperties;
};
