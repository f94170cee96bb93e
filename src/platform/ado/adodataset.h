#pragma once
// A dataset on a query (or a table) of a TADOConnection: the command text
// with its parameters runs when the dataset opens; all rows are held in
// memory (see TADORecordset), changes are written through it.

#include "platform/ado/dataset.h"
#include "platform/ado/parameters.h"

class TADOConnection;

class TADODataSet : public TDataSet {
public:
    TADODataSet();
    ~TADODataSet() override;

    TADOConnection* Connection() const { return FConnection; }
    void SetConnection(TADOConnection* value);
    QString CommandText() const { return FCommandText; }
    // Setting the text (while closed) re-reads its parameters; parameters
    // that keep their name keep type and value.
    virtual void SetCommandText(const QString& value);
    TCommandType CommandType = cmdText;  // cmdTable/cmdTableDirect: CommandText is a table name
    TParameters& Parameters() { return FParameters; }
    const TParameters& Parameters() const { return FParameters; }
    bool ParamCheck = true;
    TCursorLocation CursorLocation = clUseClient;
    TCursorType CursorType = ctKeyset;
    TLockType LockType = ltOptimistic;
    TExecuteOptions ExecuteOptions;
    int MaxRecords = 0;      // 0: all rows
    bool EnableBCD = true;
    bool Prepared = false;   // no effect: statements are prepared per open

    // Runs the query again with the current parameters; the current record
    // is kept by bookmark when it still exists, else the first record.
    virtual void Requery();
    // Cut as the connection's database counts the characters
    // (TADOConnection::StoredTextLeft).
    QString FitText(const QString& text, int size) const override;

protected:
    std::unique_ptr<TADORecordset> CreateRecordset() override;
    void MasterChanged() override;

    TADOConnection* FConnection = nullptr;
    QString FCommandText;
    TParameters FParameters;
};
