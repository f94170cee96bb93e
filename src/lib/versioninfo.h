#pragma once
// The program's four-part version, compiled in from the build's project
// version. Other files carry no version on this system.

#include <QString>
#include <cstdint>

struct TFileVersionNumbers {
    int16_t Major = 0;
    int16_t Minor = 0;
    int16_t Release = 0;
    int16_t Build = 0;
};

// Empty file name (or the executable's path): the program's own version.
bool GetFileVersion(const QString& fileName, TFileVersionNumbers& numbers);
// "a.b.c.d" (four parts) or "a.b.c"; empty when the file has no version.
QString GetFileVersionText(const QString& fileName, bool fourPart);
QString FormatFileVersion(const TFileVersionNumbers& numbers, bool fourPart);
QString GetAppVersionText();
