// The TEIS 2 export dialog driven offscreen against real project databases
// (SQLite and the PostgreSQL test server): opened from the well selection
// under its key with the selection's well-key kind, the checks before a
// start, the missing parameter list, a workbook chosen in the file dialog and
// a whole run ending in its message list and closing box.

#include "export/common/exportformat.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/frm_teisexport.h"
#include "export/gui/markedrowsmodel.h"
#include "export/teis2/teis2export.h"
#include "export/teis2/teisparams.h"
#include "export/teis2testing.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace exporttest;
using namespace teis2test;

namespace {

class TeisExportDialogTest : public Teis2ExportFixture {
protected:
    void SetUp() override
    {
        Teis2ExportFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeBytes(FExeDir.filePath("ADMIN.INI"), "[Administration]\r\nAdminDir=" + FExeDir.path().toUtf8() + "\r\n");
        ResetDirectoryCaches();
        ASSERT_TRUE(QDir().mkpath(outDir()));
        SelectedWellIDs->Clear();
    }

    QString outDir() const { return FExeDir.filePath("out"); }
    QString outFile() const { return outDir() + "/TEIS.DAT"; }

    std::unique_ptr<TFrm_TeisExport> showDialog(std::initializer_list<int> wells)
    {
        SelectedWellIDs->Clear();
        for (int id : wells)
            SelectedWellIDs->Add(id);
        auto dlg = std::make_unique<TFrm_TeisExport>();
        dlg->show();
        return dlg;
    }

    void fill(TFrm_TeisExport& dlg)
    {
        SetExportDateOfEdit(dlg.edStartRange, QDate(2010, 5, 1));
        SetExportDateOfEdit(dlg.edEndRange, QDate(2010, 6, 30));
        dlg.rbtnParam[tpkFirstKey]->setChecked(true);
        dlg.edOutputDir->setText(outDir());
    }
};

// The key of the selection dialog opens this dialog with the selection's
// well-key kind; the run writes the file for the marked wells, shows the
// messages under "Export-Fehler", says where the file is and leaves the
// dialog open.
TEST_P(TeisExportDialogTest, OpenedFromTheSelectionWritesTheFile)
{
    ScriptedInteraction ui;
    ui.expectMessage(TTeis2Export::DoneText(outFile()), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        EXPECT_EQ(sel->btnStartExp->text(), QStringLiteral("TEIS2-Export starten"));
        sel->cbxNumbers->setCurrentIndex(1);
        for (int id : {1, 2, 3})
            sel->WellMarks()->setData(sel->WellMarks()->index(sel->WellMarks()->RowOfKey(id), 0), Qt::Checked,
                                      Qt::CheckStateRole);
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TFrm_TeisExport*>(QApplication::activeModalWidget());
            if (!dlg) {
                ADD_FAILURE() << "no TEIS 2 dialog";
                return;
            }
            opened = true;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Datenexport im TEIS2-Format"));
            EXPECT_EQ(dlg->WellKeyIndex(), 1); // the selection's second well number
            EXPECT_EQ(dlg->ParamKeyIndex(), 0);
            dlg->rbtnGWMS[twkFirstNumber]->setChecked(true);
            EXPECT_TRUE(dlg->chbxExclLocked->isChecked());
            fill(*dlg);
            dlg->btnStart->click();
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_TRUE(dlg->btnStart->isEnabled());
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
    ExecuteExportSelectionFor("TEIS2", "Testprojekt", nullptr);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(sameAsGolden(outFile(), "teis2/TEIS_keynr.DAT"));
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().front().caption, "Export-Fehler");
    EXPECT_TRUE(ui.messageLists().front().lines.contains(
        QStringLiteral("Für die Messstelle \"TW0000002\" wurde kein gültiger TEIS-Schlüssel gefunden")));
}

// Each missing input is a box and nothing is written; so is a missing
// parameter list, whose path is named.
TEST_P(TeisExportDialogTest, MissingInputsStopTheStart)
{
    struct Case {
        const char* Name;
        std::function<void(TFrm_TeisExport&)> Change;
        QString Message;
        TMsgDlgType Type;
    };
    const QString missing = TTeisParams::MissingFileText(FExeDir.filePath("ImportExport/ImportExport.sqlite"));
    const Case cases[] = {
        {"directory", [](TFrm_TeisExport& d) { d.edOutputDir->clear(); }, TTeis2Export::NoDirectoryText(), mtError},
        {"workbook", [](TFrm_TeisExport& d) { d.rbtnParam[tpkRelationFile]->setChecked(true); },
         TTeis2Export::NoRelationFileText(), mtError},
        {"start", [](TFrm_TeisExport& d) { SetExportDateOfEdit(d.edStartRange, QDate()); },
         TTeis2Export::WrongRangeText(), mtInformation},
        {"reversed", [](TFrm_TeisExport& d) { SetExportDateOfEdit(d.edStartRange, QDate(2010, 7, 1)); },
         TTeis2Export::WrongRangeText(), mtInformation},
        {"parameter list",
         [this](TFrm_TeisExport&) { QFile::remove(FExeDir.filePath("ImportExport/ImportExport.sqlite")); }, missing,
         mtError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedInteraction ui;
        ui.expectMessage(c.Message, mrOk, c.Type, ScriptedInteraction::Match::Exact);
        auto dlg = showDialog({1});
        fill(*dlg);
        c.Change(*dlg);
        dlg->btnStart->click();
        EXPECT_TRUE(ui.messageLists().empty());
        dlg->btnClose->click();
    }
    EXPECT_FALSE(QFile::exists(outFile()));
}

// A workbook chosen in the file dialog sets both key kinds to it and is read
// at the start; the keys then come from its tables. A one-day range is valid.
TEST_P(TeisExportDialogTest, WorkbookChosenInTheFileDialog)
{
    const QString book = FExeDir.filePath("teis.xlsx");
    writeTeisWorkbook(book);
    auto dlg = showDialog({1});
    fill(*dlg);
    SetExportDateOfEdit(dlg->edStartRange, QDate(2010, 5, 3));
    SetExportDateOfEdit(dlg->edEndRange, QDate(2010, 5, 3));
    ScriptedInteraction ui;
    ui.expectOpenFile(QStringLiteral("Zuordnungsdatei"), book);
    ui.expectMessage(TTeis2Export::DoneText(outFile()), mrOk, mtInformation, ScriptedInteraction::Match::Exact);
    dlg->btnRelationFile->click();
    EXPECT_EQ(dlg->edRelationFile->text(), book);
    EXPECT_EQ(dlg->WellKeyIndex(), twkRelationFile);
    EXPECT_EQ(dlg->ParamKeyIndex(), tpkRelationFile);
    dlg->btnStart->click();
    const QStringList l = fileLines(outFile());
    EXPECT_EQ(l.value(0), "PROTEIS00000103.05.10");
    EXPECT_TRUE(l.contains("PPALF    65,3      ")) << l.join(u'\n').toStdString();
    EXPECT_FALSE(l.contains("PROTEIS00000130.06.10"));
    dlg->btnClose->click();
}

INSTANTIATE_TEST_SUITE_P(Db, TeisExportDialogTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
