// The dataset layer against real databases: every test runs on SQLite and on
// PostgreSQL (through the ODBC data source), each on a fresh database.
#include "db/betteradodataset.h"
#include "db/cvnsql.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/memtableeh.h"
#include "support/pgserver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>

namespace {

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
        con.Close();
        if (!FPgName.isEmpty())
            testsupport::dropPgDatabase(FPgName);
    }
    bool IsPg() const { return QString(GetParam()) == QLatin1String("Postgres"); }
    QString Scalar(const QString& sql) { return con.ExecuteScalar(sql).toString(); }
    std::unique_ptr<TBetterADODataSet> Query(const QString& sql)
    {
        auto ds = std::make_unique<TBetterADODataSet>(&con);
        ds->SetCommandText(sql);
        return ds;
    }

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

    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(2);
    ds->FieldByName("Name")->SetAsString("n");
    ds->Post();
    EXPECT_EQ(Scalar("select Note || '/' || Num from t where ID = 2"), "dflt/7");
    // The stored row comes back with its defaults.
    EXPECT_EQ(ds->FieldByName("Note")->AsString(), "dflt");
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 7);
}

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

TEST_P(DataSetDb, DuplicateColumnNamesAndCaseInsensitiveNames)
{
    con.Execute("create table Mixed (WellID integer primary key, KennNr varchar(10))");
    con.Execute("insert into Mixed values (1, 'K1')");
    auto ds = Query("select WellID, KennNr, WellID from Mixed");
    ds->Open();
    EXPECT_EQ(ds->Fields()[2]->FieldName().toUpper(), "WELLID_1");
    EXPECT_EQ(ds->FieldByName("KennNr")->AsString(), "K1");
    EXPECT_EQ(ds->FieldByName("kennnr")->AsString(), "K1");
    EXPECT_THROW(ds->FieldByName("Missing"), EDatabaseError);
    EXPECT_EQ(ds->FindField("Missing"), nullptr);
}

TEST_P(DataSetDb, RequiredFieldWithoutValueIsRefused)
{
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
    EXPECT_TRUE(ds->Locate("Name", "ab", loPartialKey | loCaseInsensitive));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 3);
    EXPECT_TRUE(ds->Locate("Name;Num", QVariantList{"Abd", 1}, {}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 4);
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

TEST_P(DataSetDb, RequeryAfterParameterChange)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    con.Execute("insert into t values (1, 'a')");
    con.Execute("insert into t values (2, 'b')");
    auto ds = Query("select * from t where ID = :ID");
    ds->Parameters().ParamByName("ID")->SetAsInteger(1);
    ds->Open();
    TField* name = ds->FieldByName("Name");
    EXPECT_EQ(name->AsString(), "a");
    ds->Parameters().ParamByName("ID")->SetAsInteger(2);
    ds->Requery();
    EXPECT_EQ(ds->FieldByName("Name"), name); // field objects survive
    EXPECT_EQ(name->AsString(), "b");
}

TEST_P(DataSetDb, DatesRoundTripUnchanged)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    con.Execute("create table t (ID integer primary key, D timestamp)");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    const TDateTime values[] = {EncodeDateTime(2010, 3, 28, 2, 30, 0), EncodeDateTime(2010, 10, 31, 2, 30, 0),
                                EncodeDateTime(1999, 12, 31, 23, 59, 59)};
    for (int i = 0; i < 3; ++i) {
        ds->Append();
        ds->FieldByName("ID")->SetAsInteger(i + 1);
        ds->FieldByName("D")->SetAsDateTime(values[i]);
        ds->Post();
    }
    const QString text = IsPg() ? Scalar("select to_char(D, 'YYYY-MM-DD HH24:MI:SS') from t where ID = 1")
                                : Scalar("select D from t where ID = 1");
    EXPECT_EQ(text, "2010-03-28 02:30:00");
    ds->Close();
    ds->Open();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ds->Locate("ID", i + 1, {}));
        EXPECT_NEAR(ds->FieldByName("D")->AsDateTime(), values[i], OneSecond / 10) << i;
    }
    // A date key is found by its value.
    EXPECT_TRUE(ds->Locate("D", ToQDateTime(values[0]), {}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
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
    EXPECT_THROW(con.ExecuteInSavepoint("insert into t values (1)"), EDatabaseError);
    con.ExecuteInSavepoint("insert into t values (2)");
    con.CommitTrans();
    EXPECT_EQ(Scalar("select count(*) from t"), "2");
}

TEST_P(DataSetDb, DeleteRemovesByKey)
{
    con.Execute("create table t (ID integer primary key, Name varchar(20))");
    con.Execute("insert into t values (1, 'a')");
    con.Execute("insert into t values (2, 'a')");
    auto ds = Query("select * from t order by ID");
    ds->Open();
    ds->Delete();
    EXPECT_EQ(Scalar("select count(*) from t"), "1");
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
}

INSTANTIATE_TEST_SUITE_P(Db, DataSetDb, ::testing::Values("SQLite", "Postgres"),
                         [](const auto& info) { return std::string(info.param); });

TEST(MemTable, AppendLocateSortFilter)
{
    TMemTableEh t;
    t.FieldDefs().Add("ID", ftInteger);
    t.FieldDefs().Add("KennNr", ftString, 5);
    t.CreateDataSet();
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

TEST(CvnSql, SplitsClausesByWholeWords)
{
    TCvnSqlConds c;
    SplitSql("select a, b from t where x = 1 group by a order by b", false, c);
    EXPECT_EQ(c.Select, "a, b");
    EXPECT_EQ(c.From, "t");
    EXPECT_EQ(c.Where, "x = 1");
    EXPECT_EQ(c.GroupBy, "a");
    EXPECT_EQ(c.OrderBy, "b");
    SplitSql("Select DateFrom From y -- note\r\nwhere s = '--x'", false, c);
    EXPECT_EQ(c.Select, "DateFrom");
    EXPECT_EQ(c.From, "y");
    EXPECT_EQ(c.Where, "s = '--x'");
}

} // namespace
