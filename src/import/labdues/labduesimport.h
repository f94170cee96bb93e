#pragma once
// The Labdüs import: water levels ("ST" files), groundwater analyses ("GW")
// and drinking-water analyses ("TW") into the project database. The dialog
// gathers TLabduesImportSettings and calls Run, which checks the choices,
// loads the relation workbook when a key kind needs it and it is not loaded
// yet, reads the file, writes the import record and runs the data type's
// import. The wells, parameters and data types written are collected in
// LoggerSettings for the post-import date update and the derived-value
// update, which the dialog starts after the run.
//
// Nothing is written twice: a level the well already has within 10 seconds,
// an analysis the sampling already holds and a memo the sampling already
// has are left out and counted.

#include <QString>

#include <memory>

class TImportLock;

class IProgress;
class TDM;
class TImportMessages;
class TSampleImportExport;

// The data types of the file (item indexes of the dialog's list).
enum TLabduesImportDataType { lidtNone = -1, lidtLevels = 0, lidtGroundwater = 1, lidtDrinkingWater = 2 };

// Item 3 of both key lists: the relation workbook.
constexpr int LabduesKeyByWorkbook = 3;

struct TLabduesImportSettings {
    QString FileName;
    int DataType = lidtNone;
    // 0 KennNr, 1 KennNr2, 2 Bezeichnung, 3 the wells relation; -1 none chosen.
    int WellKind = -1;
    // 0 ParameterKuerzel, 1 KeyNr, 2 KeyNr2, 3 the parameters relation; -1 none chosen.
    int ParamKind = 1;
    QString RelationFile;
    // The workbook must be read (it is not loaded yet in this dialog).
    bool LoadWorkbook = false;
    // Groundwater: also parameters with another reference temperature.
    bool OtherTemperatures = false;
    // Drinking water: the well key is fields 2, 3 and 4 joined.
    bool WellExtraData = false;

    bool NeedsWorkbook() const { return WellKind == LabduesKeyByWorkbook || ParamKind == LabduesKeyByWorkbook; }
};

struct TLabduesImportResult {
    enum Status {
        NoFile,          // "Keine Importdatei ausgewählt"
        NoDataType,      // "Kein Datentyp angegeben"
        NoWellKind,      // no well identification chosen
        NoParamKind,     // no parameter identification chosen (analyses)
        NoRelationFile,  // "Keine Zuordnungsdatei gewählt"
        Busy,            // another import runs
        RelationsFailed, // the workbook was rejected (reported by the relation engine)
        Done,
    };
    Status State = NoFile;
    bool WorkbookLoaded = false; // the workbook was read in this run
    int ImportID = 0;
    int Levels = 0;
    int Samples = 0;
    int Analyses = 0;
    int ExistingLevels = 0;   // left out: the well had a level at that time
    int ExistingAnalyses = 0; // left out: the sampling had a value of the parameter
    bool NoRecords = false;   // the file yielded no record, or the run ended before writing: its errors alone, no count
    // The project's import lock of the run, for the wells' dates and the
    // derived values the dialog writes after it; the dialog lets it go.
    std::shared_ptr<TImportLock> Lock;
};

class TLabduesImport {
public:
    static QString Caption() { return QStringLiteral("Datenimport im Labdüs-Format"); }
    static QString ImportedBy() { return QStringLiteral("Labdüs-Import"); }

    // The error box of a status that stops the run before it starts; empty
    // for the others.
    static QString StatusText(TLabduesImportResult::Status state);
    // The closing texts.
    static QString LevelsDoneText(int levels);
    static QString AnalysesDoneText(int samples, int analyses);

    static TLabduesImportResult Run(const TLabduesImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                    TImportMessages& messages, IProgress& progress);
};
