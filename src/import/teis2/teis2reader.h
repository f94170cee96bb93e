#pragma once
// Reader of the TEIS version 2 file: fixed columns, positions counted from 1.
//   "PRO" record (a sample): 4-13 the well key, 14-21 the sampling date in
//         the settings' short date form ("DD.MM.YY" as the agency writes it);
//   "PPA" record (a value or an organoleptic finding of the sample before
//         it): 4-8 the parameter key, 9 to the end the value text.
// Other lines are passed over. The reader only reads: mapping and writing
// belong to the TEIS 2 import.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>
#include <QStringList>

class TImportFile;

struct TTeis2Record {
    enum Kind { Sample, Value };
    Kind Type = Sample;
    int LineNumber = 0;   // line number in the file (from 1)
    // Sample:
    QString WellKey;      // positions 4-13, trailing blanks cut
    QString DateText;     // positions 14-21
    bool DateValid = false;
    TDateTime Date = 0;
    // Value:
    QString Key;          // positions 4-8, trimmed
    QString ValueText;    // positions 9 to the end, trimmed
};

class TTeis2Reader {
public:
    // The records of the "PRO" and "PPA" lines in the file's order.
    static QList<TTeis2Record> Read(const TImportFile& file);
    static QList<TTeis2Record> Read(const QStringList& lines);
};
