/*
 * Routes prompts from program code to the one object in gInteraction, or to a console stand-by
 * while none is installed. MessageDlg and ShowMessage fill a TMessageRequest and pass it to
 * whatever Interaction() returns at that moment, so a change by SetInteraction takes effect with
 * the next call. The remaining functions turn button and type codes into results and German
 * captions, and requests into readable text. The pointer is neither owned nor locked here: an
 * installed object has to stay alive until it is replaced.
 */
#include "platform/ui/interaction.h"


#include <QCoreApplication>
#include <cstdio>

// The two numberings do not run in parallel (mbYes 0 gives mrYes 6, mbOK 2 gives mrOk 1), so each
// pair is spelled out. Help has no result of its own and gives mrNone, as does a value outside the
// enum.
int ModalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
    case mbClose: return mrClose;
    }
    return mrNone;
}

QString ButtonCaption(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return QStringLiteral("Ja");
    case mbNo: return QStringLiteral("Nein");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Abbrechen");
    case mbAbort: return QStringLiteral("Abbruch");
    case mbRetry: return QStringLiteral("Wiederholen");
    case mbIgnore: return QStringLiteral("Ignorieren");
    case mbAll: return QStringLiteral("Alle");
    case mbNoToAll: return QStringLiteral("Alle nein");
    case mbYesToAll: return QStringLiteral("Alle ja");
    case mbHelp: return QStringLiteral("Hilfe");
    case mbClose: return QStringLiteral("Schließen");
    }
    return QString();
}

QString ProgramCaption()
{
    return QStringLiteral("Orvilex");
}

QString DialogTypeCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Warnung");
    case mtError: return QStringLiteral("Fehler");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Bestätigen");
    case mtCustom: return ProgramCaption();
    }
    return QString();
}

// The line break goes in only between two non-empty parts, so a request with a single text has no
// blank line.
QString TMessageRequest::fullText() const
{
    if (confirmation.isEmpty())
        return text;
    if (text.isEmpty())
        return confirmation;
    return text + QLatin1Char('\n') + confirmation;
}

// Appends only the fields that are set: caption "Export" with file name "a.txt" and nothing else
// gives "Export [Datei: a.txt]".
QString TFileRequest::describe() const
{
    QString s = caption;
    if (!fileName.isEmpty())
        s += QStringLiteral(" [Datei: %1]").arg(fileName);
    if (!initialDir.isEmpty())
        s += QStringLiteral(" [Verzeichnis: %1]").arg(initialDir);
    if (!filter.isEmpty())
        s += QStringLiteral(" [Filter: %1]").arg(filter);
    return s;
}

namespace {

// Without an installed interaction (tools, early start-up) prompts cannot be
// answered by anyone: say what was asked and go on as if cancelled.
class ConsoleInteraction final : public IInteraction {
public:
    // Picks the most cautious button on offer, in the order Cancel, No, OK. Yes/No answers mrNo,
    // Yes/No/Cancel answers mrCancel, OK alone answers mrOk; a box with none of the three, such as
    // Abort/Retry, answers mrCancel.
    int messageDlg(const TMessageRequest& request) override
    {
        report("Meldung", request.fullText());
        if (request.buttons.contains(mbCancel))
            return mrCancel;
        if (request.buttons.contains(mbNo))
            return mrNo;
        if (request.buttons.contains(mbOK))
            return mrOk;
        return mrCancel;
    }
    QString openFileName(const TFileRequest& request) override
    {
        report("Datei öffnen", request.describe());
        return QString();
    }
    QStringList openFileNames(const TFileRequest& request) override
    {
        report("Dateien öffnen", request.describe());
        return {};
    }
    QString saveFileName(const TFileRequest& request) override
    {
        report("Datei speichern", request.describe());
        return QString();
    }
    QString selectDirectory(const QString& caption, const QString& initialDir) override
    {
        report("Verzeichnis wählen", caption + QStringLiteral(" [") + initialDir + QLatin1Char(']'));
        return QString();
    }
    // The value parameter is left unnamed because a cancelled prompt must not change it.
    bool inputQuery(const QString& caption, const QString& prompt, QString&) override
    {
        report("Eingabe", caption + QStringLiteral(": ") + prompt);
        return false;
    }
    void showMessageList(const QString& caption, const QStringList& lines) override
    {
        report("Meldungsliste", caption + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    }
    void processMessages() override
    {
        // Tools may run without an application object; then there is no event queue to serve.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }

private:
    static void report(const char* kind, const QString& text)
    {
        // The temporary byte array lives until the end of the statement, so constData() stays
        // valid during the print.
        std::fprintf(stderr, "[%s] %s\n", kind, text.toLocal8Bit().constData());
    }
};

// Built on first use, so Interaction() also works while other static objects are still being
// constructed.
ConsoleInteraction& consoleInteraction()
{
    static ConsoleInteraction instance;
    return instance;
}

IInteraction* gInteraction = nullptr;

} // namespace

IInteraction& Interaction()
{
    return gInteraction ? *gInteraction : consoleInteraction();
}

// The returned pointer lets a caller put the former object back later; nullptr is a valid value to
// hand in again.
IInteraction* SetInteraction(IInteraction* interaction)
{
    IInteraction* previous = gInteraction;
    gInteraction = interaction;
    return previous;
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    TMessageRequest r;
    r.kind = TMessageRequest::SimpleBox;
    r.caption = DialogTypeCaption(type);
    r.text = text;
    r.dlgType = type;
    r.buttons = buttons;
    r.helpContext = helpContext;
    return Interaction().messageDlg(r);
}

// The modal result is dropped, since OK is the only button.
void ShowMessage(const QString& text)
{
    TMessageRequest r;
    r.kind = TMessageRequest::SimpleBox;
    r.caption = ProgramCaption();
    r.text = text;
    r.dlgType = mtCustom;
    r.buttons = TMsgDlgButtons{mbOK};
    Interaction().messageDlg(r);
}

void ProcessMessages()
{
    Interaction().processMessages();
}
