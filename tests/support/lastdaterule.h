#pragma once
// The rule every writer of a well's last sampling date (LetzteBeprobung) or
// last level date (LetzteMessung) keeps, as one table of cases: an empty
// stored date takes the run's date, an earlier one moves forward to it, the
// same or a later one stays, and the events (or levels) a run finds already
// stored count as well as those it writes. An event found a few seconds
// off the file's time counts with the time it is stored at, the time of an
// event that exists: its stored time is moved 7 seconds back for one more
// run (and moved again afterwards).
//
//   testsupport::expectLastDateRule(*db, 3, "LetzteBeprobung", "2024-06-12 10:30:00",
//                                   [&] { runTheImport(); });
//
// `write` runs the writer once (an import of the same file each time); the
// first run writes the events, the later ones find them.

#include "testdb.h"

#include <QDateTime>

#include <functional>

namespace testsupport {

inline void expectLastDateRule(const TestDatabase& db, int wellID, const QString& column, const QString& runDate,
                               const std::function<void()>& write)
{
    const QString later = QStringLiteral("2099-12-31 00:00:00");
    const QString earlier = QStringLiteral("1999-01-01 00:00:00");
    struct Case {
        const char* what;
        QString stored; // empty: NULL
        QString expected;
    } cases[] = {
        {"empty, the run writes the events", QString(), runDate},
        {"empty, the run finds the events", QString(), runDate},
        {"an earlier date moves forward", earlier, runDate},
        {"a later date stays", later, later},
        {"the same date stays", runDate, runDate},
    };
    const QString select = QStringLiteral("select %1 from AQX_MSStamm where ID=%2").arg(column).arg(wellID);
    const auto store = [&](const QString& date) {
        db.exec(QStringLiteral("update AQX_MSStamm set %1=%2 where ID=%3")
                    .arg(column, date.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + date + QLatin1Char('\''))
                    .arg(wellID));
    };
    for (const Case& c : cases) {
        store(c.stored);
        write();
        EXPECT_EQ(db.scalar(select), c.expected) << c.what << " (" << column.toStdString() << " of well " << wellID << ")";
    }
    if (column != QLatin1String("LetzteBeprobung"))
        return;
    // A naive date-time: counted in UTC, so no time zone moves it.
    const QDateTime run(QDate::fromString(runDate.left(10), QStringLiteral("yyyy-MM-dd")),
                        QTime::fromString(runDate.mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC);
    const QString stored = run.addSecs(-7).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const auto moveEvents = [&](const QString& from, const QString& to) {
        db.exec(QStringLiteral("update AQX_MeasDate set MessDatum='%1' where MesstellenID=%2 and MessDatum='%3'")
                    .arg(to)
                    .arg(wellID)
                    .arg(from));
    };
    moveEvents(runDate, stored);
    store(QString());
    write();
    EXPECT_EQ(db.scalar(select), stored) << "an event found 7 seconds off the file's time ("
                                         << column.toStdString() << " of well " << wellID << ")";
    moveEvents(stored, runDate);
}

} // namespace testsupport
