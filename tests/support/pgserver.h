#pragma once
// Access to the throwaway PostgreSQL server that scripts/test starts.
#include <QString>
#include <optional>

namespace testsupport {

struct PgServer {
    QString host;   // socket folder or address
    int port = 0;
    QString user;
    QString dsn;    // ODBC data source registered in $ODBCINI
};

// The server announced by scripts/test through ORVILEX_PG_* variables, or none.
std::optional<PgServer> pgServer();

// True when a missing server must fail the test (CI=true) instead of skipping it.
bool postgresRequired();

// The locale of a test database: the server's (C.UTF-8, as scripts/test
// starts the cluster), or "C" for character type and collation, as
// `initdb --locale=C` gives it: upper() and lower() fold ASCII letters only
// there, and text sorts by bytes.
enum class PgLocale { Server, C };

// The character encoding of a test database: UTF8 (the server's), or
// SQL_ASCII (what `initdb --locale=C` gives without -E: the server keeps the
// bytes as the client sends them), or one of the single-byte encodings
// LATIN1, LATIN9, WIN1252 (what the server picks for a German Windows
// locale) and WIN1250, or the multi-byte EUC_JP (which holds the letters of
// Windows-1252 but not the no-break space, "µ" or "€"); in each a character
// the encoding lacks cannot be stored, nor sent in a statement. Every
// encoding but UTF8 takes the "C" locale whatever the PgLocale says, as the
// server's C.UTF-8 holds UTF8 only.
enum class PgEncoding { UTF8, SqlAscii, Latin1, Latin9, Win1252, Win1250, EucJp };
// The server's name of the encoding ("SQL_ASCII", "WIN1252", ...).
QString PgEncodingName(PgEncoding encoding);
// Whether a database of the encoding can store the text (for the tests'
// expectations; UTF8 and SQL_ASCII store every text).
bool PgEncodingHolds(PgEncoding encoding, const QString& text);

// Creates an empty database with a unique name on the test server and returns
// its name. Throws std::runtime_error with the server's message on failure.
QString createPgDatabase(const QString& prefix, PgLocale locale = PgLocale::Server,
                         PgEncoding encoding = PgEncoding::UTF8);

// Drops a database created by createPgDatabase; errors are ignored.
void dropPgDatabase(const QString& name);

// A login of the test server for one test (a user of a project who does not
// own its tables): made with a unique name from the prefix, and, when
// ownSchema, a schema of the same name in the database that he owns (the
// per-user schema the server's default search path "$user", public puts
// first). The project's tables in public are open to him (usage of the
// schema, reading and writing every table and sequence). Dropped with
// everything it owns when the object goes; the database must still exist
// then or be dropped already.
class PgLogin {
public:
    PgLogin(const QString& prefix, const QString& database, bool ownSchema);
    ~PgLogin();
    PgLogin(const PgLogin&) = delete;
    PgLogin& operator=(const PgLogin&) = delete;
    QString name() const { return FName; }

private:
    QString FName;
    QString FDatabase;
};

} // namespace testsupport

// Inside a test body: skip (or fail under CI) when no test server runs.
#define ORVILEX_REQUIRE_POSTGRES()                                                   \
    do {                                                                             \
        if (!::testsupport::pgServer()) {                                            \
            if (::testsupport::postgresRequired())                                   \
                FAIL() << "PostgreSQL test server not reachable (ORVILEX_PG_* unset)"; \
            GTEST_SKIP() << "no PostgreSQL test server";                             \
        }                                                                            \
    } while (0)
