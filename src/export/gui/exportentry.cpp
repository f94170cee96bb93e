#include "export/gui/exportentry.h"

#include <QString>

bool ExecuteExportSelection(const QString& exportKey, QWidget* parent)
{
    (void)exportKey;
    (void)parent;
    return false;
}
