// The .xlsx reader: the workbook loaded and every cell read as text.
#include "fuzzsupport.h"
#include "platform/workbook/xlsworkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::WriteInput(data, size, QStringLiteral("fuzz.xlsx"));
    try {
        TXlsWorkbook book;
        book.LoadFromFile(path);
        for (int i = 0; i < book.Count(); ++i)
            book.Sheet(i).ForEachStoredCell([&](int col, int row, const TXlsCell&) {
                book.Sheet(i).AsString(col, row);
                book.Sheet(i).AsDateTime(col, row);
            });
    } catch (const Exception&) {
    }
    return 0;
}
