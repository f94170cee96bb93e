// The single sample-field statement of the imports.
#include "import/common/updatesamplefield.h"
#include "platform/ado/adoconnection.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class UpdateSampleFieldDb : public ::testing::TestWithParam<DbKind> {};

TEST_P(UpdateSampleFieldDb, WritesOneFieldAndRefusesWhatIsNotAColumnName)
{
    if (GetParam() == DbKind::Postgres)
        ORVILEX_REQUIRE_POSTGRES();
    TestDatabase db(GetParam(), SchemaVersion::Newest, true);
    const QString event = db.scalar("SELECT MIN(DatumID) FROM AQX_Proben");
    ASSERT_FALSE(event.isEmpty());
    TADOConnection con(db.connectionString());
    con.Open();
    ASSERT_TRUE(con.Connected());

    EXPECT_TRUE(UpdateSampleField(&con, "ProbenNehmer", QuoteOrNull("O'Neill"), event.toInt()));
    EXPECT_EQ(db.scalar("SELECT ProbenNehmer FROM AQX_Proben WHERE DatumID=" + event).trimmed(), "O'Neill");

    // A caption that is not a plain column name never reaches the database.
    EXPECT_FALSE(UpdateSampleField(&con, "ProbenNehmer='x', ProbenNr", QuoteOrNull("y"), event.toInt()));
    EXPECT_EQ(db.scalar("SELECT ProbenNehmer FROM AQX_Proben WHERE DatumID=" + event).trimmed(), "O'Neill");
    // A column the table does not have: refused by the database, nothing raised.
    EXPECT_FALSE(UpdateSampleField(&con, "KeineSolcheSpalte", "NULL", event.toInt()));
    EXPECT_FALSE(UpdateSampleField(nullptr, "ProbenNehmer", "NULL", event.toInt()));
}

INSTANTIATE_TEST_SUITE_P(Db, UpdateSampleFieldDb, ::testing::Values(DbKind::SQLite, DbKind::Postgres), DbKindName);

} // namespace
