#pragma once
// The debug output window ("DEBUG-Ausgaben"): the lines the application
// information object logs while its log level is not 0. Created hidden on the
// first line, shown on request, kept until program end.

#include <QDialog>
#include <climits>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TFrmDebOutput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDebOutput(QWidget* parent = nullptr);
    ~TFrmDebOutput() override;

    // True once "Weiter" or the key W was pressed.
    bool Abort() const { return FAbort; }
    void SetAbort(bool value) { FAbort = value; }

    QTabWidget* PageControl1 = nullptr;  // page "Text"
    QTabWidget* PageControl2 = nullptr;  // inner pages "1", "2", ...
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;      // "Löschen"
    QPushButton* Button2 = nullptr;      // "Weiter"
    QPushButton* btnMoveText = nullptr;  // "Verschieben"
    QPushButton* btnSave = nullptr;      // "Speichern"
    QMenu* PopupMenu1 = nullptr;
    QAction* mnuZoomOut = nullptr;       // "Zoom -"
    QAction* mnuZoomIn = nullptr;        // "Zoom +"

public slots:
    void Button1Click();
    void Button2Click();
    void btnMoveTextClick();
    void btnSaveClick();
    void mnuZoomInClick();
    void mnuZoomOutClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void zoom(int steps);
    // Puts the window into the top right corner of the screen.
    void moveToTopRight();

    bool FAbort = false;
    bool FPlacedWithFrame = false;
    QString FSaveFileName; // the file last saved to; empty until the first save
};

// Process-wide state of the debug output.
// Lines still let through: -1 every line, a positive value that many more
// (counting down), 0 none.
extern int DebugOutputLimit;
// Requests to show the window still ignored before it is shown; INT_MAX: never.
extern int DebugShowCountdown;

// Appends the line to the window (creating it hidden on first use) and, when
// asked, shows it without taking the focus from the active window.
void DebugOutput(const QString& line, bool showWindow);
// The window, nullptr until the first line.
TFrmDebOutput* FrmDebOutput();
// Routes the application information's log lines to this window.
void InstallDebugOutputWindow();
// Frees the window (program end).
void FreeDebugOutputWindow();
