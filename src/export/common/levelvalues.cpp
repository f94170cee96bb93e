/*
 * Converts levels and days to the values of the fixed-width level exports and supplies their
 * message texts and start check. LevelCentimetres leaves its output untouched when it answers
 * false, so test the result before using the number.
 */
#include "export/common/levelvalues.h"

#include "export/common/exportrun.h"

#include <cmath>

bool LevelCentimetres(double metres, int64_t& centimetres)
{
    // NaN needs the separate test, since its comparison with 1e9 is false. The limit keeps the
    // result within 1e11 centimetres, which int64_t holds easily.
    if (!std::isfinite(metres) || std::fabs(metres) > 1e9)
        return false;
    // Snap the product to micro-centimetres first: the binary error of a
    // decimal level is far below that, so a decimal half stays a half.
    const double product = std::nearbyint(metres * 100.0 * 1e6) / 1e6;
    // For 1.245 the product lies a hair above 124.5 and would round to 125; snapped to exactly
    // 124.5 it goes to the even 124.
    centimetres = Round(product);
    return true;
}

QString FormatCompactDate(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return QStringLiteral("%1%2%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

QString LevelExportNoOutputFileText()
{
    return QStringLiteral("Keine Ausgabe-Datei definiert");
}

QString LevelExportWrongRangeText()
{
    return QStringLiteral("Falscher Zeitbereich");
}

QString LevelExportSuccessText()
{
    return QStringLiteral("Export erfolgreich durchgeführt");
}

QString LevelExportNothingText()
{
    return ExportNothingText();
}

QString LevelExportFailureText()
{
    return QStringLiteral("Beim Export traten Fehler auf");
}

QString LevelExportDatabaseErrorText(const QString& message)
{
    return QStringLiteral("Der Export wurde wegen eines Datenbankfehlers abgebrochen. Es wurde keine Datei "
                          "geschrieben.\r\nFehlermeldung: %1")
        .arg(message);
}

QString CheckLevelExportFileAndRange(const QString& outputFile, TDateTime start, TDateTime end)
{
    // The file is checked first, so when both are wrong only its message appears. A name of blanks
    // counts as none.
    if (outputFile.trimmed().isEmpty())
        return LevelExportNoOutputFileText();
    // A range within one day is refused here, unlike in TExportDateRange::Check.
    if (DateOf(end) <= DateOf(start))
        return LevelExportWrongRangeText();
    return QString();
}
