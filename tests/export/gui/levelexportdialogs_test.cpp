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
#include "export/deponienrw/deponienrwexport.h"
#include "export/gui/frm_deponienrw.h"
#include "export/gui/frm_erftverband.h"
#include "export/gui/frm_lanu_sh_exp.h"
#include "export/gui/frm_wafisexport.h"
#include "export/wafis/wafisexport.h"
#include "export/gui/markedrowsmodel.h"
#include "lib/gui/filenameedit.h"
#include "lib/directories.h"
#include "lib/registryhelpers.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "platform/workbook/workbookdump.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/diskconditions.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QSqlDatabase>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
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

// Runs the well selection for the key, marks wells with `mark`, picks the
// well-key item and hands the export dialog that opens to `drive`.
template <typename TDialog>
bool runFromSelection(const QString& key, const std::function<void(TfmAQXExportMain*)>& mark, int numbersIndex,
                      const std::function<void(TDialog*)>& drive)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        mark(sel);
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

// The same with the wells marked one by one in the order given.
template <typename TDialog>
bool runFromSelection(const QString& key, const QList<int>& wells, int numbersIndex,
                      const std::function<void(TDialog*)>& drive)
{
    return runFromSelection<TDialog>(
        key,
        [&](TfmAQXExportMain* sel) {
            for (int id : wells)
                setMark(sel->WellMarks(), id);
        },
        numbersIndex, drive);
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

// "Alle Messstellen aktivieren" lists every well in the order of the first
// number; wells whose number is the same or empty come in the order of their
// IDs, so the file is the same on SQLite and PostgreSQL, whatever order the
// database holds the rows in.
TEST_P(LevelDialogTest, HygrisOfAllWellsInTheSameOrderOnEveryDatabase)
{
    loadLevels("hygris/samekennnr.sql");
    ScriptedInteraction ui;
    ui.expectMessage("Export erfolgreich durchgeführt", mrOk, mtInformation, ScriptedInteraction::Match::Exact);
    const QString out = FAdmin.filePath("hygris.txt");
    const bool opened = runFromSelection<TfmExpSettingsNRW>(
        "NRW", [](TfmAQXExportMain* sel) { sel->btnSelectAll->click(); }, 1, [&](TfmExpSettingsNRW* dlg) {
            dlg->edFilename->setText(out);
            TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edStartRange, QDate(2011, 3, 1));
            TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edEndRange, QDate(2011, 3, 31));
            dlg->btnStart->click();
            dlg->btnAbort->click();
        });
    EXPECT_TRUE(opened);
    QList<int> selected;
    for (int i = 0; i < SelectedWellIDs->Count(); ++i)
        selected << SelectedWellIDs->GetValue(i);
    // No number first, then the empty one, then by number.
    EXPECT_EQ(selected, QList<int>({10, 12, 8, 11, 1, 2, 3, 4, 6, 7, 9, 5}));
    EXPECT_TRUE(sameAsGolden(out, "hygris/samekennnr_2011-03.txt"));
    EXPECT_TRUE(ui.messageLists().empty());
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

// A full disk: the Hygris export is an error box with the reason, never
// "Export erfolgreich durchgeführt", and the old hygris.txt stays as it was.
TEST_P(LevelDialogTest, HygrisOnAFullDiskKeepsTheOldFile)
{
    loadLevels("hygris/levels.sql");
    selectWells({1, 3});
    const QStringList notHere = testsupport::ForEachFullTarget(
        FAdmin.path(), QStringLiteral("hygris.txt"), "alter Inhalt\r\n", [](const testsupport::TFullTarget& target) {
            TfmExpSettingsNRW dlg;
            dlg.SetIdentFieldName("KennNr");
            dlg.show();
            dlg.edFilename->setText(target.path());
            TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, QDate(2011, 3, 1));
            TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edEndRange, QDate(2011, 3, 31));
            ScriptedInteraction ui;
            ui.expectMessage(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: kein Speicherplatz mehr auf "
                                            "dem Datenträger")
                                 .arg(target.path()),
                             mrOk, mtError);
            dlg.btnStart->click();
            EXPECT_EQ(ui.pending(), 0);
            dlg.close();
        });
    if (!notHere.isEmpty())
        GTEST_SKIP() << notHere.join(QStringLiteral("; ")).toStdString();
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

// The landfill export from the selection: the weather parameters come from
// Orvilex_Modules.ini, the weather and then the level file are written from
// the same dialog, which stays open; an emptied parameter clears its setting.
TEST_P(LevelDialogTest, DeponieNRWFromTheSelectionWithRememberedParameters)
{
    loadLevels("deponienrw/data.sql");
    const QString ini = FAdmin.filePath("Orvilex_Modules.ini");
    writeBytes(ini, "[DeponieNRW]\r\nVerdunstung=21\r\nTemperatur1=22\r\nTemperatur2=23\r\nLuftfeuchtigkeit1=24\r\n"
                    "Luftfeuchtigkeit2=25\r\n");
    const QString weather = FAdmin.filePath("wetter.txt");
    const QString levels = FAdmin.filePath("pegel.txt");
    ScriptedInteraction ui;
    const bool opened = runFromSelection<TFrm_DeponieNRW>("DEPONIENRW", {1, 2, 3}, 0, [&](TFrm_DeponieNRW* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Export für Deponieselbstüberwachungsverordnung NRW"));
        EXPECT_EQ(dlg->WellExportField(), "KennNr");
        EXPECT_EQ(dlg->ledVerdunstung->currentText(), "VERD");
        EXPECT_EQ(dlg->ledFeuchte2->currentText(), "LF2");
        EXPECT_TRUE(dlg->rbLevels->isChecked());
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edStartRange, QDate(2021, 6, 1));
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edEndRange, QDate(2021, 6, 30));

        dlg->rbWeather->setChecked(true);
        dlg->edOutputFile->setText(weather);
        ui.expectMessage(TDeponieNRWExport::SavedText(weather), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg->btnStart->click();
        EXPECT_TRUE(dlg->isVisible());

        dlg->rbLevels->setChecked(true);
        dlg->edOutputFile->setText(levels);
        ui.expectMessage(TDeponieNRWExport::SavedText(levels), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg->btnStart->click();
        EXPECT_TRUE(dlg->isVisible());

        TFrm_DeponieNRW::SetLookupValue(dlg->ledFeuchte2, 0);
        dlg->btnClose->click();
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(sameAsGolden(weather, "deponienrw/weather_2021-06.txt"));
    EXPECT_TRUE(sameAsGolden(levels, "deponienrw/levels_2021-06.txt"));
    // The level run's note on the well without measuring-point height.
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().at(0).caption, "Export-Meldungen");
    TMemIniFile settings(ini);
    EXPECT_EQ(settings.ReadString("DeponieNRW", "Verdunstung", ""), "21");
    EXPECT_EQ(settings.ReadString("DeponieNRW", "Temperatur2", ""), "23");
    EXPECT_EQ(settings.ReadString("DeponieNRW", "Luftfeuchtigkeit2", ""), "0");
}

// Refused inputs and a run without data: an error box each, no file, the
// dialog stays open.
TEST_P(LevelDialogTest, DeponieNRWRefusals)
{
    loadLevels("deponienrw/data.sql");
    selectWells({1});
    const QString out = FAdmin.filePath("deponie.txt");
    struct Case {
        const char* name;
        QString file;
        QDate start, end;
        bool weather;
        QString message;
    };
    const Case cases[] = {
        {"no file", "", QDate(2021, 6, 1), QDate(2021, 6, 30), false, "Keine Export-Datei"},
        {"end before start", out, QDate(2021, 6, 2), QDate(2021, 6, 1), false, "Falscher Zeitbereich"},
        {"no parameter", out, QDate(2021, 6, 1), QDate(2021, 6, 30), true, "Keine Parameter-Zuordnung"},
        {"nothing found", out, QDate(2019, 6, 1), QDate(2019, 6, 30), false, "Keine Daten gefunden"},
    };
    // A run that writes nothing answers with the warning box every export uses for it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrm_DeponieNRW dlg;
        dlg.SetWellExportField("KennNr");
        dlg.show();
        dlg.edOutputFile->setText(c.file);
        dlg.rbWeather->setChecked(c.weather);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, c.start);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edEndRange, c.end);
        {
            ScriptedInteraction ui;
            ui.expectMessage(c.message, mrOk, c.message == TDeponieNRWExport::NoDataText() ? mtWarning : mtError,
                             ScriptedInteraction::Match::Exact);
            dlg.btnStart->click();
        }
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(QFile::exists(out));
        dlg.close();
    }
}

// The parameter database beside the program, as the repository ships it.
void writeParamDatabase(const QString& exeDir)
{
    ASSERT_TRUE(QDir(exeDir).mkpath("ImportExport"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wafisparams"));
        db.setDatabaseName(exeDir + "/ImportExport/ImportExport.sqlite");
        ASSERT_TRUE(db.open());
        testsupport::TestDatabase::runScript(db, testsupport::TestDatabase::readSchemaFile("importexport.sql"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("wafisparams"));
}

// A workbook as the typed text dump, in a file beside it.
QString dumpFile(const QString& xlsx)
{
    TXlsWorkbook book;
    book.LoadFromFile(xlsx);
    const QString path = xlsx + ".dump";
    writeBytes(path, DumpWorkbook(book, true).join('\n').toUtf8() + '\n');
    return path;
}

// WaFIS from the selection: the well-key choice is handed over; two level
// runs in one dialog give the same workbook (the second starts at row 1
// again); ".TXT" gives text; analyses under a ".txt" name give a workbook;
// withdrawals. Start and close are disabled while a run processes events.
// The folder of the output file is remembered.
TEST_P(LevelDialogTest, WafisFromTheSelectionAllDataKinds)
{
    loadLevels("wafis/data.sql");
    writeParamDatabase(FAdmin.path());
    ScriptedInteraction ui;
    const QString xls = FAdmin.filePath("wafis.xls");
    const QString txt = FAdmin.filePath("wafis.TXT");
    const QString proben = FAdmin.filePath("proben.txt");
    const QString rates = FAdmin.filePath("entnahme.xlsx");
    bool startEnabledDuringRun = true;
    bool closeEnabledDuringRun = true;
    const bool opened = runFromSelection<TFrm_WafisExport>("WAFIS", {1, 2, 3}, 0, [&](TFrm_WafisExport* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "WaFIS-Export");
        EXPECT_EQ(dlg->cbxGWMS->currentIndex(), 0);
        EXPECT_FALSE(dlg->grbxParam->isVisible());
        EXPECT_FALSE(dlg->chbxExclLocked->isVisible());
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edStartRange, QDate(2021, 6, 1));
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edEndRange, QDate(2021, 6, 30));
        dlg->edOutFile->setText(xls);
        for (int run = 0; run < 2; ++run) {
            QFile::remove(FAdmin.filePath("wafis.xlsx"));
            ui.expectMessage(TWafisExport::SavedText(FAdmin.filePath("wafis.xlsx")), mrOk, mtInformation,
                             ScriptedInteraction::Match::Exact);
            QTimer::singleShot(0, [&] {
                startEnabledDuringRun = dlg->Button1->isEnabled();
                closeEnabledDuringRun = dlg->btnClose->isEnabled();
                dlg->Button1->click(); // no second run meanwhile
            });
            dlg->Button1->click();
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_TRUE(sameAsGolden(dumpFile(FAdmin.filePath("wafis.xlsx")), "wafis/levels_2021-06.dump"));
        }
        EXPECT_FALSE(startEnabledDuringRun);
        EXPECT_FALSE(closeEnabledDuringRun);
        EXPECT_TRUE(dlg->Button1->isEnabled());

        dlg->edOutFile->setText(txt);
        ui.expectMessage(TWafisExport::SavedText(txt), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg->Button1->click();
        EXPECT_TRUE(sameAsGolden(txt, "wafis/levels_2021-06.txt"));

        dlg->cbxDataType->setCurrentIndex(1);
        EXPECT_TRUE(dlg->grbxParam->isVisible());
        EXPECT_TRUE(dlg->chbxExclLocked->isVisible());
        EXPECT_EQ(dlg->OutFileFilter(), "Excel-Dateien|*.xls;*.xlsx");
        dlg->cbxParam->setCurrentIndex(2);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edStartRange, QDate(2010, 5, 1));
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edEndRange, QDate(2010, 6, 30));
        dlg->edOutFile->setText(proben);
        ui.expectMessage(TWafisExport::SavedText(FAdmin.filePath("proben.xlsx")), mrOk, mtInformation,
                         ScriptedInteraction::Match::Exact);
        dlg->Button1->click();

        dlg->cbxDataType->setCurrentIndex(2);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edStartRange, QDate(2021, 1, 1));
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg->edEndRange, QDate(2021, 12, 31));
        dlg->edOutFile->setText(rates);
        ui.expectMessage(TWafisExport::SavedText(rates), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg->Button1->click();
        dlg->btnClose->click();
    });
    EXPECT_TRUE(opened);
    EXPECT_FALSE(QFile::exists(proben));
    TXlsWorkbook book;
    book.LoadFromFile(FAdmin.filePath("proben.xlsx"));
    EXPECT_EQ(book.Sheet(0).AsString(14, 1), "no3");
    book.LoadFromFile(rates);
    EXPECT_EQ(book.Sheet(0).AsString(1, 16), "31536");
    // Levels as text: the well name holding the delimiter, made a blank and
    // said so; analyses: the problems of the run; withdrawals: the well with a
    // wrong unit.
    ASSERT_EQ(ui.messageLists().size(), 3u);
    EXPECT_EQ(ui.messageLists().at(0).lines,
              QStringList({"Hinweis: Der Text \"Brunnen Süd  alt\" der Messstelle \"GW-102\" enthielt Zeilenumbrüche, "
                           "Tabulatoren oder Feldtrenner; sie wurden durch Leerzeichen ersetzt"}));
    EXPECT_EQ(ui.messageLists().at(1).caption, "Export-Fehler");
    EXPECT_EQ(ui.messageLists().at(2).lines, QStringList({TWafisExport::WrongRateKindText("GW-103", "Pegel Ost")}));
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegKey, "InitialDir"), FAdmin.path());
}

// Refused inputs and a level run without levels: a box each (whole years an
// information, the others errors), no file, the dialog stays open.
TEST_P(LevelDialogTest, WafisRefusals)
{
    loadLevels("wafis/data.sql");
    selectWells({1});
    const QString out = FAdmin.filePath("wafis.txt");
    struct Case {
        const char* name;
        int dataType, wellKind;
        QString file;
        QDate start, end;
        QString message;
        TMsgDlgType type;
    };
    const Case cases[] = {
        {"no file", 0, 0, "", QDate(2021, 6, 1), QDate(2021, 6, 30), "Keine Export-Datei", mtError},
        {"relation without workbook", 0, 3, out, QDate(2021, 6, 1), QDate(2021, 6, 30),
         "Keine Zuordnungsdatei angegeben", mtError},
        {"end before start", 0, 0, out, QDate(2021, 6, 2), QDate(2021, 6, 1), "Falscher Zeitbereich", mtError},
        {"not whole years", 2, 0, out, QDate(2021, 1, 1), QDate(2021, 12, 30), TWafisExport::WholeYearsText(),
         mtInformation},
        {"no parameter database", 1, 0, out, QDate(2010, 5, 1), QDate(2010, 6, 30),
         TWafisExport::MissingFileText(QDir::toNativeSeparators(FAdmin.filePath("ImportExport/ImportExport.sqlite"))),
         mtError},
        {"no levels", 0, 0, out, QDate(2019, 6, 1), QDate(2019, 6, 30), TWafisExport::NoLevelsText(), mtWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrm_WafisExport dlg;
        dlg.show();
        dlg.cbxDataType->setCurrentIndex(c.dataType);
        dlg.cbxGWMS->setCurrentIndex(c.wellKind);
        dlg.edOutFile->setText(c.file);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, c.start);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edEndRange, c.end);
        {
            ScriptedInteraction ui;
            ui.expectMessage(c.message, mrOk, c.type, ScriptedInteraction::Match::Exact);
            dlg.Button1->click();
        }
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(FAdmin.filePath("wafis.xlsx")));
        ScriptedInteraction ui;
        dlg.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Db, LevelDialogTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
