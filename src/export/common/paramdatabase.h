#pragma once
// The agency parameter database beside the program that the TEIS 2 and WaFIS
// exports check their codes against: "ImportExport/ImportExport.sqlite", or
// the Access file "ImportExport/ImportExport.mdb" when only that one is there.

#include <QString>

class TADOConnection;

// The file to read; the SQLite path when neither file is there.
QString ParamDatabaseFile();
// "Die Datei \"%s\" fehlt" with the path in native form.
QString ParamDatabaseMissingText(const QString& path);
// Opens `connection` on such a file (SQLite or Access, told by its content).
void OpenParamDatabase(TADOConnection& connection, const QString& fileName);
