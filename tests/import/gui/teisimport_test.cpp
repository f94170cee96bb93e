// The TEIS 2 import through its dialog, driven offscreen against fresh
// SQLite and PostgreSQL projects with the TEIS catalogs: opened for its
// format id, the checks before a start, the workbook chosen in the file
// dialog switching both key kinds to it, and runs ending in "Fertig" or in
// the message list.

#include "export/teis2testing.h"
#include "lib/gui/filenameedit.h"
#include "import/gui/frm_teisimport.h"
#include "import/gui/importentry.h"
#include "labimporttestsupport.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace exporttest;
using namespace teis2test;

namespace {

class TeisImportDialogTest : public Teis2ExportFixture {
protected:
    TeisImportDialogTest() { FWithSamples = false; }
};

// Format id 5 opens the dialog; both key kinds start on the workbook, so a
// start needs the file and then the workbook.
TEST_P(TeisImportDialogTest, OpenedForItsFormatIdAndRefusesIncompleteStarts)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TFrm_TeisImport*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no TEIS 2 import dialog";
            return;
        }
        opened = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Datenimport im TEIS2-Format"));
        EXPECT_EQ(dlg->rgrpGWMSGroup->checkedId(), t2wRelationFile);
        EXPECT_EQ(dlg->rgrpParamGroup->checkedId(), t2pRelationFile);
        {
            ScriptedInteraction ui;
            ui.expectMessage(QStringLiteral("Keine Import-Datei ausgewählt"), mrOk, mtError,
                             ScriptedInteraction::Match::Exact);
            dlg->btnStart->click();
        }
        {
            ScriptedInteraction ui;
            ui.expectMessage(QStringLiteral("Keine Zuordnungsdatei ausgewählt"), mrOk, mtError,
                             ScriptedInteraction::Match::Exact);
            dlg->edImportFile->SetFileName(dataPath("teis2/import.dat"));
            dlg->rbtnGWMS[t2wFirstNumber]->setChecked(true); // the parameters still need it
            dlg->btnStart->click();
        }
        dlg->btnClose->click();
    });
    EXPECT_TRUE(ExecuteImportDialog(5, nullptr));
    EXPECT_TRUE(opened);
    EXPECT_EQ(FDb->scalar("select count(*) from AQX_Imports"), "0");
}

// A workbook chosen in the file dialog sets both key kinds to it; the run
// shows its messages under "Import-Fehler" and writes the mapped values.
TEST_P(TeisImportDialogTest, WorkbookChosenInTheFileDialog)
{
    const QString book = FExeDir.filePath("teis.xlsx");
    writeTeisWorkbook(book, {{"A", "ZZZ", "Zn", "mg/l"}});
    const QString file = FExeDir.filePath("book.dat");
    writeBytes(file, "PROTEIS00000103.05.10\r\nPPANO3   12,5\r\nPPAZZZ   5\r\nPPAGESQL herb\r\n");
    TFrm_TeisImport dlg;
    dlg.rbtnGWMS[t2wFirstNumber]->setChecked(true);
    dlg.rbtnParam[t2pFirstKey]->setChecked(true);
    ScriptedInteraction ui;
    ui.expectOpenFile(QStringLiteral("Import-Datei"), file);
    ui.expectOpenFile(QStringLiteral("Zuordnungsdatei"), book);
    dlg.edImportFile->BrowseButton->click();
    dlg.edRelationFile->BrowseButton->click();
    EXPECT_EQ(dlg.rgrpGWMSGroup->checkedId(), t2wRelationFile);
    EXPECT_EQ(dlg.rgrpParamGroup->checkedId(), t2pRelationFile);
    dlg.btnStart->click();
    EXPECT_EQ(dlg.Progress->value(), 0);
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().front().caption, "Import-Fehler");
    EXPECT_EQ(ui.messageLists().front().lines,
              QStringList({QStringLiteral("Fehler: Das Parameter-Kürzel \"Zn\" (TEIS2-Schlüssel \"ZZZ\") wurde in "
                                          "Aquenta nicht gefunden")}));
    EXPECT_EQ(FDb->query("select A.ParameterID, A.Messwert, A.Einheit, P.Taste from AQX_Analysen A, AQX_Proben P "
                         "where P.DatumID=A.DatumID"),
              QList<QStringList>({{"1", "12.5", "mg/l", "herb"}}));
    EXPECT_EQ(FDb->scalar("select ImportFormat from AQX_Imports"), QStringLiteral("Datenimport im TEIS2-Format"));
}

// A run without problems ends in "Fertig".
TEST_P(TeisImportDialogTest, CleanRunEndsInFertig)
{
    const QString file = FExeDir.filePath("clean.dat");
    writeBytes(file, "PROBrunnen 0101.03.12\r\nPPANO3   3,5\r\nPPAPH    7\r\n");
    TFrm_TeisImport dlg;
    dlg.rbtnGWMS[t2wDesignation]->setChecked(true);
    dlg.rbtnParam[t2pShortName]->setChecked(true);
    dlg.edImportFile->SetFileName(file);
    ScriptedInteraction ui;
    ui.expectMessage(QStringLiteral("Fertig"), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
    dlg.btnStart->click();
    EXPECT_TRUE(ui.messageLists().empty());
    EXPECT_EQ(dlg.LastResult().Analyses, 2);
    EXPECT_EQ(FDb->scalar("select count(*) from AQX_Analysen"), "2");
}

// A project whose samples have no taste column (an older schema): the taste
// values are passed over, the rest of each sample is imported, and the run
// ends in its closing box, which names the missing column once.
TEST_P(TeisImportDialogTest, ProjectWithoutTheTasteColumnEndsInFertig)
{
    FDb->exec("ALTER TABLE AQX_Proben DROP COLUMN Taste");
    connectTo(*FDb);
    const QString file = FExeDir.filePath("taste.dat");
    writeBytes(file, "PROBrunnen 0101.03.12\r\nPPANO3   3,5\r\nPPAGesQl herb\r\nPPABoSat fest\r\n"
                     "PROBrunnen 0102.03.12\r\nPPAGESQI bitter\r\nPPAPH    7\r\n");
    TFrm_TeisImport dlg;
    dlg.rbtnGWMS[t2wDesignation]->setChecked(true);
    dlg.rbtnParam[t2pShortName]->setChecked(true);
    dlg.edImportFile->SetFileName(file);
    ScriptedInteraction ui;
    ui.expectMessage(QStringLiteral("Fertig\n\nHinweis: Die Projektdatenbank hat keine Spalte \"Taste\" in AQX_Proben, "
                                    "die Werte dieses Probenfelds wurden nicht importiert"),
                     mrOk, mtInformation, ScriptedInteraction::Match::Exact);
    dlg.btnStart->click();
    EXPECT_EQ(ui.pending(), 0);
    EXPECT_TRUE(ui.messageLists().empty());
    EXPECT_EQ(dlg.LastResult().Analyses, 2);
    EXPECT_EQ(FDb->query("select M.MessDatum, P.Bodensatz, A.Messwert from AQX_MeasDate M, AQX_Proben P, "
                         "AQX_Analysen A where P.DatumID=M.ID and A.DatumID=M.ID order by M.MessDatum"),
              QList<QStringList>({{"2012-03-01 00:00:00", "fest", "3.5"}, {"2012-03-02 00:00:00", "NULL", "7"}}));
}

// A NUL in a blank of the fixed columns turns into a blank when the file is
// read: the key and the value are found, and one hint names the line.
TEST_P(TeisImportDialogTest, ControlCharactersKeepTheColumns)
{
    const QString file = FExeDir.filePath("nul.dat");
    const char bytes[] = "PROBrunnen 0101.03.12\r\nPPANO3 \0 3,5\r\nPPAPH    7\r\n";
    writeBytes(file, QByteArray(bytes, sizeof(bytes) - 1));
    TFrm_TeisImport dlg;
    dlg.rbtnGWMS[t2wDesignation]->setChecked(true);
    dlg.rbtnParam[t2pShortName]->setChecked(true);
    dlg.edImportFile->SetFileName(file);
    ScriptedInteraction ui;
    dlg.btnStart->click();
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().front().lines,
              QStringList({"Hinweis: Datei \"nul.dat\", Zeile 2: Steuerzeichen durch Leerzeichen ersetzt (0x00)"}));
    EXPECT_EQ(dlg.LastResult().Analyses, 2);
    EXPECT_EQ(FDb->query("select Messwert from AQX_Analysen order by Messwert"), QList<QStringList>({{"3.5"}, {"7"}}));
}

// An empty and a UTF-16 file each say that they held nothing to import,
// instead of "Fertig"; files of bytes that they are no text.
TEST_P(TeisImportDialogTest, FilesWithoutRecordsSaySo)
{
    const QString name = QStringLiteral("leer.dat");
    for (const auto& f : labimporttest::noRecordFiles(QString())) {
        SCOPED_TRACE(f.kind);
        TFrm_TeisImport dlg;
        dlg.rbtnGWMS[t2wDesignation]->setChecked(true);
        dlg.rbtnParam[t2pShortName]->setChecked(true);
        dlg.edImportFile->SetFileName(labimporttest::writeNoRecordFile(FExeDir.path(), name, f));
        ScriptedInteraction ui;
        dlg.btnStart->click();
        ASSERT_EQ(ui.messageLists().size(), 1u);
        EXPECT_EQ(ui.messageLists().front().lines, f.messages(name));
    }
    EXPECT_EQ(FDb->scalar("select count(*) from AQX_Analysen"), "0");
}

// The well's last sampling date after each run of the same file.
TEST_P(TeisImportDialogTest, LastSamplingDateMovesOnlyForward)
{
    const QString file = FExeDir.filePath("termin.dat");
    writeBytes(file, "PROBrunnen 0101.03.12\r\nPPANO3   3,5\r\n");
    const int well = FDb->scalar("select ID from AQX_MSStamm where Bezeichnung='Brunnen 01'").toInt();
    ASSERT_GT(well, 0);
    testsupport::expectLastDateRule(*FDb, well, QStringLiteral("LetzteBeprobung"), QStringLiteral("2012-03-01 00:00:00"),
                                    [&] {
                                        TFrm_TeisImport dlg;
                                        dlg.rbtnGWMS[t2wDesignation]->setChecked(true);
                                        dlg.rbtnParam[t2pShortName]->setChecked(true);
                                        dlg.edImportFile->SetFileName(file);
                                        ScriptedInteraction ui;
                                        ui.expectMessage(QStringLiteral("Fertig"), mrOk, mtInformation);
                                        dlg.btnStart->click();
                                    });
}

INSTANTIATE_TEST_SUITE_P(Db, TeisImportDialogTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
