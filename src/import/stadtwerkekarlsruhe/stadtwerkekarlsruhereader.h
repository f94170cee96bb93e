#pragma once
// Reader of the Stadtwerke Karlsruhe laboratory file: semicolon-separated
// lines without header, double quotes removed, fields counted from 1. The
// lines of one sample share field 1 (the sample number): the first of them
// is the sample line, the ones that follow are its value lines.
//   sample line: 1 sample number, 2 sampling date "yyyymmddhhnn",
//                3 the laboratory's well key, 4 sampler
//   value line:  1 sample number, 2 parameter name, 3 value, 4 unit,
//                5 detection limit
// A line that differs in field 1 from the line before it (the first line
// always) is a sample line, whatever it holds: a first line of column titles
// is one too, and so is a line whose date does not convert (the import
// names it, and its value lines go with it). Blank lines carry nothing and
// neither start nor end a sample. The reader only reads: mapping, checking
// and writing belong to the import.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>
#include <QStringList>

class TImportFile;

struct TKarlsruheValue {
    int LineIndex = 0;     // index in the file, the first line being 0
    QString ParamName;     // field 2, trimmed
    QString ValueText;     // field 3, trimmed
    QString UnitKey;       // field 4, trimmed
    QString DetectLimit;   // field 5, trimmed
};

struct TKarlsruheSample {
    int LineIndex = 0;
    QString SampleNo;      // field 1, trimmed, at most 20 characters
    QString DateText;      // field 2, trimmed
    TDateTime Date = 0;    // 0 when the date text does not convert
    QString WellKey;       // field 3, trimmed
    QString Sampler;       // field 4, trimmed, at most 20 characters
    QList<TKarlsruheValue> Values;
};

class TKarlsruheReader {
public:
    static constexpr QChar Separator = u';';
    static constexpr int SampleNoLength = 20;
    static constexpr int SamplerLength = 20;

    static QList<TKarlsruheSample> Read(const TImportFile& file);
    static QList<TKarlsruheSample> Read(const QStringList& lines);
    // "yyyymmddhhnn": the first twelve characters must be digits giving a
    // valid date and time; 0 otherwise.
    static TDateTime ParseDate(const QString& text);
    // Field n (from 1) of a line whose double quotes are removed.
    static QString Field(const QString& line, int n);
};
