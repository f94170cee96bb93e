/*
 * Checks the message box in two ways: directly, by filling it with Init, laying it out with Adjust
 * and running it, and through CvnMessageDlgConfirm with the Qt interaction layer installed.
 * Positions and sizes are exact pixel values that hold only after Adjust. Since exec() blocks,
 * clicks and closing are queued with a zero timer beforehand and happen inside its event loop.
 */
#include "lib/appinfo.h"
#include "lib/commandline.h"
#include "lib/directories.h"
#include "lib/gui/cvnfrmmsgdlg.h"
#include "lib/msgdlg.h"
#include "platform/ui/gui/qtinteraction.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// One set of buttons with the expected outcome. The lists captions and results run in parallel, so
// entry i of both belongs to the same button.
struct BoxCase {
    const char* name;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    QStringList extra;
    bool extraFirst;
    QStringList captions; // left to right
    QList<int> results;   // of the buttons left to right
    const char* icon;
};

class MessageBoxTable : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxTable, ButtonsOrderCaptionsAndResults)
{
    const BoxCase& c = GetParam();
    // A click ends the dialog, so each button gets a dialog of its own, and the layout is checked
    // again each time.
    for (int i = 0; i < c.captions.size(); ++i) {
        TCvnFrmMsgDlg dlg;
        dlg.Init("Meldung", QString(), c.type, c.buttons, c.extra, c.extraFirst);
        dlg.Adjust();
        const QList<QPushButton*> buttons = dlg.visibleButtons();
        QStringList captions;
        for (QPushButton* b : buttons)
            captions << b->text();
        ASSERT_EQ(captions, c.captions);
        // Neighbours are 4 pixels apart, whatever their width. With a first button 92 wide at 50,
        // the second starts at 146.
        for (int k = 1; k < buttons.size(); ++k)
            EXPECT_EQ(buttons[k]->x(), buttons[k - 1]->x() + buttons[k - 1]->width() + 4);
        EXPECT_EQ(buttons[0]->x(), 50);
        EXPECT_FALSE(dlg.findChild<QLabel*>(c.icon)->isHidden());
        // Queued before exec(), which does not return until a button is clicked. A timer of 0
        // fires once the event loop of the dialog runs.
        QTimer::singleShot(0, buttons[i], &QPushButton::click);
        EXPECT_EQ(dlg.exec(), c.results[i]) << c.captions[i].toStdString();
    }
}

// The order on screen is fixed and does not follow the order in which the set is written, as
// AllFour shows. Extra buttons answer 1001, 1002 and so on in list order, whether they stand
// before or after the standard ones. Types other than error and warning show the information
// picture here.
INSTANTIATE_TEST_SUITE_P(
    Sets, MessageBoxTable,
    ::testing::Values(
        BoxCase{"ErrorOk", mtError, TMsgDlgButtons{mbOK}, {}, false, {"OK"}, {1}, "imgProblem"},
        BoxCase{"ConfirmYesNo", mtConfirmation, mbYesNo, {}, false, {"Ja", "Nein"}, {6, 7}, "imgInfo"},
        BoxCase{"AllFour", mtWarning, TMsgDlgButtons{mbCancel, mbNo, mbYes, mbOK}, {}, false,
                {"OK", "Ja", "Nein", "Abbrechen"}, {1, 6, 7, 2}, "imgProblem"},
        BoxCase{"ExtraFirst", mtInformation, TMsgDlgButtons{mbOK}, {"Alle übernehmen", "Überspringen"}, true,
                {"Alle übernehmen", "Überspringen", "OK"}, {1001, 1002, 1}, "imgInfo"},
        BoxCase{"ExtraAfter", mtCustom, mbYesNo, {"Mehr"}, false, {"Ja", "Nein", "Mehr"}, {6, 7, 1001}, "imgInfo"}),
    [](const auto& info) { return std::string(info.param.name); });

// The height is the sum of the panels in use: 47 for the buttons, 52 for a short message and 51
// for the question, so all three make 150. A long message makes its own panel grow beyond 52.
TEST(MessageBox, PanelsAndHeight)
{
    TCvnFrmMsgDlg dlg;
    dlg.Init(QString(), QString(), mtInformation, TMsgDlgButtons{mbOK});
    EXPECT_EQ(dlg.Adjust(), 47);

    TCvnFrmMsgDlg two;
    two.Init("Kurz", "Sicher?", mtConfirmation, mbYesNo);
    EXPECT_EQ(two.Adjust(), 52 + 51 + 47);

    TCvnFrmMsgDlg longer;
    longer.Init(QString("Eine lange Meldung. ").repeated(60), QString(), mtError, TMsgDlgButtons{mbOK});
    const int h = longer.Adjust();
    EXPECT_GT(h, 52 + 47);
    EXPECT_GT(longer.pnlMessage->height(), 52);
}

TEST(MessageBox, ExtraButtonsWidenToTheirCaption)
{
    const QString longCaption = QString::fromUtf8("Alle vorhandenen Messwerte überschreiben");
    TCvnFrmMsgDlg dlg;
    dlg.Init("Meldung", QString(), mtConfirmation, mbYesNo, {"Nie", longCaption}, false);
    dlg.Adjust();
    const QList<QPushButton*> buttons = dlg.visibleButtons();
    ASSERT_EQ(buttons.size(), 4);
    const QFontMetrics fm(dlg.lblButtons->font());
    EXPECT_EQ(buttons[2]->text(), "Nie");
    EXPECT_EQ(buttons[2]->width(), 92); // never narrower than the standard buttons
    // A caption gets 8 pixels beyond its text width, measured in the font of lblButtons, and the
    // button never falls below 92. A text of 200 pixels would give 208.
    EXPECT_EQ(buttons[3]->width(), std::max(92, fm.horizontalAdvance(longCaption) + 8));
    EXPECT_GT(buttons[3]->width(), 92);
    EXPECT_EQ(buttons[3]->height(), 25);
    EXPECT_EQ(buttons[3]->x(), buttons[2]->x() + 92 + 4);
}

// Closing the window has to count as cancel even though this set has no cancel button, so callers
// must expect mrCancel with Yes and No as well.
TEST(MessageBox, ClosingWithoutButtonAnswersCancel)
{
    TCvnFrmMsgDlg dlg;
    dlg.Init("x", QString(), mtInformation, mbYesNo);
    QTimer::singleShot(0, &dlg, &QDialog::close);
    EXPECT_EQ(dlg.exec(), mrCancel);
}

TEST(MessageBox, ThroughTheInteractionLayerCaptionedWithProgramName)
{
    SetExecutablePath("/opt/orvilex/Orvilex.exe");
    SetCommandLineArguments(QStringList{});
    // Drops information left by an earlier test, so the caption comes from the path set above,
    // without folder and extension.
    FreeAppInfo();
    TQtInteraction qt;
    IInteraction* previous = SetInteraction(&qt);
    QString title;
    bool onTop = false;
    // Runs while the call below is blocking. The dialog is reachable only then, so title and flag
    // are copied out for the checks afterwards.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TCvnFrmMsgDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        onTop = dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        dlg->btnJa->click();
    });
    EXPECT_EQ(CvnMessageDlgConfirm("Werte neu berechnen?", "Das kann dauern.", mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(title, "Orvilex");
    EXPECT_TRUE(onTop);
    // The layer lives on the stack of this test, so the earlier one must be back in place before
    // the function returns.
    SetInteraction(previous);
    FreeAppInfo();
    SetExecutablePath(QString());
    SetCommandLineArguments(std::nullopt);
}

} // namespace
