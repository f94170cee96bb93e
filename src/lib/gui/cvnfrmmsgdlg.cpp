/*
 * Builds a modal message box from up to three stacked rows: message, confirmation text and
 * buttons. Init only stores what to show and creates the extra buttons; Adjust turns that state
 * into captions, positions, icon and row heights. Showing the window runs Adjust through showEvent
 * and FormShow, so Init has to come before the show. A button ends the dialog with its own result
 * code, while closing the window goes through reject.
 */
#include "lib/gui/cvnfrmmsgdlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int kClientWidth = 645;
constexpr int kMessageHeight = 52;
constexpr int kConfirmationHeight = 51;
constexpr int kButtonsHeight = 47;
constexpr int kButtonLeft = 50;
constexpr int kButtonTop = 12;
constexpr int kButtonWidth = 92;
constexpr int kButtonHeight = 25;
constexpr int kBorder = 8;

// The icons of the message row share one place, so they start hidden and Adjust shows one of them.
QLabel* makeIcon(QWidget* parent, const char* name, QStyle::StandardPixmap kind)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(10, 12, 32, 32);
    l->setPixmap(QApplication::style()->standardIcon(kind).pixmap(32, 32));
    l->hide();
    return l;
}

// A white text panel inside its row: left 50, top 8, right 8, with an inner
// border of 8 around the word-wrapping label.
QFrame* makeTextPanel(QWidget* row, const char* name, int rowHeight, QLabel*& label, const char* labelName)
{
    auto* p = new QFrame(row);
    p->setObjectName(QString::fromLatin1(name));
    // The white Window colour is painted only because the panel fills its own background; a child
    // widget otherwise lets its parent show through.
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    p->setGeometry(50, 8, kClientWidth - 58, rowHeight - 8);
    label = new QLabel(p);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // For the message row this gives 645 - 58 - 16 = 571 wide and 52 - 8 - 16 = 28 high. Adjust
    // works out the same design height again, so both have to change together.
    label->setGeometry(kBorder, kBorder, p->width() - 2 * kBorder, p->height() - 2 * kBorder);
    return p;
}

} // namespace

TCvnFrmMsgDlg::TCvnFrmMsgDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CvnFrmMsgDlg"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    setModal(true);

    pnlMessage = new QFrame(this);
    pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    pnlMessage->setGeometry(0, 0, kClientWidth, kMessageHeight);
    imgError = makeIcon(pnlMessage, "imgError", QStyle::SP_MessageBoxCritical);
    imgInfo = makeIcon(pnlMessage, "imgInfo", QStyle::SP_MessageBoxInformation);
    imgProblem = makeIcon(pnlMessage, "imgProblem", QStyle::SP_MessageBoxWarning);
    pnlMsg = makeTextPanel(pnlMessage, "pnlMsg", kMessageHeight, lblMsg, "lblMsg");

    pnlConfirmation = new QFrame(this);
    pnlConfirmation->setObjectName(QStringLiteral("pnlConfirmation"));
    pnlConfirmation->setGeometry(0, kMessageHeight, kClientWidth, kConfirmationHeight);
    img2 = makeIcon(pnlConfirmation, "img2", QStyle::SP_MessageBoxQuestion);
    img2->show();
    pnlConf = makeTextPanel(pnlConfirmation, "pnlConf", kConfirmationHeight, lblConfirmation, "lblConfirmation");

    pnlButtons = new QFrame(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setGeometry(0, kMessageHeight + kConfirmationHeight, kClientWidth, kButtonsHeight);
    // Stays hidden; Adjust takes its font to measure the captions of the extra buttons.
    lblButtons = new QLabel(pnlButtons);
    lblButtons->setObjectName(QStringLiteral("lblButtons"));
    lblButtons->hide();
    btnOK = makeButton(QStringLiteral("btnOK"), mrOk);
    btnNein = makeButton(QStringLiteral("btnNein"), mrNo);
    btnJa = makeButton(QStringLiteral("btnJa"), mrYes);
    btnCancel = makeButton(QStringLiteral("btnCancel"), mrCancel);

    setFixedWidth(kClientWidth);
    resize(kClientWidth, kMessageHeight + kConfirmationHeight + kButtonsHeight);
}

TCvnFrmMsgDlg::~TCvnFrmMsgDlg() = default;

QPushButton* TCvnFrmMsgDlg::makeButton(const QString& name, int result)
{
    auto* b = new QPushButton(pnlButtons);
    b->setObjectName(name);
    b->setGeometry(kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
    // With auto-default off, taking the focus does not make a button the default, so Enter stays
    // with the one Adjust chose.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    return b;
}

void TCvnFrmMsgDlg::Init(const QString& Msg, const QString& Confirmation, TMsgDlgType DlgType,
                         TMsgDlgButtons Buttons)
{
    Init(Msg, Confirmation, DlgType, Buttons, {}, false);
}

void TCvnFrmMsgDlg::Init(const QString& Msg, const QString& Confirmation, TMsgDlgType DlgType,
                         TMsgDlgButtons Buttons, const QStringList& ExtButtons, bool ExtButtonsFirst)
{
    FMsg = Msg;
    FConfirmation = Confirmation;
    FDlgType = DlgType;
    FButtons = Buttons;
    FExtButtons = ExtButtons;
    FExtButtonsFirst = ExtButtonsFirst;
    // The old widgets have to be deleted before the list is cleared, or they would stay children
    // of pnlButtons and visibleButtons could still find them.
    qDeleteAll(FExtButtonWidgets);
    FExtButtonWidgets.clear();
    for (int i = 0; i < FExtButtons.size(); ++i) {
        // The result code follows the index in ExtButtons, wherever the button is placed: the
        // third one answers mrExtButton + 2.
        QPushButton* b = makeButton(QStringLiteral("btnExt%1").arg(i), mrExtButton + i);
        b->setText(FExtButtons.at(i));
        b->hide();
        FExtButtonWidgets << b;
    }
}

// Changes the label at once but not the row heights; a longer text gets its room at the next
// Adjust.
void TCvnFrmMsgDlg::SetMsg(const QString& value)
{
    FMsg = value;
    lblMsg->setText(value);
}

int TCvnFrmMsgDlg::Adjust()
{
    int cursor = kButtonLeft;
    // With Yes and No the buttons land at 50 and 50 + 92 + 4 = 146; buttons not asked for take no
    // space.
    auto place = [&cursor](QPushButton* b) {
        b->move(cursor, kButtonTop);
        b->show();
        cursor += b->width() + 4;
    };
    auto standard = [&] {
        const struct { QPushButton* button; TMsgDlgBtn kind; } order[] = {
            {btnOK, mbOK}, {btnJa, mbYes}, {btnNein, mbNo}, {btnCancel, mbCancel}};
        for (const auto& o : order) {
            if (FButtons.contains(o.kind)) {
                o.button->setText(ButtonCaption(o.kind));
                place(o.button);
            } else {
                o.button->hide();
            }
        }
    };
    auto extra = [&] {
        const QFontMetrics fm(lblButtons->font());
        for (QPushButton* b : FExtButtonWidgets) {
            const int needed = fm.horizontalAdvance(b->text()) + 8;
            b->resize(std::max(btnOK->width(), needed), btnOK->height());
            place(b);
        }
    };
    if (FExtButtonsFirst) {
        extra();
        standard();
    } else {
        standard();
        extra();
    }
    // Chosen by the positions just set, so with FExtButtonsFirst the first extra button becomes
    // the default. Without any button value(0) is null and the focus is left alone.
    if (QPushButton* first = visibleButtons().value(0)) {
        first->setDefault(true);
        first->setFocus();
    }

    imgError->hide();
    imgInfo->hide();
    imgProblem->hide();
    // Errors and warnings share imgProblem, all other types get imgInfo; imgError only lends its
    // position.
    QLabel* icon = (FDlgType == mtWarning || FDlgType == mtError) ? imgProblem : imgInfo;
    icon->move(imgError->pos());
    icon->show();

    int height = kButtonsHeight;
    // An empty text hides its row and adds no height. Otherwise the row keeps at least its design
    // height and grows by what the wrapped text lacks: a message 54 high needs 54 - 28 = 26 more,
    // so the row becomes 78, the panel 70 and the label 54.
    auto fit = [&height](const QString& text, QLabel* label, QFrame* textPanel, QFrame* row, int designHeight) {
        if (text.isEmpty()) {
            row->hide();
            return;
        }
        label->setText(text);
        const int labelDesign = designHeight - 8 - 2 * kBorder;
        const QRect need = QFontMetrics(label->font()).boundingRect(
            QRect(0, 0, label->width(), 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        const int grow = std::max(0, need.height() - labelDesign);
        row->resize(row->width(), designHeight + grow);
        textPanel->resize(textPanel->width(), designHeight - 8 + grow);
        label->resize(label->width(), labelDesign + grow);
        row->show();
        height += row->height();
    };
    fit(FMsg, lblMsg, pnlMsg, pnlMessage, kMessageHeight);
    fit(FConfirmation, lblConfirmation, pnlConf, pnlConfirmation, kConfirmationHeight);

    layoutPanels();
    setFixedHeight(height);
    return height;
}

void TCvnFrmMsgDlg::layoutPanels()
{
    int y = 0;
    for (QFrame* row : {pnlMessage, pnlConfirmation, pnlButtons}) {
        if (row->isHidden())
            continue;
        row->move(0, y);
        y += row->height();
    }
}

QList<QPushButton*> TCvnFrmMsgDlg::visibleButtons() const
{
    QList<QPushButton*> r;
    // isHidden asks for the button's own state, so this also works before the dialog is on screen,
    // when isVisible would be false for every button.
    for (QPushButton* b : pnlButtons->findChildren<QPushButton*>())
        if (!b->isHidden())
            r << b;
    // findChildren yields creation order, in which No comes before Yes; the x position gives the
    // order on screen.
    std::sort(r.begin(), r.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return r;
}

void TCvnFrmMsgDlg::FormShow()
{
    setFixedHeight(Adjust());
    raise();
    activateWindow();
}

void TCvnFrmMsgDlg::showEvent(QShowEvent* event)
{
    // Sizing comes first so that QDialog places the window by its final height.
    FormShow();
    QDialog::showEvent(event);
}

void TCvnFrmMsgDlg::reject()
{
    // Escape and the window's close button arrive here; QDialog's own reject would answer
    // QDialog::Rejected instead of the code btnCancel gives.
    done(mrCancel);
}
