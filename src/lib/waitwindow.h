#pragma once
// The process-wide wait window ("Bitte warten") that long loops drive from
// the user-interface thread: ShowWait with a text, StartWaitProgress for a
// number of steps, StepWaitProgress once per step (it lets pending events be
// handled), HideWait in the clean-up path. The window itself is a view the
// dialog library installs; without one the functions keep only the count.

#include <QString>
#include <functional>
#include <memory>

class IWaitView {
public:
    virtual ~IWaitView() = default;
    virtual void setAbortVisible(bool visible) = 0;
    virtual void showText(const QString& text) = 0; // shows the window with the text
    virtual void ensureShown() = 0;
    virtual void setPercent(int percent) = 0;       // the bar keeps 0..100
    virtual int percent() const = 0;
    virtual bool Aborted() const = 0;
    virtual void bringToFront() = 0;
};

void SetWaitViewFactory(std::function<std::unique_ptr<IWaitView>()> factory);

void ShowWait(const QString& text, bool showAbortButton = false);
void StartWaitProgress(int steps);
void StepWaitProgress();
void HideWait();
// The window shown now, nullptr when none.
IWaitView* WaitView();

// The percentage after the step with the given count of steps done before it:
// (done * 100 + 100) / steps rounded half to even, 0 for zero steps.
int WaitPercentage(int doneBefore, int steps);
