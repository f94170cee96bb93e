// The RAG import through its dialog, driven offscreen against fresh SQLite
// and PostgreSQL projects (tests/data/rag/project.sql): files chosen through
// the interaction layer, the rows and messages against golden files, the
// missing-parameter report, the skip list, a second run with and without
// overwriting, the import record of a file that imported nothing, the
// relation workbook road, the stored settings, and refused writes.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files from the SQLite run.

#include "lib/gui/filenameedit.h"
#include "import/gui/frm_ragimport.h"
#include "import/gui/importentry.h"
#include "import/common/importrun.h"
#include "labimporttestsupport.h"
#include "lib/directories.h"
#include "lib/registryhelpers.h"
#include "platform/ini/inifile.h"
#include "platform/text/ansitext.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/sampleimportexport.h"
#include "support/diskconditions.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using testsupport::DbKind;

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

struct RunOutcome {
    TRAGImportResult result;
    QString summary;
    QStringList messages;
};

class RAGImportDialog : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/rag"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The administration directory apart from the executable's, with
        // the skip list.
        ASSERT_TRUE(QDir(FExeDir.path()).mkpath(QStringLiteral("admin")));
        ansitext::writeLines(FExeDir.filePath(QStringLiteral("ADMIN.INI")),
                             {QStringLiteral("[Administration]"), QStringLiteral("AdminDir=") + adminDir()});
        ResetDirectoryCaches();
        ansitext::writeLines(QDir(adminDir()).filePath(QStringLiteral("RAG_ParameterIgnorieren.txt")),
                             {QStringLiteral("20;Kommentar"), QStringLiteral("0777")});
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_InitialDir"), QString());
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei"), QString());
    }

    // Chooses the files, presses "Importieren", answers the summary (when
    // one is expected).
    RunOutcome run(TFrm_RAGImport& dlg, const QStringList& files, bool summary = true)
    {
        ScriptedInteraction ui;
        ui.expectOpenFiles(QStringLiteral("Dateien auswählen"), files);
        if (summary)
            ui.expectMessage(QStringLiteral("Fertig!"), mrOk, mtInformation);
        dlg.Button4->click();
        dlg.Button3->click();
        EXPECT_TRUE(dlg.btnStart->isEnabled());
        dlg.btnStart->click();
        RunOutcome out;
        out.result = dlg.LastResult();
        for (const auto& p : ui.prompts())
            if (p.kind == ScriptedInteraction::Kind::Message)
                out.summary = p.text;
        if (!ui.messageLists().empty()) {
            EXPECT_EQ(ui.messageLists().front().caption, "Import-Meldungen");
            out.messages = ui.messageLists().front().lines;
        }
        // after each file the run got to
        EXPECT_GE(ui.processMessagesCount(), out.result.Aborted ? 1 : files.size());
        EXPECT_EQ(dlg.ProgressBar->value(), 0);
        return out;
    }

    QString rows() const
    {
        return QStringLiteral("# AQX_MeasDate\n")
            + db->dump(QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"),
                       QStringLiteral("ID, MesstellenID, MessDatum, Logger, Marker, Import_ID, Depth, DepthRange"))
            + QStringLiteral("# AQX_Proben\n")
            + db->dump(QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"),
                       QStringLiteral("DatumID, ProbenNr, Reason_ID, Geruch, LevelBefore, Entnahmetiefe"))
            + QStringLiteral("# AQX_Analysen\n")
            + db->dump(QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID, ParameterID"),
                       QStringLiteral("DatumID, ParameterID, Messwert, Einheit, Zusatz, Method_ID"))
            + QStringLiteral("# AQX_WStand\n")
            + db->dump(QStringLiteral("AQX_WStand"), QStringLiteral("ID"),
                       QStringLiteral("ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality"))
            + QStringLiteral("# AQX_Memos\n") + db->dump(QStringLiteral("AQX_Memos"), QStringLiteral("Date_ID"))
            + QStringLiteral("# AQX_MSStamm\n")
            + db->dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"), QStringLiteral("ID, LetzteBeprobung"));
    }
    QString adminDir() const { return FExeDir.filePath(QStringLiteral("admin")); }
    QString report() const { return FExeDir.filePath(QStringLiteral("Fehlende_Parameter.txt")); }

};

TEST_P(RAGImportDialog, LabFileThenAgainWithoutAndWithOverwriting)
{
    const QStringList files = {fixture(QStringLiteral("lab1.csv")), fixture(QStringLiteral("nothing.csv"))};
    TFrm_RAGImport dlg;
    dlg.FormShow();
    ASSERT_EQ(dlg.ledSamplingReason->count(), 3);
    dlg.ledSamplingReason->setCurrentIndex(2); // "Sonder" (sorted by reason)
    const RunOutcome first = run(dlg, files);
    EXPECT_EQ(first.result.Samples, 2);
    EXPECT_EQ(first.result.Analyses, 9);
    EXPECT_EQ(first.result.SamplesIgnored, 3);
    EXPECT_EQ(first.result.AnalysesIgnored, 6);
    EXPECT_EQ(first.summary, "Fertig!\nEs wurden 2 Proben mit 9 Analysen importiert\n3 Proben konnten nicht importiert "
                             "werden\n6 Analysen konnten nicht importiert werden\nBitte beachten Sie auch die "
                             "nachfolgenden Hinweise");
    expectFixtureGolden(QStringLiteral("lab1.messages.txt"),
                        first.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QString afterFirst = rows();
    expectFixtureGolden(QStringLiteral("lab1.rows.txt"), afterFirst);
    expectFixtureGolden(QStringLiteral("lab1.report.txt"),
                        ansitext::readLines(report()).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The file that imported nothing left no import record behind.
    EXPECT_EQ(db->query(QStringLiteral("select ID, ImportedBy, FileOrDir, ImportFormat from AQX_Imports")),
              (QList<QStringList>{{"1", "RAG-Import", files[0], "Datenimport im RAG-Format"}}));

    // Again without overwriting: nothing new, nothing counted, no second level.
    db->exec(QStringLiteral("update AQX_Proben set Geruch=NULL where DatumID=1"));
    const RunOutcome second = run(dlg, files);
    EXPECT_EQ(second.result.Samples, 0);
    EXPECT_EQ(second.result.Analyses, 1); // only the emptied field is filled
    EXPECT_EQ(rows().toStdString(), afterFirst.toStdString());
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 2);

    // With overwriting: existing events and values are counted and updated.
    db->exec(QStringLiteral("update AQX_Analysen set Messwert=99 where ParameterID=1"));
    dlg.chbxOverwrite->setChecked(true);
    const RunOutcome third = run(dlg, files);
    EXPECT_EQ(third.result.Samples, 2);
    EXPECT_EQ(third.result.Analyses, 9);
    EXPECT_EQ(rows().toStdString(), afterFirst.toStdString());
}

// A special field of an event the file finds: with a sample row it is
// written and counted (with overwriting, or when it was empty); an event
// without its sample row gives the field no place, so it is named and counted
// among the values not imported, never among the imported ones.
TEST_P(RAGImportDialog, SpecialFieldsCountOnlyWhenTheSampleRowTakesThem)
{
    const struct {
        const char* name;
        bool overwrite;
        bool sampleRow;
        const char* summary;
        QStringList messages;
        const char* smell; // Geruch of the sample afterwards; nullptr: no sample row
    } cases[] = {
        {"overwriting, with sample row", true, true, "Fertig!\nEs wurden 1 Proben mit 2 Analysen importiert", {},
         "erdig mg/l"},
        {"overwriting, without sample row", true, false,
         "Fertig!\nEs wurden 1 Proben mit 1 Analysen importiert\n1 Analysen konnten nicht importiert werden\nBitte "
         "beachten Sie auch die nachfolgenden Hinweise",
         {"Fehler: Zeile 3: Das Feld Geruch der Probe konnte nicht geschrieben werden (zum Messtermin gibt es keine "
          "Probe)"},
         nullptr},
        {"filling empty fields, with sample row", false, true, "Fertig!\nEs wurden 0 Proben mit 2 Analysen importiert",
         {}, "erdig mg/l"},
        {"filling empty fields, without sample row", false, false,
         "Fertig!\nEs wurden 0 Proben mit 1 Analysen importiert\n1 Analysen konnten nicht importiert werden\nBitte "
         "beachten Sie auch die nachfolgenden Hinweise",
         {"Fehler: Zeile 3: Das Feld Geruch der Probe konnte nicht geschrieben werden (zum Messtermin gibt es keine "
          "Probe)"},
         nullptr},
    };
    const QString file = FExeDir.filePath(QStringLiteral("vorhanden.csv"));
    ansitext::writeLines(file, {QStringLiteral("Kopf"),
                                QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Text9;5;Nitrat;;mg/l;;12,5;;;;;BR 1"),
                                QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Text9;252;Geruch;;mg/l;;erdig;;;;;BR 1")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(QStringLiteral("delete from AQX_Analysen"));
        db->exec(QStringLiteral("delete from AQX_Proben"));
        db->exec(QStringLiteral("delete from AQX_MeasDate"));
        db->exec(QStringLiteral("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, ProgID, Marker, Depth) "
                                "values (7, 1, '2024-03-05 10:30:00', '0', 0, '+', 0)"));
        if (c.sampleRow)
            db->exec(QStringLiteral("insert into AQX_Proben (DatumID, ProgrammEingegeben) values (7, 'N')"));
        TFrm_RAGImport dlg;
        dlg.chbxOverwrite->setChecked(c.overwrite);
        const RunOutcome out = run(dlg, {file});
        EXPECT_EQ(out.summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(out.messages, c.messages);
        EXPECT_EQ(db->query(QStringLiteral("select DatumID, Messwert from AQX_Analysen")),
                  (QList<QStringList>{{"7", "12.5"}}));
        QList<QStringList> smell;
        if (c.smell)
            smell << QStringList{QString::fromUtf8(c.smell)};
        EXPECT_EQ(db->query(QStringLiteral("select Geruch from AQX_Proben")), smell);
        EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 1);
    }
}

// A NUL in a sample number is removed when the file is read: the rows are
// those of the clean files, and one hint names the line before the messages
// of the clean run.
TEST_P(RAGImportDialog, ControlCharactersLeaveTheRowsOfTheCleanFile)
{
    QTemporaryDir dir;
    const QString file =
        labimporttest::writeVariant(dir.path(), fixture(QStringLiteral("lab1.csv")), QByteArray("1;;;05.03.2024 10:30"), QByteArray("\0", 1));
    ASSERT_FALSE(file.isEmpty());
    // Both files in one folder, so they are read in the fixture's order
    // wherever the checkout lies.
    const QString nothing = QDir(dir.path()).filePath(QStringLiteral("nothing.csv"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("nothing.csv")), nothing));
    TFrm_RAGImport dlg;
    dlg.FormShow();
    dlg.ledSamplingReason->setCurrentIndex(2);
    const RunOutcome out = run(dlg, {file, nothing});
    EXPECT_FALSE(out.result.Aborted);
    EXPECT_EQ(out.result.Samples, 2);
    EXPECT_EQ(out.result.Analyses, 9);
    expectFixtureGolden(QStringLiteral("lab1.rows.txt"), rows());
    labimporttest::expectHintsThenGolden(out.messages,
                                         {"Hinweis: Datei \"lab1.csv\", Zeile 2: Steuerzeichen entfernt (0x00)"},
                                         fixture(QStringLiteral("lab1.messages.txt")), GetParam());
}

// An empty, a header-only and a UTF-16 file each say that they held nothing
// to import, files of bytes that they are no text, a file of one cut line
// names it too: that error alone ends the run, without the summary; none
// keeps an import record. Beside a file with records an empty one is named
// and the summary follows.
TEST_P(RAGImportDialog, FilesWithoutRecordsSaySo)
{
    const int events = count(QStringLiteral("AQX_MeasDate"));
    const QString name = QStringLiteral("leer.csv");
    for (const auto& f : labimporttest::noRecordFiles(QStringLiteral("Kopf;Probe;..."))) {
        TFrm_RAGImport dlg;
        const RunOutcome out = run(dlg, {labimporttest::writeNoRecordFile(FExeDir.path(), name, f)}, false);
        EXPECT_TRUE(out.result.NoRecords) << f.kind;
        EXPECT_EQ(out.messages, f.messages(name)) << f.kind;
    }
    const QString cut = FExeDir.filePath(QStringLiteral("cut.csv"));
    ansitext::writeLines(cut, {QStringLiteral("Kopf;Probe;..."), QStringLiteral("1;P-1;x;x;x;x;x;x;x;020")});
    {
        TFrm_RAGImport dlg;
        const RunOutcome out = run(dlg, {cut}, false);
        EXPECT_EQ(out.messages,
                  (QStringList{"Fehler: Zeile 2: Die Zeile endet vor dem Messwert, sie wurde nicht importiert",
                               QString::fromUtf8("Fehler: Die Datei \"cut.csv\" enthält keine lesbaren Datensätze")}));
    }
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), events);

    QTemporaryDir dir;
    const QString empty = labimporttest::writeNoRecordFile(dir.path(), QStringLiteral("a_leer.csv"),
                                                           labimporttest::noRecordFiles(QString()).front());
    const QString lab = QDir(dir.path()).filePath(QStringLiteral("lab1.csv"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("lab1.csv")), lab));
    TFrm_RAGImport dlg;
    const RunOutcome both = run(dlg, {empty, lab});
    EXPECT_FALSE(both.result.NoRecords);
    EXPECT_GT(both.result.Samples, 0);
    ASSERT_FALSE(both.messages.isEmpty());
    EXPECT_EQ(both.messages.front(), QString::fromUtf8("Fehler: Die Datei \"a_leer.csv\" enthält keine lesbaren Datensätze"));
}

TEST_P(RAGImportDialog, WellsThroughTheWorkbookAndStoredSettings)
{
    const QString workbook = FExeDir.filePath(QStringLiteral("rag.xlsx"));
    {
        TXlsWorkbook book;
        book.Sheet(0).SetName(QStringLiteral("GWMS"));
        const QList<QStringList> rows = {{"extern", "intern", "Index"}, {"YY 1", "4711000303", "2"}};
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                book.Sheet(0).SetAsString(c, r, rows[r][c]);
        book.SaveToFile(workbook);
    }
    {
        TFrm_RAGImport dlg;
        EXPECT_FALSE(dlg.grbxZuordnungsdatei->isVisibleTo(&dlg));
        dlg.rbtnGWMS[3]->click();
        EXPECT_TRUE(dlg.grbxZuordnungsdatei->isVisibleTo(&dlg));
        // Without workbook the run stops before writing.
        {
            ScriptedInteraction ui;
            ui.expectOpenFiles(QStringLiteral("Dateien auswählen"), {fixture(QStringLiteral("nothing.csv"))});
            ui.expectMessage(QStringLiteral("Keine Zuordnungsdatei definiert"), mrOk, mtError,
                             ScriptedInteraction::Match::Exact);
            dlg.Button3->click();
            dlg.btnStart->click();
            EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
        }
        dlg.edZuordnungsdatei->SetFileName(workbook);
        const RunOutcome out = run(dlg, {fixture(QStringLiteral("nothing.csv"))});
        EXPECT_EQ(out.result.Samples, 1);
        EXPECT_EQ(out.result.Analyses, 1);
        EXPECT_EQ(out.messages, QStringList{QStringLiteral("Fehler: Für die Messstelle mit der Import-Bezeichnung "
                                                           "\"YY 2\" wurde in der Zuordnungsdatei keine Bezeichnung "
                                                           "aus Aquenta gefunden")});
        EXPECT_EQ(db->query(QStringLiteral("select MesstellenID from AQX_MeasDate")), (QList<QStringList>{{"3"}}));
    }
    // Destroying the dialog stored the kind, the folder and the workbook.
    TIniFile ini(QDir(adminDir()).filePath(QStringLiteral("RAGImport.ini")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Einstellungen"), QStringLiteral("MessstellenNr"), -1), 3);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei")), workbook);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_InitialDir")),
              QStringLiteral(ORVILEX_TEST_DATA "/rag/"));
    TFrm_RAGImport again;
    EXPECT_EQ(again.WellKind(), 3);
    EXPECT_EQ(again.edZuordnungsdatei->FileName(), workbook);
    EXPECT_EQ(again.InitialDir(), QStringLiteral(ORVILEX_TEST_DATA "/rag/"));
    again.Button4->click();
}

// A read-only administration folder: the well number kind cannot be stored
// when the dialog goes; that is said once, and the dialog goes all the same.
TEST_P(RAGImportDialog, ReadOnlyAdministrationFolderIsToldWhenTheDialogGoes)
{
    const QString ini = QDir(adminDir()).filePath(QStringLiteral("RAGImport.ini"));
    ansitext::writeLines(ini, {QStringLiteral("[Einstellungen]"), QStringLiteral("MessstellenNr=1")});
    testsupport::TReadOnlyFolder readOnly(adminDir());
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "der Ordner lässt sich hier nicht schreibschützen: " << readOnly.whyNot().toStdString();
    ScriptedInteraction ui;
    ui.expectMessage(QStringLiteral("RAGImport.ini\" kann nicht geschrieben werden: "), mrOk, mtError);
    {
        TFrm_RAGImport dlg;
        EXPECT_EQ(dlg.WellKind(), 1);
        dlg.rbtnGWMS[2]->click();
    }
    EXPECT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.pending(), 0);
    EXPECT_EQ(ansitext::readLines(ini), (QStringList{QStringLiteral("[Einstellungen]"), QStringLiteral("MessstellenNr=1")}));
}

// Refused writes: each leaves its line. A refused event skips its sample, and
// so does a refused sample row: a new event is never committed without its
// sample row and sample number (a later run would find it and give it
// none); a refused value, memo or water level is reported and the run goes
// on; a refused sample field or sample number stops the run where it stood
// (file and line named; the new event is taken back with its sample row),
// the files after it are not imported, and the summary and messages are
// still shown.
TEST_P(RAGImportDialog, RefusedWritesAreReported)
{
    const struct {
        const char* name;
        const char* table;
        const char* op;
        const char* condition;
        int samples, samplesIgnored, analyses, analysesIgnored;
        bool aborted;
        int events;                       // events in the database afterwards
        // The start of each message, followed by the database's reason; a
        // whole message when it ends in ")".
        std::vector<const char*> starts;
    } cases[] = {
        {"event", "AQX_MeasDate", "INSERT", "1 = 1", 0, 3, 0, 0, false, 0,
         {"Fehler: Zeile 2: Der Messtermin 05.03.2024 10:30:00 der Messstelle \"BR 1\" konnte nicht angelegt werden (",
          "Fehler: Zeile 5: Der Messtermin 06.03.2024 der Messstelle \"BR 2\" konnte nicht angelegt werden (",
          "Fehler: Zeile 2: Der Messtermin 07.03.2024 der Messstelle \"BR 1\" konnte nicht angelegt werden ("}},
        {"sample", "AQX_Proben", "INSERT", "1 = 1", 0, 3, 0, 0, false, 0,
         {"Fehler: Zeile 2: Die Probe zum Messtermin 05.03.2024 10:30:00 der Messstelle \"BR 1\" konnte nicht "
          "angelegt werden (",
          "Fehler: Zeile 5: Die Probe zum Messtermin 06.03.2024 der Messstelle \"BR 2\" konnte nicht angelegt werden (",
          "Fehler: Zeile 2: Die Probe zum Messtermin 07.03.2024 der Messstelle \"BR 1\" konnte nicht angelegt "
          "werden ("}},
        {"sample number", "AQX_Proben", "UPDATE", "new.ProbenNr is not null", 0, 0, 0, 0, true, 0,
         {"Fehler: erste.csv, Zeile 2: "}},
        {"analysis", "AQX_Analysen", "INSERT", "new.DatumID <> 2", 3, 0, 3, 2, false, 3,
         {"Fehler: Der Wert des Parameters mit der ID \"005\" zum Messtermin 1 konnte nicht geschrieben werden (",
          "Fehler: Der Wert des Parameters mit der ID \"005\" zum Messtermin 3 konnte nicht geschrieben werden ("}},
        {"memo", "AQX_Memos", "INSERT", "1 = 1", 3, 0, 5, 0, false, 3,
         {"Fehler: Die Bemerkung zum Messtermin 1 konnte nicht geschrieben werden ("}},
        {"level", "AQX_WStand", "INSERT", "1 = 1", 3, 0, 5, 0, false, 3,
         {"Fehler: Der Wasserstand vom 05.03.2024 10:30:00 der Messstelle 1 konnte nicht geschrieben werden ("}},
        {"sample field", "AQX_Proben", "UPDATE", "new.Geruch is not null", 2, 0, 3, 0, true, 2,
         {"Fehler: erste.csv, Zeile 6: "}},
    };
    const QString first = FExeDir.filePath(QStringLiteral("erste.csv"));
    const QString second = FExeDir.filePath(QStringLiteral("zweite.csv"));
    ansitext::writeLines(first, {QStringLiteral("Kopf"),
                                 QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Text9;5;Nitrat;;mg/l;;12,5;;;;;BR 1"),
                                 QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Text9;282;Ruhe;;m;;4,25;;;;;BR 1"),
                                 QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Text9;106;Bem.;;;;trüb;;;;;BR 1"),
                                 QStringLiteral("x;S2;;;06.03.2024;;;;Text9;5;Nitrat;;mg/l;;3,1;;;;;BR 2"),
                                 QStringLiteral("x;S2;;;06.03.2024;;;;Text9;252;Geruch;;;;erdig;;;;;BR 2")});
    ansitext::writeLines(second, {QStringLiteral("Kopf"),
                                  QStringLiteral("x;S3;;;07.03.2024;;;;Text9;5;Nitrat;;mg/l;;1,5;;;;;BR 1")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) { // a fresh project for each case
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        refuse(QStringLiteral("rag_refuse"), QString::fromLatin1(c.table), QString::fromLatin1(c.op),
               QString::fromLatin1(c.condition));
        TFrm_RAGImport dlg;
        const RunOutcome out = run(dlg, {first, second});
        EXPECT_EQ(out.result.Samples, c.samples);
        EXPECT_EQ(out.result.SamplesIgnored, c.samplesIgnored);
        EXPECT_EQ(out.result.Analyses, c.analyses);
        EXPECT_EQ(out.result.AnalysesIgnored, c.analysesIgnored);
        EXPECT_EQ(out.result.Aborted, c.aborted);
        EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), c.events);
        ASSERT_EQ(out.messages.size(), qsizetype(c.starts.size())) << qPrintable(out.messages.join(u'\n'));
        for (size_t i = 0; i < c.starts.size(); ++i) {
            const QString start = QString::fromUtf8(c.starts[i]);
            const QString& message = out.messages[qsizetype(i)];
            if (start.endsWith(QLatin1Char(')')))
                EXPECT_EQ(message, start);
            else
                EXPECT_TRUE(message.startsWith(start) && message.contains(QLatin1String("refused")))
                    << qPrintable(message);
        }
        if (c.aborted) {
            EXPECT_TRUE(out.messages.last().endsWith(
                ". Der Import wurde abgebrochen, die folgenden Proben wurden nicht importiert"));
        }
        EXPECT_FALSE(TImportRun::Running());
    }
}

// The report of the missing parameters cannot be written: the list says so
// and where, instead of the report going missing without a word.
TEST_P(RAGImportDialog, UnwritableReportIsReported)
{
    ASSERT_TRUE(QDir(FExeDir.path()).mkpath(QStringLiteral("Fehlende_Parameter.txt")));
    const QString file = FExeDir.filePath(QStringLiteral("fehlt.csv"));
    ansitext::writeLines(file, {QStringLiteral("Kopf"),
                                QStringLiteral("x;S1;;;05.03.2024;;;K2;Bor;999;Bor gesamt;;mg/l;;1;;;;;BR 1")});
    TFrm_RAGImport dlg;
    const RunOutcome out = run(dlg, {file});
    ASSERT_EQ(out.messages.size(), 2);
    EXPECT_EQ(out.messages[0], "Der Parameter mit der ID \"999\" wurde in Aquenta nicht gefunden");
    EXPECT_TRUE(out.messages[1].startsWith(
        QStringLiteral("Fehler: Die Liste der fehlenden Parameter konnte nicht nach \"%1\" geschrieben werden (")
            .arg(report())))
        << qPrintable(out.messages[1]);
}

// The well's last sampling and level dates after each run of the same file
// (the second and later runs find the event and the level they wrote).
TEST_P(RAGImportDialog, LastDatesMoveOnlyForward)
{
    const QString file = FExeDir.filePath(QStringLiteral("termin.csv"));
    ansitext::writeLines(file, {QStringLiteral("Kopf"),
                                QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Text9;5;Nitrat;;mg/l;;12,5;;;;;BR 1"),
                                QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Text9;282;Ruhe;;m;;4,25;;;;;BR 1")});
    TFrm_RAGImport dlg;
    for (const char* column : {"LetzteBeprobung", "LetzteMessung"})
        testsupport::expectLastDateRule(*db, 1, QString::fromLatin1(column), QStringLiteral("2024-03-05 10:30:00"),
                                        [&] { run(dlg, {file}); });
}

// A well key of the file finds the stored well whatever the letter case,
// on every database.
TEST_P(RAGImportDialog, WellKeysIgnoreLetterCase)
{
    const QString file = FExeDir.filePath(QStringLiteral("klein.csv"));
    ansitext::writeLines(file, {QStringLiteral("Kopf"),
                                QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Text9;5;Nitrat;;mg/l;;12,5;;;;;br 1")});
    TFrm_RAGImport dlg;
    const RunOutcome out = run(dlg, {file});
    EXPECT_EQ(out.result.Samples, 1);
    EXPECT_EQ(out.result.SamplesIgnored, 0);
    EXPECT_TRUE(out.messages.isEmpty()) << qPrintable(out.messages.join(u'\n'));
    EXPECT_EQ(db->query(QStringLiteral("select MesstellenID from AQX_MeasDate")), (QList<QStringList>{{"1"}}));
}

INSTANTIATE_TEST_SUITE_P(Db, RAGImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

TEST(RAGImport, PaddedIDsAndSkipList)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"5", "005"}, {"20", "020"}, {"282", "282"}, {"1228", "1228"}, {"", "000"}};
    for (const auto& c : cases)
        EXPECT_EQ(TRAGImport::PadID(QString::fromLatin1(c.in)), c.out) << c.in;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("skip.txt"));
    ansitext::writeLines(file, {QStringLiteral("5;Nitrat"), QStringLiteral(""), QStringLiteral("1228")});
    EXPECT_EQ(TRAGImport::ReadIgnoredIDs(file), (QStringList{"005", "1228"}));
    EXPECT_TRUE(TRAGImport::ReadIgnoredIDs(dir.filePath(QStringLiteral("fehlt.txt"))).isEmpty());
}

} // namespace
