#pragma once
// The wells' last sampling and last level dates after an import. A run notes
// the date of every event or level it writes or finds already stored; at
// the end each well's field
// moves to the latest noted date, and only forward: a file of older data
// never sets a well's last date back.

#include "platform/rtl/sysutils.h"

#include <QHash>

class TDM;

class TLatestDates {
public:
    void NoteSampling(int wellID, TDateTime date);
    void NoteLevel(int wellID, TDateTime date);
    // Writes the noted dates (AQX_MSStamm LetzteBeprobung, LetzteMessung)
    // and forgets them.
    void Write(TDM& dm);

private:
    QHash<int, TDateTime> FSampling;
    QHash<int, TDateTime> FLevel;
};
