// The shared export pieces: number and date texts, the date range and its SQL
// condition, field cleaning, the text writer, the message collector and the
// walk over the selected wells, and the rows of a well's events read at once.

#include "export/common/exportdaterange.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportwellwalk.h"
#include "export/common/textexportwriter.h"
#include "export/common/welleventrows.h"
#include "db/betteradodataset.h"
#include "platform/ado/adoconnection.h"
#include "export/exporttesting.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QTemporaryDir>

using namespace exporttest;

namespace {

// Calls with two arguments go by the default settings, which write a decimal comma; the last two
// checks cover settings passed in and values with too many digits.
TEST(ExportFormat, FixedValues)
{
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // Rounding happens before the text is built, which is what drops the binary noise of 0.1 + 0.2
    // and the sign of -0.0001. In the long value the 14 digits are used up by the integer part, so
    // the ,5 rounds it up to ...235 and the one decimal asked for is filled with 0.
    const Case cases[] = {
        {12.5, 1, "12,5"},
        {-0.05, 2, "-0,05"},
        {1234567.891, 3, "1234567,891"}, // no thousands separators
        {-0.0001, 2, "0,00"},            // no "-0,00"
        {0.1 + 0.2, 1, "0,3"},
        {2.675, 0, "3"},
        {12345678901234.5, 1, "12345678901235,0"}, // 14 significant digits
        {0, 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixedValue(c.value, c.decimals), QString::fromUtf8(c.expected)) << c.value;
    // The decimal mark follows the settings handed in: the same 12.5 that gives "12,5" above has a
    // point here.
    EXPECT_EQ(FormatFixedValue(12.5, 1, 14, TFormatSettings::English()), "12.5");
    // 1e20 has 21 digits before the decimal mark, so the result is the plain FloatToStr text and
    // the 2 decimals asked for have no effect.
    EXPECT_EQ(FormatFixedValue(1e20, 2), FloatToStr(1e20)); // beyond the precision
}

// Without a number of decimals the value decides: 45 gets no decimal mark at all, 0.125 keeps its
// three places.
TEST(ExportFormat, AutomaticDecimals)
{
    struct Case {
        double value;
        const char* expected;
    };
    for (const Case& c : {Case{12.5, "12,5"}, Case{0.05, "0,05"}, Case{45, "45"}, Case{-1.5, "-1,5"}, Case{0.125, "0,125"}})
        EXPECT_EQ(FormatAutoValue(c.value), QString::fromUtf8(c.expected)) << c.value;
}

TEST(ExportFormat, DatesAndTimes)
{
    const TDateTime midnight = EncodeDate(2010, 5, 3);
    const TDateTime afternoon = EncodeDateTime(2010, 5, 3, 14, 30, 59);
    EXPECT_EQ(FormatExportDate(afternoon), "03.05.2010");
    // Seconds are cut off, not rounded: 14:30:59 stays 14:30.
    EXPECT_EQ(FormatExportTime(afternoon, true), "14:30");
    // With the flag set, a time of exactly midnight is written as noon; without it the text is
    // 00:00. One minute past midnight is already written as it is, as the 00:01 check shows.
    EXPECT_EQ(FormatExportTime(midnight, true), "12:00");
    EXPECT_EQ(FormatExportTime(midnight, false), "00:00");
    EXPECT_EQ(FormatExportTime(EncodeDateTime(2010, 5, 3, 0, 1, 0), true), "00:01");
    TFormatSettings fs = TFormatSettings::German();
    fs.TimeSeparator = u'.';
    fs.DateSeparator = u'/';
    EXPECT_EQ(FormatExportTime(afternoon, true, fs), "14.30");
    // Years below 1000 are filled to four digits, so the text keeps its fixed length of ten
    // characters.
    EXPECT_EQ(FormatExportDate(EncodeDate(987, 12, 1)), "01.12.0987");
}

TEST(ExportFormat, CleanFieldTextKeepsOneRecordPerLine)
{
    // Each replaced character gives one blank of its own, so CR LF leaves two between b and c. The
    // delimiter is the one passed in: with '|' the semicolon of the next check stays.
    EXPECT_EQ(CleanFieldText("a;b\r\nc\td", u';'), "a b  c d");
    EXPECT_EQ(CleanFieldText("a|b;c", u'|'), "a b;c");
    EXPECT_EQ(CleanFieldText("Süd", u';'), "Süd");
}

TEST(ExportDateRange, Check)
{
    // An empty expected text stands for a range that passes; otherwise Check returns the message
    // itself.
    struct Case {
        const char* name;
        TDateTime start, end;
        QString expected;
    };
    const TDateTime may1 = EncodeDate(2010, 5, 1), may31 = EncodeDate(2010, 5, 31);
    // A date of 0 counts as not given and is reported before any order is looked at. The order is
    // judged by whole days: in "one day, times differ" the start is 18:00 and the end 06:00 of the
    // same day, and the range still passes.
    const Case cases[] = {
        {"both", may1, may31, QString()},
        {"one day", may31, may31, QString()},
        {"one day, times differ", may31 + 0.75, may31 + 0.25, QString()},
        {"no start", 0, may31, DateRangeMissingText()},
        {"no end", may1, 0, DateRangeMissingText()},
        {"none", 0, 0, DateRangeMissingText()},
        {"start after end", may31, may1, DateRangeOrderText()},
    };
    for (const Case& c : cases) {
        TExportDateRange r{c.start, c.end};
        EXPECT_EQ(r.Check(), c.expected) << c.name;
    }
}

// The limits exist twice, as SQL text and as Contains; both are checked on the same range so that
// a row picked by the query and one tested in memory are judged alike.
TEST(ExportDateRange, BoundsAndConditions)
{
    const TExportDateRange r{EncodeDate(2010, 5, 1), EncodeDate(2010, 5, 31)};
    struct Case {
        TDateRangeBound bound;
        const char* format;
        const char* condition;
    };
    // WholeEndDay moves the end to the next midnight and excludes it, so 31 May becomes "< 1 June"
    // and every time on the 31st is in. BeforeEnd excludes the end day altogether. EndPlusFraction
    // keeps an inclusive limit late on the end day, so an event at 23:59:55 falls outside. The
    // format decides how the date literal is written: SQLite gets the time part even at midnight,
    // PostgreSQL leaves it out there, Access uses # marks.
    const Case cases[] = {
        {TDateRangeBound::WholeEndDay, "SQLITE", "M.MessDatum >= '2010-05-01 00:00:00' and M.MessDatum < '2010-06-01 00:00:00'"},
        {TDateRangeBound::WholeEndDay, "POSTGRESQL", "M.MessDatum >= '2010-05-01' and M.MessDatum < '2010-06-01'"},
        {TDateRangeBound::WholeEndDay, "MSACCESS", "M.MessDatum >= #2010-05-01# and M.MessDatum < #2010-06-01#"},
        {TDateRangeBound::BeforeEnd, "POSTGRESQL", "M.MessDatum >= '2010-05-01' and M.MessDatum < '2010-05-31'"},
        {TDateRangeBound::EndPlusFraction, "POSTGRESQL",
         "M.MessDatum >= '2010-05-01' and M.MessDatum <= '2010-05-31 23:59:51'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.SqlCondition("M.MessDatum", c.bound, c.format), QString::fromUtf8(c.condition)) << c.format;

    struct Moment {
        TDateTime t;
        bool inWholeEndDay;
        bool inBeforeEnd;
    };
    // The moments lie directly at the limits, one second before a midnight or on it. The two
    // bounds differ just on the end day: 31 May 00:00 and 23:59:59 are in for WholeEndDay and out
    // for BeforeEnd.
    const Moment moments[] = {
        {EncodeDateTime(2010, 4, 30, 23, 59, 59), false, false},
        {EncodeDate(2010, 5, 1), true, true},
        {EncodeDateTime(2010, 5, 30, 23, 59, 59), true, true},
        {EncodeDate(2010, 5, 31), true, false},
        {EncodeDateTime(2010, 5, 31, 23, 59, 59), true, false},
        {EncodeDate(2010, 6, 1), false, false},
    };
    for (const Moment& m : moments) {
        EXPECT_EQ(r.Contains(m.t, TDateRangeBound::WholeEndDay), m.inWholeEndDay) << FormatDateTime("c", m.t).toStdString();
        EXPECT_EQ(r.Contains(m.t, TDateRangeBound::BeforeEnd), m.inBeforeEnd) << FormatDateTime("c", m.t).toStdString();
    }
}

TEST(TextExportWriter, WritesWindows1252WithCrLfAndReplacesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    // The old content is longer than the new one, so a write that did not cut the file would leave
    // a visible rest.
    writeBytes(path, "alter Inhalt, länger als der neue\r\n");
    TTextExportWriter w;
    w.Add("MS_NR;Wert");
    // The semicolon inside the first field becomes a blank next to the one already there, hence
    // two blanks in "Süd  alt"; CR LF before the euro sign gives two as well.
    w.AddFields({"Süd; alt", "µg/l\r\n€"}, u';');
    w.SaveToFile(path);
    // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
    // and the d of "Süd" is one.
    EXPECT_EQ(readBytes(path), QByteArray("MS_NR;Wert\r\nS\xFC" "d  alt;\xB5g/l  \x80\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"}); // no temporary file left
}

// No data text splits a record or changes in silence: a field that held the
// delimiter, a line break or a tab, and a text Windows-1252 cannot hold
// (written as "?"), each leave one note naming the text as written and the
// well, once per text.
TEST(TextExportWriter, NotesEveryTextItChanges)
{
    TExportMessages m;
    TTextExportWriter w;
    // Notes go to the collector as the texts are added, not when the file is saved; this test
    // never saves.
    w.SetNotes(&m);
    w.SetWell("GW-1");
    w.AddFields({"a|b", QString::fromUtf8("Łódź"), "ok"}, u'|');
    // The same text for the same well again: the line is written, but no second note appears.
    w.AddFields({"a|b"}, u'|');
    // Field cleans and notes a single text and returns it without adding a line, which is why "47
    // 11" is missing from Lines below.
    EXPECT_EQ(w.Field("47\n11"), "47 11");
    w.SetWell(QString());
    // A finished line passed to Add is noted as a whole, tags included. The ó exists in
    // Windows-1252 and stays, while Ł and ź become "?". With the well cleared, the note is built
    // with an empty well name.
    w.Add(QString::fromUtf8("<ORT>Łódź</ORT>"));
    EXPECT_EQ(w.Lines(), QStringList({"a b|?ód?|ok", "a b", "<ORT>?ód?</ORT>"}));
    EXPECT_EQ(m.Lines(),
              QStringList({
                  TRunMessages::HintPrefix() + TTextExportWriter::SeparatorsReplacedText("a b", "GW-1"),
                  TRunMessages::HintPrefix() + TTextExportWriter::NotInCodePageText("?ód?", "GW-1"),
                  TRunMessages::HintPrefix() + TTextExportWriter::SeparatorsReplacedText("47 11", "GW-1"),
                  TRunMessages::HintPrefix() + TTextExportWriter::NotInCodePageText("<ORT>?ód?</ORT>", ""),
              }));
    // The wording is spelled out in full here because the comparison above builds its expected
    // lines with the writer's own functions and would follow any change to them.
    EXPECT_EQ(m.Lines().at(1), QString::fromUtf8("Hinweis: Der Text \"?ód?\" der Messstelle \"GW-1\" enthielt Zeichen, "
                                                 "die in Windows-1252 nicht darstellbar sind; sie wurden als \"?\" "
                                                 "geschrieben"));
    // Without a sink the texts are made safe all the same.
    TTextExportWriter quiet;
    quiet.AddFields({"x;y"}, u';');
    EXPECT_EQ(quiet.Lines(), QStringList({"x y"}));
}

// A text that needed both changes leaves one note, not two. The well is kept
// as the file holds it (its fields written with the delimiter given), so each
// note and each message that names it stays one line.
TEST(TextExportWriter, OneNotePerTextNamingTheWellAsWritten)
{
    TExportMessages m;
    TTextExportWriter w;
    w.SetNotes(&m);
    // The delimiter gives one blank, CR LF two, and the arrow a "?", so the well is held as "GW 1
    // ?".
    w.SetWell(QString::fromUtf8("GW|1\r\n→"), u'|');
    EXPECT_EQ(w.Well(), "GW 1  ?");
    // This text comes again in AddFields on the next line; both ways of writing share the record
    // of what was noted, so it leaves one note.
    EXPECT_EQ(w.Field(QString::fromUtf8("a|Ł"), u'|'), "a ?");
    w.AddFields({QString::fromUtf8("a|Ł"), "b\tc"}, u'|');
    EXPECT_EQ(m.Lines(),
              QStringList({
                  TRunMessages::HintPrefix() + TTextExportWriter::SeparatorsAndCodePageText("a ?", "GW 1  ?"),
                  TRunMessages::HintPrefix() + TTextExportWriter::SeparatorsReplacedText("b c", "GW 1  ?"),
              }));
    EXPECT_EQ(m.Lines().at(0), QString::fromUtf8("Hinweis: Der Text \"a ?\" der Messstelle \"GW 1  ?\" enthielt "
                                                 "Zeilenumbrüche, Tabulatoren oder Feldtrenner, die durch Leerzeichen "
                                                 "ersetzt wurden, und Zeichen, die in Windows-1252 nicht darstellbar "
                                                 "sind und als \"?\" geschrieben wurden"));
    // Without a delimiter (fixed width) only line breaks and tabs are separators.
    w.SetWell("A;B\tC");
    EXPECT_EQ(w.Well(), "A;B C");
    // The euro sign is part of Windows-1252 and survives; Ł is not and becomes "?".
    EXPECT_EQ(TTextExportWriter::WrittenText(QString::fromUtf8("x;y\tz€Ł"), u';'), QString::fromUtf8("x y z€?"));
    // The shared texts name a well (and a parameter) on one line whatever
    // they are handed.
    const QString broken = "GW\r\n1\t2";
    // The last two texts get the broken string as the parameter and an already clean well. The
    // quoted name is then present in any case, so for the parameter it is the check for CR, LF and
    // tab that counts.
    for (const QString& text :
         {TTextExportWriter::SeparatorsReplacedText("t", broken), TTextExportWriter::NotInCodePageText("t", broken),
          TTextExportWriter::SeparatorsAndCodePageText("t", broken),
          AnalysisWithoutValueSkippedText(broken, EncodeDate(2010, 5, 3), "NO3"),
          AnalysisWithoutValueWrittenText(broken, EncodeDate(2010, 5, 3), "NO3"),
          AnalysisWithoutValueSkippedText("GW  1 2", EncodeDate(2010, 5, 3), broken),
          AnalysisWithoutValueWrittenText("GW  1 2", EncodeDate(2010, 5, 3), broken)}) {
        EXPECT_TRUE(text.contains("\"GW  1 2\"")) << text.toStdString();
        EXPECT_FALSE(text.contains(u'\r') || text.contains(u'\n') || text.contains(u'\t')) << text.toStdString();
    }
}

// The folder "missing" is never created, so the write cannot succeed; the caller has to learn of
// it by the exception.
TEST(TextExportWriter, FailedWriteThrowsAndLeavesNoFile)
{
    QTemporaryDir dir;
    TTextExportWriter w;
    w.Add("x");
    const QString path = dir.filePath("missing/out.txt");
    EXPECT_THROW(w.SaveToFile(path), EInOutError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ExportMessages, OnceAndAlwaysAndShownAtTheEnd)
{
    TExportMessages m;
    // By default a message already collected is dropped; passing false, as for "Zeile 3", lets it
    // repeat.
    m.Error("Parameter X fehlt");
    m.Error("Parameter X fehlt");
    m.Hint("ohne Einheit");
    m.Error("Zeile 3", false);
    m.Error("Zeile 3", false);
    // Add takes the text without a prefix, unlike Error and Hint.
    m.Add("Zusammenfassung");
    EXPECT_EQ(m.Lines(), QStringList({"Fehler: Parameter X fehlt", "Hinweis: ohne Einheit", "Fehler: Zeile 3",
                                      "Fehler: Zeile 3", "Zusammenfassung"}));
    EXPECT_TRUE(m.HasErrors());

    ScriptedInteraction ui;
    // Show leaves the collected lines in place, so they can still be compared with what was shown;
    // emptying them takes Clear.
    EXPECT_TRUE(m.Show("Export-Meldungen"));
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists().at(0).caption, "Export-Meldungen");
    EXPECT_EQ(ui.messageLists().at(0).lines, m.Lines());
    m.Clear();
    // With nothing collected, Show returns false and opens no list, so the count stays at 1.
    EXPECT_FALSE(m.Show("Export-Meldungen"));
    EXPECT_EQ(ui.messageLists().size(), 1u);
}

class WellWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWells.FieldDefs().Add("KennNr", ftString, 30);
        FWells.FieldDefs().Add("ID", ftInteger);
        FWells.CreateDataSet();
        // The row order C, A, B matches neither the IDs nor the names, so a walk that followed the
        // table or sorted the wells would not pass for one that follows the list.
        for (auto [id, key] : {std::pair{3, "C"}, std::pair{1, "A"}, std::pair{2, "B"}})
            FWells.AppendRecord({key, id});
        // The cursor starts on the last row, so the RecNo of 1 the tests expect afterwards must
        // come from the walk itself.
        FWells.Last();
    }
    TMemTableEh FWells;
    TExportMessages FMessages;
};

TEST_F(WellWalk, VisitsTheListInItsOrderAndReportsUnlistedWellsOnce)
{
    QStringList seen;
    // 7 is not in the table and is listed twice, yet gives one message. Index counts the visited
    // wells, not the list positions: well 3 stands third in the list and gets index 1. The return
    // value counts the visited wells too.
    const int n = WalkSelectedWells(idList({2, 7, 3, 1, 7}), &FWells, &FMessages, [&](const TExportWell& w) {
        // The table's controls stay disabled during the whole visit and are enabled again once the
        // walk ends.
        EXPECT_TRUE(FWells.ControlsDisabled());
        seen << QString("%1:%2:%3").arg(w.Index).arg(w.ID).arg(w.Text("KennNr"));
        // A column the table does not have reads as empty text and does not throw.
        EXPECT_EQ(w.Text("NoSuchColumn"), "");
    });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(seen, QStringList({"0:2:B", "2:3:C", "3:1:A"}));
    EXPECT_EQ(FMessages.Lines(), QStringList{"Fehler: " + WellNotListedText(7)});
    EXPECT_FALSE(FWells.ControlsDisabled());
    // The walk leaves the table on its first row, not on the row where it stood before.
    EXPECT_EQ(FWells.RecNo(), 1);
}

TEST_F(WellWalk, RestoresTheTableWhenTheVisitThrows)
{
    // The exception of the visit reaches the caller, but only after the table is back on its first
    // row with its controls enabled. The walk also accepts a null collector when the listed wells
    // are all found.
    EXPECT_THROW(WalkSelectedWells(idList({1, 2}), &FWells, nullptr,
                                   [](const TExportWell&) { throw EDatabaseError("kaputt"); }),
                 EDatabaseError);
    EXPECT_FALSE(FWells.ControlsDisabled());
    EXPECT_EQ(FWells.RecNo(), 1);
}

// The rows of a well's events are read with one query; each event's rows are
// visited in the query's order, whatever order the events come in, and
// nothing is left over from the previous well.
class WellEventRowsTest : public testsupport::DbTest {};

TEST_P(WellEventRowsTest, VisitsEachEventsRowsInQueryOrder)
{
    auto db = makeDatabase(testsupport::SchemaVersion::Newest);
    db->exec("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) values "
             "(10, 1, '2020-01-01 10:00:00', '0'), (11, 1, '2020-02-01 10:00:00', '0'), "
             "(12, 1, '2020-03-01 10:00:00', '0'), (20, 2, '2020-01-01 10:00:00', '0')");
    // Sorted by ParameterID descending, well 1 gives the parameters 4, 3, 2, 1 of the events 11,
    // 10, 11, 10, so each event's rows have to be picked out of the mixture: 10 gets "3,1" and 11
    // gets "4,2".
    db->exec("insert into AQX_Analysen (DatumID, ParameterID, Messwert) values "
             "(10, 1, 1.5), (11, 2, 2.5), (10, 3, 3.5), (11, 4, 4.5), (20, 5, 5.5)");
    TADOConnection con(db->connectionString());
    con.Open();
    TBetterADODataSet ds(&con);
    TWellEventRows rows(&ds, QStringLiteral("DatumID"));
    // Ordered across the events, so an event's rows are not side by side.
    rows.SetCommand(QStringLiteral("select A.* from AQX_Analysen A, AQX_MeasDate M where M.MesstellenID=:ID and "
                                   "A.DatumID=M.ID order by A.ParameterID desc"));
    // The visitor gets no row passed in; it reads the data set, which ForEachRow has placed on the
    // row in question.
    auto visited = [&](int event) {
        QStringList params;
        rows.ForEachRow(event, [&] { params << ds.FieldByName(QStringLiteral("ParameterID"))->AsString(); });
        return params.join(u',');
    };
    rows.Open(1);
    EXPECT_EQ(visited(10), "3,1");
    EXPECT_EQ(visited(11), "4,2");
    // Event 12 belongs to the open well but has no analyses, and event 20 belongs to another well;
    // both simply give no visit.
    EXPECT_EQ(visited(12), "");
    EXPECT_EQ(visited(20), "");
    // Open can be called again for the next well without Close in between; afterwards event 10,
    // which had rows before, gives none.
    rows.Open(2);
    EXPECT_EQ(visited(20), "5");
    EXPECT_EQ(visited(10), "");
    rows.Close();
    EXPECT_FALSE(ds.Active());
}

// The rows of a table that belong to a well's sampling events in a range:
// logger events, other wells and events outside the range (the end day counts
// whole) give none; the condition narrows the rows. First stands on an
// event's first row, and tells when the event has none, so that no row of
// another event is read for it.
TEST_P(WellEventRowsTest, SamplingRowsOfTheWellInTheRange)
{
    auto db = makeDatabase(testsupport::SchemaVersion::Newest);
    // Events 10 and 11 sit on the first and last second of the range, 14 and 13 just outside it.
    // Event 12 is a logger event, 15 has no analyses and 20 is of another well.
    db->exec("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) values "
             "(10, 1, '2020-01-01 00:00:00', '0'), (11, 1, '2020-01-31 23:59:59', '0'), "
             "(12, 1, '2020-01-15 10:00:00', '2'), (13, 1, '2020-02-01 00:00:00', '0'), "
             "(14, 1, '2019-12-31 23:59:59', '0'), (15, 1, '2020-01-20 10:00:00', '0'), "
             "(20, 2, '2020-01-10 10:00:00', '0')");
    // Event 10 has its parameters stored as 2, 1, so "1,2" proves the sorting. The row of event 11
    // with Zusatz '2' is dropped by the condition, which leaves "3".
    db->exec("insert into AQX_Analysen (DatumID, ParameterID, Messwert, Zusatz) values "
             "(10, 2, 1, '0'), (10, 1, 2, '1'), (11, 3, 3, '0'), (11, 1, 4, '2'), (12, 1, 5, '0'), "
             "(13, 1, 6, '0'), (14, 1, 7, '0'), (20, 1, 8, '0')");
    TADOConnection con(db->connectionString());
    con.Open();
    TBetterADODataSet ds(&con);
    TWellEventRows rows(&ds, QStringLiteral("DatumID"));
    TExportDateRange range;
    range.Start = EncodeDate(2020, 1, 1);
    range.End = EncodeDate(2020, 1, 31);
    // The order and the condition are passed as SQL and must name the table by the alias X.
    rows.SetCommand(WellSamplingRowsCommandText(QStringLiteral("AQX_Analysen"), range, db->dbFormat(),
                                                QStringLiteral("X.ParameterID"), QStringLiteral("X.Zusatz in ('0','1')")));
    TField* param = nullptr;
    auto visited = [&](int event) {
        QStringList params;
        rows.RowsOf(event)([&] { params << param->AsString(); });
        return params.join(u',');
    };
    rows.Open(1);
    // The field is looked up once after Open and must be set before the first call of visited,
    // which reads it through the captured pointer.
    param = ds.FieldByName(QStringLiteral("ParameterID"));
    const struct {
        int Event;
        const char* Params;
    } cases[] = {{10, "1,2"}, {11, "3"}, {12, ""}, {13, ""}, {14, ""}, {15, ""}, {20, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Event);
        EXPECT_EQ(visited(c.Event), QString::fromLatin1(c.Params));
        // An empty expected list means that HasRows must be false.
        EXPECT_EQ(rows.HasRows(c.Event), *c.Params != 0);
    }
    // First is called for 11, then 15, then 10, so it has to find an event's rows wherever the
    // data set stood before. The 1 read for event 10 is its first row in query order, not the
    // first one stored.
    ASSERT_TRUE(rows.First(11));
    EXPECT_EQ(param->AsInteger(), 3);
    EXPECT_FALSE(rows.First(15));
    ASSERT_TRUE(rows.First(10));
    EXPECT_EQ(param->AsInteger(), 1);
    rows.Close();
}

// Each WellEventRowsTest case runs once on SQLite and once on PostgreSQL, so SQL used in them has
// to be valid for both.
INSTANTIATE_TEST_SUITE_P(Db, WellEventRowsTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
