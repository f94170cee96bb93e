#pragma once
// Values of the fixed-width water-level exports: a level in whole
// centimetres, the compact day text and the messages they share.

#include "platform/rtl/sysutils.h"

#include <QString>
#include <cstdint>

// The level (metres) times 100, rounded to a whole number with halves going
// to the even neighbour. The half is judged on the decimal value, so a level
// stored as 1.245 is a half (124) although its binary product lies a hair
// above it; 0.125 gives 12, 0.375 gives 38. False for a value that is not
// finite or too large to be a level.
bool LevelCentimetres(double metres, int64_t& centimetres);

// "DDMMYYYY": day, month and four-digit year without separators.
QString FormatCompactDate(TDateTime value);

// "Keine Ausgabe-Datei definiert"
QString LevelExportNoOutputFileText();
// "Falscher Zeitbereich"
QString LevelExportWrongRangeText();
QString LevelExportSuccessText();
QString LevelExportFailureText();
// A run that found no record to write writes no file and says so.
QString LevelExportNothingText();
// A database error stopped the run before any file was written.
QString LevelExportDatabaseErrorText(const QString& message);
// Empty when an output file is named and the range ends after its start
// (by day); else the refusal.
QString CheckLevelExportFileAndRange(const QString& outputFile, TDateTime start, TDateTime end);
