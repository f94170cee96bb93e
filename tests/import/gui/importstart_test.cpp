// What the import dialogs do alike, one table each: the main window opens a
// format's dialog by its id, and "Start" without an import file, without a
// relation workbook or with a workbook the relation engine rejects shows its
// error box and writes nothing (on SQLite and PostgreSQL projects).

#include "import/gui/frm_adisimport.h"
#include "import/gui/frm_karlsruheimport.h"
#include "import/gui/frm_labduesimport.h"
#include "import/gui/frm_lfwbayernimport.h"
#include "import/gui/frm_lufaimport.h"
#include "import/gui/frm_niwadabimport.h"
#include "import/gui/frm_octowareimport.h"
#include "import/gui/frm_ragimport.h"
#include "import/gui/frm_teis3import.h"
#include "import/gui/importentry.h"
#include "import/teis3/teis3importer.h"
#include "labimporttestsupport.h"
#include "lib/gui/filenameedit.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

using testsupport::DbKind;

namespace {

// Checks the dialog that shows next as a modal one and closes it with its
// close button.
using DialogCheck = std::function<void(QWidget*)>;

// The close button comes in as a pointer to member, so one template serves dialogs that name it
// differently (Button2, btnClose). The optional check sees the dialog while it is still open.
template <class Dialog>
DialogCheck closedBy(QPushButton* Dialog::*close, std::function<void(Dialog&)> check = {})
{
    // Captures by value, since the returned function is called after closedBy has returned and its
    // parameters are gone.
    return [close, check](QWidget* w) {
        auto* dlg = qobject_cast<Dialog*>(w);
        if (!dlg) {
            ADD_FAILURE() << "another dialog opened: " << (w ? w->metaObject()->className() : "none");
            // A wrong dialog is closed here as well: left open, it would keep the blocking
            // ExecuteImportDialog call from returning and the test would hang instead of failing.
            if (w)
                w->close();
            return;
        }
        // An empty std::function throws when called, and the cases that give no check rely on this
        // test.
        if (check)
            check(*dlg);
        (dlg->*close)->click();
    };
}

TEST(ImportEntry, FormatIdOpensItsDialog)
{
    // One row per format id, with the caption expected and the way to inspect and close the
    // dialog. Captions are UTF-8 literals, hence the fromUtf8 at the comparison.
    const struct {
        int id;
        const char* caption;
        DialogCheck checkAndClose;
    } cases[] = {
        {0, "Datenimport im Labdüs-Format", closedBy(&TFrm_LabduesImport::Button2)},
        {4, "Import von LUFA-Daten", closedBy(&TFrm_LufaImport::Button2)},
        {6, "TEIS-Import", closedBy(&TFrm_Teis3Import::btnClose)},
        {11, "Import LfW Bayern", closedBy(&TFrm_BayernImport::btnClose)},
        {14, "Datenimport im RAG-Format",
         closedBy<TFrm_RAGImport>(&TFrm_RAGImport::Button2,
                                  [](TFrm_RAGImport& d) { EXPECT_FALSE(d.btnStart->isEnabled()); })},
        {15, "Import NiWaDaB", closedBy<TFrm_NiWaDABImport>(&TFrm_NiWaDABImport::btnClose, [](TFrm_NiWaDABImport& d) {
             EXPECT_TRUE(d.chbxCatAuto->isChecked());
             EXPECT_TRUE(d.chbxLage->isChecked());
         })},
        {16, "Import von Analysedaten der Stadtwerke Karlsruhe", closedBy(&TFrm_KarlsruheImport::btnClose)},
        {17, "Import Octoware-Format", closedBy(&TFrm_OctowareImport::btnClose)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QString caption;
        // The timer has to be armed before ExecuteImportDialog, which blocks while the dialog is
        // open: the zero-delay shot runs in the dialog's own event loop. Capturing by reference
        // works because caption and c outlive that call.
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            // The caption is read before the dialog is closed. With no modal widget it stays
            // empty, and checkAndClose reports the null pointer as a failure.
            if (w)
                caption = w->windowTitle();
            c.checkAndClose(w);
        });
        EXPECT_TRUE(ExecuteImportDialog(c.id, nullptr));
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    }
    // Formats without an import of their own.
    for (int other : {1, 2, 3, 7})
        EXPECT_FALSE(ExecuteImportDialog(other, nullptr)) << other;
}

// Opens the dialog, names the files, presses "Start"; true when the run
// stopped at the relation workbook.
using StartRun = std::function<bool(const QString& file, const QString& workbook)>;

// The file edit and the start button differ by name between dialogs and are passed in;
// edRelationFile is used directly, so a new Dialog type must have a member of that name.
template <class Dialog>
StartRun startOf(TFilenameEdit* Dialog::*fileEdit, QPushButton* Dialog::*start)
{
    return [fileEdit, start](const QString& file, const QString& workbook) {
        // A new dialog for each run keeps an earlier result out of the answer. Both names are set
        // even when empty, which replaces a workbook name the dialog may have proposed from an
        // earlier showing.
        Dialog dlg;
        (dlg.*fileEdit)->SetFileName(file);
        dlg.edRelationFile->SetFileName(workbook);
        (dlg.*start)->click();
        // The TEIS 3 dialog gives its result through an importer that may be null, which counts as
        // not stopped at the workbook. The branch not taken is not instantiated, so the other
        // dialogs need no Importer(). There, decay_t strips the reference from LastResult() to
        // reach the enumerator of that dialog's own result type.
        if constexpr (std::is_same_v<Dialog, TFrm_Teis3Import>)
            return dlg.Importer() && dlg.Importer()->LastResult().State == TTeis3ImportResult::RelationsFailed;
        else
            return dlg.LastResult().State == std::decay_t<decltype(dlg.LastResult())>::RelationsFailed;
    };
}

class ImportStart : public labimporttest::LabImportTest {
protected:
    // The Octoware project serves all formats here, as no run is expected to get as far as
    // writing.
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/octoware"); }
};

TEST_P(ImportStart, WithoutFileOrWorkbookOrWithARejectedWorkbookWritesNothing)
{
    const QString noFile = QStringLiteral("Keine Importdatei gewählt");
    const QString noWorkbook = QStringLiteral("Keine Zuordnungsdatei gewählt");
    const struct {
        const char* format;
        QString file; // one the format could read
        QString noFileMessage;
        QString noWorkbookMessage; // empty where the format runs without one
        StartRun start;
    } formats[] = {
        {"ADIS", ORVILEX_TEST_DATA "/adis/sampling.dat", noFile, noWorkbook,
         startOf(&TFrm_ADISImport::edImportFile, &TFrm_ADISImport::btnStart)},
        {"Karlsruhe", ORVILEX_TEST_DATA "/swk/sample.csv", noFile, noWorkbook,
         startOf(&TFrm_KarlsruheImport::edImportFile, &TFrm_KarlsruheImport::btnStart)},
        {"LfW Bayern", ORVILEX_TEST_DATA "/lfwbayern/sample.mng", noFile, noWorkbook,
         startOf(&TFrm_BayernImport::edImportFile, &TFrm_BayernImport::btnStart)},
        {"Lufa", ORVILEX_TEST_DATA "/lufa/water.txt", QStringLiteral("Keine Importdatei ausgewählt"), QString(),
         startOf(&TFrm_LufaImport::edFilename, &TFrm_LufaImport::Button1)},
        {"NiWaDaB", ORVILEX_TEST_DATA "/niwadab/samples.dat", noFile, noWorkbook,
         startOf(&TFrm_NiWaDABImport::edImportFile, &TFrm_NiWaDABImport::btnStart)},
        {"Octoware", ORVILEX_TEST_DATA "/octoware/sample.txt", noFile, noWorkbook,
         startOf(&TFrm_OctowareImport::edImportFile, &TFrm_OctowareImport::btnStart)},
        {"TEIS 3", ORVILEX_TEST_DATA "/teis3/sample.xml", noFile, noWorkbook,
         startOf(&TFrm_Teis3Import::edImportFile, &TFrm_Teis3Import::btnStart)},
    };
    const QString rejected = writeRejectedWorkbook();
    // Events are compared with this starting count rather than with zero, so the project may
    // already hold some; import records are expected to be zero.
    const int events = count(QStringLiteral("AQX_MeasDate"));
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        ASSERT_TRUE(QFile::exists(f.file));
        // The second row shows the order of the checks: with a workbook named but no import file,
        // the message is still the one about the file.
        const struct {
            QString file;
            QString workbook;
            QString message;
            bool relationsFailed;
        } cases[] = {
            {QString(), QString(), f.noFileMessage, false},
            {QString(), QStringLiteral("x.xlsx"), f.noFileMessage, false},
            {f.file, QString(), f.noWorkbookMessage, false},
            {f.file, rejected, QStringLiteral("ist keine gültige Zuordnungsdatei"), true},
        };
        for (const auto& c : cases) {
            // Skips the missing-workbook case for Lufa, whose message is empty. Lufa thus runs
            // three cases and the other six formats four each, 27 runs per database.
            if (c.message.isEmpty())
                continue;
            SCOPED_TRACE(c.message.toStdString());
            // Must exist before "Start" is pressed, since it answers the error box.
            ScriptedInteraction ui;
            ui.expectMessage(c.message, mrOk, mtError,
                             c.relationsFailed ? ScriptedInteraction::Match::Substring
                                               : ScriptedInteraction::Match::Exact);
            EXPECT_EQ(f.start(c.file, c.workbook), c.relationsFailed);
            // Without this, a run that ended silently would pass the first three cases, where
            // false is the expected return.
            EXPECT_EQ(ui.pending(), 0);
            EXPECT_TRUE(ui.messageLists().empty());
        }
        // Checked after each format's cases, so the trace names the format that wrote something.
        EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
        EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), events);
    }
}

INSTANTIATE_TEST_SUITE_P(Db, ImportStart, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
