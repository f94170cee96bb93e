#pragma once
// The progress of a run on a dialog's progress bar, for the import and the
// export dialogs alike. The bar runs from 0 to the maximum and a step never
// passes it. Step texts go to the label when the dialog has one (else they
// are dropped); pending events are processed where the run asks for it,
// unless the dialog turns that off. A dialog that can be stopped or processes
// events in its own way overrides those parts.

#include "platform/ui/progress.h"

class QLabel;
class QProgressBar;

class TProgressBarProgress : public IProgress {
public:
    explicit TProgressBarProgress(QProgressBar* bar, QLabel* label = nullptr, bool processesMessages = true)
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
    QLabel* FLabel;
    bool FProcessesMessages;
};
