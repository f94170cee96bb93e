// The transaction handler on real databases: failures with and without
// logging, batches that go on after a failed statement, failed commits, and
// the error log file.
#include "db/dbfixture.h"
#include "db/betteradodataset.h"
#include "db/transactionhandler.h"
#include "lib/directories.h"
#include "lib/versioninfo.h"
#include "platform/text/ansitext.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The error log keeps each message on one line.
QString oneLine(QString message)
{
    // The white space on both sides of a break goes with it, and a run of blank lines shrinks to
    // one space: "a \r\n\r\n  b" becomes "a b". The tests compare recorded errors with
    // MessageText() through this function, because the message itself may still hold its line
    // breaks.
    return message.replace(QRegularExpression("\\s*(\r\n|\n|\r)\\s*"), " ");
}

// The handler is a member, so it is destroyed only after TearDown has run and DbTest has cleaned
// up. TearDown therefore has to leave it with nothing to write. googletest also calls TearDown
// when SetUp returned early, so it has to work with a handler that never got a connection.
class TransactionHandlerDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure inside DbTest::SetUp only leaves that function, so without this
        // check the table would be created on a database that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The primary key is the tests' source of failures: inserting an ID a second time is
        // refused on each database.
        exec("create table T (ID integer not null primary key, Name varchar(20))");
        handler.SetConnection(con());
        handler.SetLogErrors(false);
    }
    void TearDown() override
    {
        handler.SetLogErrors(false); // nothing left to write at destruction
        // The clock and the executable path are set through free functions and outlive the
        // fixture; left in place, they would reach the tests that follow.
        SetNowProvider(nullptr);
        SetExecutablePath(QString());
        DbTest::TearDown();
    }
    // Points the executable into the test's folder, so log files land there.
    QString fakeExecutable()
    {
        // No such file is created. Only the path matters: its folder becomes the log folder and
        // its base name starts the log's file name.
        const QString exe = FDir.filePath("orvilex");
        SetExecutablePath(exe);
        return exe;
    }

    TTransactionHandler handler;
};

TEST_P(TransactionHandlerDb, FailureWithoutLoggingKeepsOnlyTheMessage)
{
    EXPECT_TRUE(handler.DoExecute("insert into T (ID, Name) values (1, 'a')"));
    EXPECT_FALSE(handler.DoExecute("insert into T (ID, Name) values (1, 'doppelt')"));
    EXPECT_FALSE(handler.MessageText().isEmpty());
    EXPECT_TRUE(handler.Errors().isEmpty());
    // HasErrors() stays false after a failed statement when logging is off, so callers in that
    // mode must go by the result of DoExecute.
    EXPECT_FALSE(handler.HasErrors());
    // Autocommit: the earlier statement stays, no transaction is left open.
    EXPECT_FALSE(handler.InTransaction());
    EXPECT_EQ(count("select count(*) from T"), 1);
    // A later success does not clear the message.
    const QString message = handler.MessageText();
    EXPECT_TRUE(handler.DoExecute("insert into T (ID, Name) values (2, 'b')"));
    EXPECT_EQ(handler.MessageText(), message);
}

TEST_P(TransactionHandlerDb, FailureWithLoggingRecordsMessageAndStatement)
{
    handler.SetLogErrors(true);
    EXPECT_FALSE(handler.DoExecute("insert into Fehlt (ID) values (1)"));
    EXPECT_EQ(handler.Errors(), QStringList({"Error: " + oneLine(handler.MessageText()), "insert into Fehlt (ID) values (1)"}));
    // A statement of several lines is recorded line by line.
    EXPECT_FALSE(handler.DoExecute("update Fehlt\r\nset ID = 2\nwhere ID = 1"));
    // mid(2) skips the message and the statement of the first failure. Both "\r\n" and "\n"
    // separate lines here, so this failure adds four entries: one message and three statement
    // lines.
    EXPECT_EQ(handler.Errors().mid(2), QStringList({"Error: " + oneLine(handler.MessageText()), "update Fehlt", "set ID = 2",
                                                    "where ID = 1"}));
    // Writing the switch empties the list, whichever value is written.
    handler.SetLogErrors(true);
    EXPECT_TRUE(handler.Errors().isEmpty());
}

TEST_P(TransactionHandlerDb, BatchWithFailingStatementCommitsTheOthers)
{
    handler.SetLogErrors(true);
    // Fatal on failure, because without an open transaction the statements below would commit one
    // by one and the checks would say nothing about a batch.
    ASSERT_TRUE(handler.StartEx());
    EXPECT_TRUE(handler.InTransaction());
    EXPECT_TRUE(handler.DoExecute("insert into T (ID, Name) values (1, 'a')"));
    EXPECT_FALSE(handler.DoExecute("insert into T (ID, Name) values (1, 'doppelt')"));
    EXPECT_TRUE(handler.InTransaction());
    EXPECT_TRUE(handler.DoExecute("insert into T (ID, Name) values (3, 'c')"));
    EXPECT_TRUE(handler.CommitEx());
    EXPECT_FALSE(handler.InTransaction());
    EXPECT_EQ(count("select count(*) from T"), 2);
    // Together with the count of 2, the sum 1 + 3 = 4 shows that the rows before and after the
    // failed statement were both kept.
    EXPECT_EQ(count("select sum(ID) from T"), 4);
    EXPECT_EQ(handler.Errors().size(), 2);
}

// psqlODBC by default rolls back a failed statement by itself; a data source
// set to leave that to the program (Protocol=7.4-0) shows that the handler's
// savepoints keep the batch alive: PostgreSQL would otherwise refuse every
// later statement of the transaction.
TEST(TransactionHandlerPostgres, BatchGoesOnWithoutTheDriversStatementRollback)
{
    ORVILEX_REQUIRE_POSTGRES();
    const QString iniPath = qEnvironmentVariable("ODBCINI");
    ASSERT_FALSE(iniPath.isEmpty());
    const QString dsn = testsupport::pgServer()->dsn;
    QStringList lines = ansitext::readLines(iniPath);
    QStringList section;
    bool in = false;
    // Collects the lines of the server's own section. Each header line decides anew whether
    // copying is on, so the next section ends it, and the header itself is not copied.
    for (const QString& line : lines) {
        if (line.trimmed().startsWith('['))
            in = line.trimmed().compare("[" + dsn + "]", Qt::CaseInsensitive) == 0;
        else if (in)
            section << line;
    }
    ASSERT_FALSE(section.isEmpty());
    // The copy gets a name of its own and the original sections stay in the list, so the old data
    // source name still resolves while ODBCINI points at the temporary file.
    lines << "" << "[" + dsn + "_nop]" << section << "Protocol=7.4-0";
    QTemporaryDir dir;
    const QString ini = dir.filePath("odbc.ini");
    ansitext::writeLines(ini, lines, false);
    const QByteArray savedIni = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.toLocal8Bit());

    const QString db = testsupport::createPgDatabase("h4nop");
    {
        // The inner block ends the handler before the connection, as it was declared later, and
        // both before the database is dropped: PostgreSQL refuses to drop a database that still
        // has sessions.
        TADOConnection con("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + dsn
                           + "_nop;Initial Catalog=" + db);
        con.Open();
        con.Execute("create table T (ID integer not null primary key)");
        TTransactionHandler handler;
        handler.SetConnection(&con);
        handler.SetLogErrors(false);
        ASSERT_TRUE(handler.StartEx());
        EXPECT_TRUE(handler.DoExecute("insert into T (ID) values (1)"));
        EXPECT_FALSE(handler.DoExecute("insert into T (ID) values (1)"));
        EXPECT_TRUE(handler.DoExecute("insert into T (ID) values (3)"));
        EXPECT_TRUE(handler.CommitEx());
        EXPECT_EQ(con.ExecuteScalar("select count(*) from T").toInt(), 2);
        con.Close();
    }
    qputenv("ODBCINI", savedIni);
    testsupport::dropPgDatabase(db);
}

TEST_P(TransactionHandlerDb, RollbackExDropsTheBatch)
{
    ASSERT_TRUE(handler.StartEx());
    EXPECT_TRUE(handler.DoExecute("insert into T (ID, Name) values (1, 'a')"));
    handler.RollbackEx();
    EXPECT_FALSE(handler.InTransaction());
    EXPECT_EQ(count("select count(*) from T"), 0);
}

TEST_P(TransactionHandlerDb, FailedCommitIsReported)
{
    if (!isPostgres())
        exec("PRAGMA foreign_keys = ON");
    exec("create table P (ID integer not null primary key)");
    exec("create table C (PID integer references P(ID) deferrable initially deferred)");
    handler.SetLogErrors(true);
    ASSERT_TRUE(handler.StartEx());
    // The deferred constraint is checked only at the commit.
    EXPECT_TRUE(handler.DoExecute("insert into C (PID) values (99)"));
    EXPECT_FALSE(handler.CommitEx());
    EXPECT_FALSE(handler.MessageText().isEmpty());
    // A failed commit has no statement text of its own, so the word COMMIT takes its place and the
    // record keeps its pair of entries.
    EXPECT_EQ(handler.Errors(), QStringList({"Error: " + oneLine(handler.MessageText()), "COMMIT"}));
    // SQLite leaves the transaction open when a deferred constraint stops the commit. The handler
    // must therefore have ended it by itself, which also removes the row with 99.
    EXPECT_FALSE(handler.InTransaction());
    EXPECT_EQ(count("select count(*) from C"), 0);
}

TEST_P(TransactionHandlerDb, OwnTransactionPerStatementWhenSwitchedOn)
{
    // Each DoExecute now opens and ends a transaction without StartEx; the failed second insert
    // leaves none open and does not touch the first row.
    handler.SetUseTransactions(true);
    EXPECT_TRUE(handler.DoExecute("insert into T (ID, Name) values (1, 'a')"));
    EXPECT_FALSE(handler.DoExecute("insert into T (ID, Name) values (1, 'b')"));
    EXPECT_FALSE(handler.InTransaction());
    EXPECT_EQ(count("select count(*) from T"), 1);
}

TEST_P(TransactionHandlerDb, ErrorLogFileHasHeaderPathAndTwoLinesPerFailure)
{
    const QString exe = fakeExecutable();
    // A fixed clock makes the file name predictable. Its parts are written without leading zeros:
    // 13:20:07 on 4 May 2021 gives 2021_5_4_13_20_7.
    SetNowProvider([] { return EncodeDateTime(2021, 5, 4, 13, 20, 7); });
    handler.SetLogErrors(true);
    // One statement with two rows of the same ID: it fails as a whole, even on the empty table.
    const QString sql1 = "insert into T (ID, Name) values (1, 'a'), (1, 'b')";
    const QString sql2 = "delete from Fehlt";
    EXPECT_FALSE(handler.DoExecute(sql1));
    const QString message1 = handler.MessageText();
    EXPECT_FALSE(handler.DoExecute(sql2));
    const QString message2 = handler.MessageText();

    EXPECT_EQ(handler.LogDir(), FDir.path() + "/");
    ASSERT_TRUE(handler.SaveLogFile());
    EXPECT_TRUE(handler.Errors().isEmpty());

    const QString path = FDir.filePath("orvilex_errors_2021_5_4_13_20_7.log");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList expected = {"Application: orvilex, Version: " + GetAppVersionText(), exe,
                                  "Error: " + oneLine(message1), sql1, "Error: " + oneLine(message2), sql2};
    // The file was opened without text mode, so this compares bytes, including the "\r\n" after
    // the last line.
    EXPECT_EQ(file.readAll(), ansitext::encode(expected.join("\r\n") + "\r\n"));
}

TEST_P(TransactionHandlerDb, ErrorLogGoesToAdministrationDirectoryWhenFolderIsNotWritable)
{
    fakeExecutable();
    SetNowProvider([] { return EncodeDateTime(2022, 12, 1, 8, 5, 0); });
    // These folders were never created, so the log cannot be written there whatever rights the
    // user running the test has.
    handler.SetLogDir(FDir.filePath("fehlt/nicht/da/"));
    handler.SetLogErrors(true);
    EXPECT_FALSE(handler.DoExecute("delete from Fehlt"));
    ASSERT_TRUE(handler.SaveLogFile());
    const QString path = AdminDirectory() + "/orvilex_errors_2022_12_1_8_5_0.log";
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // This log lands outside the test's folder, so it has to be removed by hand.
    QFile::remove(path);
}

TEST_P(TransactionHandlerDb, LogIsWrittenAtDestructionOnlyWhenFailuresWereRecorded)
{
    fakeExecutable();
    SetNowProvider([] { return EncodeDateTime(2023, 1, 2, 3, 4, 5); });
    const QString path = FDir.filePath("orvilex_errors_2023_1_2_3_4_5.log");
    {
        // The block's end runs the destructor, which is what is tested. Both handlers would write
        // to the same path under the fixed clock, so the quiet one has to come first.
        TTransactionHandler quiet;
        quiet.SetConnection(con());
        quiet.SetLogErrors(false);
        EXPECT_FALSE(quiet.DoExecute("delete from Fehlt"));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    {
        TTransactionHandler logging;
        logging.SetConnection(con());
        logging.SetLogErrors(true);
        EXPECT_FALSE(logging.DoExecute("delete from Fehlt"));
    }
    // Four lines: the application, the executable's path, the message and the statement.
    EXPECT_EQ(ansitext::readLines(path).size(), 4);
}

TEST_P(TransactionHandlerDb, ShowErrorLogShowsAndEmptiesTheList)
{
    ScriptedInteraction ui;
    handler.SetLogErrors(true);
    EXPECT_FALSE(handler.DoExecute("delete from Fehlt"));
    // Copied beforehand, because showing the log empties the list.
    const QStringList errors = handler.Errors();
    handler.ShowErrorLog();
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().at(0).caption, "Transaktionsprotokoll");
    EXPECT_EQ(ui.messageLists().at(0).lines, errors);
    EXPECT_TRUE(handler.Errors().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, TransactionHandlerDb, DbKinds(), DbKindName);

TEST(TransactionHandler, ClosedConnectionRunsNothing)
{
    QTemporaryDir dir;
    TADOConnection closed("Provider=SQLite;Data Source=" + dir.filePath("x.sqlite"));
    TTransactionHandler handler;
    handler.SetConnection(&closed);
    handler.SetLogErrors(true);
    EXPECT_FALSE(handler.DoExecute("create table T (ID integer)"));
    // False with an empty message tells a statement that was not run from one the database
    // refused.
    EXPECT_TRUE(handler.MessageText().isEmpty());
    EXPECT_TRUE(handler.Errors().isEmpty());
    // SQLite creates a missing file when it is opened, so its absence shows that DoExecute did not
    // open the connection by itself.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.sqlite")));
    handler.SetLogErrors(false);
}

TEST(TransactionHandler, SetEventsFillsOnlyMissingHooksOnItsConnection)
{
    TADOConnection mine("Provider=SQLite;Data Source=a.sqlite");
    TADOConnection other("Provider=SQLite;Data Source=b.sqlite");
    TBetterADODataSet own(&mine), foreign(&other);
    bool ownHandlerRan = false;
    // Set before SetEvents, so that the call further down can show that this hook was kept and not
    // replaced.
    own.BeforePost = [&](TDataSet*) { ownHandlerRan = true; };

    TTransactionHandler handler;
    handler.SetEvents(QList<TBetterADODataSet*>{&own, &foreign}, &mine);

    EXPECT_EQ(own.RefreshType, rtRequery);
    // The refresh type is set on both data sets; only the hooks depend on the connection passed
    // in.
    EXPECT_EQ(foreign.RefreshType, rtRequery);
    ASSERT_TRUE(own.BeforePost);
    own.BeforePost(&own);
    EXPECT_TRUE(ownHandlerRan);
    EXPECT_TRUE(own.AfterPost && own.BeforeDelete && own.AfterDelete && own.AfterCancel);
    EXPECT_FALSE(foreign.BeforePost || foreign.AfterPost || foreign.BeforeDelete || foreign.AfterDelete
                 || foreign.AfterCancel);
}

} // namespace
