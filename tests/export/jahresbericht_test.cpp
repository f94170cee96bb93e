// The annual water-level report against real project databases (SQLite and
// the PostgreSQL test server): reference days, the nearest level, and whole
// reports written as workbooks and compared as text dumps with golden files.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/exportmessages.h"
#include "export/common/exportwellwalk.h"
#include "export/exporttesting.h"
#include "export/jahresbericht/jahresbericht.h"
#include "lib/directories.h"
#include "platform/text/ansitext.h"
#include "platform/ui/progress.h"
#include "platform/workbook/workbookdump.h"
#include "platform/workbook/xlsworkbook.h"
#include "support/scriptedinteraction.h"

#include <QFile>
#include <QTemporaryDir>

using namespace exporttest;
using testsupport::SchemaVersion;

namespace {

// Hours and minutes default to zero, so at(2021, 10, 31) is midnight at the start of that day;
// seconds and milliseconds are zero as well.
TDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return EncodeDateTime(y, m, d, h, min, 0, 0);
}

// Dates are compared as text to the minute: seconds stay out of the comparison, and a failed check
// prints a readable date instead of a number.
std::string text(TDateTime t)
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), t).toStdString();
}

// Fills the data module's well table as the selection dialog does.
void fillWellTable(const testsupport::TestDatabase& db)
{
    // The table belongs to the data module, so it may already be open or filled. Opening it only
    // when inactive and emptying it afterwards gives exactly one row per well.
    TMemTableEh* t = DM->mtblWells;
    if (!t->Active())
        t->Open();
    t->EmptyTable();
    // The values arrive as text in the order of the select list, and the row.at() positions below
    // depend on that order.
    for (const QStringList& row :
         db.query("select ID, KennNr, KennNr2, Bezeichnung, HoeheMP from AQX_MSStamm order by KennNr")) {
        t->Append();
        t->FieldByName("ID")->SetAsInteger(row.at(0).toInt());
        t->FieldByName("KennNr")->SetAsString(row.at(1));
        t->FieldByName("KennNr2")->SetAsString(row.at(2));
        t->FieldByName("Bezeichnung")->SetAsString(row.at(3));
        if (row.at(4) != "NULL")
            t->FieldByName("HoeheMP")->SetAsFloat(row.at(4).toDouble());
        t->Post();
    }
    // Appending leaves the cursor on the last row, so it is put back to the start for whoever
    // reads the table next.
    t->First();
}

} // namespace

// The calendar of the report: no database needed.
TEST(Jahresbericht, ReferenceDaysAndHalfYears)
{
    // Months and weekdays count from zero here: startMonth 10 is November, weekday 0 is Monday and
    // 6 is Sunday.
    struct Case {
        int year, startMonth, weekday;
        TDateTime first;
    };
    // The result is the first such weekday on or after the first of the start month, at noon. For
    // {2021, 7, 2} the start is 1 August 2020, a Saturday, so the first Wednesday is 5 August. The
    // rows with month index 6 and 7 pin the boundary: July still lies in the report year, August
    // in the year before.
    const Case cases[] = {
        {2021, 10, 2, at(2020, 11, 4, 12)},  // Nov, Wednesday: first Wednesday on or after 1 Nov 2020
        {2021, 10, 6, at(2020, 11, 1, 12)},  // 1 Nov 2020 is a Sunday itself
        {2021, 10, 0, at(2020, 11, 2, 12)},  // Monday
        {2021, 7, 2, at(2020, 8, 5, 12)},    // August still belongs to the year before
        {2021, 6, 3, at(2021, 7, 1, 12)},    // July is in the year itself; 1 Jul 2021 is a Thursday
        {2021, 0, 4, at(2021, 1, 1, 12)},    // January, Friday
        {2024, 1, 5, at(2024, 2, 3, 12)},    // February of a leap year, Saturday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << " month " << c.startMonth << " day " << c.weekday);
        EXPECT_EQ(text(TJahresbericht::FirstReferenceDay(c.year, c.startMonth, c.weekday)), text(c.first));
    }

    // Start month November: winter is November to April.
    QList<int> winter;
    // IsWinterMonth counts months from one, unlike the start month index above, so 11 is November.
    // The half year runs over the turn of the year, and the loop collects it in calendar order,
    // which puts January to April first.
    for (int m = 1; m <= 12; ++m)
        if (TJahresbericht::IsWinterMonth(m, 11))
            winter << m;
    EXPECT_EQ(winter, QList<int>({1, 2, 3, 4, 11, 12}));
    winter.clear();
    // A start in May gives six months without a turn of the year, May to October.
    for (int m = 1; m <= 12; ++m)
        if (TJahresbericht::IsWinterMonth(m, 5))
            winter << m;
    EXPECT_EQ(winter, QList<int>({5, 6, 7, 8, 9, 10}));

    // The default year changes between 31 October and 1 November: from November on, a date already
    // counts towards the next year's report.
    EXPECT_EQ(TJahresbericht::DefaultYear(at(2021, 10, 31)), 2021);
    EXPECT_EQ(TJahresbericht::DefaultYear(at(2021, 11, 1)), 2022);
    EXPECT_EQ(TJahresbericht::DefaultYear(at(2021, 12, 31)), 2022);
    EXPECT_EQ(TJahresbericht::DefaultYear(at(2022, 1, 1)), 2022);
    EXPECT_EQ(TJahresbericht::MonthNames().size(), 12);
    // Index 2 must be Wednesday, matching the weekday numbers from zero that FirstReferenceDay
    // takes.
    EXPECT_EQ(TJahresbericht::DayNames().at(2), "Mittwoch");
}

// Gives each test its own project database, a connected data module and a filled well table. Tests
// build settings with settings(), start the report with run() and read the messages from
// FMessages.
class JahresberichtTest : public testsupport::DbTest {
protected:
    // The order matters: the INI file and the executable path must be in place before the
    // directory caches are reset, and the fixture script must have run before the well table is
    // filled from the database.
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        // A skip or fatal failure in the base class only leaves the base method, so it has to be
        // checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FAdmin.isValid());
        writeBytes(FAdmin.filePath("ADMIN.INI"), "[Administration]\r\nAdminDir=" + FAdmin.path().toUtf8() + "\r\n");
        SetExecutablePath(FAdmin.filePath("orvilex"));
        ResetDirectoryCaches();
        FDb = makeDatabase(SchemaVersion::Newest);
        QSqlDatabase q = FDb->db();
        testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath("jahresbericht/fixture.sql"))));
        // DM is a global raw pointer that the report code shares; TearDown deletes it and sets it
        // back to null.
        DM = new TDM;
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
        fillWellTable(*FDb);
    }

    // GoogleTest calls this even if SetUp ended early; deleting a null DM does nothing. FDb is a
    // member and is destroyed later, so the data module goes before its database. The path and the
    // caches are reset so that no later test sees this temporary folder.
    void TearDown() override
    {
        delete DM;
        DM = nullptr;
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    // With year 2021, month index 10 and weekday 2 the first reference day is Wednesday, 4
    // November 2020, at noon. The tolerance is in days to either side, so levels from noon on 3
    // November to noon on 5 November qualify.
    TJahresberichtSettings settings(bool wells, const QString& file = QString()) const
    {
        TJahresberichtSettings s;
        s.OutputFile = file.isEmpty() ? out() : file;
        s.Wells = wells;
        s.Year = 2021;
        s.StartMonth = 10;
        s.Weekday = 2;
        s.Tolerance = 1;
        return s;
    }

    // The name ends in .xls on purpose: the report is written as .xlsx, so tests look for out() +
    // "x".
    QString out() const { return FDb->tempDir() + QStringLiteral("/bericht.xls"); }

    // Each call uses a new report object, but FMessages keeps collecting until a test clears it.
    TJahresberichtResult run(const TJahresberichtSettings& s, const TIntegerList& ids)
    {
        TJahresbericht report(DM);
        NullProgress progress;
        return report.Run(s, ids, &FMessages, progress);
    }

    // The written workbook, read back, as a typed dump compared with a golden file.
    ::testing::AssertionResult writtenAsGolden(const QString& fileName, const QString& golden)
    {
        // Loading the file from disk covers the saving as well as the report's content.
        TXlsWorkbook book;
        book.LoadFromFile(fileName);
        const QString dump = FDb->tempDir() + QStringLiteral("/dump.txt");
        ansitext::writeLines(dump, DumpWorkbook(book, true));
        return sameAsGolden(dump, golden);
    }

    ScriptedInteraction FUi; // no prompt may appear
    QTemporaryDir FAdmin;
    std::unique_ptr<testsupport::TestDatabase> FDb;
    TExportMessages FMessages;
};

TEST_P(JahresberichtTest, LevelQueryText)
{
    TJahresberichtSettings s = settings(true);
    // A quote as code shows the escaping: it is doubled inside its literal and appears as '''' in
    // the expected text.
    s.RestCode = "'";
    TJahresbericht report(DM);
    const QString sql = report.LevelCommandText(s, 7, at(2020, 11, 4, 12));
    const QString format = FDb->dbFormat();
    // PostgreSQL compares text with letter case: there the codes are compared upper-cased.
    const QString codes = format == "POSTGRESQL" ? "upper(Quality) in ('''','B')" : "Quality in ('''','B')";
    // The limits are the reference time minus and plus the tolerance of one day. The literals come
    // from SqlDateLiteral because their form depends on the database.
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM AQX_WSTAND WHERE MesstellenID=7 AND DatumZeit BETWEEN %1 AND %2 AND "
                                  "Quality <> '-'  AND Wasserstand IS NOT NULL and %3 order by "
                                  "MesstellenID, DatumZeit")
                       .arg(SqlDateLiteral(format, at(2020, 11, 3, 12)), SqlDateLiteral(format, at(2020, 11, 5, 12)),
                            codes));
    // Without the well setting the list of codes gives way to a plain exclusion of "-", so every
    // other quality is taken.
    s.Wells = false;
    EXPECT_TRUE(report.LevelCommandText(s, 7, at(2020, 11, 4, 12))
                    .endsWith("IS NOT NULL and Quality <> '-' order by MesstellenID, DatumZeit"));
}

TEST_P(JahresberichtTest, FindsTheNearestLevel)
{
    // A lookup without result has -999 in both levels, an empty quality and date 0.
    struct Case {
        const char* name;
        int well;
        bool wells;
        TDateTime reference;
        double tolerance;
        bool found;
        double mp, nn;
        const char* quality;
        TDateTime date;
    };
    // Depth and elevation add up to the measuring-point height: 3.2 + 46.8 = 50 for well 1, and
    // 4.1 + 46.4 = 50.5 after its height change. The level of 19 November 13:00 lies 25 hours from
    // the reference, about 1.04 days, so a tolerance of 1 rejects it and 1.5 accepts it. For well
    // 2 the well report passes over the "X" level at noon and takes the "R" level eight hours
    // later.
    const Case cases[] = {
        {"tie keeps the earlier level", 1, false, at(2020, 11, 4, 12), 1, true, 3.2, 46.8, "G", at(2020, 11, 4, 10)},
        {"invalid level left out", 1, false, at(2020, 11, 11, 12), 1, true, 3.5, 46.5, "G", at(2020, 11, 12, 6)},
        {"outside the tolerance", 1, false, at(2020, 11, 18, 12), 1, false, -999, -999, "", 0},
        {"wider tolerance", 1, false, at(2020, 11, 18, 12), 1.5, true, 3.6, 46.4, "G", at(2020, 11, 19, 13)},
        {"level without value left out", 1, false, at(2021, 1, 20, 12), 1, false, -999, -999, "", 0},
        {"new measuring-point height", 1, false, at(2021, 6, 16, 12), 1, true, 4.1, 46.4, "G", at(2021, 6, 16, 8)},
        {"stored elevation", 2, true, at(2020, 11, 4, 12), 1, true, 5, 35, "R", at(2020, 11, 4, 12)},
        {"well report leaves other qualities out", 2, true, at(2020, 11, 18, 12), 1, true, 5.5, 34.5, "R",
         at(2020, 11, 18, 20)},
        {"gauge report takes every valid quality", 2, false, at(2020, 11, 18, 12), 1, true, 6, 34, "X",
         at(2020, 11, 18, 12)},
        {"no height: no depth, not found", 3, false, at(2020, 11, 4, 12), 1, false, -999, -999, "", 0},
    };
    TJahresbericht report(DM);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The well table is placed on the tested well and the height changes are queried again for
        // it, so that no case works with the row or the heights of the one before.
        ASSERT_TRUE(DM->mtblWells->Locate("ID", c.well, {}));
        DM->_qryHChange->Close();
        DM->_qryHChange->Parameters().ParamByName("MID")->SetAsInteger(c.well);
        DM->_qryHChange->Open();
        TJahresberichtSettings s = settings(c.wells);
        s.Tolerance = c.tolerance;
        const TNearestLevel l = report.FindNearestLevel(s, c.well, c.reference);
        EXPECT_EQ(l.Found(), c.found);
        EXPECT_NEAR(l.LevelMP, c.mp, 1e-9);
        EXPECT_NEAR(l.LevelNN, c.nn, 1e-9);
        EXPECT_EQ(l.Quality, c.quality);
        EXPECT_EQ(text(l.Date), text(c.date));
        // The level query must be closed after every lookup, whether it found a level or not.
        EXPECT_FALSE(DM->_qryLevelJB->Active());
    }
}

// Whole reports: gauges and wells, full year and one month, each well name kind.
TEST_P(JahresberichtTest, WritesGoldenReports)
{
    struct Case {
        const char* name;
        bool wells;
        bool selectedMonth;
        int wellNr;
        std::initializer_list<int> ids;
        const char* golden;
    };
    // Well 99 is not in the well table; standing between 1 and 3, it shows that an unlisted well
    // does not end the run. The ids {2, 1} are deliberately not in ascending order.
    const Case cases[] = {
        {"gauges, full year", false, false, 1, {1, 99, 3}, "jahresbericht/pegel_jahr.txt"},
        {"wells, full year", true, false, 2, {2}, "jahresbericht/brunnen_jahr.txt"},
        {"wells, start month only", true, true, 3, {2, 1}, "jahresbericht/brunnen_monat.txt"},
        {"gauges, start month only, no name", false, true, 0, {1}, "jahresbericht/pegel_monat.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMessages.Clear();
        TJahresberichtSettings s = settings(c.wells);
        s.SelectedMonthOnly = c.selectedMonth;
        s.WellNr = c.wellNr;
        const TJahresberichtResult r = run(s, idList(c.ids));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        EXPECT_EQ(r.FileName, out() + "x"); // the old format's name is written as .xlsx
        EXPECT_TRUE(writtenAsGolden(r.FileName, QString::fromLatin1(c.golden)));
        // A finished run must leave both queries closed.
        EXPECT_FALSE(DM->_qryLevelJB->Active());
        EXPECT_FALSE(DM->_qryHChange->Active());
    }
}

// Quality codes compare without letter case on every database: levels stored
// as "b" and "r" count as operating and rest levels; only the level lines
// show the stored code as it is.
TEST_P(JahresberichtTest, LowerCaseQualityCodesCountAsTheirCodes)
{
    FDb->exec("UPDATE AQX_WStand SET Quality = lower(Quality) WHERE MesstellenID = 2");
    TJahresberichtSettings s = settings(true);
    s.WellNr = 2;
    const TJahresberichtResult r = run(s, idList({2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    TXlsWorkbook book;
    book.LoadFromFile(r.FileName);
    // The expectation is derived from the golden file of the same report, so only the case of the
    // codes may differ.
    QStringList expected = QString::fromLatin1(readBytes(dataPath("jahresbericht/brunnen_jahr.txt"))).split("\r\n");
    // The lines with "Mittelwert" keep the capital codes. The tabs on both sides limit the
    // replacement to cells that hold nothing but the code.
    for (QString& line : expected)
        if (!line.contains("Mittelwert"))
            line.replace("\tt:B\t", "\tt:b\t").replace("\tt:R\t", "\tt:r\t");
    // A line break at the end of the file makes split() return an empty last entry, which the dump
    // does not have.
    while (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    EXPECT_EQ(DumpWorkbook(book, true), expected);
}

TEST_P(JahresberichtTest, ReportsWellsMissingFromTheSelection)
{
    // The unlisted well comes first, so the run has to carry on after it to reach well 1.
    const TJahresberichtResult r = run(settings(false), idList({99, 1}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(FMessages.Lines(), QStringList({"Fehler: " + WellNotListedText(99)}));
    TXlsWorkbook book;
    book.LoadFromFile(r.FileName);
    // The first sheet already shows well 1, so the unlisted well leaves no empty sheet in front of
    // it.
    EXPECT_EQ(book.Sheet(0).AsString(0, 2), "P-1");
}

TEST_P(JahresberichtTest, FailuresWriteNothing)
{
    struct Case {
        const char* name;
        QString file;
        const char* error;
    };
    const QString blocked = FDb->tempDir() + "/keinordner/bericht.xlsx";
    // A name of blanks counts as no output file. The empty error text of the second case means
    // that any message will do, as long as there is one.
    const Case cases[] = {
        {"no output file", "  ", "Keine Ausgabedatei definiert"},
        {"folder missing", blocked, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJahresberichtSettings s = settings(false);
        s.OutputFile = c.file;
        const TJahresberichtResult r = run(s, idList({1}));
        EXPECT_FALSE(r.Written);
        EXPECT_FALSE(r.ErrorText.isEmpty());
        if (*c.error) {
            EXPECT_EQ(r.ErrorText, c.error);
        }
        EXPECT_FALSE(QFile::exists(blocked));
        EXPECT_FALSE(DM->_qryHChange->Active());
    }
    // A database error ends the run with its message and writes no file.
    FDb->exec("drop table AQX_WStand");
    const TJahresberichtResult r = run(settings(false), idList({1}));
    EXPECT_FALSE(r.Written);
    EXPECT_FALSE(r.ErrorText.isEmpty());
    EXPECT_FALSE(QFile::exists(out() + "x"));
    EXPECT_FALSE(DM->_qryLevelJB->Active());
}

// Runs each TEST_P above once per database; the calendar test is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Db, JahresberichtTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);
