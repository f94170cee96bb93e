#pragma once
// What the spreadsheet preview shows, without the widgets: the column letters
// of the header row and the texts of the preview grid for one sheet.

#include "platform/workbook/xlssheet.h"

#include <QList>
#include <QString>
#include <QStringList>

// Column letters as spreadsheets show them, from 0: 0 "A", 25 "Z", 26 "AA",
// 701 "ZZ", 702 "AAA". A negative index gives an empty text.
QString ColumnLetters(int col);

// The preview grid of a sheet: rows 0 to maxPreview and columns 0 to 254 are
// scanned; a cell is used when its text, trimmed, is not empty. The grid has
// one header row ("" then the column letters) and one row per sheet row up to
// the last used one, numbered from 1 in its first column; it has one column
// per sheet column up to the highest used one after the number column. Text
// cells show their text trimmed, numbers and date-times their text as the
// workbook gives it, other cells their text trimmed.
QList<QStringList> PreviewGridTexts(const TXlsSheet& sheet, int maxPreview);

// Columns the preview scans (0 to 254).
constexpr int PreviewMaxCol = 254;
