#pragma once
// The progress sink of an import dialog over its progress bar. Pending
// events are processed only where an import asks for it (processMessages);
// there is no abort button, so Aborted stays false.

#include "platform/ui/progress.h"

class QProgressBar;

class TImportProgressBar final : public IProgress {
public:
    explicit TImportProgressBar(QProgressBar* bar);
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
