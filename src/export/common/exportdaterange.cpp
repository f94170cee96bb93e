/*
 * Turns a start and an end day into a check message, an in-memory test and an SQL condition.
 * Contains and SqlCondition both take their limit from UpperBound and pair it with <= for
 * EndPlusFraction and < for the other kinds, so bound and operator must change together. Neither
 * calls Check, so a day left at 0 is computed with as it stands; run Check first.
 */
#include "export/common/exportdaterange.h"

#include "db/sqldialect.h"

#include <cmath>

QString DateRangeMissingText()
{
    return QStringLiteral("Bitte geben Sie Anfang und Ende des Zeitbereichs an.");
}

QString DateRangeOrderText()
{
    return QStringLiteral("Der Anfang des Zeitbereichs liegt nach seinem Ende.");
}

QString TExportDateRange::Check() const
{
    if (Start == 0 || End == 0)
        return DateRangeMissingText();
    // Only the days count: 18:00 to 06:00 of the same day passes. With BeforeEnd such a one-day
    // range holds no moment.
    if (DateOf(Start) > DateOf(End))
        return DateRangeOrderText();
    return QString();
}

TDateTime TExportDateRange::UpperBound(TDateRangeBound bound) const
{
    const TDateTime end = DateOf(End);
    switch (bound) {
    case TDateRangeBound::WholeEndDay:
        return IncDay(end, 1);
    case TDateRangeBound::BeforeEnd:
        return end;
    case TDateRangeBound::EndPlusFraction:
        return end + 0.9999;
    }
    return end;
}

bool TExportDateRange::Contains(TDateTime value, TDateRangeBound bound) const
{
    if (value < DateOf(Start))
        return false;
    const TDateTime upper = UpperBound(bound);
    return bound == TDateRangeBound::EndPlusFraction ? value <= upper : value < upper;
}

QString TExportDateRange::SqlCondition(const QString& column, TDateRangeBound bound, const QString& dbFormat) const
{
    TDateTime upper = UpperBound(bound);
    // 0.9999 * 86400 is 86391.36 seconds, floored to 86391. The added 1e-6 keeps a product a hair
    // below a whole second from losing that second.
    if (bound == TDateRangeBound::EndPlusFraction) {
        // The literal carries whole seconds: 0.9999 day is 23:59:51.
        upper = std::floor(upper * 86400.0 + 1e-6) / 86400.0;
    }
    // One arg call fills all places in a single pass, so a percent sign in the column or a literal
    // is not taken for a placeholder.
    return QStringLiteral("%1 >= %2 and %1 %3 %4")
        .arg(column, SqlDateLiteral(dbFormat, DateOf(Start)),
             bound == TDateRangeBound::EndPlusFraction ? QStringLiteral("<=") : QStringLiteral("<"),
             SqlDateLiteral(dbFormat, upper));
}
