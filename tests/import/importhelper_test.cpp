// The TEIS import's database class on SQLite and PostgreSQL: well and event
// look-ups with their tolerances, new events, samples and analyses through
// the transaction handler, catalog entries and the import record, and what
// each operation does when the database refuses.

#include "app/processobjects.h"
#include "db/transactionhandler.h"
#include "import/teis3/importhelper.h"
#include "lib/directories.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <memory>

using testsupport::DbKind;
using testsupport::SchemaVersion;
using testsupport::TestDatabase;

namespace {

// The fixed sampling time of the tests. It is the moment addEvent gets as the text "2021-03-15
// 10:00:00", so look-ups can be given offsets from it in seconds.
const TDateTime Ten = EncodeDateTime(2021, 3, 15, 10, 0, 0);

// Fixture of the database tests. SetUp creates only the process objects; db, con and helper stay
// null until a test calls open(), so each test body does that first. The transaction handler is a
// global that outlives the test's connection, which is why TearDown detaches it and undoes the
// other process-wide settings.
class ImportHelperDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here, or the setup would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FExeDir.isValid());
        // The path points into the test's own temporary directory and is set before the process
        // objects are created, so directories derived from it do not depend on where the test
        // program lies. No file has to exist under this name.
        SetExecutablePath(FExeDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        CreateProcessObjects();
        ASSERT_NE(TransactionHandler, nullptr);
        // Refused statements are expected in several tests. The one that reads Errors() switches
        // the logging on for itself.
        TransactionHandler->SetLogErrors(false);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, so the handler and the connection
        // may still be null here.
        if (TransactionHandler) {
            TransactionHandler->SetLogErrors(false); // nothing left to write
            // The handler holds a plain pointer to con, so it must let go before con is destroyed
            // below.
            TransactionHandler->SetConnection(nullptr);
        }
        // The helper goes before the connection it is bound to is closed.
        helper.reset();
        if (con)
            con->Close();
        // The connection goes before the database it was opened on.
        con.reset();
        db.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
        // Takes back a fixed clock a test may have set; otherwise later tests in the same process
        // would keep running at that time.
        SetNowProvider(nullptr);
    }

    // Creates the database in the given schema version and binds the handler and the helper to one
    // shared connection. addWell, addEvent and rows use db and therefore need this call first.
    void open(SchemaVersion version = SchemaVersion::Newest)
    {
        db = makeDatabase(version);
        con = std::make_unique<TADOConnection>(db->connectionString());
        con->Open();
        ASSERT_TRUE(con->Connected());
        TransactionHandler->SetConnection(con.get());
        helper = std::make_unique<TImportHelper>();
        helper->SetConnection(con.get(), db->dbFormat());
    }

    void addWell(int id, const QString& kennNr, const QString& kennNr2, const QString& name)
    {
        // QuotedStr doubles apostrophes, so a key such as O'Brien;1 arrives as one literal. The
        // three texts are filled in by a single arg call, so a "%" with digits inside one of them
        // is not taken for a placeholder.
        db->exec(QStringLiteral("insert into AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) values (%1, %2, %3, %4)")
                     .arg(id)
                     .arg(QuotedStr(kennNr), QuotedStr(kennNr2), QuotedStr(name)));
    }
    void addEvent(int id, int well, const QString& when, const QString& medium, const QString& depth)
    {
        // The medium is stored in the column Logger. The depth is put in without quotes, so
        // callers pass it as an SQL number with a decimal point.
        db->exec(QStringLiteral("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, Depth) values (%1, %2, %3, "
                                "%4, %5)")
                     .arg(id)
                     .arg(well)
                     .arg(QuotedStr(when), QuotedStr(medium), depth));
    }
    // Gives each row as the texts of its columns in the order of the select; a null column reads
    // "NULL", which is what the expected values below compare with.
    QList<QStringList> rows(const QString& sql) const { return db->query(sql); }

    // Members are destroyed in reverse order, so the helper still goes before the connection and
    // the connection before the database if TearDown did not get to release them.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TADOConnection> con;
    std::unique_ptr<TImportHelper> helper;

private:
    // Lives as long as the fixture, so the directory is removed only after TearDown has freed the
    // process objects and reset the path.
    QTemporaryDir FExeDir;
};

// ---------------------------------------------------------------------------
// look-ups

TEST_P(ImportHelperDb, FindsWellsByKeyKind)
{
    open();
    addWell(1, "B-1", "X 7", "Brunnen Nord");
    addWell(2, "B-2", "X 7", "Brunnen Süd");
    addWell(3, "B-3", "Y 1", "Quelle");
    // Apostrophes, a semicolon and a comment sign in all three texts: the look-ups must treat them
    // as part of the value and not as SQL.
    addWell(4, "O'Brien;1", "Z'2; --", "Pegel 'am Hang'");
    struct Case {
        int kind;
        QString key;
        int expected;
    } cases[] = {
        {0, "B-2", 2},
        {1, "Y 1", 3},
        {1, "X 7", -1}, // the second number is not unique
        {2, "Brunnen Süd", 2},
        {0, "B-9", 0},
        {1, "nope", 0},
        {2, "nope", 0},
        {0, "O'Brien;1", 4},
        {1, "Z'2; --", 4},
        {2, "Pegel 'am Hang'", 4},
        // letter case does not count, on every database
        {0, "b-2", 2},
        {1, "y 1", 3},
        {1, "x 7", -1},
        {2, "BRUNNEN NORD", 1},
        {0, "o'brien;1", 4},
    };
    // Kind 0 compares KennNr, kind 1 KennNr2 and kind 2 Bezeichnung. The answer is the well's ID,
    // 0 when nothing matches and -1 when several wells do: "X 7" belongs to wells 1 and 2.
    for (const Case& c : cases)
        EXPECT_EQ(helper->GetWellID(c.kind, c.key), c.expected) << c.kind << " " << c.key.toStdString();
    // Another kind never repeats the answer of the look-up before it.
    ASSERT_EQ(helper->GetWellID(0, "B-1"), 1);
    // B-1 and B-3 both exist as first numbers, so the 0 comes from the unknown kind alone.
    EXPECT_EQ(helper->GetWellID(3, "B-1"), 0);
    EXPECT_EQ(helper->GetWellID(-1, "B-3"), 0);
}

// The cases lie on both sides of each limit and not on it: 9 and 11 seconds around ten, 0.005 and
// 0.02 around 0.01. Rounding of times and depths held as floating-point numbers therefore cannot
// decide them.
TEST_P(ImportHelperDb, FindsEventsWithinTenSecondsAndOneCentimetre)
{
    open();
    addWell(1, "B-1", "", "");
    addWell(2, "B-2", "", "");
    // Events 10 and 11 share well and time and differ in medium and depth; event 20 repeats event
    // 10 at another well. A look-up that left out the well or the medium would give a wrong ID.
    addEvent(10, 1, "2021-03-15 10:00:00", "0", "5");
    addEvent(11, 1, "2021-03-15 10:00:00", "2", "0");
    addEvent(20, 2, "2021-03-15 10:00:00", "0", "5");
    struct Case {
        const char* what;
        int well;
        TDateTime when;
        double depth;
        QString medium;
        int expected;
    } cases[] = {
        {"exact", 1, Ten, 5.0, "0", 10},
        {"9 s later", 1, IncSecond(Ten, 9), 5.0, "0", 10},
        {"11 s later", 1, IncSecond(Ten, 11), 5.0, "0", 0},
        {"9 s before", 1, IncSecond(Ten, -9), 5.0, "0", 10},
        {"11 s before", 1, IncSecond(Ten, -11), 5.0, "0", 0},
        {"depth 5.005", 1, Ten, 5.005, "0", 10},
        {"depth 4.995", 1, Ten, 4.995, "0", 10},
        {"depth 5.02", 1, Ten, 5.02, "0", 0},
        {"depth 4.98", 1, Ten, 4.98, "0", 0},
        {"other medium", 1, Ten, 0.0, "2", 11},
        {"medium without event", 1, Ten, 5.0, "3", 0},
        {"other well", 2, Ten, 5.0, "0", 20},
        {"well without event", 3, Ten, 5.0, "0", 0},
    };
    // The locale writes "," as decimal separator; the statements must not.
    ASSERT_EQ(FormatSettings().DecimalSeparator, u',');
    // With a decimal comma in the statement, 5.005 would become the two values 5 and 005.
    for (const Case& c : cases)
        EXPECT_EQ(helper->GetMeasDateID(c.well, c.when, c.depth, c.medium), c.expected) << c.what;
}

TEST_P(ImportHelperDb, FindsEventsBySampleNumberWhateverTheDate)
{
    open();
    addWell(1, "B-1", "", "");
    addEvent(10, 1, "2019-07-01 08:00:00", "0", "0");
    addEvent(11, 1, "2020-07-01 08:00:00", "2", "0");
    // The doubled apostrophe is SQL notation; the stored number is P'1; 2. It is tied to its event
    // by DatumID, so medium and well come from the event's row.
    db->exec("insert into AQX_Proben (DatumID, ProbenNr) values (10, 'P''1; 2')");
    db->exec("insert into AQX_Proben (DatumID, ProbenNr) values (11, 'P-2')");
    struct Case {
        QString medium;
        QString number;
        int well;
        int expected;
    } cases[] = {
        {"0", "P'1; 2", 1, 10}, {"2", "P-2", 1, 11}, {"0", "P-2", 1, 0}, {"0", "P-9", 1, 0}, {"0", "P'1; 2", 2, 0},
    };
    // The date passed is in 2021 while the events lie in 2019 and 2020, so it cannot be what finds
    // them. Well, medium and number must all fit: P-2 is not found with medium "0", because its
    // event has medium "2".
    for (const Case& c : cases)
        EXPECT_EQ(helper->GetMeasDateSampleID(c.well, Ten, c.medium, c.number), c.expected) << c.number.toStdString();
}

// ---------------------------------------------------------------------------
// sampling events

TEST_P(ImportHelperDb, WritesNewEvents)
{
    open();
    // An event of another well with ID 41 makes the next free key 42, since keys are counted over
    // the whole table.
    db->exec("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) values (41, 9, '2000-01-01 00:00:00', '0')");
    struct Case {
        double depth;
        QString marker;
        int importId;
        int sampleState;
        QString expected; // depth, marker, depthrange, import_id, samplestate
    } cases[] = {
        {-1, "", 0, -1, "0|+|0|NULL|NULL"},
        {2.5, "?", 7, 2, "2.5|?|0|7|2"},
        {0, "R", 0, 0, "0|R|0|NULL|0"},
    };
    int expectedId = 42;
    for (const Case& c : cases) {
        // Values meaning "not given" are replaced on writing: depth -1 becomes 0, an empty marker
        // "+", import 0 and sample state -1 NULL. Sample state 0 is a real value and stays 0, as
        // the third case shows.
        const int id = helper->InsertMeasDate(3, Ten, "2", 5, c.depth, c.importId, c.marker, c.sampleState);
        ASSERT_EQ(id, expectedId) << c.expected.toStdString();
        const QList<QStringList> r = rows(QStringLiteral("select MesstellenID, MessDatum, Logger, ProgID, Depth, Marker, "
                                                         "DepthRange, Import_ID, SampleState from AQX_MeasDate where ID=%1")
                                              .arg(id));
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].mid(0, 4), QStringList({"3", "2021-03-15 10:00:00", "2", "5"}));
        EXPECT_EQ(r[0].mid(4).join('|'), c.expected);
        ++expectedId;
    }
    // The new event is found again by the look-up.
    EXPECT_EQ(helper->GetMeasDateID(3, Ten, 2.5, "2"), 43);
}

TEST_P(ImportHelperDb, WritesEventsIntoOlderProjects)
{
    // Import 7 and sample state 1 are passed although the old schema cannot hold them. The event
    // must still be written, without these values, and gets ID 1 in the empty table.
    open(SchemaVersion::V7); // no Marker, DepthRange, Import_ID, SampleState
    const int id = helper->InsertMeasDate(3, Ten, "0", 0, -1, 7, "", 1);
    ASSERT_EQ(id, 1);
    EXPECT_EQ(rows("select MesstellenID, MessDatum, Depth from AQX_MeasDate"),
              QList<QStringList>({{"3", "2021-03-15 10:00:00", "0"}}));
}

// ---------------------------------------------------------------------------
// samples and analyses

TEST_P(ImportHelperDb, WritesEmptySamples)
{
    open();
    struct Case {
        int event;
        bool done;
        double z1, z2;
        QStringList expected; // ProgrammEingegeben, EntnahmeTiefe, EntnahmeTiefeBis
    } cases[] = {
        {1, true, 0, 3, {"Y", "NULL", "3"}},
        {2, false, 2, -1, {"N", "2", "NULL"}},
        {3, false, 1.25, 7.5, {"N", "1.25", "7.5"}},
        {4, true, -1, -1, {"Y", "NULL", "NULL"}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(helper->CheckProbeID(c.event));
        // Only depths above zero are stored. In the first case 0 and 3 become NULL and 3; in the
        // second, 2 and -1 become 2 and NULL.
        helper->InsertProbeEmpty(c.event, c.done, c.z1, c.z2);
        EXPECT_TRUE(helper->CheckProbeID(c.event));
        EXPECT_EQ(rows(QStringLiteral("select UProgramm, ProgrammEingegeben, EntnahmeTiefe, EntnahmeTiefeBis, Locked from "
                                      "AQX_Proben where DatumID=%1")
                           .arg(c.event)),
                  QList<QStringList>({QStringList({"NULL"}) + c.expected + QStringList({"N"})}))
            << c.event;
    }
}

TEST_P(ImportHelperDb, WritesAndChecksAnalyses)
{
    open();
    struct Case {
        int event, param;
        double value;
        QString unit, special;
        int method;
        QString expected;
    } cases[] = {
        {1, 10, 1.25, "mg/l", "0", 0, "1.25|mg/l|0|N|NULL"},
        {1, 11, -0.05, "µg/l", "3", 4, "-0.05|µg/l|3|N|4"},
        {2, 10, 0, "O'Neil; --", "12", -1, "0|O'Neil; --|12|N|NULL"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(helper->CheckAnalysis(c.event, c.param));
        // A method is stored only when its number is above zero: 4 is kept, 0 and -1 become NULL.
        // The value 0 is an ordinary measurement and is written as such.
        EXPECT_TRUE(helper->InsertAnalysis(c.event, c.param, c.value, c.unit, c.special, c.method));
        EXPECT_TRUE(helper->CheckAnalysis(c.event, c.param));
        const QList<QStringList> r = rows(QStringLiteral("select Messwert, Einheit, Zusatz, Locked, Method_ID from "
                                                         "AQX_Analysen where DatumID=%1 and ParameterID=%2")
                                              .arg(c.event)
                                              .arg(c.param));
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].join('|'), c.expected);
    }
    // Event 2 has parameter 10 and event 1 has parameter 11. Only the pair of both counts as an
    // existing analysis.
    EXPECT_FALSE(helper->CheckAnalysis(2, 11));
}

TEST_P(ImportHelperDb, RefusedSamplesAndAnalysesAreRecordedAndTheRunGoesOn)
{
    open();
    TransactionHandler->SetLogErrors(true);
    helper->InsertProbeEmpty(1, false, 1, 2);
    helper->InsertProbeEmpty(1, true, 3, 4); // a second sample of the event
    EXPECT_TRUE(helper->InsertAnalysis(1, 10, 1.5, "mg/l", "0", 0));
    // PostgreSQL refuses every further statement in a transaction after an error until it is
    // rolled back. The insert of parameter 11 below therefore also shows that the refused one was
    // properly ended.
    EXPECT_FALSE(helper->InsertAnalysis(1, 10, 2.5, "mg/l", "0", 0)); // the value exists
    // Each of the two refusals adds two entries, the second being the statement; hence the indices
    // 1 and 3 below.
    ASSERT_EQ(TransactionHandler->Errors().size(), 4);
    EXPECT_TRUE(TransactionHandler->Errors()[1].startsWith("INSERT INTO AQX_Proben"));
    EXPECT_TRUE(TransactionHandler->Errors()[3].startsWith("INSERT INTO AQX_Analysen"));
    // The first rows stay as they were.
    EXPECT_EQ(rows("select ProgrammEingegeben, EntnahmeTiefe from AQX_Proben"), QList<QStringList>({{"N", "1"}}));
    EXPECT_EQ(rows("select Messwert from AQX_Analysen"), QList<QStringList>({{"1.5"}}));
    // Later statements still work.
    EXPECT_TRUE(helper->InsertAnalysis(1, 11, 3, "mg/l", "0", 0));
    TransactionHandler->SetLogErrors(false);
}

// ---------------------------------------------------------------------------
// catalogs

TEST_P(ImportHelperDb, FindsAndCreatesCatalogRows)
{
    open();
    db->exec("insert into AQX_AnalyMethods (ID, MethodName) values (3, 'DIN 38404-C5')");
    // This name would match "EN_ISO" and "%10304" if "_" and "%" worked as wildcards, so the 0
    // expected for both shows that they are taken literally.
    db->exec("insert into AQX_AnalyMethods (ID, MethodName) values (4, 'ENXISO 10304')");
    db->exec("insert into AQX_SamplingReasons (ID, Reason, KeyNr) values (7, 'Routine', 'R')");
    struct Case {
        const char* what;
        QString table, text;
        int expected;
    } cases[] = {
        {"method by its beginning", "AQX_AnalyMethods", "DIN 38404", 3},
        {"method in full", "aqx_analymethods", "DIN 38404-C5", 3},
        {"wildcards stand for themselves", "AQX_AnalyMethods", "EN_ISO", 0},
        {"percent stands for itself", "AQX_AnalyMethods", "%10304", 0},
        {"method not there", "AQX_AnalyMethods", "DIN 38405", 0},
        {"other table: equal text", "AQX_SamplingReasons", "Routine", 7},
        {"other table: no prefix", "AQX_SamplingReasons", "Rout", 0},
        {"method, other letter case", "AQX_AnalyMethods", "din 38404", 3},
        {"other table, other letter case", "AQX_SamplingReasons", "ROUTINE", 7},
    };
    for (const Case& c : cases) {
        // Compared without regard to case because one case writes the table name in small letters.
        // Methods are found by the beginning of their name, the other table only by the whole
        // text.
        const QString field = c.table.compare("AQX_AnalyMethods", Qt::CaseInsensitive) == 0 ? "MethodName" : "Reason";
        EXPECT_EQ(helper->CheckCatalog(c.table, "ID", field, c.text, "", "", false), c.expected) << c.what;
    }
    // Created when asked: a new key, the text and the key value.
    EXPECT_EQ(helper->CheckCatalog("AQX_SamplingReasons", "ID", "Reason", "Sonder'messung", "KeyNr", "S'1", true), 8);
    // The highest key was 7, so the new row gets 8. The call after this one finds that row and
    // creates no second one, although creating is allowed.
    EXPECT_EQ(rows("select ID, Reason, KeyNr from AQX_SamplingReasons where ID=8"),
              QList<QStringList>({{"8", "Sonder'messung", "S'1"}}));
    EXPECT_EQ(helper->CheckCatalog("AQX_SamplingReasons", "ID", "Reason", "Sonder'messung", "", "", true), 8);
    EXPECT_EQ(helper->CheckCatalog("AQX_AnalyMethods", "ID", "MethodName", "EN_ISO", "", "", true), 5);
    // The prefix rule works in one direction only: the stored "EN_ISO" is shorter than the text
    // looked for and does not match it.
    EXPECT_EQ(helper->CheckCatalog("AQX_AnalyMethods", "ID", "MethodName", "EN_ISO 1", "", "", false), 0);
    // Without an ID field: found or created, the answer is 0.
    EXPECT_EQ(helper->CheckCatalog("AQX_SamplingReasons", "", "Reason", "Routine", "", "", false), 0);
    db->exec("create table T_Texts (Name varchar(20), Code varchar(5))");
    EXPECT_EQ(helper->CheckCatalog("T_Texts", "", "Name", "Ohne", "Code", "O", true), 0);
    // The answer is 0 whether the row was found or created, so only the table's content tells the
    // difference: one row, still with code "O" and not "X".
    EXPECT_EQ(helper->CheckCatalog("T_Texts", "", "Name", "Ohne", "Code", "X", true), 0);
    EXPECT_EQ(rows("select Name, Code from T_Texts"), QList<QStringList>({{"Ohne", "O"}}));
}

TEST_P(ImportHelperDb, RefusedCatalogRowRaisesAndLeavesTheHelperUsable)
{
    open();
    // Code must not be null and has no default, so a new row written without a key value is
    // refused by the database.
    db->exec("create table T_Cat (ID integer not null primary key, Name varchar(20), Code integer not null)");
    EXPECT_ANY_THROW(helper->CheckCatalog("T_Cat", "ID", "Name", "neu", "", "", true));
    EXPECT_EQ(db->scalar("select count(*) from T_Cat"), "0");
    EXPECT_ANY_THROW(helper->CheckCatalog("T_Cat; drop table T_Cat", "ID", "Name", "neu", "", "", false));
    // This insert succeeds only if the table survived the call before it.
    db->exec("insert into T_Cat (ID, Name, Code) values (5, 'da', 1)");
    EXPECT_EQ(helper->CheckCatalog("T_Cat", "ID", "Name", "da", "", "", true), 5);
    // A look-up in another table still answers after both errors, so neither has left the
    // connection in a failed transaction.
    EXPECT_FALSE(helper->CheckProbeID(1));
}

// ---------------------------------------------------------------------------
// the import record, and a closed connection

TEST_P(ImportHelperDb, WritesImportRecords)
{
    open();
    SetNowProvider([] { return EncodeDateTime(2024, 5, 6, 7, 8, 9); });
    // 311 characters: 7 for the directory, 300 for the name and 4 for the ending. The record keeps
    // the first 255.
    const QString longName = QStringLiteral("/daten/") + QString(300, u'x') + QStringLiteral(".xml");
    EXPECT_EQ(helper->GetImportID("/daten/o'teis.xml", "TEIS 3", "Orvilex TEIS", 2), 1);
    EXPECT_EQ(helper->GetImportID(longName, QString(120, u'c'), QString(40, u'b'), 1), 2);
    const QList<QStringList> r = rows("select ID, ImportDate, ImportedBy, FileOrDir, NoOfFiles, ImportFormat from "
                                      "AQX_Imports order by ID");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], QStringList({"1", "2024-05-06 07:08:09", "Orvilex TEIS", "/daten/o'teis.xml", "2", "TEIS 3"}));
    // Overlong texts are cut and the record is still written: 40 characters to 30 here, and the
    // format from 120 to 100 below.
    EXPECT_EQ(r[1][2], QString(30, u'b'));
    EXPECT_EQ(r[1][3], longName.left(255));
    EXPECT_EQ(r[1][5], QString(100, u'c'));
}

TEST_P(ImportHelperDb, MissingTablesGiveFailureAnswersOrRaiseInLookUps)
{
    open();
    // The tables are dropped after open(), so the helper is already bound when its statements
    // start to fail.
    for (const char* table : {"AQX_MeasDate", "AQX_Imports", "AQX_Analysen", "AQX_Proben", "AQX_MSStamm"})
        db->exec(QStringLiteral("drop table %1").arg(QLatin1String(table)));
    // Writers answer their failure value and raise nothing.
    EXPECT_EQ(helper->InsertMeasDate(1, Ten, "0", 0, 0, 0, "", -1), 0);
    EXPECT_FALSE(helper->LastEventError().isEmpty()); // the reason is kept for the message
    EXPECT_EQ(helper->GetImportID("f", "c", "t", 1), 0);
    EXPECT_FALSE(helper->InsertAnalysis(1, 1, 1, "", "0", 0));
    EXPECT_FALSE(helper->InsertProbeEmpty(1, false, 0, 0));
    // Look-ups pass the database's error on.
    EXPECT_ANY_THROW(helper->GetWellID(0, "B-1"));
    EXPECT_ANY_THROW(helper->GetMeasDateID(1, Ten, 0, "0"));
    EXPECT_ANY_THROW(helper->CheckAnalysis(1, 1));
}

TEST_P(ImportHelperDb, BindingAgainMovesToTheNewConnection)
{
    open();
    addWell(1, "B-1", "", "");
    // Both databases hold a well B-1, but with ID 1 here and ID 9 there, so the answer tells which
    // one was asked.
    auto other = makeDatabase();
    other->exec("insert into AQX_MSStamm (ID, KennNr) values (9, 'B-1')");
    TADOConnection otherCon(other->connectionString());
    otherCon.Open();
    // The test rebinds only the helper, yet the event written below must land in the other
    // database as well.
    helper->SetConnection(&otherCon, other->dbFormat());
    EXPECT_EQ(helper->GetWellID(0, "B-1"), 9);
    EXPECT_EQ(helper->InsertMeasDate(9, Ten, "0", 0, 0, 0, "", -1), 1);
    EXPECT_EQ(other->scalar("select count(*) from AQX_MeasDate"), "1");
    helper->SetConnection(con.get(), db->dbFormat());
    EXPECT_EQ(helper->GetWellID(0, "B-1"), 1);
    EXPECT_EQ(db->scalar("select count(*) from AQX_MeasDate"), "0");
    // otherCon is a local variable and is gone before TearDown runs, so the helper cannot be left
    // for TearDown to release.
    helper.reset(); // no dataset left on the other connection
    otherCon.Close();
}

// Runs each test above once per database kind, with the same expected values for both.
INSTANTIATE_TEST_SUITE_P(Db, ImportHelperDb, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

// Needs no database and no fixture: it looks at the global ImportHelper, which is a different
// object from the fixture's helper and is not created by any setup here.
TEST(ImportHelperInstance, ExistsFromProgramStartWithoutDataSets)
{
    ASSERT_NE(ImportHelper, nullptr);
    EXPECT_FALSE(ImportHelper->HasDataSets());
    TImportHelper* none = nullptr;
    // Free accepts a null pointer and leaves it null.
    TImportHelper::Free(none);
    EXPECT_EQ(none, nullptr);
}

} // namespace
