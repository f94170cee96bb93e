/*
 * Checks the wait window through the free functions that install, show, step and hide it, with
 * WaitView() giving the live widget. Both tests hide the window and reset the view factory at the
 * end, because that state is global and would reach later tests.
 */
#include "lib/gui/fmwait.h"
#include "lib/waitwindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(WaitWindowGui, ShowsTextAndStepsTheBar)
{
    InstallWaitWindow();
    ShowWait("Bitte warten: Werte werden aktualisiert", false);
    auto* w = dynamic_cast<TfmWait*>(WaitView());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Button1->isHidden());
    EXPECT_EQ(w->width(), 300);
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    StartWaitProgress(4);
    // Three of four steps give 75 percent. The two further steps make five of four, and the bar
    // must stop at 100.
    for (int i = 0; i < 3; ++i)
        StepWaitProgress();
    EXPECT_EQ(w->ProgressBar->value(), 75);
    StepWaitProgress();
    StepWaitProgress();
    EXPECT_EQ(w->ProgressBar->value(), 100);
    ShowWait(QString("Ein sehr langer Text ").repeated(10));
    EXPECT_GT(w->width(), 300);
    HideWait();
    EXPECT_EQ(WaitView(), nullptr);
    SetWaitViewFactory(nullptr);
}

TEST(WaitWindowGui, AbortButtonSetsAborted)
{
    InstallWaitWindow();
    ShowWait("x", true);
    auto* w = dynamic_cast<TfmWait*>(WaitView());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Button1->isHidden());
    EXPECT_FALSE(w->Aborted());
    w->Button1->click();
    EXPECT_TRUE(w->Aborted());
    HideWait();
    SetWaitViewFactory(nullptr);
}

} // namespace
