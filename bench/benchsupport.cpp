/*
 * Times callables, runs SQL on Qt connections with failures turned into exceptions, and supplies
 * short-lived databases and test data. The database runners hand a connection to the caller's
 * callback and clean up once it returns, so work on that connection belongs inside the callback.
 * One pair of runners passes Qt connections plus a data source string, the other pair passes a
 * TADOConnection. Schema scripts and block inserts accept either kind. The Lufa project and the
 * Lufa file take their well and parameter names from the same helpers, so the two agree.
 */
#include "benchsupport.h"

#include "../tools/sqlscript.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "lib/directories.h"
#include "platform/ado/adoconnection.h"
#include "platform/text/ansitext.h"
#include "relation/dm_memtbl_relationfiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace benchsupport {

double bestMs(int rounds, const std::function<void()>& run, const std::function<void()>& prepare)
{
    // A negative value means that no round has been timed yet, so it is also the result when
    // rounds is zero or less.
    double best = -1;
    for (int r = 0; r < rounds; ++r) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        run();
        const double ms = t.nsecsElapsed() / 1e6;
        // The first time replaces the -1, which std::min would otherwise keep: 12.0, 9.5 and 11.0
        // ms give 12.0, 9.5 and 9.5.
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

void check(bool ok, const QString& what, const QSqlError& error)
{
    if (!ok)
        throw std::runtime_error((what + QStringLiteral(": ") + error.text()).toStdString());
}

void exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // Only the first 200 characters go into the message, because a block insert can carry hundreds
    // of tuples.
    check(q.exec(sql), sql.left(200), q.lastError());
}

int scalar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // A query without any row counts as a failure too; next() runs only after exec succeeded. A
    // NULL in the first column comes back as 0.
    check(q.exec(sql) && q.next(), sql, q.lastError());
    return q.value(0).toInt();
}

QString schemaScript(const QString& format)
{
    // The comparison is exact and case-sensitive, and every name other than "SQLITE" selects the
    // PostgreSQL script.
    return format == QLatin1String("SQLITE") ? QStringLiteral("sqlite.sql") : QStringLiteral("postgresql.sql");
}

QStringList schemaStatements(const QString& fileName)
{
    // The directory is a macro joined to "/" at compile time, so the build has to define it as a
    // string literal.
    QFile f(QStringLiteral(ORVILEX_SCHEMA_DIR "/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema script missing: " + fileName.toStdString());
    return sqlscript::SplitStatements(QString::fromUtf8(f.readAll()));
}

void runScript(QSqlDatabase& db, const QString& fileName)
{
    // The first failing statement throws and ends the script. No transaction is opened here, so
    // undoing the earlier statements is up to the caller.
    for (const QString& statement : schemaStatements(fileName))
        exec(db, statement);
}

void runScript(TADOConnection& con, const QString& fileName)
{
    for (const QString& statement : schemaStatements(fileName))
        con.Execute(statement);
}

// Both constructors reduce their connection to one callable, so Add and Flush need not know its
// kind. The connection is captured by reference and must outlive the inserter.
TBlockInserter::TBlockInserter(QSqlDatabase& db, QString head)
    : FExecute([&db](const QString& sql) { exec(db, sql); }), FHead(std::move(head))
{
}

TBlockInserter::TBlockInserter(TADOConnection& con, QString head)
    : FExecute([&con](const QString& sql) { con.Execute(sql); }), FHead(std::move(head))
{
}

// Sends the last, partly filled block. The inserter therefore has to go out of scope before a
// commit or any statement that relies on its rows.
TBlockInserter::~TBlockInserter()
{
    Flush();
}

// Takes a complete tuple with its parentheses, such as "(1, 'B1')", and puts it into the SQL
// unchanged; quoting is the caller's job. With 1,200 tuples, Add sends two blocks of 500 and the
// final Flush sends 200.
void TBlockInserter::Add(const QString& tuple)
{
    FRows << tuple;
    if (FRows.size() >= 500)
        Flush();
}

void TBlockInserter::Flush()
{
    // Without this, a Flush right after a full block would send a head with no tuples, which is
    // not valid SQL.
    if (FRows.isEmpty())
        return;
    FExecute(FHead + FRows.join(QLatin1Char(',')));
    FRows.clear();
}

// The config location and executable path are set before the objects are created, so code running
// during their creation already sees the ones in dir. The data modules are stored in global
// pointers that are overwritten unchecked, so only one instance may exist at a time.
TBenchProgram::TBenchProgram(const QTemporaryDir& dir)
{
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    SetExecutablePath(dir.filePath(QStringLiteral("orvilex")));
    ResetDirectoryCaches();
    CreateProcessObjects();
    DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
    DM = new TDM;
}

// Frees in the reverse order of creation, and resets the globals so that they don't keep pointing
// at deleted modules.
TBenchProgram::~TBenchProgram()
{
    delete DM;
    DM = nullptr;
    delete DM_MemTbl_RelationFiles;
    DM_MemTbl_RelationFiles = nullptr;
    FreeProcessObjects();
}

namespace {

const char* const PostgresSkipped = "PostgreSQL: skipped (ORVILEX_PG_DSN not set)\n";

// Runs on the set-up connections, then closes and removes them.
void runAndRemove(std::vector<TBenchDatabase>& dbs, const QStringList& connectionNames,
                  const std::function<void(std::vector<TBenchDatabase>&)>& run)
{
    // The callers only register the connections; they are opened here, after the database name has
    // been set on each.
    for (TBenchDatabase& db : dbs)
        check(db.Setup.open(), QStringLiteral("open bench database"), db.Setup.lastError());
    run(dbs);
    for (TBenchDatabase& db : dbs) {
        db.Setup.close();
        // Drops the last handle to the connection. Qt expects no QSqlDatabase copy to be left when
        // removeDatabase is called for its name.
        db.Setup = QSqlDatabase();
    }
    for (const QString& name : connectionNames)
        QSqlDatabase::removeDatabase(name);
}

} // namespace

void onSqlite(const QTemporaryDir& dir, const QStringList& fileNames,
              const std::function<void(std::vector<TBenchDatabase>&)>& run)
{
    std::vector<TBenchDatabase> dbs;
    QStringList connectionNames;
    for (const QString& fileName : fileNames) {
        TBenchDatabase db;
        db.DataSource = dir.filePath(fileName);
        // The file name makes the connection name unique. Two equal file names would make
        // addDatabase replace the first connection.
        connectionNames << QStringLiteral("setup_sqlite_") + fileName;
        db.Setup = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionNames.last());
        db.Setup.setDatabaseName(db.DataSource);
        dbs.push_back(db);
    }
    runAndRemove(dbs, connectionNames, run);
}

void onPostgres(const QString& prefix, int count, const std::function<void(std::vector<TBenchDatabase>&)>& run)
{
    const QString dsn = qEnvironmentVariable("ORVILEX_PG_DSN");
    if (dsn.isEmpty()) {
        std::printf("%s", PostgresSkipped);
        return;
    }
    const QString adminName = QStringLiteral("pg_admin");
    {
        // The inner scope ends the life of this handle before removeDatabase is called below. The
        // connection goes to the "postgres" database because a session cannot drop the database it
        // is connected to.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), adminName);
        admin.setHostName(qEnvironmentVariable("ORVILEX_PG_HOST"));
        admin.setPort(qEnvironmentVariableIntValue("ORVILEX_PG_PORT"));
        admin.setUserName(qEnvironmentVariable("ORVILEX_PG_USER"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        check(admin.open(), QStringLiteral("open postgres"), admin.lastError());
        std::vector<TBenchDatabase> dbs;
        QStringList names, connectionNames;
        for (int i = 0; i < count; ++i) {
            // The process id keeps parallel runs apart, for example bench_scale_0_4711. The name
            // is used unquoted and PostgreSQL folds it to lower case, so prefix must be lower case
            // for the later connection to find it.
            names << QStringLiteral("%1_%2_%3").arg(prefix).arg(i).arg(QCoreApplication::applicationPid());
            // template0 is the template that allows an encoding different from the one the
            // server's default template has.
            exec(admin, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(names.last()));
            connectionNames << QStringLiteral("setup_pg_%1").arg(i);
            TBenchDatabase db;
            // The clone takes over host, port and user but is not open, so the database name can
            // still be changed.
            db.Setup = QSqlDatabase::cloneDatabase(admin, connectionNames.last());
            db.Setup.setDatabaseName(names.last());
            db.DataSource = dsn + QStringLiteral(";Initial Catalog=") + names.last();
            dbs.push_back(db);
        }
        runAndRemove(dbs, connectionNames, run);
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        for (const QString& name : names)
            exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        admin.close();
    }
    QSqlDatabase::removeDatabase(adminName);
}

void onSqlite(const QTemporaryDir& dir, const TConnectionRun& run)
{
    // The file name is fixed, so a second call with the same dir would find the tables of the
    // first.
    TADOConnection con(QStringLiteral("Provider=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("bench.sqlite"))));
    con.Open();
    run(con, "SQLite", QStringLiteral("SQLITE"));
}

void onPostgres(const TConnectionRun& run)
{
    const QByteArray dsn = qgetenv("ORVILEX_PG_DSN");
    if (dsn.isEmpty()) {
        std::printf("%s", PostgresSkipped);
        return;
    }
    const QString base = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=%1")
                             .arg(QString::fromLocal8Bit(dsn));
    // Id128 gives hex digits without braces or hyphens, so the name needs no quotes in SQL.
    const QString db = QStringLiteral("orvilex_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    {
        TADOConnection admin(base);
        admin.Open();
        admin.Execute(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(db));
    }
    {
        // The scope ends this connection before the database is dropped below.
        TADOConnection con(base + QStringLiteral(";Initial Catalog=") + db);
        con.Open();
        run(con, "PostgreSQL", QStringLiteral("POSTGRESQL"));
    }
    TADOConnection admin(base);
    admin.Open();
    admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
}

namespace {

// Pads to three digits: 7 becomes "Messstelle 007".
QString lufaWellName(int w)
{
    return QStringLiteral("Messstelle %1").arg(w, 3, 10, QLatin1Char('0'));
}

QString lufaParamName(int p)
{
    return QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'));
}

} // namespace

// Runs no transaction of its own. parameters should be at least LufaParameters, or the file names
// parameters the project lacks. Each inserter has its own block so that its remaining rows are
// sent before the next table is filled.
void fillLufaProject(QSqlDatabase& db, int parameters)
{
    {
        TBlockInserter w(db, QStringLiteral("insert into AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) values "));
        for (int i = 1; i <= LufaWells; ++i)
            w.Add(QStringLiteral("(%1, 'B%1', 'K%1', '%2')").arg(i).arg(lufaWellName(i)));
    }
    {
        TBlockInserter p(db, QStringLiteral("insert into AQX_Paramet (ID, ParameterKuerzel, ParameterName, "
                                            "StandardEinheit, StdMethod_ID) values "));
        // Odd numbers get method 1 and even ones NULL: the first tuple is (1, 'P01', 'Parameter
        // 1', 'mg/l', 1).
        for (int i = 1; i <= parameters; ++i)
            p.Add(QStringLiteral("(%1, '%2', 'Parameter %1', 'mg/l', %3)")
                      .arg(i)
                      .arg(lufaParamName(i))
                      .arg(i % 2 ? QStringLiteral("1") : QStringLiteral("NULL")));
    }
    exec(db, QStringLiteral("insert into AQX_AnalyMethods (ID, MethodName) values (1, 'DIN EN ISO 10304-1')"));
    exec(db, QStringLiteral("insert into AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) values ('mg/l', '1', 1)"));
    exec(db, QStringLiteral("insert into AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) values ('-', '0', 0)"));
}

void writeLufaFile(const QString& path)
{
    QStringList lines{QStringLiteral("Nr;Probenahme;Auftrag;Labor;Messstelle;Matrix;Bemerkung;Parameter;Wert;Einheit;BG")};
    int n = 0;
    for (int s = 0; s < LufaSamplesPerWell; ++s) {
        for (int w = 1; w <= LufaWells; ++w) {
            // The trailing ";" leaves the remark empty, since each group starts with its own ";".
            // The first line begins "1;01.01.2023 09:01;A-1;LUFA;Messstelle
            // 001;Wasser;;P01;2,0;mg/l;". Day and month both follow from s, so ten samples run
            // from 01.01. to 19.10.; from s = 15 on impossible dates such as 31.04. would appear.
            // The import benchmark deletes its rows by date, so the year must stay 2023.
            QString line = QStringLiteral("%1;%2.%3.2023 %4:%5;A-%1;LUFA;%6;Wasser;")
                               .arg(++n)
                               .arg(1 + s * 2, 2, 10, QLatin1Char('0'))
                               .arg(1 + s % 12, 2, 10, QLatin1Char('0'))
                               .arg(8 + w % 9, 2, 10, QLatin1Char('0'))
                               .arg(w % 60, 2, 10, QLatin1Char('0'))
                               .arg(lufaWellName(w));
            for (int p = 1; p <= LufaParameters; ++p) {
                // Well 3, parameter 2 and sample 4 give "5,4"; parameters 5 and 10 give "<0,05".
                const QString value = p % 5 == 0 ? QStringLiteral("<0,05") : QStringLiteral("%1,%2").arg(w + p).arg(s);
                line += QStringLiteral(";%1;%2;%3;")
                            .arg(lufaParamName(p), value, p == LufaParameters ? QString() : QStringLiteral("mg/l"));
            }
            lines << line;
        }
    }
    ansitext::writeLines(path, lines);
}

} // namespace benchsupport
