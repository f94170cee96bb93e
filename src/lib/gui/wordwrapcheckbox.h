#pragma once
// A check box whose text wraps at word boundaries onto as many lines as its
// width needs, like a word-wrapped label. The box sits beside the first line;
// a click anywhere on the box or its text toggles it. Text, checked state,
// signals and keyboard use are those of QCheckBox.

#include <QCheckBox>

class TWordWrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TWordWrapCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // The width the text is drawn in when the check box has the given width.
    int textWidthFor(int width) const;
    // The text's size when wrapped to the given width, at least one line.
    QSize textSize(int textWidth) const;
    // The height of one line of text.
    int oneLineHeight() const;
    // The widget's size around a text of the given size.
    QSize sizeForText(const QSize& text) const;
};
