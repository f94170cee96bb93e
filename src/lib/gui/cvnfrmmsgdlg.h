#pragma once
// The own message box as a window: message panel, optional second-text panel
// and the button row; see CvnMessageDlgEx for the entry point.

#include "platform/ui/interaction.h"

#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;

class TCvnFrmMsgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCvnFrmMsgDlg(QWidget* parent = nullptr);
    ~TCvnFrmMsgDlg() override;

    void Init(const QString& Msg, const QString& Confirmation, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
    void Init(const QString& Msg, const QString& Confirmation, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
              const QStringList& ExtButtons, bool ExtButtonsFirst);
    // Places buttons and icon, sizes the panels, returns the client height.
    int Adjust();

    QString Msg() const { return FMsg; }
    void SetMsg(const QString& value);

    // The buttons shown, left to right (for tests and keyboard order).
    QList<QPushButton*> visibleButtons() const;

public slots:
    void FormShow();
    void reject() override; // closing without a button answers Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* makeButton(const QString& name, int result);
    void layoutPanels();

    QString FMsg;
    QString FConfirmation;
    TMsgDlgType FDlgType = mtInformation;
    TMsgDlgButtons FButtons;
    QStringList FExtButtons;
    bool FExtButtonsFirst = false;
    QList<QPushButton*> FExtButtonWidgets;

public:
    QFrame* pnlMessage = nullptr;
    QLabel* imgError = nullptr;
    QLabel* imgInfo = nullptr;
    QLabel* imgProblem = nullptr;
    QFrame* pnlMsg = nullptr;
    QLabel* lblMsg = nullptr;
    QFrame* pnlConfirmation = nullptr;
    QLabel* img2 = nullptr;
    QFrame* pnlConf = nullptr;
    QLabel* lblConfirmation = nullptr;
    QFrame* pnlButtons = nullptr;
    QLabel* lblButtons = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNein = nullptr;
    QPushButton* btnJa = nullptr;
    QPushButton* btnCancel = nullptr;
};
