// The Lufa import of a generated file with 20,000 analyses (200 wells, 10
// samples each, 10 parameters) into a fresh project database, beside the
// floor for this machine: the same number of rows inserted into AQX_Analysen
// with one prepared statement in one transaction. Prints analyses per
// second for the first run (inserts) and a second run (updates), the floor
// and the ratio. SQLite always; PostgreSQL too when ORVILEX_PG_DSN names the
// test server's ODBC data source (scripts/test exports it with
// ORVILEX_PG_HOST, ORVILEX_PG_PORT and ORVILEX_PG_USER).
#include "app/datamodule.h"
#include "app/processobjects.h"
#include "import/common/importmessages.h"
#include "import/lufa/lufaimport.h"
#include "lib/directories.h"
#include "platform/ado/adoconnection.h"
#include "platform/text/ansitext.h"
#include "platform/ui/progress.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int Wells = 200;
constexpr int SamplesPerWell = 10;
constexpr int Parameters = 10;
constexpr int Analyses = Wells * SamplesPerWell * Parameters;

void check(bool ok, const QString& what, const QSqlError& error)
{
    if (!ok)
        throw std::runtime_error((what + QStringLiteral(": ") + error.text()).toStdString());
}

void exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    check(q.exec(sql), sql.left(200), q.lastError());
}

// The schema script's statements: split at ";" at line ends, comment lines skipped.
void runScript(QSqlDatabase& db, const QString& fileName)
{
    QFile f(QStringLiteral(ORVILEX_SCHEMA_DIR "/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema script missing: " + fileName.toStdString());
    QString current;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("--")) || (t.isEmpty() && current.isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            exec(db, current);
            current.clear();
        }
    }
}

QString wellName(int w)
{
    return QStringLiteral("Messstelle %1").arg(w, 3, 10, QLatin1Char('0'));
}

QString paramName(int p)
{
    return QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'));
}

// Wells, parameters (half of them with a standard method) and units.
void fillProject(QSqlDatabase& db)
{
    check(db.transaction(), QStringLiteral("begin"), db.lastError());
    for (int w = 1; w <= Wells; ++w)
        exec(db, QStringLiteral("insert into AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) values (%1, 'B%1', 'K%1', '%2')")
                     .arg(w)
                     .arg(wellName(w)));
    for (int p = 1; p <= Parameters; ++p)
        exec(db, QStringLiteral("insert into AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit, "
                                "StdMethod_ID) values (%1, '%2', 'Parameter %1', 'mg/l', %3)")
                     .arg(p)
                     .arg(paramName(p))
                     .arg(p % 2 ? QStringLiteral("1") : QStringLiteral("NULL")));
    exec(db, QStringLiteral("insert into AQX_AnalyMethods (ID, MethodName) values (1, 'DIN EN ISO 10304-1')"));
    exec(db, QStringLiteral("insert into AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) values ('mg/l', '1', 1)"));
    exec(db, QStringLiteral("insert into AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) values ('-', '0', 0)"));
    check(db.commit(), QStringLiteral("commit"), db.lastError());
}

// One line per sample: ten value groups, every fifth value below the
// detection limit, pH-like values without unit.
void writeLufaFile(const QString& path)
{
    QStringList lines{QStringLiteral("Nr;Probenahme;Auftrag;Labor;Messstelle;Matrix;Bemerkung;Parameter;Wert;Einheit;BG")};
    int n = 0;
    for (int s = 0; s < SamplesPerWell; ++s) {
        for (int w = 1; w <= Wells; ++w) {
            QString line = QStringLiteral("%1;%2.%3.2023 %4:%5;A-%1;LUFA;%6;Wasser;")
                               .arg(++n)
                               .arg(1 + s * 2, 2, 10, QLatin1Char('0'))
                               .arg(1 + s % 12, 2, 10, QLatin1Char('0'))
                               .arg(8 + w % 9, 2, 10, QLatin1Char('0'))
                               .arg(w % 60, 2, 10, QLatin1Char('0'))
                               .arg(wellName(w));
            for (int p = 1; p <= Parameters; ++p) {
                const QString value = p % 5 == 0 ? QStringLiteral("<0,05") : QStringLiteral("%1,%2").arg(w + p).arg(s);
                line += QStringLiteral(";%1;%2;%3;").arg(paramName(p), value, p == Parameters ? QString() : QStringLiteral("mg/l"));
            }
            lines << line;
        }
    }
    ansitext::writeLines(path, lines);
}

int scalar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    check(q.exec(sql) && q.next(), sql, q.lastError());
    return q.value(0).toInt();
}

// The floor: the same number of rows with one prepared statement in one
// transaction on the program's connection, removed again afterwards.
double floorRowsPerSecond(QSqlDatabase db)
{
    QElapsedTimer t;
    t.start();
    check(db.transaction(), QStringLiteral("begin"), db.lastError());
    QSqlQuery q(db);
    check(q.prepare(QStringLiteral("insert into AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz,Locked,"
                                   "Method_ID) values (?,?,?,?,?,?,?)")),
          QStringLiteral("prepare"), q.lastError());
    for (int i = 0; i < Analyses; ++i) {
        q.bindValue(0, 1000000 + i / Parameters);
        q.bindValue(1, 1 + i % Parameters);
        q.bindValue(2, 0.5 * i);
        q.bindValue(3, QStringLiteral("mg/l"));
        q.bindValue(4, QStringLiteral("0"));
        q.bindValue(5, QStringLiteral("N"));
        q.bindValue(6, 1);
        check(q.exec(), QStringLiteral("insert"), q.lastError());
    }
    check(db.commit(), QStringLiteral("commit"), db.lastError());
    const double seconds = t.nsecsElapsed() / 1e9;
    exec(db, QStringLiteral("delete from AQX_Analysen where DatumID >= 1000000"));
    return Analyses / seconds;
}

struct RunFigures {
    double seconds = 0;
    int analyses = 0;
    int samples = 0;
    int messages = 0;
};

RunFigures importOnce(const QString& file)
{
    TLufaImportSettings settings;
    settings.FileName = file;
    TImportMessages messages;
    NullProgress progress;
    QElapsedTimer t;
    t.start();
    const TLufaImportResult r = TLufaImport::Run(settings, *DM, *SampleImportExport, messages, progress);
    RunFigures f;
    f.seconds = t.nsecsElapsed() / 1e9;
    f.analyses = r.Analyses;
    f.samples = r.Samples;
    f.messages = messages.Count();
    for (int i = 0; i < std::min(5, messages.Count()); ++i)
        std::printf("  message: %s\n", qPrintable(messages.Lines().at(i)));
    return f;
}

void bench(const char* label, const QString& dataSource, const QString& format, QSqlDatabase& setup,
           const QString& file)
{
    runScript(setup, format == QLatin1String("SQLITE") ? QStringLiteral("sqlite.sql") : QStringLiteral("postgresql.sql"));
    fillProject(setup);
    if (!DM->SetDatabaseName(dataSource, format, QString(), QString(), QString(), false))
        throw std::runtime_error("the program could not connect the project");

    const double floor = floorRowsPerSecond(DM->conAQX->Database());
    const RunFigures first = importOnce(file);
    const int stored = scalar(setup, QStringLiteral("select count(*) from AQX_Analysen"));
    const RunFigures second = importOnce(file);
    const int storedAfter = scalar(setup, QStringLiteral("select count(*) from AQX_Analysen"));

    const double firstRate = first.analyses / first.seconds;
    const double secondRate = second.analyses / second.seconds;
    std::printf("%s\n", label);
    std::printf("  import, inserting:   %6d analyses, %5d samples in %7.2f s = %8.0f analyses/s (%d messages, %d rows)\n",
                first.analyses, first.samples, first.seconds, firstRate, first.messages, stored);
    std::printf("  import, updating:    %6d analyses, %5d samples in %7.2f s = %8.0f analyses/s (%d messages, %d rows)\n",
                second.analyses, second.samples, second.seconds, secondRate, second.messages, storedAfter);
    std::printf("  floor (prepared, one transaction):                       %8.0f rows/s\n", floor);
    std::printf("  ratio floor/import:  inserting %.1f, updating %.1f\n", floor / firstRate, floor / secondRate);
    DM->Disconnect();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    SetExecutablePath(dir.filePath(QStringLiteral("orvilex")));
    ResetDirectoryCaches();
    CreateProcessObjects();
    DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
    DM = new TDM;
    const QString file = dir.filePath(QStringLiteral("lufa.txt"));
    writeLufaFile(file);
    std::printf("Lufa import: %d wells x %d samples x %d parameters = %d analyses\n", Wells, SamplesPerWell, Parameters,
                Analyses);
    int rc = 0;
    try {
        {
            const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
            QSqlDatabase setup = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup_sqlite"));
            setup.setDatabaseName(path);
            check(setup.open(), QStringLiteral("open"), setup.lastError());
            bench("SQLite", path, QStringLiteral("SQLITE"), setup, file);
            setup.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup_sqlite"));

        const QString dsn = qEnvironmentVariable("ORVILEX_PG_DSN");
        if (!dsn.isEmpty()) {
            const QString name = QStringLiteral("bench_lufa_%1").arg(QCoreApplication::applicationPid());
            {
                QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pg_admin"));
                admin.setHostName(qEnvironmentVariable("ORVILEX_PG_HOST"));
                admin.setPort(qEnvironmentVariableIntValue("ORVILEX_PG_PORT"));
                admin.setUserName(qEnvironmentVariable("ORVILEX_PG_USER"));
                admin.setDatabaseName(QStringLiteral("postgres"));
                check(admin.open(), QStringLiteral("open postgres"), admin.lastError());
                exec(admin, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name));
                {
                    QSqlDatabase setup = QSqlDatabase::cloneDatabase(admin, QStringLiteral("setup_pg"));
                    setup.setDatabaseName(name);
                    check(setup.open(), QStringLiteral("open bench database"), setup.lastError());
                    bench("PostgreSQL (ODBC)", dsn + QStringLiteral(";Initial Catalog=") + name,
                          QStringLiteral("POSTGRESQL"), setup, file);
                    setup.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("setup_pg"));
                exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
                admin.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("pg_admin"));
        } else {
            std::printf("PostgreSQL: skipped (ORVILEX_PG_DSN not set)\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        rc = 1;
    }
    delete DM;
    DM = nullptr;
    delete DM_MemTbl_RelationFiles;
    DM_MemTbl_RelationFiles = nullptr;
    FreeProcessObjects();
    return rc;
}
