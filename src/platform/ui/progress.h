#pragma once
// Progress of a long run as the code doing the work sees it: a bar with a
// maximum and a position, a text, an abort request from the user, and the
// processing of pending events where a run lets the user interface breathe.
// Dialogs implement it with their bar; NullProgress does nothing.

#include <QString>

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual int position() const = 0;
    // One step further (position + 1).
    virtual void step() = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setText(const QString& text) = 0;
    // True once the user asked to stop.
    virtual bool Aborted() const = 0;
    virtual void processMessages() = 0;
};

class NullProgress final : public IProgress {
public:
    void setMaximum(int maximum) override { FMaximum = maximum; }
    void setPosition(int position) override { FPosition = position; }
    int position() const override { return FPosition; }
    void step() override { ++FPosition; }
    void setCaption(const QString&) override {}
    void setText(const QString&) override {}
    bool Aborted() const override { return false; }
    void processMessages() override {}
    int maximum() const { return FMaximum; }

private:
    int FMaximum = 0;
    int FPosition = 0;
};

// A shared instance for callers that have no bar to move.
IProgress& NoProgress();
