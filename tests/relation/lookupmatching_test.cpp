// How a key meets a row, in the lookups and while sheets are read: the whole
// text without regard to letter case (no trimming, no prefix), every key
// field alike, the first row in table order when several match; and the same
// answers after the tables changed behind the lookups (rows edited, inserted,
// appended, deleted, another workbook, emptied, identity rows).

#include "relationtestsupport.h"
#include "support/scriptedinteraction.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace relationtest;

namespace {

using Call = std::function<QString(TSampleImportExport&)>;

// One question to the engine and the text it must answer with. The call takes the engine by
// non-const reference, so a lookup may change the tables before it asks, as the last step does
// with AddWell.
struct Lookup {
    const char* what;
    Call call;
    QString expected;
};

// Packs hit and miss into one text. A hit gives the name and index, such as "GWM 1|1"; a miss
// gives "-". The bar keeps the two apart even when the well found has an empty name: that hit
// reads "|1".
QString Well(TSampleImportExport& s, const QString& name)
{
    QString w = name;
    // No row in these tables has the index -7, so a hit that failed to set the index would show up
    // as "|-7" in the answer.
    int ix = -7;
    // The name goes in and comes back through the same argument: on a hit w holds the database
    // name instead of the external one asked for.
    const bool found = s.GetInternalWellName(w, ix);
    return found ? QString("%1|%2").arg(w).arg(ix) : QStringLiteral("-");
}

// Joins the three output arguments, so that one comparison covers external name, unit and method.
// Asking for "no3-n" gives "nitrat|mg/l|M2", which shows that all three come from the same row.
QString ParamData(TSampleImportExport& s, const QString& name)
{
    QString ex, unit, method;
    s.ExternalParamDataFromInternalName(name, ex, unit, method);
    return ex + "|" + unit + "|" + method;
}

// Moves to the first row whose field holds exactly the text (letter case
// counts) and runs f on the table there.
void AtRow(TMemTableEh* t, const QString& field, const QString& value, const std::function<void(TMemTableEh*)>& f)
{
    // Earlier steps and lookups may leave the cursor on any row, so the search starts from the
    // top. With duplicates it stops at the first row, like the lookups, but "<NG" does not stop at
    // "<ng" here.
    for (t->First(); !t->Eof(); t->Next())
        if (t->FieldByName(field)->AsString() == value) {
            // f works on the current row and may edit or delete it. The search returns right after
            // that, because the cursor need no longer stand on the same row and going on from
            // there could skip one or meet a second match.
            f(t);
            return;
        }
    // FAIL leaves this helper and not the test that runs the step. A step with several changes
    // goes on to its next one, and the lookups still run.
    FAIL() << "no row " << field.toStdString() << " = " << value.toStdString();
}

// Changes the current row directly in the table, without a call to the engine. The lookups have to
// notice such an edit by themselves.
void SetText(TMemTableEh* t, const QString& field, const QString& value)
{
    t->Edit();
    t->FieldByName(field)->SetAsString(value);
    t->Post();
}

// The rows hold pairs that differ in letter case alone, since these show which row wins. Where
// both parts of the pair agree apart from case, as with the units, two sheet rows end as one table
// row; where the database name differs, as with the two wells, both stay.
std::vector<SheetSpec> FirstWorkbook()
{
    // The first row of a sheet is its heading and becomes no table row. Cells written with "n:"
    // arrive as numbers: "n:3" for Brunnen Süd comes back as index 3 in "BR S|3".
    return {
        {"Gwms",
         {{"Ext", "Int", "Ix"},
          {"EXT-1", "GWM 1", "n:1"},
          {"ext-1", "GWM 1b", "n:2"}, // another pair: appended behind
          {"Brunnen Süd", "BR S", "n:3"},
          {"Straße", "STR", "n:1"},
          {"W 7", "GWM 7", "n:1"}}},
        {"Parameter",
         {{"G", "Ext", "Int", "Einheit", "Verfahren"},
          {"A", "Nitrat", "NO3", "mg/l", "M1"},
          {"A", "nitrat", "NO3-N", "mg/l", "M2"},
          {"A", "Nitrit", "NO3", "µg/l", "M3"}}},
        {"Einheiten", {{"E", "I"}, {"mg/l", "mg/l"}, {"MG/L", "MG/l"}, {"ug/l", "µg/l"}}},
        {"Bezeichnungen", {{"T", "B", "ID"}, {"<NG", "", "n:1"}, {"n.n.", "", "n:2"}, {"<ng", "", "n:3"}}},
        {"Labore", {{"E", "I"}, {"LAB-N", "Labor Nord"}, {"LAB-S", "Labor Süd"}}},
        {"Verfahren", {{"Nr", "E", "I", "Typ"}, {"1", "DIN 38405-D9", "DIN 38405-9", "A"}, {"2", "SP", "Schöpfprobe", "S"}}},
        {"Probenahmeanlässe", {{"E", "I"}, {"R", "Routinemessung"}, {"r2", "ROUTINEMESSUNG"}}},
    };
}

// Uses the name EXT-1 again with another target, so an answer kept from the first workbook would
// read "GWM 1b|2" instead of "GWM 77|2". Units and laboratories are left out on purpose: their old
// answers must be gone after this load.
std::vector<SheetSpec> SecondWorkbook()
{
    return {{"Gwms", {{"Ext", "Int", "Ix"}, {"EXT-1", "GWM 77", "n:2"}}},
            {"Parameter", {{"G", "Ext", "Int"}, {"A", "Sulfat", "SO4"}}}};
}

// A change and the answers expected right after it. The changes add up, because the steps share
// one engine, so the expected texts hold just for this place in the list.
struct Step {
    const char* what;
    std::function<void(TestEngine&, const QTemporaryDir&)> change;
    std::vector<Lookup> lookups;
};

// The order of the steps is part of the test. The well EXT-1 shows it: "GWM 1|1" after the load,
// "GWM 1b|2" once the first row is renamed, still "GWM 1b|2" after another ext-1 is appended, "GWM
// 77|2" with the second workbook, and "-" after Clear. Moving or removing a step changes what the
// later ones must expect.
std::vector<Step> Steps()
{
    return {
        {"first workbook loaded",
         [](TestEngine& e, const QTemporaryDir& dir) {
             e->SetLoadDefaults(false);
             // A failed ASSERT_TRUE returns from this lambda alone. The lookups of the step are
             // then still asked and fail under their own names.
             ASSERT_TRUE(e->LoadRelationFile(WriteWorkbook(dir.filePath("a.xlsx"), FirstWorkbook())));
             // Two organoleptic rows of one key, as identity rows and a
             // workbook could leave them.
             TMemTableEh* o = e.tables.mdOrganoleptik;
             // The values follow the field order: external term, database term, catalog, number.
             // The rows are added after the load because a load empties this table too, as the
             // step with the second workbook shows.
             o->AppendRecord({"gelb", "gelblich", "AQX_SampleColor", "1"});
             // Same key as the row before apart from letter case. It must not answer for "Gelb",
             // but it is found in the other direction, where its own term "hellgelb" is the key.
             o->AppendRecord({"GELB", "hellgelb", "AQX_SampleColor", "2"});
             // Same external term in another catalog. A lookup for AQX_SampleSmell has to pass
             // over both colour rows, although their term matches, and answer "Geruch gelb"; that
             // makes the catalog part of the key.
             o->AppendRecord({"gelb", "Geruch gelb", "AQX_SampleSmell", "3"});
         },
         {
             {"well, same letters", [](auto& s) { return Well(s, "EXT-1"); }, "GWM 1|1"},
             {"well, other case: the first row", [](auto& s) { return Well(s, "ext-1"); }, "GWM 1|1"},
             {"well, trailing space", [](auto& s) { return Well(s, "EXT-1 "); }, "-"},
             {"well, leading space", [](auto& s) { return Well(s, " EXT-1"); }, "-"},
             {"well, prefix only", [](auto& s) { return Well(s, "EXT"); }, "-"},
             {"well, longer than the name", [](auto& s) { return Well(s, "EXT-12"); }, "-"},
             {"well, empty", [](auto& s) { return Well(s, ""); }, "-"},
             {"well, umlaut in capitals", [](auto& s) { return Well(s, "BRUNNEN SÜD"); }, "BR S|3"},
             {"well, sharp s as ss", [](auto& s) { return Well(s, "STRASSE"); }, "-"},
             {"well, sharp s in capitals", [](auto& s) { return Well(s, "STRAßE"); }, "STR|1"},
             {"external well by first number", [](auto& s) { return s.GetExternalWellName("gwm 1", "", ""); }, "EXT-1"},
             {"external well, number under another index",
              [](auto& s) { return s.GetExternalWellName("GWM 1b", "", ""); }, ""},
             {"external well by second number",
              [](auto& s) { return s.GetExternalWellName("x", "GWM 1B", ""); }, "ext-1"},
             {"parameter, first of two", [](auto& s) { return s.InternalParamName("NITRAT"); }, "NO3"},
             {"parameter back, first of two", [](auto& s) { return s.ExternalParamName("no3"); }, "Nitrat"},
             {"parameter data", [](auto& s) { return ParamData(s, "no3-n"); }, "nitrat|mg/l|M2"},
             {"parameter, empty", [](auto& s) { return s.InternalParamName(""); }, ""},
             // MG/L|MG/l met mg/l|mg/l and set its external unit.
             {"unit", [](auto& s) { return s.InternalUnitName("mg/l"); }, "mg/l"},
             {"unit back", [](auto& s) { return s.ExternalUnitName("MG/L"); }, "MG/L"},
             {"unit, empty", [](auto& s) { return s.InternalUnitName(""); }, "-"},
             {"unit, other case", [](auto& s) { return s.InternalUnitName("UG/L"); }, "µg/l"},
             {"special value, first of two", [](auto& s) { return QString::number(s.InternalSpecialValue("<Ng")); }, "1"},
             {"special value back", [](auto& s) { return s.ExternalSpecialValue(3); }, "<ng"},
             {"special value, empty", [](auto& s) { return QString::number(s.InternalSpecialValue("")); }, "-1"},
             {"laboratory", [](auto& s) { return s.InternalLabName("lab-s"); }, "Labor Süd"},
             {"laboratory back", [](auto& s) { return s.ExternalLabName("LABOR NORD"); }, "LAB-N"},
             {"method", [](auto& s) { return s.InternalAnalyMethodName("din 38405-d9"); }, "DIN 38405-9"},
             {"sample type", [](auto& s) { return s.ExternalSampleTypeName("SCHÖPFPROBE"); }, "SP"},
             // ROUTINEMESSUNG met Routinemessung and renamed its external reason.
             {"reason", [](auto& s) { return s.InternalSamplingReasonName("R2"); }, "Routinemessung"},
             {"reason back, same letters", [](auto& s) { return s.ExternalSamplingReasonName("Routinemessung"); }, "r2"},
             {"reason back, other case", [](auto& s) { return s.ExternalSamplingReasonName("ROUTINEMESSUNG"); }, ""},
             {"organoleptic term, first of two",
              [](auto& s) { return s.InternalOrganoleptikName("aqx_samplecolor", "Gelb"); }, "gelblich"},
             {"organoleptic term of another catalog",
              [](auto& s) { return s.InternalOrganoleptikName("AQX_SampleSmell", "GELB"); }, "Geruch gelb"},
             {"organoleptic term back", [](auto& s) { return s.ExternalOrganoleptikName("AQX_SampleColor", "HELLGELB"); },
              "GELB"},
             {"organoleptic term, catalog alone", [](auto& s) { return s.InternalOrganoleptikName("AQX_SampleColor", ""); },
              ""},
         }},
        {"rows edited after the load",
         [](TestEngine& e, const QTemporaryDir&) {
             // The first of two matching rows gets another key; a later row takes a key.
             AtRow(e.tables.mdWells, "SrcWellName", "EXT-1", [](TMemTableEh* t) { SetText(t, "SrcWellName", "EXT-9"); });
             // Now two rows are called Straße: STR further up and GWM 7 below it. The answer stays
             // "STR|1", because the place in the table decides and not which row was changed last.
             AtRow(e.tables.mdWells, "SrcWellName", "W 7", [](TMemTableEh* t) { SetText(t, "SrcWellName", "Straße"); });
             // Changes the database name, which is the key of the lookup back to the external
             // name. NO3 then passes on to the next row that has it, Nitrit, while NO3-alt finds
             // Nitrat with its unit and method unchanged.
             AtRow(e.tables.mdParameter, "SrcParamName", "Nitrat",
                   [](TMemTableEh* t) { SetText(t, "DstParamName", "NO3-alt"); });
             // The exact comparison in AtRow picks the "<NG" row and not "<ng". The ID is a result
             // in one direction and a key in the other, so both are asked afterwards: "<ng" must
             // give 7, 7 must give "<NG", and the old ID 1 must give nothing.
             AtRow(e.tables.mdSpecial, "SrcText", "<NG", [](TMemTableEh* t) {
                 t->Edit();
                 t->FieldByName("DstID")->SetAsInteger(7);
                 t->Post();
             });
             // This change goes through the engine, with the external name in small letters. It
             // reaches the row Nitrit, whose data then read "Nitrit|µg/l|M9".
             e->UpdateMethod("nitrit", "M9");
         },
         {
             {"well: the second row is the first now", [](auto& s) { return Well(s, "EXT-1"); }, "GWM 1b|2"},
             {"well under its new name", [](auto& s) { return Well(s, "ext-9"); }, "GWM 1|1"},
             {"well: the earlier row of the new name wins", [](auto& s) { return Well(s, "straße"); }, "STR|1"},
             {"well: the old name of the renamed row", [](auto& s) { return Well(s, "W 7"); }, "-"},
             {"parameter back: the next row", [](auto& s) { return s.ExternalParamName("NO3"); }, "Nitrit"},
             {"parameter data of the renamed row", [](auto& s) { return ParamData(s, "no3-alt"); }, "Nitrat|mg/l|M1"},
             {"parameter data with the changed method", [](auto& s) { return ParamData(s, "NO3"); }, "Nitrit|µg/l|M9"},
             {"special value with its new ID", [](auto& s) { return QString::number(s.InternalSpecialValue("<ng")); }, "7"},
             {"special value back by the new ID", [](auto& s) { return s.ExternalSpecialValue(7); }, "<NG"},
             {"special value back by the old ID", [](auto& s) { return s.ExternalSpecialValue(1); }, ""},
         }},
        {"a row inserted before the first",
         [](TestEngine& e, const QTemporaryDir&) {
             // An insert at the top moves the rows behind it down by one place. A lookup that
             // remembers row positions must renew them, or ext-1 and straße would answer from a
             // neighbouring row.
             TMemTableEh* w = e.tables.mdWells;
             // Insert puts the new row in front of the current one, so the cursor has to be on the
             // first row before it.
             w->First();
             w->Insert();
             // Matches the row renamed to EXT-9 earlier, which now stands second. The answer for
             // that name therefore turns from "GWM 1|1" into "GWM 0|2".
             w->FieldByName("SrcWellName")->SetAsString("ext-9");
             w->FieldByName("DstWellName")->SetAsString("GWM 0");
             // Index 2 makes GWM 0 a second number. GetExternalWellName finds it when the name is
             // passed as the second argument.
             w->FieldByName("DstWellIndex")->SetAsInteger(2);
             w->Post();
         },
         {
             {"well: the inserted row comes first", [](auto& s) { return Well(s, "EXT-9"); }, "GWM 0|2"},
             {"well behind the inserted row", [](auto& s) { return Well(s, "ext-1"); }, "GWM 1b|2"},
             {"well at the end", [](auto& s) { return Well(s, "straße"); }, "STR|1"},
             {"external well by second number, inserted row",
              [](auto& s) { return s.GetExternalWellName("", "gwm 0", ""); }, "ext-9"},
         }},
        {"rows appended",
         [](TestEngine& e, const QTemporaryDir&) {
             // The new row has the same key as the GWM 1b row but stands below it, so the answer
             // for EXT-1 must not change.
             e->AddWell("ext-1"); // behind the row that matches already
             // AddWell uses the given name on both sides and sets the index to 1, which is why
             // "NEU" answers "Neu|1".
             e->AddWell("Neu");
             // An empty name becomes a row like any other. Looking up the empty text was a miss in
             // the first step and is a hit from here on, with the answer "|1".
             e->AddWell("");
         },
         {
             {"well: the appended row stays behind", [](auto& s) { return Well(s, "EXT-1"); }, "GWM 1b|2"},
             {"well appended", [](auto& s) { return Well(s, "NEU"); }, "Neu|1"},
             {"well appended with an empty number", [](auto& s) { return Well(s, ""); }, "|1"},
         }},
        {"rows deleted",
         [](TestEngine& e, const QTemporaryDir&) {
             // The rows below the deleted one move up. Asking for STRAßE and neu afterwards checks
             // that they are still found at their new places.
             AtRow(e.tables.mdWells, "SrcWellName", "Brunnen Süd", [](TMemTableEh* t) { t->Delete(); });
             // The table has a single row for this unit, and its external text is "MG/L" since the
             // second sheet row replaced the first. With it gone, "mg/l" finds nothing in any
             // letter case.
             AtRow(e.tables.mdUnits, "SrcUnit", "MG/L", [](TMemTableEh* t) { t->Delete(); });
         },
         {
             {"well deleted", [](auto& s) { return Well(s, "Brunnen Süd"); }, "-"},
             {"well behind the deleted row", [](auto& s) { return Well(s, "STRAßE"); }, "STR|1"},
             {"well appended before", [](auto& s) { return Well(s, "neu"); }, "Neu|1"},
             {"unit deleted", [](auto& s) { return s.InternalUnitName("mg/l"); }, ""},
             {"unit behind the deleted row", [](auto& s) { return s.InternalUnitName("ug/l"); }, "µg/l"},
         }},
        {"another workbook loaded",
         [](TestEngine& e, const QTemporaryDir& dir) {
             e->SetLoadDefaults(false);
             // The load replaces the rows of the tables instead of adding to them. Neu, ug/l and
             // LAB-N are therefore misses afterwards, although the new workbook does not mention
             // them.
             ASSERT_TRUE(e->LoadRelationFile(WriteWorkbook(dir.filePath("b.xlsx"), SecondWorkbook())));
         },
         {
             {"well of the new workbook", [](auto& s) { return Well(s, "ext-1"); }, "GWM 77|2"},
             {"well of the old workbook", [](auto& s) { return Well(s, "Neu"); }, "-"},
             {"parameter of the new workbook", [](auto& s) { return s.InternalParamName("SULFAT"); }, "SO4"},
             {"parameter of the old workbook", [](auto& s) { return s.InternalParamName("Nitrat"); }, ""},
             {"unit of the old workbook", [](auto& s) { return s.InternalUnitName("ug/l"); }, ""},
             {"laboratory of the old workbook", [](auto& s) { return s.InternalLabName("LAB-N"); }, ""},
             {"organoleptic term added after the old workbook",
              [](auto& s) { return s.InternalOrganoleptikName("AQX_SampleColor", "gelb"); }, ""},
         }},
        {"tables cleared",
         [](TestEngine& e, const QTemporaryDir&) { e->Clear(); },
         {
             {"well", [](auto& s) { return Well(s, "EXT-1"); }, "-"},
             {"parameter", [](auto& s) { return s.InternalParamName("Sulfat"); }, ""},
         }},
        {"identity rows without a database",
         [](TestEngine& e, const QTemporaryDir&) { ASSERT_TRUE(e->LoadRelation()); },
         {
             {"sample field", [](auto& s) { return s.InternalParamName("BEMERKUNGEN"); }, "Bemerkungen"},
             {"sample field back", [](auto& s) { return s.ExternalParamName("probennehmer"); }, "Probennehmer"},
             {"parameter of the workbook", [](auto& s) { return s.InternalParamName("Sulfat"); }, ""},
             {"well added to the identity rows", [](auto& s) {
                  // The row is added inside the lookup itself, after the change of this step has
                  // run. The question that follows at once must already see it.
                  s.AddWell("GWM 5");
                  return Well(s, "gwm 5");
              }, "GWM 5|1"},
         }},
    };
}

// Runs the whole chain of steps on one engine without a reset in between. An answer remembered
// from an earlier state of the tables would show as a wrong text in a later step.
TEST(RelationLookupMatching, LookupsFindTheFirstRowOfTheWholeKeyAfterEveryChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared before the engine and so destroyed after it; it is still there while the engine
    // shuts down.
    ScriptedInteraction ui;
    TestEngine e;
    for (const Step& step : Steps()) {
        SCOPED_TRACE(step.what);
        // Must run before the lookups of the step, which expect the changed tables. A fatal
        // failure inside the change does not end this loop.
        step.change(e, dir);
        for (const Lookup& l : step.lookups) {
            SCOPED_TRACE(l.what);
            // EXPECT_EQ lets the remaining lookups run. The two traces around it name the step and
            // the question, which the compared texts alone would not tell.
            EXPECT_EQ(l.call(e.engine), l.expected);
        }
    }
}

// Reading a sheet onto rows that are there already (the export reads a
// workbook onto its identity rows): a sheet row sets the first row its key
// meets, in every keyed sheet kind, and a row that meets none is appended.
TEST(RelationLookupMatching, ASheetRowSetsTheFirstRowItsKeyMeets)
{
    // One table with rows in it, one sheet read onto them, and the rows expected afterwards.
    struct Case {
        const char* what;
        // A pointer to a member and not to a table, because each case gets its own engine and the
        // tables do not exist yet when the list is built.
        TMemTableEh* TDM_MemTbl_RelationFiles::*table;
        // A row may have fewer values than the table has fields; the rest stays empty. The LABOR
        // row gives four values and reads back with nothing for unit, method and row.
        std::vector<QVariantList> before; // rows in field order
        SheetSpec sheet;
        QStringList fields;
        // The chosen fields of each row joined by bars, in table order. The second row of a
        // matching pair is listed too, since it must stay as it was.
        QStringList after;
    };
    // The wells show the pattern. The sheet row e1, Gwm 1, 3 meets both table rows, but sets just
    // the first: "E1|GWM 1|1" becomes "e1|GWM 1|3", with the database name kept. "GWM 1 b" and
    // "GWM" are longer or shorter than the stored name and are appended. For parameters an empty
    // method cell keeps M0, and the field "Row" takes the number of the sheet row, 1 and 2.
    const std::vector<Case> cases = {
        {"wells: the pair in other case, then a new pair",
         &TDM_MemTbl_RelationFiles::mdWells,
         {{"E1", "GWM 1", 1}, {"e1", "gwm 1", 1}},
         {"Gwms", {{"E", "I", "X"}, {"e1", "Gwm 1", "n:3"}, {"E1", "GWM 1 b", "n:2"}, {"E1", "GWM", "n:2"}}},
         WellFields,
         {"e1|GWM 1|3", "e1|gwm 1|1", "E1|GWM 1 b|2", "E1|GWM|2"}},
        {"parameters: analysis pair and sample-field pair",
         &TDM_MemTbl_RelationFiles::mdParameter,
         {{"Nitrat", "NO3", "", -1, "mg/l", "M0"},
          {"NITRAT", "no3", "", -1, "mg/l", "M0b"},
          {"Labor", "untersuchendes Labor", "Labor", 7},
          {"LABOR", "untersuchendes Labor", "labor", 7}},
         {"Parameter",
          {{"G", "Ext", "Int", "Einheit", "Verfahren"},
           {"A", "nitrat", "No3", "µg/l", ""},
           {"P", "labor", "Untersuchendes Labor", "x", "M5"}}},
         {"SrcParamName", "DstParamName", "DstFieldName", "DstFieldIndex", "SrcUnitName", "SrcMethodName", "Row"},
         {"nitrat|NO3||-1|µg/l|M0|1", "NITRAT|no3||-1|mg/l|M0b|", "labor|Untersuchendes Labor|Labor|7|x|M5|2",
          "LABOR|untersuchendes Labor|labor|7|||"}},
        {"units",
         &TDM_MemTbl_RelationFiles::mdUnits,
         {{"mg/l", "mg/l"}, {"MG/L", "MG/L"}},
         {"Einheiten", {{"E", "I"}, {"Mg/L", "mG/l"}, {"mg/l", "mg/"}}},
         UnitFields,
         {"Mg/L|mg/l", "MG/L|MG/L", "mg/l|mg/"}},
        {"organoleptic terms: only a met row takes the term",
         &TDM_MemTbl_RelationFiles::mdOrganoleptik,
         {{"gelb", "Gelb", "AQX_SampleColor", "1"}, {"GELB", "GELB", "AQX_SampleColor", "2"}},
         {"Organoleptik",
          {{"Art", "E", "I"}, {"Farbe", "yellow", "gelb"}, {"Farbe", "blue", "Blau"}, {"Color", "amber", "GELB"}}},
         OrganoleptikFields,
         {"AQX_SampleColor|amber|Gelb|1", "AQX_SampleColor|GELB|GELB|2"}},
        {"laboratories by the database name alone",
         &TDM_MemTbl_RelationFiles::mdLabors,
         {{"Nord", "Labor Nord"}, {"NORD", "LABOR NORD"}},
         {"Labore", {{"E", "I"}, {"N1", "labor nord"}, {"N2", "Labor Nord"}, {"S", "Labor Nord Süd"}}},
         LabFields,
         {"N2|Labor Nord", "NORD|LABOR NORD", "S|Labor Nord Süd"}},
        {"analysis methods: a met pair stays",
         &TDM_MemTbl_RelationFiles::mdAnalyMethod,
         {{"M1", "Methode 1", 4}, {"m1", "METHODE 1", 5}},
         {"Verfahren", {{"Nr", "E", "I", "T"}, {"1", "m1", "methode 1", "A"}, {"2", "M1", "Methode", "A"}}},
         MethodFields,
         {"M1|Methode 1|4", "m1|METHODE 1|5", "M1|Methode|0"}},
        {"sample types by the database name alone",
         &TDM_MemTbl_RelationFiles::mdSampleType,
         {{"SP", "Schöpfprobe"}, {"sp", "SCHÖPFPROBE"}},
         {"Verfahren", {{"Nr", "E", "I", "T"}, {"1", "S1", "schöpfprobe", "S"}, {"2", "P1", "Pumpprobe", "P"}}},
         SampleTypeFields,
         {"S1|Schöpfprobe", "sp|SCHÖPFPROBE", "P1|Pumpprobe"}},
        {"sampling reasons by the database reason alone",
         &TDM_MemTbl_RelationFiles::mdSamplingReason,
         {{"R", "Routine", 3}, {"r", "ROUTINE", 4}},
         {"Probenahmeanlässe", {{"E", "I"}, {"R1", "routine"}, {"S1", "Sonder"}}},
         ReasonFields,
         {"R1|Routine|3", "r|ROUTINE|4", "S1|Sonder|0"}},
    };
    // Shared by the cases, so the file name carries the case number: r0.xlsx, r1.xlsx and so on.
    QTemporaryDir dir;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        ScriptedInteraction ui;
        // A new engine for each case, so that no rows of the case before can be met by the sheet.
        TestEngine e;
        TMemTableEh* t = e.tables.*c.table;
        // No load has run on this engine, so the test opens the table itself before it appends
        // rows.
        t->Open();
        for (const QVariantList& row : c.before)
            t->AppendRecord(row);
        // Reads onto the rows already present. LoadRelationFile would not do here, because it
        // replaces them and the sheet would meet nothing.
        ASSERT_TRUE(e->ReadRelationWorkbook(WriteWorkbook(dir.filePath(QString("r%1.xlsx").arg(i)), {c.sheet})));
        // Later sheet rows can meet the same table row again. Among the laboratories N1 and then
        // N2 set the first row, which ends as "N2|Labor Nord". For organoleptic terms yellow and
        // then amber do the same, while Blau meets no row and, unlike in the other tables, is not
        // appended.
        EXPECT_EQ(Rows(t, c.fields), c.after);
    }
}

} // namespace
