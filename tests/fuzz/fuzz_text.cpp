// The text layer: Windows-1252, UTF-8 and UTF-16 (by mark, by name or, for
// settings files, by their bytes), both ways.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Every byte has a character in the code page and comes back as itself.
    if (ansitext::encode(ansitext::decode(bytes)) != bytes)
        std::abort();
    const QString path = fuzz::WriteInput(data, size, QStringLiteral("text.txt"));
    const auto noLineEndInside = [](const QStringList& lines) {
        for (const QString& l : lines)
            if (l.contains(u'\r') || l.contains(u'\n'))
                std::abort(); // a line end left inside a line
    };
    for (const char* encoding : {"windows-1252", "UTF-8"}) {
        try {
            noLineEndInside(ansitext::readLines(path, encoding));
        } catch (const Exception&) {
        }
    }
    // A settings file: read in the encoding it was found in, and written back
    // in it (Windows-1252 may take a mark), with its line ends, it gives
    // the same lines again.
    try {
        ansitext::SettingsFormat found;
        const QStringList lines = ansitext::readSettingsLines(path, found);
        noLineEndInside(lines);
        const QString copy = fuzz::WriteInput(nullptr, 0, QStringLiteral("copy.ini"));
        ansitext::SettingsFormat written = found;
        ansitext::writeSettingsLines(copy, lines, written);
        ansitext::SettingsFormat again;
        if (ansitext::readSettingsLines(copy, again) != lines)
            std::abort();
        if (again.encoding != written.encoding
            || (written.encoding != found.encoding && found.encoding != ansitext::SettingsEncoding::Windows1252))
            std::abort(); // another encoding than the one read
        if (again.crlf != found.crlf && !lines.isEmpty())
            std::abort(); // other line ends
    } catch (const Exception&) {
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
