/*
 * Derives the database format and the connection details from what a connection says about itself.
 * A connection string is matched against a table of provider names, while a Qt connection is
 * judged by its driver name and, failing that, by the server type the driver reports. TDBInfo
 * builds on the string lookup: the format decides which items of the string hold server, database
 * and password. For "MYSQL" the string gives only a data source name, which is resolved through
 * the odbc.ini files.
 */
#include "db/dbformat.h"

#include "platform/ado/adoconnection.h"
#include "platform/text/ansitext.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>

namespace {

// A format and the provider texts that select it; one match is enough.
struct ProviderRow {
    QStringList texts;
    const char* format;
};

// Tested in this order; the first text contained in the connection string
// decides. "sqlncli" also covers its numbered variants.
const ProviderRow& providerRow(int i)
{
    static const ProviderRow rows[] = {
        {{"Microsoft.Jet.OLEDB", "Microsoft.ACE.OLEDB"}, "MSACCESS"},
        {{"sqloledb", "sqlncli", "sqlncli10", "sqlncli11", "sqlnclirda11", "msoledbsql"}, "MSSQL"},
        {{"ibole"}, "FIREBIRD"},
        {{"MSDAORA", "OraOLEDB"}, "ORACLE"},
        {{"SQLSERVER.CE.OLEDB"}, "MSSQLCE"},
        {{"MSDASQL.1"}, "MYSQL"},
        {{"Provider=SQLite"}, "SQLITE"},
    };
    return rows[i];
}
// Must equal the number of rows above: a larger value reads past the array, a smaller one leaves
// the last formats unrecognised, "SQLITE" first.
constexpr int kProviderRows = 7;

// Searches the whole text, so a provider name counts wherever it stands in the connection string.
bool containsAny(const QString& text, const QStringList& parts)
{
    for (const QString& p : parts)
        if (text.contains(p, Qt::CaseInsensitive))
            return true;
    return false;
}

// One value of a data source in an odbc.ini file (sections and keys compared
// without letter case); false when the file has no such section.
bool readOdbcIni(const QString& path, const QString& dsn, QString& server, QString& database, QString& port)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QStringList lines;
    // A file that cannot be read counts as one without the section, so the caller can go on to the
    // next file.
    try {
        ansitext::SettingsFormat format;
        lines = ansitext::readSettingsLines(path, format);
    } catch (...) {
        return false;
    }
    bool found = false;
    bool inSection = false;
    QString serverName;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            // The header after the wanted section ends the reading, so a later section of the same
            // name cannot overwrite the values.
            if (found && inSection)
                break;
            inSection = line.mid(1, line.size() - 2).trimmed().compare(dsn, Qt::CaseInsensitive) == 0;
            found = found || inSection;
            continue;
        }
        if (!inSection || line.startsWith(';') || line.startsWith('#'))
            continue;
        // Only the first "=" separates: "DATABASE=a=b" gives the value "a=b". Lines without one
        // are ignored.
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare("SERVER", Qt::CaseInsensitive) == 0)
            server = value;
        else if (key.compare("SERVERNAME", Qt::CaseInsensitive) == 0)
            serverName = value; // psqlODBC's name for the host
        else if (key.compare("DATABASE", Qt::CaseInsensitive) == 0)
            database = value;
        else if (key.compare("PORT", Qt::CaseInsensitive) == 0)
            port = value;
    }
    // SERVER wins over SERVERNAME in whichever order the two stand; SERVERNAME only fills the gap.
    if (found && server.isEmpty())
        server = serverName;
    return found;
}

} // namespace

// "Provider=SQLOLEDB.1;..." passes the Access row and matches "sqloledb" in the second, giving
// "MSSQL".
QString GetDBFormat(const QString& connectionString)
{
    for (int i = 0; i < kProviderRows; ++i) {
        const ProviderRow& row = providerRow(i);
        if (containsAny(connectionString, row.texts))
            return QString::fromLatin1(row.format);
    }
    return QString();
}

QString DBFormatOfDriver(const QSqlDatabase& db)
{
    const QString driver = db.driverName();
    // The prefix test also accepts drivers whose names extend QSQLITE.
    if (driver.startsWith("QSQLITE"))
        return QStringLiteral("SQLITE");
    if (driver == "QPSQL")
        return QStringLiteral("POSTGRESQL");
    if (driver == "QOCI")
        return QStringLiteral("ORACLE");
    if (driver == "QMYSQL" || driver == "QMARIADB")
        return QStringLiteral("MYSQL");
    if (driver == "QIBASE")
        return QStringLiteral("FIREBIRD");
    // Reached only by drivers not named above, ODBC among them. Server types without a format text
    // here give an empty string.
    const QSqlDriver* d = db.driver();
    if (!d)
        return QString();
    // The ODBC driver names the server it talks to once it is open.
    switch (d->dbmsType()) {
    case QSqlDriver::PostgreSQL: return QStringLiteral("POSTGRESQL");
    case QSqlDriver::MSSqlServer: return QStringLiteral("MSSQL");
    case QSqlDriver::Oracle: return QStringLiteral("ORACLE");
    case QSqlDriver::MySqlServer: return QStringLiteral("MYSQL");
    case QSqlDriver::Interbase: return QStringLiteral("FIREBIRD");
    case QSqlDriver::SQLite: return QStringLiteral("SQLITE");
    default: return QString();
    }
}

// The key must start the item, not merely occur in it: "Password" does not find "Jet
// OLEDB:Database Password". With several matches the first item wins, so a longer key standing
// earlier would answer.
QString ConnectionStringItem(const QString& connectionString, const QString& key)
{
    for (const TADOConnection::TItem& item : TADOConnection::ConnectionStringItems(connectionString))
        if (item.Key.startsWith(key, Qt::CaseInsensitive))
            return item.Value;
    return QString();
}

void TDBInfo::Free(TDBInfo*& instance)
{
    delete instance;
    instance = nullptr;
}

// Assigns or clears each part, so nothing of a previous string remains.
void TDBInfo::SetConnString(const QString& value)
{
    FConnString = value;
    FDBFormat = GetDBFormat(value);
    const auto has = [&](const char* text) { return value.contains(QLatin1String(text), Qt::CaseInsensitive); };
    const bool jet = has("Microsoft.Jet.OLEDB") || has("Microsoft.ACE.OLEDB");
    const bool sqlServer = has("sqloledb") || has("sqlncli") || has("msoledbsql");

    // The same item means different things: "Data Source" is the database for Access but the
    // server for SQL Server, whose database is the "Initial Catalog". Providers not listed here,
    // SQLite among them, get an empty name.
    if (jet)
        FDBName = ConnectionStringItem(value, "Data Source");
    else if (sqlServer)
        FDBName = ConnectionStringItem(value, "Initial Catalog");
    else if (has("ibole") || has("MSDAORA") || has("OraOLEDB") || has("MSDASQL.1"))
        FDBName = ConnectionStringItem(value, "Data Source");
    else
        FDBName.clear();

    if (FDBFormat == "MYSQL") {
        // The ODBC data source: its server, database and port from the
        // system's odbc.ini first, then the user's.
        const QString dsn = ConnectionStringItem(value, "Data Source");
        QString server, database, port;
        QString userIni = qEnvironmentVariable("ODBCINI");
        if (userIni.isEmpty())
            userIni = QDir::homePath() + "/.odbc.ini";
        // The user's file is read only when the system's has no such section, so values of the two
        // are not mixed. An empty name is excluded because it would match a section header "[]".
        const bool found = !dsn.isEmpty()
            && (readOdbcIni(QStringLiteral("/etc/odbc.ini"), dsn, server, database, port)
                || readOdbcIni(userIni, dsn, server, database, port));
        if (found) {
            FDBServer = server;
            FDBName = database;
            bool ok = false;
            // "3306" gives 3306; a missing or non-numeric port gives 0.
            const int p = port.toInt(&ok);
            FDBPort = ok ? p : 0;
        } else {
            FDBServer.clear();
            FDBName.clear();
            FDBPort = 0;
        }
    } else {
        if (sqlServer)
            FDBServer = ConnectionStringItem(value, "Data Source");
        else if (has("ibole")) {
            const QString firstItem = value.section(';', 0, 0);
            const int eq = firstItem.indexOf('=');
            FDBServer = eq < 0 ? QString() : firstItem.mid(eq + 1).section('=', 0, 0);
        } else
            FDBServer.clear();
        FDBPort = 0;
    }

    FDBUser = ConnectionStringItem(value, "User ID");
    // Access keeps the database password under a key of its own, which a search for "Password"
    // would not reach.
    FDBPassword = ConnectionStringItem(value, FDBFormat == "MSACCESS" ? "Jet OLEDB:Database Password" : "Password");
}

// The object is static, not allocated with new, so it must not be handed to TDBInfo::Free.
TDBInfo& DBInfo()
{
    static TDBInfo instance;
    return instance;
}
