// The Lufa import through its dialog, driven offscreen against fresh SQLite
// and PostgreSQL projects (tests/data/lufa/project.sql): files and workbook
// chosen through the interaction layer, the rows written compared as a
// canonical dump with golden files, the import record, the collected
// messages against golden lists, second runs that update instead of
// inserting, the medium of soil imports, and the failures of single writes.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files from the SQLite run.

#include "import/common/importrun.h"
#include "lib/gui/filenameedit.h"
#include "import/gui/frm_lufaimport.h"
#include "import/gui/importentry.h"
#include "labimporttestsupport.h"
#include "lib/directories.h"
#include "platform/text/ansitext.h"
#include "platform/ui/progress.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/sampleimportexport.h"
#include "support/germandesktop.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>

using testsupport::DbKind;

namespace {

// The relation workbook of the water file: wells by each index (one with an
// umlaut, one that names a missing well, one a second well number shared by
// two wells), parameters, units and two special values.
const labimporttest::Sheets WorkbookRows = {
    {QStringLiteral("GWMS"),
     {{"extern", "intern", "Index"},
      {"LU-101", "GWM 101", "1"},
      {"LU-102", "4711000102", "2"},
      {"LU-201", "Kuhlenberg Anstrom", "3"},
      {QString::fromUtf8("Brunnen Süd"), "BR 1", "1"},
      {"LU-999", "GWM 999", "1"},
      {"LU-DUP", "4711000555", "2"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern"},
      {"A", "Nitrat", "NO3"},
      {"A", "Chlorid", "Cl"},
      {"A", "Sulfat", "$SO4"},
      {"F", "pH-Wert", "pH"},
      {"F", QString::fromUtf8("Leitfähigkeit"), "LF"},
      {"A", "Bor", "B"}}},
    {QStringLiteral("EINHEITEN"),
     {{"extern", "intern"},
      {"mg/l", "mg/l"},
      {QString::fromUtf8("µS/cm"), QString::fromUtf8("µS/cm")},
      {"-", "-"},
      {"g/l", "g/l"}}},
    {QStringLiteral("BEZEICHNUNGEN"), {{"Text", "Beschreibung", "ID"}, {"n.n.", "nicht nachweisbar", "2"}, {"n.b.", "nicht bestimmt", "4"}}},
};

struct RunOutcome {
    TLufaImportResult result;
    QStringList messages;   // the message list shown, empty when none
    bool listShown = false;
};

class LufaImportDialog : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/lufa"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workbook = FExeDir.filePath(QStringLiteral("lufa_relations.xlsx"));
        labimporttest::writeWorkbook(workbook, WorkbookRows);
    }
    // Fills the dialog, chooses the files through the browse buttons, presses
    // "Importieren" and answers the closing message (when the run ends
    // without messages) with OK.
    RunOutcome run(TFrm_LufaImport& dlg, const QString& file, const QString& relationFile, int mediumIndex,
                   const QString& closingText = QString())
    {
        ScriptedInteraction ui;
        ui.expectOpenFile(QStringLiteral("Importdatei auswählen"), file);
        if (!relationFile.isEmpty())
            ui.expectOpenFile(QStringLiteral("Zuordnungsdatei auswählen"), relationFile);
        if (!closingText.isEmpty())
            ui.expectMessage(closingText, mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg.cbxMedium->setCurrentIndex(mediumIndex);
        dlg.edFilename->BrowseButton->click();
        if (!relationFile.isEmpty())
            dlg.edRelationFile->BrowseButton->click();
        dlg.Button1->click();
        RunOutcome out;
        out.result = dlg.LastResult();
        out.listShown = !ui.messageLists().empty();
        if (out.listShown) {
            EXPECT_EQ(ui.messageLists().size(), 1u);
            EXPECT_EQ(ui.messageLists().front().caption, "Fehlerprotokoll");
            out.messages = ui.messageLists().front().lines;
        }
        EXPECT_EQ(dlg.ProgressBar->value(), 0); // the bar is back at the start
        return out;
    }
    RunOutcome run(const QString& file, const QString& relationFile, int mediumIndex,
                   const QString& closingText = QString())
    {
        TFrm_LufaImport dlg;
        return run(dlg, file, relationFile, mediumIndex, closingText);
    }

    QString rows() const { return labimporttest::lufaRows(*db); }
    QString workbook;
};

TEST_P(LufaImportDialog, WaterFileWithWorkbookThenAgainUpdating)
{
    const QString file = fixture(QStringLiteral("water.txt"));
    const RunOutcome first = run(file, workbook, 0);
    EXPECT_EQ(first.result.State, TLufaImportResult::Done);
    EXPECT_FALSE(first.result.Aborted);
    EXPECT_EQ(first.result.Samples, 6);
    EXPECT_EQ(first.result.Analyses, 10);
    ASSERT_TRUE(first.listShown);
    expectFixtureGolden(QStringLiteral("water.messages.txt"),
                        first.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // Every line of the list names a file line by one count, its index with
    // the header being 0: the cut group and the unreadable value of the same
    // line (the seventh of the file) both name it 6.
    EXPECT_TRUE(first.messages.contains(QStringLiteral("Error in line 6: 'abc' ist kein gültiger Gleitkommawert")));
    EXPECT_TRUE(first.messages.contains(QStringLiteral(
        "Fehler: Zeile 6: Die Wertegruppe ab Feld 28 ist unvollständig (\"Chlorid;31\"), sie wurde nicht importiert")));
    const QString afterFirst = rows();
    expectFixtureGolden(QStringLiteral("water.rows.txt"), afterFirst);
    EXPECT_EQ(imports(), QStringList{QStringLiteral("1|2024-05-06 07:08:09|LUFA-Import|") + file
                                     + QStringLiteral("|1|Import von LUFA-Daten")});

    // The same file again in a new dialog: the events and samples are found,
    // the values updated, the counters and messages the same; only the
    // second import record is new.
    const RunOutcome second = run(file, workbook, 0);
    EXPECT_EQ(second.result.Samples, first.result.Samples);
    EXPECT_EQ(second.result.Analyses, first.result.Analyses);
    EXPECT_EQ(second.messages, first.messages);
    EXPECT_EQ(rows(), afterFirst);
    EXPECT_EQ(imports().size(), 2);
    EXPECT_EQ(second.result.ImportID, 2);
}

// On a German desktop the C library reads and writes a decimal comma; the
// values 12,5, "1.234,5" and 540 of the file, the detection limits and the
// dates of the events come out as in the C locale all the same.
TEST_P(LufaImportDialog, SameRowsUnderTheLocaleOfAGermanDesktop)
{
    testsupport::GermanDesktopLocale german;
    REQUIRE_GERMAN_DESKTOP(german);
    const RunOutcome out = run(fixture(QStringLiteral("water.txt")), workbook, 0);
    EXPECT_EQ(out.result.Samples, 6);
    EXPECT_EQ(out.result.Analyses, 10);
    expectFixtureGolden(QStringLiteral("water.messages.txt"), out.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    expectFixtureGolden(QStringLiteral("water.rows.txt"), rows());
}

TEST_P(LufaImportDialog, IdentityRelationsWithoutWorkbook)
{
    const RunOutcome out = run(fixture(QStringLiteral("identity.txt")), QString(), 0);
    EXPECT_EQ(out.result.Samples, 2);
    EXPECT_EQ(out.result.Analyses, 5);
    expectFixtureGolden(QStringLiteral("identity.messages.txt"),
                        out.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    expectFixtureGolden(QStringLiteral("identity.rows.txt"), rows());
}

TEST_P(LufaImportDialog, WorkbookLessRunAfterWorkbookRunUsesIdentityRelations)
{
    run(fixture(QStringLiteral("water.txt")), workbook, 0);
    const RunOutcome out = run(fixture(QStringLiteral("identity.txt")), QString(), 0);
    EXPECT_EQ(out.result.Samples, 2);
    EXPECT_EQ(out.result.Analyses, 5);
    QFile f(fixture(QStringLiteral("identity.messages.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'), QString::fromUtf8(f.readAll()));

    // And the workbook is read again for a later run that names it.
    const RunOutcome again = run(fixture(QStringLiteral("water.txt")), workbook, 0);
    EXPECT_EQ(again.result.Samples, 6);
    EXPECT_EQ(again.result.Analyses, 10);
}

TEST_P(LufaImportDialog, SoilMediaFindTheirEventsOnTheSecondRun)
{
    const struct {
        int index;
        const char* code;
    } media[] = {{1, "2"}, {2, "3"}};
    const QString file = fixture(QStringLiteral("identity.txt"));
    for (const auto& m : media) {
        SCOPED_TRACE(m.code);
        const int eventsBefore = count(QStringLiteral("AQX_MeasDate"));
        const int analysesBefore = count(QStringLiteral("AQX_Analysen"));
        const RunOutcome first = run(file, QString(), m.index);
        EXPECT_EQ(first.result.Samples, 2);
        // Two new events of the medium at depth 0; the groundwater event of
        // the Kuhlenberg well is not theirs.
        EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), eventsBefore + 2);
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from AQX_MeasDate where Logger='%1' and Depth=0")
                                 .arg(QString::fromLatin1(m.code)))
                      .toInt(),
                  2);
        EXPECT_EQ(count(QStringLiteral("AQX_Analysen")), analysesBefore + 5);
        const QString afterFirst = rows();
        const RunOutcome second = run(file, QString(), m.index);
        EXPECT_EQ(second.result.Samples, 2);
        EXPECT_EQ(second.result.Analyses, 5);
        EXPECT_EQ(rows(), afterFirst);
    }
    // Soil samples leave the wells' last sampling date alone.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from AQX_MSStamm where LetzteBeprobung is not null")), "0");
}

TEST_P(LufaImportDialog, HeaderOnlyFileAndMissingChoices)
{
    // Water is the medium at first; a cancelled file prompt leaves the name
    // empty.
    {
        ScriptedInteraction ui;
        ui.expectOpenFile(QStringLiteral("Importdatei auswählen"), QString());
        TFrm_LufaImport dlg;
        EXPECT_EQ(dlg.cbxMedium->currentText(), "Wasser");
        dlg.edFilename->BrowseButton->click();
        EXPECT_TRUE(dlg.edFilename->FileName().isEmpty());
        EXPECT_EQ(ui.prompts().at(0).file.filter,
                  "Alle Dateien (*.*)|*.*|ASCII-Dateien (*.asc)|*.asc|Text-Dateien (*.txt)|*.txt");
    }
    // Only the header: the import record, and the list says the file held
    // nothing to import.
    const RunOutcome out = run(fixture(QStringLiteral("header_only.txt")), QString(), 0);
    EXPECT_EQ(out.messages, labimporttest::noRecordFiles(QString()).front().messages("header_only.txt"));
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 1);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 1);
}

// An empty, a header-only and a UTF-16 file each say that they held nothing
// to import, instead of a count of zero; a file of bytes that it is no text.
TEST_P(LufaImportDialog, FilesWithoutRecordsSaySo)
{
    const int events = count(QStringLiteral("AQX_MeasDate"));
    const QString name = QStringLiteral("leer.txt");
    for (const auto& f : labimporttest::noRecordFiles(QStringLiteral("Nr;Probenahme;Auftrag;Labor;Messstelle"))) {
        const RunOutcome out = run(labimporttest::writeNoRecordFile(FExeDir.path(), name, f), QString(), 0);
        EXPECT_EQ(out.result.State, TLufaImportResult::Done) << f.kind;
        EXPECT_EQ(out.messages, f.messages(name)) << f.kind;
    }
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), events);
}

// A NUL in a text field and before a "<" value is removed when the file is
// read: the rows are those of the clean file, and one hint names the line.
TEST_P(LufaImportDialog, ControlCharactersLeaveTheRowsOfTheCleanFile)
{
    QTemporaryDir dir;
    const QString file = labimporttest::writeVariant(dir.path(), fixture(QStringLiteral("water.txt")),
                                                     QByteArray("UFA;LU-101"), QByteArray("\0", 1));
    ASSERT_FALSE(file.isEmpty());
    const RunOutcome out = run(file, workbook, 0);
    EXPECT_EQ(out.result.Samples, 6);
    EXPECT_EQ(out.result.Analyses, 10);
    expectFixtureGolden(QStringLiteral("water.rows.txt"), rows());
    // the line named by its index, the header line being 0, as every Lufa message
    labimporttest::expectHintsThenGolden(out.messages, {"Hinweis: Datei \"water.txt\", Zeile 1: Steuerzeichen entfernt (0x00)"},
                                         fixture(QStringLiteral("water.messages.txt")), GetParam());
}

TEST_P(LufaImportDialog, CleanRunShowsTheCountersAndAKeptListShowsOldMessages)
{
    const QString clean = FExeDir.filePath(QStringLiteral("clean.txt"));
    ansitext::writeLines(clean, {QStringLiteral("Kopf"),
                                 QString::fromUtf8("1;02.04.2024;B;L;Heideweg Vorfeld Süd;W;;NO3;5;mg/l;;Cl;7;mg/l;"),
                                 QStringLiteral("2;02.04.2024;B;L;Kuhlenberg Anstrom;W;;pH;7;;")});
    TFrm_LufaImport dlg;
    const RunOutcome first = run(dlg, clean, QString(), 0, QStringLiteral("Es wurden 2 Proben und 3 Analysen importiert"));
    EXPECT_FALSE(first.listShown);

    // A run with a problem, then the clean file again in the same dialog: the
    // dialog keeps its list, so the second clean run shows it again.
    const RunOutcome problem = run(dlg, fixture(QStringLiteral("identity.txt")), QString(), 0);
    ASSERT_TRUE(problem.listShown);
    const RunOutcome third = run(dlg, clean, QString(), 0);
    EXPECT_EQ(third.messages, problem.messages);
}

TEST_P(LufaImportDialog, UnreadableFileOrARunningImportWriteNothing)
{
    // A file that cannot be read: the error is shown, no import record is left.
    {
        ScriptedInteraction ui;
        ui.expectMessage(QStringLiteral("kann nicht gelesen werden"), mrOk, mtError);
        TFrm_LufaImport dlg;
        dlg.edFilename->SetFileName(FExeDir.filePath(QStringLiteral("fehlt.txt")));
        dlg.Button1->click();
        EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
        EXPECT_EQ(dlg.ProgressBar->value(), 0);
    }
    // While another import runs, a second one does not start.
    {
        TImportMessages other;
        TImportRun running(*DM, *SampleImportExport, other, NoProgress());
        ASSERT_TRUE(running.Acquired());
        ScriptedInteraction ui;
        ui.expectMessage(QStringLiteral("Es läuft bereits ein Import"), mrOk, mtError);
        TFrm_LufaImport dlg;
        dlg.edFilename->SetFileName(fixture(QStringLiteral("identity.txt")));
        dlg.Button1->click();
        EXPECT_EQ(dlg.LastResult().State, TLufaImportResult::Busy);
        EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
        EXPECT_TRUE(dlg.slMsg().IsEmpty());
    }
    // Once it has ended, the import runs.
    EXPECT_FALSE(TImportRun::Running());
    const RunOutcome out = run(fixture(QStringLiteral("identity.txt")), QString(), 0);
    EXPECT_EQ(out.result.State, TLufaImportResult::Done);
    EXPECT_FALSE(TImportRun::Running());
}

TEST_P(LufaImportDialog, DatabaseErrorStopsTheRunAndSaysWhere)
{
    // Without the analyses table every value fails, and the lookup of the
    // values an existing event holds (index 2) raises: the run stops there.
    db->exec(QStringLiteral("ALTER TABLE AQX_Analysen RENAME TO AQX_Analysen_weg"));
    const RunOutcome out = run(fixture(QStringLiteral("identity.txt")), QString(), 0);
    EXPECT_TRUE(out.result.Aborted);
    EXPECT_EQ(out.result.Samples, 2);
    EXPECT_EQ(out.result.Analyses, 0);
    ASSERT_EQ(out.messages.size(), 4);
    // Each refusal carries the database's reason.
    EXPECT_TRUE(out.messages[0].startsWith("Fehler: Zeile 1: Der Wert von NO3 konnte nicht geschrieben werden ("))
        << qPrintable(out.messages[0]);
    EXPECT_TRUE(out.messages[0].contains("AQX_Analysen", Qt::CaseInsensitive)) << qPrintable(out.messages[0]);
    EXPECT_TRUE(out.messages[2].startsWith("Fehler: Zeile 1: Der Wert von LF konnte nicht geschrieben werden ("))
        << qPrintable(out.messages[2]);
    EXPECT_TRUE(out.messages[3].startsWith("Fehler: Zeile 2: ")) << qPrintable(out.messages[3]);
    EXPECT_TRUE(out.messages[3].endsWith(". Der Import wurde abgebrochen, die folgenden Zeilen wurden nicht importiert"))
        << qPrintable(out.messages[3]);
    // What was written before the stop is complete: the new event's well
    // got its last sampling date.
    EXPECT_EQ(db->scalar(QStringLiteral("select LetzteBeprobung from AQX_MSStamm where ID=2")), "2024-04-02 09:00:00");
    EXPECT_FALSE(TImportRun::Running());
}

TEST_P(LufaImportDialog, RejectedWorkbookWritesNothing)
{
    const QString bad = FExeDir.filePath(QStringLiteral("bad.xlsx"));
    TXlsWorkbook book;
    book.Sheet(0).SetName(QStringLiteral("GWMS"));
    book.Add(QStringLiteral("Tabelle1"));
    book.SaveToFile(bad);

    ScriptedInteraction ui;
    ui.expectOpenFile(QStringLiteral("Importdatei auswählen"), fixture(QStringLiteral("water.txt")));
    ui.expectOpenFile(QStringLiteral("Zuordnungsdatei auswählen"), bad);
    ui.expectMessage(QStringLiteral("ist keine gültige Zuordnungsdatei"), mrOk, mtError);
    TFrm_LufaImport dlg;
    dlg.edFilename->BrowseButton->click();
    dlg.edRelationFile->BrowseButton->click();
    EXPECT_EQ(ui.prompts().at(1).file.filter, "Excel-Dateien|*.xls;*.xlsx");
    dlg.Button1->click();
    EXPECT_EQ(dlg.LastResult().State, TLufaImportResult::RelationsFailed);
    EXPECT_TRUE(ui.messageLists().empty());
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 1);
}

TEST_P(LufaImportDialog, RefusedWritesAreReportedWithTheirLine)
{
    // The database refuses events of well 3 and values of Cl.
    if (GetParam() == DbKind::SQLite) {
        db->exec(QStringLiteral("CREATE TRIGGER refuse_event BEFORE INSERT ON AQX_MeasDate WHEN NEW.MesstellenID = 3 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        db->exec(QStringLiteral("CREATE TRIGGER refuse_value BEFORE INSERT ON AQX_Analysen WHEN NEW.ParameterID = 2 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        db->exec(QStringLiteral("CREATE FUNCTION lufa_refuse_event() RETURNS trigger AS $$ BEGIN IF NEW.messtellenid = 3 "
                                "THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db->exec(QStringLiteral("CREATE TRIGGER refuse_event BEFORE INSERT ON AQX_MeasDate FOR EACH ROW EXECUTE FUNCTION "
                                "lufa_refuse_event()"));
        db->exec(QStringLiteral("CREATE FUNCTION lufa_refuse_value() RETURNS trigger AS $$ BEGIN IF NEW.parameterid = 2 "
                                "THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db->exec(QStringLiteral("CREATE TRIGGER refuse_value BEFORE INSERT ON AQX_Analysen FOR EACH ROW EXECUTE FUNCTION "
                                "lufa_refuse_value()"));
    }
    const QString file = FExeDir.filePath(QStringLiteral("refused.txt"));
    ansitext::writeLines(file, {QStringLiteral("Kopf"),
                                QStringLiteral("1;02.04.2024 10:00;B;L;Kuhlenberg Anstrom;W;;NO3;5;mg/l;"),
                                QStringLiteral("2;02.04.2024;B;L;Heideweg Vorfeld Nord;W;;NO3;5;mg/l;;Cl;7;mg/l;")});
    const RunOutcome out = run(file, QString(), 0);
    EXPECT_EQ(out.result.Samples, 1);
    EXPECT_EQ(out.result.Analyses, 1);
    // Line, well, date and the database's reason.
    ASSERT_EQ(out.messages.size(), 2);
    const QRegularExpression event(QStringLiteral("^Fehler: Zeile 1: Der Messtermin 02\\.04\\.2024 10:00:00 der Messstelle "
                                                  "\"Kuhlenberg Anstrom\" konnte nicht angelegt werden \\(.*refused.*\\), "
                                                  "die Zeile wurde nicht importiert$"));
    EXPECT_TRUE(event.match(out.messages[0]).hasMatch()) << qPrintable(out.messages[0]);
    const QRegularExpression value(
        QStringLiteral("^Fehler: Zeile 2: Der Wert von Cl konnte nicht geschrieben werden \\(.*refused.*\\)$"));
    EXPECT_TRUE(value.match(out.messages[1]).hasMatch()) << qPrintable(out.messages[1]);
}

TEST_P(LufaImportDialog, ValuesTheDatabaseDidNotKeepStopTheRunWhereTheyBegin)
{
    // The run's writes are committed together; here the database drops them
    // at once (SQLite: a trigger that rolls the transaction back) or refuses
    // the commit (PostgreSQL: a check deferred to the commit).
    if (GetParam() == DbKind::SQLite) {
        db->exec(QStringLiteral("CREATE TRIGGER drop_all BEFORE INSERT ON AQX_Analysen WHEN NEW.ParameterID = 2 "
                                "BEGIN SELECT RAISE(ROLLBACK, 'dropped'); END"));
    } else {
        db->exec(QStringLiteral("CREATE FUNCTION lufa_drop_all() RETURNS trigger AS $$ BEGIN IF NEW.parameterid = 2 "
                                "THEN RAISE EXCEPTION 'dropped'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db->exec(QStringLiteral("CREATE CONSTRAINT TRIGGER drop_all AFTER INSERT ON AQX_Analysen DEFERRABLE INITIALLY "
                                "DEFERRED FOR EACH ROW EXECUTE FUNCTION lufa_drop_all()"));
    }
    const QString file = FExeDir.filePath(QStringLiteral("dropped.txt"));
    ansitext::writeLines(file, {QStringLiteral("Kopf"),
                                QStringLiteral("1;02.04.2024 10:00;B;L;Heideweg Vorfeld Nord;W;;NO3;5;mg/l;"),
                                QStringLiteral("2;03.04.2024;B;L;Heideweg Vorfeld Nord;W;;NO3;6;mg/l;;Cl;7;mg/l;")});
    const RunOutcome out = run(file, QString(), 0);
    EXPECT_TRUE(out.result.Aborted);
    ASSERT_FALSE(out.messages.isEmpty());
    // Not a word of success: the list names the line after which nothing was kept.
    const QRegularExpression lost(QStringLiteral("^Fehler: Zeile 0: Die Werte nach dieser Zeile konnten nicht "
                                                 "gespeichert werden \\(.*\\)\\. Der Import wurde abgebrochen, die "
                                                 "folgenden Zeilen wurden nicht importiert$"));
    EXPECT_TRUE(lost.match(out.messages.last()).hasMatch()) << qPrintable(out.messages.join('\n'));
    EXPECT_EQ(count(QStringLiteral("AQX_Analysen")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 1); // the fixture's own event
}

// The well's last sampling date after each run of the same file.
TEST_P(LufaImportDialog, LastSamplingDateMovesOnlyForward)
{
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2024-03-17 00:00:00"),
                                    [&] { run(fixture(QStringLiteral("water.txt")), workbook, 0); });
}

INSTANTIATE_TEST_SUITE_P(Db, LufaImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
