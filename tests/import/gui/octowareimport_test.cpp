// The Octoware import through its dialog, driven offscreen against fresh
// SQLite and PostgreSQL projects (tests/data/octoware/project.sql): the rows
// written and the message list against golden files, a second run that
// writes no second event, sample or value but the header fields again
// (empty ones clearing stored ones), files that are no Octoware files, the
// remembered workbook, refused writes.

#include "import/common/importrun.h"
#include "lib/gui/filenameedit.h"
#include "import/gui/frm_octowareimport.h"
#include "import/gui/importentry.h"
#include "labimporttestsupport.h"
#include "platform/text/ansitext.h"
#include "relation/sampleimportexport.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using testsupport::DbKind;

namespace {

// Wells (one mapped to a well the project lacks), parameters with their
// units (organoleptic captions, one to ignore, one the project lacks, one
// whose unit the project lacks), one special value, methods (one the project
// lacks) and sampling reasons (one the project lacks).
const labimporttest::Sheets WorkbookRows = {
    {QStringLiteral("GWMS"),
     {{"extern", "intern", "Index"},
      {"OW-1", "GWM 1", "1"},
      {"OW-2", "GWM 2", "1"},
      {"OW-4", "GWM 4", "1"},
      {"OW-9", "GWM 99", "1"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern", "Einheit"},
      {"A", "NO3", "NO3", "mg/l"},
      {"A", "Cl", "Cl", "mg/l"},
      {"A", "SO4", "SO4", "mg/l"},
      {"P", "FAR", "Farbe", ""},
      {"P", "GES", "Geschmack", ""},
      {"A", "IGN", "Ignorieren", ""},
      {"A", "B", "B", "mg/l"},
      {"A", "CA", "Ca", "mg/l"},
      {"F", "PH", "pH", ""},
      {"A", "MG", "Mg", "mmol/l"},
      {"F", "LF", "LF", QString::fromUtf8("µS/cm")}}},
    {QStringLiteral("BEZEICHNUNGEN"), {{"Text", "Beschreibung", "ID"}, {"n.n.", "nicht nachweisbar", "2"}}},
    {QStringLiteral("VERFAHREN"),
     {{"Gruppe", "extern", "intern", "Art"}, {"", "M1", "DIN EN 27888", "A"}, {"", "M2", "DIN 38404", "A"}}},
    {QString::fromUtf8("PROBENAHMEANLÄSSE"), {{"extern", "intern"}, {"R1", "Routine"}, {"R2", "Sondermessung"}}},
};

struct RunOutcome {
    TOctowareImportResult result;
    QStringList messages;
    bool listShown = false;
};

class OctowareImportDialog : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/octoware"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workbook = FExeDir.filePath(QStringLiteral("octoware_relations.xlsx"));
        labimporttest::writeWorkbook(workbook, WorkbookRows);
    }

    // Names the files, presses "Start"; the expected boxes are given.
    RunOutcome run(const QString& file, const QString& errorBox = QString())
    {
        ScriptedInteraction ui;
        if (!errorBox.isEmpty())
            ui.expectMessage(errorBox, mrOk, mtError, ScriptedInteraction::Match::Exact);
        TFrm_OctowareImport dlg;
        dlg.edImportFile->SetFileName(file);
        dlg.edRelationFile->SetFileName(workbook);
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

    QString workbook;
};

TEST_P(OctowareImportDialog, SampleFileThenAgain)
{
    const QString file = fixture(QStringLiteral("sample.txt"));
    const RunOutcome first = run(file);
    EXPECT_EQ(first.result.State, TOctowareImportResult::Done);
    EXPECT_FALSE(first.result.Aborted);
    EXPECT_EQ(first.result.Blocks, 6);
    EXPECT_EQ(first.result.Samples, 2);
    EXPECT_EQ(first.result.Values, 7);
    ASSERT_TRUE(first.listShown);
    labimporttest::expectGolden(fixture(QStringLiteral("sample.messages.txt")),
                                first.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'), GetParam());
    const QString afterFirst = rows();
    labimporttest::expectGolden(fixture(QStringLiteral("sample.rows.txt")), afterFirst, GetParam());
    EXPECT_EQ(imports(), QStringList{QStringLiteral("1|2024-05-06 07:08:09|Octoware-Import|") + file
                                     + QStringLiteral("|1|Import Octoware-Format")});

    // Stored sample fields that the file leaves empty, a changed description
    // and a changed value: the second run clears the first, writes the
    // description again and leaves the value alone.
    db->exec(QStringLiteral("update AQX_Proben set Labor='Altlabor', ProbenNr='X', Reason_ID=3, "
                            "SampleDescription='von Hand' where DatumID=3"));
    db->exec(QStringLiteral("update AQX_Proben set SampleDescription='von Hand' where DatumID=2"));
    db->exec(QStringLiteral("update AQX_Analysen set Messwert=13 where DatumID=2 and ParameterID=1"));
    const RunOutcome second = run(file);
    EXPECT_EQ(second.result.Samples, 0);
    EXPECT_EQ(second.result.Values, 0);
    EXPECT_EQ(second.messages, first.messages);
    EXPECT_EQ(db->query(QStringLiteral("select Labor, ProbenNr, Reason_ID, SampleDescription from AQX_Proben where "
                                       "DatumID=3")),
              (QList<QStringList>{{"NULL", "NULL", "NULL", "von Hand"}}));
    db->exec(QStringLiteral("update AQX_Proben set SampleDescription=NULL where DatumID=3"));
    db->exec(QStringLiteral("update AQX_Analysen set Messwert=12.5 where DatumID=2 and ParameterID=1"));
    EXPECT_EQ(rows(), afterFirst);
    EXPECT_EQ(imports().size(), 2);
}

TEST_P(OctowareImportDialog, LastSamplingDatesOnlyMoveForward)
{
    // Well 1 was sampled later than anything in the file; the older block of
    // well 2 comes after its newer one.
    db->exec(QStringLiteral("update AQX_MSStamm set LetzteBeprobung='2025-01-01 00:00:00' where ID=1"));
    const QString file = FExeDir.filePath(QStringLiteral("dates.txt"));
    ansitext::writeLines(file, {QStringLiteral("OCT>OW-2\\16.03.2024 08:00"),
                                QStringLiteral("PPA>NO3\\\\\\5"),
                                QStringLiteral("OCT>OW-2\\01.03.2024"), QStringLiteral("OCT>OW-1\\01.03.2024")});
    const RunOutcome out = run(file);
    EXPECT_FALSE(out.listShown) << qPrintable(out.messages.join(QLatin1Char('\n')));
    EXPECT_EQ(out.result.Samples, 3);
    EXPECT_EQ(out.result.Values, 1);
    EXPECT_EQ(db->query(QStringLiteral("select ID, LetzteBeprobung from AQX_MSStamm where ID in (1, 2) order by ID")),
              (QList<QStringList>{{"1", "2025-01-01 00:00:00"}, {"2", "2024-03-16 08:00:00"}}));
}

TEST_P(OctowareImportDialog, FilesThatAreNoOctowareFilesWriteNothing)
{
    QStringList files = {fixture(QStringLiteral("not_octoware.txt")), fixture(QStringLiteral("empty.txt"))};
    // Files without a record have no sample header first either.
    for (const auto& f : labimporttest::noRecordFiles(QString()))
        files << labimporttest::writeNoRecordFile(FExeDir.path(), QStringLiteral("%1.txt").arg(f.kind), f);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const RunOutcome out = run(
            file, QStringLiteral("Die Datei \"%1\"ist keine gültige Importdatei für das Format \"Octoware\"").arg(file));
        EXPECT_EQ(out.result.State, TOctowareImportResult::NotOctoware);
        EXPECT_FALSE(out.listShown);
    }
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 1);
}

// The sample file with a NUL inside the colour text and the file saved in
// UTF-16: both import the rows of the clean file; the removed NUL is named
// by one hint before the messages of the clean file.
TEST_P(OctowareImportDialog, ControlCharactersAndUtf16LeaveTheRowsOfTheCleanFile)
{
    QTemporaryDir dir;
    for (const auto& v : labimporttest::cleanVariants(dir.path(), fixture(QStringLiteral("sample.txt")),
                                                      QByteArray("lich, leicht"), 6)) {
        SCOPED_TRACE(v.name);
        if (v.hints.isEmpty()) { // a fresh project for the second variant
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        const RunOutcome out = run(v.file);
        EXPECT_EQ(out.result.Samples, 2);
        EXPECT_EQ(out.result.Values, 7);
        labimporttest::expectGolden(fixture(QStringLiteral("sample.rows.txt")), rows(), GetParam());
        labimporttest::expectHintsThenGolden(out.messages, v.hints, fixture(QStringLiteral("sample.messages.txt")),
                                             GetParam());
    }
}

// Closing keeps the workbook for the next dialog; the file prompt offers
// text files.
TEST_P(OctowareImportDialog, TheRememberedWorkbookAndTheFilePrompt)
{
    {
        TFrm_OctowareImport dlg;
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnClose->click();
    }
    ScriptedInteraction ui;
    ui.expectOpenFile(QStringLiteral("Importdatei"), QString());
    TFrm_OctowareImport dlg;
    EXPECT_EQ(dlg.edRelationFile->FileName(), workbook);
    dlg.edImportFile->BrowseButton->click();
    EXPECT_EQ(ui.prompts().at(0).file.filter, "Text-Dateien|*.txt|Alle Dateien|*.*");
}

TEST_P(OctowareImportDialog, RefusedWritesAreReported)
{
    const QString file = FExeDir.filePath(QStringLiteral("refused.txt"));
    ansitext::writeLines(file, {QStringLiteral("OCT>OW-2\\02.01.2024\\x\\\\x\\x\\A-1\\Meier"),
                                QStringLiteral("PPA>NO3\\\\\\5"), QStringLiteral("PPA>Cl\\\\\\7"),
                                QStringLiteral("OCT>OW-1\\03.01.2024\\x\\\\x\\x\\B-1\\Meier"),
                                QStringLiteral("PPA>NO3\\\\\\5")});
    refuse(QStringLiteral("octo_refuse_value"), QStringLiteral("AQX_Analysen"), QStringLiteral("INSERT"),
           QStringLiteral("new.ParameterID = 2"));
    refuse(QStringLiteral("octo_refuse_header"), QStringLiteral("AQX_Proben"), QStringLiteral("UPDATE"),
           QStringLiteral("new.DatumID = 3 and new.ProbenNehmer is not null"));
    const RunOutcome out = run(file);
    EXPECT_TRUE(out.result.Aborted);
    EXPECT_EQ(out.result.Samples, 2);
    EXPECT_EQ(out.result.Values, 1);
    ASSERT_EQ(out.messages.size(), 2);
    EXPECT_TRUE(out.messages[0].startsWith("Fehler: Zeile 3: Der Wert von Cl konnte nicht geschrieben werden (")
                && out.messages[0].contains("refused"))
        << qPrintable(out.messages[0]);
    EXPECT_TRUE(out.messages[1].startsWith("Fehler: Zeile 4: ")) << qPrintable(out.messages[1]);
    EXPECT_TRUE(out.messages[1].endsWith(". Der Import wurde abgebrochen, die folgenden Zeilen wurden nicht importiert"))
        << qPrintable(out.messages[1]);
    EXPECT_FALSE(TImportRun::Running());
}

// A refused event or sample row: each block says so with its line, well,
// date and the database's reason, and the run goes on to the next block.
TEST_P(OctowareImportDialog, RefusedEventsAndSamplesAreReportedAndTheRunGoesOn)
{
    const struct {
        const char* table;
        int samples;
        int values;
        const char* line1; // the start of the messages of the two blocks
        const char* line3;
    } cases[] = {
        {"AQX_MeasDate", 0, 0,
         "Fehler: Zeile 1: Der Messtermin 02.01.2024 der Messstelle \"GWM 2\" konnte nicht angelegt werden (",
         "Fehler: Zeile 3: Der Messtermin 03.01.2024 der Messstelle \"GWM 1\" konnte nicht angelegt werden ("},
        {"AQX_Proben", 2, 2,
         "Fehler: Zeile 1: Die Probe zum Messtermin 02.01.2024 der Messstelle \"GWM 2\" konnte nicht angelegt werden (",
         "Fehler: Zeile 3: Die Probe zum Messtermin 03.01.2024 der Messstelle \"GWM 1\" konnte nicht angelegt "
         "werden ("},
    };
    const QString file = FExeDir.filePath(QStringLiteral("refused.txt"));
    ansitext::writeLines(file, {QStringLiteral("OCT>OW-2\\02.01.2024\\x\\\\x\\x\\A-1\\Meier"),
                                QStringLiteral("PPA>NO3\\\\\\5"),
                                QStringLiteral("OCT>OW-1\\03.01.2024\\x\\\\x\\x\\B-1\\Meier"),
                                QStringLiteral("PPA>NO3\\\\\\6")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        if (&c != cases) { // a fresh project for each case
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        refuse(QStringLiteral("octo_refuse"), QString::fromLatin1(c.table), QStringLiteral("INSERT"),
               QStringLiteral("1 = 1"));
        const RunOutcome out = run(file);
        EXPECT_FALSE(out.result.Aborted);
        EXPECT_EQ(out.result.Samples, c.samples);
        EXPECT_EQ(out.result.Values, c.values);
        ASSERT_EQ(out.messages.size(), 2);
        EXPECT_TRUE(out.messages[0].startsWith(QString::fromUtf8(c.line1)) && out.messages[0].contains("refused"))
            << qPrintable(out.messages[0]);
        EXPECT_TRUE(out.messages[1].startsWith(QString::fromUtf8(c.line3)) && out.messages[1].contains("refused"))
            << qPrintable(out.messages[1]);
    }
}

// The well's last sampling date after each run of the same file.
TEST_P(OctowareImportDialog, LastSamplingDateMovesOnlyForward)
{
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2024-03-15 10:30:00"),
                                    [&] { run(fixture(QStringLiteral("sample.txt"))); });
}

// Value lines carry the fields they use: a line that ends after its value
// (no method) imports its value, "<" code, negation, special value or
// organoleptic text; a line that ends before its value is named. A header
// year of one or two digits is a year of the 2000s; one of three digits has
// lost digits and is named as a wrong date.
TEST_P(OctowareImportDialog, ShortValueLinesAndShortYears)
{
    const struct {
        const char* name;
        QStringList lines;
        int samples;
        const char* analyses; // well|date|parameter|value|Zusatz|method, ";"-joined
        const char* colour;   // Farbe of the samples, ";"-joined
        QStringList messages;
    } cases[] = {
        {"value lines of four fields",
         {QStringLiteral("OCT>OW-2\\16.03.2024"), QStringLiteral("PPA>NO3\\\\\\12,5"),
          QStringLiteral("PPA>Cl\\<\\\\0,1"), QStringLiteral("PPA>SO4\\<\\<\\0,2"),
          QStringLiteral("PPA>B\\\\\\n.n."), QStringLiteral("PPA>FAR\\\\\\gelblich")},
         1,
         "2|2024-03-16 00:00:00|1|12.5|0|1;2|2024-03-16 00:00:00|2|0.1|1|NULL;"
         "2|2024-03-16 00:00:00|3|-0.2|1|1;2|2024-03-16 00:00:00|11|0|2|NULL",
         "gelblich",
         {}},
        {"a value line without its value field",
         {QStringLiteral("OCT>OW-2\\16.03.2024"), QStringLiteral("PPA>NO3\\<\\<"),
          QStringLiteral("PPA>Cl\\\\\\8")},
         1, "2|2024-03-16 00:00:00|2|8|0|NULL", "NULL",
         {QString::fromUtf8("Fehler: Zeile 2: Die Wertzeile \"PPA>NO3\\<\\<\" endet vor ihrem Messwert (3 von "
                            "mindestens 4 Feldern), die Zeile wurde nicht importiert")}},
        {"two-digit year",
         {QStringLiteral("OCT>OW-2\\24.12.03 10:30"), QStringLiteral("PPA>NO3\\\\\\12,5")}, 1,
         "2|2003-12-24 10:30:00|1|12.5|0|1", "NULL", {}},
        {"one-digit year",
         {QStringLiteral("OCT>OW-2\\24.12.3"), QStringLiteral("PPA>NO3\\\\\\12,5"),
          QStringLiteral("OCT>OW-1\\17.03.2024"), QStringLiteral("PPA>NO3\\\\\\7")},
         2, "2|2003-12-24 00:00:00|1|12.5|0|1;1|2024-03-17 00:00:00|1|7|0|1", "NULL;NULL", {}},
        {"three-digit year",
         {QStringLiteral("OCT>OW-2\\16.03.202 10:30"), QStringLiteral("PPA>NO3\\\\\\12,5"),
          QStringLiteral("OCT>OW-1\\17.03.2024"), QStringLiteral("PPA>NO3\\\\\\7")},
         1, "1|2024-03-17 00:00:00|1|7|0|1", "NULL", {QStringLiteral("Fehler: Falsches Datum (16.03.202 10:30)")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(QStringLiteral("delete from AQX_Analysen"));
        db->exec(QStringLiteral("delete from AQX_Proben"));
        db->exec(QStringLiteral("delete from AQX_MeasDate where ID > 1"));
        const QString file = FExeDir.filePath(QStringLiteral("short.txt"));
        ansitext::writeLines(file, c.lines);
        const RunOutcome out = run(file);
        EXPECT_FALSE(out.result.Aborted);
        EXPECT_EQ(out.result.Samples, c.samples);
        EXPECT_EQ(out.messages, c.messages);
        QStringList analyses;
        for (const QStringList& r :
             db->query(QStringLiteral("select M.MesstellenID, M.MessDatum, A.ParameterID, A.Messwert, A.Zusatz, "
                                      "A.Method_ID from AQX_Analysen A, AQX_MeasDate M where M.ID = A.DatumID order "
                                      "by M.MessDatum, A.ParameterID")))
            analyses << r.join(QLatin1Char('|'));
        EXPECT_EQ(analyses.join(QLatin1Char(';')), QString::fromUtf8(c.analyses));
        QStringList colours;
        for (const QStringList& r : db->query(QStringLiteral("select Farbe from AQX_Proben order by DatumID")))
            colours << r.join(QLatin1Char('|'));
        EXPECT_EQ(colours.join(QLatin1Char(';')), QString::fromUtf8(c.colour));
    }
}

// A project whose samples have no taste column (an older schema): the taste
// values are passed over with one hint for the run, no error line; the rest
// of each sample is imported.
TEST_P(OctowareImportDialog, ProjectWithoutTheTasteColumn)
{
    dropSampleColumn(QStringLiteral("Taste"));
    ASSERT_FALSE(HasFatalFailure());
    const QString file = FExeDir.filePath(QStringLiteral("taste.txt"));
    ansitext::writeLines(file, {QStringLiteral("OCT>OW-2\\16.03.2024\\x\\\\x\\x\\P-1\\Meier"),
                                QStringLiteral("PPA>GES\\\\\\herb"), QStringLiteral("PPA>FAR\\\\\\gelb"),
                                QStringLiteral("PPA>NO3\\\\\\12,5"), QStringLiteral("OCT>OW-1\\17.03.2024"),
                                QStringLiteral("PPA>GES\\\\\\bitter"), QStringLiteral("PPA>NO3\\\\\\7")});
    const RunOutcome out = run(file);
    EXPECT_FALSE(out.result.Aborted);
    EXPECT_EQ(out.result.Samples, 2);
    EXPECT_EQ(out.result.Values, 2);
    EXPECT_EQ(out.messages, QStringList{missingColumnHint(QStringLiteral("Taste"))});
    EXPECT_EQ(db->query(QStringLiteral("select M.MesstellenID, P.ProbenNr, P.ProbenNehmer, P.Farbe, A.Messwert from "
                                       "AQX_MeasDate M, AQX_Proben P, AQX_Analysen A where P.DatumID = M.ID and "
                                       "A.DatumID = M.ID order by M.MessDatum")),
              (QList<QStringList>{{"2", "P-1", "Meier", "gelb", "12.5"}, {"1", "NULL", "NULL", "NULL", "7"}}));
}

// The header's sampling date on the day of the run (6 May 2024, the clock of
// the tests): a year of four, two or one digits is stored as it reads (a
// short one in the 2000s), also later on the day of the run; a short year
// that would lie after that day is a year of the 1900s, named by a hint, so
// the well's last sampling is not moved into the future; a year of three
// digits is a wrong date and writes nothing.
TEST_P(OctowareImportDialog, HeaderDatesNeverLieAfterTheDayOfTheRun)
{
    const struct {
        const char* date;
        const char* stored; // the event's date and the well's last sampling; nullptr: none
        QStringList messages;
    } cases[] = {
        {"24.12.2003", "2003-12-24 00:00:00", {}},
        {"24.12.03", "2003-12-24 00:00:00", {}},
        {"24.12.7", "2007-12-24 00:00:00", {}},
        {"06.01.24 10:30", "2024-01-06 10:30:00", {}},
        {"06.05.24 18:00", "2024-05-06 18:00:00", {}},
        {"06.05.2024", "2024-05-06 00:00:00", {}},
        {"07.05.24", "1924-05-07 00:00:00",
         {QString::fromUtf8("Hinweis: Zeile 1: Das Datum \"07.05.24\" läge im Jahr 2024 in der Zukunft, es wurde als "
                            "07.05.1924 gelesen")}},
        {"01.02.99 08:00", "1999-02-01 08:00:00",
         {QString::fromUtf8("Hinweis: Zeile 1: Das Datum \"01.02.99 08:00\" läge im Jahr 2099 in der Zukunft, es "
                            "wurde als 01.02.1999 gelesen")}},
        {"24.12.203", nullptr, {QStringLiteral("Fehler: Falsches Datum (24.12.203)")}},
    };
    const QString file = FExeDir.filePath(QStringLiteral("dates.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        db->exec(QStringLiteral("delete from AQX_Analysen"));
        db->exec(QStringLiteral("delete from AQX_Proben"));
        db->exec(QStringLiteral("delete from AQX_MeasDate where ID > 1"));
        db->exec(QStringLiteral("update AQX_MSStamm set LetzteBeprobung=NULL"));
        ansitext::writeLines(file, {QStringLiteral("OCT>OW-2\\") + QString::fromUtf8(c.date),
                                    QStringLiteral("PPA>NO3\\\\\\12,5")});
        const RunOutcome out = run(file);
        EXPECT_FALSE(out.result.Aborted);
        EXPECT_EQ(out.messages, c.messages);
        QList<QStringList> stored;
        if (c.stored)
            stored << QStringList{QString::fromLatin1(c.stored), QStringLiteral("12.5")};
        EXPECT_EQ(db->query(QStringLiteral("select M.MessDatum, A.Messwert from AQX_MeasDate M, AQX_Analysen A where "
                                           "A.DatumID = M.ID and M.MesstellenID = 2")),
                  stored);
        EXPECT_EQ(db->scalar(QStringLiteral("select LetzteBeprobung from AQX_MSStamm where ID = 2")),
                  c.stored ? QString::fromLatin1(c.stored) : QStringLiteral("NULL"));
    }
}

INSTANTIATE_TEST_SUITE_P(Db, OctowareImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
