#pragma once
// One field of a sample row written directly on the project connection:
// "update AQX_Proben set <column>=<value> where DatumID=<event>".
//
// WriteSampleField is the road every import takes to put a file's text into
// a sample field: a number column (depths, levels, catalog IDs) takes the
// number the import number rules read ("," or "."), written with "."; a text
// column takes the quoted text. A text that is no number, or a statement the
// database refuses, leaves the field as it was and a "Fehler: " line naming
// the file line and the field. A column the project's AQX_Proben lacks (an
// older schema has no Taste) is named once per run by a "Hinweis: " line and
// its values are passed over.

#include <QString>

class TADOConnection;
class TImportMessages;

// The statement text; the value goes in as it is given (quoted, a "."
// number or NULL).
QString SampleFieldStatement(const QString& column, const QString& valueText, int measDateID);
// Runs the statement; false when the column is not a plain name or the
// database refused it (nothing raised; error receives the database's reason).
bool UpdateSampleField(TADOConnection* connection, const QString& column, const QString& valueText, int measDateID,
                       QString* error = nullptr);
// The quoted text, or NULL for an empty text.
QString QuoteOrNull(const QString& text);

// The number columns of AQX_Proben; every other one holds text.
bool IsNumberSampleField(const QString& column);
// A file's text for a sample field as it goes into the statement: quoted
// for a text column; for a number column the number read by the import
// number rules, written with ".". False, and no text, when a number column's
// text is no number (or, for an ID column, no whole number).
bool SampleFieldValueText(const QString& column, const QString& text, QString& valueText);

// The lines of a sample field left as it was (without "Fehler: "); a line
// number of 0 (a format without lines) leaves the "Zeile" part out.
QString SampleFieldNumberProblem(int lineNumber, const QString& text, const QString& column);
QString SampleFieldRefused(int lineNumber, const QString& column, const QString& reason);
// The project's AQX_Proben has no such column (a project of an older schema
// without Taste, say): the messages get the hint (once) and the caller passes
// the field's values over. False when the table has the column or its
// columns cannot be read (the statement then tells).
bool SampleColumnMissing(TADOConnection* connection, TImportMessages& messages, const QString& column);
// The hint's text without "Hinweis: ", and whether a line of the messages is
// that hint (for a closing box that counts it as no problem).
QString MissingSampleColumnHint(const QString& column);
bool IsMissingSampleColumnHint(const QString& line);

// The line of a field whose event has no sample row (NoRow below).
QString SampleFieldWithoutSample(int lineNumber, const QString& column);

struct TSampleFieldOptions {
    // A text column takes the first TextWidth characters as the database
    // counts them (TStoredText: on SQL_ASCII the bytes, never inside a
    // letter; 0: the whole text); a number is never cut.
    int TextWidth = 0;
    // A field that holds a value keeps it (a text field holding an empty text
    // counts as empty).
    bool OnlyWhenEmpty = false;
    // False for a format whose run a refused statement stops: the database's
    // error is raised instead of reported (the run's stop message names the
    // line).
    bool Guarded = true;
};

enum class TSampleFieldOutcome {
    Written,   // the field holds the file's value (the statement changed the sample row)
    Kept,      // OnlyWhenEmpty: the field held a value already
    NoRow,     // the event has no sample row: nothing written, not reported here (a format
               // whose sample row was refused has said so); SampleFieldWithoutSample names it
    NoColumn,  // the project's table has no such column: one hint per run, nothing written
    NoNumber,  // the text of a number column is no number: reported
    Refused,   // the database refused the statement (or the field is none to write): reported
};

// The file's text (of the file line lineNumber) into the field of the
// event's sample, with the messages above. Only a statement that changed the
// sample row counts as Written.
TSampleFieldOutcome WriteSampleField(TADOConnection* connection, TImportMessages& messages, int lineNumber,
                                     const QString& column, const QString& text, int measDateID,
                                     const TSampleFieldOptions& options = {});
