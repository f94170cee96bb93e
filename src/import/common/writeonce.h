#pragma once
// Writes that a second import of the same file must not repeat:
//   - a water level, left out when the well already has one within 10
//     seconds of the date (or at the same time, as a format asks),
//   - a memo of a sampling event, left out when the event already has the
//     same text under the same memo type.

#include "platform/rtl/sysutils.h"

#include <QString>

class TADOConnection;
class TDM;

enum class TWriteOutcome { Written, Exists, Failed };

struct TLevelRow {
    int WellID = 0;
    TDateTime Date = 0;
    double Level = 0;
    QString Quality = QStringLiteral("+");
    int CommentID = -1; // a level comment (AQX_LevelComments) to link, when >= 1
    bool BelowMeasuringPoint = true; // BezugMP "Y": a depth; "N": a height
    int ToleranceSeconds = 10;       // 0: only a level at the same time counts
};

// Writes the level (by default a depth below the measuring point) and links
// its comment. error receives the database's message when the level could
// not be written; commentFailed tells that the level was written but its
// comment link was refused.
TWriteOutcome WriteLevelOnce(TDM& dm, const TLevelRow& row, QString* error = nullptr, bool* commentFailed = nullptr);

// The sampling event holds the memo text (exactly) under the memo type. A
// failed query raises.
bool MemoExists(TADOConnection* connection, int eventID, int memoType, const QString& text);

// Stores the memo through the data module unless the event holds it already.
// error receives the database's message when the memo could not be stored.
TWriteOutcome SaveMemoOnce(TDM& dm, int wellID, int eventID, int memoType, const QString& text,
                           QString* error = nullptr);
