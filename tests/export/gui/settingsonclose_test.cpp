// The export dialogs that keep their settings in a file of the
// administration folder save it when they close. With that folder
// read-only, each says once that its settings file cannot be written, and
// closes all the same; the file stays as it was. Against real project
// databases (SQLite and the PostgreSQL test server).

#include "export/gui/fmaqxexportmain.h"
#include "export/gui/fmexportbw.h"
#include "export/gui/frm_bayernexport.h"
#include "export/gui/frm_deponienrw.h"
#include "export/gui/frm_niwadab.h"
#include "export/teis2testing.h"
#include "lib/directories.h"
#include "platform/ini/inifile.h"
#include "support/diskconditions.h"
#include "support/scriptedinteraction.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <memory>

using namespace exporttest;
using namespace teis2test;

namespace {

// Closes five export dialogs while the administration folder is write-protected and checks the one
// error box and the untouched settings file. SetUp creates that folder below the program's folder,
// points ADMIN.INI to it and puts the settings files there while writing is still possible. The
// test then locks the folder and goes through a table of closures, each of which opens a dialog
// and hands it over to be closed. The order matters: files first, lock second, dialogs last.
class SettingsOnCloseTest : public Teis2ExportFixture {
protected:
    void SetUp() override
    {
        Teis2ExportFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The administration folder apart from the program's, with a
        // settings file of each dialog already there.
        ASSERT_TRUE(QDir(FExeDir.path()).mkpath(QStringLiteral("admin")));
        writeBytes(FExeDir.filePath("ADMIN.INI"), "[Administration]\r\nAdminDir=" + adminDir().toUtf8() + "\r\n");
        ResetDirectoryCaches();
        // Four files serve five cases, as the well selection and the Labdüs dialog share
        // AQXExport.ini. The known content makes any rewrite show up in the byte comparison.
        for (const char* name : {"AQXExport.ini", "NiWaDaB.ini", "LfW-Bayern.ini", "Orvilex_Modules.ini"})
            writeBytes(adminDir() + u'/' + QString::fromLatin1(name), "[Alt]\r\nWert=1\r\n");
        SelectedWellIDs->Clear();
        for (const QStringList& row : FDb->query("select ID from AQX_MSStamm order by KennNr"))
            SelectedWellIDs->Add(row.at(0).toInt());
    }

    QString adminDir() const { return FExeDir.filePath(QStringLiteral("admin")); }
};

TEST_P(SettingsOnCloseTest, ReadOnlyAdministrationFolderGivesOneMessageAndTheDialogCloses)
{
    struct Case {
        const char* name;
        const char* file;
        // Shows the dialog, changes a setting and returns it.
        std::function<std::unique_ptr<QDialog>()> open;
    };
    // Handed to the Labdüs dialog by address, so it is declared outside the table and outlives the
    // dialogs.
    TMemIniFile selectionIni(adminDir() + QStringLiteral("/AQXExport.ini"));
    const Case cases[] = {
        {"well selection", "AQXExport.ini",
         [] {
             auto d = std::make_unique<TfmAQXExportMain>();
             d->SetModus(QStringLiteral("BWLABDUES"));
             d->SetAreaName(QStringLiteral("Testprojekt"));
             d->show();
             return d;
         }},
        {"Labdüs", "AQXExport.ini",
         [&] {
             auto d = std::make_unique<TForm_BW_Export>();
             d->SetIni(&selectionIni);
             d->show();
             d->edNummer->setValue(815);
             return d;
         }},
        {"NiWaDaB", "NiWaDaB.ini",
         [] {
             auto d = std::make_unique<TFrm_NiWaDaB>();
             d->show();
             d->edLandkreis->setText(QStringLiteral("03153"));
             return d;
         }},
        {"LfW Bayern", "LfW-Bayern.ini",
         [] {
             auto d = std::make_unique<TFrm_BayernExport>();
             d->show();
             d->edAnlass->setText(QStringLiteral("R1"));
             return d;
         }},
        {"landfill NRW", "Orvilex_Modules.ini",
         [] {
             auto d = std::make_unique<TFrm_DeponieNRW>();
             d->SetWellExportField(QStringLiteral("KennNr"));
             d->show();
             return d;
         }},
    };
    testsupport::TReadOnlyFolder readOnly(adminDir());
    // An account that may write in spite of the protection, such as root, would save without an
    // error. The test is then skipped, since it could prove nothing.
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "der Ordner lässt sich hier nicht schreibschützen: " << readOnly.whyNot().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = adminDir() + u'/' + QString::fromLatin1(c.file);
        const QByteArray before = readBytes(file);
        // Declared before the dialog and therefore destroyed after it, so a box shown while the
        // dialog is destroyed would still reach this script.
        ScriptedInteraction ui;
        // Matches a part of the message: the text starts in the middle of the quoted path and ends
        // at the colon, leaving open the folder in front and the system's reason behind.
        ui.expectMessage(QString::fromLatin1(c.file) + QStringLiteral("\" kann nicht geschrieben werden: "), mrOk, mtError);
        std::unique_ptr<QDialog> dlg = c.open();
        // Closing is what triggers the save, so the failed write is reported inside this call.
        dlg->close();
        EXPECT_FALSE(dlg->isVisible());
        // One prompt shown and none pending together mean that the scripted error came once and
        // nothing else was asked.
        EXPECT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_EQ(readBytes(file), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Db, SettingsOnCloseTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
