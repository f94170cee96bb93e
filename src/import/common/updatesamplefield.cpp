/*
 * Writes single fields of the sample row in AQX_Proben that belongs to an event. WriteSampleField
 * turns the file's text into an SQL literal, builds the statement, and derives its outcome from
 * the number of rows changed. UpdateSampleField is the plainer way: it takes a finished literal
 * and does not look at the row count. Column names go into the SQL unquoted, so both check them
 * with IsSqlIdentifier before executing.
 */
#include "import/common/updatesamplefield.h"

#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importresolver.h"
#include "import/common/importrun.h"

#include "db/sqldialect.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"

#include <cmath>
#include <exception>

namespace {

// The number columns of AQX_Proben; every other one holds text.
const char* const FloatColumns[] = {"EntnahmeTiefe", "EntnahmeTiefeBis", "LevelBefore", "LevelAfter",
                                    "SumCations",    "SumAnions",        "SumCationsCeq", "SumAnionsCeq"};
// Kept apart from the float columns because their values must also be whole and fit 32 bits. A
// column missing from both lists is written as quoted text.
const char* const IntegerColumns[] = {"DatumID", "UProgramm", "Reason_ID", "Material_ID"};

template <std::size_t N>
bool IsOneOf(const QString& column, const char* const (&names)[N])
{
    for (const char* name : names)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An update of the sample row changed no row: the field held a value
// already (when only empty fields are filled), or the event has no sample row.
TSampleFieldOutcome noRowChanged(TADOConnection* connection, int measDateID, const TSampleFieldOptions& options)
{
    // Without OnlyWhenEmpty the statement's only condition is DatumID, so zero changed rows
    // already prove that the row is missing. With it, the count decides: 1 row means a filled
    // field was kept, 0 means there is no sample.
    if (!options.OnlyWhenEmpty)
        return TSampleFieldOutcome::NoRow;
    const QVariant rows =
        connection->ExecuteScalar(QStringLiteral("select count(*) from AQX_Proben where DatumID=?"), {measDateID});
    return rows.toInt() > 0 ? TSampleFieldOutcome::Kept : TSampleFieldOutcome::NoRow;
}

// "Zeile %d: ", nothing for a format without lines (0).
QString linePrefix(int lineNumber)
{
    return lineNumber > 0 ? Format(QStringLiteral("Zeile %d: "), {lineNumber}) : QString();
}

} // namespace

// The three texts are filled in by one arg call, which does not search inserted text again: a
// value containing "%3" stays as it is. The where clause must remain last, since WriteSampleField
// appends further conditions.
QString SampleFieldStatement(const QString& column, const QString& valueText, int measDateID)
{
    return QStringLiteral("update AQX_Proben set %1=%2 where DatumID=%3").arg(column, valueText, QString::number(measDateID));
}

bool UpdateSampleField(TADOConnection* connection, const QString& column, const QString& valueText, int measDateID,
                       QString* error)
{
    // The column may come from a relation workbook's caption table: only a
    // plain name goes into the statement.
    if (!connection || !IsSqlIdentifier(column)) {
        // False with an empty error means that the connection or the column name was rejected
        // before any statement ran.
        if (error)
            *error = QString();
        return false;
    }
    try {
        connection->Execute(SampleFieldStatement(column, valueText, measDateID));
    } catch (const std::exception& e) {
        if (error)
            *error = StopReason(e);
        return false;
    }
    return true;
}

// Empty text becomes NULL here, whereas SampleFieldValueText writes it to a text column as an
// empty string.
QString QuoteOrNull(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : QuotedStr(text);
}

bool IsNumberSampleField(const QString& column)
{
    return IsOneOf(column, FloatColumns) || IsOneOf(column, IntegerColumns);
}

// Text columns accept any text. For number columns false leaves valueText empty, so a rejected
// value cannot be used by mistake.
bool SampleFieldValueText(const QString& column, const QString& text, QString& valueText)
{
    valueText.clear();
    const bool isInteger = IsOneOf(column, IntegerColumns);
    if (!isInteger && !IsOneOf(column, FloatColumns)) {
        valueText = QuotedStr(text);
        return true;
    }
    double value = 0;
    // Infinity and NaN are refused as well, because they would not print as SQL numbers.
    if (!ImportStrToFloat(text, value) || !std::isfinite(value))
        return false;
    if (isInteger) {
        // The range is tested before the cast, as casting a double that does not fit is undefined.
        // 12 passes, 12.5 and 3000000000 fail; the limit is symmetric, so -2147483648 fails too.
        if (value != std::trunc(value) || std::fabs(value) > 2147483647.0)
            return false;
        valueText = QString::number(qint64(value));
    } else {
        // QString::number writes a decimal point whatever the locale, so no comma can split the
        // statement. Fifteen digits give 0.1 instead of 0.10000000000000001.
        valueText = QString::number(value, 'g', 15);
    }
    return true;
}

QString SampleFieldNumberProblem(int lineNumber, const QString& text, const QString& column)
{
    return linePrefix(lineNumber)
        + Format(QStringLiteral("Falscher Zahlenwert (%s) für das Probenfeld \"%s\", das Feld wurde nicht "
                                "geschrieben"),
                 {text, column});
}

QString SampleFieldRefused(int lineNumber, const QString& column, const QString& reason)
{
    return linePrefix(lineNumber)
        + Format(QStringLiteral("Das Feld %s der Probe konnte nicht geschrieben werden"), {column})
        + TImportResolver::Reason(reason);
}

TSampleFieldOutcome WriteSampleField(TADOConnection* connection, TImportMessages& messages, int lineNumber,
                                     const QString& column, const QString& text, int measDateID,
                                     const TSampleFieldOptions& options)
{
    // The key of the sample row is never taken from a file: it would move
    // the sample away from its event.
    if (column.compare(QLatin1String("DatumID"), Qt::CaseInsensitive) == 0) {
        messages.Error(SampleFieldRefused(lineNumber, column,
                                          QStringLiteral("die interne Proben-Nummer wird nicht aus der Datei "
                                                         "übernommen")));
        return TSampleFieldOutcome::Refused;
    }
    // Tested before the value is parsed, so a bad number for a column the project lacks gives the
    // hint and not a number error. A name that is no identifier skips this and is refused further
    // down.
    if (connection && IsSqlIdentifier(column) && SampleColumnMissing(connection, messages, column))
        return TSampleFieldOutcome::NoColumn;
    const bool number = IsNumberSampleField(column);
    // Only text is cut to the width; cutting 1234.5 to four characters would turn it into another
    // number.
    const QString value = !number && options.TextWidth > 0 ? TStoredText(connection).Left(text, options.TextWidth) : text;
    QString valueText;
    if (!SampleFieldValueText(column, value, valueText)) {
        messages.Error(SampleFieldNumberProblem(lineNumber, text, column));
        return TSampleFieldOutcome::NoNumber;
    }
    if (!connection || !IsSqlIdentifier(column)) {
        messages.Error(SampleFieldRefused(lineNumber, column, QString()));
        return TSampleFieldOutcome::Refused;
    }
    QString sql = SampleFieldStatement(column, valueText, measDateID);
    // The test for an empty field is part of the update itself, so no separate read is needed
    // beforehand. Number columns are tested for null only, as comparing them with an empty string
    // could fail in the database.
    if (options.OnlyWhenEmpty)
        sql += number ? QStringLiteral(" and %1 is null").arg(column)
                      : QStringLiteral(" and ( ( %1 is null ) or ( %1=%2) )").arg(column, QuotedStr(QString()));
    int rows = 0;
    // Unguarded, a database exception reaches the caller, where a walk such as WalkRecords can
    // stop on it. Guarded, it becomes an error message and Refused, and the caller can go on with
    // the next field.
    if (!options.Guarded) {
        connection->Execute(sql, rows);
        return rows > 0 ? TSampleFieldOutcome::Written : noRowChanged(connection, measDateID, options);
    }
    try {
        connection->Execute(sql, rows);
        return rows > 0 ? TSampleFieldOutcome::Written : noRowChanged(connection, measDateID, options);
    } catch (const std::exception& e) {
        messages.Error(SampleFieldRefused(lineNumber, column, StopReason(e)));
        return TSampleFieldOutcome::Refused;
    }
}

QString MissingSampleColumnHint(const QString& column)
{
    return Format(QStringLiteral("Die Projektdatenbank hat keine Spalte \"%s\" in AQX_Proben, die Werte dieses "
                                 "Probenfelds wurden nicht importiert"),
                  {column});
}

bool IsMissingSampleColumnHint(const QString& line)
{
    // The hint is built once with a control character in place of the column and split there,
    // giving the fixed text before and after the name. Recognition thus follows any change to the
    // wording.
    static const QChar Mark = u'\x01';
    static const QStringList parts =
        (TImportMessages::HintPrefix() + MissingSampleColumnHint(QString(Mark))).split(Mark);
    // The size must exceed both parts together, so they cannot overlap and at least one character
    // is left for the column name.
    return line.size() > parts.at(0).size() + parts.at(1).size() && line.startsWith(parts.at(0))
        && line.endsWith(parts.at(1));
}

bool SampleColumnMissing(TADOConnection* connection, TImportMessages& messages, const QString& column)
{
    if (!connection || !connection->Connected())
        return false;
    // The columns are read once per connection (the catalog keeps them).
    const TCatalogTable& table = connection->TableInfo(QStringLiteral("AQX_Proben"));
    // An unknown table counts as "not missing": no hint is given, and the write itself shows what
    // is wrong.
    if (!table.Exists || table.IndexOf(column) >= 0)
        return false;
    messages.Hint(MissingSampleColumnHint(column), TImportMessages::Once);
    return true;
}

QString SampleFieldWithoutSample(int lineNumber, const QString& column)
{
    return SampleFieldRefused(lineNumber, column, QStringLiteral("zum Messtermin gibt es keine Probe"));
}
