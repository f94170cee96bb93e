#pragma once
// The wait window: "Bitte warten" with a text, a percentage bar and an
// optional "Abbruch" button. While it shows it blocks input to the window
// that was active when it opened, so a second click there cannot start a
// nested run.

#include "lib/waitwindow.h"
#include "platform/ui/progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfmWait : public QDialog, public IWaitView, public IProgress {
    Q_OBJECT
public:
    explicit TfmWait(QWidget* parent = nullptr);

    // IWaitView
    void setAbortVisible(bool visible) override;
    void showText(const QString& text) override;
    void ensureShown() override;
    void setPercent(int percent) override;
    int percent() const override;
    bool Aborted() const override { return fAborted; }
    void bringToFront() override;

    // IProgress
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    int position() const override;
    void step() override;
    void setCaption(const QString& caption) override;
    void setText(const QString& text) override;
    void processMessages() override;

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override {} // Esc does not close the window

private:
    bool fAborted = false;
};

// Lets ShowWait and the other wait functions use this window.
void InstallWaitWindow();
