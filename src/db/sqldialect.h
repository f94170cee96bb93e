#pragma once
// SQL dialect helpers: every SQL text of the program is assembled as a string
// in the dialect of the current database format. Here are the date literal,
// the mapping of generic column types, adding and changing table columns, the
// dataset factories and the entry point for new record IDs.
//
// Format texts are compared exactly (letter case matters): "MSACCESS",
// "MSSQL", "MSSQLCE", "ORACLE", "FIREBIRD", "MYSQL", "POSTGRESQL", "SQLITE".
// Any other text is an unrecognised format.

#include "db/storedtext.h"
#include "platform/rtl/sysutils.h"

#include <QString>
#include <QStringList>

class TADOConnection;
class TBetterADODataSet;

// The database format of the current project connection. The settings object
// holds it (its DBFormat property) and sets it here whenever it changes; code
// that builds dialect SQL without its own format reads it through this.
QString CurrentDBFormat();
void SetCurrentDBFormat(const QString& format);

// The date literal of the format; never depends on the locale.
//   MSACCESS:           #yyyy-mm-dd#  or  #yyyy-mm-dd hh.nn.ss#   (unquoted)
//   MSSQL, MSSQLCE:     'yyyymmdd'    or  'yyyymmdd HH:NN:SS'
//   ORACLE, MYSQL, FIREBIRD, POSTGRESQL:
//                       'yyyy-mm-dd'  or  'yyyy-mm-dd HH:NN:SS'
//   SQLITE and any unrecognised text: always 'yyyy-mm-dd HH:NN:SS', the form
//   in which SQLite stores dates as text (so they compare as text) and which
//   every server reads.
// The date-only form is used when the value has no time of day.
QString SqlDateLiteral(const QString& format, TDateTime value);

// A condition comparing a flag column (BezugMP, Quality, Locked, Zusatz) with
// fixed codes. Flags compare without letter case on every format, as the
// product's own databases do and the SQLite schema does (COLLATE NOCASE):
// on POSTGRESQL, which compares text with case, the column is upper-cased and
// so are the codes ("upper(BezugMP)='Y'") whenever a code has letters; on the
// other formats, and for codes without letters ("-", "0"), the condition is
// the plain comparison. A NULL column gives the same answer (unknown) either
// way, so each statement keeps its own IS NULL branch.
// The operator is "=" or "<>" (one code, written without spaces:
// "BezugMP<>'Y'") or "in"/"IN" (a list: "Quality in ('B','+')"). The codes are
// quoted here; the column must be a plain identifier, optionally with a table
// alias ("A.Locked"), else the answer is empty.
QString SqlFlagCondition(const QString& format, const QString& column, const QString& op,
                         const QStringList& codes);

// The condition that keeps the rows not marked locked: a Locked column (for
// instance "A.Locked") that is NULL or not "Y". A row without a lock mark is
// an unlocked row everywhere, in the exports as in the ion sums.
QString UnlockedCondition(const QString& format, const QString& column);

// The condition that keeps the analyses holding a measured value: a Zusatz
// column (for instance "A.Zusatz") that is NULL, empty, blanks only or "0",
// the code compared without the blanks around it (TrimmedValueCode). An
// analysis without special-value code is a measured value everywhere, as a
// row without lock mark is an unlocked one. The further codes given are kept
// as well ({"1"}: also the values not detected). SQLITE and POSTGRESQL trim
// every blank TrimmedValueCode does, POSTGRESQL the no-break space only when
// the database's encoding holds it (`stored`, as TStoredText learns it from
// the connection; an encoding without it, as EUC_JP, would refuse the
// statement, and stores no such blank); the other formats trim with the
// function they have, which removes spaces only.
QString MeasuredValueCondition(const QString& format, const TStoredText& stored, const QString& column,
                               const QStringList& alsoCodes = {});
// A special-value code without the blanks around it (space, tab, line feed,
// vertical tab, form feed, carriage return, no-break space), as
// MeasuredValueCondition compares it: " " is the empty code, " 1" is "1".
QString TrimmedValueCode(const QString& code);

// A condition comparing a key column (well numbers and designations, the
// texts and keys of the catalogs) with a key text, ignoring letter case on
// every format, as the product's own databases do. Letter case here means
// the ASCII letters and the letters of Windows-1252 beyond ASCII ("ü"/"Ü",
// "š"/"Š", "ÿ"/"Ÿ"; not "ß"), on every database and whatever its locale;
// on PostgreSQL the letters beyond ASCII whose two forms the database's
// encoding holds (`stored`, as TStoredText learns it from the connection).
// A key stored with the same text is found on every database.
//   POSTGRESQL: the column is folded by SqlKeyFold, which the expression
//     index on it serves, and compared with the key folded alike. A key
//     with a character the encoding cannot hold can equal no stored text:
//     the condition is "false", where the server would refuse the key's
//     literal.
//   SQLITE: the comparison is made COLLATE NOCASE, which the index of a
//     NOCASE column serves, and since NOCASE folds ASCII letters only, a key
//     with a letter beyond ASCII ("Süd") is compared through a GLOB pattern
//     of both letter forms instead ("KennNr glob '[sS][üÜ][dD]'", without
//     the index; such keys are few).
//   The other formats compare without case by their collation and get the
//     plain comparison.
// `stored` is asked on POSTGRESQL only. The key is quoted here; the column
// must be a plain identifier, optionally with a table alias, else the answer
// is empty.
QString SqlKeyCondition(const QString& format, const TStoredText& stored, const QString& column, const QString& key);
// The same for the texts that begin with the prefix: a LIKE condition whose
// wildcards in the prefix match only themselves (with its ESCAPE clause).
QString SqlKeyPrefixCondition(const QString& format, const TStoredText& stored, const QString& column,
                              const QString& prefix);
// The column as the key conditions fold it, and as the project schema indexes
// the well keys: on POSTGRESQL the column upper-cased under the "C"
// collation (ASCII letters only, independent of the server's character
// type), with the letters beyond ASCII translated by the lists of the letter
// pairs whose two forms the encoding holds as one character each
// ("translate(upper(KennNr COLLATE "C"),'àá…','ÀÁ…')"; without such pairs,
// as on SQL_ASCII, "upper(KennNr COLLATE "C")"); an index serves the
// look-ups only when it was made with the same lists. On the other formats
// the column itself. Empty when the column is no plain identifier.
QString SqlKeyFold(const QString& format, const TStoredText& stored, const QString& column);

// The ORDER BY items that sort rows by a text column in the same order on
// every database and whatever the server's collation: without regard to the
// case of ASCII letters (as SQLite's NOCASE, the collation of the project's
// text columns there: ASCII capitals compare as small letters, every other
// character by its code point), texts equal so in the order of their exact
// characters, NULL first.
//   SQLITE:      "P.ParameterName COLLATE NOCASE, P.ParameterName COLLATE BINARY"
//   POSTGRESQL:  "convert_to(lower(P.ParameterName COLLATE "C"),'UTF8') NULLS FIRST,
//                 convert_to(P.ParameterName,'UTF8') NULLS FIRST"
//                (lower() under "C" folds ASCII letters only; the UTF-8
//                bytes compare in code-point order whatever the database's
//                encoding, where its own bytes would put the letters of
//                WIN1252 or LATIN9 at 0x80-0xBE, such as "Š", before "À")
//   the others:  the column itself.
// The column must be a plain identifier, optionally with a table alias, else
// the answer is empty.
QString SqlTextOrder(const QString& format, const QString& column);

// Maps a generic column type (CHAR(n), NUMERIC..., DATE, MEMO, BLOB, AUTOINC,
// BIGINT, INTEGER; upper-cased first) to the format's SQL type.
QString MapColumnType(const QString& format, const QString& columnType);

// True when the text is a plain SQL identifier (letters, digits, "_", not
// beginning with a digit). Table and column names for the statements below
// must be plain identifiers.
bool IsSqlIdentifier(const QString& name);

// The statement that adds a column; empty when the format adds none
// (MSSQLCE, unrecognised formats) or a name or type is not acceptable.
QString AddTableColumnSql(const QString& format, const QString& table, const QString& column,
                          const QString& columnType);
// The statement that changes a column's type; empty when the format needs none
// (SQLITE: lengths are not enforced, so widening is a no-op) or a name, the
// type or the default value is not acceptable. The default value is used on
// MSACCESS only: quoted (inner quotes doubled) for a text column, otherwise it
// must be a plain number or keyword.
QString AlterTableColumnSql(const QString& format, const QString& table, const QString& column,
                            const QString& columnType, const QString& defaultValue = QString());

// Adds the column; false on any database error (after a rollback of the
// FIREBIRD transaction) or an unacceptable name. Formats without a statement
// answer true.
bool AddTableColumn(TADOConnection* connection, const QString& format, const QString& table,
                    const QString& column, const QString& columnType);
// Changes the column's type; false on any database error or an unacceptable
// name or default. On SQLITE nothing is executed and the answer is whether the
// column exists.
bool AlterTableColumn(TADOConnection* connection, const QString& format, const QString& table,
                      const QString& column, const QString& columnType,
                      const QString& defaultValue = QString());

// The Access column property "Jet OLEDB:Allow Zero Length". Access catalogs
// cannot be changed on this system: the answer is always false.
bool SetAllowZeroLength(const QString& connectionString, const QString& table, const QString& column);

// New datasets without owner on the connection; the caller frees them. The
// flag selects a client-side (true) or server-side (false) cursor.
TBetterADODataSet* CreateForwardOnlyDataSet(TADOConnection* connection, bool clientCursor);
TBetterADODataSet* CreateReadOnlyDataSet(TADOConnection* connection, bool clientCursor);
TBetterADODataSet* CreateEditableDataSet(TADOConnection* connection, bool clientCursor);

// A new key value for the table through the process-wide primary-key manager:
// the largest stored value plus one, or -1 when the database assigns it.
int GetNewRecordID(TADOConnection* connection, const QString& table, const QString& idField);
