/*
 * Provides an ADO-like connection on top of a named Qt SQL connection. Open lets
 * ResolveConnectionString translate the provider string into a Qt driver and database name, opens
 * it and sets up the session for the kind of database found. Statements run once through RunQuery
 * or repeatedly through a cache of prepared queries; parameters pass BindValue on the way in,
 * scalar results NormaliseValue on the way out. Table descriptions are cached until the connection
 * is opened or closed again. RaiseError records a failure and throws it as EDatabaseError.
 */
#include "platform/ado/adoconnection.h"

#include "platform/rtl/sysutils.h"
#include "platform/ado/adorecordset.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

namespace {

// Numbers the connections of the process. It is atomic, so connections created on different
// threads still get distinct Qt names.
QAtomicInt gConnectionCounter;

// Prefers the database's own message, then Qt's text, then a fixed one, so an error is never shown
// empty.
QString SqlErrorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = QStringLiteral("Unbekannter Datenbankfehler");
    return t;
}

// True when the ODBC data source `dsn` sets `key` itself in one of the
// odbc.ini files the driver manager reads (the user's, then the system's).
bool OdbcDataSourceSets(const QString& dsn, const QString& key)
{
    // The user's files come first, then the system's, but the order does not change the answer:
    // one file that sets the key is enough.
    QStringList files;
    const QByteArray userIni = qgetenv("ODBCINI");
    if (!userIni.isEmpty())
        files << QFile::decodeName(userIni);
    files << QDir::homePath() + QStringLiteral("/.odbc.ini");
    const QByteArray sysDir = qgetenv("ODBCSYSINI");
    files << (sysDir.isEmpty() ? QStringLiteral("/etc") : QFile::decodeName(sysDir)) + QStringLiteral("/odbc.ini");
    for (const QString& name : files) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        bool inSection = false;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.startsWith(u'[')) {
                // Section names match without regard to case and outer blanks, so "[ Lab ]" opens
                // the section of the data source "lab".
                inSection = line.mid(1, line.indexOf(u']') - 1).trimmed().compare(dsn, Qt::CaseInsensitive) == 0;
                continue;
            }
            // Just the presence of the key counts, not its value. A line commented out with "#" or
            // ";" does not match, since the mark stays part of the text before "=".
            if (inSection && line.section(u'=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// Recognises an SQLite database by the 16 bytes its files begin with. The length is given
// explicitly because the last of them is a zero byte. An unreadable or empty file answers false.
bool IsSQLiteFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// An installed ODBC driver whose name matches one of the patterns
// (odbcinst -q -d lists the driver sections).
QString FindOdbcDriver(const QStringList& patterns)
{
    QProcess p;
    p.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    // A missing odbcinst, or one that takes longer than three seconds, counts as no driver found.
    if (!p.waitForFinished(3000))
        return QString();
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith('[') && line.endsWith(']'))
            line = line.mid(1, line.size() - 2);
        // The order of the installed drivers decides before the order of the patterns: the first
        // driver that matches one of them is returned.
        for (const QString& pat : patterns)
            if (line.contains(pat, Qt::CaseInsensitive))
                return line;
    }
    return QString();
}

// ODBC connection text value in braces (a "}" doubled), so a value holding
// ";" or "=" cannot add items.
QString OdbcValue(const QString& value)
{
    // The value a}b;c becomes {a}}b;c}.
    QString v = value;
    v.replace('}', QStringLiteral("}}"));
    return '{' + v + '}';
}

// Lets a path written with backslashes open here: data\main.db becomes data/main.db.
QString WindowsPath(QString path)
{
    path.replace('\\', '/');
    return path;
}

} // namespace

int TCatalogTable::IndexOf(const QString& column) const
{
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The counter returns its old value, hence the + 1: the first connection is orvilex_ado_1. Relaxed
// ordering is enough, since nothing but the uniqueness of the number matters.
TADOConnection::TADOConnection()
    : FQtName(QStringLiteral("orvilex_ado_%1").arg(gConnectionCounter.fetchAndAddRelaxed(1) + 1))
{
}

TADOConnection::TADOConnection(const QString& connectionString) : TADOConnection()
{
    FConnectionString = connectionString;
}

TADOConnection::~TADOConnection()
{
    // A destructor must not throw, so an error while closing is dropped.
    try {
        Close();
    } catch (...) {
    }
    // Comes last, because Qt warns when a connection is removed while handles or queries still use
    // it; Close has let go of its own handle and of the prepared queries by now.
    if (QSqlDatabase::contains(FQtName))
        QSqlDatabase::removeDatabase(FQtName);
}

void TADOConnection::SetConnectionString(const QString& value)
{
    // The target is derived from the string when opening, so a change on an open connection would
    // leave the two contradicting each other.
    if (Connected())
        RaiseError(QStringLiteral("Die Verbindung ist geöffnet; die Verbindungszeichenfolge kann nicht geändert werden"));
    FConnectionString = value;
}

// Splits a connection string at ";" and keeps each item's text as written next to its key and
// value, so that SetProvider can put the string together again without altering other items. An
// item without "=" has HasValue false; blank items between two semicolons are dropped.
QList<TADOConnection::TItem> TADOConnection::ConnectionStringItems(const QString& cs)
{
    QList<TItem> items;
    const qsizetype n = cs.size();
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        // A provisional end: a quoted value may itself hold ";" and then moves the end further
        // right.
        qsizetype end = cs.indexOf(u';', i);
        if (end < 0)
            end = n;
        TItem item;
        const qsizetype eq = cs.indexOf(u'=', i);
        // The "=" found may belong to a later item. In "abc;X=1" it lies beyond the first ";", so
        // "abc" is an item without a value.
        if (eq < 0 || eq > end) {
            item.Key = cs.mid(start, end - start).trimmed();
            item.Text = cs.mid(start, end - start);
            if (!item.Key.isEmpty())
                items.append(item);
            i = end + 1;
            continue;
        }
        item.Key = cs.mid(start, eq - start).trimmed();
        item.HasValue = true;
        qsizetype v = eq + 1;
        while (v < n && isBlank(cs[v]))
            ++v;
        bool quoted = false;
        if (v < n && (cs[v] == u'"' || cs[v] == u'\'')) {
            // Up to the closing quote; only blanks may follow it before the
            // next item. Anything else reads the value as it stands.
            QString value;
            qsizetype k = v;
            const bool closed = ExtractQuotedStr(cs, k, value);
            while (closed && k < n && isBlank(cs[k]))
                ++k;
            // For A="x;y" ;B=1 the closing quote is followed by a blank and ";", so the value is
            // x;y and the end moves to that second ";". For A="x"y the value is read as it stands,
            // quotes included.
            if (closed && (k == n || cs[k] == u';')) {
                quoted = true;
                item.Value = value;
                end = k;
            }
        }
        if (!quoted)
            item.Value = cs.mid(v, end - v).trimmed();
        item.Text = cs.mid(start, end - start);
        items.append(item);
        // Steps over the separator. After the last item this gives n + 1, which ends the loop just
        // as n would.
        i = end + 1;
    }
    return items;
}

// The first item wins when a key is repeated. An absent key and an empty value cannot be told
// apart by the result.
QString TADOConnection::ConnectionStringItem(const QString& cs, const QString& key)
{
    for (const TItem& item : ConnectionStringItems(cs))
        if (item.HasValue && item.Key.compare(key, Qt::CaseInsensitive) == 0)
            return item.Value;
    return QString();
}

QString TADOConnection::ConnectionStringValue(const QString& value)
{
    // A value needs quotes when reading it back would otherwise change it: a ";" would end it,
    // outer blanks would be trimmed and a leading quote would be taken as the start of a quoted
    // value. So a;b becomes "a;b", while a=b stays plain.
    const bool plain = !value.contains(u';') && value == value.trimmed()
        && !value.startsWith(u'"') && !value.startsWith(u'\'');
    if (plain)
        return value;
    QString v = value;
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

QString TADOConnection::Provider() const
{
    return ConnectionStringItem(FConnectionString, QStringLiteral("Provider"));
}

// Replaces the Provider item where it stands, or puts one in front when there is none. The result
// goes through SetConnectionString, so the call raises while the connection is open.
void TADOConnection::SetProvider(const QString& value)
{
    QStringList items;
    bool done = false;
    for (const TItem& item : ConnectionStringItems(FConnectionString)) {
        if (item.HasValue && item.Key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0) {
            items << QStringLiteral("Provider=") + ConnectionStringValue(value);
            done = true;
        } else {
            items << item.Text;
        }
    }
    if (!done)
        items.prepend(QStringLiteral("Provider=") + ConnectionStringValue(value));
    SetConnectionString(items.join(u';'));
}

QString TADOConnection::UserName() const
{
    // A name stored by Open with user name and password takes precedence over the one in the
    // connection string.
    if (!FUserName.isEmpty())
        return FUserName;
    return ConnectionStringItem(FConnectionString, QStringLiteral("User ID"));
}

// Chooses the Qt driver from the provider and builds the database name that driver expects,
// without connecting. Problems are returned in Error and not raised. Providers other than SQLite
// are compared by prefix in upper case, so names with a version at the end, such as
// Microsoft.Jet.OLEDB.4.0, match as well.
TConnectionTarget TADOConnection::ResolveConnectionString(const QString& cs)
{
    TConnectionTarget t;
    const QString provider = ConnectionStringItem(cs, QStringLiteral("Provider"));
    const QString p = provider.toUpper();
    const QString dataSource = ConnectionStringItem(cs, QStringLiteral("Data Source"));
    t.UserName = ConnectionStringItem(cs, QStringLiteral("User ID"));
    t.Password = ConnectionStringItem(cs, QStringLiteral("Password"));

    if (p == QLatin1String("SQLITE") || p.startsWith(QLatin1String("MICROSOFT.JET.OLEDB"))
        || p.startsWith(QLatin1String("MICROSOFT.ACE.OLEDB"))) {
        const QString file = WindowsPath(dataSource);
        // Jet and ACE carry the database password in an item of their own. It replaces the plain
        // Password item even when it is absent, which leaves the password empty.
        if (p != QLatin1String("SQLITE"))
            t.Password = ConnectionStringItem(cs, QStringLiteral("Jet OLEDB:Database Password"));
        if (file.isEmpty()) {
            t.Error = QStringLiteral("In der Verbindungszeichenfolge fehlt die Datenbankdatei (Data Source)");
            return t;
        }
        // The content of the file decides over the provider's name: a Jet or ACE string that
        // points to an SQLite database is opened as SQLite. A missing file is an error for Jet and
        // ACE here, while the provider SQLITE passes it on to the driver.
        if (p == QLatin1String("SQLITE") || !QFileInfo::exists(file) || IsSQLiteFile(file)) {
            if (p != QLatin1String("SQLITE") && !QFileInfo::exists(file)) {
                t.Error = QStringLiteral("Die Datenbankdatei \"%1\" wurde nicht gefunden").arg(file);
                return t;
            }
            t.Kind = dkSQLite;
            t.QtDriver = QStringLiteral("QSQLITE");
            t.DatabaseName = file;
            return t;
        }
        // An Access file: readable through the MDB Tools ODBC driver only.
        t.Kind = dkAccess;
        // Open turns this into a read-only access mode for the ODBC driver.
        t.ReadOnly = true;
        const QString driver = FindOdbcDriver({QStringLiteral("MDBTools"), QStringLiteral("MDB Tools")});
        if (driver.isEmpty()) {
            t.Error = QStringLiteral("Die Access-Datenbank \"%1\" kann auf diesem System nicht geöffnet werden: "
                                     "der ODBC-Treiber der MDB Tools ist nicht installiert. "
                                     "Bitte verwenden Sie eine SQLite- oder PostgreSQL-Datenbank.").arg(file);
            return t;
        }
        t.QtDriver = QStringLiteral("QODBC");
        t.DatabaseName = QStringLiteral("DRIVER=%1;DBQ=%2").arg(OdbcValue(driver), OdbcValue(file));
        return t;
    }
    if (p.startsWith(QLatin1String("MSDASQL"))) {
        if (dataSource.isEmpty()) {
            t.Error = QStringLiteral("In der Verbindungszeichenfolge fehlt die ODBC-Datenquelle (Data Source)");
            return t;
        }
        // The tested server road is PostgreSQL through psqlODBC; the kind is
        // confirmed after connecting from the driver's DBMS name.
        t.Kind = dkPostgreSQL;
        t.QtDriver = QStringLiteral("QODBC");
        // The text begins with the bare data source name and grows by items: source db1 and
        // catalog lab give "db1;Database=lab" before the switches below are added.
        QString name = dataSource;
        const QString catalog = ConnectionStringItem(cs, QStringLiteral("Initial Catalog"));
        if (!catalog.isEmpty()) {
            // psqlODBC takes the value as it stands (no braces); a value that
            // could add items is refused.
            if (catalog.contains(';') || catalog.contains('{') || catalog.contains('}')) {
                t.Error = QStringLiteral("Ungültiger Datenbankname \"%1\"").arg(catalog);
                return t;
            }
            name += QStringLiteral(";Database=") + catalog;
        }
        // The driver's communication and debug logs (switched on by some
        // driver registrations) stay off unless the data source asks for them.
        // So does the server-side preparing of statements with parameters:
        // it costs the server round trips for every open of a statement
        // (a one-row query took about three times as long); the driver then
        // puts the bound values into the text itself, quoted.
        for (const QString& key : {QStringLiteral("CommLog"), QStringLiteral("Debug"), QStringLiteral("UseServerSidePrepare")})
            if (!OdbcDataSourceSets(dataSource, key))
                name += u';' + key + QStringLiteral("=0");
        t.DatabaseName = name;
        return t;
    }
    const bool sqlServer = p.startsWith(QLatin1String("SQLOLEDB")) || p.startsWith(QLatin1String("SQLNCLI"))
        || p.startsWith(QLatin1String("MSOLEDBSQL"));
    const bool oracle = p.startsWith(QLatin1String("ORAOLEDB")) || p.startsWith(QLatin1String("MSDAORA"));
    if (sqlServer || oracle) {
        t.Kind = sqlServer ? dkSqlServer : dkOracle;
        // Both servers need an installed ODBC driver, so the search comes before the text is
        // built; without a driver the target carries an error and no database name.
        const QString driver = sqlServer
            ? FindOdbcDriver({QStringLiteral("ODBC Driver 18 for SQL Server"), QStringLiteral("ODBC Driver 17 for SQL Server"),
                              QStringLiteral("SQL Server"), QStringLiteral("FreeTDS")})
            : FindOdbcDriver({QStringLiteral("Oracle")});
        if (driver.isEmpty()) {
            t.Error = sqlServer
                ? QStringLiteral("Für SQL Server ist auf diesem System kein ODBC-Treiber installiert; "
                                 "die Datenbank kann nicht geöffnet werden.")
                : QStringLiteral("Für Oracle ist auf diesem System kein ODBC-Treiber installiert; "
                                 "die Datenbank kann nicht geöffnet werden.");
            return t;
        }
        t.QtDriver = QStringLiteral("QODBC");
        if (sqlServer) {
            QString name = QStringLiteral("DRIVER=%1;SERVER=%2").arg(OdbcValue(driver), OdbcValue(dataSource));
            const QString catalog = ConnectionStringItem(cs, QStringLiteral("Initial Catalog"));
            if (!catalog.isEmpty())
                name += QStringLiteral(";DATABASE=") + OdbcValue(catalog);
            // SSPI is ADO's word for logging in with the operating system's account; the ODBC
            // drivers call the same thing Trusted_Connection.
            if (ConnectionStringItem(cs, QStringLiteral("Integrated Security")).compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0)
                name += QStringLiteral(";Trusted_Connection=yes");
            t.DatabaseName = name;
        } else {
            t.DatabaseName = QStringLiteral("DRIVER=%1;DBQ=%2").arg(OdbcValue(driver), OdbcValue(dataSource));
        }
        return t;
    }
    // Tells a string that names no provider from one whose provider matched none of the branches
    // above.
    t.Error = provider.isEmpty()
        ? QStringLiteral("Die Verbindungszeichenfolge nennt keinen Provider")
        : QStringLiteral("Der Provider \"%1\" wird auf diesem System nicht unterstützt").arg(provider);
    return t;
}

// Records the message before throwing, so it can still be read from the error list once the
// exception has been caught. It never returns, and callers rely on that: the code after a call
// takes the tested condition as met.
void TADOConnection::RaiseError(const QString& message)
{
    FErrors.append(message);
    throw EDatabaseError(message);
}

// A user name or password as the ODBC driver manager reads it inside the
// connection text that the Qt driver builds ("...;UID=...;PWD=..."): a value
// holding separators, braces or outer blanks goes in braces ("}" doubled), so
// it cannot add items of its own.
static QString odbcConnectionValue(const QString& value)
{
    // Finds separators, braces, "=" and white space at either end. A password p;w is sent as
    // {p;w}, while pw stays unchanged. Being static, the pattern is built once.
    static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (!value.contains(special))
        return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

// Resolves the string, lets stored credentials override those in it, opens the Qt connection and
// then prepares the session, which needs the open database. A call while connected returns at once
// and leaves the session as it is.
void TADOConnection::Open()
{
    if (Connected())
        return;
    TConnectionTarget t = ResolveConnectionString(FConnectionString);
    if (!t.Error.isEmpty()) {
        // Kept although nothing is opened, so FTarget describes the attempt that failed and not an
        // earlier one.
        FTarget = t;
        RaiseError(t.Error);
    }
    if (!FUserName.isEmpty())
        t.UserName = FUserName;
    if (!FPassword.isEmpty())
        t.Password = FPassword;
    FTarget = t;
    // The registered Qt connection is reused when opening again. The false keeps database() from
    // opening it before the new settings are in place.
    QSqlDatabase db = QSqlDatabase::contains(FQtName) ? QSqlDatabase::database(FQtName, false)
                                                       : QSqlDatabase::addDatabase(t.QtDriver, FQtName);
    // A Qt connection keeps the driver it was created with, so another driver needs a new
    // registration under the same name. The local handle is emptied first, because removeDatabase
    // warns while a copy is in use.
    if (db.driverName() != t.QtDriver) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(FQtName);
        db = QSqlDatabase::addDatabase(t.QtDriver, FQtName);
    }
    if (!db.isValid())
        RaiseError(QStringLiteral("Der Datenbanktreiber %1 ist nicht verfügbar").arg(t.QtDriver));
    db.setDatabaseName(t.DatabaseName);
    const bool odbc = t.QtDriver == QLatin1String("QODBC");
    // The Qt ODBC driver pastes both values into a connection text, so they need its quoting;
    // SQLite takes them as separate values and would see the braces as part of them.
    db.setUserName(odbc ? odbcConnectionValue(t.UserName) : t.UserName);
    db.setPassword(odbc ? odbcConnectionValue(t.Password) : t.Password);
    QString options = t.ConnectOptions;
    if (t.QtDriver == QLatin1String("QODBC")) {
        options = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(ConnectionTimeout);
        if (t.ReadOnly)
            options += QStringLiteral(";SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
    } else if (t.QtDriver == QLatin1String("QSQLITE")) {
        // CommandTimeout is in seconds and SQLite's busy timeout in milliseconds: 30 becomes
        // 30000.
        options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(CommandTimeout * 1000);
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        const QString msg = SqlErrorText(db.lastError());
        RaiseError(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden: %1").arg(msg));
    }
    // What an earlier session taught does not hold for the new one, which may lead to another
    // database: encoding, schema, stored lengths and catalog are forgotten before they are read
    // again.
    FInTransaction = false;
    FServerEncoding.clear();
    FProjectSchema.clear();
    FProjectSchemaFirst = true;
    FStoredCharLengths.clear();
    ClearCatalogCache();
    // Reached after a successful open alone, so failed attempts are not counted.
    ++FOpenCount;
    if (t.Kind == dkSQLite) {
        ApplySQLitePragmas();
    } else if (t.QtDriver == QLatin1String("QODBC") && t.Kind == dkPostgreSQL) {
        // Confirm the DBMS behind the data source and learn, in the same
        // round trip, its encoding and the project's schema: the schema of
        // AQX_MeasDate as the search path finds it, else the first schema of
        // the search path.
        QSqlQuery q(db);
        // to_regclass answers null for a missing table, where a cast to regclass would raise an
        // error; coalesce then falls back to the current schema.
        if (!q.exec(QStringLiteral(
                "select version(), current_setting('server_encoding'), current_setting('server_version_num'), "
                "coalesce((select n.nspname from pg_catalog.pg_class c join pg_catalog.pg_namespace n "
                "on n.oid = c.relnamespace where c.oid = to_regclass('aqx_measdate')), current_schema()), "
                "current_schema()"))
            || !q.next() || !q.value(0).toString().contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)) {
            // A data source can lead to any database. One that cannot answer this query, or does
            // not name itself PostgreSQL, is treated as generic ODBC from here on, with encoding
            // and schema left empty.
            FTarget.Kind = dkOdbc;
        } else {
            FServerEncoding = q.value(1).toString().trimmed().toUpper();
            FProjectSchema = q.value(3).toString();
            // True when the project's schema is also the current one; ProjectObjectName then
            // leaves names unqualified.
            FProjectSchemaFirst = q.value(3).toString() == q.value(4).toString();
            ApplyKeepalive(q.value(2).toInt());
        }
    }
}

// After 60 seconds of silence the server sends up to 6 probes 10 seconds apart: 60 + 6 * 10 = 120
// seconds, the two minutes named below. The false in set_config makes the values last for the
// session and not just for the current transaction.
void TADOConnection::ApplyKeepalive(int serverVersion)
{
    // The server ends a session whose client machine was switched off or
    // lost its network only once TCP keepalive tells it so, by default after
    // about two hours; until then the session's locks (an import's among
    // them) stay. Asked for after two minutes of silence here, and for data
    // sent that stays unacknowledged where the server knows the setting
    // (from version 12 on). A server that refuses the settings keeps its own.
    QString sql = QStringLiteral(
        "select set_config('tcp_keepalives_idle', '60', false), set_config('tcp_keepalives_interval', '10', false), "
        "set_config('tcp_keepalives_count', '6', false)");
    // The version number writes 12.0 as 120000 and 11.5 as 110005, so one comparison covers
    // version 12 and those after it.
    if (serverVersion >= 120000)
        sql += QStringLiteral(", set_config('tcp_user_timeout', '120000', false)");
    QSqlQuery q(Database());
    q.exec(sql);
}

// Puts the project's schema in front of a name when it is not the current schema. The schema is
// quoted but the name is appended as it stands, so a name that needs quotes must arrive with them:
// schema Lab and name t1 give "Lab".t1.
QString TADOConnection::ProjectObjectName(const QString& name) const
{
    if (FTarget.Kind != dkPostgreSQL || FProjectSchemaFirst || FProjectSchema.isEmpty())
        return name;
    QString schema = FProjectSchema;
    schema.replace(u'"', QStringLiteral("\"\""));
    return u'"' + schema + QStringLiteral("\".") + name;
}

// The credentials are stored and used by later calls of Open as well. An empty one leaves the item
// of the connection string in force. While connected, the call changes the stored values but not
// the session.
void TADOConnection::Open(const QString& userName, const QString& password)
{
    FUserName = userName;
    FPassword = password;
    Open();
}

// With a write-ahead log, readers go on while one connection writes. NORMAL then syncs less often
// than FULL: a power failure may cost the last commits but does not damage the database. The
// results are not checked, so a database that refuses the mode keeps its own.
void TADOConnection::ApplySQLitePragmas()
{
    QSqlQuery q(Database());
    q.exec(QStringLiteral("pragma journal_mode=WAL"));
    q.exec(QStringLiteral("pragma synchronous=NORMAL"));
}

void TADOConnection::Close()
{
    // The prepared queries use the Qt connection and have to be gone before it closes.
    FPrepared.clear();
    if (!QSqlDatabase::contains(FQtName))
        return;
    {
        // The block ends the life of this handle before Close returns, which lets the destructor
        // remove the registration afterwards.
        QSqlDatabase db = QSqlDatabase::database(FQtName, false);
        if (db.isOpen()) {
            // Uncommitted work is undone explicitly and not left to what the driver does on
            // closing.
            if (FInTransaction)
                db.rollback();
            db.close();
        }
    }
    FInTransaction = false;
    ClearCatalogCache();
}

bool TADOConnection::Connected() const
{
    // Before the first Open no Qt connection is registered under the name, and asking Qt for it
    // would cause a warning. The state is read from Qt each time, so there is no flag that could
    // go stale.
    if (!QSqlDatabase::contains(FQtName))
        return false;
    return QSqlDatabase::database(FQtName, false).isOpen();
}

void TADOConnection::SetConnected(bool value)
{
    if (value)
        Open();
    else
        Close();
}

QSqlDatabase TADOConnection::Database() const
{
    return QSqlDatabase::database(FQtName, false);
}

// Converts the text a driver delivers for a number column, so "12,5" becomes 12.5 and "1.234,5"
// becomes 1234.5. Values of other types and texts that are no number come back unchanged, and
// nothing is lost by the attempt.
QVariant TADOConnection::NumberFromDriverText(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    // "," in a number column's text is a decimal comma (a German value stored
    // as text), never a thousands separator: the separators are read by the
    // rule for numbers from files, then the text converts with "." alone.
    QLocale c = QLocale::c();
    // A comma still left in the text must not be read as a group separator of the C locale; such a
    // text fails to convert and stays text.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = c.toDouble(NormalizeDecimalText(value.toString().trimmed(), u'.'), &ok);
    return ok ? QVariant(number) : value;
}

// The column's type decides, not the value's: "12,5" from a floating-point column becomes a
// number, from a text column it stays text.
QVariant TADOConnection::NormaliseValue(const QVariant& value, const QSqlField& field)
{
    const int type = field.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return NumberFromDriverText(value);
    return NormaliseDateTime(value);
}

// Labels date and time as UTC without shifting them, so no daylight-saving rule can move them
// later: 02:30 stays 02:30. A plain date gets midnight, a null date becomes an invalid variant,
// and values of other types pass unchanged.
QVariant TADOConnection::NormaliseDateTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        // The driver builds local-time values; a wall-clock time inside a
        // daylight-saving gap is invalid there but keeps its fields.
        const QDateTime dt = value.toDateTime();
        if (dt.date().isNull())
            return QVariant();
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        if (d.isNull())
            return QVariant();
        return QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    return value;
}

// Prepares a parameter for the driver, the opposite direction to NormaliseValue. Values that are
// neither null, date nor, for SQLite, boolean are passed on as they are.
QVariant TADOConnection::BindValue(const QVariant& value) const
{
    // Drivers bind a null by its type; one without a type is bound as a text null.
    if (!value.isValid() || value.isNull())
        return QVariant(value.metaType().isValid() ? value.metaType() : QMetaType::fromType<QString>());
    const int type = value.typeId();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
        QDateTime dt = value.toDateTime();
        if (type == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
        // SQLite has no date type, so the value is stored as text. 5 March 2024 becomes
        // "2024-03-05 00:00:00", a form whose text order is also its order in time.
        if (FTarget.Kind == dkSQLite)
            return QVariant(QString(dt.date().toString(QStringLiteral("yyyy-MM-dd")) + ' '
                                    + dt.time().toString(QStringLiteral("HH:mm:ss"))));
        // Fractions of seconds are cut off, which gives the same precision as the text form for
        // SQLite.
        return QVariant(QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()), Qt::UTC));
    }
    if (type == QMetaType::Bool && FTarget.Kind == dkSQLite)
        return QVariant(value.toBool() ? 1 : 0);
    return value;
}

namespace {
// Runs sql forward-only on q, its "?" bound to params when there are any;
// raises the database's error, also that of a statement that cannot be prepared.
void RunQuery(TADOConnection& con, QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    // Has to be set before the statement runs. It spares the driver from keeping rows that were
    // already read.
    q.setForwardOnly(true);
    bool ok;
    // Without parameters the text is executed directly, with no separate step for preparing it.
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (int i = 0; i < params.size(); ++i)
                q.bindValue(i, con.BindValue(params[i]));
            ok = q.exec();
        }
    }
    if (!ok)
        con.RaiseError(SqlErrorText(q.lastError()));
}
} // namespace

void TADOConnection::Execute(const QString& sql)
{
    int rows = 0;
    Execute(sql, rows);
}

void TADOConnection::Execute(const QString& sql, int& rowsAffected)
{
    rowsAffected = ExecuteParams(sql, {});
}

int TADOConnection::ExecuteParams(const QString& sql, const QVariantList& params)
{
    if (!Connected())
        RaiseError(QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet"));
    QSqlQuery q(Database());
    RunQuery(*this, q, sql, params);
    // Read before finish(), because an inactive query answers -1.
    const int rows = q.numRowsAffected();
    q.finish();
    return rows;
}

// Runs a statement from the FPrepared cache, preparing it on first use with the exact text as key.
// The caller gets a reference into the cache: it must read what it needs and call finish() before
// running another prepared statement, since a full cache is cleared and takes the query with it.
QSqlQuery& TADOConnection::ExecutePreparedQuery(const QString& sql, const QVariantList& params)
{
    if (!Connected())
        RaiseError(QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet"));
    auto it = FPrepared.find(sql);
    if (it == FPrepared.end()) {
        // Statements of a run repeat; one that made the list this long is
        // more likely one of many texts than a repeated one.
        if (FPrepared.size() >= 256)
            FPrepared.clear();
        auto q = std::make_unique<QSqlQuery>(Database());
        q->setForwardOnly(true);
        // A statement that cannot be prepared does not enter the cache, so the next call tries it
        // afresh.
        if (!q->prepare(sql))
            RaiseError(SqlErrorText(q->lastError()));
        it = FPrepared.emplace(sql, std::move(q)).first;
    }
    QSqlQuery& q = *it->second;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, BindValue(params[i]));
    if (!q.exec()) {
        // The message is read before finish() resets the query, and finish() runs before the throw
        // so that the cached statement is ready for its next use.
        const QString message = SqlErrorText(q.lastError());
        q.finish();
        RaiseError(message);
    }
    return q;
}

int TADOConnection::ExecutePrepared(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = ExecutePreparedQuery(sql, params);
    const int rows = q.numRowsAffected();
    q.finish();
    return rows;
}

QVariant TADOConnection::ExecutePreparedScalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = ExecutePreparedQuery(sql, params);
    // Taken and converted before finish() releases the row. A result without rows gives an invalid
    // variant.
    const QVariant value = q.next() ? NormaliseValue(q.value(0), q.record().field(0)) : QVariant();
    q.finish();
    return value;
}

std::unique_ptr<TADORecordset> TADOConnection::OpenRecordset(const QString& sql, const QVariantList& params)
{
    auto rs = std::make_unique<TADORecordset>();
    rs->Open(this, sql, params);
    return rs;
}

// Unlike ExecutePreparedScalar this leaves nothing in the cache, which suits texts that do not
// repeat. It returns the first column of the first row, or an invalid variant when there is no
// row.
QVariant TADOConnection::ExecuteScalar(const QString& sql, const QVariantList& params)
{
    if (!Connected())
        RaiseError(QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet"));
    QSqlQuery q(Database());
    RunQuery(*this, q, sql, params);
    if (!q.next())
        return QVariant();
    return NormaliseValue(q.value(0), q.record().field(0));
}

// Transactions do not nest: a second start raises, and the result is a constant 1. Code that may
// already run inside a transaction uses TOwnTransaction instead.
int TADOConnection::BeginTrans()
{
    if (!Connected())
        RaiseError(QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet"));
    if (FInTransaction)
        RaiseError(QStringLiteral("Es ist bereits eine Transaktion geöffnet"));
    QSqlDatabase db = Database();
    if (FTarget.Kind == dkSQLite) {
        // The program opens transactions to write in them. A deferred one
        // that reads first cannot write once another connection has written
        // meanwhile: it would fail at its first write without waiting. An
        // immediate one waits (busy timeout) for the other writer at its
        // start instead.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            RaiseError(SqlErrorText(q.lastError()));
    } else if (!db.transaction()) {
        RaiseError(SqlErrorText(db.lastError()));
    }
    FInTransaction = true;
    return 1;
}

void TADOConnection::CommitTrans()
{
    if (!FInTransaction)
        RaiseError(QStringLiteral("Es ist keine Transaktion geöffnet"));
    QSqlDatabase db = Database();
    if (!db.commit()) {
        // Fetched first, because the rollback may replace the last error.
        const QString msg = SqlErrorText(db.lastError());
        // A failed commit leaves no usable transaction behind.
        db.rollback();
        FInTransaction = false;
        RaiseError(msg);
    }
    FInTransaction = false;
}

void TADOConnection::RollbackTrans()
{
    if (!FInTransaction)
        RaiseError(QStringLiteral("Es ist keine Transaktion geöffnet"));
    QSqlDatabase db = Database();
    // Cleared before trying, so the object counts as outside a transaction even when the rollback
    // fails, and Close does not try it again.
    FInTransaction = false;
    if (!db.rollback())
        RaiseError(SqlErrorText(db.lastError()));
}

// The name goes into the statement unquoted, here and in the two methods below, so it must be a
// plain SQL identifier.
void TADOConnection::Savepoint(const QString& name)
{
    Execute(QStringLiteral("SAVEPOINT ") + name);
}

void TADOConnection::RollbackToSavepoint(const QString& name)
{
    Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
}

void TADOConnection::ReleaseSavepoint(const QString& name)
{
    Execute(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

void TADOConnection::ExecuteInSavepoint(const QString& sql, int* rowsAffected)
{
    int rows = 0;
    RunInSavepoint([&] { Execute(sql, rows); });
    // Reached on success alone: when the statement fails, the exception leaves the caller's
    // variable unchanged.
    if (rowsAffected)
        *rowsAffected = rows;
}

// Runs work so that a failing statement does not cost the whole transaction. PostgreSQL refuses
// further statements after an error until something is rolled back, hence the savepoint there. For
// other databases, or with no transaction open, work runs without one. An error of work reaches
// the caller in each case.
void TADOConnection::RunInSavepoint(const std::function<void()>& work)
{
    if (!FInTransaction || FTarget.Kind != dkPostgreSQL) {
        work();
        return;
    }
    // The counter gives each savepoint a name of its own, so nested calls do not hide one
    // another's.
    const QString name = QStringLiteral("orvilex_sp_%1").arg(++FSavepointCounter);
    Savepoint(name);
    try {
        work();
    } catch (const EDatabaseError&) {
        // The ODBC driver may have undone the statement itself (its rollback
        // of a failed statement), taking this savepoint with it: the
        // transaction is then usable, and rolling back to the savepoint
        // would fail and abort it. A probe savepoint tells the two apart.
        const QString probe = name + QStringLiteral("_p");
        bool usable = false;
        try {
            Savepoint(probe);
            // Set before the release: that the probe could be created already shows that the
            // transaction accepts statements.
            usable = true;
            ReleaseSavepoint(probe);
        } catch (const EDatabaseError&) {
        }
        if (!usable) {
            try {
                RollbackToSavepoint(name);
                // Rolling back to a savepoint leaves it defined, so it is released as well.
                ReleaseSavepoint(name);
            } catch (const EDatabaseError&) {
            }
        }
        // Rethrows the error of work; the handlers for the clean-up have ended by now, so their
        // errors do not replace it.
        throw;
    }
    ReleaseSavepoint(name);
}

// Begins a transaction when one is wanted and none is open, and notes in FOwn that it belongs to
// this object. Commit and Rollback act for the owner alone, so routines that call each other can
// all use the class: the outermost one ends the transaction.
TOwnTransaction::TOwnTransaction(TADOConnection* connection, bool wanted)
    : FConnection(connection)
{
    if (wanted && !FConnection->InTransaction()) {
        FConnection->BeginTrans();
        FOwn = true;
    }
}

void TOwnTransaction::Commit()
{
    if (!FOwn)
        return;
    FOwn = false; // a failed commit leaves no transaction open
    FConnection->CommitTrans();
}

void TOwnTransaction::Rollback()
{
    if (!FOwn)
        return;
    FOwn = false;
    // The transaction may have ended in the meantime, for example because the connection was
    // closed; RollbackTrans would raise then.
    if (!FConnection->InTransaction())
        return;
    try {
        FConnection->RollbackTrans();
    } catch (...) {
        // nothing of the work was committed
    }
}

// Tells for each code point of text how many characters the server stores for it in its encoding;
// 0 means that the encoding lacks it. Answers are remembered until the next Open. For databases
// other than PostgreSQL, and while closed, each code point counts one.
QList<int> TADOConnection::StoredCharLengths(const QString& text)
{
    const QList<uint> chars = text.toUcs4();
    QList<int> lengths;
    lengths.reserve(chars.size());
    if (FTarget.Kind != dkPostgreSQL || !Connected()) {
        lengths.fill(1, chars.size());
        return lengths;
    }
    QList<char32_t> unknown;
    // Characters below 0x80 are ASCII and count one without asking. The last test keeps a
    // character that occurs twice from being asked twice.
    for (uint c : chars)
        if (c >= 0x80 && !FStoredCharLengths.contains(c) && !unknown.contains(c))
            unknown << c;
    // The characters not yet known are asked together. A question the server
    // could not answer (the transaction is aborted, the connection lost)
    // teaches nothing: its characters are asked again next time and count
    // one each until then.
    QList<int> answer;
    if (!unknown.isEmpty() && AskStoredCharLengths(unknown, answer))
        for (qsizetype i = 0; i < unknown.size(); ++i)
            FStoredCharLengths.insert(unknown.at(i), answer.at(i));
    for (uint c : chars)
        lengths << (c < 0x80 ? 1 : FStoredCharLengths.value(c, 1));
    return lengths;
}

QString TADOConnection::StoredTextLeft(const QString& text, int width)
{
    // A width of 0 or less means no limit, and the server is not asked.
    if (width <= 0)
        return text;
    return LeftWithin(text, StoredCharLengths(text), width);
}

// Walks the text and the lengths in step and cuts before the character that would exceed width.
// The lengths count code points while end counts UTF-16 units, so a surrogate pair advances end by
// 2 and is not split.
QString TADOConnection::LeftWithin(const QString& text, const QList<int>& lengths, int width)
{
    if (width <= 0)
        return text;
    int used = 0;
    qsizetype end = 0; // in UTF-16 units
    for (int length : lengths) {
        if (end >= text.size())
            break;
        // A character with length 0 still takes one place. With lengths 1, 2, 1 and width 3, used
        // runs 1, 3, 4: the third character no longer fits and the first two stay.
        used += qMax(length, 1);
        if (used > width)
            break;
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

bool TADOConnection::AskStoredCharLengths(const QList<char32_t>& chars, QList<int>& lengths)
{
    // One round trip for all characters. A statement holding a character
    // the encoding lacks would be refused whole, so the characters go as the
    // hex text of their UTF-8 bytes, and the server converts each alone into
    // its encoding, taking its refusal of that character (and of nothing
    // else) as the answer 0. The block hands its answers to the query after
    // it through a setting of the session. The block defines nothing in the
    // database.
    QStringList hex;
    // The euro sign goes out as 'e282ac', so the statement itself holds nothing but ASCII.
    for (char32_t c : chars)
        hex << u'\'' + QString::fromLatin1(QString::fromUcs4(&c, 1).toUtf8().toHex()) + u'\'';
    const QString sql = QStringLiteral(
        "do $orvilex$ declare answer text := ''; c text; begin "
        "foreach c in array array[%1] loop "
        "begin answer := answer || length(convert_from(decode(c, 'hex'), 'UTF8')) || ','; "
        "exception when untranslatable_character or character_not_in_repertoire then answer := answer || '0,'; end; "
        "end loop; "
        "perform set_config('orvilex.stored_char_lengths', answer, false); end $orvilex$; "
        "select current_setting('orvilex.stored_char_lengths')").arg(hex.join(u','));
    // A failure is no answer about the characters, and none of the caller's
    // statements: it is not recorded in Errors().
    const qsizetype recorded = FErrors.size();
    try {
        RunInSavepoint([&] {
            QSqlQuery q(Database());
            q.setForwardOnly(true);
            bool ok = q.exec(sql);
            // The text holds two statements and the block has no result set, so this moves on to
            // the select that follows it.
            while (ok && !q.isSelect())
                ok = q.nextResult();
            if (!ok || !q.next())
                throw EDatabaseError(SqlErrorText(q.lastError()));
            // The answer "1,0,1," gives three numbers; the empty part after the last comma is
            // skipped.
            for (const QString& item : q.value(0).toString().split(u',', Qt::SkipEmptyParts)) {
                bool number = false;
                lengths << item.toInt(&number);
                if (!number)
                    throw EDatabaseError(QStringLiteral("Unerwartete Antwort des Servers"));
            }
        });
    } catch (const EDatabaseError&) {
        // Cuts off what the savepoint statements may have recorded through RaiseError on the way.
        FErrors.resize(recorded);
        lengths.clear();
        // A database without PL/pgSQL runs no block. Outside a transaction
        // each character is then asked alone in a plain statement, which the
        // server can refuse for nothing but the character once it answers
        // another plain statement; inside one the refusal may be that of the
        // transaction.
        if (FInTransaction)
            return false;
        return AskEachStoredCharLength(chars, lengths);
    }
    // Answers are matched to characters by position, so a different count makes them useless.
    return lengths.size() == chars.size();
}

bool TADOConnection::AskEachStoredCharLength(const QList<char32_t>& chars, QList<int>& lengths)
{
    QSqlQuery q(Database());
    q.setForwardOnly(true);
    // The plain select shows first that the server answers at all. Without it a lost connection
    // would look like characters the encoding lacks, and their 0 would be remembered.
    if (!q.exec(QStringLiteral("select 1")) || !q.prepare(QStringLiteral("select length(cast(? as text))")))
        return false;
    for (char32_t c : chars) {
        q.bindValue(0, QString::fromUcs4(&c, 1));
        lengths << (q.exec() && q.next() ? q.value(0).toInt() : 0);
        q.finish();
    }
    return true;
}

// Opens the connection when necessary. For PostgreSQL the list is limited to tables and views of
// the project's schema in the server's order; for the others it comes from Qt, sorted without
// regard to case. A failed PostgreSQL query raises nothing and leaves the list empty.
void TADOConnection::GetTableNames(QStringList& list, bool systemTables)
{
    list.clear();
    if (!Connected())
        Open();
    QSqlDatabase db = Database();
    if (FTarget.Kind == dkPostgreSQL) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        const bool ok = q.prepare(QStringLiteral("select table_name from information_schema.tables where table_schema = ? "
                                                 "and table_type in ('BASE TABLE', 'VIEW') order by table_name"));
        q.bindValue(0, FProjectSchema);
        if (ok && q.exec()) {
            while (q.next())
                list.append(q.value(0).toString());
        }
        return;
    }
    list = db.tables(QSql::Tables);
    list += db.tables(QSql::Views);
    if (systemTables)
        list += db.tables(QSql::SystemTables);
    list.sort(Qt::CaseInsensitive);
}

void TADOConnection::GetFieldNames(const QString& tableName, QStringList& list)
{
    list.clear();
    // The reference points into the catalog cache and is used up before another insertion could
    // move the entry. An unknown table has no columns and leaves the list empty.
    const TCatalogTable& t = TableInfo(tableName);
    for (const TCatalogColumn& c : t.Columns)
        list.append(c.Name);
}

// Drops the table descriptions and the columns of statements together, since both depend on the
// tables' structure. Entries are not refreshed in any other way, so a changed table is seen after
// this call.
void TADOConnection::ClearCatalogCache()
{
    FCatalog.clear();
    FStatementColumns.clear();
}

std::shared_ptr<const std::vector<TAdoColumn>> TADOConnection::CachedColumns(const QString& key) const
{
    // An unknown key gives a null pointer.
    return FStatementColumns.value(key);
}

void TADOConnection::CacheColumns(const QString& key, std::shared_ptr<const std::vector<TAdoColumn>> columns)
{
    // Statements with their key values in the text differ at every open; the
    // cache is started afresh before it grows large.
    constexpr qsizetype Limit = 512;
    if (FStatementColumns.size() >= Limit)
        FStatementColumns.clear();
    FStatementColumns.insert(key, std::move(columns));
}

// Reads a table's description once and then serves it from the cache under its lower-case name. A
// table that was not found is cached as well, without columns, so one created later shows up after
// ClearCatalogCache. The reference holds until the cache changes.
const TCatalogTable& TADOConnection::TableInfo(const QString& tableName)
{
    const QString key = tableName.toLower();
    auto it = FCatalog.find(key);
    if (it != FCatalog.end())
        return it.value();
    TCatalogTable t;
    if (Connected()) {
        if (FTarget.Kind == dkSQLite)
            t = ReadCatalogSQLite(tableName);
        else if (FTarget.Kind == dkPostgreSQL)
            t = ReadCatalogPostgres(tableName);
        else
            t = ReadCatalogGeneric(tableName);
    }
    // A reader that found no stored spelling leaves the name empty; the caller's spelling is used
    // then.
    if (t.Name.isEmpty())
        t.Name = tableName;
    return FCatalog.insert(key, t).value();
}

namespace {
// Column type from a declared SQL type (SQLite declarations and generic names).
void TypeFromDeclaration(const QString& declared, TCatalogColumn& c)
{
    const QString d = declared.trimmed().toUpper();
    int size = 0, precision = 0, scale = 0;
    const int open = d.indexOf('(');
    const QString base = (open >= 0 ? d.left(open) : d).trimmed();
    // NUMERIC(12, 3) gives the base NUMERIC, 12 as size and precision, and scale 3. VARCHAR(40)
    // gives 40 and scale 0, because value(1) answers an empty text for the absent second number.
    if (open >= 0) {
        const int close = d.indexOf(')', open);
        const QStringList nums = d.mid(open + 1, close - open - 1).split(',');
        size = precision = nums.value(0).trimmed().toInt();
        scale = nums.value(1).trimmed().toInt();
    }
    c.Size = 0;
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("MEDIUMINT")
        || base == QLatin1String("SERIAL") || base == QLatin1String("INT4") || base == QLatin1String("COUNTER")
        || base == QLatin1String("AUTOINCREMENT"))
        c.Type = adInteger;
    else if (base == QLatin1String("BIGINT") || base == QLatin1String("INT8") || base == QLatin1String("BIGSERIAL"))
        c.Type = adBigInt;
    else if (base == QLatin1String("SMALLINT") || base == QLatin1String("INT2") || base == QLatin1String("TINYINT"))
        c.Type = adSmallInt;
    else if (base.contains(QLatin1String("CHAR")) || base == QLatin1String("VARCHAR2") || base == QLatin1String("NVARCHAR2")) {
        // Names beginning with N or VAR count as variable in length, other CHAR names as fixed.
        // The next test sets NCHAR, which begins with N, back to fixed.
        c.Type = base.startsWith(QLatin1String("N")) || base.startsWith(QLatin1String("VAR")) ? adVarWChar : adWChar;
        if (base == QLatin1String("CHAR") || base == QLatin1String("NCHAR") || base == QLatin1String("CHARACTER"))
            c.Type = adWChar;
        c.Size = size;
        // Without a length there is nothing to fill up to, so the type counts as variable.
        if (size == 0)
            c.Type = adVarWChar;
    } else if (base == QLatin1String("TEXT") || base == QLatin1String("MEMO") || base == QLatin1String("CLOB")
               || base == QLatin1String("NTEXT") || base == QLatin1String("LONGTEXT"))
        c.Type = adLongVarWChar;
    else if (base == QLatin1String("REAL") || base == QLatin1String("FLOAT") || base == QLatin1String("DOUBLE")
             || base == QLatin1String("DOUBLE PRECISION") || base == QLatin1String("FLOAT8"))
        c.Type = adDouble;
    else if (base == QLatin1String("FLOAT4"))
        c.Type = adSingle;
    else if (base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL")) {
        c.Type = adNumeric;
        // A bare NUMERIC is taken as 18 digits with 4 decimal places, while NUMERIC(10) is 10
        // digits with none.
        c.Precision = precision > 0 ? precision : 18;
        c.Scale = precision > 0 ? scale : 4;
    } else if (base == QLatin1String("CURRENCY") || base == QLatin1String("MONEY"))
        c.Type = adCurrency;
    else if (base == QLatin1String("DATETIME") || base == QLatin1String("TIMESTAMP") || base == QLatin1String("SMALLDATETIME"))
        c.Type = adDBTimeStamp;
    else if (base == QLatin1String("DATE"))
        c.Type = adDBDate;
    else if (base == QLatin1String("TIME"))
        c.Type = adDBTime;
    else if (base == QLatin1String("BOOLEAN") || base == QLatin1String("BOOL") || base == QLatin1String("BIT")
             || base == QLatin1String("YESNO"))
        c.Type = adBoolean;
    else if (base == QLatin1String("BLOB") || base == QLatin1String("BYTEA") || base == QLatin1String("IMAGE")
             || base == QLatin1String("OLEOBJECT") || base == QLatin1String("LONGBINARY"))
        c.Type = adLongVarBinary;
    else if (base == QLatin1String("GUID") || base == QLatin1String("UUID"))
        c.Type = adGUID;
    else if (base.isEmpty())
        c.Type = adVariant;
    else
        c.Type = adVarWChar;
}
} // namespace

TCatalogTable TADOConnection::ReadCatalogSQLite(const QString& table)
{
    TCatalogTable t;
    QSqlQuery q(Database());
    QString name = table;
    name.replace('"', QStringLiteral("\"\""));
    if (!q.exec(QStringLiteral("pragma table_info(\"%1\")").arg(name)))
        return t;
    int keyCount = 0;
    while (q.next()) {
        TCatalogColumn c;
        c.Name = q.value(1).toString();
        c.DeclaredType = q.value(2).toString();
        TypeFromDeclaration(c.DeclaredType, c);
        c.Nullable = q.value(3).toInt() == 0;
        c.HasDefault = !q.value(4).isNull();
        c.Key = q.value(5).toInt() > 0;
        // Counted because an INTEGER column in a key of several columns is not the row id and gets
        // no value from the database.
        if (c.Key)
            ++keyCount;
        t.Columns.append(c);
    }
    t.Exists = !t.Columns.isEmpty();
    // A single INTEGER PRIMARY KEY column is the row id: the database assigns it.
    if (keyCount == 1) {
        for (TCatalogColumn& c : t.Columns)
            if (c.Key && c.DeclaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
                c.AutoIncrement = true;
                c.Nullable = false;
            }
    }
    QSqlQuery n(Database());
    if (n.exec(QStringLiteral("select name from sqlite_master where type in ('table','view') and name = '%1' collate nocase")
                   .arg(table.toUpper() == table ? QString(table).replace('\'', "''") : QString(table).replace('\'', "''")))
        && n.next())
        t.Name = n.value(0).toString();
    return t;
}

TCatalogTable TADOConnection::ReadCatalogPostgres(const QString& table)
{
    TCatalogTable t;
    QSqlQuery q(Database());
    q.setForwardOnly(true);
    // Unquoted names are stored in lower case; a quoted mixed-case name keeps
    // its case. Take the exact match first, else the case-insensitive one.
    const QString sql = QStringLiteral(
        "select c.table_name, c.column_name, c.data_type, c.character_maximum_length, c.numeric_precision, "
        "c.numeric_scale, c.is_nullable, c.column_default, c.is_identity, "
        "(select count(*) from information_schema.table_constraints tc "
        " join information_schema.key_column_usage k on k.constraint_name = tc.constraint_name "
        "  and k.table_schema = tc.table_schema and k.table_name = tc.table_name "
        " where tc.constraint_type = 'PRIMARY KEY' and tc.table_schema = c.table_schema "
        "  and tc.table_name = c.table_name and k.column_name = c.column_name) as is_key "
        "from information_schema.columns c "
        "where c.table_schema = ? and lower(c.table_name) = lower(?) "
        "order by (case when c.table_name = ? then 0 else 1 end), c.table_name, c.ordinal_position");
    if (!q.prepare(sql))
        return t;
    q.bindValue(0, FProjectSchema);
    // Bound twice: once for the match without regard to case, once to sort the exact spelling to
    // the front.
    q.bindValue(1, table);
    q.bindValue(2, table);
    if (!q.exec())
        return t;
    QString first;
    while (q.next()) {
        const QString tn = q.value(0).toString();
        // The first row names the best match, and a row of another table ends the loop. With both
        // "T1" and t1 present, asking for t1 reads the columns of t1 alone.
        if (first.isEmpty())
            first = tn;
        if (tn != first)
            break;
        TCatalogColumn c;
        c.Name = q.value(1).toString();
        const QString dt = q.value(2).toString().toLower();
        c.DeclaredType = dt;
        c.Size = q.value(3).isNull() ? 0 : q.value(3).toInt();
        if (dt == QLatin1String("integer"))
            c.Type = adInteger;
        else if (dt == QLatin1String("smallint"))
            c.Type = adSmallInt;
        else if (dt == QLatin1String("bigint"))
            c.Type = adBigInt;
        else if (dt == QLatin1String("character varying"))
            c.Type = adVarWChar;
        else if (dt == QLatin1String("character"))
            c.Type = adWChar;
        else if (dt == QLatin1String("text"))
            c.Type = adLongVarWChar;
        else if (dt == QLatin1String("double precision"))
            c.Type = adDouble;
        else if (dt == QLatin1String("real"))
            c.Type = adSingle;
        else if (dt == QLatin1String("numeric")) {
            c.Type = adNumeric;
            // A numeric column declared without limits reports null for both; 38 digits and 4
            // decimal places are assumed.
            c.Precision = q.value(4).isNull() ? 38 : q.value(4).toInt();
            c.Scale = q.value(5).isNull() ? 4 : q.value(5).toInt();
        } else if (dt == QLatin1String("money"))
            c.Type = adCurrency;
        else if (dt.startsWith(QLatin1String("timestamp")))
            c.Type = adDBTimeStamp;
        else if (dt == QLatin1String("date"))
            c.Type = adDBDate;
        else if (dt.startsWith(QLatin1String("time")))
            c.Type = adDBTime;
        else if (dt == QLatin1String("boolean"))
            c.Type = adBoolean;
        else if (dt == QLatin1String("bytea"))
            c.Type = adLongVarBinary;
        else if (dt == QLatin1String("uuid"))
            c.Type = adGUID;
        else
            c.Type = adVarWChar;
        // Other types take the figures as reported; a null becomes 0 through toInt().
        if (c.Type != adNumeric) {
            c.Precision = q.value(4).toInt();
            c.Scale = q.value(5).toInt();
        }
        c.Nullable = q.value(6).toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
        const QString def = q.value(7).toString();
        c.HasDefault = !q.value(7).isNull();
        // A serial column shows by its nextval default, an identity column by is_identity. An
        // identity column reports no default, so HasDefault is set for it separately: the database
        // supplies the value either way.
        c.AutoIncrement = def.startsWith(QLatin1String("nextval("))
            || q.value(8).toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
        if (c.AutoIncrement)
            c.HasDefault = true;
        c.Key = q.value(9).toInt() > 0;
        t.Columns.append(c);
    }
    t.Name = first;
    t.Exists = !t.Columns.isEmpty();
    return t;
}

// Relies on Qt's own catalog calls and therefore works with other drivers, but learns less:
// declared types and defaults stay unset, and the column type is derived from the Qt type of the
// field.
TCatalogTable TADOConnection::ReadCatalogGeneric(const QString& table)
{
    TCatalogTable t;
    QSqlDatabase db = Database();
    const QSqlRecord r = db.record(table);
    const QSqlIndex pk = db.primaryIndex(table);
    for (int i = 0; i < r.count(); ++i) {
        const QSqlField f = r.field(i);
        TCatalogColumn c;
        c.Name = f.name();
        switch (f.metaType().id()) {
        case QMetaType::Int: c.Type = adInteger; break;
        case QMetaType::LongLong: c.Type = adBigInt; break;
        case QMetaType::Double: c.Type = adDouble; break;
        case QMetaType::QDateTime: c.Type = adDBTimeStamp; break;
        case QMetaType::QDate: c.Type = adDBDate; break;
        case QMetaType::QTime: c.Type = adDBTime; break;
        case QMetaType::Bool: c.Type = adBoolean; break;
        case QMetaType::QByteArray: c.Type = adLongVarBinary; break;
        default: c.Type = adVarWChar; break;
        }
        // A negative length means that the driver does not know it; it is stored as 0.
        c.Size = f.length() > 0 ? f.length() : 0;
        c.Precision = f.precision();
        // A field whose status the driver does not know counts as nullable.
        c.Nullable = f.requiredStatus() != QSqlField::Required;
        c.AutoIncrement = f.isAutoValue();
        c.Key = pk.contains(f.name());
        t.Columns.append(c);
    }
    t.Exists = !t.Columns.isEmpty();
    return t;
}

// Answers a few ADO property names, compared without regard to case. Other names, and each name
// while the connection is closed, give an invalid variant.
QVariant TADOConnection::Property(const QString& name) const
{
    if (!Connected())
        return QVariant();
    const QString n = name.toLower();
    if (n == QLatin1String("dbms name")) {
        // The name follows the kind settled in Open, so a data source found not to be PostgreSQL
        // has none.
        switch (FTarget.Kind) {
        case dkSQLite: return QStringLiteral("SQLite");
        case dkPostgreSQL: return QStringLiteral("PostgreSQL");
        case dkAccess: return QStringLiteral("ACCESS");
        case dkSqlServer: return QStringLiteral("Microsoft SQL Server");
        case dkOracle: return QStringLiteral("Oracle");
        default: return QVariant();
        }
    }
    if (n == QLatin1String("dbms version")) {
        QSqlQuery q(Database());
        // SQLite has no version() function and needs its own.
        const QString sql = FTarget.Kind == dkSQLite ? QStringLiteral("select sqlite_version()")
                                                     : QStringLiteral("select version()");
        if (q.exec(sql) && q.next())
            return q.value(0).toString();
        return QVariant();
    }
    if (n == QLatin1String("provider name") || n == QLatin1String("driver name"))
        return FTarget.QtDriver;
    return QVariant();
}
