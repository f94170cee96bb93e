#pragma once
// The NiWaDaB import: one exchange file of the Niedersachsen drinking-water
// database into the project database. The dialog gathers
// TNiWaDaBImportSettings and calls Run, which loads the relation workbook,
// writes the import record and applies every sample of the file: the well
// (by its designation, else by its number, through the wells relation),
// optionally its address and designation, the sampling event and sample row,
// the sample fields, and the values (analyses, or sample fields for the
// parameters the workbook maps to a sample-field caption). Catalog entries
// for sampling procedures, reasons and methods are added when asked.

#include "platform/rtl/sysutils.h"

#include <QString>

class IProgress;
class TADOConnection;
class TDM;
class TImportMessages;
class TImportRun;
class TSampleImportExport;
struct TNiWaDaBSample;
struct TNiWaDaBValueLine;
class TImportFile;

struct TNiWaDaBImportSettings {
    QString FileName;
    QString RelationFile;
    bool CatalogsAuto = true;   // add missing sampling procedures, reasons and methods
    bool UpdateLocation = true; // write the wells' address and designation
};

struct TNiWaDaBImportResult {
    enum Status {
        NoFile,          // no import file chosen
        NoRelationFile,  // no relation workbook chosen
        Busy,            // another import runs
        RelationsFailed, // the workbook was refused (reported by the relation engine)
        NotNiWaDaB,      // the file does not start with a header record
        Done,            // the file was walked (Aborted: up to a database error)
    };
    Status State = NoFile;
    bool Aborted = false;
    int ImportID = 0;
    int Samples = 0;   // sample rows created
    int Analyses = 0;  // values inserted
    bool NoRecords = false; // the file yielded no record: its error alone, no counters
};

class TNiWaDaBImport {
public:
    static QString Caption() { return QStringLiteral("Import NiWaDaB"); }
    static QString ImportedBy() { return QStringLiteral("NiWaDaB-Format"); }

    // Reads the file (EInOutError when it cannot be read) and runs the import.
    static TNiWaDaBImportResult Run(const TNiWaDaBImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                    TImportMessages& messages, IProgress& progress);

    // The sample columns ProbenNehmer (40) and ProbenNr (30) are widened when
    // the project has them narrower. False when an Access database cannot be
    // opened exclusively for it (the caller reports it).
    static bool WidenSampleColumns(TADOConnection* connection, const QString& dbFormat);

    // The value text as stored: "<" (or a BG / NWG qualifier) makes it
    // negative, ">" is dropped, "," or "." is the decimal separator.
    struct TValue {
        bool Ok = false;
        double Value = 0;
        QString Zusatz = QStringLiteral("0");
        bool UseStandardUnit = false; // the detection limit was taken
    };
    static TValue ConvertValue(const QString& valueText, const QString& qualifier, double detectLimit);
};
