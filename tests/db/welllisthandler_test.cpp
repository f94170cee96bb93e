// The selected-well condition: inline lists and the selection-table form.
#include "db/dbfixture.h"
#include "db/transactionhandler.h"
#include "db/welllisthandler.h"
#include "lib/appinfo.h"

namespace {

// The debugger answer is pinned to false while a test runs, and the override is dropped afterwards
// so that it does not reach other tests of the same process.
class NoDebugger : public ::testing::Test {
protected:
    void SetUp() override { SetDebuggerPresentOverride(false); }
    void TearDown() override { SetDebuggerPresentOverride(std::nullopt); }
};

using WellListHandler_ = NoDebugger;

TEST_F(WellListHandler_, InlineListKeepsDuplicatesOnlyFromIdList)
{
    TWellListHandler h;
    EXPECT_EQ(h.Condition(), "");
    h.SetID_List("12,7,12");
    EXPECT_EQ(h.Condition(), " in (12,7,12)");
    // Reset is needed here because AddToList appends to what is there. It skips an id already in
    // the list, so 12, 7, 12 gives two entries, while SetID_List above keeps the text's duplicate.
    h.Reset();
    for (int id : {12, 7, 12})
        h.AddToList(id);
    EXPECT_EQ(h.Condition(), " in (12,7)");
    // The entry that is no number is dropped and the rest close up, so index 1 holds 6. An index
    // past either end answers 0.
    h.SetID_List("5,x,6");
    EXPECT_EQ(h.ID_List(), "5,6");
    EXPECT_EQ(h.ListCount(), 2);
    EXPECT_EQ(h.IDFromIndex(1), 6);
    EXPECT_EQ(h.IDFromIndex(2), 0);
    EXPECT_EQ(h.IDFromIndex(-1), 0);
}

TEST_F(WellListHandler_, SaveAndRestoreSwitchTheListType)
{
    TWellListHandler h;
    h.SetID_List("1,2");
    h.SaveList();
    EXPECT_EQ(h.WellListType(), wltSearch);
    h.SetID_List("3");
    h.SetWellListType(wltSearch);
    // This save holds "3". RestoreList brings that back, without the 4 added later and without the
    // "1,2" of the first save.
    h.SaveList();
    h.AddToList(4);
    h.RestoreList();
    EXPECT_EQ(h.WellListType(), wltCommand);
    EXPECT_EQ(h.ID_List(), "3");
}

class WellListHandlerDb : public DbTest {
protected:
    void SetUp() override
    {
        SetDebuggerPresentOverride(false);
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it is tested here
        // before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("create table AQX_UserSelection (User_ID integer, Well_ID integer, List_type integer)");
        exec("create table W (ID integer)");
        // The transaction handler is shared beyond this test, so its connection is kept here and
        // put back before the base TearDown.
        previousConnection = TransactionHandler->Connection();
        TransactionHandler->SetConnection(con());
    }
    void TearDown() override
    {
        if (TransactionHandler)
            TransactionHandler->SetConnection(previousConnection);
        DbTest::TearDown();
        SetDebuggerPresentOverride(std::nullopt);
    }
    // Writes five wells more than asked for, so that a condition which lets too many ids through
    // changes the count.
    void fillWells(int n)
    {
        con()->BeginTrans();
        for (int i = 1; i <= n + 5; ++i)
            exec(QString("insert into W values (%1)").arg(i));
        con()->CommitTrans();
    }
    TADOConnection* previousConnection = nullptr;
};

TEST_P(WellListHandlerDb, LongOracleListUsesTheSelectionTableOnce)
{
    fillWells(1000);
    // Rows of another user and a stale row of this user from an earlier run.
    exec("insert into AQX_UserSelection values (6, 1, 1)");
    exec("insert into AQX_UserSelection values (5, 99999, 1)");

    TWellListHandler h;
    h.SetIsOracle(true);
    h.SetUser_ID(5);
    for (int id = 1; id <= 999; ++id)
        h.AddToList(id);
    EXPECT_TRUE(h.Condition().startsWith(" in (1,2,3,"));
    // 999 ids stay inline and nothing is written: the one row is still the stale 99999.
    EXPECT_EQ(count("select count(*) from AQX_UserSelection where User_ID=5"), 1);

    h.AddToList(1000);
    const QString condition = h.Condition();
    EXPECT_EQ(condition, " in (select Well_ID from AQX_UserSelection where User_ID=5 and List_type=1)");
    // W holds no well 99999, so this count cannot show a stale row left behind; the count for user
    // 5 below does.
    EXPECT_EQ(count("select count(*) from W where ID" + condition), 1000);
    // Asking again writes nothing more.
    EXPECT_EQ(h.Condition(), condition);
    EXPECT_EQ(count("select count(*) from AQX_UserSelection where User_ID=5"), 1000);
    EXPECT_EQ(count("select count(*) from AQX_UserSelection where User_ID=6"), 1);

    // A changed list replaces the rows.
    h.AddToList(1001);
    EXPECT_EQ(count("select count(*) from W where ID" + h.Condition()), 1001);
    EXPECT_EQ(count("select count(*) from AQX_UserSelection where User_ID=5"), 1001);

    // Reset deletes this user's rows at once, without waiting for the next Condition call.
    h.Reset();
    EXPECT_EQ(count("select count(*) from AQX_UserSelection where User_ID=5"), 0);
    EXPECT_EQ(count("select count(*) from AQX_UserSelection where User_ID=6"), 1);
}

TEST_P(WellListHandlerDb, UnwritableSelectionTableFallsBackToInlineList)
{
    // With 1000 ids in Oracle mode the table form would be due, as in the test above. The failed
    // write does not reach the caller, and the inline list is complete.
    exec("drop table AQX_UserSelection");
    TWellListHandler h;
    h.SetIsOracle(true);
    for (int id = 1; id <= 1000; ++id)
        h.AddToList(id);
    const QString condition = h.Condition();
    EXPECT_TRUE(condition.startsWith(" in (1,2,3,"));
    EXPECT_TRUE(condition.endsWith(",999,1000)"));
}

INSTANTIATE_TEST_SUITE_P(Db, WellListHandlerDb, DbKinds(), DbKindName);

} // namespace
