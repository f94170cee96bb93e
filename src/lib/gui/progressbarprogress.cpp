/*
 * Forwards a run's progress to a QProgressBar and an optional label.
 */
#include "lib/gui/progressbarprogress.h"

#include "platform/ui/interaction.h"

#include <QLabel>
#include <QProgressBar>

void TProgressBarProgress::setMaximum(int maximum)
{
    // Negative maxima become 0; a range of 0 to 0 makes Qt show a busy indicator.
    FBar->setRange(0, maximum < 0 ? 0 : maximum);
}

void TProgressBarProgress::setPosition(int position)
{
    FBar->setValue(position);
}

int TProgressBarProgress::position() const
{
    return FBar->value();
}

void TProgressBarProgress::step()
{
    if (FBar->value() < FBar->maximum())
        FBar->setValue(FBar->value() + 1);
}

void TProgressBarProgress::setText(const QString& text)
{
    if (FLabel) {
        FLabel->setText(text);
        // Paints at once, so the text appears even when event processing is turned off.
        FLabel->repaint();
    }
}

void TProgressBarProgress::processMessages()
{
    if (FProcessesMessages)
        ProcessMessages();
}
