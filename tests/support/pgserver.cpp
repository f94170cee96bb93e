/*
 * Makes and removes databases and login roles on the PostgreSQL server that the environment names.
 * The SQL goes through withAdminConnection, which looks the server up again, opens a connection of
 * its own and closes it after the work, so callers share no connection. Creating throws when the
 * server refuses, while dropping swallows errors because it runs during clean-up. A PgLogin needs
 * its database to exist first, since its grants are run inside that database.
 */
#include "pgserver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUuid>
#include <atomic>
#include <stdexcept>

namespace testsupport {

std::optional<PgServer> pgServer()
{
    const QString port = qEnvironmentVariable("ORVILEX_PG_PORT");
    // The port alone decides whether there is a server; the other variables have defaults, which
    // apply only when a variable is unset, not when it is set but empty.
    if (port.isEmpty())
        return std::nullopt;
    PgServer s;
    s.host = qEnvironmentVariable("ORVILEX_PG_HOST", "127.0.0.1");
    s.port = port.toInt();
    s.user = qEnvironmentVariable("ORVILEX_PG_USER", "postgres");
    s.dsn = qEnvironmentVariable("ORVILEX_PG_DSN", "orvilex_test");
    return s;
}

bool postgresRequired()
{
    return qEnvironmentVariable("CI") == "true";
}

namespace {
template <typename F>
void withAdminConnection(F&& f, const QString& database = QStringLiteral("postgres"))
{
    const auto s = pgServer();
    if (!s)
        throw std::runtime_error("no PostgreSQL test server");
    // Qt keeps connections by name for the whole process, and adding a name twice replaces the
    // first. The counter gives pgadmin_0, pgadmin_1 and so on, so nested calls do not disturb each
    // other.
    static std::atomic<int> counter{0};
    const QString name = QString("pgadmin_%1").arg(counter++);
    {
        // removeDatabase wants no handle or query left on the connection, so db lives in this
        // inner block. For the same reason f must not keep a copy of it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(s->host);
        db.setPort(s->port);
        db.setUserName(s->user);
        db.setDatabaseName(database);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

QString PgEncodingName(PgEncoding encoding)
{
    switch (encoding) {
    // UTF8 leaves the switch and takes the return at the end.
    case PgEncoding::UTF8: break;
    case PgEncoding::SqlAscii: return QStringLiteral("SQL_ASCII");
    case PgEncoding::Latin1: return QStringLiteral("LATIN1");
    case PgEncoding::Latin9: return QStringLiteral("LATIN9");
    case PgEncoding::Win1252: return QStringLiteral("WIN1252");
    case PgEncoding::Win1250: return QStringLiteral("WIN1250");
    case PgEncoding::EucJp: return QStringLiteral("EUC_JP");
    }
    return QStringLiteral("UTF8");
}

bool PgEncodingHolds(PgEncoding encoding, const QString& text)
{
    const char* codec = nullptr;
    switch (encoding) {
    case PgEncoding::UTF8:
    case PgEncoding::SqlAscii: return true;
    case PgEncoding::Latin1: codec = "ISO-8859-1"; break;
    case PgEncoding::Latin9: codec = "ISO-8859-15"; break;
    case PgEncoding::Win1252: codec = "windows-1252"; break;
    case PgEncoding::Win1250: codec = "windows-1250"; break;
    case PgEncoding::EucJp: codec = "EUC-JP"; break;
    }
    // A character the converter cannot map does not come back.
    QStringEncoder encoder(codec);
    QStringDecoder decoder(codec);
    if (!encoder.isValid() || !decoder.isValid())
        throw std::runtime_error(std::string("no converter for ") + codec);
    const QByteArray bytes = encoder.encode(text);
    const QString back = decoder.decode(bytes);
    // "€" shows the check: ISO-8859-15 has it, so it comes back unchanged and the result is true;
    // ISO-8859-1 lacks it, so the result is false.
    return !encoder.hasError() && !decoder.hasError() && back == text;
}

QString createPgDatabase(const QString& prefix, PgLocale locale, PgEncoding encoding)
{
    // The name goes into the SQL unquoted, where the server folds it to lower case. Lowering it
    // here keeps the returned name equal to the stored one. The prefix must therefore be valid as
    // a plain identifier.
    const QString name = (prefix + "_" + QUuid::createUuid().toString(QUuid::Id128).left(12)).toLower();
    const QString encodingName = PgEncodingName(encoding);
    const bool cLocale = locale == PgLocale::C || encoding != PgEncoding::UTF8;
    const QString localeClause = cLocale ? QStringLiteral(" LC_CTYPE 'C' LC_COLLATE 'C'") : QString();
    withAdminConnection([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        // A cluster made with the builtin or ICU locale provider (PostgreSQL
        // 17 and later offer them) takes no other encoding unless the
        // database asks for the libc provider, which servers know from 15 on.
        QString provider;
        // The version number 150000 means 15.0, and 160002 would be 16.2. If the query fails, the
        // clause stays empty and the server's default provider applies.
        if (cLocale && q.exec(QStringLiteral("select current_setting('server_version_num')::int")) && q.next()
            && q.value(0).toInt() >= 150000)
            provider = QStringLiteral(" LOCALE_PROVIDER libc");
        // Only template0 may be copied with an encoding or locale other than its own. Without a
        // locale clause the new database inherits that of template0.
        if (!q.exec("CREATE DATABASE " + name + " ENCODING '" + encodingName + "' TEMPLATE template0" + localeClause
                    + provider))
            throw std::runtime_error(q.lastError().text().toStdString());
    });
    return name;
}

void dropPgDatabase(const QString& name)
{
    try {
        withAdminConnection([&](QSqlDatabase& db) {
            QSqlQuery q(db);
            // FORCE ends sessions still connected to the database, which would otherwise make the
            // drop fail.
            q.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        });
    } catch (...) {
    }
}

PgLogin::PgLogin(const QString& prefix, const QString& database, bool ownSchema)
    : FName((prefix + "_" + QUuid::createUuid().toString(QUuid::Id128).left(10)).toLower())
    , FDatabase(database)
{
    const auto run = [](QSqlDatabase& db, const QString& sql) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error((sql + ": " + q.lastError().text()).toStdString());
    };
    // A role belongs to the whole server, but schemas and grants belong to one database, so the
    // second step connects to that database.
    withAdminConnection([&](QSqlDatabase& db) { run(db, "CREATE ROLE " + FName + " LOGIN"); });
    withAdminConnection(
        [&](QSqlDatabase& db) {
            if (ownSchema)
                run(db, "CREATE SCHEMA " + FName + " AUTHORIZATION " + FName);
            run(db, "GRANT USAGE ON SCHEMA public TO " + FName);
            // ALL TABLES covers the tables that exist at this moment. Tables created after the
            // login are not open to it, and the same holds for the sequences.
            run(db, "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + FName);
            run(db, "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO " + FName);
        },
        database);
}

PgLogin::~PgLogin()
{
    try {
        // What he owns and was granted in the database goes first (where it
        // still exists), then the login.
        withAdminConnection(
            [&](QSqlDatabase& db) {
                QSqlQuery q(db);
                q.exec("DROP OWNED BY " + FName + " CASCADE");
            },
            FDatabase);
    } catch (...) {
    }
    // The server refuses to drop a role that still owns objects or holds grants. This step has its
    // own try block, so it also runs when the database is already gone.
    try {
        withAdminConnection([&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.exec("DROP ROLE IF EXISTS " + FName);
        });
    } catch (...) {
    }
}

} // namespace testsupport
