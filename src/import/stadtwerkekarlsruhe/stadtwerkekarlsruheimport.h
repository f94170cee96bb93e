#pragma once
// The Stadtwerke Karlsruhe import: one laboratory file of sample groups into
// the project database. The dialog gathers TKarlsruheImportSettings and calls
// Run, which loads the relation workbook (always needed), reads the file,
// writes the import record and applies every sample: well through the wells
// relation, sampling event (found by sample number when there is one) with
// its sample row and the sample fields, then the values with parameter,
// unit, special value and detection limit. Values the event already holds
// are left as they are.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>

class IProgress;
class TDM;
class TImportMessages;
class TImportResolver;
class TImportRun;
class TSampleImportExport;
struct TKarlsruheSample;

struct TKarlsruheImportSettings {
    QString FileName;
    QString RelationFile;
    QString Lab;            // written as Labor of every sample; empty: not written
    int SamplingReasonID = 0; // written as Reason_ID; 0: not written
    QString QualityMarker;  // marker of new events; empty gives "+"
};

struct TKarlsruheImportResult {
    enum Status {
        NoFile,          // no import file: nothing done
        NoRelationFile,  // no relation workbook: nothing done
        Busy,            // another import runs: nothing done
        RelationsFailed, // the workbook could not be loaded: nothing written
        Done,            // the file was walked (Aborted: up to a database error)
    };
    Status State = NoFile;
    bool Aborted = false;
    int ImportID = 0;
    int Samples = 0;      // new sampling events
    int Values = 0;       // values written
    int NotImported = 0;  // values that could not be written
    bool NoRecords = false; // the file yielded no record: its error alone, no counters
};

class TKarlsruheImport {
public:
    static QString Caption() { return QStringLiteral("Import von Analysedaten der Stadtwerke Karlsruhe"); }
    static QString ImportedBy() { return QStringLiteral("Stadtwerke Karlsruhe"); }

    static TKarlsruheImportResult Run(const TKarlsruheImportSettings& settings, TDM& dm,
                                      TSampleImportExport& relations, TImportMessages& messages, IProgress& progress);

    // The writer alone: applies the samples of a read file, one progress
    // step per line. False when a database error stopped it (the messages
    // then say at which line).
    static bool Apply(const QList<TKarlsruheSample>& samples, const TKarlsruheImportSettings& settings,
                      TImportRun& run, TImportResolver& resolver, TKarlsruheImportResult& result);

    // The closing text of a run.
    static QString Summary(const TKarlsruheImportResult& result);
};
