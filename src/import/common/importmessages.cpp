#include "import/common/importmessages.h"

bool TImportMessages::Add(const QString& text, TRepeat repeat)
{
    if (repeat == Once)
        return AddOnce(text);
    TRunMessages::Add(text);
    return true;
}
