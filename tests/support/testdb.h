#pragma once
// Fresh project databases for tests, built from the scripts in schema/.
//
//   TEST_P(MyDbTest, Something) {
//       auto db = makeDatabase(testsupport::SchemaVersion::Newest, true);  // with demo data
//       ... connect the program with db->connectionString(), db->dbFormat() ...
//       EXPECT_EQ(db->query("select count(*) from AQX_MSStamm"), ...);
//   }
//   INSTANTIATE_TEST_SUITE_P(Db, MyDbTest,
//       ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
//       testsupport::DbKindName);
//
// The instances are named "SQLite" and "Postgres", so ctest labels them. A
// Postgres instance is skipped when no test server runs (a failure under CI=true).
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "pgserver.h"

namespace testsupport {

enum class DbKind { SQLite, Postgres };

// The schema versions a project database can be in. Each leaves out more of the
// newest script (see schema/README.md):
//   Newest      every table and column;
//   PreUpgrade  version 8 before the schema upgrade: no AQX_Imports and none of
//               the Import_ID/DepthRange columns;
//   V7          version 7 (has AQX_Proben.Locked, no UserField1), not upgraded;
//   V6          before version 7 (no Locked columns), never upgraded.
enum class SchemaVersion { Newest, PreUpgrade, V7, V6 };

struct TestDatabaseOptions {
    SchemaVersion version = SchemaVersion::Newest;
    bool seed = false;              // load schema/demo-seed.sql
    bool narrowSampleTexts = false; // ProbenNr and ProbenNehmer at 20 characters (before widening)
    // Postgres: a database whose character type and collation are "C"
    // (PgLocale::C) instead of the server's; no effect on SQLite.
    bool cLocale = false;
    // Postgres: the database's character encoding (every one but UTF8 with
    // the "C" locale); no effect on SQLite.
    PgEncoding encoding = PgEncoding::UTF8;
};

// Name generator for INSTANTIATE_TEST_SUITE_P: "SQLite" / "Postgres".
std::string DbKindName(const ::testing::TestParamInfo<DbKind>& info);
const char* DbKindText(DbKind kind);
const char* SchemaVersionText(SchemaVersion version);

class TestDatabase {
public:
    // Builds the database; throws std::runtime_error with the failing statement
    // and the database's message. For Postgres a test server must run (check
    // with ORVILEX_REQUIRE_DB first).
    TestDatabase(DbKind kind, const TestDatabaseOptions& options);
    TestDatabase(DbKind kind, SchemaVersion version = SchemaVersion::Newest, bool seed = false);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    DbKind kind() const { return m_kind; }
    SchemaVersion version() const { return m_options.version; }
    // SQLite: the database file; Postgres: empty.
    QString filePath() const { return m_filePath; }
    // Postgres: the database name on the test server; SQLite: the file path.
    QString databaseName() const { return m_kind == DbKind::Postgres ? m_pgName : m_filePath; }
    // Folder of the SQLite file (a fresh temporary folder for Postgres too), free
    // for a test's other files.
    QString tempDir() const { return m_dir.path(); }
    // The ADO connection string the program uses for this database.
    QString connectionString() const;
    // The catalog's DBFormat text: "SQLITE" or "POSTGRESQL".
    QString dbFormat() const;
    // What the catalog's DatenbankVerzeichnis holds for this database: the
    // SQLite file, or "<dsn>;Initial Catalog=<db>" (the program appends it to
    // its PostgreSQL connection string, giving connectionString()).
    QString catalogDataSource() const;

    // A plain Qt connection for assertions (not the program's).
    QSqlDatabase db() const;
    // Runs a statement; throws std::runtime_error on failure.
    void exec(const QString& sql) const;
    // From now on the database refuses statements of `op` ("INSERT",
    // "UPDATE") on the table for rows matching the condition (on the new row:
    // "new.Column ..."), with the message "refused". `name` names the trigger.
    void refuse(const QString& name, const QString& table, const QString& op, const QString& condition) const;
    // Rows of a query as texts (see canonicalValue); throws on failure.
    QList<QStringList> query(const QString& sql) const;
    // The first column of the first row, or an empty text.
    QString scalar(const QString& sql) const;
    // Canonical text of a table for golden files: a header line with the
    // lower-cased column names, then one line per row, fields separated by a tab,
    // ordered by orderBy. columns "*" takes every column in table order.
    QString dump(const QString& table, const QString& orderBy, const QString& columns = "*") const;
    // Lower-cased column names of a table (empty when it does not exist).
    QStringList columns(const QString& table) const;
    bool hasTable(const QString& table) const;

    // Script handling, shared with the schema tests.
    static QString schemaDir();
    static QString readSchemaFile(const QString& name);
    // The project schema script for a database kind and version.
    static QString schemaScript(DbKind kind, const TestDatabaseOptions& options);
    // The demo seed for a version.
    static QString seedScript(SchemaVersion version);
    // Leaves out what the version does not have (markers --@v7, --@v8, --@upgrade
    // at line ends, blocks --@begin tag ... --@end tag) and removes the markers.
    static QString cutForVersion(const QString& script, SchemaVersion version);
    // Statements of a script: split at ";" at line ends, "--" comment lines
    // skipped; a dollar-quoted body ("DO $$ ... $$;") stays one statement.
    static QStringList splitStatements(const QString& script);
    // Runs every statement; throws std::runtime_error naming the failing one.
    static void runScript(QSqlDatabase& db, const QString& script);
    // NULL -> "NULL"; date-times as yyyy-MM-dd HH:mm:ss; doubles with up to 15
    // significant digits ("3" for 3.0); tab, CR and LF in texts as \t, \r, \n.
    static QString canonicalValue(const QVariant& value);

private:
    DbKind m_kind;
    TestDatabaseOptions m_options;
    QTemporaryDir m_dir;
    QString m_filePath;
    QString m_pgName;
    QString m_connectionName;
};

} // namespace testsupport

// Inside a test body or SetUp: skip a Postgres test when no server runs (fail under CI).
#define ORVILEX_REQUIRE_DB(kind)                                 \
    do {                                                         \
        if ((kind) == ::testsupport::DbKind::Postgres)           \
            ORVILEX_REQUIRE_POSTGRES();                          \
    } while (0)

namespace testsupport {

// The databases on which key look-ups and text order must answer alike:
// SQLite, and PostgreSQL in the server's locale (UTF8), in the "C" locale,
// and in SQL_ASCII, LATIN1, LATIN9, WIN1252, WIN1250 and EUC_JP. The
// instances are named "SQLite", "Postgres", "PostgresCLocale",
// "PostgresSqlAscii", "PostgresLatin1", "PostgresLatin9", "PostgresWin1252",
// "PostgresWin1250" and "PostgresEucJp", so ctest labels them:
//   INSTANTIATE_TEST_SUITE_P(Db, MyTextTest, testsupport::DbVariantsOfEveryEncoding(),
//                            testsupport::DbVariantName);
struct DbVariant {
    DbKind kind = DbKind::SQLite;
    bool cLocale = false;
    PgEncoding encoding = PgEncoding::UTF8;
};
inline auto DbVariantsOfEveryEncoding()
{
    return ::testing::Values(DbVariant{DbKind::SQLite}, DbVariant{DbKind::Postgres},
                             DbVariant{DbKind::Postgres, true},
                             DbVariant{DbKind::Postgres, true, PgEncoding::SqlAscii},
                             DbVariant{DbKind::Postgres, true, PgEncoding::Latin1},
                             DbVariant{DbKind::Postgres, true, PgEncoding::Latin9},
                             DbVariant{DbKind::Postgres, true, PgEncoding::Win1252},
                             DbVariant{DbKind::Postgres, true, PgEncoding::Win1250},
                             DbVariant{DbKind::Postgres, true, PgEncoding::EucJp});
}
// The same without SQLite, for what PostgreSQL alone has.
inline auto PostgresVariantsOfEveryEncoding()
{
    return ::testing::Values(DbVariant{DbKind::Postgres}, DbVariant{DbKind::Postgres, true},
                             DbVariant{DbKind::Postgres, true, PgEncoding::SqlAscii},
                             DbVariant{DbKind::Postgres, true, PgEncoding::Latin1},
                             DbVariant{DbKind::Postgres, true, PgEncoding::Latin9},
                             DbVariant{DbKind::Postgres, true, PgEncoding::Win1252},
                             DbVariant{DbKind::Postgres, true, PgEncoding::Win1250},
                             DbVariant{DbKind::Postgres, true, PgEncoding::EucJp});
}
std::string DbVariantName(const ::testing::TestParamInfo<DbVariant>& info);
void PrintTo(const DbVariant& variant, std::ostream* os);

// Base for parameterised database tests: SetUp skips Postgres without a server.
class DbTest : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override { ORVILEX_REQUIRE_DB(GetParam()); }
    std::unique_ptr<TestDatabase> makeDatabase(SchemaVersion version = SchemaVersion::Newest, bool seed = false) const
    {
        return std::make_unique<TestDatabase>(GetParam(), version, seed);
    }
    std::unique_ptr<TestDatabase> makeDatabase(const TestDatabaseOptions& options) const
    {
        return std::make_unique<TestDatabase>(GetParam(), options);
    }
};

// The same for suites over DbVariantsOfEveryEncoding(): the databases get
// the variant's locale and encoding.
class DbVariantTest : public ::testing::TestWithParam<DbVariant> {
protected:
    void SetUp() override { ORVILEX_REQUIRE_DB(GetParam().kind); }
    std::unique_ptr<TestDatabase> makeDatabase(TestDatabaseOptions options = {}) const
    {
        options.cLocale = GetParam().cLocale;
        options.encoding = GetParam().encoding;
        return std::make_unique<TestDatabase>(GetParam().kind, options);
    }
    // The database's encoding (SQLite stores every text, as UTF8 does).
    PgEncoding encoding() const
    {
        return GetParam().kind == DbKind::SQLite ? PgEncoding::UTF8 : GetParam().encoding;
    }
    // Whether the database can store the text.
    bool holds(const QString& text) const { return PgEncodingHolds(encoding(), text); }
};

} // namespace testsupport
