#pragma once
// The Labdüs export of Baden-Württemberg: for the selected wells either the
// water levels ("ST" + lab number + ".TXT") or the groundwater samples with
// their analyses ("GW" + lab number + ".TXT"), "|"-separated records, one per
// line, Windows-1252, CR LF, written once at the end of the run.
//
// Well keys come from one of the three well numbers or from the relation
// engine's wells table, parameter keys from one of three parameter columns or
// from its parameters table (loading the workbook is the dialog's business).
// The run reads through the data module: the level query with its computed
// depth below the measuring point, the height changes, the level attributes,
// the parameter, unit and conversion tables and the catalog lookups; sampling
// events, samples and analyses through datasets of its own. A database error
// stops the run, leaves an existing file untouched and is answered in the
// result.

#include "export/common/exportdaterange.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IProgress;
class TBetterADODataSet;
class TDM;
class TDataSet;
class TExportMessages;
struct TExportWell;
class TIntegerList;
class TSampleImportExport;
class TTextExportWriter;

// Where the Labdüs keys come from (item indexes of the dialog's lists).
enum TLabduesKeySource { lksFirstNumber = 0, lksSecondNumber = 1, lksDesignation = 2, lksRelationFile = 3 };
// Parameter keys: 0 ParameterKuerzel, 1 KeyNr, 2 KeyNr2, 3 relation file;
// any other value chooses none (every analysis then lacks its key).
enum TLabduesDataType { ldtLevels = 0, ldtAnalyses = 1 };

struct TLabduesExportSettings {
    int DataType = ldtLevels;
    int WellKeyKind = lksFirstNumber;
    int ParamKeyKind = 1;
    TExportDateRange Range;       // the end day is included whole
    bool ExcludeLocked = true;    // "Ohne gesperrte Analysen"
    int LabNo = 0;                // "Labor-/Behörden-Nummer"
    QString Directory;            // "Ausgabe-Verzeichnis"
};

struct TLabduesExportResult {
    bool Written = false;
    bool Nothing = false; // no record to write: no file was written
    QString FileName;
    int Samples = 0;
    int Analyses = 0;
    int Levels = 0;
    QString ErrorText; // why no file was written (empty when written)
};

class TLabduesExport {
public:
    // dm: connected data module; relations: the relation engine (needed only
    // when a key kind is the relation file); dbFormat: the SQL dialect.
    TLabduesExport(TDM* dm, TSampleImportExport* relations, const QString& dbFormat);
    ~TLabduesExport();
    TLabduesExport(const TLabduesExport&) = delete;
    TLabduesExport& operator=(const TLabduesExport&) = delete;

    // --- texts ----------------------------------------------------------------
    static QString RangeErrorText() { return QStringLiteral("Fehler im Zeitbereich"); }
    static QString NoLabNoText() { return QStringLiteral("Keine Behörden-/Labor-Nummer definiert"); }
    static QString NoDirectoryText() { return QStringLiteral("Kein Ausgabeverzeichnis definiert"); }
    static QString NoRelationFileText() { return QStringLiteral("Keine Zuordnungsdatei gewählt"); }
    static QString LevelsDoneText(const QString& file);
    static QString NoSamplesText();
    static QString AnalysesDoneText(int samples, int analyses, const QString& file);
    static QString DatabaseErrorText(const QString& file, const QString& message);

    // The first problem of the settings (range, lab number, directory), empty
    // when the run may start.
    static QString CheckSettings(const TLabduesExportSettings& settings);
    // The output file of the data type in the directory.
    static QString OutputFileName(const TLabduesExportSettings& settings);
    // "YYYYMMDDhhnn".
    static QString FormatDateTimeField(double value);
    // A number with "." as decimal separator.
    static QString FormatNumber(double value, int decimals, int precision);

    // --- the run --------------------------------------------------------------
    // Adds the records of the selected wells found in the well table (the
    // data module's mtblWells, whose row also gives the measuring-point height
    // before the first height change). Throws the database layer's exception.
    void BuildLines(const TLabduesExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                    TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);
    // Checks, builds and writes the file. Never throws.
    TLabduesExportResult Run(const TLabduesExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                             TExportMessages* messages, IProgress& progress);

    int SampleCount() const { return FProbCnt; }
    int AnalysisCount() const { return FAnalyCnt; }
    int LevelCount() const { return FLevelCnt; }

private:
    struct TParamKey;

    QString WellKey(const TLabduesExportSettings& settings, const TExportWell& well, TExportMessages* messages);
    void ExportLevels(const TLabduesExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                      TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);
    void ExportAnalyses(const TLabduesExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                        TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);
    // Walks the sample's analyses: calls the visit with the analysis query
    // on each of them in turn.
    using TAnalysisWalk = std::function<void(const std::function<void()>& visit)>;
    void ExportSample(const TLabduesExportSettings& settings, const QString& wellKey, const QString& wellName,
                      TDateTime when, TTextExportWriter& writer, TExportMessages* messages,
                      const TAnalysisWalk& walkAnalyses);
    void ExportAnalysis(const TLabduesExportSettings& settings, const QString& wellKey, TDateTime when,
                        TTextExportWriter& writer, TExportMessages* messages);
    bool ParameterKey(const TLabduesExportSettings& settings, TParamKey& key, TExportMessages* messages);
    void CloseAll();

    TDM* FDM;
    TSampleImportExport* FRelations;
    QString FDBFormat;
    std::unique_ptr<TBetterADODataSet> FMeasDate;
    std::unique_ptr<TBetterADODataSet> FProben;
    std::unique_ptr<TBetterADODataSet> FAnalysen;
    int FProbCnt = 0;
    int FAnalyCnt = 0;
    int FLevelCnt = 0;
};
