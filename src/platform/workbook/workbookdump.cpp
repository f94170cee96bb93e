/*
 * Turns sheets into text lines: a header with the sheet name, then one line per row with tabs
 * between the cells. DumpWorkbook strings the sheets together, DumpSheet lays out the rows and
 * CellText renders each cell, with type marks if asked.
 */
#include "platform/workbook/workbookdump.h"

namespace {

// Tabs and line breaks inside a cell would look like separators. The backslash is doubled as well,
// so a typed "\t" differs from a real tab.
QString Escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (ch == u'\\')
            out += QStringLiteral("\\\\");
        else if (ch == u'\t')
            out += QStringLiteral("\\t");
        else if (ch == u'\r')
            out += QStringLiteral("\\r");
        else if (ch == u'\n')
            out += QStringLiteral("\\n");
        else
            out += ch;
    }
    return out;
}

// In typed form a bold text "Sum" without a number format gives "*t:Sum". Empty cells return
// early, so their formatting does not show.
QString CellText(const TXlsSheet& sheet, int col, int row, bool typed)
{
    const TXlsCellType type = sheet.CellType(col, row);
    if (type == TXlsCellType::Empty)
        return QString();
    QString text = Escape(sheet.AsString(col, row));
    if (!typed)
        return text;
    switch (type) {
    case TXlsCellType::Text: text = QStringLiteral("t:") + text; break;
    case TXlsCellType::Number: text = QStringLiteral("n:") + text; break;
    case TXlsCellType::DateTime: text = QStringLiteral("d:") + text; break;
    case TXlsCellType::Boolean: text = QStringLiteral("b:") + text; break;
    case TXlsCellType::Formula:
        text = QStringLiteral("f:=") + Escape(sheet.AsFormula(col, row)) + QStringLiteral(" -> ") + text;
        break;
    case TXlsCellType::Empty: break;
    }
    if (sheet.Bold(col, row))
        text.prepend(u'*');
    const QString code = sheet.NumberFormat(col, row);
    if (!code.isEmpty())
        text += QStringLiteral(" {") + code + u'}';
    return text;
}

} // namespace

QStringList DumpSheet(const TXlsSheet& sheet, bool typed)
{
    QStringList lines;
    lines << QStringLiteral("[") + sheet.Name() + QStringLiteral("]");
    const int lastRow = sheet.LastRow();
    for (int r = 0; r <= lastRow; ++r) {
        // Trailing empty cells are cut, while gaps between filled cells stay as empty fields. A
        // row without content still gives an empty line, which keeps row r at line r + 1 after the
        // header.
        int last = sheet.StoredCols(r) - 1;
        while (last >= 0 && sheet.IsEmpty(last, r))
            --last;
        QStringList cells;
        for (int c = 0; c <= last; ++c)
            cells << CellText(sheet, c, r, typed);
        lines << cells.join(u'\t');
    }
    return lines;
}

QStringList DumpWorkbook(const TXlsWorkbook& book, bool typed)
{
    QStringList lines;
    for (int i = 0; i < book.Count(); ++i)
        lines << DumpSheet(book.Sheet(i), typed);
    return lines;
}
