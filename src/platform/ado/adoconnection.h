#pragma once
// The database connection. It takes the ADO connection strings the program
// builds and maps them to a Qt SQL driver:
//   Provider=SQLite;Data Source=FILE                    -> QSQLITE
//   Microsoft.Jet.OLEDB.* / Microsoft.ACE.OLEDB.*, FILE -> QSQLITE when FILE is
//        an SQLite database; an Access file through the MDB Tools ODBC driver
//        (read-only) when that is installed; otherwise a German error
//   MSDASQL*;Data Source=DSN[;Initial Catalog=DB]        -> QODBC on the DSN
//        (PostgreSQL through psqlODBC); Initial Catalog picks the database
//   SQLOLEDB, SQLNCLI*, MSOLEDBSQL / OraOLEDB.Oracle, MSDAORA
//                                                       -> QODBC with an
//        installed SQL Server / Oracle ODBC driver, else a German error
// SQLite connections run in WAL mode with synchronous=NORMAL.
//
// User name and password are handed to the driver as separate values (from
// the "User ID" and "Password" items or from SetUserName/SetPassword), never
// spliced into a driver connection text.
//
// Transactions: BeginTrans/CommitTrans/RollbackTrans with the connection's own
// in-transaction state. On SQLite a transaction begins IMMEDIATE (it takes
// the write lock at its start, waiting for another writer). On PostgreSQL a failing statement aborts an open
// transaction; ExecuteInSavepoint runs a statement so that its failure leaves
// the transaction usable.
//
// All errors are raised as EDatabaseError with the database's message.

#include "platform/ado/adotypes.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QSqlField;

class QSqlQuery;
class TADORecordset;
struct TAdoColumn;

// What a connection string resolves to (exposed for tests and diagnostics).
struct TConnectionTarget {
    TDatabaseKind Kind = dkUnknown;
    QString QtDriver;        // "QSQLITE", "QODBC" or empty when not reachable
    QString DatabaseName;    // what goes to QSqlDatabase::setDatabaseName
    QString ConnectOptions;  // QSqlDatabase::setConnectOptions
    QString UserName;        // from "User ID"
    QString Password;        // from "Password" / "Jet OLEDB:Database Password"
    bool ReadOnly = false;   // Access files through MDB Tools
    QString Error;           // German text when the string cannot be served
};

// Column metadata of a base table, read from the database catalog and cached
// per connection (SQLite: pragma table_info; PostgreSQL: information_schema).
struct TCatalogColumn {
    QString Name;            // as stored in the catalog
    TDataTypeEnum Type = adVarWChar;
    int Size = 0;            // character length, 0 when unlimited
    int Precision = 0;
    int Scale = 0;
    bool Nullable = true;
    bool Key = false;        // part of the primary key
    bool AutoIncrement = false;
    bool HasDefault = false;
    QString DeclaredType;    // raw catalog type text
};

struct TCatalogTable {
    QString Name;            // as stored in the catalog
    QList<TCatalogColumn> Columns;
    bool Exists = false;
    int IndexOf(const QString& column) const; // case-insensitive, -1 when absent
};

class TADOConnection {
public:
    TADOConnection();
    explicit TADOConnection(const QString& connectionString);
    ~TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;

    // --- configuration (only while closed) ---
    QString ConnectionString() const { return FConnectionString; }
    void SetConnectionString(const QString& value);
    // The "Provider" item; setting it rewrites that item of the string.
    QString Provider() const;
    void SetProvider(const QString& value);
    // Explicit credentials; they win over the items of the string.
    void SetUserName(const QString& value) { FUserName = value; }
    void SetPassword(const QString& value) { FPassword = value; }
    QString UserName() const;
    bool LoginPrompt = false;     // kept for the forms; no prompt is ever shown
    int ConnectionTimeout = 15;   // seconds
    int CommandTimeout = 30;      // seconds
    QString Name;                 // component name, for messages

    // --- opening ---
    void Open();
    void Open(const QString& userName, const QString& password);
    void Close();
    bool Connected() const;
    void SetConnected(bool value);
    // Grows with every successful Open: what was learned about the database
    // (catalog, keys) may be stale after the connection was opened again.
    int OpenCount() const { return FOpenCount; }

    // --- what is behind it ---
    TDatabaseKind DatabaseKind() const { return FTarget.Kind; }
    QString DriverName() const { return FTarget.QtDriver; } // "QSQLITE", "QODBC"
    bool ReadOnly() const { return FTarget.ReadOnly; }
    bool IsSQLite() const { return FTarget.Kind == dkSQLite; }
    bool IsPostgreSQL() const { return FTarget.Kind == dkPostgreSQL; }
    // PostgreSQL: the database's character encoding as the server names it
    // ("UTF8", "LATIN1", "SQL_ASCII", ...), read once when the connection
    // opens; empty for the other databases.
    QString ServerEncoding() const { return FServerEncoding; }
    // PostgreSQL: the schema that holds the project's tables, where the
    // connection's unqualified statements find them (the schema of
    // AQX_MeasDate as the search path reaches it; the first schema of the
    // search path, current_schema(), where there is no such table). Not
    // always current_schema(): under the default search path "$user", public
    // a user with an (empty) schema of his own name reaches the project in
    // public. Learned when the connection opens; empty for the other
    // databases and when the search path names no existing schema.
    QString ProjectSchema() const { return FProjectSchema; }
    // A table of the project as a statement that creates or drops something
    // must name it: unqualified where the project's schema is the first of
    // the search path (what is created unqualified lands there), else
    // qualified with the project's schema.
    QString ProjectObjectName(const QString& name) const;
    // How many characters the database counts for each character (code
    // point) of the text once it is stored, as a varchar(n) column counts
    // them; 0 for a character its encoding cannot hold. PostgreSQL is asked
    // once per character and connection, the characters not yet known in
    // one round trip: a database whose encoding holds a character counts it
    // as one, a database that keeps the bytes as the client sends them
    // (SQL_ASCII) counts the bytes of its UTF-8 form, and a character its
    // encoding lacks it refuses. A question that fails for another reason
    // (an aborted transaction, a lost connection) is neither kept nor
    // recorded in Errors(); its characters count one until they are asked
    // again. ASCII characters count one on every database, every character
    // does on the other databases.
    QList<int> StoredCharLengths(const QString& text);
    // The text cut to a column of the width as the database counts it
    // (StoredCharLengths), never inside a character; a width of 0 or less
    // keeps the whole text.
    QString StoredTextLeft(const QString& text, int width);
    // The longest beginning of the text whose characters, counted by the
    // lengths (one per code point; 0 counts one), take at most width; never
    // ends inside a character. A width of 0 or less keeps the whole text.
    static QString LeftWithin(const QString& text, const QList<int>& lengths, int width);
    // The Qt connection (valid while connected). For the layer's own use and
    // for tests; the program's code goes through this class and the datasets.
    QSqlDatabase Database() const;
    // Resolves a connection string without opening anything.
    static TConnectionTarget ResolveConnectionString(const QString& connectionString);
    // The value of a "key=value" item of a connection string (case-insensitive
    // key, surrounding blanks and quotes removed); empty when absent.
    static QString ConnectionStringItem(const QString& connectionString, const QString& key);
    // The items of a connection string in their order. Items are separated by
    // ";"; a value in double or single quotes runs to its closing quote, ";"
    // and "=" inside it included, and the quote doubled inside it stands for
    // one. An item without "=" has no value.
    struct TItem {
        QString Key;         // blanks around it cut
        QString Value;       // blanks around it and its quotes removed
        bool HasValue = false;
        QString Text;        // the item as written
    };
    static QList<TItem> ConnectionStringItems(const QString& connectionString);
    // A value as it goes into a connection string: as it stands when it reads
    // back unchanged, else in double quotes with every double quote in it
    // doubled (a path holding ";", one with blanks at either end or beginning
    // with a quote).
    static QString ConnectionStringValue(const QString& value);

    // --- statements ---
    // Runs one statement; a returned result is discarded. Raises EDatabaseError.
    void Execute(const QString& sql);
    void Execute(const QString& sql, int& rowsAffected);
    // With positional parameters ("?" in the text), bound through BindValue.
    int ExecuteParams(const QString& sql, const QVariantList& params);
    // The same, the statement kept prepared per text on this connection (until
    // it is closed), for statements a run repeats many times with new values.
    int ExecutePrepared(const QString& sql, const QVariantList& params);
    // The first column of the first row of a query kept prepared the same way
    // (null QVariant when no row).
    QVariant ExecutePreparedScalar(const QString& sql, const QVariantList& params);
    // The query kept prepared the same way, executed with the values; the
    // caller reads its rows and finishes it before the next use.
    QSqlQuery& ExecutePreparedQuery(const QString& sql, const QVariantList& params);
    // Runs a query and returns its rows as an opened in-memory recordset.
    std::unique_ptr<TADORecordset> OpenRecordset(const QString& sql,
                                                 const QVariantList& params = {});
    // The first column of the first row (null QVariant when no row).
    QVariant ExecuteScalar(const QString& sql, const QVariantList& params = {});

    // --- transactions ---
    int BeginTrans();             // nesting level (always 1: no nesting)
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return FInTransaction; }
    // Inside a transaction on PostgreSQL: SAVEPOINT, the statement, RELEASE;
    // on failure ROLLBACK TO SAVEPOINT, so the transaction stays usable, and
    // the error is raised. Elsewhere the same as Execute.
    void ExecuteInSavepoint(const QString& sql, int* rowsAffected = nullptr);
    // Named savepoints for callers that group several statements.
    void Savepoint(const QString& name);
    void RollbackToSavepoint(const QString& name);
    void ReleaseSavepoint(const QString& name);

    // --- catalog ---
    void GetTableNames(QStringList& list, bool systemTables = false);
    void GetFieldNames(const QString& tableName, QStringList& list);
    // Cached column metadata of a base table ("Exists" false when unknown).
    const TCatalogTable& TableInfo(const QString& tableName);
    // Drops what was learned about tables and statements (catalog and the
    // statements' column metadata).
    void ClearCatalogCache();

    // --- column metadata of statements ---
    // What the recordsets derived about a statement's result columns (base
    // table, base column, key, updatable, types), kept per statement key (the
    // text and the driver's description of the result), so opening the same
    // statement again does not derive it again. Dropped with the catalog
    // cache, i.e. also when the connection is opened again. Null when unknown.
    std::shared_ptr<const std::vector<TAdoColumn>> CachedColumns(const QString& key) const;
    void CacheColumns(const QString& key, std::shared_ptr<const std::vector<TAdoColumn>> columns);

    // --- errors and provider properties ---
    // Messages of the failures since the last ClearErrors (ADO's Errors).
    const QStringList& Errors() const { return FErrors; }
    void ClearErrors() { FErrors.clear(); }
    // Provider properties by their ADO names: "DBMS Name", "DBMS Version",
    // "Provider Name", "Provider Version", "Driver Name", "Driver Version",
    // "Driver ODBC Version", "OLE DB Version". Invalid QVariant when unknown.
    QVariant Property(const QString& name) const;

    // --- value binding ---
    // The value as it goes to the driver: on SQLite date-times become
    // 'yyyy-MM-dd HH:mm:ss' text; elsewhere a naive QDateTime (UTC spec, so
    // no local-time gap can shift it).
    QVariant BindValue(const QVariant& value) const;
    // Normalises a value read from the driver: date-times become naive
    // QDateTime values (UTC spec holding the stored wall-clock fields).
    static QVariant NormaliseDateTime(const QVariant& value);
    // A number the driver hands over as text (the ODBC driver gives a float4
    // column as "200.6", a numeric one so under high precision; SQLite keeps
    // a German "12,345" written into a REAL column as text) becomes a double
    // whatever the format settings say: "." and "," are decimal marks ("12,345"
    // is 12.345), and when both occur the first is a thousands separator
    // ("1.234,5" is 1234.5), as for numbers read from files. Any other value,
    // and a text that is no number, stays as it is.
    static QVariant NumberFromDriverText(const QVariant& value);
    // Both of the above for a value of a result column the driver describes
    // as `field`.
    static QVariant NormaliseValue(const QVariant& value, const QSqlField& field);

    // Raises EDatabaseError with the message and records it in Errors().
    [[noreturn]] void RaiseError(const QString& message);

private:
    void ApplySQLitePragmas();
    // PostgreSQL, once the connection is open: short keepalive times for the
    // session (serverVersion as server_version_num gives it).
    void ApplyKeepalive(int serverVersion);
    // Runs work (which raises EDatabaseError) inside a savepoint while a
    // transaction is open on PostgreSQL, so that its failure leaves the
    // transaction usable; the error is raised again.
    void RunInSavepoint(const std::function<void()>& work);
    // The server's lengths of the characters (StoredCharLengths), 0 for
    // those its encoding lacks; false when the server gave no answer.
    bool AskStoredCharLengths(const QList<char32_t>& chars, QList<int>& lengths);
    // The same, one plain statement a character (a database without
    // PL/pgSQL, outside a transaction); false when the server answers none.
    bool AskEachStoredCharLength(const QList<char32_t>& chars, QList<int>& lengths);

    TCatalogTable ReadCatalogSQLite(const QString& table);
    TCatalogTable ReadCatalogPostgres(const QString& table);
    TCatalogTable ReadCatalogGeneric(const QString& table);

    QString FConnectionString;
    QString FUserName;
    QString FPassword;
    QString FQtName;              // unique QSqlDatabase connection name
    TConnectionTarget FTarget;
    bool FInTransaction = false;
    int FSavepointCounter = 0;
    int FOpenCount = 0;
    QString FServerEncoding;
    QString FProjectSchema;
    bool FProjectSchemaFirst = true; // the project's schema is current_schema()
    QHash<char32_t, int> FStoredCharLengths; // learned by StoredCharLengths
    QStringList FErrors;
    QHash<QString, TCatalogTable> FCatalog; // key: lower-case table name
    QHash<QString, std::shared_ptr<const std::vector<TAdoColumn>>> FStatementColumns;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> FPrepared;
};

// A transaction for one piece of work that must be written whole: opened
// when wanted and none is open on the connection (an open one is the
// caller's, and the work becomes part of it), and rolled back when it goes
// out of scope without Commit, also when an exception leaves the scope (a
// rollback that fails is passed over: nothing of the work was committed).
class TOwnTransaction {
public:
    explicit TOwnTransaction(TADOConnection* connection, bool wanted = true);
    ~TOwnTransaction() { Rollback(); }
    TOwnTransaction(const TOwnTransaction&) = delete;
    TOwnTransaction& operator=(const TOwnTransaction&) = delete;

    // Commits the transaction opened here (raises as CommitTrans does);
    // nothing when none was opened here.
    void Commit();
    // Rolls back the transaction opened here, never raising.
    void Rollback();

private:
    TADOConnection* FConnection;
    bool FOwn = false;
};
