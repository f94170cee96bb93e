#pragma once
// The exchange file of the Niedersachsen drinking-water database: a
// pipe-separated text of samples. A sample begins with a header record
// ("1|E|", possibly continued over several physical lines), then the
// material record ("2|MATW|", field 6 the sample description), the value
// records (one analysis each) and the closing record ("3|"). Fields are
// counted from 1 and trimmed of blanks; record tags are compared ignoring
// case. The reader never touches the database.

#include "import/common/importfile.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TNiWaDaBValueLine {
    int LineIndex = 0;       // index in the file (line number - 1)
    QString ParamKey;        // field 2
    QString ValueText;       // field 6, as written
    QString Qualifier;       // field 7
    QString MethodKey;       // field 9
};

struct TNiWaDaBSample {
    int HeaderIndex = 0;     // index of the header line
    int MaterialIndex = -1;  // index of the material line, -1 without one
    QString HeaderText;      // the header joined over its physical lines
    QString Description;     // field 6 of the material line, first 85 characters
    QList<TNiWaDaBValueLine> Values;

    // Field n (from 1) of the joined header, trimmed.
    QString Field(int n) const;
    // The widths of the sample number and the sampler (ProbenNr and
    // ProbenNehmer, widened to them before the run); the writer cuts them
    // again as the database counts the characters.
    static constexpr int SampleNoWidth = 30;
    static constexpr int SamplerWidth = 40;
    QString SampleNo() const { return Field(3).left(SampleNoWidth); }
    QString WellName() const { return Field(14); }
    QString WellNo() const { return Field(16); }
    // "street, postcode town", built also from empty parts.
    QString Address() const;
    QString DateText() const { return Field(22); }
    QString Sampler() const { return Field(23).left(SamplerWidth); }
    // The description with the supplement of field 24 ("desc [supplement]").
    QString FullDescription() const;
    // The fields of the joined header.
    int FieldCount() const;
    // The header ends before its date field (a file cut short in it):
    // nothing of the sample can be imported.
    bool Cut() const;
};

class TNiWaDaBReader {
public:
    // The fields a header holds at least: up to the sampling date.
    static constexpr int HeaderFields = 22;

    static bool IsHeader(const QString& line);
    static bool IsMaterial(const QString& line);
    static bool IsClosing(const QString& line);
    // The file starts with a header record.
    static bool IsNiWaDaBFile(const TImportFile& file);
    // The indexes of the header lines.
    static QList<int> IndexSamples(const TImportFile& file);
    // The sample whose header is at headerIndex. The header ends at the
    // material line; a sample's records end at its closing line or at the
    // next header, so a missing material or closing record never lets one
    // sample take the header or values of the next.
    static TNiWaDaBSample ReadSample(const TImportFile& file, int headerIndex);
    // The characters of a value text a number can be read from: digits,
    // ".", ",", "-", "<" and ">".
    static QString FilterValueChars(const QString& text);
};
