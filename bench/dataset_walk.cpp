// Walk of a 100,000-row query through the dataset beside a bare QSqlQuery
// walk of the same rows, plus 1,000 Locates. Prints times, ratio and memory.
#include "db/betteradodataset.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/adorecordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int rows = 100000;
    TADOConnection con(QStringLiteral("Provider=SQLite;Data Source=%1").arg(dir.filePath("bench.sqlite")));
    con.Open();
    con.Execute("create table w (ID integer primary key, KennNr varchar(30), Wert double precision, Datum timestamp)");
    con.BeginTrans();
    {
        QSqlQuery q(con.Database());
        q.prepare("insert into w values (?, ?, ?, ?)");
        for (int i = 1; i <= rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("B%1").arg(i));
            q.bindValue(2, i * 0.25);
            q.bindValue(3, QStringLiteral("2010-01-01 %1:%2:00").arg(i % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')));
            q.exec();
        }
    }
    con.CommitTrans();
    const QString sql = QStringLiteral("select ID, KennNr, Wert, Datum from w order by ID");

    // Each walk runs a few times and the best time counts, so a busy machine
    // disturbs the comparison less.
    const int rounds = 3;
    QElapsedTimer t;
    qint64 bareMs = -1;
    double sumBare = 0;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        sumBare = 0;
        QSqlQuery q(con.Database());
        q.setForwardOnly(true);
        q.exec(sql);
        while (q.next()) {
            sumBare += q.value(0).toInt() + q.value(2).toDouble() + q.value(1).toString().size()
                + q.value(3).toString().size();
        }
        const qint64 ms = t.elapsed();
        bareMs = bareMs < 0 ? ms : std::min(bareMs, ms);
    }

    qint64 dsMs = -1, openMs = -1;
    double sumDs = 0;
    TBetterADODataSet ds(&con);
    ds.SetCommandText(sql);
    for (int r = 0; r < rounds; ++r) {
        ds.Close();
        t.start();
        sumDs = 0;
        ds.Open();
        const qint64 opened = t.elapsed();
        TField* id = ds.FieldByName("ID");
        TField* kenn = ds.FieldByName("KennNr");
        TField* wert = ds.FieldByName("Wert");
        TField* datum = ds.FieldByName("Datum");
        while (!ds.Eof()) {
            sumDs += id->AsInteger() + wert->AsFloat() + kenn->AsString().size() + (datum->AsDateTime() > 0 ? 19 : 0);
            ds.Next();
        }
        const qint64 ms = t.elapsed();
        if (dsMs < 0 || ms < dsMs) {
            dsMs = ms;
            openMs = opened;
        }
    }

    t.start();
    int found = 0;
    for (int i = 0; i < 1000; ++i)
        found += ds.Locate("ID", (i * 97) % rows + 1, {}) ? 1 : 0;
    const qint64 locMs = t.elapsed();

    const double perRow = double(ds.Recordset()->MemoryUsage()) / rows;
    std::printf("rows: %d (best of %d walks each)\n", rows, rounds);
    std::printf("bare QSqlQuery walk:       %lld ms\n", static_cast<long long>(bareMs));
    std::printf("dataset open + walk:       %lld ms\n", static_cast<long long>(dsMs));
    std::printf("ratio dataset/bare:        %.2f (target <= 2)\n", bareMs > 0 ? double(dsMs) / double(bareMs) : 0.0);
    std::printf("  of which open:           %lld ms\n", static_cast<long long>(openMs));
    std::printf("1000 Locates:              %lld ms (%d found)\n", static_cast<long long>(locMs), found);
    std::printf("memory per row:            %.0f bytes\n", perRow);
    std::printf("checksums:                 %.0f %.0f\n", sumBare, sumDs);
    return 0;
}
