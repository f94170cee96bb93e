#pragma once
// Number formats and day numbers of spreadsheet files: which format codes
// show a date or time, the codes behind the built-in format numbers, and the
// step between the file's day numbers and TDateTime.

#include "platform/rtl/sysutils.h"

#include <QString>

namespace xlsformat {

// True when the code shows a date or a time (d, m, y, h, s outside quoted
// text, escapes and colour or condition brackets; [h] [mm] [ss] count).
bool IsDateFormatCode(const QString& code);
// The code of a built-in number format (0 "General", 14 a short date, ...);
// empty for unknown numbers.
QString BuiltinFormatCode(int id);
bool IsBuiltinDateFormat(int id);

// The files count days from 1900-01-01 = 1 and hold a 29 February 1900 that
// never was; TDateTime counts from 1899-12-30 = 0. From 1 March 1900 on both
// agree. A workbook in the 1904 system counts from 1904-01-01 = 0.
TDateTime SerialToDateTime(double serial, bool date1904 = false);
double DateTimeToSerial(TDateTime value);

// The code used for a date-time cell written without its own format: a time
// alone, a date alone, or both.
QString DefaultDateTimeFormat(TDateTime value);

} // namespace xlsformat
