/*
 * Builds a fresh database for one test from the schema scripts and reads it back as plain text. A
 * script is read from the schema folder, cut down to the wanted version, split into statements and
 * run in a transaction, the schema before the demo data. The object keeps the name of its Qt
 * connection rather than a handle, and the methods that touch the data look it up by that name.
 * Values read back pass through one canonical text form, so SQLite and PostgreSQL can be held
 * against the same expected results.
 */
#include "testdb.h"

#include "../../tools/sqlscript.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace testsupport {

namespace {

std::runtime_error sqlError(const QString& what, const QSqlError& err)
{
    return std::runtime_error((what + "\n" + err.text()).toStdString());
}

// The lists grow with age, since an older version also lacks what later ones added: V7 loses
// "upgrade" and "v8", V6 loses "v7" as well. A new tag has to go into the list of every version
// that lacks it, otherwise its lines stay in.
QStringList droppedTags(SchemaVersion version)
{
    switch (version) {
    case SchemaVersion::Newest: return {};
    case SchemaVersion::PreUpgrade: return {"upgrade"};
    case SchemaVersion::V7: return {"upgrade", "v8"};
    case SchemaVersion::V6: return {"upgrade", "v8", "v7"};
    }
    return {};
}

} // namespace

std::string DbKindName(const ::testing::TestParamInfo<DbKind>& info)
{
    return DbKindText(info.param);
}

const char* DbKindText(DbKind kind)
{
    return kind == DbKind::SQLite ? "SQLite" : "Postgres";
}

std::string DbVariantName(const ::testing::TestParamInfo<DbVariant>& info)
{
    const DbVariant& v = info.param;
    if (v.kind == DbKind::SQLite)
        return "SQLite";
    // The encoding is looked at before the locale, so cLocale shows in the name only with UTF8:
    // Postgres with cLocale and Latin1 gives "PostgresLatin1", with cLocale and UTF8
    // "PostgresCLocale".
    switch (v.encoding) {
    case PgEncoding::SqlAscii: return "PostgresSqlAscii";
    case PgEncoding::Latin1: return "PostgresLatin1";
    case PgEncoding::Latin9: return "PostgresLatin9";
    case PgEncoding::Win1252: return "PostgresWin1252";
    case PgEncoding::Win1250: return "PostgresWin1250";
    case PgEncoding::EucJp: return "PostgresEucJp";
    case PgEncoding::UTF8: break;
    }
    return v.cLocale ? "PostgresCLocale" : "Postgres";
}

// The index 0 is only there to build the parameter info; the name does not depend on it.
void PrintTo(const DbVariant& variant, std::ostream* os)
{
    *os << DbVariantName(::testing::TestParamInfo<DbVariant>(variant, 0));
}

const char* SchemaVersionText(SchemaVersion version)
{
    switch (version) {
    case SchemaVersion::Newest: return "Newest";
    case SchemaVersion::PreUpgrade: return "PreUpgrade";
    case SchemaVersion::V7: return "V7";
    case SchemaVersion::V6: return "V6";
    }
    return "?";
}

// --- scripts ------------------------------------------------------------------

QString TestDatabase::schemaDir()
{
    return QStringLiteral(ORVILEX_SCHEMA_DIR);
}

QString TestDatabase::readSchemaFile(const QString& name)
{
    QFile f(schemaDir() + "/" + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + f.fileName()).toStdString());
    return QString::fromUtf8(f.readAll());
}

// Works line by line with a stack of open block tags. For V7 a line "A INTEGER, --@v8" disappears,
// while for Newest it stays as "A INTEGER,". Throws when the block markers do not pair up.
QString TestDatabase::cutForVersion(const QString& script, SchemaVersion version)
{
    static const QRegularExpression lineMarker(QStringLiteral("\\s*--@(\\w+)\\s*$"));
    static const QRegularExpression blockMarker(QStringLiteral("^\\s*--@(begin|end)\\s+(\\w+)\\s*$"));
    const QStringList dropped = droppedTags(version);
    QStringList out;
    QStringList openBlocks;
    const QStringList lines = script.split('\n');
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Block markers are followed even inside a block that is being left out, so nested begin
        // and end lines still pair up. The marker lines themselves are never copied.
        const auto block = blockMarker.match(line);
        if (block.hasMatch()) {
            if (block.captured(1) == "begin")
                openBlocks.append(block.captured(2));
            else if (!openBlocks.isEmpty() && openBlocks.last() == block.captured(2))
                openBlocks.removeLast();
            else
                throw std::runtime_error(("unbalanced schema marker: " + line).toStdString());
            continue;
        }
        bool skip = false;
        // The whole stack counts, not just the innermost tag: a block the version has is still
        // left out when it sits inside one the version lacks.
        for (const QString& tag : openBlocks)
            skip = skip || dropped.contains(tag);
        const auto marker = lineMarker.match(line);
        if (marker.hasMatch()) {
            skip = skip || dropped.contains(marker.captured(1));
            // The match starts at the blanks before the marker, so they are cut too. A kept line
            // that held only a marker stays as an empty line.
            line.truncate(marker.capturedStart());
        }
        if (!skip)
            out.append(line);
    }
    if (!openBlocks.isEmpty())
        throw std::runtime_error(("schema marker block not closed: " + openBlocks.last()).toStdString());
    return out.join('\n');
}

QString TestDatabase::schemaScript(DbKind kind, const TestDatabaseOptions& options)
{
    QString script = cutForVersion(readSchemaFile(kind == DbKind::SQLite ? "sqlite.sql" : "postgresql.sql"),
                                   options.version);
    if (options.narrowSampleTexts) {
        // Only the length changes, \1 puts the column name back: "ProbenNr VARCHAR(50)" becomes
        // "ProbenNr VARCHAR(20)". The pattern is case-sensitive and expects single blanks, so the
        // scripts must keep that spelling.
        script.replace(QRegularExpression(QStringLiteral("\\b(ProbenNr|ProbenNehmer) VARCHAR\\(\\d+\\)")),
                       QStringLiteral("\\1 VARCHAR(20)"));
    }
    return script;
}

QString TestDatabase::seedScript(SchemaVersion version)
{
    return cutForVersion(readSchemaFile("demo-seed.sql"), version);
}

QStringList TestDatabase::splitStatements(const QString& script)
{
    return sqlscript::SplitStatements(script);
}

// All statements share one transaction, and both databases can roll back table creation, so a
// failing script leaves nothing of itself behind.
void TestDatabase::runScript(QSqlDatabase& db, const QString& script)
{
    const QStringList statements = splitStatements(script);
    if (!db.transaction())
        throw sqlError("BEGIN", db.lastError());
    for (const QString& stmt : statements) {
        QSqlQuery q(db);
        if (!q.exec(stmt)) {
            // Taken before the rollback, so the exception tells why the statement failed.
            const QSqlError err = q.lastError();
            db.rollback();
            throw sqlError("statement failed: " + stmt.left(400), err);
        }
    }
    if (!db.commit())
        throw sqlError("COMMIT", db.lastError());
}

QString TestDatabase::canonicalValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    {
        // Date and time apart: a clock time inside a daylight-saving gap of the
        // local zone makes the whole value invalid, but keeps its fields.
        const QDateTime dt = value.toDateTime();
        // Fractions of a second are dropped.
        return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QDate:
        // Midnight is added so that a plain date reads like a date-time: 2020-01-31 becomes
        // "2020-01-31 00:00:00".
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00";
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Zero is handled apart because negative zero would print as "-0". Fifteen digits hide
        // binary rounding: 0.1 + 0.2 gives "0.3".
        return d == 0.0 ? QStringLiteral("0") : QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? "1" : "0";
    default: {
        QString s = value.toString();
        // The backslash must be doubled first, or the ones added for tab, CR and LF would be
        // doubled too. A real tab then differs from a typed backslash and t, and dump() can rely
        // on tabs and line ends as separators.
        s.replace('\\', "\\\\").replace('\t', "\\t").replace('\r', "\\r").replace('\n', "\\n");
        return s;
    }
    }
}

// --- the database ---------------------------------------------------------------

TestDatabase::TestDatabase(DbKind kind, SchemaVersion version, bool seed)
    : TestDatabase(kind, TestDatabaseOptions{version, seed, false, false})
{
}

TestDatabase::TestDatabase(DbKind kind, const TestDatabaseOptions& options)
    : m_kind(kind), m_options(options)
{
    static std::atomic<int> counter{0};
    // Qt keeps connections by name for the whole process, so each object needs its own; the
    // counter lets several databases exist side by side.
    m_connectionName = QString("testdb_%1").arg(counter++);
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");

    // Both scripts are prepared before any database is created, so an unreadable file or an
    // unbalanced marker throws before the server is touched.
    const QString schema = schemaScript(kind, options);
    const QString seed = options.seed ? seedScript(options.version) : QString();

    if (kind == DbKind::SQLite) {
        m_filePath = m_dir.path() + "/AQUENTA.sqlite";
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_connectionName);
        db.setDatabaseName(m_filePath);
    } else {
        const auto server = pgServer();
        if (!server)
            throw std::runtime_error("no PostgreSQL test server");
        // The returned name is kept because the destructor drops the database by it.
        m_pgName = createPgDatabase("orvilex_t", options.cLocale ? PgLocale::C : PgLocale::Server, options.encoding);
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", m_connectionName);
        db.setHostName(server->host);
        db.setPort(server->port);
        db.setUserName(server->user);
        db.setDatabaseName(m_pgName);
    }
    // With false the look-up does not open the connection, which leaves the opening, and its
    // error, to the next line.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.open())
        throw sqlError("cannot open the test database", db.lastError());
    runScript(db, schema);
    if (options.seed)
        runScript(db, seed);
}

// The order matters: close the connection, let go of the handle, remove the connection, then drop
// the database. PostgreSQL refuses to drop a database that still has sessions. The temporary
// folder goes last, when the members are destroyed.
TestDatabase::~TestDatabase()
{
    {
        // The inner block ends this handle's life before removeDatabase(), which warns about a
        // connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    if (!m_pgName.isEmpty())
        dropPgDatabase(m_pgName);
}

QString TestDatabase::connectionString() const
{
    if (m_kind == DbKind::SQLite)
        return "Provider=SQLite;Data Source=" + m_filePath;
    return "Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + catalogDataSource();
}

QString TestDatabase::dbFormat() const
{
    return m_kind == DbKind::SQLite ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL");
}

QString TestDatabase::catalogDataSource() const
{
    if (m_kind == DbKind::SQLite)
        return m_filePath;
    const auto server = pgServer();
    return (server ? server->dsn : QStringLiteral("orvilex_test")) + ";Initial Catalog=" + m_pgName;
}

QSqlDatabase TestDatabase::db() const
{
    // The look-up opens the connection again if it was closed.
    return QSqlDatabase::database(m_connectionName);
}

void TestDatabase::exec(const QString& sql) const
{
    QSqlQuery q(db());
    if (!q.exec(sql))
        throw sqlError("statement failed: " + sql, q.lastError());
}

// The arguments go into the SQL as they are, so they must be valid SQL on the database in use. A
// condition that comes out as null refuses nothing.
void TestDatabase::refuse(const QString& name, const QString& table, const QString& op, const QString& condition) const
{
    if (m_kind == DbKind::SQLite) {
        // A single arg() call fills all places in one pass, so a "%1" inside the condition, say in
        // a LIKE pattern, is left alone.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(name, op, table, QString(condition).replace(QStringLiteral("new."), QStringLiteral("NEW."))));
    } else {
        // A PostgreSQL trigger needs a function, which must exist first. RETURN NEW lets the other
        // rows through; returning null from a BEFORE trigger would silently skip them.
        exec(QStringLiteral("CREATE FUNCTION %1_fn() RETURNS trigger AS $$ BEGIN IF %2 THEN RAISE EXCEPTION "
                            "'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                 .arg(name, condition));
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_fn()").arg(name, op, table));
    }
}

QList<QStringList> TestDatabase::query(const QString& sql) const
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw sqlError("query failed: " + sql, q.lastError());
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        const int n = q.record().count();
        for (int i = 0; i < n; ++i)
            row.append(canonicalValue(q.value(i)));
        rows.append(row);
    }
    return rows;
}

QString TestDatabase::scalar(const QString& sql) const
{
    const auto rows = query(sql);
    // No row gives an empty text, but a null value gives "NULL", so a test can tell them apart.
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

QString TestDatabase::dump(const QString& table, const QString& orderBy, const QString& columns) const
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    // Without orderBy the row order is up to the database, so a golden file needs an order that
    // leaves no ties.
    const QString sql = "SELECT " + columns + " FROM " + table + (orderBy.isEmpty() ? QString() : " ORDER BY " + orderBy);
    if (!q.exec(sql))
        throw sqlError("query failed: " + sql, q.lastError());
    QStringList lines;
    const QSqlRecord rec = q.record();
    QStringList header;
    for (int i = 0; i < rec.count(); ++i)
        header.append(rec.fieldName(i).toLower());
    // The header is written even when there are no rows, so an empty table gives one line.
    lines.append(header.join('\t'));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < rec.count(); ++i)
            row.append(canonicalValue(q.value(i)));
        lines.append(row.join('\t'));
    }
    return lines.join('\n') + '\n';
}

QStringList TestDatabase::columns(const QString& table) const
{
    // PostgreSQL keeps unquoted names in lower case; SQLite finds them in any case.
    const QSqlRecord rec = db().record(m_kind == DbKind::Postgres ? table.toLower() : table);
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names.append(rec.fieldName(i).toLower());
    return names;
}

bool TestDatabase::hasTable(const QString& table) const
{
    // Compared without regard to case, because PostgreSQL lists unquoted names in lower case and
    // SQLite as they were written.
    const QStringList tables = db().tables();
    for (const QString& t : tables)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace testsupport
