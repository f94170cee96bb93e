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
