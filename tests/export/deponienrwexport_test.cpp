// The landfill self-monitoring export run through the data module against
// real project databases (SQLite and the PostgreSQL test server): level and
// weather files compared with golden files, the range rule, the rainfall of a
// day, the refusals and the failures of a run.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files.

#include "db/betteradodataset.h"
#include "export/deponienrw/deponienrwexport.h"
#include "export/leveltesting.h"
#include "platform/ui/progress.h"

#include <QFile>

using namespace exporttest;

namespace {

TDateTime day(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

class DeponieNRWExportTest : public LevelExportTest {
protected:
    QString LevelFixture() const override { return QStringLiteral("deponienrw/data.sql"); }

    void SetUp() override
    {
        LevelExportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The level below the measuring point needs the well's height from
        // the data module's well table.
        fillDataModuleWells(*FDb);
    }

    TDeponieNRWSettings settings(int dataType, TDateTime start = day(2021, 6, 1), TDateTime end = day(2021, 6, 30)) const
    {
        TDeponieNRWSettings s;
        s.OutputFile = out("deponie.txt");
        s.Start = start;
        s.End = end;
        s.DataType = dataType;
        s.Params = {21, 22, 23, 24, 25};
        return s;
    }

    TDeponieNRWResult run(const TDeponieNRWSettings& s, const TIntegerList& ids)
    {
        TDeponieNRWExport exporter(DM, FDb->dbFormat());
        return exporter.Run(s, ids, DM->mtblWells, &FMessages, NoProgress());
    }
};

// Wells in list order, two levels on one day, a level without quality mark,
// the last second of the end day, the measuring-point height from the well and
// from a height change; quality "-" and the days around the range left out; a
// well without measuring-point height reported, not written as 0.
TEST_P(DeponieNRWExportTest, LevelFileMatchesGolden)
{
    const TDeponieNRWResult r = run(settings(ddtLevels), idList({1, 2, 3}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(out("deponie.txt"), "deponienrw/levels_2021-06.txt"));
    EXPECT_EQ(r.LineCount, 5);
    ASSERT_EQ(FMessages.Lines().size(), 1) << FMessages.Lines().join('\n').toStdString();
    EXPECT_TRUE(FMessages.Lines().at(0).startsWith("Fehler: "));
    EXPECT_TRUE(FMessages.Lines().at(0).contains("\"GW-103\" vom 05.06.2021"));
    // The data module's level query keeps the export's command text.
    EXPECT_TRUE(DM->_qryLevel->CommandText().contains("Quality IS NULL"));
    EXPECT_FALSE(DM->_qryLevel->Active());
}

// Mean of the two temperatures (10,0 and 11,0 give 10,5), a single one as it
// is, two measurements on one day as two lines, rainfall 2,0 + 3,5 = 5,5, a
// day without rainfall 0,0, rows crossing the day and the range end counted
// with their part, loggers other than 0 and 1 and other parameters left out.
TEST_P(DeponieNRWExportTest, WeatherFileMatchesGolden)
{
    const TDeponieNRWResult r = run(settings(ddtWeather), idList({1, 2, 3}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(out("deponie.txt"), "deponienrw/weather_2021-06.txt"));
    EXPECT_TRUE(FMessages.IsEmpty()) << FMessages.Lines().join('\n').toStdString();
}

// start <= t < end + 1 day for both kinds; a one-day range is valid; a
// rainfall row that begins before the range counts with its part inside.
TEST_P(DeponieNRWExportTest, RangeTakesTheEndDayWholeAndCutsRainfall)
{
    struct Case {
        const char* name;
        int dataType;
        TDateTime start, end;
        QStringList lines;
    };
    const Case cases[] = {
        {"levels of one day", ddtLevels, day(2021, 6, 1), day(2021, 6, 1),
         {"GW-101;01.06.2021;1,23;", "GW-101;01.06.2021;2,50;"}},
        {"levels up to the last second", ddtLevels, day(2021, 6, 30), day(2021, 6, 30), {"GW-101;30.06.2021;4,00;"}},
        {"levels from midnight", ddtLevels, day(2021, 7, 1), day(2021, 7, 1), {"GW-101;01.07.2021;5,00;"}},
        {"rainfall row from before the range", ddtWeather, day(2021, 6, 4), day(2021, 6, 4),
         {"GW-101;04.06.2021;2,0;;;70,0"}},
        {"the end day's rainfall", ddtWeather, day(2021, 6, 30), day(2021, 6, 30), {"GW-101;30.06.2021;3,0;;15,0;"}},
        {"midnight after the end day", ddtWeather, day(2021, 7, 1), day(2021, 7, 1), {"GW-101;01.07.2021;3,0;;20,0;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDeponieNRWResult r = run(settings(c.dataType, c.start, c.end), idList({1}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        EXPECT_EQ(fileLines(out("deponie.txt")), c.lines);
    }
}

// Refusals come before any query and write nothing; nothing found is no file
// either. An existing file stays as it was in every case.
TEST_P(DeponieNRWExportTest, RefusalsAndNoDataLeaveTheFile)
{
    writeBytes(out("deponie.txt"), "alt\r\n");
    TDeponieNRWSettings noFile = settings(ddtLevels);
    noFile.OutputFile = "  ";
    TDeponieNRWSettings noParams = settings(ddtWeather);
    noParams.Params = {};
    TDeponieNRWSettings levelsNoParams = settings(ddtLevels, day(2021, 6, 1), day(2021, 6, 1));
    levelsNoParams.Params = {};
    struct Case {
        const char* name;
        TDeponieNRWSettings s;
        QList<int> wells;
        QString error;
        bool refused;
    };
    const Case cases[] = {
        {"no file", noFile, {1}, "Keine Export-Datei", true},
        {"end before start", settings(ddtLevels, day(2021, 6, 2), day(2021, 6, 1)), {1}, "Falscher Zeitbereich", true},
        {"no start", settings(ddtLevels, 0, day(2021, 6, 1)), {1}, "Falscher Zeitbereich", true},
        {"no weather parameter", noParams, {1}, "Keine Parameter-Zuordnung", true},
        {"no levels", settings(ddtLevels, day(2019, 1, 1), day(2019, 12, 31)), {1, 2}, "Keine Daten gefunden", false},
        {"no weather data", settings(ddtWeather), {3}, "Keine Daten gefunden", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIntegerList ids(true);
        for (int id : c.wells)
            ids.Add(id);
        const TDeponieNRWResult r = run(c.s, ids);
        EXPECT_FALSE(r.Written);
        EXPECT_EQ(r.ErrorText, c.error);
        EXPECT_EQ(r.Refused, c.refused);
        EXPECT_EQ(r.NoData, !c.refused);
        EXPECT_EQ(readBytes(out("deponie.txt")), QByteArray("alt\r\n"));
    }
    // Levels need no weather parameter.
    EXPECT_TRUE(run(levelsNoParams, idList({1})).Written);
}

// The well key comes from the chosen column; a ";" in it cannot split the
// record.
TEST_P(DeponieNRWExportTest, FreeTextKeyCannotBreakTheRecord)
{
    TDeponieNRWSettings s = settings(ddtWeather);
    s.WellExportField = "Bezeichnung";
    const TDeponieNRWResult r = run(s, idList({2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(fileLines(out("deponie.txt")), QStringList({QString::fromUtf8("Brunnen Süd  alt;15.06.2021;0,0;;9,5;60,0")}));
}

// A database error during the run writes nothing and says so.
TEST_P(DeponieNRWExportTest, DatabaseErrorWritesNoFile)
{
    FDb->exec("DROP TABLE AQX_Rainfall");
    const TDeponieNRWResult r = run(settings(ddtWeather), idList({1}));
    EXPECT_FALSE(r.Written);
    EXPECT_FALSE(r.Refused);
    EXPECT_TRUE(r.ErrorText.startsWith("Der Export wurde wegen eines Datenbankfehlers abgebrochen")) << r.ErrorText.toStdString();
    EXPECT_FALSE(QFile::exists(out("deponie.txt")));
}

// Temperature and humidity: the mean of both, else the one present; a missing
// value leaves the field empty.
TEST(DeponieNRWWeather, CombinesTheTwoParameters)
{
    constexpr double M = TDeponieNRWWeather::Missing;
    struct Case {
        double first, second;
        const char* text;
    };
    const Case cases[] = {{10.0, 11.0, "10,5"}, {10.0, M, "10,0"}, {M, 11.0, "11,0"}, {M, M, ""}, {-2.0, 1.0, "-0,5"}};
    for (const Case& c : cases)
        EXPECT_EQ(TDeponieNRWExport::WeatherValueText(TDeponieNRWExport::Combine(c.first, c.second)), c.text)
            << c.first << " " << c.second;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Db, DeponieNRWExportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);
