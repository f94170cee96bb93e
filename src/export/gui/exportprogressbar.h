#pragma once
// The progress of an export on a dialog's progress bar. Pending events are
// processed only when the export asks for it. A dialog that shows texts or
// can be stopped overrides those parts.

#include "platform/ui/progress.h"

class QProgressBar;

class TProgressBarProgress : public IProgress {
public:
    explicit TProgressBarProgress(QProgressBar* bar) : FBar(bar) {}
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    int position() const override;
    void step() override;
    void setCaption(const QString&) override {}
    void setText(const QString&) override {}
    bool Aborted() const override { return false; }
    void processMessages() override;

private:
    QProgressBar* FBar;
};
