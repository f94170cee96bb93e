#pragma once
// The ADIS import: one exchange file of version 3.1 into the project
// database. The dialog gathers TADISImportSettings and calls Run, which loads
// the relation workbook, reads the file with TADISReader, writes the import
// record and applies every sampling: the well through the wells relation
// (created from the file's sampling-site record when asked to and the
// relation lacks it), the groundwater event at depth 0 with its sample row,
// the laboratory, then each value as a sample field or as an analysis. An
// analysis the event already has is left as it is. Problems are collected in
// the message collector; the dialog shows them.

#include <QString>
#include <functional>

class IProgress;
class TDM;
class TImportMessages;
class TSampleImportExport;
struct TADISFile;

struct TADISImportSettings {
    QString FileName;
    QString RelationFile;
    bool AutoCreateSites = false; // create wells the database lacks from "PNS" records
    // Shown at once when a well could not be created (the run goes on).
    std::function<void(const QString&)> ShowError;
};

struct TADISImportResult {
    enum Status {
        NoFile,          // no import file: nothing was done
        NoRelationFile,  // no relation workbook: nothing was done
        Busy,            // another import runs
        RelationsFailed, // the workbook was rejected: nothing was written
        InvalidFile,     // the first line names no ADIS 3.1 file: nothing was written
        Done,            // the file was walked (Aborted: up to a database error)
    };
    Status State = NoFile;
    bool Aborted = false;
    int ImportID = 0;
    int Samples = 0;
    int Analyses = 0;
    int WellsCreated = 0;
};

class TADISImport {
public:
    static QString Caption() { return QStringLiteral("Import ADIS-Format"); }
    static QString ImportedBy() { return QStringLiteral("ADIS-Import"); }

    static TADISImportResult Run(const TADISImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                 TImportMessages& messages, IProgress& progress);
};
