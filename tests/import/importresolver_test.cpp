// The resolvers the import formats share, against fresh SQLite and
// PostgreSQL projects (tests/data/lufa/project.sql) with identity relations:
// wells by key kind and through the wells relation, events of each medium
// with their sample rows, parameters, units (also the ones the relations
// give parameters), special values and the analysis writer's choice between
// insert and update.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "db/betteradodataset.h"
#include "import/common/importresolver.h"
#include "lib/directories.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/scriptedinteraction.h"
#include "support/testdb.h"
#include "support/workbookrows.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

using testsupport::TestDatabase;

namespace {

class ImportResolver : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FExeDir.isValid());
        SetExecutablePath(FExeDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        CreateProcessObjects();
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        FUi = std::make_unique<ScriptedInteraction>();
        db = makeDatabase();
        QFile f(QStringLiteral(ORVILEX_TEST_DATA "/lufa/project.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QSqlDatabase con = db->db();
        TestDatabase::runScript(con, QString::fromUtf8(f.readAll()));
        ASSERT_TRUE(DM->SetDatabaseName(db->catalogDataSource(), db->dbFormat(), "", "", "", false));
        SampleImportExport->SetWellNo(3);
        SampleImportExport->SetLoadDefaults(true);
        ASSERT_TRUE(SampleImportExport->LoadRelation());
        resolver = std::make_unique<TImportResolver>(*DM, *SampleImportExport);
        resolver->Prepare();
    }
    void TearDown() override
    {
        resolver.reset();
        delete DM;
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        FUi.reset();
        db.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }
    int count(const QString& sql) const { return db->scalar(sql).toInt(); }

    // The database refuses every insert into the table until dropRefusal.
    void refuseInsert(const QString& table)
    {
        if (GetParam() == testsupport::DbKind::SQLite) {
            db->exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); "
                                    "END")
                         .arg(table));
        } else {
            db->exec(QStringLiteral("CREATE FUNCTION refuse_%1_fn() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                    "'refused'; END $$ LANGUAGE plpgsql")
                         .arg(table));
            db->exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                    "refuse_%1_fn()")
                         .arg(table));
        }
    }
    void dropRefusal(const QString& table)
    {
        if (GetParam() == testsupport::DbKind::SQLite)
            db->exec(QStringLiteral("DROP TRIGGER refuse_%1").arg(table));
        else
            db->exec(QStringLiteral("DROP TRIGGER refuse_%1 ON %1").arg(table));
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TImportResolver> resolver;

private:
    QTemporaryDir FExeDir;
    std::unique_ptr<ScriptedInteraction> FUi;
};

TEST_P(ImportResolver, Wells)
{
    const struct {
        int kind; // -1: through the wells relation
        const char* key;
        TWellResolution::Status state;
        int id;
        int index;
    } cases[] = {
        {0, "GWM 102", TWellResolution::Found, 2, 1},
        {1, "4711000201", TWellResolution::Found, 3, 2},
        {2, "Kuhlenberg Abstrom", TWellResolution::Found, 4, 3},
        {1, "4711000555", TWellResolution::NotUnique, 0, 2},
        {0, "GWM 999", TWellResolution::NotInDatabase, 0, 1},
        {0, "O'Brien; --", TWellResolution::NotInDatabase, 0, 1},
        {-1, "Heideweg Vorfeld Süd", TWellResolution::Found, 2, 3},
        {-1, "heideweg vorfeld nord", TWellResolution::Found, 1, 3},
        {-1, "GWM 101", TWellResolution::NotInRelation, 0, 0},
        {-1, "", TWellResolution::NotInRelation, 0, 0},
    };
    for (int pass = 0; pass < 2; ++pass) { // the second pass answers from the run's memory
        for (const auto& c : cases) {
            const QString key = QString::fromUtf8(c.key);
            const TWellResolution r = c.kind < 0 ? resolver->WellByRelation(key) : resolver->WellByKind(c.kind, key);
            EXPECT_EQ(r.State, c.state) << c.key;
            EXPECT_EQ(r.WellID, c.id) << c.key;
            EXPECT_EQ(r.Index, c.index) << c.key;
        }
    }
}

TEST_P(ImportResolver, ParametersUnitsAndSpecialValues)
{
    const struct {
        const char* key;
        TParamResolution::Status state;
        int id;
        int method;
    } params[] = {
        {"NO3", TParamResolution::Found, 1, 1},
        {"no3", TParamResolution::Found, 1, 1}, // the relation ignores case, the catalog then finds "NO3"
        {"Cl", TParamResolution::Found, 2, 0},  // no standard method
        {"LF", TParamResolution::Found, 10, 4},
        {"Nitrat", TParamResolution::NotInRelation, 0, 0},
    };
    for (const auto& c : params) {
        const TParamResolution r = resolver->Parameter(QString::fromUtf8(c.key));
        EXPECT_EQ(r.State, c.state) << c.key;
        EXPECT_EQ(r.ParamID, c.id) << c.key;
        EXPECT_EQ(r.StdMethodID, c.method) << c.key;
    }
    const struct {
        const char* key;
        TUnitResolution::Status state;
        const char* unit;
    } units[] = {
        {"mg/l", TUnitResolution::Found, "mg/l"},
        {"MG/L", TUnitResolution::Found, "mg/l"},
        {"µS/cm", TUnitResolution::Found, "µS/cm"},
        {"", TUnitResolution::Found, "-"},
        {"furlong", TUnitResolution::NotInRelation, ""},
    };
    for (const auto& c : units) {
        const TUnitResolution r = resolver->Unit(QString::fromUtf8(c.key));
        EXPECT_EQ(r.State, c.state) << c.key;
        EXPECT_EQ(r.Unit, QString::fromUtf8(c.unit)) << c.key;
    }
    // Identity relations hold no special values.
    EXPECT_EQ(resolver->SpecialValue("n.n.", "n.n."), 0);
}

// An empty unit is "-" without a search in the units relation, so a
// workbook needs no row for it; the catalog must still hold it. "-" written
// out is a unit like any other.
TEST_P(ImportResolver, EmptyUnitIsDashWithoutARelationRow)
{
    QTemporaryDir dir;
    const QString workbook = testsupport::writeWorkbook(
        dir.filePath(QStringLiteral("units.xlsx")),
        {{QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/l", "mg/l"}}}});
    SampleImportExport->SetLoadDefaults(false);
    ASSERT_TRUE(SampleImportExport->LoadRelationFile(workbook));
    const struct {
        const char* key;
        bool dashInCatalog;
        TUnitResolution::Status state;
        const char* unit;
    } cases[] = {
        {"", true, TUnitResolution::Found, "-"},
        {"", false, TUnitResolution::NotInDatabase, "-"},
        {"-", true, TUnitResolution::NotInRelation, ""},
        {"mg/l", true, TUnitResolution::Found, "mg/l"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.key + (c.dashInCatalog ? "\", \"-\" in the catalog" : "\""));
        if (!c.dashInCatalog)
            db->exec(QStringLiteral("delete from AQX_Einheit where Einheit='-'"));
        DM->_qryEinheiten->Requery();
        TImportResolver fresh(*DM, *SampleImportExport);
        fresh.Prepare();
        const TUnitResolution r = fresh.Unit(QString::fromUtf8(c.key));
        EXPECT_EQ(r.State, c.state);
        EXPECT_EQ(r.Unit, QString::fromUtf8(c.unit));
        if (!c.dashInCatalog)
            db->exec(QStringLiteral("insert into AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) values ('-', '0', 0)"));
    }
}

// The unit the relations give a parameter (identity relations: its standard
// unit), and a "-" that neither the units relation nor the catalog holds:
// taken as no unit, or looked up in the units relation.
TEST_P(ImportResolver, UnitsTheRelationsGiveParameters)
{
    db->exec(QStringLiteral("delete from AQX_Einheit where Einheit='-'"));
    ASSERT_TRUE(SampleImportExport->LoadRelation());
    TImportResolver fresh(*DM, *SampleImportExport);
    fresh.Prepare();
    DM->_qryEinheiten->Requery();
    const struct {
        const char* name;
        TImportResolver::TDashUnit dash;
        TUnitResolution::Status state;
        const char* unit;
        const char* key;
    } cases[] = {
        {"NO3", TImportResolver::DashIsNone, TUnitResolution::Found, "mg/l", "mg/l"},
        {"LF", TImportResolver::DashThroughRelation, TUnitResolution::Found, "µS/cm", "µS/cm"},
        {"pH", TImportResolver::DashIsNone, TUnitResolution::NotInDatabase, "-", "-"},
        {"pH", TImportResolver::DashThroughRelation, TUnitResolution::NotInRelation, "", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.dash == TImportResolver::DashIsNone ? " none" : " relation"));
        const TUnitResolution r = fresh.ParameterUnit(QString::fromUtf8(c.name), c.dash);
        EXPECT_EQ(r.State, c.state);
        EXPECT_EQ(r.Unit, QString::fromUtf8(c.unit));
        EXPECT_EQ(r.Key, QString::fromUtf8(c.key));
    }
}

TEST_P(ImportResolver, EventsSamplesAndAnalyses)
{
    const TDateTime when = EncodeDateTime(2024, 4, 3, 0, 0, 0);
    // The event of well 4 five seconds later exists without its sample row.
    const TEventResolution found = resolver->SamplingEvent(4, when, "0", 7);
    EXPECT_EQ(found.EventID, 1);
    EXPECT_FALSE(found.Created);
    EXPECT_EQ(count("select count(*) from AQX_Proben where DatumID=1"), 1);
    // A soil event at the same time is another event, found again later.
    const TEventResolution soil = resolver->SamplingEvent(4, when, "2", 7);
    EXPECT_TRUE(soil.Created);
    EXPECT_NE(soil.EventID, found.EventID);
    EXPECT_EQ(resolver->SamplingEvent(4, IncSecond(when, 9), "2", 7).EventID, soil.EventID);
    EXPECT_EQ(db->scalar(QStringLiteral("select Import_ID from AQX_MeasDate where ID=%1").arg(soil.EventID)), "7");

    bool updated = true;
    EXPECT_TRUE(resolver->WriteAnalysis(found.EventID, 1, 1, 0, "mg/l", 3.5, &updated));
    EXPECT_FALSE(updated);
    EXPECT_TRUE(resolver->WriteAnalysis(found.EventID, 1, 1, 0, "mg/l", 4.5, &updated));
    EXPECT_TRUE(updated);
    EXPECT_TRUE(resolver->WriteAnalysis(soil.EventID, 9, 0, 2, "-", 0, &updated));
    EXPECT_FALSE(updated);
    EXPECT_EQ(db->query("select DatumID, ParameterID, Messwert, Einheit, Zusatz, Method_ID from AQX_Analysen order by "
                        "DatumID, ParameterID"),
              (QList<QStringList>{{"1", "1", "4.5", "mg/l", "0", "1"},
                                  {QString::number(soil.EventID), "9", "0", "-", "2", "NULL"}}));

    // A value stored before the run is found and updated, not inserted twice.
    db->exec("insert into AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) values (1, 2, 1, "
             "'mg/l', '0', 'N')");
    TImportResolver fresh(*DM, *SampleImportExport);
    EXPECT_TRUE(fresh.WriteAnalysis(1, 2, 0, 0, "mg/l", 8, &updated));
    EXPECT_TRUE(updated);
    EXPECT_EQ(db->scalar("select Messwert from AQX_Analysen where DatumID=1 and ParameterID=2"), "8");

    // Groundwater events move the well's last sampling date when the run
    // ends, only forward: to the latest event written or found, whatever the
    // file order, and never before a later date stored already.
    db->exec("update AQX_MSStamm set LetzteBeprobung='2024-07-01 00:00:00' where ID=2");
    const TEventResolution later = resolver->SamplingEvent(1, EncodeDateTime(2024, 6, 1, 12, 0, 0), "0", 7);
    const TEventResolution earlier = resolver->SamplingEvent(1, EncodeDateTime(2024, 5, 1, 12, 0, 0), "0", 7);
    EXPECT_TRUE(later.Created && earlier.Created);
    EXPECT_TRUE(resolver->SamplingEvent(2, EncodeDateTime(2024, 4, 17, 0, 0, 0), "0", 7).Created);
    EXPECT_EQ(db->scalar("select LetzteBeprobung from AQX_MSStamm where ID=1"), "NULL");
    resolver->Finish();
    EXPECT_EQ(db->scalar("select LetzteBeprobung from AQX_MSStamm where ID=1"), "2024-06-01 12:00:00");
    EXPECT_EQ(db->scalar("select LetzteBeprobung from AQX_MSStamm where ID=2"), "2024-07-01 00:00:00");
    // the groundwater event found at the start counts with the time it is
    // stored at, five seconds after the record's; the soil events not
    EXPECT_EQ(db->scalar("select LetzteBeprobung from AQX_MSStamm where ID=4"), "2024-04-03 00:00:05");
}

// The lookup forms of the formats: by date at any depth, by medium and
// depth, by sample number; each finds its event again in a later run.
TEST_P(ImportResolver, EventLookupForms)
{
    const TDateTime when = EncodeDateTime(2024, 8, 1, 9, 0, 0);
    struct Case {
        const char* name;
        TEventRequest::Lookup form;
        double depth;
        const char* sampleNo;
    } cases[] = {
        {"by date", TEventRequest::ByDate, 3.5, ""},
        {"by medium and depth", TEventRequest::ByMediumDepth, 0, ""},
        {"by sample number", TEventRequest::BySampleNo, 0, "P-7"},
    };
    int well = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEventRequest request;
        request.WellID = well++;
        request.Date = when;
        request.Form = c.form;
        request.Depth = c.depth;
        request.SampleNo = QString::fromUtf8(c.sampleNo);
        request.ImportID = 9;
        const TEventResolution first = resolver->Event(request);
        ASSERT_TRUE(first.Created);
        EXPECT_TRUE(first.SampleWritten);
        if (!request.SampleNo.isEmpty())
            db->exec(QStringLiteral("update AQX_Proben set ProbenNr='P-7' where DatumID=%1").arg(first.EventID));
        TImportResolver later(*DM, *SampleImportExport);
        request.Date = IncSecond(when, 8);
        const TEventResolution again = later.Event(request);
        EXPECT_EQ(again.EventID, first.EventID);
        EXPECT_FALSE(again.Created);
        EXPECT_FALSE(again.SampleWritten);
    }
    // Another sample number is another event.
    TEventRequest other;
    other.WellID = 3;
    other.Date = when;
    other.Form = TEventRequest::BySampleNo;
    other.SampleNo = "P-8";
    EXPECT_TRUE(resolver->Event(other).Created);
}

// A refused event or sample carries the database's reason into the
// message, which names line, well and date alike for every format.
TEST_P(ImportResolver, RefusedEventsAndSamplesCarryTheReason)
{
    refuseInsert("AQX_MeasDate");
    TEventRequest request;
    request.WellID = 1;
    request.Date = EncodeDateTime(2024, 8, 1, 9, 30, 0);
    const TEventResolution event = resolver->Event(request);
    EXPECT_EQ(event.EventID, 0);
    EXPECT_TRUE(event.Error.contains("refused")) << event.Error.toStdString();
    const QString text = TImportResolver::EventRefused(12, "B-1", request.Date, event.Error);
    EXPECT_TRUE(text.startsWith("Zeile 12: Der Messtermin 01.08.2024 09:30:00 der Messstelle \"B-1\" konnte nicht "
                                "angelegt werden ("))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("), die Probe wurde nicht importiert")) << text.toStdString();
    EXPECT_EQ(TImportResolver::SampleRefused(3, "B-1", EncodeDateTime(2024, 8, 1, 0, 0, 0), QString(), "x fehlt"),
              "Zeile 3: Die Probe zum Messtermin 01.08.2024 der Messstelle \"B-1\" konnte nicht angelegt werden, "
              "x fehlt");

    dropRefusal("AQX_MeasDate");
    refuseInsert("AQX_Proben");
    const TEventResolution noSample = resolver->Event(request);
    EXPECT_TRUE(noSample.Created);
    EXPECT_TRUE(noSample.SampleFailed);
    EXPECT_TRUE(noSample.Error.contains("refused")) << noSample.Error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, ImportResolver,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
