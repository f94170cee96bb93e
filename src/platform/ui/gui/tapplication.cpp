/*
 * Wraps each event delivery in a catch-all, because Qt does not support exceptions passing through
 * its event loop.
 */
#include "platform/ui/gui/tapplication.h"

#include "platform/ui/guard.h"

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}
