// The derived-value update against fresh SQLite and PostgreSQL projects:
// levels relative to sea level over a height history, filter screens,
// analysis values in standard units, ion sums and ratios, the well, parameter
// and sampling-event selections, the batches and the failure paths; and the
// statement texts of the Access dialect, which no test database runs.

#include "app/aqxvalueupdater.h"
#include "app/stnheightmanager.h"
#include "db/sqldialect.h"
#include "db/transactionhandler.h"
#include "platform/ui/progress.h"
#include "updaterfixture.h"

namespace {

// SetUp builds one updater on the test's connection, the add helpers insert single rows, and run()
// sets the selections and executes. Tests with several rows or steps replace the updater by a new
// one; that one starts without the settings of SetUp, so the database format and the ion-balance
// switch have to be set again where a run depends on them.
class ValueUpdate : public UpdaterDbTest {
protected:
    void SetUp() override
    {
        UpdaterDbTest::SetUp();
        // A skip or a fatal failure leaves only the base SetUp, not this one. Without the check
        // the updater would be built on a connection that may not have been opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        updater = std::make_unique<TAQXValueUpdater>(con.get());
        updater->SetDBFormat(db->dbFormat());
        updater->SetUpdateIonBalance(true);
        updater->SetProgressBar(&bar);
    }
    void TearDown() override
    {
        // The updater works on the raw pointer of con, so it goes before the base class takes its
        // objects down.
        updater.reset();
        UpdaterDbTest::TearDown();
    }

public:
    // Sets every selection on each call, so nothing carries over from an earlier run on the same
    // updater. Empty texts select all wells, parameters or sampling events. The helpers are public
    // because the free fixture functions below call them.
    void run(const QString& wells, TUpdateDatatypeSet types, bool all, const QString& params = QString(),
             const QString& events = QString())
    {
        updater->SetWellIDs(wells);
        updater->SetParamIDs(params);
        updater->SetSDateIDs(events);
        updater->SetUpdateDatatypes(types);
        updater->SetUpdateAll(all);
        updater->Execute(false);
    }

    // Numbers come as text so that "null" can stand in the statement unquoted. The date and the
    // flag are put in quotes here and cannot be null.
    void addLevel(int id, int well, const QString& date, const QString& level, const QString& bezugMP,
                  const QString& loggedDepth = "null", const QString& levelSL = "null")
    {
        exec(QStringLiteral("insert into AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, LoggedDepth, "
                            "Level_SL) values (%1, %2, '%3', %4, '%5', %6, %7)")
                 .arg(id)
                 .arg(well)
                 .arg(date, level, bezugMP, loggedDepth, levelSL));
    }
    // Writes the event and its AQX_Proben row together; the latter receives the ion sums. The
    // medium goes into the Logger column.
    void addEvent(int id, int well, const QString& medium)
    {
        exec(QStringLiteral("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) values (%1, %2, "
                            "'2020-01-01 00:00:00', '%3')")
                 .arg(id)
                 .arg(well)
                 .arg(medium));
        exec(QStringLiteral("insert into AQX_Proben (DatumID) values (%1)").arg(id));
    }
    // Unlike unit, stdUnit must bring its own quotes, as in "'x'", because its default is an SQL
    // null. The row is entered as unlocked, so it counts in the ion sums.
    void addAnalysis(int event, int param, const QString& value, const QString& unit,
                     const QString& stdValue = "null", const QString& stdUnit = "null")
    {
        exec(QStringLiteral("insert into AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked, "
                            "ValueStdUnit, StdUnit) values (%1, %2, %3, '%4', '0', 'N', %5, %6)")
                 .arg(event)
                 .arg(param)
                 .arg(value, unit, stdValue, stdUnit));
    }

    // Declared before the updater, which holds a pointer to it, so that the bar is destroyed after
    // it.
    NullProgress bar;
    std::unique_ptr<TAQXValueUpdater> updater;
};

// Well 1 with a height history whose middle changes lack their heights, a
// well without history, one without a measuring-point height and one more.
void levelFixture(ValueUpdate& t)
{
    // This height of 130 holds for the time before the first change.
    t.addWell(1, "130");
    t.addChange(1, "2015-01-01 00:00:00", "110");
    // A height of 0 counts as missing, like the null of the next change: 110 stays in force until
    // 2020.
    t.addChange(1, "2016-01-01 00:00:00", "0");
    t.addChange(1, "2017-01-01 00:00:00", "null");
    t.addChange(1, "2020-01-01 00:00:00", "120");
    // The seventh argument is the logged depth; levels without it must keep LoggedDepth_SL empty.
    t.addLevel(1, 1, "2014-06-01 00:00:00", "5", "Y", "7");
    t.addLevel(2, 1, "2015-01-01 00:00:00", "5", "Y");     // exactly on a change
    t.addLevel(3, 1, "2017-06-01 00:00:00", "10", "Y");    // after two changes without a height
    t.addLevel(4, 1, "2020-01-01 00:00:00", "10", "Y", "12");
    t.addLevel(5, 1, "2021-01-01 00:00:00", "50.5", "N", "49");
    t.addLevel(6, 1, "2021-02-01 00:00:00", "4", "Y", "null", "77"); // already filled
    t.addLevel(7, 1, "2021-03-01 00:00:00", "4", "Y", "null", "0");  // 0 counts as empty
    t.addWell(2, "50");
    t.addLevel(8, 2, "2020-01-01 00:00:00", "3", "Y");
    t.addWell(3, "null");
    t.addLevel(9, 3, "2020-01-01 00:00:00", "3", "Y", "null", "12");
    t.addWell(4, "10");
    t.addLevel(10, 4, "2020-01-01 00:00:00", "1", "Y");
}

// A level below the measuring point is subtracted from the height in force at its time, while one
// marked 'N' is taken over unchanged. Each row of the table runs a different well selection over
// the same data.
TEST_P(ValueUpdate, LevelsFollowTheHeightHistory)
{
    levelFixture(*this);
    // Level 1 lies before the first change: 130-5=125 and 130-7=123. Level 2 lies on the change
    // and takes the new height, 110-5=105. Level 3 still uses 110, giving 100. Level 4 uses 120:
    // 110 and 108. Level 9 has no height to start from, so its old 12 is cleared.
    const QStringList all = {"1|125|123", "2|105|NULL", "3|100|NULL", "4|110|108", "5|50.5|49", "6|116|NULL",
                             "7|116|NULL", "8|47|NULL", "9|NULL|NULL", "10|9|NULL"};
    // Differs from the full run in two levels: 6 keeps its 77 and 9 keeps its 12. Level 7 is
    // computed again, 120-4=116.
    const QStringList emptyOnly = {"1|125|123", "2|105|NULL", "3|100|NULL", "4|110|108", "5|50.5|49", "6|77|NULL",
                                   "7|116|NULL", "8|47|NULL", "9|12|NULL", "10|9|NULL"};
    QStringList notWell4 = all;
    // Both selections of wells 1 to 3 leave out well 4, whose only level is number 10.
    notWell4.last() = "10|NULL|NULL";
    // A selection starting with $$ is an SQL condition on the wells, with S as alias of
    // AQX_MSStamm; otherwise it is a list of IDs, in which blanks do not matter.
    struct Case {
        const char* name;
        const char* wells;
        bool updateAll;
        QStringList expected;
    } cases[] = {
        {"every well, all values", "", true, all},
        {"every well, empty values", "", false, emptyOnly},
        {"list of wells", " 1, 2,3 ", true, notWell4},
        {"condition", "$$ S.KennNr in ('W1','W2','W3')", true, notWell4},
        {"blank condition selects every well", "$$   ", true, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run overwrites the levels, so the values that levelFixture had filled in (77, 0 and
        // 12) are put back before the next one.
        exec("update AQX_WStand set Level_SL=null, LoggedDepth_SL=null");
        exec("update AQX_WStand set Level_SL=77 where ID=6");
        exec("update AQX_WStand set Level_SL=0 where ID=7");
        exec("update AQX_WStand set Level_SL=12 where ID=9");
        updater = std::make_unique<TAQXValueUpdater>(con.get());
        updater->SetDBFormat(db->dbFormat());
        run(c.wells, {udtLevel}, c.updateAll);
        EXPECT_EQ(rows("select ID, Level_SL, LoggedDepth_SL from AQX_WStand order by ID"), c.expected);
        // The run must end its own transaction; one left open would also enclose the statements of
        // the next row.
        EXPECT_FALSE(TransactionHandler->InTransaction());
    }
    // The all-wells run keeps the list of wells with data.
    updater = std::make_unique<TAQXValueUpdater>(con.get());
    run("", {udtLevel}, true);
    // Well 3 is in the list although it has no height: having levels is enough. AllWells stays
    // true even though the IDs are now filled in.
    EXPECT_EQ(updater->WellIDs(), "1,2,3,4");
    EXPECT_TRUE(updater->AllWells());
}

// Checks the statements for one well without running them. Two changes give eight: two for the
// levels marked 'N', then two for each of the three intervals before, between and after the
// changes.
TEST_P(ValueUpdate, LevelStatementsOfOneWell)
{
    // Heights enter the statements rounded to three decimals: 110.12345 becomes 110.123, and the
    // well's own 99.9996 becomes 100.
    TStnHeight h1(1, EncodeDate(2015, 1, 1), 110.12345, TStnHeightManager::Missing, TStnHeightManager::Missing);
    // The two values of 5 must not stand in for the missing height, and neither must the height of
    // h1. The statements for this interval contain NULL, so the carrying on of an earlier height
    // seen in LevelsFollowTheHeightHistory does not happen in this method.
    TStnHeight h2(1, EncodeDateTime(2020, 1, 1, 6, 30, 0), TStnHeightManager::Missing, 5, 5);
    updater->SetUpdateAll(false);
    const QString d1 = SqlDateLiteral(db->dbFormat(), h1.Date());
    const QString d2 = SqlDateLiteral(db->dbFormat(), h2.Date());
    // These conditions belong to a run over empty values only; 0 counts as empty. Level and logged
    // depth are tested separately, so one can be filled while the other stays.
    const QString le = " and (Level_SL is null or Level_SL=0)";
    const QString de = " and (LoggedDepth_SL is null or LoggedDepth_SL=0)";
    // PostgreSQL compares text with letter case: there the flag is compared upper-cased.
    const QString bz = db->dbFormat() == "POSTGRESQL" ? "upper(BezugMP)" : "BezugMP";
    // The intervals include their start and exclude their end (>= and <). A level exactly on a
    // change therefore falls into one interval only, that of the new height.
    EXPECT_EQ(updater->WellLevelStatements(7, {&h1, &h2}, 99.9996),
              QStringList({
                  "update AQX_WStand set Level_SL=Wasserstand where MesstellenID=7 and " + bz + "='N' and Wasserstand is "
                  "not null" + le,
                  "update AQX_WStand set LoggedDepth_SL=LoggedDepth where MesstellenID=7 and " + bz + "='N' and "
                  "LoggedDepth is not null" + de,
                  "update AQX_WStand set Level_SL=100-Wasserstand where MesstellenID=7 and " + bz + "='Y' and DatumZeit<"
                      + d1 + " and Wasserstand is not null" + le,
                  "update AQX_WStand set LoggedDepth_SL=100-LoggedDepth where MesstellenID=7 and " + bz + "='Y' and "
                  "DatumZeit<" + d1 + " and LoggedDepth is not null" + de,
                  "update AQX_WStand set Level_SL=110.123-Wasserstand where MesstellenID=7 and " + bz + "='Y' and "
                  "DatumZeit>=" + d1 + " and DatumZeit<" + d2 + " and Wasserstand is not null" + le,
                  "update AQX_WStand set LoggedDepth_SL=110.123-LoggedDepth where MesstellenID=7 and " + bz + "='Y' and "
                  "DatumZeit>=" + d1 + " and DatumZeit<" + d2 + " and LoggedDepth is not null" + de,
                  // A missing height leaves the levels of its interval empty.
                  "update AQX_WStand set Level_SL=NULL-Wasserstand where MesstellenID=7 and " + bz + "='Y' and "
                  "DatumZeit>=" + d2 + " and Wasserstand is not null" + le,
                  "update AQX_WStand set LoggedDepth_SL=NULL-LoggedDepth where MesstellenID=7 and " + bz + "='Y' and "
                  "DatumZeit>=" + d2 + " and LoggedDepth is not null" + de,
              }));
}

// Screen depths are turned into heights only if levels or analyses are updated in the same run.
// The first two rows ask for filter screens without either and must change nothing, even with all
// values selected.
TEST_P(ValueUpdate, FilterScreensOnlyWithLevelsOrAnalyses)
{
    // Reference 'W' measures from HoeheMP: 100-10=90 and 100-20=80.
    exec("insert into AQX_MSStamm (ID, HoeheMP, HoeheOKG, DepthReference, FilterTop, FilterBottom) values "
         "(5, 100, 99, 'W', 10, 20)");
    // Without a reference HoeheOKG is used, 99-5=94 and not 95. A bottom of 0 counts as missing
    // and gives NULL, not 99.
    exec("insert into AQX_MSStamm (ID, HoeheMP, HoeheOKG, DepthReference, FilterTop, FilterBottom) values "
         "(6, 100, 99, null, 5, 0)");
    // Reference 'G' uses HoeheOKG, so the missing HoeheMP does no harm: 50-2=48 and 50-3=47. The
    // stored 1 and 44 show whether a run over empty values leaves filled ones alone.
    exec("insert into AQX_MSStamm (ID, HoeheMP, HoeheOKG, DepthReference, FilterTop, FilterBottom, FilterTop_SL, "
         "FilterBottom_SL) values (7, null, 50, 'G', 2, 3, 1, 44)");
    // Has the same data as well 5 but is left out of the lists in the last two rows, so it must
    // stay empty there.
    exec("insert into AQX_MSStamm (ID, HoeheMP, HoeheOKG, DepthReference, FilterTop, FilterBottom) values "
         "(8, 100, 99, 'W', 10, 20)");
    const QString sql = "select ID, FilterTop_SL, FilterBottom_SL from AQX_MSStamm order by ID";
    const QStringList untouched = {"5|NULL|NULL", "6|NULL|NULL", "7|1|44", "8|NULL|NULL"};
    struct Case {
        const char* name;
        const char* wells;
        TUpdateDatatypeSet types;
        bool updateAll;
        QStringList expected;
    } cases[] = {
        {"filter screens alone", "5,6,7,8", {udtFilterScreen}, true, untouched},
        {"with rates and well depths", "5,6,7,8", {udtFilterScreen, udtRate, udtWellDepth}, true, untouched},
        {"with levels, empty only", "5,6,7", {udtFilterScreen, udtLevel}, false,
         {"5|90|80", "6|94|NULL", "7|1|44", "8|NULL|NULL"}},
        {"with analyses, all", "5,6,7", {udtFilterScreen, udtAnalysis}, true,
         {"5|90|80", "6|94|NULL", "7|48|47", "8|NULL|NULL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the starting state: only well 7 has stored results.
        exec("update AQX_MSStamm set FilterTop_SL=null, FilterBottom_SL=null");
        exec("update AQX_MSStamm set FilterTop_SL=1, FilterBottom_SL=44 where ID=7");
        updater = std::make_unique<TAQXValueUpdater>(con.get());
        updater->SetDBFormat(db->dbFormat());
        run(c.wells, c.types, c.updateAll);
        EXPECT_EQ(rows(sql), c.expected);
    }
}

// Parameter 1 with "N" in AllowNegative, parameter 2 without; events of the
// media 0, 1 and 2 at well 1 and one of medium 0 at well 2.
void analysisFixture(ValueUpdate& t)
{
    t.exec("insert into AQX_Paramet (ID, ParameterKuerzel, StandardEinheit, StandardUnitSoil, AllowNegative) values "
           "(1, 'Cl', 'mg/l', 'mg/kg', 'N')");
    t.exec("insert into AQX_Paramet (ID, ParameterKuerzel, StandardEinheit, StandardUnitSoil, AllowNegative) values "
           "(2, 'Fe', 'mg/l', 'mg/kg', null)");
    // The units are spelled here in other letter case than in the analyses and parameters, so the
    // conversion is found only if case is ignored.
    t.exec("insert into AQX_Umrech (Einheit1, Einheit2, Faktor) values ('µg/L', 'MG/L', 0.001)");
    t.exec("insert into AQX_Umrech (Einheit1, Einheit2, Faktor) values ('mg/g', 'mg/kg', 1000)");
    t.addWell(1, "100");
    t.addWell(2, "100");
    t.addEvent(11, 1, "0");
    t.addEvent(12, 1, "1");
    t.addEvent(13, 1, "2");
    t.addEvent(14, 2, "0");
    t.addAnalysis(11, 1, "12.5", "mg/l");
    t.addAnalysis(11, 2, "250", "µg/l");
    t.addAnalysis(12, 1, "-0.5", "mg/l");
    t.addAnalysis(12, 2, "-0.5", "mg/l");
    // Medium 2 is compared with StandardUnitSoil: 0.002 mg/g times 1000 gives 2 mg/kg.
    t.addAnalysis(13, 1, "0.002", "mg/g");
    // No conversion from ppm is entered, so this analysis must stay without a standard value.
    t.addAnalysis(13, 2, "7", "ppm");
    // Already filled with values no calculation would give, which shows whether a run touched this
    // row.
    t.addAnalysis(14, 1, "3", "mg/l", "99", "'x'");
}

// Runs the selections by well, parameter and sampling event over the same seven analyses and
// compares the whole table, so that a row changed outside the selection is noticed too.
TEST_P(ValueUpdate, AnalysesInStandardUnits)
{
    analysisFixture(*this);
    const QString sql = "select DatumID, ParameterID, ValueStdUnit, StdUnit from AQX_Analysen order by DatumID, "
                        "ParameterID";
    // Event 11 converts 250 µg/l to 0.25 mg/l. In event 12 the value -0.5 becomes 0 for parameter
    // 1, whose AllowNegative is 'N', and stays -0.5 for parameter 2, where it is null.
    const QStringList all = {"11|1|12.5|mg/l", "11|2|0.25|mg/l", "12|1|0|mg/l", "12|2|-0.5|mg/l",
                             "13|1|2|mg/kg",   "13|2|NULL|NULL", "14|1|3|mg/l"};
    QStringList emptyOnly = all;
    emptyOnly.last() = "14|1|99|x";
    // The state before each run, expected again when analyses are not among the data types.
    const QStringList fresh = {"11|1|NULL|NULL", "11|2|NULL|NULL", "12|1|NULL|NULL", "12|2|NULL|NULL",
                               "13|1|NULL|NULL", "13|2|NULL|NULL", "14|1|99|x"};
    struct Case {
        const char* name;
        const char* wells;
        const char* params;
        // The event selection counts only when analyses are the sole data type. Together with
        // levels it is ignored, and event 14 is then computed although only 11 is listed.
        const char* events;
        TUpdateDatatypeSet types;
        bool updateAll;
        QStringList expected;
    } cases[] = {
        {"every well, all values", "", "", "", {udtAnalysis}, true, all},
        {"every well, empty values", "", "", "", {udtAnalysis}, false, emptyOnly},
        {"well 1 only", "1", "", "", {udtAnalysis}, true,
         QStringList(all.mid(0, 6)) << "14|1|99|x"},
        {"parameter 1 only", "", "1", "", {udtAnalysis}, true,
         {"11|1|12.5|mg/l", "11|2|NULL|NULL", "12|1|0|mg/l", "12|2|NULL|NULL", "13|1|2|mg/kg", "13|2|NULL|NULL",
          "14|1|3|mg/l"}},
        {"sampling events with analyses alone", "", "", "11,13", {udtAnalysis}, true,
         {"11|1|12.5|mg/l", "11|2|0.25|mg/l", "12|1|NULL|NULL", "12|2|NULL|NULL", "13|1|2|mg/kg", "13|2|NULL|NULL",
          "14|1|99|x"}},
        {"sampling events ignored beside levels", "", "", "11", {udtAnalysis, udtLevel}, true, all},
        {"levels only", "", "", "", {udtLevel}, true, fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the results of the previous row and restores the filled values of event 14.
        exec("update AQX_Analysen set ValueStdUnit=null, StdUnit=null");
        exec("update AQX_Analysen set ValueStdUnit=99, StdUnit='x' where DatumID=14");
        updater = std::make_unique<TAQXValueUpdater>(con.get());
        updater->SetDBFormat(db->dbFormat());
        run(c.wells, c.types, c.updateAll, c.params, c.events);
        EXPECT_EQ(rows(sql), c.expected);
        // The values alone would not show a statement that failed without changing anything, so
        // the handler's error list is checked as well.
        EXPECT_FALSE(TransactionHandler->HasErrors()) << TransactionHandler->Errors().join("\n").toStdString();
    }
    // A run over all parameters keeps their list.
    updater = std::make_unique<TAQXValueUpdater>(con.get());
    updater->SetDBFormat(db->dbFormat());
    run("", {udtAnalysis}, false);
    // As with the wells, the IDs are filled in by the run while AllParams still says that no
    // selection was made.
    EXPECT_EQ(updater->ParamIDs(), "1,2");
    EXPECT_TRUE(updater->AllParams());
}

// A missing measured value gives no value in the standard unit (never 0),
// and a unit differing from the standard unit in letter case only is the
// standard unit on every database.
TEST_P(ValueUpdate, NullValuesStayNullAndUnitsIgnoreLetterCase)
{
    exec("insert into AQX_Paramet (ID, ParameterKuerzel, StandardEinheit, StandardUnitSoil) values "
         "(1, 'Cl', 'mg/l', 'mg/kg')");
    exec("insert into AQX_Umrech (Einheit1, Einheit2, Faktor) values ('µg/l', 'mg/l', 0.001)");
    addWell(1, "100");
    addEvent(11, 1, "0");
    addEvent(12, 1, "0");
    addEvent(13, 1, "0");
    addEvent(14, 1, "2");
    addEvent(15, 1, "0");
    addAnalysis(11, 1, "null", "mg/l");
    // A value of 0 or more is copied together with its own unit text, so MG/L stays as it was
    // entered.
    addAnalysis(12, 1, "5", "MG/L");
    // A negative value does not take that direct copy and gets the parameter's spelling instead:
    // -2 with mg/l. AllowNegative is not set here, so the sign stays.
    addAnalysis(13, 1, "-2", "Mg/L");
    addAnalysis(14, 1, "7", "MG/KG");
    // This unit has a factor, so the row would show a null that is turned into 0 on the way
    // through the conversion.
    addAnalysis(15, 1, "null", "µg/l");
    const QString sql = "select DatumID, ValueStdUnit, StdUnit from AQX_Analysen order by DatumID";
    const QStringList expected = {"11|NULL|NULL", "12|5|MG/L", "13|-2|mg/l", "14|7|MG/KG", "15|NULL|NULL"};
    // Both modes must agree here, because the results are emptied before each run.
    for (bool all : {true, false}) {
        SCOPED_TRACE(all ? "all values" : "empty values");
        exec("update AQX_Analysen set ValueStdUnit=null, StdUnit=null");
        updater = std::make_unique<TAQXValueUpdater>(con.get());
        updater->SetDBFormat(db->dbFormat());
        run("", {udtAnalysis}, all);
        EXPECT_EQ(rows(sql), expected);
        EXPECT_FALSE(TransactionHandler->HasErrors()) << TransactionHandler->Errors().join("\n").toStdString();
    }
}

// Molar masses and amounts are chosen so that the equivalents, amount / molar mass * valence, come
// out round: calcium 40/40*2=2, magnesium 12/24*2=1, sulfate 48/96*2=1. ParamGroup 'C' puts a
// parameter into the cation sum, 'A' into the anion sum.
void ionFixture(ValueUpdate& t)
{
    struct Param {
        int id;
        const char* name;
        const char* group;
        int valence;
        const char* mol;
        int type;
    } params[] = {{1, "Ca", "C", 2, "40", 6},   {2, "Mg", "C", 2, "24", 11},  {3, "Na", "C", 1, "23", 12},
                  {4, "K", "C", 1, "39", 10},   {5, "Cl", "A", 1, "35.5", 7}, {6, "SO4", "A", 2, "96", 13},
                  {7, "HCO3", "A", 1, "61", 9}, {8, "Br", "A", 1, "80", 17}};
    for (const Param& p : params)
        t.exec(QStringLiteral("insert into AQX_Paramet (ID, ParameterKuerzel, StandardEinheit, ParamGroup, ValenceNo, "
                              "MolMasse, ParamType) values (%1, '%2', 'mg/l', '%3', %4, %5, %6)")
                   .arg(p.id)
                   .arg(p.name, p.group)
                   .arg(p.valence)
                   .arg(p.mol)
                   .arg(p.type));
    t.addWell(1, "100");
    t.addWell(2, "100");
    t.addEvent(21, 1, "0"); // full analysis, no bromide
    t.addEvent(22, 1, "0"); // anions only
    t.addEvent(23, 1, "1"); // medium 1: not part of the ion balance
    t.addEvent(24, 2, "0");
    t.addAnalysis(21, 1, "40", "mg/l");
    t.addAnalysis(21, 2, "12", "mg/l");
    t.addAnalysis(21, 3, "46", "mg/l");
    // Given in µg/l on purpose: it must enter the sum as 3.9 mg/l and as 0.1 equivalents.
    t.addAnalysis(21, 4, "3900", "µg/l");
    t.addAnalysis(21, 5, "71", "mg/l");
    t.addAnalysis(21, 6, "48", "mg/l");
    t.addAnalysis(21, 7, "122", "mg/l");
    t.addAnalysis(22, 5, "71", "mg/l");
    t.addAnalysis(23, 1, "40", "mg/l");
    t.addAnalysis(24, 1, "40", "mg/l");
    t.addAnalysis(24, 5, "71", "mg/l");
}

// Goes through three runs in order: all wells, a list of wells, and the switch turned off. The
// later ones reset part of what the first one wrote, so the order matters.
TEST_P(ValueUpdate, IonSumsAndRatios)
{
    ionFixture(*this);
    const QString sums = "select DatumID, SumCations, SumAnions, SumCationsCeq, SumAnionsCeq from AQX_Proben order "
                         "by DatumID";
    const QString ratios = "select Date_ID, Mg_Ca, Na_Mg, NaK_Cl, Cl_SO4, Cl_Na, CaMg_NaK, Na_K, Cl_Br, HCO3_ClSO4, "
                           "K_Ca, Done from AQX_IonRatios order by Date_ID";
    // The ratios use equivalents rounded to three decimals: Mg/Ca is 1/2=0.5, (Na+K)/Cl is
    // 2.1/2=1.05, (Ca+Mg)/(Na+K) is 3/2.1=1.429, HCO3/(Cl+SO4) is 2/3=0.667. Without bromide Cl_Br
    // stays NULL.
    const QString event21 = "21|0.5|2|1.05|2|1|1.429|20|NULL|0.667|0.05|Y";
    // Calcium and chloride only: every ratio lacks a part.
    const QString event24 = "24|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|Y";

    // Every well: the ratio rows are created first, for samples with both
    // sums (so not for event 22 with anions only).
    run("", {udtIonBalance}, true);
    // Event 21 has 40+12+46+3.9=101.9 mg/l of cations with 2+1+2+0.1=5.1 equivalents, and
    // 71+48+122=241 mg/l of anions with 2+1+2=5. A sum without any analysis is NULL and not 0, as
    // the cations of event 22 show.
    EXPECT_EQ(rows(sums), QStringList({"21|101.9|241|5.1|5", "22|NULL|71|NULL|2", "23|NULL|NULL|NULL|NULL",
                                       "24|40|71|2|2"}));
    EXPECT_EQ(rows(ratios), QStringList({event21, event24}));

    // A list of wells computes only rows that exist, and only for its wells.
    exec("update AQX_Proben set SumCations=null, SumAnions=null, SumCationsCeq=null, SumAnionsCeq=null");
    // Removes the ratio row of event 24. It must stay missing after the run over the list,
    // although well 2 is in it.
    exec("delete from AQX_IonRatios where Date_ID<>21");
    // One emptied ratio and the reset mark make the remaining row due again; the comparison with
    // event21 shows that both are restored.
    exec("update AQX_IonRatios set Mg_Ca=null, Done='N'");
    updater = std::make_unique<TAQXValueUpdater>(con.get());
    updater->SetDBFormat(db->dbFormat());
    updater->SetUpdateIonBalance(true);
    run("2, 1", {udtIonBalance}, false);
    EXPECT_EQ(rows(ratios), QStringList({event21}));
    // The sums do not depend on a ratio row: event 24 gets them although its row was deleted.
    EXPECT_EQ(value("select SumCations from AQX_Proben where DatumID=24"), "40");

    // Without the ion-balance switch nothing is computed.
    exec("update AQX_Proben set SumCations=null");
    updater = std::make_unique<TAQXValueUpdater>(con.get());
    // The data type is still requested below, so this switch alone must stop the calculation.
    updater->SetUpdateIonBalance(false);
    run("", {udtIonBalance}, true);
    EXPECT_EQ(value("select count(*) from AQX_Proben where SumCations is not null"), "0");
}

// An analysis without a lock mark is an unlocked one: it counts in the ion
// sums, while a locked analysis is left out of them.
TEST_P(ValueUpdate, IonSumsCountAnalysesWithoutLockMark)
{
    ionFixture(*this);
    // In SQL a comparison with null is not true, so a plain test for 'N' would drop all analyses
    // of this event.
    exec("update AQX_Analysen set Locked=null where DatumID=21");
    // With all its analyses locked, event 24 ends with NULL sums and not with 0.
    exec("update AQX_Analysen set Locked='Y' where DatumID=24");
    run("", {udtIonBalance}, true);
    EXPECT_EQ(rows("select DatumID, SumCations, SumAnions from AQX_Proben where DatumID in (21, 24) order by DatumID"),
              QStringList({"21|101.9|241", "24|NULL|NULL"}));
}

// Values of many rows are written several rows to a statement: every row of
// a run larger than one such group gets its own value, also across the
// groups' boundaries, and the groups of one parameter never reach another.
TEST_P(ValueUpdate, ManyRowsKeepTheirOwnValues)
{
    exec("insert into AQX_Paramet (ID, ParameterKuerzel, StandardEinheit, ParamGroup, ValenceNo, MolMasse, ParamType) "
         "values (1, 'Ca', 'mg/l', 'C', 2, 40, 6), (2, 'Mg', 'mg/l', 'C', 2, 24, 11), (3, 'Cl', 'mg/l', 'A', 1, 35.5, 7)");
    exec("insert into AQX_Umrech (Einheit1, Einheit2, Faktor) values ('µg/l', 'mg/l', 0.001)");
    addWell(1, "100");
    addWell(2, "100");
    // Groups hold 250 rows, so 600 events fill two groups and leave a third with 100.
    const int events = 600;
    QStringList dates, samples, analyses;
    for (int e = 1; e <= events; ++e) {
        // Odd events go to well 2 and even ones to well 1, so both wells have rows in each part of
        // the range.
        dates << QStringLiteral("(%1, %2, '2020-01-01 00:00:00', '0')").arg(e).arg(e % 2 + 1);
        samples << QStringLiteral("(%1)").arg(e);
        // Calcium (40001 to 40600) and magnesium (12002 to 13200) differ from event to event. A
        // value written to a neighbouring row is therefore noticed; chloride is constant and only
        // completes the anion sum.
        analyses << QStringLiteral("(%1, 1, %2, 'µg/l', '0', 'N')").arg(e).arg(40000 + e)
                 << QStringLiteral("(%1, 2, %2, 'µg/l', '0', 'N')").arg(e).arg(12000 + 2 * e)
                 << QStringLiteral("(%1, 3, 71, 'mg/l', '0', 'N')").arg(e);
    }
    exec("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) values " + dates.join(u','));
    exec("insert into AQX_Proben (DatumID) values " + samples.join(u','));
    exec("insert into AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) values "
         + analyses.join(u','));

    // Compares each row with its own measured value. The small tolerance allows for floating-point
    // rounding, while neighbouring values are at least 0.001 apart.
    const QString converted = "select count(*) from AQX_Analysen where ParameterID<3 and StdUnit='mg/l' and "
                              "abs(ValueStdUnit-Messwert*0.001)<0.000000001";
    const QString summed = "select count(*) from AQX_Proben P where abs(P.SumCations-(select sum(A.Messwert)*0.001 "
                           "from AQX_Analysen A where A.DatumID=P.DatumID and A.ParameterID<3))<0.000000001";
    // Event 251 opens the second group.
    const QString ratio251 = QString::number(RoundTo((12502.0 / 12) / (40251.0 / 20), -3), 'g', 15);
    for (bool all : {true, false}) {
        SCOPED_TRACE(all ? "all values" : "empty values");
        exec("update AQX_Analysen set ValueStdUnit=null, StdUnit=null");
        exec("update AQX_Proben set SumCations=null, SumAnions=null");
        // Deleted so that each pass has to create the 600 ratio rows anew.
        exec("delete from AQX_IonRatios");
        updater = std::make_unique<TAQXValueUpdater>(con.get());
        updater->SetDBFormat(db->dbFormat());
        updater->SetUpdateIonBalance(true);
        run("", {udtAnalysis, udtIonBalance}, all);
        // Two converted parameters for 600 events give 1200 rows; chloride is excluded by
        // ParameterID<3.
        EXPECT_EQ(value(converted), QString::number(2 * events));
        EXPECT_EQ(value(summed), QString::number(events));
        EXPECT_EQ(value("select count(*) from AQX_IonRatios where Done='Y' and Mg_Ca is not null"),
                  QString::number(events));
        EXPECT_EQ(value("select Mg_Ca from AQX_IonRatios where Date_ID=251"), ratio251);
        EXPECT_FALSE(TransactionHandler->HasErrors()) << TransactionHandler->Errors().join("\n").toStdString();
    }
}

// A row the database refuses keeps its old values; the other rows of its
// statement group are written all the same.
TEST_P(ValueUpdate, RefusedRowDoesNotCostItsGroup)
{
    exec("insert into AQX_Paramet (ID, ParameterKuerzel, StandardEinheit, ParamGroup) values (1, 'Ca', 'mg/l', 'C')");
    exec("insert into AQX_Umrech (Einheit1, Einheit2, Faktor) values ('µg/l', 'mg/l', 0.001)");
    addWell(1, "100");
    QStringList dates, analyses;
    // Twenty rows fit into one statement group, so the refused row shares it with the other
    // nineteen.
    for (int e = 1; e <= 20; ++e) {
        // The day is padded to two digits, giving valid dates from 2020-01-01 to 2020-01-20.
        dates << QStringLiteral("(%1, 1, '2020-01-%2 00:00:00', '0')").arg(e).arg(e, 2, 10, QLatin1Char('0'));
        analyses << QStringLiteral("(%1, 1, %2, 'µg/l', '0', 'N')").arg(e).arg(1000 * e);
    }
    exec("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger) values " + dates.join(u','));
    exec("insert into AQX_Analysen (DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked) values "
         + analyses.join(u','));
    // Refuses only an update that puts a value into event 7. Setting the column to null, as a run
    // over all values does first, still passes.
    db->refuse("refuse_event_7", "AQX_Analysen", "UPDATE", "new.DatumID=7 and new.ValueStdUnit is not null");
    run("", {udtAnalysis}, true);
    EXPECT_EQ(value("select count(*) from AQX_Analysen where StdUnit='mg/l' and abs(ValueStdUnit-Messwert*0.001)<0.000000001"),
              "19");
    EXPECT_EQ(value("select count(*) from AQX_Analysen where DatumID=7 and ValueStdUnit is null"), "1");
    // The refusal must also be reported; nineteen correct rows alone would hide the loss.
    EXPECT_TRUE(TransactionHandler->MessageText().contains("refused")) << TransactionHandler->MessageText().toStdString();
}

TEST_P(ValueUpdate, BatchesCommitAfterMoreThan5000Statements)
{
    addWell(1, "100");
    // ExecuteBatched is called here without Execute, so the test connects the handler itself. The
    // handler outlives the test, and the destructor detaches it from the connection even if an
    // assertion leaves the test early.
    struct BindHandler {
        explicit BindHandler(TADOConnection* c) { TransactionHandler->SetConnection(c); }
        ~BindHandler() { TransactionHandler->SetConnection(nullptr); }
    } bind(con.get());
    const QString noop = "update AQX_MSStamm set HoeheMP=HoeheMP where ID=1";
    // The 5000th statement does not commit yet: the counter stands at 5000 and the transaction is
    // still open.
    for (int i = 0; i < 5000; ++i)
        updater->ExecuteBatched(noop);
    EXPECT_EQ(updater->TransactCounter(), 5000);
    EXPECT_EQ(updater->TransactRounds(), 0);
    EXPECT_TRUE(TransactionHandler->InTransaction());
    // Statement 5001 triggers the commit and belongs to it. It is the first one that changes the
    // height, so 101 shows that it was not left behind.
    updater->ExecuteBatched("update AQX_MSStamm set HoeheMP=101 where ID=1");
    EXPECT_EQ(updater->TransactCounter(), 0);
    EXPECT_EQ(updater->TransactRounds(), 1);
    EXPECT_FALSE(TransactionHandler->InTransaction());
    EXPECT_EQ(value("select HoeheMP from AQX_MSStamm where ID=1"), "101");
    // A failing statement inside a batch leaves the others to be committed.
    updater->ExecuteBatched("update AQX_MSStamm set HoeheMP=102 where ID=1");
    // PostgreSQL rejects further work in a transaction after an error until it is rolled back, at
    // least to a savepoint. The failure must therefore be contained for the 102 before it to
    // survive.
    updater->ExecuteBatched("update AQX_NoSuchTable set X=1");
    // Two statements are far below the limit, so the batch has to be closed by hand.
    updater->CommitBatch();
    EXPECT_EQ(value("select HoeheMP from AQX_MSStamm where ID=1"), "102");
}

TEST_P(ValueUpdate, BadListsAndClosedConnections)
{
    levelFixture(*this);
    // Switched on beforehand, so that the check after the exception shows whether a failed run
    // leaves the setting changed.
    TransactionHandler->SetUseTransactions(true);
    // Each row has SQL text behind a number, once in the wells and once in the parameters. Such a
    // list must end in EConvertError, and the ten levels of levelFixture must still be there.
    struct Case {
        const char* wells;
        const char* params;
    } cases[] = {
        {"1, 2); delete from AQX_WStand where (1=1", ""},
        {"1", "1; delete from AQX_WStand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wells);
        updater = std::make_unique<TAQXValueUpdater>(con.get());
        updater->SetDBFormat(db->dbFormat());
        EXPECT_THROW(run(c.wells, {udtLevel, udtAnalysis}, true, c.params), EConvertError);
        EXPECT_EQ(value("select count(*) from AQX_WStand"), "10");
        EXPECT_TRUE(TransactionHandler->UseTransactions());
        EXPECT_FALSE(TransactionHandler->InTransaction());
    }
    con->Close();
    updater = std::make_unique<TAQXValueUpdater>(con.get());
    // With a closed connection a run does nothing and raises nothing. The well list stays empty,
    // unlike after a successful run over all wells.
    EXPECT_NO_THROW(run("", {udtLevel}, true));
    EXPECT_EQ(updater->WellIDs(), "");
}

// Covers the TEST_P cases above; the text tests below need no database and run once.
INSTANTIATE_TEST_SUITE_P(Db, ValueUpdate,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

// The Access statements, as text.
TEST(ValueUpdateAccessText, AnalysisBaseStatements)
{
    // No connection is needed, because the statements are only built. Until SetDBFormat is called
    // further down, the updater uses the Access dialect.
    TAQXValueUpdater u(nullptr);
    u.SetWellIDs(" 3,4 ");
    u.SetParamIDs("7");
    u.SetSDateIDs("11, 12");
    u.SetUpdateDatatypes({udtAnalysis});
    u.SetUpdateAll(false);
    const QStringList sql = u.AnalysisBaseStatements();
    // One statement for each standard-unit column and its media: the first covers media 0 and 1,
    // the last medium 4 with StandardUnitAir.
    ASSERT_EQ(sql.size(), 4);
    // Messwert>=0 leaves out negative values and, as a comparison with null is not true, missing
    // ones too. The blanks of the ID lists are gone, and "is null" appears because only empty
    // values are wanted.
    EXPECT_EQ(sql[0], "update AQX_Analysen A, AQX_MeasDate M, AQX_Paramet P set A.ValueStdUnit=A.Messwert, "
                      "A.StdUnit=A.Einheit where A.Messwert>=0 and M.ID=A.DatumID and M.Logger in ('0','1') and "
                      "P.ID=A.ParameterID and trim(P.StandardEinheit)=trim(A.Einheit) and A.ValueStdUnit is null and "
                      "M.MesstellenID in (3,4) and M.ID in (11,12) and P.ID in (7)");
    EXPECT_EQ(sql[3], "update AQX_Analysen A, AQX_MeasDate M, AQX_Paramet P set A.ValueStdUnit=A.Messwert, "
                      "A.StdUnit=A.Einheit where A.Messwert>=0 and M.ID=A.DatumID and M.Logger='4' and "
                      "P.ID=A.ParameterID and trim(P.StandardUnitAir)=trim(A.Einheit) and A.ValueStdUnit is null and "
                      "M.MesstellenID in (3,4) and M.ID in (11,12) and P.ID in (7)");
    // From here on the same object builds a run over all values, so each selection set above has
    // to be replaced or emptied.
    u.SetUpdateAll(true);
    u.SetSDateIDs("");
    u.SetParamIDs("");
    u.SetWellIDs("$$ S.KennNr='A'");
    u.SetDBFormat("MSSQL");
    const QStringList server = u.AnalysisBaseStatements();
    // One more than before: a run over all values first clears the old results, which moves the
    // others down by one place. The "is null" condition is dropped.
    ASSERT_EQ(server.size(), 5);
    EXPECT_EQ(server[0], "update AQX_Analysen set ValueStdUnit=null, StdUnit=null where AQX_Analysen.DatumID in ( "
                         "select M.ID from AQX_MeasDate M where M.MesstellenID in (select S.ID from AQX_MSStamm S "
                         "where S.KennNr='A') )");
    // This dialect uses subselects where the Access text lists several tables. The $$ condition
    // becomes a subselect on AQX_MSStamm.
    EXPECT_EQ(server[2], "update AQX_Analysen set AQX_Analysen.ValueStdUnit=AQX_Analysen.Messwert,"
                         "AQX_Analysen.StdUnit=AQX_Analysen.Einheit where AQX_Analysen.Messwert>=0 and "
                         "AQX_Analysen.Einheit=(select P.StandardUnitSoil from AQX_Paramet P where "
                         "P.ID=AQX_Analysen.ParameterID) and AQX_Analysen.DatumID=(select M.ID from AQX_MeasDate M "
                         "where M.Logger='2' and M.ID=AQX_Analysen.DatumID) and AQX_Analysen.DatumID in (select M.ID "
                         "from AQX_MeasDate M where M.MesstellenID in (select S.ID from AQX_MSStamm S where "
                         "S.KennNr='A') )");
}

// The list is put together again from the parsed numbers, so text that is not a whole decimal
// number cannot reach a statement.
TEST(ValueUpdateAccessText, IdListsAreRebuiltFromTheirNumbers)
{
    // Blanks and the empty entry disappear, 02 becomes 2, and a negative ID is kept.
    EXPECT_EQ(TAQXValueUpdater::NormalizedIDList(" 1, 02 ,,-3"), "1,2,-3");
    EXPECT_EQ(TAQXValueUpdater::NormalizedIDList(""), "");
    for (const char* bad : {"1,2'", "1 or 1=1", "1.5", "0x10"})
        EXPECT_THROW(TAQXValueUpdater::NormalizedIDList(bad), EConvertError) << bad;
}

} // namespace
