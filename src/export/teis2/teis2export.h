#pragma once
// The TEIS version 2 export: the groundwater samples of the selected wells in
// a date range as the fixed-column file "TEIS.DAT" (Windows-1252, CR LF):
//   "PRO" + well key (10) + date "DD.MM.YY"                 sample head
//   "PPA" + code (5) + " " + text (10)                       organoleptic text
//   "PPA" + code (5) + " " + "negativ   "                    negative finding
//   "PPA" + code (5) + "<" or " " + value (10, "," decimals)  value
// Well keys come from one of the three well columns or the relation engine's
// wells table, parameter codes from one of three parameter columns or its
// parameters table (loading the relations is the dialog's business). Codes
// must be rows of the agency's parameter list (TTeisParams), whose unit the
// value is converted to strictly. The lines are built in memory and the file
// is written only after the whole build ran through; a database error leaves
// an existing file as it was.

#include "export/common/exportdaterange.h"
#include "export/common/welleventrows.h"

#include <QString>
#include <memory>

class IProgress;
class TBetterADODataSet;
class TDM;
class TDataSet;
class TExportMessages;
class TIntegerList;
class TSampleImportExport;
class TTeisParams;
class TTextExportWriter;

// Item indexes of the dialog's radio groups.
enum TTeisWellKey { twkFirstNumber = 0, twkSecondNumber = 1, twkDesignation = 2, twkRelationFile = 3 };
enum TTeisParamKey { tpkShortName = 0, tpkFirstKey = 1, tpkSecondKey = 2, tpkRelationFile = 3 };

struct TTeis2ExportSettings {
    int WellKeyKind = twkFirstNumber;
    int ParamKeyKind = tpkShortName;
    TExportDateRange Range;    // the end day is included whole
    bool ExcludeLocked = true; // "Ohne gesperrte Analysen"
    QString Directory;         // "Ausgabe-Verzeichnis"
};

struct TTeis2ExportResult {
    bool Written = false;
    bool Nothing = false; // no sample to write: no file was written
    QString FileName;
    int Samples = 0;
    int Values = 0;    // PPA records of analyses (negative findings included)
    QString ErrorText; // why no file was written (empty when written)
};

class TTeis2Export {
public:
    static constexpr int KeyWidth = 10;
    static constexpr int CodeWidth = 5;
    static constexpr int TextWidth = 10;

    // dm: connected data module; relations: the relation engine with its
    // tables loaded; params: the agency's parameter list.
    TTeis2Export(TDM* dm, TSampleImportExport* relations, const TTeisParams* params, const QString& dbFormat);
    ~TTeis2Export();
    TTeis2Export(const TTeis2Export&) = delete;
    TTeis2Export& operator=(const TTeis2Export&) = delete;

    // --- texts ---------------------------------------------------------------
    static QString NoDirectoryText() { return QStringLiteral("Kein Ausgabeverzeichnis angegeben"); }
    static QString NoRelationFileText() { return QStringLiteral("Keine Zuordnungsdatei angegeben"); }
    static QString WrongRangeText() { return QStringLiteral("Falscher Zeitbereich"); }
    static QString DoneText(const QString& file);
    static QString DatabaseErrorText(const QString& file, const QString& message);
    static QString InvalidWellKeyText(const QString& key);
    static QString NoCodeText(const QString& shortName);
    static QString UnknownCodeText(const QString& shortName);
    static QString NoConversionText(const QString& shortName, const QString& fromUnit, const QString& teisUnit);
    static QString ValueTooLongText(const QString& shortName, const QString& valueText);

    // The first refusal of the settings (directory, relation workbook named
    // when a key kind needs it, range), empty when the run may start.
    static QString CheckSettings(const TTeis2ExportSettings& settings, const QString& relationFile);
    // directory + "/TEIS.DAT".
    static QString OutputFileName(const QString& directory);

    // --- records -------------------------------------------------------------
    static QString HeadRecord(const QString& wellKey, TDateTime date);
    static QString TextRecord(const QString& code, const QString& text);
    static QString NegativeRecord(const QString& code);
    // The value field: automatic decimals with "," and cut to 10 characters;
    // false when the cut would take integer digits.
    static bool ValueField(double value, QString& field);
    static QString ValueRecord(const QString& code, bool belowLimit, const QString& valueField);

    // --- the run -------------------------------------------------------------
    // Adds the records of the selected wells found in the well table.
    // Throws the database layer's exception.
    void BuildLines(const TTeis2ExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                    TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);
    // Checks the range and the directory, builds and writes the file. Never
    // throws.
    TTeis2ExportResult Run(const TTeis2ExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                           TExportMessages* messages, IProgress& progress);

private:
    QString WellKey(const TTeis2ExportSettings& settings, TDataSet* wells) const;
    // wellShown: the key, or the well's number when it has none, as the file holds such a text.
    // hasSample: the event has a sample row, on which FProben stands.
    void WriteSample(const TTeis2ExportSettings& settings, const QString& wellKey, const QString& wellShown, TDateTime date,
                     bool hasSample, const TEventRowWalk& walkAnalyses, TTextExportWriter& writer,
                     TExportMessages* messages);
    void WriteAnalysis(const TTeis2ExportSettings& settings, const QString& wellShown, TDateTime date,
                       TTextExportWriter& writer, TExportMessages* messages);

    TDM* FDM;
    TSampleImportExport* FRelations;
    const TTeisParams* FParams;
    QString FDBFormat;
    std::unique_ptr<TBetterADODataSet> FMeasDate;
    std::unique_ptr<TBetterADODataSet> FProben;
    std::unique_ptr<TBetterADODataSet> FAnalysen;
    int FSamples = 0;
    int FValues = 0;
};
