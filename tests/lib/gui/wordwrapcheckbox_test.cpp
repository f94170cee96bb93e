// The check box whose text wraps: it takes the lines its width needs, and a
// click on any of them toggles it as on a plain check box.
#include "lib/gui/wordwrapcheckbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Builds a TWordWrapCheckBox with a long label in a shown window, compares its height with the
// width it gets, and toggles it with mouse and key events made by hand. Both tests share this
// text, which is too long for one line at 300 pixels. Each test fixes the window's width, shows it
// and activates the layout before it reads any geometry, because the box's size and the click
// positions depend on that.
const QString LongText = QStringLiteral("Fehlende Katalogeinträge für Probenahmeverfahren, Analyseverfahren und "
                                        "Probenahmeanlässe automatisch ergänzen");

// Sends press and release directly to the widget. The release names the left button as its cause
// but no button as still held, as Qt reports it.
void clickAt(QWidget* w, const QPoint& pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

TEST(WordWrapCheckBox, TakesTheLinesItsWidthNeedsInALayout)
{
    const QCheckBox plain(LongText);
    struct Case {
        int width;
        bool wraps;
    };
    // The second width comes from the one-line size hint of a plain check box, so it follows the
    // font and style in use. The extra 40 pixels leave room for the layout's margins.
    for (const Case c : {Case{300, true}, Case{plain.sizeHint().width() + 40, false}}) {
        SCOPED_TRACE(c.width);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new TWordWrapCheckBox(LongText, &window);
        layout->addWidget(box);
        // The stretch takes the spare height, so the box isn't pulled taller than it needs.
        layout->addStretch(1);
        window.setFixedWidth(c.width);
        window.show();
        layout->activate();
        const int lines = box->fontMetrics().lineSpacing();
        if (c.wraps)
            EXPECT_GE(box->height(), 2 * lines);
        else
            EXPECT_EQ(box->height(), plain.sizeHint().height());
        EXPECT_EQ(box->text(), LongText);
        EXPECT_GE(box->height(), box->heightForWidth(box->width()));
    }
}

TEST(WordWrapCheckBox, AClickOnAnyLineOrTheSpaceKeyToggles)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new TWordWrapCheckBox(LongText, &window);
    layout->addWidget(box);
    window.setFixedWidth(300);
    window.show();
    layout->activate();
    box->setChecked(true);
    int toggled = 0;
    QObject::connect(box, &QCheckBox::toggled, [&toggled] { ++toggled; });

    // On the last line of the text, left where the text starts.
    clickAt(box, QPoint(box->width() / 3, box->height() - 3));
    EXPECT_FALSE(box->isChecked());
    clickAt(box, QPoint(5, 5));
    EXPECT_TRUE(box->isChecked());
    box->setFocus();
    // A check box reacts to the space key on its release, so both halves are sent.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(box, &space);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(box, &spaceUp);
    EXPECT_FALSE(box->isChecked());
    // Two clicks and one key. The setChecked(true) above came before the connection and isn't
    // counted.
    EXPECT_EQ(toggled, 3);
}

} // namespace
