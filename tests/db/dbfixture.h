#pragma once
// A fresh database per test, on SQLite (a file in a temporary folder) or on
// the PostgreSQL test server (a database of its own, reached through the ODBC
// data source as the program reaches a server project). Instantiate a suite
// derived from DbTest with DbKinds() and DbKindName, so the instances are
// named "SQLite" and "Postgres"; suites whose answers must not follow the
// server's locale and encoding take DbKindsOfEveryLocaleAndEncoding(), which
// adds "PostgresCLocale", a database whose character type and collation are
// "C", and "PostgresSqlAscii", "PostgresLatin1", "PostgresLatin9",
// "PostgresWin1252", "PostgresWin1250" and "PostgresEucJp", databases of
// those encodings (with the "C" locale).

#include "platform/ado/adoconnection.h"
#include "support/pgserver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

enum class DbKind {
    SQLite,
    Postgres,
    PostgresCLocale,
    PostgresSqlAscii,
    PostgresLatin1,
    PostgresLatin9,
    PostgresWin1252,
    PostgresWin1250,
    PostgresEucJp
};

inline auto DbKinds()
{
    return ::testing::Values(DbKind::SQLite, DbKind::Postgres);
}

inline auto DbKindsOfEveryLocaleAndEncoding()
{
    return ::testing::Values(DbKind::SQLite, DbKind::Postgres, DbKind::PostgresCLocale, DbKind::PostgresSqlAscii,
                             DbKind::PostgresLatin1, DbKind::PostgresLatin9, DbKind::PostgresWin1252,
                             DbKind::PostgresWin1250, DbKind::PostgresEucJp);
}

inline std::string DbKindName(const ::testing::TestParamInfo<DbKind>& info)
{
    switch (info.param) {
    case DbKind::SQLite: return "SQLite";
    case DbKind::Postgres: return "Postgres";
    case DbKind::PostgresCLocale: return "PostgresCLocale";
    case DbKind::PostgresSqlAscii: return "PostgresSqlAscii";
    case DbKind::PostgresLatin1: return "PostgresLatin1";
    case DbKind::PostgresLatin9: return "PostgresLatin9";
    case DbKind::PostgresWin1252: return "PostgresWin1252";
    case DbKind::PostgresWin1250: return "PostgresWin1250";
    case DbKind::PostgresEucJp: return "PostgresEucJp";
    }
    return "?";
}

// The encoding of a kind's database (SQLite stores every text, as UTF8 does).
inline testsupport::PgEncoding DbKindEncoding(DbKind kind)
{
    switch (kind) {
    case DbKind::PostgresSqlAscii: return testsupport::PgEncoding::SqlAscii;
    case DbKind::PostgresLatin1: return testsupport::PgEncoding::Latin1;
    case DbKind::PostgresLatin9: return testsupport::PgEncoding::Latin9;
    case DbKind::PostgresWin1252: return testsupport::PgEncoding::Win1252;
    case DbKind::PostgresWin1250: return testsupport::PgEncoding::Win1250;
    case DbKind::PostgresEucJp: return testsupport::PgEncoding::EucJp;
    case DbKind::SQLite:
    case DbKind::Postgres:
    case DbKind::PostgresCLocale: break;
    }
    return testsupport::PgEncoding::UTF8;
}

class DbTest : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override
    {
        if (isPostgres()) {
            ORVILEX_REQUIRE_POSTGRES();
            const DbKind kind = GetParam();
            FPgDatabase = testsupport::createPgDatabase(
                "h4db", kind == DbKind::PostgresCLocale ? testsupport::PgLocale::C : testsupport::PgLocale::Server,
                DbKindEncoding(kind));
            FConnectionString = QString("Provider=MSDASQL.1;Persist Security Info=False;Data Source=%1;"
                                        "Initial Catalog=%2")
                                    .arg(testsupport::pgServer()->dsn, FPgDatabase);
            FFormat = "POSTGRESQL";
        } else {
            ASSERT_TRUE(FDir.isValid());
            FConnectionString = "Provider=SQLite;Data Source=" + FDir.filePath("AQUENTA.sqlite");
            FFormat = "SQLITE";
        }
        FCon = std::make_unique<TADOConnection>(FConnectionString);
        FCon->Open();
        ASSERT_TRUE(FCon->Connected());
    }

    void TearDown() override
    {
        if (FCon) {
            if (FCon->InTransaction()) {
                try {
                    FCon->RollbackTrans();
                } catch (...) {
                }
            }
            FCon->Close();
            FCon.reset();
        }
        if (!FPgDatabase.isEmpty())
            testsupport::dropPgDatabase(FPgDatabase);
    }

    bool isPostgres() const { return GetParam() != DbKind::SQLite; }
    // The format text the program uses for this database.
    const QString& format() const { return FFormat; }
    TADOConnection* con() const { return FCon.get(); }

    // Runs statements that must succeed (test set-up).
    void exec(const QString& sql) { FCon->Execute(sql); }
    int count(const QString& sql) { return FCon->ExecuteScalar(sql).toInt(); }

    QTemporaryDir FDir;
    QString FPgDatabase;
    QString FConnectionString;
    QString FFormat;
    std::unique_ptr<TADOConnection> FCon;
};
