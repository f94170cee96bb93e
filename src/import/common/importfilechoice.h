#pragma once
// The start buttons of the import dialogs with an import file and a relation
// workbook refuse to start until both are chosen.

#include <QString>

// False, after saying which one is missing, when no import file or no
// relation workbook is chosen.
bool ImportFilesChosen(const QString& importFile, const QString& relationFile);
