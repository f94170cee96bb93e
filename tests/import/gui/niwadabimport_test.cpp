// The NiWaDaB import through its dialog, driven offscreen against fresh
// SQLite and PostgreSQL projects (tests/data/niwadab/project.sql): the rows
// and the collected messages against golden files, a second run of the same
// file, the catalogs without automatic completion, the widening of the
// sample columns, the stored choices, the refused inputs and refused writes.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files from the SQLite run.

#include "lib/gui/filenameedit.h"
#include "import/gui/frm_niwadabimport.h"
#include "import/gui/importentry.h"
#include "import/common/importrun.h"
#include "labimporttestsupport.h"
#include "lib/directories.h"
#include "lib/registryhelpers.h"
#include "platform/text/ansitext.h"
#include "relation/sampleimportexport.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using testsupport::DbKind;

namespace {

// Key under which the dialog keeps its relation file and start folder between sessions. SetUp
// blanks both values, and the test of the stored choices writes them before FormShow and reads
// them back after FormClose.
const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

// Wells by each index (one missing from the project, one a shared second
// number), parameters with units and methods, three sample-field captions,
// units, laboratories, methods with sampling procedures, and reasons.
const labimporttest::Sheets WorkbookRows = {
    {QStringLiteral("GWMS"),
     {{"extern", "intern", "Index"},
      {"WW Nord Brunnen 1", "BR 1", "1"},
      {"W-02", "4711000202", "2"},
      {"Geist", "GWM 99", "1"},
      {"Doppelt", "4711000555", "2"},
      {"WW Sued", "Messstelle 3", "3"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern", "Einheit", "Verfahren"},
      {"A", "1001", "NO3", "mg/l"},
      {"A", "1002", "Cl", "mg/l"},
      {"A", "1003", "SO4", "mg/l"},
      {"A", "1004", "NH4", "ug/l"},
      {"O", "1005", "Geruch"},
      {"A", "1006", "Fe", "mg/l"},
      {"F", "1007", "LF", "uS/cm"},
      {"F", "1008", "pH"},
      {"A", "1009", "XYZ", "mg/l"},
      {"F", "1010", "pH"},
      {"A", "1011", "Mn", "mg/l"},
      {"O", "1012", QString::fromUtf8("Förderrate")},
      {"A", "1013", "B", "mg/l"}}},
    {QStringLiteral("EINHEITEN"),
     {{"extern", "intern"}, {"mg/l", "mg/l"}, {"ug/l", QString::fromUtf8("µg/l")}, {"uS/cm", QString::fromUtf8("µS/cm")}}},
    {QStringLiteral("LABORE"), {{"extern", "intern"}, {"L7", "LUFA Nord"}}},
    {QStringLiteral("VERFAHREN"),
     {{"", "extern", "intern", "Art"},
      {"", "M1", "DIN EN ISO 10304-1", "A"},
      {"", "M2", "DIN 38406-5", "A"},
      {"", "PV1", QString::fromUtf8("Schöpfprobe"), "S"},
      {"", "PV2", "Pumpprobe", "S"}}},
    {QString::fromUtf8("PROBENAHMEANLÄSSE"), {{"extern", "intern"}, {"A1", "Routine"}, {"A2", "Sonder"}}},
};

// What one press of the start button left behind, copied out of the dialog and the scripted
// interaction so that a test can still check it after both are gone.
struct RunOutcome {
    TNiWaDaBImportResult result;
    // Filled from the list the dialog displays, so it stays empty when no list came up; the tests
    // compare it with golden files or with literal lines.
    QStringList messages;
    bool listShown = false;
};

// Runs each test on a new project per database kind, with one relation workbook shared by all runs
// of the test. The run method drives the dialog through its buttons, and rows turns the resulting
// tables into a text that can be compared across databases and across runs.
class NiWaDaBImportDialog : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/niwadab"); }

    // The base class opens the project first. A skip or a fatal failure in there only returns from
    // the base method, so it has to be asked for here before anything else uses the project's
    // folder.
    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workbook = FExeDir.filePath(QStringLiteral("niwadab_relations.xlsx"));
        labimporttest::writeWorkbook(workbook, WorkbookRows);
        // FormClose writes the chosen paths to the registry, which outlives a project. Blanking
        // them keeps the choices of an earlier test from turning up in this one.
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei"), QString());
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir"), QString());
    }

    // Chooses the files, presses "Start" and answers the closing message
    // (none expected when closingText is empty).
    RunOutcome run(TFrm_NiWaDABImport& dlg, const QString& file, const QString& closingText,
                   ScriptedInteraction::Match match = ScriptedInteraction::Match::Exact)
    {
        // The answers are scripted before the first click, because each click opens its prompt and
        // returns only once it has been answered. The order of the expectations follows the order
        // of the clicks below: import file, relation file, closing message.
        ScriptedInteraction ui;
        ui.expectOpenFile(QStringLiteral("Importdatei"), file);
        ui.expectOpenFile(QStringLiteral("Zuordnungsdatei"), workbook);
        // The counters are announced even when a message list is shown as well, so a test with
        // messages still passes its closing text. An empty text fits a file without any record,
        // where the run ends with the list alone.
        if (!closingText.isEmpty())
            ui.expectMessage(closingText, mrOk, mtInformation, match);
        dlg.edImportFile->BrowseButton->click();
        dlg.edRelationFile->BrowseButton->click();
        dlg.btnStart->click();
        RunOutcome out;
        // The import runs inside the click, so the result is complete as soon as click returns.
        out.result = dlg.LastResult();
        out.listShown = !ui.messageLists().empty();
        if (out.listShown) {
            EXPECT_EQ(ui.messageLists().size(), 1u);
            EXPECT_EQ(ui.messageLists().front().caption, "Import-Meldungen");
            out.messages = ui.messageLists().front().lines;
        }
        // Progress bar and status text have to be back in their idle state after a run, aborted
        // ones included, since the same dialog may start another.
        EXPECT_EQ(dlg.ProgressBar->value(), 0);
        EXPECT_TRUE(dlg.lblMsg->text().isEmpty());
        return out;
    }

    // Each table is sorted by its key, which makes the text independent of the order in which a
    // database returns rows. AQX_Imports is left out on purpose of comparison: a repeated run adds
    // a record there while everything dumped here must stay equal. Import_ID is included, so an
    // event found again has to keep the number of the run that created it.
    QString rows() const
    {
        return QStringLiteral("# AQX_MeasDate\n")
            + db->dump(QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"),
                       QStringLiteral("ID, MesstellenID, MessDatum, Logger, ProgID, Marker, Import_ID, Depth"))
            + QStringLiteral("# AQX_Proben\n")
            + db->dump(QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"),
                       QStringLiteral("DatumID, ProgrammEingegeben, ProbenNr, ProbenNehmer, ProbenArt, Reason_ID, "
                                      "SampleDescription, Labor, Geruch, FoerderRate"))
            + QStringLiteral("# AQX_Analysen\n")
            + db->dump(QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID, ParameterID"),
                       QStringLiteral("DatumID, ParameterID, Messwert, Einheit, Zusatz, Method_ID"))
            + QStringLiteral("# AQX_MSStamm\n")
            + db->dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"),
                       QStringLiteral("ID, Bezeichnung, Lage, LetzteBeprobung"))
            + QStringLiteral("# catalogs\n")
            + db->dump(QStringLiteral("AQX_SampleType"), QStringLiteral("SampleType"))
            + db->dump(QStringLiteral("AQX_SamplingReasons"), QStringLiteral("ID"))
            + db->dump(QStringLiteral("AQX_AnalyMethods"), QStringLiteral("ID"));
    }

    QString workbook;
};

// One dialog serves both runs, so state left in it by the first run, such as collected messages,
// would show up as a difference in the second list.
TEST_P(NiWaDaBImportDialog, SampleFileThenAgainInTheSameDialog)
{
    const QString file = fixture(QStringLiteral("samples.dat"));
    TFrm_NiWaDABImport dlg;
    const RunOutcome first = run(dlg, file, QStringLiteral("Fertig...Es wurden 4 Probe(n) und 11 Parameter importiert"));
    EXPECT_EQ(first.result.State, TNiWaDaBImportResult::Done);
    EXPECT_FALSE(first.result.Aborted);
    ASSERT_TRUE(first.listShown);
    expectFixtureGolden(QStringLiteral("samples.messages.txt"),
                        first.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // Kept for the second run, which must bring the tables back to exactly this text after two
    // sample fields have been altered by hand.
    const QString afterFirst = rows();
    expectFixtureGolden(QStringLiteral("samples.rows.txt"), afterFirst);
    // The import record is checked by itself because rows does not contain it; all columns come
    // back as text, hence the quoted numbers.
    EXPECT_EQ(db->query(QStringLiteral("select ID, ImportedBy, FileOrDir, NoOfFiles, ImportFormat from AQX_Imports")),
              (QList<QStringList>{{"1", "NiWaDaB-Format", file, "1", "Import NiWaDaB"}}));

    // Again: no new event, sample or value; the sample fields are written
    // again (a changed one is restored), the messages are the same.
    db->exec(QStringLiteral("update AQX_Proben set ProbenNehmer='anders', Geruch=NULL where DatumID=1"));
    // The counters count what was newly written, not what was found: the 4 samples and 11 values
    // of the first run now exist, so the same file reports 0 and 0.
    const RunOutcome second = run(dlg, file, QStringLiteral("Fertig...Es wurden 0 Probe(n) und 0 Parameter importiert"));
    EXPECT_EQ(second.messages.join(QLatin1Char('\n')).toStdString(), first.messages.join(QLatin1Char('\n')).toStdString());
    // Equality here proves two things at once: no row was added, and the sampler and smell changed
    // above were overwritten with the values of the file.
    EXPECT_EQ(rows(), afterFirst);
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 2);
}

// A database in SQL_ASCII keeps the UTF-8 bytes of a text and counts each
// of them in a column's width: a run there writes the same records as on
// UTF8, with the same messages, a text cut to its column cut as many letters
// earlier as its letters beyond ASCII take more bytes (the sampler at 40,
// a sample field at 20), never inside a letter.
// A database encoding of PostgreSQL: the Postgres instance only.
class NiWaDaBImportOnSqlAscii : public NiWaDaBImportDialog {};

TEST_P(NiWaDaBImportOnSqlAscii, SqlAsciiDatabaseGetsTheSameRecords)
{
    // A folder of its own keeps the variants apart from the other files of the project folder.
    const QString folder = FExeDir.filePath(QStringLiteral("long"));
    QDir().mkpath(folder);
    // The last argument is the number of bytes of the marker that are replaced: 5 covers "Meier"
    // and leaves the separator, so the fields behind it keep their positions. The new name is
    // longer than the column, which forces a cut.
    const QString sampler = labimporttest::writeVariant(folder, fixture(QStringLiteral("samples.dat")), "Meier|",
                                                        ansitext::encode(QString::fromUtf8(
                                                            "Dr. J\u00fcrgen M\u00fcller-L\u00fcdenscheid, Umweltlabor Nord")),
                                                        5);
    // Built on the variant above, so the final file carries both long texts. The 16 bytes are the
    // whole old smell text.
    const QString file = labimporttest::writeVariant(folder, sampler, "geruchlos, erdig",
                                                     ansitext::encode(QString::fromUtf8("muffig, s\u00e4uerlich-faulig")), 16);
    ASSERT_FALSE(file.isEmpty());
    const QString closing = QStringLiteral("Fertig...Es wurden 4 Probe(n) und 11 Parameter importiert");
    // The lambda limits the life of this dialog: it is destroyed before openProject replaces the
    // project further down.
    const QStringList onUtf8 = [&] {
        TFrm_NiWaDABImport dlg;
        return run(dlg, file, closing).messages;
    }();
    // Has to be read before the project is replaced, because these rows are the basis of the
    // expected text.
    const QString utf8Rows = rows();
    // cut by characters there
    const QString samplerUtf8 = QString::fromUtf8("Dr. J\u00fcrgen M\u00fcller-L\u00fcdenscheid, Umweltlab\t");
    // The first 20 characters: 8 for "muffig, ", 9 for the next word, the hyphen and "fa".
    const QString smellUtf8 = QString::fromUtf8("muffig, s\u00e4uerlich-fa\t");
    // Without these two checks a text cut elsewhere would slip through the replacements below
    // unchanged, and the failure would only appear as a difference between two long dumps.
    ASSERT_TRUE(utf8Rows.contains(samplerUtf8)) << utf8Rows.toStdString();
    ASSERT_TRUE(utf8Rows.contains(smellUtf8)) << utf8Rows.toStdString();

    // Opens a new, empty project, so the same file is imported from the start again and the
    // closing message has the same counters as before.
    openProject(testsupport::PgEncoding::SqlAscii);
    TFrm_NiWaDABImport dlg;
    const RunOutcome onSqlAscii = run(dlg, file, closing);
    EXPECT_FALSE(onSqlAscii.result.Aborted);
    EXPECT_EQ(onSqlAscii.messages.join(u'\n').toStdString(), onUtf8.join(u'\n').toStdString());
    // The expected rows are those of the UTF8 run with just the two cuts moved; all other columns,
    // the numbering included, must agree.
    QString expected = utf8Rows;
    // Three letters of the name take two bytes each, so 40 bytes hold 37 letters: the text ends
    // after "Umwelt", three letters earlier than above.
    expected.replace(samplerUtf8, QString::fromUtf8("Dr. J\u00fcrgen M\u00fcller-L\u00fcdenscheid, Umwelt\t"));
    // One letter takes two bytes, so 20 bytes hold 19 letters and the cut falls one letter
    // earlier, after the "f".
    expected.replace(smellUtf8, QString::fromUtf8("muffig, s\u00e4uerlich-f\t"));
    EXPECT_EQ(rows().toStdString(), expected.toStdString());
}

// GoogleTest binds a TEST_P to the class it names, so the tests of the base fixture are not
// repeated here.
INSTANTIATE_TEST_SUITE_P(Db, NiWaDaBImportOnSqlAscii, ::testing::Values(DbKind::Postgres), testsupport::DbKindName);

// Switches both options of the dialog off and uses a reason and a method that the project lacks,
// to show what the import then leaves empty, replaces or reports.
TEST_P(NiWaDaBImportDialog, WithoutCatalogCompletionReasonsAndMethodsAreNotAdded)
{
    const QString file = FExeDir.filePath(QStringLiteral("reason.dat"));
    // 32 empty fields, of which the test fills those it needs. The positions are counted from 0: 0
    // record type, 2 sample number, 13 well, 21 date, 27 sampling procedure, 28 reason. The later
    // tests build their headers the same way.
    QStringList header(32);
    header[0] = "1";
    header[1] = "E";
    header[2] = "P-9";
    header[13] = "WW Sued";
    header[21] = "2024-04-01 08:00";
    header[27] = "PV2";
    header[28] = "A2";
    // One sample as the reader expects it: header, a line of type 2, value lines of type 4 and the
    // closing line of type 3. Parameter 1011 stands before 1001 and has a decimal comma, which
    // must arrive as 0.2.
    ansitext::writeLines(file, {header.join(QLatin1Char('|')), QStringLiteral("2|MATW|||||"),
                                QStringLiteral("4|1011|x|x|x|0,2||mg/l|M2|"), QStringLiteral("4|1001|x|x|x|3||mg/l|M2|"),
                                QStringLiteral("3|")});
    TFrm_NiWaDABImport dlg;
    dlg.chbxCatAuto->setChecked(false);
    // With this box off the designation and location of the well are not overwritten by the
    // import, as the last check of this test confirms.
    dlg.chbxLage->setChecked(false);
    const RunOutcome out = run(dlg, file, QStringLiteral("Fertig...Es wurden 1 Probe(n) und 2 Parameter importiert"));
    // The missing reason is the single message; falling back to a standard method is not reported.
    EXPECT_EQ(out.messages, QStringList{QStringLiteral("Hinweis: Der Probenahmeanlass \"Sonder\" wurde in Aquenta nicht gefunden")});
    // The sample has its procedure but no reason; the values the parameters'
    // standard methods; no catalog grew; the well kept its data.
    EXPECT_EQ(db->query(QStringLiteral("select ProbenNr, ProbenArt, Reason_ID from AQX_Proben")),
              (QList<QStringList>{{"P-9", "Pumpprobe", "NULL"}}));
    // M2 is not in the catalog, so NO3 gets its standard method 1, while parameter 8 has none and
    // stays NULL.
    EXPECT_EQ(db->query(QStringLiteral("select ParameterID, Messwert, Method_ID from AQX_Analysen order by ParameterID")),
              (QList<QStringList>{{"1", "3", "1"}, {"8", "0.2", "NULL"}}));
    // The counts are those the project starts with, so a catalog that had grown would show here.
    EXPECT_EQ(count(QStringLiteral("AQX_SamplingReasons")), 1);
    EXPECT_EQ(count(QStringLiteral("AQX_AnalyMethods")), 2);
    EXPECT_EQ(count(QStringLiteral("AQX_SampleType")), 1);
    EXPECT_EQ(db->query(QStringLiteral("select Bezeichnung, Lage from AQX_MSStamm where ID=3")),
              (QList<QStringList>{{"Messstelle 3", "NULL"}}));
}

// Each case must end in one error message, with no list, import record or event. As nothing is
// written, the cases can share one project.
TEST_P(NiWaDaBImportDialog, RefusedInputsWriteNothing)
{
    const struct {
        const char* name;
        QString file;
        bool relation;
        QString message;
    } cases[] = {
        {"not a header first", fixture(QStringLiteral("project.sql")), true,
         QStringLiteral("Die Datei \"") + fixture(QStringLiteral("project.sql"))
             + QStringLiteral("\"ist keine gültige Importdatei für das NiWaDaB-Format")},
        {"empty file", FExeDir.filePath(QStringLiteral("empty.dat")), true,
         QStringLiteral("Die Datei \"") + FExeDir.filePath(QStringLiteral("empty.dat"))
             + QStringLiteral("\"ist keine gültige Importdatei für das NiWaDaB-Format")},
        {"unreadable file", FExeDir.filePath(QStringLiteral("fehlt.dat")), true,
         QStringLiteral("kann nicht gelesen werden")},
    };
    // Creates the file without a single line. The file of the third case is deliberately never
    // created, so that reading it fails.
    ansitext::writeLines(FExeDir.filePath(QStringLiteral("empty.dat")), {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        // The expected text may be a fragment of the message: the third case gives just the part
        // that does not depend on the path or the system's reason.
        ui.expectMessage(c.message, mrOk, mtError);
        TFrm_NiWaDABImport dlg;
        // The names are set directly, so no file prompt opens and none has to be scripted.
        dlg.edImportFile->SetFileName(c.file);
        dlg.edRelationFile->SetFileName(c.relation ? workbook : QString());
        dlg.btnStart->click();
        EXPECT_TRUE(ui.messageLists().empty());
        EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
        EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);
    }
}

// The sample file with a NUL in the sampler's name, and saved in UTF-16:
// both import the rows of the clean file; the removed NUL is named by one
// hint before the messages of the clean file.
TEST_P(NiWaDaBImportDialog, ControlCharactersAndUtf16LeaveTheRowsOfTheCleanFile)
{
    // Must live as long as the loop, since the directory and the variants in it are deleted with
    // this object.
    QTemporaryDir dir;
    for (const auto& v : labimporttest::cleanVariants(dir.path(), fixture(QStringLiteral("samples.dat")),
                                                      QByteArray("ier|nach"), 3)) {
        SCOPED_TRACE(v.name);
        // The variant without hints is the UTF-16 one, which comes second. On the project of the
        // first it would find all samples again and report 0 and 0, so the fixture is torn down
        // and set up by hand.
        if (v.hints.isEmpty()) { // a fresh project for the second variant
            TearDown();
            SetUp();
            // A fatal failure inside SetUp ends only that method; without this line the loop would
            // go on with a half-built project.
            ASSERT_FALSE(HasFatalFailure());
        }
        TFrm_NiWaDABImport dlg;
        const RunOutcome out = run(dlg, v.file, QStringLiteral("Fertig...Es wurden 4 Probe(n) und 11 Parameter importiert"));
        EXPECT_FALSE(out.result.Aborted);
        expectFixtureGolden(QStringLiteral("samples.rows.txt"), rows());
        // The hints must come first and the rest must equal the list of the clean file, so a
        // variant can neither lose nor add another message.
        labimporttest::expectHintsThenGolden(out.messages, v.hints, fixture(QStringLiteral("samples.messages.txt")),
                                             GetParam());
    }
}

// Files without a record have no NiWaDaB header first: an empty file, files
// of bytes and a UTF-16 file are refused as no NiWaDaB file.
TEST_P(NiWaDaBImportDialog, FilesWithoutRecordsAreRefused)
{
    for (const auto& f : labimporttest::noRecordFiles(QString())) {
        SCOPED_TRACE(f.kind);
        const QString file = labimporttest::writeNoRecordFile(FExeDir.path(), QStringLiteral("leer.dat"), f);
        ScriptedInteraction ui;
        // Matched in full, so the message has to name this very file, and no further text may
        // follow.
        ui.expectMessage(QStringLiteral("Die Datei \"") + file
                             + QStringLiteral("\"ist keine gültige Importdatei für das NiWaDaB-Format"),
                         mrOk, mtError, ScriptedInteraction::Match::Exact);
        TFrm_NiWaDABImport dlg;
        dlg.edImportFile->SetFileName(file);
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        // Nothing pending means that the scripted error really appeared; a run that silently did
        // nothing would leave it waiting.
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_TRUE(ui.messageLists().empty());
    }
    // One check after the loop is enough, since a record written by any of the files would still
    // be there.
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
}

// A header cut short before its date (the file ends in it) is named and not
// imported; a file of such headers only held nothing to import: that error
// alone, without the counters. Beside a whole sample it is named, and the
// counters follow.
TEST_P(NiWaDaBImportDialog, CutHeadersAreNamedAndAFileOfThemHoldsNoRecord)
{
    const QString cut = FExeDir.filePath(QStringLiteral("cut.dat"));
    // The line ends within field 13, the well, so it has 14 fields. A header needs 22, because the
    // date is field 21 counted from 0.
    ansitext::writeLines(cut, {QStringLiteral("1|E|P-2024-001|x||||||||||WW Nord Bru")});
    const QString cutMessage =
        QString::fromUtf8("Fehler: Zeile %1: Der Probenkopf ist unvollständig (14 von 22 Feldern), die Probe wurde "
                          "nicht importiert");
    {
        TFrm_NiWaDABImport dlg;
        // No closing text is passed: a file without a record ends with its messages and does not
        // announce counters.
        const RunOutcome out = run(dlg, cut, QString());
        EXPECT_TRUE(out.result.NoRecords);
        EXPECT_EQ(out.messages,
                  (QStringList{cutMessage.arg(1),
                               QString::fromUtf8("Fehler: Die Datei \"cut.dat\" enthält keine lesbaren Datensätze")}));
    }
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);

    QStringList header(32);
    header[0] = "1";
    header[1] = "E";
    header[2] = "P-1";
    header[13] = "WW Sued";
    header[21] = "2024-04-01 08:00";
    const QString whole = FExeDir.filePath(QStringLiteral("whole.dat"));
    ansitext::writeLines(whole, {header.join(QLatin1Char('|')), QStringLiteral("2|MATW|||||"),
                                 QStringLiteral("4|1001|x|x|x|3||mg/l||"), QStringLiteral("3|"),
                                 QStringLiteral("1|E|P-2024-001|x||||||||||WW Nord Bru")});
    TFrm_NiWaDABImport dlg;
    const RunOutcome out = run(dlg, whole, QStringLiteral("Fertig...Es wurden 1 Probe(n) und 1 Parameter importiert"));
    // One readable sample is enough for the file to count as having records, so the second error
    // of the first case must not appear.
    EXPECT_FALSE(out.result.NoRecords);
    EXPECT_EQ(out.messages, QStringList{cutMessage.arg(5)});
}

TEST_P(NiWaDaBImportDialog, ShowingWidensNarrowSampleColumnsAndRestoresChoices)
{
    // PostgreSQL only, because SQLite does not enforce the length of a VARCHAR and there is
    // nothing to widen there.
    if (GetParam() == DbKind::Postgres) {
        db->exec(QStringLiteral("ALTER TABLE AQX_Proben ALTER COLUMN ProbenNehmer TYPE VARCHAR(20)"));
        db->exec(QStringLiteral("ALTER TABLE AQX_Proben ALTER COLUMN ProbenNr TYPE VARCHAR(10)"));
    }
    WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei"), workbook);
    WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir"), QStringLiteral("/daten/niwadab/"));
    {
        TFrm_NiWaDABImport dlg;
        // Called directly, without a window: it loads the stored choices and widens the narrow
        // columns.
        dlg.FormShow();
        EXPECT_TRUE(dlg.edImportFile->isEnabled());
        EXPECT_EQ(dlg.edRelationFile->FileName(), workbook);
        EXPECT_EQ(dlg.InitialDir(), "/daten/niwadab/");
        {
            // The file prompt starts there while no file is chosen.
            ScriptedInteraction ui;
            // An empty answer cancels the prompt, so no file is chosen and the start folder still
            // comes from the registry.
            ui.expectOpenFile(QStringLiteral("Importdatei"), QString());
            dlg.edImportFile->BrowseButton->click();
            EXPECT_EQ(ui.prompts().at(0).file.initialDir, "/daten/niwadab/");
            EXPECT_EQ(ui.prompts().at(0).file.filter, ".dat-Dateien (*.dat)|*.dat|Alle Dateien|*.*");
        }
        dlg.edImportFile->SetFileName(fixture(QStringLiteral("samples.dat")));
        dlg.edRelationFile->SetFileName(FExeDir.filePath(QStringLiteral("andere.xlsx")));
        // Stores the choices. The start folder is taken from the path of the import file, so it
        // changes from the value set above to the fixture folder, with its closing slash.
        dlg.FormClose();
    }
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei")),
              FExeDir.filePath(QStringLiteral("andere.xlsx")));
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir")),
              QStringLiteral(ORVILEX_TEST_DATA "/niwadab/"));
    if (GetParam() == DbKind::Postgres) {
        // PostgreSQL folds unquoted names to lower case, hence the spelling in the catalog query.
        // The widths have gone from 20 to 40 and from 10 to 30.
        EXPECT_EQ(db->query(QStringLiteral("select column_name, character_maximum_length from "
                                           "information_schema.columns where table_name='aqx_proben' and column_name "
                                           "in ('probennehmer', 'probennr') order by column_name")),
                  (QList<QStringList>{{"probennehmer", "40"}, {"probennr", "30"}}));
    }

    // A long sample number and sampler fit after the widening and are cut
    // to the format's widths.
    const QString file = FExeDir.filePath(QStringLiteral("long.dat"));
    QStringList header(32);
    header[0] = "1";
    header[1] = "E";
    // 35 characters for a width of 30, and below 45 for a width of 40. SQLite would store both in
    // full, so the cut has to be made by the import itself.
    header[2] = QString(35, u'N');
    header[13] = "WW Sued";
    header[21] = "2024-04-01";
    header[22] = QString(45, u'S');
    ansitext::writeLines(file, {header.join(QLatin1Char('|')), QStringLiteral("2|MATW|||||"), QStringLiteral("3|")});
    // This dialog is never shown, so it depends on the widening done by the first one; in a column
    // of 10 PostgreSQL would refuse the 30 characters.
    TFrm_NiWaDABImport dlg;
    run(dlg, file, QStringLiteral("Fertig...Es wurden 1 Probe(n) und 0 Parameter importiert"));
    EXPECT_EQ(db->query(QStringLiteral("select ProbenNr, ProbenNehmer from AQX_Proben")),
              (QList<QStringList>{{QString(30, u'N'), QString(40, u'S')}}));
}

TEST_P(NiWaDaBImportDialog, DatabaseErrorStopsTheRunAndShowsWhatWasCollected)
{
    // The database refuses the new designation of the first sample's well.
    if (GetParam() == DbKind::SQLite) {
        // ABORT undoes the refused statement alone and leaves the transaction open, so the import
        // itself has to end the run.
        db->exec(QStringLiteral("CREATE TRIGGER refuse_name BEFORE UPDATE OF Bezeichnung ON AQX_MSStamm "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        db->exec(QStringLiteral("CREATE FUNCTION niwadab_refuse_name() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                "'refused'; END $$ LANGUAGE plpgsql"));
        db->exec(QStringLiteral("CREATE TRIGGER refuse_name BEFORE UPDATE OF Bezeichnung ON AQX_MSStamm FOR EACH ROW "
                                "EXECUTE FUNCTION niwadab_refuse_name()"));
    }
    // The boxes keep their initial state, unlike in the refused-writes test: the designation must
    // be updated for the trigger to fire.
    TFrm_NiWaDABImport dlg;
    // The run stops at its first sample, yet the closing message still appears, with both counters
    // at 0.
    const RunOutcome out = run(dlg, fixture(QStringLiteral("samples.dat")),
                               QStringLiteral("Fertig...Es wurden 0 Probe(n) und 0 Parameter importiert"));
    EXPECT_TRUE(out.result.Aborted);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(out.messages[0].startsWith("Fehler: Zeile 1: ")) << qPrintable(out.messages[0]);
    EXPECT_TRUE(out.messages[0].endsWith("Der Import wurde abgebrochen, die folgenden Proben wurden nicht importiert"));
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);
}

// Refused writes: each leaves its line naming the file line. A refused event
// skips its sample, a refused sample row, value or sample field of a value
// line is reported and the run goes on; refused sample data of a header stop
// the run there.
TEST_P(NiWaDaBImportDialog, RefusedWritesAreReported)
{
    const struct {
        const char* name;
        const char* table;
        const char* op;
        // Inserted into the trigger of either database, so it has to be valid SQL in both. It also
        // narrows the refusal: "new.Geruch is not null" lets the update of the header's own sample
        // data pass and catches just the value line.
        const char* condition;
        const char* closing;
        bool aborted;
        // Just the beginnings, up to the opening bracket, because the reason that follows is
        // worded differently by each database.
        std::vector<const char*> starts; // the start of each message
        bool withReason;                 // the messages carry the database's reason
    } cases[] = {
        {"event", "AQX_MeasDate", "INSERT", "1 = 1", "Fertig...Es wurden 0 Probe(n) und 0 Parameter importiert", false,
         {"Fehler: Zeile 1: Der Messtermin 01.04.2024 08:00:00 der Messstelle \"Messstelle 3\" konnte nicht angelegt "
          "werden (",
          "Fehler: Zeile 6: Der Messtermin 02.04.2024 der Messstelle \"BR 1\" konnte nicht angelegt werden ("},
         true},
        {"sample", "AQX_Proben", "INSERT", "1 = 1", "Fertig...Es wurden 0 Probe(n) und 2 Parameter importiert", false,
         {"Fehler: Zeile 1: Die Probe zum Messtermin 01.04.2024 08:00:00 der Messstelle \"Messstelle 3\" konnte nicht "
          "angelegt werden (",
          "Fehler: Zeile 6: Die Probe zum Messtermin 02.04.2024 der Messstelle \"BR 1\" konnte nicht angelegt werden ("},
         true},
        {"value", "AQX_Analysen", "INSERT", "new.DatumID = 1", "Fertig...Es wurden 2 Probe(n) und 1 Parameter importiert",
         false, {"Fehler: Zeile 3: Der Wert von NO3 konnte nicht geschrieben werden ("}, true},
        {"sample field of a value", "AQX_Proben", "UPDATE", "new.Geruch is not null",
         "Fertig...Es wurden 2 Probe(n) und 2 Parameter importiert", false,
         {"Fehler: Zeile 4: Das Feld Geruch der Probe konnte nicht geschrieben werden ("}, true},
        {"sample data of a header", "AQX_Proben", "UPDATE", "new.ProbenNr = 'P-2'",
         "Fertig...Es wurden 2 Probe(n) und 1 Parameter importiert", true, {"Fehler: Zeile 6: "}, true},
    };
    // Written once before the loop, so it has to survive the TearDown and SetUp between the cases.
    const QString file = FExeDir.filePath(QStringLiteral("refused.dat"));
    QStringList first(32);
    first[0] = "1";
    first[1] = "E";
    first[2] = "P-1";
    first[13] = "WW Sued";
    first[21] = "2024-04-01 08:00";
    QStringList second = first;
    second[2] = "P-2";
    second[13] = "WW Nord Brunnen 1";
    second[21] = "2024-04-02";
    ansitext::writeLines(file, {first.join(u'|'), QStringLiteral("2|MATW|||||"), QStringLiteral("4|1001|x|x|x|3||mg/l||"),
                                QStringLiteral("4|1005|x|x|x|erdig|||"), QStringLiteral("3|"), second.join(u'|'),
                                QStringLiteral("2|MATW|||||"), QStringLiteral("4|1001|x|x|x|4||mg/l||"),
                                QStringLiteral("3|")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the project GoogleTest has set up. The others need a new one, which
        // removes the previous trigger and lets the event numbers start at 1 again, as the "value"
        // case requires.
        if (&c != cases) { // a fresh project for each case
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        refuse(QStringLiteral("niwadab_refuse"), QString::fromLatin1(c.table), QString::fromLatin1(c.op),
               QString::fromLatin1(c.condition));
        TFrm_NiWaDABImport dlg;
        dlg.chbxLage->setChecked(false);
        const RunOutcome out = run(dlg, file, QString::fromLatin1(c.closing));
        EXPECT_EQ(out.result.Aborted, c.aborted);
        // Fatal, because the loop below indexes the messages by the number of expected beginnings.
        ASSERT_EQ(out.messages.size(), qsizetype(c.starts.size())) << qPrintable(out.messages.join(u'\n'));
        for (size_t i = 0; i < c.starts.size(); ++i) {
            const QString& m = out.messages[qsizetype(i)];
            EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.starts[i]))) << qPrintable(m);
            EXPECT_EQ(m.contains(QLatin1String("refused")), c.withReason) << qPrintable(m);
        }
        if (c.aborted) {
            EXPECT_TRUE(out.messages.last().endsWith(
                ". Der Import wurde abgebrochen, die folgenden Proben wurden nicht importiert"));
        }
        // An aborted run has to release the import lock as well, or no later import could start.
        EXPECT_FALSE(TImportRun::Running());
    }
}

// The well's last sampling date after each run of the same file (the second
// and later runs find the event the first wrote).
TEST_P(NiWaDaBImportDialog, LastSamplingDateMovesOnlyForward)
{
    // The same dialog is used for all runs that the rule performs.
    TFrm_NiWaDABImport dlg;
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2024-03-05 10:30:00"), [&] {
        // The counters differ between the first run and those that find its event, so just the
        // constant beginning of the closing message is matched.
        run(dlg, fixture(QStringLiteral("samples.dat")), QStringLiteral("Fertig...Es wurden "),
            ScriptedInteraction::Match::Substring);
    });
}

// Runs each test of this fixture once per database, with the database kind as part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Db, NiWaDaBImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
