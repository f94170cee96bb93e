/*
 * Hands the export class two callbacks that stay set until replaced: a modal viewer fed with the
 * workbook's bytes, and a shell call on the saved file's name.
 */
#include "export/landessample/gui/landessampleviews.h"

#include "export/landessample/landessampleimportexport.h"
#include "lib/gui/shellopen.h"
#include "lib/gui/xls4viewer.h"

void InstallLandesSampleViews()
{
    TLandesSampleImportExport::SetPreviewView([](const QByteArray& workbook) {
        TFrm_XLS4Viewer viewer(nullptr);
        viewer.SetMode(u'S');
        viewer.SetStream(workbook);
        viewer.exec();
    });
    TLandesSampleImportExport::SetFileOpener([](const QString& fileName) { OpenFileWithShell(fileName); });
}
