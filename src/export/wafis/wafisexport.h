#pragma once
// The WaFIS export of Schleswig-Holstein for the selected wells: water
// levels, groundwater analyses or monthly groundwater withdrawals.
//
// Levels and withdrawals go to a workbook (sheet 0 of the data module's
// spreadsheet object, written as .xlsx) or, under a name ending ".txt" (any
// letter case), to a ";"-separated text file; analyses always go to a
// workbook, a ".txt" name becoming ".xlsx".
//
// Levels: header row, then one row per level (name, key, date, time, depth
// below the measuring point, elevation, -, "B", quality R/B/U).
// Analyses: header rows 0-2, one row per sample from row 3 on; each WaFIS
// parameter gets a value and a sign column from column 14 on, in the order
// first met; on-site temperature, pH and conductivity go to columns 10-12.
// The WaFIS keys, long names and units come from WafisParams of the
// parameter database (ImportExport/ImportExport.sqlite beside the program).
// Withdrawals: whole calendar years; one column (text: one line) per well and
// year with the twelve months and the year sum, from the well's rate table
// through a monthly quantity series. A month without data stays empty and
// does not count in the sum.
//
// Every range takes the end day whole: start <= t < end + 1 day. The file is
// written only after a run that went through; a database error writes
// nothing and is answered in the result.

#include "export/common/welleventrows.h"
#include "platform/rtl/sysutils.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IProgress;
class TBetterADODataSet;
class TCVNQSeries;
class TDM;
class TDataSet;
class TExportMessages;
class TIntegerList;
class TSampleImportExport;
class TTextExportWriter;
class TXlsSheet;
struct TExportWell;

enum TWafisDataType { wdtLevels = 0, wdtAnalyses = 1, wdtRates = 2 };

// Item 3 of the well and parameter kinds: the relation workbook.
constexpr int WafisRelationKind = 3;

struct TWafisExportSettings {
    QString OutputFile;
    TDateTime Start = 0;
    TDateTime End = 0;
    int DataType = wdtLevels;
    int WellKind = 0;  // 0 KennNr, 1 KennNr2, 2 Bezeichnung, 3 relation workbook
    int ParamKind = 0; // 0 ParameterKuerzel, 1 KeyNr, 2 KeyNr2, 3 relation workbook
    QString RelationFile;
    bool ExcludeLocked = true;
    // The parameter database; empty: the one beside the program.
    QString ParamDatabase;

    bool UsesRelation() const { return WellKind == WafisRelationKind || ParamKind == WafisRelationKind; }
};

struct TWafisExportResult {
    bool Written = false;
    bool Refused = false;   // the inputs were refused before any query
    bool NoData = false;    // a run without a record to write: nothing written
    QString FileWritten;    // the name the file was written under
    QString ErrorText;      // why nothing was written
    int Records = 0;        // levels, samples or well-year columns written
};

class TWafisExport {
public:
    TWafisExport(TDM* dm, TSampleImportExport* relations, const QString& dbFormat);
    ~TWafisExport();
    TWafisExport(const TWafisExport&) = delete;
    TWafisExport& operator=(const TWafisExport&) = delete;

    static QString NoOutputFileText();     // "Keine Export-Datei"
    static QString NoRelationFileText();   // "Keine Zuordnungsdatei angegeben"
    static QString WrongRangeText();       // "Falscher Zeitbereich"
    static QString WholeYearsText();       // "Es müssen ganze Jahre ausgewählt werden"
    static QString NoLevelsText();
    static QString SavedText(const QString& file);
    static QString MissingFileText(const QString& file);
    static QString DatabaseErrorText(const QString& message);
    static QString WrongRateKindText(const QString& kennNr, const QString& name);

    static QString LevelTextHeader();
    static QString RateTextHeader();

    // The refusal of the inputs (in the order of the checks), empty when
    // they are usable. Withdrawals need whole calendar years.
    static QString CheckSettings(const TWafisExportSettings& settings);
    // Whether the run writes text: levels and withdrawals under ".txt".
    static bool WritesText(const TWafisExportSettings& settings);
    // The workbook name for an output name: ".txt" becomes ".xlsx", ".xls"
    // becomes ".xlsx".
    static QString WorkbookFileName(const QString& outputFile);
    // The parameter database beside the program: the SQLite file, else the
    // Access file; the SQLite name when neither exists.
    static QString DefaultParamDatabase();
    // The quality of a level: "R" and "B" stay, everything else is "U".
    static QString QualityOf(const QString& quality);

    // The series factors of a withdrawal well: false for a kind or unit code
    // that is not a whole number, a kind outside 0-2, a rate unit without
    // factors, or a quantity/counter unit other than cubic metres (0).
    static bool RateFactors(const QString& qArt, const QString& qEinheit, int& inputKind, double& valueFactor,
                            double& timeFactor);

    // The whole run. Never throws.
    TWafisExportResult Run(const TWafisExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                           TExportMessages* messages, IProgress& progress);

private:
    struct TParamRec {
        QString ParamShort;
        QString ParamUnit;
        int ParamCol = 0;
    };
    struct TRateRec {
        int WellID = 0;
        int Year = 0;
        int RateCol = 0;
    };
    struct TWafisParam {
        QString Name;
        QString Unit;
    };
    struct TProjectParam {
        QString Kuerzel, Name, KeyNr, KeyNr2, StandardEinheit, AllowNegative, IsOnsite;
        int ParamType = 0;
    };

    bool WellKey(const TWafisExportSettings& settings, const TExportWell& well, QString& key,
                 TExportMessages* messages) const;
    bool LoadRelations(const TWafisExportSettings& settings, QString& error);

    void ExportLevels(const TWafisExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                      TXlsSheet* sheet, TTextExportWriter* text, TExportMessages* messages, IProgress& progress,
                      int& count);
    void ExportAnalyses(const TWafisExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                        TXlsSheet& sheet, TExportMessages* messages, IProgress& progress, int& count);
    void ExportRates(const TWafisExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                     TXlsSheet* sheet, TTextExportWriter* text, TExportMessages* messages, IProgress& progress,
                     int& count);

    void ReadWafisParams(const QString& file);
    void ReadProjectParams();
    void WriteAnalysisHeader(TXlsSheet& sheet);
    int FindParamColumn(const QString& key) const;
    int AddParamColumn(TXlsSheet& sheet, const QString& key, const QString& name, const QString& unit);
    // hasSample: the event has a sample row, on which FProben stands.
    void WriteSampleRow(const TWafisExportSettings& settings, const TExportWell& well, const QString& key,
                        bool hasSample, const TEventRowWalk& walkAnalyses, TXlsSheet& sheet,
                        TExportMessages* messages);
    // Reads the rates of the well into the series; false for a wrong kind or
    // unit (nothing read).
    bool ReadRates(const TExportWell& well, TCVNQSeries& series, TDateTime rangeEnd, IProgress& progress);

    TDM* FDM;
    TSampleImportExport* FRelations;
    QString FDBFormat;
    std::unique_ptr<TBetterADODataSet> FMeasDate;
    std::unique_ptr<TBetterADODataSet> FProben;
    std::unique_ptr<TBetterADODataSet> FAnalysen;
    QHash<QString, TWafisParam> FWafisParams; // by lower-case Name_kurz
    QHash<int, TProjectParam> FProjectParams;
    std::vector<TParamRec> FParamArray;
    int FCol = 0;
    int FRow = 0;
    bool FHasLock = false;
};
