#pragma once
// Reader of the ADIS exchange file, version 3.1: tab-separated lines, fields
// counted from 1, the record tag at the start of the line (letter case
// ignored). The first line names the version ("VER", "ADIS", "3.1"); after it
//   PNS  a sampling site: 2 key (20 characters), 4 to 7 its text,
//   PRO  a sampling: 2 well key, 3 date "yyyy-mm-dd[ hh:nn:ss]", 4 laboratory,
//   PPA  a value of the nearest sampling above it: 2 parameter key, 3 flag
//        (">" not to import, "<" below the detection limit), 4 value text.
// Value records before the first sampling belong to none and are not read.
// The reader only reads: mapping and writing belong to the ADIS import.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>
#include <QStringList>

class TImportFile;

struct TADISValue {
    int LineNumber = 0;
    QString ParamKey;
    QString Flag;
    QString ValueText;
};

struct TADISSampling {
    int LineIndex = 0;  // index in the file, the version line being 0
    int LineNumber = 0; // LineIndex + 1
    QString WellKey;
    QString DateField;  // field 3, trimmed
    QString Lab;
    QList<TADISValue> Values;
};

struct TADISSite {
    QString Key;         // first 20 characters of field 2
    QString Designation; // first DesignationLength characters of the site text
    QString Description; // first DescriptionLength characters of the site text
    // A new well's Bezeichnung and Lage; the writer cuts them again as the
    // database counts the characters.
    static constexpr int DesignationLength = 50;
    static constexpr int DescriptionLength = 100;
};

struct TADISFile {
    bool Valid = false; // the first line names version 3.1
    QList<TADISSampling> Samplings;
    QList<TADISSite> Sites;
    // The site of a key (letter case ignored); nullptr when there is none.
    const TADISSite* FindSite(const QString& key) const;
};

class TADISReader {
public:
    static constexpr QChar Separator = u'\t';

    // The line holds "VER", "ADIS" and "3.1" in a row, separated by tabs.
    static bool IsVersionLine(const QString& line);
    static TADISFile Read(const TImportFile& file);
    static TADISFile Read(const QStringList& lines);
    // The sampling date of field 3: "yyyy-mm-dd" at its start, then after a
    // blank an optional time "hh:nn:ss", "h:nn:ss", "hh:nn" or "h:nn". A time
    // text that cannot be read leaves midnight and sets timeUnreadable.
    // False when the date is none.
    static bool ParseDate(const QString& field, TDateTime& value, bool* timeUnreadable = nullptr);
    // The time of field 3 is 24:00 (with or without ":00" seconds), which
    // ParseDate reads as 00:00 of the next day.
    static bool TimeIsEndOfDay(const QString& field);
};
