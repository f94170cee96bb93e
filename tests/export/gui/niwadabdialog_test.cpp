// The NiWaDaB export dialog driven offscreen against real project databases
// (SQLite and the PostgreSQL test server): opened from the well selection
// under its key, the file written and reported after it was saved, the
// operator's entries in NiWaDaB.ini (the laboratory key under its stored
// spelling), the workbook and folder in the registry with the documents
// folder as first folder, the start checks, and a save that fails reported
// as a failure.

#include "export/exporttesting.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/frm_niwadab.h"
#include "export/gui/markedrowsmodel.h"
#include "export/niwadab/niwadabexport.h"
#include "export/niwadabexporttesting.h"
#include "lib/gui/filenameedit.h"
#include "lib/registryhelpers.h"
#include "platform/ini/inifile.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace exporttest;

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

class NiWaDaBDialogTest : public SampleExportTest {
protected:
    QString fixtureDir() const override { return QStringLiteral("niwadabexport"); }

    void SetUp() override
    {
        SampleExportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FWorkbook = adminPath("niwadab.xlsx");
        writeWorkbook(FWorkbook, NiWaDaBWorkbookRows());
        ASSERT_TRUE(QDir().mkpath(adminPath("docs")));
        SetDocumentsFolder(adminPath("docs"));
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei"), FWorkbook);
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("OutputDir"), QString());
    }
    void TearDown() override
    {
        SetDocumentsFolder(std::nullopt);
        SampleExportTest::TearDown();
    }

    // The entries of the golden file without the box.
    void fill(TFrm_NiWaDaB& d)
    {
        SetExportDateOfEdit(d.edStartRange, QDate(2024, 3, 1));
        SetExportDateOfEdit(d.edEndRange, QDate(2024, 3, 31));
        d.edAuftraggeberKrz->setText("WV-HZ");
        d.edBetreiberTVA->setText("Wasserverband Harz|Nord");
        d.edBetreiberStrasse->setText("Am Werk 3");
        d.edBetreiberPLZ->setText("38667");
        d.edBetreiberOrt->setText("Bad Harzburg");
        d.edBetreiberTel->setText("05322 123");
        d.edBetreiberFaxnr->setText("05322 124");
        d.edBetreiberEMail->setText("info@wv-harz.example");
        d.edVersorgungsgebietID->setText("VG-7");
        d.edLandkreis->setText("03153");
    }

    std::unique_ptr<TFrm_NiWaDaB> showDialog(std::initializer_list<int> wells)
    {
        SelectedWellIDs->Clear();
        for (int id : wells)
            SelectedWellIDs->Add(id);
        auto dlg = std::make_unique<TFrm_NiWaDaB>();
        dlg->show();
        return dlg;
    }

    QString FWorkbook;
};

// The key of the selection dialog opens this dialog; the first folder is the
// documents folder; the run writes the file there and then reports it, shows
// the messages as "Export-Fehler" and leaves the dialog open; closing
// stores the entries and the folder.
TEST_P(NiWaDaBDialogTest, FromTheSelectionToTheFileAndStoredEntries)
{
    ScriptedInteraction ui;
    const QString file = adminPath("docs") + "/03153_240506_070809.dat";
    ui.expectMessage(TNiWaDaBExport::DoneText(file), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        EXPECT_EQ(sel->btnStartExp->text(), QStringLiteral("NiWaDaB-Export starten"));
        for (int id : {1, 2, 3})
            sel->WellMarks()->setData(sel->WellMarks()->index(sel->WellMarks()->RowOfKey(id), 0), Qt::Checked,
                                      Qt::CheckStateRole);
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TFrm_NiWaDaB*>(QApplication::activeModalWidget());
            if (!dlg) {
                ADD_FAILURE() << "no NiWaDaB dialog";
                return;
            }
            opened = true;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Export NiWaDaB-Format"));
            EXPECT_EQ(dlg->edRelationFile->FileName(), FWorkbook);
            EXPECT_EQ(dlg->edOutputDir->text(), adminPath("docs"));
            EXPECT_TRUE(dlg->chbxExclLocked->isChecked());
            EXPECT_FALSE(dlg->chbxExportFehlende->isChecked());
            fill(*dlg);
            dlg->btnStart->click();
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_TRUE(dlg->RelationDone());
            EXPECT_TRUE(dlg->lblMsg->text().isEmpty());
            dlg->edLaborschluessel->setText("L9");
            dlg->chbxExportFehlende->setChecked(true);
            dlg->btnClose->click();
        });
        sel->btnStartExp->click();
        sel->btnClose->click();
    });
    ExecuteExportSelectionFor("NIWADAB", "Testprojekt", nullptr);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(sameAsGolden(file, "niwadabexport/complete.dat"));
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().front().caption, "Export-Fehler");

    TMemIniFile ini(adminPath("NiWaDaB.ini"));
    EXPECT_EQ(ini.ReadString("NiWaDaB", "Loborschluessel", "?"), "L9");
    EXPECT_EQ(ini.ReadString("NiWaDaB", "Landkreis", "?"), "03153");
    EXPECT_EQ(ini.ReadString("NiWaDaB", "Betreiber", "?"), "Wasserverband Harz|Nord");
    EXPECT_TRUE(ini.ReadBool("NiWaDaB", "ProbenOhneEintrag", false));
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, "OutputDir"), adminPath("docs"));

    auto again = showDialog({1});
    EXPECT_EQ(again->edLaborschluessel->text(), "L9");
    EXPECT_EQ(again->edVersorgungsgebietID->text(), "VG-7");
    EXPECT_TRUE(again->chbxExportFehlende->isChecked());
    EXPECT_FALSE(again->RelationDone());
    again->btnClose->click();
}

// The start checks answer with an error box and write nothing; a save that
// fails is reported as a failure, never as done.
TEST_P(NiWaDaBDialogTest, StartChecksAndFailedSave)
{
    ScriptedInteraction ui;
    ui.expectMessage("Kein Schlüssel für den zugehörigen Landkreis/Stadt angegeben", mrOk, mtError,
                     ScriptedInteraction::Match::Exact);
    ui.expectMessage("Falscher Zeitbereich", mrOk, mtError, ScriptedInteraction::Match::Exact);
    ui.expectMessage("enthält Zeichen, die in Dateinamen nicht erlaubt sind", mrOk, mtError);
    auto dlg = showDialog({1});
    dlg->btnStart->click();
    fill(*dlg);
    SetExportDateOfEdit(dlg->edEndRange, QDate(2024, 2, 1));
    dlg->btnStart->click();
    fill(*dlg);
    dlg->edLandkreis->setText("a:b");
    dlg->btnStart->click();
    EXPECT_TRUE(QDir(adminPath("docs")).entryList(QDir::Files).isEmpty());

    // The folder is a file: the file cannot be written.
    writeBytes(adminPath("blocked"), "x");
    fill(*dlg);
    dlg->edOutputDir->setText(adminPath("blocked"));
    ui.expectMessage("03153_240506_070809.dat", mrOk, mtError);
    dlg->btnStart->click();
    for (const auto& p : ui.prompts())
        EXPECT_FALSE(p.text.startsWith("Fertig")) << p.text.toStdString();
    dlg->btnClose->click();
}

INSTANTIATE_TEST_SUITE_P(Db, NiWaDaBDialogTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
