/*
 * Answers date questions for one station. The maximum and the minimum query each have a read-only
 * dataset of their own, and QueryDate runs either one the same way: bind the station, query again,
 * turn the first field into a date-time and cut it to the day. Command texts and connection must
 * be set before a date is asked for. The range code and the graph text do not touch the datasets;
 * they work on the object's own fields.
 */
#include "db/datetimerange.h"

#include "db/betteradodataset.h"
#include "db/sqldialect.h"

#include <QDateTime>

namespace {

// A date read from a query: a date-time value, or the 'yyyy-mm-dd HH:NN:SS'
// text in which SQLite keeps dates (an aggregate there carries no type).
TDateTime toDateTime(const QVariant& value)
{
    // Max or Min over no rows still returns one row, holding null, so the empty-query test in
    // QueryDate does not catch it; here it becomes 0.
    if (value.isNull() || !value.isValid())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QDateTime: return FromQDateTime(value.toDateTime());
    case QMetaType::QDate: return FromQDate(value.toDate());
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    default: break;
    }
    // Read as the clock time written, never through the local time zone: a
    // time that does not exist locally on a change day is ordinary data.
    const QString text = value.toString().trimmed();
    // "2024-03-31 02:30:00" splits into the date "2024-03-31", the separator at index 10 and
    // "02:30:00" from index 11. A text of just ten characters keeps midnight.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    QTime time(0, 0);
    if (date.isValid() && text.size() > 10 && (text.at(10) == u' ' || text.at(10) == u'T')) {
        // Stays invalid until one pattern fits; "02:30" fits only the last. If none fits, the text
        // is refused below instead of passing as midnight.
        time = QTime();
        const QString timeText = text.mid(11);
        for (const char* pattern : {"HH:mm:ss", "HH:mm:ss.zzz", "HH:mm"})
            if (!time.isValid())
                time = QTime::fromString(timeText, QString::fromLatin1(pattern));
    } else if (text.size() > 10) {
        // Extra characters without a separator must end in the error, not be dropped silently.
        time = QTime();
    }
    // UTC has no clock changes, so QDateTime keeps 02:30 on a spring change day as it stands.
    if (date.isValid() && time.isValid())
        return FromQDateTime(QDateTime(date, time, Qt::UTC));
    throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
}

} // namespace

TDataTimeRangeObj::TDataTimeRangeObj()
    : FqryMax(new TBetterADODataSet)
    , FqryMin(new TBetterADODataSet)
{
    FqryMax->LockType = ltReadOnly;
    FqryMin->LockType = ltReadOnly;
}

TDataTimeRangeObj::~TDataTimeRangeObj()
{
    delete FqryMax;
    delete FqryMin;
}

void TDataTimeRangeObj::Free(TDataTimeRangeObj*& instance)
{
    delete instance;
    instance = nullptr;
}

void TDataTimeRangeObj::SetConnection(TADOConnection* value)
{
    FqryMax->Close();
    FqryMin->Close();
    FConn = value;
    FqryMax->SetConnection(value);
    FqryMin->SetConnection(value);
}

void TDataTimeRangeObj::SetDBFormat(const QString& value)
{
    // An unchanged format leaves open queries open. The format starts empty, so setting an empty
    // one on a new object leaves the cursor locations untouched too.
    if (value == FDBFormat)
        return;
    FqryMax->Close();
    FqryMin->Close();
    FDBFormat = value;
    const TCursorLocation location = value == "MSACCESS" ? clUseServer : clUseClient;
    FqryMax->CursorLocation = location;
    FqryMin->CursorLocation = location;
}

void TDataTimeRangeObj::SetQueryText(TBetterADODataSet* query, const QString& text)
{
    query->Close();
    query->SetCommandText(text);
    // A text without parameters is allowed; QueryDate then runs it without the station.
    if (query->Parameters().Count() > 0)
        query->Parameters()[0]->DataType = ftInteger;
}

void TDataTimeRangeObj::SetMaxCommandText(const QString& value)
{
    FMaxCommandText = value;
    SetQueryText(FqryMax, value);
}

void TDataTimeRangeObj::SetMinCommandText(const QString& value)
{
    FMinCommandText = value;
    SetQueryText(FqryMin, value);
}

// Runs the query anew on each call, so rows added since the last call count. 2024-05-03 14:20
// comes back as 2024-05-03; a text that is no date raises EConvertError.
TDateTime TDataTimeRangeObj::QueryDate(TBetterADODataSet* query, int stationId)
{
    if (query->Parameters().Count() > 0)
        query->Parameters()[0]->SetAsInteger(stationId);
    query->Requery();
    if (query->IsEmpty() || query->FieldCount() == 0)
        return 0;
    return DateOf(toDateTime(query->Fields()[0]->Value()));
}

TDateTime TDataTimeRangeObj::GetMaxDate(int stationId)
{
    return QueryDate(FqryMax, stationId);
}

TDateTime TDataTimeRangeObj::GetMinDate(int stationId)
{
    return QueryDate(FqryMin, stationId);
}

// The number must not be negative: a leading minus would be taken for the separator when the code
// is split again.
QString TDataTimeRangeObj::FormatRangeCode(int number, int mode)
{
    FRangeCode = QStringLiteral("%1-%2").arg(number).arg(mode);
    return FRangeCode;
}

int TDataTimeRangeObj::NumberFromRangeCode() const
{
    return StrToInt(FRangeCode.section(u'-', 0, 0));
}

int TDataTimeRangeObj::ModeFromRangeCode() const
{
    return StrToInt(FRangeCode.section(u'-', 1, 1));
}

// Months and years have fixed lengths, whatever the calendar says: "2-1" gives 60 days, "1-2"
// gives 365. Both parts are parsed before an unknown mode can give 0, so an empty code raises.
int TDataTimeRangeObj::RangeDays() const
{
    const int number = NumberFromRangeCode();
    switch (ModeFromRangeCode()) {
    case 0: return number;
    case 1: return number * 30;
    case 2: return number * 365;
    default: return 0;
    }
}

void TDataTimeRangeObj::ReplaceTokens()
{
    // Starts from the template each time, so the tokens are still there when the values change and
    // the method is called again.
    QString text = FDefaultGraphCommandText;
    const auto replaceFirst = [&text](const QString& token, const QString& value) {
        const int at = text.indexOf(token);
        if (at >= 0)
            text.replace(at, token.size(), value);
    };
    // Each search runs over the text already filled in. The medium, the only free text, comes
    // last, so a token-like piece inside it is not replaced.
    replaceFirst(QStringLiteral("$PARAMETER$"), QString::number(FParam_ID));
    replaceFirst(QStringLiteral("$STATION$"), QString::number(FStation_ID));
    replaceFirst(QStringLiteral("$DATE1$"), SqlDateLiteral(FDBFormat, FGraphStartDate));
    replaceFirst(QStringLiteral("$DATE2$"), SqlDateLiteral(FDBFormat, FGraphEndDate));
    replaceFirst(QStringLiteral("$MEDIUM$"), QuotedStr(FMedium));
    FGraphCommandText = text;
}
