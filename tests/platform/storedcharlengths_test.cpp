// What a PostgreSQL connection learns about the characters its database's
// encoding holds (TADOConnection::StoredCharLengths), on databases of every
// test encoding, reached through the ODBC data source as the program reaches
// a server project.

#include "db/sqldialect.h"
#include "db/storedtext.h"
#include "platform/ado/adoconnection.h"
#include "support/pgserver.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PgEncoding;

// A database of the encoding on the test server, dropped at the end.
class EncodedDatabase {
public:
    explicit EncodedDatabase(PgEncoding encoding)
        : FName(testsupport::createPgDatabase("stored", testsupport::PgLocale::C, encoding))
    {
    }
    ~EncodedDatabase() { testsupport::dropPgDatabase(FName); }
    EncodedDatabase(const EncodedDatabase&) = delete;
    EncodedDatabase& operator=(const EncodedDatabase&) = delete;

    // The program's connection string; driverItems (psqlODBC's own items)
    // go to the driver with the data source's name.
    QString ConnectionString(const QString& driverItems = QString()) const
    {
        QString dataSource = testsupport::pgServer()->dsn;
        if (!driverItems.isEmpty())
            dataSource += u';' + driverItems;
        return QStringLiteral("Provider=MSDASQL.1;Data Source=") + TADOConnection::ConnectionStringValue(dataSource)
            + QStringLiteral(";Initial Catalog=") + FName;
    }

private:
    QString FName;
};

// The letter pairs the key conditions fold, and characters the encodings
// hold or lack in other ways: the no-break space, "µ" and "€", letters of
// other alphabets, and a character beyond the 16-bit range.
QString askedCharacters()
{
    QString text;
    for (char16_t c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7)
            text += QChar(c);
    text += QString::fromUtf8("\u0178\u0160\u0161\u0152\u0153\u017d\u017e\u00a0\u00b5\u00b0\u00b2\u00a7\u20ac\u2013"
                              "\u0141\u0142\u015e\u0416\U0001F600");
    return text;
}

// The number of transactions the server counted on the connection's
// database so far, its own statements included (each statement outside a
// transaction is one). The session's counts are handed on first.
int serverTransactions(TADOConnection& con)
{
    con.ExecuteScalar(QStringLiteral("select pg_stat_force_next_flush()"));
    return con.ExecuteScalar(QStringLiteral("select xact_commit + xact_rollback from pg_stat_database "
                                            "where datname = current_database()"))
        .toInt();
}

class StoredCharLengthsTest : public ::testing::TestWithParam<PgEncoding> {
protected:
    void SetUp() override { ORVILEX_REQUIRE_POSTGRES(); }
};

// The characters asked together get the answers the server gives for each
// alone in a statement: one for a character the encoding holds, the bytes
// of its UTF-8 form on SQL_ASCII, 0 for one it refuses.
TEST_P(StoredCharLengthsTest, AnswersAsTheServerDoesForEachCharacterAlone)
{
    const EncodedDatabase db(GetParam());
    TADOConnection con(db.ConnectionString());
    con.Open();
    EXPECT_EQ(con.ServerEncoding(), testsupport::PgEncodingName(GetParam()));
    TADOConnection single(db.ConnectionString());
    single.Open();
    const QString text = QStringLiteral("ab ") + askedCharacters();
    const QList<int> lengths = con.StoredCharLengths(text);
    const QList<uint> chars = text.toUcs4();
    ASSERT_EQ(lengths.size(), chars.size());
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars.at(i);
        const QString one = QString::fromUcs4(&c, 1);
        SCOPED_TRACE(one.toStdString());
        int alone = 0;
        try {
            alone = single.ExecuteScalar(QStringLiteral("select length(cast(? as text))"), {one}).toInt();
        } catch (const EDatabaseError&) {
        }
        EXPECT_EQ(lengths.at(i), alone);
        const int expected = !testsupport::PgEncodingHolds(GetParam(), one) ? 0
            : GetParam() == PgEncoding::SqlAscii                            ? int(one.toUtf8().size())
                                                                            : 1;
        EXPECT_EQ(lengths.at(i), expected);
    }
    EXPECT_TRUE(con.Errors().isEmpty()) << con.Errors().join(u'\n').toStdString();
}

// Learning the letters of the key conditions' fold lists, and then more
// characters, takes one round trip each time, also on the encodings that
// lack some of them; what was learned is not asked again.
TEST_P(StoredCharLengthsTest, AreLearnedInOneRoundTrip)
{
    const EncodedDatabase db(GetParam());
    TADOConnection con(db.ConnectionString());
    con.Open();
    const TStoredText stored(&con);
    // Each count takes two statements of its own.
    int before = serverTransactions(con);
    const QString fold = SqlKeyFold(QStringLiteral("POSTGRESQL"), stored, QStringLiteral("KennNr"));
    int after = serverTransactions(con);
    // The server's own workers may add one now and then.
    EXPECT_LE(after - before - 2, 2);
    EXPECT_GE(after - before - 2, 1);
    before = serverTransactions(con);
    stored.Lengths(askedCharacters());
    EXPECT_EQ(SqlKeyFold(QStringLiteral("POSTGRESQL"), stored, QStringLiteral("KennNr")), fold);
    after = serverTransactions(con);
    EXPECT_LE(after - before - 2, 2);
    EXPECT_GE(after - before - 2, 1);
}

std::string encodingName(const ::testing::TestParamInfo<PgEncoding>& info)
{
    QString name = testsupport::PgEncodingName(info.param);
    name.remove(u'_');
    return "Postgres" + name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, StoredCharLengthsTest,
                         ::testing::Values(PgEncoding::UTF8, PgEncoding::SqlAscii, PgEncoding::Latin1,
                                           PgEncoding::Latin9, PgEncoding::Win1252, PgEncoding::Win1250,
                                           PgEncoding::EucJp),
                         encodingName);

// With psqlODBC's rollback level "none" a failed statement aborts the open
// transaction, and every statement after it fails until the rollback. A
// question about characters asked then gets no answer; it teaches nothing
// and is not one of the connection's errors: after the rollback "Müller"
// finds the stored "MÜLLER". Inside a usable transaction a character the
// encoding lacks is learned as such and leaves the transaction usable.
TEST(StoredCharLengthsPostgres, QuestionInAnAbortedTransactionIsAskedAgainLater)
{
    ORVILEX_REQUIRE_POSTGRES();
    const EncodedDatabase db(PgEncoding::Latin1);
    TADOConnection con(db.ConnectionString(QStringLiteral("Protocol=7.4-0")));
    con.Open();
    con.Execute(QStringLiteral("create table T (ID integer, Name varchar(20))"));
    con.Execute(QString::fromUtf8("insert into T values (1, 'M\u00dcLLER')"));
    const TStoredText stored(&con);
    const QString format = QStringLiteral("POSTGRESQL");
    const QString name = QString::fromUtf8("M\u00fcller");
    const auto find = [&] {
        return con.ExecuteScalar(QStringLiteral("select ID from T where ") + SqlKeyCondition(format, stored, QStringLiteral("Name"), name));
    };

    con.BeginTrans();
    EXPECT_THROW(con.Execute(QStringLiteral("select 1/0")), EDatabaseError);
    EXPECT_THROW(con.Execute(QStringLiteral("select 1")), EDatabaseError); // aborted indeed
    con.ClearErrors();
    EXPECT_NE(SqlKeyCondition(format, stored, QStringLiteral("Name"), name), QStringLiteral("false"));
    EXPECT_EQ(stored.Lengths(name), QList<int>({1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(con.Errors().isEmpty()) << con.Errors().join(u'\n').toStdString();
    con.RollbackTrans();
    EXPECT_EQ(find().toInt(), 1);
    EXPECT_TRUE(con.Errors().isEmpty()) << con.Errors().join(u'\n').toStdString();

    con.BeginTrans();
    EXPECT_EQ(stored.Lengths(QString::fromUtf8("\u0161\u00e9")), QList<int>({0, 1}));
    con.Execute(QStringLiteral("insert into T values (2, 'Z')"));
    con.CommitTrans();
    EXPECT_EQ(con.ExecuteScalar(QStringLiteral("select count(*) from T")).toInt(), 2);
    EXPECT_EQ(find().toInt(), 1);
    EXPECT_TRUE(con.Errors().isEmpty()) << con.Errors().join(u'\n').toStdString();
}

// A database whose administrator removed PL/pgSQL: the characters are asked
// one by one outside a transaction, with the same answers; inside one
// nothing is learned (and nothing recorded) until a later question outside.
TEST(StoredCharLengthsPostgres, DatabaseWithoutPlpgsqlIsAskedCharacterByCharacter)
{
    ORVILEX_REQUIRE_POSTGRES();
    const EncodedDatabase db(PgEncoding::Latin1);
    TADOConnection con(db.ConnectionString());
    con.Open();
    con.Execute(QStringLiteral("drop extension plpgsql"));
    const QString text = QString::fromUtf8("\u00fc\u0141\u00e9\u0416");
    con.BeginTrans();
    EXPECT_EQ(con.StoredCharLengths(text), QList<int>({1, 1, 1, 1})); // not known yet
    con.RollbackTrans();
    EXPECT_EQ(con.StoredCharLengths(text), QList<int>({1, 0, 1, 0}));
    con.BeginTrans();
    EXPECT_EQ(con.StoredCharLengths(text), QList<int>({1, 0, 1, 0}));
    con.RollbackTrans();
    EXPECT_TRUE(con.Errors().isEmpty()) << con.Errors().join(u'\n').toStdString();
}

} // namespace
