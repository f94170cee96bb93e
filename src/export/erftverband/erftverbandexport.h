#pragma once
// The Erftverband export: the water levels (depths below the measuring
// point, BezugMP "Y") of the selected wells in a date range as a text file of
// 40-column lines, no header:
//
//   columns  1- 8  well key, right-aligned
//   columns 10-17  day of the level, DDMMYYYY
//   columns 19-24  level in centimetres, six digits with leading zeros
//                  ("-00012" below zero); blanks for a level of quality "-"
//                  or without value
//   column  25     a one-character attribute key
//   columns 38-39  the first two characters of a longer attribute key
//
// The run uses the level and level-attribute queries of the data module. The
// level query keeps the command text the export gives it; every later user
// sets its own. The range takes the end day whole: start <= t < end + 1 day.
//
// Levels stored as heights (BezugMP not "Y") are not exported; a note per
// well says how many were left out.
//
// Keys that do not fit the record (empty, longer than 8 characters) and
// levels that do not fit their field are not written but reported, so no line
// ever carries a shifted or cut field. An abort (tested once per well) writes
// the lines gathered so far and answers failure; a database error writes
// nothing and is answered in the result.

#include "platform/rtl/sysutils.h"

#include <QString>
#include <QStringList>

class IProgress;
class TBetterADODataSet;
class TDataSet;
class TExportMessages;
class TIntegerList;
class TTextExportWriter;

struct TErftverbandExportSettings {
    QString OutputFile;
    TDateTime Start = 0;
    TDateTime End = 0;
    QString IdentFieldName = QStringLiteral("KennNr"); // KennNr, KennNr2 or Bezeichnung
};

struct TErftverbandExportResult {
    bool Success = false;  // written and not aborted
    bool Written = false;  // the file was written (also after an abort)
    bool Aborted = false;
    bool Nothing = false;  // no record to write: no file was written
    int LineCount = 0;
    QString ErrorText;     // a refused input or a database error
    bool Refused = false;  // the inputs were refused (nothing ran)
};

class TErftverbandExport {
public:
    static constexpr int LineWidth = 40;
    static constexpr int KeyWidth = 8;

    TErftverbandExport(TBetterADODataSet* levelQuery, TBetterADODataSet* attribQuery, const QString& dbFormat);

    static QString NoOutputFileText();
    static QString WrongRangeText();
    static QString SuccessText();
    static QString FailureText();
    static QString DatabaseErrorText(const QString& message);
    // The note for a well whose levels in the range are partly stored as
    // heights (BezugMP not "Y") and so not exported.
    static QString NotBelowPointText(const QString& well, int count);

    // The refusal of the inputs, empty when they are usable.
    static QString CheckSettings(const TErftverbandExportSettings& settings);

    QString LevelCommandText(TDateTime start, TDateTime end) const;

    // Columns 19-24: six digits with leading zeros, the sign in front of them;
    // false when the value does not fit.
    static bool LevelText(double metres, QString& text);
    // The attribute of a level from its KeyNr values in KeyNr order: the first
    // one that is not blank, trimmed.
    static QString AttributeOf(const QStringList& keyNrs);
    // The line from its parts; the key must have at most 8 characters, the
    // level text 6 (or be empty for blanks).
    static QString BuildLine(const QString& key, TDateTime date, const QString& levelText, const QString& attribute);

    // Adds the lines of every selected well found in the well table. Throws
    // the database layer's exception on a database error. Answers false when
    // the progress reported an abort.
    bool BuildLines(const TErftverbandExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                    TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);

    // The whole run: checks, lines, file, clean-up. Never throws.
    TErftverbandExportResult Run(const TErftverbandExportSettings& settings, const TIntegerList& wellIDs,
                                 TDataSet* wells, TExportMessages* messages, IProgress& progress);

private:
    int CountLevelsNotBelowPoint(int wellID, const TErftverbandExportSettings& settings);
    void CleanUp(IProgress& progress);

    TBetterADODataSet* FLevel;
    TBetterADODataSet* FAttrib;
    QString FDBFormat;
};
