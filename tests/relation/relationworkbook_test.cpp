// Reading relation workbooks: sheet names, each sheet reader's stop, skip and
// key rules, and when a workbook is (not) read again. No database: the engine
// has no connection, so only the workbook's rows land in the tables.

#include "relationtestsupport.h"
#include "lib/runmessages.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace relationtest;

namespace {

QString RejectionText(const QString& file)
{
    return QStringLiteral("Die Datei \"%1\" ist keine gültige Zuordnungsdatei").arg(file);
}

// The wells sheet used where any valid workbook will do.
SheetSpec WellsSheet(const QString& name, const QString& ext, const QString& dst)
{
    return {name, {{"Extern", "Intern", "Index"}, {ext, dst, "n:1"}}};
}

// ---------------------------------------------------------------------------
// the committed fixture pair: .xls and .xlsx give the same tables

class RelationFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(RelationFixture, LoadsEverySheetByItsRules)
{
    ScriptedInteraction ui; // no prompt expected
    TestEngine e;
    e->SetLoadDefaults(false);
    const QString file = FixtureDir() + "/" + GetParam();
    ASSERT_TRUE(e->LoadRelationFile(file));
    EXPECT_EQ(e->RelationFile(), file);

    // "x" and 7 count as 1; EXT-006 has no internal name; ext-001/gwm 1 is the
    // first row again (letter case ignored) and renames it; the empty row stops.
    EXPECT_EQ(Rows(e.tables.mdWells, WellFields),
              QStringList({"ext-001|GWM 1|1", "EXT-002|GWM 2/K2|2", "EXT-003|Brunnen Süd|3", "EXT-004|GWM 4|1",
                           "EXT-005|GWM 5|1"}));
    // "$" cut, empty internal name = external, captions in any case become
    // sample-field rows, temperatures from numbers and from texts with "," and
    // ".", decimals "x" give 5, the row without external name is skipped, the
    // empty row stops before Sulfat.
    EXPECT_EQ(Rows(e.tables.mdParameter, ParamFields),
              QStringList({"Nitrat|NO3||-1|mg/l|DIN EN ISO 10304-1|1||2",
                           "Chlorid|Cl||-1|mg/l||2||",
                           "Wassertemperatur|Wassertemperatur||-1|°C||3||1",
                           "Probenehmer|probennehmer|ProbenNehmer||||4||",
                           "Entnahmedatum|Datum/Zeit|MessDatum||||5||",
                           "Leitfähigkeit|LF||-1|µS/cm||6|25|5",
                           "pH-Wert|PH||-1|||7|20.5|",
                           "Sauerstoff|O2||-1|mg/l||8|12.5|"}));
    // MG/L meets mg/l|mg/l again and renames it; mval/l without internal unit is skipped.
    EXPECT_EQ(Rows(e.tables.mdUnits, UnitFields), QStringList({"MG/L|mg/l", "uS/cm|µS/cm", "Grad C|°C"}));
    // Duplicates kept; ID 0 ends the sheet.
    EXPECT_EQ(Rows(e.tables.mdSpecial, SpecialFields), QStringList({"<NG|1", "n.n.|2", "<NG|3"}));
    // The last row for a laboratory wins; a row without database name is skipped.
    EXPECT_EQ(Rows(e.tables.mdLabors, LabFields),
              QStringList({"LAB-N2|Labor Nord", "LAB-S|Labor Süd", "LAB-W|Labor West"}));
    // Type A or empty: methods (a pair in other letter case is the same pair);
    // S and P: sample types; Q: neither.
    EXPECT_EQ(Rows(e.tables.mdAnalyMethod, MethodFields),
              QStringList({"DIN 38405-D9|DIN 38405-9|0", "EN ISO 10304|DIN EN ISO 10304-1|0"}));
    EXPECT_EQ(Rows(e.tables.mdSampleType, SampleTypeFields),
              QStringList({"Schöpfprobe|Schöpfprobe", "Pumpprobe|Pumpprobe"}));
    EXPECT_EQ(Rows(e.tables.mdSamplingReason, ReasonFields),
              QStringList({"R|Routinemessung|0", "S|Sonderprobe|0", "B|Beweissicherung|0"}));
    // Without a database there is no known organoleptic term to map.
    EXPECT_TRUE(Rows(e.tables.mdOrganoleptik, OrganoleptikFields).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Formats, RelationFixture, ::testing::Values("relations.xlsx", "relations.xls"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param).endsWith("xls") ? std::string("Xls")
                                                                                      : std::string("Xlsx");
                         });

// ---------------------------------------------------------------------------
// sheet names

TEST(RelationWorkbook, SheetNamesInBothLanguagesAndAnyCaseAreAccepted)
{
    const std::vector<QStringList> cases = {
        {"Gwms", "Parameter"},
        {"wells", "PARAMETERS", "units", "Specials", "-------", "labs", "Methods", "Reasons"},
        {"GWMS", "Einheiten", "bezeichnungen", "Organoleptik", "LABORE", "Verfahren", "Probenahmeanlässe"},
        {"probenahmeanlässe", "gwms"},
    };
    // Every case holds a wells sheet, so reading shows in the wells table.
    QTemporaryDir dir;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].join(",").toStdString());
        std::vector<SheetSpec> sheets;
        for (const QString& name : cases[i])
            sheets.push_back({name, {{"Kopf"}}});
        for (SheetSpec& s : sheets)
            if (s.name.compare("wells", Qt::CaseInsensitive) == 0 || s.name.compare("gwms", Qt::CaseInsensitive) == 0)
                s = WellsSheet(s.name, "E1", "GWM 1");
        const QString file = WriteWorkbook(dir.filePath(QString("ok%1.xlsx").arg(i)), sheets);
        ScriptedInteraction ui;
        TestEngine e;
        e->SetLoadDefaults(false);
        EXPECT_TRUE(e->LoadRelationFile(file));
        EXPECT_EQ(Rows(e.tables.mdWells, WellFields), QStringList({"E1|GWM 1|1"}));
    }
}

TEST(RelationWorkbook, AForeignSheetRejectsTheWorkbookWithNothingRead)
{
    // The foreign sheet after and before a valid one: nothing is read either way.
    const std::vector<std::vector<QString>> cases = {{"Gwms", "Tabelle1"}, {"Tabelle1", "Gwms"}, {"Wells", "Wells2"}};
    QTemporaryDir dir;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<SheetSpec> sheets;
        for (const QString& name : cases[i])
            sheets.push_back(WellsSheet(name, "E1", "GWM 1"));
        const QString file = WriteWorkbook(dir.filePath(QString("bad%1.xlsx").arg(i)), sheets);
        SCOPED_TRACE(file.toStdString());
        ScriptedInteraction ui;
        ui.expectMessage(RejectionText(file), mrOk, mtError, ScriptedInteraction::Match::Exact);
        TestEngine e;
        e->SetLoadDefaults(false);
        e->AddWell("vorher"); // emptied by the load
        EXPECT_FALSE(e->LoadRelationFile(file));
        EXPECT_TRUE(Rows(e.tables.mdWells, WellFields).isEmpty());
        EXPECT_TRUE(e->RelationFile().isEmpty());
        EXPECT_EQ(ui.pending(), 0);
    }
}

// Damaged relation workbooks (a relationship target above the package root
// crashed the program; an .xls the library crashes on; a wells sheet whose
// part is missing or whose rows nest, once read as an empty sheet) end in
// the reader's German error for the file, with nothing read, and the engine
// stays usable.
TEST(RelationWorkbook, DamagedWorkbooksRaiseTheReadersErrorWithNothingRead)
{
    for (const char* name :
         {"dotdot_root.xlsx", "xls_freexl_segv.xls", "wb_sheet_part_missing.xlsx", "wb_rows_nested_200000.xlsx"}) {
        const QString file = QStringLiteral(ORVILEX_TEST_DATA "/workbook/malformed/") + QString::fromLatin1(name);
        SCOPED_TRACE(name);
        ScriptedInteraction ui;
        TestEngine e;
        e->SetLoadDefaults(false);
        e->AddWell("vorher");
        try {
            e->LoadRelationFile(file);
            ADD_FAILURE() << "keine Ausnahme";
        } catch (const EInOutError& err) {
            EXPECT_TRUE(err.Message().contains(QStringLiteral("\"") + file + QStringLiteral("\"")) && err.Message().contains("Excel"))
                << err.Message().toStdString();
        }
        EXPECT_TRUE(Rows(e.tables.mdWells, WellFields).isEmpty());
        EXPECT_TRUE(e->RelationFile().isEmpty());
    }
}

// ---------------------------------------------------------------------------
// sheet readers beyond the fixture

TEST(RelationWorkbook, ParameterSheetStopsAtFirstRowWithoutGroupAndName)
{
    QTemporaryDir dir;
    const QString file = WriteWorkbook(dir.filePath("p.xlsx"),
                                       {{"Parameter", {{"G", "Ext", "Int"}, {"", "", "NO3"}, {"A", "Nitrat", "NO3"}}}});
    ScriptedInteraction ui;
    TestEngine e;
    e->SetLoadDefaults(false);
    ASSERT_TRUE(e->LoadRelationFile(file));
    EXPECT_TRUE(Rows(e.tables.mdParameter, ParamFields).isEmpty());
}

TEST(RelationWorkbook, RepeatedRowsUpdateTheRowTheyMatch)
{
    // A repeated analysis parameter takes the new unit and row but keeps its
    // method when the repeat names none; a repeated sample-field row likewise.
    QTemporaryDir dir;
    const QString file = WriteWorkbook(
        dir.filePath("rep.xlsx"),
        {{"Parameter",
          {{"G", "Ext", "Int", "Einheit", "Verfahren", "Temp", "NK"},
           {"A", "Nitrat", "NO3", "mg/l", "M1", "n:20", "n:1"},
           {"P", "Labor", "untersuchendes labor", "", "M2"},
           {"A", "NITRAT", "no3", "µg/l", "", "", "n:3"},
           {"P", "labor", "Untersuchendes Labor", "x", ""}}}});
    ScriptedInteraction ui;
    TestEngine e;
    e->SetLoadDefaults(false);
    ASSERT_TRUE(e->LoadRelationFile(file));
    EXPECT_EQ(Rows(e.tables.mdParameter, ParamFields),
              QStringList({"NITRAT|NO3||-1|µg/l|M1|3|20|3", "labor|Untersuchendes Labor|Labor||x|M2|4||"}));
}

TEST(RelationWorkbook, SpecialValuesStopAtAnIdThatIsNoNonZeroInteger)
{
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"text", {"<NG|1"}},
        {"n:2.5", {"<NG|1"}},
        {"n:0", {"<NG|1"}},
        {"", {"<NG|1"}},
        {"7", {"<NG|1", "n.n.|7", "k.A.|3"}},
    };
    QTemporaryDir dir;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first.toStdString());
        const QString file = WriteWorkbook(
            dir.filePath(QString("s%1.xlsx").arg(i)),
            {{"Specials", {{"T", "B", "ID"}, {"<NG", "", "n:1"}, {"n.n.", "", cases[i].first}, {"k.A.", "", "n:3"}}}});
        ScriptedInteraction ui;
        TestEngine e;
        e->SetLoadDefaults(false);
        ASSERT_TRUE(e->LoadRelationFile(file));
        EXPECT_EQ(Rows(e.tables.mdSpecial, SpecialFields), cases[i].second);
    }
}

TEST(RelationWorkbook, LongTextsAreCutToTheFieldWidth)
{
    QTemporaryDir dir;
    const QString longName = QString(60, u'W');
    const QString file = WriteWorkbook(dir.filePath("long.xlsx"), {WellsSheet("Gwms", longName, "GWM 1")});
    ScriptedInteraction ui;
    TestEngine e;
    e->SetLoadDefaults(false);
    ASSERT_TRUE(e->LoadRelationFile(file));
    EXPECT_EQ(Rows(e.tables.mdWells, WellFields), QStringList({QString(50, u'W') + "|GWM 1|1"}));
}

// ---------------------------------------------------------------------------
// when a workbook is read again

class RelationReload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = WriteWorkbook(dir.filePath("rel.xlsx"), {WellsSheet("Gwms", "E1", "GWM 1")});
        e->SetLoadDefaults(false);
    }
    QStringList wells() { return Rows(e.tables.mdWells, WellFields); }

    QTemporaryDir dir;
    QString file;
    ScriptedInteraction ui;
    TestEngine e;
};

TEST_F(RelationReload, TheSameUnchangedWorkbookIsNotReadAgain)
{
    ASSERT_TRUE(e->LoadRelationFile(file));
    e->AddWell("nachgetragen"); // a reread would drop it
    EXPECT_TRUE(e->LoadRelationFile(file));
    EXPECT_EQ(wells(), QStringList({"E1|GWM 1|1", "nachgetragen|nachgetragen|1"}));
}

TEST_F(RelationReload, AnEditedWorkbookIsReadAgain)
{
    ASSERT_TRUE(e->LoadRelationFile(file));
    WriteWorkbook(file, {{"Gwms", {{"Extern", "Intern", "Index"}, {"E1", "GWM 1", "n:1"}, {"E2", "GWM 22", "n:2"}}}});
    EXPECT_TRUE(e->LoadRelationFile(file));
    EXPECT_EQ(wells(), QStringList({"E1|GWM 1|1", "E2|GWM 22|2"}));
}

TEST_F(RelationReload, IdentityLoadsAndClearForgetTheWorkbook)
{
    const std::vector<std::pair<const char*, std::function<void(TSampleImportExport&)>>> resets = {
        {"LoadRelation", [](TSampleImportExport& s) { s.LoadRelation(); }},
        {"empty name", [](TSampleImportExport& s) { EXPECT_FALSE(s.LoadRelationFile(QString())); }},
        {"Clear", [](TSampleImportExport& s) { s.Clear(); }},
    };
    for (const auto& [name, reset] : resets) {
        SCOPED_TRACE(name);
        e->SetLoadDefaults(false);
        ASSERT_TRUE(e->LoadRelationFile(file));
        reset(e.engine);
        EXPECT_TRUE(e->RelationFile().isEmpty());
        EXPECT_TRUE(wells().isEmpty());
        e->SetLoadDefaults(false);
        EXPECT_TRUE(e->LoadRelationFile(file));
        EXPECT_EQ(wells(), QStringList({"E1|GWM 1|1"}));
    }
}

TEST_F(RelationReload, ARejectedWorkbookIsRejectedAgainUnderTheSameName)
{
    const QString bad = WriteWorkbook(dir.filePath("bad.xlsx"), {WellsSheet("Tabelle1", "E1", "GWM 1")});
    ui.expectMessage(RejectionText(bad), mrOk, mtError, ScriptedInteraction::Match::Exact);
    ui.expectMessage(RejectionText(bad), mrOk, mtError, ScriptedInteraction::Match::Exact);
    ASSERT_TRUE(e->LoadRelationFile(file));
    EXPECT_FALSE(e->LoadRelationFile(bad));
    EXPECT_FALSE(e->LoadRelationFile(bad));
    EXPECT_TRUE(wells().isEmpty());
    // The good workbook read before is read again, not answered from the emptied tables.
    EXPECT_TRUE(e->LoadRelationFile(file));
    EXPECT_EQ(wells(), QStringList({"E1|GWM 1|1"}));
}

TEST_F(RelationReload, AnUnreadableFileRaisesEveryTimeAndIsReadOnceRepaired)
{
    const QString broken = dir.filePath("kaputt.xlsx");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kein Arbeitsmappeninhalt");
    }
    ASSERT_TRUE(e->LoadRelationFile(file));
    EXPECT_THROW(e->LoadRelationFile(broken), EInOutError);
    EXPECT_THROW(e->LoadRelationFile(broken), EInOutError);
    EXPECT_TRUE(e->RelationFile().isEmpty());
    WriteWorkbook(broken, {WellsSheet("Gwms", "E9", "GWM 9")});
    EXPECT_TRUE(e->LoadRelationFile(broken));
    EXPECT_EQ(wells(), QStringList({"E9|GWM 9|1"}));
    EXPECT_THROW(e->LoadRelationFile(dir.filePath("fehlt.xlsx")), EInOutError);
}

// ---------------------------------------------------------------------------
// writing changed methods back

TEST(RelationWorkbook, ChangedMethodsAreWrittenIntoTheParameterSheet)
{
    // The parameter sheet stands third: the methods go there, not into the second sheet.
    QTemporaryDir dir;
    const QString file = WriteWorkbook(
        dir.filePath("m.xlsx"),
        {WellsSheet("Gwms", "E1", "GWM 1"),
         {"Einheiten", {{"E", "I"}, {"mg/l", "mg/l"}}},
         {"Parameter",
          {{"G", "Ext", "Int", "Einheit", "Verfahren", "Temp"},
           {"A", "Nitrat", "NO3", "mg/l", "alt", "n:20"},
           {"A", "Chlorid", "Cl", "mg/l", "gleich", "n:20"}}}});
    ScriptedInteraction ui;
    TestEngine e;
    e->SetLoadDefaults(false);
    ASSERT_TRUE(e->LoadRelationFile(file));
    e->UpdateMethod("Nitrat", "neu");
    e->UpdateMethod("Chlorid", "gleich"); // unchanged: not marked
    e->UpdateMethod("Sulfat", "neu");     // unknown: nothing
    EXPECT_EQ(Rows(e.tables.mdParameter, {"SrcParamName", "SrcMethodName", "Modified"}),
              QStringList({"Nitrat|neu|+", "Chlorid|gleich|"}));
    TRunMessages messages;
    EXPECT_EQ(e->SaveModifiedMethods(&messages), file);
    EXPECT_EQ(messages.Lines(),
              QStringList({QStringLiteral("Hinweis: Die geänderten Analyseverfahren wurden in der Zuordnungsdatei \"%1\" "
                                          "gespeichert")
                               .arg(QDir::toNativeSeparators(file))}));
    EXPECT_EQ(e->RelationFile(), file);

    TXlsWorkbook book;
    book.LoadFromFile(file);
    const TXlsSheet& units = book.Sheet(1);
    EXPECT_TRUE(units.IsEmpty(4, 1));
    const TXlsSheet& params = book.Sheet(2);
    EXPECT_EQ(params.AsString(4, 1), "neu");
    EXPECT_TRUE(params.IsEmpty(5, 1));
    EXPECT_EQ(params.AsString(4, 2), "gleich");
    EXPECT_EQ(params.AsString(5, 2), "20");
}

// A workbook read as .xls is saved as .xlsx beside it (the old file stays
// as it was). The list says where the changes went; the saved file is the
// relation workbook from then on: RelationFile names it, and loading the
// .xls name again reads it, also after the tables were emptied.
TEST(RelationWorkbook, ChangedMethodsOfAnXlsWorkbookAreUsedFromTheXlsxSavedBesideIt)
{
    QTemporaryDir dir;
    const QString xls = dir.filePath("relations.xls");
    ASSERT_TRUE(QFile::copy(FixtureDir() + "/relations.xls", xls));
    const QString xlsx = dir.filePath("relations.xlsx");
    ScriptedInteraction ui;
    TestEngine e;
    e->SetLoadDefaults(false);
    ASSERT_TRUE(e->LoadRelationFile(xls));
    e->UpdateMethod("Chlorid", "DIN 38405-D1");
    TRunMessages messages;
    EXPECT_EQ(e->SaveModifiedMethods(&messages), xlsx);
    EXPECT_EQ(messages.Lines(),
              QStringList({QStringLiteral("Hinweis: Die geänderten Analyseverfahren wurden nicht in \"%1\", sondern in "
                                          "der neuen Zuordnungsdatei \"%2\" gespeichert; bitte künftig diese Datei als "
                                          "Zuordnungsdatei wählen")
                               .arg(QDir::toNativeSeparators(xls), QDir::toNativeSeparators(xlsx))}));
    EXPECT_EQ(e->RelationFile(), xlsx);
    {
        QFile original(FixtureDir() + "/relations.xls"), kept(xls);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), original.readAll());
    }
    const auto chloride = [&e] {
        QString param, unit, method;
        e->ExternalParamDataFromInternalName("Cl", param, unit, method);
        return method;
    };
    for (const char* step : {"same program, tables kept", "same program, tables emptied"}) {
        SCOPED_TRACE(step);
        if (QByteArray(step).endsWith("emptied"))
            e->Clear();
        e->SetLoadDefaults(false);
        ASSERT_TRUE(e->LoadRelationFile(xls));
        EXPECT_EQ(e->RelationFile(), xlsx);
        EXPECT_EQ(chloride(), "DIN 38405-D1");
    }
    // A later program run, told to choose the saved file, finds the change.
    TestEngine later;
    later->SetLoadDefaults(false);
    ASSERT_TRUE(later->LoadRelationFile(xlsx));
    QString param, unit, method;
    later->ExternalParamDataFromInternalName("Cl", param, unit, method);
    EXPECT_EQ(method, "DIN 38405-D1");
    // Without the saved file the .xls is read again.
    ASSERT_TRUE(QFile::remove(xlsx));
    e->SetLoadDefaults(false);
    ASSERT_TRUE(e->LoadRelationFile(xls));
    EXPECT_EQ(e->RelationFile(), xls);
    EXPECT_EQ(chloride(), "");
}

} // namespace
