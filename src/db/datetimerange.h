#pragma once
// For one station (well): the earliest and the latest date of some kind of
// data through two configurable queries, a date range with its compact code
// "number-mode" (mode 0 days, 1 months, 2 years; "3-1" = the last 3 months),
// and a graph query filled from a template.

#include "platform/rtl/sysutils.h"

#include <QString>

class TADOConnection;
class TBetterADODataSet;

class TDataTimeRangeObj {
public:
    TDataTimeRangeObj();
    ~TDataTimeRangeObj();
    TDataTimeRangeObj(const TDataTimeRangeObj&) = delete;
    TDataTimeRangeObj& operator=(const TDataTimeRangeObj&) = delete;
    static void Free(TDataTimeRangeObj*& instance);

    TADOConnection* Connection() const { return FConn; }
    // Closes open queries and gives both the connection.
    void SetConnection(TADOConnection* value);

    TDateTime StartDate() const { return FStartDate; }
    void SetStartDate(TDateTime value) { FStartDate = value; }
    TDateTime EndDate() const { return FEndDate; }
    void SetEndDate(TDateTime value) { FEndDate = value; }
    TDateTime GraphStartDate() const { return FGraphStartDate; }
    void SetGraphStartDate(TDateTime value) { FGraphStartDate = value; }
    TDateTime GraphEndDate() const { return FGraphEndDate; }
    void SetGraphEndDate(TDateTime value) { FGraphEndDate = value; }
    int Station_ID() const { return FStation_ID; }
    void SetStation_ID(int value) { FStation_ID = value; }
    int Parameter_ID() const { return FParam_ID; }
    void SetParameter_ID(int value) { FParam_ID = value; }
    QString RangeCode() const { return FRangeCode; }
    void SetRangeCode(const QString& value) { FRangeCode = value; }
    bool AutoRange() const { return FAutoRange; }
    void SetAutoRange(bool value) { FAutoRange = value; }
    QString DBFormat() const { return FDBFormat; }
    // A new format closes open queries and gives them a server-side cursor on
    // "MSACCESS", a client-side cursor otherwise.
    void SetDBFormat(const QString& value);
    QString Medium() const { return FMedium; }
    void SetMedium(const QString& value) { FMedium = value; }

    // The queries for the latest and the earliest date; their first
    // parameter (the station ID) is typed integer.
    QString MaxCommandText() const { return FMaxCommandText; }
    void SetMaxCommandText(const QString& value);
    QString MinCommandText() const { return FMinCommandText; }
    void SetMinCommandText(const QString& value);
    QString GraphCommandText() const { return FGraphCommandText; }
    QString DefaultGraphCommandText() const { return FDefaultGraphCommandText; }
    void SetDefaultGraphCommandText(const QString& value) { FDefaultGraphCommandText = value; }

    // The day (time cut off) of the latest / earliest date of the station;
    // 0 when the query finds none.
    TDateTime GetMaxDate(int stationId);
    TDateTime GetMinDate(int stationId);

    // "%d-%d", also stored as RangeCode.
    QString FormatRangeCode(int number, int mode);
    // Items 1 and 2 of RangeCode split at "-"; EConvertError for a text that
    // is no integer.
    int NumberFromRangeCode() const;
    int ModeFromRangeCode() const;
    // number (days), number x 30 (months), number x 365 (years), else 0.
    int RangeDays() const;

    // GraphCommandText := DefaultGraphCommandText with the first occurrence
    // of $PARAMETER$, $STATION$, $DATE1$, $DATE2$ and $MEDIUM$ replaced.
    void ReplaceTokens();

private:
    TDateTime QueryDate(TBetterADODataSet* query, int stationId);
    static void SetQueryText(TBetterADODataSet* query, const QString& text);

    TADOConnection* FConn = nullptr;
    TDateTime FStartDate = 0;
    TDateTime FEndDate = 0;
    TDateTime FGraphStartDate = 0;
    TDateTime FGraphEndDate = 0;
    int FStation_ID = 0;
    int FParam_ID = 0;
    QString FRangeCode;
    bool FAutoRange = false;
    QString FDBFormat;
    QString FMaxCommandText;
    QString FMinCommandText;
    QString FGraphCommandText;
    QString FDefaultGraphCommandText;
    TBetterADODataSet* FqryMax = nullptr;
    TBetterADODataSet* FqryMin = nullptr;
    QString FMedium = QStringLiteral("0");
};
