// TEIS 2 export of 200 wells with 10 years of monthly samples of 20
// parameters (480,000 analyses, 24,000 samples with two sample properties)
// from a project database built from schema/, through the data module: SQLite
// always, PostgreSQL too when ORVILEX_PG_DSN names the test server's ODBC data
// source (scripts/test exports it with ORVILEX_PG_HOST, ORVILEX_PG_PORT and
// ORVILEX_PG_USER). Prints the run time and lines per second beside the floor
// of the same run: one bare QSqlQuery join over the same rows that formats
// the same records.
//
//   bench_teis2_export [wells]
#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportmessages.h"
#include "export/common/textexportwriter.h"
#include "export/teis2/teis2export.h"
#include "export/teis2/teisparams.h"
#include "lib/directories.h"
#include "lib/integerlist.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/memtableeh.h"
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

using namespace benchsupport;

// With these values each well has 120 samples and 2,400 analyses. The period set in bench ends
// with 2019, the tenth year, and must follow a change of Years.
const int Years = 10;
const int Parameters = 20;

// The parameter code, P01 to P20. Both the project's ParameterKuerzel and the agency list are
// built from it, so the two agree on every parameter.
QString code(int p)
{
    return QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'));
}

// Fills the project through the setup connection in one transaction. Well IDs run from 1 without
// gaps, and fillWellTable and the ID list in bench rely on that. The inserters' blocks end before
// the commit, so anything done on their destruction is still part of the transaction.
void fill(QSqlDatabase& db, int wells)
{
    check(db.transaction(), QStringLiteral("begin"), db.lastError());
    {
        TBlockInserter w(db, QStringLiteral("INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES "));
        for (int i = 1; i <= wells; ++i)
            w.Add(QStringLiteral("(%1, 'TW%2', 'K%1', 'Messstelle %1')").arg(i).arg(i, 8, 10, QLatin1Char('0')));
    }
    {
        TBlockInserter p(db, QStringLiteral("INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, "
                                            "AllowNegative) VALUES "));
        // The last arg call takes two texts at once and replaces %2 and %3 together, after the
        // first has filled every %1. Odd parameters do not allow negative values, even ones do.
        for (int i = 1; i <= Parameters; ++i)
            p.Add(QStringLiteral("(%1, '%2', 'Parameter %1', '%3')").arg(i).arg(code(i), i % 2 ? "N" : "J"));
    }
    exec(db, QStringLiteral("INSERT INTO AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) VALUES ('mg/l', 'mg/l', 1)"));
    {
        TBlockInserter m(db, QStringLiteral("INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES "));
        TBlockInserter a(db, QStringLiteral("INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, "
                                            "Locked) VALUES "));
        TBlockInserter s(db, QStringLiteral("INSERT INTO AQX_Proben (DatumID, Truebung, Geruch, Locked) VALUES "));
        int id = 0;
        for (int well = 1; well <= wells; ++well) {
            for (int month = 0; month < Years * 12; ++month) {
                // One running number over all wells, so DatumID names a sample without the well:
                // well 2 begins at 121.
                ++id;
                m.Add(QStringLiteral("(%1, %2, '%3-%4-15 %5:30:00', '0')")
                          .arg(id)
                          .arg(well)
                          .arg(2010 + month / 12)
                          .arg(month % 12 + 1, 2, 10, QLatin1Char('0'))
                          .arg(8 + well % 8, 2, 10, QLatin1Char('0')));
                for (int p = 1; p <= Parameters; ++p) {
                    // Parameters 5, 10, 15 and 20 are negative. Since 5 and 15 are marked 'N' and
                    // 10 and 20 'J', the data holds negative values of both sorts. Sample 98 with
                    // parameter 10 gives -(0.5 + 1 * 0.125) = -0.625.
                    const double v = (p % 5 == 0 ? -1 : 1) * (0.05 * p + (id % 97) * 0.125);
                    a.Add(QStringLiteral("(%1, %2, %3, 'mg/l', '%4', 'N')")
                              .arg(id)
                              .arg(p)
                              .arg(v, 0, 'f', 3)
                              .arg(p == 7 ? 1 : 0));
                }
                s.Add(QStringLiteral("(%1, 'klar', 'ohne', 'N')").arg(id));
            }
        }
    }
    check(db.commit(), QStringLiteral("commit"), db.lastError());
}

// The agency's parameter list with every code of the project, in mg/l.
void writeTeisParams(const QString& path)
{
    {
        // The handle lives in this inner block because removeDatabase expects no QSqlDatabase
        // object of that connection to be left; Qt warns otherwise and the connection stops
        // working for the remaining ones.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("teisparams"));
        db.setDatabaseName(path);
        check(db.open(), QStringLiteral("open parameter list"), db.lastError());
        exec(db, QStringLiteral("CREATE TABLE TeisParams (Code VARCHAR(5), Name VARCHAR(100), Einheit VARCHAR(10))"));
        for (int p = 1; p <= Parameters; ++p)
            exec(db, QStringLiteral("INSERT INTO TeisParams VALUES ('%1', 'Parameter %2', 'mg/l')").arg(code(p)).arg(p));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("teisparams"));
}

// Puts the wells into the data module's own table, which the export then reads. The table outlives
// a single database run, so it is emptied before it is filled. The texts repeat those written by
// fill, for example TW00000001 and K1 for well 1.
void fillWellTable(int wells)
{
    TMemTableEh* t = DM->mtblWells;
    if (!t->Active())
        t->Open();
    t->EmptyTable();
    for (int i = 1; i <= wells; ++i) {
        t->Append();
        t->FieldByName(QStringLiteral("ID"))->SetAsInteger(i);
        t->FieldByName(QStringLiteral("KennNr"))->SetAsString(QStringLiteral("TW%1").arg(i, 8, 10, QLatin1Char('0')));
        t->FieldByName(QStringLiteral("KennNr2"))->SetAsString(QStringLiteral("K%1").arg(i));
        t->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Messstelle %1").arg(i));
        t->Post();
    }
    // Appending leaves the cursor on the last well; this sets it back to the first.
    t->First();
}

// The floor: one bare join over the same rows, formatting the same records
// (head, the two sample properties, the values) with the export's own
// record texts.
int floorLines(QSqlDatabase db, const TTeis2ExportSettings& settings, const QString& format)
{
    TTextExportWriter lines;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The left join keeps samples that have no row in AQX_Proben, while a sample without analyses
    // gives no row at all and so no head. The order keeps the rows of a sample together, which the
    // change of event below depends on.
    check(q.exec(QStringLiteral("select W.KennNr, M.ID, M.MessDatum, S.Truebung, S.Geruch, P.ParameterKuerzel, "
                                "P.AllowNegative, A.Messwert, A.Zusatz from AQX_MSStamm W join AQX_MeasDate M on "
                                "M.MesstellenID=W.ID left join AQX_Proben S on S.DatumID=M.ID join AQX_Analysen A on "
                                "A.DatumID=M.ID join AQX_Paramet P on P.ID=A.ParameterID where M.Logger='0' and %1 "
                                "order by W.ID, M.MessDatum, M.ID, A.ParameterID")
                     .arg(settings.Range.SqlCondition(QStringLiteral("M.MessDatum"), TDateRangeBound::WholeEndDay,
                                                      format))),
          QStringLiteral("floor query"), q.lastError());
    // Sample IDs start at 1, so -1 makes the very first row open a new record.
    int event = -1;
    while (q.next()) {
        // Only the first of a sample's 20 rows writes the head and the properties. A sample thus
        // gives at most 1 + 2 + 20 = 23 lines.
        if (q.value(1).toInt() != event) {
            event = q.value(1).toInt();
            const QVariant v = q.value(2);
            // A date delivered as text needs only its first ten characters, such as 2010-01-15;
            // the head record carries no time here.
            const QDate day = v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate)
                                                                : v.toDateTime().date();
            lines.Add(TTeis2Export::HeadRecord(q.value(0).toString(), EncodeDate(day.year(), day.month(), day.day())));
            // A null from the left join turns into an empty text and is skipped like an empty
            // property.
            if (!q.value(3).toString().isEmpty())
                lines.Add(TTeis2Export::TextRecord(QString::fromUtf8("TrüQl"), q.value(3).toString()));
            if (!q.value(4).toString().isEmpty())
                lines.Add(TTeis2Export::TextRecord(QString::fromUtf8("GerQl"), q.value(4).toString()));
        }
        const QString zusatz = q.value(8).toString().trimmed();
        // Zusatz 1, set for parameter 7 in this data, gets a record without a number, so the
        // stored value is not looked at.
        if (zusatz == QLatin1String("1")) {
            lines.Add(TTeis2Export::NegativeRecord(q.value(5).toString()));
            continue;
        }
        double value = q.value(7).toDouble();
        // A negative value of a parameter that does not allow one is passed on as its absolute
        // value with the below mark. Parameter 5 of sample 1, stored as -0.375, becomes 0.375 with
        // below set, while parameters 10 and 20 keep their sign.
        const bool below = value < 0 && q.value(6).toString().trimmed() == QLatin1String("N");
        QString field;
        // ValueField can turn a value down, and then no line is written for it.
        if (TTeis2Export::ValueField(below ? std::fabs(value) : value, field))
            lines.Add(TTeis2Export::ValueRecord(q.value(5).toString(), below, field));
    }
    return lines.Count();
}

// Two connections are at work: setup creates and fills the project, then the data module opens the
// same database through dataSource. The rows must be committed before that, and the well table is
// filled after connecting. Any failure thrown here ends up in main.
void bench(const char* name, const QString& dataSource, const QString& format, QSqlDatabase& setup,
           const QString& dir, const TTeisParams& params, int wells)
{
    QElapsedTimer t;
    t.start();
    runScript(setup, schemaScript(format));
    fill(setup, wells);
    // The planner's statistics, as the server's autovacuum would gather them.
    if (format == QLatin1String("POSTGRESQL"))
        exec(setup, QStringLiteral("ANALYZE"));
    // The fill time takes in the schema script and the statistics as well, but not the connecting.
    const qint64 fillMs = t.elapsed();
    if (!DM->SetDatabaseName(dataSource, format, QString(), QString(), QString(), false))
        throw std::runtime_error("the program could not connect the project");
    fillWellTable(wells);

    TIntegerList ids;
    for (int i = 1; i <= wells; ++i)
        ids.Add(i);
    TTeis2ExportSettings settings;
    settings.Directory = dir;
    settings.Range.Start = EncodeDate(2010, 1, 1);
    settings.Range.End = EncodeDate(2019, 12, 31);
    TExportMessages messages;
    NullProgress progress;
    TTeis2Export exporter(DM, SampleImportExport, &params, format);
    // The clock starts after the exporter has been set up, so only Run is measured.
    t.restart();
    const TTeis2ExportResult r = exporter.Run(settings, ids, DM->mtblWells, &messages, progress);
    const qint64 runMs = t.elapsed();
    if (!r.Written)
        throw std::runtime_error(std::string(name) + ": export failed: " + r.ErrorText.toStdString());
    int lines = 0;
    {
        QFile f(r.FileName);
        // Lines are counted by their CRLF endings in the finished file, outside the measured time.
        // A file that cannot be opened leaves the count at 0.
        if (f.open(QIODevice::ReadOnly))
            lines = int(f.readAll().count("\r\n"));
    }

    t.restart();
    // The floor reads through the data module's connection rather than setup, so it goes through
    // the driver the program itself uses.
    const int floorCount = floorLines(DM->conAQX->Database(), settings, format);
    const qint64 floorMs = t.elapsed();

    const double seconds = runMs / 1000.0;
    std::printf("%-10s wells %d, samples %d, values %d, lines %d (floor %d), %d messages\n", name, wells, r.Samples,
                r.Values, lines, floorCount, messages.Count());
    // Both divisions are guarded against times that round to 0 ms; the ratio is then printed as
    // 0.00. An export of 3,000 ms over a floor of 2,000 ms prints 1.50.
    std::printf("%-10s fill %.1f s | export %.2f s = %.0f lines/s | floor (one bare join, same lines) %.2f s | "
                "ratio export/floor %.2f (target <= 2)\n",
                name, fillMs / 1000.0, seconds, lines / (seconds > 0 ? seconds : 1e-9), floorMs / 1000.0,
                floorMs > 0 ? double(runMs) / double(floorMs) : 0.0);
    // The first database run is SQLite; the others are compared with it.
    static qint64 sqliteMs = -1;
    // Kept across calls of bench: -1 stands for no run so far, and a first time of 0 ms gives no
    // comparison.
    if (sqliteMs < 0)
        sqliteMs = runMs;
    else if (sqliteMs > 0)
        std::printf("%-10s export time against SQLite's: %.2f (target <= 2)\n", name, double(runMs) / double(sqliteMs));
    // Releases the project, so that the next call can connect the same data module to another
    // database.
    DM->Disconnect();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int wells = argc > 1 ? std::atoi(argv[1]) : 200;
    QTemporaryDir dir;
    // Declared after dir and therefore destroyed before it, so the directory is still there while
    // the program object is taken down.
    const TBenchProgram program(dir);
    int rc = 0;
    try {
        const QString paramFile = dir.filePath(QStringLiteral("teisparams.sqlite"));
        writeTeisParams(paramFile);
        // The list is loaded once and shared by both database runs, which only read it. It has to
        // outlive them because the exporter is given its address.
        TTeisParams params;
        QString error;
        if (!params.LoadFrom(paramFile, error))
            throw std::runtime_error(error.toStdString());
        onSqlite(dir, {QStringLiteral("bench.sqlite")}, [&](std::vector<TBenchDatabase>& dbs) {
            // DataSource and Setup come from the same entry: one is what the program connects to,
            // the other the connection that fills it.
            bench("SQLite", dbs[0].DataSource, QStringLiteral("SQLITE"), dbs[0].Setup, dir.path(), params, wells);
        });
        onPostgres(QStringLiteral("bench_teis2"), 1, [&](std::vector<TBenchDatabase>& dbs) {
            bench("PostgreSQL", dbs[0].DataSource, QStringLiteral("POSTGRESQL"), dbs[0].Setup, dir.path(), params,
                  wells);
        });
    } catch (const std::exception& e) {
        // One exception ends the whole benchmark: a failure on SQLite means PostgreSQL is not
        // tried, and the exit code becomes 1.
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        rc = 1;
    }
    return rc;
}
