#pragma once
// One field of a sample row written directly on the project connection:
// "update AQX_Proben set <column>=<value> where DatumID=<event>". The value
// goes into the statement as it is given, so the caller passes it quoted
// (QuotedStr), as a "." number or as NULL. The imports fill optional sample
// fields this way; a refused statement leaves the field as it was.

#include <QString>

class TADOConnection;

// The statement text.
QString SampleFieldStatement(const QString& column, const QString& valueText, int measDateID);
// Runs the statement; false when the column is not a plain name or the
// database refused it (nothing raised).
bool UpdateSampleField(TADOConnection* connection, const QString& column, const QString& valueText, int measDateID);
// The quoted text, or NULL for an empty text.
QString QuoteOrNull(const QString& text);
// A file's text for a sample field as it goes into the statement: quoted
// for a text column; for a number column (depths, levels, sums, catalog IDs)
// the number read by the import number rules ("," or "."), written with
// ".". False, and no text, when a number column's text is no number (or,
// for an ID column, no whole number).
bool SampleFieldValueText(const QString& column, const QString& text, QString& valueText);
