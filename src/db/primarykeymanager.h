#pragma once
// New integer keys for rows of the project database: the largest stored key
// plus one. On SQL Server a key column with identity is filled by the
// database; the manager then answers -1. It takes no lock and reserves
// nothing: two programs inserting into the same table at the same time can
// compute the same key.

#include <QString>
#include <QStringList>

class TADOConnection;
class TBetterADODataSet;

class TPrimaryKeyManager {
public:
    TPrimaryKeyManager();
    ~TPrimaryKeyManager();
    TPrimaryKeyManager(const TPrimaryKeyManager&) = delete;
    TPrimaryKeyManager& operator=(const TPrimaryKeyManager&) = delete;
    static void Free(TPrimaryKeyManager*& instance);

    // The connection the requests run on (not owned). A connection that is
    // another object, names another database than the one examined before or
    // was opened again since makes the manager forget the format and the
    // tables it learned.
    void SetConnection(TADOConnection* connection);
    TADOConnection* Connection() const { return FCon; }

    // The next key for the table; -1 when the database assigns it (identity
    // column on SQL Server). A Max query that fails twice raises.
    int GetNewID(const QString& table, const QString& idField);

    // An extra key condition "field=value" for the Max query (SQL Server
    // tables whose primary key holds that field).
    void SetCondition(const QString& value);
    QString Condition() const { return FCondition; }

    bool TableHasIdentity(const QString& tableName) const;
    // Closes the manager's dataset and forgets the connection.
    void Close();

    // The database format taken at the first request on the current database
    // (empty before it).
    QString DBFormat() const { return FDBFormat; }

private:
    void ForgetDatabase();
    bool ConnectionChanged() const;
    void ExamineTable(const QString& table, const QString& idField);
    int MaxPlusOne(const QString& statement);

    TADOConnection* FCon = nullptr;
    TBetterADODataSet* FQry = nullptr;
    QStringList FTables;
    QStringList FHasAdditionalKey;
    QStringList FHasIdentity;
    QString FCondition;
    QString FAdditionalKeyField;
    QString FAdditionalKeyValue;
    QString FDBFormat;
    QString FActTabelle;
    bool FActHasAdditionalKey = false;
    bool FActHasIdentity = false;
    // What the format and the table lists were learned from.
    TADOConnection* FLearnedCon = nullptr;
    QString FLearnedConnectionString;
    QString FLearnedDatabase;
};

// The process-wide manager (created at start-up, freed at program end).
extern TPrimaryKeyManager* PrimaryKeyManager;
