#pragma once
// Number, date and field texts the exports share, the database format their
// SQL is written in, and the export settings file.

#include "platform/rtl/sysutils.h"

#include <QChar>
#include <QString>

class TDataSet;
class TDM;
class TSampleImportExport;

// A value in fixed notation with the given decimals, rounded to at most
// `precision` significant digits first, with the settings' decimal separator
// and no thousands separators (12.5, 1 decimal -> "12,5"). Values too large
// for the precision come in exponent form, as FloatToStr gives them. A result
// that rounds to zero carries no minus sign.
QString FormatFixedValue(double value, int decimals, int precision = 14);
QString FormatFixedValue(double value, int decimals, int precision, const TFormatSettings& fs);
// The same with AutoDecimalPlaces(value) decimals.
QString FormatAutoValue(double value);
QString FormatAutoValue(double value, const TFormatSettings& fs);

// "dd.mm.yyyy" with full stops, whatever the date separator.
QString FormatExportDate(TDateTime value);
// "hh:nn", 24 hours, with the settings' time separator; with midnightAsNoon
// a value without time of day gives 12:00.
QString FormatExportTime(TDateTime value, bool midnightAsNoon);
QString FormatExportTime(TDateTime value, bool midnightAsNoon, const TFormatSettings& fs);

// A free text made safe for one field of a delimited line: the delimiter,
// carriage returns, line feeds and tabs become blanks, so a field can never
// break a record.
QString CleanFieldText(const QString& text, QChar delimiter);

// The database format the exports write their SQL in: the settings object's
// DBFormat when it exists, else the dialect helpers' current format.
QString ExportDBFormat();

// A column's text of the current row; empty when the dataset has no row or no
// such column.
QString ExportFieldText(TDataSet* ds, const char* field);
// The current row is marked locked ("Y" in Locked, any case).
bool IsLockedRow(TDataSet* ds);

// The special-value code of an analysis (its Zusatz without the blanks
// around it, TrimmedValueCode). An analysis without code (NULL, empty or
// blanks only) holds a measured value, as one with "0" does: all give "0",
// so every export treats them alike, as MeasuredValueCondition selects them
// alike in SQL.
QString AnalysisZusatz(const QString& stored);
// The same for the current row of an analysis query.
QString AnalysisZusatz(TDataSet* analysis);

// The parameter of an analysis row with the names the relation tables give
// it. ExportAnalysisParameter leaves the data module's parameter query on the
// parameter's row; false when the catalog has no such parameter, or when
// skipLocked is set and the row is locked (projects of version 7 and later).
struct TExportParameter {
    QString ShortName; // ParameterKuerzel
    QString Key;       // the agency's key
    QString Unit;      // the agency's unit
    QString Method;    // the agency's method
};
bool ExportAnalysisParameter(TDM& dm, TSampleImportExport& relations, TDataSet* analysis, bool skipLocked,
                             TExportParameter& parameter);
// Number text with "," or "." as decimal separator (the other one groups
// thousands), whatever the program's own settings.
const TFormatSettings& CommaDecimalFormat();
const TFormatSettings& DotDecimalFormat();

// The well-selection and export settings file: "AQXExport.ini" in the
// administration directory (found without regard to case).
QString ExportSettingsFileName();
