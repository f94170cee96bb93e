// The full sample class: relation loading and its differences from the
// relation engine, the shared output rules (preview threshold, save prompt,
// abort) and each writer's workbook against a golden dump, on SQLite and on
// the PostgreSQL test server.

#include "export/landessampletesting.h"
#include "app/processobjects.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"
#include "lib/runmessages.h"
#include "support/workbookrows.h"

#include <QDir>
#include <QFile>

using namespace landestest;

namespace {

// A relation workbook: sheets of rows; a cell "n:<number>" is a number cell.
QString WriteRelationWorkbook(const QString& fileName, const testsupport::WorkbookSheets& sheets)
{
    return testsupport::writeTypedWorkbook(fileName, sheets);
}

QStringList Rows(TMemTableEh* table, const QStringList& fields)
{
    QStringList lines;
    if (!table->Active())
        return lines;
    for (table->First(); !table->Eof(); table->Next()) {
        QStringList values;
        for (const QString& f : fields)
            values << table->FieldByName(f)->AsString();
        lines << values.join(u'|');
    }
    return lines;
}

// A bar that asks the run to stop once it has moved the given number of steps.
class AbortingProgress final : public IProgress {
public:
    AbortingProgress(TLandesSampleImportExport* target, int after) : FTarget(target), FAfter(after) {}
    void setMaximum(int) override {}
    void setPosition(int position) override { FPosition = position; }
    int position() const override { return FPosition; }
    void step() override
    {
        ++FPosition;
        if (++FSteps >= FAfter)
            FTarget->AbortExport();
    }
    void setCaption(const QString&) override {}
    void setText(const QString&) override {}
    bool Aborted() const override { return false; }
    void processMessages() override {}

private:
    TLandesSampleImportExport* FTarget;
    int FAfter;
    int FSteps = 0;
    int FPosition = 0;
};

// The texts of a sheet's first row.
QStringList HeaderRow(const TXlsSheet& sheet)
{
    QStringList header;
    for (int c = 0; c <= sheet.LastCol(); ++c)
        header << sheet.AsString(c, 0);
    return header;
}

// A recursive row generator both databases understand.
QString Numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) ").arg(count);
}

} // namespace

// ---------------------------------------------------------------------------
// relations

class LandesRelationTest : public LandesTest {};

// The workbook differences: five parameter columns (temperature and decimal
// places not read), sampling reasons from columns 1 and 2, methods and
// reasons only with Version8; identity special values from the settings; the
// workbook read again by every call; the spreadsheet object emptied after it.
TEST_P(LandesRelationTest, LoadsWorkbookWithItsOwnLayout)
{
    const QString file = WriteRelationWorkbook(
        out("rel.xlsx"),
        {{"GWMS", {{"Extern", "Intern", "Index"}, {"EXT-1", "GW-1", "n:1"}}},
         {"PARAMETER",
          {{"Gruppe", "Extern", "Intern", "Einheit", "Verfahren", "Temperatur", "Stellen"},
           {"A", "Nitrat", "$NO3", "mg/L", "DIN 1", "n:25", "n:3"}}},
         {"VERFAHREN", {{"Nr", "Extern", "Intern", "Typ"}, {"1", "M-EXT", "M-INT", "A"}}},
         {"PROBENAHMEANLÄSSE", {{"Nr", "Extern", "Intern"}, {"1", "R", "Routinemessung"}}}});
    FSettings->SpecialAnalyText()->SetStrings(1, QStringLiteral("<NG"));
    L->SetRelationFile(file);
    L->SetLoadDefaults(false);
    ASSERT_TRUE(L->LoadRelation());
    EXPECT_TRUE(L->LoadDefaults());
    EXPECT_EQ(L->ExternalParamName("NO3"), "Nitrat");
    EXPECT_EQ(Rows(FTables.mdParameter, {"SrcParamName", "SrcUnitName", "SrcMethodName", "SrcTemperature",
                                         "SrcDecimalPlaces"})
                  .filter("Nitrat"),
              QStringList({"Nitrat|mg/L|DIN 1||"}));
    EXPECT_EQ(L->ExternalSamplingReasonName("Routinemessung"), "R");
    EXPECT_EQ(L->ExternalAnalyMethodName("M-INT"), "M-EXT");
    // No identity rows without LoadDefaults: the special value is unknown.
    EXPECT_EQ(L->ExternalSpecialValue(1), "");
    EXPECT_EQ(FBook.Count(), 1);
    EXPECT_EQ(FBook.Sheet(0).LastRow(), -1);

    // Read again with the same name: a row added since is gone and the
    // workbook's rows are back.
    L->AddWell("NEU");
    L->SetLoadDefaults(false);
    ASSERT_TRUE(L->LoadRelation());
    QString well = "NEU";
    int ix = 0;
    EXPECT_FALSE(L->GetInternalWellName(well, ix));
    EXPECT_EQ(L->GetExternalWellName("GW-1", "", ""), "EXT-1");
    // LoadDefaults is on again: identity rows, special values from the settings.
    ASSERT_TRUE(L->LoadRelation());
    EXPECT_EQ(L->ExternalSpecialValue(1), "<NG");
    EXPECT_EQ(L->ExternalParamName("Ca"), "Ca");

    // Without version 8 the methods and reasons are neither read nor answered.
    L->SetVersion8(false);
    FTables.mdAnalyMethod->EmptyTable();
    ASSERT_TRUE(L->LoadRelation());
    EXPECT_TRUE(FTables.mdAnalyMethod->IsEmpty());
    L->SetVersion8(true);
    EXPECT_EQ(L->ExternalSamplingReasonName("Routinemessung"), "R"); // still held from the earlier load
    L->SetVersion8(false);
    EXPECT_EQ(L->ExternalSamplingReasonName("Routinemessung"), "");
    EXPECT_EQ(L->InternalSamplingReasonNameFromID(0), "");
}

// Changed methods of a workbook read as .xls are saved as .xlsx beside it;
// the next load, which reads the workbook anew, reads the saved file.
TEST_P(LandesRelationTest, ChangedMethodsOfAnXlsWorkbookAreReadBackFromTheSavedXlsx)
{
    const QString xls = out("relations.xls");
    QFile::remove(xls);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVILEX_TEST_DATA "/relation/relations.xls"), xls));
    L->SetRelationFile(xls);
    L->SetLoadDefaults(false);
    ASSERT_TRUE(L->LoadRelation());
    L->UpdateMethod("Chlorid", "DIN 38405-D1");
    TRunMessages messages;
    const QString xlsx = out("relations.xlsx");
    EXPECT_EQ(L->SaveModifiedMethods(&messages), xlsx);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(L->RelationFile(), xlsx);
    L->SetLoadDefaults(false);
    ASSERT_TRUE(L->LoadRelation());
    QString param, unit, method;
    L->ExternalParamDataFromInternalName("Cl", param, unit, method);
    EXPECT_EQ(method, "DIN 38405-D1");
}

TEST_P(LandesRelationTest, RejectedWorkbookStopsTheWriter)
{
    const QString file = WriteRelationWorkbook(out("bad.xlsx"), {{"Tabelle1", {{"a"}}}});
    L->SetRelationFile(file);
    FUi.expectMessage(QStringLiteral("Die Datei \"%1\" ist keine gültige Zuordnungsdatei").arg(file), mrOk, mtError);
    L->ParamIDs().Add(1);
    L->SampleDataset()->SetCommandText(SampleQuery);
    L->SetFilename(out("never.xlsx"));
    EXPECT_FALSE(L->WriteSampleData(QString()));
    EXPECT_FALSE(QFileInfo::exists(out("never.xlsx")));
    EXPECT_EQ(FBook.Sheet(0).LastRow(), -1);
}

TEST_P(LandesRelationTest, SmallHelpers)
{
    L->DepthZones() << "oben" << "Mitte" << "unten";
    EXPECT_EQ(L->GetDepthZoneID("unten"), 20);
    EXPECT_EQ(L->GetDepthZoneID("UNTEN"), -1);
    EXPECT_EQ(L->DepthZoneName(10), "Mitte");
    EXPECT_EQ(L->DepthZoneName(30), ""); // beyond the filled zones
    EXPECT_EQ(L->DepthZoneName(15), "");
    EXPECT_EQ(L->GetWellIDFromSampleID(20), 2);
    EXPECT_EQ(L->GetWellIDFromSampleID(99), -1);
    L->SetMode("X");
    EXPECT_FALSE(L->Write());
}

INSTANTIATE_TEST_SUITE_P(Db, LandesRelationTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

// ---------------------------------------------------------------------------
// sample workbooks

class LandesSampleTest : public LandesTest {
protected:
    void prepare()
    {
        L->SampleDataset()->SetCommandText(SampleQuery);
        L->SetParamExportField("ParameterKuerzel");
        for (int id : {1, 2, 3, 4, 5})
            L->ParamIDs().Add(id);
        L->DepthZones() << "flach" << "mittel";
        FSettings->SpecialAnalyText()->SetStrings(1, QStringLiteral("n.n."));
    }
};

// Sample fields (depth range text, reason, memo into the comment column, the
// depth zone name), values in the standard unit with the mmol/l and %
// columns of the ions, a value converted from µg/l, values below the
// detection limit with "<", a kept negative, a special value, and the name
// ending in .xls written as .xlsx through Write.
TEST_P(LandesSampleTest, SampleDataWithEquivalentColumns)
{
    prepare();
    L->SetExportCeq(true);
    L->SetExportCeqPerc(true);
    L->SetMode("S");
    L->SetFilename(out("proben.xls"));
    ASSERT_TRUE(L->Write());
    EXPECT_EQ(L->DataCount(), 3);
    EXPECT_FALSE(QFileInfo::exists(out("proben.xls")));
    ASSERT_TRUE(QFileInfo::exists(out("proben.xlsx")));
    EXPECT_EQ(L->Filename(), out("proben.xlsx"));
    EXPECT_TRUE(SameAsGolden(DumpFile(out("proben.xlsx")), "sampledata.txt"));
    EXPECT_EQ(FBook.Sheet(0).LastRow(), -1); // cleared after the writer
    EXPECT_TRUE(FPreviews.isEmpty());
}

// A small result with the preview on is shown, not saved; without a file
// name and the preview off the user is asked, and cancelling writes nothing.
TEST_P(LandesSampleTest, PreviewAndSavePrompt)
{
    prepare();
    L->SetPreviewData(true);
    ASSERT_TRUE(L->WriteSampleData(QString()));
    ASSERT_EQ(FPreviews.size(), 1);
    TXlsWorkbook shown;
    shown.LoadFromStream(FPreviews.first());
    EXPECT_EQ(shown.Sheet(0).LastRow(), 3);

    L->SetPreviewData(false);
    FUi.expectSaveFile("Speichern unter", "");
    EXPECT_FALSE(L->WriteSampleData(QString()));
    FUi.expectSaveFile("Speichern unter", out("gewaehlt.xlsx"));
    EXPECT_TRUE(L->WriteSampleData(QString()));
    EXPECT_TRUE(QFileInfo::exists(out("gewaehlt.xlsx")));
    EXPECT_EQ(FUi.prompts().at(0).file.filter, "Excel (*.xlsx)|*.xlsx");
}

TEST_P(LandesSampleTest, NoParameterWritesNothing)
{
    L->SampleDataset()->SetCommandText(SampleQuery);
    L->SetFilename(out("leer.xlsx"));
    EXPECT_FALSE(L->WriteSampleData(QString()));
    EXPECT_FALSE(QFileInfo::exists(out("leer.xlsx")));
}

// An abort during the first well: nothing saved, nothing shown, the
// spreadsheet object emptied and the bars back at 0.
TEST_P(LandesSampleTest, AbortedRunWritesNoFile)
{
    prepare();
    AbortingProgress progress(L.get(), 1);
    L->SetProgressData(&progress);
    L->SetPreviewData(true);
    L->SetFilename(out("abbruch.xlsx"));
    EXPECT_FALSE(L->WriteSampleData(QString()));
    EXPECT_TRUE(L->Aborted());
    EXPECT_FALSE(QFileInfo::exists(out("abbruch.xlsx")));
    EXPECT_TRUE(FPreviews.isEmpty());
    EXPECT_EQ(FBook.Sheet(0).LastRow(), -1);
    EXPECT_EQ(progress.position(), 0);
    L->SetProgressData(nullptr);
}

// Synonym columns right after the well column: the memo still lands in the
// comment column.
TEST_P(LandesSampleTest, SynonymColumnsKeepTheMemoInItsColumn)
{
    FDb->exec("INSERT INTO AQS_SynonymKat (ID, SYN_Name, SYN_Sortierung) VALUES (1, 'Landesnummer', 2), (2, 'Altnummer', 1)");
    FDb->exec("INSERT INTO AQS_MSSynonyme (MSID, MSSYN_SYNID, MSSYN_Bezeichnung) VALUES (1, 1, 'L-0001'), (1, 2, 'A-17')");
    prepare();
    L->SetFilename(out("synonyme.xlsx"));
    ASSERT_TRUE(L->WriteSampleData("1,2"));
    EXPECT_TRUE(SameAsGolden(DumpFile(out("synonyme.xlsx")), "sampledata_synonyms.txt"));
}

// Medium 1: the level nearest to the sample within ten minutes fills the
// level and logged-depth columns.
TEST_P(LandesSampleTest, NearestLevelForMediumOne)
{
    prepare();
    L->SetMedium(1);
    L->ParamIDs().Add(-2);
    L->ParamIDs().Add(-3);
    FSettings->SetLevelUnit("m NN");
    FSettings->SetDepthUnit("m");
    L->SetFilename(out("medium1.xlsx"));
    ASSERT_TRUE(L->WriteSampleData(QString()));
    TXlsWorkbook book;
    book.LoadFromFile(out("medium1.xlsx"));
    const TXlsSheet& s = book.Sheet(0);
    const int col = s.LastCol() - 1;
    EXPECT_EQ(s.AsString(col, 0), "Wasserstand [m NN]");
    EXPECT_EQ(s.AsString(col + 1, 0), "gelotete Tiefe [m]");
    // 09:58 is nearer to 10:00 than 10:05; the other samples have no level near them.
    EXPECT_EQ(s.AsString(col, 1), "42,5");
    EXPECT_EQ(s.AsString(col + 1, 1), "3,6");
    EXPECT_TRUE(s.IsEmpty(col, 2));
    EXPECT_TRUE(s.IsEmpty(col, 3));
}

// One file per laboratory, each with its own samples and read with its own
// relation workbook (here a special-value marker only the southern
// laboratory's workbook knows).
TEST_P(LandesSampleTest, FilesByLabs)
{
    const QString rel = WriteRelationWorkbook(
        out("sued.xlsx"), {{"BEZEICHNUNGEN", {{"Text", "Beschreibung", "ID"}, {"<BG", "unter Bestimmungsgrenze", "n:7"}}}});
    FDb->exec(QStringLiteral("UPDATE AQX_Labors SET RelationFile='%1' WHERE Labor='Labor Süd'").arg(rel));
    FDb->exec("INSERT INTO AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) VALUES "
              "(11, 5, 0, 'mg/l', '7', 'N')");
    FDb->exec("UPDATE AQX_Analysen SET Zusatz='7' WHERE DatumID=10 AND ParameterID=3");
    for (int id : {10, 11, 20})
        L->SampleIDs().Add(id);
    L->SetDirectory(FDb->tempDir() + u'/');
    L->WriteFilesByLabs();
    EXPECT_TRUE(L->NormalExport());
    EXPECT_EQ(L->SampleIDs().Count(), 0);
    QDir dir(FDb->tempDir());
    EXPECT_EQ(dir.entryList({"Labor*"}), QStringList({"Labor Nord.xlsx", "Labor Süd.xlsx"}));
    EXPECT_TRUE(SameAsGolden(DumpFile(out("Labor Nord.xlsx")), "lab_nord.txt"));
    EXPECT_TRUE(SameAsGolden(DumpFile(out("Labor Süd.xlsx")), "lab_sued.txt"));
}

TEST_P(LandesSampleTest, FilesByLabsWithoutLaboratory)
{
    FDb->exec("UPDATE AQX_Proben SET Labor=NULL");
    L->SampleIDs().Add(10);
    FUi.expectMessage("Es können nur Export-Dateien erzeugt werden, wenn bei den Proben ein Labor eingetragen ist.",
                      mrOk, mtError);
    L->WriteFilesByLabs();
    EXPECT_FALSE(L->NormalExport());
}

// Two wells, ratios rounded to 2 decimals, a null ratio left empty, ratios
// not done and other media left out; the result is true.
TEST_P(LandesSampleTest, IonRatios)
{
    L->SetStartDate(EncodeDate(2020, 1, 1));
    L->SetEndDate(EncodeDate(2021, 1, 1));
    L->SetFilename(out("ionen.xlsx"));
    L->SetMode("IR");
    ASSERT_TRUE(L->Write());
    EXPECT_EQ(L->DataCount(), 3);
    EXPECT_TRUE(SameAsGolden(DumpFile(out("ionen.xlsx")), "ionratios.txt"));
}

// A relation workbook read with LoadDefaults off still leaves the sample
// fields in the parameter table: the well, date, sample-field and memo
// columns come first, the workbook's own names in them.
TEST_P(LandesSampleTest, RelationWorkbookWithoutDefaultsKeepsTheSampleColumns)
{
    prepare();
    const QString file = WriteRelationWorkbook(
        out("rel.xlsx"),
        {{"GWMS", {{"Extern", "Intern", "Index"}, {"EXT-1", "GW-1", "n:1"}, {"EXT-2", "GW-2", "n:1"}}},
         {"PARAMETER",
          {{"Gruppe", "Extern", "Intern", "Einheit", "Verfahren"}, {"A", "Nitrat", "NO3", "mg/l", ""}}}});
    L->SetRelationFile(file);
    L->SetLoadDefaults(false);
    L->SetFilename(out("relation.xlsx"));
    ASSERT_TRUE(L->WriteSampleData(QString()));
    TXlsWorkbook book;
    book.LoadFromFile(out("relation.xlsx"));
    const TXlsSheet& s = book.Sheet(0);
    const QStringList header = HeaderRow(s);
    ASSERT_GE(header.size(), 4);
    EXPECT_EQ(header.mid(0, 4), QStringList({"Messstelle", "Datum/Zeit", "Anlass der Probennahme", "Proben-Nr."}));
    EXPECT_TRUE(header.contains("Bemerkungen"));
    EXPECT_TRUE(header.contains("Nitrat [mg/l]"));
    EXPECT_EQ(s.AsString(0, 1), "EXT-1");
    EXPECT_EQ(s.AsString(3, 1), "P-10");
    EXPECT_EQ(s.AsString(int(header.indexOf("Bemerkungen")), 1), "Probe leicht trüb");
}

// Only unlocked analyses: a lock that is NULL counts as unlocked, so its
// parameter gets its column; the analysis locked with "Y" does not.
TEST_P(LandesSampleTest, OnlyUnlockedKeepsAnalysesWithoutLock)
{
    FDb->exec("UPDATE AQX_Analysen SET Locked=NULL WHERE DatumID=11 AND ParameterID=1");
    L->SampleIDs().Add(11);
    L->SetOnlyUnlocked(true);
    L->SetDirectory(FDb->tempDir() + u'/');
    L->WriteFilesByLabs();
    TXlsWorkbook book;
    book.LoadFromFile(out("Labor Süd.xlsx"));
    const TXlsSheet& s = book.Sheet(0);
    const QStringList header = HeaderRow(s);
    const int no3 = int(header.indexOf("NO3 [mg/l]"));
    ASSERT_GE(no3, 0) << header.join(u'|').toStdString();
    EXPECT_FALSE(header.contains("Ca [mg/l]"));
    EXPECT_EQ(s.AsString(no3, 1), "0,5");
}

INSTANTIATE_TEST_SUITE_P(Db, LandesSampleTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

// ---------------------------------------------------------------------------
// level, rate and to-do workbooks

class LandesLevelTest : public LandesTest {
protected:
    void SetUp() override
    {
        LandesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FLevels.reset(CreateReadOnlyDataSet(FCon.get(), true));
        FLevels->SetCommandText(
            "select S.KennNr, S.KennNr2, S.Bezeichnung, W.DatumZeit, W.Level_SL as WasserstandNN, W.Wasserstand as "
            "WasserstandMP, W.Quality, W.DataType, W.LoggedDepth from AQX_WStand W, AQX_MSStamm S where "
            "W.MesstellenID=:ID and S.ID=W.MesstellenID order by W.DatumZeit");
        FLevels->Parameters().ParamByName("ID")->DataType = ftInteger;
        FHeights.reset(CreateReadOnlyDataSet(FCon.get(), true));
        FHeights->SetCommandText("select ID as MesstellenID, HoeheMP from AQX_MSStamm");
        FHeights->Open();
        L->SetLevelDataset(FLevels.get());
        L->SetHeightDataset(FHeights.get());
    }

    std::unique_ptr<TBetterADODataSet> FLevels;
    std::unique_ptr<TBetterADODataSet> FHeights;
};

// One level field with its reference column and the additional columns
// (quality, memo, data type names, "-" and "#" for gaps), -999 left empty,
// 12.34567 written as 12.346, the logged depth in column 7.
TEST_P(LandesLevelTest, LevelsWithReferenceAndAdds)
{
    L->SetColumnTitles("Messstelle;Datum;Wasserstand;Bezug;Qualität;Attribute;Bemerkung;gelotet;Datenart");
    L->SetExportLevelAdds(true);
    L->SetFilename(out("wasserstaende.xlsx"));
    L->SetMode("L");
    ASSERT_TRUE(L->Write());
    EXPECT_EQ(L->DataCount(), 6);
    EXPECT_TRUE(SameAsGolden(DumpFile(out("wasserstaende.xlsx")), "levels.txt"));
    EXPECT_FALSE(FLevels->Active());
    EXPECT_FALSE(FHeights->Active());
}

// Two level fields: two value columns and no reference column; the header
// layout follows the owner's titles.
TEST_P(LandesLevelTest, TwoLevelFieldsHaveNoReference)
{
    L->SetColumnTitles("Messstelle;Datum;NN;MP");
    L->SetLevelField("WasserstandNN;WasserstandMP");
    L->SetFilename(out("zwei.xlsx"));
    ASSERT_TRUE(L->WriteLevelData());
    EXPECT_TRUE(SameAsGolden(DumpFile(out("zwei.xlsx")), "levels_twofields.txt"));
}

TEST_P(LandesLevelTest, LevelStatisticsOnTwoSheets)
{
    L->SetColumnTitles("Messstelle;Jahr;Max;Min;Mittel#Messstelle;AbsMax;MittelMax;AbsMin;MittelMin;Mittel");
    L->SetStartYear(2019);
    L->SetEndYear(2020);
    L->SetFilename(out("statistik.xlsx"));
    ASSERT_TRUE(L->WriteLevelStatData());
    EXPECT_EQ(L->ColumnTitles(), "Messstelle;AbsMax;MittelMax;AbsMin;MittelMin;Mittel");
    EXPECT_TRUE(SameAsGolden(DumpFile(out("statistik.xlsx")), "levelstatistics.txt"));
}

TEST_P(LandesLevelTest, Rates)
{
    std::unique_ptr<TBetterADODataSet> rates(CreateReadOnlyDataSet(FCon.get(), true));
    rates->SetCommandText("select S.KennNr, S.KennNr2, S.Bezeichnung, R.Datum1, R.Datum2, R.QWert, 1 as QEinheit, "
                          "R.OpHours, R.CurrentReading, R.CommentText from AQX_Rates R, AQX_MSStamm S where "
                          "R.MesstellenID=:ID and S.ID=R.MesstellenID order by R.Datum1");
    rates->Parameters().ParamByName("ID")->DataType = ftInteger;
    L->SetRateDataset(rates.get());
    L->SetColumnTitles("Messstelle;von;bis;Menge;Einheit;Betriebsstunden;Zählerstand;Bemerkung");
    L->SetFilename(out("raten.xlsx"));
    L->SetMode("R");
    ASSERT_TRUE(L->Write());
    EXPECT_TRUE(SameAsGolden(DumpFile(out("raten.xlsx")), "rates.txt"));
}

// The yearly total in column 14 without daily maxima, in column 38 with them.
TEST_P(LandesLevelTest, RateStatisticsColumns)
{
    QStringList fields{"S.KennNr", "S.KennNr2", "S.Bezeichnung", "2020 as StatYear"};
    for (int m = 1; m <= 12; ++m)
        fields << QStringLiteral("%1 as QSum_%2").arg(m * 10).arg(m) << QStringLiteral("%1 as QDailyMax_%2").arg(m).arg(m)
               << QStringLiteral("NULL as QDateDailyMax_%1").arg(m);
    fields << "780 as QSum_Total";
    std::unique_ptr<TBetterADODataSet> stats(CreateReadOnlyDataSet(FCon.get(), true));
    stats->SetCommandText("select " + fields.join(", ") + " from AQX_MSStamm S where S.ID=:ID");
    stats->Parameters().ParamByName("ID")->DataType = ftInteger;
    L->SetRateStatDataset(stats.get());
    L->SetMode("RS");
    struct Case {
        bool dailyMax;
        int totalColumn;
        int marchColumn;
    };
    for (const Case& c : {Case{false, 14, 4}, Case{true, 38, 8}}) {
        SCOPED_TRACE(c.dailyMax);
        L->SetExportDischargeDailyMax(c.dailyMax);
        L->SetFilename(out(c.dailyMax ? "max.xlsx" : "summen.xlsx"));
        ASSERT_TRUE(L->Write());
        TXlsWorkbook book;
        book.LoadFromFile(L->Filename());
        const TXlsSheet& s = book.Sheet(0);
        EXPECT_EQ(s.LastRow(), 2);
        EXPECT_EQ(s.AsString(c.totalColumn, 1), "780");
        EXPECT_EQ(s.LastCol(), c.totalColumn);
        EXPECT_EQ(s.AsString(c.marchColumn, 2), "30");
        EXPECT_EQ(s.AsString(1, 1), "2020");
    }
}

// Open entries only with EXPORT_UNDONE (columns 0 to 6); every entry with
// EXPORT_ALL; a level the next day gives "Ja", two days later "Nein".
TEST_P(LandesLevelTest, ToDoList)
{
    L->SetStartDate(EncodeDate(2021, 1, 1));
    L->SetEndDate(EncodeDate(2021, 12, 31));
    L->SetColumnTitles("Messstelle;Name;angelegt;Wasserstand;Kategorie;Beschreibung;von");
    for (const char* mode : {"EXPORT_UNDONE", "EXPORT_ALL"}) {
        SCOPED_TRACE(mode);
        L->SetComments(mode);
        L->SetFilename(out(QStringLiteral("todo_%1.xlsx").arg(mode)));
        ASSERT_TRUE(L->WriteWellToDoList());
        EXPECT_TRUE(SameAsGolden(DumpFile(L->Filename()), QStringLiteral("todo_%1.txt").arg(QString(mode).toLower())));
    }
}

// The preview shows up to 5000 data rows; one more is saved instead.
TEST_P(LandesLevelTest, PreviewThreshold)
{
    std::unique_ptr<TBetterADODataSet> rates(CreateReadOnlyDataSet(FCon.get(), true));
    rates->SetCommandText("select S.KennNr, S.KennNr2, S.Bezeichnung, R.Datum1, R.Datum2, R.QWert, 0 as QEinheit, "
                          "R.OpHours, R.CurrentReading, R.CommentText from AQX_Rates R, AQX_MSStamm S where "
                          "R.MesstellenID=:ID and S.ID=R.MesstellenID");
    rates->Parameters().ParamByName("ID")->DataType = ftInteger;
    L->SetRateDataset(rates.get());
    L->SetPreviewData(true);
    FWellList.SetID_List("3");
    FDb->exec("INSERT INTO AQX_MSStamm (ID, KennNr) VALUES (3, 'GW-3')");
    FDb->exec(Numbers(5000) + "INSERT INTO AQX_Rates (MesstellenID, Datum1, QWert) SELECT 3, '2020-01-01 00:00:00', i FROM n");
    L->SetFilename(out("gross.xlsx"));
    ASSERT_TRUE(L->WriteRateData());
    EXPECT_EQ(L->DataCount(), 5000);
    ASSERT_EQ(FPreviews.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(out("gross.xlsx")));

    FDb->exec("INSERT INTO AQX_Rates (MesstellenID, Datum1, QWert) VALUES (3, '2020-01-02 00:00:00', 5001)");
    ASSERT_TRUE(L->WriteRateData());
    EXPECT_EQ(L->DataCount(), 5001);
    EXPECT_EQ(FPreviews.size(), 1);
    TXlsWorkbook book;
    book.LoadFromFile(out("gross.xlsx"));
    EXPECT_EQ(book.Sheet(0).LastRow(), 5001);
}

TEST_P(LandesLevelTest, NoWellsWriteNothing)
{
    FWellList.SetID_List("");
    L->SetFilename(out("nichts.xlsx"));
    EXPECT_FALSE(L->WriteLevelData());
    EXPECT_FALSE(L->WriteWellToDoList());
    EXPECT_FALSE(QFileInfo::exists(out("nichts.xlsx")));
}

INSTANTIATE_TEST_SUITE_P(Db, LandesLevelTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

// One instance lives from the start of the program to its end.
TEST(LandesSampleProcessObjects, CreatedAtStartFreedAtExit)
{
    ASSERT_EQ(LandesSampleImportExport, nullptr);
    RegisterLandesSampleProcessObject();
    CreateProcessObjects();
    ASSERT_NE(LandesSampleImportExport, nullptr);
    EXPECT_TRUE(LandesSampleImportExport->PreviewData());
    EXPECT_EQ(LandesSampleImportExport->LevelField(), "WasserstandNN");
    FreeProcessObjects();
    EXPECT_EQ(LandesSampleImportExport, nullptr);
}
