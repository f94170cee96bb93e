#pragma once
// One import run, the frame every import format shares:
//   1. claim the run (only one import at a time in the process),
//   2. load the relation tables by the format's rule,
//   3. take the project's import lock (TImportLock: one import at a time in
//      the project database, whichever program runs it), waiting while
//      another import holds it, and write the import record (AQX_Imports);
//      a run that cannot do either ends here without writing anything,
//   4. let the format's writer walk its records with the progress sink and
//      the message collector, counting samples and analyses,
//   5. hand the counters and messages back to the dialog, which shows them;
//      a run whose files yielded no record (FileRead, NoRecords), or that
//      ended before writing (Stopped), ends with its errors alone, without
//      the counters.
// The lock is held until the run ends (a dialog with closing updates keeps
// it for them through KeepLock).
// Core code only: prompts and the message list stay with the dialog.

#include "import/common/importmessages.h"
#include "platform/ui/progress.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class IProgress;
class TADOConnection;
class TDM;
class TImportFile;
class TImportLock;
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

    // Takes the project's import lock before the run's first write. While
    // another import into the project database holds it, the run says so in
    // the wait window (WaitNotice, with its "Abbruch" button) and in its
    // progress text, and tries again every moment, letting pending events be
    // handled, until the other import ends or the user stops the wait. False
    // when the wait was stopped or the lock could not be asked for: the
    // messages say why, and the run must end without writing (Stopped).
    // Once held, the lock stays until the run ends.
    bool BeginWriting();
    // Takes the lock (BeginWriting) and writes the import record through the
    // data module, or through `write` (a format's own database class, which
    // answers the new ID, 0 when refused, and the reason in `error`). The
    // ID, 0 when none was written. When the run cannot write (MayWrite
    // false) the messages say why, and the run must end here (Stopped when
    // nothing of it has been written). A project of an older schema keeps no
    // import records (it has no AQX_Imports): its runs write without one.
    int WriteImportRecord(const TImportRecordInfo& info);
    int WriteImportRecord(const TImportRecordInfo& info, const std::function<int(QString& error)>& write);
    int ImportID() const { return FImportID; }
    // The run holds the lock and its last import record was written (or the
    // project keeps none): it may write its records.
    bool MayWrite() const { return FMayWrite; }
    // The run ended at its lock or its import record before it wrote anything.
    bool Stopped() const { return FStopped; }
    // The lock for a dialog that writes on after the run (the wells' dates
    // and the derived values): it goes when the last holder lets it go.
    std::shared_ptr<TImportLock> KeepLock() const { return FLock; }
    // What the run shows while it waits for another import.
    static QString WaitNotice();

    TDM& DataModule() { return FDM; }
    TSampleImportExport& Relations() { return FRelations; }
    TImportMessages& Messages() { return FMessages; }
    IProgress& Progress() { return FProgress; }

    // A file of the run has been read: `records` tells whether it yielded
    // any record to import. One that yielded none says so (an empty file,
    // one of header lines only, or no text at all: ReportNoRecords), also
    // beside other files of the run that yield records.
    void FileRead(const TImportFile& file, bool records);
    // The run ends with its errors alone, without the closing counters of an
    // import: it read its files and none of them yielded a record, or it
    // ended before it wrote anything (Stopped).
    bool NoRecords() const { return FStopped || (FFilesRead > 0 && FFilesWithRecords == 0); }

    int Samples = 0;
    int Analyses = 0;

private:
    TDM& FDM;
    TSampleImportExport& FRelations;
    TImportMessages& FMessages;
    IProgress& FProgress;
    bool FAcquired = false;
    int FImportID = 0;
    int FImportRecords = 0; // written by this run
    bool FStopped = false;
    bool FMayWrite = false;
    std::shared_ptr<TImportLock> FLock;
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

// Writes the import record of a run that is about to write (its state set to
// Done, its ImportID kept): false when the run must end here instead, with
// its messages alone (NoRecords, where the result has it).
template <class Result>
bool StartWriting(TImportRun& run, const TImportRecordInfo& info, Result& result)
{
    result.State = Result::Done;
    result.ImportID = run.WriteImportRecord(info);
    if (run.MayWrite())
        return true;
    if constexpr (requires { result.NoRecords; })
        result.NoRecords = run.NoRecords();
    return false;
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
