#pragma once
// Reader of the Lufa laboratory file: a header line, then one sample per line,
// fields separated by ";" and counted from 1:
//   2 sampling date and time (settings' short date form, optional time),
//   5 the laboratory's well key,
//   8.. value groups of four fields: parameter key, value, unit, one more
//       field that is not read.
// A value group counts only when all four of its fields exist. Quotes around
// fields stay, except the double quotes the value cleaning removes. The
// reader only reads: mapping and writing belong to the Lufa import.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>
#include <QStringList>

class TImportFile;

struct TLufaValueGroup {
    QString ParamKey;
    QString ValueText; // as in the file
    QString UnitKey;
};

struct TLufaRecord {
    // The line as every message of the Lufa import names it: its index in
    // the file, the header line being 0 (the count of "Error in line").
    int LineIndex = 0;
    QString DateText;     // field 2
    bool DateValid = false;
    TDateTime Date = 0;
    QString WellKey;      // field 5
    QList<TLufaValueGroup> Groups;
    // Why the line cannot be imported (empty when it can), without prefix.
    QString Problem;
    // A last value group that lacks some of its fields but holds text (a
    // line cut short): it is not imported, and this says so, without prefix.
    QString GroupProblem;
};

class TLufaReader {
public:
    static constexpr QChar Separator = u';';
    static constexpr int DateField = 2;
    static constexpr int WellField = 5;
    static constexpr int FirstGroupField = 8;
    static constexpr int GroupWidth = 4;

    // One record per data line (every line after the first). Lines that are
    // empty or hold only blanks carry no sample and give no record.
    static QList<TLufaRecord> Read(const TImportFile& file);
    static QList<TLufaRecord> Read(const QStringList& lines);
    // The record of one data line.
    static TLufaRecord ReadLine(const QString& line, int lineIndex);
    // The value text as a special-value marker is written in a relation
    // workbook: double quotes removed, blanks around it trimmed. Markers such
    // as "<NG" or "n.n." do not survive the cleaning above unchanged.
    static QString MarkerText(const QString& valueText);
};
