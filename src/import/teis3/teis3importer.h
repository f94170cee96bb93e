#pragma once
// The TEIS 3 import: one XML file of the TEIS exchange format, version 3,
// into the project database. The file is read into its item list
// (teis3reader.h); each sample (a PROBE element with the UNTERSUCHUNGSERGEBNIS
// elements that follow it) is mapped through the relation workbook and
// written through TImportHelper and the transaction handler: the sampling
// event and its sample row (found or written by the shared resolver on
// TImportHelper's record operations), the laboratory, sample number and description,
// organoleptic findings as sample fields, the sampling depth, analyses and a
// memo of non-numeric values. A value already stored is never changed.
//
// After the run the touched wells get their last sampling date and the
// derived values of the touched wells and parameters are computed (only
// empty ones); the import record is removed again when the run created
// nothing. Problems are collected once each in the message list.

#include "app/updatedatatype.h"
#include "import/common/importmessages.h"

#include <QString>
#include <QStringList>
#include <functional>

class IProgress;
class TADOConnection;
class TDM;
class TImportHelper;
class TImportResolver;
class TSampleImportExport;

// How an existing sample is recognised: by well, medium, date and depth, or
// by well, medium and sample number.
enum TSampleIdentifier { siStationDate = 0, siStationSampleNo = 1 };

struct TTeis3ImportResult {
    enum Status {
        NotStarted,      // nothing was done
        Busy,            // another import runs: nothing was done
        RelationsFailed, // the relation workbook was rejected: nothing was written
        Done,            // the file was walked (Aborted: up to a database error)
    };
    Status State = NotStarted;
    bool Aborted = false;
    int ImportID = 0;             // the run's import record, 0 when none was written
    bool ImportRecordRemoved = false; // the run created nothing and removed its record again
    int Samples = 0;              // samples in the file
    int NewEvents = 0;            // sampling events the run created
    int Analyses = 0;             // analysis values written
};

class TTeis3Importer {
public:
    // Status code of a value below the detection limit.
    static QString BelowLimitStatus() { return QStringLiteral("089999999000000000002"); }
    static QString ImportedBy() { return QStringLiteral("TEIS3-Import"); }
    static QString FileContent() { return QStringLiteral("TEIS3-Daten"); }

    // The derived-value update after the run: connection, well IDs and
    // parameter IDs as comma texts, the data types to update.
    using TValueUpdate = std::function<void(TADOConnection*, const QString&, const QString&, TUpdateDatatypeSet)>;

    TTeis3Importer(TDM& dm, TSampleImportExport& relations, TImportHelper& helper);
    // Empties the relation tables, so the next import reads its workbook anew.
    ~TTeis3Importer();
    TTeis3Importer(const TTeis3Importer&) = delete;
    TTeis3Importer& operator=(const TTeis3Importer&) = delete;

    QString ImportFile;
    QString RelationFile;
    int MediumType = 0;               // medium code of new events: 0, 2, 3 or 4
    bool NonNumAsComment = false;     // non-numeric values into the sample's memo
    bool AutoMode = false;            // the closing count goes into the log, no box
    bool DetailedLog = false;         // also log found and created samples and analyses
    bool DoInsert = true;             // write to the database
    TSampleIdentifier SampleIdentifier = siStationDate;
    IProgress* Progress = nullptr;    // bar and step text; optional
    TValueUpdate ValueUpdate;         // optional

    // Runs the whole import. True when it ran to its end, false when it could
    // not start (another import runs, the workbook was rejected). A file
    // that cannot be read or is no XML raises before anything is written.
    bool StartImport();
    const TTeis3ImportResult& LastResult() const { return FResult; }
    const TImportMessages& ImportLog() const { return FLog; }

private:
    struct TSample;
    void ImportSample(const QStringList& items, int first, int last, TImportResolver& resolver);
    void ImportValues(const TSample& s, TImportResolver& resolver);
    void AfterRun();
    QString ValueText(const QStringList& items, const QString& name, int start, int end) const;

    TDM& FDM;
    TSampleImportExport& FRelations;
    TImportHelper& FHelper;
    TImportMessages FLog;
    TTeis3ImportResult FResult;
};
