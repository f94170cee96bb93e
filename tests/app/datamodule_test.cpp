// The data module: connection strings per database format, connecting real
// SQLite and PostgreSQL projects in every schema version with the upgrade,
// the transaction switch, and failures that leave the module unconnected.

#include "app/aqxsettings.h"
#include "app/appfixture.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "support/scriptedinteraction.h"
#include "support/testdb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

using testsupport::DbKind;
using testsupport::SchemaVersion;
using testsupport::TestDatabase;

// ---------------------------------------------------------------------------
// connection strings

namespace {

struct ConnectionCase {
    const char* name;
    QString dy;
    QString format;
    QString user;
    QString password;
    QString decrypted;
    QString expected;       // the full string in the product's form
    QString expectedDriver; // what the connection is opened with
    QString expectedUser;
    QString expectedPassword;
};

} // namespace

TEST(DataModuleConnectionString, IsBuiltPerFormat)
{
    QTemporaryDir both;
    QTemporaryDir mdbOnly;
    ASSERT_TRUE(both.isValid() && mdbOnly.isValid());
    for (const char* f : {"AQUENTA.ACCDB", "AQUENTA.MDB"}) {
        QFile file(both.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir sqliteDir;
    ASSERT_TRUE(sqliteDir.isValid());
    {
        QFile file(sqliteDir.filePath("AQUENTA.sqlite"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString b = both.path();
    const QString m = mdbOnly.path();

    const std::vector<ConnectionCase> cases = {
        {"access with ACCDB takes ACE 12", b, "MSACCESS", "", "", "",
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + b + "\\AQUENTA.ACCDB;Persist Security Info=False",
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + b + "\\AQUENTA.ACCDB;Persist Security Info=False", "", ""},
        {"access without ACCDB takes Jet and the MDB", m, "MSACCESS", "admin", "geheim", "",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m + "\\AQUENTA.MDB;User ID=admin;Jet OLEDB:Database Password=geheim",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m + "\\AQUENTA.MDB", "admin", "geheim"},
        {"oracle two items with MS takes MSDAORA and the first item", "orasrv;MS", "ORACLE", "scott", "tiger", "",
         "Provider=MSDAORA.1;Data Source=orasrv;User ID=scott;Password=tiger", "Provider=MSDAORA.1;Data Source=orasrv",
         "scott", "tiger"},
        {"oracle second item in small letters takes OraOLEDB with the whole text", "orasrv;ms", "ORACLE", "", "", "",
         "Provider=OraOLEDB.Oracle.1;Data Source=orasrv;ms", "Provider=OraOLEDB.Oracle.1;Data Source=orasrv;ms", "", ""},
        {"oracle single item, password without user", "orasrv", "ORACLE", "", "pw", "",
         "Provider=OraOLEDB.Oracle.1;Data Source=orasrv;Password=pw", "Provider=OraOLEDB.Oracle.1;Data Source=orasrv", "",
         "pw"},
        {"oracle file name in any case is used as it stands", "FILE NAME=c:\\x.udl", "ORACLE", "u", "p", "",
         "FILE NAME=c:\\x.udl;User ID=u;Password=p", "FILE NAME=c:\\x.udl", "u", "p"},
        {"sql server without user: integrated security, password dropped", "srv;aqx", "MSSQL", "", "pw", "",
         "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=aqx;Integrated Security=SSPI",
         "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=aqx;Integrated Security=SSPI", "", ""},
        {"sql server with user and password", "srv;aqx", "MSSQL", "sa", "pw", "",
         "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=aqx;User ID=sa;Password=pw",
         "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=aqx", "sa", "pw"},
        {"sql server file name is used as it stands", "File Name=d:\\p.udl", "MSSQL", "sa", "", "",
         "File Name=d:\\p.udl;User ID=sa", "File Name=d:\\p.udl", "sa", ""},
        {"postgres password without user connects without credentials", "aqxdsn", "POSTGRESQL", "", "pw", "",
         "Provider=MSDASQL.1;Persist Security Info=False;Data Source=aqxdsn",
         "Provider=MSDASQL.1;Persist Security Info=False;Data Source=aqxdsn", "", ""},
        {"postgres decrypted password wins over the plain one", "aqxdsn", "POSTGRESQL", "aqx", "plain", "decrypted",
         "Provider=MSDASQL.1;Persist Security Info=False;Data Source=aqxdsn;User ID=aqx;Password=decrypted",
         "Provider=MSDASQL.1;Persist Security Info=False;Data Source=aqxdsn", "aqx", "decrypted"},
        {"credentials with separators stay out of the driver string", "aqxdsn", "POSTGRESQL", "a;b", "x;Data Source=y",
         "", "Provider=MSDASQL.1;Persist Security Info=False;Data Source=aqxdsn;User ID=a;b;Password=x;Data Source=y",
         "Provider=MSDASQL.1;Persist Security Info=False;Data Source=aqxdsn", "a;b", "x;Data Source=y"},
        {"padded format text from a CHAR column", "aqxdsn", "POSTGRESQL   ", "", "", "",
         "Provider=MSDASQL.1;Persist Security Info=False;Data Source=aqxdsn",
         "Provider=MSDASQL.1;Persist Security Info=False;Data Source=aqxdsn", "", ""},
        {"sqlite file", "/data/p.sqlite", "SQLITE", "", "", "", "Provider=SQLite;Data Source=/data/p.sqlite",
         "Provider=SQLite;Data Source=/data/p.sqlite", "", ""},
        {"sqlite folder holding AQUENTA.sqlite", sqliteDir.path(), "SQLITE", "", "", "",
         "Provider=SQLite;Data Source=" + sqliteDir.filePath("AQUENTA.sqlite"),
         "Provider=SQLite;Data Source=" + sqliteDir.filePath("AQUENTA.sqlite"), "", ""},
    };
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TProjectConnectionSpec s = TDM::BuildConnectionSpec(c.dy, c.format, c.user, c.password, c.decrypted);
        EXPECT_TRUE(s.Recognised);
        EXPECT_EQ(s.Format, c.format.trimmed());
        EXPECT_EQ(s.ConnectionString, c.expected);
        EXPECT_EQ(s.DriverConnectionString, c.expectedDriver);
        EXPECT_EQ(s.UserName, c.expectedUser);
        EXPECT_EQ(s.Password, c.expectedPassword);
    }
}

TEST(DataModuleConnectionString, UnknownFormatsAreNotRecognised)
{
    for (const char* format : {"", "FOO", "postgresql", "MSSQLCE", "FIREBIRD"}) {
        SCOPED_TRACE(format);
        const TProjectConnectionSpec s = TDM::BuildConnectionSpec("x", QString::fromLatin1(format), "u", "p", "");
        EXPECT_FALSE(s.Recognised);
        EXPECT_TRUE(s.DriverConnectionString.isEmpty());
    }
}

// ---------------------------------------------------------------------------
// connecting real projects

// A test database of the base's kind with the program's process objects;
// connect() connects the data module as the main window does.
template <class Base>
class DataModuleFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
            return;
        FEnv = std::make_unique<AppEnvironment>();
    }
    void TearDown() override { FEnv.reset(); }

    bool connect(const TestDatabase& db)
    {
        return DM->SetDatabaseName(db.catalogDataSource(), db.dbFormat(), "", "", "", false);
    }

    std::unique_ptr<AppEnvironment> FEnv;
};

class DataModuleConnect : public DataModuleFixture<testsupport::DbTest> {};

namespace {

struct VersionCase {
    SchemaVersion version;
    bool v7;
    bool v8;
    bool upgraded; // AQX_Imports and every added column exist afterwards
};

const char* const AddedColumns[][2] = {
    {"AQX_Imports", "importdate"},  {"AQX_Imports", "importedby"},   {"AQX_Imports", "fileordir"},
    {"AQX_Imports", "importformat"}, {"AQX_MeasDate", "import_id"}, {"AQX_MeasDate", "depthrange"},
    {"AQX_WStand", "import_id"},    {"AQX_Rates", "import_id"},     {"AQX_Rainfall", "import_id"},
};

void expectUpgraded(const TestDatabase& db, bool upgraded)
{
    EXPECT_EQ(db.hasTable("AQX_Imports"), upgraded);
    for (const auto& c : AddedColumns) {
        if (!upgraded && QString::fromLatin1(c[0]) == "AQX_Imports")
            continue;
        EXPECT_EQ(db.columns(QString::fromLatin1(c[0])).contains(QString::fromLatin1(c[1])), upgraded)
            << c[0] << "." << c[1];
    }
}

} // namespace

TEST_P(DataModuleConnect, DetectsEachSchemaVersionAndUpgradesFromVersion7On)
{
    const VersionCase cases[] = {
        {SchemaVersion::Newest, true, true, true},
        {SchemaVersion::PreUpgrade, true, true, true},
        {SchemaVersion::V7, true, false, true},
        {SchemaVersion::V6, false, false, false},
    };
    FEnv->Start();
    ScriptedInteraction ui; // no prompt expected
    // Kept to the end: each connection follows the previous one on the same
    // module (a version-8 project followed by one without Locked, ...).
    std::vector<std::unique_ptr<TestDatabase>> dbs;
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(testsupport::SchemaVersionText(c.version));
        dbs.push_back(makeDatabase(c.version, true));
        const TestDatabase* db = dbs.back().get();
        ASSERT_TRUE(connect(*db));
        EXPECT_TRUE(DM->Connected());
        EXPECT_EQ(DM->IsVersion7(), c.v7);
        EXPECT_EQ(DM->IsVersion8(), c.v8);
        EXPECT_EQ(AQXSettings->DBFormat(), db->dbFormat());
        EXPECT_TRUE(DM->UpgradeErrors().isEmpty()) << DM->UpgradeErrors().join("\n").toStdString();
        expectUpgraded(*db, c.upgraded);
        // The shared sample queries read locked rows like the others.
        EXPECT_EQ(DM->_qryProben->CommandText(), "select * from AQX_PROBEN where DatumID=:DID");
        EXPECT_EQ(DM->_qryAnalysen->CommandText(), "select * from AQX_ANALYSEN where DatumID=:DID");
        // The datasets work on the connection.
        DM->_qryWells->Open();
        EXPECT_GT(DM->_qryWells->RecordCount(), 0);
        DM->_qryWells->Close();
        // A second connection finds nothing left to do.
        ASSERT_TRUE(connect(*db));
        EXPECT_TRUE(DM->UpgradeErrors().isEmpty());
    }
    DM->Disconnect();
}

TEST_P(DataModuleConnect, CompletesAnUpgradeThatStoppedHalfWay)
{
    auto db = makeDatabase(SchemaVersion::V7, false);
    // The import table exists already, without the columns added after it.
    db->exec("create table AQX_Imports ( ID INTEGER NOT NULL, NoOfFiles INTEGER )");
    db->exec("alter table AQX_MeasDate add Import_ID INTEGER");
    FEnv->Start();
    ScriptedInteraction ui;
    ASSERT_TRUE(connect(*db));
    expectUpgraded(*db, true);
    DM->Disconnect();
}

namespace {

// The names (lower case) of the indexes the project's tables carry beside
// their primary keys.
QStringList lookupIndexes(const TestDatabase& db)
{
    const QString sql = db.kind() == DbKind::SQLite
        ? QStringLiteral("select lower(name) from sqlite_master where type='index' and sql is not null order by 1")
        : QStringLiteral("select lower(indexname) from pg_indexes where schemaname = current_schema() "
                         "and indexname not like '%_pkey' order by 1");
    QStringList names;
    for (const QStringList& row : db.query(sql))
        names << row.value(0);
    return names;
}

// PostgreSQL: each index's definition as the server gives it back, by name.
QStringList indexDefinitions(const TestDatabase& db)
{
    QStringList definitions;
    for (const QStringList& row :
         db.query(QStringLiteral("select lower(indexname) || ': ' || indexdef from pg_indexes "
                                 "where schemaname = current_schema() and indexname not like '%_pkey' order by 1")))
        definitions << row.value(0);
    return definitions;
}

// PostgreSQL: the plan of a query with full scans made costly, so that any
// index that can serve it is taken.
QString indexedPlan(const TestDatabase& db, const QString& sql)
{
    QSqlDatabase con = db.db();
    QSqlQuery q(con);
    q.exec(QStringLiteral("set enable_seqscan = off"));
    QString plan;
    if (q.exec(QStringLiteral("explain ") + sql))
        while (q.next())
            plan += q.value(0).toString() + u'\n';
    q.exec(QStringLiteral("set enable_seqscan = on"));
    return plan;
}

// Whether a PostgreSQL plan searches the index by the query's condition (an
// "Index Cond" under its scan), not only reads it whole in place of the
// table.
bool searchesIndex(const QString& plan, const QString& index)
{
    const QRegularExpression search(QStringLiteral("Scan (using|on) %1 [^\\n]*\\n\\s*Index Cond:")
                                        .arg(QRegularExpression::escape(index)),
                                    QRegularExpression::CaseInsensitiveOption);
    return search.match(plan).hasMatch();
}

} // namespace

TEST_P(DataModuleConnect, AddsTheSchemaScriptsLookupIndexesAnOlderProjectLacks)
{
    auto db = makeDatabase(SchemaVersion::Newest, false);
    const QStringList scripted = lookupIndexes(*db);
    const QStringList scriptedDefinitions = db->kind() == DbKind::Postgres ? indexDefinitions(*db) : QStringList();
    ASSERT_GE(scripted.size(), 7);
    for (const QString& name : scripted)
        db->exec("drop index " + name);
    // A login's own index on the same columns stays as it is.
    db->exec("create index own_wells on AQX_MeasDate (MesstellenID)");
    FEnv->Start();
    ScriptedInteraction ui; // no prompt expected
    ASSERT_TRUE(connect(*db));
    EXPECT_TRUE(DM->UpgradeErrors().isEmpty());
    QStringList expected = scripted;
    expected << "own_wells";
    expected.sort();
    EXPECT_EQ(lookupIndexes(*db), expected);
    // Connecting again changes nothing.
    ASSERT_TRUE(connect(*db));
    EXPECT_EQ(lookupIndexes(*db), expected);
    // The record operations' well-key conditions, as the connection builds
    // them from what its database's encoding holds.
    const QStringList keyColumns = {QStringLiteral("KennNr"), QStringLiteral("KennNr2"), QStringLiteral("Bezeichnung")};
    QStringList conditions;
    for (const QString& column : keyColumns)
        conditions << SqlKeyCondition(db->dbFormat(), TStoredText(DM->conAQX), column, QStringLiteral("S\u00fcd"));
    DM->Disconnect();
    if (db->kind() == DbKind::Postgres) {
        // The upgrade makes each index as the script does, and the well-key
        // look-ups of the record operations can use them.
        db->exec("drop index own_wells");
        EXPECT_EQ(indexDefinitions(*db), scriptedDefinitions);
        for (qsizetype i = 0; i < conditions.size(); ++i) {
            const QString& column = keyColumns.at(i);
            SCOPED_TRACE(column.toStdString());
            const QString& where = conditions.at(i);
            const QString plan = indexedPlan(*db, QStringLiteral("select ID from AQX_MSStamm where ") + where);
            EXPECT_TRUE(searchesIndex(plan, QStringLiteral("ix_msstamm_%1_key").arg(column.toLower())))
                << plan.toStdString();
        }
    }

    // Projects without the Locked column are left as they are.
    auto v6 = makeDatabase(SchemaVersion::V6, false);
    for (const QString& name : lookupIndexes(*v6))
        v6->exec("drop index " + name);
    ASSERT_TRUE(connect(*v6));
    EXPECT_TRUE(lookupIndexes(*v6).isEmpty());
    DM->Disconnect();
}

TEST_P(DataModuleConnect, ReportsFailedUpgradeStatementsInOneMessage)
{
    auto db = makeDatabase(SchemaVersion::PreUpgrade, false);
    // Views in place of two tables: adding a column to them fails.
    for (const char* table : {"AQX_Rates", "AQX_Rainfall"}) {
        const QString t = QString::fromLatin1(table);
        db->exec("drop table " + t);
        db->exec("create view " + t + " as select ID as MesstellenID from AQX_MSStamm");
    }
    FEnv->Start();
    ScriptedInteraction ui;
    ui.expectMessage("AQX_Rates.Import_ID", mrOk, mtError);
    EXPECT_TRUE(connect(*db)); // the connection itself stands
    ASSERT_EQ(ui.pending(), 0);
    const QString text = ui.prompts().at(0).text;
    EXPECT_TRUE(text.contains("AQX_Rainfall.Import_ID")) << text.toStdString();
    EXPECT_EQ(DM->UpgradeErrors().size(), 2);
    // The statements that could run did.
    EXPECT_TRUE(db->hasTable("AQX_Imports"));
    EXPECT_TRUE(db->columns("AQX_WStand").contains("import_id"));
    DM->Disconnect();
}

// An index the upgrade cannot make leaves the connection standing and is
// named in a warning with the database's reason, and among the upgrade
// errors; the other indexes are made.
TEST_P(DataModuleConnect, ReportsALookupIndexThatCannotBeMade)
{
    auto db = makeDatabase(SchemaVersion::Newest, false);
    // A view in place of the level table: it takes no index.
    db->exec(db->kind() == DbKind::SQLite ? "drop table AQX_WStand" : "drop table AQX_WStand cascade");
    db->exec("create view AQX_WStand as select ID as MesstellenID, LetzteMessung as DatumZeit, ID as Import_ID "
             "from AQX_MSStamm");
    db->exec("drop index IX_MeasDate_Well");
    FEnv->Start();
    ScriptedInteraction ui;
    ui.expectMessage("Index IX_WStand_Well auf AQX_WStand: ", mrOk, mtWarning);
    EXPECT_TRUE(connect(*db));
    EXPECT_TRUE(DM->Connected());
    ASSERT_EQ(ui.pending(), 0);
    const QString text = ui.prompts().at(0).text;
    EXPECT_TRUE(text.contains("Suchindizes")) << text.toStdString();
    // The server's reason follows the name.
    EXPECT_TRUE(text.contains(QRegularExpression("IX_WStand_Well auf AQX_WStand: \\S"))) << text.toStdString();
    ASSERT_EQ(DM->UpgradeErrors().size(), 1);
    EXPECT_TRUE(DM->UpgradeErrors().at(0).startsWith("Index IX_WStand_Well auf AQX_WStand: "));
    EXPECT_TRUE(lookupIndexes(*db).contains("ix_measdate_well"));
    DM->Disconnect();
}

TEST_P(DataModuleConnect, TransactionSwitchFollowsAdminIni)
{
    auto db = makeDatabase(SchemaVersion::Newest, false);
    FEnv->Start();
    ScriptedInteraction ui;
    ASSERT_TRUE(connect(*db));
    EXPECT_FALSE(DM->UseTransactions());

    TIniFile(FEnv->exeDir() + "/ADMIN.INI").WriteString("Program", "UseTransactions", "1");
    ResetDirectoryCaches();
    ASSERT_TRUE(connect(*db));
    EXPECT_TRUE(DM->UseTransactions());
    DM->Disconnect();
}

TEST_P(DataModuleConnect, FailuresLeaveTheModuleUnconnected)
{
    auto good = makeDatabase(SchemaVersion::Newest, false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString garbage = dir.filePath("garbage.sqlite");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString empty = dir.filePath("empty.sqlite");
    {
        TADOConnection c("Provider=SQLite;Data Source=" + empty);
        c.Open();
        c.Execute("create table Other (ID INTEGER)");
        c.Close();
    }
    struct FailureCase {
        const char* name;
        QString dy;
        QString format;
        QString message;
    };
    const FailureCase failures[] = {
        {"unknown format", good->catalogDataSource(), "DBASE", "Datenbankformat \"DBASE\""},
        {"access refused", dir.path(), "MSACCESS", "Access-Format wird auf diesem System nicht unterstützt"},
        {"missing sqlite file", dir.filePath("missing.sqlite"), "SQLITE", "wurde nicht gefunden"},
        {"file that is no database", garbage, "SQLITE", ""},
        {"database without the project tables", empty, "SQLITE", ""},
        {"unknown odbc data source", "no_such_dsn_orvilex", "POSTGRESQL", ""},
    };
    FEnv->Start();
    for (const FailureCase& f : failures) {
        SCOPED_TRACE(f.name);
        ScriptedInteraction ui;
        ASSERT_TRUE(connect(*good));
        ASSERT_TRUE(DM->IsVersion8());
        ui.expectMessage(f.message, mrOk, mtError);
        EXPECT_FALSE(DM->SetDatabaseName(f.dy, f.format, "", "", "", false));
        EXPECT_FALSE(DM->Connected());
        EXPECT_FALSE(DM->IsVersion7());
        EXPECT_FALSE(DM->IsVersion8());
        EXPECT_FALSE(DM->UseTransactions());
        // Nothing was created in place of a missing file.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.sqlite")));
    }
}

TEST_P(DataModuleConnect, EveryDatasetOpensOnTheConnectedProject)
{
    auto db = makeDatabase(SchemaVersion::Newest, true);
    FEnv->Start();
    ScriptedInteraction ui;
    ASSERT_TRUE(connect(*db));
    for (TBetterADODataSet* ds : DM->DataSets()) {
        if (ds == DM->qryGebiete || ds->CommandText().isEmpty())
            continue;
        SCOPED_TRACE(ds->Name.toStdString());
        for (int i = 0; i < ds->Parameters().Count(); ++i) {
            TParameter* p = ds->Parameters()[i];
            if (p->Name.startsWith('D') && p->Name != "DID")
                p->SetValue(QDateTime(QDate(2000 + (p->Name == "D2" ? 30 : 0), 1, 1), QTime(0, 0)));
            else
                p->SetAsInteger(1);
        }
        EXPECT_NO_THROW(ds->Open());
        EXPECT_TRUE(ds->Active());
        ds->Close();
    }
    DM->Disconnect();
}

TEST_P(DataModuleConnect, LevelsGetHeightsOfTheirDate)
{
    auto db = makeDatabase(SchemaVersion::Newest, false);
    db->exec("insert into AQX_HChange (MesstellenID, DatumAenderung, NeueHoeheMP) values (1, '2020-01-01 00:00:00', 100.0)");
    db->exec("insert into AQX_HChange (MesstellenID, DatumAenderung, NeueHoeheMP) values (1, '2022-01-01 00:00:00', 0)");
    // Level 2's flag in lower case is the same flag.
    const char* levels[] = {
        "(1, 1, '2019-06-01 00:00:00', 3.5, 'Y', '+')",  "(2, 1, '2020-06-01 00:00:00', 3.5, 'y', '+')",
        "(3, 1, '2021-06-01 00:00:00', 96.5, 'N', '+')", "(4, 1, '2022-06-01 00:00:00', 3.5, 'Y', '+')",
        "(5, 1, '2021-07-01 00:00:00', 1.0, 'Y', '-')",  "(6, 1, '2021-08-01 00:00:00', NULL, 'Y', '+')",
        "(7, 2, '2021-06-01 00:00:00', 3.5, 'Y', '+')",  "(8, 2, '2021-07-01 00:00:00', 5.0, 'N', '+')",
    };
    for (const char* row : levels)
        db->exec(QString("insert into AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality) values ")
                 + row);
    FEnv->Start();
    ScriptedInteraction ui;
    ASSERT_TRUE(connect(*db));

    struct Expected {
        int id;
        double nn; // -999: cleared
        double mp;
    };
    struct Case {
        const char* name;
        int well;
        QVariant wellHeight; // HoeheMP of the mtblWells row
        std::vector<Expected> rows;
    };
    const Case cases[] = {
        {"height changes of the well, the well's height before the first",
         1,
         90.0,
         {{1, 86.5, 3.5}, {2, 96.5, 3.5}, {3, 96.5, 3.5}, {4, -999, 3.5}}},
        {"no height at all", 2, QVariant(), {{7, -999, 3.5}, {8, 5.0, -999}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DM->mtblWells->EmptyTable();
        DM->mtblWells->Append();
        DM->mtblWells->FieldByName("ID")->SetAsInteger(c.well);
        if (!c.wellHeight.isNull())
            DM->mtblWells->FieldByName("HoeheMP")->SetAsFloat(c.wellHeight.toDouble());
        DM->mtblWells->Post();
        DM->_qryHChange->Close();
        DM->_qryHChange->Parameters().FindParam("MID")->SetAsInteger(c.well);
        DM->_qryHChange->Open();
        for (TBetterADODataSet* q : {DM->_qryLevel, DM->_qryLevelJB}) {
            SCOPED_TRACE(q->Name.toStdString());
            q->Close();
            q->Parameters().FindParam("MID")->SetAsInteger(c.well);
            q->Parameters().FindParam("D1")->SetValue(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
            q->Parameters().FindParam("D2")->SetValue(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
            q->Open();
            std::vector<Expected> seen;
            for (q->First(); !q->Eof(); q->Next()) {
                TField* nn = q->FieldByName("WasserstandNN");
                TField* mp = q->FieldByName("WasserstandMP");
                seen.push_back({q->FieldByName("ID")->AsInteger(), nn->IsNull() ? -999 : nn->AsFloat(),
                                mp->IsNull() ? -999 : mp->AsFloat()});
            }
            ASSERT_EQ(seen.size(), c.rows.size());
            for (size_t i = 0; i < seen.size(); ++i) {
                SCOPED_TRACE(c.rows[i].id);
                EXPECT_EQ(seen[i].id, c.rows[i].id);
                EXPECT_DOUBLE_EQ(seen[i].nn, c.rows[i].nn);
                EXPECT_DOUBLE_EQ(seen[i].mp, c.rows[i].mp);
            }
            q->Close();
        }
    }
    DM->_qryHChange->Close();
    DM->Disconnect();
}

TEST_P(DataModuleConnect, CredentialsReachTheDriverApart)
{
    auto db = makeDatabase(SchemaVersion::Newest, false);
    FEnv->Start();
    ScriptedInteraction ui;
    // A password with separators and a quote cannot add items to the
    // connection; the test server trusts its user.
    const QString user = GetParam() == DbKind::Postgres ? testsupport::pgServer()->user : QString("nobody");
    ASSERT_TRUE(DM->SetDatabaseName(db->catalogDataSource(), db->dbFormat(), user, "a;Database=other'x}", "", false));
    EXPECT_TRUE(DM->Connected());
    if (GetParam() == DbKind::Postgres) {
        EXPECT_EQ(DM->conAQX->UserName(), user);
    }
    EXPECT_FALSE(DM->conAQX->ConnectionString().contains("a;Database"));
    DM->_qryWells->Open();
    DM->_qryWells->Close();
    DM->Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Db, DataModuleConnect,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

namespace {

class DataModuleKeyIndexes : public DataModuleFixture<testsupport::DbVariantTest> {};

const char* const KeyColumns[] = {"KennNr", "KennNr2", "Bezeichnung"};

// The look-ups of each well key can use its key index, on the
// connection's encoding.
void expectKeyIndexesServeTheLookUps(const TestDatabase& db, const TStoredText& stored)
{
    for (const char* column : KeyColumns) {
        for (const char* key : {"S\u00fcd", "\u0160ibenik", "Brunnen 2\u00b0"}) {
            SCOPED_TRACE(std::string(column) + " " + key);
            const QString where = SqlKeyCondition(db.dbFormat(), stored, QString::fromLatin1(column), QString::fromUtf8(key));
            if (where == QLatin1String("false"))
                continue; // a key the encoding cannot hold asks the table nothing
            const QString plan = indexedPlan(db, QStringLiteral("select ID from AQX_MSStamm where ") + where);
            EXPECT_TRUE(searchesIndex(plan, QStringLiteral("ix_msstamm_%1_key").arg(QString::fromLatin1(column).toLower())))
                << plan.toStdString();
        }
    }
}

} // namespace

// The schema script makes the well-key indexes on every encoding, folding as
// the look-ups of that encoding do; the upgrade makes missing ones alike and
// makes again one that folds otherwise (an earlier fold, or the lists of
// another encoding), so the look-ups can use each of them.
TEST_P(DataModuleKeyIndexes, ServeTheLookUpsOnEveryEncoding)
{
    auto db = makeDatabase();
    const QStringList scripted = indexDefinitions(*db);
    FEnv->Start();
    ScriptedInteraction ui; // no prompt expected
    ASSERT_TRUE(connect(*db));
    EXPECT_EQ(DM->conAQX->ServerEncoding(), testsupport::PgEncodingName(encoding()));
    // The look-ups fold as the connection learned the encoding; the test's
    // own connection asks the server alike.
    const QString fold = SqlKeyFold(db->dbFormat(), TStoredText(DM->conAQX), "KennNr");
    DM->Disconnect();
    TADOConnection own(db->connectionString());
    own.Open();
    const TStoredText stored(&own);
    EXPECT_EQ(SqlKeyFold(db->dbFormat(), stored, "KennNr"), fold);
    // The connection finds the script's indexes as it would make them.
    EXPECT_EQ(indexDefinitions(*db), scripted);
    expectKeyIndexesServeTheLookUps(*db, stored);

    // One missing, two of another fold: an earlier one without the "C"
    // collation, and the lists of another encoding (UTF8's on SQL_ASCII,
    // where translate() would apply them byte by byte; none elsewhere).
    const TStoredText sqlAscii([](const QString& text) {
        QList<int> lengths;
        for (char32_t c : text.toUcs4())
            lengths << int(QString::fromUcs4(&c, 1).toUtf8().size());
        return lengths;
    });
    const bool onSqlAscii = encoding() == testsupport::PgEncoding::SqlAscii;
    db->exec("drop index IX_MSStamm_Bezeichnung_Key");
    db->exec("drop index IX_MSStamm_KennNr_Key");
    db->exec("create index IX_MSStamm_KennNr_Key on AQX_MSStamm (upper(KennNr))");
    db->exec("drop index IX_MSStamm_KennNr2_Key");
    db->exec("create index IX_MSStamm_KennNr2_Key on AQX_MSStamm ("
             + SqlKeyFold("POSTGRESQL", onSqlAscii ? TStoredText() : sqlAscii, "KennNr2") + ")");
    ASSERT_TRUE(connect(*db));
    EXPECT_TRUE(DM->UpgradeErrors().isEmpty()) << DM->UpgradeErrors().join("\n").toStdString();
    DM->Disconnect();
    EXPECT_EQ(indexDefinitions(*db), scripted);
    expectKeyIndexesServeTheLookUps(*db, stored);
}

// Only the tables' owner may make or remake their indexes. A user of the
// project who does not own them (also one whose own schema the search path
// puts first) connects without a message and changes nothing; the owner's
// next connection makes them as the look-ups need them.
TEST_P(DataModuleKeyIndexes, AreLeftToTheOwnerOfTheTables)
{
    auto db = makeDatabase();
    const QStringList scripted = indexDefinitions(*db);
    db->exec("drop index IX_MSStamm_Bezeichnung_Key");
    db->exec("drop index IX_MSStamm_KennNr_Key");
    db->exec("create index IX_MSStamm_KennNr_Key on AQX_MSStamm (upper(KennNr))");
    const QStringList older = indexDefinitions(*db);
    const testsupport::PgLogin withSchema(QStringLiteral("alice"), db->databaseName(), true);
    const testsupport::PgLogin withoutSchema(QStringLiteral("bob"), db->databaseName(), false);
    FEnv->Start();
    for (const testsupport::PgLogin* login : {&withSchema, &withoutSchema}) {
        SCOPED_TRACE(login->name().toStdString());
        ScriptedInteraction ui; // no prompt expected
        ASSERT_TRUE(DM->SetDatabaseName(db->catalogDataSource(), db->dbFormat(), login->name(), "", "", false));
        EXPECT_EQ(DM->conAQX->ProjectSchema(), QStringLiteral("public"));
        EXPECT_TRUE(DM->UpgradeErrors().isEmpty()) << DM->UpgradeErrors().join("\n").toStdString();
        EXPECT_EQ(indexDefinitions(*db), older);
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = "
                                            "c.relnamespace where n.nspname = '%1'")
                                 .arg(login->name())),
                  QStringLiteral("0"));
        DM->Disconnect();
    }
    ScriptedInteraction ui;
    ASSERT_TRUE(connect(*db));
    EXPECT_TRUE(DM->UpgradeErrors().isEmpty()) << DM->UpgradeErrors().join("\n").toStdString();
    DM->Disconnect();
    EXPECT_EQ(indexDefinitions(*db), scripted);
}

// SQLite's NOCASE columns serve with their plain indexes.
INSTANTIATE_TEST_SUITE_P(Db, DataModuleKeyIndexes, testsupport::PostgresVariantsOfEveryEncoding(),
                         testsupport::DbVariantName);

// ---------------------------------------------------------------------------
// the catalog

TEST(DataModuleCatalogSQLite, OpensTheSqliteCatalogSortedByName)
{
    AppEnvironment env;
    {
        TADOConnection c("Provider=SQLite;Data Source=" + env.exeDir() + "/Projects.sqlite");
        c.Open();
        for (const QString& stmt : TestDatabase::splitStatements(TestDatabase::readSchemaFile("catalog.sql")))
            c.Execute(stmt);
        c.Execute("insert into Gebiete (Gebietsname, DBFormat) values ('zweites', 'SQLITE')");
        c.Execute("insert into Gebiete (Gebietsname, DBFormat) values ('Erstes', 'SQLITE')");
        c.Close();
    }
    env.Start();
    EXPECT_EQ(TDM::CatalogFileName(), env.exeDir() + "/Projects.sqlite");
    DM->qryGebiete->Open();
    ASSERT_EQ(DM->qryGebiete->RecordCount(), 2);
    DM->qryGebiete->First();
    EXPECT_EQ(DM->qryGebiete->FieldByName("Gebietsname")->AsString(), "Erstes");
}

TEST(DataModuleCatalog, MissingCatalogFailsToOpen)
{
    AppEnvironment env;
    env.Start();
    EXPECT_TRUE(TDM::CatalogFileName().endsWith("/Projects.mdb"));
    EXPECT_THROW(DM->qryGebiete->Open(), std::exception);
    EXPECT_FALSE(DM->qryGebiete->Active());
    EXPECT_FALSE(QFileInfo::exists(TDM::CatalogFileName()));
}
