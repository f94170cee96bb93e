/*
 * Builds the preview in two passes: the first finds the last used row and column within the scan
 * limits, the second writes the header and the numbered text rows up to them.
 */
#include "lib/xlspreview.h"

QString ColumnLetters(int col)
{
    // Bijective base 26: after Z comes AA, after ZZ comes AAA.
    QString letters;
    // Column 27 starts with n = 28, which gives B, then n = 1 gives A in front of it: "AB".
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

namespace {

QString PreviewText(const TXlsSheet& sheet, int col, int row)
{
    switch (sheet.CellType(col, row)) {
    case TXlsCellType::Number:
    case TXlsCellType::DateTime:
        return sheet.AsString(col, row);
    default:
        return Trim(sheet.AsString(col, row));
    }
}

} // namespace

QList<QStringList> PreviewGridTexts(const TXlsSheet& sheet, int maxPreview)
{
    // With -1 left in both, a sheet without used cells yields just the header row holding one
    // empty item.
    int lastRow = -1;
    int lastCol = -1;
    const int rows = qMin(maxPreview + 1, sheet.StoredRows());
    for (int r = 0; r < rows; ++r) {
        const int cols = qMin(PreviewMaxCol + 1, sheet.StoredCols(r));
        for (int c = 0; c < cols; ++c)
            if (!sheet.IsEmpty(c, r) && !Trim(sheet.AsString(c, r)).isEmpty()) {
                lastRow = r;
                lastCol = qMax(lastCol, c);
            }
    }
    QList<QStringList> grid;
    QStringList header{QString()};
    for (int c = 0; c <= lastCol; ++c)
        header << ColumnLetters(c);
    grid << header;
    for (int r = 0; r <= lastRow; ++r) {
        QStringList line{QString::number(r + 1)};
        for (int c = 0; c <= lastCol; ++c)
            line << PreviewText(sheet, c, r);
        grid << line;
    }
    return grid;
}
