/*
 * Sets up the program-wide services in the constructor and takes them down in the destructor. The
 * interaction object goes in first, then the own dialogs, the German texts and the two helper
 * windows; the command line is checked last, since its report may need a message box. From then on
 * notify wraps event delivery and turns an escaping exception into a message.
 */
#include "lib/gui/tapplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "lib/appinfo.h"
#include "lib/commandline.h"
#include "lib/gui/cvnfrmmsgdlg.h"
#include "lib/gui/fmwait.h"
#include "lib/gui/frm_messagelist.h"
#include "lib/gui/frmdeboutput.h"
#include "platform/ui/guard.h"
#include "platform/ui/gui/qtinteraction.h"

bool InstallGermanQtTexts(QCoreApplication* app)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    auto* translator = new QTranslator(app);
    if (translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app->installTranslator(translator);
        return true;
    }
    // Nothing refers to a translator that was not installed, so it goes now rather than with the
    // application.
    delete translator;
    return false;
}

void RegisterMakerDialogs()
{
    RegisterOwnDialogs(
        [](const TMessageRequest& r) {
            TCvnFrmMsgDlg dlg(nullptr);
            dlg.setWindowTitle(r.caption);
            dlg.Init(r.text, r.confirmation, r.dlgType, r.buttons, r.extButtons, r.extButtonsFirst);
            return dlg.exec();
        },
        [](const QString& caption, const QStringList& lines) {
            TFrm_MessageList frm(QApplication::activeWindow());
            frm.setLines(lines);
            frm.setWindowTitle(caption);
            frm.exec();
        });
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , FInteraction(std::make_unique<TQtInteraction>())
{
    SetInteraction(FInteraction.get());
    RegisterMakerDialogs();
    InstallGermanQtTexts(this);
    InstallWaitWindow();
    InstallDebugOutputWindow();
    // The switches are read now, so a malformed one is told at once instead
    // of stopping the first message box later.
    GuardedCall([] { ReportCommandLineError(); });
}

TApplication::~TApplication()
{
    // The body runs while FInteraction and the QApplication base still exist; both are destroyed
    // after it.
    HideWait();
    FreeDebugOutputWindow();
    SetDebugOutputSink(nullptr);
    FreeAppInfo();
    // The program may have installed an interaction object of its own by now; that one is left in
    // place.
    if (&Interaction() == FInteraction.get())
        SetInteraction(nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Qt does not support exceptions passing through its event loop, so this one ends here;
        // false reports the event as not handled.
        ShowCurrentException();
        return false;
    }
}
