/*
 * Answers the program's prompts from a script that a test declares beforehand, and records what
 * was asked. The expect methods append entries to FExpected; the prompt methods describe each
 * question as a Prompt and hand it to take, which compares it with the entry at FNext and advances
 * only on a fit. A prompt that does not fit is reported as a test failure and answered as if
 * cancelled. Entries still open when the object goes are failures too. A separate strict
 * implementation serves as the default while no script is installed.
 */
#include "scriptedinteraction.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

const char* ToString(ScriptedInteraction::Kind kind)
{
    switch (kind) {
    case ScriptedInteraction::Kind::Message: return "Meldung";
    case ScriptedInteraction::Kind::OpenFile: return "Datei öffnen";
    case ScriptedInteraction::Kind::OpenFiles: return "Dateien öffnen";
    case ScriptedInteraction::Kind::SaveFile: return "Datei speichern";
    case ScriptedInteraction::Kind::Directory: return "Verzeichnis wählen";
    case ScriptedInteraction::Kind::Input: return "Eingabe";
    }
    return "?";
}

namespace {

std::string utf8(const QString& s)
{
    return s.toStdString();
}

const char* typeName(TMsgDlgType t)
{
    switch (t) {
    case mtWarning: return "mtWarning";
    case mtError: return "mtError";
    case mtInformation: return "mtInformation";
    case mtConfirmation: return "mtConfirmation";
    case mtCustom: return "mtCustom";
    }
    return "?";
}

// Tells whether the user could really have given this answer in the box shown, so that a script
// cannot choose a button the message lacks.
bool offers(const TMessageRequest& r, int answer)
{
    if (answer == mrCancel)
        return true; // closing the box answers Cancel
    // Walks the button values from mbYes to mbClose and compares the modal result of those the
    // request contains.
    for (int b = mbYes; b <= mbClose; ++b)
        if (r.buttons.contains(static_cast<TMsgDlgBtn>(b)) && ModalResultOf(static_cast<TMsgDlgBtn>(b)) == answer)
            return true;
    // Extra buttons answer with consecutive numbers from mrExtButton on: with two of them,
    // mrExtButton and mrExtButton + 1 are accepted, mrExtButton + 2 is not.
    return answer >= mrExtButton && answer < mrExtButton + r.extButtons.size();
}

// Fails the running test on each question and then answers as a user who cancels, so the code
// under test can continue to its end.
class StrictInteraction final : public IInteraction {
public:
    int messageDlg(const TMessageRequest& r) override
    {
        fail("Meldung", r.fullText());
        return mrCancel;
    }
    QString openFileName(const TFileRequest& r) override
    {
        fail("Datei öffnen", r.describe());
        return {};
    }
    QStringList openFileNames(const TFileRequest& r) override
    {
        fail("Dateien öffnen", r.describe());
        return {};
    }
    QString saveFileName(const TFileRequest& r) override
    {
        fail("Datei speichern", r.describe());
        return {};
    }
    QString selectDirectory(const QString& caption, const QString&) override
    {
        fail("Verzeichnis wählen", caption);
        return {};
    }
    bool inputQuery(const QString& caption, const QString& prompt, QString&) override
    {
        fail("Eingabe", caption + QStringLiteral(": ") + prompt);
        return false;
    }
    // A list asks nothing and needs no answer, so it passes without a failure.
    void showMessageList(const QString&, const QStringList&) override {}
    void processMessages() override { QCoreApplication::processEvents(); }

private:
    static void fail(const char* kind, const QString& text)
    {
        ADD_FAILURE() << "Abfrage ohne Skript (" << kind << "): " << utf8(text);
    }
};

} // namespace

ScriptedInteraction::ScriptedInteraction()
{
    // The replaced interaction is kept for the destructor. Scripts can therefore be nested,
    // provided they end in the reverse order of their creation.
    FPrevious = SetInteraction(this);
}

ScriptedInteraction::~ScriptedInteraction()
{
    SetInteraction(FPrevious);
    // Entries before FNext were met. With three expected and two met, FNext is 2 and only the
    // third is reported.
    for (size_t i = FNext; i < FExpected.size(); ++i) {
        const Expectation& e = FExpected[i];
        ADD_FAILURE() << "Erwartete Abfrage kam nicht (" << ToString(e.kind) << "): " << utf8(e.text);
    }
}

// Without a type, any kind of message box fits. The answer is a modal result and is checked
// against the offered buttons only when the message appears. Returning the object lets calls be
// chained in the order the prompts are expected.
ScriptedInteraction& ScriptedInteraction::expectMessage(const QString& text, int answer,
                                                        std::optional<TMsgDlgType> type, Match match)
{
    Expectation e;
    e.kind = Kind::Message;
    e.text = text;
    e.match = match;
    e.type = type;
    e.answer = answer;
    FExpected.push_back(std::move(e));
    return *this;
}

// The caption is what gets compared, not the folder or filter. An empty answer looks to the caller
// like a dialog that was cancelled.
ScriptedInteraction& ScriptedInteraction::expectOpenFile(const QString& caption, const QString& answer, Match match)
{
    Expectation e;
    e.kind = Kind::OpenFile;
    e.text = caption;
    e.match = match;
    e.type = std::nullopt;
    e.answerText = answer;
    FExpected.push_back(std::move(e));
    return *this;
}

ScriptedInteraction& ScriptedInteraction::expectOpenFiles(const QString& caption, const QStringList& answer, Match match)
{
    Expectation e;
    e.kind = Kind::OpenFiles;
    e.text = caption;
    e.match = match;
    e.type = std::nullopt;
    e.answerFiles = answer;
    FExpected.push_back(std::move(e));
    return *this;
}

ScriptedInteraction& ScriptedInteraction::expectSaveFile(const QString& caption, const QString& answer, Match match)
{
    Expectation e;
    e.kind = Kind::SaveFile;
    e.text = caption;
    e.match = match;
    e.type = std::nullopt;
    e.answerText = answer;
    FExpected.push_back(std::move(e));
    return *this;
}

ScriptedInteraction& ScriptedInteraction::expectDirectory(const QString& caption, const QString& answer, Match match)
{
    Expectation e;
    e.kind = Kind::Directory;
    e.text = caption;
    e.match = match;
    e.type = std::nullopt;
    e.answerText = answer;
    FExpected.push_back(std::move(e));
    return *this;
}

// No answer means the user cancels, so inputQuery returns false. An empty string is a real answer:
// the input is confirmed with empty text.
ScriptedInteraction& ScriptedInteraction::expectInput(const QString& text, std::optional<QString> answer, Match match)
{
    Expectation e;
    e.kind = Kind::Input;
    e.text = text;
    e.match = match;
    e.type = std::nullopt;
    e.answerText = std::move(answer);
    FExpected.push_back(std::move(e));
    return *this;
}

// Returns the entry that fits, or null after reporting a failure. The pointer leads into
// FExpected, so callers read it at once and do not keep it.
const ScriptedInteraction::Expectation* ScriptedInteraction::take(const Prompt& prompt, std::optional<TMsgDlgType> type)
{
    // Recorded before any check, so FPrompts also holds the prompts that did not fit.
    FPrompts.push_back(prompt);
    if (FNext >= FExpected.size()) {
        ADD_FAILURE() << "Unerwartete Abfrage (" << ToString(prompt.kind) << "): " << utf8(prompt.text);
        return nullptr;
    }
    const Expectation& e = FExpected[FNext];
    // With the looser match, an expected "löschen" fits the prompt "Datensatz löschen?"; with
    // Exact it does not. An empty expected text fits everything under the looser match.
    const bool textFits = e.match == Match::Exact ? prompt.text == e.text : prompt.text.contains(e.text);
    // An entry that names a type never fits a prompt that comes without one.
    const bool typeFits = !e.type || (type && *type == *e.type);
    if (e.kind != prompt.kind || !textFits || !typeFits) {
        ADD_FAILURE() << "Abfrage passt nicht zur erwarteten.\n  erwartet (" << ToString(e.kind) << ", "
                      << (e.match == Match::Exact ? "genau" : "enthält") << (e.type ? std::string(", ") + typeName(*e.type) : std::string())
                      << "): " << utf8(e.text) << "\n  gezeigt (" << ToString(prompt.kind)
                      << (type ? std::string(", ") + typeName(*type) : std::string()) << "): " << utf8(prompt.text);
        // The expectation stays, so a later prompt may still meet it.
        return nullptr;
    }
    // Order counts. If A and B are expected and B comes first, B fails and FNext stays 0; a
    // following A fits and moves it to 1.
    ++FNext;
    return &e;
}

int ScriptedInteraction::messageDlg(const TMessageRequest& request)
{
    Prompt p{Kind::Message, request.fullText(), request, {}};
    const Expectation* e = take(p, request.dlgType);
    if (!e)
        return mrCancel;
    // The entry is already used up here. An answer that is not offered fails the test but is still
    // returned.
    if (!offers(request, e->answer)) {
        ADD_FAILURE() << "Die Antwort " << e->answer << " bietet die Meldung nicht an: " << utf8(request.fullText());
    }
    return e->answer;
}

QString ScriptedInteraction::openFileName(const TFileRequest& request)
{
    const Expectation* e = take(Prompt{Kind::OpenFile, request.caption, {}, request}, std::nullopt);
    return e && e->answerText ? *e->answerText : QString();
}

QStringList ScriptedInteraction::openFileNames(const TFileRequest& request)
{
    const Expectation* e = take(Prompt{Kind::OpenFiles, request.caption, {}, request}, std::nullopt);
    return e ? e->answerFiles : QStringList();
}

QString ScriptedInteraction::saveFileName(const TFileRequest& request)
{
    const Expectation* e = take(Prompt{Kind::SaveFile, request.caption, {}, request}, std::nullopt);
    return e && e->answerText ? *e->answerText : QString();
}

QString ScriptedInteraction::selectDirectory(const QString& caption, const QString& initialDir)
{
    // The request is filled in by hand so that a recorded directory prompt has the same form as
    // the file prompts.
    TFileRequest r;
    r.caption = caption;
    r.initialDir = initialDir;
    const Expectation* e = take(Prompt{Kind::Directory, caption, {}, r}, std::nullopt);
    return e && e->answerText ? *e->answerText : QString();
}

bool ScriptedInteraction::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    // Caption and prompt are joined, so an Exact expectation must be written as "caption: prompt".
    const QString text = caption + QStringLiteral(": ") + prompt;
    const Expectation* e = take(Prompt{Kind::Input, text, {}, {}}, std::nullopt);
    if (!e || !e->answerText)
        return false;
    // The caller's value changes only when true is returned; after a cancel or a failure it keeps
    // what it held.
    value = *e->answerText;
    return true;
}

void ScriptedInteraction::showMessageList(const QString& caption, const QStringList& lines)
{
    // Lists are only recorded. They use up no expectation, and a test looks at them afterwards.
    FLists.push_back(ShownMessageList{caption, lines});
}

void ScriptedInteraction::processMessages()
{
    // The call is counted, and waiting events are still delivered, so handlers run here and may
    // themselves raise prompts.
    ++FProcessCount;
    QCoreApplication::processEvents();
}

void ScriptedInteraction::InstallStrictDefault()
{
    // Static, because SetInteraction receives its address and the object must outlast the tests.
    // Installed before they run, it is what a ScriptedInteraction puts back at its end.
    static StrictInteraction strict;
    SetInteraction(&strict);
}
