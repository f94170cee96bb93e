// Which driver an ADO connection string reaches, without a server; what a
// PostgreSQL connection learns of its project and asks of its session.
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"
#include "support/awkwardnames.h"
#include "support/testdb.h"

#include <QDir>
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

// A value is written so that it reads back whole: a path holding ";" or
// quotes goes in double quotes, every other one as it stands. Quoted values
// written by hand are read as ADO reads them.
TEST(AdoConnectionString, QuotedValuesAreReadWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : testsupport::AwkwardNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = dir.filePath(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/AQUENTA.sqlite");
        const QString value = TADOConnection::ConnectionStringValue(file);
        EXPECT_EQ(value == file, !name.contains(u';'));
        const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + value + QStringLiteral(";User ID=u");
        EXPECT_EQ(TADOConnection::ConnectionStringItem(cs, QStringLiteral("Data Source")), file);
        EXPECT_EQ(TADOConnection::ConnectionStringItem(cs, QStringLiteral("User ID")), "u");
        // The file opens under its name, and no file is made under a cut one.
        {
            TADOConnection c(cs);
            c.Open();
            c.Execute(QStringLiteral("create table x (a integer)"));
        }
        EXPECT_TRUE(QFileInfo(file).isFile());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    const struct {
        const char* cs;
        const char* dataSource;
        const char* next; // the item "x" behind it
    } cases[] = {
        {"Data Source=/d/a.sqlite;x=1", "/d/a.sqlite", "1"},
        {"Data Source = \"/d/a;b.sqlite\" ;x=1", "/d/a;b.sqlite", "1"},
        {"Data Source='/d/it''s; \"x\".sqlite';x=1", "/d/it's; \"x\".sqlite", "1"},
        {"Data Source=\"say \"\"hi\"\"\";x=1", "say \"hi\"", "1"},
        {"Data Source=a=b=c;x=1", "a=b=c", "1"},
        {"Data Source=\"\";x=1", "", "1"},
        // A quote not closed, or text behind the closing one: the value as it stands.
        {"Data Source=\"/d/a;x=1", "\"/d/a", "1"},
        {"Data Source=\"a\"b;x=1", "\"a\"b", "1"},
        {"x=1;Data Source", "", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cs);
        EXPECT_EQ(TADOConnection::ConnectionStringItem(QString::fromUtf8(c.cs), "data source"), QString::fromUtf8(c.dataSource));
        EXPECT_EQ(TADOConnection::ConnectionStringItem(QString::fromUtf8(c.cs), "X"), QString::fromUtf8(c.next));
    }

    // Setting the provider keeps a quoted value whole, ";Provider=" in it too.
    TADOConnection c(QStringLiteral("Provider=Foo;Data Source=")
                     + TADOConnection::ConnectionStringValue(QStringLiteral("/d/a;Provider=Bar")));
    c.SetProvider(QStringLiteral("SQLite"));
    EXPECT_EQ(c.ConnectionString(), "Provider=SQLite;Data Source=\"/d/a;Provider=Bar\"");
    EXPECT_EQ(c.Provider(), "SQLite");
}

// PostgreSQL: the project's schema is where the connection finds the
// project's tables, whatever the user's first schema is: public for a user
// whose own (empty) schema comes first in the search path, the schema a
// login's search path names for a project of its own there; the table look-
// ups read that schema. The session asks the server for short keepalive
// times, so the locks of a client that vanished go within minutes.
TEST(AdoConnectionPostgres, FindsTheProjectsSchemaAndKeepsTheSessionAlive)
{
    ORVILEX_REQUIRE_POSTGRES();
    testsupport::TestDatabase db(testsupport::DbKind::Postgres);
    db.exec(QStringLiteral("create schema second_project"));
    db.exec(QStringLiteral("create table second_project.AQX_MeasDate (ID integer, OnlyHere integer)"));
    const testsupport::PgLogin withSchema(QStringLiteral("alice"), db.databaseName(), true);
    const testsupport::PgLogin secondProject(QStringLiteral("carol"), db.databaseName(), false);
    db.exec(QStringLiteral("grant usage on schema second_project to %1").arg(secondProject.name()));
    db.exec(QStringLiteral("grant select on all tables in schema second_project to %1").arg(secondProject.name()));
    db.exec(QStringLiteral("alter role %1 in database %2 set search_path = second_project, public")
                .arg(secondProject.name(), db.databaseName()));
    const struct {
        QString user;
        QString schema;
        QString columnOnlyThere; // of AQX_MeasDate
    } cases[] = {
        {QString(), QStringLiteral("public"), QStringLiteral("Import_ID")},
        {withSchema.name(), QStringLiteral("public"), QStringLiteral("Import_ID")},
        {secondProject.name(), QStringLiteral("second_project"), QStringLiteral("OnlyHere")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        TADOConnection connection(db.connectionString());
        connection.SetUserName(c.user);
        connection.Open();
        EXPECT_EQ(connection.ProjectSchema(), c.schema);
        const TCatalogTable& table = connection.TableInfo(QStringLiteral("AQX_MeasDate"));
        EXPECT_TRUE(table.Exists);
        EXPECT_GE(table.IndexOf(c.columnOnlyThere), 0);
        QStringList tables;
        connection.GetTableNames(tables);
        EXPECT_TRUE(tables.contains(QStringLiteral("aqx_measdate")));
        EXPECT_EQ(tables.contains(QStringLiteral("aqx_msstamm")), c.schema == QLatin1String("public"));
        // Made unqualified where the project's schema is the first one, in
        // the project's schema otherwise.
        EXPECT_EQ(connection.ProjectObjectName(QStringLiteral("AQX_Imports")),
                  c.user == withSchema.name() ? QStringLiteral("\"public\".AQX_Imports") : QStringLiteral("AQX_Imports"));
        for (const auto& [setting, value] : {std::pair{"tcp_keepalives_idle", "60"},
                                             std::pair{"tcp_keepalives_interval", "10"},
                                             std::pair{"tcp_keepalives_count", "6"}})
            EXPECT_EQ(connection.ExecuteScalar(QStringLiteral("select current_setting('%1')").arg(QLatin1String(setting)))
                          .toString(),
                      QLatin1String(value))
                << setting;
    }
}
