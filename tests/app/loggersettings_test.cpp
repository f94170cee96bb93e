// The post-import date update: the lists an import fills, their batches, and
// the latest sampling and level dates written into the well table on SQLite
// and PostgreSQL, with the binding to the data module's connection.

#include "app/aqxsettings.h"
#include "app/datamodule.h"
#include "app/loggersettings.h"
#include "app/processobjects.h"
#include "lib/directories.h"
#include "lib/integerlist.h"
#include "platform/rtl/sysutils.h"
#include "lib/waitwindow.h"
#include "platform/ado/adoconnection.h"
#include "platform/ini/inifile.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"
#include "support/testdb.h"

#include <QTemporaryDir>

using testsupport::DbKind;
using testsupport::TestDatabase;

namespace {

// Checks the logger settings at two levels: plain objects for lists, batches and INI keys, and a
// fixture that runs the database work once per database kind. In the fixture, the process objects
// are created first and the data module then opens a project, which leaves the global
// LoggerSettings holding that module's connection. The tests write rows with plain SQL, call the
// settings object and read the columns back as text, so an empty field appears as "NULL". Several
// tests build on the state their own earlier steps left, so the order of steps within a test
// matters.
QList<int32_t> ids(const TIntegerList* list)
{
    return list->toList();
}

// ---------------------------------------------------------------------------
// collecting during an import

TEST(LoggerSettingsLists, KeepEachIdOnceAndCollectTheDataTypes)
{
    TLoggerSettings s;
    s.AddWellID(7);
    s.AddWellID(3);
    s.AddWellID(7);
    // The order of first insertion is kept and the second 7 is dropped. The wells come back as 7,
    // 3 and are not sorted.
    EXPECT_EQ(ids(s.Well_IDs()), QList<int32_t>({7, 3}));
    EXPECT_TRUE(s.UpdateDatatypes().IsEmpty()); // wells alone say nothing about the data

    s.AddParamID(11);
    // Adding a parameter switches on udtAnalysis by itself, so an import that lists parameters
    // need not name that data type separately.
    EXPECT_EQ(s.UpdateDatatypes(), TUpdateDatatypeSet({udtAnalysis}));
    s.AddUpdateDataType(udtLevel);
    s.AddParamID(11); // listed already: neither list nor set change
    EXPECT_EQ(ids(s.Param_IDs()), QList<int32_t>({11}));
    EXPECT_EQ(s.UpdateDatatypes(), TUpdateDatatypeSet({udtLevel, udtAnalysis}));

    // The flag chooses the list: true goes to SDate_IDs, false to LDate_IDs. A repeated id is
    // dropped here just as it is for wells.
    s.AddDateID(100, true);
    s.AddDateID(100, true);
    s.AddDateID(200, false);
    EXPECT_EQ(ids(s.SDate_IDs()), QList<int32_t>({100}));
    EXPECT_EQ(ids(s.LDate_IDs()), QList<int32_t>({200}));
}

TEST(LoggerSettingsLists, DataTypesByOrdinal)
{
    // The set is one byte with bit n standing for ordinal n, so 3 gives 1 << 3 = 0x08 and 7 gives
    // 0x80, the last bit that fits. Ordinals outside 0 to 7 must be ignored: the byte stays 0 and
    // asking for them answers false.
    struct Case {
        int ordinal;
        bool kept;
        std::uint8_t byte;
    } cases[] = {
        {0, true, 0x01}, {1, true, 0x02}, {3, true, 0x08}, {5, true, 0x20},
        {7, true, 0x80}, {8, false, 0x00}, {-1, false, 0x00}, {255, false, 0x00},
    };
    for (const Case& c : cases) {
        TLoggerSettings s;
        s.AddUpdateDataType(c.ordinal);
        EXPECT_EQ(s.UpdateDatatypes().ToByte(), c.byte) << c.ordinal;
        EXPECT_EQ(s.UpdateDataTypeActive(c.ordinal), c.kept) << c.ordinal;
    }
    TLoggerSettings s;
    // The 1 is a date id and not an ordinal. It is the false flag that switches on ordinal 0,
    // while ordinal 1 stays off.
    s.AddDateID(1, false);
    EXPECT_TRUE(s.UpdateDataTypeActive(0));
    EXPECT_FALSE(s.UpdateDataTypeActive(1));
    EXPECT_FALSE(s.UpdateDataTypeActive(8));
}

TEST(LoggerSettingsLists, ClearListsKeepsTheCurrentBatch)
{
    TLoggerSettings s;
    s.AddWellID(1);
    s.AddWellID(2);
    // Taking a batch moves wells 2 and 1 out of the list. Well 3, added afterwards, is therefore
    // the only one ClearLists still finds there, and a batch already being worked on survives the
    // clearing.
    ASSERT_TRUE(s.GetWellIDs_Part());
    s.AddWellID(3);
    s.AddParamID(4);
    s.AddDateID(5, true);
    s.AddDateID(6, false);
    s.ClearLists();
    EXPECT_EQ(s.Well_IDs()->Count(), 0);
    EXPECT_EQ(s.Param_IDs()->Count(), 0);
    EXPECT_EQ(s.SDate_IDs()->Count(), 0);
    EXPECT_EQ(s.LDate_IDs()->Count(), 0);
    EXPECT_TRUE(s.UpdateDatatypes().IsEmpty());
    EXPECT_EQ(ids(s.WellIDs_Part()), QList<int32_t>({2, 1}));
}

TEST(LoggerSettingsLists, WellBatchesOfAtMostThousandFromTheEnd)
{
    TLoggerSettings s;
    for (int i = 1; i <= 2500; ++i)
        s.AddWellID(i);
    // Batches are cut from the end of the list and run backwards. The first goes from 2500 down to
    // 2500 - 1000 + 1 = 1501, the second from 1500 to 501, and the third takes the remaining 500
    // down to 1.
    const int expectedFirst[] = {2500, 1500, 500};
    const int expectedCount[] = {1000, 1000, 500};
    QList<int32_t> seen;
    for (int batch = 0; batch < 3; ++batch) {
        ASSERT_TRUE(s.GetWellIDs_Part()) << batch;
        const TIntegerList* part = s.WellIDs_Part();
        ASSERT_EQ(part->Count(), expectedCount[batch]) << batch;
        EXPECT_EQ(part->GetValue(0), expectedFirst[batch]) << batch;
        EXPECT_EQ(part->GetValue(part->Count() - 1), expectedFirst[batch] - expectedCount[batch] + 1) << batch;
        seen += part->toList();
    }
    EXPECT_EQ(s.Well_IDs()->Count(), 0);
    // With nothing left the call answers false and also empties the batch, so a loop driven by the
    // return value ends without old ids remaining in the batch list.
    EXPECT_FALSE(s.GetWellIDs_Part());
    EXPECT_EQ(s.WellIDs_Part()->Count(), 0);
    // Every well exactly once over all batches.
    std::sort(seen.begin(), seen.end());
    // Sorting puts equal ids next to each other, which adjacent_find needs. 2500 different
    // integers between 1 and 2500 leave no room for a missing one.
    ASSERT_EQ(seen.size(), 2500);
    EXPECT_EQ(seen.first(), 1);
    EXPECT_EQ(seen.last(), 2500);
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST(LoggerSettingsLists, StoredReductionMode)
{
    // Each pair is the mode set and the mode to be stored. Only 10 and 100 turn into 0; neighbours
    // such as 11, 99 and 101 and the negative -1 pass unchanged. ReductionMode() still returns the
    // mode as it was set.
    const int modes[][2] = {{10, 0}, {100, 0}, {-1, -1}, {0, 0}, {1, 1}, {11, 11}, {99, 99}, {101, 101}};
    for (const auto& m : modes) {
        TLoggerSettings s;
        s.SetReductionMode(m[0]);
        EXPECT_EQ(s.StoreReductionMode(), m[1]) << m[0];
        EXPECT_EQ(s.ReductionMode(), m[0]);
    }
}

// ---------------------------------------------------------------------------
// the date update on a project database

// Records what the wait window was asked to show.
class RecordingWaitView final : public IWaitView {
public:
    // The list belongs to the caller and must outlive the view. The view is gone once an update
    // has finished, so its texts can be checked afterwards only because they are kept outside it.
    explicit RecordingWaitView(QStringList* texts) : FTexts(texts) {}
    void setAbortVisible(bool visible) override { FTexts->append(visible ? "abort" : "no abort"); }
    void showText(const QString& text) override { FTexts->append(text); }
    void ensureShown() override {}
    void setPercent(int p) override { FPercent = p; }
    int percent() const override { return FPercent; }
    // A constant false means no test here can break off an update through the wait window.
    bool Aborted() const override { return false; }
    void bringToFront() override {}

private:
    QStringList* FTexts;
    int FPercent = 0;
};

// The base class supplies the database kind as test parameter. Tests use the global LoggerSettings
// for the project opened here, or create their own TLoggerSettings and give it dm->conAQX.
class LoggerSettingsDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        // A skip or a fatal assertion in the base SetUp returns only from that function, so this
        // one has to stop by itself before it touches a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FExeDir.isValid());
        // The path is set before the caches are reset and the process objects are created, so that
        // directories worked out from here on start from this test's temporary folder.
        SetExecutablePath(FExeDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        CreateProcessObjects();
        FUi = std::make_unique<ScriptedInteraction>();
        SetWaitViewFactory([this] { return std::make_unique<RecordingWaitView>(&waitTexts); });
        db = makeDatabase();
        dm = std::make_unique<TDM>();
        ASSERT_TRUE(dm->SetDatabaseName(db->catalogDataSource(), db->dbFormat(), "", "", "", false));
        // The asserts make the binding a precondition of the tests: they call the global object
        // without ever giving it a connection.
        ASSERT_NE(LoggerSettings, nullptr);
        ASSERT_EQ(LoggerSettings->Connection(), dm->conAQX);
    }
    void TearDown() override
    {
        // The factory captured this fixture, so it has to be removed before the fixture dies; a
        // wait view created later would otherwise write into a destroyed list.
        SetWaitViewFactory(nullptr);
        // The data module goes before the database it is connected to, and before the process
        // objects are freed. TearDown also runs after a skipped SetUp, where resetting an empty
        // pointer does nothing.
        dm.reset();
        FUi.reset();
        db.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    void addWell(int id, const QString& lastSample = QString(), const QString& lastLevel = QString())
    {
        // An empty text becomes the bare word NULL, anything else a quoted literal. addWell(4)
        // thus inserts 4, 'W4', NULL, NULL.
        const auto dateOrNull = [](const QString& d) { return d.isEmpty() ? QStringLiteral("NULL") : QuotedStr(d); };
        db->exec(QStringLiteral("insert into AQX_MSStamm (ID, KennNr, LetzteBeprobung, LetzteMessung) values (%1, %2, %3, "
                                "%4)")
                     .arg(id)
                     .arg(QuotedStr(QStringLiteral("W%1").arg(id)), dateOrNull(lastSample), dateOrNull(lastLevel)));
    }
    void addEvent(int id, int well, const QString& when, const QString& medium)
    {
        // The medium is stored in the column Logger. In these tests "0" marks groundwater, the one
        // medium whose dates count for the last sampling.
        db->exec(QStringLiteral("insert into AQX_MeasDate (ID, MesstellenID, MessDatum, Logger, Depth) values (%1, %2, %3, "
                                "%4, 0)")
                     .arg(id)
                     .arg(well)
                     .arg(QuotedStr(when), QuotedStr(medium)));
    }
    void addLevel(int id, int well, const QString& when, const QString& level, const QString& quality)
    {
        // The level goes into the statement unquoted, so the text "NULL" stores an empty value.
        // For the quality only a null QString gives NULL; an empty but non-null one would be
        // stored as an empty text.
        db->exec(QStringLiteral("insert into AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, Quality) values (%1, "
                                "%2, %3, %4, %5)")
                     .arg(id)
                     .arg(well)
                     .arg(QuotedStr(when), level, quality.isNull() ? QStringLiteral("NULL") : QuotedStr(quality)));
    }
    QString lastSample(int well) const
    {
        return db->scalar(QStringLiteral("select LetzteBeprobung from AQX_MSStamm where ID=%1").arg(well));
    }
    QString lastLevel(int well) const
    {
        return db->scalar(QStringLiteral("select LetzteMessung from AQX_MSStamm where ID=%1").arg(well));
    }

    // Wells 1 to 5 with events and levels of every kind that matters.
    void fillProject()
    {
        // 1: groundwater events and a later one of another medium.
        addWell(1);
        addEvent(1, 1, "2020-01-01 08:00:00", "0");
        addEvent(2, 1, "2020-06-01 09:30:00", "0");
        addEvent(3, 1, "2022-01-01 10:00:00", "2");
        // 2: only another medium; its stored dates stay.
        addWell(2, "2019-05-05 12:00:00", "2019-05-06 12:00:00");
        addEvent(4, 2, "2023-01-01 10:00:00", "3");
        // 3: stored dates later than anything found: they stay.
        addWell(3, "2025-01-01 00:00:00", "2025-02-01 00:00:00");
        addEvent(5, 3, "2021-03-03 03:03:03", "0");
        addLevel(30, 3, "2021-04-04 04:04:04", "1.5", "+");
        // 1: levels that must not count (invalid, no value) after the valid one.
        addLevel(10, 1, "2021-06-01 06:00:00", "2.25", "+");
        // This level and the next are later than the valid one of 1 June. A query that ignored the
        // quality would write 2021-07-01, one that ignored the missing value 2021-08-01.
        addLevel(11, 1, "2021-07-01 06:00:00", "2.30", "-");
        addLevel(12, 1, "2021-08-01 06:00:00", "NULL", "+");
        // Lies before the valid level of 1 June, so it cannot become the latest one whatever its
        // quality code means.
        addLevel(13, 1, "2021-05-01 06:00:00", "2.10", "?");
        // 4: the latest level has no quality code: it is no invalid level.
        addWell(4);
        addLevel(40, 4, "2022-02-02 02:00:00", "1.0", "+");
        // In SQL a comparison such as Quality <> '-' is not true for NULL. A query relying on it
        // alone would drop this row and write 2022-02-02 in place of 2022-03-03.
        addLevel(41, 4, "2022-03-03 03:00:00", "1.1", QString());
        // 5: not listed; its data must not reach its row.
        addWell(5, "2000-01-01 00:00:00", "2000-01-01 00:00:00");
        addEvent(6, 5, "2024-01-01 00:00:00", "0");
        addLevel(50, 5, "2024-01-01 00:00:00", "3.0", "+");
    }

    QStringList waitTexts;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDM> dm;

private:
    QTemporaryDir FExeDir;
    std::unique_ptr<ScriptedInteraction> FUi;
};

TEST_P(LoggerSettingsDb, WritesLatestGroundwaterSamplingAndValidLevelDates)
{
    fillProject();
    TIntegerList wells;
    for (int w : {1, 2, 3, 4})
        wells.Add(w);
    EXPECT_TRUE(LoggerSettings->LastDateUpdate(wells, {udtAnalysis, udtLevel}));
    EXPECT_EQ(LoggerSettings->LastError(), "");

    struct Row {
        int well;
        QString sample;
        QString level;
    } expected[] = {
        {1, "2020-06-01 09:30:00", "2021-06-01 06:00:00"},
        {2, "2019-05-05 12:00:00", "2019-05-06 12:00:00"},
        {3, "2025-01-01 00:00:00", "2025-02-01 00:00:00"},
        {4, "NULL", "2022-03-03 03:00:00"},
        {5, "2000-01-01 00:00:00", "2000-01-01 00:00:00"},
    };
    for (const Row& r : expected) {
        EXPECT_EQ(lastSample(r.well), r.sample) << r.well;
        EXPECT_EQ(lastLevel(r.well), r.level) << r.well;
    }
    // The complete record: the abort button is hidden first, then one text is shown, although two
    // kinds of date are updated.
    EXPECT_EQ(waitTexts, QStringList({"no abort", "Daten werden aktualisiert...Bitte warten"}));
    EXPECT_EQ(WaitView(), nullptr);
}

TEST_P(LoggerSettingsDb, WritesOnlyTheKindsInTheSet)
{
    fillProject();
    TIntegerList wells;
    wells.Add(1);
    wells.Add(3);
    LoggerSettings->LastDateUpdate(wells, {udtAnalysis});
    EXPECT_EQ(lastSample(1), "2020-06-01 09:30:00");
    EXPECT_EQ(lastLevel(1), "NULL");
    EXPECT_EQ(lastLevel(3), "2025-02-01 00:00:00");

    // udtRate has no date column of its own here; its presence in the set must neither stop nor
    // alter the level update.
    LoggerSettings->LastDateUpdate(wells, {udtLevel, udtRate});
    EXPECT_EQ(lastLevel(1), "2021-06-01 06:00:00");
    EXPECT_EQ(lastLevel(3), "2025-02-01 00:00:00");

    // Nothing asked for, or no wells: nothing changes.
    db->exec("update AQX_MSStamm set LetzteBeprobung=NULL, LetzteMessung=NULL where ID=1");
    // Both fields have just been emptied, so a write by either of the next two calls would show.
    // With the earlier dates still in place it could go unnoticed.
    LoggerSettings->LastDateUpdate(wells, TUpdateDatatypeSet{udtRate, udtWellDepth});
    LoggerSettings->LastDateUpdate(TIntegerList(), {udtAnalysis, udtLevel});
    EXPECT_EQ(lastSample(1), "NULL");
    EXPECT_EQ(lastLevel(1), "NULL");
}

TEST_P(LoggerSettingsDb, WorksFromItsOwnCollectedWells)
{
    // The import's own calling order: the list it filled is handed over.
    fillProject();
    LoggerSettings->AddWellID(3);
    LoggerSettings->AddWellID(1);
    // The sampling dates expected below rest on this call, since it puts udtAnalysis into the set;
    // only udtLevel is added by name.
    LoggerSettings->AddParamID(17);
    LoggerSettings->AddUpdateDataType(udtLevel);
    // The object receives its own list by reference. The update must read it without using it up,
    // unlike GetWellIDs_Part, or the later checks for "3,1" would find it empty.
    LoggerSettings->LastDateUpdate(*LoggerSettings->Well_IDs(), LoggerSettings->UpdateDatatypes());
    EXPECT_EQ(lastSample(1), "2020-06-01 09:30:00");
    EXPECT_EQ(lastSample(3), "2025-01-01 00:00:00");
    EXPECT_EQ(lastLevel(1), "2021-06-01 06:00:00");
    EXPECT_EQ(lastLevel(3), "2025-02-01 00:00:00");
    EXPECT_EQ(lastSample(5), "2000-01-01 00:00:00");
    // The lists stay for the derived-value update until they are cleared.
    EXPECT_EQ(LoggerSettings->Well_IDs()->CommaText(), "3,1");
    EXPECT_EQ(LoggerSettings->Param_IDs()->CommaText(), "17");
    LoggerSettings->ClearLists();
    EXPECT_EQ(LoggerSettings->Well_IDs()->Count(), 0);
}

TEST_P(LoggerSettingsDb, SingleDateStatements)
{
    addWell(1, "2019-01-01 00:00:00", "2019-01-01 00:00:00");
    // The cases run on one well and each starts from what the previous one stored, so their order
    // matters. As a TDateTime, 0.0 is 1899-12-30 and 1.0 is 1899-12-31. 1.5 is noon of that day: a
    // date, but earlier than the stored one.
    struct Case {
        TDateTime value;
        QString stored;
    } cases[] = {
        {EncodeDateTime(2023, 12, 31, 23, 59, 58), "2023-12-31 23:59:58"},
        {EncodeDate(2024, 2, 29), "2024-02-29 00:00:00"},
        {EncodeDate(2024, 2, 28), "2024-02-29 00:00:00"}, // never back
        {1.0, "2024-02-29 00:00:00"}, // 1899-12-31 and before are no date: nothing changes
        {0.0, "2024-02-29 00:00:00"},
        {1.5, "2024-02-29 00:00:00"},
    };
    for (const Case& c : cases) {
        LoggerSettings->SetLastSampleDate(1, c.value);
        LoggerSettings->SetLastLevelDate(1, c.value);
        EXPECT_EQ(lastSample(1), c.stored) << c.value;
        EXPECT_EQ(lastLevel(1), c.stored) << c.value;
    }
    // An empty field: 1.0 leaves it empty, anything after it is a date.
    addWell(2);
    LoggerSettings->SetLastSampleDate(2, 1.0);
    EXPECT_EQ(lastSample(2), "NULL");
    LoggerSettings->SetLastSampleDate(2, 1.5);
    EXPECT_EQ(lastSample(2), "1899-12-31 12:00:00");
}

// The update keeps the rule of every last-date writer: forward only.
TEST_P(LoggerSettingsDb, LastDatesMoveOnlyForward)
{
    addWell(1);
    addEvent(1, 1, "2024-06-12 10:30:00", "0");
    // The level is a day later than the sampling, so a date written into the wrong column would
    // not match the expected one.
    addLevel(10, 1, "2024-06-13 08:00:00", "2.5", "+");
    TIntegerList wells;
    wells.Add(1);
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2024-06-12 10:30:00"),
                                    [&] { EXPECT_TRUE(LoggerSettings->LastDateUpdate(wells, {udtAnalysis})); });
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteMessung"), QStringLiteral("2024-06-13 08:00:00"),
                                    [&] { EXPECT_TRUE(LoggerSettings->LastDateUpdate(wells, {udtLevel})); });
}

TEST_P(LoggerSettingsDb, FailuresReachTheCallerAndCloseTheWaitWindow)
{
    fillProject();
    TIntegerList wells;
    wells.Add(1);
    // A broken level query ends the run with its error.
    db->exec("drop table AQX_WStand");
    // The exception passes through the update, and the wait window must be closed on that way out
    // too.
    EXPECT_THROW(LoggerSettings->LastDateUpdate(wells, {udtAnalysis, udtLevel}), std::exception);
    EXPECT_EQ(WaitView(), nullptr);
    EXPECT_EQ(lastSample(1), "2020-06-01 09:30:00"); // the sampling dates came first

    // Without a connection the update refuses instead of crashing.
    dm.reset();
    EXPECT_EQ(LoggerSettings->Connection(), nullptr);
    EXPECT_THROW(LoggerSettings->LastDateUpdate(wells, {udtAnalysis}), EDatabaseError);
    EXPECT_EQ(WaitView(), nullptr);
}

// Sampling dates that cannot be read (neither query works): those wells keep
// their stored dates, the level dates are still written, and the answer says
// which wells were passed over and why instead of nothing.
TEST_P(LoggerSettingsDb, UnreadableSamplingDatesAreReported)
{
    fillProject();
    // The renamed column breaks the reading of sampling dates but leaves the level table intact.
    // Unlike a broken level query, which throws, this ends in a false return with the reason in
    // LastError.
    db->exec("alter table AQX_MeasDate rename column MessDatum to Datum");
    TIntegerList wells;
    wells.Add(1);
    wells.Add(3);
    EXPECT_FALSE(LoggerSettings->LastDateUpdate(wells, {udtAnalysis, udtLevel}));
    const QString error = LoggerSettings->LastError();
    // Only the start is compared, because the bracket holds the reason, whose wording can differ
    // between the databases. The ids appear in the order of the list passed in.
    EXPECT_TRUE(error.startsWith("Das letzte Probenahmedatum der Messstellen mit den IDs 1, 3 konnte nicht ermittelt "
                                 "werden ("))
        << error.toStdString();
    EXPECT_EQ(lastSample(1), "NULL");
    EXPECT_EQ(lastSample(3), "2025-01-01 00:00:00");
    EXPECT_EQ(lastLevel(1), "2021-06-01 06:00:00");
    EXPECT_EQ(lastLevel(3), "2025-02-01 00:00:00");
    EXPECT_EQ(WaitView(), nullptr);
}

// ---------------------------------------------------------------------------
// the stored logger settings

TEST_P(LoggerSettingsDb, StoresAndReadsTheSettingsText)
{
    TLoggerSettings s;
    EXPECT_FALSE(s.Save()); // without a connection nothing is written, and the answer says so
    EXPECT_EQ(s.LastError(), "Die Logger-Einstellungen konnten nicht gespeichert werden: keine Verbindung zur "
                             "Projektdatenbank");
    EXPECT_EQ(db->scalar("select count(*) from AQX_ProjectSettings where ID=-1"), "0");

    s.SetConnection(dm->conAQX);
    s.SetLoggerFormat("Diver");
    s.SetReductionMode(10);
    s.SetThreshold(0.25);
    s.SetWellNo(2);
    s.SetQuality("?");
    s.SaveParameterID("Druck", 17);
    // The apostrophe would end an ordinary SQL literal, so this unit also shows that Save gets
    // such a text into the column whole.
    s.SaveParameterUnit("Druck", "m'WS");
    s.SaveWellIDByWell("P 1", 4);
    EXPECT_TRUE(s.Save()); // first time: a new row
    EXPECT_EQ(db->scalar("select count(*) from AQX_ProjectSettings where ID=-1"), "1");
    // The text is an INI text with CR LF (shown escaped), numbers in the locale's notation.
    const QString stored = db->scalar("select ProjectSettings from AQX_ProjectSettings where ID=-1");
    EXPECT_TRUE(stored.contains("Threshold=0,25\\r\\n")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("[Units]\\r\\nDruck=m'WS")) << stored.toStdString();

    // A long text (many wells) survives the next load whole.
    for (int w = 1; w <= 200; ++w)
        s.SaveDepthByWellID(w, w + 0.5);
    s.SetReductionMode(11);
    s.SetMaxDaysDiff(3);
    EXPECT_TRUE(s.Save()); // second time: the row is updated
    // Counted without a condition on the ID, so a second row under any other ID would show as
    // well.
    EXPECT_EQ(db->scalar("select count(*) from AQX_ProjectSettings"), "1");
    // Makes sure the text really is long before it is loaded. The depth of well 200, 200 + 0.5 =
    // 200.5, is the last one the loop saves and is checked after the load.
    ASSERT_GT(db->scalar("select ProjectSettings from AQX_ProjectSettings where ID=-1").size(), 2000);

    TLoggerSettings loaded;
    loaded.Load(dm->conAQX);
    EXPECT_EQ(loaded.Connection(), dm->conAQX);
    EXPECT_EQ(loaded.LoggerFormat(), "Diver");
    EXPECT_EQ(loaded.ReductionMode(), 11);
    EXPECT_EQ(loaded.MaxDaysDiff(), 3);
    // The stored text still contains Threshold=0,25, but the mode is now 11, so a fresh object
    // keeps its 0.
    EXPECT_EQ(loaded.Threshold(), 0); // only read for mode 10
    EXPECT_EQ(loaded.WellNo(), 2);
    EXPECT_EQ(loaded.Quality(), "?");
    // Names are found regardless of case: "druck" reaches the entry saved as "Druck". An unknown
    // name, like "P 2" below, gives 0.
    EXPECT_EQ(loaded.GetParameterID("druck"), 17);
    EXPECT_EQ(loaded.GetParameterUnit("Druck"), "m'WS");
    EXPECT_EQ(loaded.GetWellIDFromWell("P 1"), 4);
    EXPECT_EQ(loaded.GetWellIDFromWell("P 2"), 0);
    EXPECT_EQ(loaded.GetDepthFromWellID(200), 200.5);

    // Mode 10 reads the threshold, and a project without settings gives the defaults.
    db->exec("update AQX_ProjectSettings set ProjectSettings='[Settings]\r\nReductionMode=10\r\nThreshold=1,5\r\n"
             "MaxDaysDiff=9\r\n' where ID=-1");
    loaded.Load(dm->conAQX);
    EXPECT_EQ(loaded.ReductionMode(), 10);
    EXPECT_EQ(loaded.Threshold(), 1.5);
    EXPECT_EQ(loaded.MaxDaysDiff(), 3); // not read for mode 10: the value stays
    // The new text has no quality, so the default "+" replaces the "?" loaded before. Parameter
    // ids from the earlier text are gone too: a load replaces the keys and does not merge them.
    EXPECT_EQ(loaded.Quality(), "+");
    EXPECT_EQ(loaded.GetParameterID("Druck"), 0);
    db->exec("delete from AQX_ProjectSettings");
    loaded.Load(dm->conAQX);
    EXPECT_EQ(loaded.ReductionMode(), -1);
    EXPECT_EQ(loaded.LoggerFormat(), "");
    EXPECT_EQ(loaded.WellNo(), 0);
}

// A settings text the database refuses is not stored, and the answer says why.
TEST_P(LoggerSettingsDb, RefusedSettingsTextIsReported)
{
    // The condition 1 = 1 holds for every row. INSERT is the statement to refuse because the table
    // is empty and a first Save adds a row.
    db->refuse("logger_refuse", "AQX_ProjectSettings", "INSERT", "1 = 1");
    TLoggerSettings s;
    s.SetConnection(dm->conAQX);
    s.SetLoggerFormat("Diver");
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(s.LastError().startsWith("Die Logger-Einstellungen konnten nicht gespeichert werden (")
                && s.LastError().contains("refused"))
        << s.LastError().toStdString();
    EXPECT_EQ(db->scalar("select count(*) from AQX_ProjectSettings"), "0");
}

TEST(LoggerSettingsKeys, PerFileAndPerWellValues)
{
    TLoggerSettings s;
    s.SetLoggerFormat("Alt");
    s.SaveFormatByFilename("p1.csv", "Diver");
    s.SaveFormatByFilename("p1.csv", "Levelogger"); // replaced, not doubled
    EXPECT_EQ(s.IniFile()->ReadSectionValues("Formats"), QStringList({"p1.csv=Levelogger"}));
    // The format is looked up by the bare file name, with either kind of slash. The last case
    // depends on the ones before it: "Levelogger" is simply still current, while "Alt" was
    // replaced by the first case.
    struct Case {
        QString file;
        QString format;
    } cases[] = {
        {"C:\\Daten\\p1.csv", "Levelogger"},
        {"/daten/logger/p1.csv", "Levelogger"},
        {"p2.csv", "Levelogger"}, // no format stored: the current one stays
    };
    for (const Case& c : cases) {
        s.SetDataFilename(c.file);
        EXPECT_EQ(s.DataFilename(), c.file);
        EXPECT_EQ(s.LoggerFormat(), c.format) << c.file.toStdString();
    }
    s.SaveWellIDByFilename("C:\\Daten\\p1.csv", 8);
    EXPECT_EQ(s.GetWellIDFromFilename("c:\\daten\\P1.CSV"), 8);

    s.SetReductionMode(5);
    s.SaveReductionModeForWellID(3, "Druck", 12);
    s.SaveEndRangeByWellID(3, "45123,5", "Druck");
    // Written straight into the INI text, because these stand for entries that cannot be read as
    // numbers. A missing mode falls back to the current 5, whereas an unreadable one gives 0.
    s.IniFile()->WriteString("Well_4", "ReductionMode_Druck", "zwölf");
    s.IniFile()->WriteString("Well_4", "EndRange_Druck", "gestern");
    EXPECT_EQ(s.GetReductionModeFromWellID(3, "Druck"), 12);
    EXPECT_EQ(s.GetReductionModeFromWellID(3, "Temp"), 5); // none stored: the current mode
    EXPECT_EQ(s.GetReductionModeFromWellID(4, "Druck"), 0); // no integer
    EXPECT_EQ(s.GetEndRangeByWellID(3, "Druck"), 45123.5);
    EXPECT_EQ(s.GetEndRangeByWellID(3, "Temp"), 0);
    EXPECT_EQ(s.GetEndRangeByWellID(4, "Druck"), 0);
    s.SaveDepthByWellID(3, 12.75);
    EXPECT_EQ(s.IniFile()->ReadString("Well_3", "Depth", ""), "12,75");
}

TEST_P(LoggerSettingsDb, SensorDepthFromTheWellTheSensorOrTheSettings)
{
    db->exec("insert into AQX_MSStamm (ID, KennNr, SamplingDepth) values (1, 'A', 7.5)");
    db->exec("insert into AQX_MSStamm (ID, KennNr) values (2, 'B')");
    db->exec("insert into AQX_MSStamm (ID, KennNr) values (3, 'C')");
    db->exec("insert into AQX_MSStamm (ID, KennNr) values (4, 'D')");
    db->exec("insert into AQX_SensorDepth (Well_ID, SensorDepth, SensorDate) values (1, 9, '2020-01-01 00:00:00')");
    db->exec("insert into AQX_SensorDepth (Well_ID, SensorDepth, SensorDate) values (2, 3.25, '2020-01-01 00:00:00')");
    db->exec("insert into AQX_SensorDepth (Well_ID, SensorDepth, SensorDate) values (2, 4.5, '2022-01-01 00:00:00')");
    // Inserted last but dated between the other two, so the choice has to go by SensorDate and not
    // by the order of the rows.
    db->exec("insert into AQX_SensorDepth (Well_ID, SensorDepth, SensorDate) values (2, 1, '2021-01-01 00:00:00')");
    LoggerSettings->SaveDepthByWellID(2, 99);
    LoggerSettings->SaveDepthByWellID(3, 6.125);
    // One well per source, in order of precedence: the well's own 7.5 beats the sensor's 9, the
    // newest sensor depth 4.5 beats the saved 99, the saved 6.125 serves where neither exists, and
    // 0 means nothing was found. The values are exact in binary, so comparing doubles for equality
    // works.
    const double expected[] = {7.5, 4.5, 6.125, 0};
    for (int w = 1; w <= 4; ++w)
        EXPECT_EQ(LoggerSettings->GetDepthFromWellID(w), expected[w - 1]) << w;
}

TEST_P(LoggerSettingsDb, CountsDataPerWell)
{
    for (int w : {1, 2, 3})
        addWell(w);
    db->exec("update AQX_MSStamm set Cnt_Levels=77, Cnt_Samples=77, Cnt_Rates=77, Cnt_Files=77");
    // Well 1: two levels, samples with analyses of media 0 and 3, one of
    // medium 1 and one without analyses (neither counts), a rate, a document.
    addLevel(1, 1, "2020-01-01 00:00:00", "1", "+");
    // Has no value and is marked invalid, yet it counts as a level. The counts are wider than the
    // date update, which passes over such rows.
    addLevel(2, 1, "2020-01-02 00:00:00", "NULL", "-");
    addEvent(1, 1, "2020-01-01 00:00:00", "0");
    addEvent(2, 1, "2020-01-02 00:00:00", "3");
    addEvent(3, 1, "2020-01-03 00:00:00", "1");
    addEvent(4, 1, "2020-01-04 00:00:00", "0");
    for (int e : {1, 2, 3})
        db->exec(QStringLiteral("insert into AQX_Analysen (DatumID, ParameterID, Messwert) values (%1, 5, 1)").arg(e));
    db->exec("insert into AQX_Rates (MesstellenID, Datum1, QWert) values (1, '2020-01-01 00:00:00', 3)");
    db->exec("insert into AQX_Graphics (ID, Well_ID) values (1, 1)");

    TIntegerList wells;
    wells.Add(1);
    wells.Add(2);
    // The set limits levels, samples and rates, so the last two keep their 77. The documents are
    // counted although nothing in the set asks for them.
    LoggerSettings->CalculateDataCount(&wells, {udtLevel});
    const QString cols = "select Cnt_Levels, Cnt_Samples, Cnt_Rates, Cnt_Files from AQX_MSStamm where ID=%1";
    EXPECT_EQ(db->query(cols.arg(1)), QList<QStringList>({{"2", "77", "77", "1"}}));
    EXPECT_EQ(db->query(cols.arg(2)), QList<QStringList>({{"0", "77", "77", "0"}}));

    TLoggerSettings::UpdateDataCount(&wells);
    // The two samples are events 1 and 2. Event 3 has an analysis but medium 1, and event 4 has a
    // fitting medium but no analysis.
    EXPECT_EQ(db->query(cols.arg(1)), QList<QStringList>({{"2", "2", "1", "1"}}));
    EXPECT_EQ(db->query(cols.arg(2)), QList<QStringList>({{"0", "0", "0", "0"}}));
    EXPECT_EQ(db->query(cols.arg(3)), QList<QStringList>({{"77", "77", "77", "77"}})); // not listed

    // An empty list does nothing; no list counts every well.
    const TIntegerList none;
    TLoggerSettings::UpdateDataCount(&none);
    EXPECT_EQ(db->query(cols.arg(3)), QList<QStringList>({{"77", "77", "77", "77"}}));
    EXPECT_TRUE(TLoggerSettings::UpdateDataCount(nullptr));
    EXPECT_EQ(db->query(cols.arg(3)), QList<QStringList>({{"0", "0", "0", "0"}}));
    EXPECT_EQ(WaitView(), nullptr);

    // Counts the database refuses for one well: the others are written, the
    // answer names the well.
    db->exec("update AQX_MSStamm set Cnt_Levels=77, Cnt_Samples=77, Cnt_Rates=77, Cnt_Files=77");
    // Set up only after the 77s are written, since that update touches well 2 and would itself be
    // refused.
    db->refuse("count_refuse", "AQX_MSStamm", "UPDATE", "new.ID = 2");
    EXPECT_FALSE(TLoggerSettings::UpdateDataCount(&wells));
    // The function is static, so its error text is read from the global object.
    const QString error = LoggerSettings->LastError();
    EXPECT_TRUE(error.startsWith("Die Anzahlen der Messstelle mit der ID 2 konnten nicht geschrieben werden (")
                && error.contains("refused"))
        << error.toStdString();
    // One refused well must not undo the counts of another: well 1 has its new numbers while well
    // 2 still shows 77.
    EXPECT_EQ(db->query(cols.arg(1)), QList<QStringList>({{"2", "2", "1", "1"}}));
    EXPECT_EQ(db->query(cols.arg(2)), QList<QStringList>({{"77", "77", "77", "77"}}));
    EXPECT_EQ(WaitView(), nullptr);
}

// Runs every TEST_P of the fixture once per database kind, with DbKindName forming the suffix of
// the test name. The plain TEST cases need no project database and run once.
INSTANTIATE_TEST_SUITE_P(Db, LoggerSettingsDb, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
