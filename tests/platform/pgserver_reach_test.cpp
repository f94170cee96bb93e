// Proves that tests reach the PostgreSQL server of scripts/test through the
// ODBC data source, the road the program itself takes to a server database.
#include "support/pgserver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

TEST(PgServerReach, PostgresThroughOdbcDsn)
{
    ORVILEX_REQUIRE_POSTGRES();
    const auto s = testsupport::pgServer();
    const QString dbName = testsupport::createPgDatabase("reach");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", "reach");
        // QODBC puts "DSN=" in front of a name holding neither DRIVER= nor SERVER=.
        db.setDatabaseName(QString("%1;Database=%2").arg(s->dsn, dbName));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("select current_database(), 6*7")) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), dbName);
        EXPECT_EQ(q.value(1).toInt(), 42);
        db.close();
    }
    QSqlDatabase::removeDatabase("reach");
    testsupport::dropPgDatabase(dbName);
}
