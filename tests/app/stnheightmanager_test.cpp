// The height history of a well against fresh SQLite and PostgreSQL projects:
// loading with either kind of dataset, gap filling, the heights valid at a
// date and the level calculations.

#include "app/stnheightmanager.h"
#include "db/betteradodataset.h"
#include "platform/ado/parameters.h"
#include "updaterfixture.h"

namespace {

constexpr double M = TStnHeightManager::Missing;

TDateTime at(const char* text)
{
    return FromQDateTime(QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss"));
}

class StnHeights : public UpdaterDbTest {
protected:
    // Binds the two datasets; byFilter: the change dataset holds every well
    // and has no parameter.
    void bind(bool byFilter)
    {
        all = std::make_unique<TBetterADODataSet>(con.get());
        all->SetCommandText(byFilter ? QStringLiteral("select MesstellenID, DatumAenderung, NeueHoeheMP, "
                                                      "NeueHoeheOKG, FilterBtm from AQX_HChange order by "
                                                      "DatumAenderung")
                                     : QStringLiteral("select MesstellenID, DatumAenderung, NeueHoeheMP, "
                                                      "NeueHoeheOKG, FilterBtm from AQX_HChange where "
                                                      "MesstellenID=:ID order by DatumAenderung"));
        if (!byFilter)
            all->Parameters().ParamByName("ID")->DataType = ftInteger;
        current = std::make_unique<TBetterADODataSet>(con.get());
        current->SetCommandText(QStringLiteral("select HoeheMP, HoeheOKG from AQX_MSStamm where ID=:ID"));
        current->Parameters().ParamByName("ID")->DataType = ftInteger;
        hm.SetAllStationElevationsDataset(all.get());
        hm.SetCurrentStationElevationDataset(current.get());
    }

    // The loaded history as "date mp gs fbtm" lines.
    QStringList history() const
    {
        QStringList out;
        for (const TStnHeight* h : hm.Data())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(FormatDateTime("yyyy-mm-dd", h->Date()))
                       .arg(h->H_MP())
                       .arg(h->H_GS())
                       .arg(h->H_FBtm());
        return out;
    }

    TStnHeightManager hm;
    std::unique_ptr<TBetterADODataSet> all;
    std::unique_ptr<TBetterADODataSet> current;
};

TEST_P(StnHeights, LoadsFillsGapsAndAnswersHeightsAtDates)
{
    // Well 1: a first change without heights, two changes in a row without a
    // measuring-point height, and a last one without any height.
    addWell(1, "130", "128");
    addChange(1, "2010-01-01 00:00:00", "null", "null");
    addChange(1, "2015-01-01 00:00:00", "110", "108", "90");
    addChange(1, "2016-01-01 00:00:00", "0", "107");
    addChange(1, "2017-01-01 00:00:00", "null", "0");
    addChange(1, "2020-06-01 12:00:00", "0", "null", "85");
    addWell(2, "55.5", "null"); // no changes
    addWell(3, "200");
    addChange(3, "2001-01-01 00:00:00", "201", "199");

    for (bool byFilter : {false, true}) {
        SCOPED_TRACE(byFilter ? "dataset with every well, filtered" : "dataset with the well as parameter");
        bind(byFilter);
        hm.InitDatasets();
        ASSERT_TRUE(hm.PrepareStationElevations(1));
        EXPECT_EQ(history(), QStringList({"2010-01-01 -999 -999 -999", "2015-01-01 110 108 90",
                                          "2016-01-01 110 107 -999", "2017-01-01 110 107 -999",
                                          "2020-06-01 130 128 85"}));
        EXPECT_EQ(hm.StnElevRP(), 130);
        EXPECT_EQ(hm.StnElevGS(), 128);

        struct Case {
            const char* when;
            double mp, gs, fbtm;
        } cases[] = {
            {"2009-12-31 23:59:59", M, M, M},       // before the first change: its (missing) heights
            {"2015-01-01 00:00:00", 110, 108, 90},  // exactly on a change belongs to it
            {"2016-12-31 00:00:00", 110, 107, M},
            {"2020-06-01 11:59:59", 110, 107, M},
            {"2020-06-01 12:00:00", 130, 128, 85},  // on and after the last change
            {"2030-01-01 00:00:00", 130, 128, 85},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.when);
            double mp, gs, fb;
            hm.GetHeightsAt(at(c.when), mp, gs, fb);
            EXPECT_EQ(mp, c.mp);
            EXPECT_EQ(gs, c.gs);
            EXPECT_EQ(fb, c.fbtm);
        }

        // A well without changes answers its current heights; a missing one is -999.
        ASSERT_TRUE(hm.PrepareStationElevations(2));
        EXPECT_TRUE(hm.Data().isEmpty());
        double mp, gs, fb;
        hm.GetHeightsAt(EncodeDate(2020, 1, 1), mp, gs, fb);
        EXPECT_EQ(mp, 55.5);
        EXPECT_EQ(gs, M);
        EXPECT_EQ(fb, M);

        // A single change stays as stored, its gaps included.
        ASSERT_TRUE(hm.PrepareStationElevations(3));
        EXPECT_EQ(history(), QStringList({"2001-01-01 201 199 -999"}));

        // A negative well ID loads nothing and keeps the list.
        EXPECT_FALSE(hm.PrepareStationElevations(-5));
        EXPECT_EQ(history(), QStringList({"2001-01-01 201 199 -999"}));
    }
}

TEST_P(StnHeights, LoadsAgainOnlyForAnotherWellOrAfterInit)
{
    addWell(1, "100");
    addChange(1, "2015-01-01 00:00:00", "101");
    addWell(2, "50");
    for (bool byFilter : {false, true}) {
        SCOPED_TRACE(byFilter ? "filtered" : "parameter");
        exec("delete from AQX_HChange where DatumAenderung > '2015-01-02'");
        bind(byFilter);
        hm.InitDatasets();
        ASSERT_TRUE(hm.PrepareStationElevations(1));
        ASSERT_EQ(hm.Data().size(), 1);
        addChange(1, "2018-01-01 00:00:00", "102");
        // The same well again: nothing is read.
        ASSERT_TRUE(hm.PrepareStationElevations(1));
        EXPECT_EQ(hm.Data().size(), 1);
        if (byFilter) {
            // The filtered dataset keeps its rows until it is opened again.
            all->Close();
        }
        hm.InitDatasets();
        ASSERT_TRUE(hm.PrepareStationElevations(1));
        EXPECT_EQ(hm.Data().size(), 2);
        ASSERT_TRUE(hm.PrepareStationElevations(2));
        EXPECT_EQ(hm.Data().size(), 0);
        EXPECT_EQ(hm.StnElevRP(), 50);
    }
}

TEST_P(StnHeights, UnboundOrIncompleteDatasetsRaiseAndKeepTheList)
{
    addWell(1, "100");
    addChange(1, "2015-01-01 00:00:00", "101");
    addWell(2, "50");
    addChange(2, "2016-01-01 00:00:00", "51");
    EXPECT_THROW(hm.InitDatasets(), Exception);
    EXPECT_THROW(hm.PrepareStationElevations(1), Exception);

    bind(false);
    hm.InitDatasets();
    ASSERT_TRUE(hm.PrepareStationElevations(1));
    // A change dataset without the filter-bottom column.
    TBetterADODataSet lacking(con.get());
    lacking.SetCommandText("select MesstellenID, DatumAenderung, NeueHoeheMP, NeueHoeheOKG from AQX_HChange where "
                           "MesstellenID=:ID");
    hm.SetAllStationElevationsDataset(&lacking);
    EXPECT_ANY_THROW(hm.PrepareStationElevations(2));
    EXPECT_EQ(history(), QStringList({"2015-01-01 101 -999 -999"}));
    hm.SetAllStationElevationsDataset(all.get());
}

TEST_P(StnHeights, LevelCalculations)
{
    addWell(1, "100", "98");
    addChange(1, "2015-01-01 00:00:00", "110", "108", "70");
    addWell(2, "null", "null");
    bind(false);
    const TDateTime before = EncodeDate(2014, 1, 1);
    const TDateTime after = EncodeDate(2016, 1, 1);
    struct Case {
        const char* name;
        int well;
        TDateTime date;
        double level, depth;
        bool mp;
        double levelSL, depthSL, fbtm, clearance;
    } cases[] = {
        // Before the first change the first change's heights hold.
        {"referred to MP, before the change", 1, before, 5, 12, true, 105, 98, M, 3},
        {"referred to MP, after the change", 1, after, 5, 12, true, 105, 98, 70, 3},
        {"sea level given", 1, after, 104, 0, false, 104, M, 70, 6},
        {"nothing given", 1, after, M, M, true, M, M, M, M},
        {"only a depth, referred to MP", 1, after, M, 12, true, M, 98, 70, M},
        {"no measuring point", 2, after, 5, 12, true, M, M, M, M},
        {"sea level given, no measuring point", 2, after, 104, M, false, 104, M, M, M},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double l, d, f, cl;
        hm.CalculateLevel_SL(c.well, c.date, c.level, c.depth, c.mp, l, d, f, cl);
        EXPECT_DOUBLE_EQ(l, c.levelSL);
        EXPECT_DOUBLE_EQ(d, c.depthSL);
        EXPECT_DOUBLE_EQ(f, c.fbtm);
        EXPECT_DOUBLE_EQ(cl, c.clearance);
    }
    EXPECT_DOUBLE_EQ(hm.CalculateLevel_WH(1, after, 104), 6);
    EXPECT_DOUBLE_EQ(hm.CalculateLevel_WH(1, before, 104), 6);
    EXPECT_DOUBLE_EQ(hm.CalculateLevel_WH(1, after, M), M);
    EXPECT_DOUBLE_EQ(hm.CalculateLevel_WH(2, after, 104), M);
}

INSTANTIATE_TEST_SUITE_P(Db, StnHeights,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
