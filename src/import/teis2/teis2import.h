#pragma once
// The TEIS version 2 import: one fixed-column file into the project
// database. The dialog gathers TTeis2ImportSettings and calls Run, which
// loads the relation tables (the workbook when one is named, else the
// identity relations), writes the import record, reads the file with
// TTeis2Reader and applies its records in order: a "PRO" record finds the
// well and its groundwater sampling event (created with an empty sample when
// missing); the "PPA" records after it fill the sample's organoleptic fields
// or write its values through the parameter, unit and special-value mapping.
// A value the event already has stays. Problems are collected in the message
// collector; the dialog shows them, or "Fertig" when there are none.

#include <QList>
#include <QString>

class IProgress;
class TDM;
class TImportMessages;
class TImportResolver;
class TImportRun;
class TSampleImportExport;
struct TTeis2Record;

// Item indexes of the dialog's radio groups.
enum TTeis2WellKind { t2wFirstNumber = 0, t2wSecondNumber = 1, t2wDesignation = 2, t2wRelationFile = 3 };
enum TTeis2ParamKind { t2pShortName = 0, t2pFirstKey = 1, t2pSecondKey = 2, t2pRelationFile = 3 };

struct TTeis2ImportSettings {
    QString FileName;     // the TEIS 2 file
    QString RelationFile; // the relation workbook; empty: identity relations
    int WellKind = t2wRelationFile;
    int ParamKind = t2pRelationFile;
};

struct TTeis2ImportResult {
    enum Status {
        NoFile,          // no file chosen: nothing was done
        NoRelationFile,  // a key kind needs the workbook and none is named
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

class TTeis2Import {
public:
    // Written into the import record.
    static QString Caption() { return QStringLiteral("Datenimport im TEIS2-Format"); }
    static QString ImportedBy() { return QStringLiteral("TEIS-Import"); }

    // The parameter column a mapped parameter name is found in.
    static QString ParamImportField(int paramKind);

    static TTeis2ImportResult Run(const TTeis2ImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                  TImportMessages& messages, IProgress& progress);

    // The writer alone: applies the records of a read file in the run, one
    // progress step each. False when a database error stopped it (the
    // messages then say at which line).
    static bool Apply(const QList<TTeis2Record>& records, const TTeis2ImportSettings& settings, TImportRun& run,
                      TImportResolver& resolver);
};
