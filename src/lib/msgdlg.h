#pragma once
// The program's own message box: German button captions, an optional second
// text in its own panel, named extra buttons (answering 1001, 1002, ...), on
// top of all windows, captioned with the program's name. Shown through the
// interaction layer.

#include "platform/ui/interaction.h"

int CvnMessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
int CvnMessageDlgConfirm(const QString& Msg, const QString& Confirmation, TMsgDlgType DlgType,
                         TMsgDlgButtons Buttons);
int CvnMessageDlgEx(const QString& Msg, const QString& Confirmation, TMsgDlgType DlgType,
                    TMsgDlgButtons Buttons, const QStringList& ExtButtons, bool ExtButtonsFirst);
