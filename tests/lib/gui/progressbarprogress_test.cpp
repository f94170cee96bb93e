// The progress sink of the import and export dialogs over their bar.
#include "lib/gui/progressbarprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

TEST(ProgressBarProgress, StepsStopAtTheMaximumAndTextsGoToTheLabelIfAny)
{
    QProgressBar bar;
    QLabel label;
    TProgressBarProgress withLabel(&bar, &label);
    withLabel.setMaximum(2);
    for (int i = 0; i < 4; ++i)
        withLabel.step();
    EXPECT_EQ(withLabel.position(), 2);
    withLabel.setPosition(1);
    EXPECT_EQ(bar.value(), 1);
    // A run with nothing to do: the bar stays at its start.
    withLabel.setMaximum(-1);
    EXPECT_EQ(bar.maximum(), 0);
    withLabel.setPosition(0);
    withLabel.step();
    EXPECT_EQ(withLabel.position(), 0);
    withLabel.setText(QStringLiteral("Messstelle 3"));
    EXPECT_EQ(label.text(), "Messstelle 3");

    TProgressBarProgress barOnly(&bar);
    barOnly.setText(QStringLiteral("ohne Beschriftung"));
    EXPECT_EQ(label.text(), "Messstelle 3");
    EXPECT_FALSE(barOnly.Aborted());
}

} // namespace
