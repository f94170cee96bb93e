#include "import/common/importmessages.h"

bool TImportMessages::Add(const QString& text, TRepeat repeat)
{
    if (repeat == Once && FKnown.contains(text))
        return false;
    FLines.append(text);
    FKnown.insert(text);
    return true;
}

void TImportMessages::Clear()
{
    FLines.clear();
    FKnown.clear();
}
