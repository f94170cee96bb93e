#include "import/gui/importentry.h"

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

// Format ids of the import dialogs built so far.
constexpr int LabduesFormatId = 0;
constexpr int LufaFormatId = 4;
// Not in the main window's format list; the dialog opens for its id all the same.
constexpr int Teis2FormatId = 5;
constexpr int ADISFormatId = 12;
constexpr int UISFormatId = 13;
constexpr int KarlsruheFormatId = 16;
constexpr int OctowareFormatId = 17;
constexpr int NiWaDaBFormatId = 15;
constexpr int RAGFormatId = 14;
constexpr int LfwBayernFormatId = 11;
constexpr int Teis3FormatId = 6;

} // namespace

bool ExecuteImportDialog(int formatId, QWidget* parent)
{
    switch (formatId) {
    case LabduesFormatId: {
        TFrm_LabduesImport dlg(parent);
        dlg.exec();
        return true;
    }
    case RAGFormatId: {
        TFrm_RAGImport dlg(parent);
        dlg.exec();
        return true;
    }
    case NiWaDaBFormatId: {
        TFrm_NiWaDABImport dlg(parent);
        dlg.exec();
        return true;
    }
    case Teis2FormatId: {
        TFrm_TeisImport dlg(parent);
        dlg.exec();
        return true;
    }
    case LufaFormatId: {
        TFrm_LufaImport dlg(parent);
        dlg.exec();
        return true;
    }
    case ADISFormatId: {
        TFrm_ADISImport dlg(parent);
        dlg.exec();
        return true;
    }
    case UISFormatId: {
        TFrm_UISDdorfImport dlg(parent);
        dlg.exec();
        return true;
    }
    case KarlsruheFormatId: {
        TFrm_KarlsruheImport dlg(parent);
        dlg.exec();
        return true;
    }
    case OctowareFormatId: {
        TFrm_OctowareImport dlg(parent);
        dlg.exec();
        return true;
    }
    case LfwBayernFormatId: {
        TFrm_BayernImport dlg(parent);
        dlg.exec();
        return true;
    }
    case Teis3FormatId: {
        TFrm_Teis3Import dlg(parent);
        dlg.exec();
        return true;
    }
    default:
        return false;
    }
}
