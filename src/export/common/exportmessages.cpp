#include "export/common/exportmessages.h"

#include "platform/ui/interaction.h"

#include <algorithm>

bool TExportMessages::AddOnceIgnoringCase(const QString& line)
{
    for (const QString& l : Lines()) {
        if (l.compare(line, Qt::CaseInsensitive) == 0)
            return false;
    }
    Add(line);
    return true;
}

void TExportMessages::Error(const QString& text, bool once)
{
    if (once)
        AddOnce(ErrorPrefix() + text);
    else
        Add(ErrorPrefix() + text);
}

void TExportMessages::Hint(const QString& text, bool once)
{
    if (once)
        AddOnce(HintPrefix() + text);
    else
        Add(HintPrefix() + text);
}

bool TExportMessages::HasErrors() const
{
    return std::any_of(Lines().begin(), Lines().end(),
                       [](const QString& l) { return l.startsWith(ErrorPrefix()); });
}

bool TExportMessages::Show(const QString& caption) const
{
    if (Lines().isEmpty())
        return false;
    Interaction().showMessageList(caption, Lines());
    return true;
}
