// The program's entry: the process-wide objects, the main window, the
// relation tables' data module and the data module, in this order; then the
// message loop until the main window closes; then everything is freed in the
// reverse order.

#include "app/datamodule.h"
#include "app/gui/frm_landesexport.h"
#include "app/processobjects.h"
#include "export/landessample/gui/landessampleviews.h"
#include "export/landessample/landessampleimportexport.h"
#include "lib/versioninfo.h"
#include "platform/crash/crashhandler.h"
#include "platform/ui/gui/qtinteraction.h"
#include "lib/gui/tapplication.h"
#include "platform/ui/interaction.h"

#if __has_include("relation/dm_memtbl_relationfiles.h")
#include "relation/dm_memtbl_relationfiles.h"
#define ORVILEX_HAVE_RELATION_TABLES 1
#endif

#include <memory>

int main(int argc, char** argv)
{
    // The application object comes first here: the executable's folder, on
    // which the administration directory and the settings files depend, is
    // known only through it.
    TApplication app(argc, argv);
    InstallCrashHandler(GetAppVersionText());
    TQtInteraction interaction;
    SetInteraction(&interaction);

    RegisterExchangeDialogs();
    RegisterLandesSampleProcessObject();
    CreateProcessObjects();
    InstallLandesSampleViews();

    int result = 0;
    {
        auto mainWindow = std::make_unique<TFrm_LandesExport>();
#ifdef ORVILEX_HAVE_RELATION_TABLES
        bool ownRelationTables = false;
        if (!DM_MemTbl_RelationFiles) {
            DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
            ownRelationTables = true;
        }
#endif
        DM = new TDM;

        mainWindow->show();
        if (!mainWindow->TerminateRequested())
            result = app.exec();

        delete DM;
        DM = nullptr;
#ifdef ORVILEX_HAVE_RELATION_TABLES
        if (ownRelationTables) {
            delete DM_MemTbl_RelationFiles;
            DM_MemTbl_RelationFiles = nullptr;
        }
#endif
        mainWindow.reset();
    }

    FreeProcessObjects();
    SetInteraction(nullptr);
    return result;
}
