// The dataset layer beside bare QSqlQuery work on the same connection:
// - a walk of a 100,000-row query through the dataset beside a bare
//   QSqlQuery walk of the same rows, plus 1,000 Locates;
// - 10,000 opens of a one-row query through the dataset (parameter bound, the
//   way the program reads single records) beside a bare QSqlQuery that
//   prepares, binds, runs and reads the same select each time; and 10,000
//   opens of one-row statements whose text changes with every open (key
//   values in the text, as the record look-ups build them) beside the bare
//   query running the same texts.
// SQLite always, PostgreSQL too when the test server's ODBC data source is
// announced (ORVILEX_PG_DSN, as scripts/test exports it). Prints times and
// the ratios dataset/bare; the bare figures are the floor of the same run.
//
//   bench_dataset_walk [rows] [opens]
#include "db/betteradodataset.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/adorecordset.h"
#include "platform/ado/parameters.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Each measurement runs a few times and the best time counts, so a busy
// machine disturbs the comparison less.
const int Rounds = 3;

void fill(TADOConnection& con, int rows)
{
    con.Execute("create table w (ID integer primary key, KennNr varchar(30), Wert double precision, Datum timestamp)");
    con.BeginTrans();
    {
        QSqlQuery q(con.Database());
        q.prepare("insert into w values (?, ?, ?, ?)");
        for (int i = 1; i <= rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("B%1").arg(i));
            q.bindValue(2, i * 0.25);
            q.bindValue(3, con.BindValue(QDateTime(QDate(2010, 1, 1), QTime(i % 24, i % 60), Qt::UTC)));
            q.exec();
        }
    }
    con.CommitTrans();
    if (con.IsPostgreSQL())
        con.Execute("analyze w");
}

void walk(const char* name, TADOConnection& con, int rows)
{
    const QString sql = QStringLiteral("select ID, KennNr, Wert, Datum from w order by ID");
    double sumBare = 0;
    const double bareMs = benchsupport::bestMs(Rounds, [&] {
        sumBare = 0;
        QSqlQuery q(con.Database());
        q.setForwardOnly(true);
        q.exec(sql);
        while (q.next()) {
            sumBare += q.value(0).toInt() + q.value(2).toDouble() + q.value(1).toString().size()
                + (q.value(3).isNull() ? 0 : 19);
        }
    });

    double sumDs = 0;
    TBetterADODataSet ds(&con);
    ds.SetCommandText(sql);
    QElapsedTimer opening;
    double openMs = 0;
    double bestRound = -1;
    const double dsMs = benchsupport::bestMs(Rounds, [&] {
        ds.Close();
        sumDs = 0;
        opening.start();
        ds.Open();
        const double opened = opening.nsecsElapsed() / 1e6;
        TField* id = ds.FieldByName("ID");
        TField* kenn = ds.FieldByName("KennNr");
        TField* wert = ds.FieldByName("Wert");
        TField* datum = ds.FieldByName("Datum");
        while (!ds.Eof()) {
            sumDs += id->AsInteger() + wert->AsFloat() + kenn->AsString().size() + (datum->AsDateTime() > 0 ? 19 : 0);
            ds.Next();
        }
        const double round = opening.nsecsElapsed() / 1e6;
        if (bestRound < 0 || round < bestRound) {
            bestRound = round;
            openMs = opened;
        }
    });

    QElapsedTimer t;
    t.start();
    int found = 0;
    for (int i = 0; i < 1000; ++i)
        found += ds.Locate("ID", (i * 97) % rows + 1, {}) ? 1 : 0;
    const double locMs = t.nsecsElapsed() / 1e6;

    const double perRow = double(ds.Recordset()->MemoryUsage()) / rows;
    std::printf("%s: walk of %d rows (best of %d walks each)\n", name, rows, Rounds);
    std::printf("  bare QSqlQuery walk:       %8.1f ms\n", bareMs);
    std::printf("  dataset open + walk:       %8.1f ms (of which open %.1f ms)\n", dsMs, openMs);
    std::printf("  ratio dataset/bare:        %8.2f (target <= 2)\n", bareMs > 0 ? dsMs / bareMs : 0.0);
    std::printf("  1000 Locates:              %8.1f ms (%d found)\n", locMs, found);
    std::printf("  memory per row:            %8.0f bytes\n", perRow);
    std::printf("  checksums:                 %.0f %.0f\n", sumBare, sumDs);
}

void opens(const char* name, TADOConnection& con, int rows, int count)
{
    auto idOf = [rows](int i) { return (i * 7919) % rows + 1; };

    // One statement text, the key bound as a parameter.
    const QString bound = QStringLiteral("select ID, KennNr, Wert, Datum from w where ID=:ID");
    const QString boundBare = QStringLiteral("select ID, KennNr, Wert, Datum from w where ID=?");
    double sumBare = 0, sumDs = 0;
    const double bareMs = benchsupport::bestMs(Rounds, [&] {
        sumBare = 0;
        for (int i = 0; i < count; ++i) {
            QSqlQuery q(con.Database());
            q.setForwardOnly(true);
            q.prepare(boundBare);
            q.bindValue(0, idOf(i));
            q.exec();
            if (q.next())
                sumBare += q.value(0).toInt() + q.value(1).toString().size();
        }
    });
    TBetterADODataSet ds(&con);
    ds.SetCommandText(bound);
    if (TParameter* p = ds.Parameters().FindParam("ID"))
        p->DataType = ftInteger;
    const double dsMs = benchsupport::bestMs(Rounds, [&] {
        sumDs = 0;
        for (int i = 0; i < count; ++i) {
            ds.Close();
            ds.Parameters().ParamByName("ID")->SetAsInteger(idOf(i));
            ds.Open();
            if (!ds.IsEmpty())
                sumDs += ds.FieldByName("ID")->AsInteger() + ds.FieldByName("KennNr")->AsString().size();
        }
        ds.Close();
    });

    // A new statement text for every open (the key in the text).
    const QString literal = QStringLiteral("select ID, KennNr, Wert, Datum from w where ID=%1");
    double sumLitBare = 0, sumLitDs = 0;
    const double litBareMs = benchsupport::bestMs(Rounds, [&] {
        sumLitBare = 0;
        for (int i = 0; i < count; ++i) {
            QSqlQuery q(con.Database());
            q.setForwardOnly(true);
            q.exec(literal.arg(idOf(i)));
            if (q.next())
                sumLitBare += q.value(0).toInt() + q.value(1).toString().size();
        }
    });
    TBetterADODataSet lit(&con);
    const double litDsMs = benchsupport::bestMs(Rounds, [&] {
        sumLitDs = 0;
        for (int i = 0; i < count; ++i) {
            lit.Close();
            lit.SetCommandText(literal.arg(idOf(i)));
            lit.Open();
            if (!lit.IsEmpty())
                sumLitDs += lit.FieldByName("ID")->AsInteger() + lit.FieldByName("KennNr")->AsString().size();
        }
        lit.Close();
    });

    std::printf("%s: %d one-row opens (best of %d runs each)\n", name, count, Rounds);
    std::printf("  bound key:   bare QSqlQuery %8.1f ms = %.4f ms/open | dataset %8.1f ms = %.4f ms/open | "
                "ratio %.2f (target <= 2)\n",
                bareMs, bareMs / count, dsMs, dsMs / count, bareMs > 0 ? dsMs / bareMs : 0.0);
    std::printf("  key in text: bare QSqlQuery %8.1f ms = %.4f ms/open | dataset %8.1f ms = %.4f ms/open | "
                "ratio %.2f\n",
                litBareMs, litBareMs / count, litDsMs, litDsMs / count, litBareMs > 0 ? litDsMs / litBareMs : 0.0);
    std::printf("  checksums:   %.0f %.0f %.0f %.0f\n", sumBare, sumDs, sumLitBare, sumLitDs);
}

void runAll(const char* name, TADOConnection& con, int rows, int count)
{
    fill(con, rows);
    walk(name, con, rows);
    opens(name, con, rows, count);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    QTemporaryDir dir;
    const benchsupport::TConnectionRun run = [&](TADOConnection& con, const char* label, const QString&) {
        runAll(label, con, rows, count);
    };
    benchsupport::onSqlite(dir, run);
    benchsupport::onPostgres(run);
    return 0;
}
