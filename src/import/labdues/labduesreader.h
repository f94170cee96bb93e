#pragma once
// Reader of the Labdüs exchange files: "|"-separated text lines, fields
// counted from 1 and trimmed of blanks, no header line. Water-level files
// ("ST") carry one level per record "53|3|4|...|330|..."; groundwater
// analysis files ("GW") sample records "51" and value records "53|4|4";
// drinking-water analysis files ("TW") sample records "101" and value
// records "102". The reader only reads: well, parameter and unit mapping and
// every write belong to the Labdüs import.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>
#include <QStringList>

class TImportFile;

// One line of the file cut into its fields.
struct TLabduesLine {
    int LineNumber = 0;  // 1-based, as an editor shows it
    QStringList Fields;  // trimmed
    // Field n (from 1); empty beyond the last.
    QString Field(int n) const { return n >= 1 && n <= Fields.size() ? Fields.at(n - 1) : QString(); }
};

// A water-level record.
struct TLabduesLevel {
    int LineNumber = 0;
    QString WellKey;      // field 4
    TDateTime Date = 0;   // field 5
    double Level = 0;     // field 8
    QString CommentKey;   // field 9: KeyNr of a level comment
    QString Quality;      // from field 10: "?", "-" or "+"
    // Why the line cannot be imported (the conversion's message), empty when it can.
    QString Problem;
};

// The kind of a line of an analysis file. A sample or value record that
// ends before the field after its value (or, in a drinking-water file,
// before its value) is Cut: its value may have lost characters ("1,5" cut
// to "1"), so nothing of it is taken.
enum class TLabduesRecordKind { Other, Sample, Value, Cut };

// The two analysis formats.
enum class TLabduesAnalysisFile { Groundwater, DrinkingWater };

class TLabduesReader {
public:
    static constexpr QChar Separator = u'|';

    static TLabduesLine SplitLine(const QString& text, int lineNumber);

    // --- water levels ---------------------------------------------------------
    // A whole level record: "53|3|4|...|330|..." with its ten fields.
    static bool IsLevelRecord(const TLabduesLine& line);
    // Date of a level record: "yyyymmdd" is the day at 0:00, "yyyymmddhhnn"
    // with hours and minutes; a text of any other length is read by its
    // first eight characters. False with the conversion's message.
    static bool LevelDate(const QString& text, TDateTime& date, QString& problem);
    // "21" gives "?", "22" gives "-", anything else "+".
    static QString LevelQuality(const QString& code);
    // The levels of the file, in order; other lines give no record. A level
    // record that ends before its tenth field (its kind and the fields it
    // still has agree with a level record) gives one with its Problem.
    static QList<TLabduesLevel> ReadLevels(const TImportFile& file);
    static QList<TLabduesLevel> ReadLevels(const QStringList& lines);

    // --- analyses ---------------------------------------------------------------
    static TLabduesRecordKind Kind(TLabduesAnalysisFile format, const TLabduesLine& line);
    // Why a Cut line is not imported.
    static QString CutRecordProblem(TLabduesAnalysisFile format, const TLabduesLine& line);
    // Date of a sample record: "yyyymmddhhnn"; a text without the time does
    // not convert. False with the conversion's message.
    static bool SampleDate(const QString& text, TDateTime& date, QString& problem);
};
