#pragma once
// Small steps of the record operations on datasets, shared by the data
// module and the import helper.

#include "platform/rtl/sysutils.h"

#include <QString>

class TBetterADODataSet;
class TDataSet;
class TField;

// Closes the dataset when the operation ends, also on an error.
class TCloseOnExit {
public:
    explicit TCloseOnExit(TDataSet* ds) : FDataSet(ds) {}
    ~TCloseOnExit();
    TCloseOnExit(const TCloseOnExit&) = delete;
    TCloseOnExit& operator=(const TCloseOnExit&) = delete;

private:
    TDataSet* FDataSet;
};

// Drops a row that could not be posted.
void CancelPending(TDataSet* ds);

// Writes a date-time into a field. Date columns take the value as it is; a
// text column (dates on SQLite) takes the stored form "yyyy-mm-dd hh:nn:ss",
// which compares correctly with the dialect's literals.
void SetDateField(TField* field, TDateTime value);

// The fields of a new sampling event (AQX_MeasDate) in the row being
// appended to q. The marker ("+" when empty), depth range 0, import ID (when
// not 0) and sample state (when not -1) only with optionalColumns and only
// where the project has the column (an upgrade may have stopped half-way). A
// depth of -1 is stored as 0.
struct TMeasDateRow {
    int WellID = 0;
    TDateTime Date = 0;
    QString Medium;
    int ProgID = 0;
    double Depth = 0;
    int ImportID = 0;
    QString Marker;
    int SampleState = -1;
    bool OptionalColumns = true;
};
void FillMeasDateRow(TBetterADODataSet* q, const TMeasDateRow& row);

// The ID of the first row the query returns, 0 when none; the dataset is
// closed afterwards.
int FirstID(TBetterADODataSet* q, const QString& sql);

// Whether the prepared analysis look-up q (parameters "ID": the event,
// "PID": the parameter) finds a row; the dataset is closed afterwards.
bool FindsAnalysis(TBetterADODataSet* q, int eventID, int parameterID);

// The LIKE pattern that matches every text beginning with prefix in the
// database format: "%" and "_" (and "[" where it is a wildcard) in the prefix
// match only themselves. escapeClause receives the ESCAPE clause the pattern
// needs (often none).
QString LikePrefixPattern(const QString& format, const QString& prefix, QString& escapeClause);
