#pragma once
// Scaling of a form, its grids, fonts and status-bar panels by a ratio. The
// switch is off in this program: AutoScaleForm then leaves the form to Qt's
// own scaling for the screen.

class QWidget;

struct TFormScaling {
    bool Enabled = false;         // the scaling switch
    int MinScreenWidth = 800;     // AutoScaleForm scales only on screens at least this wide
    int MinScreenHeight = 600;    // kept, not read
    int RatioNumerator = 1000;    // the ratio forms are scaled by
    int RatioDenominator = 1000;
    // The last scaling: its effective numerator and denominator and their quotient.
    int EffectiveNumerator = 1000;
    int EffectiveDenominator = 1000;
    double ScaleFactor = 1.0;
};

// The process-wide scaling state.
TFormScaling& FormScaling();

// With the switch off nothing happens; with it on, a screen at least
// MinScreenWidth wide gets ScaleFormBy(form, false).
void AutoScaleForm(QWidget* form);
// Scales by RatioNumerator/RatioDenominator (nothing at 1000/1000); with
// fitToScreen the ratio is first reduced so that the form fits the screen.
void ScaleFormBy(QWidget* form, bool fitToScreen);
// Grids of the form: data grids (table views) get their title font scaled
// unless their "Tag" property is -999 and their column widths unless it is
// 999 or -999; string grids (table widgets) their fixed-cell font unless -999
// and always their default row height.
void ScaleFormGrids(QWidget* form);
