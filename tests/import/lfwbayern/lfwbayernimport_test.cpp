// The LfW Bayern import: the reader on lines in memory (data block, value
// walk, sampling time written minutes first, sample kinds), and the run
// against fresh SQLite and PostgreSQL projects (tests/data/lfwbayern): the
// rows written from a sample file, its messages, and a second run that
// writes nothing new.

#include "import/gui/labimporttestsupport.h"
#include "import/common/importmessages.h"
#include "import/lfwbayern/lfwbayernimport.h"
#include "import/lfwbayern/lfwbayernreader.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <gtest/gtest.h>

using testsupport::DbKind;

namespace {

// Reader tests feed TLfwBayernReader lists of lines and check the samples, values, hints and
// problems it returns, with no project behind it. The LfwBayernImportDb tests go the whole way: a
// data file and a relations workbook are written or looked up, TLfwBayernImport::Run reads both,
// and the tables are queried for what it left. Some of them install a refusal on a table first, so
// that a write fails at a chosen place. Line indexes in the reader's records count from 0, while
// the German messages count from 1, so index 16 is reported as "Zeile 17".
TEST(LfwBayernReader, DataBlockSamplesAndValueWalk)
{
    // The header and the block marker are in lower case here and upper case in the next test; both
    // must be accepted. The first P line stands before the block marker and must give no sample.
    // The laboratory has to be the twelfth line, index 11, so the nine filler strings cannot be
    // shortened without moving it.
    const QStringList lines = {
        QStringLiteral("#/datenaustausch"),
        QStringLiteral("P\tX-0\tGW\t01.01.2024\t\t\tOUT\tvor dem Block"),
        "3", "4", "5", "6", "7", "8", "9", "10", "11",
        QStringLiteral("LABOR: Labor Nord :x"),
        QStringLiteral("<datei:daten:asc:7>"),
        QStringLiteral("P\t S-1 \tOW\t02.03.2024\t05:14\t\tK1\tBrunnen 1"),
        QStringLiteral("W\t0250\t\t<\t0,05"),
        QStringLiteral("B\tBemerkung"),
        QString(),
        QStringLiteral("W\t0260\t\t\t12,5"),
        QStringLiteral("P\t\tZZ\t03.03.2024\t\t\tK2\tBrunnen 2"),
        QStringLiteral("W\t0250\t\tN\t1"),
        QStringLiteral("<DATEI:ENDE>"),
        QStringLiteral("W\t0260\t\t\t77"),
    };
    const TLfwBayernFile f = TLfwBayernReader::Read(lines);
    ASSERT_TRUE(f.Valid);
    // The name is the trimmed text between the two colons of "LABOR: Labor Nord :x"; the rest
    // after the second colon is dropped.
    EXPECT_EQ(f.Lab, "Labor Nord");
    ASSERT_EQ(f.Samples.size(), 2);
    const TLfwBayernSample& a = f.Samples[0];
    // Index 13 is the S-1 line: twelve header lines take 0 to 11 and the block marker takes 12.
    EXPECT_EQ(a.LineIndex, 13);
    EXPECT_EQ(a.SampleNo, "S-1");
    EXPECT_EQ(a.WellKey, "K1");
    EXPECT_EQ(a.WellName, "Brunnen 1");
    // The field holds "05:14", which is minute 5 of hour 14 and not a quarter past five.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), a.Date), "02.03.2024 14:05:00");
    // The B line and the empty line between the two W lines are stepped over. Neither ends the
    // sample, so the value at index 17 still belongs to S-1.
    ASSERT_EQ(a.Values.size(), 2);
    EXPECT_EQ(a.Values[0].ParamNo, "0250");
    EXPECT_EQ(a.Values[0].Flag, "<");
    EXPECT_EQ(a.Values[0].ValueText, "0,05");
    EXPECT_EQ(a.Values[1].LineIndex, 17);
    // The end marker ends the last sample's values.
    ASSERT_EQ(f.Samples[1].Values.size(), 1);
    EXPECT_EQ(f.Samples[1].Values[0].Flag, "N");

    // Lines that are skipped by rule raise no problem: the P line before the block, the remark,
    // the empty line and the value after the end marker all stay silent.
    EXPECT_TRUE(f.Problems.isEmpty());
    EXPECT_TRUE(f.LabHint.isEmpty());

    // Without the DATENAUSTAUSCH header the result is invalid, and an empty list must be handled
    // the same way, without touching a first line.
    EXPECT_FALSE(TLfwBayernReader::Read(QStringList{QStringLiteral("P\tx")}).Valid);
    EXPECT_FALSE(TLfwBayernReader::Read(QStringList{}).Valid);
}

// The malformed lines that lose data are named: a stray line (here the rest
// of a value a lone CR split off) ends its sample, and the values after it
// belong to no sample; a header with a line too many puts no laboratory on
// line 12. What is imported stays as the format's rules say.
TEST(LfwBayernReader, MalformedLinesAreNamed)
{
    const QStringList lines = {
        QStringLiteral("#/DATENAUSTAUSCH"), "2", "3", "4", "5", "6", "7", "8", "9", "10", "10a", "11",
        QStringLiteral("LABOR: Labor Nord :x"),
        QStringLiteral("<DATEI:DATEN:ASC:1>"),
        QStringLiteral("P\tS-1\tGW\t02.03.2024\t\t\tK1\tBrunnen 1"),
        QStringLiteral("W\t0250\t\t\t12"),
        QStringLiteral(",5"),
        QStringLiteral("W\t0260\t\t\t3"),
        QStringLiteral("W\t0270\t\t\t4"),
        QStringLiteral("P\tS-2\tGW\t03.03.2024\t\t\tK1\tBrunnen 1"),
        QStringLiteral("W\t0250\t\t\t1"),
    };
    const TLfwBayernFile f = TLfwBayernReader::Read(lines);
    ASSERT_EQ(f.Samples.size(), 2);
    // S-1 keeps only the value read before the stray line. The next P line opens a sample again,
    // so S-2 collects its value normally.
    EXPECT_EQ(f.Samples[0].Values.size(), 1);
    EXPECT_EQ(f.Samples[1].Values.size(), 1);
    EXPECT_EQ(f.Lab, "");
    // The laboratory hint is kept apart from Problems, because a missing laboratory costs no
    // sample or value.
    EXPECT_EQ(f.LabHint, "Zeile 12: \"11\" nennt kein Labor, die Proben werden ohne Labor importiert");
    EXPECT_EQ(f.Problems,
              (QStringList{QStringLiteral("Zeile 17: Die Zeile \",5\" beendet die Probe \"S-1\""),
                           QString::fromUtf8("Zeile 18: Der Wert gehört zu keiner Probe, er wurde nicht importiert"),
                           QString::fromUtf8("Zeile 19: Der Wert gehört zu keiner Probe, er wurde nicht importiert")}));
}

// The sampling time is written minutes first; a time that is none leaves
// midnight and says so. A date whose year lost digits is no date.
TEST(LfwBayernReader, SamplingTimeAndKinds)
{
    // Each row gives the date and time fields as they stand in the file. "30:14" becomes 14:30,
    // and "00:24" is accepted as the end of the day and rolls over to midnight of 03.03., while
    // "30:24" is past it and counts as unreadable. An empty time is no error. When the date itself
    // is invalid the result is 0 and the time is not reported, even where it could be read.
    const struct {
        const char* date;
        const char* time;
        const char* expected; // empty: no date
        bool timeUnreadable;
    } dates[] = {
        {"02.03.2024", "30:14", "02.03.2024 14:30:00", false},
        {"02.03.2024", "05:14", "02.03.2024 14:05:00", false},
        {"02.03.2024", "", "02.03.2024 00:00:00", false},
        {"02.03.2024", "x:14", "02.03.2024 00:00:00", true},
        {"02.03.2024", "30:", "02.03.2024 00:00:00", true},
        {"02.03.2024", "30", "02.03.2024 00:00:00", true},
        {"02.03.2024", "00:24", "03.03.2024 00:00:00", false}, // the end of the day
        {"02.03.2024", "30:24", "02.03.2024 00:00:00", true},
        {"02.03.2024", "60:14", "02.03.2024 00:00:00", true},
        {"02.03.2024", "-5:14", "02.03.2024 00:00:00", true},
        {"31.02.2024", "30:14", "", false},
        {"", "30:14", "", false},
        {"14:30", "", "", false},
        {"02.03.202", "30:14", "", false},
        {"02.03.24", "30:14", "", false},
        {"02.03", "30:14", "", false},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(std::string(d.date) + " " + d.time);
        // The flag starts as the opposite of what is expected, so a ParseDate that forgets to set
        // it fails in each row.
        bool timeUnreadable = !d.timeUnreadable;
        const TDateTime v =
            TLfwBayernReader::ParseDate(QString::fromUtf8(d.date), QString::fromUtf8(d.time), &timeUnreadable);
        // Only the first character is tested: an empty expected string means no date, which
        // ParseDate returns as 0.
        if (*d.expected == 0)
            EXPECT_EQ(v, 0);
        else
            EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), v), d.expected);
        EXPECT_EQ(timeUnreadable, d.timeUnreadable);
    }
    // Known codes are translated and others come back unchanged. The lookup is case-sensitive, so
    // "gw" stays "gw" although "GW" is a known kind in the database test.
    EXPECT_EQ(TLfwBayernReader::SampleKind(QStringLiteral("OW")), QString::fromUtf8("Oberflächenwasser"));
    EXPECT_EQ(TLfwBayernReader::SampleKind(QStringLiteral("SW")), "Sickerwasserprobe");
    EXPECT_EQ(TLfwBayernReader::SampleKind(QStringLiteral("gw")), "gw");
}

// The default relations: each sheet has a heading row and then pairs from the laboratory's key to
// the project's name. 0260 and 0261 both lead to Cl, so two external keys may share one parameter.
// The order of the sheets matters, because a later test adds rows to PARAMETER as sheets[1].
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

// Each test gets its project from the base class; this class adds the folder of the fixtures, a
// writer for small data files and one call that runs the import.
class LfwBayernImportDb : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/lfwbayern"); }

    // A file of the given bytes in the test's folder.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // The stream is closed when f goes out of scope at the return, so the bytes are on disk
        // before the caller hands the path to the import. The check on open is an EXPECT because
        // an ASSERT cannot be used in a function that returns a value.
        const QString path = FExeDir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Runs the import once and replaces the caller's messages with those of this run. Nothing is
    // asserted here, so tests can check a refused or aborted run as well as a finished one.
    TLfwBayernImportResult run(const QString& file, QStringList& messages,
                               const labimporttest::Sheets& sheets = WorkbookRows)
    {
        // The workbook is written anew for each call under the same name, so a run sees exactly
        // the sheets passed to it.
        const QString workbook = FExeDir.filePath(QStringLiteral("lfw_relations.xlsx"));
        labimporttest::writeWorkbook(workbook, sheets);
        // A new collector for each run keeps the messages of a first import out of the list of a
        // second.
        TImportMessages msg;
        NullProgress progress;
        const TLfwBayernImportResult r =
            TLfwBayernImport::Run({file, workbook}, *DM, *SampleImportExport, msg, progress);
        messages = msg.Lines();
        return r;
    }
};

TEST_P(LfwBayernImportDb, SampleFileThenAgainWritesNothingNew)
{
    const QString file = fixture(QStringLiteral("sample.mng"));
    QStringList messages;
    const TLfwBayernImportResult first = run(file, messages);
    // A failed state stops the test here, with the messages as the explanation, before the queries
    // below produce a row of follow-up failures.
    ASSERT_EQ(first.State, TLfwBayernImportResult::Done) << messages.join(QLatin1Char('\n')).toStdString();
    SCOPED_TRACE(messages.join(QLatin1Char('\n')).toStdString());
    EXPECT_FALSE(first.Aborted);
    EXPECT_EQ(first.Samples, 2);
    // The whole list is compared, so order and number count too. An unreadable time, a wrong
    // value, an unknown well and an impossible date are all reported, yet the run ends as Done
    // with two samples.
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("Hinweis: Zeile 25: Die Uhrzeit in \"5:x\" ist nicht lesbar, die Probenahme "
                                          "wird um 00:00 Uhr gespeichert"),
                           QStringLiteral("Fehler: Falscher Messwert (abc)"),
                           QString::fromUtf8("Fehler: Für die Messstelle mit der LfW-Objektkennzahl \"LFW9\" "
                                             "(Unbekannt) wurde in der Zuordnungsdatei keine Bezeichnung aus Aquenta "
                                             "gefunden"),
                           QStringLiteral("Fehler: Falsches Datum (31.02.2024)")}));
    EXPECT_EQ(db->query(QStringLiteral("select ID, MesstellenID, MessDatum, Logger, Marker, Import_ID, Depth from "
                                   "AQX_MeasDate order by ID")),
              (QList<QStringList>{{"1", "1", "2024-03-02 14:30:00", "0", "+", "1", "0"},
                                  {"2", "2", "2024-03-03 00:00:00", "0", "+", "1", "0"}}));
    // Levels come back as numbers, but the pumping rate keeps its text "3,5 l" with comma and
    // unit. The unknown kind "XY" is stored as it came, and fields without a value are NULL rather
    // than empty or 0.
    EXPECT_EQ(db->query(QStringLiteral("select DatumID, Labor, ProbenArt, ProbenNr, LevelBefore, LevelAfter, "
                                   "FoerderRate, Wetter from AQX_Proben order by DatumID")),
              (QList<QStringList>{
                  {"1", QString::fromUtf8("Labor Süd"), "Grundwasserprobe", "A-1", "12.4", "13.9", "3,5 l", "NULL"},
                  {"2", QString::fromUtf8("Labor Süd"), "XY", "NULL", "NULL", "1.5", "NULL", "NULL"}}));
    // Kept in a variable because the second run must leave exactly these rows; a row count alone
    // would miss a value that was overwritten.
    const QList<QStringList> values{{"1", "1", "-0.05", "mg/l", "0", "1"},
                                    {"1", "2", "12.5", "mg/l", "0", "NULL"},
                                    {"1", "9", "7.1", "-", "0", "NULL"},
                                    {"2", "1", "-0.05", "mg/l", "0", "1"}};
    const QString valueQuery = QStringLiteral(
        "select DatumID, ParameterID, Messwert, Einheit, Zusatz, Method_ID from AQX_Analysen order by DatumID, "
        "ParameterID");
    EXPECT_EQ(db->query(valueQuery), values);
    // The last sampling date of each well must follow the newest event written for it.
    EXPECT_EQ(db->query(QStringLiteral("select ID, LetzteBeprobung from AQX_MSStamm order by ID")),
              (QList<QStringList>{{"1", "2024-03-02 14:30:00"}, {"2", "2024-03-03 00:00:00"}}));
    // The log row names the data file by its full path, which differs between machines, so it is
    // built from file. The timestamp is a fixed one and relies on the test's clock being set.
    EXPECT_EQ(imports(), QStringList{QStringLiteral("1|2024-05-06 07:08:09|Lfw Bayern-Import|") + file
                                     + QStringLiteral("|1|Import LfW Bayern")});

    // The same file against the project the first run filled: existing events, samples and values
    // must be recognised, and the counters report only what was newly written.
    const TLfwBayernImportResult second = run(file, messages);
    EXPECT_EQ(second.Samples, 0);
    EXPECT_EQ(second.Values, 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 2);
    EXPECT_EQ(count(QStringLiteral("AQX_Proben")), 2);
    EXPECT_EQ(db->query(valueQuery), values);
}

TEST_P(LfwBayernImportDb, FileWithoutHeaderWritesNothing)
{
    // The sample line is well formed and LFW1 has a relation, so the missing header is the only
    // reason left for refusing the file.
    const QString file = writeFile(QStringLiteral("bad.mng"), "P\tA-1\tGW\t02.03.2024\t\t\tLFW1\tIsarauen\r\n");
    QStringList messages;
    EXPECT_EQ(run(file, messages).State, TLfwBayernImportResult::InvalidFile);
    // The file is rejected before anything remains in the project, not even the log row of the
    // import.
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);
}

TEST_P(LfwBayernImportDb, RefusedSampleStatementStopsTheRunAndUnreadableLevelIsNotWritten)
{
    const QString file = writeFile(QStringLiteral("refused.mng"),
                                   "/DATENAUSTAUSCH\r\n<DATEI:DATEN:ASC:1>\r\n"
                                   "P\tA-1\tGW\t02.03.2024\t\t\tLFW1\tIsarauen\r\n"
                                   "W\t0807\t\t\tabc\r\n"
                                   "W\t0260\t\t\t5\r\n"
                                   "P\tA-2\tGW\t03.03.2024\t\t\tLFW1\tIsarauen\r\n"
                                   "W\t0260\t\t\t6\r\n"
                                   "P\tA-3\tGW\t04.03.2024\t\t\tLFW2\tMoosach\r\n"
                                   "W\t0260\t\t\t7\r\n");
    // The refusal sits on UPDATE because the sample row is first inserted and then filled. It
    // strikes A-2 when its number is set, after its event and its bare row already exist.
    refuse(QStringLiteral("lfw_refuse_sample"), QStringLiteral("AQX_Proben"), QStringLiteral("UPDATE"),
           QStringLiteral("new.ProbenNr = 'A-2'"));
    QStringList messages;
    const TLfwBayernImportResult r = run(file, messages);
    EXPECT_TRUE(r.Aborted);
    // One hint, one field error and the stop; A-3 must add nothing. The size is asserted because
    // the lines below index the list.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], "Hinweis: Die Datei hat keine Zeile 12 mit dem Labor, die Proben werden ohne Labor importiert");
    EXPECT_EQ(messages[1], QString::fromUtf8("Fehler: Zeile 4: Falscher Zahlenwert (abc) für das Probenfeld "
                                             "\"LevelBefore\", das Feld wurde nicht geschrieben"));
    EXPECT_TRUE(messages[2].startsWith("Fehler: Zeile 6: ")) << qPrintable(messages[2]);
    EXPECT_TRUE(messages[2].endsWith("Der Import wurde abgebrochen, die folgenden Zeilen wurden nicht importiert"))
        << qPrintable(messages[2]);
    // What was written before the stop stays, with the well's last date.
    EXPECT_EQ(db->query(QStringLiteral("select DatumID, ProbenNr, LevelBefore from AQX_Proben order by DatumID")),
              (QList<QStringList>{{"1", "A-1", "NULL"}, {"2", "NULL", "NULL"}}));
    // The one value is that of A-1. The run stops before the value of A-2, and A-3 is never
    // reached.
    EXPECT_EQ(count(QStringLiteral("AQX_Analysen")), 1);
    // The date is that of A-2: its event was written, so it counts for the well although its
    // sample row was not completed.
    EXPECT_EQ(db->scalar(QStringLiteral("select LetzteBeprobung from AQX_MSStamm where ID=1")),
              "2024-03-03 00:00:00");
}

// A refused event, sample row or value: each says so with its line, the
// well and date or the parameter, and the database's reason; the run goes
// on to the next sample.
TEST_P(LfwBayernImportDb, RefusedWritesAreReportedAndTheRunGoesOn)
{
    // The counters show how far each refusal reaches. Without an event there is neither sample nor
    // value; without the sample row the event still takes its value, so 2 and 2 are counted; with
    // only the values refused, the samples remain.
    const struct {
        const char* table;
        int samples;
        int values;
        const char* first; // the start of the messages of the two samples
        const char* second;
    } cases[] = {
        {"AQX_MeasDate", 0, 0,
         "Fehler: Zeile 14: Der Messtermin 02.03.2024 der Messstelle \"GWM 1\" konnte nicht angelegt werden (",
         "Fehler: Zeile 16: Der Messtermin 03.03.2024 der Messstelle \"GWM 1\" konnte nicht angelegt werden ("},
        {"AQX_Proben", 2, 2,
         "Fehler: Zeile 14: Die Probe zum Messtermin 02.03.2024 der Messstelle \"GWM 1\" konnte nicht angelegt werden (",
         "Fehler: Zeile 16: Die Probe zum Messtermin 03.03.2024 der Messstelle \"GWM 1\" konnte nicht angelegt werden ("},
        {"AQX_Analysen", 2, 0, "Fehler: Zeile 15: Der Wert von NO3 konnte nicht geschrieben werden (",
         "Fehler: Zeile 17: Der Wert von NO3 konnte nicht geschrieben werden ("},
    };
    const QString file = writeFile(QStringLiteral("refused.mng"),
                                   "/DATENAUSTAUSCH\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\nLABOR: Labor Nord :x\r\n"
                                   "<DATEI:DATEN:ASC:1>\r\n"
                                   "P\tA-1\tGW\t02.03.2024\t\t\tLFW1\tIsarauen\r\n"
                                   "W\t0250\t\t\t5\r\n"
                                   "P\tA-2\tGW\t03.03.2024\t\t\tLFW1\tIsarauen\r\n"
                                   "W\t0250\t\t\t6\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Comparing addresses finds the first element, which works only while c is a reference
        // into the array. The later cases need a new project, since the refusal and the rows of
        // the case before would otherwise still be there.
        if (&c != cases) { // a fresh project for each case
            TearDown();
            SetUp();
            // A fatal failure inside SetUp returns only from SetUp, so it has to be asked for here
            // before the project is used.
            ASSERT_FALSE(HasFatalFailure());
        }
        // The condition is true for any row, so each INSERT into the table fails.
        refuse(QStringLiteral("lfw_refuse"), QString::fromLatin1(c.table), QStringLiteral("INSERT"),
               QStringLiteral("1 = 1"));
        QStringList messages;
        const TLfwBayernImportResult r = run(file, messages);
        EXPECT_FALSE(r.Aborted);
        EXPECT_EQ(r.Samples, c.samples);
        EXPECT_EQ(r.Values, c.values);
        ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('\n')).toStdString();
        // The word "refused" comes from the failing statement and shows that the database's reason
        // was passed on, not just the importer's own text.
        EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(c.first)) && messages[0].contains("refused"))
            << qPrintable(messages[0]);
        EXPECT_TRUE(messages[1].startsWith(QString::fromUtf8(c.second)) && messages[1].contains("refused"))
            << qPrintable(messages[1]);
    }
}

// Values that a parameter row maps to a sample field go into the field by
// its column's kind: a depth, a level or a catalog ID as a number read by
// the import number rules, a text quoted. A text that is no number leaves
// the field empty and a line naming it.
TEST_P(LfwBayernImportDb, SampleFieldsByCaptionTakeNumbersAsNumbers)
{
    labimporttest::Sheets sheets = WorkbookRows;
    // Index 1 is the PARAMETER sheet of the copy; WorkbookRows stays as it is for the other tests.
    // The third cell is the caption of a sample field instead of a parameter name, and the unit
    // cell is left out.
    sheets[1].second.push_back({"P", "0830", "Entnahmebereich"});
    sheets[1].second.push_back({"P", "0831", "Probennehmer"});
    sheets[1].second.push_back({"P", "0832", "Ruhe-Wasserstand"});
    sheets[1].second.push_back({"P", "0833", "Probenmaterial"});
    // A-1 holds readable values, A-2 the harder spellings and A-3 only unreadable ones. "1.234,5"
    // is read as 1234.5 and " 4,0 " as the ID 4, whereas "2,5" is a number but no whole one and
    // therefore no ID.
    const QString file = writeFile(QStringLiteral("fields.mng"),
                                   "/DATENAUSTAUSCH\r\n<DATEI:DATEN:ASC:1>\r\n"
                                   "P\tA-1\tGW\t02.03.2024\t\t\tLFW1\tIsarauen\r\n"
                                   "W\t0830\t\tX\t7,25\r\n"
                                   "W\t0831\t\t\tK. Maier, 2,5 h\r\n"
                                   "W\t0832\t\t\t12.5\r\n"
                                   "W\t0833\t\t\t3\r\n"
                                   "P\tA-2\tGW\t03.03.2024\t\t\tLFW1\tIsarauen\r\n"
                                   "W\t0830\t\t\t1.234,5\r\n"
                                   "W\t0833\t\t\t 4,0 \r\n"
                                   "P\tA-3\tGW\t04.03.2024\t\t\tLFW1\tIsarauen\r\n"
                                   "W\t0830\t\t\t7,2 m\r\n"
                                   "W\t0832\t\t\tabc\r\n"
                                   "W\t0833\t\t\t2,5\r\n");
    QStringList messages;
    const TLfwBayernImportResult r = run(file, messages, sheets);
    ASSERT_EQ(r.State, TLfwBayernImportResult::Done);
    // A-3 counts as a sample although none of its three fields could be written.
    EXPECT_EQ(r.Samples, 3);
    // The sampler's text keeps its commas unchanged, while "7,25" becomes 7.25. The flag "X" in
    // front of the depth has no effect on it.
    EXPECT_EQ(db->query(QStringLiteral("select ProbenNr, EntnahmeTiefe, ProbenNehmer, LevelBefore, Material_ID from "
                                   "AQX_Proben order by DatumID")),
              (QList<QStringList>{{"A-1", "7.25", "K. Maier, 2,5 h", "12.5", "3"},
                                  {"A-2", "1234.5", "NULL", "NULL", "4"},
                                  {"A-3", "NULL", "NULL", "NULL", "NULL"}}));
    // The first message is left out: it concerns the laboratory, which this short header does not
    // name. The other three belong to A-3, one for each field, and name the column's field rather
    // than the caption in the workbook.
    EXPECT_EQ(messages.mid(1),
              (QStringList{
                  QString::fromUtf8("Fehler: Zeile 12: Falscher Zahlenwert (7,2 m) für das Probenfeld \"Entnahmetiefe\", "
                                    "das Feld wurde nicht geschrieben"),
                  QString::fromUtf8("Fehler: Zeile 13: Falscher Zahlenwert (abc) für das Probenfeld \"LevelBefore\", "
                                    "das Feld wurde nicht geschrieben"),
                  QString::fromUtf8("Fehler: Zeile 14: Falscher Zahlenwert (2,5) für das Probenfeld \"Material_ID\", "
                                    "das Feld wurde nicht geschrieben")}));
}

// Each database test runs once per database against the same expected texts, so both must return
// dates, numbers and NULL in the same form.
INSTANTIATE_TEST_SUITE_P(Db, LfwBayernImportDb, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
