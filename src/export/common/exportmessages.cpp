#include "export/common/exportmessages.h"

#include "platform/ui/interaction.h"

namespace {
const QString ErrorPrefix = QStringLiteral("Fehler: ");
const QString HintPrefix = QStringLiteral("Hinweis: ");
} // namespace

void TExportMessages::Add(const QString& line)
{
    FLines.append(line);
    FSeen.insert(line);
    if (line.startsWith(ErrorPrefix))
        ++FErrors;
}

bool TExportMessages::AddOnce(const QString& line)
{
    if (FSeen.contains(line))
        return false;
    Add(line);
    return true;
}

bool TExportMessages::AddOnceIgnoringCase(const QString& line)
{
    for (const QString& l : FLines) {
        if (l.compare(line, Qt::CaseInsensitive) == 0)
            return false;
    }
    Add(line);
    return true;
}

void TExportMessages::Error(const QString& text, bool once)
{
    if (once)
        AddOnce(ErrorPrefix + text);
    else
        Add(ErrorPrefix + text);
}

void TExportMessages::Hint(const QString& text, bool once)
{
    if (once)
        AddOnce(HintPrefix + text);
    else
        Add(HintPrefix + text);
}

void TExportMessages::Clear()
{
    FLines.clear();
    FSeen.clear();
    FErrors = 0;
}

bool TExportMessages::Show(const QString& caption) const
{
    if (FLines.isEmpty())
        return false;
    Interaction().showMessageList(caption, FLines);
    return true;
}
