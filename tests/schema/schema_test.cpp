// The schema scripts: every version builds on both databases, with and without
// the demo data, and the demo data hangs together.
#include "support/testdb.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <tuple>

using testsupport::DbKind;
using testsupport::SchemaVersion;
using testsupport::TestDatabase;
using testsupport::TestDatabaseOptions;

namespace {

// One row says which schema features a version is expected to have. The flags build on one
// another: upgraded occurs only together with version8, and version8 only together with locked.
struct VersionFeatures {
    SchemaVersion version;
    bool locked;     // AQX_Proben.Locked, AQX_Analysen.Locked
    bool version8;   // UserField1..5, Method_ID, DetectLimit, StdMethod_ID, Marker, SampleState
    bool upgraded;   // AQX_Imports and the Import_ID/DepthRange columns
};

// Newest has to stay the first row, because features() falls back to it. PreUpgrade differs from
// it only in upgraded, V7 also lacks version8, and V6 has none of the three. The comparison of the
// two scripts also walks this table, so a row added here extends that test as well.
const VersionFeatures kVersions[] = {
    {SchemaVersion::Newest, true, true, true},
    {SchemaVersion::PreUpgrade, true, true, false},
    {SchemaVersion::V7, true, false, false},
    {SchemaVersion::V6, false, false, false},
};

// Looks the row up by version and returns a reference into the constant table, which stays valid
// for the whole run.
const VersionFeatures& features(SchemaVersion v)
{
    for (const auto& f : kVersions)
        if (f.version == v)
            return f;
    // A version without a row is measured against Newest, so it is expected to have every feature
    // instead of being reported as unknown.
    return kVersions[0];
}

using BuildParam = std::tuple<DbKind, SchemaVersion, bool>;

// Joins database, version and seed flag into the test's name. googletest accepts only ASCII
// letters, digits and underscores in such a name and wants each to be unique within the suite, so
// the two text helpers must return distinct texts of that form. The suffix keeps the seeded and
// the empty build of one version apart.
std::string buildName(const ::testing::TestParamInfo<BuildParam>& info)
{
    return std::string(testsupport::DbKindText(std::get<0>(info.param))) + "_"
        + testsupport::SchemaVersionText(std::get<1>(info.param)) + (std::get<2>(info.param) ? "_Seed" : "_Empty");
}

class SchemaBuild : public ::testing::TestWithParam<BuildParam> {
protected:
    // The requirement is checked here and not in the test body, because googletest does not run
    // the body once SetUp has skipped or failed fatally. No TestDatabase is then constructed for
    // that parameter.
    void SetUp() override { ORVILEX_REQUIRE_DB(std::get<0>(GetParam())); }
};

// The columns whose presence tells the versions apart, as the program detects them.
TEST_P(SchemaBuild, HasExactlyTheColumnsOfItsVersion)
{
    const auto [kind, version, seed] = GetParam();
    TestDatabase db(kind, version, seed);
    const VersionFeatures& f = features(version);

    // QStringList::contains is case sensitive by default and the checks below use lower-case
    // names, so columns() has to deliver lower-case names on both databases.
    const QStringList proben = db.columns("AQX_Proben");
    const QStringList analysen = db.columns("AQX_Analysen");
    const QStringList measDate = db.columns("AQX_MeasDate");
    const QStringList paramet = db.columns("AQX_Paramet");
    // An empty list would satisfy every check that a column is absent. For V6, where all three
    // flags are false, a missing table could pass as a correct old schema, so the test stops here.
    ASSERT_FALSE(proben.isEmpty());

    // Comparing the presence with the flag tests both directions: a column missing where the
    // version should have it, and a newer column that slipped into an older version.
    EXPECT_EQ(proben.contains("locked"), f.locked);
    EXPECT_EQ(analysen.contains("locked"), f.locked);
    // The first and the last of the numbered fields stand for the series.
    for (const char* c : {"userfield1", "userfield5"})
        EXPECT_EQ(proben.contains(c), f.version8) << c;
    EXPECT_EQ(analysen.contains("method_id"), f.version8);
    EXPECT_EQ(analysen.contains("detectlimit"), f.version8);
    EXPECT_EQ(paramet.contains("stdmethod_id"), f.version8);
    EXPECT_EQ(measDate.contains("marker"), f.version8);
    EXPECT_EQ(measDate.contains("samplestate"), f.version8);

    // The table and the import columns belong to one upgrade step, so they must appear together or
    // not at all. A PreUpgrade database with just one of them fails here.
    EXPECT_EQ(db.hasTable("AQX_Imports"), f.upgraded);
    EXPECT_EQ(measDate.contains("import_id"), f.upgraded);
    EXPECT_EQ(measDate.contains("depthrange"), f.upgraded);
    for (const char* t : {"AQX_WStand", "AQX_Rates", "AQX_Rainfall"})
        EXPECT_EQ(db.columns(t).contains("import_id"), f.upgraded) << t;

    // Columns every version has, including those the detection and the
    // derived-value update read.
    for (const char* c : {"datumid", "probennr", "probennehmer", "labor", "taste", "sumcations"})
        EXPECT_TRUE(proben.contains(c)) << c;
    EXPECT_TRUE(paramet.contains("detectlimitwater"));
    EXPECT_TRUE(paramet.contains("standardunitair"));

    // The program's detection statement works on every version.
    EXPECT_NO_THROW(db.query("SELECT * FROM AQX_Proben WHERE DatumID=-1"));

    const int samples = db.scalar("SELECT COUNT(*) FROM AQX_Proben").toInt();
    if (seed) {
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM AQX_MSStamm"), "6");
        // Equal counts complete two of the queries in SchemaSeed. Those show that each sample has
        // an event and each event a sample; with equal counts and unique event IDs, no event can
        // have two samples.
        EXPECT_EQ(samples, db.scalar("SELECT COUNT(*) FROM AQX_MeasDate").toInt());
        EXPECT_GE(samples, 18);
        // V6 has no Locked column, so a statement naming it would fail there. The checks on its
        // contents therefore depend on the same flag as the check on its presence.
        if (f.locked) {
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM AQX_Proben WHERE Locked='Y'"), "1");
            // COUNT(*) with IS NULL finds rows the seed left undecided. A comparison such as
            // Locked<>'Y' would pass over them, because comparing with NULL is not true in SQL.
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM AQX_Analysen WHERE Locked IS NULL"), "0");
        }
        // Marker exists from PreUpgrade on, so V7 and V6 must not run this statement.
        if (f.version8) {
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM AQX_MeasDate WHERE Marker IS NULL"), "0");
        }
    } else {
        // Without the seed the scripts may create the table but must not put samples into it.
        EXPECT_EQ(samples, 0);
    }
}

// Two databases, four versions and two seed states give 16 tests. The versions are listed here
// separately from kVersions, so a new version needs an entry in both places.
INSTANTIATE_TEST_SUITE_P(Versions, SchemaBuild,
                         ::testing::Combine(::testing::Values(DbKind::SQLite, DbKind::Postgres),
                                            ::testing::Values(SchemaVersion::Newest, SchemaVersion::PreUpgrade,
                                                              SchemaVersion::V7, SchemaVersion::V6),
                                            ::testing::Bool()),
                         buildName);

// --- demo data -----------------------------------------------------------------

using SeedParam = std::tuple<DbKind, SchemaVersion>;

// Has no seed suffix, because this suite always loads the demo data and database and version
// already make the name unique.
std::string seedName(const ::testing::TestParamInfo<SeedParam>& info)
{
    return std::string(testsupport::DbKindText(std::get<0>(info.param))) + "_"
        + testsupport::SchemaVersionText(std::get<1>(info.param));
}

// Parameterized by database and version only. The queries would find nothing wrong in empty
// tables, so the seed is fixed to true in the test itself.
class SchemaSeed : public ::testing::TestWithParam<SeedParam> {
protected:
    void SetUp() override { ORVILEX_REQUIRE_DB(std::get<0>(GetParam())); }
};

// Each query lists rows that point nowhere; all must be empty.
TEST_P(SchemaSeed, EveryReferenceResolves)
{
    const auto [kind, version] = GetParam();
    TestDatabase db(kind, version, true);
    // Each entry pairs a label with a query that returns the keys of offending rows. Optional
    // references are tested with IS NOT NULL first, so a sample without a laboratory is accepted
    // while one with an unlisted laboratory is not. Required references have no such condition, so
    // a NULL there counts as an orphan: NOT EXISTS is true when the inner comparison never
    // matches.
    const struct {
        const char* what;
        const char* sql;
    } orphans[] = {
        {"analysis without parameter",
         "SELECT A.DatumID, A.ParameterID FROM AQX_Analysen A WHERE NOT EXISTS (SELECT 1 FROM AQX_Paramet P WHERE P.ID=A.ParameterID)"},
        {"analysis without unit",
         "SELECT A.DatumID, A.Einheit FROM AQX_Analysen A WHERE NOT EXISTS (SELECT 1 FROM AQX_Einheit E WHERE E.Einheit=A.Einheit)"},
        {"analysis without event",
         "SELECT A.DatumID FROM AQX_Analysen A WHERE NOT EXISTS (SELECT 1 FROM AQX_MeasDate M WHERE M.ID=A.DatumID)"},
        {"analysis without sample",
         "SELECT A.DatumID FROM AQX_Analysen A WHERE NOT EXISTS (SELECT 1 FROM AQX_Proben S WHERE S.DatumID=A.DatumID)"},
        {"sample without event",
         "SELECT S.DatumID FROM AQX_Proben S WHERE NOT EXISTS (SELECT 1 FROM AQX_MeasDate M WHERE M.ID=S.DatumID)"},
        {"event without well",
         "SELECT M.ID FROM AQX_MeasDate M WHERE NOT EXISTS (SELECT 1 FROM AQX_MSStamm W WHERE W.ID=M.MesstellenID)"},
        {"event without sample",
         "SELECT M.ID FROM AQX_MeasDate M WHERE NOT EXISTS (SELECT 1 FROM AQX_Proben S WHERE S.DatumID=M.ID)"},
        {"level without well",
         "SELECT L.ID FROM AQX_WStand L WHERE NOT EXISTS (SELECT 1 FROM AQX_MSStamm W WHERE W.ID=L.MesstellenID)"},
        {"height change without well",
         "SELECT H.MesstellenID FROM AQX_HChange H WHERE NOT EXISTS (SELECT 1 FROM AQX_MSStamm W WHERE W.ID=H.MesstellenID)"},
        {"rate without well",
         "SELECT R.MesstellenID FROM AQX_Rates R WHERE NOT EXISTS (SELECT 1 FROM AQX_MSStamm W WHERE W.ID=R.MesstellenID)"},
        {"sample with unknown laboratory",
         "SELECT S.DatumID FROM AQX_Proben S WHERE S.Labor IS NOT NULL AND NOT EXISTS (SELECT 1 FROM AQX_Labors L WHERE L.Labor=S.Labor)"},
        {"sample with unknown sample type",
         "SELECT S.DatumID FROM AQX_Proben S WHERE S.ProbenArt IS NOT NULL AND NOT EXISTS (SELECT 1 FROM AQX_SampleType T WHERE T.SampleType=S.ProbenArt)"},
        {"sample with unknown reason",
         "SELECT S.DatumID FROM AQX_Proben S WHERE S.Reason_ID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM AQX_SamplingReasons R WHERE R.ID=S.Reason_ID)"},
        {"sample with unknown device",
         "SELECT S.DatumID FROM AQX_Proben S WHERE S.FoerderGeraet IS NOT NULL AND NOT EXISTS (SELECT 1 FROM AQX_Geraete G WHERE G.ProbennahmeGeraet=S.FoerderGeraet)"},
        {"sample colour not in catalog",
         "SELECT S.DatumID FROM AQX_Proben S WHERE S.Farbe IS NOT NULL AND NOT EXISTS (SELECT 1 FROM AQX_SampleColor C WHERE C.Color=S.Farbe)"},
        {"parameter standard unit not in catalog",
         "SELECT P.ID FROM AQX_Paramet P WHERE NOT EXISTS (SELECT 1 FROM AQX_Einheit E WHERE E.Einheit=P.StandardEinheit)"},
        {"conversion unit not in catalog",
         "SELECT U.Einheit1, U.Einheit2 FROM AQX_Umrech U WHERE NOT EXISTS (SELECT 1 FROM AQX_Einheit E WHERE E.Einheit=U.Einheit1) "
         "OR NOT EXISTS (SELECT 1 FROM AQX_Einheit E WHERE E.Einheit=U.Einheit2)"},
        {"well in unknown sub-project",
         "SELECT X.Well_ID FROM AQX_Wells_Projects X WHERE NOT EXISTS (SELECT 1 FROM AQX_PROJECTS P WHERE P.ID=X.Project_ID) "
         "OR NOT EXISTS (SELECT 1 FROM AQX_MSStamm W WHERE W.ID=X.Well_ID)"},
        {"level attribute without level or comment",
         "SELECT A.LA_Date_ID FROM AQX_Level_Attributes A WHERE NOT EXISTS (SELECT 1 FROM AQX_WStand L WHERE L.ID=A.LA_Date_ID) "
         "OR NOT EXISTS (SELECT 1 FROM AQX_LevelComments C WHERE C.CommentID=A.LA_Attribute_ID)"},
        {"ion parameter without valence or molar mass",
         "SELECT P.ID FROM AQX_Paramet P WHERE P.ParamGroup IN ('C','A') AND (P.ValenceNo IS NULL OR P.MolMasse IS NULL)"},
        {"analysis whose unit is not its parameter's standard unit",
         "SELECT A.DatumID, A.ParameterID FROM AQX_Analysen A, AQX_Paramet P WHERE P.ID=A.ParameterID AND P.StandardEinheit<>A.Einheit"},
        {"groundwater event with another medium code", "SELECT M.ID FROM AQX_MeasDate M WHERE M.Logger<>'0'"},
    };
    // The expectation does not abort, so one run reports all broken relations. The label is needed
    // because the failing expression reads the same for each pass of the loop.
    for (const auto& o : orphans)
        EXPECT_EQ(db.query(o.sql), QList<QStringList>()) << o.what;

    // What the exports and the derived-value update are tested with.
    EXPECT_GE(db.scalar("SELECT COUNT(*) FROM AQX_Analysen A, AQX_Paramet P WHERE P.ID=A.ParameterID AND A.Messwert<0 "
                        "AND P.AllowNegative='N'").toInt(), 1)
        << "a value below the detection limit";
    // The two special results are stored differently: a value below the detection limit is a
    // negative Messwert of a parameter that allows no negatives, while a not-detected value is a
    // zero marked by Zusatz. The seed must hold exactly one of the latter.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM AQX_Analysen WHERE Zusatz='1' AND Messwert=0"), "1") << "a not-detected value";
    // At least two wells need height changes, so that code which mixes up the changes of different
    // wells has data on which it shows.
    EXPECT_GE(db.scalar("SELECT COUNT(DISTINCT MesstellenID) FROM AQX_HChange").toInt(), 2);
    EXPECT_GE(db.scalar("SELECT COUNT(*) FROM AQX_WStand WHERE Quality='-'").toInt(), 1);
    // The list names seven types, so a distinct count of 7 is reached only when each of them
    // occurs at least once. Several parameters of one type do not make up for a missing type.
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT ParamType) FROM AQX_Paramet WHERE ParamType IN (6,7,9,10,11,12,13)"), "7");
    // Every well key of the second kind is a valid 10-character TEIS key.
    EXPECT_EQ(db.query("SELECT KennNr2 FROM AQX_MSStamm WHERE KennNr2 IS NULL OR LENGTH(KennNr2)<>10"), QList<QStringList>());
    // The seed's dates cover several years.
    EXPECT_EQ(db.scalar("SELECT MIN(MessDatum) FROM AQX_MeasDate").left(4), "2019");
    // The date comes back as text that begins with the year, so the first four characters are
    // enough and the test does not depend on the day of the last event.
    EXPECT_EQ(db.scalar("SELECT MAX(MessDatum) FROM AQX_MeasDate").left(4), "2023");
}

// Two databases and four versions give 8 tests.
INSTANTIATE_TEST_SUITE_P(Versions, SchemaSeed,
                         ::testing::Combine(::testing::Values(DbKind::SQLite, DbKind::Postgres),
                                            ::testing::Values(SchemaVersion::Newest, SchemaVersion::PreUpgrade,
                                                              SchemaVersion::V7, SchemaVersion::V6)),
                         seedName);

// --- both databases and the SQLite specifics --------------------------------------

// The two scripts must not drift apart: same tables, same columns in each version.
TEST(SchemaScriptsPostgres, SameTablesAndColumnsInBothScripts)
{
    ORVILEX_REQUIRE_POSTGRES();
    // Both databases are built anew for each version, so a difference is reported for the version
    // in which it occurs.
    for (const auto& f : kVersions) {
        TestDatabase lite(DbKind::SQLite, f.version);
        TestDatabase pg(DbKind::Postgres, f.version);
        QStringList liteTables = lite.db().tables();
        QStringList pgTables = pg.db().tables();
        // PostgreSQL folds unquoted names to lower case while SQLite keeps them as written.
        // Folding has to come before sorting: "AQX_PROJECTS" sorts before "AQX_Proben" because
        // capitals come first, but "aqx_projects" sorts after "aqx_proben".
        for (auto& t : liteTables)
            t = t.toLower();
        for (auto& t : pgTables)
            t = t.toLower();
        liteTables.sort();
        pgTables.sort();
        // The loop below asks both databases for the tables of the SQLite list, which makes sense
        // only when the lists agree. A mismatch ends the test, so later versions are not compared
        // in that run.
        ASSERT_EQ(liteTables, pgTables) << testsupport::SchemaVersionText(f.version);
        for (const QString& t : liteTables) {
            // Sorting makes this a comparison of the names alone. Neither the order of declaration
            // nor the column types have to match between the two scripts.
            QStringList a = lite.columns(t), b = pg.columns(t);
            a.sort();
            b.sort();
            EXPECT_EQ(a, b) << t.toStdString() << " in " << testsupport::SchemaVersionText(f.version);
        }
    }
}

// Dates are text on SQLite and must keep the full form, or BETWEEN and ORDER BY go wrong.
TEST(SchemaSeedSQLite, DatesAreFullIsoTexts)
{
    TestDatabase db(DbKind::SQLite, SchemaVersion::Newest, true);
    // Pairs of table and column. A table with two date columns has two entries, since each query
    // tests one column.
    const char* dateColumns[][2] = {
        {"AQX_MeasDate", "MessDatum"},    {"AQX_WStand", "DatumZeit"},     {"AQX_HChange", "DatumAenderung"},
        {"AQX_Rates", "Datum1"},          {"AQX_Rates", "Datum2"},         {"AQX_Rainfall", "Date1"},
        {"AQX_MSStamm", "LetzteBeprobung"}, {"AQX_MSStamm", "LetzteMessung"},
    };
    for (const auto& dc : dateColumns) {
        // SQLite accepts a value of any type in an ordinary column, so the type is tested besides
        // the form. GLOB must match the whole text: "2023-05-01" has 10 characters where the
        // pattern wants 19, and so it is listed as an offender. NULL is allowed, as not every date
        // need be known.
        const QString sql = QString("SELECT %2 FROM %1 WHERE %2 IS NOT NULL AND (TYPEOF(%2)<>'text' OR %2 NOT GLOB "
                                    "'[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
                                .arg(dc[0], dc[1]);
        EXPECT_EQ(db.query(sql), QList<QStringList>()) << dc[0] << "." << dc[1];
    }
    // The range works as a plain text comparison, which is why the form matters. A bare
    // '2023-01-01' is a prefix of the lower bound, sorts before it and would drop out; the upper
    // bound runs to the last second so that events on 31 December are counted.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM AQX_MeasDate WHERE MessDatum BETWEEN '2023-01-01 00:00:00' AND '2023-12-31 23:59:59'"),
              "6");
}

// Text comparisons ignore letter case on SQLite, as in the product's Access databases.
TEST(SchemaSeedSQLite, TextKeysCompareWithoutCase)
{
    TestDatabase db(DbKind::SQLite, SchemaVersion::Newest, true);
    EXPECT_EQ(db.scalar("SELECT ID FROM AQX_MSStamm WHERE KennNr='gwm 101'"), "1");
    EXPECT_EQ(db.scalar("SELECT ID FROM AQX_Paramet WHERE ParameterKuerzel='no3'"), "1");
    // Only the ASCII letters vary in case here. SQLite's built-in case folding does not cover
    // other characters, so the µ is written exactly. The factor follows from 1 mg/l being 1000
    // µg/l.
    EXPECT_EQ(db.scalar("SELECT Faktor FROM AQX_Umrech WHERE Einheit1='MG/L' AND Einheit2='µg/l'"), "1000");
}

TEST(SchemaBuildSQLite, NarrowSampleTextsBeforeWidening)
{
    // The option builds the two sample texts in their narrow form, the starting point for code
    // that widens them.
    TestDatabaseOptions options;
    options.narrowSampleTexts = true;
    TestDatabase narrow(DbKind::SQLite, options);
    TestDatabase wide(DbKind::SQLite);
    const QString sql = "SELECT name, type FROM pragma_table_info('AQX_Proben') WHERE name IN ('ProbenNr','ProbenNehmer') ORDER BY name";
    EXPECT_EQ(narrow.query(sql), (QList<QStringList>{{"ProbenNehmer", "VARCHAR(20)"}, {"ProbenNr", "VARCHAR(20)"}}));
    // The default build shows that the option makes the difference, and that the two columns have
    // different widths, 40 and 30, once they are wide.
    EXPECT_EQ(wide.query(sql), (QList<QStringList>{{"ProbenNehmer", "VARCHAR(40)"}, {"ProbenNr", "VARCHAR(30)"}}));
}

TEST(SchemaBuildPostgres, NarrowSampleTextsBeforeWidening)
{
    ORVILEX_REQUIRE_POSTGRES();
    TestDatabaseOptions options;
    options.narrowSampleTexts = true;
    TestDatabase narrow(DbKind::Postgres, options);
    // PostgreSQL stores unquoted names in lower case, so the catalog is searched for 'aqx_proben'.
    // It holds the length as a number of its own, hence "20" here where SQLite gives
    // "VARCHAR(20)".
    const QString sql = "SELECT column_name, character_maximum_length FROM information_schema.columns "
                        "WHERE table_name='aqx_proben' AND column_name IN ('probennr','probennehmer') ORDER BY column_name";
    EXPECT_EQ(narrow.query(sql), (QList<QStringList>{{"probennehmer", "20"}, {"probennr", "20"}}));
}

// The parameter database of the TEIS 2 and WaFIS exports knows the demo project's keys.
TEST(SchemaSeedSQLite, ParameterDatabaseCoversTheDemoKeys)
{
    // The seed is needed because its parameters are matched against the export keys. TW lacks a
    // TEIS code yet does not fail the first query, which looks only at parameters with
    // IsOnsiteParam='N'; the third query drops that condition and must find TW alone.
    TestDatabase db(DbKind::SQLite, SchemaVersion::Newest, true);
    // A copied QSqlDatabase refers to the same connection, so the script runs in the demo database
    // and its tables can be joined with AQX_Paramet.
    QSqlDatabase q = db.db();
    TestDatabase::runScript(q, TestDatabase::readSchemaFile("importexport.sql"));
    // Every non-on-site parameter has its TEIS code and its WaFIS key (WaFIS ignoring case).
    EXPECT_EQ(db.query("SELECT P.ParameterKuerzel FROM AQX_Paramet P WHERE P.IsOnsiteParam='N' AND NOT EXISTS "
                       "(SELECT 1 FROM TeisParams T WHERE T.Code=P.KeyNr)"),
              QList<QStringList>());
    // WaFIS is matched through KeyNr2 and TEIS through KeyNr, so a parameter needs both keys
    // filled to pass the two checks.
    EXPECT_EQ(db.query("SELECT P.ParameterKuerzel FROM AQX_Paramet P WHERE P.IsOnsiteParam='N' AND NOT EXISTS "
                       "(SELECT 1 FROM WafisParams W WHERE W.Name_kurz=P.KeyNr2)"),
              QList<QStringList>());
    // One parameter lacks a TEIS code, so the export's message can be tested.
    EXPECT_EQ(db.query("SELECT P.ParameterKuerzel FROM AQX_Paramet P WHERE NOT EXISTS "
                       "(SELECT 1 FROM TeisParams T WHERE T.Code=P.KeyNr)"),
              (QList<QStringList>{{"TW"}}));
    EXPECT_EQ(db.scalar("SELECT Einheit FROM TeisParams WHERE Code='LF'"), "mS/m");
    // The lower-case 'no3' also tests that this lookup ignores case. The unit is expected with its
    // brackets, unlike the plain unit of the TEIS table.
    EXPECT_EQ(db.scalar("SELECT ww_einheit FROM WafisParams WHERE Name_kurz='no3'"), "[mg/l]");
}

TEST(SchemaSeedSQLite, CatalogScriptBuilds)
{
    TestDatabase db(DbKind::SQLite);
    QSqlDatabase q = db.db();
    TestDatabase::runScript(q, TestDatabase::readSchemaFile("catalog.sql"));
    // Only three columns are given, so the row also shows what the script supplies for the others:
    // LoginPrompt comes back as 0 and CryptedPassword as NULL, which query() renders as the text
    // "NULL".
    db.exec("INSERT INTO Gebiete (Gebietsname, DatenbankVerzeichnis, DBFormat) VALUES ('Demo', 'x.sqlite', 'SQLITE')");
    EXPECT_EQ(db.query("SELECT Gebietsname, DBFormat, LoginPrompt, CryptedPassword FROM Gebiete"),
              (QList<QStringList>{{"Demo", "SQLITE", "0", "NULL"}}));
}

// --- script handling ------------------------------------------------------------

TEST(SchemaScript, CutsMarkedLinesAndBlocksByVersion)
{
    // Contains both kinds of marker: one at the end of a line, which governs that line, and a
    // begin/end pair, which governs the lines between. A and B carry none and must survive in each
    // version.
    const QString script = "CREATE TABLE T (\n"
                           "  A INTEGER,\n"
                           "  L VARCHAR(1), --@v7\n"
                           "  U VARCHAR(10), --@v8\n"
                           "  I INTEGER, --@upgrade\n"
                           "  B INTEGER\n"
                           ");\n"
                           "--@begin upgrade\n"
                           "CREATE TABLE X (ID INTEGER NOT NULL);\n"
                           "--@end upgrade\n";
    // Cuts first and splits afterwards, so the splitter sees only what the version keeps. Below,
    // the "|" makes the statement boundaries visible and simplified() folds line breaks and
    // indentation into single blanks.
    const auto cut = [&](SchemaVersion v) { return TestDatabase::splitStatements(TestDatabase::cutForVersion(script, v)); };
    const QString v6 = cut(SchemaVersion::V6).join('|').simplified();
    EXPECT_EQ(v6, "CREATE TABLE T ( A INTEGER, B INTEGER )");
    // V7 gains only the line marked v7; PreUpgrade gains the v8 line as well, so the markers work
    // as minimum versions.
    EXPECT_EQ(cut(SchemaVersion::V7).join('|').simplified(), "CREATE TABLE T ( A INTEGER, L VARCHAR(1), B INTEGER )");
    EXPECT_EQ(cut(SchemaVersion::PreUpgrade).join('|').simplified(),
              "CREATE TABLE T ( A INTEGER, L VARCHAR(1), U VARCHAR(10), B INTEGER )");
    // Newest keeps everything, and the block becomes a second statement after the "|". The markers
    // themselves must be gone from the result.
    EXPECT_EQ(cut(SchemaVersion::Newest).join('|').simplified(),
              "CREATE TABLE T ( A INTEGER, L VARCHAR(1), U VARCHAR(10), I INTEGER, B INTEGER )|CREATE TABLE X (ID INTEGER NOT NULL)");
    // A begin without an end, and below it an end without a begin, must throw even for Newest,
    // where no line would be cut. A misplaced marker is thus not passed over in silence.
    EXPECT_THROW(TestDatabase::cutForVersion("--@begin v8\nX;\n", SchemaVersion::Newest), std::runtime_error);
    EXPECT_THROW(TestDatabase::cutForVersion("--@end v8\n", SchemaVersion::Newest), std::runtime_error);
}

TEST(SchemaScript, SplitsAtLineEndSemicolonsAndSkipsComments)
{
    // Mixes the cases that mislead a simple split at semicolons: one in a comment, one inside a
    // quoted text, CRLF line ends, an empty line, bodies between $$ over several lines and on one
    // line, and a last statement without a semicolon.
    const QString script = "-- heading; with a semicolon;\r\n"
                           "INSERT INTO T VALUES ('a;b'),\r\n"
                           "  ('c');\r\n"
                           "\r\n"
                           "UPDATE T SET X=1;\n"
                           "DO $$\n"
                           "BEGIN\n"
                           "    PERFORM 1;\n"
                           "END\n"
                           "$$;\n"
                           "DO $$ BEGIN PERFORM 2; END $$;\n"
                           "SELECT 1";
    // Five statements come out. The heading vanishes, 'a;b' stays whole because its semicolon does
    // not end the line, and CRLF becomes a plain line feed. "PERFORM 1;" does end its line but
    // lies between the $$ marks, so it does not split the block.
    EXPECT_EQ(TestDatabase::splitStatements(script),
              (QStringList{"INSERT INTO T VALUES ('a;b'),\n  ('c')", "UPDATE T SET X=1",
                           "DO $$\nBEGIN\n    PERFORM 1;\nEND\n$$", "DO $$ BEGIN PERFORM 2; END $$", "SELECT 1"}));
}

// The dump is the same text on both databases, so one golden file serves both.
TEST(SchemaScriptPostgres, DumpIsTheSameOnBothDatabases)
{
    ORVILEX_REQUIRE_POSTGRES();
    TestDatabase lite(DbKind::SQLite, SchemaVersion::Newest, true);
    TestDatabase pg(DbKind::Postgres, SchemaVersion::Newest, true);
    // Rows without an ORDER BY may arrive in a different order from each database, so each table
    // is dumped with an explicit sort.
    for (const char* t : {"AQX_MSStamm", "AQX_MeasDate", "AQX_WStand", "AQX_Rates", "AQX_HChange"}) {
        // Wrapping t in a QString compares the text; comparing two const char pointers would
        // compare addresses. AQX_Rates and AQX_HChange are sorted by well and date, the other
        // three tables by ID.
        const QString order = QString(t) == "AQX_Rates" ? "MesstellenID, Datum1"
                            : QString(t) == "AQX_HChange" ? "MesstellenID, DatumAenderung" : "ID";
        EXPECT_EQ(lite.dump(t, order).toStdString(), pg.dump(t, order).toStdString()) << t;
    }
    // This comparison is limited to the named columns. Locked and Method_ID can be among them
    // because both databases are built as Newest.
    const QString cols = "DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked, Method_ID";
    EXPECT_EQ(lite.dump("AQX_Analysen", "DatumID, ParameterID", cols).toStdString(),
              pg.dump("AQX_Analysen", "DatumID, ParameterID", cols).toStdString());
}

} // namespace
