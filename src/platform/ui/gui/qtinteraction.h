#pragma once
// The interaction layer on Qt widgets: the own message box, QMessageBox for
// the simple ones, QFileDialog, QInputDialog, the message list window and
// QApplication::processEvents. The program installs one at start.

#include "platform/ui/interaction.h"

#include <functional>

class TQtInteraction final : public IInteraction {
public:
    int messageDlg(const TMessageRequest& request) override;
    QString openFileName(const TFileRequest& request) override;
    QStringList openFileNames(const TFileRequest& request) override;
    QString saveFileName(const TFileRequest& request) override;
    QString selectDirectory(const QString& caption, const QString& initialDir) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void showMessageList(const QString& caption, const QStringList& lines) override;
    void processMessages() override;
};

// The program's own message box and message list window live above this
// layer; the program registers them at start. Until then the own box is shown
// as a plain message box and the message list as a box with the lines.
using TOwnBoxDialog = std::function<int(const TMessageRequest& request)>;
using TMessageListDialog = std::function<void(const QString& caption, const QStringList& lines)>;
void RegisterOwnDialogs(TOwnBoxDialog ownBox, TMessageListDialog messageList);

// "Text-Dateien|*.txt|Alle Dateien|*.*" -> {"Text-Dateien (*.txt)", "Alle Dateien (*)"}.
QStringList QtFileFilters(const QString& filter);
