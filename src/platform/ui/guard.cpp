/*
 * GuardedCall catches whatever its action throws and leaves the rest to ShowCurrentException,
 * which rethrows the exception to choose its text by type and hands that text to show.
 */
#include "platform/ui/guard.h"

#include "platform/rtl/sysutils.h"
#include "platform/ui/interaction.h"

#include <cstdio>
#include <exception>

namespace {

void show(const QString& text)
{
    try {
        TMessageRequest r;
        r.kind = TMessageRequest::OwnBox;
        r.caption = ProgramCaption();
        r.text = text;
        r.dlgType = mtError;
        r.buttons = TMsgDlgButtons{mbOK};
        Interaction().messageDlg(r);
    } catch (...) {
        // An exception from the box itself ends here as a line on stderr, so none of its errors
        // reaches the callers.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

} // namespace

void ShowCurrentException()
{
    try {
        // A bare throw ends the program when no exception is being handled.
        throw;
    } catch (const Exception& e) {
        show(e.Message());
    } catch (const std::exception& e) {
        show(QString::fromUtf8(e.what()));
    } catch (...) {
        show(QStringLiteral("Unbekannter Fehler"));
    }
}

bool GuardedCall(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}
