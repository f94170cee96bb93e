/*
 * Measures time as the difference of two steady clock readings and logs steps under wall-clock
 * stamps. Start sets both readings alike, and SaveLapTime and Stop move only the second, so
 * elapsed values reach up to the last lap or stop, not up to now. Stop is a last lap followed by
 * the optional save and clear.
 */
#include "lib/stopwatch.h"

#include "platform/rtl/sysutils.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>

TCvnStopWatch::TCvnStopWatch(bool startOnCreate)
{
    using period = std::chrono::steady_clock::period;
    // Ticks per second: a period of 1/1000000000 gives 1000000000.
    fFrequency = int64_t(period::den / period::num);
    fIsHighResolution = fFrequency > 1000;
    if (startOnCreate)
        Start();
}

int64_t TCvnStopWatch::counter()
{
    return int64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

QString TCvnStopWatch::timeStamp()
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.z"), Now());
}

void TCvnStopWatch::Start(const QString& text)
{
    if (fAutoClear)
        fLogList.Clear();
    if (!text.isEmpty())
        fLogList.Add(QStringLiteral("%1: %2").arg(timeStamp(), text));
    fStartCount = counter();
    fStopCount = fStartCount;
    fIsRunning = true;
}

void TCvnStopWatch::SaveLapTime(const QString& text)
{
    fStopCount = counter();
    if (!text.isEmpty())
        fLogList.Add(QStringLiteral("%1: %2 (%3 ms)").arg(timeStamp(), text, QString::number(ElapsedMilliseconds())));
}

void TCvnStopWatch::Stop(const QString& text)
{
    // The lap comes before the save, so its line is in the written file.
    SaveLapTime(text);
    if (fAutoSave)
        SaveToFile();
    if (fAutoClear)
        fLogList.Clear();
    fIsRunning = false;
}

void TCvnStopWatch::SaveToFile()
{
    // A refused save keeps the log lines.
    if (FOutDir.isEmpty() || !QFileInfo(FOutDir).isDir() || fLogList.IsEmpty())
        return;
    const QString name = QStringLiteral("StopWatch_") +
                         FormatDateTime(QStringLiteral("yyyy_mm_dd_hhnnss_zzz"), Now()) + QStringLiteral(".txt");
    fLogList.SaveToFile(QDir(FOutDir).filePath(name));
    fLogList.Clear();
}

void TCvnStopWatch::Reset()
{
    // A full Stop, so AutoSave writes the log here too.
    Stop();
    Start();
}

int64_t TCvnStopWatch::ElapsedMilliseconds() const
{
    // Through 128 bits: nanosecond ticks times 1000 overflow after 106 days.
    return int64_t(__int128(ElapsedTicks()) * 1000 / fFrequency);
}

QString TCvnStopWatch::ElapsedText(int64_t milliseconds)
{
    // 90000000 ms give 1 day and a rest of 3600000 ms, passed on as 1/24 of a day.
    const int64_t days = milliseconds / 86400000;
    const int64_t rest = milliseconds % 86400000;
    return QStringLiteral("%1 days, %2")
        .arg(days)
        .arg(FormatDateTime(QStringLiteral("hh:nn:ss.z"), double(rest) / 86400000.0));
}

QString TCvnStopWatch::Elapsed() const
{
    return ElapsedText(ElapsedMilliseconds());
}
