// What the benchmarks share: statements on a set-up connection, the schema
// scripts, block inserts, the program's process objects, and the fresh
// project databases on SQLite and on the test server's PostgreSQL (announced
// by ORVILEX_PG_DSN, with ORVILEX_PG_HOST, ORVILEX_PG_PORT and ORVILEX_PG_USER
// as scripts/test exports them).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QSqlError;
class QTemporaryDir;
class TADOConnection;

namespace benchsupport {

// The best of rounds timed runs in milliseconds, so a busy machine disturbs a
// comparison less; prepare (when given) runs before each, untimed.
double bestMs(int rounds, const std::function<void()>& run, const std::function<void()>& prepare = {});

// Throws std::runtime_error with the database's reason when ok is false.
void check(bool ok, const QString& what, const QSqlError& error);
void exec(QSqlDatabase& db, const QString& sql);
int scalar(QSqlDatabase& db, const QString& sql);

// "sqlite.sql" or "postgresql.sql" for the format's name ("SQLITE", "POSTGRESQL").
QString schemaScript(const QString& format);
// The statements of a script in schema/: split at ";" at line ends, comment
// lines skipped; a dollar-quoted body ("DO $$ ... $$;") stays one statement.
QStringList schemaStatements(const QString& fileName);
void runScript(QSqlDatabase& db, const QString& fileName);
void runScript(TADOConnection& con, const QString& fileName);

// Inserts rows in blocks of many value tuples.
class TBlockInserter {
public:
    TBlockInserter(QSqlDatabase& db, QString head);
    TBlockInserter(TADOConnection& con, QString head);
    ~TBlockInserter();
    TBlockInserter(const TBlockInserter&) = delete;
    TBlockInserter& operator=(const TBlockInserter&) = delete;
    void Add(const QString& tuple);
    void Flush();

private:
    std::function<void(const QString&)> FExecute;
    QString FHead;
    QStringList FRows;
};

// The program's process objects and data modules, with its settings and
// executable path in dir; freed again when the object goes.
class TBenchProgram {
public:
    explicit TBenchProgram(const QTemporaryDir& dir);
    ~TBenchProgram();
    TBenchProgram(const TBenchProgram&) = delete;
    TBenchProgram& operator=(const TBenchProgram&) = delete;
};

// One fresh project database: a set-up connection for filling and counting,
// and the data source the program connects.
struct TBenchDatabase {
    QSqlDatabase Setup;
    QString DataSource;
};

// Fresh SQLite files in dir, one per name, handed to run and closed afterwards.
void onSqlite(const QTemporaryDir& dir, const QStringList& fileNames,
              const std::function<void(std::vector<TBenchDatabase>&)>& run);
// Fresh PostgreSQL databases, count of them, handed to run and dropped
// afterwards; a line says so when ORVILEX_PG_DSN is not set.
void onPostgres(const QString& prefix, int count, const std::function<void(std::vector<TBenchDatabase>&)>& run);

// The same through the program's connection class, one database each: an
// empty SQLite file in dir, and a fresh PostgreSQL database through the ODBC
// data source. run gets the connection, the label to print and the format's
// name ("SQLITE", "POSTGRESQL").
using TConnectionRun = std::function<void(TADOConnection&, const char* label, const QString& format)>;
void onSqlite(const QTemporaryDir& dir, const TConnectionRun& run);
void onPostgres(const TConnectionRun& run);

// The Lufa import benchmarks' project and file: wells "Messstelle 001" ...
// (KennNr "B1" ...), parameters "P01" ...; one file line per sample with
// LufaParameters value groups, every fifth value below the detection limit,
// the last parameter without unit.
constexpr int LufaWells = 200;
constexpr int LufaSamplesPerWell = 10;
constexpr int LufaParameters = 10;
constexpr int LufaAnalyses = LufaWells * LufaSamplesPerWell * LufaParameters;
// Wells, parameters (half of them with a standard method), the method and
// the units, inside the caller's transaction.
void fillLufaProject(QSqlDatabase& db, int parameters);
void writeLufaFile(const QString& path);

} // namespace benchsupport
