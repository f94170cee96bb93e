#pragma once
// One import run, the frame every import format shares:
//   1. claim the run (only one import at a time in the process),
//   2. load the relation tables by the format's rule,
//   3. write the import record (AQX_Imports),
//   4. let the format's writer walk its records with the progress sink and
//      the message collector, counting samples and analyses,
//   5. hand the counters and messages back to the dialog, which shows them;
//      a run whose files yielded no record (FileRead, NoRecords) ends with
//      its errors alone, without the counters.
// Core code only: prompts and the message list stay with the dialog.

#include "import/common/importmessages.h"
#include "platform/ui/progress.h"

#include <QString>

#include <exception>

class IProgress;
class TADOConnection;
class TDM;
class TImportFile;
class TImportMessages;
class TSampleImportExport;

// What the import record of a run holds.
struct TImportRecordInfo {
    QString FileOrDir;      // the file or folder imported
    QString ImportFormat;   // the dialog's caption
    QString ImportedBy;     // the importer's tag ("LUFA-Import")
    int NoOfFiles = 1;
};

class TImportRun {
public:
    // Claims the run. When another run is active, Acquired() is false and
    // nothing of this run may start.
    TImportRun(TDM& dm, TSampleImportExport& relations, TImportMessages& messages, IProgress& progress);
    ~TImportRun();
    TImportRun(const TImportRun&) = delete;
    TImportRun& operator=(const TImportRun&) = delete;

    bool Acquired() const { return FAcquired; }
    // An import run is active in this process.
    static bool Running();

    // Loads the relation tables. With a workbook name the identity defaults
    // are switched off and the workbook is read; without one the identity
    // relations come from the database when the format may run without a
    // workbook, else the run cannot go on. False ends the run (a rejected
    // workbook has been reported by the relation engine).
    bool LoadRelations(const QString& relationFile, bool workbookRequired);

    // Writes the import record; its ID, 0 when it could not be written (the
    // run goes on, events then carry no import ID).
    int WriteImportRecord(const TImportRecordInfo& info);
    int ImportID() const { return FImportID; }

    TDM& DataModule() { return FDM; }
    TSampleImportExport& Relations() { return FRelations; }
    TImportMessages& Messages() { return FMessages; }
    IProgress& Progress() { return FProgress; }

    // A file of the run has been read: `records` tells whether it yielded
    // any record to import. One that yielded none says so (an empty file,
    // one of header lines only, or no text at all: ReportNoRecords), also
    // beside other files of the run that yield records.
    void FileRead(const TImportFile& file, bool records);
    // The run read its files and none of them yielded a record: it ends with
    // their errors alone, without the closing counters of an import.
    bool NoRecords() const { return FFilesRead > 0 && FFilesWithRecords == 0; }

    int Samples = 0;
    int Analyses = 0;

private:
    TDM& FDM;
    TSampleImportExport& FRelations;
    TImportMessages& FMessages;
    IProgress& FProgress;
    bool FAcquired = false;
    int FImportID = 0;
    int FFilesRead = 0;
    int FFilesWithRecords = 0;
};

// Whether a run of a format that needs its relation workbook can go on:
// false, with the result's state set to Busy or RelationsFailed, when another
// run is active or the workbook was rejected.
template <class Result>
bool RunWithWorkbook(TImportRun& run, const QString& relationFile, Result& result)
{
    if (!run.Acquired()) {
        result.State = Result::Busy;
        return false;
    }
    if (!run.LoadRelations(relationFile, true)) {
        result.State = Result::RelationsFailed;
        return false;
    }
    return true;
}

// The reason an exception gives for stopping a run, for the message that
// says where the run stopped: the text of the system's own exceptions,
// what() of any other.
QString StopReason(const std::exception& e);

// The message of a run a database error stopped, alike for every format
// (add it with TImportMessages::Error): "Zeile %d: <reason>. Der Import
// wurde abgebrochen, die folgenden <noun> wurden nicht importiert".
QString RunStoppedMessage(int lineNumber, const std::exception& e, const QString& noun = QStringLiteral("Zeilen"));

// Removes the import record of a run that created nothing (events of the
// run carry its ID, so a run that wrote any keeps it). A refused statement
// leaves an error line with the database's reason and answers false.
bool RemoveImportRecord(TADOConnection* connection, int importID, TImportMessages& messages);

// The walk of a format's records, the frame every writer shares: one
// progress step per record, then apply(record, current), which keeps
// `current` at the file line it works on. A database error stops the walk
// with the shared stop message naming that line. `finish` (the resolver's
// Finish: the wells' last dates) runs in either case; when it fails, the
// dates stay as they were. False when the walk was stopped. A format that
// reads several files names the file of the walk (`fileName`): the stop
// message then begins with it.
template <class Records, class Apply, class Finish>
bool WalkRecords(TImportRun& run, const Records& records, const QString& noun, Apply apply, Finish finish,
                 const QString& fileName = QString())
{
    int current = 0;
    bool stopped = false;
    try {
        for (const auto& record : records) {
            run.Progress().step();
            apply(record, current);
        }
    } catch (const std::exception& e) {
        run.Messages().Error((fileName.isEmpty() ? QString() : fileName + QStringLiteral(", "))
                             + RunStoppedMessage(current, e, noun));
        stopped = true;
    }
    try {
        finish();
    } catch (const std::exception&) {
        // the last dates stay as they were; the values are written
    }
    return !stopped;
}
