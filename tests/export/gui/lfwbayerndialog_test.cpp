// The LfW Bayern export dialog driven offscreen against real project
// databases (SQLite and the PostgreSQL test server): opened from the well
// selection under its key, the file written end to end, its entries kept in
// LfW-Bayern.ini (keys with umlauts), the first failing start check shown,
// and a run without samples answered without a file.

#include "export/exporttesting.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/frm_bayernexport.h"
#include "export/gui/markedrowsmodel.h"
#include "export/lfwbayernexporttesting.h"
#include "lib/gui/filenameedit.h"
#include "platform/ini/inifile.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace exporttest;

namespace {

class LfwBayernDialogTest : public SampleExportTest {
protected:
    QString fixtureDir() const override { return QStringLiteral("lfwbayernexport"); }

    void SetUp() override
    {
        SampleExportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FWorkbook = adminPath("lfw.xlsx");
        writeWorkbook(FWorkbook, LfwBayernWorkbookRows());
    }

    // The entries of the golden file.
    void fill(TFrm_BayernExport& d)
    {
        d.edRelationFile->SetFileName(FWorkbook);
        d.edOutputFile->setText(adminPath("export.mng"));
        SetExportDateOfEdit(d.edStartRange, QDate(2024, 3, 1));
        SetExportDateOfEdit(d.edEndRange, QDate(2024, 3, 31));
        d.rbEigen->setChecked(true);
        d.edAnlass->setText("R1");
        d.edNameBetreiber->setText(QString::fromUtf8("Wasserzweckverband Isartal"));
        d.edAbsender->setText("Labor\tSüd GmbH");
        d.edLabID->setText("017");
        d.ledLaborName->setCurrentText(QString::fromUtf8("Labor Süd"));
        d.edEmpfaenger->setText("WWA München");
        d.edBetreff->setText("Rohwasser\r\n2024");
        d.edObjektart->setText("Brunnen");
        d.edObjektBez->setText("Brunnen Isarauen");
    }

    std::unique_ptr<TFrm_BayernExport> showDialog(std::initializer_list<int> wells)
    {
        SelectedWellIDs->Clear();
        for (int id : wells)
            SelectedWellIDs->Add(id);
        auto dlg = std::make_unique<TFrm_BayernExport>();
        dlg->show();
        return dlg;
    }

    QString FWorkbook;
};

// The key of the selection dialog opens this dialog; the run writes the file
// for the marked wells (a tab and a line break in the entries cannot break a
// header line), shows the messages as "Export-Fehler" and leaves the dialog
// open; the entries are stored on closing and shown again next time.
TEST_P(LfwBayernDialogTest, FromTheSelectionToTheFileAndStoredEntries)
{
    ScriptedInteraction ui;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        EXPECT_EQ(sel->btnStartExp->text(), QStringLiteral("Export LfW-Bayern starten"));
        for (int id : {1, 2, 3})
            sel->WellMarks()->setData(sel->WellMarks()->index(sel->WellMarks()->RowOfKey(id), 0), Qt::Checked,
                                      Qt::CheckStateRole);
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TFrm_BayernExport*>(QApplication::activeModalWidget());
            if (!dlg) {
                ADD_FAILURE() << "no LfW Bayern dialog";
                return;
            }
            opened = true;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Export LfW Bayern"));
            EXPECT_EQ(dlg->ArtUeberwachung(), -1);
            EXPECT_TRUE(dlg->chbxExclLocked->isChecked());
            EXPECT_EQ(dlg->cbxProbenMedium->currentText(), "Grundwasser");
            EXPECT_EQ(dlg->ledLaborName->count(), 2);
            fill(*dlg);
            dlg->btnStart->click();
            EXPECT_TRUE(dlg->isVisible());
            dlg->btnClose->click();
        });
        sel->btnStartExp->click();
        sel->btnClose->click();
    });
    ExecuteExportSelectionFor("LFW_BAYERN", "Testprojekt", nullptr);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(sameAsGolden(adminPath("export.mng"), "lfwbayernexport/export.mng"));
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().front().caption, "Export-Fehler");
    EXPECT_EQ(ui.messageLists().front().lines.size(), 6);

    TMemIniFile ini(adminPath("LfW-Bayern.ini"));
    EXPECT_EQ(ini.ReadInteger("LfW-Bayern", QString::fromUtf8("ArtÜberwachung"), -5), 0);
    EXPECT_EQ(ini.ReadString("LfW-Bayern", QString::fromUtf8("Empfänger"), "?"), QString::fromUtf8("WWA München"));
    EXPECT_EQ(ini.ReadString("LfW-Bayern", "Labor-Name", "?"), QString::fromUtf8("Labor Süd"));
    EXPECT_EQ(ini.ReadString("LfW-Bayern", "Zuordnungsdatei", "?"), FWorkbook);
    EXPECT_FALSE(ini.ReadBool("LfW-Bayern", "ProbenOhneLabor", true));

    auto again = showDialog({1});
    EXPECT_EQ(again->ArtUeberwachung(), 0);
    EXPECT_EQ(again->edAnlass->text(), "R1");
    EXPECT_EQ(again->edLabID->text(), "017");
    EXPECT_EQ(again->ledLaborName->currentText(), QString::fromUtf8("Labor Süd"));
    EXPECT_EQ(again->edRelationFile->FileName(), FWorkbook);
    EXPECT_TRUE(again->edOutputFile->text().isEmpty());
    again->chbxProbenOhneLabor->setChecked(true);
    again->rbBehoerdlich->setChecked(true);
    again->btnClose->click();
    TMemIniFile reread(adminPath("LfW-Bayern.ini"));
    EXPECT_TRUE(reread.ReadBool("LfW-Bayern", "ProbenOhneLabor", false));
    EXPECT_EQ(reread.ReadInteger("LfW-Bayern", QString::fromUtf8("ArtÜberwachung"), -5), 1);
}

// The first failing start check is shown as an error box and nothing is
// written; a run without samples is answered by an information box and
// writes no file either.
TEST_P(LfwBayernDialogTest, StartChecksAndRunWithoutSamples)
{
    {
        ScriptedInteraction ui;
        ui.expectMessage("Keine Ausgabedatei angegeben", mrOk, mtError, ScriptedInteraction::Match::Exact);
        ui.expectMessage(QString::fromUtf8("Art der Überwachung muss angegeben werden"), mrOk, mtError,
                         ScriptedInteraction::Match::Exact);
        auto dlg = showDialog({1, 2});
        dlg->btnStart->click();
        fill(*dlg);
        dlg->SetArtUeberwachung(-1);
        dlg->edBetreff->clear();
        dlg->btnStart->click();
        dlg->btnClose->click();
    }
    EXPECT_FALSE(QFile::exists(adminPath("export.mng")));
    {
        ScriptedInteraction ui;
        ui.expectMessage("Es wurden keine Proben gefunden, die die Auswahlbedingungen erfüllen. Es wurde keine Datei "
                         "geschrieben.",
                         mrOk, mtWarning,
                         ScriptedInteraction::Match::Exact);
        auto dlg = showDialog({1, 2});
        fill(*dlg);
        SetExportDateOfEdit(dlg->edStartRange, QDate(2023, 1, 1));
        SetExportDateOfEdit(dlg->edEndRange, QDate(2023, 1, 1));
        dlg->btnStart->click();
        EXPECT_TRUE(ui.messageLists().empty());
        dlg->btnClose->click();
    }
    EXPECT_FALSE(QFile::exists(adminPath("export.mng")));
}

INSTANTIATE_TEST_SUITE_P(Db, LfwBayernDialogTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
