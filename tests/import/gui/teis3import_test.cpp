// The TEIS 3 import through its dialog, driven offscreen against fresh
// SQLite and PostgreSQL projects (tests/data/teis3/project.sql): the rows
// written, the derived values and last sampling dates that follow, and the
// message list against golden files; a second run that writes nothing and
// removes its import record; values nested in their sample; samples found by
// their number; refused writes; runs that cannot start and leave no import
// record.

#include "import/common/importrun.h"
#include "lib/gui/filenameedit.h"
#include "import/gui/frm_teis3import.h"
#include "import/gui/importentry.h"
#include "import/teis3/teis3importer.h"
#include "labimporttestsupport.h"
#include "lib/registryhelpers.h"
#include "platform/text/ansitext.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using testsupport::DbKind;

namespace {

// Wells (one by its second number, one the project lacks, one whose second
// number two wells share), parameters (depth and colour by their captions,
// one the project lacks), units, a special value, methods and laboratories.
const labimporttest::Sheets WorkbookRows = {
    {QStringLiteral("GWMS"),
     {{"extern", "intern", "Index"},
      {"T-1", "GWM 1", "1"},
      {"T-2", "4711000002", "2"},
      {"T-3", "4711000003", "2"},
      {"T-9", "GWM 99", "1"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern", "Einheit", "Verfahren"},
      {"P", "ENTT", "Entnahmebereich", "", ""},
      {"P", "FAR", "Farbe", "", ""},
      {"A", "1020", "NO3", "mg/l", "M1"},
      {"A", "1030", "Cl", "mg/l", ""},
      {"A", "1040", "SO4", "mg/l", ""},
      {"A", "1050", "B", "mg/l", ""},
      {"F", "1060", "LF", "uS/cm", "M4"},
      {"F", "1070", "Temp", "Grad C", ""},
      {"F", "1080", "pH", "", ""},
      {"A", "1090", "Mg", "mg/l", ""}}},
    {QStringLiteral("EINHEITEN"),
     {{"extern", "intern"}, {"mg/l", "mg/l"}, {"uS/cm", QString::fromUtf8("µS/cm")}, {"Grad C", QString::fromUtf8("°C")}}},
    {QStringLiteral("BEZEICHNUNGEN"), {{"Text", "Beschreibung", "ID"}, {"n.n.", "nicht nachweisbar", "2"}}},
    {QStringLiteral("VERFAHREN"),
     {{"Gruppe", "extern", "intern", "Art"}, {"", "M1", "DIN EN ISO 10304-1", "A"}, {"", "M4", "DIN 38404", "A"}}},
    {QStringLiteral("LABORE"), {{"extern", "intern"}, {"L1", "Labor Nord"}, {"L2", QString::fromUtf8("Labor Süd")}}},
};

struct RunOutcome {
    TTeis3ImportResult result;
    QStringList messages;
    bool listShown = false;
};

// Records the state of the dialog's buttons whenever the run lets pending
// events through.
class WatchingInteraction : public ScriptedInteraction {
public:
    std::function<void()> onProcess;
    void processMessages() override
    {
        if (onProcess)
            onProcess();
        ScriptedInteraction::processMessages();
    }
};

class Teis3ImportDialog : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/teis3"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workbook = FExeDir.filePath(QStringLiteral("teis3_relations.xlsx"));
        labimporttest::writeWorkbook(workbook, WorkbookRows);
    }

    // Names the files, presses "Start"; the expected boxes are given.
    RunOutcome run(const QString& file, const QStringList& boxes = {}, int identifier = 0, int medium = 0)
    {
        ScriptedInteraction ui;
        for (const QString& box : boxes)
            ui.expectMessage(box, mrOk);
        TFrm_Teis3Import dlg;
        dlg.edImportFile->SetFileName(file);
        dlg.edRelationFile->SetFileName(workbook);
        dlg.rbtnSampleIdentifier[identifier]->setChecked(true);
        dlg.cbxDatenart->setCurrentIndex(medium);
        dlg.btnStart->click();
        RunOutcome out;
        if (dlg.Importer())
            out.result = dlg.Importer()->LastResult();
        out.listShown = !ui.messageLists().empty();
        if (out.listShown) {
            EXPECT_EQ(ui.messageLists().size(), 1u);
            EXPECT_EQ(ui.messageLists().front().caption, "Import-Meldungen");
            out.messages = ui.messageLists().front().lines;
        }
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_EQ(dlg.Progress->value(), 0);
        EXPECT_TRUE(dlg.btnStart->isEnabled());
        EXPECT_TRUE(dlg.btnClose->isEnabled());
        EXPECT_FALSE(TImportRun::Running());
        return out;
    }

    // Events, samples with their fields, analyses with their derived values,
    // memos and the wells' last sampling dates.
    QString teisRows() const
    {
        return QStringLiteral("# AQX_MeasDate\n")
            + db->dump(QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"),
                       QStringLiteral("ID, MesstellenID, MessDatum, Logger, ProgID, Marker, DepthRange, Import_ID, "
                                      "Depth, SampleState"))
            + QStringLiteral("# AQX_Proben\n")
            + db->dump(QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"),
                       QStringLiteral("DatumID, ProgrammEingegeben, EntnahmeTiefe, EntnahmeTiefeBis, ProbenNr, Labor, "
                                      "Locked, Farbe, SampleDescription"))
            + QStringLiteral("# AQX_Analysen\n")
            + db->dump(QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID, ParameterID"),
                       QStringLiteral("DatumID, ParameterID, Messwert, Einheit, Zusatz, Method_ID, Locked, "
                                      "ValueStdUnit, StdUnit"))
            + QStringLiteral("# AQX_Memos\n")
            + db->dump(QStringLiteral("AQX_Memos"), QStringLiteral("Date_ID"),
                       QStringLiteral("Well_ID, Date_ID, MemoType, CommentText"))
            + QStringLiteral("# AQX_MSStamm\n")
            + db->dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"), QStringLiteral("ID, LetzteBeprobung"));
    }

    QString writeFile(const QString& name, const QString& xml) const
    {
        const QString path = FExeDir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
        return path;
    }

    QString workbook;
};

TEST_P(Teis3ImportDialog, SampleFileThenAgain)
{
    const QString file = fixture(QStringLiteral("sample.xml"));
    const RunOutcome first = run(file);
    EXPECT_EQ(first.result.State, TTeis3ImportResult::Done);
    EXPECT_FALSE(first.result.Aborted);
    EXPECT_EQ(first.result.Samples, 9);
    EXPECT_EQ(first.result.NewEvents, 2);
    EXPECT_EQ(first.result.Analyses, 7);
    EXPECT_FALSE(first.result.ImportRecordRemoved);
    ASSERT_TRUE(first.listShown);
    labimporttest::expectGolden(fixture(QStringLiteral("sample.messages.txt")),
                                first.messages.join(QLatin1Char('\n')) + QLatin1Char('\n'), GetParam());
    const QString afterFirst = teisRows();
    labimporttest::expectGolden(fixture(QStringLiteral("sample.rows.txt")), afterFirst, GetParam());
    EXPECT_EQ(imports(), QStringList{QStringLiteral("1|2024-05-06 07:08:09|TEIS3-Import|") + file
                                     + QStringLiteral("|1|TEIS3-Daten")});

    // The same file again: nothing new, no second memo, no import record.
    const RunOutcome second = run(file);
    EXPECT_EQ(second.result.NewEvents, 0);
    EXPECT_EQ(second.result.Analyses, 0);
    EXPECT_TRUE(second.result.ImportRecordRemoved);
    EXPECT_EQ(second.messages, first.messages);
    EXPECT_EQ(teisRows(), afterFirst);
    EXPECT_EQ(imports().size(), 1);
}

// A project whose samples have no taste column (an older schema): the taste
// values are passed over with one hint for the run, no error line; the rest
// of each sample is imported.
TEST_P(Teis3ImportDialog, ProjectWithoutTheTasteColumn)
{
    dropSampleColumn(QStringLiteral("Taste"));
    ASSERT_FALSE(HasFatalFailure());
    labimporttest::Sheets rows = WorkbookRows;
    for (auto& sheet : rows)
        if (sheet.first == QLatin1String("PARAMETER"))
            sheet.second.push_back({"P", "GES", "Geschmack", "", ""});
    labimporttest::writeWorkbook(workbook, rows);
    const QString sample = QStringLiteral(
        "<PROBE><PROBENAHMESTELLE>T-1</PROBENAHMESTELLE><UNTERSUCHUNGSSTELLE>L1</UNTERSUCHUNGSSTELLE>"
        "<ENTNAHMEDATUM>%1</ENTNAHMEDATUM><PROBENUMMER>%2</PROBENUMMER></PROBE>"
        "<UNTERSUCHUNGSERGEBNIS><PARAMETER>GES</PARAMETER><MESSWERTTEXT>%3</MESSWERTTEXT></UNTERSUCHUNGSERGEBNIS>"
        "<UNTERSUCHUNGSERGEBNIS><PARAMETER>FAR</PARAMETER><MESSWERTTEXT>%4</MESSWERTTEXT></UNTERSUCHUNGSERGEBNIS>"
        "<UNTERSUCHUNGSERGEBNIS><PARAMETER>1020</PARAMETER><MESSWERTTEXT>%5</MESSWERTTEXT></UNTERSUCHUNGSERGEBNIS>");
    const QString file = writeFile(
        QStringLiteral("taste.xml"),
        QStringLiteral("<TEIS version=\"3.0\">")
            + sample.arg(QStringLiteral("2024-02-01"), QStringLiteral("P-1"), QStringLiteral("herb"),
                         QStringLiteral("gelb"), QStringLiteral("5"))
            + sample.arg(QStringLiteral("2024-02-02"), QStringLiteral("P-2"), QStringLiteral("bitter"),
                         QStringLiteral("braun"), QStringLiteral("6"))
            + QStringLiteral("</TEIS>"));
    const RunOutcome out = run(file);
    EXPECT_FALSE(out.result.Aborted);
    EXPECT_EQ(out.result.NewEvents, 2);
    EXPECT_EQ(out.result.Analyses, 2);
    EXPECT_EQ(out.messages, QStringList{missingColumnHint(QStringLiteral("Taste"))});
    EXPECT_EQ(db->query(QStringLiteral("select M.MessDatum, P.ProbenNr, P.Labor, P.Farbe, A.Messwert from "
                                       "AQX_MeasDate M, AQX_Proben P, AQX_Analysen A where P.DatumID = M.ID and "
                                       "A.DatumID = M.ID order by M.MessDatum")),
              (QList<QStringList>{{"2024-02-01 00:00:00", "P-1", "Labor Nord", "gelb", "5"},
                                  {"2024-02-02 00:00:00", "P-2", "Labor Nord", "braun", "6"}}));
}

TEST_P(Teis3ImportDialog, NestedValuesStayWithTheirSampleAndTheClosingCount)
{
    const QString file = fixture(QStringLiteral("nested.xml"));
    const RunOutcome first = run(file, {QStringLiteral("Fertig...Es wurden 2 Analysenwerte importiert")});
    EXPECT_FALSE(first.listShown) << qPrintable(first.messages.join(QLatin1Char('\n')));
    EXPECT_EQ(db->query(QStringLiteral("select M.MessDatum, A.ParameterID, A.Messwert, P.Labor from AQX_Analysen A, "
                                       "AQX_MeasDate M, AQX_Proben P where A.DatumID=M.ID and P.DatumID=M.ID order by "
                                       "M.MessDatum, A.ParameterID")),
              (QList<QStringList>{{"2024-02-01 08:30:00", "1", "10", "Labor Nord"},
                                  {"2024-02-02 08:30:00", "2", "20", QString::fromUtf8("Labor Süd")}}));
    const RunOutcome second = run(file, {QStringLiteral("Fertig...Es wurden 0 Analysenwerte importiert")});
    EXPECT_TRUE(second.result.ImportRecordRemoved);
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 1);
    EXPECT_EQ(count(QStringLiteral("AQX_Analysen")), 2);
}

TEST_P(Teis3ImportDialog, ARunThatCreatedEventsKeepsItsImportRecord)
{
    // Only a colour: a new event and sample, no analysis.
    const QString file = writeFile(
        QStringLiteral("colour.xml"),
        QStringLiteral("<TEIS version=\"3.0\"><PROBE><PROBENAHMESTELLE>T-1</PROBENAHMESTELLE>"
                       "<UNTERSUCHUNGSSTELLE>L1</UNTERSUCHUNGSSTELLE><ENTNAHMEDATUM>2024-02-01</ENTNAHMEDATUM></PROBE>"
                       "<UNTERSUCHUNGSERGEBNIS><PARAMETER>FAR</PARAMETER><MESSWERTTEXT>braun</MESSWERTTEXT>"
                       "</UNTERSUCHUNGSERGEBNIS></TEIS>"));
    const RunOutcome out = run(file, {QStringLiteral("Fertig...Es wurden 0 Analysenwerte importiert")});
    EXPECT_EQ(out.result.NewEvents, 1);
    EXPECT_FALSE(out.result.ImportRecordRemoved);
    EXPECT_EQ(db->query(QStringLiteral("select M.Import_ID, P.Farbe from AQX_MeasDate M, AQX_Proben P where "
                                       "P.DatumID=M.ID")),
              (QList<QStringList>{{"1", "braun"}}));
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 1);
}

TEST_P(Teis3ImportDialog, SamplesFoundByTheirNumberAndTheMedium)
{
    // An event of well 1 whose sample has the number P-7, at another date.
    db->exec(QStringLiteral("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, Depth) values (5, 1, "
                            "'2024-01-10 09:00:00', '2', 0)"));
    db->exec(QStringLiteral("insert into AQX_Proben (DatumID, ProbenNr) values (5, 'P-7')"));
    const QString file = writeFile(
        QStringLiteral("bynumber.xml"),
        QStringLiteral("<TEIS version=\"3.0\"><PROBE><PROBENAHMESTELLE>T-1</PROBENAHMESTELLE>"
                       "<UNTERSUCHUNGSSTELLE>L1</UNTERSUCHUNGSSTELLE><ENTNAHMEDATUM>2024-02-01</ENTNAHMEDATUM>"
                       "<PROBENUMMER>P-7</PROBENUMMER></PROBE><UNTERSUCHUNGSERGEBNIS><PROBE>.</PROBE>"
                       "<PARAMETER>1020</PARAMETER><MESSWERTTEXT>5</MESSWERTTEXT></UNTERSUCHUNGSERGEBNIS></TEIS>"));
    const QString unnumbered = writeFile(
        QStringLiteral("unnumbered.xml"),
        QStringLiteral("<TEIS version=\"3.0\"><PROBE><PROBENAHMESTELLE>T-1</PROBENAHMESTELLE>"
                       "<UNTERSUCHUNGSSTELLE>L1</UNTERSUCHUNGSSTELLE><ENTNAHMEDATUM>2024-02-01</ENTNAHMEDATUM></PROBE>"
                       "<UNTERSUCHUNGSERGEBNIS><PARAMETER>1020</PARAMETER><MESSWERTTEXT>5</MESSWERTTEXT>"
                       "</UNTERSUCHUNGSERGEBNIS></TEIS>"));
    const struct {
        int identifier;
        int medium;
        bool numbered;
        const char* expected; // event of the value, its medium
    } cases[] = {
        {1, 0, true, "6|0"},  // groundwater: the soil event is not the sample's
        {1, 1, true, "5|2"},  // soil by number: the event of another date
        {0, 1, true, "7|2"},  // soil by date: a new event
        {1, 1, false, "7|2"}, // by number without one: by date and depth
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        db->exec(QStringLiteral("delete from AQX_Analysen"));
        run(c.numbered ? file : unnumbered, {QStringLiteral("Fertig...Es wurden 1 Analysenwerte importiert")},
            c.identifier, c.medium);
        EXPECT_EQ(db->query(QStringLiteral("select A.DatumID, M.Logger from AQX_Analysen A, AQX_MeasDate M where "
                                           "A.DatumID=M.ID")),
                  (QList<QStringList>{QString::fromUtf8(c.expected).split(QLatin1Char('|'))}));
    }
}

// The sample's header elements are read by their names: a stray text
// between them, an element the import does not read (empty, or holding
// elements of its own) or a text that reads like an element name shifts
// none of the elements after it.
TEST_P(Teis3ImportDialog, StrayTextsAndUnreadElementsShiftNoHeaderElement)
{
    const QString well = QStringLiteral("<PROBENAHMESTELLE>T-1</PROBENAHMESTELLE>");
    const QString lab = QStringLiteral("<UNTERSUCHUNGSSTELLE>L1</UNTERSUCHUNGSSTELLE>");
    const QString date = QStringLiteral("<ENTNAHMEDATUM>2024-02-01 10:15:00</ENTNAHMEDATUM>");
    const QString number = QStringLiteral("<PROBENUMMER>P-7</PROBENUMMER>");
    const QString keyword = QStringLiteral("<STICHWORT>Pumpprobe</STICHWORT>");
    const QString headers[] = {
        well + lab + date + QStringLiteral("###") + number + keyword,
        QStringLiteral("###") + well + QStringLiteral("#") + lab + date + number + keyword,
        well + QStringLiteral("<ORT><NAME>Feld</NAME>am Bach</ORT>") + lab + date + number
            + QStringLiteral("<BEMERKUNG></BEMERKUNG>#") + keyword,
        well + lab + date + QStringLiteral("PROBENUMMER") + number + QStringLiteral("STICHWORT") + keyword,
    };
    for (const QString& header : headers) {
        SCOPED_TRACE(header.toStdString());
        for (const char* table : {"AQX_Analysen", "AQX_Proben", "AQX_MeasDate", "AQX_Imports"})
            db->exec(QStringLiteral("delete from ") + QLatin1String(table));
        const QString file = writeFile(QStringLiteral("stray.xml"),
                                       QStringLiteral("<TEIS version=\"3.0\"><PROBE>") + header
                                           + QStringLiteral("</PROBE><UNTERSUCHUNGSERGEBNIS><PARAMETER>1020</PARAMETER>"
                                                            "<MESSWERTTEXT>5</MESSWERTTEXT></UNTERSUCHUNGSERGEBNIS>"
                                                            "</TEIS>"));
        const RunOutcome out = run(file, {QStringLiteral("Fertig...Es wurden 1 Analysenwerte importiert")});
        EXPECT_FALSE(out.listShown) << qPrintable(out.messages.join(QLatin1Char('\n')));
        EXPECT_EQ(db->query(QStringLiteral("select M.MesstellenID, M.MessDatum, P.ProbenNr, P.SampleDescription, "
                                           "P.Labor, A.Messwert from AQX_MeasDate M, AQX_Proben P, AQX_Analysen A "
                                           "where P.DatumID=M.ID and A.DatumID=M.ID")),
                  (QList<QStringList>{{"1", "2024-02-01 10:15:00", "P-7", "Pumpprobe", "Labor Nord", "5"}}));
    }
}

// Texts split by CDATA sections or comments are read whole: the sample's
// well, date, number and description and its value's parameter and value
// text reach the database as the file means them.
TEST_P(Teis3ImportDialog, TextsSplitByCdataOrCommentsAreReadWhole)
{
    const struct {
        const char* name;
        const char* header;
        const char* value; // the inner part of UNTERSUCHUNGSERGEBNIS
    } cases[] = {
        {"CDATA",
         "<PROBENAHMESTELLE>T-<![CDATA[1]]></PROBENAHMESTELLE><ENTNAHMEDATUM><![CDATA[2024-02-01]]> 10:15:00"
         "</ENTNAHMEDATUM><PROBENUMMER>P-<![CDATA[7]]></PROBENUMMER><STICHWORT><![CDATA[Pump]]>probe</STICHWORT>",
         "<PARAMETER><![CDATA[1020]]></PARAMETER><MESSWERTTEXT>1<![CDATA[2]]>,5</MESSWERTTEXT>"},
        {"comments",
         "<PROBENAHMESTELLE>T-<!-- Feld -->1</PROBENAHMESTELLE><ENTNAHMEDATUM>2024-02-01<!-- MEZ --> 10:15:00"
         "</ENTNAHMEDATUM><PROBENUMMER>P<!-- x -->-7</PROBENUMMER><STICHWORT>Pump<!-- x -->probe</STICHWORT>",
         "<PARAMETER>10<!-- x -->20</PARAMETER><MESSWERTTEXT>12<!-- x -->,5</MESSWERTTEXT>"},
        {"both",
         "<PROBENAHMESTELLE>\r\n  <![CDATA[T-1]]><!-- x -->\r\n</PROBENAHMESTELLE>"
         "<ENTNAHMEDATUM>2024-02-01 10:15:00</ENTNAHMEDATUM><PROBENUMMER><!-- x -->P-<![CDATA[7]]></PROBENUMMER>"
         "<STICHWORT><![CDATA[Pump]]><!-- x -->probe</STICHWORT>",
         "<PARAMETER>1020</PARAMETER><MESSWERTTEXT><![CDATA[1]]><!-- x -->2,<![CDATA[5]]></MESSWERTTEXT>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"AQX_Analysen", "AQX_Proben", "AQX_MeasDate", "AQX_Imports"})
            db->exec(QStringLiteral("delete from ") + QLatin1String(table));
        const QString file = writeFile(QStringLiteral("split.xml"),
                                       QStringLiteral("<TEIS version=\"3.0\"><PROBE>") + QString::fromUtf8(c.header)
                                           + QStringLiteral("<UNTERSUCHUNGSSTELLE>L1</UNTERSUCHUNGSSTELLE></PROBE>"
                                                            "<UNTERSUCHUNGSERGEBNIS>")
                                           + QString::fromUtf8(c.value)
                                           + QStringLiteral("</UNTERSUCHUNGSERGEBNIS></TEIS>"));
        const RunOutcome out = run(file, {QStringLiteral("Fertig...Es wurden 1 Analysenwerte importiert")});
        EXPECT_FALSE(out.listShown) << qPrintable(out.messages.join(QLatin1Char('\n')));
        EXPECT_EQ(db->query(QStringLiteral("select M.MesstellenID, M.MessDatum, P.ProbenNr, P.SampleDescription, "
                                           "P.Labor, A.ParameterID, A.Messwert from AQX_MeasDate M, AQX_Proben P, "
                                           "AQX_Analysen A where P.DatumID=M.ID and A.DatumID=M.ID")),
                  (QList<QStringList>{{"1", "2024-02-01 10:15:00", "P-7", "Pumpprobe", "Labor Nord", "1", "12.5"}}));
    }
}

TEST_P(Teis3ImportDialog, RefusedWritesLeaveTheirLine)
{
    // One value of well 1 ("GWM 1").
    const QString file = writeFile(
        QStringLiteral("one.xml"),
        QStringLiteral("<TEIS version=\"3.0\"><PROBE><PROBENAHMESTELLE>T-1</PROBENAHMESTELLE>"
                       "<UNTERSUCHUNGSSTELLE>L1</UNTERSUCHUNGSSTELLE><ENTNAHMEDATUM>2024-02-01</ENTNAHMEDATUM></PROBE>"
                       "<UNTERSUCHUNGSERGEBNIS><PARAMETER>1020</PARAMETER><MESSWERTTEXT>5</MESSWERTTEXT>"
                       "</UNTERSUCHUNGSERGEBNIS></TEIS>"));
    const struct {
        const char* table;
        const char* op;
        bool secondRun;       // refused on a run that finds everything there
        const char* message;  // the beginning of the only message
        int analyses;         // values of the refused run
        bool recordRemoved;
        int records;          // import records afterwards
    } cases[] = {
        {"AQX_MeasDate", "INSERT", false,
         "Fehler: Der Messtermin 01.02.2024 der Messstelle \"GWM 1\" konnte nicht angelegt werden (", 0, true, 0},
        // The value still belongs to the event; the laboratory has no row.
        {"AQX_Proben", "INSERT", false,
         "Fehler: Die Probe zum Messtermin 01.02.2024 der Messstelle \"GWM 1\" konnte nicht angelegt werden (", 1,
         false, 1},
        // A record that stays is never reported as removed.
        {"AQX_Imports", "DELETE", true, "Fehler: Der Eintrag dieses Imports (ID ", 0, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        for (const char* table : {"AQX_Analysen", "AQX_Proben", "AQX_MeasDate", "AQX_Imports"})
            db->exec(QStringLiteral("delete from ") + QLatin1String(table));
        if (c.secondRun)
            run(file, {QStringLiteral("Fertig...Es wurden 1 Analysenwerte importiert")});
        refuse(QStringLiteral("refuse_write"), QLatin1String(c.table), QLatin1String(c.op), QStringLiteral("1=1"));
        const RunOutcome out = run(file);
        db->exec(QStringLiteral("DROP TRIGGER refuse_write") + (GetParam() == DbKind::SQLite
                                                                    ? QString()
                                                                    : QStringLiteral(" ON ") + QLatin1String(c.table)));
        if (GetParam() == DbKind::Postgres)
            db->exec(QStringLiteral("DROP FUNCTION refuse_write_fn()"));
        ASSERT_EQ(out.messages.size(), 1) << qPrintable(out.messages.join(QLatin1Char('\n')));
        EXPECT_TRUE(out.messages.front().startsWith(QString::fromUtf8(c.message))) << qPrintable(out.messages.front());
        EXPECT_TRUE(out.messages.front().contains(QLatin1String("refused"))) << qPrintable(out.messages.front());
        EXPECT_EQ(out.result.Analyses, c.analyses);
        EXPECT_EQ(out.result.ImportRecordRemoved, c.recordRemoved);
        EXPECT_EQ(count(QStringLiteral("AQX_Imports")), c.records);
    }
}

TEST_P(Teis3ImportDialog, RunsThatCannotStartLeaveNoImportRecord)
{
    // A damaged file and a missing one: a German error naming it.
    const QString broken = fixture(QStringLiteral("broken.xml"));
    const QString missing = FExeDir.filePath(QStringLiteral("fehlt.xml"));
    const QString texts[] = {QStringLiteral("Die Datei \"%1\" ist keine gültige XML-Datei (Zeile 4").arg(broken),
                             QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden").arg(missing)};
    const QString files[] = {broken, missing};
    for (int i = 0; i < 2; ++i) {
        ScriptedInteraction ui;
        ui.expectMessage(texts[i], mrOk, mtError);
        TFrm_Teis3Import dlg;
        dlg.edImportFile->SetFileName(files[i]);
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_TRUE(dlg.btnStart->isEnabled());
        EXPECT_TRUE(dlg.btnClose->isEnabled());
    }
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);
    EXPECT_FALSE(TImportRun::Running());
}

// Files without a sample: an empty file and files of bytes are no XML and are
// refused with the XML error; a document without samples, in ANSI or in
// UTF-16, says that it held nothing to import and keeps no import record.
TEST_P(Teis3ImportDialog, FilesWithoutRecordsSaySo)
{
    const QString name = QStringLiteral("leer.xml");
    for (const auto& f : labimporttest::noRecordFiles(QStringLiteral("<TEIS version=\"3.0\"></TEIS>"))) {
        SCOPED_TRACE(f.kind);
        const QString file = labimporttest::writeNoRecordFile(FExeDir.path(), name, f);
        const bool noXml = f.is("empty") || f.noText();
        ScriptedInteraction ui;
        if (noXml)
            ui.expectMessage(QStringLiteral("Die Datei \"%1\" ist keine gültige XML-Datei").arg(file), mrOk, mtError);
        TFrm_Teis3Import dlg;
        dlg.edImportFile->SetFileName(file);
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        EXPECT_EQ(ui.pending(), 0);
        if (noXml) {
            EXPECT_TRUE(ui.messageLists().empty());
        } else {
            ASSERT_EQ(ui.messageLists().size(), 1u);
            EXPECT_EQ(ui.messageLists().front().lines, f.messages(name));
        }
    }
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);
}

TEST_P(Teis3ImportDialog, StartAndCloseStayDisabledWhileTheRunProcessesEventsAndTheRememberedChoices)
{
    WatchingInteraction ui;
    ui.expectMessage(QStringLiteral("Fertig...Es wurden 2 Analysenwerte importiert"), mrOk);
    {
        TFrm_Teis3Import dlg;
        int seen = 0;
        ui.onProcess = [&] {
            ++seen;
            EXPECT_FALSE(dlg.btnStart->isEnabled());
            EXPECT_FALSE(dlg.btnClose->isEnabled());
            // Closing while the run goes on is refused.
            dlg.reject();
            EXPECT_EQ(dlg.result(), 0);
        };
        dlg.edImportFile->SetFileName(fixture(QStringLiteral("nested.xml")));
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        ui.onProcess = nullptr;
        EXPECT_GE(seen, 2);
        dlg.btnClose->click();
    }
    EXPECT_EQ(ui.pending(), 0);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, QStringLiteral("Software\\Corvane\\Orvilex"),
                            QStringLiteral("TEIS_Zuordnungsdatei")),
              workbook);
    TFrm_Teis3Import again;
    again.FormShow();
    EXPECT_EQ(again.edRelationFile->FileName(), workbook);
    EXPECT_FALSE(again.ImportInitialDir().isEmpty());
}

// The well's last sampling date after each run of the same file, written
// by the date update after the run.
TEST_P(Teis3ImportDialog, LastSamplingDateMovesOnlyForward)
{
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2024-03-15 10:00:00"),
                                    [&] { run(fixture(QStringLiteral("sample.xml"))); });
}

INSTANTIATE_TEST_SUITE_P(Db, Teis3ImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
