// Database format from connection strings and the connection-information
// object.
#include "db/dbformat.h"
#include "platform/ado/adoconnection.h"
#include "support/awkwardnames.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The format depends on the whole string, not just its Provider item: the MSDASQL row with
// "Microsoft.Jet.OLEDB" in its Extended Properties yields MSACCESS. A string that names no known
// provider, or an empty one, yields an empty format.
TEST(GetDBFormat, ProviderTableInOrder)
{
    const struct {
        const char* connectionString;
        const char* format;
    } cases[] = {
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\Daten\\AQUENTA.mdb;Persist Security Info=False", "MSACCESS"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Projects.mdb", "MSACCESS"},
        {"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=aqx", "MSSQL"},
        {"Provider=SQLNCLI11;Data Source=srv", "MSSQL"},
        {"Provider=SQLNCLI10.1;Data Source=srv", "MSSQL"},
        {"Provider=MSOLEDBSQL;Data Source=srv", "MSSQL"},
        {"Provider=sibprovider;ibole=1", "FIREBIRD"},
        {"Provider=OraOLEDB.Oracle.1;Data Source=orcl", "ORACLE"},
        {"Provider=MSDAORA.1;Data Source=orcl", "ORACLE"},
        {"Provider=Microsoft.SQLSERVER.CE.OLEDB.3.5;Data Source=x.sdf", "MSSQLCE"},
        // PostgreSQL projects through the ODBC provider read as MYSQL.
        {"Provider=MSDASQL.1;Persist Security Info=False;Data Source=orvilex_test;Initial Catalog=aqx", "MYSQL"},
        {"Provider=SQLite;Data Source=/tmp/AQUENTA.sqlite", "SQLITE"},
        // The earlier row wins when two providers are named.
        {"Provider=SQLOLEDB;Data Source=MSDAORA-host", "MSSQL"},
        {"Provider=MSDASQL.1;Data Source=x;Extended Properties=\"Microsoft.Jet.OLEDB\"", "MSACCESS"},
        {"File Name=C:\\Verbindung.udl", ""},
        {"", ""},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed connection string tells
    // which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(GetDBFormat(c.connectionString), c.format) << c.connectionString;
}

TEST(ConnectionStringItem, FirstItemBeginningWithTheKey)
{
    const QString cs = "Provider=SQLOLEDB.1;Password=geheim;User ID=sa;Data Source=srv;Initial Catalog=aqx";
    // The key is written in small letters here while the string has "Data Source", so keys must
    // match without regard to letter case.
    EXPECT_EQ(ConnectionStringItem(cs, "data source"), "srv");
    EXPECT_EQ(ConnectionStringItem(cs, "Password"), "geheim");
    // A key that is absent gives an empty string, not an error.
    EXPECT_EQ(ConnectionStringItem(cs, "Port"), "");
    // The whole value, "=" in it included; a quoted one with ";" in it whole.
    EXPECT_EQ(ConnectionStringItem("Extended Properties=a=b;x=1", "Extended Properties"), "a=b");
    // The enclosing quotes are dropped from the result, and the ";" between them does not end the
    // item.
    EXPECT_EQ(ConnectionStringItem("Extended Properties=\"DSN=x;UID=y\";x=1", "Extended Properties"), "DSN=x;UID=y");
}

TEST(TDBInfo, AccessFileUnderAnyNameIsTheDatabaseName)
{
    for (const QString& name : testsupport::AwkwardNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString file = "C:\\Daten\\" + name + "\\AQUENTA.mdb";
        TDBInfo info;
        // This is a round trip: whatever quoting ConnectionStringValue applies to the path,
        // SetConnString has to undo, so that DBName equals the original file and the password item
        // after it is still found.
        info.SetConnString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + TADOConnection::ConnectionStringValue(file)
                           + ";Jet OLEDB:Database Password=pw");
        EXPECT_EQ(info.DBFormat(), "MSACCESS");
        EXPECT_EQ(info.DBName(), file);
        EXPECT_EQ(info.DBPassword(), "pw");
    }
}

TEST(TDBInfo, SqlServerStringGivesServerDatabaseUserPassword)
{
    TDBInfo info;
    info.SetConnString("Provider=SQLOLEDB.1;Password=geheim;Persist Security Info=True;User ID=sa;"
                       "Initial Catalog=AQX_Daten;Data Source=SRV01\\SQLEXPRESS");
    EXPECT_EQ(info.DBFormat(), "MSSQL");
    // For SQL Server, Data Source is the server and Initial Catalog the database; for Access, Data
    // Source is the database file itself.
    EXPECT_EQ(info.DBServer(), "SRV01\\SQLEXPRESS");
    EXPECT_EQ(info.DBName(), "AQX_Daten");
    EXPECT_EQ(info.DBUser(), "sa");
    EXPECT_EQ(info.DBPassword(), "geheim");
    // Without a port in the string the number is 0.
    EXPECT_EQ(info.DBPort(), 0);
}

TEST(TDBInfo, AccessStringTakesTheDatabasePassword)
{
    TDBInfo info;
    // Both password items are present with different values, so the check for "pw" proves that the
    // Jet item is taken over the plain Password.
    info.SetConnString("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\a.mdb;Password=x;"
                       "Jet OLEDB:Database Password=pw");
    EXPECT_EQ(info.DBFormat(), "MSACCESS");
    EXPECT_EQ(info.DBName(), "C:\\a.mdb");
    EXPECT_EQ(info.DBServer(), "");
    EXPECT_EQ(info.DBPassword(), "pw");
}

TEST(TDBInfo, OdbcDataSourceIsLookedUpInOdbcIni)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("odbc.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section "other" comes first with a wrong server, so taking the first Servername found
    // would fail. The blanks around "=" must not end up in the values.
    f.write("[other]\nServername=wrong\n\n[AquentaDSN]\nDriver = PostgreSQL Unicode\n"
            "Servername = dbhost\nDatabase = aqx_projekt\nPort = 5433\n");
    // Closing flushes the buffered text to disk before the look-up reads the file.
    f.close();
    // The variable belongs to the whole process, so its old value is kept for the end of the test.
    // The only ASSERT stands before the change; the later EXPECT checks do not return early and
    // skip the restoring.
    const QByteArray saved = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.toLocal8Bit());

    TDBInfo info;
    // The data source name differs from the section [AquentaDSN] in letter case and must still be
    // found.
    info.SetConnString("Provider=MSDASQL.1;Persist Security Info=False;Data Source=aquentadsn;User ID=u");
    EXPECT_EQ(info.DBFormat(), "MYSQL");
    EXPECT_EQ(info.DBServer(), "dbhost");
    EXPECT_EQ(info.DBName(), "aqx_projekt");
    EXPECT_EQ(info.DBPort(), 5433);
    EXPECT_EQ(info.DBUser(), "u");

    // Reusing the same object shows that server, name and port from the previous string are
    // cleared when the new data source is not found.
    info.SetConnString("Provider=MSDASQL.1;Data Source=unknown_dsn");
    EXPECT_EQ(info.DBServer(), "");
    EXPECT_EQ(info.DBName(), "");
    EXPECT_EQ(info.DBPort(), 0);

    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing, so isNull tells whether to remove it or write it back.
    if (saved.isNull())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", saved);
}

} // namespace
