/*
 * Collects debug lines in a single lazily created window. InstallDebugOutputWindow registers
 * DebugOutput as the sink; each call checks the line limit, creates the window if needed, appends
 * to Memo1, lets pending events run and then decides whether to show the window. gWindow is shared
 * by the free functions and is cleared by the window's destructor, so the next line after a
 * deletion creates a new window. FreeDebugOutputWindow has to run while the QApplication still
 * exists, as it deletes a widget.
 */
#include "lib/gui/frmdeboutput.h"

#include "lib/appinfo.h"
#include "lib/directories.h"
#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"
#include "platform/ui/interaction.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

int DebugOutputLimit = -1;
int DebugShowCountdown = 0;

namespace {

TFrmDebOutput* gWindow = nullptr;

QPlainTextEdit* makeMemo(QWidget* parent, const QString& name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f(QStringLiteral("Courier New"));
    // If Courier New is not installed, the hint makes Qt look for another fixed-width font, so
    // columns in the output still line up.
    f.setStyleHint(QFont::Monospace);
    memo->setFont(f);
    return memo;
}

} // namespace

TFrmDebOutput::TFrmDebOutput(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmDebOutput"));
    setWindowTitle(QStringLiteral("DEBUG-Ausgaben"));
    resize(600, 400);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* tsText = new QWidget;
    tsText->setObjectName(QStringLiteral("tsText"));
    PageControl1->addTab(tsText, QStringLiteral("Text"));

    PageControl2 = new QTabWidget(tsText);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto* ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    Memo1 = makeMemo(ts1, QStringLiteral("Memo1"));
    auto* ts1Layout = new QVBoxLayout(ts1);
    ts1Layout->setContentsMargins(0, 0, 0, 0);
    ts1Layout->addWidget(Memo1);
    PageControl2->addTab(ts1, QStringLiteral("1"));

    Button1 = new QPushButton(QStringLiteral("Löschen"), tsText);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Weiter"), tsText);
    Button2->setObjectName(QStringLiteral("Button2"));
    btnMoveText = new QPushButton(QStringLiteral("Verschieben"), tsText);
    btnMoveText->setObjectName(QStringLiteral("btnMoveText"));
    btnSave = new QPushButton(QStringLiteral("Speichern"), tsText);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // QDialog turns on autoDefault for its push buttons, which would let Enter press one of them,
    // for example the one that clears the text.
    for (QPushButton* b : {Button1, Button2, btnMoveText, btnSave})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(btnMoveText);
    buttons->addWidget(btnSave);
    buttons->addStretch();
    auto* textLayout = new QVBoxLayout(tsText);
    textLayout->addWidget(PageControl2, 1);
    textLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuZoomOut = PopupMenu1->addAction(QStringLiteral("Zoom -"));
    mnuZoomIn = PopupMenu1->addAction(QStringLiteral("Zoom +"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    connect(Button1, &QPushButton::clicked, this, &TFrmDebOutput::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmDebOutput::Button2Click);
    connect(btnMoveText, &QPushButton::clicked, this, &TFrmDebOutput::btnMoveTextClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmDebOutput::btnSaveClick);
    connect(mnuZoomIn, &QAction::triggered, this, &TFrmDebOutput::mnuZoomInClick);
    connect(mnuZoomOut, &QAction::triggered, this, &TFrmDebOutput::mnuZoomOutClick);

    // The window sees every key first, whichever of its controls has the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    moveToTopRight();
}

void TFrmDebOutput::moveToTopRight()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. With an available
        // area from 0 to 1919 and a frame 616 wide, x becomes 1304 and the window covers 1304 to
        // 1919.
        move(avail.right() - frameGeometry().width() + 1, avail.top());
    }
}

void TFrmDebOutput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window's frame is known once it shows: the corner is taken again
    // with the frame, so the window's right edge stays on the screen.
    if (!FPlacedWithFrame) {
        // Placing the window happens on the first show only, so a position the user chose survives
        // hiding and showing again.
        FPlacedWithFrame = true;
        moveToTopRight();
    }
}

TFrmDebOutput::~TFrmDebOutput()
{
    // The comparison keeps the pointer intact when some other instance of this class is destroyed.
    if (gWindow == this)
        gWindow = nullptr;
}

void TFrmDebOutput::Button1Click()
{
    Memo1->clear();
}

// The flag stays set until a caller resets it with SetAbort(false); code that polls Abort() would
// otherwise see the old request again.
void TFrmDebOutput::Button2Click()
{
    FAbort = true;
}

// Moves the text of Memo1 to a page of its own and empties Memo1, which goes on receiving new
// lines. The first move finds one page, so the memo is named "Memo2"; the label is set after
// addTab, when the count is already 2, and reads "2".
void TFrmDebOutput::btnMoveTextClick()
{
    auto* page = new QWidget;
    QPlainTextEdit* memo = makeMemo(page, QStringLiteral("Memo%1").arg(PageControl2->count() + 1));
    memo->setPlainText(Memo1->toPlainText());
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(memo);
    PageControl2->addTab(page, QString());
    PageControl2->setTabText(PageControl2->count() - 1, QString::number(PageControl2->count()));
    memo->installEventFilter(this);
    Memo1->clear();
}

void TFrmDebOutput::btnSaveClick()
{
    TFileRequest r;
    r.caption = QStringLiteral("Speichern unter");
    r.filter = QStringLiteral("Textdatei|*.txt");
    r.fileName = FSaveFileName.isEmpty() ? ExeDirectory() + QStringLiteral("/Ddgout.txt") : FSaveFileName;
    const QString chosen = Interaction().saveFileName(r);
    if (chosen.isEmpty())
        return;
    // Remembered before writing, so the next save suggests this name even if the write fails.
    FSaveFileName = chosen;
    const QString text = Memo1->toPlainText();
    try {
        // An empty memo is written as no lines at all, because split would return one empty line.
        ansitext::writeLines(chosen, text.isEmpty() ? QStringList() : text.split(u'\n'), true);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
    }
}

void TFrmDebOutput::zoom(int)
{
    // Zoom works on picture pages; this program adds none, so there is
    // nothing to enlarge or reduce.
}

void TFrmDebOutput::mnuZoomInClick()
{
    zoom(1);
}

void TFrmDebOutput::mnuZoomOutClick()
{
    zoom(-1);
}

// key() ignores modifiers, so Ctrl+W sets the abort flag just like W. Other keys go to QDialog,
// where Esc closes the window.
void TFrmDebOutput::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_W:
        FAbort = true;
        return;
    case Qt::Key_Plus:
        zoom(1);
        return;
    case Qt::Key_Minus:
        zoom(-1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TFrmDebOutput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_W || key == Qt::Key_Plus || key == Qt::Key_Minus) {
            // Handles the shortcut before the focused control sees it; returning true stops
            // delivery, so the key is not processed a second time on its way up to the window.
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TFrmDebOutput* FrmDebOutput()
{
    return gWindow;
}

void DebugOutput(const QString& line, bool showWindow)
{
    // The limit is checked before the window is created, so at 0 not even a hidden window appears.
    // A limit of 2 lets two lines through, reaches 0 and then blocks; a negative limit is never
    // counted down.
    if (DebugOutputLimit == 0)
        return;
    if (DebugOutputLimit > 0)
        --DebugOutputLimit;

    if (!gWindow) {
        gWindow = new TFrmDebOutput(nullptr);
        gWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    gWindow->Memo1->appendPlainText(line);
    ProcessMessages();
    // Event handlers run by ProcessMessages may have destroyed the window, which sets gWindow to
    // nullptr, so it has to be tested again.
    if (!gWindow || !showWindow)
        return;

    // Only calls that ask for the window count. Starting at 3, the requests leave 2, 1 and 0, and
    // the third one shows it; starting at 0, the first does. INT_MAX is left alone and so never
    // reaches 0.
    if (DebugShowCountdown != INT_MAX)
        --DebugShowCountdown;
    // The countdown stays at or below 0 afterwards, so a window the user closed reappears with the
    // next request.
    if (DebugShowCountdown <= 0 && gWindow->isHidden()) {
        // QPointer turns null if that window is destroyed while the debug window is being shown,
        // so no dangling pointer is activated.
        QPointer<QWidget> active = QApplication::activeWindow();
        gWindow->show();
        if (active)
            active->activateWindow();
    }
}

void InstallDebugOutputWindow()
{
    SetDebugOutputSink(&DebugOutput);
}

void FreeDebugOutputWindow()
{
    delete gWindow;
    gWindow = nullptr;
}
