// Whether an import's cost grows with the project: the Lufa import of a
// generated file with 20,000 analyses (200 wells, 10 samples each, 10
// parameters) into a project that already holds 1,000,000 analyses (the same
// wells, 250 earlier sampling events each with 20 parameters), beside the same
// import into a project without any analyses (the floor of the same run).
// Each import runs twice on each project (the rows it wrote are removed in
// between); the better time counts. Prints both times and the ratio.
// SQLite always; PostgreSQL too when ORVILEX_PG_DSN names the test server's
// ODBC data source (scripts/test exports it with ORVILEX_PG_HOST,
// ORVILEX_PG_PORT and ORVILEX_PG_USER).
//
//   bench_import_scale [analyses already stored]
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
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

using namespace benchsupport;

constexpr int Wells = LufaWells;
constexpr int SamplesPerWell = LufaSamplesPerWell;
constexpr int Parameters = LufaParameters;
constexpr int Analyses = LufaAnalyses;
constexpr int StoredParameters = 20;
constexpr int Rounds = 2;

// Wells, parameters, units; with stored > 0 also that many analyses in
// earlier sampling events of the same wells (with their samples).
void fillProject(QSqlDatabase& db, int stored, bool postgres)
{
    check(db.transaction(), QStringLiteral("begin"), db.lastError());
    fillLufaProject(db, StoredParameters);
    const int events = stored / StoredParameters;
    {
        TBlockInserter m(db, QStringLiteral("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, ProgID, "
                                            "Marker, DepthRange, Depth) values "));
        TBlockInserter s(db, QStringLiteral("insert into AQX_Proben (DatumID, ProgrammEingegeben, Locked) values "));
        TBlockInserter a(db, QStringLiteral("insert into AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, "
                                            "Locked, Method_ID) values "));
        for (int e = 1; e <= events; ++e) {
            const int well = (e - 1) % Wells + 1;
            const int n = (e - 1) / Wells; // the well's n-th event, one every 30 days back from 2022
            const QDate day = QDate(2022, 12, 1).addDays(-30 * n);
            m.Add(QStringLiteral("(%1, %2, '%3 09:30:00', '0', 0, '+', 0, 0)")
                      .arg(e)
                      .arg(well)
                      .arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
            s.Add(QStringLiteral("(%1, 'N', 'N')").arg(e));
            for (int p = 1; p <= StoredParameters; ++p)
                a.Add(QStringLiteral("(%1, %2, %3, 'mg/l', '0', 'N', 1)").arg(e).arg(p).arg((e % 97) * 0.125 + p, 0, 'f', 3));
        }
    }
    check(db.commit(), QStringLiteral("commit"), db.lastError());
    if (postgres)
        exec(db, QStringLiteral("analyze"));
}

// The rows the import wrote (its events are the only ones in 2023).
void removeImported(QSqlDatabase& db)
{
    const QString events = QStringLiteral("(select ID from AQX_MeasDate where MessDatum >= '2023-01-01 00:00:00')");
    exec(db, QStringLiteral("delete from AQX_Analysen where DatumID in ") + events);
    exec(db, QStringLiteral("delete from AQX_Proben where DatumID in ") + events);
    exec(db, QStringLiteral("delete from AQX_MeasDate where MessDatum >= '2023-01-01 00:00:00'"));
}

// The better of Rounds imports of the file into the connected project.
double importSeconds(QSqlDatabase& db, const QString& dataSource, const QString& format, const QString& file,
                     int& analyses)
{
    if (!DM->SetDatabaseName(dataSource, format, QString(), QString(), QString(), false))
        throw std::runtime_error("the program could not connect the project");
    double best = -1;
    for (int r = 0; r < Rounds; ++r) {
        if (r > 0)
            removeImported(db);
        TLufaImportSettings settings;
        settings.FileName = file;
        TImportMessages messages;
        NullProgress progress;
        QElapsedTimer t;
        t.start();
        const TLufaImportResult result = TLufaImport::Run(settings, *DM, *SampleImportExport, messages, progress);
        const double s = t.nsecsElapsed() / 1e9;
        analyses = result.Analyses;
        for (int i = 0; i < std::min(3, messages.Count()); ++i)
            std::printf("  message: %s\n", qPrintable(messages.Lines().at(i)));
        best = best < 0 ? s : std::min(best, s);
    }
    DM->Disconnect();
    return best;
}

void bench(const char* label, const QString& format, TBenchDatabase& empty, TBenchDatabase& full, int stored, const QString& file)
{
    const bool postgres = format == QLatin1String("POSTGRESQL");
    const QString script = schemaScript(format);
    QElapsedTimer t;
    t.start();
    runScript(empty.Setup, script);
    fillProject(empty.Setup, 0, postgres);
    runScript(full.Setup, script);
    fillProject(full.Setup, stored, postgres);
    const double fillSeconds = t.nsecsElapsed() / 1e9;

    int emptyAnalyses = 0, fullAnalyses = 0;
    const double emptySeconds = importSeconds(empty.Setup, empty.DataSource, format, file, emptyAnalyses);
    const double fullSeconds = importSeconds(full.Setup, full.DataSource, format, file, fullAnalyses);
    const int storedAfter = scalar(full.Setup, QStringLiteral("select count(*) from AQX_Analysen"));

    std::printf("%s (filled in %.1f s)\n", label, fillSeconds);
    std::printf("  into an empty project:         %6d analyses in %7.2f s = %8.0f analyses/s\n", emptyAnalyses,
                emptySeconds, emptyAnalyses / emptySeconds);
    std::printf("  into a project of %7d:     %6d analyses in %7.2f s = %8.0f analyses/s (%d rows after)\n", stored,
                fullAnalyses, fullSeconds, fullAnalyses / fullSeconds, storedAfter);
    std::printf("  ratio full/empty:              %.2f (target <= 1.3)\n", fullSeconds / emptySeconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int stored = argc > 1 ? std::max(0, std::atoi(argv[1])) : 1000000;
    QTemporaryDir dir;
    const TBenchProgram program(dir);
    const QString file = dir.filePath(QStringLiteral("lufa.txt"));
    writeLufaFile(file);
    std::printf("Lufa import of %d analyses (%d wells x %d samples x %d parameters), empty project against one "
                "holding %d analyses\n",
                Analyses, Wells, SamplesPerWell, Parameters, stored);
    int rc = 0;
    try {
        onSqlite(dir, {QStringLiteral("empty.sqlite"), QStringLiteral("full.sqlite")},
                 [&](std::vector<TBenchDatabase>& dbs) { bench("SQLite", QStringLiteral("SQLITE"), dbs[0], dbs[1], stored, file); });
        onPostgres(QStringLiteral("bench_scale"), 2, [&](std::vector<TBenchDatabase>& dbs) {
            bench("PostgreSQL (ODBC)", QStringLiteral("POSTGRESQL"), dbs[0], dbs[1], stored, file);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        rc = 1;
    }
    return rc;
}
