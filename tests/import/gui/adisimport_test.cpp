// The ADIS import through its dialog, driven offscreen against fresh SQLite
// and PostgreSQL projects (tests/data/adis/project.sql): files chosen through
// the interaction layer, the rows written compared as a canonical dump with
// golden files, the collected messages against golden lists, wells created
// from site records, a second run that adds nothing, and the refusals of the
// start button.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files from the SQLite run.

#include "lib/gui/filenameedit.h"
#include "import/gui/frm_adisimport.h"
#include "labimporttestsupport.h"
#include "lib/registryhelpers.h"
#include "platform/text/ansitext.h"
#include "relation/sampleimportexport.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using testsupport::DbKind;

namespace {

// Wells by first and second number (one missing, one not unique),
// parameters with and without unit, a sample field, a unit the catalog
// lacks, a parameter the catalog lacks, one special value.
const labimporttest::Sheets WorkbookRows = {
    {QStringLiteral("GWMS"),
     {{"extern", "intern", "Index"},
      {"A-1", "GWM 1", "1"},
      {"A-2", "4711000002", "2"},
      {"A-MISS", "GWM 99", "1"},
      {"A-DUP", "4711000555", "2"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern", "Einheit"},
      {"A", "NO3", "NO3", "mg/l"},
      {"A", "CL", "Cl", "mg/l"},
      {"F", "PH", "pH", ""},
      {"P", "PNR", "Proben-Nr.", ""},
      {"F", "LF", "LF", "uS/cm"},
      {"A", "SO4", "SO4", "g/l"},
      {"A", "BOR", "B", "mg/l"}}},
    {QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/l", "mg/l"}, {"g/l", "g/l"}}},
    {QStringLiteral("BEZEICHNUNGEN"), {{"Text", "Beschreibung", "ID"}, {"n.b.", "nicht bestimmt", "4"}}},
};

struct RunOutcome {
    TADISImportResult result;
    QStringList messages;
    bool listShown = false;
};

class ADISImportDialog : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/adis"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workbook = FExeDir.filePath(QStringLiteral("adis_relations.xlsx"));
        labimporttest::writeWorkbook(workbook, WorkbookRows);
        forgetWorkbookName();
    }
    // The dialogs keep the workbook name in the registry, which the test
    // program shares with other dialogs' tests: each test starts and ends
    // without one.
    static void forgetWorkbookName()
    {
        WriteRegString(HKEY_CURRENT_USER, QStringLiteral("Software\\Corvane\\Orvilex"),
                       QStringLiteral("Zuordnungsdatei"), QString());
    }
    void TearDown() override
    {
        forgetWorkbookName();
        LabImportTest::TearDown();
    }

    // Chooses the files through the browse buttons (the workbook only when
    // given), sets the check box, presses "Start"; prompts are the test's.
    RunOutcome run(TFrm_ADISImport& dlg, ScriptedInteraction& ui, const QString& file, const QString& relationFile,
                   bool autoCreate, const QString& creationFailure = QString())
    {
        ui.expectOpenFile(QStringLiteral("Importdatei"), file, ScriptedInteraction::Match::Exact);
        dlg.edImportFile->BrowseButton->click();
        if (!relationFile.isEmpty()) {
            ui.expectOpenFile(QStringLiteral("Zuordnungsdatei"), relationFile, ScriptedInteraction::Match::Exact);
            dlg.edRelationFile->BrowseButton->click();
        }
        if (!creationFailure.isEmpty())
            ui.expectMessage(creationFailure, mrOk, std::nullopt, ScriptedInteraction::Match::Exact);
        dlg.chbxAutoCreateSite->setChecked(autoCreate);
        dlg.btnStart->click();
        RunOutcome out;
        out.result = dlg.LastResult();
        out.listShown = !ui.messageLists().empty();
        if (out.listShown) {
            EXPECT_EQ(ui.messageLists().size(), 1u);
            EXPECT_EQ(ui.messageLists().back().caption, "Import-Meldungen");
            out.messages = ui.messageLists().back().lines;
        }
        EXPECT_EQ(dlg.ProgressBar->value(), 0);
        return out;
    }

    QString rows() const
    {
        return QStringLiteral("# AQX_MeasDate\n")
            + db->dump(QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"),
                       QStringLiteral("ID, MesstellenID, MessDatum, Logger, ProgID, Marker, Import_ID, Depth"))
            + QStringLiteral("# AQX_Proben\n")
            + db->dump(QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"),
                       QStringLiteral("DatumID, ProgrammEingegeben, EntnahmeTiefe, ProbenNr, Labor"))
            + QStringLiteral("# AQX_Analysen\n")
            + db->dump(QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID, ParameterID"),
                       QStringLiteral("DatumID, ParameterID, Messwert, Einheit, Zusatz, Method_ID"))
            + QStringLiteral("# AQX_MSStamm\n")
            + db->dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"),
                       QStringLiteral("ID, KennNr, Bezeichnung, Lage, LetzteBeprobung"));
    }
    QString workbook;
};

// Without and with the creation of missing wells: the rows and messages of
// each, then the same file again, which adds no event, sample or value.
TEST_P(ADISImportDialog, SamplingFileThenAgain)
{
    const struct {
        bool autoCreate;
        const char* golden;
        int samples;
        int analyses;
        int created;
    } cases[] = {
        {false, "sampling", 3, 4, 0},
        {true, "sampling_create", 5, 6, 1},
    };
    const QString creationFailure = QStringLiteral("Fehler bei der Anlage von Messstelle \"DOPPELT\"");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        if (&c != cases) { // a fresh project for each case
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        const QString file = fixture(QStringLiteral("sampling.dat"));
        TFrm_ADISImport dlg;
        RunOutcome first;
        {
            ScriptedInteraction ui;
            // the site whose designation an existing well holds cannot be created
            first = run(dlg, ui, file, workbook, c.autoCreate, c.autoCreate ? creationFailure : QString());
        }
        EXPECT_EQ(first.result.State, TADISImportResult::Done);
        EXPECT_FALSE(first.result.Aborted);
        EXPECT_EQ(first.result.Samples, c.samples);
        EXPECT_EQ(first.result.Analyses, c.analyses);
        EXPECT_EQ(first.result.WellsCreated, c.created);
        ASSERT_TRUE(first.listShown);
        expectFixtureGolden(QString::fromLatin1(c.golden) + QStringLiteral(".messages.txt"),
                            first.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        const QString afterFirst = rows();
        expectFixtureGolden(QString::fromLatin1(c.golden) + QStringLiteral(".rows.txt"), afterFirst);
        EXPECT_EQ(db->query(QStringLiteral("select ID, ImportedBy, FileOrDir, NoOfFiles, ImportFormat from AQX_Imports")),
                  (QList<QStringList>{{"1", "ADIS-Import", file, "1", "Import ADIS-Format"}}));

        // Again in the same dialog, after the laboratory was changed by hand:
        // nothing new but the import record, the laboratory written again.
        db->exec(QStringLiteral("update AQX_Proben set Labor='von Hand' where Labor is not null"));
        RunOutcome second;
        {
            ScriptedInteraction ui;
            ui.expectOpenFile(QStringLiteral("Importdatei"), file, ScriptedInteraction::Match::Exact);
            if (c.autoCreate)
                ui.expectMessage(creationFailure, mrOk, std::nullopt, ScriptedInteraction::Match::Exact);
            dlg.edImportFile->BrowseButton->click();
            dlg.btnStart->click();
            second.result = dlg.LastResult();
            ASSERT_EQ(ui.messageLists().size(), 1u);
            second.messages = ui.messageLists().front().lines;
        }
        EXPECT_EQ(second.result.Analyses, 0);
        EXPECT_EQ(second.result.WellsCreated, 0);
        EXPECT_EQ(second.messages, first.messages);
        EXPECT_EQ(rows(), afterFirst);
        EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 2);
    }
}

// A laboratory the database refuses ends the run at that sampling: what was
// written stays, the later samplings are not read, and the list says where.
TEST_P(ADISImportDialog, RefusedLaboratoryEndsTheRun)
{
    if (GetParam() == DbKind::SQLite) {
        db->exec(QStringLiteral("CREATE TRIGGER TR_Test_Labor BEFORE UPDATE OF Labor ON AQX_Proben "
                                "WHEN NEW.Labor = 'Sperre' BEGIN SELECT RAISE(ABORT, 'Labor gesperrt'); END"));
    } else {
        db->exec(QStringLiteral("CREATE FUNCTION test_labor() RETURNS trigger AS $$ BEGIN "
                                "IF NEW.Labor = 'Sperre' THEN RAISE EXCEPTION 'Labor gesperrt'; END IF; "
                                "RETURN NEW; END $$ LANGUAGE plpgsql"));
        db->exec(QStringLiteral("CREATE TRIGGER TR_Test_Labor BEFORE UPDATE ON AQX_Proben "
                                "FOR EACH ROW EXECUTE FUNCTION test_labor()"));
    }
    TFrm_ADISImport dlg;
    ScriptedInteraction ui;
    const RunOutcome out = run(dlg, ui, fixture(QStringLiteral("refused_lab.dat")), workbook, false);
    EXPECT_TRUE(out.result.Aborted);
    EXPECT_EQ(out.result.Samples, 2);
    EXPECT_EQ(out.result.Analyses, 1);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(out.messages.front().startsWith(QStringLiteral("Fehler: Zeile 4: "))) << out.messages.front().toStdString();
    EXPECT_TRUE(out.messages.front().contains(QStringLiteral("Labor gesperrt")));
    EXPECT_TRUE(out.messages.front().endsWith(
        QStringLiteral("Der Import wurde abgebrochen, die folgenden Probenahmen wurden nicht importiert")));
    EXPECT_EQ(db->query(QStringLiteral("select MessDatum from AQX_MeasDate where MesstellenID=1 order by MessDatum")),
              (QList<QStringList>{{"2019-05-14 10:30:00"}, {"2019-05-15 00:00:00"}}));
    // The last sampling date of the well is left as it was (later than the file).
    EXPECT_EQ(db->scalar(QStringLiteral("select LetzteBeprobung from AQX_MSStamm where ID=1")), "2020-01-01 00:00:00");
}

// A file imported twice with well creation, the second time in a later
// program run (the relation workbook read again, so the wells relation no
// longer holds the well made before): the well is found in the database,
// not made again, and nothing is written twice. Sampling times in other
// readable forms are read; one that cannot be read leaves a hint and
// midnight.
TEST_P(ADISImportDialog, SecondRunWithWellCreationAndTimeForms)
{
    const QString file = FExeDir.filePath(QStringLiteral("neu.dat"));
    ansitext::writeLines(file, {QStringLiteral("VER\tADIS\t3.1"), QStringLiteral("PNS\tNEU-01\tx\tNeu\tEins"),
                                QStringLiteral("PRO\tNEU-01\t2024-05-20 10:30\tLabor"), QStringLiteral("PPA\tNO3\t\t3"),
                                QStringLiteral("PRO\tNEU-01\t2024-05-21 7:05:00\t"), QStringLiteral("PPA\tNO3\t\t4"),
                                QStringLiteral("PRO\tNEU-01\t2024-05-22 abends\t"), QStringLiteral("PPA\tNO3\t\t5")});
    const QStringList hint = {QStringLiteral("Hinweis: Zeile 7: Die Uhrzeit in \"2024-05-22 abends\" ist nicht lesbar, "
                                             "die Probenahme wird um 00:00 Uhr gespeichert")};
    for (int programRun = 1; programRun <= 2; ++programRun) {
        SCOPED_TRACE(programRun);
        SampleImportExport->Clear(); // a fresh program reads the workbook again
        TFrm_ADISImport dlg;
        ScriptedInteraction ui;
        const RunOutcome out = run(dlg, ui, file, workbook, true);
        EXPECT_EQ(out.result.State, TADISImportResult::Done);
        EXPECT_EQ(out.result.WellsCreated, programRun == 1 ? 1 : 0);
        EXPECT_EQ(out.result.Analyses, programRun == 1 ? 3 : 0);
        EXPECT_EQ(out.messages, hint);
    }
    EXPECT_EQ(db->query(QStringLiteral("select ID from AQX_MSStamm where KennNr='NEU-01'")).size(), 1);
    EXPECT_EQ(db->query(QStringLiteral("select M.MessDatum, A.Messwert from AQX_MeasDate M join AQX_MSStamm W on "
                                       "W.ID=M.MesstellenID join AQX_Analysen A on A.DatumID=M.ID where "
                                       "W.KennNr='NEU-01' order by M.MessDatum")),
              (QList<QStringList>{{"2024-05-20 10:30:00", "3"}, {"2024-05-21 07:05:00", "4"}, {"2024-05-22 00:00:00", "5"}}));
    EXPECT_EQ(count(QStringLiteral("AQX_Proben")), 4); // the fixture's event has one
}

// A sampling at 24:00 is stored at midnight of the next day, and the list
// names its line; the same sampling written as the next day's 00:00 finds
// that event.
TEST_P(ADISImportDialog, EndOfTheDayIsTheNextDayWithAHint)
{
    const QString file = FExeDir.filePath(QStringLiteral("mitternacht.dat"));
    ansitext::writeLines(file, {QStringLiteral("VER\tADIS\t3.1"), QStringLiteral("PRO\tA-1\t2024-06-30 24:00:00\t"),
                                QStringLiteral("PPA\tNO3\t\t3"), QStringLiteral("PRO\tA-1\t2024-12-31 24:00\t"),
                                QStringLiteral("PPA\tNO3\t\t4"), QStringLiteral("PRO\tA-1\t2025-01-01 00:00:00\t"),
                                QStringLiteral("PPA\tCL\t\t5")});
    TFrm_ADISImport dlg;
    ScriptedInteraction ui;
    const RunOutcome out = run(dlg, ui, file, workbook, false);
    EXPECT_EQ(out.result.State, TADISImportResult::Done);
    EXPECT_EQ(out.result.Analyses, 3);
    EXPECT_EQ(out.messages,
              (QStringList{QStringLiteral("Hinweis: Zeile 2: Die Uhrzeit in \"2024-06-30 24:00:00\" ist das Ende des "
                                          "Tages, die Probenahme wird am 01.07.2024 um 00:00 Uhr gespeichert"),
                           QStringLiteral("Hinweis: Zeile 4: Die Uhrzeit in \"2024-12-31 24:00\" ist das Ende des Tages, "
                                          "die Probenahme wird am 01.01.2025 um 00:00 Uhr gespeichert")}));
    EXPECT_EQ(db->query(QStringLiteral("select M.MessDatum, count(*) from AQX_MeasDate M join AQX_Analysen A on "
                                       "A.DatumID=M.ID where M.MesstellenID=1 group by M.MessDatum order by M.MessDatum")),
              (QList<QStringList>{{"2024-07-01 00:00:00", "1"}, {"2025-01-01 00:00:00", "2"}}));
}

// A refused event, sample row or value: each says so with its line, the
// well and date or the parameter, and the database's reason; the run goes
// on to the next sampling.
TEST_P(ADISImportDialog, RefusedWritesAreReportedAndTheRunGoesOn)
{
    const struct {
        const char* table;
        int samples;
        int analyses;
        const char* first; // the start of the messages of the two samplings
        const char* second;
    } cases[] = {
        {"AQX_MeasDate", 0, 0,
         "Fehler: Zeile 2: Der Messtermin 20.05.2024 10:30:00 der Messstelle \"A-1\" konnte nicht angelegt werden (",
         "Fehler: Zeile 4: Der Messtermin 21.05.2024 der Messstelle \"A-1\" konnte nicht angelegt werden ("},
        {"AQX_Proben", 2, 2,
         "Fehler: Zeile 2: Die Probe zum Messtermin 20.05.2024 10:30:00 der Messstelle \"A-1\" konnte nicht angelegt "
         "werden (",
         "Fehler: Zeile 4: Die Probe zum Messtermin 21.05.2024 der Messstelle \"A-1\" konnte nicht angelegt werden ("},
        {"AQX_Analysen", 2, 0, "Fehler: Zeile 3: Der Wert von NO3 konnte nicht geschrieben werden (",
         "Fehler: Zeile 5: Der Wert von NO3 konnte nicht geschrieben werden ("},
    };
    const QString file = FExeDir.filePath(QStringLiteral("refused.dat"));
    ansitext::writeLines(file, {QStringLiteral("VER\tADIS\t3.1"), QStringLiteral("PRO\tA-1\t2024-05-20 10:30:00\t"),
                                QStringLiteral("PPA\tNO3\t\t3"), QStringLiteral("PRO\tA-1\t2024-05-21\t"),
                                QStringLiteral("PPA\tNO3\t\t4")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        if (&c != cases) { // a fresh project for each case
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        refuse(QStringLiteral("adis_refuse"), QString::fromLatin1(c.table), QStringLiteral("INSERT"),
               QStringLiteral("1 = 1"));
        TFrm_ADISImport dlg;
        ScriptedInteraction ui;
        const RunOutcome out = run(dlg, ui, file, workbook, false);
        EXPECT_FALSE(out.result.Aborted);
        EXPECT_EQ(out.result.Samples, c.samples);
        EXPECT_EQ(out.result.Analyses, c.analyses);
        ASSERT_EQ(out.messages.size(), 2) << out.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(out.messages[0].startsWith(QString::fromUtf8(c.first)) && out.messages[0].contains("refused"))
            << qPrintable(out.messages[0]);
        EXPECT_TRUE(out.messages[1].startsWith(QString::fromUtf8(c.second)) && out.messages[1].contains("refused"))
            << qPrintable(out.messages[1]);
    }
}

// The start button refuses what cannot be imported and writes nothing.
TEST_P(ADISImportDialog, RefusedStarts)
{
    const struct {
        const char* file;
        bool withWorkbook;
        QString message;
    } cases[] = {
        {"version.dat", true,
         QStringLiteral("Die Datei \"%1\"ist keine gültige Importdatei für das ADIS-Format").arg(fixture("version.dat"))},
        {"empty.dat", true,
         QStringLiteral("Die Datei \"%1\"ist keine gültige Importdatei für das ADIS-Format").arg(fixture("empty.dat"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TFrm_ADISImport dlg;
        dlg.edRelationFile->SetFileName(c.withWorkbook ? workbook : QString());
        if (*c.file)
            dlg.edImportFile->SetFileName(fixture(QString::fromLatin1(c.file)));
        ScriptedInteraction ui;
        ui.expectMessage(c.message, mrOk, mtError, ScriptedInteraction::Match::Exact);
        dlg.btnStart->click();
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_TRUE(ui.messageLists().empty());
    }
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 1);
}

// Files without a record: one that is no ADIS file (empty, no text) is
// refused as before; a version line alone, in ANSI or UTF-16, says that the
// file held nothing to import.
TEST_P(ADISImportDialog, FilesWithoutRecordsSaySo)
{
    const int events = count(QStringLiteral("AQX_MeasDate"));
    const QString name = QStringLiteral("leer.dat");
    for (const auto& f : labimporttest::noRecordFiles(QStringLiteral("VER\tADIS\t3.1"))) {
        SCOPED_TRACE(f.kind);
        const QString file = labimporttest::writeNoRecordFile(FExeDir.path(), name, f);
        TFrm_ADISImport dlg;
        ScriptedInteraction ui;
        const bool noAdisFile = f.is("empty") || f.noText();
        const RunOutcome out =
            run(dlg, ui, file, workbook, false,
                noAdisFile ? QStringLiteral("Die Datei \"%1\"ist keine gültige Importdatei für das ADIS-Format").arg(file)
                           : QString());
        EXPECT_EQ(out.messages, noAdisFile ? QStringList() : f.messages(name));
    }
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), events);
}

// A NUL in the laboratory name is removed when the file is read: the rows are
// those of the clean file, and one hint names the line.
TEST_P(ADISImportDialog, ControlCharactersLeaveTheRowsOfTheCleanFile)
{
    QTemporaryDir dir;
    const QString file = labimporttest::writeVariant(dir.path(), fixture(QStringLiteral("sampling.dat")),
                                                     QByteArray(" Nord\tweitere"), QByteArray("\0", 1));
    ASSERT_FALSE(file.isEmpty());
    TFrm_ADISImport dlg;
    ScriptedInteraction ui;
    const RunOutcome out = run(dlg, ui, file, workbook, false);
    EXPECT_EQ(out.result.Analyses, 4);
    expectFixtureGolden(QStringLiteral("sampling.rows.txt"), rows());
    labimporttest::expectHintsThenGolden(out.messages,
                                         {"Hinweis: Datei \"sampling.dat\", Zeile 5: Steuerzeichen entfernt (0x00)"},
                                         fixture(QStringLiteral("sampling.messages.txt")), GetParam());
}

// The workbook name comes back from the registry in a later dialog.
TEST_P(ADISImportDialog, WorkbookNameKeptBetweenDialogs)
{
    {
        TFrm_ADISImport dlg;
        EXPECT_EQ(dlg.windowTitle(), "Import ADIS-Format");
        EXPECT_FALSE(dlg.chbxAutoCreateSite->isChecked());
        dlg.edRelationFile->SetFileName(workbook);
    }
    TFrm_ADISImport again;
    EXPECT_EQ(again.edRelationFile->FileName(), workbook);
}

// A site whose key a stored well holds in other letters is that well, on
// every database: no second well is made.
TEST_P(ADISImportDialog, WellCreationFindsTheKeyWhateverTheLetterCase)
{
    db->exec(QStringLiteral("insert into AQX_MSStamm (ID, KennNr, Bezeichnung) values (20, 'neu-01', 'Neu Eins')"));
    const QString file = FExeDir.filePath(QStringLiteral("neu.dat"));
    ansitext::writeLines(file, {QStringLiteral("VER\tADIS\t3.1"), QStringLiteral("PNS\tNEU-01\tx\tNeu\tEins"),
                                QStringLiteral("PRO\tNEU-01\t2024-05-20 10:30\tLabor"), QStringLiteral("PPA\tNO3\t\t3")});
    TFrm_ADISImport dlg;
    ScriptedInteraction ui;
    const RunOutcome out = run(dlg, ui, file, workbook, true);
    EXPECT_EQ(out.result.WellsCreated, 0);
    EXPECT_EQ(out.result.Analyses, 1);
    EXPECT_EQ(db->query(QStringLiteral("select ID from AQX_MSStamm where upper(KennNr)='NEU-01'")),
              (QList<QStringList>{{"20"}}));
    EXPECT_EQ(db->query(QStringLiteral("select MesstellenID from AQX_MeasDate where MessDatum='2024-05-20 10:30:00'")),
              (QList<QStringList>{{"20"}}));
}

// The well's last sampling date after each run of the same file.
TEST_P(ADISImportDialog, LastSamplingDateMovesOnlyForward)
{
    const QString file = FExeDir.filePath(QStringLiteral("termin.dat"));
    ansitext::writeLines(file, {QStringLiteral("VER\tADIS\t3.1"), QStringLiteral("PRO\tA-1\t2024-05-20 10:30:00\t"),
                                QStringLiteral("PPA\tNO3\t\t3")});
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2024-05-20 10:30:00"), [&] {
        TFrm_ADISImport dlg;
        ScriptedInteraction ui;
        run(dlg, ui, file, workbook, false);
    });
}

INSTANTIATE_TEST_SUITE_P(Db, ADISImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
