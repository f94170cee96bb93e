/*
 * Shows a small progress window with text, bar and abort button, and registers it as the program's
 * wait view. Percent and position drive the same bar, whose maximum decides what a value means.
 * Clicks are handled only while events are processed, so a busy caller has to call processMessages
 * for an abort to register. The button just sets fAborted; it neither stops the work nor closes
 * the window.
 */
#include "lib/gui/fmwait.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

TfmWait::TfmWait(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fmWait"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    resize(300, 68);
    // Blocks input to the window that opened it (and every other) while it
    // shows, so a second click cannot start a nested run.
    setWindowModality(Qt::ApplicationModal);

    Label1 = new QLabel(QStringLiteral("Bitte warten"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QFont lf = f;
    lf.setPixelSize(12);
    Label1->setFont(lf);
    Label1->setGeometry(8, 4, width() - 16, 30);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setGeometry(0, height() - 11, width(), 11);

    Button1 = new QPushButton(QStringLiteral("Abbruch"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(width() - 83, 36, 75, 20);
    connect(Button1, &QPushButton::clicked, this, &TfmWait::Button1Click);
}

void TfmWait::setAbortVisible(bool visible)
{
    Button1->setVisible(visible);
}

void TfmWait::showText(const QString& text)
{
    if (!isVisible())
        show();
    raise();
    Label1->hide();
    Label1->setText(text);
    Label1->show();
    const int needed = QFontMetrics(font()).horizontalAdvance(text) + Label1->x() + 5;
    // A text 400 wide needs 400 + 8 + 5 = 413, so the window becomes 413 and the label 397; a
    // short text brings the window back to 300.
    const int w = std::max(300, needed);
    resize(w, height());
    Label1->resize(w - 16, Label1->height());
    ProgressBar->setGeometry(0, height() - 11, w, 11);
    Button1->move(w - 83, Button1->y());
    // Paints at once, without waiting for the caller to return to the event loop.
    repaint();
}

void TfmWait::ensureShown()
{
    // Back to 100 after a setMaximum, so that setPercent again means percent.
    ProgressBar->setMaximum(100);
    if (!isVisible())
        show();
}

void TfmWait::setPercent(int percent)
{
    // QProgressBar ignores values outside its range; clamped, a value that is too high fills the
    // bar instead.
    ProgressBar->setValue(std::clamp(percent, ProgressBar->minimum(), ProgressBar->maximum()));
}

int TfmWait::percent() const
{
    return ProgressBar->value();
}

void TfmWait::bringToFront()
{
    raise();
}

void TfmWait::setMaximum(int maximum)
{
    ProgressBar->setMaximum(maximum);
}

void TfmWait::setPosition(int position)
{
    ProgressBar->setValue(std::clamp(position, ProgressBar->minimum(), ProgressBar->maximum()));
}

int TfmWait::position() const
{
    return ProgressBar->value();
}

void TfmWait::step()
{
    setPosition(position() + 1);
}

void TfmWait::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TfmWait::setText(const QString& text)
{
    showText(text);
}

void TfmWait::processMessages()
{
    QApplication::processEvents();
}

void TfmWait::FormShow()
{
    // Runs at each show event, so a caption set before that is cleared; setCaption has to follow
    // ensureShown or showText.
    setWindowTitle(QString());
}

void TfmWait::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfmWait::Button1Click()
{
    fAborted = true;
}

void InstallWaitWindow()
{
    SetWaitViewFactory([]() -> std::unique_ptr<IWaitView> {
        // The window has no parent, so the unique_ptr alone owns it.
        return std::make_unique<TfmWait>(nullptr);
    });
}
