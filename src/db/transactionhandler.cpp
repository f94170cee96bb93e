/*
 * Runs single SQL statements on one connection and turns database errors into a false result and a
 * stored message. Both DoExecute forms go through a start step, RunStatement and CommitOrRaise; an
 * Exception from these ends in RecordFailure and Rollback. The connection's own transaction state,
 * asked anew at each step, decides what is begun, committed or rolled back, and FUseTransactions
 * switches the automatic part. FErrors gathers log lines until SaveLogFile, ShowErrorLog or
 * SetLogErrors empties it. One instance is made at start-up, and its destructor writes what is
 * still held.
 */
#include "db/transactionhandler.h"

#include "db/betteradodataset.h"
#include "lib/appinfo.h"
#include "lib/directories.h"
#include "platform/rtl/sysutils.h"
#include "lib/versioninfo.h"
#include "platform/ado/adoconnection.h"
#include "platform/text/ansitext.h"
#include "platform/ui/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

// Constant initialisation sets the null before unitInitialization below runs, so it cannot
// overwrite the object created there.
TTransactionHandler* TransactionHandler = nullptr;

namespace {

void finalizeUnit()
{
    TTransactionHandler::Free(TransactionHandler);
}

// Created with the other process-wide objects before the application object
// exists; freed (writing the logs) when the application object goes.
struct UnitInitialization {
    UnitInitialization()
    {
        TransactionHandler = new TTransactionHandler;
        qAddPostRoutine(finalizeUnit);
    }
} unitInitialization;

QString withSeparator(const QString& dir)
{
    // An empty name stays empty, since a lone separator would name the root directory.
    if (dir.isEmpty() || dir.endsWith('/') || dir.endsWith('\\'))
        return dir;
    return dir + '/';
}

bool isWritableDirectory(const QString& dir)
{
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}

// Writes the lines to name in dir, else in the administration directory.
// Answers the path written, empty when neither worked.
QString writeWithFallback(const QString& dir, const std::function<QString(const QString&)>& pathIn,
                          const QStringList& lines)
{
    QStringList dirs;
    if (!dir.isEmpty() && isWritableDirectory(dir))
        dirs << dir;
    // If AdminDirectory raises, only the fallback is lost; a directory already in the list is
    // still tried.
    try {
        const QString admin = withSeparator(AdminDirectory());
        // Compared as QDir and not as text, so a trailing separator does not make the same
        // directory count twice.
        if (!admin.isEmpty() && QDir(admin) != QDir(dir))
            dirs << admin;
    } catch (...) {
    }
    for (const QString& d : dirs) {
        const QString path = pathIn(d);
        // A failed write moves on to the next directory; the path is built anew for each one.
        try {
            ansitext::writeLines(path, lines, true);
            return path;
        } catch (...) {
        }
    }
    return QString();
}

} // namespace

TTransactionHandler::TTransactionHandler()
    : FLogErrors(IsDebuggerPresent())
{
}

TTransactionHandler::~TTransactionHandler()
{
    // Runs at program end: nothing may escape from here.
    try {
        // The two logs have a try block each, so trouble with the command log does not keep the
        // error log from being written.
        if (!Commands.isEmpty()) {
            const QString base = GetExeBaseName();
            writeWithFallback(withSeparator(ExeDirectory()), [&](const QString& d) { return d + base + ".log"; },
                              Commands);
        }
    } catch (...) {
    }
    try {
        if (!FErrors.isEmpty() && !SaveLogFile())
            qWarning("Das Transaktionsprotokoll konnte nicht geschrieben werden.");
    } catch (...) {
    }
}

void TTransactionHandler::Free(TTransactionHandler*& instance)
{
    delete instance;
    instance = nullptr;
}

void TTransactionHandler::SetLogErrors(bool value)
{
    // Setting the switch empties the list even when the value stays the same, so entries not yet
    // saved are dropped.
    FLogErrors = value;
    FErrors.clear();
}

QString TTransactionHandler::LogDir() const
{
    if (!FLogDir.isEmpty())
        return FLogDir;
    return withSeparator(ExeDirectory());
}

bool TTransactionHandler::InTransaction() const
{
    return FConn && FConn->InTransaction();
}

void TTransactionHandler::RecordFailure(const QString& message, const QString& sql)
{
    // Stored before the test of FLogErrors, so MessageText works with logging off as well.
    FMessage = message;
    if (!FLogErrors)
        return;
    // The message takes one line of the log (database messages may hold line
    // breaks); the statement as written, its own line breaks making lines.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Blanks around a break go with it: "a", a line break and two spaces before "b" become "a b".
    static const QRegularExpression spacedBreak(QStringLiteral("\\s*(\r\n|\n|\r)\\s*"));
    FErrors << "Error: " + QString(message).replace(spacedBreak, QStringLiteral(" "));
    FErrors << sql.split(lineBreak);
}

// FConn must not be null here; both DoExecute forms test it first. Inside a transaction the
// savepoint limits a failure to this one statement.
void TTransactionHandler::RunStatement(const QString& sql, int* rowsAffected)
{
    if (FConn->InTransaction()) {
        FConn->ExecuteInSavepoint(sql, rowsAffected);
    } else if (rowsAffected) {
        FConn->Execute(sql, *rowsAffected);
    } else {
        FConn->Execute(sql);
    }
}

void TTransactionHandler::CommitOrRaise()
{
    // With FUseTransactions off an open transaction is left alone, which lets several DoExecute
    // calls share one StartEx batch.
    if (!FUseTransactions || !FConn->InTransaction())
        return;
    try {
        FConn->CommitTrans();
    } catch (const Exception&) {
        // Rolls back, then raises again so that DoExecute records the reason; the Rollback in its
        // handler does nothing if no transaction is open any more.
        Rollback();
        throw;
    }
}

bool TTransactionHandler::DoExecute(const QString& sql)
{
    // MessageText is not touched on this path and may still hold an earlier failure.
    if (!FConn || !FConn->Connected())
        return false;
    try {
        Start();
        RunStatement(sql, nullptr);
        // A commit that fails undoes the statement: that is a failure, too.
        CommitOrRaise();
        return true;
    } catch (const Exception& e) {
        // Recorded before the rollback; an error in Rollback does not change FMessage, so the
        // statement's own reason remains.
        RecordFailure(e.Message(), sql);
        Rollback();
        return false;
    }
}

bool TTransactionHandler::DoExecute(const QString& sql, int& rowsAffected)
{
    if (!FConn) {
        RecordFailure(QStringLiteral("Keine Datenbankverbindung"), sql);
        return false;
    }
    try {
        if (FDBFormat == "ORACLE")
            StartEx();
        else
            Start();
        RunStatement(sql, &rowsAffected);
        CommitOrRaise();
        // Successes go into the same list as failures, so HasErrors answers true after them and
        // the log file contains them.
        if (FLogErrors)
            FErrors << "Erfolgreich: " + sql;
        return true;
    } catch (const Exception& e) {
        RecordFailure(e.Message(), sql);
        Rollback();
        return false;
    }
}

void TTransactionHandler::Start()
{
    if (!FUseTransactions || !FConn || FConn->InTransaction())
        return;
    // A failed begin is not reported: RunStatement asks the connection again and runs the
    // statement without a savepoint.
    try {
        FConn->BeginTrans();
    } catch (const Exception&) {
    }
}

bool TTransactionHandler::Commit()
{
    // Having nothing to commit counts as success.
    if (!FUseTransactions || !FConn || !FConn->InTransaction())
        return true;
    try {
        FConn->CommitTrans();
        return true;
    } catch (const Exception& e) {
        // There is no statement text for a commit, so the word COMMIT takes its place in the log.
        RecordFailure(e.Message(), QStringLiteral("COMMIT"));
        Rollback();
        return false;
    }
}

void TTransactionHandler::Rollback()
{
    if (!FUseTransactions || !FConn || !FConn->InTransaction())
        return;
    try {
        FConn->RollbackTrans();
    } catch (const Exception& e) {
        // A failed rollback is shown only under a debugger and is not recorded, so the callers go
        // on with their own result.
        if (IsDebuggerPresent())
            ShowMessage(e.Message());
    }
}

bool TTransactionHandler::StartEx()
{
    if (!FConn)
        return false;
    if (!FConn->InTransaction()) {
        try {
            FConn->BeginTrans();
        } catch (const Exception&) {
        }
    }
    // Also true when the transaction was open before the call. A caller that must know whether it
    // owns the transaction asks InTransaction first, as TWellListHandler::Condition does.
    return FConn->InTransaction();
}

bool TTransactionHandler::CommitEx()
{
    if (!FConn || !FConn->InTransaction())
        return true;
    try {
        FConn->CommitTrans();
        return true;
    } catch (const Exception& e) {
        // The batch is lost: say so instead of rolling back in silence.
        RecordFailure(e.Message(), QStringLiteral("COMMIT"));
        RollbackEx();
        return false;
    }
}

void TTransactionHandler::RollbackEx()
{
    if (!FConn || !FConn->InTransaction())
        return;
    try {
        FConn->RollbackTrans();
    } catch (const Exception&) {
    }
}

void TTransactionHandler::SetEvents(const QList<TBetterADODataSet*>& dataSets, TADOConnection* connection)
{
    for (TBetterADODataSet* ds : dataSets) {
        if (!ds)
            continue;
        // Set before the connection test, so datasets on other connections get it too.
        ds->RefreshType = rtRequery;
        if (ds->Connection() == connection)
            SetEvents(ds);
    }
}

void TTransactionHandler::SetEvents(TBetterADODataSet* dataSet)
{
    if (!dataSet)
        return;
    // Handlers already present are kept, so a second call changes nothing. The lambdas capture
    // this, so the handler must exist for as long as the datasets can fire these events.
    if (!dataSet->BeforePost)
        dataSet->BeforePost = [this](TDataSet* ds) { DoBeforePost(ds); };
    if (!dataSet->AfterPost)
        dataSet->AfterPost = [this](TDataSet* ds) { DoAfterPost(ds); };
    if (!dataSet->BeforeDelete)
        dataSet->BeforeDelete = [this](TDataSet* ds) { DoBeforeDelete(ds); };
    if (!dataSet->AfterDelete)
        dataSet->AfterDelete = [this](TDataSet* ds) { DoAfterDelete(ds); };
    if (!dataSet->AfterCancel)
        dataSet->AfterCancel = [this](TDataSet* ds) { DoAfterCancel(ds); };
}

void TTransactionHandler::DoBeforePost(TDataSet*) {}
void TTransactionHandler::DoAfterPost(TDataSet*) {}
void TTransactionHandler::DoAfterCancel(TDataSet*) {}
void TTransactionHandler::DoBeforeDelete(TDataSet*) {}
void TTransactionHandler::DoAfterDelete(TDataSet*) {}

void TTransactionHandler::DoOnPostError(TDataSet*, const EDatabaseError& error, TDataAction& action)
{
    MessageDlg(error.Message(), mtError, TMsgDlgButtons{mbOK});
    action = daAbort;
    Rollback();
}

void TTransactionHandler::DoOnDeleteError(TDataSet*, const EDatabaseError& error, TDataAction& action)
{
    MessageDlg(error.Message(), mtError, TMsgDlgButtons{mbOK});
    action = daAbort;
    Rollback();
}

QString TTransactionHandler::LogFileName(const QString& directory) const
{
    int y, m, d, h, n, s, ms;
    DecodeDateTime(Now(), y, m, d, h, n, s, ms);
    // The numbers are not padded: nine o'clock gives 9, not 09, so names do not sort by time. The
    // name changes once a second.
    return Format(QStringLiteral("%s%s%d_%d_%d_%d_%d_%d.log"),
                  {withSeparator(directory), GetExeBaseName() + "_errors_", y, m, d, h, n, s});
}

bool TTransactionHandler::SaveLogFile()
{
    if (FErrors.isEmpty())
        return true;
    try {
        QStringList lines;
        lines << Format(QStringLiteral("Application: %s, Version: %s"), {GetExeBaseName(), GetAppVersionText()})
              << ExecutablePath();
        lines << FErrors;
        const QString written =
            writeWithFallback(withSeparator(LogDir()), [this](const QString& d) { return LogFileName(d); }, lines);
        if (written.isEmpty())
            return false;
        // Emptied only after a successful write, so a failed save can be tried again with the same
        // entries.
        FErrors.clear();
        return true;
    } catch (...) {
        return false;
    }
}

void TTransactionHandler::ShowErrorLog()
{
    Interaction().showMessageList(QStringLiteral("Transaktionsprotokoll"), FErrors);
    // Entries shown here are gone from the list and will not appear in the log file at program
    // end.
    FErrors.clear();
}
