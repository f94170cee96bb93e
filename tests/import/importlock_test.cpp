// Imports into one project database at the same time, on SQLite and
// PostgreSQL: the project's import lock shuts out a second holder on another
// connection and goes with the program that held it; a run that finds it
// taken shows its notice and starts once the other import ends, or writes
// nothing when the wait is stopped; a run whose import record is refused
// writes nothing and says why; two programs importing the same Lufa file at
// once write the rows of one import, and the second finds what the first
// wrote. Other imports are stood in for by a connection of the test holding
// the lock, or by the test's second program (orvilex-importchild).

#include "import/adis/adisimport.h"
#include "import/common/importlock.h"
#include "import/common/importmessages.h"
#include "import/common/importrun.h"
#include "import/gui/labimporttestsupport.h"
#include "import/labdues/labduesimport.h"
#include "import/lfwbayern/lfwbayernimport.h"
#include "import/lufa/lufaimport.h"
#include "import/niwadab/niwadabimport.h"
#include "import/octoware/octowareimport.h"
#include "import/rag/ragimport.h"
#include "import/stadtwerkekarlsruhe/stadtwerkekarlsruheimport.h"
#include "import/teis2/teis2import.h"
#include "import/teis3/importhelper.h"
#include "import/teis3/teis3importer.h"
#include "import/uisduesseldorf/uisduesseldorfimport.h"
#include "lib/waitwindow.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"
#include "support/diskconditions.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QThread>

#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::DbKind;

namespace {

// The wait window: the texts it showed, and a stop of the wait as the test
// says (onShow runs when it shows a text).
struct WaitScript {
    QStringList texts;
    bool abort = false;
    std::function<void(const QString&)> onShow;
};

class ScriptedWaitView final : public IWaitView {
public:
    explicit ScriptedWaitView(WaitScript* script) : FScript(script) {}
    void setAbortVisible(bool visible) override
    {
        if (visible)
            FScript->texts << QStringLiteral("<Abbruch>");
    }
    void showText(const QString& text) override
    {
        FScript->texts << text;
        if (FScript->onShow)
            FScript->onShow(text);
    }
    void ensureShown() override {}
    void setPercent(int) override {}
    int percent() const override { return 0; }
    bool Aborted() const override { return FScript->abort; }
    void bringToFront() override {}

private:
    WaitScript* FScript;
};

// The progress of a run: the texts it was given.
class TextProgress final : public IProgress {
public:
    void setMaximum(int) override {}
    void setPosition(int) override {}
    int position() const override { return 0; }
    void step() override {}
    void setCaption(const QString&) override {}
    void setText(const QString& text) override { texts << text; }
    bool Aborted() const override { return false; }
    void processMessages() override {}
    QStringList texts;
};

// The test's second program, its output read line by line.
class ChildProgram {
public:
    explicit ChildProgram(const QStringList& arguments)
    {
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.start(QStringLiteral(ORVILEX_IMPORTCHILD_PATH), arguments);
    }
    ~ChildProgram()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    // Reads until the line comes (true), or the program ends without it.
    bool waitForLine(const QString& line)
    {
        for (;;) {
            while (FProcess.canReadLine()) {
                const QString read = QString::fromUtf8(FProcess.readLine()).trimmed();
                FLines << read;
                if (read == line)
                    return true;
            }
            if (FProcess.state() == QProcess::NotRunning || !FProcess.waitForReadyRead(120000))
                return false;
        }
    }
    // Waits for the end; its lines.
    QStringList finish()
    {
        FProcess.waitForFinished(120000);
        while (FProcess.canReadLine())
            FLines << QString::fromUtf8(FProcess.readLine()).trimmed();
        const QString rest = QString::fromUtf8(FProcess.readAll()).trimmed();
        if (!rest.isEmpty())
            FLines << rest;
        return FLines;
    }
    QString errors() { return QString::fromUtf8(FProcess.readAllStandardError()); }
    void kill()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }

private:
    QProcess FProcess;
    QStringList FLines;
};

class ImportLock : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/lufa"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetWaitViewFactory([this] { return std::make_unique<ScriptedWaitView>(&wait); });
    }
    void TearDown() override
    {
        HideWait();
        SetWaitViewFactory(nullptr);
        other.reset();
        LabImportTest::TearDown();
    }

    // A second connection to the project, as another program has it.
    TADOConnection& otherConnection()
    {
        if (!other) {
            other = std::make_unique<TADOConnection>(db->connectionString());
            other->Open();
        }
        return *other;
    }
    QStringList childArguments(const QString& mode) const
    {
        return {mode, db->dbFormat(), db->catalogDataSource()};
    }

    TLufaImportResult runLufa(TImportMessages& messages, IProgress& progress = NoProgress())
    {
        TLufaImportSettings settings;
        settings.FileName = fixture(QStringLiteral("identity.txt"));
        return TLufaImport::Run(settings, *DM, *SampleImportExport, messages, progress);
    }
    // Rows of every table an import writes.
    int written() const
    {
        return count(QStringLiteral("AQX_Imports")) + count(QStringLiteral("AQX_MeasDate"))
            + count(QStringLiteral("AQX_Proben")) + count(QStringLiteral("AQX_Analysen"));
    }
    QString goldenText(const QString& name) const
    {
        QFile f(fixture(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    WaitScript wait;
    std::unique_ptr<TADOConnection> other;
};

TEST_P(ImportLock, OneHolderAtATimeAndTheLockGoesWithItsProgram)
{
    TImportLock mine(DM->conAQX);
    {
        TImportLock theirs(&otherConnection());
        ASSERT_TRUE(mine.TryAcquire());
        EXPECT_TRUE(mine.TryAcquire()); // held already
        EXPECT_FALSE(theirs.TryAcquire());
        mine.Release();
        EXPECT_TRUE(theirs.TryAcquire());
        EXPECT_FALSE(mine.TryAcquire());
    } // the other holder is destroyed: its lock goes
    EXPECT_TRUE(mine.TryAcquire());
    mine.Release();

    // Another program holds it until it ends, however it ends.
    ChildProgram holder(childArguments(QStringLiteral("hold")));
    ASSERT_TRUE(holder.waitForLine(QStringLiteral("HELD"))) << qPrintable(holder.errors());
    EXPECT_FALSE(mine.TryAcquire());
    holder.kill();
    // The server lets a session's locks go once it sees the client gone.
    QDeadlineTimer limit(60000);
    bool acquired = mine.TryAcquire();
    while (!acquired && !limit.hasExpired()) {
        QThread::msleep(20);
        acquired = mine.TryAcquire();
    }
    EXPECT_TRUE(acquired);
}

// A run that finds the lock taken says so and waits; it starts once the other
// import ends (here: as soon as its notice shows) and writes its rows as
// alone.
TEST_P(ImportLock, WaitingRunShowsItsNoticeAndStartsWhenTheOtherEnds)
{
    TImportLock theirs(&otherConnection());
    ASSERT_TRUE(theirs.TryAcquire());
    wait.onShow = [&](const QString&) { theirs.Release(); };
    TImportMessages messages;
    TextProgress progress;
    const TLufaImportResult result = runLufa(messages, progress);
    EXPECT_EQ(wait.texts, (QStringList{QStringLiteral("<Abbruch>"), TImportRun::WaitNotice()}));
    EXPECT_EQ(WaitView(), nullptr); // the wait window is gone again
    EXPECT_EQ(progress.texts, (QStringList{TImportRun::WaitNotice(), QString()}));
    EXPECT_EQ(result.State, TLufaImportResult::Done);
    EXPECT_EQ(result.ImportID, 1);
    EXPECT_EQ(result.Samples, 2);
    EXPECT_EQ(result.Analyses, 5);
    EXPECT_EQ(messages.Lines().join(u'\n') + u'\n', goldenText(QStringLiteral("identity.messages.txt")));
    EXPECT_EQ(labimporttest::lufaRows(*db), goldenText(QStringLiteral("identity.rows.txt")));
    // The run has ended: its lock is free again.
    EXPECT_TRUE(theirs.TryAcquire());
}

// The wait stopped by the user, and an import record the database refuses:
// the run ends before it writes anything, and its messages say why. The
// lock of a run goes with it.
TEST_P(ImportLock, RunThatCannotStartWritingWritesNothingAndSaysWhy)
{
    const int before = written(); // the project's event without a sample row
    {
        SCOPED_TRACE("wait stopped");
        TImportLock theirs(&otherConnection());
        ASSERT_TRUE(theirs.TryAcquire());
        wait.abort = true;
        TImportMessages messages;
        const TLufaImportResult result = runLufa(messages);
        EXPECT_EQ(result.State, TLufaImportResult::Done);
        EXPECT_EQ(result.ImportID, 0);
        EXPECT_EQ(result.Samples, 0);
        EXPECT_EQ(messages.Lines(), QStringList{QStringLiteral(
                                        "Fehler: Der Import wurde abgebrochen, während er auf einen anderen Import in "
                                        "diese Projektdatenbank wartete; es wurde nichts importiert")});
        EXPECT_EQ(wait.texts, (QStringList{QStringLiteral("<Abbruch>"), TImportRun::WaitNotice()}));
        EXPECT_EQ(WaitView(), nullptr);
        EXPECT_EQ(written(), before);
        EXPECT_FALSE(TImportRun::Running());
        wait.abort = false;
    }
    {
        SCOPED_TRACE("import record refused");
        wait.texts.clear();
        refuse(QStringLiteral("refuse_import"), QStringLiteral("AQX_Imports"), QStringLiteral("INSERT"),
               QStringLiteral("1 = 1"));
        TImportMessages messages;
        const TLufaImportResult result = runLufa(messages);
        EXPECT_EQ(result.State, TLufaImportResult::Done);
        EXPECT_EQ(result.ImportID, 0);
        ASSERT_EQ(messages.Lines().size(), 1);
        EXPECT_TRUE(messages.Lines()[0].startsWith(
            QStringLiteral("Fehler: Der Import von \"identity.txt\" wurde abgebrochen: Sein Eintrag in AQX_Imports "
                           "konnte nicht geschrieben werden (")))
            << qPrintable(messages.Lines()[0]);
        EXPECT_TRUE(messages.Lines()[0].contains(QLatin1String("refused")));
        EXPECT_TRUE(messages.Lines()[0].endsWith(QLatin1String("); es wurde nichts daraus importiert")));
        EXPECT_EQ(written(), before);
        EXPECT_TRUE(wait.texts.isEmpty()); // the wait was stopped, not this one: the lock was free
        TImportLock theirs(&otherConnection());
        EXPECT_TRUE(theirs.TryAcquire());
    }
}

// A project of an older schema keeps no import records (no AQX_Imports): its
// runs write without one, as before.
TEST_P(ImportLock, ProjectWithoutImportRecordsImportsWithoutOne)
{
    db->exec(QStringLiteral("drop table AQX_Imports"));
    DM->conAQX->ClearCatalogCache();
    TImportMessages messages;
    const TLufaImportResult result = runLufa(messages);
    EXPECT_EQ(result.State, TLufaImportResult::Done);
    EXPECT_EQ(result.ImportID, 0);
    EXPECT_EQ(result.Samples, 2);
    EXPECT_EQ(result.Analyses, 5);
    EXPECT_EQ(messages.Lines().join(u'\n') + u'\n', goldenText(QStringLiteral("identity.messages.txt")));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from AQX_MeasDate where Import_ID is not null")),
              QStringLiteral("0"));
}

// Every format ends before it writes anything when its wait for another
// import is stopped or its import record is refused: no row of the run
// (nor an empty import record), its result without an import key, the
// reason in its messages, and the closing counters left out where the
// dialog would show them.
TEST_P(ImportLock, EveryFormatThatCannotStartWritingWritesNothing)
{
    const QString workbook = FExeDir.filePath(QStringLiteral("relations.xlsx"));
    labimporttest::writeWorkbook(workbook,
                                 {{QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"W1", "GWM 1", "1"}}},
                                  {QStringLiteral("PARAMETER"), {{"Gruppe", "extern", "intern"}, {"A", "NO3", "NO3"}}},
                                  {QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/l", "mg/l"}}}});
    const auto data = [](const char* path) { return QStringLiteral(ORVILEX_TEST_DATA "/") + QLatin1String(path); };
    // The settings of a format with a file and the workbook.
    const auto withWorkbook = [&]<class Settings>(Settings settings, const char* path) {
        settings.FileName = data(path);
        settings.RelationFile = workbook;
        return settings;
    };
    // Each format's run on one of its fixtures: the import key, and whether
    // the dialog leaves out its closing counters.
    struct Outcome {
        int importID = -1;
        bool countersLeftOut = true;
    };
    TImportHelper helper;
    helper.SetConnection(DM->conAQX, db->dbFormat());
    const struct {
        const char* format;
        const char* file; // as the messages name it
        std::function<Outcome(TImportMessages&)> run;
    } cases[] = {
        {"ADIS", "sampling.dat",
         [&](TImportMessages& m) {
             const auto r = TADISImport::Run(withWorkbook(TADISImportSettings(), "adis/sampling.dat"), *DM,
                                             *SampleImportExport, m, NoProgress());
             return Outcome{r.ImportID};
         }},
        {"Stadtwerke Karlsruhe", "sample.csv",
         [&](TImportMessages& m) {
             const auto r = TKarlsruheImport::Run(withWorkbook(TKarlsruheImportSettings(), "swk/sample.csv"), *DM,
                                                  *SampleImportExport, m, NoProgress());
             return Outcome{r.ImportID, r.NoRecords};
         }},
        {"NiWaDaB", "samples.dat",
         [&](TImportMessages& m) {
             const auto r = TNiWaDaBImport::Run(withWorkbook(TNiWaDaBImportSettings(), "niwadab/samples.dat"), *DM,
                                                *SampleImportExport, m, NoProgress());
             return Outcome{r.ImportID, r.NoRecords};
         }},
        {"LfW Bayern", "sample.mng",
         [&](TImportMessages& m) {
             const auto r = TLfwBayernImport::Run(withWorkbook(TLfwBayernImportSettings(), "lfwbayern/sample.mng"),
                                                  *DM, *SampleImportExport, m, NoProgress());
             return Outcome{r.ImportID};
         }},
        {"UIS Düsseldorf", "folder",
         [&](TImportMessages& m) {
             TUISImportSettings s;
             s.Folder = data("uis/folder");
             s.RelationFile = workbook;
             const auto r = TUISDuesseldorfImport::Run(s, *DM, *SampleImportExport, m, NoProgress());
             return Outcome{r.ImportID};
         }},
        {"Octoware", "sample.txt",
         [&](TImportMessages& m) {
             const auto r = TOctowareImport::Run(withWorkbook(TOctowareImportSettings(), "octoware/sample.txt"), *DM,
                                                 *SampleImportExport, m, NoProgress());
             return Outcome{r.ImportID};
         }},
        {"TEIS 2", "import.dat",
         [&](TImportMessages& m) {
             TTeis2ImportSettings s;
             s.FileName = data("teis2/import.dat");
             s.WellKind = t2wFirstNumber;
             s.ParamKind = t2pFirstKey;
             const auto r = TTeis2Import::Run(s, *DM, *SampleImportExport, m, NoProgress());
             return Outcome{r.ImportID};
         }},
        {"RAG", "lab1.csv",
         [&](TImportMessages& m) {
             TRAGImportSettings s;
             s.Files = {data("rag/lab1.csv")};
             const auto r = TRAGImport::Run(s, *DM, *SampleImportExport, m, NoProgress());
             return Outcome{r.Aborted ? 0 : -1, r.NoRecords};
         }},
        {"Labdüs", "GW_keynr.txt",
         [&](TImportMessages& m) {
             TLabduesImportSettings s;
             s.FileName = data("labduesimport/GW_keynr.txt");
             s.DataType = lidtGroundwater;
             s.WellKind = 0;
             const auto r = TLabduesImport::Run(s, *DM, *SampleImportExport, m, NoProgress());
             return Outcome{r.ImportID, r.NoRecords};
         }},
        {"Lufa", "identity.txt",
         [&](TImportMessages& m) {
             TLufaImportSettings s;
             s.FileName = data("lufa/identity.txt");
             return Outcome{TLufaImport::Run(s, *DM, *SampleImportExport, m, NoProgress()).ImportID};
         }},
        {"TEIS 3", "sample.xml",
         [&](TImportMessages& m) {
             TTeis3Importer importer(*DM, *SampleImportExport, helper);
             importer.ImportFile = data("teis3/sample.xml");
             importer.RelationFile = workbook;
             EXPECT_TRUE(importer.StartImport());
             m = importer.ImportLog();
             return Outcome{importer.LastResult().ImportID};
         }},
    };
    const QStringList tables = {"AQX_Imports", "AQX_MeasDate", "AQX_Proben", "AQX_Analysen", "AQX_WStand",
                                "AQX_Memos", "AQX_MSStamm"};
    QStringList before;
    for (const QString& table : tables)
        before << db->dump(table, QStringLiteral("1"));
    TImportLock theirs(&otherConnection());
    for (const bool refused : {false, true}) {
        if (refused) {
            refuse(QStringLiteral("refuse_import"), QStringLiteral("AQX_Imports"), QStringLiteral("INSERT"),
                   QStringLiteral("1 = 1"));
        } else {
            ASSERT_TRUE(theirs.TryAcquire());
            wait.abort = true;
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(c.format),
                                                      refused ? QStringLiteral("record refused")
                                                              : QStringLiteral("wait stopped")).toStdString());
            TImportMessages messages;
            const Outcome out = c.run(messages);
            EXPECT_EQ(out.importID, 0);
            EXPECT_TRUE(out.countersLeftOut);
            const QString expected =
                refused ? QStringLiteral("Fehler: Der Import von \"%1\" wurde abgebrochen: Sein Eintrag in AQX_Imports "
                                         "konnte nicht geschrieben werden (")
                              .arg(QString::fromUtf8(c.file))
                        : QStringLiteral("Fehler: Der Import wurde abgebrochen, während er auf einen anderen Import in "
                                         "diese Projektdatenbank wartete; es wurde nichts importiert");
            ASSERT_FALSE(messages.Lines().isEmpty());
            EXPECT_TRUE(messages.Lines().last().startsWith(expected)) << qPrintable(messages.Lines().join(u'\n'));
            QStringList after;
            for (const QString& table : tables)
                after << db->dump(table, QStringLiteral("1"));
            EXPECT_EQ(after, before);
            EXPECT_FALSE(TImportRun::Running());
        }
        theirs.Release();
        wait.abort = false;
    }
}

// Two programs start the same file at once (both wait for a third import,
// then start together): the rows are those of one import, the second run
// finds the events the first wrote and says what a second run of the file
// says, and each run has an import key of its own.
TEST_P(ImportLock, TwoProgramsImportingOneFileAtOnceWriteItOnce)
{
    TImportLock third(&otherConnection());
    ASSERT_TRUE(third.TryAcquire());
    QStringList arguments = childArguments(QStringLiteral("lufa"));
    arguments << fixture(QStringLiteral("identity.txt"));
    ChildProgram first(arguments);
    ChildProgram second(arguments);
    ASSERT_TRUE(first.waitForLine(QStringLiteral("WAITING"))) << qPrintable(first.errors());
    ASSERT_TRUE(second.waitForLine(QStringLiteral("WAITING"))) << qPrintable(second.errors());
    third.Release();

    QStringList results;
    for (ChildProgram* child : {&first, &second}) {
        QStringList result;
        QStringList messages;
        for (const QString& line : child->finish()) {
            if (line.startsWith(QLatin1String("RESULT ")))
                result = line.mid(7).split(u' ');
            else if (line.startsWith(QLatin1String("MESSAGE ")))
                messages << line.mid(8);
        }
        ASSERT_EQ(result.size(), 4) << qPrintable(child->errors());
        EXPECT_EQ(result[0].toInt(), int(TLufaImportResult::Done));
        results << result[1];
        EXPECT_EQ(result[2], QStringLiteral("2")); // samples
        EXPECT_EQ(result[3], QStringLiteral("5")); // analyses
        EXPECT_EQ(messages.join(u'\n') + u'\n', goldenText(QStringLiteral("identity.messages.txt")));
    }
    results.sort();
    EXPECT_EQ(results, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(db->query(QStringLiteral("select ID from AQX_Imports order by ID")),
              (QList<QStringList>{{QStringLiteral("1")}, {QStringLiteral("2")}}));
    // The events carry the key of the run that wrote them.
    EXPECT_EQ(labimporttest::lufaRows(*db), goldenText(QStringLiteral("identity.rows.txt")));
}

// Users of one PostgreSQL project who do not own its tables, one of them
// with a schema of his own name (which the server's default search path puts
// before public): his connection finds the project in public and creates
// nothing in his schema, his import writes the rows the owner's writes, and
// the imports of the two wait for each other.
TEST_P(ImportLock, UsersWithASchemaOfTheirOwnShareTheProjectAndItsLock)
{
    if (GetParam() != DbKind::Postgres)
        GTEST_SKIP() << "logins of a database server";
    const testsupport::PgLogin alice(QStringLiteral("alice"), db->databaseName(), true);
    const testsupport::PgLogin bob(QStringLiteral("bob"), db->databaseName(), false);
    const QString ownObjects = QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = "
                                              "c.relnamespace where n.nspname = '%1'")
                                   .arg(alice.name());
    const auto connectAs = [&](const QString& user) {
        return DM->SetDatabaseName(db->catalogDataSource(), db->dbFormat(), user, QString(), QString(), false);
    };
    const auto connectionOf = [&](const QString& user) {
        auto connection = std::make_unique<TADOConnection>(db->connectionString());
        connection->SetUserName(user);
        connection->Open();
        return connection;
    };
    // Another user's import holds the lock until this one's wait shows.
    const auto runWhileHeldBy = [&](const QString& holderName, TImportMessages& messages) {
        const auto holder = connectionOf(holderName);
        TImportLock theirs(holder.get());
        EXPECT_TRUE(theirs.TryAcquire());
        wait.texts.clear();
        wait.onShow = [&](const QString&) { theirs.Release(); };
        const TLufaImportResult result = runLufa(messages);
        wait.onShow = nullptr;
        EXPECT_EQ(wait.texts, (QStringList{QStringLiteral("<Abbruch>"), TImportRun::WaitNotice()}));
        return result;
    };

    ASSERT_TRUE(connectAs(alice.name()));
    EXPECT_EQ(DM->conAQX->ProjectSchema(), QStringLiteral("public"));
    {
        SCOPED_TRACE("alice waits for bob");
        TImportMessages messages;
        const TLufaImportResult result = runWhileHeldBy(bob.name(), messages);
        EXPECT_EQ(result.State, TLufaImportResult::Done);
        EXPECT_EQ(result.ImportID, 1);
        EXPECT_EQ(messages.Lines().join(u'\n') + u'\n', goldenText(QStringLiteral("identity.messages.txt")));
        EXPECT_EQ(labimporttest::lufaRows(*db), goldenText(QStringLiteral("identity.rows.txt")));
    }
    EXPECT_EQ(db->scalar(ownObjects), QStringLiteral("0"));
    {
        SCOPED_TRACE("bob waits for alice");
        ASSERT_TRUE(connectAs(bob.name()));
        TImportMessages messages;
        const TLufaImportResult result = runWhileHeldBy(alice.name(), messages);
        EXPECT_EQ(result.State, TLufaImportResult::Done);
        EXPECT_EQ(result.ImportID, 2);
        EXPECT_EQ(result.Samples, 2);
    }
    {
        SCOPED_TRACE("the owner waits for alice");
        ASSERT_TRUE(connectAs(QString()));
        TImportMessages messages;
        EXPECT_EQ(runWhileHeldBy(alice.name(), messages).ImportID, 3);
    }
    EXPECT_EQ(db->scalar(ownObjects), QStringLiteral("0"));
}

// Users of one SQLite project file, each with his own umask and group: the
// lock file that the first importer makes has the project file's rights, so
// every user who may write the project may take its lock.
TEST_P(ImportLock, LockFileOfTheFirstImporterIsOpenToEveryUserOfTheProject)
{
    if (GetParam() != DbKind::SQLite)
        GTEST_SKIP() << "a project file";
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as other users needs the administrator";
    const QByteArray folder = QFile::encodeName(db->tempDir());
    const QByteArray project = QFile::encodeName(db->filePath());
    const QByteArray lockFile = QFile::encodeName(TImportLock::LockFileName(db->filePath()));
    constexpr gid_t NoGroup = gid_t(-1);
    const struct {
        const char* name;
        mode_t mode;  // the project file's
        gid_t group;  // the project file's, where it is a shared one
        testsupport::TSystemUser first, second;
    } cases[] = {
        {"project open to everyone, first importer with umask 077", 0666, NoGroup, {7001, 7001, {}, 077},
         {7002, 7002, {}, 022}},
        {"project of a group, first importer with umask 027 and a private group", 0660, 7000,
         {7001, 7001, {7000}, 027}, {7002, 7002, {7000}, 002}},
    };
    int importID = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(lockFile.constData());
        ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
        ASSERT_EQ(::chown(project.constData(), 0, c.group), 0);
        ASSERT_EQ(::chmod(project.constData(), c.mode), 0);
        for (const testsupport::TSystemUser* user : {&c.first, &c.second}) {
            SCOPED_TRACE(user->uid);
            TImportMessages messages;
            TLufaImportResult result;
            QString whyNot;
            ASSERT_TRUE(testsupport::AsUser(*user, [&] { result = runLufa(messages); }, &whyNot))
                << whyNot.toStdString();
            EXPECT_EQ(result.State, TLufaImportResult::Done);
            EXPECT_EQ(result.ImportID, ++importID) << messages.Lines().join(u'\n').toStdString();
            struct stat st {};
            ASSERT_EQ(::stat(lockFile.constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            if (c.group != NoGroup) {
                EXPECT_EQ(st.st_gid, c.group);
            }
        }
    }
}

// The project reached through a link to its file or its folder, or by a path
// with "..": every name takes the lock of the one file, and an import through
// a link waits while the lock on the file is held.
TEST_P(ImportLock, EveryNameOfTheProjectFileTakesItsOneLock)
{
    if (GetParam() != DbKind::SQLite)
        GTEST_SKIP() << "a project file";
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString real = db->filePath();
    const QFileInfo info(real);
    const QString linkedFile = elsewhere.filePath(QStringLiteral("linked.sqlite"));
    const QString linkedFolder = elsewhere.filePath(QStringLiteral("Projektordner"));
    ASSERT_TRUE(QFile::link(real, linkedFile));
    ASSERT_TRUE(QFile::link(info.absolutePath(), linkedFolder));
    const QString names[] = {
        linkedFile,
        linkedFolder + u'/' + info.fileName(),
        info.absolutePath() + QStringLiteral("/../") + info.dir().dirName() + u'/' + info.fileName(),
    };
    TImportLock held(&otherConnection());
    ASSERT_TRUE(held.TryAcquire());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(TImportLock::LockFileName(name), TImportLock::LockFileName(real));
        TADOConnection through(QStringLiteral("Provider=SQLite;Data Source=") + name);
        through.Open();
        TImportLock lock(&through);
        EXPECT_FALSE(lock.TryAcquire());
        held.Release();
        EXPECT_TRUE(lock.TryAcquire());
        lock.Release();
        ASSERT_TRUE(held.TryAcquire());
    }

    ASSERT_TRUE(DM->SetDatabaseName(linkedFile, db->dbFormat(), QString(), QString(), QString(), false));
    wait.onShow = [&](const QString&) { held.Release(); };
    TImportMessages messages;
    const TLufaImportResult result = runLufa(messages);
    EXPECT_EQ(wait.texts, (QStringList{QStringLiteral("<Abbruch>"), TImportRun::WaitNotice()}));
    EXPECT_EQ(result.ImportID, 1);
    EXPECT_EQ(labimporttest::lufaRows(*db), goldenText(QStringLiteral("identity.rows.txt")));
    EXPECT_FALSE(QFileInfo::exists(linkedFile + QStringLiteral(".import-lock")));
}

} // namespace

// A project in a folder where the user may not create files: the lock file
// cannot be made there, and the message says so in German and names the
// folder.
TEST(ImportLockFile, FolderWithoutTheRightToCreateFilesIsNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("Projekt.sqlite"));
    TADOConnection connection(QStringLiteral("Provider=SQLite;Data Source=") + project);
    connection.Open();
    ASSERT_EQ(::chmod(QFile::encodeName(project).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    QString message;
    QString whyNot;
    const bool ran = testsupport::AsOrdinaryUser(
        [&] {
            TImportLock lock(&connection);
            try {
                lock.TryAcquire();
            } catch (const Exception& e) {
                message = e.Message();
            }
        },
        &whyNot);
    connection.Close();
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    if (!ran)
        GTEST_SKIP() << whyNot.toStdString();
    EXPECT_EQ(message, QStringLiteral("Die Sperrdatei \"%1\" konnte nicht angelegt werden (im Ordner \"%2\" dürfen "
                                      "keine Dateien angelegt werden)")
                           .arg(TImportLock::LockFileName(project), QFileInfo(dir.path()).canonicalFilePath()));
}

// Users sharing a project folder: the lock file that one of them made may be
// read-only for the next, whose imports must take the lock all the same.
TEST(ImportLockFile, ReadOnlyLockFileOfAnotherUserStillLocks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString project = dir.filePath(QStringLiteral("Projekt.sqlite"));
    TADOConnection mine(QStringLiteral("Provider=SQLite;Data Source=") + project);
    TADOConnection theirs(QStringLiteral("Provider=SQLite;Data Source=") + project);
    mine.Open();
    theirs.Open();
    const QByteArray lockFile = QFile::encodeName(TImportLock::LockFileName(project));
    const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT, 0444);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::chmod(lockFile.constData(), 0444), 0);

    QString whyNot;
    const bool ran = testsupport::AsOrdinaryUser(
        [&] {
            TImportLock lock(&mine);
            EXPECT_TRUE(lock.TryAcquire());
            TImportLock other(&theirs);
            EXPECT_FALSE(other.TryAcquire());
            lock.Release();
            EXPECT_TRUE(other.TryAcquire());
        },
        &whyNot);
    if (!ran)
        GTEST_SKIP() << whyNot.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, ImportLock, ::testing::Values(DbKind::SQLite, DbKind::Postgres), testsupport::DbKindName);
