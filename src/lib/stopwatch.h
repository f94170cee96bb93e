#pragma once
// Measures elapsed time with the monotonic clock and keeps a text log of
// timed steps that it can write to a file.

#include "lib/stringlist.h"

#include <QString>
#include <cstdint>

class TCvnStopWatch {
public:
    explicit TCvnStopWatch(bool startOnCreate = false);
    ~TCvnStopWatch() = default;
    static void Free(TCvnStopWatch* watch) { delete watch; }

    // Start: with AutoClear empties the log; a text adds "<time>: <text>".
    void Start(const QString& text = QString());
    // Lap: takes the stop count; a text adds "<time>: <text> (<ms> ms)".
    void SaveLapTime(const QString& text = QString());
    // SaveLapTime, then SaveToFile with AutoSave, an empty log with AutoClear.
    void Stop(const QString& text = QString());
    // Writes the log to Directory/StopWatch_<time>.txt and empties it; does
    // nothing without a directory that exists or with an empty log.
    void SaveToFile();
    void Reset();

    bool IsRunning() const { return fIsRunning; }
    bool IsHighResolution() const { return fIsHighResolution; }
    int64_t Frequency() const { return fFrequency; }
    int64_t ElapsedTicks() const { return fStopCount - fStartCount; }
    int64_t ElapsedMilliseconds() const;
    // "<days> days, hh:nn:ss.z"
    QString Elapsed() const;
    static QString ElapsedText(int64_t milliseconds);

    TStringList& LogList() { return fLogList; }
    const TStringList& LogList() const { return fLogList; }
    bool AutoSave() const { return fAutoSave; }
    void SetAutoSave(bool value) { fAutoSave = value; }
    bool AutoClear() const { return fAutoClear; }
    void SetAutoClear(bool value) { fAutoClear = value; }
    QString Directory() const { return FOutDir; }
    void SetDirectory(const QString& dir) { FOutDir = dir; }

private:
    static int64_t counter();
    static QString timeStamp();

    int64_t fFrequency;
    bool fIsRunning = false;
    bool fIsHighResolution;
    int64_t fStartCount = 0;
    int64_t fStopCount = 0;
    TStringList fLogList;
    bool fAutoSave = false;
    bool fAutoClear = false;
    QString FOutDir;
};
