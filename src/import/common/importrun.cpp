/*
 * Takes a run from its claim on the process through relation loading and the database lock to the
 * import record, and words the errors that end it early. RunActive is shared by all runs of the
 * process; the lock, the stop flag and the counters belong to one run. WriteImportRecord calls
 * BeginWriting itself, so a separate call is needed only for writes that come before the record.
 * Once a run is stopped without the lock, later calls return false without trying again.
 */
#include "import/common/importrun.h"

#include "app/datamodule.h"
#include "import/common/importfile.h"
#include "import/common/importlock.h"
#include "import/common/importresolver.h"
#include "lib/waitwindow.h"
#include "platform/ado/adoconnection.h"
#include "platform/rtl/sysutils.h"
#include "relation/sampleimportexport.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {
bool RunActive = false;

// How long the run waits between two tries for the lock (pending events are
// handled meanwhile).
constexpr int LockPollMilliseconds = 200;

// Running an event loop instead of sleeping keeps the window alive, so a click on the wait
// window's button is handled during the pause. Other code can run in this time too; RunActive is
// already set, so a second TImportRun created meanwhile is not acquired.
void waitBeforeNextTry(IProgress& progress)
{
    progress.processMessages();
    QEventLoop loop;
    QTimer::singleShot(LockPollMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TImportRun::TImportRun(TDM& dm, TSampleImportExport& relations, TImportMessages& messages, IProgress& progress)
    : FDM(dm)
    , FRelations(relations)
    , FMessages(messages)
    , FProgress(progress)
{
    if (!RunActive) {
        RunActive = true;
        FAcquired = true;
    }
}

// Only the run that made the claim gives it back. A second run that was turned away can be
// destroyed without ending the first one's claim.
TImportRun::~TImportRun()
{
    if (FAcquired)
        RunActive = false;
}

bool TImportRun::Running()
{
    return RunActive;
}

bool TImportRun::LoadRelations(const QString& relationFile, bool workbookRequired)
{
    if (!relationFile.isEmpty()) {
        FRelations.SetLoadDefaults(false);
        return FRelations.LoadRelationFile(relationFile);
    }
    // The empty name goes to LoadRelationFile, whose answer becomes the result; the identity
    // defaults are not switched on here.
    if (workbookRequired)
        return FRelations.LoadRelationFile(QString());
    // The identity relations, also after an earlier run with a workbook.
    FRelations.SetLoadDefaults(true);
    return FRelations.LoadRelation();
}

QString TImportRun::WaitNotice()
{
    return QStringLiteral("Ein anderer Import in diese Projektdatenbank läuft; der Import wartet ...");
}

bool TImportRun::BeginWriting()
{
    if (FLock && FLock->Held())
        return true;
    if (FStopped)
        return false;
    // The lock object is created once and kept, also for KeepLock, whose holders can outlive the
    // run.
    if (!FLock)
        FLock = std::make_shared<TImportLock>(FDM.conAQX);
    // The notice shows while the run waits, and goes with the wait.
    struct TNotice {
        IProgress& Progress;
        bool Shown = false;
        void Show()
        {
            if (Shown)
                return;
            Shown = true;
            ShowWait(WaitNotice(), true);
            Progress.setText(WaitNotice());
        }
        // Runs on every way out of the try block: lock taken, wait stopped or exception thrown.
        // The wait window is therefore gone before the error is added below. Shown keeps HideWait
        // from being called without a ShowWait.
        ~TNotice()
        {
            if (Shown) {
                HideWait();
                Progress.setText(QString());
            }
        }
    };
    bool cancelled = false;
    try {
        TNotice notice{FProgress};
        // The first try comes before the notice, so a free lock is taken without the wait window
        // appearing.
        while (!FLock->TryAcquire()) {
            notice.Show();
            waitBeforeNextTry(FProgress);
            // Checked after each pause and before the next try: a stopped wait does not take the
            // lock afterwards, even if it has just become free.
            if (WaitView() && WaitView()->Aborted()) {
                cancelled = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        FMessages.Error(QStringLiteral("Der Import wurde abgebrochen: Die Sperre für Importe in diese "
                                       "Projektdatenbank konnte nicht gesetzt werden")
                        + TImportResolver::Reason(StopReason(e)) + QStringLiteral("; es wurde nichts importiert"));
        FStopped = true;
        return false;
    }
    if (cancelled) {
        FMessages.Error(QStringLiteral("Der Import wurde abgebrochen, während er auf einen anderen Import in diese "
                                       "Projektdatenbank wartete; es wurde nichts importiert"));
        FStopped = true;
        return false;
    }
    return true;
}

int TImportRun::WriteImportRecord(const TImportRecordInfo& info)
{
    // The error text is fetched directly after GetImportID, before another record operation could
    // replace it.
    return WriteImportRecord(info, [this, &info](QString& error) {
        const int id = FDM.GetImportID(info.FileOrDir, info.ImportFormat, info.ImportedBy, info.NoOfFiles);
        error = FDM.LastRecordError();
        return id;
    });
}

int TImportRun::WriteImportRecord(const TImportRecordInfo& info, const std::function<int(QString& error)>& write)
{
    // Both are reset first because a run may write several records. If the first file got ID 7 and
    // the second is refused, neither the 7 nor the permission to write may carry over to the
    // second file.
    FImportID = 0;
    FMayWrite = false;
    if (!BeginWriting())
        return 0;
    QString error;
    FImportID = write(error);
    if (FImportID != 0) {
        ++FImportRecords;
        FMayWrite = true;
        return FImportID;
    }
    // An ID of 0 has two meanings. Without the table the run may write with ID 0; with the table
    // it means the record was refused.
    if (!FDM.conAQX->TableInfo(QStringLiteral("AQX_Imports")).Exists) {
        FMayWrite = true; // a project of an older schema keeps no import records
        return 0;
    }
    // Events written without it would carry no import ID, or the ID of
    // another run: the run writes nothing.
    const QString name = QFileInfo(info.FileOrDir).fileName();
    FMessages.Error(Format(QStringLiteral("Der Import von \"%s\" wurde abgebrochen: Sein Eintrag in AQX_Imports "
                                          "konnte nicht geschrieben werden%s; es wurde nichts daraus importiert"),
                           {name.isEmpty() ? info.FileOrDir : name, TImportResolver::Reason(error)}));
    // Stopped means that nothing was written. With one record already written, a refusal for the
    // second file leaves FStopped false, and only MayWrite tells the caller to end.
    if (FImportRecords == 0)
        FStopped = true;
    return 0;
}

void TImportRun::FileRead(const TImportFile& file, bool records)
{
    ++FFilesRead;
    if (records)
        ++FFilesWithRecords;
    else
        file.ReportNoRecords(FMessages);
}

QString StopReason(const std::exception& e)
{
    // The cast to a pointer gives null for a foreign exception instead of throwing; its what() is
    // then read as UTF-8.
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own ? own->Message() : QString::fromUtf8(e.what());
}

QString RunStoppedMessage(int lineNumber, const std::exception& e, const QString& noun)
{
    return Format(QStringLiteral("Zeile %d: %s. Der Import wurde abgebrochen, die folgenden %s wurden nicht importiert"),
                  {lineNumber, StopReason(e), noun});
}

bool RemoveImportRecord(TADOConnection* connection, int importID, TImportMessages& messages)
{
    // The exception ends here, so a caller that is cleaning up gets false and a message instead of
    // a second exception.
    try {
        connection->Execute(Format(QStringLiteral("delete from AQX_Imports where ID=%d"), {importID}));
        return true;
    } catch (const std::exception& e) {
        messages.Error(Format(QStringLiteral("Der Eintrag dieses Imports (ID %d) konnte nicht wieder entfernt werden"),
                              {importID})
                       + TImportResolver::Reason(StopReason(e)));
        return false;
    }
}
