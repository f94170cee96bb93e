#pragma once
// The Hygris export of Nordrhein-Westfalen: the water levels of the selected
// wells in a date range as fixed-width records of 35 characters, no header:
//
//   positions  1- 9  Hygris well key, filled on the left with "0"
//   positions 10-17  day of the level, DDMMYYYY
//   positions 18-24  level in centimetres, right-aligned ("%7d")
//   positions 25-    attribute: the KeyNr of the first attribute beginning
//                    with 1, 3, 4 or 5 followed by "1"; a blank without one
//   up to 34         blanks
//   position  35     "*"
//
// The well key is the text of a well-table column, or the agency well name of
// the relation workbook. A well without key, and a key longer than nine
// characters, are reported once and their levels are left out, so no record
// carries a shifted field; so is a level too large for its field.
//
// The run uses the data module's level and level-attribute queries; the level
// query gets its command text and parameter types back afterwards. The range
// takes the end day whole (start <= t < end + 1 day); levels of quality "-"
// and levels without value are not exported. A database error writes no file
// and is answered in the result.

#include "platform/rtl/sysutils.h"

#include <QString>
#include <QStringList>

class IProgress;
class TBetterADODataSet;
class TDataSet;
class TExportMessages;
class TIntegerList;
class TSampleImportExport;
class TTextExportWriter;

struct THygrisExportSettings {
    QString OutputFile;
    TDateTime Start = 0;
    TDateTime End = 0;
    // KennNr, KennNr2, Bezeichnung, or "RELATION" for the relation workbook.
    QString IdentFieldName = QStringLiteral("KennNr");
    QString RelationFile;

    bool UsesRelation() const { return IdentFieldName == QLatin1String("RELATION"); }
};

struct THygrisExportResult {
    bool Success = false;
    bool Refused = false; // the inputs were refused (nothing ran)
    bool Nothing = false; // no record to write: no file was written
    int LineCount = 0;
    QString ErrorText;    // a refusal, an unreadable workbook or a database error
};

class THygrisExport {
public:
    static constexpr int KeyWidth = 9;
    static constexpr int RecordWidth = 34; // before the "*"

    THygrisExport(TBetterADODataSet* levelQuery, TBetterADODataSet* attribQuery, TSampleImportExport* relations,
                  const QString& dbFormat);

    static QString NoRelationFileText();
    static QString NoOutputFileText();
    static QString WrongRangeText();
    static QString SuccessText();
    static QString FailureText();
    static QString ReadingRelationText();
    static QString NoKeyText(const QString& kennNr);
    static QString DatabaseErrorText(const QString& message);

    static QString CheckSettings(const THygrisExportSettings& settings);
    QString LevelCommandText(TDateTime start, TDateTime end) const;

    // Positions 18-24; false when the value does not fit.
    static bool LevelText(double metres, QString& text);
    // The attribute from the KeyNr values in KeyNr order.
    static QString AttributeOf(const QStringList& keyNrs);
    static QString BuildRecord(const QString& key, TDateTime date, const QString& levelText, const QString& attribute);

    // The whole run. loadedRelationFile is set to the workbook the keys came
    // from (emptied when none could be loaded); the relation engine reads a
    // workbook only when it is not the unchanged one it holds. The messages
    // are for the "Export-Fehler" list. Never throws.
    THygrisExportResult Run(const THygrisExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                            TExportMessages* messages, IProgress& progress, QString& loadedRelationFile);

private:
    bool LoadRelations(const THygrisExportSettings& settings, QString& loadedRelationFile, QString& error);
    void BuildLines(const THygrisExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                    TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);

    TBetterADODataSet* FLevel;
    TBetterADODataSet* FAttrib;
    TSampleImportExport* FRelations;
    QString FDBFormat;
};
