// The LANU export run against real project databases (SQLite and the
// PostgreSQL test server) built from schema/ with the export fixture.

#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/textexportwriter.h"
#include "export/lanu/lanuexport.h"
#include "export/exporttesting.h"
#include "platform/ado/adoconnection.h"
#include "platform/text/ansitext.h"
#include "platform/ui/progress.h"
#include "support/scriptedinteraction.h"

#include <QFile>
#include <QSet>
#include <vector>

using namespace exporttest;
using testsupport::SchemaVersion;

namespace {

TDateTime day(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

class LanuExportTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        open(SchemaVersion::Newest);
    }

    void open(SchemaVersion version, bool fixture = true)
    {
        testsupport::TestDatabaseOptions options;
        options.version = version;
        open(options, fixture);
    }

    void open(const testsupport::TestDatabaseOptions& options, bool fixture = true)
    {
        FCon.reset();
        FDb = makeDatabase(options);
        if (fixture)
            loadFixture(*FDb);
        FCon = std::make_unique<TADOConnection>(FDb->connectionString());
        FCon->Open();
        FWells = makeWellTable(*FDb);
    }

    TLanuExportSettings settings(TDateTime start, TDateTime end, bool excludeLocked = true,
                                 const QString& field = QStringLiteral("KennNr")) const
    {
        TLanuExportSettings s;
        s.OutputFile = out();
        s.Range.Start = start;
        s.Range.End = end;
        s.ExcludeLocked = excludeLocked;
        s.WellExportField = field;
        return s;
    }

    TLanuExportResult run(const TLanuExportSettings& s, const TIntegerList& ids)
    {
        TLanuExport exporter(FCon.get(), FDb->dbFormat());
        NullProgress progress;
        return exporter.Run(s, ids, FWells.get(), &FMessages, progress);
    }

    QString out() const { return FDb->tempDir() + QStringLiteral("/lanu.txt"); }

    ScriptedInteraction FUi; // no prompt may appear
    std::unique_ptr<testsupport::TestDatabase> FDb;
    std::unique_ptr<TADOConnection> FCon;
    std::unique_ptr<TMemTableEh> FWells;
    TExportMessages FMessages;
};

// The main case: n.n., "<" and a kept minus, sample properties (one holding
// the delimiter), a soil event and an analysis with another special value
// left out, a locked analysis left out, wells in the order of the list.
TEST_P(LanuExportTest, WritesGoldenFile)
{
    const TLanuExportResult r = run(settings(day(2010, 5, 1), day(2010, 6, 30)), idList({2, 1, 3}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(out(), "lanu/kennnr_2010-05_2010-06.txt"));
    EXPECT_EQ(r.LineCount, fileLines(out()).size());
    // The sample property holding the delimiter went out with a blank, and said so.
    EXPECT_EQ(FMessages.Lines(),
              QStringList({"Hinweis: Der Text \"klar  leicht\" der Messstelle \"GW-101\" enthielt Zeilenumbrüche, "
                           "Tabulatoren oder Feldtrenner; sie wurden durch Leerzeichen ersetzt"}));
}

// The analyses of an event in parameter-name order give the same file on
// SQLite, on PostgreSQL and on a PostgreSQL database whose collation is "C":
// letters without case ("ammonium" before "Leitfähigkeit"), names equal so
// by their exact letters (capitals first), "_" before the letters, letters
// beyond ASCII after "z", a parameter without name first.
TEST_P(LanuExportTest, ParameterNamesSortAlikeOnEveryDatabase)
{
    std::vector<bool> locales = {false};
    if (GetParam() == testsupport::DbKind::Postgres)
        locales.push_back(true);
    for (bool cLocale : locales) {
        SCOPED_TRACE(cLocale ? "collation C" : "collation of the server");
        testsupport::TestDatabaseOptions options;
        options.cLocale = cLocale;
        open(options);
        FDb->exec(QString::fromUtf8(
            "INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, AllowNegative) VALUES "
            "(11, 'PH', 'pH-Wert', 'J'), (12, 'PH2', 'PH-Wert', 'J'), (13, 'REDOX', 'Redoxpotential', 'J'), "
            "(14, 'LF', 'Leitf\u00e4higkeit', 'N'), (15, 'NH4', 'ammonium', 'N'), (16, 'AE', '\u00c4rger', 'N'), "
            "(17, 'ae', '\u00e4rger', 'N'), (18, 'INT', '_intern', 'N'), (19, 'Zn', 'Zink', 'N'), "
            "(20, 'X', NULL, 'N')"));
        FDb->exec("INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES "
                  "(30, 4, '2010-07-01 10:00:00', '0')");
        FDb->exec(QString::fromUtf8(
            "INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES "
            "(30, 19, 0.02, 'mg/l', '0', 'N'), (30, 13, 210, 'mV', '0', 'N'), (30, 16, 1, 'mg/l', '0', 'N'), "
            "(30, 11, 7.1, '', '0', 'N'), (30, 15, 0.05, 'mg/l', '0', 'N'), (30, 20, 1, 'mg/l', '0', 'N'), "
            "(30, 14, 650, '\u00b5S/cm', '0', 'N'), (30, 17, 2, 'mg/l', '0', 'N'), (30, 12, 7.2, '', '0', 'N'), "
            "(30, 18, 3, 'mg/l', '0', 'N'), (30, 1, 4.5, 'mg/l', '0', 'N')"));
        const TLanuExportResult r = run(settings(day(2010, 7, 1), day(2010, 7, 1)), idList({4}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        EXPECT_TRUE(sameAsGolden(out(), "lanu/parameter_order.txt"));
    }
}

// Parameters of one event with the very same name come in the order of their
// IDs on every database, whatever order the rows were stored in: the file is
// the same on SQLite and PostgreSQL. On PostgreSQL the update moves the
// first rows behind the others, so the table's own order is not the IDs'.
TEST_P(LanuExportTest, EqualParameterNamesComeInTheOrderOfTheirIDs)
{
    FDb->exec("INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, AllowNegative) VALUES "
              "(23, 'SO4c', 'Sulfat', 'N'), (21, 'SO4a', 'Sulfat', 'N'), (24, 'SO4d', 'Sulfat', 'N'), "
              "(22, 'SO4b', 'Sulfat', 'N')");
    FDb->exec("UPDATE AQX_Paramet SET AllowNegative='N' WHERE ID IN (23, 21)");
    FDb->exec("INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES "
              "(30, 4, '2010-07-01 10:00:00', '0')");
    FDb->exec("INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES "
              "(30, 24, 4, 'mg/l', '0', 'N'), (30, 5, 5, 'mg/l', '0', 'N'), (30, 22, 2, 'mg/l', '0', 'N'), "
              "(30, 21, 1, 'mg/l', '0', 'N'), (30, 23, 3, 'mg/l', '0', 'N')");
    FDb->exec("UPDATE AQX_Analysen SET Locked='N' WHERE DatumID=30 AND ParameterID IN (24, 5)");
    const TLanuExportResult r = run(settings(day(2010, 7, 1), day(2010, 7, 1)), idList({4}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(fileLines(out()), QStringList({TLanuExport::HeaderLine(), "GW-104;Sulfat;01.07.2010;10:00;5;mg/l",
                                             "GW-104;Sulfat;01.07.2010;10:00;1;mg/l",
                                             "GW-104;Sulfat;01.07.2010;10:00;2;mg/l",
                                             "GW-104;Sulfat;01.07.2010;10:00;3;mg/l",
                                             "GW-104;Sulfat;01.07.2010;10:00;4;mg/l"}));
}

TEST_P(LanuExportTest, LockBoxLeavesOutOnlyAnalysesLockedWithY)
{
    struct Case {
        bool excludeLocked;
        bool lockedLineExpected;
    };
    const QString locked = "GW-101;Nitrat;01.06.2010;08:15;11;mg/l";
    // Locked NULL and Locked '' count as not locked.
    const QStringList alwaysThere = {"GW-101;Chlorid;01.06.2010;08:15;20,25;mg/l",
                                     "GW-101;Eisen;01.06.2010;08:15;0,125;mg/l",
                                     "GW-101;Sulfat;01.06.2010;08:15;45;mg/l"};
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.excludeLocked ? "lock box ticked" : "lock box not ticked");
        const TLanuExportResult r = run(settings(day(2010, 6, 1), day(2010, 6, 1), c.excludeLocked), idList({1}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        const QStringList lines = fileLines(out());
        EXPECT_EQ(lines.contains(locked), c.lockedLineExpected) << lines.join('\n').toStdString();
        for (const QString& l : alwaysThere)
            EXPECT_TRUE(lines.contains(l)) << l.toStdString();
    }
}

// An analysis without value: the format has no mark for it, so it is left
// out with a line naming well, date and parameter, never written as 0.
TEST_P(LanuExportTest, AnalysisWithoutValueIsLeftOutWithAnError)
{
    FDb->exec("UPDATE AQX_Analysen SET Messwert=NULL WHERE DatumID=12 AND ParameterID=2");
    const TLanuExportResult r = run(settings(day(2010, 6, 1), day(2010, 6, 1)), idList({1}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    const QStringList lines = fileLines(out());
    EXPECT_TRUE(lines.filter("GW-101;Chlorid;").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("GW-101;Sulfat;01.06.2010;08:15;45;mg/l"));
    EXPECT_EQ(FMessages.Lines(),
              QStringList({"Fehler: Die Analyse \"Chlorid\" der Messstelle \"GW-101\" vom 01.06.2010 08:15 hat keinen "
                           "Messwert und wurde nicht exportiert"}));
}

// An analysis without special-value code (Zusatz NULL, empty or a blank)
// holds a measured value, as "0" does: the file is the one written with "0".
TEST_P(LanuExportTest, AnalysesWithoutZusatzAreMeasuredValues)
{
    const TLanuExportSettings s = settings(day(2010, 5, 1), day(2010, 6, 30));
    ASSERT_TRUE(run(s, idList({2, 1, 3})).Written);
    const QByteArray measured = readBytes(out());
    const QStringList messages = FMessages.Lines();
    ASSERT_TRUE(fileLines(out()).contains("GW-101;Nitrat;03.05.2010;12:00;12,5;mg/l"));
    for (const QString& step : MeasuredWithoutZusatzSteps()) {
        SCOPED_TRACE(step.toStdString());
        FDb->exec(step);
        FMessages.Clear();
        ASSERT_TRUE(run(s, idList({2, 1, 3})).Written);
        EXPECT_EQ(readBytes(out()), measured);
        EXPECT_EQ(FMessages.Lines(), messages);
    }
}

// A well key with line breaks, tabs, the delimiter or characters Windows-1252
// cannot hold: the file holds it made safe, every message names the well as
// the file holds it and stays one line, and the changed key leaves one note,
// also when it needed both changes.
TEST_P(LanuExportTest, MessagesNameTheWellAsTheFileHoldsIt)
{
    struct Case {
        const char* key;
        const char* written;
        QString (*note)(const QString& text, const QString& well);
    };
    const Case cases[] = {
        {"A\r\nB", "A  B", &TTextExportWriter::SeparatorsReplacedText},
        {"A\tB", "A B", &TTextExportWriter::SeparatorsReplacedText},
        {"A;B€x", "A B€x", &TTextExportWriter::SeparatorsReplacedText},
        {"A→B", "A?B", &TTextExportWriter::NotInCodePageText},
        {"A;B\tŁx", "A B ?x", &TTextExportWriter::SeparatorsAndCodePageText},
    };
    // One analysis without value: its error names the well too.
    FDb->exec("UPDATE AQX_Analysen SET Messwert=NULL WHERE DatumID=12 AND ParameterID=2");
    for (const Case& c : cases) {
        const QString written = QString::fromUtf8(c.written);
        SCOPED_TRACE(written.toStdString());
        setWellTableText(*FWells, 1, "KennNr", QString::fromUtf8(c.key));
        FMessages.Clear();
        const TLanuExportResult r = run(settings(day(2010, 6, 1), day(2010, 6, 1)), idList({1}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        const QStringList lines = fileLines(out());
        EXPECT_TRUE(lines.contains(written + ";Sulfat;01.06.2010;08:15;45;mg/l")) << lines.join('\n').toStdString();
        EXPECT_EQ(FMessages.Lines(),
                  QStringList({"Fehler: Die Analyse \"Chlorid\" der Messstelle \"" + written
                                   + "\" vom 01.06.2010 08:15 hat keinen Messwert und wurde nicht exportiert",
                               "Hinweis: " + c.note(written, written)}));
        for (const QString& m : FMessages.Lines())
            EXPECT_FALSE(m.contains(u'\r') || m.contains(u'\n') || m.contains(u'\t')) << m.toStdString();
    }
}

// start <= t < end + 1 day: the whole end day is in, the next midnight is not.
TEST_P(LanuExportTest, EndDayRuleAtItsEdges)
{
    struct Case {
        const char* name;
        TDateTime start, end;
        QSet<QString> events; // "well;date;time" of the exported lines
    };
    const Case cases[] = {
        {"May", day(2010, 5, 1), day(2010, 5, 31),
         {"GW-102;31.05.2010;23:59", "GW-103;01.05.2010;12:00"}},
        {"one day, last second", day(2010, 5, 31), day(2010, 5, 31), {"GW-102;31.05.2010;23:59"}},
        {"one day, its midnight", day(2010, 6, 1), day(2010, 6, 1), {"GW-102;01.06.2010;12:00"}},
        {"inner days only", day(2010, 5, 2), day(2010, 5, 30), {}},
        {"start day before", day(2010, 4, 30), day(2010, 4, 30), {"GW-103;30.04.2010;23:59"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = readBytes(out());
        const TLanuExportResult r = run(settings(c.start, c.end), idList({2, 3}));
        if (c.events.isEmpty()) {
            // The header alone is no export: the file of the run before stays.
            EXPECT_TRUE(r.Nothing);
            EXPECT_FALSE(r.Written);
            EXPECT_EQ(r.ErrorText, ExportNothingText());
            EXPECT_EQ(readBytes(out()), before);
            continue;
        }
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        const QStringList lines = fileLines(out());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), TLanuExport::HeaderLine());
        QSet<QString> events;
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList f = lines.at(i).split(';');
            ASSERT_EQ(f.size(), 6) << lines.at(i).toStdString();
            events.insert(QStringList{f.at(0), f.at(2), f.at(3)}.join(';'));
        }
        EXPECT_EQ(events, c.events) << lines.join('\n').toStdString();
    }
}

TEST_P(LanuExportTest, WellKeyComesFromTheChosenColumnAndCannotBreakTheRecord)
{
    struct Case {
        const char* field;
        const char* key;
    };
    for (const Case& c : {Case{"KennNr", "GW-102"}, Case{"KennNr2", "SH-0002"}, Case{"Bezeichnung", "Brunnen Süd  alt"}}) {
        SCOPED_TRACE(c.field);
        const TLanuExportResult r = run(settings(day(2010, 5, 31), day(2010, 5, 31), true, c.field), idList({2}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        const QStringList lines = fileLines(out());
        ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.at(1), QString::fromUtf8(c.key) + ";Nitrat;31.05.2010;23:59;8;mg/l");
        EXPECT_EQ(lines.at(2), QString::fromUtf8(c.key) + ";Geschmack;31.05.2010;23:59;salzig;");
    }
}

TEST_P(LanuExportTest, RefusesIncompleteSettingsAndWritesNothing)
{
    struct Case {
        const char* name;
        QString file;
        TDateTime start, end;
        QString error;
    };
    const Case cases[] = {
        {"no file", "", day(2010, 5, 1), day(2010, 5, 31), TLanuExport::NoOutputFileText()},
        {"blank file", "   ", day(2010, 5, 1), day(2010, 5, 31), TLanuExport::NoOutputFileText()},
        {"no start", out(), 0, day(2010, 5, 31), DateRangeMissingText()},
        {"no end", out(), day(2010, 5, 1), 0, DateRangeMissingText()},
        {"start after end", out(), day(2010, 6, 1), day(2010, 5, 31), DateRangeOrderText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLanuExportSettings s = settings(c.start, c.end);
        s.OutputFile = c.file;
        const TLanuExportResult r = run(s, idList({1, 2}));
        EXPECT_FALSE(r.Written);
        EXPECT_EQ(r.ErrorText, c.error);
        EXPECT_FALSE(QFile::exists(out()));
    }
}

// A database error in the middle of the run leaves an existing file as it was
// and is answered, not thrown.
TEST_P(LanuExportTest, DatabaseErrorLeavesOldFileUntouched)
{
    const QByteArray old("alte Datei\r\n");
    writeBytes(out(), old);
    FDb->exec("drop table AQX_Proben");
    const TLanuExportResult r = run(settings(day(2010, 5, 1), day(2010, 6, 30)), idList({2, 1}));
    EXPECT_FALSE(r.Written);
    EXPECT_TRUE(r.ErrorText.contains("Datenbankfehler")) << r.ErrorText.toStdString();
    EXPECT_TRUE(r.ErrorText.contains(out())) << r.ErrorText.toStdString();
    EXPECT_EQ(readBytes(out()), old);
}

// A selected well the well table does not hold is reported and skipped; the
// others are exported.
TEST_P(LanuExportTest, WellMissingFromTheListIsReportedNotWrittenUnderAnotherKey)
{
    const TLanuExportResult r = run(settings(day(2010, 5, 31), day(2010, 5, 31)), idList({99, 2, 99}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    const QStringList lines = fileLines(out());
    EXPECT_EQ(lines.size(), 3);
    ASSERT_EQ(FMessages.Lines().size(), 1);
    EXPECT_TRUE(FMessages.Lines().first().startsWith("Fehler: "));
    EXPECT_TRUE(FMessages.Lines().first().contains("99"));
}

// Projects before schema version 7 have no Locked column: the lock box then
// filters nothing instead of failing.
TEST_P(LanuExportTest, LockBoxOnSchemaWithoutLockedColumn)
{
    open(SchemaVersion::V6, false);
    FDb->exec("INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES (1, 'GW-101', 'SH-0001', 'Nord')");
    FWells = makeWellTable(*FDb);
    FDb->exec("INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, AllowNegative) VALUES (1, 'NO3', 'Nitrat', 'N')");
    FDb->exec("INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES (10, 1, '2010-05-03 09:05:00', '0')");
    FDb->exec("INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz) VALUES (10, 1, 12.5, 'mg/l', '0')");
    const TLanuExportResult r = run(settings(day(2010, 5, 3), day(2010, 5, 3), true), idList({1}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(fileLines(out()),
              QStringList({TLanuExport::HeaderLine(), "GW-101;Nitrat;03.05.2010;09:05;12,5;mg/l"}));
}

// Codes of blanks only are measured values on every encoding, the no-break
// space among the blanks where the encoding holds it (UTF8, LATIN1); on a
// database whose encoding lacks it (EUC_JP) the export runs all the same.
TEST_P(LanuExportTest, BlankCodesAreMeasuredValuesOnEveryEncoding)
{
    using testsupport::PgEncoding;
    std::vector<PgEncoding> encodings = {PgEncoding::UTF8};
    if (GetParam() == testsupport::DbKind::Postgres)
        encodings.insert(encodings.end(), {PgEncoding::Latin1, PgEncoding::EucJp});
    const QString nbsp(QChar(0xA0));
    for (PgEncoding encoding : encodings) {
        SCOPED_TRACE(testsupport::PgEncodingName(encoding).toStdString());
        testsupport::TestDatabaseOptions options;
        options.encoding = encoding;
        open(options, false);
        FDb->exec("INSERT INTO AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) VALUES (1, 'GW-101', 'SH-0001', 'Nord')");
        FWells = makeWellTable(*FDb);
        FDb->exec("INSERT INTO AQX_Paramet (ID, ParameterKuerzel, ParameterName, AllowNegative) VALUES "
                  "(1, 'NO3', 'Nitrat', 'N'), (2, 'SO4', 'Sulfat', 'N'), (3, 'Cl', 'Chlorid', 'N'), "
                  "(4, 'NO2', 'Nitrit', 'N'), (5, 'Fe', 'Eisen', 'N')");
        FDb->exec("INSERT INTO AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) VALUES (10, 1, '2010-05-03 09:05:00', '0')");
        const bool held = testsupport::PgEncodingHolds(encoding, nbsp);
        EXPECT_EQ(held, encoding != PgEncoding::EucJp);
        FDb->exec(QStringLiteral("INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz) VALUES "
                                 "(10, 1, 12.5, 'mg/l', '0'), (10, 2, 45, 'mg/l', ' '), (10, 3, 7, 'mg/l', %1), "
                                 "(10, 4, 0, 'mg/l', %2), (10, 5, 3, 'mg/l', '2')")
                      .arg(QuotedStr(held ? nbsp + QStringLiteral(" ") : QStringLiteral("\t ")),
                           QuotedStr(held ? nbsp + QStringLiteral("1") : QStringLiteral(" 1"))));
        FMessages.Clear();
        const TLanuExportResult r = run(settings(day(2010, 5, 3), day(2010, 5, 3), true), idList({1}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        EXPECT_EQ(fileLines(out()), QStringList({TLanuExport::HeaderLine(), "GW-101;Chlorid;03.05.2010;09:05;7;mg/l",
                                                 "GW-101;Nitrat;03.05.2010;09:05;12,5;mg/l",
                                                 "GW-101;Nitrit;03.05.2010;09:05;n.n.;mg/l",
                                                 "GW-101;Sulfat;03.05.2010;09:05;45;mg/l"}));
        EXPECT_TRUE(FMessages.Lines().isEmpty()) << FMessages.Lines().join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Db, LanuExportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

// The value field without a database.
TEST(LanuValueText, SpecialValuesAndNegatives)
{
    struct Case {
        double value;
        const char* zusatz;
        const char* allowNegative;
        const char* expected;
    };
    const Case cases[] = {
        {12.5, "0", "N", "12,5"},      {-0.05, "0", "N", "<0,05"},     {-0.05, "0", "J", "-0,05"},
        {-0.05, "0", "", "-0,05"},     {0, "1", "N", "n.n."},          {3.7, "1", "J", "n.n."},
        {-2, "0", "N ", "<2"},         {1234567.5, "0", "N", "1234567,5"}, {0.001, "0", "N", "0,001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLanuExport::ValueText(c.value, c.zusatz, c.allowNegative), QString::fromUtf8(c.expected))
            << c.value << " " << c.zusatz << " " << c.allowNegative;
}

} // namespace
