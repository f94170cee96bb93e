/*
 * Builds the German error texts for failed workbook reads and writes, so that each kind of failure
 * is worded in one place.
 */
#include "platform/workbook/workbookio.h"

namespace workbookio {

QString NotFoundMessage(const QString& displayName)
{
    return QStringLiteral("Die Excel-Datei \"%1\" wurde nicht gefunden").arg(displayName);
}

QString NoWorkbookMessage(const QString& displayName)
{
    return QStringLiteral("Die Datei \"%1\" ist keine Excel-Arbeitsmappe (.xls oder .xlsx)").arg(displayName);
}

QString DamagedMessage(const QString& displayName, const QString& detail)
{
    // Both values go in with one arg call, so a "%2" inside the file name stays as it is instead
    // of taking the detail.
    return QStringLiteral("Die Excel-Datei \"%1\" ist beschädigt oder kann nicht gelesen werden (%2)").arg(displayName, detail);
}

QString WriteFailedMessage(const QString& displayName, const QString& detail)
{
    return QStringLiteral("Die Excel-Datei \"%1\" konnte nicht geschrieben werden (%2)").arg(displayName, detail);
}

QString TooLargeMessage(const QString& displayName, const QString& detail)
{
    return QStringLiteral("Die Excel-Datei \"%1\" ist zu groß zum Lesen (%2)").arg(displayName, detail);
}

} // namespace workbookio
