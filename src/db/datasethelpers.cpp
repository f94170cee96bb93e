/*
 * Small helpers around datasets: closing and cancelling without letting errors escape, filling a
 * measurement row, running short lookups and building LIKE patterns. Both lookups close the query
 * before reuse and again on return through TCloseOnExit, so no result set stays open.
 */
#include "db/datasethelpers.h"

#include "db/betteradodataset.h"
#include "platform/ado/dataset.h"
#include "platform/ado/field.h"

TCloseOnExit::~TCloseOnExit()
{
    // An exception leaving a destructor would terminate the program, notably while another one is
    // unwinding.
    try {
        FDataSet->Close();
    } catch (...) {
    }
}

void CancelPending(TDataSet* ds)
{
    try {
        if (ds->State() == dsInsert || ds->State() == dsEdit)
            ds->Cancel();
    } catch (...) {
    }
}

void SetDateField(TField* field, TDateTime value)
{
    // Text columns get a zero-padded form such as 2024-03-05 07:08:09, which sorts
    // chronologically; milliseconds are dropped.
    if (field->IsText()) {
        int y, m, d, h, n, s, ms;
        DecodeDateTime(value, y, m, d, h, n, s, ms);
        field->SetAsString(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s));
    } else {
        field->SetAsDateTime(value);
    }
}

// Only assigns fields; starting the insert or edit and posting are left to the caller. A Depth of
// -1 is stored as 0, and columns fetched with FindField are skipped when absent.
void FillMeasDateRow(TBetterADODataSet* q, const TMeasDateRow& row)
{
    q->FieldByName(QStringLiteral("MesstellenID"))->SetAsInteger(row.WellID);
    SetDateField(q->FieldByName(QStringLiteral("MessDatum")), row.Date);
    q->FieldByName(QStringLiteral("Logger"))->SetAsString(row.Medium);
    q->FieldByName(QStringLiteral("ProgID"))->SetAsInteger(row.ProgID);
    q->FieldByName(QStringLiteral("Depth"))->SetAsFloat(row.Depth == -1 ? 0.0 : row.Depth);
    if (!row.OptionalColumns)
        return;
    if (TField* f = q->FindField(QStringLiteral("Marker")))
        f->SetAsString(row.Marker.isEmpty() ? QStringLiteral("+") : row.Marker);
    if (TField* f = q->FindField(QStringLiteral("DepthRange")))
        f->SetAsInteger(0);
    // An ImportID of 0 and a SampleState of -1 mean not set, and leave the field untouched.
    if (row.ImportID != 0)
        if (TField* f = q->FindField(QStringLiteral("Import_ID")))
            f->SetAsInteger(row.ImportID);
    if (row.SampleState != -1)
        if (TField* f = q->FindField(QStringLiteral("SampleState")))
            f->SetAsInteger(row.SampleState);
}

int FirstID(TBetterADODataSet* q, const QString& sql)
{
    TCloseOnExit closer(q);
    q->Close();
    q->SetCommandText(sql);
    q->Open();
    if (q->IsEmpty())
        return 0;
    q->First();
    // The value is read before closer shuts the query. An empty result gives 0.
    return q->FieldByName(QStringLiteral("ID"))->AsInteger();
}

// The query must already hold a command with the parameters ID and PID; it stays prepared between
// calls.
bool FindsAnalysis(TBetterADODataSet* q, int eventID, int parameterID)
{
    TCloseOnExit closer(q);
    q->Close();
    if (!q->Prepared)
        q->Prepared = true;
    q->Parameters().ParamByName(QStringLiteral("ID"))->SetAsInteger(eventID);
    q->Parameters().ParamByName(QStringLiteral("PID"))->SetAsInteger(parameterID);
    q->Open();
    return !q->IsEmpty();
}

// The caller must append escapeClause after the pattern, or the ! escapes would be matched
// literally.
QString LikePrefixPattern(const QString& format, const QString& prefix, QString& escapeClause)
{
    escapeClause.clear();
    QString p = prefix;
    if (format == QLatin1String("MSACCESS")) {
        // The bracket goes first, since the next two replacements insert brackets themselves: a_b
        // becomes 'a[_]b%'.
        p.replace(u'[', QStringLiteral("[[]"));
        p.replace(u'%', QStringLiteral("[%]"));
        p.replace(u'_', QStringLiteral("[_]"));
        return QuotedStr(p + u'%');
    }
    const bool bracketWildcard = format == QLatin1String("MSSQL") || format == QLatin1String("MSSQLCE");
    const bool special = p.contains(u'%') || p.contains(u'_') || (bracketWildcard && p.contains(u'['));
    if (!special)
        return QuotedStr(p + u'%');
    // The escape character is doubled first, so the ones added below stay single: A_1! becomes
    // 'A!_1!!%'.
    p.replace(u'!', QStringLiteral("!!"));
    p.replace(u'%', QStringLiteral("!%"));
    p.replace(u'_', QStringLiteral("!_"));
    if (bracketWildcard)
        p.replace(u'[', QStringLiteral("!["));
    escapeClause = QStringLiteral(" escape '!'");
    return QuotedStr(p + u'%');
}
