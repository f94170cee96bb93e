// The stopwatch's log and elapsed-time text.
#include "lib/stopwatch.h"
#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Fixes the wall clock so that log lines and file names can be compared as whole texts. Elapsed
// time does not come from this clock: the lap test below still measures a real sleep of 20 ms
// while it stands still.
class StopWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetNowProvider([] { return EncodeDateTime(2024, 5, 6, 7, 8, 9, 45); });
    }
    void TearDown() override { SetNowProvider(nullptr); }
};

TEST_F(StopWatchTest, ElapsedText)
{
    // 90061500 ms is 86400000 + 3600000 + 60000 + 1500, hence one day, 01:01:01 and 500 ms.
    EXPECT_EQ(TCvnStopWatch::ElapsedText(90061500), "1 days, 01:01:01.500");
    EXPECT_EQ(TCvnStopWatch::ElapsedText(2500), "0 days, 00:00:02.500");
    // The milliseconds carry no leading zeros, so ".5" means 5 ms here and not half a second.
    EXPECT_EQ(TCvnStopWatch::ElapsedText(2005), "0 days, 00:00:02.5");
    EXPECT_EQ(TCvnStopWatch::ElapsedText(0), "0 days, 00:00:00.0");
}

TEST_F(StopWatchTest, LogLinesAndCounts)
{
    TCvnStopWatch watch;
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_TRUE(watch.IsHighResolution());
    watch.Start("Beginn");
    EXPECT_TRUE(watch.IsRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    watch.SaveLapTime("Runde");
    const int64_t lap = watch.ElapsedMilliseconds();
    EXPECT_GE(lap, 20);
    watch.Stop();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_GE(watch.ElapsedMilliseconds(), lap); // updated without a line
    // Start and SaveLapTime gave a text and so a line each; Stop without a text adds none.
    ASSERT_EQ(watch.LogList().Count(), 2);
    EXPECT_EQ(watch.LogList()[0], "2024-05-06 07:08:09.45: Beginn");
    EXPECT_TRUE(QRegularExpression("^2024-05-06 07:08:09\\.45: Runde \\(\\d+ ms\\)$").match(watch.LogList()[1]).hasMatch())
        << watch.LogList()[1].toStdString();
    EXPECT_EQ(watch.ElapsedTicks() * 1000 / watch.Frequency(), watch.ElapsedMilliseconds());
}

TEST_F(StopWatchTest, SavesOnlyWithFolderAndLines)
{
    QTemporaryDir dir;
    TCvnStopWatch watch(true);
    watch.SaveToFile(); // no folder
    watch.SetDirectory(dir.filePath("fehlt"));
    watch.SaveLapTime("x");
    watch.SaveToFile(); // missing folder
    // The line "x" is still there: a save that finds no folder leaves the log as it was.
    EXPECT_EQ(watch.LogList().Count(), 1);
    watch.SetDirectory(dir.path());
    watch.LogList().Clear();
    watch.SaveToFile(); // empty log
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    watch.SetAutoSave(true);
    watch.Start(QString::fromUtf8("Größen"));
    watch.Stop("Ende");
    // Auto save writes the file at Stop after the closing line was added, which is why the file
    // holds two lines while the log is empty.
    EXPECT_EQ(watch.LogList().Count(), 0);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // In the file name the milliseconds are padded to three digits (045), unlike the ".45" in the
    // log lines.
    ASSERT_EQ(files, QStringList{"StopWatch_2024_05_06_070809_045.txt"});
    const QStringList lines = ansitext::readLines(dir.filePath(files[0]));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString::fromUtf8("2024-05-06 07:08:09.45: Größen"));
}

TEST_F(StopWatchTest, AutoClearEmptiesAtStartAndStop)
{
    TCvnStopWatch watch;
    watch.SetAutoClear(true);
    watch.LogList().Add("alt");
    watch.Start("neu");
    // Clearing comes before the start line is added; the other way round "neu" would be lost
    // together with "alt".
    EXPECT_EQ(watch.LogList().toQStringList(), QStringList{"2024-05-06 07:08:09.45: neu"});
    watch.Stop("Ende");
    EXPECT_EQ(watch.LogList().Count(), 0);
    watch.Reset();
    // Reset sets a stopped watch running again.
    EXPECT_TRUE(watch.IsRunning());
}

} // namespace
