// The well selection and the LANU export dialog driven offscreen against real
// project databases (SQLite and the PostgreSQL test server): marks, the well
// list, schemas and selections in AQXExport.ini, the start of an export and
// the LANU file written end to end.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/exporttesting.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/frm_lanu_sh_exp.h"
#include "export/gui/frm_teis3export.h"
#include "export/gui/markedrowsmodel.h"
#include "export/lanu/lanuexport.h"
#include "lib/directories.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "support/dialogimage.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace exporttest;
using testsupport::SchemaVersion;

namespace {

// Reads the numbers in the order the view shows them. A closed table gives an empty list as well,
// so an empty result alone does not tell a closed table from one without wells.
QStringList wellNumbers()
{
    QStringList keys;
    TMemTableEh* t = DM->mtblWells;
    if (!t->Active())
        return keys;
    for (int row = 0; row < t->ViewCount(); ++row)
        keys << t->ValueAtRow(row, t->FieldByName("KennNr")->Index()).toString();
    return keys;
}

// Ticks or clears the check box of a grid row, as a click on it does.
void setMark(TMarkedRowsModel* model, int key, bool marked)
{
    // Callers name a row by its record key, because its position changes with the list. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    const int row = model->RowOfKey(key);
    ASSERT_GE(row, 0) << "no row with key " << key;
    ASSERT_TRUE(model->setData(model->index(row, 0), marked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

// Keeps the order of the global list, so the tests can check the order of marking as well as the
// set of wells.
QList<int> selectedWells()
{
    QList<int> ids;
    for (int i = 0; i < SelectedWellIDs->Count(); ++i)
        ids << SelectedWellIDs->GetValue(i);
    return ids;
}

// The export dialog the next click opens is closed as soon as it shows.
void closeNextModalDialog()
{
    // Must be called before the click: the click blocks in the dialog's own event loop, and the
    // queued timer fires inside that loop. It fires once, so each click that opens a dialog needs
    // its own call.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
}

// Gives each test its own admin directory, database and data module. The dialogs work through the
// globals DM and SelectedWellIDs, so SetUp has to prepare both before a dialog is created.
class ExportDialogTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before a database is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FAdmin.isValid());
        // The admin directory is the temporary one, so AQXExport.ini is written there and no
        // stored selection passes from one test to the next.
        writeBytes(FAdmin.filePath("ADMIN.INI"),
                   "[Administration]\r\nAdminDir=" + FAdmin.path().toUtf8() + "\r\n");
        // The executable path leads to the ADMIN.INI just written. The directory caches are reset
        // after it, so that paths of an earlier test are not used again.
        SetExecutablePath(FAdmin.filePath("orvilex"));
        ResetDirectoryCaches();
        FDb = makeDatabase(SchemaVersion::Newest);
        loadFixture(*FDb);
        // The list is global and outlives the test; it is created once and emptied for each test.
        if (!SelectedWellIDs)
            SelectedWellIDs = new TIntegerList(true);
        SelectedWellIDs->Clear();
        DM = new TDM;
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
    }

    // Runs after a skipped SetUp too, where deleting a null DM does nothing. The data module goes
    // here, before the fixture's members and with them the database are destroyed.
    void TearDown() override
    {
        delete DM;
        DM = nullptr;
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    QString iniPath() const { return FAdmin.filePath("AQXExport.ini"); }

    // The key and the project name are set before show, since the lists and the stored selection
    // are expected to be there once the dialog is visible. show() returns at once, unlike a modal
    // run, so the test can work on the dialog directly; closing it is left to the caller.
    std::unique_ptr<TfmAQXExportMain> showSelection(const QString& key, const QString& area = "Testprojekt")
    {
        auto dlg = std::make_unique<TfmAQXExportMain>();
        dlg->SetModus(key);
        dlg->SetAreaName(area);
        dlg->show();
        return dlg;
    }

    QTemporaryDir FAdmin;
    std::unique_ptr<testsupport::TestDatabase> FDb;
};

TEST_P(ExportDialogTest, ProjectWithoutSubProjectsListsEveryWell)
{
    ScriptedInteraction ui;
    // The sub-projects are removed before the dialog opens, so it finds none to offer and hides
    // the group.
    FDb->exec("delete from AQX_PROJECTS where Group_ID>0");
    auto dlg = showSelection("LANU_SH");
    EXPECT_TRUE(dlg->grbxSubProjects->isHidden());
    EXPECT_EQ(wellNumbers(), QStringList({"GW-101", "GW-102", "GW-103", "GW-104", "Projects7"}));
    dlg->close();
}

// Every change of the sub-project marks rebuilds the well list, also after
// the list became empty; a well of two marked sub-projects is listed once.
TEST_P(ExportDialogTest, SubProjectMarksRebuildTheWellList)
{
    ScriptedInteraction ui;
    // Sub-project 5 has no wells; marking it alone is what empties the list in the steps below.
    FDb->exec("INSERT INTO AQX_PROJECTS (ID, Group_ID, Owner_ID, ProjectDescr, ProjectComment) VALUES (5, 1, 0, 'Leer', 'ohne Messstellen')");
    auto dlg = showSelection("LANU_SH");
    EXPECT_FALSE(dlg->grbxSubProjects->isHidden());
    EXPECT_EQ(DM->mtblProjects->RecordCount(), 3); // the group and the private project are no sub-projects
    const QStringList all = {"GW-101", "GW-102", "GW-103", "GW-104", "Projects7"};
    EXPECT_EQ(wellNumbers(), all);
    testsupport::SaveDialogImage(dlg.get(), "AQXExportMain");
    // The steps build on each other: wells is the list expected with the marks of all steps so
    // far, not with this step's mark alone.
    struct Step {
        int project;
        bool mark;
        QStringList wells;
    };
    // Without a mark every well is listed; with marks it is the union of the marked sub-projects.
    // Sub-project 3 holds GW-102 and GW-103, and sub-project 2 holds GW-101 and GW-102, so both
    // together give three wells with GW-102 once. Sub-project 5 alone gives none, and adding 3
    // brings its two wells back.
    const Step steps[] = {
        {3, true, {"GW-102", "GW-103"}},
        {2, true, {"GW-101", "GW-102", "GW-103"}},
        {3, false, {"GW-101", "GW-102"}},
        {2, false, all},
        {5, true, {}},
        {3, true, {"GW-102", "GW-103"}},
        {5, false, {"GW-102", "GW-103"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QString("%1 %2").arg(s.mark ? "mark" : "unmark").arg(s.project).toStdString());
        setMark(dlg->ProjectMarks(), s.project, s.mark);
        EXPECT_EQ(wellNumbers(), s.wells);
    }
    // Sub-project 3 is still marked here; clearing it brings back the full list.
    dlg->btnDeactAll->click();
    EXPECT_EQ(wellNumbers(), all);
    EXPECT_EQ(dlg->WellMarks()->MarkCount(), 0);
    dlg->btnSelAll->click();
    EXPECT_EQ(dlg->ProjectMarks()->Marks(), QList<int>({2, 3, 5})); // rows in order of ProjectDescr
    // Marking every sub-project narrows the list to their wells. GW-104 and Projects7 belong to
    // none of them and so get no mark, although they were listed before the click.
    EXPECT_EQ(dlg->WellMarks()->Marks(), QList<int>({1, 2, 3}));
    dlg->close();
}

TEST_P(ExportDialogTest, StartFillsSelectedWellsInMarkOrderWithoutDuplicates)
{
    auto dlg = showSelection("DEPONIENRW");
    {
        // The block limits the script to this one click.
        ScriptedInteraction ui;
        ui.expectMessage("Es wurden keine zu exportierenden Messstellen gefunden", mrOk, mtError, ScriptedInteraction::Match::Exact);
        dlg->btnStartExp->click();
    }
    // The refused start leaves the selection empty.
    EXPECT_EQ(SelectedWellIDs->Count(), 0);

    // The marks run 3, then 3 1, unchanged by the repeated 3, then 3 1 5, then 3 1 5 2, and 3 1 2
    // once 5 is cleared. This is neither key order nor list order, so a sorted result would fail
    // below.
    setMark(dlg->WellMarks(), 3, true);
    setMark(dlg->WellMarks(), 1, true);
    setMark(dlg->WellMarks(), 3, true); // already marked: keeps its place
    setMark(dlg->WellMarks(), 5, true);
    setMark(dlg->WellMarks(), 2, true);
    setMark(dlg->WellMarks(), 5, false);
    {
        // The landfill export dialog opens on the selection; it is closed at once.
        ScriptedInteraction ui;
        closeNextModalDialog();
        dlg->btnStartExp->click();
    }
    EXPECT_EQ(selectedWells(), QList<int>({3, 1, 2}));

    // Marks of wells that leave the list go with them.
    setMark(dlg->ProjectMarks(), 2, true);
    {
        ScriptedInteraction ui;
        closeNextModalDialog();
        dlg->btnStartExp->click();
    }
    // Sub-project 2 holds wells 1 and 2, so 3 drops out of 3 1 2 and the others keep their order.
    // The second start replaces the earlier selection; appending would give more than two entries.
    EXPECT_EQ(selectedWells(), QList<int>({1, 2}));
    ScriptedInteraction ui;
    dlg->close();
}

// A selection and a schema go to AQXExport.ini and come back: the file is
// compared with a golden INI, then a new dialog restores the marks.
TEST_P(ExportDialogTest, SelectionAndSchemaSurviveRoundTripThroughIni)
{
    {
        // This dialog lives in its own block, so it is gone before the file is compared and the
        // second dialog is created.
        auto dlg = showSelection("LANU_SH");
        setMark(dlg->ProjectMarks(), 3, true);
        setMark(dlg->ProjectMarks(), 2, true);
        setMark(dlg->WellMarks(), 2, true);
        setMark(dlg->WellMarks(), 1, true);
        // Index 1 stands for the field KennNr2, which is checked after the dialog is reopened.
        dlg->cbxNumbers->setCurrentIndex(1);
        {
            ScriptedInteraction ui;
            ui.expectInput("Name des Schemas", QString("Auswahl A"));
            dlg->btnNewSchema->click();
        }
        {
            ScriptedInteraction ui;
            ui.expectInput("Name des Schemas", std::nullopt); // cancelled: nothing saved
            dlg->btnNewSchema->click();
        }
        // The marks are changed after the schema is saved, so the two stored sets differ: the
        // schema has sub-projects 3 and 2 with wells 2 and 1, the selection kept on closing has
        // wells 5 and 3 and no sub-project.
        dlg->btnDeactAll->click();
        setMark(dlg->WellMarks(), 5, true); // a KennNr beginning with "Projects" is never restored
        setMark(dlg->WellMarks(), 3, true);
        ScriptedInteraction ui;
        dlg->btnClose->click();
        EXPECT_FALSE(dlg->isVisible());
        // Closing the dialog also closes the shared well table, so code that reads it later has to
        // open it again.
        EXPECT_FALSE(DM->mtblWells->Active());
    }
    EXPECT_TRUE(sameAsGolden(iniPath(), "export/AQXExport.ini"));

    ScriptedInteraction ui;
    auto dlg = showSelection("LANU_SH");
    // The new dialog starts from the selection kept on closing and not from the schema, whose
    // sub-projects would be marked otherwise.
    EXPECT_EQ(dlg->ProjectMarks()->MarkCount(), 0);
    EXPECT_EQ(dlg->WellMarks()->Marks(), QList<int>({3}));
    EXPECT_EQ(dlg->cbxNumbers->currentIndex(), 1);
    EXPECT_EQ(dlg->GetWellFieldName(), "KennNr2");
    ASSERT_EQ(dlg->cbxSchema->count(), 1);
    EXPECT_EQ(dlg->cbxSchema->itemText(0), "Auswahl A");
    // The schema is listed but not chosen yet, so there is nothing to delete.
    EXPECT_FALSE(dlg->btnDelSchema->isEnabled());

    dlg->cbxSchema->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to make the dialog load the schema.
    emit dlg->cbxSchema->activated(0);
    EXPECT_TRUE(dlg->btnDelSchema->isEnabled());
    EXPECT_EQ(dlg->ProjectMarks()->Marks(), QList<int>({3, 2}));
    EXPECT_EQ(wellNumbers(), QStringList({"GW-101", "GW-102", "GW-103"}));
    // Well 3 was marked before and is still listed through sub-project 3. The schema's wells 2 and
    // 1 are added behind it in their stored order.
    EXPECT_EQ(dlg->WellMarks()->Marks(), QList<int>({3, 2, 1})); // marks already set stay

    dlg->btnDelSchema->click();
    EXPECT_EQ(dlg->cbxSchema->count(), 0);
    EXPECT_EQ(dlg->cbxSchema->currentIndex(), -1);
    // A new object reads the file again, which shows that the section is gone from disk while the
    // dialog is still open. Section names join project and schema with a dollar sign.
    EXPECT_FALSE(TMemIniFile(iniPath()).SectionExists("Testprojekt$Auswahl A"));
    dlg->close();
    // Another project's dialog sees neither selection nor schema.
    auto other = showSelection("LANU_SH", "Anderes Projekt");
    EXPECT_EQ(other->WellMarks()->MarkCount(), 0);
    EXPECT_EQ(other->cbxSchema->count(), 0);
    other->close();
}

TEST_P(ExportDialogTest, StoredWellKeyOutsideTheListFallsBackToTheFirst)
{
    ScriptedInteraction ui;
    struct Case {
        const char* key;
        int stored;
        int expected;
    };
    // Index 3 exists only in the four-entry list of the key NRW; LANU_SH has three entries, so 3
    // falls back to 0 while 2 is kept. A negative index falls back to 0 too.
    for (const Case& c : {Case{"LANU_SH", 3, 0}, Case{"NRW", 3, 3}, Case{"LANU_SH", 2, 2}, Case{"LANU_SH", -1, 0}}) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        {
            // The value is set afresh for each case before its dialog opens. WriteInteger changes
            // only the copy in memory; UpdateFile puts it on disk, where the dialog finds it.
            TMemIniFile ini(iniPath());
            ini.WriteInteger("Testprojekt", "WellNo", c.stored);
            ini.UpdateFile();
        }
        auto dlg = showSelection(c.key);
        EXPECT_EQ(dlg->cbxNumbers->currentIndex(), c.expected);
        // An index of -1 would give an empty field name, so this also shows that an entry is
        // always chosen in these cases.
        EXPECT_FALSE(dlg->GetWellFieldName().isEmpty());
        dlg->close();
    }
}

// From the main window's entry to the written file: the selection dialog
// opens the LANU dialog, which writes the file and closes; the selection
// stays open for the next export.
TEST_P(ExportDialogTest, LanuExportEndToEnd)
{
    ScriptedInteraction ui;
    const QString out = FAdmin.filePath("lanu.txt");
    // The flags prove that the nested callbacks ran. Checks inside a callback that never fires
    // would be skipped without a failure.
    bool lanuOpened = false;
    bool selectionStayedOpen = false;
    // ExecuteExportSelectionFor blocks until the selection closes, so the steps are queued before
    // the call and run inside its event loop. Capturing locals by reference works because the call
    // returns before they go out of scope.
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        EXPECT_EQ(sel->btnStartExp->text(), "Export LANU Schleswig-Holstein starten");
        for (int id : {2, 1, 3})
            setMark(sel->WellMarks(), id, true);
        // Queued before the click on the start button for the same reason: that click returns only
        // after the LANU dialog has closed.
        QTimer::singleShot(0, [&] {
            auto* lanu = qobject_cast<TFrm_LANU_SH_Exp*>(QApplication::activeModalWidget());
            if (!lanu) {
                ADD_FAILURE() << "no LANU dialog";
                return;
            }
            lanuOpened = true;
            EXPECT_EQ(lanu->WellExportField(), "KennNr");
            EXPECT_TRUE(lanu->chbxExclLocked->isChecked());
            lanu->edOutputFile->setText(out);
            TFrm_LANU_SH_Exp::SetDateOfEdit(lanu->edStartRange, QDate(2010, 5, 1));
            TFrm_LANU_SH_Exp::SetDateOfEdit(lanu->edEndRange, QDate(2010, 6, 30));
            lanu->btnStart->click();
            // The dialog has already closed itself, but the object still exists here because this
            // callback runs inside its event loop.
            EXPECT_EQ(lanu->result(), QDialog::Accepted);
        });
        sel->btnStartExp->click();
        selectionStayedOpen = sel->isVisible();
        sel->btnClose->click();
    });
    // A guard so a missing dialog cannot hang the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        // The dialogs are nested, so closing the active one uncovers the one below; the loop goes
        // on until none is left.
        while (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(60000);
    EXPECT_TRUE(ExecuteExportSelectionFor("LANU_SH", "Testprojekt", nullptr));
    EXPECT_TRUE(lanuOpened);
    EXPECT_TRUE(selectionStayedOpen);
    // The export leaves the selection in the order of marking, 2 1 3.
    EXPECT_EQ(selectedWells(), QList<int>({2, 1, 3}));
    EXPECT_TRUE(sameAsGolden(out, "lanu/kennnr_2010-05_2010-06.txt"));
}

// The TEIS 3 key opens its export dialog for the marked wells.
TEST_P(ExportDialogTest, Teis3KeyOpensItsDialog)
{
    ScriptedInteraction ui;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        setMark(sel->WellMarks(), 1, true);
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TFrm_Teis3Export*>(QApplication::activeModalWidget());
            if (!dlg) {
                ADD_FAILURE() << "no TEIS 3 dialog";
                return;
            }
            // The title is copied out because the dialog is gone when it is compared. If the
            // dialog never opens, the caption stays empty and the comparison fails.
            caption = dlg->windowTitle();
            dlg->btnClose->click();
        });
        sel->btnStartExp->click();
        sel->btnClose->click();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(60000);
    EXPECT_TRUE(ExecuteExportSelectionFor("TEIS3", "Testprojekt", nullptr));
    EXPECT_EQ(caption, "Datenexport im TEIS3-Format");
    EXPECT_EQ(selectedWells(), QList<int>({1}));
}

// What the LANU dialog refuses, and a database error: a box each, the dialog
// stays open and an existing file keeps its contents.
TEST_P(ExportDialogTest, LanuDialogRefusalsAndDatabaseError)
{
    const QString out = FAdmin.filePath("lanu.txt");
    const QByteArray old("alte Datei\r\n");
    {
        ScriptedInteraction ui;
        auto sel = showSelection("LANU_SH"); // fills the well table
        sel->close();
        // Closing the selection closed the well table, so it is opened again by hand.
        DM->mtblWells->Open();
    }
    // The well table as the selection left it while open.
    auto sel = showSelection("LANU_SH");
    // The selection is filled directly instead of through the start button, so each case can
    // create its own LANU dialog without a modal loop.
    SelectedWellIDs->Clear();
    SelectedWellIDs->Add(1);
    struct Case {
        const char* name;
        QString file;
        QDate start, end;
        QString message;
        bool dropTable;
    };
    // Each of the first four cases breaks one condition and keeps the rest valid, so its message
    // belongs to that condition alone. The dropped table is not restored within the test, so the
    // database error has to stay last.
    const Case cases[] = {
        {"no file", "", QDate(2010, 5, 1), QDate(2010, 5, 31), "Keine Ausgabedatei angegeben", false},
        {"no start", out, QDate(), QDate(2010, 5, 31), DateRangeMissingText(), false},
        {"no end", out, QDate(2010, 5, 1), QDate(), DateRangeMissingText(), false},
        {"start after end", out, QDate(2010, 6, 1), QDate(2010, 5, 31), DateRangeOrderText(), false},
        {"database error", out, QDate(2010, 5, 1), QDate(2010, 5, 31), "Datenbankfehler", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, so a file changed by one case cannot affect the next.
        writeBytes(out, old);
        if (c.dropTable)
            FDb->exec("drop table AQX_Analysen");
        TFrm_LANU_SH_Exp dlg(sel.get());
        dlg.SetWellExportField("KennNr");
        dlg.show();
        dlg.edOutputFile->setText(c.file);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, c.start);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edEndRange, c.end);
        {
            ScriptedInteraction ui;
            ui.expectMessage(c.message, mrOk, mtError);
            dlg.btnStart->click();
        }
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(readBytes(out), old);
        dlg.close();
    }
    ScriptedInteraction ui;
    sel->close();
}

// Needs no project database: choosing a file and setting the dates use the dialog alone.
TEST(LanuExportDialog, OutputFileChosenThroughTheFileDialog)
{
    TFrm_LANU_SH_Exp dlg;
    EXPECT_EQ(dlg.windowTitle(), "Export von Grundwasseranalysen im Format LANU Schleswig-Holstein");
    dlg.show();
    testsupport::SaveDialogImage(&dlg, "LANU_SH");
    EXPECT_EQ(TFrm_LANU_SH_Exp::DateOfEdit(dlg.edStartRange), 0); // both dates start empty
    EXPECT_EQ(TFrm_LANU_SH_Exp::DateOfEdit(dlg.edEndRange), 0);
    {
        ScriptedInteraction ui;
        ui.expectSaveFile("Datei auswählen", "/tmp/lanu_export.txt", ScriptedInteraction::Match::Exact);
        dlg.btnOutputFile->click();
        // Fatal on purpose, since the next lines read the first prompt.
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts().at(0).file.filter, "Text-Dateien|*.txt");
        EXPECT_EQ(ui.prompts().at(0).file.defaultExt, "txt");
    }
    EXPECT_EQ(dlg.edOutputFile->text(), "/tmp/lanu_export.txt");
    {
        ScriptedInteraction ui;
        ui.expectSaveFile("Datei auswählen", ""); // cancelled: the name stays
        dlg.btnOutputFile->click();
    }
    EXPECT_EQ(dlg.edOutputFile->text(), "/tmp/lanu_export.txt");
    TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, QDate(2010, 5, 3));
    // The date passes through the field and comes back as the same day number; an empty field is
    // 0.
    EXPECT_EQ(TFrm_LANU_SH_Exp::DateOfEdit(dlg.edStartRange), EncodeDate(2010, 5, 3));
    TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, QDate());
    EXPECT_EQ(TFrm_LANU_SH_Exp::DateOfEdit(dlg.edStartRange), 0);
}

// Each TEST_P above runs once for either database kind, with a new fixture each time.
INSTANTIATE_TEST_SUITE_P(Db, ExportDialogTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

TEST(ExportSelectionDialog, StartCaptionAndWellKeyListByKey)
{
    struct Case {
        const char* key;
        const char* caption;
        int items;
        bool numbersVisible;
    };
    // NRW alone has a fourth entry and NIWADAB alone hides the list. DEPONIENRW and the lower-case
    // key share the general caption.
    const Case cases[] = {
        {"BWLABDUES", "Export Baden-Württemberg starten", 3, true},
        {"NRW", "Export Nordrhein-Westfalen starten", 4, true},
        {"ERFTVERBAND", "Export Erftverband starten", 3, true},
        {"TEIS2", "TEIS2-Export starten", 3, true},
        {"TEIS3", "TEIS3-Export starten", 3, true},
        {"WAFIS", "WaFIS-Export starten", 3, true},
        {"JBPEGEL", "Jahresbericht Pegel starten", 3, true},
        {"JBBRUNNEN", "Jahresbericht Brunnen starten", 3, true},
        {"LANU_SH", "Export LANU Schleswig-Holstein starten", 3, true},
        {"LFW_BAYERN", "Export LfW-Bayern starten", 3, true},
        {"NIWADAB", "NiWaDaB-Export starten", 3, false},
        {"DEPONIENRW", "Export starten", 3, true},
        {"lanu_sh", "Export starten", 3, true}, // keys are compared exactly
    };
    for (const Case& c : cases) {
        TfmAQXExportMain dlg;
        dlg.SetModus(c.key);
        EXPECT_EQ(dlg.btnStartExp->text(), QString::fromUtf8(c.caption)) << c.key;
        EXPECT_EQ(dlg.cbxNumbers->count(), c.items) << c.key;
        // The dialog is never shown, so isVisible would be false for every child; isHidden tells
        // whether the box was hidden explicitly.
        EXPECT_EQ(!dlg.cbxNumbers->isHidden(), c.numbersVisible) << c.key;
        EXPECT_EQ(dlg.windowTitle(), "Messstellen für Export auswählen");
        EXPECT_FALSE(dlg.btnDelSchema->isEnabled());
        EXPECT_TRUE(dlg.btnExpSettings->isHidden());
    }
    // The first three entries are common to the keys; RELATION at index 3 is reachable only with
    // the four-entry list. Indexes outside 0 to 3 give an empty name, tested on both sides with 4
    // and -1.
    const QStringList fields = {"KennNr", "KennNr2", "Bezeichnung", "RELATION", ""};
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_EQ(TfmAQXExportMain::WellFieldNameOf(i), fields.at(i));
    EXPECT_EQ(TfmAQXExportMain::WellFieldNameOf(-1), "");
}

TEST(ExportSelectionDialog, EntryAnswersFalseForKeysWithoutExport)
{
    ScriptedInteraction ui; // nothing may be shown
    // A different case or a mere beginning of a key does not match: "TEIS" is neither TEIS2 nor
    // TEIS3.
    for (const char* key : {"", "LUFA", "lanu_sh", "TEIS"})
        EXPECT_FALSE(ExecuteExportSelection(key, nullptr)) << key;
}

} // namespace
