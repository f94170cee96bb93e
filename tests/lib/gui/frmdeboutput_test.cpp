/*
 * Drives the debug output window from both ends: through the Log calls of the application
 * information, which depend on the command line, and through direct DebugOutput calls. The window,
 * the limiter, the countdown and the application information are global, so the fixture resets
 * them around each test. The window comes into being with the first line that is let through, so
 * FrmDebOutput() can be null until then. File dialogs and messages are answered by a scripted
 * interaction instead of a user.
 */
#include "lib/appinfo.h"
#include "lib/commandline.h"
#include "lib/directories.h"
#include "lib/gui/frmdeboutput.h"
#include "support/scriptedinteraction.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QKeyEvent>
#include <climits>
#include <gtest/gtest.h>

namespace {

// Builds the event on the stack, which works because sendEvent delivers it before returning and
// does not take ownership. Only the W key carries text, upper case as soon as a modifier is given.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, key == Qt::Key_W ? (mods ? "W" : "w") : QString());
    QApplication::sendEvent(target, &press);
}

// Reads without the Text flag, so CR LF pairs arrive unchanged and can be compared. A file that
// cannot be opened gives an empty array, which makes the comparison in the test fail.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The application information of a program started with or without -debug,
// its log lines routed to the window; every test starts without a window and
// with the limiter and countdown at their start values.
class DebugOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // unusable folder.
        ASSERT_TRUE(tmp.isValid());
        SetExecutablePath(tmp.path() + "/Orvilex");
        // Pins the answer to the debugger question, so the outcome does not change when the tests
        // themselves run under a debugger.
        SetDebuggerPresentOverride(false);
        FreeAppInfo();
        FreeDebugOutputWindow();
        DebugOutputLimit = -1;
        DebugShowCountdown = 0;
        InstallDebugOutputWindow();
    }
    void TearDown() override
    {
        // The sink goes first, so no line logged during the rest of the cleanup can reach the
        // window that is freed next.
        SetDebugOutputSink(nullptr);
        FreeDebugOutputWindow();
        FreeAppInfo();
        DebugOutputLimit = -1;
        DebugShowCountdown = 0;
        SetCommandLineArguments(std::nullopt);
        SetDebuggerPresentOverride(std::nullopt);
        SetExecutablePath(QString());
    }
    // Sets the arguments before asking for the application information. If that information
    // already exists, call FreeAppInfo() first, as the first test does between its two starts.
    TCvnAppInfo& startWith(const QStringList& arguments)
    {
        SetCommandLineArguments(arguments);
        return GetAppInfo();
    }
    // Needs an existing window, since the pointer is not checked. An empty memo still yields one
    // empty string, so a size of 1 does not prove that a line was written.
    static QStringList memoLines()
    {
        return FrmDebOutput()->Memo1->toPlainText().split(u'\n');
    }

    QTemporaryDir tmp;
};

TEST_F(DebugOutputTest, LinesGoToTheWindowOnlyInDebugMode)
{
    TCvnAppInfo& quiet = startWith({});
    quiet.Log("nicht zu sehen", true);
    EXPECT_EQ(FrmDebOutput(), nullptr);
    // Drops the information of the quiet start so that the next one is made under -debug. The
    // reference quiet is not used after this.
    FreeAppInfo();

    TCvnAppInfo& info = startWith({"-debug"});
    info.Log("erste Zeile");
    ASSERT_NE(FrmDebOutput(), nullptr);
    EXPECT_TRUE(FrmDebOutput()->isHidden()); // created hidden
    EXPECT_EQ(FrmDebOutput()->windowTitle(), "DEBUG-Ausgaben");
    EXPECT_TRUE(FrmDebOutput()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(FrmDebOutput()->Memo1->isReadOnly());
    // The last argument asks for the window to be shown. The line before did not ask, so it was
    // stored while the window stayed hidden.
    info.Log("Wert %d von %s", {3, QString("Brunnen")}, true);
    EXPECT_FALSE(FrmDebOutput()->isHidden());
    EXPECT_EQ(memoLines(), (QStringList{"erste Zeile", "Wert 3 von Brunnen"}));
}

TEST_F(DebugOutputTest, LimiterAndShowCountdown)
{
    struct Case {
        const char* name;
        int limit;
        int countdown;
        int linesShown;   // of four lines, each asking to show the window
        bool windowShown; // after the four lines
        int limitAfter;
    };
    const Case cases[] = {
        {"every line", -1, 0, 4, true, -1},
        {"two more lines", 2, 0, 2, true, 0},
        {"suppressed", 0, 0, 0, false, 0},
        {"shown at the third request", -1, 3, 4, true, -1},
        {"shown only at the fifth request", -1, 5, 4, false, -1},
        {"never shown", -1, INT_MAX, 4, false, -1},
    };
    TCvnAppInfo& info = startWith({"-ide"});
    for (const Case& c : cases) {
        // Each case needs a new window, otherwise lines and visibility of the case before would be
        // counted again.
        FreeDebugOutputWindow();
        DebugOutputLimit = c.limit;
        DebugShowCountdown = c.countdown;
        for (int i = 1; i <= 4; ++i)
            info.Log(QStringLiteral("Zeile %1").arg(i), true);
        // No window counts as 0 lines. The suppressed case therefore also proves that a dropped
        // line does not create the window, because an empty memo would count as 1.
        const int lines = FrmDebOutput() ? static_cast<int>(memoLines().size()) : 0;
        EXPECT_EQ(lines, c.linesShown) << c.name;
        EXPECT_EQ(FrmDebOutput() && !FrmDebOutput()->isHidden(), c.windowShown) << c.name;
        EXPECT_EQ(DebugOutputLimit, c.limitAfter) << c.name;
    }
}

TEST_F(DebugOutputTest, ButtonsAndKeys)
{
    DebugOutput("eins", false);
    DebugOutput("zwei", false);
    TFrmDebOutput* w = FrmDebOutput();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PageControl1->tabText(0), "Text");
    ASSERT_EQ(w->PageControl2->count(), 1);
    EXPECT_EQ(w->PageControl2->tabText(0), "1");

    // Moving puts the collected text on a new read-only page, numbered after the existing page 1,
    // and leaves the main memo empty for further output.
    w->btnMoveText->click();
    ASSERT_EQ(w->PageControl2->count(), 2);
    EXPECT_EQ(w->PageControl2->tabText(1), "2");
    auto* moved = w->PageControl2->widget(1)->findChild<QPlainTextEdit*>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->toPlainText(), "eins\nzwei");
    EXPECT_TRUE(moved->isReadOnly());
    EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());

    DebugOutput("drei", false);
    w->Button1->click();
    EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());

    EXPECT_FALSE(w->Abort());
    w->Button2->click();
    EXPECT_TRUE(w->Abort());
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        // The flag stays set after the button click and after each key, so it is cleared first to
        // show that this very key press sets it.
        w->SetAbort(false);
        pressKey(w->Memo1, Qt::Key_W, mods); // the window sees the key before the memo
        EXPECT_TRUE(w->Abort());
    }
    // Zoom works on picture pages, of which there are none: nothing changes.
    pressKey(w->Memo1, Qt::Key_Plus);
    w->mnuZoomIn->trigger();
    w->mnuZoomOut->trigger();
    EXPECT_EQ(w->PageControl2->count(), 2);
    EXPECT_EQ(w->mnuZoomOut->text(), "Zoom -");
    EXPECT_EQ(w->mnuZoomIn->text(), "Zoom +");
}

TEST_F(DebugOutputTest, SaveProposesDdgoutBesideTheProgramThenTheChosenName)
{
    DebugOutput(QString::fromUtf8("Maß für Brühl"), false);
    DebugOutput("zweite", false);
    const QString file = tmp.path() + "/ausgabe.txt";
    ScriptedInteraction ui;
    // The answers are used in the order they are queued: the first click gets a file name, the
    // second a cancelled dialog.
    ui.expectSaveFile("Speichern", file).expectSaveFile("Speichern", QString());
    FrmDebOutput()->btnSave->click();
    EXPECT_EQ(ui.prompts().at(0).file.fileName, tmp.path() + "/Ddgout.txt");
    EXPECT_EQ(ui.prompts().at(0).file.filter, "Textdatei|*.txt");
    // One byte per umlaut shows Windows-1252: DF is ß and FC is ü. The last line ends with CR LF
    // too.
    EXPECT_EQ(bytesOf(file), QByteArray("Ma\xDF f\xFCr Br\xFChl\r\nzweite\r\n"));
    FrmDebOutput()->btnSave->click(); // cancelled
    EXPECT_EQ(ui.prompts().at(1).file.fileName, file);
}

// The folder in the chosen path does not exist, so opening the file fails. The error has to end in
// a message inside the click handler, because Qt does not support exceptions that leave a slot.
TEST_F(DebugOutputTest, FailedSaveIsShown)
{
    DebugOutput("x", false);
    ScriptedInteraction ui;
    ui.expectSaveFile("Speichern", tmp.path() + "/fehlt/ausgabe.txt").expectMessage("kann nicht geschrieben werden", mrOk, mtError);
    EXPECT_NO_THROW(FrmDebOutput()->btnSave->click());
}

} // namespace
