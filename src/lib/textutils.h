#pragma once
// Text and number helpers shared by the imports, exports and the data module:
// items of delimited lines, trimming and padding by one character, number
// texts between files, the locale and SQL, automatic decimal places and the
// two parsers for dates found in files.
//
// Positions count from 1. No function raises: parsers answer 0, the number
// texts come back unchanged when there is nothing to do.

#include "platform/rtl/sysutils.h"

#include <QChar>
#include <QString>

class TIntegerList;

// The locale decimal separator the number-text helpers use. It is taken from
// FormatSettings() once when the program starts, so a later change of the
// settings does not reach these helpers; tests re-capture it after changing
// the settings.
QChar LocaleDecimalSeparator();
void CaptureLocaleDecimalSeparator();

// The n-th item (from 1) of text cut at delimiter; empty beyond the last item
// and for n = 0; an empty item between two delimiters is an item.
QString GetDelimitedItem(const QString& text, QChar delimiter, int n);
QString GetDelimitedItem(const QString& text, const QString& delimiter, int n);
// 0 for an empty text, else the number of delimiters plus one.
int CountDelimitedItems(const QString& text, QChar delimiter);
int CountDelimitedItems(const QString& text, const QString& delimiter);

// Remove the run of c at the start, the end, or both (trailing run first).
// The forms taking a variable change it (and return it); the others return
// the result.
QString& TrimLeadingChar(QString& text, QChar c);
QString& TrimTrailingChar(QString& text, QChar c);
QString& TrimChar(QString& text, QChar c);
QString TrimLeadingChar(const QString& text, QChar c);
QString TrimTrailingChar(const QString& text, QChar c);
QString TrimChar(const QString& text, QChar c);

// Position of the last c in text, 0 when absent.
int LastCharPos(const QString& text, QChar c);

// A number text from a file ("," or ".", with or without a thousands
// separator) turned into one with the locale decimal separator: of "." and ","
// the one that comes first is a thousands separator when both occur and is
// removed; then the first remaining other separator becomes the locale's
// (NormalizeDecimalText of the platform with LocaleDecimalSeparator()).
QString NormalizeDecimalText(const QString& text);
// The first locale decimal separator in text replaced by c (c = "." for SQL).
QString ReplaceDecimalSeparator(const QString& text, QChar c);
// The distinct values of the list in order, joined by "," (each in single
// quotes with quote = true).
QString IntegerListToText(const TIntegerList& list, bool quote);
QString IntegerListToText(const TIntegerList* list, bool quote);
// Only the digits 0-9 and the locale decimal separators of text.
QString KeepDigitsAndDecimalSeparator(const QString& text);

// Decimal places a value needs to show its digits (12.5 -> 1, 0.05 -> 2).
int AutoDecimalPlaces(double x);
// count, or AutoDecimalPlaces(x) when count is -1.
int ResolveDecimalPlaces(int count, double x);

// Plain text of an RTF text: control words, control symbols and the groups
// that are no body text (font and colour tables, style sheets, pictures,
// "\*" destinations, ...) are dropped; \par and \line end a line (CR LF),
// \tab gives a tab, \'hh is a Windows-1252 byte and \uN a Unicode character.
// A text that is no RTF comes back as it is.
QString RtfToPlainText(const QString& rtf);

// "dd.mm.yyyy[ hh:nn[:ss[.fff]]]"; a year of one or two digits counts from
// 2000. Fractions of seconds are cut off, the whole seconds stay. 0 when the
// text is no valid date.
TDateTime ParseDottedDateTime(const QString& text);
// "yyyy-mm-dd[ hh:nn[:ss[.fff]]]" ("." also between the date items); 0 when
// unreadable. Fractions of seconds are cut off, the whole seconds stay.
TDateTime ParseIsoDateTime(const QString& text);

// text filled with c to width on the right / left; longer texts stay whole.
QString PadRightText(const QString& text, QChar c, int width);
QString PadLeftText(const QString& text, QChar c, int width);

// Non-overlapping occurrences of sub in text; 0 for an empty sub.
int CountSubstrings(const QString& sub, const QString& text);
