#pragma once
// The LfW Bayern import: one data-exchange file of the Bavarian water
// authority into the project database. The dialog gathers
// TLfwBayernImportSettings and calls Run, which loads the relation workbook
// (always needed), reads the file, writes the import record and applies
// every sample: well through the wells relation, groundwater sampling event
// at depth 0 with its sample row, laboratory, sample kind and sample number,
// then the values (skip list, sample-field numbers, parameters, units, the
// detection-limit flag). Values the event already holds are left as they are.

#include <QList>
#include <QString>

class IProgress;
class TDM;
class TImportMessages;
class TImportResolver;
class TImportRun;
class TSampleImportExport;
struct TLfwBayernFile;

struct TLfwBayernImportSettings {
    QString FileName;
    QString RelationFile;
};

struct TLfwBayernImportResult {
    enum Status {
        NoFile,          // no import file: nothing done
        NoRelationFile,  // no relation workbook: nothing done
        Busy,            // another import runs: nothing done
        RelationsFailed, // the workbook could not be loaded: nothing written
        InvalidFile,     // no "/DATENAUSTAUSCH" in the first line: nothing written
        Done,            // the file was walked (Aborted: up to a database error)
    };
    Status State = NoFile;
    bool Aborted = false;
    int ImportID = 0;
    int Samples = 0;     // new sampling events
    int Values = 0;      // values written
};

class TLfwBayernImport {
public:
    static QString Caption() { return QStringLiteral("Import LfW Bayern"); }
    static QString ImportedBy() { return QStringLiteral("Lfw Bayern-Import"); }
    static QString InvalidFileText(const QString& fileName);

    static TLfwBayernImportResult Run(const TLfwBayernImportSettings& settings, TDM& dm,
                                      TSampleImportExport& relations, TImportMessages& messages, IProgress& progress);

    // The writer alone, one progress step per sample. False when a database
    // error stopped it (the messages then say at which line).
    static bool Apply(const TLfwBayernFile& file, TImportRun& run, TImportResolver& resolver,
                      TLfwBayernImportResult& result);
};
