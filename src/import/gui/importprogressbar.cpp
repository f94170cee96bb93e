/*
 * Forwards an import's progress calls to a Qt progress bar that it uses but does not own.
 */
#include "import/gui/importprogressbar.h"

#include "platform/ui/interaction.h"

#include <QProgressBar>

TImportProgressBar::TImportProgressBar(QProgressBar* bar)
    : FBar(bar)
{
}

void TImportProgressBar::setMaximum(int maximum)
{
    // Negative totals become 0, so the range is never turned round.
    FBar->setMaximum(maximum > 0 ? maximum : 0);
}

void TImportProgressBar::setPosition(int position)
{
    FBar->setValue(position);
}

int TImportProgressBar::position() const
{
    return FBar->value();
}

void TImportProgressBar::step()
{
    // Extra steps stop at the maximum.
    if (FBar->value() < FBar->maximum())
        FBar->setValue(FBar->value() + 1);
}

void TImportProgressBar::processMessages()
{
    ProcessMessages();
}
