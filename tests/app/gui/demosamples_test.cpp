// The demo administration folder keeps every format tryable: each import of
// the format table runs its sample file and workbook from the sample folder
// through its dialog into a fresh demo project, writes rows and reports no
// error; its file prompts start in the sample folder (or in the working
// folder, which scripts/run sets to it).

#include "app/datamodule.h"
#include "app/formattable.h"
#include "app/processobjects.h"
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

// Answers every prompt as a user trying the demo would: files from the
// sample folder (the workbook where the prompt asks for the relation file),
// OK and Yes on every box. Records what was shown and where the prompts
// started.
class DemoUser : public IInteraction {
public:
    DemoUser(QString sample, QString workbook)
        : FSample(std::move(sample))
        , FWorkbook(std::move(workbook))
    {
        FPrevious = SetInteraction(this);
    }
    ~DemoUser() override { SetInteraction(FPrevious); }

    QStringList Shown;       // box texts and message list lines
    QStringList StartFolders; // the start folder of every file and folder prompt
    QStringList ErrorBoxes;

    int messageDlg(const TMessageRequest& request) override
    {
        Shown << request.fullText();
        if (request.dlgType == mtError)
            ErrorBoxes << request.fullText();
        return request.buttons.contains(mbYes) ? mrYes : mrOk;
    }
    QString openFileName(const TFileRequest& request) override
    {
        StartFolders << request.initialDir;
        return request.caption.contains(QStringLiteral("Zuordnung")) ? FWorkbook : FSample;
    }
    QStringList openFileNames(const TFileRequest& request) override { return {openFileName(request)}; }
    QString saveFileName(const TFileRequest&) override { return QString(); }
    QString selectDirectory(const QString&, const QString& initialDir) override
    {
        StartFolders << initialDir;
        return FSample;
    }
    bool inputQuery(const QString&, const QString&, QString&) override { return false; }
    void showMessageList(const QString&, const QStringList& lines) override { Shown << lines; }
    void processMessages() override { QCoreApplication::processEvents(); }

private:
    QString FSample;
    QString FWorkbook;
    IInteraction* FPrevious = nullptr;
};

std::vector<int> importFormatIds()
{
    std::vector<int> ids;
    for (const TExchangeFormatEntry& e : ExchangeFormats())
        if (e.ImportEnabled)
            ids.push_back(e.Id);
    return ids;
}

int rowCount(const QString& file, const QString& table)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demosamples_count"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from ") + table) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demosamples_count"));
    return n;
}

// The settings a user picks in a dialog beside its files; answers its start
// button.
QPushButton* prepare(int formatId, QDialog* dlg)
{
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

class DemoSampleImport : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // A new user: no files or folders remembered from an earlier run.
        QSettings(QStringLiteral("Corvane"), QStringLiteral("Orvilex")).clear();
        FAdmin = FDir.filePath(QStringLiteral("admin"));
        QString error;
        ASSERT_TRUE(demoadmin::CreateDemoAdministration(FAdmin, ORVILEX_SCHEMA_DIR, error)) << error.toStdString();
        ASSERT_TRUE(demosamples::WriteSamples(FAdmin, error)) << error.toStdString();
        demoadmin::WriteAdminIni(FDir.filePath(QStringLiteral("ADMIN.INI")), FAdmin);
        SetExecutablePath(FDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        CreateProcessObjects();
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        FProject = FAdmin + QStringLiteral("/Demo/AQUENTA.sqlite");
        ASSERT_TRUE(DM->SetDatabaseName(FProject, QStringLiteral("SQLITE"), "", "", "", false));
    }
    void TearDown() override
    {
        delete DM;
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
};

TEST_P(DemoSampleImport, SQLiteSampleImportsThroughItsDialog)
{
    const int id = GetParam();
    const demosamples::Sample* sample = demosamples::FindSample(id);
    ASSERT_NE(sample, nullptr) << "the demo has no sample file for format " << id;
    const QDir folder(demosamples::SampleFolder(FAdmin));
    ASSERT_TRUE(QFileInfo::exists(folder.filePath(sample->File)));
    const QString workbook = sample->Workbook.isEmpty() ? QString() : folder.filePath(sample->Workbook);
    if (!workbook.isEmpty()) {
        ASSERT_TRUE(QFileInfo::exists(workbook));
    }

    const int before = rowCount(FProject, QStringLiteral("AQX_Analysen"));
    DemoUser user(folder.filePath(sample->File), workbook);
    bool started = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no import dialog opened";
            return;
        }
        for (TFilenameEdit* edit : dlg->findChildren<TFilenameEdit*>())
            if (edit->isEnabled())
                edit->BrowseButton->click();
        QPushButton* start = prepare(id, dlg);
        if (start) {
            started = true;
            start->click();
        }
        dlg->reject();
    });
    ASSERT_TRUE(ExecuteImportDialog(id, nullptr));
    ASSERT_TRUE(started) << "no start button";

    EXPECT_TRUE(user.ErrorBoxes.isEmpty()) << user.ErrorBoxes.join('\n').toStdString();
    for (const QString& line : user.Shown)
        EXPECT_FALSE(line.contains(QStringLiteral("Fehler"))) << line.toStdString();
    EXPECT_GT(rowCount(FProject, QStringLiteral("AQX_Analysen")), before) << user.Shown.join('\n').toStdString();
    EXPECT_FALSE(user.StartFolders.isEmpty());
    for (const QString& start : user.StartFolders) {
        if (!start.isEmpty()) {
            EXPECT_EQ(QDir(start).absolutePath().toStdString(), folder.absolutePath().toStdString());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DemoSampleImport, ::testing::ValuesIn(importFormatIds()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Format" + std::to_string(info.param);
                         });

} // namespace
