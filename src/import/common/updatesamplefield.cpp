#include "import/common/updatesamplefield.h"

#include "import/common/importparse.h"

#include "db/sqldialect.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"

#include <cmath>
#include <exception>

namespace {

// The number columns of AQX_Proben; every other one holds text.
const char* const FloatColumns[] = {"EntnahmeTiefe", "EntnahmeTiefeBis", "LevelBefore", "LevelAfter",
                                    "SumCations",    "SumAnions",        "SumCationsCeq", "SumAnionsCeq"};
const char* const IntegerColumns[] = {"DatumID", "UProgramm", "Reason_ID", "Material_ID"};

template <std::size_t N>
bool IsOneOf(const QString& column, const char* const (&names)[N])
{
    for (const char* name : names)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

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

bool SampleFieldValueText(const QString& column, const QString& text, QString& valueText)
{
    valueText.clear();
    const bool isInteger = IsOneOf(column, IntegerColumns);
    if (!isInteger && !IsOneOf(column, FloatColumns)) {
        valueText = QuotedStr(text);
        return true;
    }
    double value = 0;
    if (!ImportStrToFloat(text, value) || !std::isfinite(value))
        return false;
    if (isInteger) {
        if (value != std::trunc(value) || std::fabs(value) > 2147483647.0)
            return false;
        valueText = QString::number(qint64(value));
    } else {
        valueText = QString::number(value, 'g', 15);
    }
    return true;
}
