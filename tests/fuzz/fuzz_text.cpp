// The text layer: Windows-1252 and UTF-8 (by mark or by name), both ways.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Every byte has a character in the code page and comes back as itself.
    if (ansitext::encode(ansitext::decode(bytes)) != bytes)
        std::abort();
    const QString path = fuzz::WriteInput(data, size, QStringLiteral("text.txt"));
    for (const char* encoding : {"windows-1252", "UTF-8"}) {
        try {
            bool bom = false;
            const QStringList lines = ansitext::readLines(path, encoding, bom);
            for (const QString& l : lines)
                if (l.contains(u'\r') || l.contains(u'\n'))
                    std::abort(); // a line end left inside a line
        } catch (const Exception&) {
        }
    }
    // A file that is no text yields no line.
    try {
        bool binary = false;
        const QStringList lines = ansitext::readTextLines(path, binary);
        if (binary != ansitext::isBinary(bytes) || (binary && !lines.isEmpty()))
            std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
