#pragma once
// The one road from program code to the user: every message box (the own box
// and the platform's simple ones), every file, folder and text prompt, the
// display of a message list and the processing of pending events pass through
// the process-wide interaction object. The program installs the Qt dialogs;
// tests install a script of expected prompts and answers.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

// ---------------------------------------------------------------------------
// Message-box kinds, buttons and results (numbered as callers store them)

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

enum TMsgDlgBtn {
    mbYes = 0, mbNo = 1, mbOK = 2, mbCancel = 3, mbAbort = 4, mbRetry = 5, mbIgnore = 6,
    mbAll = 7, mbNoToAll = 8, mbYesToAll = 9, mbHelp = 10, mbClose = 11
};

// A set of buttons, one bit per kind: TMsgDlgButtons{mbYes, mbNo}.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            FBits = static_cast<uint16_t>(FBits | (1u << b));
    }
    constexpr bool contains(TMsgDlgBtn b) const { return (FBits >> b) & 1u; }
    constexpr TMsgDlgButtons& operator<<(TMsgDlgBtn b)
    {
        FBits = static_cast<uint16_t>(FBits | (1u << b));
        return *this;
    }
    constexpr bool isEmpty() const { return FBits == 0; }
    constexpr uint16_t bits() const { return FBits; }
    constexpr bool operator==(const TMsgDlgButtons&) const = default;

private:
    uint16_t FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};

// Modal results.
enum : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11,
    mrExtButton = 1001 // extra button i answers mrExtButton + i
};

// The modal result a standard button answers.
int ModalResultOf(TMsgDlgBtn button);
// German caption of a standard button ("OK", "Ja", "Nein", "Abbrechen", ...).
QString ButtonCaption(TMsgDlgBtn button);
// German caption of the platform's simple box for a type ("Warnung", "Fehler", ...).
QString DialogTypeCaption(TMsgDlgType type);

// ---------------------------------------------------------------------------
// Requests

struct TMessageRequest {
    enum Kind { OwnBox, SimpleBox };
    Kind kind = OwnBox;       // own box (German captions, second text, extra buttons) or the simple one
    QString caption;          // own box: the program's name; simple box: by type
    QString text;
    QString confirmation;     // second text of the own box, empty: none
    TMsgDlgType dlgType = mtInformation;
    TMsgDlgButtons buttons{mbOK};
    QStringList extButtons;   // captions of extra buttons (own box), answering 1001, 1002, ...
    bool extButtonsFirst = false;
    int helpContext = 0;

    // The whole text as a user reads it (message, then the second text).
    QString fullText() const;
};

struct TFileRequest {
    QString caption;        // window title
    QString initialDir;
    QString fileName;       // proposed file name (may hold a directory)
    QString filter;         // "Text-Dateien|*.txt|Alle Dateien|*.*"
    int filterIndex = 1;    // 1-based, as the platform counts
    QString defaultExt;     // without dot, appended when the chosen name has none
    bool overwritePrompt = true; // save: ask before replacing a file

    QString describe() const;
};

// ---------------------------------------------------------------------------
// The interaction interface

class IInteraction {
public:
    virtual ~IInteraction() = default;

    // Shows a modal message box and returns the modal result (mrOk, mrYes,
    // mrExtButton + i ...); closing the box without a button answers mrCancel.
    virtual int messageDlg(const TMessageRequest& request) = 0;

    // File prompts: the chosen path(s), empty when cancelled.
    virtual QString openFileName(const TFileRequest& request) = 0;
    virtual QStringList openFileNames(const TFileRequest& request) = 0;
    virtual QString saveFileName(const TFileRequest& request) = 0;
    // Folder prompt: the chosen folder, empty when cancelled.
    virtual QString selectDirectory(const QString& caption, const QString& initialDir) = 0;
    // Text prompt: true and the new value on OK, false (value unchanged) on cancel.
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value) = 0;

    // Shows the lines in the message list window (modal) with the caption.
    virtual void showMessageList(const QString& caption, const QStringList& lines) = 0;

    // Lets pending events (repaints, clicks on an abort button) be handled.
    virtual void processMessages() = 0;
};

// The installed interaction; without one a console fall-back that prints each
// prompt on stderr and answers as if cancelled.
IInteraction& Interaction();
// Installs an interaction (nullptr: the fall-back) and returns the previous one
// (nullptr when the fall-back was installed). Ownership stays with the caller.
IInteraction* SetInteraction(IInteraction* interaction);

// ---------------------------------------------------------------------------
// Convenience entries used across the program

// The platform's simple message box: caption by type, given buttons.
// The program's name as boxes and windows show it in their caption.
QString ProgramCaption();
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// Plain information with an OK button, captioned with the program's name.
void ShowMessage(const QString& text);
// Pending events are handled (Application.ProcessMessages).
void ProcessMessages();
