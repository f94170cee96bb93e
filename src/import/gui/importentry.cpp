/*
 * Ties format ids to import dialogs through the format table. RegisterImportDialogs stores one
 * OpenImport instance per id, and ExecuteImportDialog finds the row and calls it, so registration
 * has to come first.
 */
#include "import/gui/importentry.h"

#include "app/formattable.h"

#include "import/gui/frm_adisimport.h"
#include "import/gui/frm_karlsruheimport.h"
#include "import/gui/frm_labduesimport.h"
#include "import/gui/frm_lfwbayernimport.h"
#include "import/gui/frm_lufaimport.h"
#include "import/gui/frm_niwadabimport.h"
#include "import/gui/frm_octowareimport.h"
#include "import/gui/frm_ragimport.h"
#include "import/gui/frm_teisimport.h"
#include "import/gui/frm_teis3import.h"
#include "import/gui/frm_uisddorfimport.h"

namespace {

// The dialog lives on the stack: exec blocks until it is closed, then its destructor runs, which
// is when a dialog such as TFrm_UISDdorfImport saves its settings.
template <class TDialog>
void OpenImport(QWidget* parent)
{
    TDialog dlg(parent);
    dlg.exec();
}

} // namespace

void RegisterImportDialogs()
{
    RegisterImportDialog(0, &OpenImport<TFrm_LabduesImport>);
    RegisterImportDialog(4, &OpenImport<TFrm_LufaImport>);
    RegisterImportDialog(5, &OpenImport<TFrm_TeisImport>);
    RegisterImportDialog(6, &OpenImport<TFrm_Teis3Import>);
    RegisterImportDialog(11, &OpenImport<TFrm_BayernImport>);
    RegisterImportDialog(12, &OpenImport<TFrm_ADISImport>);
    RegisterImportDialog(13, &OpenImport<TFrm_UISDdorfImport>);
    RegisterImportDialog(14, &OpenImport<TFrm_RAGImport>);
    RegisterImportDialog(15, &OpenImport<TFrm_NiWaDABImport>);
    RegisterImportDialog(16, &OpenImport<TFrm_KarlsruheImport>);
    RegisterImportDialog(17, &OpenImport<TFrm_OctowareImport>);
}

bool ExecuteImportDialog(int formatId, QWidget* parent)
{
    // An unknown id and a row without a dialog both give false. Id 5, for example, opens the TEIS
    // 2 dialog and gives true after it closes.
    const TExchangeFormatEntry* format = FindExchangeFormat(formatId);
    if (!format || !format->ImportDialog)
        return false;
    format->ImportDialog(parent);
    return true;
}
