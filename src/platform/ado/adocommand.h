#pragma once
// A single statement with parameters on a connection.

#include "platform/ado/parameters.h"

#include <memory>

class TADOConnection;
class TADORecordset;

class TADOCommand {
public:
    TADOConnection* Connection = nullptr;
    QString CommandText() const { return FCommandText; }
    void SetCommandText(const QString& value); // re-reads ":Name" parameters
    TParameters& Parameters() { return FParameters; }
    bool ParamCheck = true;
    int CommandTimeout = 30;

    // Runs the statement; returns the number of affected rows (-1 unknown).
    int Execute();
    // Runs a query and returns its rows.
    std::unique_ptr<TADORecordset> Open();

private:
    QString FCommandText;
    TParameters FParameters;
};
