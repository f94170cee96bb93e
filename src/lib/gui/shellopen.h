#pragma once
// Opens a file with the program the desktop associates with it.

#include <QString>

// A missing file gives the error box "Die Datei \"%s\" wurde nicht gefunden"
// and opens nothing; whether the desktop could open an existing file is not
// checked.
void OpenFileWithShell(const QString& fileName);
