// The data module's record operations against fresh SQLite and PostgreSQL
// projects: well and key look-ups, sampling events with their time and depth
// tolerances, last dates, samples, analyses, the import record, catalogs and
// memos, with their failure answers and transactions.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "db/betteradodataset.h"
#include "lib/directories.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ini/inifile.h"
#include "support/scriptedinteraction.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <iterator>

using testsupport::DbKind;
using testsupport::SchemaVersion;
using testsupport::TestDatabase;

namespace {

// Whole seconds on purpose: the tests shift this time with IncSecond, IncMinute and IncHour and
// compare the result with text that has no fraction of a second.
const TDateTime Ten = EncodeDateTime(2021, 3, 15, 10, 0, 0);

// A date-time as the test database's rows show it.
QString storedDate(TDateTime value)
{
    // The milliseconds are decoded because the call asks for them, but they are left out of the
    // text: 10:00:00 on 15 March 2021 becomes "2021-03-15 10:00:00".
    int y, m, d, h, n, s, ms;
    DecodeDateTime(value, y, m, d, h, n, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
}

// A project database connected to a data module of its own, with the
// program's process objects; every prompt fails the test. Base: the
// parameterised test over the databases (testsupport::DbTest or DbVariantTest).
template <class Base>
class DmRecordsFixture : public Base {
protected:
    // Only the surroundings are prepared here. The database and the data module come from open(),
    // so that a test can pick the schema version and the transaction switch first.
    void SetUp() override
    {
        Base::SetUp();
        // The base may skip the test or fail in its own SetUp. An ASSERT there leaves just that
        // function, so the state has to be asked for here before going on. "this->" is needed
        // because the base is a template parameter and its members are not looked up otherwise.
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        ASSERT_TRUE(FExeDir.isValid());
        // The program path points into the temporary folder, which is where open() writes
        // ADMIN.INI. The caches are reset after the path has changed, so that no folder derived
        // from an earlier path stays in use.
        SetExecutablePath(FExeDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        CreateProcessObjects();
        FUi = std::make_unique<ScriptedInteraction>();
    }
    // The test framework calls this after a skipped or failed SetUp as well, so the pointers may
    // be null here; reset() accepts that.
    void TearDown() override
    {
        // The data module goes first, while the database it is connected to still exists.
        dm.reset();
        FUi.reset();
        db.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
        // The clock is shared by the whole process. A test that sets a fixed time would otherwise
        // pass it on to the tests after it.
        SetNowProvider(nullptr);
    }

    // Gives the test a fresh database of the wanted schema version and a data module connected to
    // it. It may be called several times in one test; each call replaces both objects, the
    // database before the data module.
    void open(SchemaVersion version = SchemaVersion::Newest, bool useTransactions = false)
    {
        testsupport::TestDatabaseOptions options;
        options.version = version;
        db = this->makeDatabase(options);
        // The setting has to be in the file before the data module is made and connected. It also
        // stays there for the rest of the test: open() without the switch after open() with it
        // would fail the last check below. Loops over both settings therefore start with false.
        if (useTransactions)
            TIniFile(FExeDir.filePath(QStringLiteral("ADMIN.INI"))).WriteString("Program", "UseTransactions", "1");
        ResetDirectoryCaches();
        dm = std::make_unique<TDM>();
        ASSERT_TRUE(dm->SetDatabaseName(db->catalogDataSource(), db->dbFormat(), "", "", "", false));
        ASSERT_EQ(dm->UseTransactions(), useTransactions);
    }

    void addWell(int id, const QString& kennNr, const QString& kennNr2, const QString& name)
    {
        // The three texts are put in by one arg() call with several arguments, which replaces in a
        // single pass. With one call per text, a name holding "%3" would be changed by the next
        // call. QuotedStr doubles the quotes, so O'Brien;1 becomes 'O''Brien;1'.
        db->exec(QStringLiteral("insert into AQX_MSStamm (ID, KennNr, KennNr2, Bezeichnung) values (%1, %2, %3, %4)")
                     .arg(id)
                     .arg(QuotedStr(kennNr), QuotedStr(kennNr2), QuotedStr(name)));
    }

    // An event of the well at the time (medium "0", no depth, marker "+").
    int addEvent(int well, TDateTime when, const QString& medium = "0", double depth = 0)
    {
        // The empty marker is stored as "+" and import 0 as NULL. A failed insert answers 0; it is
        // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
        const int id = dm->InsertMeasDate(well, when, medium, 0, depth, 0, "");
        EXPECT_GT(id, 0);
        return id;
    }

    // A NULL in the database comes back as the text "NULL", which the tests compare with directly.
    QString value(const QString& sql) const { return db->scalar(sql); }
    // Text that is no number counts as 0, NULL included.
    int count(const QString& sql) const { return db->scalar(sql).toInt(); }

    // Declared before the data module, so that it is destroyed after it should TearDown not have
    // released both.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDM> dm;

private:
    // A new fixture object is made for each test, and with it a new folder, so an ADMIN.INI never
    // reaches the next test.
    QTemporaryDir FExeDir;
    std::unique_ptr<ScriptedInteraction> FUi;
};

using DmRecords = DmRecordsFixture<testsupport::DbTest>;

} // namespace

// ---------------------------------------------------------------------------
// wells and keys

TEST_P(DmRecords, FindsWellsByEachKeyKind)
{
    open();
    // Wells 1 and 3 share the first number, wells 1 and 2 the second. The two cases are answered
    // differently: a shared first number gives one of the wells, a shared second number gives -1.
    // Well 4 has quotes, semicolons and a comment sign in its texts, which must be compared as
    // plain text.
    addWell(1, "B-1", "X 7", "Brunnen Nord");
    addWell(2, "B-2", "X 7", "Brunnen Süd");
    addWell(3, "B-1", "Y 1", "Quelle");
    addWell(4, "O'Brien;1", "Z'2; --", "Pegel 'am Hang'; Ost");
    struct Case {
        int kind;
        QString key;
        QList<int> expected; // any of these
    } cases[] = {
        {0, "B-2", {2}},
        {0, "B-1", {1, 3}}, // several wells share the first number: the first row found
        {1, "Y 1", {3}},
        {1, "X 7", {-1}},   // the second number is not unique
        {2, "Brunnen Süd", {2}},
        {0, "B-9", {0}},
        {1, "nope", {0}},
        {2, "nope", {0}},
        {0, "O'Brien;1", {4}},
        {1, "Z'2; --", {4}},
        {2, "Pegel 'am Hang'; Ost", {4}},
        {3, "B-1", {0}},    // no such key kind
    };
    // The answer 0 means that no well was found, so 0 cannot serve as the ID of a well. For "B-1"
    // either 1 or 3 is accepted, because the test demands no order of the rows.
    for (const Case& c : cases)
        EXPECT_TRUE(c.expected.contains(dm->GetWellID(c.kind, c.key))) << c.kind << " " << c.key.toStdString();
    // The look-ups share one query object, which has to be closed again after the last of them.
    EXPECT_FALSE(dm->_qryGetWellID->Active());
}

TEST_P(DmRecords, LooksUpKeysAndCatalogTexts)
{
    open();
    db->exec("insert into AQX_Labors (Labor, KeyNr) values ('Labor O''Neil; Ost', 'L''01')");
    db->exec("insert into AQX_SamplingReasons (ID, Reason, KeyNr) values (7, 'Routine', 'R')");

    // The second argument is the field to return, the third the field to search. The key is passed
    // raw, with its single quote; GetKeyValue does the quoting itself.
    EXPECT_EQ(dm->GetKeyValue("AQX_Labors", "Labor", "KeyNr", "L'01"), "Labor O'Neil; Ost");
    EXPECT_EQ(dm->GetKeyValue("AQX_Labors", "Labor", "KeyNr", "L02"), "");
    // GetKeyNr, in contrast, puts its last argument into the statement as an SQL literal. The
    // caller quotes a text with QuotedStr and passes a number such as "7" bare.
    EXPECT_EQ(dm->GetKeyNr("AQX_Labors", "KeyNr", "Labor", QuotedStr("Labor O'Neil; Ost")), "L'01");
    EXPECT_EQ(dm->GetKeyNr("AQX_SamplingReasons", "Reason", "ID", "7"), "Routine");
    EXPECT_EQ(dm->GetKeyNr("AQX_SamplingReasons", "Reason", "ID", "8"), "");
    // Here the field to search comes before the field to return, the other way round than in the
    // two functions above.
    EXPECT_EQ(dm->GetCatalogTextFromID("AQX_SamplingReasons", "ID", "Reason", 7), "Routine");
    EXPECT_EQ(dm->GetCatalogTextFromID("AQX_SamplingReasons", "ID", "Reason", 8), "");
    EXPECT_FALSE(dm->_qryKeyNr->Active());

    // Database errors and names that are no identifiers reach the caller.
    EXPECT_THROW(dm->GetKeyNr("AQX_NoSuchTable", "KeyNr", "ID", "1"), Exception);
    // The field name would turn the condition into one that is true for every row. It has to be
    // refused with an exception instead of returning some laboratory.
    EXPECT_THROW(dm->GetKeyValue("AQX_Labors", "Labor", "KeyNr='x' or 1=1 --", "x"), Exception);
    EXPECT_THROW(dm->GetCatalogTextFromID("AQX_NoSuchTable", "ID", "Reason", 1), Exception);
    // The query must be closed after an exception too, not only after a look-up that succeeds.
    EXPECT_FALSE(dm->_qryKeyNr->Active());
}

// The keys of wells, parameters, units and laboratories find their row
// whatever the letter case, on every database.
TEST_P(DmRecords, KeyLookUpsIgnoreLetterCase)
{
    open();
    // One well is stored in lower case and the other in upper case, so folding only the asked key
    // or only the stored one would not be enough.
    addWell(1, "gwm-a1", "4711abc", "Brunnen Nord");
    addWell(2, "GWM-B2", "X 7", "quelle s\u00fcd");
    db->exec("insert into AQX_Paramet (ID, ParameterKuerzel, KeyNr) values (5, 'NO3', 'no3-k')");
    db->exec("insert into AQX_Einheit (Einheit, KeyNr) values ('mg/l', 'mgl')");
    db->exec("insert into AQX_Labors (Labor, KeyNr) values ('Labor Nord', 'ln')");
    db->exec("insert into AQX_AnalyMethods (ID, MethodName) values (1, 'DIN EN ISO 10304-1')");
    db->exec(QString::fromUtf8("insert into AQX_AnalyMethods (ID, MethodName) values (2, '\u00e4nderung 2')"));
    // Turns the numeric answers into text, so that wells, catalog IDs, names and row counts fit
    // into one table of cases.
    const auto number = [](int v) { return QString::number(v); };
    const struct {
        const char* what;
        std::function<QString()> lookUp;
        QString expected;
    } cases[] = {
        {"well by first number", [&] { return number(dm->GetWellID(0, "GWM-A1")); }, "1"},
        {"well by first number stored upper", [&] { return number(dm->GetWellID(0, "gwm-b2")); }, "2"},
        {"well by second number", [&] { return number(dm->GetWellID(1, "4711ABC")); }, "1"},
        {"well by designation", [&] { return number(dm->GetWellID(2, QString::fromUtf8("QUELLE s\u00fcd"))); }, "2"},
        {"well by designation, letters beyond ASCII",
         [&] { return number(dm->GetWellID(2, QString::fromUtf8("QUELLE S\u00dcD"))); }, "2"},
        {"well by designation, a letter beyond ASCII differs",
         [&] { return number(dm->GetWellID(2, QString::fromUtf8("QUELLE SOD"))); }, "0"},
        {"no such well", [&] { return number(dm->GetWellID(0, "GWM-C3")); }, "0"},
        {"parameter by key", [&] { return dm->GetKeyValue("AQX_Paramet", "ParameterKuerzel", "KeyNr", "NO3-K"); }, "NO3"},
        {"parameter by short name",
         [&] { return number(dm->CheckCatalog("AQX_Paramet", "ID", "ParameterKuerzel", "no3", "", "", false)); }, "5"},
        {"unit by key", [&] { return dm->GetKeyValue("AQX_Einheit", "Einheit", "KeyNr", "MGL"); }, "mg/l"},
        {"unit by text: found, not added",
         [&] {
             // The unit table is asked without an ID field, so the return value cannot show
             // whether a row was found. The row count can: had "MG/L" not matched "mg/l", the call
             // would have added a second row and the count would be 2.
             dm->CheckCatalog("AQX_Einheit", "", "Einheit", "MG/L", "", "", true);
             return value("select count(*) from AQX_Einheit");
         },
         "1"},
        {"laboratory by key", [&] { return dm->GetKeyValue("AQX_Labors", "Labor", "KeyNr", "LN"); }, "Labor Nord"},
        {"laboratory by name: found, not added",
         [&] {
             dm->CheckCatalog("AQX_Labors", "", "Labor", "LABOR NORD", "", "", true);
             return value("select count(*) from AQX_Labors");
         },
         "1"},
        {"method by a beginning with letters beyond ASCII",
         [&] { return number(dm->CheckCatalog("AQX_AnalyMethods", "ID", "MethodName", QString::fromUtf8("\u00c4NDERUNG"), "", "", false)); },
         "2"},
        {"method by its beginning",
         [&] { return number(dm->CheckCatalog("AQX_AnalyMethods", "ID", "MethodName", "din en", "", "", false)); },
         "1"},
    };
    // The look-ups run here, not when the table is built, so a failure is reported with the name
    // of its case.
    for (const auto& c : cases)
        EXPECT_EQ(c.lookUp(), c.expected) << c.what;
}

namespace {

using DmRecordsKeys = DmRecordsFixture<testsupport::DbVariantTest>;

} // namespace

// Keys on every database, whatever its locale and encoding: a well key or
// catalog text stored with the same text is found by each key kind; letter
// case is ignored for ASCII letters everywhere and beyond ASCII where the
// encoding holds both forms of the letter; a key with a character the
// encoding lacks finds nothing, without an error, and cannot be added. A
// catalog entry the look-up finds is not added again: creating a text and
// its other letter case three times leaves one row (two where the encoding
// cannot tell the forms apart), for analysis methods (found by their
// beginning) and laboratories (by their whole text) alike.
TEST_P(DmRecordsKeys, KeysAreFoundAndAddedOnceOnEveryEncoding)
{
    open();
    // Per encoding: UTF8 (SQLite, PostgreSQL in either locale), SQL_ASCII,
    // LATIN1, LATIN9, WIN1252, WIN1250, EUC_JP:
    //   f  stored, and found by the other letter case;
    //   s  stored, the other letter case is another key (SQL_ASCII folds
    //      ASCII letters only);
    //   o  stored, the other letter case has a letter the encoding lacks;
    //   x  the encoding lacks a character of the key.
    const struct {
        // "key" is the text that gets stored, "other" the same text in another letter case.
        // "outcome" holds one letter per encoding, in the order of the columns array below.
        const char* key;
        const char* other;
        const char* outcome;
    } cases[] = {
        {"Brunnen Nord", "BRUNNEN nord", "fffffff"},
        {"S\u00fcd", "S\u00dcD", "fsfffff"},
        {"\u0160ibenik", "\u0161ibenik", "fsxffff"},
        {"\u0152uvre", "\u0153uvre", "fsxffxf"},
        {"\u00ffacht", "\u0178ACHT", "fsoffxf"},
        {"Ma\u00df 1", "MA\u00df 1", "fffffff"},
        {"Brunnen 2\u00b0", "BRUNNEN 2\u00b0", "fffffff"},
        {"Brunnen \u20ac", "brunnen \u20ac", "ffxfffx"},
        {"A\u2013B", "a\u2013b", "ffxxffx"},
        {"Brunnen \u015e", "BRUNNEN \u015e", "ffxxxff"},
        {"Brunnen \u0416", "BRUNNEN \u0416", "ffxxxxf"},
    };
    using testsupport::PgEncoding;
    // The order must be that of the letters in the outcome strings. A further encoding needs an
    // entry here and a letter at the same position in each of those strings.
    const PgEncoding columns[] = {PgEncoding::UTF8,    PgEncoding::SqlAscii, PgEncoding::Latin1, PgEncoding::Latin9,
                                  PgEncoding::Win1252, PgEncoding::Win1250,  PgEncoding::EucJp};
    // The position of the running encoding in the list. LATIN1 gives 2, so the outcome "fsxffff"
    // yields "x" for it.
    const int column = int(std::find(std::begin(columns), std::end(columns), encoding()) - std::begin(columns));
    const struct {
        const char* table;
        const char* idField;
        // The laboratories have no ID field. CheckCatalog then answers 0 whether the row was found
        // or added, and the row counts have to show what happened.
        const char* textField;
    } catalogs[] = {{"AQX_AnalyMethods", "ID", "MethodName"}, {"AQX_Labors", "", "Labor"}};
    int id = 0;
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        const QString other = QString::fromUtf8(c.other);
        const char outcome = c.outcome[column];
        SCOPED_TRACE(std::string(c.key) + " " + outcome);
        // the expectations agree with what the encoding holds
        ASSERT_EQ(holds(key), outcome != 'x');
        // The other form must be held for "f" and "s" and missing for "o" and "x". This catches a
        // wrong letter in the table before it shows up as a puzzling look-up failure.
        ASSERT_EQ(holds(other), outcome == 'f' || outcome == 's');
        ++id;
        // The three key fields get different texts, so a look-up that searched the wrong field
        // would find nothing. A key the encoding lacks cannot be stored, so no well is added for
        // it.
        if (outcome != 'x')
            addWell(id, key, key + "/2", "Messstelle " + key);
        // Without a stored well each key kind must answer 0, not raise a conversion error of the
        // database.
        const int stored = outcome == 'x' ? 0 : id;
        EXPECT_EQ(dm->GetWellID(0, key), stored);
        EXPECT_EQ(dm->GetWellID(1, key + "/2"), stored);
        EXPECT_EQ(dm->GetWellID(2, "Messstelle " + key), stored);
        // Only "f" finds the well by the other form. For "s" that form is a different key, for "o"
        // and "x" the encoding cannot express it; the three cases look the same to the caller.
        const int byOther = outcome == 'f' ? id : 0;
        EXPECT_EQ(dm->GetWellID(0, other), byOther);
        EXPECT_EQ(dm->GetWellID(1, other + "/2"), byOther);
        EXPECT_EQ(dm->GetWellID(2, "Messstelle " + other), byOther);

        for (const auto& catalog : catalogs) {
            const QString table = QString::fromLatin1(catalog.table);
            const QString textField = QString::fromLatin1(catalog.textField);
            SCOPED_TRACE(catalog.table);
            // The last argument true asks CheckCatalog to add the text if the look-up does not
            // find it.
            const auto create = [&](const QString& text) {
                return dm->CheckCatalog(table, QString::fromLatin1(catalog.idField), textField, text, "", "", true);
            };
            // Compares with the text as it is written. The count over the whole table further down
            // catches rows stored in any other form.
            const auto rows = [&](const QString& text) {
                return count(QStringLiteral("select count(*) from %1 where %2 = %3").arg(table, textField, QuotedStr(text)));
            };
            if (outcome == 'x') {
                EXPECT_EQ(dm->CheckCatalog(table, QString::fromLatin1(catalog.idField), textField, key, "", "", false), 0);
                // Repeated to show that a refused insert leaves the connection usable and that the
                // refusal does not turn into a success later.
                for (int run = 0; run < 3; ++run)
                    EXPECT_ANY_THROW(create(key));
            } else {
                // For the methods this is the new ID, for the laboratories 0. The repeated calls
                // below must give the same answer again.
                const int first = create(key);
                for (int run = 0; run < 3; ++run) {
                    EXPECT_EQ(create(key), first);
                    if (outcome == 'f') {
                        EXPECT_EQ(create(other), first);
                    } else if (outcome == 's') {
                        // The answer is not compared, because this text is an entry of its own and
                        // has its own ID where the table has one. The first round adds it, the
                        // second and third must find it, which the count after the loop confirms.
                        create(other);
                    } else {
                        // The other form cannot be written in this encoding, so adding it fails in
                        // each round while the stored key stays untouched.
                        EXPECT_ANY_THROW(create(other));
                    }
                }
                EXPECT_EQ(rows(key), 1);
                if (outcome == 's') {
                    EXPECT_EQ(rows(other), 1);
                }
            }
            // No row for "x", two for "s" (both forms) and one for "f" and "o".
            EXPECT_EQ(count("select count(*) from " + table), outcome == 'x' ? 0 : outcome == 's' ? 2 : 1);
            // Emptied so that the total above starts from zero for the next key, and so that no
            // earlier method can match by its beginning.
            db->exec("delete from " + table);
        }
    }
}

// The variants here include the encodings the test keeps a column for; this suite has its own
// parameter type and so needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(Db, DmRecordsKeys, testsupport::DbVariantsOfEveryEncoding(), testsupport::DbVariantName);

// ---------------------------------------------------------------------------
// sampling events

TEST_P(DmRecords, FindsEventsWithinTenSecondsInEveryLookup)
{
    open();
    addWell(1, "B-1", "", "");
    const int id = addEvent(1, Ten);
    // The sample number is kept in AQX_Proben, not with the event. Without a sample row the
    // look-up by number would have nothing to match.
    ASSERT_TRUE(dm->InsertProbeEmpty(id, false, 0, 0));
    db->exec(QStringLiteral("update AQX_Proben set ProbenNr='P''7; a' where DatumID=%1").arg(id));

    // The limit of ten seconds belongs to the tolerance, in both directions: 10:00:10 and 09:59:50
    // find the event of 10:00:00, 10:00:11 and 09:59:49 do not.
    struct Case {
        int seconds;
        bool found;
    } cases[] = {{0, true},   {5, true},    {-5, true},  {10, true},  {-10, true},
                 {11, false}, {-11, false}, {30, false}, {-30, false}};
    for (const Case& c : cases) {
        const TDateTime when = IncSecond(Ten, c.seconds);
        const int expected = c.found ? id : 0;
        // The type of the third argument picks the look-up: none searches by well and time, a text
        // also by sample number, a number also by depth and medium. The three must agree on the
        // time tolerance.
        EXPECT_EQ(dm->GetMeasDateID(1, when), expected) << c.seconds;
        EXPECT_EQ(dm->GetMeasDateID(1, when, QStringLiteral("P'7; a")), expected) << c.seconds;
        EXPECT_EQ(dm->GetMeasDateID(1, when, 0.0, QStringLiteral("0")), expected) << c.seconds;
    }
    // Another sample number, another well.
    EXPECT_EQ(dm->GetMeasDateID(1, Ten, QStringLiteral("P8")), 0);
    // The time fits exactly, but the event belongs to well 1.
    EXPECT_EQ(dm->GetMeasDateID(2, Ten), 0);
    EXPECT_FALSE(dm->qryGetMeasDateID->Active());
}

TEST_P(DmRecords, MatchesDepthWithinOneHundredthAndTheMedium)
{
    open();
    // The limit of 0.01 is inclusive. In double arithmetic 1.51 - 1.5 comes out slightly above
    // 0.01, and so does 1.5 - 1.49, so a plain comparison with 0.01 would miss these two cases.
    struct Case {
        double stored;
        const char* storedMedium;
        double asked;
        const char* askedMedium;
        bool found;
    } cases[] = {
        {1.505, "2", 1.5, "2", true}, {1.52, "2", 1.5, "2", false}, {1.51, "2", 1.5, "2", true},
        {1.49, "2", 1.5, "2", true},  {1.48, "2", 1.5, "2", false}, {1.5, "2", 1.5, "3", false},
        {0, "0", 0, "0", true},       {0, "0", 0, "1", true}, // medium "1" counts as groundwater
        {0, "0", 0.02, "0", false},
    };
    int well = 0;
    for (const Case& c : cases) {
        // Each case has a well of its own; otherwise the event of one case could answer the
        // question of another.
        ++well;
        addWell(well, QString::number(well), "", "");
        const int id = addEvent(well, Ten, c.storedMedium, c.stored);
        // The time asked for is three seconds late, so the time and the depth tolerance have to
        // work together in one look-up.
        EXPECT_EQ(dm->GetMeasDateID(well, IncSecond(Ten, 3), c.asked, c.askedMedium), c.found ? id : 0)
            << c.stored << " " << c.asked << " " << c.askedMedium;
    }
    // The lookups without medium search groundwater only.
    EXPECT_EQ(dm->GetMeasDateID(1, Ten), 0);
}

TEST_P(DmRecords, MediumOneIsStoredAndFoundAsGroundwater)
{
    open();
    addWell(1, "B-1", "", "");
    const int id = addEvent(1, Ten, "1");
    // The medium is kept in the field Logger. "1" is turned into "0" when it is written, and the
    // look-ups treat it the same way, so either value finds the event.
    EXPECT_EQ(value(QStringLiteral("select Logger from AQX_MeasDate where ID=%1").arg(id)), "0");
    EXPECT_EQ(dm->GetMeasDateID(1, Ten), id);
    EXPECT_EQ(dm->GetMeasDateID(1, Ten, 0.0, "1"), id);
}

TEST_P(DmRecords, InsertsEventsWithNewKeysDepthMarkerAndImport)
{
    open();
    addWell(1, "B-1", "", "");
    // An existing row with ID 41 shows that a new key is the highest one plus 1, here 42, and not
    // the number of rows plus 1.
    db->exec("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, ProgID, Depth) values "
             "(41, 1, '2000-01-01 00:00:00', '0', 0, 0)");
    // Only exactly -1 stands for "no depth" and is stored as 0; -1.5 is a real value and is kept.
    // An empty marker becomes "+", and import 0 becomes NULL.
    struct Case {
        double depth;
        const char* marker;
        int importId;
        const char* storedDepth;
        const char* storedMarker;
        const char* storedImport;
    } cases[] = {
        {-1, "", 0, "0", "+", "NULL"},      // -1 means no depth
        {-1.5, "B", 3, "-1.5", "B", "3"},
        {2.25, "+", 5, "2.25", "+", "5"},
    };
    int expectedId = 42;
    for (const Case& c : cases) {
        // The key also serves as the offset in minutes, so the events lie at 10:42, 10:43 and
        // 10:44 and do not meet within the time tolerance.
        const TDateTime when = IncMinute(Ten, expectedId);
        const int id = dm->InsertMeasDate(1, when, "0", 0, c.depth, c.importId, c.marker);
        ASSERT_EQ(id, expectedId);
        EXPECT_EQ(db->query(QStringLiteral("select MesstellenID, MessDatum, Logger, ProgID, Depth, Marker, DepthRange, "
                                           "Import_ID from AQX_MeasDate where ID=%1")
                                .arg(id)),
                  (QList<QStringList>{{"1", storedDate(when), "0", "0", c.storedDepth, c.storedMarker, "0",
                                       c.storedImport}}));
        ++expectedId;
    }
    // Unlike the look-up queries, the dataset for inserting stays open between the calls.
    EXPECT_TRUE(dm->_qryInsertMeasDateID->Active());
}

TEST_P(DmRecords, WritesNoVersion8ColumnsOnOlderSchemas)
{
    open(SchemaVersion::V7);
    addWell(1, "B-1", "", "");
    // The call passes an import and a depth as for the newest schema. The depth of -1 is still
    // turned into 0, but the import number 9 must not be written.
    const int id = dm->InsertMeasDate(1, Ten, "0", 0, -1, 9, "X");
    ASSERT_EQ(id, 1);
    // The upgrade added Import_ID and DepthRange, but version 7 leaves them empty.
    EXPECT_EQ(db->query("select Depth, DepthRange, Import_ID from AQX_MeasDate"),
              (QList<QStringList>{{"0", "NULL", "NULL"}}));
}

TEST_P(DmRecords, RetriesOnceWhenAnotherProgramTookTheKey)
{
    open();
    addWell(1, "B-1", "", "");
    // Another program inserts the same Max+1 key between our key request and
    // our post: as many times as `collisions` says.
    int collisions = 0;
    // BeforePost runs after the key was requested and before the row is written, which is just the
    // gap in which another program can take the key. The row goes in through the test's own
    // database object and belongs to well 99, so that the counts for well 1 show only our rows.
    dm->_qryInsertMeasDateID->BeforePost = [&](TDataSet* d) {
        if (collisions <= 0)
            return;
        // Counted down before the insert, so the handler lets the post through once the wanted
        // number of collisions has happened.
        --collisions;
        db->exec(QStringLiteral("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, ProgID, Depth) values "
                                "(%1, 99, '2000-01-01 00:00:00', '0', 0, 0)")
                     .arg(d->FieldByName("ID")->AsInteger()));
    };
    // The table is empty, so key 1 is asked for and taken by the handler. The one retry asks again
    // and gets 2.
    collisions = 1;
    EXPECT_EQ(dm->InsertMeasDate(1, Ten, "0", 0, 0, 0, ""), 2);
    EXPECT_EQ(count("select count(*) from AQX_MeasDate where MesstellenID=1"), 1);

    // A second collision in a row gives up: 0, nothing of ours written.
    collisions = 2;
    // Keys 1 and 2 exist. The first try loses 3, the retry loses 4, and there is no third try. The
    // two foreign rows stay, which is why the next successful insert gets 5.
    EXPECT_EQ(dm->InsertMeasDate(1, IncMinute(Ten, 1), "0", 0, 0, 0, ""), 0);
    EXPECT_EQ(count("select count(*) from AQX_MeasDate where MesstellenID=1"), 1);

    // The dataset is usable again afterwards.
    EXPECT_EQ(dm->InsertMeasDate(1, IncMinute(Ten, 2), "0", 0, 0, 0, ""), 5);
    EXPECT_EQ(count("select count(*) from AQX_MeasDate where MesstellenID=1"), 2);
}

TEST_P(DmRecords, InsertMeasDateAnswersZeroOnFailure)
{
    open();
    // Without the table neither the key request nor the insert can work. The caller gets 0 and no
    // exception.
    db->exec("drop table AQX_MeasDate");
    EXPECT_EQ(dm->InsertMeasDate(1, Ten, "0", 0, 0, 0, ""), 0);
}

// ---------------------------------------------------------------------------
// last dates of a well

TEST_P(DmRecords, KeepsLastSampleAndLevelDates)
{
    open();
    // The stored date lies between the earlier and the later dates of the cases, so both
    // directions are tested, down to a difference of one second.
    const TDateTime stored = EncodeDateTime(2020, 6, 1, 12, 0, 0);
    const QString storedText = "2020-06-01 12:00:00";
    // 1.0 and smaller values mean "no date": such a value neither clears a stored date nor fills
    // an empty field. Any real date fills an empty field.
    struct Case {
        bool empty;
        TDateTime dt;
        QString expected;
    } cases[] = {
        {false, EncodeDateTime(2019, 1, 2, 3, 4, 5), storedText}, // an earlier date never sets it back
        {false, EncodeDateTime(2020, 6, 1, 11, 59, 59), storedText},
        {false, EncodeDateTime(2021, 1, 2, 3, 4, 5), "2021-01-02 03:04:05"},
        {false, EncodeDateTime(2020, 6, 1, 12, 0, 1), "2020-06-01 12:00:01"},
        {false, stored, storedText},
        {false, 1.0, storedText}, // no date clears nothing
        {true, 1.0, "NULL"},
        {true, 0.5, "NULL"},
        {true, EncodeDateTime(2021, 1, 2, 3, 4, 5), "2021-01-02 03:04:05"},
    };
    // Both functions follow the same rules on different fields, so one set of cases runs through
    // pointers to member functions.
    const struct {
        const char* field;
        void (TDM::*update)(int, TDateTime);
    } fields[] = {{"LetzteBeprobung", &TDM::UpdateLastProbe}, {"LetzteMessung", &TDM::UpdateLastLevel}};
    for (const auto& f : fields) {
        int well = 0;
        for (const Case& c : cases) {
            // The wells come in pairs, 2 and 3, then 4 and 5: the even one is updated, the odd one
            // has to keep its value. This would uncover an update without a condition on the well.
            well += 2;
            addWell(well, f.field + QString::number(well), "", "");
            addWell(well + 1, f.field + QString::number(well + 1), "", "");
            for (int w : {well, well + 1})
                if (!c.empty)
                    db->exec(QStringLiteral("update AQX_MSStamm set %1='%2' where ID=%3").arg(f.field, storedText).arg(w));
            (dm.get()->*f.update)(well, c.dt);
            EXPECT_EQ(value(QStringLiteral("select %1 from AQX_MSStamm where ID=%2").arg(f.field).arg(well)), c.expected)
                << f.field << " " << well;
            // The neighbour with the same date keeps it.
            EXPECT_EQ(value(QStringLiteral("select %1 from AQX_MSStamm where ID=%2").arg(f.field).arg(well + 1)),
                      c.empty ? "NULL" : storedText);
        }
        // The numbering starts again for the second field, so the wells of the first have to go.
        db->exec("delete from AQX_MSStamm");
    }
    EXPECT_FALSE(dm->_qryMisc->Active());
    // A well that does not exist changes nothing and raises nothing.
    dm->UpdateLastProbe(999, Ten);
}

// ---------------------------------------------------------------------------
// samples

TEST_P(DmRecords, InsertsEmptySamplesWithDepthsAboveZero)
{
    // A depth is written only if it is above zero; 0 and negative values become NULL. Each of the
    // two depths is judged on its own, so 0 and 3.0 give NULL and 3.
    struct Case {
        bool programmeDone;
        double z1, z2;
        QStringList stored; // UProgramm, ProgrammEingegeben, EntnahmeTiefe, EntnahmeTiefeBis
    } cases[] = {
        {false, 0, 3.0, {"NULL", "N", "NULL", "3"}},
        {true, 2.0, 0, {"NULL", "Y", "2", "NULL"}},
        {false, -1, -2.5, {"NULL", "N", "NULL", "NULL"}},
        {false, 1.25, 4.5, {"NULL", "N", "1.25", "4.5"}},
    };
    for (SchemaVersion version : {SchemaVersion::Newest, SchemaVersion::V6}) {
        // A new database for each version, so the event numbers can start at 1 again.
        open(version);
        int id = 0;
        for (const Case& c : cases) {
            ++id;
            // Asked before and after the insert, so that a check which always gives the same
            // answer cannot pass.
            EXPECT_FALSE(dm->CheckProbeID(id));
            ASSERT_TRUE(dm->InsertProbeEmpty(id, c.programmeDone, c.z1, c.z2));
            EXPECT_TRUE(dm->CheckProbeID(id));
            EXPECT_EQ(db->query(QStringLiteral("select UProgramm, ProgrammEingegeben, EntnahmeTiefe, EntnahmeTiefeBis "
                                               "from AQX_Proben where DatumID=%1")
                                    .arg(id)),
                      QList<QStringList>{c.stored});
        }
        // The lock flag is looked at on the newest schema only. All four samples of the cases must
        // start unlocked.
        if (version == SchemaVersion::Newest) {
            EXPECT_EQ(count("select count(*) from AQX_Proben where Locked='N'"), 4);
        }
        // A second row for the same event is refused and reported.
        EXPECT_FALSE(dm->InsertProbeEmpty(1, false, 0, 0));
        EXPECT_FALSE(dm->_qryMisc->Active());
    }
}

// ---------------------------------------------------------------------------
// analyses

TEST_P(DmRecords, InsertsAnalysesInTheFormOfEachSchemaVersion)
{
    // The method is written on the newest schema only, and 0 there becomes NULL. The statement for
    // version 6 has to do without the lock flag as well. The columns of each case are therefore
    // read back by name.
    struct Case {
        SchemaVersion version;
        int method;
        QString columns;
        QStringList stored;
    } cases[] = {
        {SchemaVersion::Newest, 0, "Messwert, Einheit, Zusatz, Locked, Method_ID", {"-0.1", "mg/l", "0", "N", "NULL"}},
        {SchemaVersion::Newest, 7, "Messwert, Einheit, Zusatz, Locked, Method_ID", {"-0.1", "mg/l", "0", "N", "7"}},
        {SchemaVersion::V7, 7, "Messwert, Einheit, Zusatz, Locked", {"-0.1", "mg/l", "0", "N"}},
        {SchemaVersion::V6, 7, "Messwert, Einheit, Zusatz", {"-0.1", "mg/l", "0"}},
    };
    for (const Case& c : cases) {
        open(c.version);
        EXPECT_FALSE(dm->CheckAnalysis(1, 2));
        ASSERT_TRUE(dm->InsertAnalysis(1, 2, -0.1, "mg/l", "0", c.method));
        // Both numbers must match: the same event with another parameter, or the same parameter
        // with another event, is no hit.
        EXPECT_TRUE(dm->CheckAnalysis(1, 2));
        EXPECT_FALSE(dm->CheckAnalysis(1, 3));
        EXPECT_FALSE(dm->CheckAnalysis(2, 2));
        EXPECT_EQ(db->query("select " + c.columns + " from AQX_Analysen"), QList<QStringList>{c.stored});
        // The same parameter twice for one event is refused.
        EXPECT_FALSE(dm->InsertAnalysis(1, 2, 5, "mg/l", "0", c.method));
        EXPECT_FALSE(dm->_qryAnalysenCheck->Active());
    }
}

TEST_P(DmRecords, WritesTheDetectionLimitAsNumberOrNull)
{
    open();
    // If a comma is present it is the decimal separator and the dots before it are dropped:
    // "1.234,5" gives 1234.5. A dot without a comma is the decimal separator itself: "0.5" stays
    // 0.5. Blanks around the number are ignored, and anything that is no number is stored as NULL.
    struct Case {
        QString limit;
        QString stored;
    } cases[] = {
        {"0.1", "0.1"},   {"0,1", "0.1"}, {" 2.5 ", "2.5"}, {"1e-3", "0.001"},  {"NULL", "NULL"},
        {"", "NULL"},     {"abc", "NULL"}, {"1); delete from AQX_Analysen; --", "NULL"},
        // "," is the decimal separator, never a thousands separator
        {"0,001", "0.001"}, {"0,050", "0.05"}, {"1.234,5", "1234.5"}, {"0.5", "0.5"},
    };
    int parameter = 0;
    for (const Case& c : cases) {
        // Each case gets its own parameter, since a second value for the same parameter and event
        // would be refused.
        ++parameter;
        ASSERT_TRUE(dm->InsertAnalysis(1, parameter, -0.1, "mg/l", "0", 0, c.limit)) << c.limit.toStdString();
        EXPECT_EQ(value(QStringLiteral("select DetectLimit from AQX_Analysen where ParameterID=%1").arg(parameter)),
                  c.stored)
            << c.limit.toStdString();
    }
    // A row for each case, so the limit that contains a delete statement was not run as SQL.
    EXPECT_EQ(count("select count(*) from AQX_Analysen"), parameter);
}

TEST_P(DmRecords, UpdatesAnalysesAndReportsFailure)
{
    open();
    ASSERT_TRUE(dm->InsertAnalysis(1, 2, 1.5, "mg/l", "0", 0));
    // A second parameter of the same event, which the update below must leave alone.
    ASSERT_TRUE(dm->InsertAnalysis(1, 3, 1.5, "mg/l", "0", 0));
    EXPECT_TRUE(dm->UpdateAnalysis(1, 2, 0.25, "µg/l", "12"));
    EXPECT_EQ(db->query("select ParameterID, Messwert, Einheit, Zusatz from AQX_Analysen order by ParameterID"),
              (QList<QStringList>{{"2", "0.25", "µg/l", "12"}, {"3", "1.5", "mg/l", "0"}}));

    // A failing write is answered with false, not with an exception, for the update and the insert
    // alike.
    db->exec("drop table AQX_Analysen");
    EXPECT_FALSE(dm->UpdateAnalysis(1, 2, 0.5, "mg/l", "0"));
    EXPECT_FALSE(dm->InsertAnalysis(1, 4, 0.5, "mg/l", "0", 0));
}

// ---------------------------------------------------------------------------
// texts from files

TEST_P(DmRecords, TextsWithQuotesAndSemicolonsRoundTripUnchanged)
{
    open();
    // Besides quotes and semicolons the last text holds "%1", "%2" and "?", which would be
    // replaced if a text went through arg() or a parameter search after being put into the
    // statement.
    const QStringList texts = {"O'Brien; drop table x; --", "a''b", "';", "x;y'z", "Trübung 'stark'", "%1 '%2' ?"};
    int n = 0;
    for (const QString& t : texts) {
        ++n;
        ASSERT_TRUE(dm->BemerkungSpeichern(1, n, 11, t));
        EXPECT_EQ(value(QStringLiteral("select CommentText from AQX_Memos where Date_ID=%1").arg(n)), t);

        // The unit gets the whole text, Zusatz only its first ten characters. A cut can fall right
        // behind a single quote's word, as in "O'Brien; d", and the rest must still be quoted
        // correctly.
        ASSERT_TRUE(dm->InsertAnalysis(n, 1, 1, t, t.left(10), 0));
        EXPECT_EQ(db->query(QStringLiteral("select Einheit, Zusatz from AQX_Analysen where DatumID=%1").arg(n)),
                  (QList<QStringList>{{t, t.left(10)}}));
        // Nine characters of the first text are "O'Brien; " with a blank at the end, which has to
        // survive as well.
        ASSERT_TRUE(dm->UpdateAnalysis(n, 1, 2, t + "!", t.left(9)));
        EXPECT_EQ(db->query(QStringLiteral("select Einheit, Zusatz from AQX_Analysen where DatumID=%1").arg(n)),
                  (QList<QStringList>{{t + "!", t.left(9)}}));

        const int importId = dm->GetImportID(t, t, t, 1);
        ASSERT_GT(importId, 0);
        EXPECT_EQ(db->query(QStringLiteral("select ImportedBy, FileOrDir, ImportFormat from AQX_Imports where ID=%1")
                                .arg(importId)),
                  (QList<QStringList>{{t, t, t}}));

        // Methods match by their beginning, so a text used here must not be the beginning of an
        // earlier one; it would get the ID of that entry instead of a new one.
        const int method = dm->CheckCatalog("AQX_AnalyMethods", "ID", "MethodName", t, "", "", true);
        ASSERT_GT(method, 0);
        EXPECT_EQ(dm->GetCatalogTextFromID("AQX_AnalyMethods", "ID", "MethodName", method), t);
        EXPECT_EQ(dm->CheckCatalog("AQX_AnalyMethods", "ID", "MethodName", t, "", "", false), method);
    }
    EXPECT_TRUE(db->hasTable("AQX_Memos"));
    // A row for each text: no statement hidden in a text was run, and none of the memos replaced
    // another.
    EXPECT_EQ(count("select count(*) from AQX_Memos"), texts.size());
}

TEST_P(DmRecords, BemerkungSpeichernReportsFailure)
{
    open();
    db->exec("drop table AQX_Memos");
    EXPECT_FALSE(dm->BemerkungSpeichern(1, 2, 11, "Bemerkung"));
}

// A failed write keeps the database's reason for the caller's message; the
// next write that succeeds forgets it.
TEST_P(DmRecords, FailedWritesKeepTheDatabaseMessage)
{
    open();
    // The writes that answer with a number are turned into true or false by comparing with 0, so
    // that one loop can check them all.
    struct Case {
        const char* table; // dropped before the write; dependants first
        std::function<bool()> write;
    } cases[] = {
        {"AQX_Memos", [&] { return dm->BemerkungSpeichern(1, 2, 11, "Bemerkung"); }},
        {"AQX_Analysen", [&] { return dm->InsertAnalysis(1, 2, 1.5, "mg/l", "0", 0); }},
        {"AQX_Proben", [&] { return dm->InsertProbeEmpty(1, false, 0, 0); }},
        {"AQX_Imports", [&] { return dm->GetImportID("/daten/a.txt", "Lufa-Import", "LUFA-Import", 1) != 0; }},
        {"AQX_MeasDate", [&] { return dm->InsertMeasDate(1, Ten, "0", 0, 0, 0, "") != 0; }},
    };
    for (const Case& c : cases) {
        db->exec(QStringLiteral("drop table %1").arg(QLatin1String(c.table)));
        EXPECT_FALSE(c.write()) << c.table;
        // Compared without regard to letter case because PostgreSQL folds unquoted table names to
        // lower case in its messages.
        EXPECT_TRUE(dm->LastRecordError().contains(QLatin1String(c.table), Qt::CaseInsensitive))
            << c.table << ": " << dm->LastRecordError().toStdString();
    }
    // The table comes back with just the fields the memo needs, so that a write can succeed after
    // five failures. Only then can the message be seen to disappear.
    db->exec("create table AQX_Memos (Well_ID integer, Date_ID integer, MemoType integer, CommentText varchar(255))");
    EXPECT_TRUE(dm->BemerkungSpeichern(1, 2, 11, "Bemerkung"));
    EXPECT_TRUE(dm->LastRecordError().isEmpty());
}

// ---------------------------------------------------------------------------
// the import record

TEST_P(DmRecords, WritesTheImportRecordCutToTheColumnWidths)
{
    open();
    // A fixed clock makes the import date predictable. TearDown takes it away again.
    SetNowProvider([] { return EncodeDateTime(2024, 5, 6, 7, 8, 9); });
    EXPECT_EQ(dm->GetImportID("/daten/lufa.txt", "Lufa-Import", "LUFA-Import", 1), 1);

    // All three texts are longer than their columns: the folder has 307 characters and is cut to
    // 255, the tag 40 and is cut to 30, the caption 120 and is cut to 100.
    const QString folder = "/daten/" + QString(300, u'x');
    const QString tag = QString(40, u't');
    const QString caption = QString(120, u'c');
    EXPECT_EQ(dm->GetImportID(folder, caption, tag, 3), 2);
    // The second argument of GetImportID ends up in ImportFormat and the third in ImportedBy; the
    // different texts would show the two being swapped.
    EXPECT_EQ(db->query("select ID, ImportDate, ImportedBy, FileOrDir, NoOfFiles, ImportFormat from AQX_Imports order by ID"),
              (QList<QStringList>{{"1", "2024-05-06 07:08:09", "LUFA-Import", "/daten/lufa.txt", "1", "Lufa-Import"},
                                  {"2", "2024-05-06 07:08:09", tag.left(30), folder.left(255), "3", caption.left(100)}}));
}

TEST_P(DmRecords, GetImportIDAnswersZeroWithoutTheTable)
{
    // The version 6 schema has no table for imports. The call must answer 0 there instead of
    // raising an error.
    open(SchemaVersion::V6);
    ASSERT_FALSE(db->hasTable("AQX_Imports"));
    EXPECT_EQ(dm->GetImportID("/daten/a.txt", "Lufa-Import", "LUFA-Import", 1), 0);
}

// ---------------------------------------------------------------------------
// catalogs

TEST_P(DmRecords, ChecksAndExtendsCatalogs)
{
    open();
    db->exec("insert into AQX_AnalyMethods (ID, MethodName) values (1, 'DIN EN ISO 10304-1')");
    // This name holds both wildcard characters of LIKE. If "10_%" were used as a pattern without
    // escaping, it would match this row; it must find nothing.
    db->exec("insert into AQX_AnalyMethods (ID, MethodName) values (2, '100%_Methode')");
    db->exec("insert into AQX_SamplingReasons (ID, Reason, KeyNr) values (1, 'Routine', 'R')");
    struct Case {
        const char* table;
        const char* text;
        int expected;
    } cases[] = {
        {"AQX_AnalyMethods", "DIN EN", 1}, // a method matches by its beginning
        {"AQX_AnalyMethods", "DIN EN ISO 10304-1", 1},
        {"AQX_AnalyMethods", "100%", 2},
        {"AQX_AnalyMethods", "10_%", 0},   // "%" and "_" match only themselves
        {"AQX_AnalyMethods", "1%", 0},
        {"AQX_AnalyMethods", "_", 0},
        {"AQX_AnalyMethods", "ISO", 0},
        {"AQX_SamplingReasons", "Routine", 1},
        {"AQX_SamplingReasons", "Rout", 0}, // elsewhere only the exact text
    };
    const QString textField = "MethodName";
    for (const Case& c : cases) {
        const QString field = QString(c.table) == "AQX_AnalyMethods" ? textField : QString("Reason");
        EXPECT_EQ(dm->CheckCatalog(c.table, "ID", field, c.text, "", "", false), c.expected) << c.table << " " << c.text;
    }
    // With the last argument false the searches above may not add anything, not even for the texts
    // that were not found.
    EXPECT_EQ(count("select count(*) from AQX_AnalyMethods"), 2);
    EXPECT_EQ(count("select count(*) from AQX_SamplingReasons"), 1);

    // Appending: a new key, the text and the external key.
    EXPECT_EQ(dm->CheckCatalog("AQX_SamplingReasons", "ID", "Reason", "Sonder", "KeyNr", "S'1", true), 2);
    // An empty external key is stored as NULL, not as an empty text.
    EXPECT_EQ(dm->CheckCatalog("AQX_SamplingReasons", "ID", "Reason", "Beweis", "KeyNr", "", true), 3);
    EXPECT_EQ(db->query("select ID, Reason, KeyNr from AQX_SamplingReasons order by ID"),
              (QList<QStringList>{{"1", "Routine", "R"}, {"2", "Sonder", "S'1"}, {"3", "Beweis", "NULL"}}));
    // The same text gave 0 above, so it is added now and gets the next ID, 3.
    EXPECT_EQ(dm->CheckCatalog("AQX_AnalyMethods", "ID", "MethodName", "10_%", "", "", true), 3);
    EXPECT_EQ(value("select MethodName from AQX_AnalyMethods where ID=3"), "10_%");
    // A table without key column: the row is written, the answer is 0.
    EXPECT_EQ(dm->CheckCatalog("AQX_Labors", "", "Labor", "Labor Süd", "KeyNr", "L9", true), 0);
    EXPECT_EQ(db->query("select Labor, KeyNr from AQX_Labors"), (QList<QStringList>{{"Labor Süd", "L9"}}));
    // The answer is 0 again, as it was when the row was added; the row count below shows that this
    // time the row was found.
    EXPECT_EQ(dm->CheckCatalog("AQX_Labors", "", "Labor", "Labor Süd", "", "", true), 0);
    EXPECT_EQ(count("select count(*) from AQX_Labors"), 1);

    // A posting error reaches the caller.
    db->exec("drop table AQX_SamplingReasons");
    // CheckCatalog passes a database error on as an exception, unlike the record writes, which
    // answer false or 0.
    EXPECT_THROW(dm->CheckCatalog("AQX_SamplingReasons", "ID", "Reason", "Neu", "", "", true), Exception);
}

// ---------------------------------------------------------------------------
// transactions

TEST_P(DmRecords, OwnTransactionsOnlyWithTheSwitch)
{
    for (bool useTransactions : {false, true}) {
        open(SchemaVersion::Newest, useTransactions);
        // The connection belongs to the data module, so the pointer is fetched anew in each round.
        TADOConnection* con = dm->conAQX;
        // Without the switch neither call does anything, and the rollback must not fail although
        // no transaction was begun.
        dm->TransBegin();
        EXPECT_EQ(con->InTransaction(), useTransactions);
        dm->TransRollback();
        EXPECT_FALSE(con->InTransaction());

        // A statement that succeeds is committed at once; one that fails is
        // rolled back and leaves no open transaction behind.
        EXPECT_TRUE(dm->InsertAnalysis(1, 1, 1, "mg/l", "0", 0));
        EXPECT_FALSE(con->InTransaction());
        EXPECT_EQ(count("select count(*) from AQX_Analysen"), 1);
        // Refused because the event has a value for this parameter already. The first value has to
        // stay, which the rows read below confirm.
        EXPECT_FALSE(dm->InsertAnalysis(1, 1, 2, "mg/l", "0", 0));
        EXPECT_FALSE(con->InTransaction());
        EXPECT_TRUE(dm->InsertProbeEmpty(1, false, 0, 0));
        EXPECT_FALSE(dm->InsertProbeEmpty(1, false, 0, 0));
        EXPECT_FALSE(con->InTransaction());
        EXPECT_TRUE(dm->UpdateAnalysis(1, 1, 3, "mg/l", "0"));
        EXPECT_TRUE(dm->InsertAnalysis(1, 2, 4, "mg/l", "0", 0));
        EXPECT_EQ(db->query("select ParameterID, Messwert from AQX_Analysen order by ParameterID"),
                  (QList<QStringList>{{"1", "3"}, {"2", "4"}}));
        EXPECT_EQ(count("select count(*) from AQX_Proben"), 1);
        // Released before the next open() replaces the database, so that the data module does not
        // outlive the one it is connected to.
        dm.reset();
    }
}

TEST_P(DmRecords, FailingStatementKeepsTheCallersTransaction)
{
    open(SchemaVersion::Newest, true);
    TADOConnection* con = dm->conAQX;
    // The transaction is opened on the connection itself, past the data module. The writes below
    // have to notice it and must not begin one of their own, although the switch is on.
    con->BeginTrans();
    EXPECT_TRUE(dm->InsertAnalysis(1, 1, 1, "mg/l", "0", 0));
    // PostgreSQL refuses every further statement in a transaction after an error, until it is
    // rolled back fully or to a savepoint. The later writes can only succeed if this failure is
    // undone on its own.
    EXPECT_FALSE(dm->InsertAnalysis(1, 1, 2, "mg/l", "0", 0));
    EXPECT_TRUE(dm->InsertProbeEmpty(1, false, 0, 0));
    EXPECT_FALSE(dm->InsertProbeEmpty(1, false, 0, 0));
    EXPECT_TRUE(dm->BemerkungSpeichern(1, 1, 11, "Bemerkung"));
    // Written after both refusals, to show that the transaction is still usable and that its
    // earlier rows are still there at the commit.
    EXPECT_TRUE(dm->InsertAnalysis(1, 2, 2, "mg/l", "0", 0));
    // The record operations neither committed nor rolled back the caller's work.
    ASSERT_TRUE(con->InTransaction());
    con->CommitTrans();
    EXPECT_EQ(db->query("select ParameterID, Messwert from AQX_Analysen order by ParameterID"),
              (QList<QStringList>{{"1", "1"}, {"2", "2"}}));
    EXPECT_EQ(count("select count(*) from AQX_Proben"), 1);
    EXPECT_EQ(count("select count(*) from AQX_Memos"), 1);
}

TEST_P(DmRecords, RecordBatchKeepsEveryWriteBesideARefusedOne)
{
    // Opened without the switch, because no batch is begun when it is on.
    open();
    addWell(1, "K1", "K2", "Brunnen");
    TADOConnection* con = dm->conAQX;
    dm->BeginRecordBatch();
    ASSERT_TRUE(dm->RecordBatchOpen());
    EXPECT_TRUE(con->InTransaction());
    const int event = addEvent(1, Ten);
    EXPECT_TRUE(dm->InsertProbeEmpty(event, false, 0, 0));
    EXPECT_TRUE(dm->InsertAnalysis(event, 1, 1.5, "mg/l", "0", 0));
    // Successful writes alone do not make the commit due at this point.
    EXPECT_FALSE(dm->RecordBatchDue());
    // Refused: the parameter has a value already, the event a sample.
    EXPECT_FALSE(dm->InsertAnalysis(event, 1, 2.5, "mg/l", "0", 0));
    EXPECT_FALSE(dm->LastRecordError().isEmpty());
    EXPECT_FALSE(dm->InsertProbeEmpty(event, false, 0, 0));
    // A refusal asks for the commit that shows the database kept the rest.
    EXPECT_TRUE(dm->RecordBatchDue());
    // Writes after the refusals still go into the same batch, and so does the update of the value
    // written before them.
    EXPECT_TRUE(dm->InsertAnalysis(event, 2, 3.5, "mg/l", "0", 0));
    EXPECT_TRUE(dm->UpdateAnalysis(event, 1, 4.5, "mg/l", "0"));
    // Commits the rows so far and goes on with the batch: it stays open, and the demand for a
    // commit left by the refusals is settled.
    dm->CommitRecordBatch();
    EXPECT_TRUE(dm->RecordBatchOpen());
    EXPECT_FALSE(dm->RecordBatchDue());
    // Written after the commit, so this event depends on EndRecordBatch to be kept; the two events
    // counted at the end include it.
    EXPECT_EQ(addEvent(1, IncHour(Ten, 1)), event + 1);
    dm->EndRecordBatch();
    EXPECT_FALSE(dm->RecordBatchOpen());
    EXPECT_FALSE(con->InTransaction());
    // 4.5 comes from the update and 3.5 from the write after the refusals. The refused 2.5 appears
    // nowhere.
    EXPECT_EQ(db->query("select ParameterID, Messwert from AQX_Analysen order by ParameterID"),
              (QList<QStringList>{{"1", "4.5"}, {"2", "3.5"}}));
    EXPECT_EQ(count("select count(*) from AQX_Proben"), 1);
    EXPECT_EQ(count("select count(*) from AQX_MeasDate"), 2);
}

TEST_P(DmRecords, RecordBatchOnlyWhereNoOtherTransactionRuleApplies)
{
    // With the switch on every statement keeps its own transaction; a
    // transaction the caller opened stays the caller's.
    for (bool useTransactions : {false, true}) {
        open(SchemaVersion::Newest, useTransactions);
        TADOConnection* con = dm->conAQX;
        // With the switch off the caller's own transaction is the reason against a batch, with the
        // switch on it is the switch itself. Each round tests just one of them.
        const bool callers = !useTransactions;
        if (callers)
            con->BeginTrans();
        dm->BeginRecordBatch();
        EXPECT_FALSE(dm->RecordBatchOpen()) << useTransactions;
        EXPECT_TRUE(dm->InsertAnalysis(1, 1, 1, "mg/l", "0", 0));
        EXPECT_FALSE(dm->InsertAnalysis(1, 1, 2, "mg/l", "0", 0));
        // The refusal just before would make a commit due in an open batch. Without a batch there
        // is nothing to commit.
        EXPECT_FALSE(dm->RecordBatchDue());
        // Ending a batch that was never begun must leave the caller's transaction open.
        dm->EndRecordBatch();
        EXPECT_EQ(con->InTransaction(), callers);
        if (callers)
            con->CommitTrans();
        // The first value was kept in both rounds, committed by its own statement or by the
        // caller.
        EXPECT_EQ(count("select count(*) from AQX_Analysen"), 1);
        dm.reset();
    }
}

// Runs each DmRecords test once per database. The tests over the encodings are instantiated
// separately above.
INSTANTIATE_TEST_SUITE_P(Db, DmRecords, ::testing::Values(DbKind::SQLite, DbKind::Postgres), testsupport::DbKindName);
