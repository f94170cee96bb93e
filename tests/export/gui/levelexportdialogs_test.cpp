// The Erftverband and Hygris export dialogs driven offscreen against real
// project databases (SQLite and the PostgreSQL test server): opened from the
// well selection, their refusals, the abort button, the relation workbook and
// the values remembered per user.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/exporttesting.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/fmexportnrw.h"
#include "export/gui/frm_erftverband.h"
#include "export/gui/frm_lanu_sh_exp.h"
#include "export/gui/markedrowsmodel.h"
#include "lib/gui/filenameedit.h"
#include "lib/directories.h"
#include "lib/registryhelpers.h"
#include "platform/ado/memtableeh.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace exporttest;
using testsupport::SchemaVersion;

namespace {

const QString RegKey = QStringLiteral("Software\\Corvane\\Orvilex");

void setMark(TMarkedRowsModel* model, int key)
{
    const int row = model->RowOfKey(key);
    ASSERT_GE(row, 0) << "no row with key " << key;
    ASSERT_TRUE(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
}

// Runs the well selection for the key, marks the wells, picks the well-key
// item and hands the export dialog that opens to `drive`.
template <typename TDialog>
bool runFromSelection(const QString& key, const QList<int>& wells, int numbersIndex,
                      const std::function<void(TDialog*)>& drive)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        for (int id : wells)
            setMark(sel->WellMarks(), id);
        sel->cbxNumbers->setCurrentIndex(numbersIndex);
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            if (!dlg) {
                ADD_FAILURE() << "no export dialog";
                return;
            }
            opened = true;
            drive(dlg);
            if (dlg->isVisible())
                dlg->close();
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
    EXPECT_TRUE(ExecuteExportSelectionFor(key, "Testprojekt", nullptr));
    return opened;
}

class LevelDialogTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FAdmin.isValid());
        writeBytes(FAdmin.filePath("ADMIN.INI"), "[Administration]\r\nAdminDir=" + FAdmin.path().toUtf8() + "\r\n");
        SetExecutablePath(FAdmin.filePath("orvilex"));
        ResetDirectoryCaches();
        CreateProcessObjects();
        SelectedWellIDs->Clear();
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        FDb = makeDatabase(SchemaVersion::Newest);
        loadFixture(*FDb);
        WriteRegString(HKEY_CURRENT_USER, RegKey, "NRW_Zuordnungsdatei", "");
        WriteRegString(HKEY_CURRENT_USER, RegKey, "InitialDir", "");
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
    }

    void TearDown() override
    {
        if (FSelection) {
            ScriptedInteraction ui;
            FSelection->close();
            FSelection.reset();
        }
        delete DM;
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    void loadLevels(const char* fixture)
    {
        QSqlDatabase q = FDb->db();
        testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath(fixture))));
    }

    // The well table as the selection dialog leaves it, and the selected wells.
    // The selection stays open while the test runs, as it does while an
    // export dialog is shown.
    void selectWells(const QList<int>& ids)
    {
        ScriptedInteraction ui;
        FSelection = std::make_unique<TfmAQXExportMain>();
        FSelection->SetModus("ERFTVERBAND");
        FSelection->SetAreaName("Testprojekt");
        FSelection->show();
        SelectedWellIDs->Clear();
        for (int id : ids)
            SelectedWellIDs->Add(id);
    }

    QTemporaryDir FAdmin;
    std::unique_ptr<testsupport::TestDatabase> FDb;
    std::unique_ptr<TfmAQXExportMain> FSelection;
};

TEST_P(LevelDialogTest, ErftverbandFromTheSelectionToTheFile)
{
    loadLevels("erftverband/levels.sql");
    ScriptedInteraction ui;
    ui.expectMessage("Export erfolgreich durchgeführt", mrOk, mtInformation, ScriptedInteraction::Match::Exact);
    const QString out = FAdmin.filePath("erft.txt");
    const bool opened = runFromSelection<TFrm_Erftverband>("ERFTVERBAND", {2, 1, 3}, 0, [&](TFrm_Erftverband* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Export Erftverband");
        EXPECT_EQ(dlg->IdentFieldName(), "KennNr");
        EXPECT_EQ(TFrm_LANU_SH_Exp::DateOfEdit(dlg->edStartRange), 0);
        dlg->edFilename->setText(out);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edStartRange, QDate(2020, 3, 1));
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edEndRange, QDate(2020, 3, 31));
        dlg->Button1->click();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(sameAsGolden(out, "erftverband/kennnr_2020-03.txt"));
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().at(0).caption, "Export-Fehler");
    EXPECT_EQ(ui.messageLists().at(0).lines.size(), 2); // a level too large, a height
    // Pending events are processed once per well.
    EXPECT_EQ(ui.processMessagesCount(), 3);
}

// Refused inputs: an information box each, the dialog stays open and writes
// nothing; a database error: an error box, no file, the dialog stays open.
TEST_P(LevelDialogTest, ErftverbandRefusalsAndDatabaseError)
{
    loadLevels("erftverband/levels.sql");
    selectWells({1});
    const QString out = FAdmin.filePath("erft.txt");
    struct Case {
        const char* name;
        QString file;
        QDate start, end;
        QString message;
        TMsgDlgType type;
        bool dropTable;
    };
    const Case cases[] = {
        {"no file", "", QDate(2020, 3, 1), QDate(2020, 3, 31), "Keine Ausgabe-Datei definiert", mtInformation, false},
        {"same day", out, QDate(2020, 3, 1), QDate(2020, 3, 1), "Falscher Zeitbereich", mtInformation, false},
        {"no dates", out, QDate(), QDate(), "Falscher Zeitbereich", mtInformation, false},
        {"database error", out, QDate(2020, 3, 1), QDate(2020, 3, 31), "Datenbankfehler", mtError, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dropTable)
            FDb->exec("drop table AQX_Level_Attributes");
        TFrm_Erftverband dlg;
        dlg.SetIdentFieldName("KennNr");
        dlg.show();
        dlg.edFilename->setText(c.file);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, c.start);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edEndRange, c.end);
        {
            ScriptedInteraction ui;
            ui.expectMessage(c.message, mrOk, c.type);
            dlg.Button1->click();
        }
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(QFile::exists(out));
        dlg.close();
    }
}

// "Abbrechen" clicked while the export runs: the run stops before the next
// well, the wells before are written, the failure box comes and the dialog
// is closed.
TEST_P(LevelDialogTest, ErftverbandAbortButtonDuringTheRun)
{
    loadLevels("erftverband/levels.sql");
    selectWells({2, 1});
    const QString out = FAdmin.filePath("erft.txt");
    TFrm_Erftverband dlg;
    dlg.SetIdentFieldName("KennNr");
    dlg.show();
    dlg.edFilename->setText(out);
    TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, QDate(2020, 3, 1));
    TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edEndRange, QDate(2020, 3, 31));
    ScriptedInteraction ui;
    ui.expectMessage("Beim Export traten Fehler auf", mrOk, mtError, ScriptedInteraction::Match::Exact);
    // Handled at the first processing of pending events, after the first well;
    // a second start meanwhile is not possible.
    bool startEnabledDuringRun = true;
    QTimer::singleShot(0, [&] {
        startEnabledDuringRun = dlg.Button1->isEnabled();
        dlg.Button1->click();
        dlg.Button2->click();
    });
    dlg.Button1->click();
    EXPECT_FALSE(startEnabledDuringRun);
    EXPECT_TRUE(dlg.Button1->isEnabled());
    EXPECT_TRUE(dlg.AbortRequested());
    EXPECT_FALSE(dlg.isVisible());
    const QStringList lines = fileLines(out);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    for (const QString& l : lines)
        EXPECT_TRUE(l.startsWith("  GW-102")) << l.toStdString();
}

TEST_P(LevelDialogTest, HygrisFromTheSelectionWithRememberedValues)
{
    loadLevels("hygris/levels.sql");
    ScriptedInteraction ui;
    ui.expectMessage("Export erfolgreich durchgeführt", mrOk, mtInformation, ScriptedInteraction::Match::Exact);
    const QString out = FAdmin.filePath("hygris.txt");
    WriteRegString(HKEY_CURRENT_USER, RegKey, "NRW_Zuordnungsdatei", "/daten/zuordnung.xlsx");
    const bool opened = runFromSelection<TfmExpSettingsNRW>("NRW", {2, 1, 3, 4}, 1, [&](TfmExpSettingsNRW* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Export-Einstellungen Nordrhein-Westfalen");
        EXPECT_EQ(dlg->IdentFieldName(), "KennNr2");
        EXPECT_FALSE(dlg->grbxRelationFile->isVisible());
        EXPECT_FALSE(dlg->rgrpDataType->isVisible());
        EXPECT_EQ(dlg->edRelationFile->FileName(), "/daten/zuordnung.xlsx");
        dlg->edFilename->setText(out);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edStartRange, QDate(2011, 3, 1));
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edEndRange, QDate(2011, 3, 31));
        dlg->btnStart->click();
        EXPECT_TRUE(dlg->isVisible()); // the dialog stays open for the next export
        dlg->btnAbort->click();
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(sameAsGolden(out, "hygris/kennnr2_2011-03.txt"));
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().at(0).caption, "Export-Fehler");
    EXPECT_EQ(ui.messageLists().at(0).lines.size(), 2);
    // Closing remembers the folder of the output file; the workbook name stays.
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegKey, "InitialDir"), FAdmin.path());
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegKey, "NRW_Zuordnungsdatei"), "/daten/zuordnung.xlsx");

    // The next showing starts the output prompt in that folder.
    TfmExpSettingsNRW again;
    again.SetIdentFieldName("KennNr");
    again.show();
    ScriptedInteraction prompt;
    prompt.expectSaveFile("Ausgabe-Datei", "");
    again.btnFilename->click();
    ASSERT_EQ(prompt.prompts().size(), 1u);
    EXPECT_EQ(prompt.prompts().at(0).file.initialDir, FAdmin.path());
    again.close();
}

// With the key kind "Zuordnungsdatei verwenden": the workbook group is shown,
// a missing workbook name is refused, a workbook that cannot be read gives
// the failure box; a readable one is remembered on closing.
TEST_P(LevelDialogTest, HygrisWithRelationWorkbook)
{
    loadLevels("hygris/levels.sql");
    selectWells({1, 3});
    const QString out = FAdmin.filePath("hygris.txt");
    const QString book = FAdmin.filePath("zuordnung.xlsx");
    {
        TXlsWorkbook wb;
        TXlsSheet& sheet = wb.Sheet(0);
        sheet.SetName("WELLS");
        const QStringList rows[] = {{"extern", "intern", "Index"}, {"815", "GW-101", "1"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                sheet.SetAsString(c, r, rows[r].at(c));
        wb.SaveToFile(book);
    }
    TfmExpSettingsNRW dlg;
    dlg.SetIdentFieldName("RELATION");
    dlg.show();
    EXPECT_TRUE(dlg.grbxRelationFile->isVisible());
    dlg.edFilename->setText(out);
    TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, QDate(2011, 3, 1));
    TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edEndRange, QDate(2011, 3, 31));
    {
        ScriptedInteraction ui;
        ui.expectMessage("Keine Zuordnungs-Datei definiert", mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg.btnStart->click();
    }
    EXPECT_FALSE(QFile::exists(out));
    {
        ScriptedInteraction ui;
        dlg.edRelationFile->SetFileName(FAdmin.filePath("fehlt.xlsx"));
        ui.expectMessage("Beim Export traten Fehler auf", mrOk, mtError);
        dlg.btnStart->click();
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(dlg.lblMsg->text().isEmpty());
    {
        ScriptedInteraction ui;
        dlg.edRelationFile->SetFileName(book);
        ui.expectMessage("Export erfolgreich durchgeführt", mrOk, mtInformation);
        dlg.btnStart->click();
        ASSERT_EQ(ui.messageLists().size(), 1u);
        EXPECT_EQ(ui.messageLists().at(0).lines,
                  QStringList({QString::fromUtf8("Für die Messstelle \"GW-103\" wurde kein Hygris-Schlüssel gefunden")}));
    }
    EXPECT_EQ(dlg.RelationDone(), book);
    const QStringList lines = fileLines(out);
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    for (const QString& l : lines)
        EXPECT_TRUE(l.startsWith("000000815")) << l.toStdString();
    dlg.close();
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegKey, "NRW_Zuordnungsdatei"), book);
}

TEST_P(LevelDialogTest, HygrisRefusals)
{
    selectWells({1});
    struct Case {
        const char* name;
        QString file;
        QDate start, end;
        QString message;
    };
    const QString out = FAdmin.filePath("hygris.txt");
    const Case cases[] = {
        {"no file", "", QDate(2011, 3, 1), QDate(2011, 3, 31), "Keine Ausgabe-Datei definiert"},
        {"same day", out, QDate(2011, 3, 1), QDate(2011, 3, 1), "Falscher Zeitbereich"},
        {"end before start", out, QDate(2011, 3, 2), QDate(2011, 3, 1), "Falscher Zeitbereich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmExpSettingsNRW dlg;
        dlg.SetIdentFieldName("KennNr");
        dlg.show();
        EXPECT_FALSE(dlg.grbxRelationFile->isVisible());
        dlg.edFilename->setText(c.file);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, c.start);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edEndRange, c.end);
        {
            ScriptedInteraction ui;
            ui.expectMessage(c.message, mrOk, mtInformation, ScriptedInteraction::Match::Exact);
            dlg.btnStart->click();
        }
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(QFile::exists(out));
        dlg.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Db, LevelDialogTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
