// The demo administration folder keeps every format tryable: each import of
// the format table runs its sample file and workbook from the sample folder
// through its dialog into a fresh demo project, writes rows and reports no
// error; its file prompts start in the sample folder (or in the working
// folder, which scripts/run sets to it); each export runs over the demo
// wells and years with the demo settings and writes a non-empty file.

#include "app/datamodule.h"
#include "app/formattable.h"
#include "app/processobjects.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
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
#include "export/gui/exportentry.h"
#include "export/gui/markedrowsmodel.h"
#include "import/gui/frm_adisimport.h"
#include "import/gui/frm_karlsruheimport.h"
#include "import/gui/frm_labduesimport.h"
#include "import/gui/frm_lfwbayernimport.h"
#include "import/gui/frm_lufaimport.h"
#include "import/gui/frm_niwadabimport.h"
#include "import/gui/frm_octowareimport.h"
#include "import/gui/frm_ragimport.h"
#include "import/gui/frm_teis3import.h"
#include "import/gui/frm_teisimport.h"
#include "import/gui/frm_uisddorfimport.h"
#include "import/gui/importentry.h"
#include "import/teis2/teis2import.h"
#include "lib/directories.h"
#include "lib/gui/filenameedit.h"
#include "platform/ui/interaction.h"
#include "relation/dm_memtbl_relationfiles.h"

#include "../../../tools/demoadmin.h"
#include "../../../tools/demosamples.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Answers every prompt as a user trying the demo would: an open prompt with
// the sample file (the workbook where it asks for the relation file), a save
// or folder prompt with the given answers, OK and Yes on every box. Records
// what was shown and where the prompts started.
class DemoUser : public IInteraction {
public:
    DemoUser(QString sample, QString workbook, QString saveAs, QString folder)
        : FSample(std::move(sample))
        , FWorkbook(std::move(workbook))
        , FSaveAs(std::move(saveAs))
        , FFolder(std::move(folder))
    {
        // The interaction in place before is kept for the destructor to put back, so objects of
        // this type must end in reverse order of their creation, as local variables do. From here
        // on every prompt of the program comes to this object.
        FPrevious = SetInteraction(this);
    }
    ~DemoUser() override { SetInteraction(FPrevious); }

    QStringList Shown;        // box texts and message list lines
    QStringList StartFolders; // the start folder of every file and folder prompt
    QStringList ErrorBoxes;

    int messageDlg(const TMessageRequest& request) override
    {
        Shown << request.fullText();
        // An error goes into both lists: ErrorBoxes is what the tests require to be empty, Shown
        // gives the whole course of the run when a check fails.
        if (request.dlgType == mtError)
            ErrorBoxes << request.fullText();
        // Yes wins whenever the box offers it, even beside OK; a box without Yes gets mrOk,
        // whatever buttons it has.
        return request.buttons.contains(mbYes) ? mrYes : mrOk;
    }
    QString openFileName(const TFileRequest& request) override
    {
        StartFolders << request.initialDir;
        // The condition covers both tests joined by ||. With a sample "a.txt" and a workbook
        // "z.xls", a caption containing "Zuordnung" gets "z.xls" and any other caption "a.txt";
        // with an empty sample, as the export tests pass it, each open prompt gets the workbook.
        return request.caption.contains(QStringLiteral("Zuordnung")) || FSample.isEmpty() ? FWorkbook : FSample;
    }
    // Goes through openFileName, so a prompt for several files records its start folder once and
    // is answered with one file.
    QStringList openFileNames(const TFileRequest& request) override { return {openFileName(request)}; }
    QString saveFileName(const TFileRequest& request) override
    {
        StartFolders << request.initialDir;
        return FSaveAs;
    }
    QString selectDirectory(const QString&, const QString& initialDir) override
    {
        StartFolders << initialDir;
        return FFolder;
    }
    // Acts as a cancelled input: the text handed in by reference stays as it was.
    bool inputQuery(const QString&, const QString&, QString&) override { return false; }
    // The lines join the box texts, so the search for "Fehler" at the end of a test covers them
    // too.
    void showMessageList(const QString&, const QStringList& lines) override { Shown << lines; }
    void processMessages() override { QCoreApplication::processEvents(); }

private:
    QString FSample;
    QString FWorkbook;
    QString FSaveAs;
    QString FFolder;
    IInteraction* FPrevious = nullptr;
};

// Called while the tests are registered, before any SetUp, so it can rely on nothing but the
// format table. A format enabled there gets its test without a change here, and that test fails
// until the format has a sample and a case in prepare.
std::vector<int> importFormatIds()
{
    std::vector<int> ids;
    for (const TExchangeFormatEntry& e : ExchangeFormats())
        if (e.ImportEnabled)
            ids.push_back(e.Id);
    return ids;
}

// Counts over a connection of its own, beside the one the program holds. The result is -1 when the
// file does not open or the query fails, which keeps a failed count apart from an empty table with
// 0.
int rowCount(const QString& file, const QString& table)
{
    int n = -1;
    {
        // The connection has a name because an unnamed one would replace the default connection of
        // the process.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demosamples_count"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            // A table name cannot be bound as a query value, so it is joined into the text;
            // callers pass a fixed name.
            if (q.exec(QStringLiteral("select count(*) from ") + table) && q.next())
                n = q.value(0).toInt();
        }
    }
    // The inner block has ended by now, and with it the query and the database handle. Qt requires
    // that before a connection is removed, otherwise it warns that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("demosamples_count"));
    return n;
}

// The settings a user picks in a dialog beside its files; answers its start
// button.
QPushButton* prepare(int formatId, QDialog* dlg)
{
    // The casts are not checked at run time: each case must name the class that the format table
    // opens for this id. An id without a case gives null, which the test reports as a missing
    // start button.
    switch (formatId) {
    case 0: {
        auto* labdues = static_cast<TFrm_LabduesImport*>(dlg);
        labdues->cbxGWMS->setCurrentIndex(0);  // first well number
        labdues->cbxParam->setCurrentIndex(3); // the workbook
        return labdues->Button1;
    }
    case 4:
        return static_cast<TFrm_LufaImport*>(dlg)->Button1;
    case 5: {
        auto* teis = static_cast<TFrm_TeisImport*>(dlg);
        teis->rbtnGWMS[t2wFirstNumber]->setChecked(true);
        teis->rbtnParam[t2pShortName]->setChecked(true);
        return teis->btnStart;
    }
    case 6:
        return static_cast<TFrm_Teis3Import*>(dlg)->btnStart;
    case 11:
        return static_cast<TFrm_BayernImport*>(dlg)->btnStart;
    case 12:
        return static_cast<TFrm_ADISImport*>(dlg)->btnStart;
    case 13: {
        auto* uis = static_cast<TFrm_UISDdorfImport*>(dlg);
        // The test's loop clicks the browse buttons of TFilenameEdit fields; this button is no
        // such field and is clicked here, before the start button is handed back.
        uis->btnDir->click();
        return uis->btnStart;
    }
    case 14: {
        auto* rag = static_cast<TFrm_RAGImport*>(dlg);
        rag->Button3->click();
        return rag->btnStart;
    }
    case 15:
        return static_cast<TFrm_NiWaDABImport*>(dlg)->btnStart;
    case 16:
        return static_cast<TFrm_KarlsruheImport*>(dlg)->btnStart;
    case 17:
        return static_cast<TFrm_OctowareImport*>(dlg)->btnStart;
    default:
        return nullptr;
    }
}

std::vector<QString> exportKeys()
{
    std::vector<QString> keys;
    for (const TExchangeFormatEntry& e : ExchangeFormats())
        if (e.ExportEnabled)
            keys.push_back(e.ExportKey);
    return keys;
}

// What a user fills in an export dialog: the time range, the output file or
// folder, the relation workbook where the export needs one; answers its
// start button.
struct ExportControls {
    // A null pointer means that the dialog has no such control, and the test then leaves that step
    // out. With all of them null nothing is started and the test fails.
    QDateEdit* Start = nullptr;
    QDateEdit* End = nullptr;
    QLineEdit* Output = nullptr;
    // Decides what the test writes into Output: the output folder when true, the path of
    // export.txt in it when false.
    bool OutputIsFolder = false;
    QPushButton* Run = nullptr;
};

ExportControls exportControls(const QString& key, QDialog* dlg)
{
    // Settings special to one export are made in its branch, before the test fills in the dates
    // and the output. As in prepare, the casts are unchecked, so the key must match the dialog's
    // class.
    ExportControls c;
    if (key == QLatin1String("BWLABDUES")) {
        auto* d = static_cast<TForm_BW_Export*>(dlg);
        c = {d->edStartRange, d->edEndRange, d->edDirectory, true, d->Button1};
    } else if (key == QLatin1String("NRW")) {
        auto* d = static_cast<TfmExpSettingsNRW*>(dlg);
        // The click returns after the prompt is answered. DemoUser has no sample in an export
        // test, so its answer is the relation workbook whatever the caption says.
        d->edRelationFile->BrowseButton->click();
        c = {d->edStartRange, d->edEndRange, d->edFilename, false, d->btnStart};
    } else if (key == QLatin1String("WAFIS")) {
        auto* d = static_cast<TFrm_WafisExport*>(dlg);
        d->edRelationFile->BrowseButton->click();
        c = {d->edStartRange, d->edEndRange, d->edOutFile, false, d->Button1};
    } else if (key == QLatin1String("ERFTVERBAND")) {
        auto* d = static_cast<TFrm_Erftverband*>(dlg);
        c = {d->edStartRange, d->edEndRange, d->edFilename, false, d->Button1};
    } else if (key == QLatin1String("TEIS3")) {
        auto* d = static_cast<TFrm_Teis3Export*>(dlg);
        d->edRelationFile->BrowseButton->click();
        c = {d->edStartRange, d->edEndRange, d->edOutputFile, false, d->btnStart};
    } else if (key == QLatin1String("JBPEGEL") || key == QLatin1String("JBBRUNNEN")) {
        auto* d = static_cast<TFrm_JahresberichtWS*>(dlg);
        // These two reports take a year in place of a range, so both date fields stay null. 2022
        // lies inside the range the other exports get, 2019 to 2024.
        d->edYear->setText(QStringLiteral("2022"));
        c = {nullptr, nullptr, d->edFilename, false, d->btnStart};
    } else if (key == QLatin1String("DEPONIENRW")) {
        auto* d = static_cast<TFrm_DeponieNRW*>(dlg);
        c = {d->edStartRange, d->edEndRange, d->edOutputFile, false, d->btnStart};
    } else if (key == QLatin1String("LANU_SH")) {
        auto* d = static_cast<TFrm_LANU_SH_Exp*>(dlg);
        c = {d->edStartRange, d->edEndRange, d->edOutputFile, false, d->btnStart};
    } else if (key == QLatin1String("LFW_BAYERN")) {
        auto* d = static_cast<TFrm_BayernExport*>(dlg);
        d->edRelationFile->BrowseButton->click();
        c = {d->edStartRange, d->edEndRange, d->edOutputFile, false, d->btnStart};
    } else if (key == QLatin1String("NIWADAB")) {
        auto* d = static_cast<TFrm_NiWaDaB*>(dlg);
        d->edRelationFile->BrowseButton->click();
        c = {d->edStartRange, d->edEndRange, d->edOutputDir, true, d->btnStart};
    } else if (key == QLatin1String("TEIS2")) {
        auto* d = static_cast<TFrm_TeisExport*>(dlg);
        d->btnRelationFile->click(); // sets both key kinds to the workbook
        c = {d->edStartRange, d->edEndRange, d->edOutputDir, true, d->btnStart};
    }
    return c;
}

// The files a run wrote into the folder with their sizes.
QStringList writtenFiles(const QString& folder)
{
    // An entry reads like "export.txt (120 Bytes)". The test looks for the ending "(0 Bytes)"; the
    // opening bracket belongs to it, so "(120 Bytes)" does not match although it ends in "0
    // Bytes)". Files in subfolders are not listed.
    QStringList files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        files << QStringLiteral("%1 (%2 Bytes)").arg(f.fileName()).arg(f.size());
    return files;
}

// A new user's demo folder as scripts/run makes it (the parameter database
// beside the program as the build puts it there), the program connected to
// the demo project.
template <class Param>
class DemoProject : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // No files or folders remembered from an earlier run.
        QSettings(QStringLiteral("Corvane"), QStringLiteral("Orvilex")).clear();
        QString script, error;
        ASSERT_TRUE(demoadmin::ReadScript(ORVILEX_SCHEMA_DIR, QStringLiteral("importexport.sql"), script, error));
        // SQLite creates a missing database file but not a missing folder, so the folder has to
        // exist first.
        ASSERT_TRUE(QDir().mkpath(FDir.filePath(QStringLiteral("ImportExport"))));
        ASSERT_TRUE(demoadmin::BuildSQLiteFile(FDir.filePath(QStringLiteral("ImportExport/ImportExport.sqlite")),
                                               {script}, error))
            << error.toStdString();
        // The administration folder is made first, then filled with the samples, and then named in
        // ADMIN.INI.
        FAdmin = FDir.filePath(QStringLiteral("admin"));
        ASSERT_TRUE(demoadmin::CreateDemoAdministration(FAdmin, ORVILEX_SCHEMA_DIR, error)) << error.toStdString();
        ASSERT_TRUE(demosamples::WriteSamples(FAdmin, error)) << error.toStdString();
        ASSERT_TRUE(demoadmin::WriteAdminIni(FDir.filePath(QStringLiteral("ADMIN.INI")), FAdmin, error))
            << error.toStdString();
        // No file of this name is created; the path matters for its folder, where ADMIN.INI and
        // ImportExport lie. The caches are reset after it so that folders found for an earlier
        // path are not used again.
        SetExecutablePath(FDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        CreateProcessObjects();
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        FProject = FAdmin + QStringLiteral("/Demo/AQUENTA.sqlite");
        // The import test later counts rows in this same file, so the program and rowCount must
        // both use FProject.
        ASSERT_TRUE(DM->SetDatabaseName(FProject, QStringLiteral("SQLITE"), "", "", "", false));
        // A dialog that does not close cannot hang the test.
        FGuard.setSingleShot(true);
        QObject::connect(&FGuard, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        // 120000 ms are two minutes. The timer also fires inside the event loop of a modal dialog;
        // closing the dialogs lets the blocked call return, and the checks of the test then
        // decide.
        FGuard.start(120000);
    }
    void TearDown() override
    {
        // Takes down in reverse order of SetUp. The data module goes while the temporary folder
        // still exists, since FDir is removed with the fixture, after this method.
        FGuard.stop();
        delete DM;
        // TearDown also runs when SetUp stopped early. Without the null, such a test would delete
        // the object of the test before it a second time.
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    QTemporaryDir FDir;
    QString FAdmin;
    QString FProject;
    QTimer FGuard;
};

using DemoSampleImport = DemoProject<int>;
using DemoExport = DemoProject<QString>;

TEST_P(DemoSampleImport, SQLiteSampleImportsThroughItsDialog)
{
    const int id = GetParam();
    const demosamples::Sample* sample = demosamples::FindSample(id);
    ASSERT_NE(sample, nullptr) << "the demo has no sample file for format " << id;
    const QDir folder(demosamples::SampleFolder(FAdmin));
    ASSERT_TRUE(QFileInfo::exists(folder.filePath(sample->File)));
    // Stays empty for a sample without a workbook; joining an empty name to the folder would give
    // the folder's own path instead.
    const QString workbook = sample->Workbook.isEmpty() ? QString() : folder.filePath(sample->Workbook);
    if (!workbook.isEmpty()) {
        ASSERT_TRUE(QFileInfo::exists(workbook));
    }

    // The check compares with this count and not with 0, so analyses already in the demo project
    // do not count as imported.
    const int before = rowCount(FProject, QStringLiteral("AQX_Analysen"));
    // The sample path is also the answer to folder prompts, so a dialog that asks for a folder
    // gets the same path as one that asks for a file.
    DemoUser user(folder.filePath(sample->File), workbook, QString(), folder.filePath(sample->File));
    bool started = false;
    // ExecuteImportDialog blocks until its dialog closes, so the user's steps are queued
    // beforehand and run in the dialog's event loop. The references stay valid because the call
    // returns before the locals end.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no import dialog opened";
            return;
        }
        for (TFilenameEdit* edit : dlg->findChildren<TFilenameEdit*>())
            if (edit->isEnabled())
                edit->BrowseButton->click();
        // Comes after the browse clicks, so that choices in prepare are made with the files
        // already entered.
        QPushButton* start = prepare(id, dlg);
        if (start) {
            started = true;
            start->click();
        }
        // Ends the dialog whether or not an import ran; without it the call below would wait for
        // the guard timer.
        dlg->reject();
    });
    ASSERT_TRUE(ExecuteImportDialog(id, nullptr));
    ASSERT_TRUE(started) << "no start button for format " << id;

    EXPECT_TRUE(user.ErrorBoxes.isEmpty()) << user.ErrorBoxes.join('\n').toStdString();
    // Errors can also arrive as lines of a message list, where no error box is shown, so all texts
    // are searched.
    for (const QString& line : user.Shown)
        EXPECT_FALSE(line.contains(QStringLiteral("Fehler"))) << line.toStdString();
    EXPECT_GT(rowCount(FProject, QStringLiteral("AQX_Analysen")), before) << user.Shown.join('\n').toStdString();
    // Without one prompt at least, the loop below would check nothing and still pass.
    EXPECT_FALSE(user.StartFolders.isEmpty());
    for (const QString& start : user.StartFolders) {
        // An empty start folder is accepted: it stands for the working folder.
        if (!start.isEmpty()) {
            EXPECT_EQ(QDir(start).absolutePath().toStdString(), folder.absolutePath().toStdString());
        }
    }
}

TEST_P(DemoExport, SQLiteRunOverTheDemoWellsWritesAFile)
{
    const QString key = GetParam();
    // A new folder of its own, so that whatever writtenFiles finds there comes from this run.
    const QString out = FDir.filePath(QStringLiteral("Ausgabe"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString workbook = demosamples::ExportWorkbook(key).isEmpty()
        ? QString()
        : demosamples::SampleFolder(FAdmin) + QLatin1Char('/') + demosamples::ExportWorkbook(key);
    const QString outFile = out + QStringLiteral("/export.txt");
    DemoUser user(QString(), workbook, outFile, out);
    bool started = false;
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        TMarkedRowsModel* wells = sel->WellMarks();
        for (int row = 0; row < wells->rowCount(); ++row)
            wells->setData(wells->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        // Queued before the start button is clicked, because that click opens the export dialog
        // and returns only when it has closed. The outer function is still running then, so the
        // reference to sel holds.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // If the selection is still the active dialog, the export dialog did not open, and the
            // cast to its class below would be wrong.
            if (!dlg || dlg == sel) {
                ADD_FAILURE() << "no export dialog";
                return;
            }
            const ExportControls c = exportControls(key, dlg);
            if (c.Start)
                SetExportDateOfEdit(c.Start, QDate(2019, 1, 1));
            if (c.End)
                SetExportDateOfEdit(c.End, QDate(2024, 12, 31));
            // Set after exportControls has made its browse clicks, so this path is the one that
            // counts at the start.
            if (c.Output)
                c.Output->setText(c.OutputIsFolder ? out : outFile);
            if (c.Run) {
                started = true;
                c.Run->click();
            }
            // An export dialog may have closed itself after its run; reject is for one that is
            // still open.
            if (dlg->isVisible())
                dlg->reject();
        });
        sel->btnStartExp->click();
        // Reached once the export dialog is closed; it ends the selection, so that
        // ExecuteExportSelectionFor returns.
        sel->btnClose->click();
    });
    ASSERT_TRUE(ExecuteExportSelectionFor(key, QStringLiteral("Demo"), nullptr));
    ASSERT_TRUE(started) << "no controls known for the export " << key.toStdString();
    EXPECT_TRUE(user.ErrorBoxes.isEmpty()) << user.ErrorBoxes.join('\n').toStdString();
    const QStringList files = writtenFiles(out);
    ASSERT_FALSE(files.isEmpty()) << user.Shown.join('\n').toStdString();
    for (const QString& f : files)
        EXPECT_FALSE(f.endsWith(QStringLiteral("(0 Bytes)"))) << f.toStdString();
    for (const QString& line : user.Shown)
        EXPECT_FALSE(line.contains(QStringLiteral("Fehler"))) << line.toStdString();
}

// The key becomes the last part of the test name, so keys must be unique and consist of letters,
// digits and underscores, as "LANU_SH" does.
INSTANTIATE_TEST_SUITE_P(Formats, DemoExport, ::testing::ValuesIn(exportKeys()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

INSTANTIATE_TEST_SUITE_P(Formats, DemoSampleImport, ::testing::ValuesIn(importFormatIds()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Format 5 runs under the name ending in "/Format5", which stays the
                             // same when the table is reordered; an index would not.
                             return "Format" + std::to_string(info.param);
                         });

} // namespace
