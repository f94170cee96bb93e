#include "import/common/updatesamplefield.h"

#include "db/sqldialect.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"

#include <exception>

QString SampleFieldStatement(const QString& column, const QString& valueText, int measDateID)
{
    return QStringLiteral("update AQX_Proben set %1=%2 where DatumID=%3").arg(column, valueText).arg(measDateID);
}

bool UpdateSampleField(TADOConnection* connection, const QString& column, const QString& valueText, int measDateID)
{
    // The column may come from a relation workbook's caption table: only a
    // plain name goes into the statement.
    if (!connection || !IsSqlIdentifier(column))
        return false;
    try {
        connection->Execute(SampleFieldStatement(column, valueText, measDateID));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

QString QuoteOrNull(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : QuotedStr(text);
}
