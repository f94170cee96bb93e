#include "import/gui/importentry.h"

bool ExecuteImportDialog(int formatId, QWidget* parent)
{
    (void)formatId;
    (void)parent;
    return false;
}
