#pragma once
// The program's application object: an exception that escapes an event
// handler is shown in the own message box and the program goes on.
// Constructing it wires the dialog library in: the Qt interaction (until the
// program installs its own), the wait window and the debug output window;
// then an invalid command-line switch is reported in the own message box.

#include <QApplication>
#include <memory>

class TQtInteraction;

// German for Qt's own dialogs and buttons (file chooser, "Abbrechen", the
// calendar): the default locale becomes German and Qt's German translation
// is installed when it is on the system. False when no translation was found.
bool InstallGermanQtTexts(QCoreApplication* app);

// Hands the own message box and the message list window to the Qt
// interaction layer, which lies below them.
void RegisterMakerDialogs();

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<TQtInteraction> FInteraction;
};
