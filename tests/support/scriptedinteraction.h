#pragma once
// A script of the prompts a test expects, in order, with their answers.
// Constructing it installs it as the process-wide interaction; destroying it
// puts the previous one back and fails the test for every expected prompt
// that never came. A prompt that was not expected, or that does not match the
// next expectation, fails the test with the prompt's full text and is
// answered as if cancelled, so the code under test goes on.
//
//   ScriptedInteraction ui;
//   ui.expectMessage("keine gültige Zuordnungsdatei", mrOk);
//   ui.expectSaveFile("", "/tmp/out.txt");
//   ... run the code ...
//   EXPECT_EQ(ui.messageLists().at(0).lines, expectedLines);
//
// Message lists are not expected but recorded; processMessages() is counted
// and handles pending events.

#include "platform/ui/interaction.h"

#include <optional>
#include <vector>

class ScriptedInteraction : public IInteraction {
public:
    enum class Kind { Message, OpenFile, OpenFiles, SaveFile, Directory, Input };
    enum class Match { Substring, Exact };

    struct ShownMessageList {
        QString caption;
        QStringList lines;
    };
    struct Prompt {
        Kind kind;
        QString text; // the full text a user would read
        TMessageRequest message; // for Kind::Message
        TFileRequest file;       // for the file prompts
    };

    ScriptedInteraction();
    ~ScriptedInteraction() override;
    ScriptedInteraction(const ScriptedInteraction&) = delete;
    ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

    // A message box whose text (message plus second text) contains `text`
    // (or equals it with Match::Exact), optionally of the given type; answered
    // with the modal result.
    ScriptedInteraction& expectMessage(const QString& text, int answer,
                                       std::optional<TMsgDlgType> type = std::nullopt,
                                       Match match = Match::Substring);
    // File and folder prompts match on their caption; an empty answer cancels.
    ScriptedInteraction& expectOpenFile(const QString& caption, const QString& answer,
                                        Match match = Match::Substring);
    ScriptedInteraction& expectOpenFiles(const QString& caption, const QStringList& answer,
                                         Match match = Match::Substring);
    ScriptedInteraction& expectSaveFile(const QString& caption, const QString& answer,
                                        Match match = Match::Substring);
    ScriptedInteraction& expectDirectory(const QString& caption, const QString& answer,
                                         Match match = Match::Substring);
    // Input boxes match on caption plus prompt; nullopt answers Cancel.
    ScriptedInteraction& expectInput(const QString& text, std::optional<QString> answer,
                                     Match match = Match::Substring);

    // What was shown.
    const std::vector<Prompt>& prompts() const { return FPrompts; }
    const std::vector<ShownMessageList>& messageLists() const { return FLists; }
    int processMessagesCount() const { return FProcessCount; }
    // Expectations not yet met.
    int pending() const { return static_cast<int>(FExpected.size() - FNext); }

    // IInteraction
    int messageDlg(const TMessageRequest& request) override;
    QString openFileName(const TFileRequest& request) override;
    QStringList openFileNames(const TFileRequest& request) override;
    QString saveFileName(const TFileRequest& request) override;
    QString selectDirectory(const QString& caption, const QString& initialDir) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void showMessageList(const QString& caption, const QStringList& lines) override;
    void processMessages() override;

    // Installs, for the whole test program, an interaction that fails the
    // running test on every prompt (for code run without a script). Test
    // mains call it once after creating the application object.
    static void InstallStrictDefault();

private:
    struct Expectation {
        Kind kind = Kind::Message;
        QString text;
        Match match = Match::Substring;
        std::optional<TMsgDlgType> type;
        int answer = mrCancel;
        QStringList answerFiles;
        std::optional<QString> answerText;
    };

    // The next expectation when it fits the prompt, else nullptr (the test
    // has then failed with the prompt's text).
    const Expectation* take(const Prompt& prompt, std::optional<TMsgDlgType> type);

    std::vector<Expectation> FExpected;
    size_t FNext = 0;
    std::vector<Prompt> FPrompts;
    std::vector<ShownMessageList> FLists;
    int FProcessCount = 0;
    IInteraction* FPrevious = nullptr;
};

const char* ToString(ScriptedInteraction::Kind kind);
