// Every export dialog, run over a date range that holds no record of the
// selected wells, against real project databases (SQLite and the PostgreSQL
// test server): it writes no file, leaves a file of the output's name as it
// was, and says that nothing was exported instead of reporting success.

#include "export/common/exportrun.h"
#include "export/deponienrw/deponienrwexport.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmexportbw.h"
#include "export/gui/fmexportnrw.h"
#include "export/gui/frm_bayernexport.h"
#include "export/gui/frm_deponienrw.h"
#include "export/gui/frm_erftverband.h"
#include "export/gui/frm_jahresberichtws.h"
#include "export/gui/frm_lanu_sh_exp.h"
#include "export/gui/frm_niwadab.h"
#include "export/gui/frm_teis3export.h"
#include "export/gui/frm_teisexport.h"
#include "export/gui/frm_wafisexport.h"
#include "export/labdues/labduesexport.h"
#include "export/lfwbayern/lfwbayernexport.h"
#include "export/lfwbayernexporttesting.h"
#include "export/niwadab/niwadabexport.h"
#include "export/niwadabexporttesting.h"
#include "export/sampleexporttesting.h"
#include "export/teis2/teis2export.h"
#include "export/teis2testing.h"
#include "export/wafis/wafisexport.h"
#include "lib/directories.h"
#include "lib/gui/filenameedit.h"
#include "lib/registryhelpers.h"
#include "platform/ini/inifile.h"
#include "support/scriptedinteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>

using namespace exporttest;
using namespace teis2test;

namespace {

// Drives the export dialogs one after another through a run that finds nothing to export. The
// fixture fills one folder with an administration file and three mapping workbooks, overwrites
// stored registry values and selects the project's wells, so an empty result has to come from the
// date range. The test keeps a table of closures; each shows a dialog, fills it, clicks start and
// closes it. The loop gives each closure a fresh folder, scripts the one box it may show, and
// compares the folder's files before and after the run.
const QString RegKey = QStringLiteral("Software\\Corvane\\Orvilex");
const QDate EmptyStart(1990, 1, 1); // no fixture holds a record of 1990
// Together with EmptyStart this spans the whole of 1990, the same year the annual report case
// types in, because that dialog takes a year and not two dates.
const QDate EmptyEnd(1990, 12, 31);

void setEmptyRange(QDateEdit* start, QDateEdit* end)
{
    SetExportDateOfEdit(start, EmptyStart);
    SetExportDateOfEdit(end, EmptyEnd);
}

// Names and bytes of the files in the folder.
QMap<QString, QByteArray> folderFiles(const QString& dir)
{
    // The map is sorted by name, so comparing two snapshots does not depend on the order of the
    // directory listing. A new, missing or changed file each makes them unequal; subfolders are
    // not listed.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files))
        files.insert(name, readBytes(dir + u'/' + name));
    return files;
}

class NothingWrittenTest : public Teis2ExportFixture {
protected:
    void SetUp() override
    {
        Teis2ExportFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // check the code below would go on to use FDb although the database may not have been set
        // up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The administration folder is the fixture's own folder. The file has to be written before
        // the directory caches are reset, so that the next lookup finds it.
        writeBytes(FExeDir.filePath("ADMIN.INI"), "[Administration]\r\nAdminDir=" + FExeDir.path().toUtf8() + "\r\n");
        ResetDirectoryCaches();
        SetDocumentsFolder(FExeDir.path());
        // These values live in the user's registry and outlast a run, so they are overwritten to
        // give the cases the same start whatever was stored before.
        for (const char* value : {"Zuordnungsdatei", "NRW_Zuordnungsdatei", "RAG_Zuordnungsdatei", "InitialDir",
                                  "OutputDir"})
            WriteRegString(HKEY_CURRENT_USER, RegKey, value, "");
        // Used by the TEIS 3 case; the TEIS 2 case picks a radio button for the parameter key and
        // names no workbook.
        FTeisWorkbook = FExeDir.filePath("teis.xlsx");
        writeTeisWorkbook(FTeisWorkbook);
        FLfwWorkbook = FExeDir.filePath("lfw.xlsx");
        writeWorkbook(FLfwWorkbook, LfwBayernWorkbookRows());
        FNiWaDaBWorkbook = FExeDir.filePath("niwadab.xlsx");
        writeWorkbook(FNiWaDaBWorkbook, NiWaDaBWorkbookRows());
        // The selection is shared with the exports and is cleared first, so it holds exactly the
        // wells of this project.
        SelectedWellIDs->Clear();
        for (const QStringList& row : FDb->query("select ID from AQX_MSStamm order by KennNr"))
            SelectedWellIDs->Add(row.at(0).toInt());
    }

    void TearDown() override
    {
        // Takes back the documents folder set in SetUp, which would otherwise still point into
        // this fixture's folder in later tests.
        SetDocumentsFolder(std::nullopt);
        Teis2ExportFixture::TearDown();
    }

    QString FTeisWorkbook, FLfwWorkbook, FNiWaDaBWorkbook;
};

TEST_P(NothingWrittenTest, NoRecordWritesNoFileAndSaysSo)
{
    // With no well selected the exports would also find nothing, and the test would pass without
    // having tried the date range.
    ASSERT_GT(SelectedWellIDs->Count(), 0);
    // The Labdüs dialogs get the address of this object, so it has to outlive the closures run in
    // the loop below.
    TMemIniFile ini(FExeDir.filePath("AQXExport.ini"));
    struct Case {
        const char* name;
        QString keep; // a file of the output's name, there before the run
        std::function<void(const QString& dir)> run;
        QString message;
    };
    // Returns the closure for one data type. The inner lambda copies dataType, since the parameter
    // is gone by the time the loop runs it, and refers to ini, which is still alive then.
    const auto labdues = [&](int dataType) {
        return [&, dataType](const QString& dir) {
            TForm_BW_Export d;
            // As in the other closures, what the dialog needs for opening is set before show() and
            // the fields after it, so that nothing show() puts into a field can replace the values
            // of the case.
            d.SetIni(&ini);
            d.show();
            d.cbxDataType->setCurrentIndex(dataType);
            setEmptyRange(d.edStartRange, d.edEndRange);
            // The dialog takes a folder and a number instead of a file name. 4711 leads to the
            // kept names ST4711.TXT for water levels and GW4711.TXT for analyses.
            d.edNummer->setValue(4711);
            d.edDirectory->setText(dir);
            d.Button1->click();
            d.close();
        };
    };
    // The file name is copied into the closure as well, because the argument is a temporary made
    // from a literal and does not live until the loop. Types 0, 1 and 2 are water levels, analyses
    // and withdrawals.
    const auto wafis = [&](int dataType, const QString& file) {
        return [&, dataType, file](const QString& dir) {
            TFrm_WafisExport d;
            d.show();
            d.cbxDataType->setCurrentIndex(dataType);
            d.cbxGWMS->setCurrentIndex(0);
            setEmptyRange(d.edStartRange, d.edEndRange);
            d.edOutFile->setText(dir + u'/' + file);
            d.Button1->click();
            d.close();
        };
    };
    // Building the table only creates the closures; no dialog exists until the loop calls run.
    // Nine of the fourteen cases expect the common text, the other five the text of their own
    // exporter.
    const Case cases[] = {
        {"Labdüs water levels", "ST4711.TXT", labdues(ldtLevels), ExportNothingText()},
        {"Labdüs analyses", "GW4711.TXT", labdues(ldtAnalyses), TLabduesExport::NoSamplesText()},
        {"Hygris", "hygris.txt",
         [](const QString& dir) {
             TfmExpSettingsNRW d;
             d.SetIdentFieldName("KennNr");
             d.show();
             d.edFilename->setText(dir + "/hygris.txt");
             setEmptyRange(d.edStartRange, d.edEndRange);
             d.btnStart->click();
             d.close();
         },
         ExportNothingText()},
        {"Erftverband", "erft.txt",
         [](const QString& dir) {
             TFrm_Erftverband d;
             d.SetIdentFieldName("KennNr");
             d.show();
             d.edFilename->setText(dir + "/erft.txt");
             setEmptyRange(d.edStartRange, d.edEndRange);
             d.Button1->click();
             d.close();
         },
         ExportNothingText()},
        {"WaFIS water levels as text", "wafis.txt", wafis(0, "wafis.txt"), TWafisExport::NoLevelsText()},
        {"WaFIS analyses", "proben.xlsx", wafis(1, "proben.xlsx"), ExportNothingText()},
        {"WaFIS withdrawals", "entnahme.xlsx", wafis(2, "entnahme.xlsx"), ExportNothingText()},
        {"TEIS 3", "teis.xml",
         [&](const QString& dir) {
             TFrm_Teis3Export d;
             d.show();
             d.edRelationFile->SetFileName(FTeisWorkbook);
             d.edOutputFile->setText(dir + "/teis.xml");
             setEmptyRange(d.edStartRange, d.edEndRange);
             d.btnStart->click();
             d.close();
         },
         ExportNothingText()},
        {"TEIS 2", "TEIS.DAT",
         [](const QString& dir) {
             TFrm_TeisExport d;
             d.show();
             d.rbtnParam[tpkFirstKey]->setChecked(true);
             // Only the folder is entered here; the name TEIS.DAT comes from the export, which is
             // why the kept file carries it.
             d.edOutputDir->setText(dir);
             setEmptyRange(d.edStartRange, d.edEndRange);
             d.btnStart->click();
             d.close();
         },
         ExportNothingText()},
        {"LANU", "lanu.csv",
         [](const QString& dir) {
             TFrm_LANU_SH_Exp d;
             d.SetWellExportField("KennNr");
             d.show();
             d.edOutputFile->setText(dir + "/lanu.csv");
             setEmptyRange(d.edStartRange, d.edEndRange);
             d.btnStart->click();
             d.close();
         },
         ExportNothingText()},
        {"landfill water levels", "deponie.txt",
         [](const QString& dir) {
             TFrm_DeponieNRW d;
             d.SetWellExportField("KennNr");
             d.show();
             d.rbLevels->setChecked(true);
             d.edOutputFile->setText(dir + "/deponie.txt");
             setEmptyRange(d.edStartRange, d.edEndRange);
             d.btnStart->click();
             d.close();
         },
         TDeponieNRWExport::NoDataText()},
        {"LfW Bayern", "export.mng",
         [&](const QString& dir) {
             TFrm_BayernExport d;
             d.show();
             d.edRelationFile->SetFileName(FLfwWorkbook);
             d.edOutputFile->setText(dir + "/export.mng");
             setEmptyRange(d.edStartRange, d.edEndRange);
             // With the form filled in, the single box expected has to come from the missing
             // samples and not from an entry left blank.
             d.rbEigen->setChecked(true);
             d.edAnlass->setText("R1");
             d.edNameBetreiber->setText("Betreiber");
             d.edAbsender->setText("Labor");
             d.edLabID->setText("017");
             d.ledLaborName->setCurrentText("Labor");
             d.edEmpfaenger->setText("Amt");
             d.edBetreff->setText("Rohwasser");
             d.edObjektart->setText("Brunnen");
             d.edObjektBez->setText("Brunnen 1");
             d.btnStart->click();
             d.close();
         },
         TLfwBayernExport::NoSamplesText()},
        {"NiWaDaB", "",
         [&](const QString& dir) {
             TFrm_NiWaDaB d;
             d.show();
             d.edRelationFile->SetFileName(FNiWaDaBWorkbook);
             // This case keeps no file, so its folder is empty before the run and has to be empty
             // after it.
             d.edOutputDir->setText(dir);
             setEmptyRange(d.edStartRange, d.edEndRange);
             d.edAuftraggeberKrz->setText("WV");
             d.edBetreiberTVA->setText("Wasserverband");
             d.edVersorgungsgebietID->setText("VG-7");
             d.edLandkreis->setText("03153");
             d.btnStart->click();
             d.close();
         },
         TNiWaDaBExport::NoSamplesText()},
        {"annual report", "bericht.xlsx",
         [](const QString& dir) {
             TFrm_JahresberichtWS d;
             d.SetWells(false);
             d.show();
             d.edYear->setText("1990");
             d.edTol->setText("3");
             d.edFilename->setText(dir + "/bericht.xlsx");
             d.btnStart->click();
             d.close();
         },
         ExportNothingText()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is raised before use, giving run1, run2 and so on. With a folder each, a
        // file of one case cannot turn up in the snapshot of another.
        const QString dir = FExeDir.filePath(QStringLiteral("run%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(dir));
        if (!c.keep.isEmpty())
            writeBytes(dir + u'/' + c.keep, "alt\r\n");
        // Taken after the kept file is written and before the dialog opens, so the one comparison
        // covers both a new file and a changed old one.
        const QMap<QString, QByteArray> before = folderFiles(dir);
        {
            // Has to exist before the dialog opens, because click() runs the export inside the
            // call and the box needs its answer there. The block ends its life before the next
            // case scripts its own box.
            ScriptedInteraction ui;
            // One box type for every export; the text says that no file was
            // written (the landfill export keeps its own short text).
            ui.expectMessage(c.message, mrOk, mtWarning, ScriptedInteraction::Match::Exact);
            c.run(dir);
            // A success box after the warning, or a question whether to overwrite the kept file,
            // would count as a second prompt.
            EXPECT_EQ(ui.prompts().size(), 1u);
            if (c.message != TDeponieNRWExport::NoDataText()) {
                EXPECT_TRUE(c.message.contains(QStringLiteral("keine Datei geschrieben"), Qt::CaseInsensitive));
            }
        }
        EXPECT_EQ(folderFiles(dir), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Db, NothingWrittenTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
