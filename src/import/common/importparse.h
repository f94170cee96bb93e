#pragma once
// Numbers and dates as the import files write them, converted by the
// program's format settings and never by the machine's locale.

#include "platform/rtl/sysutils.h"

#include <QString>

// A sampling date in the settings' short date form with an optional time
// ("dd.mm.yyyy[ hh:nn[:ss]]" for German settings), blanks around it allowed.
// A text that holds only a time names no date and is refused, so no event
// lands on the zero day.
bool ImportStrToDateTime(const QString& text, TDateTime& value);

// Files whose layout writes the year with four digits ("dd.mm.yyyy"): a
// year of fewer than four digits is a date cut short, not a short year
// ("16.03.2" is not 2002, "16.03" not this year), and is refused. The
// settings' short date form as above.
bool ImportStrToFullDateTime(const QString& text, TDateTime& value);
// "dd.mm.yyyy[ hh:nn[:ss]]" read by ParseDottedDateTime, or the same with a
// year of one or two digits counting from 2000 ("24.12.03" is 24 December
// 2003, "24.12.7" 24 December 2007). A sampling never lies in the future: a
// short year that would put the day after today (the day of the run) counts
// from 1900 instead ("01.02.99" is 1 February 1999), and lastCentury (when
// given) says so. 0 when the year has three digits (a year cut short) or the
// text is no date.
TDateTime ImportDottedDateTime(const QString& text, TDateTime today, bool* lastCentury = nullptr);

// The hint of a sampling whose time (the text as the file writes it) cannot
// be read: it is stored at midnight of its day. Without a "Hinweis: " in
// front.
QString UnreadableTimeHint(int lineNumber, const QString& timeText);

// A number text from a file: "," or "." as decimal separator, a thousands
// separator before the decimal one removed (NormalizeDecimalText), then the
// settings' strict conversion. On failure the conversion's message
// ("'%s' ist kein gültiger Gleitkommawert") goes to errorMessage.
bool ImportStrToFloat(const QString& text, double& value, QString* errorMessage = nullptr);
// The strict conversion alone, for a text already normalised (normalising
// twice can change a text such as "1.2.3").
bool LocaleStrToFloat(const QString& text, double& value, QString* errorMessage = nullptr);

// A value text of a laboratory file cleaned for conversion: double quotes
// removed, "<" turned into "-" (a value below the detection limit becomes
// negative), blanks removed, decimal separators normalised to the settings'
// one (NormalizeDecimalText).
QString CleanValueText(const QString& valueText);

// The number a run of exactly count digits at from (0-based) writes; -1 when
// the text is shorter or holds anything but digits there.
int DigitsAt(const QString& text, int from, int count);
