/*
 * Builds one conditional update as text and runs nothing; the caller executes it and skips an
 * empty result.
 */
#include "app/welllastdate.h"

#include "db/sqldialect.h"

QString WellLastDateSql(const QString& format, TWellLastDate field, int wellID, TDateTime date)
{
    if (date <= 1.0)
        return QString();
    const QString column =
        field == TWellLastDate::Sampling ? QStringLiteral("LetzteBeprobung") : QStringLiteral("LetzteMessung");
    const QString literal = SqlDateLiteral(format, date);
    // One arg call fills the repeated %1 and %2.
    return QStringLiteral("update AQX_MSStamm set %1=%2 where ID=%3 and (%1 is null or %1<%2)")
        .arg(column, literal)
        .arg(wellID);
}
