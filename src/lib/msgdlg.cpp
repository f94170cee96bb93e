/*
 * Each shorter form fills in empty defaults and calls the next longer one, so all three end in
 * CvnMessageDlgEx. That one packs the arguments into a request and returns the answer of whichever
 * interaction object is installed at the time of the call.
 */
#include "lib/msgdlg.h"

#include "lib/appinfo.h"

int CvnMessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    return CvnMessageDlgConfirm(Msg, QString(), DlgType, Buttons);
}

int CvnMessageDlgConfirm(const QString& Msg, const QString& Confirmation, TMsgDlgType DlgType,
                         TMsgDlgButtons Buttons)
{
    return CvnMessageDlgEx(Msg, Confirmation, DlgType, Buttons, {}, false);
}

int CvnMessageDlgEx(const QString& Msg, const QString& Confirmation, TMsgDlgType DlgType,
                    TMsgDlgButtons Buttons, const QStringList& ExtButtons, bool ExtButtonsFirst)
{
    TMessageRequest r;
    r.kind = TMessageRequest::OwnBox;
    r.caption = ProgramCaption();
    r.text = Msg;
    r.confirmation = Confirmation;
    r.dlgType = DlgType;
    r.buttons = Buttons;
    r.extButtons = ExtButtons;
    r.extButtonsFirst = ExtButtonsFirst;
    return Interaction().messageDlg(r);
}
