/*
 * Checks the percentage formula alone and then the one shared wait window that starting, stepping
 * and hiding act on.
 */
#include "lib/waitwindow.h"

#include <gtest/gtest.h>

namespace {

TEST(WaitWindow, PercentagesRoundHalfToEven)
{
    // The step in progress counts as done: (doneBefore + 1) * 100 / steps. The formula does not
    // stop at 100, and 0 steps give 0.
    struct Case { int doneBefore, steps, percent; };
    const Case cases[] = {
        {0, 4, 25}, {2, 4, 75}, {3, 4, 100}, {4, 4, 125},
        {0, 8, 12},   // 12.5 -> 12
        {2, 8, 38},   // 37.5 -> 38
        {0, 40, 2},   // 2.5 -> 2
        {0, 200, 0},  // 0.5 -> 0
        {2, 200, 2},  // 1.5 -> 2
        {0, 3, 33}, {1, 3, 67},
        {0, 0, 0}, {5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WaitPercentage(c.doneBefore, c.steps), c.percent) << c.doneBefore << " of " << c.steps;
}

TEST(WaitWindow, StepsMoveTheBarAndStayInRange)
{
    // An earlier test may have left the window open.
    HideWait();
    StepWaitProgress(); // without a window: nothing
    EXPECT_EQ(WaitView(), nullptr);
    StartWaitProgress(4);
    ASSERT_NE(WaitView(), nullptr);
    for (int i = 0; i < 3; ++i)
        StepWaitProgress();
    EXPECT_EQ(WaitView()->percent(), 75);
    StepWaitProgress();
    EXPECT_EQ(WaitView()->percent(), 100);
    // The limit of 100 is applied on the way to the window, not in WaitPercentage.
    StepWaitProgress(); // asks for 125
    EXPECT_EQ(WaitView()->percent(), 100);
    HideWait();
    HideWait();
    EXPECT_EQ(WaitView(), nullptr);
}

TEST(WaitWindow, ZeroStepsShowZero)
{
    StartWaitProgress(0);
    StepWaitProgress();
    StepWaitProgress();
    EXPECT_EQ(WaitView()->percent(), 0);
    HideWait();
}

} // namespace
