/*
 * Measures and paints a check box label over several lines, since the plain check box lays out its
 * text without wrapping. A height request goes from the widget width to the text width, then to
 * the wrapped text size and back to a widget size, with the style adding the box and its spacing.
 * Painting uses the same text flags and takes its width from the same contents rectangle, so lines
 * break where the measurement expected them.
 */
#include "lib/gui/wordwrapcheckbox.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>

namespace {

constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextShowMnemonic;

} // namespace

TWordWrapCheckBox::TWordWrapCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    // The flag tells layouts that the height depends on the width, in line with
    // hasHeightForWidth().
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TWordWrapCheckBox::textWidthFor(int width) const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.rect = QRect(0, 0, width, oneLineHeight());
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this).width();
}

QSize TWordWrapCheckBox::textSize(int textWidth) const
{
    // A width of 0 or less is measured as 1. INT_MAX / 4 leaves the height practically open while
    // keeping room for additions on the rectangle without overflow.
    const QRect room(0, 0, std::max(textWidth, 1), INT_MAX / 4);
    return fontMetrics().boundingRect(room, kTextFlags, text()).size().expandedTo(QSize(0, oneLineHeight()));
}

int TWordWrapCheckBox::oneLineHeight() const
{
    // As a plain check box measures its text.
    return style()->itemTextRect(fontMetrics(), QRect(), Qt::TextShowMnemonic, false, text()).height();
}

QSize TWordWrapCheckBox::sizeForText(const QSize& text) const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_CheckBox, &opt, text, this);
}

QSize TWordWrapCheckBox::sizeHint() const
{
    // Like a word-wrapped label: one line up to about forty characters, a
    // longer text wraps.
    const QFontMetrics fm = fontMetrics();
    const int oneLine = fm.size(Qt::TextShowMnemonic, text()).width();
    // With an average character width of 7 the limit is 280: a text 200 wide stays on one line,
    // one 500 wide is wrapped at 280.
    const int preferred = std::min(oneLine, 40 * fm.averageCharWidth());
    return sizeForText(textSize(preferred));
}

QSize TWordWrapCheckBox::minimumSizeHint() const
{
    // The longest word on a line of its own; one line high (the layout asks
    // heightForWidth for the height).
    const QFontMetrics fm = fontMetrics();
    const QString t = text();
    int widest = 0;
    QTextBoundaryFinder words(QTextBoundaryFinder::Line, t);
    int start = 0;
    // For "Save as" the boundaries are 5 and 7, giving the pieces "Save " and "as"; trimming keeps
    // the trailing blank out of the width. An empty text leaves widest at 0.
    while (words.toNextBoundary() != -1) {
        const int end = words.position();
        widest = std::max(widest, fm.horizontalAdvance(t.mid(start, end - start).trimmed()));
        start = end;
    }
    return sizeForText(QSize(widest, oneLineHeight()));
}

bool TWordWrapCheckBox::hasHeightForWidth() const
{
    return true;
}

int TWordWrapCheckBox::heightForWidth(int width) const
{
    return sizeForText(textSize(textWidthFor(width))).height();
}

void TWordWrapCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const bool focused = opt.state & QStyle::State_HasFocus;
    const QRect textArea = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);

    // The box beside the first line: drawn in a rectangle one line high.
    const int firstLine = sizeForText(QSize(0, oneLineHeight())).height();
    QStyleOptionButton box = opt;
    box.rect.setHeight(std::min(firstLine, opt.rect.height()));
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this);
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

    // Centres the first text line against the box: with firstLine 24 and a font height of 16 the
    // text starts 4 down. A font taller than the line gives 0, not a negative offset.
    const int top = std::max(0, (firstLine - fontMetrics().height()) / 2);
    const QRect textRect(textArea.left(), opt.rect.top() + top, textArea.width(), opt.rect.height() - top);
    const int align = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignTop);
    p.drawItemText(textRect, align | kTextFlags, opt.palette, isEnabled(), text(), QPalette::WindowText);

    if (focused) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = fontMetrics()
                         .boundingRect(textRect, align | kTextFlags, text())
                         .adjusted(-1, 0, 1, 0)
                         .intersected(opt.rect);
        frame.backgroundColor = palette().color(QPalette::Window);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
}

bool TWordWrapCheckBox::hitButton(const QPoint& pos) const
{
    // The whole widget counts, including the space below the box beside wrapped lines.
    return rect().contains(pos);
}
