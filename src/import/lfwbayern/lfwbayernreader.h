#pragma once
// Reader of the LfW Bayern data-exchange file (".mng", ".wva", ".dpn"): a
// fixed header whose first line holds "/DATENAUSTAUSCH" and whose line 12
// names the laboratory between its first and second ":", then a data block
// after the line starting "<DATEI:DATEN:ASC:" up to the next line starting
// "<". In the block, a line starting "P" is a sample line (tab-separated,
// fields from 1: 2 sample number, 3 sample kind code, 4 date, 5 time as
// "minutes:hours", 7 LfW-Objektkennzahl, 8 well name). The lines after a
// sample line that start "W" are its values (2 parameter number, 4 flag,
// 5 value); "B" lines and empty lines are passed over, any other line ends
// the sample; the reader names that line and any "W" line of the block that
// belongs to no sample. The reader only reads: mapping and writing belong to the
// import.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>
#include <QStringList>

class TImportFile;

struct TLfwBayernValue {
    int LineIndex = 0;  // index in the file, the first line being 0
    QString ParamNo;    // field 2, trimmed
    QString Flag;       // field 4, trimmed
    QString ValueText;  // field 5, trimmed
};

struct TLfwBayernSample {
    int LineIndex = 0;
    QString SampleNo;   // field 2
    QString KindCode;   // field 3
    QString DateText;   // field 4
    QString TimeText;   // field 5
    TDateTime Date = 0; // 0 when field 4 is no date; with the time of field 5
    bool TimeUnreadable = false; // field 5 holds no time of the day: midnight
    QString WellKey;    // field 7
    QString WellName;   // field 8
    QList<TLfwBayernValue> Values;
};

struct TLfwBayernFile {
    bool Valid = false; // the first line holds "/DATENAUSTAUSCH"
    QString Lab;        // from line 12, at most 50 characters
    QList<TLfwBayernSample> Samples;
    // What of the file is not imported, "Zeile %d: ..." each: a line that
    // ends a sample before all its values, the values it cut off.
    QStringList Problems;
    // Line 12 names no laboratory: the samples are written without one.
    QString LabHint;
};

class TLfwBayernReader {
public:
    static constexpr int LabLength = 50;

    static TLfwBayernFile Read(const TImportFile& file);
    static TLfwBayernFile Read(const QStringList& lines);
    // Field n (from 1) of a tab-separated line, trimmed.
    static QString Field(const QString& line, int n);
    // The date of field 4 ("dd.mm.yyyy") with the time of field 5
    // ("minutes:hours"); a time whose parts are no integers or no time of the
    // day leaves midnight and sets timeUnreadable; 0 when the date is no date.
    static TDateTime ParseDate(const QString& dateText, const QString& timeText, bool* timeUnreadable = nullptr);
    // "Probenart" of a sample kind code; an unknown code stays as it is.
    static QString SampleKind(const QString& code);
};
