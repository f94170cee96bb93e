#pragma once
// The Lufa import: one semicolon-separated laboratory file into the project
// database. The dialog gathers TLufaImportSettings and calls Run, which
// loads the relation tables (a workbook only when one is given, else the
// identity relations), writes the import record, reads the file with
// TLufaReader and applies every record: well through the wells relation
// (identity rows keyed by the designation), sampling event and sample of the
// chosen medium, then each value group with parameter, unit, special value
// and value. Problems are collected in the message collector; the dialog
// shows them, or the counters when there are none.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>

class IProgress;
class TDM;
class TImportMessages;
class TImportResolver;
class TImportRun;
class TSampleImportExport;
struct TLufaRecord;

struct TLufaImportSettings {
    QString FileName;      // the laboratory file
    QString RelationFile;  // the relation workbook; empty: identity relations
    QString Medium = QStringLiteral("0"); // medium code: "0" water, "2" soil solid matter, "3" soil eluate
};

struct TLufaImportResult {
    enum Status {
        NoFile,          // no file chosen: nothing was done
        Busy,            // another import runs: nothing was done
        RelationsFailed, // the relation tables could not be loaded: nothing was written
        Done,            // the file was walked (Aborted: up to a database error)
    };
    Status State = NoFile;
    bool Aborted = false;
    int ImportID = 0;
    int Samples = 0;
    int Analyses = 0;
};

class TLufaImport {
public:
    // Written into the import record.
    static QString Caption() { return QStringLiteral("Import von LUFA-Daten"); }
    static QString ImportedBy() { return QStringLiteral("LUFA-Import"); }

    static TLufaImportResult Run(const TLufaImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                 TImportMessages& messages, IProgress& progress);

    // The writer alone: applies the records of a read file in the run, one
    // progress step each. False when a database error stopped it (the
    // messages then say at which line).
    static bool Apply(const QList<TLufaRecord>& records, const QString& medium, TImportRun& run,
                      TImportResolver& resolver);
};
