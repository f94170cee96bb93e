#include "import/gui/importentry.h"

#include "import/gui/frm_lufaimport.h"

namespace {

// Format ids of the import dialogs built so far.
constexpr int LufaFormatId = 4;

} // namespace

bool ExecuteImportDialog(int formatId, QWidget* parent)
{
    switch (formatId) {
    case LufaFormatId: {
        TFrm_LufaImport dlg(parent);
        dlg.exec();
        return true;
    }
    default:
        return false;
    }
}
