/*
 * Passes an existing regular file to the desktop as an absolute local URL, so a relative name is
 * resolved against the working directory; an empty name or a folder gets the error box instead.
 */
#include "lib/gui/shellopen.h"

#include "lib/msgdlg.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/interaction.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void OpenFileWithShell(const QString& fileName)
{
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
        return;
    }
    CvnMessageDlg(Format(QStringLiteral("Die Datei \"%s\" wurde nicht gefunden"), {fileName}), mtError,
                  TMsgDlgButtons{mbOK});
}
