// Which driver an ADO connection string reaches, without a server.
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AdoConnectionString, ProvidersMapToDrivers)
{
    QTemporaryDir dir;
    const QString sqlite = dir.filePath("p.sqlite");
    {
        TADOConnection c(QStringLiteral("Provider=SQLite;Data Source=%1").arg(sqlite));
        c.Open();
        c.Execute("create table x (a integer)");
    }
    const QString access = dir.filePath("a.mdb");
    QFile f(access);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(64, '\0'));
    f.close();

    struct Case { QString cs; TDatabaseKind kind; QString driver; QString database; bool error; };
    const Case cases[] = {
        {"Provider=SQLite;Data Source=" + sqlite, dkSQLite, "QSQLITE", sqlite, false},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + sqlite + ";Jet OLEDB:Database Password=pemlor", dkSQLite, "QSQLITE", sqlite, false},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + sqlite, dkSQLite, "QSQLITE", sqlite, false},
        {"Provider=MSDASQL.1;Persist Security Info=False;Data Source=aqx", dkPostgreSQL, "QODBC", "aqx;CommLog=0;Debug=0;UseServerSidePrepare=0", false},
        {"Provider=MSDASQL.1;Data Source=aqx;Initial Catalog=proj1", dkPostgreSQL, "QODBC", "aqx;Database=proj1;CommLog=0;Debug=0;UseServerSidePrepare=0", false},
        {"Provider=MSDASQL.1;Data Source=aqx;Initial Catalog=a;b=c", dkPostgreSQL, "QODBC", "aqx;Database=a;CommLog=0;Debug=0;UseServerSidePrepare=0", false},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.filePath("missing.mdb"), dkUnknown, "", "", true},
        {"Provider=Foo.1;Data Source=x", dkUnknown, "", "", true},
    };
    for (const Case& c : cases) {
        const TConnectionTarget t = TADOConnection::ResolveConnectionString(c.cs);
        EXPECT_EQ(!t.Error.isEmpty(), c.error) << c.cs.toStdString() << " " << t.Error.toStdString();
        if (c.error)
            continue;
        EXPECT_EQ(t.Kind, c.kind) << c.cs.toStdString();
        EXPECT_EQ(t.QtDriver, c.driver) << c.cs.toStdString();
        EXPECT_EQ(t.DatabaseName, c.database) << c.cs.toStdString();
    }
    // An Access file is readable only through MDB Tools; without it a German message.
    const TConnectionTarget a = TADOConnection::ResolveConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + access);
    EXPECT_EQ(a.Kind, dkAccess);
    EXPECT_TRUE(a.ReadOnly);
    if (a.QtDriver.isEmpty()) {
        EXPECT_TRUE(a.Error.contains("Access")) << a.Error.toStdString();
    }
}

TEST(AdoConnectionString, CredentialsStaySeparate)
{
    const TConnectionTarget t = TADOConnection::ResolveConnectionString(
        "Provider=MSDASQL.1;Data Source=aqx;User ID=u;Password=geheim;w;x=1");
    EXPECT_EQ(t.UserName, "u");
    EXPECT_EQ(t.DatabaseName, "aqx;CommLog=0;Debug=0;UseServerSidePrepare=0");
    EXPECT_FALSE(t.DatabaseName.contains("geheim"));
}

TEST(AdoConnectionString, DriverLogsAndServerPrepareStayOffUnlessTheDataSourceAsksForThem)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("odbc.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[aqx]\nDriver=PostgreSQL Unicode\n\n[Logged]\nDriver=PostgreSQL Unicode\ncommlog = 1\n"
            "UseServerSidePrepare=1\n");
    f.close();
    const QByteArray before = qgetenv("ODBCINI");
    qputenv("ODBCINI", QFile::encodeName(ini));
    const QString plain = TADOConnection::ResolveConnectionString("Provider=MSDASQL.1;Data Source=aqx").DatabaseName;
    const QString logged = TADOConnection::ResolveConnectionString("Provider=MSDASQL.1;Data Source=logged").DatabaseName;
    if (before.isEmpty())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", before);
    EXPECT_EQ(plain, "aqx;CommLog=0;Debug=0;UseServerSidePrepare=0");
    EXPECT_EQ(logged, "logged;Debug=0"); // its own CommLog and prepare settings are kept
}

TEST(AdoConnection, SQLiteRunsInWalMode)
{
    QTemporaryDir dir;
    TADOConnection c(QStringLiteral("Provider=SQLite;Data Source=%1").arg(dir.filePath("w.sqlite")));
    c.Open();
    EXPECT_EQ(c.ExecuteScalar("pragma journal_mode").toString().toLower(), "wal");
    EXPECT_EQ(c.ExecuteScalar("pragma synchronous").toInt(), 1);
}

TEST(AdoConnectionString, ServerProvidersNeedTheirOdbcDriver)
{
    struct Case { const char* cs; TDatabaseKind kind; const char* server; };
    const Case cases[] = {
        {"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=aqx;User ID=sa;Password=x", dkSqlServer, "SQL Server"},
        {"Provider=SQLNCLI11;Data Source=srv;Initial Catalog=aqx", dkSqlServer, "SQL Server"},
        {"Provider=MSOLEDBSQL;Data Source=srv", dkSqlServer, "SQL Server"},
        {"Provider=OraOLEDB.Oracle.1;Data Source=orcl", dkOracle, "Oracle"},
        {"Provider=MSDAORA.1;Data Source=orcl", dkOracle, "Oracle"},
    };
    for (const Case& c : cases) {
        const TConnectionTarget t = TADOConnection::ResolveConnectionString(c.cs);
        EXPECT_EQ(t.Kind, c.kind) << c.cs;
        if (t.QtDriver.isEmpty()) {
            // No driver here: a German message naming the server, and opening fails with it.
            EXPECT_TRUE(t.Error.contains(c.server)) << c.cs << " " << t.Error.toStdString();
            TADOConnection con(c.cs);
            try {
                con.Open();
                ADD_FAILURE() << "opened without a driver: " << c.cs;
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Message(), t.Error);
            }
            EXPECT_FALSE(con.Connected());
        } else {
            EXPECT_EQ(t.QtDriver, "QODBC") << c.cs;
            EXPECT_TRUE(t.Error.isEmpty()) << c.cs;
            EXPECT_TRUE(t.DatabaseName.startsWith("DRIVER=")) << c.cs;
        }
    }
}
