// LANU export of 200 wells with 10 years of monthly samples of 20 parameters
// (480,000 analyses, 24,000 sample-property lines) from a project database
// built from schema/: SQLite always, PostgreSQL when the test server's ODBC
// data source is announced (ORVILEX_PG_DSN, as scripts/test exports it).
// Prints the run time and lines per second beside the floor of the same run:
// one bare QSqlQuery join over the same rows that formats the same lines.
//
//   bench_lanu_export [wells]
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/textexportwriter.h"
#include "export/lanu/lanuexport.h"
#include "db/betteradodataset.h"
#include "lib/integerlist.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/memtableeh.h"
#include "platform/text/ansitext.h"
#include "platform/ui/progress.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace benchsupport;

// These two fix the size of the data: 10 * 12 = 120 samples per well and 120 * 20 = 2,400
// analyses. The export period in runOne is written out as 2010 to 2019, so a change of Years must
// be carried over there.
const int Years = 10;
const int Parameters = 20;

// Writes all rows in one transaction. Wells get the IDs 1 to wells, and wellTable and the ID list
// in runOne count the same way, so the numbering here must stay dense. The tables must exist
// already and be empty.
void fill(TADOConnection& con, int wells)
{
    con.BeginTrans();
    {
        // Each inserter sits in its own block, so it is destroyed before CommitTrans and whatever
        // it does on destruction still belongs to the transaction.
        TBlockInserter w(con, "INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES ");
        for (int i = 1; i <= wells; ++i)
            w.Add(QString("(%1, 'GW-%2', 'SH-%2', 'Messstelle %1')").arg(i).arg(i, 4, 10, QChar('0')));
    }
    {
        TBlockInserter p(con, "INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, AllowNegative) VALUES ");
        // Odd parameters get AllowNegative 'N', even ones 'J'. The name carries two digits, so
        // sorting by ParameterName also sorts by number: 'Parameter 02' comes before 'Parameter
        // 10'.
        for (int i = 1; i <= Parameters; ++i)
            p.Add(QString("(%1, 'P%1', 'Parameter %2', '%3')").arg(i).arg(i, 2, 10, QChar('0')).arg(i % 2 ? "N" : "J"));
    }
    {
        TBlockInserter m(con, "INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES ");
        TBlockInserter a(con, "INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES ");
        TBlockInserter s(con, "INSERT INTO AQX_Proben (DatumID, Truebung, Geruch) VALUES ");
        int id = 0;
        for (int well = 1; well <= wells; ++well) {
            for (int month = 0; month < Years * 12; ++month) {
                // The sample ID runs on across the wells: month 0 of well 2 is sample 121. Month 0
                // gives 2010-01-15 and month 119 gives 2019-12-15, with hours from 08 to 15
                // depending on the well.
                ++id;
                m.Add(QString("(%1, %2, '%3-%4-15 %5:30:00', '0')")
                          .arg(id)
                          .arg(well)
                          .arg(2010 + month / 12)
                          .arg(month % 12 + 1, 2, 10, QChar('0'))
                          .arg(8 + well % 8, 2, 10, QChar('0')));
                for (int p = 1; p <= Parameters; ++p) {
                    // Every fifth parameter is negative. Of these, 5 and 15 do not allow negative
                    // values while 10 and 20 do, so both cases occur. Sample 1 with parameter 5
                    // gives -(0.25 + 0.125) = -0.375. No value is zero, because 0.05 * p is at
                    // least 0.05.
                    const double v = (p % 5 == 0 ? -1 : 1) * (0.05 * p + (id % 97) * 0.125);
                    a.Add(QString("(%1, %2, %3, 'mg/l', '%4', 'N')").arg(id).arg(p).arg(v, 0, 'f', 3).arg(p == 7 ? 1 : 0));
                }
                s.Add(QString("(%1, 'klar', 'ohne')").arg(id));
            }
        }
    }
    con.CommitTrans();
}

// The well list handed to the export. KennNr and ID must match what fill wrote for the same
// number. The caller owns the table and passes on a bare pointer, so it has to outlive the run.
std::unique_ptr<TMemTableEh> wellTable(int wells)
{
    auto t = std::make_unique<TMemTableEh>();
    t->FieldDefs().Add("KennNr", ftString, 30);
    t->FieldDefs().Add("ID", ftInteger);
    t->CreateDataSet();
    for (int i = 1; i <= wells; ++i)
        t->AppendRecord({QString("GW-%1").arg(i, 4, 10, QChar('0')), i});
    return t;
}

void runOne(const char* name, TADOConnection& con, const QString& format, const QString& dir, int wells)
{
    QElapsedTimer t;
    t.start();
    fill(con, wells);
    const qint64 fillMs = t.elapsed();

    auto table = wellTable(wells);
    TIntegerList ids;
    for (int i = 1; i <= wells; ++i)
        ids.Add(i);
    TLanuExportSettings s;
    s.OutputFile = dir + "/lanu_bench.txt";
    s.Range.Start = EncodeDate(2010, 1, 1);
    s.Range.End = EncodeDate(2019, 12, 31);
    TExportMessages messages;
    NullProgress progress;
    TLanuExport exporter(&con, format);

    // Restarted only after the table, IDs, settings and exporter are ready, so runMs covers
    // nothing but Run.
    t.restart();
    const TLanuExportResult r = exporter.Run(s, ids, table.get(), &messages, progress);
    const qint64 runMs = t.elapsed();
    if (!r.Written) {
        std::fprintf(stderr, "%s: export failed: %s\n", name, qPrintable(r.ErrorText));
        return;
    }

    // The floor: one bare join over the same rows (analyses, then the
    // sample properties), formatting the same lines.
    t.restart();
    // The floor's lines are collected here and only counted; they are not written to a file.
    TTextExportWriter floorLines;
    floorLines.Add(TLanuExport::HeaderLine());
    // The date and time texts of an event, formatted once per event as the
    // export does.
    QVariant lastDate;
    QString dateText, timeText;
    // Rows of one event follow each other in both queries, so the 20 analyses of a sample cost one
    // formatting. Two events with the same date may share the texts, since these depend on the
    // date alone.
    auto formatDate = [&](const QVariant& v) {
        if (v == lastDate)
            return;
        lastDate = v;
        QDateTime dt;
        if (v.typeId() == QMetaType::QString) {
            // A date that arrives as text is cut at fixed positions: '2010-01-15 09:30:00' has the
            // year at 0, the month at 5, the day at 8 and the time from 11. This t hides the timer
            // of the same name. UTC keeps the clock time free of daylight saving gaps.
            const QString t = v.toString();
            dt = QDateTime(QDate(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt()),
                           QTime(t.mid(11, 2).toInt(), t.mid(14, 2).toInt(), t.mid(17, 2).toInt()), Qt::UTC);
        } else {
            dt = v.toDateTime();
        }
        const TDateTime when = FromQDateTime(dt);
        dateText = FormatExportDate(when);
        timeText = FormatExportTime(when, true);
    };
    // The condition text depends on the database format and names the alias M, which both floor
    // queries must therefore use for AQX_MeasDate.
    const QString range = s.Range.SqlCondition(QStringLiteral("M.MessDatum"), TDateRangeBound::WholeEndDay, format);
    {
        QSqlQuery q(con.Database());
        q.setForwardOnly(true);
        // The test for null on Locked is needed because a comparison with null is not true in SQL,
        // and such rows would drop out with A.Locked<>'Y' alone.
        if (!q.exec(QStringLiteral("select W.KennNr, M.MessDatum, P.ParameterName, P.AllowNegative, A.Messwert, A.Zusatz, "
                                   "A.Einheit from AQX_MSStamm W, AQX_MeasDate M, AQX_Analysen A, AQX_Paramet P where "
                                   "M.MesstellenID=W.ID and M.Logger='0' and %1 and A.DatumID=M.ID and A.Zusatz in "
                                   "('0','1') and (A.Locked is null or A.Locked<>'Y') and P.ID=A.ParameterID order by "
                                   "W.ID, M.MessDatum, M.ID, P.ParameterName")
                        .arg(range))) {
            std::fprintf(stderr, "%s: floor query failed\n", name);
            return;
        }
        while (q.next()) {
            formatDate(q.value(1));
            floorLines.AddFields({q.value(0).toString(), q.value(2).toString(), dateText, timeText,
                                  TLanuExport::ValueText(q.value(4).toDouble(), q.value(5).toString(), q.value(3).toString()),
                                  q.value(6).toString()},
                                 ';');
        }
    }
    {
        QSqlQuery q(con.Database());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select W.KennNr, M.MessDatum, S.Truebung, S.Geruch from AQX_MSStamm W, AQX_MeasDate M, "
                              "AQX_Proben S where M.MesstellenID=W.ID and M.Logger='0' and %1 and S.DatumID=M.ID order by "
                              "W.ID, M.MessDatum, M.ID")
                   .arg(range));
        while (q.next()) {
            // A sample row holds both properties side by side and gives up to two lines. The empty
            // last field takes the place of the unit, so these lines have six fields like those of
            // the analyses.
            for (int c : {2, 3}) {
                const QString text = q.value(c).toString();
                if (!text.isEmpty()) {
                    formatDate(q.value(1));
                    floorLines.AddFields({q.value(0).toString(), c == 2 ? QStringLiteral("Trübung") : QStringLiteral("Geruch"),
                                          dateText, timeText, text, QString()},
                                         ';');
                }
            }
        }
    }
    const qint64 floorMs = t.elapsed();

    const double seconds = runMs / 1000.0;
    std::printf("%-10s wells %d, lines %d (floor %d), file %lld bytes\n", name, wells, r.LineCount, floorLines.Count(),
                static_cast<long long>(QFile(s.OutputFile).size()));
    std::printf("%-10s fill %.1f s | export %.2f s = %.0f lines/s | floor (one bare join, same lines) %.2f s | "
                "ratio export/floor %.2f (target <= 2)\n",
                name, fillMs / 1000.0, seconds, r.LineCount / (seconds > 0 ? seconds : 1e-9), floorMs / 1000.0,
                floorMs > 0 ? double(runMs) / double(floorMs) : 0.0);
    // The first database run is SQLite; the others are compared with it.
    static qint64 sqliteMs = -1;
    // The static value survives from one database run to the next. -1 means no run yet; 0 is a run
    // of under a millisecond, which cannot serve as a divisor and so prints no comparison.
    if (sqliteMs < 0)
        sqliteMs = runMs;
    else if (sqliteMs > 0)
        std::printf("%-10s export time against SQLite's: %.2f (target <= 2)\n", name, double(runMs) / double(sqliteMs));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int wells = argc > 1 ? std::atoi(argv[1]) : 200;
    QTemporaryDir dir;
    const TConnectionRun run = [&](TADOConnection& con, const char* label, const QString& format) {
        // The schema must come first, because fill inserts straight into its tables.
        runScript(con, schemaScript(format));
        runOne(label, con, format, dir.path(), wells);
    };
    onSqlite(dir, run);
    onPostgres(run);
    return 0;
}
