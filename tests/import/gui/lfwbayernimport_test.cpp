// The LfW Bayern import through its dialog, driven offscreen against fresh
// SQLite and PostgreSQL projects (tests/data/lfwbayern/project.sql): a run
// with its message list, a file without the exchange header, and the names
// and option kept in the registry.

#include "lib/gui/filenameedit.h"
#include "import/gui/frm_lfwbayernimport.h"
#include "import/gui/importentry.h"
#include "labimporttestsupport.h"
#include "lib/registryhelpers.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using testsupport::DbKind;

namespace {

// Each sheet translates the file's names (extern) into the project's own (intern). The two wells
// carry different Index values, 1 for "GWM 1" and 2 for "1130000002". Keys 0260 and 0261 both lead
// to Cl, 0999 to "Ignorieren", and the pH row has an empty unit.
const labimporttest::Sheets WorkbookRows = {
    {QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"LFW1", "GWM 1", "1"}, {"LFW2", "1130000002", "2"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern", "Einheit"},
      {"A", "0250", "NO3", "mg/l"},
      {"A", "0260", "Cl", "mg/l"},
      {"A", "0261", "Cl", "mg/l"},
      {"A", "0999", "Ignorieren", ""},
      {"F", "0900", "pH", ""}}},
    {QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/l", "mg/l"}, {"-", "-"}}},
};

// SetUp clears values under this key and NamesAndOptionAreRemembered reads one back, so both must
// name the same place.
const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

// Adds a relation workbook and emptied registry values to the project the base class sets up. Each
// test builds its own dialog, fills in the two file names and clicks a button, then checks the
// captured prompts and the database.
class LfwBayernImportDialog : public labimporttest::LabImportTest {
protected:
    // No slash at the end: fixture() puts one between folder and name. The base class also loads
    // project.sql from here, so the folder must hold one.
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/lfwbayern"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        // A skip or a fatal failure in the base SetUp leaves only that function, so it has to be
        // checked again here before the temporary folder is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        workbook = FExeDir.filePath(QStringLiteral("lfw_relations.xlsx"));
        labimporttest::writeWorkbook(workbook, WorkbookRows);
        // The registry outlives a test. Without this reset a dialog could start with the names and
        // the option an earlier test left behind.
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("Zuordnungsdatei"), QString());
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir"), QString());
        WriteRegBool(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("WSP_Probe_Ist_Absenkung"), false);
    }

    QString workbook;
};

TEST_P(LfwBayernImportDialog, RunShowsTheMessagesAndNoSummary)
{
    // Declared before the dialog so that it is still there to catch messages until the dialog is
    // gone.
    ScriptedInteraction ui;
    TFrm_BayernImport dlg;
    EXPECT_EQ(dlg.windowTitle(), "Import LfW Bayern");
    dlg.edImportFile->SetFileName(fixture(QStringLiteral("sample.mng")));
    dlg.edRelationFile->SetFileName(workbook);
    dlg.btnStart->click();
    EXPECT_EQ(dlg.LastResult().State, TLfwBayernImportResult::Done);
    // A fatal check, because front() on an empty collection would be undefined.
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().front().caption, "Import-Meldungen");
    EXPECT_EQ(ui.messageLists().front().lines.size(), 4);
    EXPECT_EQ(ui.pending(), 0);
    // After the run the bar is back at zero and the status text is cleared, so the dialog shows no
    // trace of the finished import.
    EXPECT_EQ(dlg.ProgressBar->value(), 0);
    EXPECT_TRUE(dlg.lblMsg->text().isEmpty());
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 2);
    EXPECT_EQ(count(QStringLiteral("AQX_Analysen")), 4);
}

TEST_P(LfwBayernImportDialog, StartWithMissingOrInvalidInputWritesNothing)
{
    const QString bad = FExeDir.filePath(QStringLiteral("bad.mng"));
    {
        // The inner block closes the file, which flushes the line to disk before the dialog opens
        // it. The line is a sample record with no exchange header above it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("P\tA-1\tGW\t02.03.2024\t\t\tLFW1\tIsarauen\r\n");
    }
    const struct {
        QString file;
        QString relations;
        QString message;
    } cases[] = {
        {bad, workbook,
         QStringLiteral("Die Datei \"") + bad
             + QString::fromUtf8("\"ist keine gültige Importdatei für das Format \"Lfw Bayern\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        ScriptedInteraction ui;
        // Has to be scripted before the click, since the error is raised while the click is being
        // handled.
        ui.expectMessage(c.message, mrOk, mtError, ScriptedInteraction::Match::Exact);
        TFrm_BayernImport dlg;
        dlg.edImportFile->SetFileName(c.file);
        dlg.edRelationFile->SetFileName(c.relations);
        dlg.btnStart->click();
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_TRUE(ui.messageLists().empty());
    }
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);
}

// A NUL in the laboratory name is removed when the file is read: the rows
// are those of the clean file, the messages those of the clean file after one
// hint naming the line.
TEST_P(LfwBayernImportDialog, ControlCharactersLeaveTheRowsOfTheCleanFile)
{
    // Runs one file through a new dialog and returns its message lines, or an empty list if no
    // message list was shown, so that the caller's comparison fails instead of front() being
    // called on nothing.
    const auto runFile = [this](const QString& file) {
        ScriptedInteraction ui;
        TFrm_BayernImport dlg;
        dlg.edImportFile->SetFileName(file);
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        EXPECT_EQ(dlg.LastResult().State, TLfwBayernImportResult::Done);
        EXPECT_FALSE(dlg.LastResult().Aborted);
        return ui.messageLists().empty() ? QStringList() : ui.messageLists().front().lines;
    };
    const QStringList cleanMessages = runFile(fixture(QStringLiteral("sample.mng")));
    // Taken before TearDown drops the database. The check on the event count below keeps two empty
    // dumps from passing as equal.
    const QString cleanRows = rows();
    ASSERT_EQ(count(QStringLiteral("AQX_MeasDate")), 2);
    // The second run needs a new project: the dump contains event and import IDs, which would go
    // on counting in the old one. The temporary folder belongs to the test object and survives
    // this restart.
    TearDown();
    SetUp();
    ASSERT_FALSE(HasFatalFailure());

    QTemporaryDir dir;
    // The literal is split because "d" is a hex digit and would otherwise be read as part of the
    // \xFC escape. The NUL needs its explicit length of 1, or the byte array would be empty.
    const QString file =
        labimporttest::writeVariant(dir.path(), fixture(QStringLiteral("sample.mng")), QByteArray(" S\xFC" "d"), QByteArray("\0", 1));
    // writeVariant returns an empty path when the fixture can't be read or the searched bytes
    // don't occur in it.
    ASSERT_FALSE(file.isEmpty());
    const QStringList messages = runFile(file);
    EXPECT_EQ(rows(), cleanRows);
    EXPECT_EQ(messages, QStringList{"Hinweis: Datei \"sample.mng\", Zeile 12: Steuerzeichen entfernt (0x00)"} + cleanMessages);
}

// Files without a record: one without the exchange header (empty, no text)
// is refused as before; the header line alone, in ANSI or UTF-16, says that
// the file held nothing to import.
TEST_P(LfwBayernImportDialog, FilesWithoutRecordsSaySo)
{
    const QString name = QStringLiteral("leer.mng");
    for (const auto& f : labimporttest::noRecordFiles(QStringLiteral("#/DATENAUSTAUSCH LfW"))) {
        SCOPED_TRACE(f.kind);
        const QString file = labimporttest::writeNoRecordFile(FExeDir.path(), name, f);
        // Of the five files, the empty one and the two without text are refused with a prompt. The
        // header line in ANSI and in UTF-16 gets past that check and ends in a message list.
        const bool noLfwFile = f.is("empty") || f.noText();
        ScriptedInteraction ui;
        if (noLfwFile)
            ui.expectMessage(TLfwBayernImport::InvalidFileText(file), mrOk, mtError, ScriptedInteraction::Match::Exact);
        TFrm_BayernImport dlg;
        dlg.edImportFile->SetFileName(file);
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        EXPECT_EQ(ui.pending(), 0);
        if (noLfwFile) {
            EXPECT_TRUE(ui.messageLists().empty());
        } else {
            ASSERT_EQ(ui.messageLists().size(), 1u);
            EXPECT_EQ(ui.messageLists().front().lines,
                      f.messages(name)
                          << QStringLiteral("Hinweis: Die Datei hat keine Zeile 12 mit dem Labor, die Proben werden "
                                            "ohne Labor importiert"));
        }
    }
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);
}

// A damaged relation workbook (a sheet part missing, rows nested in rows,
// a sheet's column ranges repeated, blanks or a cell text beyond the reader's
// limits) stops the run with the reader's error before anything is written:
// no import record, no well reported as not found.
TEST_P(LfwBayernImportDialog, DamagedWorkbookStopsBeforeTheImportRecord)
{
    const struct {
        const char* file;
        const char* state;
        const char* part;
    } cases[] = {
        {"wb_sheet_part_missing.xlsx", "beschädigt", "der Teil xl/worksheets/sheet1.xml des Blatts \"GWMS\" fehlt"},
        {"wb_rows_nested_200000.xlsx", "beschädigt", "xl/worksheets/sheet1.xml: Zeile in einer Zeile"},
        {"wb_blank_cols_20000.xlsx", "zu groß zum Lesen", "xl/worksheets/sheet1.xml: mehr als 16384 Spaltenbereiche"},
        {"wb_whitespace_2mb.xlsx", "zu groß zum Lesen",
         "xl/worksheets/sheet1.xml: Leerraum, Text oder Kommentar von mehr als 1048576 Byte am Stück"},
        {"wb_value_40000.xlsx", "zu groß zum Lesen",
         "xl/worksheets/sheet1.xml: Text in Zelle A100 länger als 32767 Zeichen, mehr fasst eine Zelle nicht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString damaged = QStringLiteral(ORVILEX_TEST_DATA "/workbook/malformed/") + QString::fromLatin1(c.file);
        ScriptedInteraction ui;
        // Only the start of the message is matched here. The detail that follows differs by damage
        // and is checked against the recorded prompt below.
        ui.expectMessage(QStringLiteral("Die Excel-Datei \"") + damaged + QStringLiteral("\" ist ") + QString::fromUtf8(c.state),
                         mrOk, mtError, ScriptedInteraction::Match::Substring);
        TFrm_BayernImport dlg;
        dlg.edImportFile->SetFileName(fixture(QStringLiteral("sample.mng")));
        dlg.edRelationFile->SetFileName(damaged);
        dlg.btnStart->click();
        EXPECT_EQ(ui.pending(), 0);
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_TRUE(ui.prompts().front().text.contains(QString::fromUtf8(c.part)))
            << ui.prompts().front().text.toStdString();
        EXPECT_TRUE(ui.messageLists().empty());
    }
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);
}

TEST_P(LfwBayernImportDialog, NamesAndOptionAreRemembered)
{
    {
        // The block destroys the first dialog before the second is built, so the second can get
        // its values only from what was stored. No import is started; closing is enough to store
        // them.
        TFrm_BayernImport dlg;
        EXPECT_TRUE(dlg.edRelationFile->FileName().isEmpty());
        EXPECT_FALSE(dlg.chbxWSPr_Abs->isChecked());
        dlg.chbxWSPr_Abs->setChecked(true);
        dlg.edImportFile->SetFileName(fixture(QStringLiteral("sample.mng")));
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnClose->click();
    }
    TFrm_BayernImport dlg;
    EXPECT_EQ(dlg.edRelationFile->FileName(), workbook);
    EXPECT_TRUE(dlg.chbxWSPr_Abs->isChecked());
    // The stored folder is that of the import file and ends in a slash, which dataDir() lacks.
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir")), dataDir() + QLatin1Char('/'));
}

// The well's last sampling date after each run of the same file.
TEST_P(LfwBayernImportDialog, LastSamplingDateMovesOnlyForward)
{
    // The helper gets the import as a callback so that it can run it repeatedly on well 1. The
    // date given is the one this file's sampling leads to.
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2024-03-02 14:30:00"), [&] {
        ScriptedInteraction ui;
        TFrm_BayernImport dlg;
        dlg.edImportFile->SetFileName(fixture(QStringLiteral("sample.mng")));
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
    });
}

// Runs each test above once on SQLite and once on PostgreSQL, with the database kind in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Db, LfwBayernImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
