// The main window offscreen: the newcomer's road from the demo folder to a
// connected project, the project box, the format list and its buttons, the
// WaFIS question, help, and the failures of catalog and connection.

#include "app/aqxsettings.h"
#include "app/appfixture.h"
#include "app/gui/frm_landesexport.h"
#include "app/gui/projectcombobox.h"
#include "db/betteradodataset.h"
#include "platform/ado/adoconnection.h"
#include "lib/versioninfo.h"
#include "support/scriptedinteraction.h"

#include "db/transactionhandler.h"

#include "../../../tools/demoadmin.h"

#if __has_include("relation/sampleimportexport.h")
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
// Set only where the relation header is found, so the connection checks in
// NewcomerRoadConnectsTheDemoProjectSQLite that use it compile only in builds that have that
// engine.
#define HAVE_RELATION_ENGINE 1
#endif

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// One row for the Gebiete table, turned into an INSERT by writeCatalog. The column LoginPrompt has
// no field here because writeCatalog always stores 0 for it.
struct CatalogRow {
    // The defaults let a test write {"Demo", path} for a plain SQLite project without a stored
    // password. Only the failure cases and the password test give the third and fourth value.
    CatalogRow(QString n, QString d, QString f = "SQLITE", QString c = QString())
        : name(std::move(n)), directory(std::move(d)), format(std::move(f)), crypted(std::move(c))
    {
    }
    QString name;
    QString directory;
    QString format;
    QString crypted;
};

// Order matters in the tests built on this fixture: the catalog must lie in exeDir() before
// showWindow(), because the window fills its project box and tries to connect while it is being
// shown. Messages that appear during that start must be announced to ScriptedInteraction before
// showWindow() too.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QTemporaryDir can fail to create its folder. Without this stop the demo files would be
        // written to an empty path.
        ASSERT_TRUE(FDemo.isValid());
        QString error;
        ASSERT_TRUE(demoadmin::CreateDemoAdministration(FDemo.path(), ORVILEX_SCHEMA_DIR, error))
            << error.toStdString();
        // Tests point catalog rows at this file or at copies of it. It lies in FDemo and not in
        // exeDir(), so the administration directory holds no catalog until a test writes one.
        FDemoProject = FDemo.path() + "/Demo/AQUENTA.sqlite";
    }
    void TearDown() override
    {
        // The window goes before the environment whose objects it uses. The explicit reset also
        // matters for the handlers set in showWindow: FTerminations, FImports and FExports are
        // declared after FWindow, so they would be destroyed before it and the handlers would
        // refer to dead members.
        FWindow.reset();
        FEnv.Stop();
    }

    // A copy of the demo project database.
    QString copyOfDemo(const QString& name)
    {
        const QString target = FDemo.path() + "/" + name + ".sqlite";
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
        // string. QFile::copy does not overwrite, so a second copy under the same name within one
        // test fails here.
        EXPECT_TRUE(QFile::copy(FDemoProject, target));
        return target;
    }

    // A catalog in the executable's folder (the administration directory).
    void writeCatalog(const std::vector<CatalogRow>& rows)
    {
        // The ASSERTs below leave only this helper, not the calling test. The test is marked as
        // failed but still runs on to its next line.
        QString script, error;
        ASSERT_TRUE(demoadmin::ReadScript(ORVILEX_SCHEMA_DIR, "catalog.sql", script, error));
        QStringList scripts = {script};
        // The schema script comes first in the list and the rows follow in the given order. An
        // empty list of rows gives a valid catalog without projects.
        for (const CatalogRow& r : rows)
            scripts << QString("INSERT INTO Gebiete (Gebietsname, DatenbankVerzeichnis, DBFormat, CryptedPassword, "
                               "LoginPrompt) VALUES (%1, %2, %3, %4, 0);")
                           .arg(demoadmin::Quoted(r.name), demoadmin::Quoted(r.directory),
                                demoadmin::Quoted(r.format), demoadmin::Quoted(r.crypted));
        // Tests that write a catalog more than once remove the old Projects.sqlite before they
        // come here again.
        ASSERT_TRUE(demoadmin::BuildSQLiteFile(FEnv.exeDir() + "/Projects.sqlite", scripts, error))
            << error.toStdString();
    }

    // Starts the program's objects and shows the main window.
    void showWindow()
    {
        // The environment must run before the window is built, since the window works with global
        // objects such as DM.
        FEnv.Start();
        FWindow = std::make_unique<TFrm_LandesExport>();
        // Counts the requests to end the program, so a test can check that there was exactly one,
        // or none.
        FWindow->SetTerminateHandler([this] { ++FTerminations; });
        // The runners stand in for the real dialogs and record what they were asked for. Their
        // false means that there was no dialog to run, and the window answers with the "nicht
        // verfügbar" message. A test that clicks through to a runner must expect that message or
        // set its own runner.
        FWindow->SetImportRunner([this](TExchangeFormatID id, QWidget*) {
            FImports << id;
            return false;
        });
        FWindow->SetExportRunner([this](const QString& key, QWidget*) {
            FExports << key;
            return false;
        });
        FWindow->show();
        // Handles events still queued after show(), so the tests see the window in its settled
        // state.
        QApplication::processEvents();
    }

    void selectFormat(const QString& caption)
    {
        const auto items = FWindow->lstBox->findItems(caption, Qt::MatchExactly);
        // The caption must match the whole entry and occur once. A misspelt caption stops here
        // with its text and not at a null item.
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        FWindow->lstBox->setCurrentItem(items.first());
        // setCurrentItem only moves the selection and produces no mouse click, so the click
        // handler that updates the buttons is called by hand.
        FWindow->lstBoxClick();
    }

    void chooseProject(const QString& text)
    {
        // Sets the text alone, whether or not it names an entry, and then runs the close-up
        // handler directly. This way the same helper covers valid names and text that names no
        // project.
        FWindow->ledProject->setEditText(text);
        FWindow->DBLookupComboboxEh1CloseUp();
    }

    // Declared first and therefore destroyed last, so the folder with the project files outlives
    // the window and the environment.
    QTemporaryDir FDemo;
    QString FDemoProject;
    AppEnvironment FEnv;
    std::unique_ptr<TFrm_LandesExport> FWindow;
    int FTerminations = 0;
    QList<int> FImports;
    QStringList FExports;
};

} // namespace

TEST_F(MainWindowTest, NewcomerRoadConnectsTheDemoProjectSQLite)
{
    // The demo tool's folder as the administration directory.
    QString error;
    // This catalog is written by the demo tool and not by writeCatalog. Its project is connected
    // during showWindow() without any choice in the box.
    ASSERT_TRUE(demoadmin::CreateDemoAdministration(FEnv.exeDir(), ORVILEX_SCHEMA_DIR, error)) << error.toStdString();
    ScriptedInteraction ui; // the road holds no prompt
    showWindow();

    EXPECT_EQ(FWindow->windowTitle(), "Datenaustausch Aquenta <-> Landes-/Behördenformate");
    EXPECT_TRUE(DM->Connected());
    EXPECT_TRUE(DM->IsVersion8());
    EXPECT_EQ(AQXSettings->DBFormat(), "SQLITE");
    EXPECT_EQ(FWindow->ledProject->currentText(), "Demo");
    EXPECT_EQ(FWindow->AreaName(), "Demo");
    EXPECT_EQ(FWindow->lblVers->text(), "Version " + GetAppVersionText());
    EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+\\.\\d+$").match(FWindow->lblVers->text()).hasMatch());
    EXPECT_EQ(FTerminations, 0);

    // The list is there, nothing selected, both buttons off until a click.
    ASSERT_EQ(FWindow->lstBox->count(), 17);
    // -1 stands for no selection. 0 is a valid id, that of the first entry, so a test for "nothing
    // selected" must not compare with 0.
    EXPECT_EQ(FWindow->SelectedFormatId(), -1);
    EXPECT_FALSE(FWindow->btnImport->isEnabled());
    EXPECT_FALSE(FWindow->btnExport->isEnabled());
    // A click on the list with nothing selected selects the first entry.
    QWidget* viewport = FWindow->lstBox->viewport();
    // Only a release is sent, with no press before it, 2 pixels inside the lower right corner of
    // the viewport. The list has therefore not selected a row itself, and the selection checked
    // below comes from the window's own handling of the click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(viewport->width() - 2, viewport->height() - 2),
                        viewport->mapToGlobal(QPointF(viewport->width() - 2, viewport->height() - 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QApplication::processEvents();
    ASSERT_NE(FWindow->lstBox->currentItem(), nullptr);
    EXPECT_EQ(FWindow->lstBox->currentItem()->text(), "Baden-Württemberg (Labdüs)");
    EXPECT_EQ(FWindow->SelectedFormatId(), 0);
    EXPECT_TRUE(FWindow->btnImport->isEnabled());
    EXPECT_TRUE(FWindow->btnExport->isEnabled());

    // Escape does not close the main window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(FWindow.get(), &escape);
    QApplication::processEvents();
    EXPECT_TRUE(FWindow->isVisible());

    // The services that share the project connection are bound to it.
    EXPECT_EQ(TransactionHandler->Connection(), DM->conAQX);
#ifdef HAVE_RELATION_ENGINE
    // ASSERT, because the lines below dereference the pointer and a null would crash the whole
    // test run. The same holds for DM_MemTbl_RelationFiles further down.
    ASSERT_NE(SampleImportExport, nullptr);
    EXPECT_EQ(SampleImportExport->Connection(), DM->conAQX);
    EXPECT_EQ(SampleImportExport->ExcelRW(), DM->xlsRW());
    ASSERT_NE(DM_MemTbl_RelationFiles, nullptr);
    EXPECT_EQ(SampleImportExport->ParameterTable(), DM_MemTbl_RelationFiles->mdParameter);
    EXPECT_EQ(SampleImportExport->SamplingReasonTable(), DM_MemTbl_RelationFiles->mdSamplingReason);
#endif

    // The demo project's data is reachable through the data module.
    DM->_qryWells->Open();
    // The count is read while the query is open. Having rows is enough, so the demo data may grow
    // without breaking this test.
    EXPECT_GT(DM->_qryWells->RecordCount(), 0);
    DM->_qryWells->Close();
}

TEST_F(MainWindowTest, ButtonsFollowTheSelectedFormatSQLite)
{
    writeCatalog({{"Demo", FDemoProject}});
    ScriptedInteraction ui;
    showWindow();
    // The second flag is not called "export" because that is a reserved word in C++.
    struct Case {
        const char* caption;
        bool import;
        bool exportable;
    };
    // The table holds formats that can only be imported (Lufa), only exported (Erftverband) and
    // both (TEIS). Going through them in one window also shows that a button is switched off
    // again, as the export button is from "LfW Bayern" and NiWaDaB to Octoware.
    const Case cases[] = {
        {"Lufa", true, false},
        {"Erftverband", false, true},
        {"TEIS", true, true},
        {"LfW Bayern", true, true},
        {"Niedersächsische Trinkwasserdatenbank (NiWaDaB)", true, true},
        {"Octoware", true, false},
        {"Jahresbericht Wasserstände Brunnen", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The captions contain umlauts, so they are converted explicitly from UTF-8 to match the
        // list entries.
        selectFormat(QString::fromUtf8(c.caption));
        EXPECT_EQ(FWindow->btnImport->isEnabled(), c.import);
        EXPECT_EQ(FWindow->btnExport->isEnabled(), c.exportable);
    }
}

// Covers catalogs with no project and with two. In both cases nothing is connected at start, while
// a catalog with one usable project connects by itself, as the tests with only "Demo" show.
TEST_F(MainWindowTest, WithoutAProjectTheButtonsAskForOneSQLite)
{
    // Built once before the loop, so each copy of the demo database is made a single time.
    const std::vector<std::vector<CatalogRow>> catalogs = {
        {},
        {{"Erstes", copyOfDemo("erstes")}, {"Zweites", copyOfDemo("zweites")}},
    };
    for (const auto& rows : catalogs) {
        SCOPED_TRACE(rows.size());
        // Each pass starts afresh: first the window, then the environment, then the old catalog
        // file. In the first pass there is no window and no file yet; the reset does nothing and
        // the result of the removal is not checked.
        FWindow.reset();
        FEnv.Stop();
        QFile::remove(FEnv.exeDir() + "/Projects.sqlite");
        writeCatalog(rows);
        ScriptedInteraction ui;
        showWindow();
        EXPECT_FALSE(DM->Connected());
        EXPECT_EQ(FWindow->ledProject->currentText(), "");
        EXPECT_EQ(FWindow->ledProject->count(), static_cast<int>(rows.size()));
        // With nothing selected this selects the first entry, which enables both buttons. Without
        // it the clicks below would have no effect, as click() does nothing on a disabled button.
        FWindow->lstBoxClick();
        // The answer must be queued before the click, because click() runs the handler at once and
        // returns only after the message has been answered.
        ui.expectMessage("Bitte wählen Sie ein Projekt aus", mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        FWindow->btnImport->click();
        ui.expectMessage("Bitte wählen Sie ein Projekt aus", mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        FWindow->btnExport->click();
        // The question for a project comes before the runners, so neither of them was reached.
        EXPECT_TRUE(FImports.isEmpty());
        EXPECT_TRUE(FExports.isEmpty());
    }
}

TEST_F(MainWindowTest, ChoosingAProjectConnectsOnlyANameOfTheCatalogSQLite)
{
    // Two entries, so that nothing is connected at start and the first connection comes from the
    // choice below.
    writeCatalog({{"Erstes", copyOfDemo("erstes")}, {"Zweites", copyOfDemo("zweites")}});
    ScriptedInteraction ui;
    showWindow();
    EXPECT_FALSE(DM->Connected());

    chooseProject("Zweites");
    EXPECT_TRUE(DM->Connected());
    EXPECT_EQ(FWindow->AreaName(), "Zweites");
    // The file name in the connection string shows which database is really open. The caption
    // alone could change without a new connection.
    EXPECT_TRUE(DM->conAQX->ConnectionString().contains("zweites.sqlite"));

    // Typed text that names no project (also in other letter case) connects
    // nothing: the connected project stays and the box shows it again.
    for (const char* text : {"Nirgendwo", "erstes", ""}) {
        SCOPED_TRACE(text);
        // "erstes" differs from the entry "Erstes" only in its first letter. The empty text shows
        // that clearing the box does not disconnect.
        chooseProject(QString::fromLatin1(text));
        EXPECT_TRUE(DM->Connected());
        EXPECT_TRUE(DM->conAQX->ConnectionString().contains("zweites.sqlite"));
        EXPECT_EQ(FWindow->ledProject->currentText(), "Zweites");
        EXPECT_EQ(FWindow->AreaName(), "Zweites");
    }

    chooseProject("Erstes");
    EXPECT_TRUE(DM->conAQX->ConnectionString().contains("erstes.sqlite"));
    EXPECT_EQ(FWindow->AreaName(), "Erstes");

    // The box itself: a choice in the drop-down, and typed text confirmed
    // with Enter, reach the close-up.
    FWindow->ledProject->showPopup();
    // The index changes while the list is open, and closing it is what triggers the connection.
    FWindow->ledProject->setCurrentIndex(FWindow->ledProject->findText("Zweites"));
    FWindow->ledProject->hidePopup();
    QApplication::processEvents();
    EXPECT_TRUE(DM->conAQX->ConnectionString().contains("zweites.sqlite"));
    FWindow->ledProject->setEditText("Erstes");
    // The signal is emitted directly, so no key event and no keyboard focus is needed offscreen.
    emit FWindow->ledProject->lineEdit()->returnPressed();
    QApplication::processEvents();
    EXPECT_TRUE(DM->conAQX->ConnectionString().contains("erstes.sqlite"));
    EXPECT_EQ(FWindow->ledProject->count(), 2); // typed text never becomes an entry
}

TEST_F(MainWindowTest, FormatsWithoutDialogAnswerClearlySQLite)
{
    writeCatalog({{"Demo", FDemoProject}});
    ScriptedInteraction ui;
    showWindow();
    ASSERT_TRUE(DM->Connected());

    selectFormat("Lufa");
    ui.expectMessage("Der Import im Format \"Lufa\" ist auf diesem System nicht verfügbar", mrOk, mtInformation);
    FWindow->btnImport->click();
    selectFormat("Erftverband");
    ui.expectMessage("Der Export im Format \"Erftverband\" ist auf diesem System nicht verfügbar", mrOk,
                     mtInformation);
    FWindow->btnExport->click();
    // Imports are passed on by number and exports by a text key. The runners were called although
    // the message followed, so the window asks them first and reports their false afterwards.
    EXPECT_EQ(FImports, QList<int>{4});
    EXPECT_EQ(FExports, QStringList{"ERFTVERBAND"});

    // An exception from a dialog is shown and the window goes on.
    FWindow->SetImportRunner([](TExchangeFormatID, QWidget*) -> bool { throw Exception("Dialogfehler"); });
    // The runner set above replaces the recording one, so FImports does not grow here. It needs
    // its written return type, since a lambda that only throws would otherwise return void.
    selectFormat("TEIS");
    // An exception is reported as an error with just its own text, whereas a missing dialog is
    // reported as information.
    ui.expectMessage("Dialogfehler", mrOk, mtError, ScriptedInteraction::Match::Exact);
    FWindow->btnImport->click();
    EXPECT_EQ(ui.pending(), 0);
}

// Answers the question with No and then with Yes. The runner may be called only after the Yes.
TEST_F(MainWindowTest, WafisExportAsksFirstSQLite)
{
    writeCatalog({{"Demo", FDemoProject}});
    ScriptedInteraction ui;
    showWindow();
    selectFormat("Schleswig-Holstein (WaFIS-Excel)");
    const QString question = "Dieses Format wird vom LANU Schleswig-Holstein nicht mehr unterstützt. Es wird "
                             "empfohlen, stattdessen das das Format \"LANU Schleswig-Holstein\" zu verwenden. "
                             "Trotzdem fortfahren?";
    ui.expectMessage(question, mrNo, mtConfirmation, ScriptedInteraction::Match::Exact);
    FWindow->btnExport->click();
    EXPECT_TRUE(FExports.isEmpty());

    // This runner returns true, as after a completed export, so no "nicht verfügbar" message
    // follows the Yes. The one from showWindow() would return false and cause it.
    FWindow->SetExportRunner([this](const QString& key, QWidget*) {
        FExports << key;
        return true;
    });
    ui.expectMessage(question, mrYes, mtConfirmation, ScriptedInteraction::Match::Exact);
    FWindow->btnExport->click();
    EXPECT_EQ(FExports, QStringList{"WAFIS"});

    // Other exports ask nothing.
    selectFormat("LANU Schleswig-Holstein (chem. Grundwasseranalysen)");
    FWindow->btnExport->click();
    // The extra parentheses are needed because the preprocessor would otherwise take the comma
    // inside the braces as a separator of macro arguments.
    EXPECT_EQ(FExports, (QStringList{"WAFIS", "LANU_SH"}));
}

TEST_F(MainWindowTest, FailedConnectionLeavesTheProgramUnconnectedSQLite)
{
    struct Case {
        const char* name;
        CatalogRow row;
        const char* message;
    };
    // Each case spoils one part of an otherwise usable row: the path, the format or the stored
    // password. A password that cannot be decoded gives another message than one that decodes but
    // fails its check.
    const Case cases[] = {
        {"missing project file", {"Weg", FDemo.path() + "/weg.sqlite"}, "wurde nicht gefunden"},
        {"unknown format", {"Alt", FDemoProject, "DBASE"}, "Datenbankformat \"DBASE\""},
        {"access project", {"Access", FDemo.path(), "MSACCESS"}, "Access-Format"},
        {"stored password that is no Base64", {"Kaputt", FDemoProject, "SQLITE", "%%%%"}, "kann nicht gelesen werden"},
        {"stored password with a flipped check byte",
         {"Falsch", FDemoProject, "SQLITE", "AAECAwQFBgcICQoLDA0OD8sdPM+6txUmr3tqgMCj9jVpg7I8skR+mmFDWR6w7w=="},
         "beschädigt"},
        {"stored password too short for its check", {"Kurz", FDemoProject, "SQLITE", "QUJDREVGR0hJSktMTU5PUA=="},
         "beschädigt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FWindow.reset();
        FEnv.Stop();
        QFile::remove(FEnv.exeDir() + "/Projects.sqlite");
        // A single row, so the window tries to connect it at start without a choice by the user.
        writeCatalog({c.row});
        ScriptedInteraction ui;
        // A characteristic part of the message is enough here, because no exact match is asked
        // for. It must be queued before showWindow(), since the failure is reported during the
        // start.
        ui.expectMessage(QString::fromUtf8(c.message), mrOk, mtError);
        showWindow();
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_FALSE(DM->Connected());
        // No version may be left over from the failed attempt, as other code asks for it through
        // DM.
        EXPECT_FALSE(DM->IsVersion7());
        EXPECT_EQ(FWindow->ledProject->currentText(), "");
        EXPECT_EQ(FWindow->AreaName(), "");
        // The catalog itself is fine: the program goes on.
        EXPECT_EQ(FTerminations, 0);
        // Selects the first entry and so enables the import button. The click below then gets the
        // question for a project and never reaches the runner.
        FWindow->lstBoxClick();
        ui.expectMessage("Bitte wählen Sie ein Projekt aus", mrOk, mtInformation);
        FWindow->btnImport->click();
        EXPECT_TRUE(FImports.isEmpty());
    }
}

TEST_F(MainWindowTest, StoredPasswordThatDecryptsConnectsSQLite)
{
    // The counterpart to the flipped check byte above: the stored text differs from that one in a
    // single character. The password is decrypted and checked for an SQLite project too.
    writeCatalog({{"Demo", FDemoProject, "SQLITE", "AAECAwQFBgcICQoLDA0OD8sdPM+6txUmr3tqgMCj9jVpg7I8skR+mmFDWR6w7g=="}});
    ScriptedInteraction ui; // no prompt
    showWindow();
    EXPECT_TRUE(DM->Connected());
    EXPECT_EQ(FWindow->ledProject->currentText(), "Demo");
}

TEST_F(MainWindowTest, FailedConnectionAfterAGoodOneDisconnectsSQLite)
{
    // Two rows keep the start unconnected, so the good connection and the failing one both come
    // from a choice in the box.
    writeCatalog({{"Gut", FDemoProject}, {"Weg", FDemo.path() + "/weg.sqlite"}});
    ScriptedInteraction ui;
    showWindow();
    chooseProject("Gut");
    ASSERT_TRUE(DM->Connected());
    ui.expectMessage("wurde nicht gefunden", mrOk, mtError);
    chooseProject("Weg");
    EXPECT_FALSE(DM->Connected());
    EXPECT_FALSE(DM->IsVersion8());
    // A catalog entry that fails to open drops the old connection and empties the box. Text that
    // is not in the catalog leaves both as they were, as
    // ChoosingAProjectConnectsOnlyANameOfTheCatalogSQLite shows.
    EXPECT_EQ(FWindow->ledProject->currentText(), "");
}

TEST_F(MainWindowTest, MissingCatalogEndsTheProgram)
{
    // No catalog anywhere the program looks.
    ResetDirectoryCaches();
    // Asked for before the window exists, because the expected message contains the full path.
    const QString path = TDM::CatalogFileName();
    // Guards the test itself: a catalog found at this place would let the program start normally.
    ASSERT_FALSE(QFileInfo::exists(path));
    ScriptedInteraction ui;
    ui.expectMessage("Die Projektdatenbank \"" + path
                         + "\" konnte nicht geöffnet werden. Bitte prüfen Sie, ob die Datei existiert und ob Sie "
                           "Schreibzugriff auf die Datei haben\r\nFehlermeldung: ",
                     mrOk, mtError);
    showWindow();
    QApplication::processEvents();
    EXPECT_EQ(ui.pending(), 0);
    // The request is kept in the window and also passed to the handler once. A project that fails
    // to open does not lead to it; a catalog that cannot be opened does.
    EXPECT_TRUE(FWindow->TerminateRequested());
    EXPECT_EQ(FTerminations, 1);
    // The version label keeps its design text; nothing is connected.
    EXPECT_EQ(FWindow->lblVers->text(), "Version");
    EXPECT_FALSE(DM->Connected());
}

TEST_F(MainWindowTest, HelpWithoutItsFileGivesAMessage)
{
    writeCatalog({{"Demo", FDemoProject}});
    ScriptedInteraction ui;
    showWindow();
    // The help file is expected beside the executable. The test puts none there, so the click ends
    // in the error message.
    EXPECT_EQ(FWindow->HelpFile(), FEnv.exeDir() + "/Orvilex.chm");
    ui.expectMessage("Orvilex.chm", mrOk, mtError);
    FWindow->btnHelp->click();
    EXPECT_EQ(ui.pending(), 0);
    // The context is recorded even though the help file could not be opened.
    EXPECT_EQ(FWindow->LastHelpContext(), 100);
}
