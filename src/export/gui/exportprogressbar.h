#pragma once
// The progress of an export on a dialog's progress bar. Pending events are
// processed only when the export asks for it. A dialog that shows texts or
// can be stopped overrides those parts.

#include "platform/ui/progress.h"

class QLabel;
class QProgressBar;

class TProgressBarProgress : public IProgress {
public:
    explicit TProgressBarProgress(QProgressBar* bar) : FBar(bar) {}
    // With a label that shows the step texts; pending messages are processed
    // only when the export asks for it.
    TProgressBarProgress(QProgressBar* bar, QLabel* label, bool processesMessages)
        : FBar(bar), FLabel(label), FProcessesMessages(processesMessages)
    {
    }
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    int position() const override;
    void step() override;
    void setCaption(const QString&) override {}
    void setText(const QString& text) override;
    bool Aborted() const override { return false; }
    void processMessages() override;

private:
    QProgressBar* FBar;
    QLabel* FLabel = nullptr;
    bool FProcessesMessages = true;
};
