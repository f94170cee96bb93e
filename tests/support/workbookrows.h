#pragma once
// Workbooks written from rows, for the tests and the demo's sample files:
// the sheets in order (the first is the book's own first sheet, renamed),
// each with its rows from the top and cells from the left.

#include "platform/workbook/xlsworkbook.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace testsupport {

// Each sheet's name and rows.
using WorkbookSheets = std::vector<std::pair<QString, std::vector<QStringList>>>;

namespace detail {

template <class WriteCell>
QString saveWorkbook(const QString& path, const WorkbookSheets& sheets, WriteCell writeCell)
{
    TXlsWorkbook book;
    for (size_t i = 0; i < sheets.size(); ++i) {
        TXlsSheet& sheet = i == 0 ? book.Sheet(0) : book.Add(sheets[i].first);
        sheet.SetName(sheets[i].first);
        for (size_t r = 0; r < sheets[i].second.size(); ++r)
            for (int c = 0; c < sheets[i].second[r].size(); ++c)
                writeCell(sheet, c, int(r), sheets[i].second[r].at(c));
    }
    return book.SaveToFile(path);
}

} // namespace detail

// Every cell as text, empty ones too. Returns the name of the file written.
inline QString writeWorkbook(const QString& path, const WorkbookSheets& sheets)
{
    return detail::saveWorkbook(path, sheets, [](TXlsSheet& sheet, int c, int r, const QString& cell) {
        sheet.SetAsString(c, r, cell);
    });
}

// A cell "n:<number>" as a number cell, an empty cell left out, every other
// cell as text. Returns the name of the file written.
inline QString writeTypedWorkbook(const QString& path, const WorkbookSheets& sheets)
{
    return detail::saveWorkbook(path, sheets, [](TXlsSheet& sheet, int c, int r, const QString& cell) {
        if (cell.startsWith(QLatin1String("n:")))
            sheet.SetAsFloat(c, r, cell.mid(2).toDouble());
        else if (!cell.isEmpty())
            sheet.SetAsString(c, r, cell);
    });
}

} // namespace testsupport
