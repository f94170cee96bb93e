// The Labdüs export dialog driven offscreen against real project databases
// (SQLite and the PostgreSQL test server): opened from the well selection
// under its key, its settings in AQXExport.ini, the checks before a start,
// the relation workbook named in the registry or chosen in the file dialog,
// and whole runs ending in their closing box and the message list.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/exporttesting.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/fmexportbw.h"
#include "export/gui/frm_lanu_sh_exp.h"
#include "export/gui/markedrowsmodel.h"
#include "export/labdues/labduesexport.h"
#include "lib/directories.h"
#include "lib/registryhelpers.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/diskconditions.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace exporttest;

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

void writeWellWorkbook(const QString& path)
{
    TXlsWorkbook book;
    TXlsSheet& sheet = book.Sheet(0);
    sheet.SetName(QStringLiteral("GWMS"));
    const QList<QStringList> rows = {{"extern", "intern", "Index"}, {"0100/000-1", "GW-101", "1"}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.SetAsString(c, r, rows[r][c]);
    book.SaveToFile(path);
}

class LabduesDialogTest : public testsupport::DbTest {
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
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        FDb = makeDatabase();
        loadFixture(*FDb);
        QSqlDatabase q = FDb->db();
        testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath("labdues/fixture.sql"))));
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
        SelectedWellIDs->Clear();
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("Zuordnungsdatei"), QString());
    }
    void TearDown() override
    {
        delete DM;
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        FDb.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    QString outDir() const { return FAdmin.filePath("out"); }

    // The dialog as the selection dialog hands it over, with the well table
    // filled for the wells and the list set.
    std::unique_ptr<TForm_BW_Export> showDialog(TMemIniFile* ini, std::initializer_list<int> wells)
    {
        TMemTableEh* t = DM->mtblWells;
        if (!t->Active())
            t->Open();
        t->EmptyTable();
        for (const QStringList& row : FDb->query("select ID, KennNr, KennNr2, Bezeichnung from AQX_MSStamm order by KennNr")) {
            t->Append();
            t->FieldByName("ID")->SetAsInteger(row.at(0).toInt());
            t->FieldByName("KennNr")->SetAsString(row.at(1));
            t->FieldByName("KennNr2")->SetAsString(row.at(2));
            t->FieldByName("Bezeichnung")->SetAsString(row.at(3));
            t->Post();
        }
        SelectedWellIDs->Clear();
        for (int id : wells)
            SelectedWellIDs->Add(id);
        auto dlg = std::make_unique<TForm_BW_Export>();
        dlg->SetIni(ini);
        dlg->show();
        return dlg;
    }

    void fill(TForm_BW_Export& dlg, int dataType)
    {
        dlg.cbxDataType->setCurrentIndex(dataType);
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edStartRange, QDate(2010, 5, 1));
        TFrm_LANU_SH_Exp::SetDateOfEdit(dlg.edEndRange, QDate(2010, 6, 30));
        dlg.edNummer->setValue(4711);
        dlg.edDirectory->setText(outDir());
    }

    QTemporaryDir FAdmin;
    std::unique_ptr<testsupport::TestDatabase> FDb;
};

// The key of the selection dialog opens this dialog; the run writes the
// analysis file for the marked wells, reports the counts, shows the messages
// and leaves the dialog open; its settings are stored on closing.
TEST_P(LabduesDialogTest, OpenedFromTheSelectionWritesTheAnalysisFile)
{
    ASSERT_TRUE(QDir().mkpath(outDir()));
    ScriptedInteraction ui;
    const QString file = outDir() + "/GW4711.TXT";
    ui.expectMessage(TLabduesExport::AnalysesDoneText(2, 5, file), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        EXPECT_EQ(sel->btnStartExp->text(), QStringLiteral("Export Baden-Württemberg starten"));
        for (int id : {1, 2})
            sel->WellMarks()->setData(sel->WellMarks()->index(sel->WellMarks()->RowOfKey(id), 0), Qt::Checked,
                                      Qt::CheckStateRole);
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TForm_BW_Export*>(QApplication::activeModalWidget());
            if (!dlg) {
                ADD_FAILURE() << "no Labdüs dialog";
                return;
            }
            opened = true;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Export Baden-Württemberg (Labdüs)"));
            EXPECT_EQ(dlg->cbxParamKey->currentIndex(), 1); // the stored default
            fill(*dlg, ldtAnalyses);
            dlg->Button1->click();
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_TRUE(dlg->Button1->isEnabled());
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
    ExecuteExportSelectionFor("BWLABDUES", "Testprojekt", nullptr);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(sameAsGolden(file, "labdues/GW4711_keynr.TXT"));
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().front().caption, "Export-Meldungen");
    EXPECT_EQ(ui.messageLists().front().lines,
              QStringList({QStringLiteral("Hinweis: Der Text \"Probe trüb\" der Messstelle \"GW-101\" enthielt "
                                          "Zeilenumbrüche, Tabulatoren oder Feldtrenner; sie wurden durch Leerzeichen "
                                          "ersetzt"),
                           QStringLiteral("Fehler: Für den Parameter \"Eisen\" wurde kein Labdüs-Schlüssel gefunden")}));

    TMemIniFile ini(ExportSettingsFileName());
    EXPECT_EQ(ini.ReadInteger("_Settings", "DataType", -5), 1);
    EXPECT_EQ(ini.ReadInteger("_Settings", "LabNo", -5), 4711);
    EXPECT_EQ(ini.ReadString("_Settings", "Directory", "?"), outDir());
    EXPECT_EQ(ini.ReadInteger("_Settings", "KeyIs", -5), 1);
}

// Stored settings fill the controls; a parameter kind outside the list
// leaves none chosen; the lock box shows only for analyses.
TEST_P(LabduesDialogTest, StoredSettings)
{
    ScriptedInteraction ui;
    TMemIniFile ini(FAdmin.filePath("AQXExport.ini"));
    ini.WriteInteger("_Settings", "DataType", 1);
    ini.WriteInteger("_Settings", "LabNo", 815);
    ini.WriteString("_Settings", "Directory", "/tmp/labdues");
    ini.WriteInteger("_Settings", "KeyIs", 7);
    auto dlg = showDialog(&ini, {1});
    EXPECT_EQ(dlg->cbxDataType->currentIndex(), 1);
    EXPECT_EQ(dlg->edNummer->value(), 815);
    EXPECT_EQ(dlg->edDirectory->text(), "/tmp/labdues");
    EXPECT_EQ(dlg->cbxParamKey->currentIndex(), -1);
    EXPECT_EQ(dlg->cbxGWMS->currentIndex(), 0);
    EXPECT_TRUE(dlg->chbxExclLocked->isVisible());
    dlg->cbxDataType->setCurrentIndex(0);
    EXPECT_FALSE(dlg->chbxExclLocked->isVisible());
    dlg->edNummer->setValue(816);
    dlg->btnClose->click();
    EXPECT_EQ(ini.ReadInteger("_Settings", "LabNo", 0), 816);
    EXPECT_EQ(ini.ReadInteger("_Settings", "DataType", -5), 0);
    EXPECT_EQ(ini.ReadInteger("_Settings", "KeyIs", -5), -1);
}

// Each missing input is an error box and nothing is written.
TEST_P(LabduesDialogTest, MissingInputsStopTheStart)
{
    struct Case {
        const char* Name;
        std::function<void(TForm_BW_Export&)> Change;
        QString Message;
    };
    const Case cases[] = {
        {"start", [](TForm_BW_Export& d) { TFrm_LANU_SH_Exp::SetDateOfEdit(d.edStartRange, QDate()); },
         TLabduesExport::RangeErrorText()},
        {"end", [](TForm_BW_Export& d) { TFrm_LANU_SH_Exp::SetDateOfEdit(d.edEndRange, QDate()); },
         TLabduesExport::RangeErrorText()},
        {"number", [](TForm_BW_Export& d) { d.edNummer->setValue(0); }, TLabduesExport::NoLabNoText()},
        {"directory", [](TForm_BW_Export& d) { d.edDirectory->clear(); }, TLabduesExport::NoDirectoryText()},
        {"workbook", [](TForm_BW_Export& d) { d.cbxGWMS->setCurrentIndex(3); d.edRelationFile->clear(); },
         TLabduesExport::NoRelationFileText()},
    };
    ASSERT_TRUE(QDir().mkpath(outDir()));
    TMemIniFile ini(FAdmin.filePath("AQXExport.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedInteraction ui;
        ui.expectMessage(c.Message, mrOk, mtError, ScriptedInteraction::Match::Exact);
        auto dlg = showDialog(&ini, {1});
        fill(*dlg, ldtLevels);
        c.Change(*dlg);
        dlg->Button1->click();
        EXPECT_TRUE(ui.messageLists().empty());
        dlg->btnClose->click();
    }
    EXPECT_FALSE(QFile::exists(outDir() + "/ST4711.TXT"));
}

// A full disk: the export of GW815.TXT is an error box that gives the
// reason, no closing box of success, and the old file stays as it was.
TEST_P(LabduesDialogTest, FullDiskIsAnErrorAndKeepsTheOldFile)
{
    TMemIniFile ini(FAdmin.filePath("AQXExport.ini"));
    const QStringList notHere = testsupport::ForEachFullTarget(
        FAdmin.path(), QStringLiteral("GW815.TXT"), "alter Inhalt\r\n", [&](const testsupport::TFullTarget& target) {
            ScriptedInteraction ui;
            ui.expectMessage(QStringLiteral("GW815.TXT\" kann nicht geschrieben werden: kein Speicherplatz mehr auf "
                                            "dem Datenträger"),
                             mrOk, mtError);
            auto dlg = showDialog(&ini, {1, 2});
            fill(*dlg, ldtAnalyses);
            dlg->edNummer->setValue(815);
            dlg->edDirectory->setText(QFileInfo(target.path()).path());
            dlg->Button1->click();
            EXPECT_EQ(ui.pending(), 0);
            dlg->btnClose->click();
        });
    if (!notHere.isEmpty())
        GTEST_SKIP() << notHere.join(QStringLiteral("; ")).toStdString();
}

// The workbook named in the registry is read at the first start and kept
// while the dialog is open, also when another name is typed; one chosen in
// the file dialog is read at the next start.
TEST_P(LabduesDialogTest, RelationWorkbookIsReadOncePerChoice)
{
    ASSERT_TRUE(QDir().mkpath(outDir()));
    const QString book = FAdmin.filePath("wells.xlsx");
    writeWellWorkbook(book);
    WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("Zuordnungsdatei"), book);
    TMemIniFile ini(FAdmin.filePath("AQXExport.ini"));
    auto dlg = showDialog(&ini, {1});
    EXPECT_EQ(dlg->edRelationFile->text(), book);
    fill(*dlg, ldtLevels);
    dlg->cbxGWMS->setCurrentIndex(3);
    const QString file = outDir() + "/ST4711.TXT";
    {
        ScriptedInteraction ui;
        ui.expectMessage(TLabduesExport::LevelsDoneText(file), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg->Button1->click();
        EXPECT_TRUE(dlg->RelationDone());
        EXPECT_EQ(fileLines(file).value(0), "53|3|4|0100/000-1|201005030807|330|28|3.46|05|0|||||||");
    }
    {
        // A typed name is not read during this showing.
        ScriptedInteraction ui;
        ui.expectMessage(TLabduesExport::LevelsDoneText(file), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg->edRelationFile->setText(FAdmin.filePath("missing.xlsx"));
        dlg->Button1->click();
        EXPECT_TRUE(dlg->RelationDone());
    }
    {
        // Chosen in the file dialog: read at the start; it cannot be read,
        // so nothing is written.
        QFile::remove(file);
        const QString bad = FAdmin.filePath("bad.xlsx");
        writeBytes(bad, "no workbook");
        ScriptedInteraction ui;
        ui.expectOpenFile(QStringLiteral("Zuordnungsdatei"), bad);
        ui.expectMessage(QStringLiteral("bad.xlsx"), mrOk, mtError);
        dlg->btnRelationFile->click();
        EXPECT_FALSE(dlg->RelationDone());
        dlg->Button1->click();
        EXPECT_FALSE(dlg->RelationDone());
        EXPECT_FALSE(QFile::exists(file));
    }
    dlg->btnClose->click();
}

INSTANTIATE_TEST_SUITE_P(Db, LabduesDialogTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
