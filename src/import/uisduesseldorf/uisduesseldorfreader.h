#pragma once
// Reader of the two fixed-column files of the Düsseldorf environmental
// information system. Number fields carry no decimal separator: the reader
// puts the settings' separator in at the field's fixed place. Positions are
// counted from 1.
//   TUBRCHTB.txt  one sampling per line: well, date "dd.mm.yyyy",
//                 laboratory, sample fields, rest water level and the
//                 on-site measurements;
//   TUBRWERT.txt  one laboratory value per line: well, date, parameter, value
//                 and qualifier ("<" below the detection limit, "NN" not
//                 detected).
// Lines that hold nothing but blanks carry no record. A sampling line whose
// fields look moved by a character too many or too few (letters in a number
// column that nothing else checks, text behind the last column) is named by
// a hint and read by its columns all the same. A value line that ends inside
// its value field or lacks the digit at its last column is named and nothing
// of it is imported; one with text behind that digit is named and read. The
// reader only reads: mapping and writing belong to the UIS import.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class TImportFile;

// The on-site measurements in the order of the settings page.
enum TUISOnSite { osSAK436, osSAK588, osWT, osLT, osLF, osLF25, osPH, osO2, osRedox, osCount };

struct TUISSampleLine {
    int LineNumber = 0;
    QString WellKey;
    QString DateText;
    QString LabKey;
    QString Sampler;     // ProbenNehmer
    QString SampleKind;  // ProbenArt
    QString LevelBefore; // rest water level
    QString LevelAfter;  // water level at sampling
    QString Depth;       // sampling depth
    QString Rate;        // pumping rate, l/s
    QString Duration;    // pumping duration, s
    QString Colour;
    QString Turbidity;
    QString Sediment;
    QString Smell;
    std::array<QString, osCount> OnSite;
    // Why the line's fields look moved ("Zeile %d: ..."; empty when they do
    // not): the sampling depth, pumping rate or duration holds no number, or
    // the line reaches beyond its last column. The line is read by its
    // columns all the same.
    QString Hint;
};

struct TUISValueLine {
    int LineNumber = 0;
    QString WellKey;
    QString DateText;
    QString ParamKey;
    QString ValueText; // with the separator put in
    QString Qualifier;
    // Why nothing of the line may be stored ("Zeile %d: ..."): the line ends
    // inside its value field, or it lacks the digit at its last column (a
    // character too many or too few has moved its fields).
    QString Problem;
    // Why the line's fields look moved, when it is read all the same: text
    // behind the digit at its last column.
    QString Hint;
};

class TUISDuesseldorfReader {
public:
    static QString SampleFileName() { return QStringLiteral("TUBRCHTB.txt"); }
    static QString ValueFileName() { return QStringLiteral("TUBRWERT.txt"); }
    // The columns of a value line: its last one holds a digit.
    static constexpr int ValueLineLength = 52;
    // The columns of a sampling line: its last field is the redox potential.
    static constexpr int SampleLineLength = 212;

    static QList<TUISSampleLine> ReadSamples(const QStringList& lines);
    static QList<TUISValueLine> ReadValues(const QStringList& lines);
    static TUISSampleLine ReadSampleLine(const QString& line, int lineNumber);
    static TUISValueLine ReadValueLine(const QString& line, int lineNumber);

    // The field trimmed, with the settings' decimal separator after its
    // first `digits` characters when it is longer (an empty field stays
    // empty).
    static QString WithSeparator(const QString& field, int digits);
    // The date "dd.mm.yyyy"; false when it is none.
    static bool ParseDate(const QString& text, TDateTime& value);
};
