// The INI class: every section and key read, a key written and the file
// written back and read again.
#include "fuzzsupport.h"
#include "platform/ini/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::WriteInput(data, size, QStringLiteral("fuzz.ini"));
    try {
        TMemIniFile ini(path);
        for (const QString& section : ini.ReadSections()) {
            for (const QString& key : ini.ReadSection(section)) {
                ini.ReadString(section, key, QString());
                ini.ReadInteger(section, key, 0);
                ini.ReadFloat(section, key, 0.0);
            }
            ini.ReadSectionValues(section);
        }
        // One value of the code page, one beyond it (a Windows-1252 file then
        // becomes UTF-16).
        ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Schlüssel"), QStringLiteral("Wert"));
        ini.UpdateFile();
        ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Ort"), QStringLiteral("Łódź"));
        ini.UpdateFile();
        TMemIniFile again(path);
        if (again.ReadString(QStringLiteral("fuzz"), QStringLiteral("schlüssel"), QString()) != QStringLiteral("Wert")
            || again.ReadString(QStringLiteral("fuzz"), QStringLiteral("ort"), QString()) != QStringLiteral("Łódź"))
            std::abort(); // a written key must read back
    } catch (const Exception&) {
    }
    return 0;
}
