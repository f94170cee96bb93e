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

#include "benchsupport.h"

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

using namespace benchsupport;

constexpr int Wells = LufaWells;
constexpr int SamplesPerWell = LufaSamplesPerWell;
constexpr int Parameters = LufaParameters;
constexpr int Analyses = LufaAnalyses;

// Wells, parameters (half of them with a standard method) and units.
void fillProject(QSqlDatabase& db)
{
    check(db.transaction(), QStringLiteral("begin"), db.lastError());
    fillLufaProject(db, Parameters);
    check(db.commit(), QStringLiteral("commit"), db.lastError());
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
    runScript(setup, schemaScript(format));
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
    const TBenchProgram program(dir);
    const QString file = dir.filePath(QStringLiteral("lufa.txt"));
    writeLufaFile(file);
    std::printf("Lufa import: %d wells x %d samples x %d parameters = %d analyses\n", Wells, SamplesPerWell, Parameters,
                Analyses);
    int rc = 0;
    try {
        onSqlite(dir, {QStringLiteral("bench.sqlite")}, [&](std::vector<TBenchDatabase>& dbs) {
            bench("SQLite", dbs[0].DataSource, QStringLiteral("SQLITE"), dbs[0].Setup, file);
        });
        onPostgres(QStringLiteral("bench_lufa"), 1, [&](std::vector<TBenchDatabase>& dbs) {
            bench("PostgreSQL (ODBC)", dbs[0].DataSource, QStringLiteral("POSTGRESQL"), dbs[0].Setup, file);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        rc = 1;
    }
    return rc;
}
