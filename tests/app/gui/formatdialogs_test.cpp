// The format table walked end to end against a real project: every enabled
// import opens its dialog by format id, every enabled export opens the well
// selection by its key and, with a well marked, its export dialog. Each
// dialog is rendered into <build>/dialog-images/ while it is open and then
// closed at once.

#include "app/datamodule.h"
#include "app/formattable.h"
#include "app/processobjects.h"
#include "export/exporttesting.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/markedrowsmodel.h"
#include "import/gui/importentry.h"
#include "lib/directories.h"
#include "lib/integerlist.h"
#include "support/dialogimage.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace exporttest;
using testsupport::SchemaVersion;

namespace {

class FormatDialogsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FAdmin.isValid());
        writeBytes(FAdmin.filePath("ADMIN.INI"),
                   "[Administration]\r\nAdminDir=" + FAdmin.path().toUtf8() + "\r\n");
        SetExecutablePath(FAdmin.filePath("orvilex"));
        ResetDirectoryCaches();
        FDb = makeDatabase(SchemaVersion::Newest);
        loadFixture(*FDb);
        if (!SelectedWellIDs)
            SelectedWellIDs = new TIntegerList(true);
        SelectedWellIDs->Clear();
        DM = new TDM;
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
        // A dialog that does not close cannot hang the test.
        FGuard.setSingleShot(true);
        QObject::connect(&FGuard, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        FGuard.start(120000);
    }
    void TearDown() override
    {
        FGuard.stop();
        delete DM;
        DM = nullptr;
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }
    QTemporaryDir FAdmin;
    std::unique_ptr<testsupport::TestDatabase> FDb;
    QTimer FGuard;
};

// The modal dialog that shows next: its class and title, its image, then closed.
struct OpenedDialog {
    QString ClassName;
    QString Title;
};
void saveAndCloseNextDialog(const QString& imageName, OpenedDialog& seen)
{
    QTimer::singleShot(0, [imageName, &seen] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        seen.ClassName = QString::fromLatin1(w->metaObject()->className());
        seen.Title = w->windowTitle();
        testsupport::SaveDialogImage(w, imageName);
        w->close();
    });
}

TEST_P(FormatDialogsTest, EveryEnabledImportAndExportOpensItsDialog)
{
    ScriptedInteraction ui; // no dialog may ask anything on opening
    QSet<QString> importDialogs;
    for (const TExchangeFormatEntry& format : ExchangeFormats()) {
        if (!format.ImportEnabled)
            continue;
        SCOPED_TRACE(format.Caption.toStdString());
        ASSERT_NE(format.ImportDialog, nullptr) << "import dialog not registered";
        OpenedDialog seen;
        saveAndCloseNextDialog(QStringLiteral("format-%1-import").arg(format.Id), seen);
        EXPECT_TRUE(ExecuteImportDialog(format.Id, nullptr));
        EXPECT_FALSE(seen.ClassName.isEmpty()) << "no dialog opened";
        EXPECT_FALSE(seen.Title.isEmpty());
        // Each format has a dialog of its own.
        EXPECT_FALSE(importDialogs.contains(seen.ClassName)) << seen.ClassName.toStdString();
        importDialogs.insert(seen.ClassName);
    }

    for (const TExchangeFormatEntry& format : ExchangeFormats()) {
        if (!format.ExportEnabled)
            continue;
        SCOPED_TRACE(format.ExportKey.toStdString());
        ASSERT_NE(format.ExportDialog, nullptr) << "export dialog not registered";
        QString startCaption;
        OpenedDialog seen;
        QTimer::singleShot(0, [&] {
            auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
            if (!sel) {
                ADD_FAILURE() << "no selection dialog";
                return;
            }
            startCaption = sel->btnStartExp->text();
            TMarkedRowsModel* wells = sel->WellMarks();
            const int row = wells->RowOfKey(1);
            if (row < 0) {
                ADD_FAILURE() << "no well 1 in the selection";
                sel->btnClose->click();
                return;
            }
            wells->setData(wells->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            saveAndCloseNextDialog(QStringLiteral("format-%1-export").arg(format.ExportKey.toLower()), seen);
            sel->btnStartExp->click();
            sel->btnClose->click();
        });
        EXPECT_TRUE(ExecuteExportSelectionFor(format.ExportKey, "Testprojekt", nullptr));
        EXPECT_EQ(startCaption, format.StartCaption);
        EXPECT_FALSE(seen.ClassName.isEmpty()) << "no export dialog opened";
        EXPECT_NE(seen.ClassName, "TfmAQXExportMain");
        EXPECT_FALSE(seen.Title.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Db, FormatDialogsTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
