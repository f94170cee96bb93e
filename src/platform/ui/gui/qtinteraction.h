#pragma once
// The interaction layer on Qt widgets: the own message box, QMessageBox for
// the simple ones, QFileDialog, QInputDialog, the message list window and
// QApplication::processEvents. The program installs one at start.

#include "platform/ui/interaction.h"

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

// "Text-Dateien|*.txt|Alle Dateien|*.*" -> {"Text-Dateien (*.txt)", "Alle Dateien (*)"}.
QStringList QtFileFilters(const QString& filter);
