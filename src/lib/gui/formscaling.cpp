/*
 * Resizes a form in place by one process-wide factor. ScaleFormBy turns the ratio in the shared
 * TFormScaling state into ScaleFactor, then scales the grids, the fonts, the children outside
 * layouts, the form itself and the status-bar panels. ScaleFormGrids reads its factor from that
 * state instead of taking an argument, so called alone it applies what the last scaling left
 * there. Current sizes are multiplied, so scaling a form twice compounds the factor.
 */
#include "lib/gui/formscaling.h"

#include "platform/rtl/sysutils.h"

#include <QFont>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>

TFormScaling& FormScaling()
{
    static TFormScaling state;
    return state;
}

namespace {

// A widget without the property yields an invalid QVariant, which converts to 0, so untagged grids
// get the full scaling.
int TagOf(const QWidget* w)
{
    return w->property("Tag").toInt();
}

// A QFont carries either a point size or a pixel size and reports -1 for the other, so the
// branches keep the font's own unit. 9 pt at factor 1.25 gives 11.25, rounded to 11 pt.
void ScaleFont(QWidget* w, double factor)
{
    QFont f = w->font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(double(Round(f.pointSizeF() * factor)));
    else if (f.pixelSize() > 0)
        f.setPixelSize(int(Round(f.pixelSize() * factor)));
    w->setFont(f);
}

// Without a screen the result is the invalid size -1 by -1, which makes ScaleFormBy skip the
// fitting.
QSize ScreenSize(const QWidget* form)
{
    const QScreen* screen = form->screen();
    return screen ? screen->geometry().size() : QSize();
}

} // namespace

void AutoScaleForm(QWidget* form)
{
    if (!form || !FormScaling().Enabled)
        return; // Qt scales for the screen by itself
    if (ScreenSize(form).width() >= FormScaling().MinScreenWidth)
        ScaleFormBy(form, false);
}

void ScaleFormGrids(QWidget* form)
{
    if (!form)
        return;
    const double factor = FormScaling().ScaleFactor;
    for (QTableView* grid : form->findChildren<QTableView*>()) {
        const int tag = TagOf(grid);
        // QTableWidget derives from QTableView, so the search returns both kinds and the cast
        // separates them. The continue below keeps the column widths of string grids as they are.
        if (auto* sg = qobject_cast<QTableWidget*>(grid)) {
            if (tag != -999) {
                ScaleFont(sg->horizontalHeader(), factor);
                ScaleFont(sg->verticalHeader(), factor);
            }
            sg->verticalHeader()->setDefaultSectionSize(int(Round(factor * sg->verticalHeader()->defaultSectionSize())));
            continue;
        }
        if (tag != -999)
            ScaleFont(grid->horizontalHeader(), factor);
        if (tag != 999 && tag != -999 && grid->model())
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                grid->setColumnWidth(c, int(Round(grid->columnWidth(c) * factor)));
    }
}

void ScaleFormBy(QWidget* form, bool fitToScreen)
{
    TFormScaling& s = FormScaling();
    s.EffectiveNumerator = s.RatioNumerator;
    s.EffectiveDenominator = s.RatioDenominator;
    if (!form || s.EffectiveDenominator == 0 || (s.EffectiveNumerator == 1000 && s.EffectiveDenominator == 1000))
        return;
    if (fitToScreen) {
        const QSize screen = ScreenSize(form);
        const double w = double(Round(double(form->width()) * s.EffectiveNumerator / s.EffectiveDenominator));
        const double h = double(Round(double(form->height()) * s.EffectiveNumerator / s.EffectiveDenominator));
        // The side that overshoots more sets the ratio. A 1000x600 form at 1500/1000 wants
        // 1500x900; on a 1200x1000 screen 1.25 exceeds 0.9, so the numerator becomes 1500 * 1200 /
        // 1500 = 1200 and the form ends 1200 wide.
        if (screen.width() > 0 && screen.height() > 0 && w > 0 && h > 0 && (w > screen.width() || h > screen.height())) {
            if (w / screen.width() > h / screen.height())
                s.EffectiveNumerator = int(Round(s.EffectiveNumerator * screen.width() / w));
            else
                s.EffectiveNumerator = int(Round(s.EffectiveNumerator * screen.height() / h));
        }
    }
    s.ScaleFactor = double(s.EffectiveNumerator) / s.EffectiveDenominator;
    ScaleFormGrids(form);

    // The form's own scaling: its font (children inherit it, those with a font
    // of their own are scaled with it), its size and the place of children
    // that no layout manages.
    const double factor = s.ScaleFactor;
    ScaleFont(form, factor);
    for (QWidget* child : form->findChildren<QWidget*>()) {
        // Header views are left to ScaleFormGrids, which has already run: scaling them here would
        // enlarge their fonts twice and override tag -999.
        if (child->testAttribute(Qt::WA_SetFont) && !qobject_cast<QHeaderView*>(child))
            ScaleFont(child, factor);
        const QWidget* parent = child->parentWidget();
        const bool managed = parent && parent->layout() && parent->layout()->indexOf(child) >= 0;
        if (!managed && !child->isWindow())
            child->setGeometry(int(Round(child->x() * factor)), int(Round(child->y() * factor)),
                               int(Round(child->width() * factor)), int(Round(child->height() * factor)));
    }
    form->resize(int(Round(form->width() * factor)), int(Round(form->height() * factor)));

    // Status-bar panels: their widths, cut to whole pixels.
    for (QStatusBar* bar : form->findChildren<QStatusBar*>())
        for (QWidget* panel : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (panel->minimumWidth() > 0)
                panel->setMinimumWidth(int(Trunc(panel->minimumWidth() * factor)));
}
