// The dataset layer against real databases: every test runs on SQLite and on
// PostgreSQL (through the ODBC data source), each on a fresh database.
#include "db/betteradodataset.h"
#include "db/cvnsql.h"
#include "lib/integerlist.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/adorecordset.h"
#include "platform/ado/datasetmodel.h"
#include "platform/ado/memtableeh.h"
#include "support/pgserver.h"
#include "support/scriptedinteraction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

// Gives each test a database of its own: a file in a temporary directory for SQLite, or a newly
// created database for PostgreSQL that TearDown drops by name. SetUp leaves con open on it. Query
// builds a dataset on con with the command text set but does not open it, so a test can still set
// parameters, events or a filter first. Scalar reads through con directly and shows what the
// database holds, whatever a dataset has in memory.
class DataSetDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (IsPg()) {
            ORVILEX_REQUIRE_POSTGRES();
            FPgName = testsupport::createPgDatabase("ado");
            con.SetConnectionString(QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=%1;Initial Catalog=%2")
                                        .arg(testsupport::pgServer()->dsn, FPgName));
        } else {
            ASSERT_TRUE(FDir.isValid());
            con.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1/t.sqlite").arg(FDir.path()));
        }
        con.Open();
    }
    void TearDown() override
    {
        // PostgreSQL refuses to drop a database that still has sessions, so the connection is
        // closed first. FPgName stays empty on SQLite and when SetUp ended before the database was
        // made; then there is nothing to drop.
        con.Close();
        if (!FPgName.isEmpty())
            testsupport::dropPgDatabase(FPgName);
    }
    // The parameter is a plain character pointer. Wrapping it in a QString compares the text;
    // comparing two pointers would compare addresses.
    bool IsPg() const { return QString(GetParam()) == QLatin1String("Postgres"); }
    QString Scalar(const QString& sql) { return con.ExecuteScalar(sql).toString(); }
    std::unique_ptr<TBetterADODataSet> Query(const QString& sql)
    {
        auto ds = std::make_unique<TBetterADODataSet>(&con);
        ds->SetCommandText(sql);
        return ds;
    }

    // Declared before FDir and therefore destroyed after it: the temporary directory is removed
    // while con still exists, but TearDown has closed the connection by then.
    TADOConnection con;
    QTemporaryDir FDir;
    QString FPgName;
};

TEST_P(DataSetDb, PostWritesOnlyAssignedColumnsAndDefaultsApply)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20), Note varchar(20) default 'dflt' not null, Num integer default 7)");
    con.Execute("insert into t values (1, 'a', 'x', 1)");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    // Changed behind the dataset's back: an update of Name must not undo it.
    con.Execute("update t set Note = 'changed' where ID = 1");
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("b");
    ds->Post();
    EXPECT_EQ(Scalar("select Name || '/' || Note from t where ID = 1"), "b/changed");

    // Note is declared not null and gets no value here. An insert that listed it with Null would
    // be refused, so the statement has to leave unassigned columns out; then the database fills in
    // 'dflt' and 7.
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(2);
    ds->FieldByName("Name")->SetAsString("n");
    ds->Post();
    EXPECT_EQ(Scalar("select Note || '/' || Num from t where ID = 2"), "dflt/7");
    // The stored row comes back with its defaults.
    EXPECT_EQ(ds->FieldByName("Note")->AsString(), "dflt");
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 7);
}

// The dataset still holds row 1 in memory after the delete, so Edit and the assignment go through.
// The failure can show at Post, where the update matches no row: an update of zero rows has to
// count as an error and not as success.
TEST_P(DataSetDb, UpdateOfVanishedRowFailsAndChangesNothing)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    con.Execute("insert into t values (1, 'a')");
    auto ds = Query("select * from t");
    ds->Open();
    con.Execute("delete from t where ID = 1");
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("b");
    EXPECT_THROW(ds->Post(), EDatabaseError);
}

// A failed post or delete goes to the error handler: without one, or when it
// answers fail, the error goes on; abort stops quietly with nothing written;
// retry runs the step again (a post with its BeforePost again).
TEST_P(DataSetDb, PostAndDeleteErrorsFollowTheHandlersAnswer)
{
    // rows is the list of IDs expected after the insert attempt, and throws tells whether Post and
    // Delete pass the error on. The same case drives both halves of the loop, first the insert of
    // a taken key and then the delete of a vanished row.
    struct Case { const char* name; bool handler; TDataAction action; bool throws; const char* rows; };
    const Case cases[] = {
        {"no handler", false, daFail, true, "1"},
        {"fail", true, daFail, true, "1"},
        {"abort", true, daAbort, false, "1"},
        {"retry", true, daRetry, false, "1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        con.Execute("create table t (ID integer primary key, Name varchar(20))");
        con.Execute("insert into t values (1, 'a')");
        auto ds = Query("select * from t order by ID");
        ds->Open();
        int before = 0, calls = 0;
        ds->BeforePost = [&](TDataSet*) { ++before; };
        if (c.handler)
            ds->OnPostError = [&](TDataSet* d, const EDatabaseError&, TDataAction& action) {
                ++calls;
                // A retry repeats the insert with the values the record holds at that moment. With
                // ID still 1 it would meet the same primary key again and the handler would be
                // asked once more, so the handler has to change something before it answers retry.
                if (c.action == daRetry)
                    d->FieldByName("ID")->SetAsInteger(2); // the key that was taken is mended
                action = c.action;
            };
        ds->Append();
        ds->FieldByName("ID")->SetAsInteger(1);
        ds->FieldByName("Name")->SetAsString("dup");
        if (c.throws)
            EXPECT_THROW(ds->Post(), EDatabaseError);
        else
            EXPECT_NO_THROW(ds->Post());
        EXPECT_EQ(calls, c.handler ? 1 : 0);
        // BeforePost runs once per attempt. In the retry case it counts 2, for the refused insert
        // with ID 1 and the repeated one with ID 2; in the other cases there is a single attempt.
        EXPECT_EQ(before, c.action == daRetry ? 2 : 1);
        // After fail or abort the new record is still pending in insert state, even though abort
        // raised nothing. A caller that sees no exception can therefore not conclude that the row
        // was stored. The Cancel that follows discards the pending record.
        EXPECT_EQ(ds->State(), c.action == daRetry ? dsBrowse : dsInsert);
        ds->Cancel();
        ds->Close();
        QStringList ids;
        auto rows = Query("select ID from t order by ID");
        for (rows->Open(); !rows->Eof(); rows->Next())
            ids << rows->FieldByName("ID")->AsString();
        rows->Close();
        EXPECT_EQ(ids.join(','), c.rows);

        // A row deleted behind the dataset's back cannot be deleted again;
        // a retry finds it put back.
        ds->Open();
        // Row 1 has to be the current one, since it is the row deleted behind the dataset's back
        // just before Delete is called.
        ds->First();
        calls = 0;
        if (c.handler)
            ds->OnDeleteError = [&](TDataSet*, const EDatabaseError&, TDataAction& action) {
                ++calls;
                // Putting the row back lets the second attempt find something to delete; without
                // it the retry would fail in the same way and ask again.
                if (c.action == daRetry)
                    con.Execute("insert into t values (1, 'a')");
                action = c.action;
            };
        con.Execute("delete from t where ID = 1");
        if (c.throws)
            EXPECT_THROW(ds->Delete(), EDatabaseError);
        else
            EXPECT_NO_THROW(ds->Delete());
        EXPECT_EQ(calls, c.handler ? 1 : 0);
        // Zero holds in each case. Normally the statement behind the dataset removed the row, and
        // in the retry case the handler put it back and the repeated Delete took it away again.
        EXPECT_EQ(Scalar("select count(*) from t where ID = 1"), "0");
        ds->Close();
        // Each case creates the table anew, so it has to go before the next round. The dataset on
        // it is closed first.
        con.Execute("drop table t");
    }
}

// The table stays empty, so the field types must come from the declared columns and not from
// values. A numeric without decimals, such as numeric(9,0), becomes an integer field, while
// numeric(9,2) becomes a float field. Both databases have to agree on every type listed here.
TEST_P(DataSetDb, FieldTypesFollowTheTypeTable)
{
    con.Execute("create table t (ID integer primary key, N9 numeric(9,0), N92 numeric(9,2), V varchar(10), D timestamp, M text, F double precision)");
    auto ds = Query("select * from t");
    ds->Open();
    EXPECT_EQ(ds->FieldByName("N9")->DataType(), ftInteger);
    EXPECT_EQ(ds->FieldByName("N92")->DataType(), ftFloat);
    EXPECT_EQ(ds->FieldByName("V")->DataType(), ftWideString);
    EXPECT_EQ(ds->FieldByName("V")->Size(), 10);
    EXPECT_EQ(ds->FieldByName("D")->DataType(), ftDateTime);
    EXPECT_EQ(ds->FieldByName("M")->DataType(), ftMemo);
    EXPECT_EQ(ds->FieldByName("F")->DataType(), ftFloat);
}

// Number columns of every kind read as numbers under the German settings
// (decimal comma), whatever form the driver hands them over in: from a
// table, from an expression the catalog does not know, and as a search key.
TEST_P(DataSetDb, NumberColumnsReadTheSameUnderGermanSettings)
{
    // The settings are changed through the reference that FormatSettings() returns, so the change
    // outlives this test unless the copy is put back at the end. Tests running later would
    // otherwise see the decimal comma.
    const TFormatSettings saved = FormatSettings();
    FormatSettings() = TFormatSettings::German();
    con.Execute("create table t (ID integer primary key, R real, F double precision, N numeric, "
                "N92 numeric(9,2), D decimal(12,4), N0 numeric(12,0))");
    con.Execute("insert into t values (1, 200.5, -1234.25, 3.125, 1234567.89, -0.0625, 1234567890)");
    con.Execute("insert into t values (2, null, null, null, null, null, null)");
    const struct {
        const char* column;
        double value;
        const char* text; // the field's text under German settings
    } cases[] = {
        {"R", 200.5, "200,5"},       {"F", -1234.25, "-1234,25"}, {"N", 3.125, "3,125"},
        {"N92", 1234567.89, "1234567,89"}, {"D", -0.0625, "-0,0625"}, {"N0", 1234567890.0, "1234567890"},
    };
    // The second statement multiplies each number by 1, which turns the columns into expressions.
    // The aliases keep the names R to N0, so one table of cases serves both statements.
    for (const char* sql : {"select * from t order by ID", "select ID, R*1 as R, F*1 as F, N*1 as N, N92*1 as N92, "
                                                            "D*1 as D, N0*1 as N0 from t order by ID"}) {
        SCOPED_TRACE(sql);
        auto ds = Query(QString::fromLatin1(sql));
        ASSERT_NO_THROW(ds->Open());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.column);
            const QString name = QString::fromLatin1(c.column);
            ds->First();
            EXPECT_DOUBLE_EQ(ds->GetFieldValueF(name), c.value);
            EXPECT_EQ(ds->FieldByName(name)->AsString(), QString::fromLatin1(c.text));
            // The text may look right even if the driver delivered a string. This check asks that
            // the variant itself holds something other than a string, so that calculations and
            // comparisons do not depend on the decimal sign.
            EXPECT_EQ(ds->FieldByName(name)->AsVariant().typeId() == QMetaType::QString, false);
            EXPECT_TRUE(ds->Locate(name, c.value, {})) << "search by the number";
            // The search leaves the dataset on row 1, so Next reaches row 2, where all the number
            // columns are Null. There the Fd form has to answer the given default, -999, and not
            // 0.
            ds->Next();
            EXPECT_TRUE(ds->GetIsNull(name));
            EXPECT_EQ(ds->GetFieldValueFd(name, -999), -999);
        }
    }
    // A single value straight from the connection.
    EXPECT_DOUBLE_EQ(TField::VariantToFloat(con.ExecuteScalar("select R from t where ID = 1")), 200.5);
    EXPECT_DOUBLE_EQ(TField::VariantToFloat(con.ExecuteScalar("select N92 from t where ID = 1")), 1234567.89);
    FormatSettings() = saved;
}

// A number column holding a German decimal as text (SQLite keeps "12,345"
// written into a REAL or NUMERIC column as text): its "," is the decimal
// comma, never a thousands separator, and when both marks occur the first is
// the thousands separator, as in the files, whatever the format settings.
// PostgreSQL stores the number itself, which must come back the same. A text
// that is no number stays text.
TEST_P(DataSetDb, NumberColumnsHoldingGermanTextReadAsDecimals)
{
    const TFormatSettings saved = FormatSettings();
    con.Execute("create table t (ID integer primary key, R real, F double precision, N numeric)");
    const struct {
        const char* stored; // SQLite: the text written into the number columns
        double value;
        const char* german; // the field's text under German settings
    } cases[] = {
        {"12,345", 12.345, "12,345"}, {"0,125", 0.125, "0,125"},   {"-3,5", -3.5, "-3,5"},
        {"1.234,5", 1234.5, "1234,5"}, {"1,234.5", 1234.5, "1234,5"}, {"12.345", 12.345, "12,345"},
    };
    int id = 0;
    for (const auto& c : cases) {
        // PostgreSQL cannot take "12,345" into a number column, so it gets the value itself. 17
        // significant digits are enough for a double to come back exactly the same, and
        // QString::number writes a decimal point whatever the settings.
        const QString v = IsPg() ? QString::number(c.value, 'g', 17) : QuotedStr(QString::fromLatin1(c.stored));
        // %2 stands three times, so one value goes into R, F and N alike. The IDs count from 1 in
        // the order of the cases, which the reading loop relies on to find each case's row again.
        con.Execute(QStringLiteral("insert into t values (%1, %2, %2, %2)").arg(++id).arg(v));
    }
    // The stored rows are read twice, first with the decimal comma and then with the decimal point
    // as the program's own sign. The number must be the same both times: "1.234,5" and "1,234.5"
    // both give 1234.5, because the mark that comes first is taken as the thousands separator.
    for (const TFormatSettings& fs : {TFormatSettings::German(), TFormatSettings::English()}) {
        FormatSettings() = fs;
        const bool german = fs.DecimalSeparator == u',';
        SCOPED_TRACE(german ? "German settings" : "English settings");
        auto ds = Query("select * from t order by ID");
        ASSERT_NO_THROW(ds->Open());
        id = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.stored);
            ++id;
            ASSERT_TRUE(ds->Locate("ID", id, {}));
            for (const char* column : {"R", "F", "N"}) {
                SCOPED_TRACE(column);
                const QString name = QString::fromLatin1(column);
                EXPECT_DOUBLE_EQ(ds->GetFieldValueF(name), c.value);
                // The expected texts are written in German form, so they are compared in the
                // German round alone. The English round checks the numbers.
                if (german) {
                    EXPECT_EQ(ds->FieldByName(name)->AsString(), QString::fromLatin1(c.german));
                }
            }
            // A single value straight from the connection (a REAL column, as
            // the project schema declares its numbers on SQLite).
            EXPECT_DOUBLE_EQ(TField::VariantToFloat(con.ExecuteScalar(QStringLiteral("select R from t where ID = %1").arg(id))),
                             c.value);
        }
        ds->First();
        // Two rows hold this number, the first from "12,345" and the sixth from "12.345". The
        // search has to compare by value, and the first row in order has to win, hence ID 1.
        EXPECT_TRUE(ds->Locate("N", 12.345, {})) << "search by the number";
        EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
    }
    FormatSettings() = saved;
    // SQLite keeps a text that does not convert in a number column, while PostgreSQL would refuse
    // the insert, so this part runs on SQLite alone. 'n.n.' has no digits and '1,2,3' has two
    // commas; both must come back unchanged instead of as 0 or as a shortened number.
    if (!IsPg()) {
        con.Execute("insert into t values (99, 'n.n.', '1,2,3', null)");
        auto ds = Query("select R, F from t where ID = 99");
        ds->Open();
        EXPECT_EQ(ds->FieldByName("R")->AsString(), "n.n.");
        EXPECT_EQ(ds->FieldByName("F")->AsString(), "1,2,3");
    }
}

TEST_P(DataSetDb, DuplicateColumnNamesAndCaseInsensitiveNames)
{
    con.Execute("create table Mixed (WellID integer primary key, KennNr varchar(10))");
    con.Execute("insert into Mixed values (1, 'K1')");
    auto ds = Query("select WellID, KennNr, WellID from Mixed");
    ds->Open();
    // The second WellID gets a suffix so that each field name is unique and FieldByName stays
    // unambiguous. The name is compared in capitals because PostgreSQL folds unquoted names to
    // lower case, while SQLite keeps them as written.
    EXPECT_EQ(ds->Fields()[2]->FieldName().toUpper(), "WELLID_1");
    EXPECT_EQ(ds->FieldByName("KennNr")->AsString(), "K1");
    EXPECT_EQ(ds->FieldByName("kennnr")->AsString(), "K1");
    // The two ways to ask for a field differ on an unknown name: FieldByName raises, FindField
    // answers a null pointer. Code that treats a column as optional has to use FindField and test
    // the result.
    EXPECT_THROW(ds->FieldByName("Missing"), EDatabaseError);
    EXPECT_EQ(ds->FindField("Missing"), nullptr);
}

TEST_P(DataSetDb, RequiredFieldWithoutValueIsRefused)
{
    // Req is not null and has no default, so a value must come from the caller. A not null column
    // with a default is another matter: it may stay unassigned, and the database fills it in.
    con.Execute("create table t (ID integer primary key, Req varchar(10) not null)");
    auto ds = Query("select * from t");
    ds->Open();
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(1);
    try {
        ds->Post();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        // PostgreSQL reports unquoted names in lower case.
        EXPECT_EQ(e.Message().toLower(), "feld 'req' muss einen wert haben");
    }
    EXPECT_EQ(Scalar("select count(*) from t"), "0");
}

TEST_P(DataSetDb, LocateAndLookup)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20), Num integer)");
    con.Execute("insert into t values (1, 'O''Brien', 1)");
    con.Execute("insert into t values (2, '#hash', 2)");
    con.Execute("insert into t values (3, 'Abc', 3)");
    con.Execute("insert into t values (4, 'Abd', 1)");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    EXPECT_TRUE(ds->Locate("Name", "O'Brien", {}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
    EXPECT_TRUE(ds->Locate("Name", "#hash", {}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
    // Without letter case and by its beginning, "ab" fits both 'Abc' and 'Abd'. The first fitting
    // row wins, which is ID 3.
    EXPECT_TRUE(ds->Locate("Name", "ab", loPartialKey | loCaseInsensitive));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 3);
    // Several key fields are given with ";" between the names and a list of values in the same
    // order. Num 1 also belongs to row 1, so row 4 is found only if both fields are compared.
    EXPECT_TRUE(ds->Locate("Name;Num", QVariantList{"Abd", 1}, {}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 4);
    // A text that cannot be a number is no error when searched in an integer column. It simply
    // finds nothing, and the dataset stays on row 4, where the search before had left it.
    EXPECT_FALSE(ds->Locate("Num", "not a number", {}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 4);

    // Lookup keeps the position and answers Null for a missing key.
    EXPECT_EQ(ds->Lookup("ID", 3, "Name").toString(), "Abc");
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 4);
    EXPECT_FALSE(ds->Lookup("ID", 99, "Name").isValid());

    // A filter holding OR limits the search.
    ds->SetFilter("Num = 1 OR(Num = 3)");
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_FALSE(ds->Locate("Name", "#hash", {}));
    EXPECT_TRUE(ds->Locate("Name;Num", QVariantList{"Abc", 3}, {}));
}

// Rows posted through the dataset are found by the next Locate as they
// were stored (database defaults included), the first of equal keys still
// winning; an edited or deleted row no longer answers for its old key.
TEST_P(DataSetDb, LocateFollowsRowsPostedThroughTheDataSet)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20) default 'Vorgabe', Num integer)");
    con.Execute("insert into t values (1, 'Abc', 1)");
    con.Execute("insert into t values (2, 'Xyz', 2)");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    // Answers the ID of the first row with that name, ignoring letter case, or 0 when there is
    // none. A hit also moves the dataset to that row.
    const auto idOf = [&](const QVariant& name) {
        return ds->Locate("Name", name, loCaseInsensitive) ? ds->FieldByName("ID")->AsInteger() : 0;
    };
    // This search runs before any change. Whatever Locate keeps from it about the Name column has
    // to follow the posts and the delete below.
    ASSERT_EQ(idOf("abc"), 1);
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(3);
    ds->FieldByName("Name")->SetAsString("ABC");
    ds->Post();
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(4); // Name from the database's default
    ds->Post();
    // Rows 1 and 3 now hold 'Abc' and 'ABC', equal without letter case, so the earlier row must
    // still win. Row 4 was posted without a name; it is found by 'vorgabe' only if the dataset
    // read the stored row back after the insert.
    EXPECT_EQ(idOf("abc"), 1);
    EXPECT_EQ(idOf("vorgabe"), 4);
    ASSERT_TRUE(ds->Locate("ID", 1, {}));
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("Neu");
    ds->Post();
    // Row 1 was the first of the equal keys and has just been renamed, so its place goes to row 3.
    // Once row 3 is deleted too, no row answers for the name and the result is 0.
    EXPECT_EQ(idOf("ABC"), 3);
    EXPECT_EQ(idOf("neu"), 1);
    ASSERT_TRUE(ds->Locate("ID", 3, {}));
    ds->Delete();
    EXPECT_EQ(idOf("Abc"), 0);
    EXPECT_EQ(idOf("XYZ"), 2);
    EXPECT_EQ(Scalar("select count(*) from t"), "3");
}

TEST_P(DataSetDb, RequeryAfterParameterChange)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    con.Execute("insert into t values (1, 'a')");
    con.Execute("insert into t values (2, 'b')");
    auto ds = Query("select * from t where ID = :ID");
    ds->Parameters().ParamByName("ID")->SetAsInteger(1);
    ds->Open();
    // The pointer is fetched once and used again after the requery. It must stay valid and show
    // the new row, since code may hold on to field pointers while parameters change.
    TField* name = ds->FieldByName("Name");
    EXPECT_EQ(name->AsString(), "a");
    ds->Parameters().ParamByName("ID")->SetAsInteger(2);
    // Setting the parameter does not touch the rows already loaded. The requery runs the statement
    // again with ID 2, and the same field then reads "b".
    ds->Requery();
    EXPECT_EQ(ds->FieldByName("Name"), name); // field objects survive
    EXPECT_EQ(name->AsString(), "b");
}

// A requery keeps the dataset's sort. A sort the new rows no longer allow
// (its column was renamed) is reported once the rows are in place, instead
// of the rows coming back unsorted without a word.
TEST_P(DataSetDb, RequeryKeepsTheSortOrReportsIt)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    con.Execute("insert into t values (1, 'b')");
    con.Execute("insert into t values (2, 'c')");
    auto ds = Query("select * from t");
    ds->Open();
    ds->SetSort("Name DESC");
    con.Execute("insert into t values (3, 'd')");
    // The new row has the highest name, 'd'. If the descending sort is applied again to the rows
    // just read, row 3 comes first, and that is where the dataset stands after the requery.
    ds->Requery();
    EXPECT_EQ(ds->Sort(), "Name DESC");
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 3);

    // The statement is "select *", so it still runs after the renaming and delivers Title in place
    // of Name. The sort alone has lost its column.
    con.Execute("alter table t rename column Name to Title");
    try {
        ds->Requery();
        ADD_FAILURE() << "a sort on a vanished column passed in silence";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("Die Sortierung \"Name DESC\" passt nicht mehr zu den Daten"))
            << e.Message().toStdString();
    }
    // The error is raised after the new rows are in place. The dataset stays open with its three
    // rows and the renamed column, and the sort text is emptied, so a caller may catch the error
    // and go on working with unsorted rows.
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_NE(ds->FindField("Title"), nullptr);
    EXPECT_EQ(ds->Sort(), "");
}

TEST_P(DataSetDb, DatesRoundTripUnchanged)
{
    // The test depends on a zone with summer time, so it sets one for the process and tzset makes
    // the C library read it again. The old value is kept to be put back at the end.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    con.Execute("create table t (ID integer primary key, D timestamp)");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    // In this zone 02:30 on 28 March 2010 does not exist, because the clock jumps from 2 to 3, and
    // 02:30 on 31 October 2010 occurs twice. A conversion through local time could move either by
    // an hour. The third value is the last second of a year.
    const TDateTime values[] = {EncodeDateTime(2010, 3, 28, 2, 30, 0), EncodeDateTime(2010, 10, 31, 2, 30, 0),
                                EncodeDateTime(1999, 12, 31, 23, 59, 59)};
    for (int i = 0; i < 3; ++i) {
        ds->Append();
        ds->FieldByName("ID")->SetAsInteger(i + 1);
        ds->FieldByName("D")->SetAsDateTime(values[i]);
        ds->Post();
    }
    // The stored text is read without the dataset's own date conversion, so an error made in the
    // same way while writing and reading cannot hide. PostgreSQL is told the format to use; SQLite
    // gives back the text it holds.
    const QString text = IsPg() ? Scalar("select to_char(D, 'YYYY-MM-DD HH24:MI:SS') from t where ID = 1")
                                : Scalar("select D from t where ID = 1");
    EXPECT_EQ(text, "2010-03-28 02:30:00");
    ds->Close();
    ds->Open();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ds->Locate("ID", i + 1, {}));
        // A date and time is a floating-point count of days, so the seconds need not come back to
        // the last bit. A tenth of a second is far below the one-hour shift this test looks for.
        EXPECT_NEAR(ds->FieldByName("D")->AsDateTime(), values[i], OneSecond / 10) << i;
    }
    // A date key is found by its value.
    EXPECT_TRUE(ds->Locate("D", ToQDateTime(values[0]), {}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
    // A null array means the variable was not set at all, which differs from being set to an empty
    // text. In that case it has to be removed again and not set to "".
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST_P(DataSetDb, FailingStatementInSavepointKeepsTransaction)
{
    con.Execute("create table t (ID integer primary key)");
    con.BeginTrans();
    con.Execute("insert into t values (1)");
    // In PostgreSQL a failed statement makes the whole transaction unusable until it is rolled
    // back. The savepoint limits the damage to the one statement: the first row stays, the next
    // insert works, and the commit stores two rows.
    EXPECT_THROW(con.ExecuteInSavepoint("insert into t values (1)"), EDatabaseError);
    con.ExecuteInSavepoint("insert into t values (2)");
    con.CommitTrans();
    EXPECT_EQ(Scalar("select count(*) from t"), "2");
}

TEST_P(DataSetDb, DeleteRemovesByKey)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    con.Execute("insert into t values (1, 'a')");
    // Both rows carry the same name, so a delete that looked for its row by the name would remove
    // two. One row must remain, and the dataset moves on to it, ID 2.
    con.Execute("insert into t values (2, 'a')");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    ds->Delete();
    EXPECT_EQ(Scalar("select count(*) from t"), "1");
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
}

TEST_P(DataSetDb, RenamedColumnsAndExpressionsWriteOnlyTheirOwnColumn)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20), Note varchar(20))");
    con.Execute("insert into t values (1, 'name', 'note')");

    // A renamed column is written under its own name, not under the name of
    // another column that happens to match the new one.
    auto renamed = Query("select ID, Name as Note from t");
    renamed->Open();
    EXPECT_EQ(renamed->FieldByName("Note")->AsString(), "name");
    renamed->Edit();
    renamed->FieldByName("Note")->SetAsString("neu");
    renamed->Post();
    EXPECT_EQ(Scalar("select Name || '/' || Note from t where ID = 1"), "neu/note");

    // An expression named like a column of the table is never written back.
    auto expression = Query("select ID, upper(Name) as Note from t");
    expression->Open();
    EXPECT_EQ(expression->FieldByName("Note")->AsString(), "NEU");
    // Refusing the change with an error at any of these steps is allowed, and so is passing over
    // it quietly. What counts is the check afterwards: the table must be unchanged, whichever way
    // the dataset takes.
    try {
        expression->Edit();
        expression->FieldByName("Note")->SetAsString("falsch");
        expression->Post();
    } catch (const Exception&) {
        expression->Cancel();
    }
    EXPECT_EQ(Scalar("select Name || '/' || Note from t where ID = 1"), "neu/note");

    // Items after "*" line up from the end of the result.
    auto starred = Query("select t.*, Name as Alias from t");
    starred->Open();
    starred->Edit();
    starred->FieldByName("Alias")->SetAsString("über");
    starred->Post();
    EXPECT_EQ(Scalar("select Name || '/' || Note from t where ID = 1"), "über/note");

    // Comments in the select list, also holding commas, change nothing.
    auto commented = Query("select ID, -- the key, always first\r\n"
                           "  Note /* kept, as it is */, Name as Bezeichnung -- renamed\r\nfrom t");
    commented->Open();
    commented->Edit();
    commented->FieldByName("Note")->SetAsString("n2");
    commented->FieldByName("Bezeichnung")->SetAsString("b2");
    commented->Post();
    EXPECT_EQ(Scalar("select Name || '/' || Note from t where ID = 1"), "b2/n2");
}

TEST_P(DataSetDb, TypedAccessByFieldName)
{
    con.Execute("create table t (ID integer primary key, S varchar(10), I integer, F double precision, "
                "D timestamp, J varchar(1), P varchar(1))");
    // I, F and D stay Null, while S holds an empty text. The checks below depend on that
    // difference: an empty text is not Null, yet the form with a default treats it like a missing
    // value.
    con.Execute("insert into t (ID, S, J, P) values (1, '', 'j', '+')");
    auto ds = Query("select * from t");
    ds->Open();

    // Null reads as 0 or "", an empty text gives the default.
    EXPECT_EQ(ds->GetFieldValueI("I"), 0);
    EXPECT_EQ(ds->GetFieldValueF("F"), 0.0);
    EXPECT_EQ(ds->GetFieldValueDT("D"), 0.0);
    EXPECT_EQ(ds->GetFieldValueS("I"), "");
    EXPECT_EQ(ds->GetFieldValueId("I", -1), -1);
    EXPECT_EQ(ds->GetFieldValueSd("S", "leer"), "leer");
    EXPECT_TRUE(ds->GetIsNull("I"));
    EXPECT_FALSE(ds->GetIsNull("S"));
    // The Boolean encodings compare exactly.
    EXPECT_FALSE(ds->GetFieldValueBJN("J"));
    EXPECT_FALSE(ds->GetFieldValueBYN("I"));
    EXPECT_TRUE(ds->GetFieldValueBPM("P"));
    EXPECT_THROW(ds->GetFieldValueS("Fehlt"), EDatabaseError);

    ds->Edit();
    // SQLite does not enforce the length of a varchar, so the cut to 10 characters has to come
    // from the dataset. The stored text is therefore "1234567890" on both databases.
    ds->SetFieldValueS("S", "123456789012"); // cut to the field's size
    EXPECT_EQ(ds->IncValueI("I", 5), 5);      // Null counts as 0
    ds->SetFieldValueFd("F", 0, 1.5);
    ds->SetFieldValueDT("D", EncodeDateTime(2021, 5, 4, 13, 20, 0));
    ds->SetFieldValueBJN("J", true);
    ds->SetFieldValueBPM("P", false);
    ds->Post();
    EXPECT_EQ(Scalar("select S from t"), "1234567890");
    EXPECT_EQ(Scalar("select I from t"), "5");
    EXPECT_EQ(con.ExecuteScalar("select F from t").toDouble(), 1.5);
    // True in the J/N code is stored as "J" and false in the plus/minus code as "-", so the two
    // columns joined read "J-".
    EXPECT_EQ(Scalar("select J || P from t"), "J-");
    // Float text goes through the program's float-to-text.
    EXPECT_EQ(ds->GetFieldValueS("F"), FloatToStr(1.5));
    EXPECT_EQ(ds->GetFieldValueDTn("D"), EncodeDateTime(2021, 5, 4, 13, 20, 0));
    ds->Edit();
    // The increment returns the new value, 1.5 + 1.0 = 2.5, but changes only the pending record.
    // Cancel throws it away and the field reads 1.5 again.
    EXPECT_EQ(ds->IncValueF("F", 1.0), 2.5);
    ds->Cancel();
    EXPECT_EQ(ds->GetFieldValueF("F"), 1.5);

    // The n forms write Null for their default, BI writes 0 as 0.
    ds->Edit();
    // Zero and the empty text are written as Null by these forms, so 0 and "no value" cannot be
    // told apart afterwards. The BI form differs: false is stored as a real 0.
    ds->SetFieldValueIn("I", 0);
    ds->SetFieldValueFn("F", 0);
    ds->SetFieldValueSn("S", "");
    ds->SetFieldValueBI("J", false);
    ds->Post();
    EXPECT_EQ(Scalar("select count(*) from t where I is null and F is null and S is null"), "1");
    EXPECT_EQ(Scalar("select J from t"), "0");
    EXPECT_FALSE(ds->GetFieldValueBI("J"));

    // Sd compares with the default ignoring case.
    ds->Edit();
    // The two texts differ in letter case alone and so count as equal, and the column receives
    // Null and not "keine".
    ds->SetFieldValueSd("S", "keine", "KEINE");
    ds->Post();
    EXPECT_EQ(Scalar("select count(*) from t where S is null"), "1");
    ds->Edit();
    ds->Clear("J");
    ds->Post();
    EXPECT_EQ(Scalar("select count(*) from t where J is null"), "1");
}

TEST_P(DataSetDb, AsIntegerListAndInsertAfterCurrent)
{
    con.Execute("create table t (ID integer primary key, W integer)");
    con.Execute("insert into t values (1, 3)");
    con.Execute("insert into t values (2, null)");
    con.Execute("insert into t values (3, 5)");
    con.Execute("insert into t values (4, 3)");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    ds->Next();
    // The list is handed over to the caller, who has to delete it; the unique_ptr does that. Of
    // the values 3, Null, 5 and 3, the Null is left out and the second 3 is not repeated, which
    // gives "3,5".
    std::unique_ptr<TIntegerList> list(ds->AsIntegerList("W", false));
    EXPECT_EQ(list->CommaText(), "3,5");
    // The comma text always uses "," whatever the delimiter.
    EXPECT_EQ(ds->AsIntegerString("W", false, u';'), "3,5");
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2); // position kept

    // A pending edit is posted first when asked to.
    ds->Edit();
    ds->FieldByName("W")->SetAsInteger(8);
    // With true, the pending 8 is posted before the values are collected. The result "3,8,5" also
    // shows that the list keeps the order of the rows and is not sorted.
    list.reset(ds->AsIntegerList("W", true));
    EXPECT_EQ(list->CommaText(), "3,8,5");
    EXPECT_EQ(Scalar("select W from t where ID = 2"), "8");

    // The new record comes right after the current one.
    ds->First();
    // The new row takes its place by position and not by the statement's order: 10 stands between
    // 1 and 2 although the query sorts by ID. On the last record there is no following row to
    // insert before, so the call appends instead.
    ds->InsertAfterCurrent();
    ds->FieldByName("ID")->SetAsInteger(10);
    ds->Post();
    QStringList order;
    for (ds->First(); !ds->Eof(); ds->Next())
        order << ds->FieldByName("ID")->AsString();
    EXPECT_EQ(order.join(","), "1,10,2,3,4");
    // At the last record it appends.
    ds->Last();
    ds->InsertAfterCurrent();
    ds->FieldByName("ID")->SetAsInteger(11);
    ds->Post();
    ds->Last();
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 11);
    EXPECT_EQ(Scalar("select count(*) from t"), "6");
}

TEST_P(DataSetDb, SubstitutionParametersGoIntoTheCommandText)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    con.Execute("insert into t values (17, 'a')");
    con.Execute("insert into t values (18, 'b')");
    // The placeholder is the prefix _SP_ followed by the parameter's name. SetSubstParam takes the
    // name in any letter case and stores it in capitals, so setting it twice leaves one entry with
    // the later value.
    auto ds = Query("select * from t where ID=_SP_WELL");
    ds->SetSubstParam("well", "18");
    ds->SetSubstParam("WELL", "17"); // one line, the last value
    EXPECT_EQ(ds->SubstParameters(), QStringList{"WELL=17"});
    ds->Open();
    // While the dataset is open its command text is the one with the value filled in. Close puts
    // the placeholder text back, so the next open can use other values.
    EXPECT_TRUE(ds->CommandText().endsWith("ID=17"));
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "a");
    ds->Close();
    EXPECT_TRUE(ds->CommandText().endsWith("ID=_SP_WELL"));
    EXPECT_TRUE(ds->OrigCommandText().isEmpty());

    // A failing open puts the text back and reports the failure.
    auto failing = Query("select * from _SP_TAB where ID = :ID");
    failing->Parameters().ParamByName("ID")->SetAsInteger(17);
    failing->SetSubstParam("TAB", "Fehlt");
    EXPECT_THROW(failing->Open(), EDatabaseError);
    EXPECT_FALSE(failing->Active());
    EXPECT_EQ(failing->CommandText(), "select * from _SP_TAB where ID = :ID");
    EXPECT_EQ(failing->Parameters().ParamByName("ID")->AsInteger(), 17);
    // Nothing but the substitution value is changed here. That the open now works shows that the
    // failed attempt left the placeholder text in place and not a half-replaced statement.
    failing->SetSubstParam("TAB", "t");
    failing->Open();
    EXPECT_EQ(failing->FieldByName("Name")->AsString(), "a");
    failing->Close();

    // An empty name clears every substitution parameter.
    ds->SetSubstParam("", "");
    EXPECT_TRUE(ds->SubstParameters().isEmpty());
}

TEST_P(DataSetDb, RefreshFollowsTheRefreshType)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    con.Execute("insert into t values (1, 'a')");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    con.Execute("update t set Name = 'b' where ID = 1");
    con.Execute("insert into t values (2, 'x')");
    // Resync reads the current row alone: the new name 'b' arrives, but the row added meanwhile
    // stays unseen and the count remains 1. The requery type runs the whole statement again and
    // finds both rows.
    ds->RefreshType = rtResyncCurrent; // the current row only
    ds->Refresh();
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "b");
    EXPECT_EQ(ds->RecordCount(), 1);
    ds->RefreshType = rtRequery;
    ds->Refresh();
    EXPECT_EQ(ds->RecordCount(), 2);
}

TEST_P(DataSetDb, JoinedResultDeletesOnlyWithUniqueTableOrConsent)
{
    con.Execute("create table m (ID integer primary key, Name varchar(20))");
    con.Execute("create table d (ID integer primary key, MID integer, Wert integer)");
    con.Execute("insert into m values (1, 'Brunnen')");
    con.Execute("insert into d values (10, 1, 5)");
    con.Execute("insert into d values (11, 1, 6)");
    // Each result row is built from a row of d and a row of m, and both d rows share the one row
    // of m. A delete that touched every base table would therefore also take away a row that
    // another result row needs.
    auto ds = Query("select d.ID, d.Wert, m.Name from d join m on m.ID = d.MID order by d.ID");
    ds->Open();
    EXPECT_EQ(ds->JoinTest(), jtJoined);

    // Without Unique_Table the question is asked; No deletes nothing.
    {
        ScriptedInteraction ui;
        ui.expectMessage("This is a JOINED ResultSet and the [Unique Table] Dynamic Property was\r\n\r\n"
                         "                             NOT SET !\r\n\r\n"
                         "Do you wish to delete the underlying rows from ALL Base Tables ?",
                         mrNo, mtWarning, ScriptedInteraction::Match::Exact);
        ds->Delete();
    }
    // The two counts are joined as texts and not added: "21" means two rows in d and one in m, in
    // other words nothing was deleted.
    EXPECT_EQ(Scalar("select count(*) from d") + Scalar("select count(*) from m"), "21");
    // A program-wide answer takes the place of the question.
    QString asked;
    // This hook is shared by every dataset, and the function set here refers to the local variable
    // asked. It has to be removed again before the test ends, or later deletes would call into a
    // variable that no longer exists.
    TBetterADODataSet::ConfirmJoinedDelete = [&](const QString& text) {
        asked = text;
        return false;
    };
    ds->Delete();
    EXPECT_TRUE(asked.startsWith("This is a JOINED ResultSet"));
    EXPECT_EQ(Scalar("select count(*) from d") + Scalar("select count(*) from m"), "21");

    // With Unique_Table only that table's row goes, without a question.
    asked.clear();
    // Naming d as the unique table settles which row a delete means, so no question is needed. The
    // counts then read "11": one row left in d, and the row in m untouched.
    ds->SetUnique_Table("d");
    ds->Delete();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Scalar("select count(*) from d") + Scalar("select count(*) from m"), "11");
    // An edit writes only the columns of that table.
    ds->Edit();
    ds->FieldByName("Wert")->SetAsInteger(7);
    // Name comes from m, outside the unique table. The assignment is accepted and Post raises
    // nothing, but the value does not reach the database.
    ds->FieldByName("Name")->SetAsString("anders");
    ds->Post();
    EXPECT_EQ(Scalar("select Wert from d where ID = 11"), "7");
    EXPECT_EQ(Scalar("select Name from m"), "Brunnen");
    TBetterADODataSet::ConfirmJoinedDelete = nullptr;

    // Yes to the question deletes the row from every base table.
    ds->Close();
    // Clearing the unique table brings the question back, and with the hook removed it is shown as
    // a message again. The one remaining result row maps to one row in d and one in m, so Yes
    // leaves "00".
    ds->SetUnique_Table("");
    ds->Open();
    {
        ScriptedInteraction ui;
        ui.expectMessage("Do you wish to delete the underlying rows from ALL Base Tables ?", mrYes);
        ds->Delete();
    }
    EXPECT_EQ(Scalar("select count(*) from d") + Scalar("select count(*) from m"), "00");
    ds->Close();
    EXPECT_EQ(ds->JoinTest(), jtInactive);
}

// An edit of a joined row writes both tables in one transaction: when the
// second table's row is gone, the first table keeps its old value.
TEST_P(DataSetDb, JoinedEditFailingInOneTableChangesNeither)
{
    con.Execute("create table d (ID integer primary key, MID integer, Wert integer)");
    con.Execute("create table m (ID integer primary key, Name varchar(20))");
    con.Execute("insert into m values (1, 'Brunnen')");
    con.Execute("insert into d values (10, 1, 5)");
    // The result carries the keys of both tables, d.ID and m.ID, so an edit can address a row in
    // each. Deleting the m row afterwards makes that half of the write impossible.
    auto ds = Query("select d.ID, d.Wert, m.ID as MID, m.Name from d join m on m.ID = d.MID");
    ds->Open();
    con.Execute("delete from m where ID = 1");
    ds->Edit();
    ds->FieldByName("Wert")->SetAsInteger(7);
    ds->FieldByName("Name")->SetAsString("anders");
    EXPECT_THROW(ds->Post(), EDatabaseError);
    // The old 5 shows that the change to d did not survive the failure in m. The transaction must
    // also be closed again, since an open one would take in whatever is run next on the
    // connection.
    EXPECT_EQ(Scalar("select Wert from d where ID = 10"), "5");
    EXPECT_FALSE(con.InTransaction());
    ds->Cancel();
    ds->Close();
}

TEST_P(DataSetDb, LoadedClosesAndFindRecordKeepsToTheFilter)
{
    con.Execute("create table t (ID integer primary key, Num integer)");
    // Num is the remainder by 2, so the filter "Num = 0" used below leaves rows 2 and 4.
    for (int i = 1; i <= 5; ++i)
        con.Execute(QString("insert into t values (%1, %2)").arg(i).arg(i % 2));
    auto ds = Query("select * from t order by ID");
    ds->Open(); // stored open in its form
    // Loaded closes a dataset that is open and takes its command text as the initial text, the
    // starting point for the clause operations.
    ds->Loaded();
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(ds->CvnInitialCommandText(), "select * from t order by ID");

    ds->Open();
    ds->SetFilter("Num = 0");
    ds->SetFiltered(true);
    ds->Last();
    // The first argument chooses between starting anew and going on from the current row, the
    // second between forward and backward. Anew and forward gives row 2, going on gives row 4, and
    // a further step finds nothing and stays on 4. Anew and backward starts from the end, which is
    // row 4 again.
    EXPECT_TRUE(ds->FindRecord(true, true));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
    EXPECT_TRUE(ds->FindRecord(false, true));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 4);
    EXPECT_FALSE(ds->FindRecord(false, true));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 4);
    EXPECT_TRUE(ds->FindRecord(true, false));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 4);
}

TEST_P(DataSetDb, CalculatedFieldsFollowTheRecordAndLookup)
{
    con.Execute("create table t (ID integer primary key, Wert double precision)");
    con.Execute("insert into t values (1, 2.5)");
    con.Execute("insert into t values (2, 4)");
    auto ds = Query("select * from t order by ID");
    // The calculated field is added before the open and is not part of the statement. Its value
    // comes from OnCalcFields, which runs for whichever record is being calculated.
    TField* doubled = ds->AddCalcField("Doppelt", ftFloat);
    int calls = 0;
    ds->OnCalcFields = [&](TDataSet* d) {
        ++calls;
        d->FieldByName("Doppelt")->SetAsFloat(d->FieldByName("Wert")->AsFloat() * 2);
    };
    ds->Open();
    EXPECT_EQ(doubled->AsFloat(), 5.0);
    ds->Next();
    EXPECT_EQ(doubled->AsFloat(), 8.0);
    // Lookup computes the found row's calculated fields without moving.
    EXPECT_EQ(ds->Lookup("ID", 1, "Doppelt").toDouble(), 5.0);
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
    EXPECT_EQ(doubled->AsFloat(), 8.0);
    // A posted change is seen by the calculation; the field is not written.
    ds->Edit();
    ds->FieldByName("Wert")->SetAsFloat(10);
    ds->Post();
    EXPECT_EQ(doubled->AsFloat(), 20.0);
    calls = 0;
    ds->RefreshCalcFields();
    // There are two rows and each has to be calculated at least once. More calls are allowed, so
    // the exact number is left open.
    EXPECT_GE(calls, 2);
    EXPECT_FALSE(ds->RefreshingCalcFields());
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
}

TEST_P(DataSetDb, RecordsetClonesBookmarksAndOriginalValues)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    con.Execute("insert into t values (1, 'a')");
    con.Execute("insert into t values (2, 'b')");
    con.Execute("insert into t values (3, 'c')");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    // The recordset belongs to the dataset, so moving it or resyncing it acts on the dataset's own
    // rows.
    TADORecordset* rs = ds->Recordset();

    // A clone shares the rows but keeps its own position, filter and sort.
    auto clone = rs->Clone();
    clone->MoveLast();
    EXPECT_EQ(clone->Value(0).toInt(), 3);
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
    // Sorting the clone turns its order round: row 3 comes first there, while the dataset's
    // recordset still begins with row 1.
    clone->SetSort("ID DESC");
    clone->MoveFirst();
    EXPECT_EQ(clone->Value(0).toInt(), 3);
    rs->MoveFirst();
    EXPECT_EQ(rs->Value(0).toInt(), 1);

    // A bookmark survives sorting and filtering of the dataset.
    ASSERT_TRUE(ds->Locate("ID", 2, {}));
    // The bookmark marks the row itself and not its position. After the descending sort and the
    // filter, row 2 stands at the other end of the list, yet the bookmark still leads to it.
    const TBookmark two = ds->Bookmark();
    ds->SetSort("Name DESC");
    ds->SetFilter("ID >= 2");
    ds->SetFiltered(true);
    ds->First();
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 3);
    ds->SetBookmark(two);
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "b");
    ds->SetFiltered(false);
    ds->SetSort("");
    ASSERT_TRUE(ds->Locate("ID", 2, {}));

    // Changing the key itself: later writes find the row by its new key, and
    // the clone sees the change.
    ds->Edit();
    // This update has to look for the row under the old key 2, and the one that follows under the
    // new key 20. If the dataset kept the key it had read at the open, the second post would match
    // no row.
    ds->FieldByName("ID")->SetAsInteger(20);
    ds->Post();
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("bb");
    ds->Post();
    EXPECT_EQ(Scalar("select Name from t where ID = 20"), "bb");
    EXPECT_EQ(Scalar("select count(*) from t where ID = 2"), "0");
    EXPECT_EQ(rs->OriginalValue(1).toString(), "bb");
    clone->SetSort("");
    // The clone drops its sort and builds its view again, then takes the bookmark made on the
    // dataset. The key has changed from 2 to 20 since then, so a bookmark that relied on the key
    // would no longer fit.
    clone->RefreshView();
    EXPECT_TRUE(clone->SetBookmark(two));
    EXPECT_EQ(clone->Value(1).toString(), "bb");

    // Resync of the current row reads what another user wrote.
    con.Execute("update t set Name = 'fremd' where ID = 20");
    rs->Resync();
    EXPECT_EQ(rs->Value(1).toString(), "fremd");
}

TEST_P(DataSetDb, LargeResultsKeepEveryRow)
{
    // More rows than one block of the row store holds, so reading, sorting,
    // searching and changing cross block boundaries.
    const int n = 40000;
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    // One recursive statement makes all the rows inside the database, each named "N" followed by
    // its number, so a name tells which ID belongs to it.
    con.Execute(QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                        "insert into t (ID, Name) select i, 'N' || i from n")
                    .arg(n));
    auto ds = Query("select ID, Name from t order by ID");
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), n);
    ds->Last();
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), QString("N%1").arg(n));
    ASSERT_TRUE(ds->Locate("Name", "N16385", {}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 16385);
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("geändert");
    ds->Post();
    EXPECT_EQ(Scalar("select Name from t where ID = 16385"), "geändert");
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(n + 1);
    ds->Post();
    ASSERT_TRUE(ds->Locate("ID", 16384, {}));
    ds->Delete();
    // One row was appended and one deleted, so the table holds n rows again, though no longer the
    // numbers 1 to n.
    EXPECT_EQ(Scalar("select count(*) from t"), QString::number(n));
    ds->SetSort("ID DESC");
    ds->First();
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), n + 1);
    qlonglong sum = 0;
    int rows = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        sum += ds->FieldByName("ID")->AsInteger();
        ++rows;
    }
    EXPECT_EQ(rows, n);
    // The IDs 1 to 40000 add up to 800020000. Less the deleted 16384 and plus the appended 40001
    // that makes 800043617. Together with the row count, this shows a row that was lost or
    // delivered twice while walking the sorted rows.
    EXPECT_EQ(sum, qlonglong(n) * (n + 1) / 2 - 16384 + n + 1);
    ASSERT_TRUE(ds->Locate("ID", 16385, {}));
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "geändert");

    // A refused insert leaves no row behind.
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(1);
    // ID 1 is taken, so the insert fails and the record stays pending until Cancel. The count must
    // then be n again, and the next append must work as if nothing had happened.
    EXPECT_THROW(ds->Post(), EDatabaseError);
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), n);
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(n + 2);
    ds->FieldByName("Name")->SetAsString("danach");
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), n + 1);
    EXPECT_EQ(ds->Lookup("ID", n + 2, "Name").toString(), "danach");
    EXPECT_EQ(ds->Lookup("ID", n, "Name").toString(), QString("N%1").arg(n));
    ds->SetFilter("Name LIKE 'N3*'");
    ds->SetFiltered(true);
    // Names beginning with N3 are N3, N30 to N39, N300 to N399, N3000 to N3999 and N30000 to
    // N39999, together 11111. The rows changed, deleted or added above do not fall into these
    // ranges.
    EXPECT_EQ(ds->RecordCount(), 1 + 10 + 100 + 1000 + 10000);
}

TEST_P(DataSetDb, AutoIncrementKeyComesBackFromTheDatabase)
{
    con.Execute(IsPg() ? "create table t (ID serial primary key, Name varchar(20) not null)"
                       : "create table t (ID integer primary key autoincrement, Name varchar(20) not null)");
    con.Execute("insert into t (Name) values ('erster')");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    TField* id = ds->FieldByName("ID");
    // The field type tells that the database assigns the key. The field is therefore read-only and
    // not required, although it is the primary key; otherwise Post would refuse the new record for
    // want of an ID.
    EXPECT_EQ(id->DataType(), ftAutoInc);
    EXPECT_TRUE(id->ReadOnly);
    EXPECT_FALSE(id->Required);
    EXPECT_TRUE(ds->FieldByName("Name")->Required);
    ds->Append();
    ds->FieldByName("Name")->SetAsString("zweiter");
    ds->Post();
    // The record was posted without an ID. The number 2 can only have been read back from the
    // database, and the field has to show it without a new open.
    EXPECT_EQ(id->AsInteger(), 2);
    EXPECT_EQ(Scalar("select Name from t where ID = 2"), "zweiter");
}

// What an open learns about a statement's columns serves the next opens of
// the same statement; after the connection was opened again (or its catalog
// dropped) a table rebuilt with another key is written by the new key.
TEST_P(DataSetDb, ColumnMetadataServesLaterOpensUntilTheConnectionOpensAgain)
{
    struct Case { const char* name; bool reopen; };
    for (const Case c : {Case{"opened again", true}, Case{"catalog dropped", false}}) {
        SCOPED_TRACE(c.name);
        con.Execute("drop table if exists t");
        con.Execute("create table t (ID integer primary key, Name varchar(20), Note varchar(20))");
        con.Execute("insert into t values (1, 'a', null)");
        con.Execute("insert into t values (2, 'b', null)");
        auto ds = Query("select ID, Name, Note from t where ID=:ID");
        // The same dataset is opened twice with different parameter values. What was learned about
        // the columns may be reused, but the key value has to come from the row just read, or the
        // second note would land on row 1.
        for (int id : {1, 2}) {
            ds->Parameters().ParamByName("ID")->SetAsInteger(id);
            ds->Open();
            ds->Edit();
            ds->FieldByName("Note")->SetAsString(QStringLiteral("n%1").arg(id));
            ds->Post();
            ds->Close();
        }
        EXPECT_EQ(Scalar("select Note from t where ID = 1") + Scalar("select Note from t where ID = 2"), "n1n2");

        // The same columns, now keyed by Name: two rows share ID 1.
        con.Execute("drop table t");
        con.Execute("create table t (ID integer, Name varchar(20) primary key, Note varchar(20))");
        con.Execute("insert into t values (1, 'a', null)");
        con.Execute("insert into t values (1, 'b', null)");
        if (c.reopen) {
            con.Close();
            con.Open();
        } else {
            con.ClearCatalogCache();
        }
        ds->Parameters().ParamByName("ID")->SetAsInteger(1);
        ds->Open();
        ASSERT_EQ(ds->RecordCount(), 2);
        ds->Locate("Name", "b", {});
        ds->Edit();
        ds->FieldByName("Note")->SetAsString("nur b");
        ASSERT_NO_THROW(ds->Post());
        // Both rows have ID 1, so an update that still used the old key would write the note into
        // both. A count of one, on row 'b', shows that the new key was used.
        EXPECT_EQ(Scalar("select count(*) from t where Note is not null"), "1");
        EXPECT_EQ(Scalar("select Note from t where Name = 'b'"), "nur b");
        ds->Close();
    }
}

// Runs each DataSetDb test once per database. The function returns the parameter as the last part
// of the test's name, for example Db/DataSetDb.LocateAndLookup/SQLite.
INSTANTIATE_TEST_SUITE_P(Db, DataSetDb, ::testing::Values("SQLite", "Postgres"),
                         [](const auto& info) { return std::string(info.param); });

TEST(MemTable, AppendLocateSortFilter)
{
    // A table held in memory, without a connection. The field definitions have to be complete
    // before CreateDataSet, which makes the fields and opens the table.
    TMemTableEh t;
    t.FieldDefs().Add("ID", ftInteger);
    t.FieldDefs().Add("KennNr", ftString, 5);
    t.CreateDataSet();
    // The rows are added in the order 3, 1, 2, so a result in another order can only come from the
    // sort.
    t.AppendRecord({3, "C"});
    t.AppendRecord({1, "A'x"});
    t.AppendRecord({2, "Bbbbbbbb"});
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_TRUE(t.Locate("KennNr", "A'x", {}));
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);
    EXPECT_TRUE(t.Locate("ID", 2, {}));
    EXPECT_EQ(t.FieldByName("KennNr")->AsString(), "Bbbbb"); // cut to the size
    t.SetSort("ID DESC");
    t.First();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3);
    t.SetFilter("ID > 1");
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 2);
    t.SetFiltered(false);
    t.Locate("ID", 1, {});
    t.Delete();
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_FALSE(t.Locate("ID", 1, {}));
}

namespace {

// The first row (its RecNo) whose fields equal the keys as a walk from the
// first row compares them: Null meets only Null, texts as whole texts by
// their lower-case letters or exactly, numbers as numbers; 0 when none.
int WalkFind(TMemTableEh& t, const QStringList& fields, const QVariantList& keys, bool caseInsensitive)
{
    int recNo = 0;
    // The walk moves the table's own position and meets the rows as they are filtered and sorted
    // at that moment. recNo counts them from 1 and can be compared directly with RecNo after a
    // Locate.
    for (t.First(); !t.Eof(); t.Next()) {
        ++recNo;
        bool all = true;
        for (int i = 0; i < fields.size() && all; ++i) {
            TField* f = t.FieldByName(fields[i]);
            if (!keys[i].isValid())
                all = f->IsNull();
            else if (f->IsNull())
                all = false;
            else if (f->IsText())
                all = caseInsensitive ? f->AsString().toLower() == keys[i].toString().toLower()
                                      : f->AsString() == keys[i].toString();
            else
                all = f->AsInteger() == keys[i].toInt();
        }
        if (all)
            return recNo;
    }
    return 0;
}

} // namespace

// Locate answers as the walk from the first row after every kind of change:
// rows appended, inserted in between, edited (the first of equal keys given
// another key included), deleted, an insert cancelled, sort, filter, the
// table emptied; for one and for two key fields, with and without letter case.
TEST(MemTable, LocateAnswersAsAWalkFromTheFirstRowAfterEveryChange)
{
    TMemTableEh t;
    t.FieldDefs().Add("Name", ftString, 8);
    t.FieldDefs().Add("Kind", ftString, 4);
    t.FieldDefs().Add("N", ftInteger);
    t.CreateDataSet();
    // The seed is fixed, and the generator's sequence is laid down by the C++ standard. pick uses
    // a plain remainder instead of a library distribution, whose results may differ between
    // libraries, so a failure at some step comes back at the same step.
    std::mt19937 random(20240315);
    // Gives a number from 0 to n - 1. n must be above 0, since a remainder by zero is undefined;
    // that is why toRow asks for an empty table first.
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const QStringList letters{"a", "A", "b", "B", "ä", "Ä"};
    // Short texts of few letters, so that keys meet often; now and then Null.
    const auto text = [&](int maxLength) -> QVariant {
        // An invalid variant is Null. The loop below can also give an empty text, because the
        // length starts at 0, so both cases meet each other in the searches.
        if (pick(12) == 0)
            return QVariant();
        QString s;
        for (int n = pick(maxLength + 1); n > 0; --n)
            s += letters.at(pick(int(letters.size())));
        return s;
    };
    const auto number = [&]() -> QVariant { return pick(10) == 0 ? QVariant() : QVariant(pick(5)); };
    const auto fill = [&] {
        t.FieldByName("Name")->SetValue(text(3));
        // In about half of the records Kind is not assigned at all, which is a different path from
        // assigning Null to it.
        if (pick(2))
            t.FieldByName("Kind")->SetValue(text(1));
        t.FieldByName("N")->SetValue(number());
    };
    // Goes to a random visible row, or answers false when the table is empty or the filter hides
    // every row. Record numbers start at 1, hence the 1 added to the random number.
    const auto toRow = [&] {
        if (t.RecordCount() == 0)
            return false;
        t.SetRecNo(1 + pick(t.RecordCount()));
        return true;
    };
    struct Search {
        QStringList fields;
        bool caseInsensitive;
    };
    const std::vector<Search> searches = {
        {{"Name"}, true}, {{"Name"}, false}, {{"Name", "Kind"}, true}, {{"N"}, false}, {{"Kind", "N"}, true},
    };
    for (int step = 0; step < 3000; ++step) {
        // Out of a hundred steps about fifty add a row and ten delete one, so the table grows
        // until the rare emptying starts it afresh. Short and long tables are both covered that
        // way.
        const int op = pick(100);
        QString what;
        if (op < 40) {
            what = "append";
            t.Append();
            fill();
            t.Post();
        } else if (op < 50) {
            what = "insert";
            // The answer does not matter here: in an empty table the insert simply makes the first
            // row.
            toRow();
            t.Insert();
            fill();
            t.Post();
        } else if (op < 75) {
            what = "edit";
            if (toRow()) {
                t.Edit();
                switch (pick(3)) {
                case 0: t.FieldByName("Name")->SetValue(text(3)); break;
                case 1: t.FieldByName("Kind")->SetValue(text(1)); break;
                default: t.FieldByName("N")->SetValue(number()); break;
                }
                t.Post();
            }
        } else if (op < 85) {
            what = "delete";
            if (toRow())
                t.Delete();
        } else if (op < 90) {
            what = "cancelled append";
            t.Append();
            fill();
            t.Cancel();
        } else if (op < 94) {
            what = "sort";
            t.SetSort(pick(2) ? "N" : "");
        } else if (op < 98) {
            what = "filter";
            t.SetFilter("N > 1");
            // The filter is switched on and off in turn and stays as it is over the steps between.
            // Rows that are appended or edited meanwhile may therefore be hidden at once by "N >
            // 1".
            t.SetFiltered(!t.Filtered());
        } else if (op < 99) {
            what = "empty";
            t.EmptyTable();
        } else {
            what = "nothing";
        }
        for (int k = 0; k < 4; ++k) {
            const Search& s = searches.at(size_t(pick(int(searches.size()))));
            QVariantList keys;
            for (const QString& f : s.fields)
                keys << (f == "N" ? number() : text(f == "Kind" ? 1 : 3));
            // The walk runs first and leaves the table at the row it found or at the end. Locate
            // then starts from there and must still answer the first matching row of the whole
            // table.
            const int expected = WalkFind(t, s.fields, keys, s.caseInsensitive);
            // A single key goes in as a plain value, several as a list. 0 stands for "not found"
            // on both sides, so one comparison checks both whether a row was found and which one.
            const bool found = t.Locate(s.fields.join(';'), keys.size() == 1 ? keys.first() : QVariant(keys),
                                        s.caseInsensitive ? TLocateOptions(loCaseInsensitive) : TLocateOptions());
            ASSERT_EQ(found ? t.RecNo() : 0, expected)
                << "step " << step << " after " << what.toStdString() << ", " << s.fields.join(';').toStdString()
                << " = " << QVariant(keys).toStringList().join('|').toStdString() << ", " << t.RecordCount() << " rows";
        }
    }
}

// Each key field is compared on its own: texts that hold the characters a
// combined key could be built from do not meet other splits of them.
TEST(MemTable, LocateComparesEachKeyFieldOnItsOwn)
{
    TMemTableEh t;
    t.FieldDefs().Add("A", ftString, 10);
    t.FieldDefs().Add("B", ftString, 10);
    t.CreateDataSet();
    // With this character and an "s" put between the fields, the first row and the first pair of
    // keys would give the very same combined text, although they split it at different places. A
    // search that compared such a text would report a row where none matches.
    const QString unit = QString(QChar(0x1f));
    t.AppendRecord({"a" + unit + "sb", "c"});
    t.AppendRecord({"", "x"});
    const std::vector<std::pair<QVariantList, int>> cases = {
        {{"a", "b" + unit + "sc"}, 0},
        {{"a" + unit + "sB", "C"}, 1},
        {{QVariant(), "x"}, 0}, // Null meets no empty text
        {{"", "X"}, 2},
    };
    for (const auto& [keys, recNo] : cases) {
        SCOPED_TRACE(QVariant(keys).toStringList().join('|').toStdString());
        const bool found = t.Locate("A;B", keys, loCaseInsensitive);
        EXPECT_EQ(found ? t.RecNo() : 0, recNo);
    }
}

TEST(CvnSql, SplitsClausesByWholeWords)
{
    TCvnSqlConds c;
    SplitSql("select a, b from t where x = 1 group by a order by b", false, c);
    EXPECT_EQ(c.Select, "a, b");
    EXPECT_EQ(c.From, "t");
    EXPECT_EQ(c.Where, "x = 1");
    EXPECT_EQ(c.GroupBy, "a");
    EXPECT_EQ(c.OrderBy, "b");
    // The same result object is used again, so the clauses of the second statement must replace
    // those of the first. "DateFrom" ends in a keyword but is one word, and the two dashes within
    // quotes are text and do not start a comment.
    SplitSql("Select DateFrom From y -- note\r\nwhere s = '--x'", false, c);
    EXPECT_EQ(c.Select, "DateFrom");
    EXPECT_EQ(c.From, "y");
    EXPECT_EQ(c.Where, "s = '--x'");
}

TEST(BetterADODataSet, ClauseOperationsOnTheInitialText)
{
    struct Case {
        const char* op;
        const char* arg;
        const char* clause;
    };
    // An extension is joined to the existing condition with AND unless it begins with OR itself.
    // The prefix $S$ makes an extension replace the clause, and an empty substitution removes it.
    // "ExtendGroupBy" shows that a clause absent from the statement is created.
    const Case cases[] = {
        {"ExtendWhere", "y=2", "x=1 AND y=2"},
        {"ExtendWhere", "OR y=2", "x=1 OR y=2"},
        {"ExtendWhere", "$S$y=3", "y=3"},
        {"SubstWhere", "", ""},
        {"SubstWhere", "z=4", "z=4"},
        {"ExtendOrderBy", "b", "a, b"},
        {"SubstOrderBy", "b", "b"},
        {"ExtendGroupBy", "a", "a"},
    };
    for (const Case& c : cases) {
        // Each case gets a dataset of its own so that the operations do not build on one another.
        // Loaded has to come first, because it takes the command text as the initial text they
        // start from. No connection is needed, since nothing is opened.
        TBetterADODataSet ds;
        ds.SetCommandText("select a from t where x=1 order by a");
        ds.Loaded();
        const QString op = c.op;
        QString result;
        if (op == "ExtendWhere") result = ds.CvnExtendWhere(c.arg);
        else if (op == "SubstWhere") result = ds.CvnSubstWhere(c.arg);
        else if (op == "ExtendOrderBy") result = ds.CvnExtendOrderBy(c.arg);
        else if (op == "SubstOrderBy") result = ds.CvnSubstOrderBy(c.arg);
        else if (op == "ExtendGroupBy") result = ds.CvnExtendGroupBy(c.arg);
        EXPECT_EQ(result.toStdString(), c.clause) << c.op << " " << c.arg;
    }

    TBetterADODataSet ds;
    ds.SetCvnInitialCommandText("select a, DateFrom from t -- note\r\nwhere x=1 order by a");
    EXPECT_EQ(ds.CvnSubstWhere(""), "");
    // The split clauses keep their line break, so an empty line follows the
    // select list and the table.
    EXPECT_EQ(ds.CommandText().toStdString(), "select a, DateFrom\r\n\r\nfrom t\r\n\r\norder by a\r\n");
    // The where clause removed just before is back: the call starts from the initial text and not
    // from the current one. Its arguments extend where, group by and order by, and $A$ appends, so
    // "b" joins "a" in the order.
    EXPECT_EQ(ds.CvnExtendCommandText("y=2", "a", "$A$b").toStdString(),
              "select a, DateFrom\r\n\r\nfrom t\r\n\r\nwhere x=1 AND y=2\r\ngroup by a\r\norder by a, b\r\n");
    // The resync statement keeps the select list and the table but replaces the condition by the
    // one given for a single row. The order is left out.
    ds.CvnCreateResyncCommand("ID=?");
    EXPECT_EQ(ds.Resync_Command().join("|").toStdString(), "select a, DateFrom\r\n|from t\r\n|where ID=?");
}

TEST(BetterADODataSet, NestedDisableControlsLocksDetailRefreshOnce)
{
    TBetterADODataSet master, detail, other;
    detail.SetMaster(&master);
    master.DisableControls(true);
    // The second call raises the depth to 2. The first EnableControls brings it back to 1 and must
    // not release the detail yet; the second one does, with one lock to release however often the
    // master was disabled.
    master.DisableControls(true);
    EXPECT_TRUE(detail.RefreshLocked());
    EXPECT_FALSE(other.RefreshLocked());
    // A locked detail does not open: silently, not even to report that it
    // has no connection.
    EXPECT_NO_THROW(detail.Open());
    EXPECT_FALSE(detail.Active());
    master.EnableControls();
    EXPECT_TRUE(detail.RefreshLocked());
    EXPECT_TRUE(master.ControlsDisabled());
    master.EnableControls();
    EXPECT_FALSE(detail.RefreshLocked());
    EXPECT_FALSE(master.ControlsDisabled());
    // With the lock gone the open is really attempted, and now the lack of a connection is
    // reported. This shows that the silence before came from the lock.
    EXPECT_THROW(detail.Open(), EDatabaseError);
    master.EnableControls(); // at depth 0: nothing
    EXPECT_FALSE(master.ControlsDisabled());

    // Without the lock request the details stay free.
    master.DisableControls(false);
    // The argument decides whether the details are locked along with the master. With false the
    // controls alone are disabled, and the detail may still refresh.
    EXPECT_FALSE(detail.RefreshLocked());
    master.EnableControls();
    // The lock counts: two holders, two releases.
    detail.SetRefreshLocked(true);
    detail.SetRefreshLocked(true);
    detail.SetRefreshLocked(false);
    EXPECT_TRUE(detail.RefreshLocked());
    detail.SetRefreshLocked(false);
    EXPECT_FALSE(detail.RefreshLocked());
}

TEST(BetterADODataSet, FieldTypeTable)
{
    // Each type is mapped twice, without and with BCD fields allowed. The two answers differ for
    // adDecimal, adNumeric and adVarNumeric alone; adCurrency is ftBCD either way. Types without a
    // counterpart give ftUnknown and raise nothing.
    const struct {
        TDataTypeEnum ado;
        TFieldType noBcd;
        TFieldType withBcd;
    } rows[] = {
        {adSmallInt, ftSmallint, ftSmallint}, {adTinyInt, ftSmallint, ftSmallint},
        {adInteger, ftInteger, ftInteger}, {adError, ftInteger, ftInteger}, {adUnsignedInt, ftInteger, ftInteger},
        {adCurrency, ftBCD, ftBCD}, {adDate, ftDateTime, ftDateTime}, {adFileTime, ftDateTime, ftDateTime},
        {adDBTimeStamp, ftDateTime, ftDateTime}, {adDBFileTime, ftDateTime, ftDateTime},
        {adBSTR, ftWideString, ftWideString}, {adWChar, ftWideString, ftWideString},
        {adVarWChar, ftWideString, ftWideString}, {adIDispatch, ftIDispatch, ftIDispatch},
        {adBoolean, ftBoolean, ftBoolean}, {adVariant, ftVariant, ftVariant}, {adPropVariant, ftVariant, ftVariant},
        {adIUnknown, ftInterface, ftInterface}, {adDecimal, ftFloat, ftBCD}, {adNumeric, ftFloat, ftBCD},
        {adVarNumeric, ftFloat, ftBCD}, {adSingle, ftFloat, ftFloat}, {adDouble, ftFloat, ftFloat},
        {adUnsignedTinyInt, ftWord, ftWord}, {adUnsignedSmallInt, ftWord, ftWord},
        {adBigInt, ftLargeint, ftLargeint}, {adUnsignedBigInt, ftLargeint, ftLargeint}, {adGUID, ftGuid, ftGuid},
        {adBinary, ftBytes, ftBytes}, {adChar, ftFixedChar, ftFixedChar}, {adDBDate, ftDate, ftDate},
        {adDBTime, ftTime, ftTime}, {adChapter, ftDataSet, ftDataSet}, {adVarChar, ftString, ftString},
        {adLongVarChar, ftMemo, ftMemo}, {adLongVarWChar, ftMemo, ftMemo}, {adVarBinary, ftVarBytes, ftVarBytes},
        {adLongVarBinary, ftBlob, ftBlob}, {adEmpty, ftUnknown, ftUnknown}, {adUserDefined, ftUnknown, ftUnknown},
    };
    // The type's number is added to the message because every row runs through the same two
    // checks.
    for (const auto& r : rows) {
        EXPECT_EQ(MapAdoFieldType(r.ado, false), r.noBcd) << int(r.ado);
        EXPECT_EQ(MapAdoFieldType(r.ado, true), r.withBcd) << int(r.ado);
    }
}

TEST(DataSetModel, RowsFollowTheDataSetWithoutMovingIt)
{
    TMemTableEh t;
    t.FieldDefs().Add("ID", ftInteger);
    t.FieldDefs().Add("Name", ftString, 20);
    t.FieldDefs().Add("Wert", ftFloat);
    t.CreateDataSet();
    t.AppendRecord({1, "Brunnen A", 1.5});
    t.AppendRecord({2, "Brunnen B", 2.0});
    t.AppendRecord({3, "Pegel C", QVariant()});
    t.First();

    TDataSetModel model(&t);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "Pegel C");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), FloatToStr(1.5));
    // The display text of a Null would be hard to tell from an empty text, so the value role is
    // asked for the field's own value.
    EXPECT_TRUE(model.data(model.index(2, 2), TDataSetModel::ValueRole).isNull());
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1); // reading cells does not move

    // Model rows count from 0, so row 1 is the second record, ID 2. This is the call that moves
    // the dataset; reading cells before did not.
    model.MoveTo(1);
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 2);
    EXPECT_EQ(model.RowOfCurrentRecord(), 1);

    t.SetFilter("Name LIKE 'Brunnen*'");
    t.SetFiltered(true);
    // The model is not told about the filter, the sort, the new row or the deletion. It has to
    // notice each of them through the dataset, otherwise a view would show rows that are gone.
    EXPECT_EQ(model.rowCount(), 2);
    t.SetFiltered(false);
    t.SetSort("ID DESC");
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 3);

    t.AppendRecord({4, "Neu", 0.25});
    EXPECT_EQ(model.rowCount(), 4);
    t.Locate("ID", 4, {});
    t.Delete();
    EXPECT_EQ(model.rowCount(), 3);

    // The list chooses both which fields are shown and their order, so column 1 is now ID although
    // ID is the table's first field.
    model.SetFieldNames({"Wert", "ID"});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.FieldOfColumn(1)->FieldName(), "ID");
    t.Close();
    // A closed dataset has no rows to offer, and the model answers 0 and raises no error.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(MemTable, FilterTexts)
{
    TMemTableEh t;
    t.FieldDefs().Add("ID", ftInteger);
    t.FieldDefs().Add("Name", ftString, 20);
    t.FieldDefs().Add("Wert", ftFloat);
    t.FieldDefs().Add("Datum", ftDateTime);
    t.CreateDataSet();
    // The first row's date has a time of day and the second lies on the day before, so the date
    // filters can tell midnight from a later hour. The third row has neither a number nor a date.
    t.AppendRecord({1, "O'Brien", 1.5, ToQDateTime(EncodeDateTime(2010, 3, 28, 2, 30, 0))});
    t.AppendRecord({2, "#hash", 2.0, ToQDateTime(EncodeDate(2010, 3, 27))});
    t.AppendRecord({3, "Abc", QVariant(), QVariant()});
    t.AppendRecord({4, "abd", 0.25, ToQDateTime(EncodeDate(2011, 1, 1))});

    // Some cases need care. "= Null" finds the rows without a value, unlike in SQL. A date without
    // a time means midnight, so 02:30 on the same day is already later. 'Ab*' misses "abd" because
    // of the small letter. Without its parentheses the second last filter would also let row 1
    // through, since AND binds tighter than OR.
    const struct {
        const char* filter;
        const char* ids;
    } cases[] = {
        {"Name = 'O''Brien'", "1"},
        {"Name = '#hash'", "2"},
        {"Name LIKE 'Ab*'", "3"},
        {"Name LIKE '%b%'", "3,4"}, // letter case counts unless asked otherwise
        {"Wert = 1.5", "1"},
        {"Wert = Null", "3"},
        {"Wert <> Null AND Wert < 2", "1,4"},
        {"Datum >= #2010-03-28#", "1,4"},
        {"Datum = #2010-03-28 02:30:00#", "1"},
        {"ID = 1 OR(ID = 3)", "1,3"},
        {"(ID = 1 OR ID = 2) AND Wert > 1.5", "2"},
        {"[Name] <> 'Abc'", "1,2,4"},
    };
    for (const auto& c : cases) {
        t.SetFilter(c.filter);
        t.SetFiltered(true);
        QStringList ids;
        for (t.First(); !t.Eof(); t.Next())
            ids << t.FieldByName("ID")->AsString();
        EXPECT_EQ(ids.join(",").toStdString(), c.ids) << c.filter;
        t.SetFiltered(false);
    }
    // Case-insensitive filtering on request.
    t.FilterOptions = foCaseInsensitive;
    t.SetFilter("Name = 'ABD'");
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 1);
    t.SetFiltered(false);
    t.FilterOptions = {};
    // A filter naming a missing field is refused.
    t.SetFilter("Fehlt = 1");
    // Setting the text alone is accepted; the unknown field is reported when the filter is
    // switched on.
    EXPECT_THROW(t.SetFiltered(true), EDatabaseError);
}

TEST(CvnSql, ClausesTable)
{
    // The statements hide keywords in places where they must not split: inside longer names such
    // as Group_ID and Fromage, in quoted texts, in subqueries within parentheses and in comments.
    // Between the two words of "group by" any blanks or line breaks may stand. A statement without
    // a select list leaves that clause empty.
    const struct {
        const char* sql;
        const char* select;
        const char* from;
        const char* where;
        const char* groupBy;
        const char* orderBy;
    } cases[] = {
        {"select a from t order by a", "a", "t", "", "", "a"},
        {"Select x From y", "x", "y", "", "", ""},
        {"select Group_ID, Orders from Fromage where Wherever = 1", "Group_ID, Orders", "Fromage", "Wherever = 1", "",
         ""},
        {"select a from t where s = 'order by x' and n = \"from\"", "a", "t", "s = 'order by x' and n = \"from\"", "",
         ""},
        {"select (select max(d) from u where u.k = t.k) as m from t where x in (select y from v order by y) "
         "group\r\n by m order  by m",
         "(select max(d) from u where u.k = t.k) as m", "t", "x in (select y from v order by y)", "m", "m"},
        {"select a -- from b\r\nfrom t -- where x\r\nwhere y = '--'", "a", "t", "y = '--'", "", ""},
        {"delete from t", "", "t", "", "", ""},
    };
    for (const auto& c : cases) {
        TCvnSqlConds conds;
        SplitSql(c.sql, false, conds);
        EXPECT_EQ(conds.Select.toStdString(), c.select) << c.sql;
        EXPECT_EQ(conds.From.toStdString(), c.from) << c.sql;
        EXPECT_EQ(conds.Where.toStdString(), c.where) << c.sql;
        EXPECT_EQ(conds.GroupBy.toStdString(), c.groupBy) << c.sql;
        EXPECT_EQ(conds.OrderBy.toStdString(), c.orderBy) << c.sql;
    }
    TCvnSqlConds withBreaks;
    // With true, a clause keeps a line break at its end. A clause that does not occur stays empty
    // and gets no break, so joining the parts adds no blank line for it.
    SplitSql("select a from t", true, withBreaks);
    EXPECT_EQ(withBreaks.From, "t\r\n");
    EXPECT_EQ(withBreaks.Where, "");

    EXPECT_EQ(GetSqlClause("select a from t where x=1", "where", false), "x=1");
    EXPECT_EQ(GetSqlClause("select a from t", "Having", false), "");
    // Tells which keyword a text begins with, after leading blanks: 1 for select, 5 for order by,
    // 0 for none. "ordered" begins like a keyword but is a different word.
    EXPECT_EQ(SqlKeywordIndex("  order by a"), 5);
    EXPECT_EQ(SqlKeywordIndex("\tSELECT"), 1);
    EXPECT_EQ(SqlKeywordIndex("ordered"), 0);
    // Positions count from 1, and 0 means not found. This search ignores letter case and does not
    // ask for whole words: from 1 it stops at the end of "DateFrom", position 5, and from 6 it
    // reaches the separate word at 10.
    EXPECT_EQ(SearchTextFrom("FROM", "DateFrom from t", 1), 5);
    EXPECT_EQ(SearchTextFrom("FROM", "DateFrom from t", 6), 10);
    EXPECT_EQ(SearchTextFrom("x", "abc", 1), 0);
    int length = 0;
    // The two blanks between the words count towards the length: "order  by" begins at 17 and has
    // 5 + 2 + 2 = 9 characters. When nothing is found, the length is set back to 0 and does not
    // keep the earlier value.
    EXPECT_EQ(FindWordSequence("ORDER BY", "select a from t order  by a", 1, length), 17);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(FindWordSequence("ORDER BY", "select a from t", 1, length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(FirstWord("  and x = 1"), "and");
    EXPECT_EQ(FirstWord("   "), "");
    // An empty comment mark means that nothing is cut. With "--" the rest of each line goes, and
    // so do the blanks around what is left.
    EXPECT_EQ(CutLineComments("a -- x\r\nb", ""), "a -- x\r\nb");
    EXPECT_EQ(CutLineComments("a -- x\r\n b --y", "--"), "a\r\nb");
}

TEST(MemTable, ManyRowsAndEmptying)
{
    TMemTableEh t;
    t.FieldDefs().Add("ID", ftInteger);
    t.FieldDefs().Add("Name", ftString, 10);
    t.CreateDataSet();
    // The second round fills the table again with the same numbers and names. It succeeds only if
    // emptying also cleared whatever the searches of the first round had left behind.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 20000; ++i)
            t.AppendRecord({i, QString("W%1").arg(i)});
        EXPECT_EQ(t.RecordCount(), 20000);
        ASSERT_TRUE(t.Locate("Name", "W17000", {}));
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 17000);
        t.Last();
        EXPECT_EQ(t.FieldByName("Name")->AsString(), "W20000");
        t.EmptyTable();
        EXPECT_EQ(t.RecordCount(), 0);
        // ID 1 existed a moment ago and must no longer be found after the emptying.
        EXPECT_FALSE(t.Locate("ID", 1, {}));
    }
}

TEST(MemTable, DefaultExpressionsOfNewRecords)
{
    TMemTableEh t;
    t.FieldDefs().Add("Anzahl", ftInteger);
    t.FieldDefs().Add("Art", ftString, 10);
    t.CreateDataSet();
    // The defaults belong to the fields, which exist once CreateDataSet has run. "viele" is no
    // number and cannot fill an integer field; the second default is a quoted text, and the quotes
    // do not become part of the value.
    t.FieldByName("Anzahl")->DefaultExpression = "viele";
    t.FieldByName("Art")->DefaultExpression = "'GW'";
    {
        // The default that does not fit is reported, the next one applies.
        ScriptedInteraction ui;
        // The expected text is a part of the message, here the default that did not fit. The
        // prompt has to appear during Append, while the object that answers it exists.
        ui.expectMessage("viele", mrOk);
        t.Append();
    }
    // The field whose default failed stays Null, and the new record is there nevertheless.
    EXPECT_TRUE(t.FieldByName("Anzahl")->IsNull());
    EXPECT_EQ(t.FieldByName("Art")->AsString(), "GW");
    t.Cancel();
}

} // namespace
