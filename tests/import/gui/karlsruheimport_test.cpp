// The Stadtwerke Karlsruhe import through its dialog, driven offscreen
// against fresh SQLite and PostgreSQL projects (tests/data/swk/project.sql):
// files chosen through the interaction layer, the dialog's laboratory,
// reason and marker, the rows written and the message list against golden
// files, a second run that finds every event and value, the remembered
// names, and refused writes.

#include "import/common/importrun.h"
#include "lib/gui/filenameedit.h"
#include "import/gui/frm_karlsruheimport.h"
#include "import/gui/importentry.h"
#include "labimporttestsupport.h"
#include "lib/registryhelpers.h"
#include "platform/text/ansitext.h"
#include "relation/sampleimportexport.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using testsupport::DbKind;

namespace {

// Wells (one mapped to a well the project lacks), parameters (a sample-field
// caption, one to ignore, one the project lacks), units (one mapped to a unit
// the project lacks) and two special values: 1 below the detection limit,
// 4 not determined.
const labimporttest::Sheets WorkbookRows = {
    {QStringLiteral("GWMS"),
     {{"extern", "intern", "Index"},
      {"SWK-01", "GWM 1", "1"},
      {"SWK-02", "4711000002", "2"},
      {"SWK-04", "Durlach", "3"},
      {"SWK-99", "GWM 99", "1"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern"},
      {"A", "Nitrat", "NO3"},
      {"A", "Chlorid", "Cl"},
      {"A", "Sulfat", "SO4"},
      {"A", "Bor", "B"},
      {"P", QString::fromUtf8("Trübung"), QString::fromUtf8("Trübung")},
      {"A", "Ignore", "ignorieren"},
      {"A", "Calcium", "Ca"},
      {"F", "pH-Wert", "pH"},
      {"F", QString::fromUtf8("Leitfähigkeit"), "LF"},
      {"A", "Magnesium", "Mg"},
      {"A", "Eisen", "Fe"}}},
    {QStringLiteral("EINHEITEN"),
     {{"extern", "intern"},
      {"mg/l", "mg/l"},
      {QString::fromUtf8("µS/cm"), QString::fromUtf8("µS/cm")},
      {"-", "-"},
      {QString::fromUtf8("µg/l"), "ng/l"}}},
    {QStringLiteral("BEZEICHNUNGEN"),
     {{"Text", "Beschreibung", "ID"}, {"n.n.", "kleiner Bestimmungsgrenze", "1"}, {"n.b.", "nicht bestimmt", "4"}}},
};

struct RunOutcome {
    TKarlsruheImportResult result;
    QStringList messages; // the message list shown, empty when none
    bool listShown = false;
};

class KarlsruheImportDialog : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/swk"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workbook = FExeDir.filePath(QStringLiteral("swk_relations.xlsx"));
        labimporttest::writeWorkbook(workbook, WorkbookRows);
        // The dialog remembers its names in the registry; start each test
        // without what an earlier test in the same process left there.
        const QString key = QStringLiteral("Software\\Corvane\\Orvilex");
        WriteRegString(HKEY_CURRENT_USER, key, QStringLiteral("RAG_Zuordnungsdatei"), QString());
        WriteRegString(HKEY_CURRENT_USER, key, QStringLiteral("InitialDir"), QString());
    }

    // Chooses the files through the browse buttons, picks laboratory, reason
    // and marker, presses "Start" and answers the closing counters (none
    // expected when summary is empty).
    RunOutcome run(TFrm_KarlsruheImport& dlg, const QString& file, const QString& summary,
                   const QString& lab = QString(), const QString& reason = QString(), const QString& marker = QString())
    {
        ScriptedInteraction ui;
        ui.expectOpenFile(QStringLiteral("Importdatei"), file, ScriptedInteraction::Match::Exact);
        ui.expectOpenFile(QStringLiteral("Zuordnungsdatei"), workbook, ScriptedInteraction::Match::Exact);
        if (!summary.isEmpty())
            ui.expectMessage(summary, mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg.edImportFile->BrowseButton->click();
        dlg.edRelationFile->BrowseButton->click();
        if (!lab.isEmpty())
            dlg.ledLabor->setCurrentIndex(dlg.ledLabor->findText(lab));
        if (!reason.isEmpty())
            dlg.ledSamplingReason->setCurrentIndex(dlg.ledSamplingReason->findText(reason));
        if (!marker.isEmpty())
            dlg.ledQualitySample->setCurrentIndex(dlg.ledQualitySample->findData(marker));
        dlg.btnStart->click();
        RunOutcome out;
        out.result = dlg.LastResult();
        out.listShown = !ui.messageLists().empty();
        if (out.listShown) {
            EXPECT_EQ(ui.messageLists().size(), 1u);
            EXPECT_EQ(ui.messageLists().front().caption, "Import-Meldungen");
            out.messages = ui.messageLists().front().lines;
        }
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_EQ(dlg.ProgressBar->value(), 0);
        EXPECT_TRUE(dlg.lblMsg->text().isEmpty());
        return out;
    }
    RunOutcome run(const QString& file, const QString& summary, const QString& lab = QString(),
                   const QString& reason = QString(), const QString& marker = QString())
    {
        TFrm_KarlsruheImport dlg;
        return run(dlg, file, summary, lab, reason, marker);
    }

    QString workbook;
};

TEST_P(KarlsruheImportDialog, SampleFileThenAgainFindingEverything)
{
    const QString file = fixture(QStringLiteral("sample.csv"));
    const RunOutcome first =
        run(file,
            QStringLiteral("Fertig...Es wurden 3 Probe(n) und 8 Parameter importiert, 3 Parameter konnten nicht "
                           "importiert werden"),
            QStringLiteral("Labor Nord"), QStringLiteral("Routine"), QStringLiteral("?"));
    EXPECT_EQ(first.result.State, TKarlsruheImportResult::Done);
    EXPECT_FALSE(first.result.Aborted);
    ASSERT_TRUE(first.listShown);
    labimporttest::expectGolden(fixture(QStringLiteral("sample.messages.txt")),
                                first.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'), GetParam());
    const QString afterFirst = rows();
    labimporttest::expectGolden(fixture(QStringLiteral("sample.rows.txt")), afterFirst, GetParam());
    EXPECT_EQ(imports(), QStringList{QStringLiteral("1|2024-05-06 07:08:09|Stadtwerke Karlsruhe|") + file
                                     + QStringLiteral("|1|Import von Analysedaten der Stadtwerke Karlsruhe")});

    // Again in a new dialog without choices: every event is found by its
    // sample number (or by well and date), every value is there already.
    const RunOutcome second = run(
        file, QStringLiteral("Fertig...Es wurden 0 Probe(n) und 0 Parameter importiert, 3 Parameter konnten nicht "
                             "importiert werden"));
    EXPECT_EQ(second.messages, first.messages);
    EXPECT_EQ(rows(), afterFirst);
    EXPECT_EQ(second.result.ImportID, 2);
}

// A NUL in the sampler and one before a "<" value are removed when the file
// is read: the value stays below the detection limit, the rows are those of
// the clean file, and one hint names each line.
TEST_P(KarlsruheImportDialog, ControlCharactersLeaveTheRowsOfTheCleanFile)
{
    QTemporaryDir dir;
    QString file = labimporttest::writeVariant(dir.path(), fixture(QStringLiteral("sample.csv")), QByteArray("<0,1"),
                                               QByteArray("\0", 1));
    file = labimporttest::writeVariant(dir.path(), file, QByteArray("ller\""), QByteArray("\0", 1));
    ASSERT_FALSE(file.isEmpty());
    const RunOutcome out =
        run(file,
            QStringLiteral("Fertig...Es wurden 3 Probe(n) und 8 Parameter importiert, 3 Parameter konnten nicht "
                           "importiert werden"),
            QStringLiteral("Labor Nord"), QStringLiteral("Routine"), QStringLiteral("?"));
    labimporttest::expectGolden(fixture(QStringLiteral("sample.rows.txt")), rows(), GetParam());
    labimporttest::expectHintsThenGolden(out.messages,
                                         {"Hinweis: Datei \"sample.csv\", Zeile 2: Steuerzeichen entfernt (0x00)",
                                          "Hinweis: Datei \"sample.csv\", Zeile 4: Steuerzeichen entfernt (0x00)"},
                                         fixture(QStringLiteral("sample.messages.txt")), GetParam());
}

// An empty file and one of blank lines in UTF-16 each say that they held
// nothing to import, files of bytes that they are no text: that error alone,
// without the zero counters. (This format has no header line.)
TEST_P(KarlsruheImportDialog, FilesWithoutRecordsSaySo)
{
    const int events = count(QStringLiteral("AQX_MeasDate"));
    const QString name = QStringLiteral("leer.csv");
    for (const auto& f : labimporttest::noRecordFiles(QString())) {
        const RunOutcome out = run(labimporttest::writeNoRecordFile(FExeDir.path(), name, f), QString());
        EXPECT_TRUE(out.result.NoRecords) << f.kind;
        EXPECT_EQ(out.messages, f.messages(name)) << f.kind;
    }
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), events);
}

TEST_P(KarlsruheImportDialog, CleanFileShowsOnlyTheCountersAndLastDatesOnlyMoveForward)
{
    // Well 1 was sampled later than anything in the file; the older sample of
    // well 2 comes after its newer one.
    db->exec(QStringLiteral("update AQX_MSStamm set LetzteBeprobung='2025-01-01 00:00:00' where ID=1"));
    const QString clean = FExeDir.filePath(QStringLiteral("clean.csv"));
    ansitext::writeLines(clean, {QStringLiteral("A-1;202401021314;SWK-02;"), QStringLiteral("A-1;Nitrat;<0,1;mg/l;0,1"),
                                 QStringLiteral("A-1;pH-Wert;7,0;;"), QStringLiteral("A-0;202312011000;SWK-02;"),
                                 QStringLiteral("B-1;202402010800;SWK-01;")});
    const RunOutcome out = run(clean, QStringLiteral("Fertig...Es wurden 3 Probe(n) und 2 Parameter importiert"));
    EXPECT_FALSE(out.listShown);
    EXPECT_EQ(db->query(QStringLiteral("select MessDatum, Marker from AQX_MeasDate where MesstellenID=2 order by ID")),
              (QList<QStringList>{{"2024-01-02 13:14:00", "+"}, {"2023-12-01 10:00:00", "+"}}));
    // Below the detection limit: the negative amount, the limit as number.
    EXPECT_EQ(db->query(QStringLiteral("select Messwert, Zusatz, DetectLimit from AQX_Analysen where ParameterID=1")),
              (QList<QStringList>{{"-0.1", "0", "0.1"}}));
    // Nothing chosen: no laboratory, no reason.
    EXPECT_EQ(db->query(QStringLiteral("select ProbenNr, ProbenNehmer, Labor, Reason_ID from AQX_Proben order by DatumID")),
              (QList<QStringList>{{"A-1", "NULL", "NULL", "NULL"}, {"A-0", "NULL", "NULL", "NULL"},
                                  {"B-1", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(db->query(QStringLiteral("select ID, LetzteBeprobung from AQX_MSStamm where ID in (1, 2) order by ID")),
              (QList<QStringList>{{"1", "2025-01-01 00:00:00"}, {"2", "2024-01-02 13:14:00"}}));
}

TEST_P(KarlsruheImportDialog, ChoicesListTheProjectAndNamesAreRemembered)
{
    {
        TFrm_KarlsruheImport dlg;
        EXPECT_EQ(dlg.windowTitle(), "Import von Analysedaten der Stadtwerke Karlsruhe");
        EXPECT_TRUE(dlg.edRelationFile->FileName().isEmpty());
        EXPECT_TRUE(dlg.edRelationFile->Edit->isReadOnly());
        const auto items = [](QComboBox* box) {
            QStringList texts;
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
            return texts;
        };
        EXPECT_EQ(items(dlg.ledLabor), (QStringList{"", "Labor Nord", QString::fromUtf8("Labor Süd")}));
        EXPECT_EQ(items(dlg.ledSamplingReason), (QStringList{"", "Beweissicherung", "Routine"}));
        EXPECT_EQ(dlg.ledQualitySample->count(), 3);
        EXPECT_EQ(dlg.Settings().SamplingReasonID, 0);
        EXPECT_TRUE(dlg.Settings().QualityMarker.isEmpty());
        dlg.edImportFile->SetFileName(fixture(QStringLiteral("sample.csv")));
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnClose->click();
    }
    // A new dialog proposes the workbook and starts the file prompt in the
    // folder of the last import file.
    ScriptedInteraction ui;
    ui.expectOpenFile(QStringLiteral("Importdatei"), QString());
    TFrm_KarlsruheImport dlg;
    EXPECT_EQ(dlg.edRelationFile->FileName(), workbook);
    dlg.edImportFile->BrowseButton->click();
    EXPECT_EQ(ui.prompts().at(0).file.initialDir, dataDir() + QLatin1Char('/'));
    EXPECT_EQ(ui.prompts().at(0).file.filter, "CSV-Dateien|*.csv");
}

TEST_P(KarlsruheImportDialog, RefusedWritesAreReported)
{
    const QString file = FExeDir.filePath(QStringLiteral("refused.csv"));
    ansitext::writeLines(file, {QStringLiteral("A-1;202401021314;SWK-02;Meier"), QStringLiteral("A-1;Nitrat;5;mg/l;"),
                                QStringLiteral("A-1;Chlorid;7;mg/l;"), QStringLiteral("B-1;202401031314;SWK-01;Meier"),
                                QStringLiteral("B-1;Nitrat;5;mg/l;"), QStringLiteral("C-1;202401041314;SWK-04;"),
                                QStringLiteral("C-1;Nitrat;5;mg/l;")});
    // Values of Cl are refused in both forms: reported and counted, not lost
    // without a word.
    refuse(QStringLiteral("swk_refuse_value"), QStringLiteral("AQX_Analysen"), QStringLiteral("INSERT"),
           QStringLiteral("new.ParameterID = 2"));
    // The sampler of the second sample is refused: the run stops there and
    // says so; what was written stays.
    refuse(QStringLiteral("swk_refuse_sampler"), QStringLiteral("AQX_Proben"), QStringLiteral("UPDATE"),
           QStringLiteral("new.DatumID = 3 and new.ProbenNehmer is not null"));
    const RunOutcome out = run(
        file, QStringLiteral("Fertig...Es wurden 2 Probe(n) und 1 Parameter importiert, 1 Parameter konnten nicht "
                             "importiert werden"));
    EXPECT_TRUE(out.result.Aborted);
    ASSERT_EQ(out.messages.size(), 2);
    EXPECT_TRUE(out.messages[0].startsWith("Fehler: Zeile 3: Der Wert von Cl konnte nicht geschrieben werden (")
                && out.messages[0].contains("refused"))
        << qPrintable(out.messages[0]);
    EXPECT_TRUE(out.messages[1].startsWith("Fehler: Zeile 4: ")) << qPrintable(out.messages[1]);
    EXPECT_TRUE(out.messages[1].endsWith(". Der Import wurde abgebrochen, die folgenden Zeilen wurden nicht importiert"))
        << qPrintable(out.messages[1]);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 3);
    EXPECT_FALSE(TImportRun::Running());
}

// A refused event or sample row: each sample says so with its line, well,
// date and the database's reason, and the run goes on to the next sample.
TEST_P(KarlsruheImportDialog, RefusedEventsAndSamplesAreReportedAndTheRunGoesOn)
{
    const struct {
        const char* table;
        const char* summary;
        const char* line1; // the start of the messages of the two samples
        const char* line3;
    } cases[] = {
        {"AQX_MeasDate", "Fertig...Es wurden 0 Probe(n) und 0 Parameter importiert",
         "Fehler: Zeile 1: Der Messtermin 02.01.2024 13:14:00 der Messstelle \"4711000002\" konnte nicht angelegt "
         "werden (",
         "Fehler: Zeile 3: Der Messtermin 03.01.2024 13:14:00 der Messstelle \"GWM 1\" konnte nicht angelegt werden ("},
        {"AQX_Proben", "Fertig...Es wurden 2 Probe(n) und 2 Parameter importiert",
         "Fehler: Zeile 1: Die Probe zum Messtermin 02.01.2024 13:14:00 der Messstelle \"4711000002\" konnte nicht "
         "angelegt werden (",
         "Fehler: Zeile 3: Die Probe zum Messtermin 03.01.2024 13:14:00 der Messstelle \"GWM 1\" konnte nicht "
         "angelegt werden ("},
    };
    const QString file = FExeDir.filePath(QStringLiteral("refused.csv"));
    ansitext::writeLines(file, {QStringLiteral("A-1;202401021314;SWK-02;Meier"), QStringLiteral("A-1;Nitrat;5;mg/l;"),
                                QStringLiteral("B-1;202401031314;SWK-01;Meier"), QStringLiteral("B-1;Nitrat;6;mg/l;")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        if (&c != cases) { // a fresh project for each case
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        refuse(QStringLiteral("swk_refuse"), QString::fromLatin1(c.table), QStringLiteral("INSERT"),
               QStringLiteral("1 = 1"));
        const RunOutcome out = run(file, QString::fromUtf8(c.summary));
        EXPECT_FALSE(out.result.Aborted);
        ASSERT_EQ(out.messages.size(), 2);
        EXPECT_TRUE(out.messages[0].startsWith(QString::fromUtf8(c.line1)) && out.messages[0].contains("refused"))
            << qPrintable(out.messages[0]);
        EXPECT_TRUE(out.messages[1].startsWith(QString::fromUtf8(c.line3)) && out.messages[1].contains("refused"))
            << qPrintable(out.messages[1]);
    }
}

// The well's last sampling date after each run of the same file (the later
// runs find the events by their sample numbers).
TEST_P(KarlsruheImportDialog, LastSamplingDateMovesOnlyForward)
{
    bool first = true;
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2024-05-01 09:00:00"), [&] {
        run(fixture(QStringLiteral("sample.csv")),
            first ? QStringLiteral("Fertig...Es wurden 3 Probe(n) und 8 Parameter importiert, 3 Parameter konnten "
                                   "nicht importiert werden")
                  : QStringLiteral("Fertig...Es wurden 0 Probe(n) und 0 Parameter importiert, 3 Parameter konnten "
                                   "nicht importiert werden"));
        first = false;
    });
}

INSTANTIATE_TEST_SUITE_P(Db, KarlsruheImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
