// The lookups in both directions over tables loaded from a relation
// workbook: matches regardless of letter case, the first of several matches,
// the answers on a miss, and the same calls on an engine without tables.

#include "relationtestsupport.h"
#include "app/appfixture.h"
#include "support/scriptedinteraction.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace relationtest;

namespace {

using Call = std::function<QString(TSampleImportExport&)>;

// Gives the three outputs as one text, to be compared both for hits and for misses.
QString ParamData(TSampleImportExport& s, const QString& name)
{
    // The outputs start with a text that no row contains. A miss must answer "||", which proves
    // that the call empties its outputs; if it left them alone, the answer would be "alt|alt|alt".
    QString ex = "alt", unit = "alt", method = "alt";
    s.ExternalParamDataFromInternalName(name, ex, unit, method);
    return ex + "|" + unit + "|" + method;
}

// Same question through the longer overload, which also returns temperature and decimals.
QString ParamDataLong(TSampleImportExport& s, const QString& name)
{
    QString ex = "alt", unit = "alt", method = "alt";
    // The start values of temperature and decimals differ from the answer on a miss, "|||0|5", so
    // the 0 and the 5 must have been set by the call.
    double temp = -1;
    int decimals = -1;
    s.ExternalParamDataFromInternalName(name, ex, unit, method, temp, decimals);
    // Temperatures print without trailing zeros: 25 for the numeric cell and 20.5 for the text
    // "20,5", which is read with its decimal comma.
    return ex + "|" + unit + "|" + method + "|" + QString::number(temp) + "|" + QString::number(decimals);
}

// Unlike the outputs of the parameter lookup, name and index must stay untouched on a miss. They
// are therefore printed in both cases: "false|EXT-999|-7" shows the name as passed in and the
// start value of the index.
QString InternalWell(TSampleImportExport& s, const QString& name)
{
    QString w = name;
    int ix = -7;
    const bool found = s.GetInternalWellName(w, ix);
    return QString("%1|%2|%3").arg(found ? "true" : "false", w).arg(ix);
}

// Two expected answers to the same call. Keeping them side by side shows where tables matter:
// lookups of rows fall back to the answer of a miss, while captions and the "-" for an empty unit
// are the same either way.
struct LookupCase {
    const char* what;
    Call call;
    QString loaded;   // answer with the workbook below loaded
    QString noTables; // answer of an engine without tables
};

// Both tests that follow run this one list. It is built on the first call and kept, so the
// returned reference stays valid.
const std::vector<LookupCase>& Cases()
{
    // Some answers need the rows next to them. GetExternalWellName tries the first number against
    // index 1, then the second against index 2, then the designation against index 3; that is why
    // GWM 101 gives EXT-K1 although the row of EXT-K2 stands above it and matches as well.
    // Decimals are 2 from the text "2", 0 when the row has no such cell, and 5 when the cell holds
    // 1.5. ParamFieldIndex tells an analysis parameter (-1) from a miss (-2).
    static const std::vector<LookupCase> cases = {
        // parameters
        {"InternalParamName small letters", [](auto& s) { return s.InternalParamName("nitrat"); }, "NO3", ""},
        {"InternalParamName miss", [](auto& s) { return s.InternalParamName("Sulfat"); }, "", ""},
        {"InternalParamName sample field", [](auto& s) { return s.InternalParamName("probenehmer"); }, "Probennehmer", ""},
        {"ExternalParamName first of two", [](auto& s) { return s.ExternalParamName("no3"); }, "Nitrat", ""},
        {"ExternalParamName miss", [](auto& s) { return s.ExternalParamName("SO4"); }, "", ""},
        {"ExternalParamData", [](auto& s) { return ParamData(s, "NO3"); }, "Nitrat|mg/l|M-NO3", "||"},
        {"ExternalParamData miss", [](auto& s) { return ParamData(s, "SO4"); }, "||", "||"},
        {"ExternalParamData temperature and decimals",
         [](auto& s) { return ParamDataLong(s, "LF"); }, "Leitfähigkeit|µS/cm||25|0", "|||0|5"},
        {"ExternalParamData decimals from text", [](auto& s) { return ParamDataLong(s, "NO3"); },
         "Nitrat|mg/l|M-NO3|0|2", "|||0|5"},
        {"ExternalParamData decimals not an integer", [](auto& s) { return ParamDataLong(s, "pH"); },
         "pH-Wert|||20.5|5", "|||0|5"},
        {"ExternalParamData long miss", [](auto& s) { return ParamDataLong(s, "SO4"); }, "|||0|5", "|||0|5"},
        // units
        {"InternalUnitName empty", [](auto& s) { return s.InternalUnitName(""); }, "-", "-"},
        {"InternalUnitName other case", [](auto& s) { return s.InternalUnitName("US/CM"); }, "µS/cm", ""},
        {"InternalUnitName miss", [](auto& s) { return s.InternalUnitName("ng/l"); }, "", ""},
        {"ExternalUnitName", [](auto& s) { return s.ExternalUnitName("°c"); }, "Grad C", ""},
        {"ExternalUnitName miss", [](auto& s) { return s.ExternalUnitName("m"); }, "", ""},
        // laboratories
        {"InternalLabName", [](auto& s) { return s.InternalLabName("lab-s"); }, "Labor Süd", ""},
        {"InternalLabName miss", [](auto& s) { return s.InternalLabName("LAB-X"); }, "", ""},
        {"ExternalLabName", [](auto& s) { return s.ExternalLabName("LABOR NORD"); }, "LAB-N", ""},
        // analysis methods
        {"InternalAnalyMethodName", [](auto& s) { return s.InternalAnalyMethodName("en iso 10304"); },
         "DIN EN ISO 10304-1", ""},
        {"ExternalAnalyMethodName", [](auto& s) { return s.ExternalAnalyMethodName("din 38405-9"); },
         "DIN 38405-D9", ""},
        {"ExternalAnalyMethodName miss", [](auto& s) { return s.ExternalAnalyMethodName("Schöpfprobe"); }, "", ""},
        {"InternalAnalyMethodNameFromID", [](auto& s) { return s.InternalAnalyMethodNameFromID(0); },
         "DIN 38405-9", ""},
        // sample types
        {"InternalSampleTypeName", [](auto& s) { return s.InternalSampleTypeName("sp"); }, "Schöpfprobe", ""},
        {"ExternalSampleTypeName", [](auto& s) { return s.ExternalSampleTypeName("PUMPPROBE"); }, "PP", ""},
        {"ExternalSampleTypeName miss", [](auto& s) { return s.ExternalSampleTypeName("Mischprobe"); }, "", ""},
        // sampling reasons: the external lookup alone minds letter case
        {"InternalSamplingReasonName other case", [](auto& s) { return s.InternalSamplingReasonName("r"); },
         "Routinemessung", ""},
        {"ExternalSamplingReasonName same case", [](auto& s) { return s.ExternalSamplingReasonName("Routinemessung"); },
         "R", ""},
        {"ExternalSamplingReasonName other case",
         [](auto& s) { return s.ExternalSamplingReasonName("routinemessung"); }, "", ""},
        {"InternalSamplingReasonNameFromID", [](auto& s) { return s.InternalSamplingReasonNameFromID(0); }, "R", ""},
        // special values: the first of two equal markers
        {"InternalSpecialValue", [](auto& s) { return QString::number(s.InternalSpecialValue("<ng")); }, "1", "-1"},
        {"InternalSpecialValue miss", [](auto& s) { return QString::number(s.InternalSpecialValue("n.b.")); }, "-1",
         "-1"},
        {"ExternalSpecialValue", [](auto& s) { return s.ExternalSpecialValue(3); }, "<NG", ""},
        {"ExternalSpecialValue miss", [](auto& s) { return s.ExternalSpecialValue(9); }, "", ""},
        // wells
        {"GetInternalWellName", [](auto& s) { return InternalWell(s, "ext-k2"); }, "true|4711000101|2",
         "false|ext-k2|-7"},
        {"GetInternalWellName miss", [](auto& s) { return InternalWell(s, "EXT-999"); }, "false|EXT-999|-7",
         "false|EXT-999|-7"},
        {"GetExternalWellName first number wins over an earlier second-number row",
         [](auto& s) { return s.GetExternalWellName("GWM 101", "4711000101", "Heideweg"); }, "EXT-K1", ""},
        {"GetExternalWellName second number",
         [](auto& s) { return s.GetExternalWellName("GWM 999", "4711000101", "Heideweg"); }, "EXT-K2", ""},
        {"GetExternalWellName designation",
         [](auto& s) { return s.GetExternalWellName("GWM 999", "0", "heideweg"); }, "EXT-B", ""},
        {"GetExternalWellName number under the wrong index",
         [](auto& s) { return s.GetExternalWellName("4711000101", "", ""); }, "", ""},
        {"GetExternalWellName empty numbers skip the row without designation",
         [](auto& s) { return s.GetExternalWellName("", "", "Heideweg"); }, "EXT-B", ""},
        // captions (independent of the tables)
        {"GetCaptionFromFieldName", [](auto& s) { return s.GetCaptionFromFieldName("commenttext"); }, "Bemerkungen",
         "Bemerkungen"},
        {"GetCaptionFromFieldName miss", [](auto& s) { return s.GetCaptionFromFieldName("Messwert"); }, "?", "?"},
        {"GetFieldNameFromCaption", [](auto& s) { return s.GetFieldNameFromCaption("PROBENNEHMER"); },
         "ProbenNehmer", "ProbenNehmer"},
        {"GetFieldNameFromCaption miss", [](auto& s) { return s.GetFieldNameFromCaption("Messwert"); }, "", ""},
        {"GetFieldIndexFromCaption", [](auto& s) { return QString::number(s.GetFieldIndexFromCaption("härtestufe")); },
         "25", "25"},
        {"GetFieldIndexFromCaption miss", [](auto& s) { return QString::number(s.GetFieldIndexFromCaption("x")); },
         "-1", "-1"},
        // operations no dialog uses
        {"ParamFieldIndex sample field without index", [](auto& s) { return QString::number(s.ParamFieldIndex("Probenehmer")); },
         "0", "-2"},
        {"ParamFieldIndex analysis parameter", [](auto& s) { return QString::number(s.ParamFieldIndex("Nitrat")); },
         "-1", "-2"},
        {"ParamFieldIndex miss", [](auto& s) { return QString::number(s.ParamFieldIndex("Sulfat")); }, "-2", "-2"},
        {"GetDepthZoneID", [](auto& s) { return QString::number(s.GetDepthZoneID("A")); }, "-1", "-1"},
    };
    return cases;
}

// Rows chosen so that each lookup has a hit, a miss and, where it matters, a
// second matching row behind the first.
std::vector<SheetSpec> LookupWorkbook()
{
    // Several rows are shorter than their heading, and what they lack counts as empty. In the
    // sheet Verfahren the last column decides the table: the rows with S and P become sample
    // types, while "A" and a missing type give analysis methods. Hence EN ISO 10304 is found as a
    // method and Schöpfprobe is not.
    return {
        {"Gwms",
         {{"Ext", "Int", "Ix"},
          {"EXT-K2", "4711000101", "n:2"},
          {"EXT-K1", "GWM 101", "n:1"},
          {"EXT-B", "Heideweg", "n:3"}}},
        {"Parameter",
         {{"G", "Ext", "Int", "Einheit", "Verfahren", "Temp", "NK"},
          {"A", "Nitrat", "NO3", "mg/l", "M-NO3", "", "2"},
          {"A", "Nitrat gesamt", "NO3", "mg/l"},
          {"V", "Leitfähigkeit", "LF", "µS/cm", "", "n:25"},
          {"V", "pH-Wert", "pH", "", "", "20,5", "n:1.5"},
          {"P", "Probenehmer", "Probennehmer"}}},
        {"Einheiten", {{"E", "I"}, {"mg/l", "mg/l"}, {"uS/cm", "µS/cm"}, {"Grad C", "°C"}}},
        {"Bezeichnungen", {{"T", "B", "ID"}, {"<NG", "", "n:1"}, {"n.n.", "", "n:2"}, {"<NG", "", "n:3"}}},
        {"Labore", {{"E", "I"}, {"LAB-N", "Labor Nord"}, {"LAB-S", "Labor Süd"}}},
        {"Verfahren",
         {{"Nr", "E", "I", "Typ"},
          {"1", "DIN 38405-D9", "DIN 38405-9", "A"},
          {"2", "EN ISO 10304", "DIN EN ISO 10304-1"},
          {"3", "SP", "Schöpfprobe", "S"},
          {"4", "PP", "Pumpprobe", "P"}}},
        {"Probenahmeanlässe", {{"E", "I"}, {"R", "Routinemessung"}, {"S", "Sonderprobe"}}},
    };
}

// One load serves the whole list, so a new case may need a new row in the workbook. An added row
// must stand behind those it could match alongside, or it takes over their answers.
TEST(RelationLookups, AnswerFromTheLoadedTablesAndOnMisses)
{
    QTemporaryDir dir;
    const QString file = WriteWorkbook(dir.filePath("lookups.xlsx"), LookupWorkbook());
    ScriptedInteraction ui;
    TestEngine e;
    e->SetLoadDefaults(false);
    // Ends the test when the load fails; otherwise nearly the whole list would report misses and
    // hide the cause.
    ASSERT_TRUE(e->LoadRelationFile(file));
    for (const LookupCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(e.engine), c.loaded);
    }
}

TEST(RelationLookups, AnEngineWithoutTablesAnswersAsOnAMiss)
{
    ScriptedInteraction ui;
    // Created directly and not through TestEngine. The engine may bring a tables module of its
    // own, but nothing connects those tables to it, so its lookups have no rows to search.
    TSampleImportExport bare;
    for (const LookupCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(bare), c.noTables);
    }
    // The loads and the operations on tables do nothing without tables.
    EXPECT_TRUE(bare.LoadRelation());
    // These three calls return nothing to compare. The test passes them when they come back
    // without touching a table that is not there.
    bare.AddWell("GWM 1");
    bare.Clear();
    bare.UpdateMethod("Nitrat", "M");
    // The caption is read from the parameter table, so without tables it is empty even for an
    // index that the built-in caption list has.
    EXPECT_EQ(bare.CaptionFromFieldIndex(3), "");
}

// Works on the caption list inside the engine, which needs neither tables nor a load.
TEST(RelationLookups, CaptionOperations)
{
    TSampleImportExport s;
    // Fatal on purpose: the lines below index the list up to its last entry, 31, and would read
    // past its end if it were shorter.
    ASSERT_EQ(s.FieldsAndCaptions().size(), size_t(TSampleImportExport::FieldCaptionCount));
    EXPECT_EQ(s.FieldsAndCaptions()[0].FieldName, "DatumID");
    EXPECT_EQ(s.FieldsAndCaptions()[31].FieldCaption, "Bemerkungen");
    // Every entry answers both ways.
    for (int i = 0; i < TSampleImportExport::FieldCaptionCount; ++i) {
        const TFieldAndCaption& fc = s.FieldsAndCaptions()[size_t(i)];
        // Holds just when no earlier entry has the same caption, because the search would stop
        // there and return a smaller index. A new entry therefore needs a caption of its own.
        EXPECT_EQ(s.GetFieldIndexFromCaption(fc.FieldCaption), i);
        EXPECT_EQ(s.GetFieldNameFromCaption(fc.FieldCaption), fc.FieldName);
        EXPECT_EQ(s.GetCaptionFromFieldName(fc.FieldName), fc.FieldCaption);
    }
    // Changes the caption and leaves the field name of entry 26, so the new caption leads to
    // UserField1, again regardless of letter case.
    s.SetFieldCaption(26, "Eigenes Feld");
    // With 32 entries the last valid index is 31, so this is the first one out of range.
    s.SetFieldCaption(32, "außerhalb"); // ignored
    EXPECT_EQ(s.GetFieldNameFromCaption("eigenes feld"), "UserField1");
    EXPECT_EQ(s.GetFieldNameFromCaption("#1"), "");
}

// Here the captions come from rows of the parameter table and not from the list inside the engine.
// The list alone is not enough: an engine without tables answers this call with an empty text.
TEST(RelationLookups, CaptionFromFieldIndexReadsTheIdentityCaptionRows)
{
    // Without a connection an identity load still adds the 32 sample-field rows.
    TestEngine e;
    ASSERT_TRUE(e->LoadRelation());
    EXPECT_EQ(e->CaptionFromFieldIndex(31), "Bemerkungen");
    EXPECT_EQ(e->CaptionFromFieldIndex(5), "Probennehmer");
    // The identity row carries its place in the caption list, 31. A sample field read from a
    // workbook row without an index gives 0 instead, as the list of lookups above expects.
    EXPECT_EQ(e->ParamFieldIndex("Bemerkungen"), 31);
    EXPECT_EQ(e->InternalParamName("bemerkungen"), "Bemerkungen");
}

// The extension decides the type regardless of letter case, and a name without one counts as
// ftExcel2007.
TEST(RelationLookups, FilenameSetsTheFileType)
{
    const std::vector<std::pair<QString, TFileType>> cases = {
        {"/tmp/a.csv", ftCSV}, {"/tmp/a.XLS", ftExcel97}, {"/tmp/a.xls", ftExcel97},
        {"/tmp/a.xlsx", ftExcel2007}, {"/tmp/a", ftExcel2007},
    };
    TSampleImportExport s;
    EXPECT_FALSE(s.Aborted());
    // The flag starts unset and is set by this call; nothing has to be exporting for it.
    s.AbortExport();
    EXPECT_TRUE(s.Aborted());
    for (const auto& [name, type] : cases) {
        // The same engine takes one name after the other, so the type must follow the new name:
        // ftCSV from the first has to give way to ftExcel97 with the second.
        s.SetFilename(name);
        EXPECT_EQ(s.FileType(), type) << name.toStdString();
        // The name is kept as given: ".XLS" stays in capitals and "/tmp/a" gets no extension.
        EXPECT_EQ(s.Filename(), name);
    }
}

} // namespace

namespace {

// Covers who owns the tables module in three situations: the engine creates it, the program
// already has one, or the program deletes the one the engine created. In each the global pointer
// must be null at the end, since the next part starts from that.
TEST(RelationEngineLife, BringsTheTablesModuleWhenTheProgramHasNone)
{
    // The first part needs a program without a module. A test that ran earlier and left one behind
    // would make the engine use that one, so the test stops here.
    ASSERT_EQ(DM_MemTbl_RelationFiles, nullptr);
    {
        // Creating the engine also creates the module and sets the global pointer; leaving the
        // block must take both back.
        TSampleImportExport s;
        ASSERT_NE(DM_MemTbl_RelationFiles, nullptr);
        EXPECT_NE(DM_MemTbl_RelationFiles->mdWells, nullptr);
    }
    EXPECT_EQ(DM_MemTbl_RelationFiles, nullptr);

    // A module of the program is used, not replaced, and outlives the engine.
    {
        // Lives on the stack, so an engine that deleted it would free memory that was never
        // allocated with new.
        TDM_MemTbl_RelationFiles own;
        DM_MemTbl_RelationFiles = &own;
        {
            TSampleImportExport s;
            EXPECT_EQ(DM_MemTbl_RelationFiles, &own);
        }
        // The engine is gone and the pointer still leads to the module: the engine removes just
        // what it created itself.
        EXPECT_EQ(DM_MemTbl_RelationFiles, &own);
    }
    // Nothing in the test resets the pointer, so it is the destructor of the module that clears
    // it. The last part relies on the same behaviour.
    EXPECT_EQ(DM_MemTbl_RelationFiles, nullptr);

    // The program may free the module the engine brought before the engine.
    auto* s = new TSampleImportExport;
    // The module created by the engine disappears while the engine still lives. The engine has to
    // learn of this, because its own destructor would otherwise delete the module a second time.
    delete DM_MemTbl_RelationFiles;
    EXPECT_EQ(DM_MemTbl_RelationFiles, nullptr);
    // The check here is that the destructor gets through without the module.
    delete s;
}

// Starts the application environment and checks that its engine is connected to the program's own
// tables and spreadsheet object, then that stopping it leaves no global pointer behind.
TEST(RelationEngineLife, TheDataModuleWiresTheEngineToTablesAndSpreadsheet)
{
    AppEnvironment app;
    app.Start();
    // Fatal, as is the next check, because both pointers are used in the lines below.
    ASSERT_NE(SampleImportExport, nullptr);
    ASSERT_NE(DM_MemTbl_RelationFiles, nullptr);
    // Copies of the global pointers, valid until Stop. After that just the globals may be looked
    // at.
    TDM_MemTbl_RelationFiles* t = DM_MemTbl_RelationFiles;
    TSampleImportExport* s = SampleImportExport;
    EXPECT_EQ(s->ExcelRW(), DM->xlsRW());
    // Each getter of the engine stands beside the table it must return. Two tables swapped in the
    // wiring would still answer lookups, with wrong or empty results, so the pointers themselves
    // are compared. A table added to the engine needs a pair here.
    const std::vector<std::pair<TMemTableEh*, TMemTableEh*>> pairs = {
        {s->ParameterTable(), t->mdParameter},      {s->WellTable(), t->mdWells},
        {s->UnitTable(), t->mdUnits},               {s->SpecialTable(), t->mdSpecial},
        {s->OrganoleptikTable(), t->mdOrganoleptik}, {s->LabTable(), t->mdLabors},
        {s->AnalyMethodTable(), t->mdAnalyMethod},  {s->SampleTypeTable(), t->mdSampleType},
        {s->SamplingReasonTable(), t->mdSamplingReason},
    };
    // Goes through the whole list even after a mismatch and names the table concerned, since two
    // pointer values alone would say little.
    for (const auto& [wired, table] : pairs)
        EXPECT_EQ(wired, table) << table->Name.toStdString();
    // Stop has to delete the engine and the module and clear both pointers. The test above that
    // expects no module would fail if it ran after this one and a module were left.
    app.Stop();
    EXPECT_EQ(SampleImportExport, nullptr);
    EXPECT_EQ(DM_MemTbl_RelationFiles, nullptr);
}

} // namespace
