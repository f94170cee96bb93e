#pragma once
// Database format of a connection: from the provider named in an ADO
// connection string, or from the Qt driver behind an open connection, and the
// connection-information object that splits a connection string into its
// parts.
//
// Format texts: "MSACCESS", "MSSQL", "MSSQLCE", "ORACLE", "FIREBIRD", "MYSQL",
// "POSTGRESQL" and "SQLITE" (the embedded default of this program).

#include <QString>

class QSqlDatabase;

// The format from the provider named in the connection string (letter case
// ignored); empty when no known provider is named. The ODBC provider
// "MSDASQL.1" reads as "MYSQL" (also for a PostgreSQL project), and
// "Provider=SQLite" as "SQLITE".
QString GetDBFormat(const QString& connectionString);

// The format of an open Qt connection by its driver: QSQLITE gives "SQLITE",
// QPSQL "POSTGRESQL", QODBC the server behind the ODBC driver ("POSTGRESQL",
// "MSSQL", "ORACLE", "MYSQL", "FIREBIRD", "SQLITE"); empty when unknown.
QString DBFormatOfDriver(const QSqlDatabase& db);

// The value of the first item ("key=value", items separated by ";") of a
// connection string that begins with the key, ignoring letter case: the whole
// text after its first "=", a quoted value read whole as the connection
// reads it (TADOConnection::ConnectionStringItems); empty when no item begins
// with the key.
QString ConnectionStringItem(const QString& connectionString, const QString& key);

class TDBInfo {
public:
    TDBInfo() = default;
    ~TDBInfo() = default;
    static void Free(TDBInfo*& instance);

    QString ConnString() const { return FConnString; }
    // Fills every other property from the string.
    void SetConnString(const QString& value);

    QString DBFormat() const { return FDBFormat; }
    QString DBServer() const { return FDBServer; }
    QString DBName() const { return FDBName; }
    QString DBUser() const { return FDBUser; }
    QString DBPassword() const { return FDBPassword; }
    int DBPort() const { return FDBPort; }

private:
    QString FConnString;
    QString FDBFormat;
    QString FDBServer;
    QString FDBName;
    QString FDBUser;
    QString FDBPassword;
    int FDBPort = 0;
};

// The process-wide connection-information object (created on first use; no
// operation of the program assigns its connection string).
TDBInfo& DBInfo();
