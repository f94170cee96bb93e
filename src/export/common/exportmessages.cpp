/*
 * Collects the lines of an export run and builds the German texts for analyses without a value.
 * Error and Hint put their prefix before the text, and HasErrors later knows an error by that
 * prefix alone, so a plain line that starts the same way counts too. The two analysis texts
 * already carry their prefix and belong in Add; passing them to Error or Hint would prefix them
 * twice.
 */
#include "export/common/exportmessages.h"

#include "export/common/exportformat.h"
#include "platform/ui/interaction.h"

#include <algorithm>

bool TExportMessages::AddOnceIgnoringCase(const QString& line)
{
    // The first spelling collected is the one kept: after "Brunnen A", the line "brunnen a" is
    // refused.
    for (const QString& l : Lines()) {
        if (l.compare(line, Qt::CaseInsensitive) == 0)
            return false;
    }
    Add(line);
    return true;
}

void TExportMessages::Error(const QString& text, bool once)
{
    // The prefix is part of the compared text, so the same words can stand once as an error and
    // once as a hint.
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

QString MessageName(const QString& text)
{
    return CleanFieldText(text, QChar(u'\t'));
}

namespace {

QString analysisDate(TDateTime date)
{
    // A sampling date without time of day shows as 00:00 here, not as 12:00.
    return FormatExportDate(date) + u' ' + FormatExportTime(date, false, DotDecimalFormat());
}

} // namespace

QString AnalysisWithoutValueSkippedText(const QString& well, TDateTime date, const QString& parameter)
{
    return TRunMessages::ErrorPrefix()
        + QStringLiteral("Die Analyse \"%1\" der Messstelle \"%2\" vom %3 hat keinen Messwert und wurde nicht exportiert")
              .arg(MessageName(parameter), MessageName(well), analysisDate(date));
}

QString AnalysisWithoutValueWrittenText(const QString& well, TDateTime date, const QString& parameter)
{
    return TRunMessages::HintPrefix()
        + QStringLiteral("Die Analyse \"%1\" der Messstelle \"%2\" vom %3 hat keinen Messwert und wurde ohne Wert "
                         "exportiert")
              .arg(MessageName(parameter), MessageName(well), analysisDate(date));
}
