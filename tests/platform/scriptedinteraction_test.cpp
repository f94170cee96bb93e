#include "lib/msgdlg.h"
#include "support/scriptedinteraction.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ScriptedInteraction, AnswersDeclaredPromptsInOrder)
{
    ScriptedInteraction ui;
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
        ScriptedInteraction outer;
        {
            ScriptedInteraction inner;
            EXPECT_EQ(&Interaction(), &inner);
        }
        EXPECT_EQ(&Interaction(), &outer);
    }
    EXPECT_EQ(&Interaction(), before);
}

} // namespace
