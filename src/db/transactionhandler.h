#pragma once
// The process-wide executor of single SQL statements on the project database.
// DoExecute never raises for a database error: it answers false, keeps the
// database's message in MessageText and, while LogErrors is on, records the
// failure for the error log written at program end.
//
// Batches: StartEx opens a transaction on the connection, DoExecute joins it,
// CommitEx commits it. Inside a transaction each statement runs in a
// savepoint of its own (PostgreSQL would otherwise abort the whole
// transaction at the first failing statement), so a failed statement leaves
// the others of the batch to be committed.

#include "platform/ado/adotypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class TADOConnection;
class TBetterADODataSet;
class TDataSet;
class EDatabaseError;

class TTransactionHandler {
public:
    TTransactionHandler();
    // Writes the logs (never raises), then frees the lists.
    ~TTransactionHandler();
    TTransactionHandler(const TTransactionHandler&) = delete;
    TTransactionHandler& operator=(const TTransactionHandler&) = delete;
    static void Free(TTransactionHandler*& instance);

    TADOConnection* Connection() const { return FConn; }
    void SetConnection(TADOConnection* value) { FConn = value; }
    // Each DoExecute in a transaction of its own (through Start, Commit,
    // Rollback). Off by default.
    bool UseTransactions() const { return FUseTransactions; }
    void SetUseTransactions(bool value) { FUseTransactions = value; }
    // The message of the last failure; a later success does not clear it.
    QString MessageText() const { return FMessage; }
    // Record failures in the error list; writing it empties the list.
    // Default: on exactly when the process runs under a debugger.
    bool LogErrors() const { return FLogErrors; }
    void SetLogErrors(bool value);
    // Directory of the error log (with trailing separator); default the
    // executable's directory. When it is not writable the log goes to the
    // administration directory.
    QString LogDir() const;
    void SetLogDir(const QString& value) { FLogDir = value; }
    bool LogDuplicates() const { return FLogDuplicates; }
    void SetLogDuplicates(bool value) { FLogDuplicates = value; }
    // Consulted only by the second DoExecute form ("ORACLE" opens a
    // transaction with StartEx there).
    QString DBFormat() const { return FDBFormat; }
    void SetDBFormat(const QString& value) { FDBFormat = value; }

    const QStringList& Errors() const { return FErrors; }
    bool HasErrors() const { return !FErrors.isEmpty(); }
    // The connection's own in-transaction state.
    bool InTransaction() const;

    // Command list, saved at destruction as "<base name>.log" when not empty.
    QStringList Commands;

    // Runs one statement. False without running anything when the connection
    // is not connected; false with MessageText (and two lines in the error
    // list while LogErrors) when it fails; true on success. Exceptions other
    // than the program's own pass on.
    bool DoExecute(const QString& sql);
    // Second form: returns the number of affected rows and, while LogErrors,
    // records successes too ("Erfolgreich: <statement>").
    bool DoExecute(const QString& sql, int& rowsAffected);

    // Act only while UseTransactions is on.
    void Start();
    bool Commit();
    void Rollback();
    // Act whatever UseTransactions says. StartEx answers whether a
    // transaction is open afterwards. CommitEx answers false when the commit
    // failed: MessageText holds the reason, the error list (while LogErrors)
    // the failure, and the transaction is rolled back.
    bool StartEx();
    bool CommitEx();
    void RollbackEx();

    // Installs the (empty) dataset hooks: every dataset gets RefreshType
    // rtRequery; those on the connection get the hooks for the events that
    // have no handler yet. The data module passes its datasets in order.
    void SetEvents(const QList<TBetterADODataSet*>& dataSets, TADOConnection* connection);
    // One dataset: the hooks only, without connection test.
    void SetEvents(TBetterADODataSet* dataSet);

    void DoBeforePost(TDataSet* dataSet);
    void DoAfterPost(TDataSet* dataSet);
    void DoAfterCancel(TDataSet* dataSet);
    void DoBeforeDelete(TDataSet* dataSet);
    void DoAfterDelete(TDataSet* dataSet);
    void DoOnPostError(TDataSet* dataSet, const EDatabaseError& error, TDataAction& action);
    void DoOnDeleteError(TDataSet* dataSet, const EDatabaseError& error, TDataAction& action);

    // Writes the error list as an error log and empties it; nothing happens
    // for an empty list. Answers false (the list kept) when no file could be
    // written; never raises.
    bool SaveLogFile();
    // The file the next SaveLogFile writes to in the given directory.
    QString LogFileName(const QString& directory) const;
    // Shows the error list in the message list window ("Transaktionsprotokoll")
    // and empties it.
    void ShowErrorLog();

private:
    void RecordFailure(const QString& message, const QString& sql);
    void RunStatement(const QString& sql, int* rowsAffected);
    void CommitOrRaise();

    TADOConnection* FConn = nullptr;
    bool FUseTransactions = false;
    QString FMessage;
    QStringList FErrors;
    bool FLogErrors = false;
    QString FLogDir;
    bool FLogDuplicates = true;
    QString FDBFormat;
};

// The process-wide handler: created at start-up, freed (writing its logs) at
// program end when the application object goes.
extern TTransactionHandler* TransactionHandler;
