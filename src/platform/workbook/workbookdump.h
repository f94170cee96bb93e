#pragma once
// A workbook as plain text, for comparing against golden files: sheet by
// sheet a line "[name]", then every row from 0 to the sheet's last used row,
// its cells from column 0 to the row's last used cell joined by tabs (cell
// texts as AsString gives them; tab, CR, LF and backslash escaped as \t \r \n
// \\). The typed form marks each non-empty cell with its kind ("t:" text,
// "n:" number, "d:" date-time, "b:" boolean, "f:" formula as "=formula ->
// result"), a bold cell with a leading "*" and a number format as " {code}".

#include "platform/workbook/xlsworkbook.h"

#include <QString>
#include <QStringList>

QStringList DumpWorkbook(const TXlsWorkbook& book, bool typed = false);
QStringList DumpSheet(const TXlsSheet& sheet, bool typed = false);
