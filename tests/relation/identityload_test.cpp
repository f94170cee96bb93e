// Identity rows from a project database (SQLite and PostgreSQL, built from
// schema/ with the demo data), the settings that shape them, and workbooks
// loaded on top of a database: organoleptic terms the database does not know
// are dropped, and a run without workbook gets the identity rows again.

#include "relationtestsupport.h"
#include "platform/ado/adoconnection.h"
#include "support/scriptedinteraction.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace relationtest;
using testsupport::DbKind;

namespace {

// Takes the list by value, so the caller's copy keeps its order. QString's operator< compares code
// units, not a locale's alphabet, so expected lists must be written that way: "NO3" comes before
// "Na", "pH" after "TW", and "°C" and "µS/cm" after all plain letters.
QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Each test gets its own database, connection and engine. Members are destroyed in reverse order
// of declaration, so the engine goes before the connection it points to, and the connection before
// its database; keep that order when adding members.
class RelationIdentity : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to return by
        // itself. No connection exists then, which is why TearDown tests con before closing it.
        if (IsSkipped())
            return;
        db = makeDatabase(testsupport::SchemaVersion::Newest, true);
        con = std::make_unique<TADOConnection>(db->connectionString());
        con->Open();
        ASSERT_TRUE(con->Connected());
        // The engine gets a raw pointer; the fixture keeps ownership.
        e->SetConnection(con.get());
    }
    void TearDown() override
    {
        if (con)
            con->Close();
    }
    // The rows of a table from position `from` on, sorted (the servers order
    // mixed-case texts differently).
    QStringList rowsFrom(TMemTableEh* table, const QStringList& fields, int from = 0)
    {
        // The cut comes before the sort, so `from` counts positions in the table. Sorting first
        // would mix the leading sample-field rows with the parameters, and mid(32) would drop the
        // wrong ones.
        return Sorted(Rows(table, fields).mid(from));
    }

    std::unique_ptr<testsupport::TestDatabase> db;
    std::unique_ptr<TADOConnection> con;
    ScriptedInteraction ui;
    TestEngine e;
};

TEST_P(RelationIdentity, LoadRelationFillsEveryTableFromTheDatabase)
{
    ASSERT_TRUE(e->LoadRelation());
    EXPECT_EQ(rowsFrom(e.tables.mdWells, WellFields),
              QStringList({"BR 1|BR 1|1", "BR 2|BR 2|1", "GWM 101|GWM 101|1", "GWM 102|GWM 102|1",
                           "GWM 201|GWM 201|1", "GWM 202|GWM 202|1"}));
    // The 32 sample-field rows first, in caption order, then the parameters.
    const QStringList params = Rows(e.tables.mdParameter, ParamFields);
    // An ASSERT rather than an EXPECT, because at(0) and at(31) below would be out of range on a
    // shorter list.
    ASSERT_EQ(params.size(), 32 + 11);
    EXPECT_EQ(params.at(0), "interne Proben-Nummer|interne Proben-Nummer|DatumID|0|||||");
    EXPECT_EQ(params.at(31), "Bemerkungen|Bemerkungen|CommentText|31|||||");
    // Database parameters are told apart from sample-field rows by an empty DstFieldName and a
    // DstFieldIndex of -1; the sample fields count from 0 to 31.
    EXPECT_EQ(rowsFrom(e.tables.mdParameter, {"SrcParamName", "DstParamName", "DstFieldName", "DstFieldIndex", "SrcUnitName"}, 32),
              QStringList({"Ca|Ca||-1|mg/l", "Cl|Cl||-1|mg/l", "HCO3|HCO3||-1|mg/l", "K|K||-1|mg/l",
                           "LF|LF||-1|µS/cm", "Mg|Mg||-1|mg/l", "NO3|NO3||-1|mg/l", "Na|Na||-1|mg/l",
                           "SO4|SO4||-1|mg/l", "TW|TW||-1|°C", "pH|pH||-1|-"}));
    EXPECT_EQ(rowsFrom(e.tables.mdUnits, UnitFields),
              QStringList({"-|-", "l/s|l/s", "m NN|m NN", "mS/m|mS/m", "mg/kg|mg/kg", "mg/l|mg/l",
                           "mmol/l|mmol/l", "mval/l|mval/l", "m|m", "m³/h|m³/h", "m³|m³", "°C|°C", "µS/cm|µS/cm",
                           "µg/l|µg/l"}));
    EXPECT_TRUE(Rows(e.tables.mdSpecial, SpecialFields).isEmpty());
    EXPECT_EQ(rowsFrom(e.tables.mdLabors, LabFields),
              QStringList({"Eigenlabor Wasserwerk|Eigenlabor Wasserwerk",
                           "Labor Nordheide GmbH|Labor Nordheide GmbH",
                           "Wasserlabor Weserbergland|Wasserlabor Weserbergland"}));
    EXPECT_EQ(rowsFrom(e.tables.mdAnalyMethod, MethodFields),
              QStringList({"DIN 38404-4 (Temperatur)|DIN 38404-4 (Temperatur)|5",
                           "DIN 38404-5 (pH-Wert)|DIN 38404-5 (pH-Wert)|3",
                           "DIN 38409-7 (Säurekapazität)|DIN 38409-7 (Säurekapazität)|6",
                           "DIN EN 27888 (Leitfähigkeit)|DIN EN 27888 (Leitfähigkeit)|4",
                           "DIN EN ISO 10304-1 (Ionenchromatographie)|DIN EN ISO 10304-1 (Ionenchromatographie)|1",
                           "DIN EN ISO 11885 (ICP-OES)|DIN EN ISO 11885 (ICP-OES)|2"}));
    EXPECT_EQ(rowsFrom(e.tables.mdSampleType, SampleTypeFields),
              QStringList({"Mischprobe|Mischprobe", "Pumpprobe|Pumpprobe", "Schöpfprobe|Schöpfprobe"}));
    EXPECT_EQ(rowsFrom(e.tables.mdSamplingReason, ReasonFields),
              QStringList({"Beweissicherung|Beweissicherung|3", "Routineüberwachung|Routineüberwachung|1",
                           "Sonderuntersuchung|Sonderuntersuchung|2"}));
    const QStringList organo = rowsFrom(e.tables.mdOrganoleptik, OrganoleptikFields);
    // This is the demo data's baseline, which the workbook tests below build on.
    EXPECT_EQ(organo.size(), 18);
    EXPECT_TRUE(organo.contains("AQX_SampleColor|gelblich|gelblich|2"));
    EXPECT_TRUE(organo.contains("AQX_SampleSediment|ohne|ohne|1"));
    EXPECT_TRUE(organo.contains("AQX_Taste|metallisch|metallisch|3"));
    // The lookup ignores case but returns the spelling stored in the database.
    EXPECT_EQ(e->InternalOrganoleptikName("AQX_SampleSmell", "NACH h2s"), "nach H2S");
}

TEST_P(RelationIdentity, SettingsChooseWellColumnUnitColumnAndParameterName)
{
    struct Case {
        int wellNo;
        int medium;
        const char* identField;
        QString wellRow;  // the identity row of the well with ID 1
        QString paramRow; // the identity row of NO3 (Src|Dst|Unit)
    };
    // WellNo picks the well's name column and comes back as the last part of the row. With WellNo
    // 4 the well has no name, yet its row is kept as "||4". Medium picks the unit: 2 gives mg/kg
    // for NO3, while 4 and 9 leave it empty.
    const std::vector<Case> cases = {
        {1, 0, "ParameterKuerzel", "GWM 101|GWM 101|1", "NO3|NO3|mg/l"},
        {2, 1, "ParameterKuerzel", "4711000101|4711000101|2", "NO3|NO3|mg/l"},
        {3, 2, "ParameterKuerzel", "Heideweg Vorfeld Nord|Heideweg Vorfeld Nord|3", "NO3|NO3|mg/kg"},
        {4, 3, "KeyNr", "||4", "NO3|NO3|mg/l"},
        {1, 4, "ParameterName", "GWM 101|GWM 101|1", "Nitrat|Nitrat|"},
        {1, 9, "KeyNr2", "GWM 101|GWM 101|1", "NO3|NO3|"},
    };
    // One engine serves all cases and its settings persist, so each pass sets all three before
    // loading; otherwise a case would depend on the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("WellNo %1, Medium %2, %3").arg(c.wellNo).arg(c.medium).arg(c.identField).toStdString());
        e->SetWellNo(c.wellNo);
        e->SetMedium(c.medium);
        e->SetParamIdentField(c.identField);
        ASSERT_TRUE(e->LoadRelation());
        EXPECT_TRUE(Rows(e.tables.mdWells, WellFields).contains(c.wellRow));
        EXPECT_TRUE(Rows(e.tables.mdParameter, {"SrcParamName", "DstParamName", "SrcUnitName"}).contains(c.paramRow));
    }
    // KeyNr names Cl as "CL": the parameter rows carry the column's text.
    e->SetParamIdentField("KeyNr");
    // The loop ended with Medium 9, so it is set back to 0 before the last load.
    e->SetMedium(0);
    ASSERT_TRUE(e->LoadRelation());
    EXPECT_EQ(e->InternalParamName("cl"), "CL");
}

TEST_P(RelationIdentity, WorkbookOnTopOfTheDatabaseMapsOnlyKnownOrganolepticTerms)
{
    // Both terms must be in the database before the load, since the engine takes its known terms
    // from there. They raise the organoleptic rows from 18 to 20.
    db->exec("INSERT INTO AQX_SampleColor (Color, KeyNr) VALUES ('braun', '9')");
    db->exec("INSERT INTO AQX_SampleSediment (Sediment, KeyNr) VALUES ('kein', '0')");
    e->SetLoadDefaults(false);
    ASSERT_TRUE(e->LoadRelationFile(FixtureDir() + "/relations.xlsx"));

    struct Case {
        // True looks up the internal term for an external one, false goes the other way.
        bool internal;
        const char* table;
        const char* term;
        const char* expected;
    };
    // The workbook maps "yellowish" to "gelblich", which replaces the identity mapping: "gelblich"
    // is no longer found as an external term, but going outwards it yields "yellowish". Terms
    // without a mapping give an empty string, and neither table names nor terms depend on case.
    const Case cases[] = {
        {true, "AQX_SampleColor", "farblos", "farblos"},   {true, "AQX_SampleColor", "YELLOWISH", "gelblich"},
        {true, "AQX_SampleColor", "gelblich", ""},         {true, "AQX_SampleSmell", "ohne", "ohne"},
        {true, "AQX_SampleTurbidity", "klar", "klar"},     {true, "AQX_SampleSediment", "kein", "kein"},
        {true, "AQX_SampleColor", "braun", "braun"},       {true, "AQX_SampleColor", "lila", ""},
        {true, "AQX_SampleColor", "grün", ""},             {true, "AQX_Taste", "salzig", "salzig"},
        {false, "AQX_SampleColor", "gelblich", "yellowish"}, {false, "aqx_samplecolor", "GRAU", "grau"},
        {false, "AQX_SampleColor", "violett-unbekannt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.term);
        EXPECT_EQ(c.internal ? e->InternalOrganoleptikName(c.table, c.term) : e->ExternalOrganoleptikName(c.table, c.term),
                  QString(c.expected));
    }
    // The unknown term added no row; the identity rows are all there.
    EXPECT_EQ(Rows(e.tables.mdOrganoleptik, OrganoleptikFields).size(), 20);
    // Identity defaults off: only the workbook's wells, laboratories and units.
    QString well = "GWM 101";
    int ix = 0;
    EXPECT_FALSE(e->GetInternalWellName(well, ix));
    EXPECT_EQ(Rows(e.tables.mdLabors, LabFields).size(), 3);
    EXPECT_EQ(e->InternalUnitName("mg/l"), "mg/l");
    // The database does have µg/l, so an empty result shows that no identity units were loaded.
    EXPECT_EQ(e->InternalUnitName("µg/l"), "");
}

TEST_P(RelationIdentity, ARunWithoutWorkbookAfterOneWithAWorkbookGetsTheIdentityRows)
{
    const QString fixture = FixtureDir() + "/relations.xlsx";
    e->SetLoadDefaults(false);
    ASSERT_TRUE(e->LoadRelationFile(fixture));

    // The workbook-less road, as the imports without workbook take it.
    ASSERT_TRUE(e->LoadRelation());
    // LoadRelation itself has switched the defaults back on and dropped the workbook's name,
    // undoing the SetLoadDefaults(false) above.
    EXPECT_TRUE(e->LoadDefaults());
    EXPECT_TRUE(e->RelationFile().isEmpty());
    QString well = "gwm 101";
    int ix = 0;
    EXPECT_TRUE(e->GetInternalWellName(well, ix));
    EXPECT_EQ(well, "GWM 101");
    EXPECT_EQ(ix, 1);
    EXPECT_EQ(e->InternalParamName("no3"), "NO3");
    EXPECT_EQ(e->InternalLabName("Labor Nordheide GmbH"), "Labor Nordheide GmbH");

    // The same workbook afterwards is read again, not answered from identity rows.
    e->SetLoadDefaults(false);
    ASSERT_TRUE(e->LoadRelationFile(fixture));
    well = "EXT-002";
    EXPECT_TRUE(e->GetInternalWellName(well, ix));
    EXPECT_EQ(well, "GWM 2/K2");
    well = "GWM 101";
    EXPECT_FALSE(e->GetInternalWellName(well, ix));
}

TEST_P(RelationIdentity, ARejectedWorkbookWithDefaultsOffLeavesOnlyOrganolepticRows)
{
    QTemporaryDir dir;
    const QString bad = WriteWorkbook(dir.filePath("bad.xlsx"), {{"Gwms", {{"E", "I"}, {"E1", "GWM 101"}}},
                                                                 {"Tabelle1", {{"x"}}}});
    // The message has to be announced before the load that triggers it, and it quotes the full
    // path.
    ui.expectMessage(QString("Die Datei \"%1\" ist keine gültige Zuordnungsdatei").arg(bad), mrOk, mtError);
    // Fills the tables first, so that the zero counts below prove the rejected load emptied them.
    ASSERT_TRUE(e->LoadRelation());
    e->SetLoadDefaults(false);
    EXPECT_FALSE(e->LoadRelationFile(bad));
    EXPECT_FALSE(e->LoadDefaults());
    for (TMemTableEh* t : {e.tables.mdWells, e.tables.mdParameter, e.tables.mdUnits, e.tables.mdSpecial,
                           e.tables.mdLabors, e.tables.mdAnalyMethod, e.tables.mdSampleType,
                           e.tables.mdSamplingReason})
        EXPECT_EQ(t->RecordCount(), 0) << t->Name.toStdString();
    // Organoleptic rows come from the database even with the defaults off, hence the full 18.
    EXPECT_EQ(e.tables.mdOrganoleptik->RecordCount(), 18);
}

TEST_P(RelationIdentity, AnotherConnectionServesTheNextLoad)
{
    ASSERT_TRUE(e->LoadRelation());
    EXPECT_EQ(e.tables.mdWells->RecordCount(), 6);
    // Same schema without the demo data.
    auto empty = makeDatabase(testsupport::SchemaVersion::Newest, false);
    TADOConnection con2(empty->connectionString());
    con2.Open();
    e->SetConnection(&con2);
    ASSERT_TRUE(e->LoadRelation());
    EXPECT_EQ(e.tables.mdWells->RecordCount(), 0);
    // The 32 sample-field rows do not depend on the data; only the 11 parameters are gone from the
    // earlier 43.
    EXPECT_EQ(e.tables.mdParameter->RecordCount(), 32);
    EXPECT_EQ(e.tables.mdOrganoleptik->RecordCount(), 0);
    // con2 is a local and dies before the fixture's engine, so the engine is pointed back to the
    // fixture's connection before con2 closes.
    e->SetConnection(con.get());
    con2.Close();
}

// Runs every test above once per database kind, with the kind as part of the test's name.
INSTANTIATE_TEST_SUITE_P(Db, RelationIdentity, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
