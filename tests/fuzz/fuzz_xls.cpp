// The .xls road: the helper process reads the file, the program takes its
// answer. The helper's own crashes are expected (the library's); the program
// must turn each into an error.
#include "fuzzsupport.h"
#include "platform/workbook/workbookio.h"
#include "platform/workbook/xlsworkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool init = [] {
        fuzz::EnsureApp();
        if (qEnvironmentVariableIsEmpty("ORVILEX_XLSREAD"))
            qputenv("ORVILEX_XLSREAD", ORVILEX_XLSREAD_PATH);
        workbookio::SetBiffReadTimeout(10000);
        // For the helper only (this process has read its options already): the
        // library's crashes there are expected, their reports need no symbols.
        qputenv("ASAN_OPTIONS", "symbolize=0:detect_leaks=0");
        // The road must work at all: a sound file reads, else every input
        // would end in the same error and the run would prove nothing.
        TXlsWorkbook sound;
        sound.LoadFromFile(QStringLiteral(ORVILEX_TEST_DATA "/workbook/sample.xls"));
        if (sound.Sheet(0).StoredCellCount() == 0)
            std::abort();
        return true;
    }();
    (void)init;
    // Only compound files reach the helper; anything else is refused before.
    static const char head[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.startsWith(QByteArray(head, 8)))
        bytes.prepend(QByteArray(head, 8));
    const QString path = fuzz::WriteInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                                          QStringLiteral("fuzz.xls"));
    try {
        TXlsWorkbook book;
        book.LoadFromFile(path);
        for (int i = 0; i < book.Count(); ++i)
            book.Sheet(i).ForEachStoredCell([&](int col, int row, const TXlsCell&) { book.Sheet(i).AsString(col, row); });
    } catch (const Exception&) {
    }
    return 0;
}
