/*
 * Tests how message boxes, file and folder requests and input queries are answered from a script
 * instead of by a person. A ScriptedInteraction becomes the global interaction while it lives, so
 * code that calls CvnMessageDlg or Interaction() reaches it unchanged. Prompts use up the declared
 * expectations, and one left over fails when the object goes out of scope, which is why failing
 * scripts are built and destroyed inside an EXPECT_NONFATAL_FAILURE block. The last test drives
 * GuardedCall, which turns an escaped exception into one error box and a false result.
 */
#include "lib/msgdlg.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/guard.h"
#include "support/scriptedinteraction.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ScriptedInteraction, AnswersDeclaredPromptsInOrder)
{
    ScriptedInteraction ui;
    // Expected texts match as part of the prompt: "Speichern" below is met by the caption
    // "Speichern unter". For an input the label counts here, not the window title.
    ui.expectMessage("Weiter?", mrYes, mtConfirmation)
        .expectSaveFile("Speichern", "/tmp/x.txt")
        .expectInput("Name des Schemas", QString("S1"));
    EXPECT_EQ(CvnMessageDlgConfirm("Weiter?", "Sicher?", mtConfirmation, mbYesNo), mrYes);
    TFileRequest r;
    r.caption = "Speichern unter";
    EXPECT_EQ(Interaction().saveFileName(r), "/tmp/x.txt");
    QString value;
    EXPECT_TRUE(Interaction().inputQuery("Als Schema speichern", "Name des Schemas", value));
    EXPECT_EQ(value, "S1");
    Interaction().showMessageList("Import-Meldungen", {"Fehler: a", "Hinweis: b"});
    ASSERT_EQ(ui.messageLists().size(), 1u);
    EXPECT_EQ(ui.messageLists()[0].lines, (QStringList{"Fehler: a", "Hinweis: b"}));
    EXPECT_EQ(ui.prompts()[0].message.confirmation, "Sicher?");
}

TEST(ScriptedInteraction, UnexpectedPromptFailsWithItsText)
{
    // The macro wants exactly one failure with this text. The inner comparison must therefore
    // hold: an undeclared prompt is answered with mrCancel.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction ui;
            EXPECT_EQ(CvnMessageDlg("Die Datei \"x\" ist keine gültige Zuordnungsdatei", mtError, TMsgDlgButtons{mbOK}),
                      mrCancel);
        },
        "keine gültige Zuordnungsdatei");
}

TEST(ScriptedInteraction, MismatchAndMissingPromptsFail)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction ui;
            ui.expectMessage("Fertig", mrOk);
            CvnMessageDlg("Etwas anderes", mtInformation, TMsgDlgButtons{mbOK});
            // The expectation stays and is met by the next box.
            EXPECT_EQ(CvnMessageDlg("Fertig", mtInformation, TMsgDlgButtons{mbOK}), mrOk);
        },
        "Etwas anderes");
    // Nothing is prompted here, so the failure can only come as ui is destroyed with its
    // expectation still open.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction ui;
            ui.expectOpenFile("Importdatei", "/tmp/a.xml");
        },
        "Importdatei");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction ui;
            ui.expectMessage("Frage", mrOk);
            CvnMessageDlg("Frage", mtConfirmation, mbYesNo); // OK is not offered
        },
        "bietet die Meldung nicht an");
}

TEST(ScriptedInteraction, RestoresThePreviousInteraction)
{
    IInteraction* before = &Interaction();
    {
        // Nested scripts unwind like a stack: the inner one gives back the outer one, the outer
        // one what was there before.
        ScriptedInteraction outer;
        {
            ScriptedInteraction inner;
            EXPECT_EQ(&Interaction(), &inner);
        }
        EXPECT_EQ(&Interaction(), &outer);
    }
    EXPECT_EQ(&Interaction(), before);
}

TEST(ScriptedInteraction, StrictDefaultFailsOnEveryPromptWithoutScript)
{
    struct Case {
        const char* name;
        std::function<void()> prompt;
        const char* text;
    };
    const Case cases[] = {
        {"own box", [] { CvnMessageDlg("Import beendet", mtInformation, TMsgDlgButtons{mbOK}); }, "Import beendet"},
        {"simple box", [] { MessageDlg("Datei fehlt", mtWarning, TMsgDlgButtons{mbOK}); }, "Datei fehlt"},
        {"open file", [] {
             TFileRequest r;
             r.caption = "Importdatei";
             Interaction().openFileName(r);
         }, "Importdatei"},
        {"folder", [] { Interaction().selectDirectory("Exportverzeichnis", "/tmp"); }, "Exportverzeichnis"},
        {"input", [] {
             QString v;
             Interaction().inputQuery("Schema", "Name des Schemas", v);
         }, "Name des Schemas"},
    };
    static std::function<void()> prompt; // the failure checker sees only statics
    for (const Case& c : cases) {
        // The former interaction is put back at the end of the round, so the strict default does
        // not reach later tests.
        IInteraction* previous = SetInteraction(nullptr);
        ScriptedInteraction::InstallStrictDefault();
        prompt = c.prompt;
        // The prompt runs twice because one macro call checks one piece of text; each run must
        // fail exactly once.
        EXPECT_NONFATAL_FAILURE(prompt(), "Abfrage ohne Skript");
        EXPECT_NONFATAL_FAILURE(prompt(), c.text);
        SetInteraction(previous);
    }
    prompt = nullptr;
}

// An exception that reaches a dialog's entry point is shown as an error with
// an OK button and the program goes on.
TEST(ApplicationErrorGuard, ShowsTheEscapedMessageAndGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* shown;
    };
    const Case cases[] = {
        {"program error", [] { throw EDatabaseError("Die Tabelle \"AQX_Proben\" fehlt"); },
         "Die Tabelle \"AQX_Proben\" fehlt"},
        {"library error", [] { throw std::runtime_error("bad_alloc im Import"); }, "bad_alloc im Import"},
        {"anything else", [] { throw 42; }, "Unbekannter Fehler"},
    };
    for (const Case& c : cases) {
        ScriptedInteraction ui;
        // Exact matching proves that nothing is added to the exception's text.
        ui.expectMessage(QString::fromUtf8(c.shown), mrOk, mtError, ScriptedInteraction::Match::Exact);
        bool ran = false;
        // False alone could also mean the action was skipped, so ran is checked too.
        EXPECT_FALSE(GuardedCall([&] {
            ran = true;
            c.action();
        })) << c.name;
        EXPECT_TRUE(ran) << c.name;
        ASSERT_EQ(ui.prompts().size(), 1u) << c.name;
        EXPECT_TRUE(ui.prompts()[0].message.buttons == TMsgDlgButtons{mbOK}) << c.name;
        EXPECT_EQ(ui.prompts()[0].message.kind, TMessageRequest::OwnBox) << c.name;
    }
    ScriptedInteraction quiet; // nothing shown when nothing escapes
    EXPECT_TRUE(GuardedCall([] {}));
}

} // namespace
