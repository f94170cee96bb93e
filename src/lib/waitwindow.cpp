/*
 * Drives one process-wide wait view through free functions that share the view, the step counters
 * and the last percentage sent. ShowWait or StartWaitProgress creates the view when none exists,
 * from the installed factory or else as a windowless one that stores just the percentage.
 * StepWaitProgress does nothing without a view, so one of those two calls must come first;
 * HideWait destroys the view.
 */
#include "lib/waitwindow.h"

#include "platform/ui/interaction.h"

#include <cmath>

namespace {

class HeadlessWaitView final : public IWaitView {
public:
    void setAbortVisible(bool) override {}
    void showText(const QString&) override {}
    void ensureShown() override {}
    void setPercent(int p) override { FPercent = p < 0 ? 0 : (p > 100 ? 100 : p); }
    int percent() const override { return FPercent; }
    bool Aborted() const override { return false; }
    void bringToFront() override {}

private:
    int FPercent = 0;
};

std::function<std::unique_ptr<IWaitView>()> gFactory;
std::unique_ptr<IWaitView> gView;
int gSteps = 0;
int gDone = 0;
int gLastPercent = 0;

IWaitView& ensureView(bool* created = nullptr)
{
    if (!gView) {
        gView = gFactory ? gFactory() : nullptr;
        if (!gView)
            gView = std::make_unique<HeadlessWaitView>();
        if (created)
            *created = true;
    }
    return *gView;
}

} // namespace

void SetWaitViewFactory(std::function<std::unique_ptr<IWaitView>()> factory)
{
    gFactory = std::move(factory);
}

IWaitView* WaitView()
{
    return gView.get();
}

int WaitPercentage(int doneBefore, int steps)
{
    if (steps == 0)
        return 0;
    const double q = (static_cast<double>(doneBefore) * 100.0 + 100.0) / steps;
    // With 8 steps, 0 done gives 12.5 and rounds to 12; 2 done gives 37.5 and rounds to 38.
    return static_cast<int>(std::nearbyint(q)); // halves to even
}

void ShowWait(const QString& text, bool showAbortButton)
{
    bool created = false;
    IWaitView& v = ensureView(&created);
    if (created)
        v.setAbortVisible(showAbortButton);
    v.showText(text);
}

void StartWaitProgress(int steps)
{
    IWaitView& v = ensureView();
    gDone = 0;
    gSteps = steps;
    v.ensureShown();
}

void StepWaitProgress()
{
    if (!gView)
        return;
    const int percent = WaitPercentage(gDone, gSteps);
    ++gDone;
    // The view is asked as well, because gLastPercent outlives HideWait and a new view starts at
    // its own value.
    if (percent != gLastPercent || gView->percent() != percent) {
        gLastPercent = percent;
        gView->setPercent(percent);
        if (gView->percent() > 100) {
            gLastPercent = 0;
            gView->setPercent(0);
        }
    }
    try {
        ProcessMessages();
        // Handling events may have run HideWait, so the view is tested again.
        if (gView)
            gView->bringToFront();
    } catch (...) {
        // A step never raises: the loop that drives the window goes on.
    }
}

void HideWait()
{
    gView.reset();
}
