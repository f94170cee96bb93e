/*
 * Checks the import file first, so when both are missing only that message appears; the caller may
 * start only on true.
 */
#include "import/common/importfilechoice.h"

#include "platform/ui/interaction.h"

bool ImportFilesChosen(const QString& importFile, const QString& relationFile)
{
    if (importFile.isEmpty()) {
        MessageDlg(QStringLiteral("Keine Importdatei gewählt"), mtError, {mbOK});
        return false;
    }
    if (relationFile.isEmpty()) {
        MessageDlg(QStringLiteral("Keine Zuordnungsdatei gewählt"), mtError, {mbOK});
        return false;
    }
    return true;
}
