/*
 * Shows a list of text lines in a memo and writes them to a file or a printer. The memo's text is
 * the only store: setLines and setFilename fill it, and saving and printing read it back through
 * lines(). FFilename supplies the suggested name and filter for saving, while FLoadedUtf8 selects
 * the encoding. Failures while saving or printing end in a message box, so the window stays
 * usable.
 */
#include "lib/gui/frm_messagelist.h"

#include "lib/gui/printstrings.h"
#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"
#include "platform/ui/interaction.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFrm_MessageList::TFrm_MessageList(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frm_MessageList"));
    setWindowTitle(QStringLiteral("Fehlerliste"));
    QFont f(QStringLiteral("Tahoma"));
    // The size is given in pixels, so QFont reports no point size and form scaling takes the pixel
    // branch for this font.
    f.setPixelSize(11);
    setFont(f);
    resize(793, 446);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(36);
    btnClose = new QPushButton(QStringLiteral("Schließen"), Panel1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnPrint = new QPushButton(QStringLiteral("Drucken"), Panel1);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnSave = new QPushButton(QStringLiteral("Speichern"), Panel1);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    chbxZeilenumbruch = new QCheckBox(QStringLiteral("Zeilenumbruch"), Panel1);
    chbxZeilenumbruch->setObjectName(QStringLiteral("chbxZeilenumbruch"));
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(btnClose);
    row->addWidget(btnPrint);
    row->addWidget(btnSave);
    row->addWidget(chbxZeilenumbruch);
    row->addStretch();

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    // No wrapping plus a permanent horizontal scroll bar matches the unchecked box;
    // chbxZeilenumbruchClick switches the two settings together.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setPlainText(QStringLiteral("Memo"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Memo, 1);
    layout->addWidget(StatusBar1);

    // The dialog writes the user's choices into the printer passed by reference, the same object
    // btnPrintClick then prints on. A replacement has to return true for printing to go ahead.
    PrintDialog = [this](QPrinter& printer) {
        QPrintDialog dlg(&printer, this);
        return dlg.exec() == QDialog::Accepted;
    };

    connect(btnClose, &QPushButton::clicked, this, &TFrm_MessageList::btnCloseClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrm_MessageList::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrm_MessageList::btnPrintClick);
    // The clicked signal comes from user action, not from setChecked, so code that sets the box
    // must call the slot itself to change the wrapping.
    connect(chbxZeilenumbruch, &QCheckBox::clicked, this, &TFrm_MessageList::chbxZeilenumbruchClick);
}

TFrm_MessageList::~TFrm_MessageList() = default;

// Clears the UTF-8 mark because the text no longer comes from a loaded file. FFilename is kept, so
// a later save still suggests the earlier name.
void TFrm_MessageList::setLines(const QStringList& lines)
{
    Memo->setPlainText(lines.join(u'\n'));
    FLoadedUtf8 = false;
}

QStringList TFrm_MessageList::lines() const
{
    const QString text = Memo->toPlainText();
    // Splitting an empty string would give one empty line, so an empty memo is returned as an
    // empty list. A list holding a single empty line therefore also comes back empty.
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

void TFrm_MessageList::setFilename(const QString& fileName)
{
    // setLines resets FLoadedUtf8, so the flag must be set after it. The name is stored only once
    // reading has succeeded; an exception from readLines leaves the text, name and flag untouched.
    setLines(ansitext::readLines(fileName, "UTF-8"));
    FFilename = fileName;
    FLoadedUtf8 = true;
}

// Once editing is allowed, the user's changes are saved and printed too, since lines() reads the
// memo.
void TFrm_MessageList::setReadOnly(bool readOnly)
{
    Memo->setReadOnly(readOnly);
}

void TFrm_MessageList::btnCloseClick()
{
    done(QDialog::Accepted);
}

void TFrm_MessageList::btnSaveClick()
{
    TFileRequest r;
    r.caption = QStringLiteral("Speichern unter");
    r.defaultExt = QStringLiteral("txt");
    r.filter = QStringLiteral("Text-Dateien|*.txt|Alle Dateien|*.*");
    if (!FFilename.isEmpty()) {
        const QString suffix = QFileInfo(FFilename).suffix();
        const QString ext = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
        r.fileName = FFilename;
        // Both %1 take the same extension: "run.log" gives "*.log|*.log", and a name without a
        // suffix gives "*|*".
        r.filter = QStringLiteral("*%1|*%1").arg(ext);
    }
    const QString chosen = Interaction().saveFileName(r);
    if (chosen.isEmpty())
        return;
    try {
        if (FLoadedUtf8)
            ansitext::writeLines(chosen, lines(), "UTF-8", true);
        else
            ansitext::writeLines(chosen, lines(), true);
        // Reached only when writing succeeded, so a failed attempt does not change the name
        // suggested next time.
        FFilename = chosen;
    } catch (const std::exception& e) {
        // The list stays on screen, so the user can try another place.
        const QString text = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                                : QString::fromUtf8(e.what());
        MessageDlg(QStringLiteral("Die Liste konnte nicht gespeichert werden.\n%1").arg(text), mtError,
                   TMsgDlgButtons{mbOK});
    }
}

void TFrm_MessageList::btnPrintClick()
{
    try {
        QPrinter printer(QPrinter::HighResolution);
        // An empty PrintDialog function counts as a cancelled dialog; calling it unchecked would
        // throw std::bad_function_call.
        if (!PrintDialog || !PrintDialog(printer))
            return;
        const QFont font = Memo->font();
        // Half-inch margins on all sides and five lines per inch. The word-wrap setting has no
        // effect here, because toPlainText leaves out the breaks that wrapping adds on screen.
        PrintString(printer, lines(), &font, false, 0.5f, 0.5f, 0.5f, 0.5f, 5.0f);
    } catch (const std::exception& e) {
        const QString text = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                                : QString::fromUtf8(e.what());
        MessageDlg(QStringLiteral("Die Liste konnte nicht gedruckt werden.\n%1").arg(text), mtError,
                   TMsgDlgButtons{mbOK});
    }
}

void TFrm_MessageList::chbxZeilenumbruchClick()
{
    if (chbxZeilenumbruch->isChecked()) {
        Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}
