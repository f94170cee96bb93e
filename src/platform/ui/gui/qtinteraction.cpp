/*
 * Answers the program's requests for messages, file names and input with modal Qt dialogs on top
 * of the active window. Messages of the OwnBox kind and message lists go to the functions set
 * through RegisterOwnDialogs, and to a QMessageBox while none is set. The three file name methods
 * share runFileDialog and differ in the modes they pass and in whether they collect one name or
 * several.
 */
#include "platform/ui/gui/qtinteraction.h"


#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

// Parts are taken in pairs of description and patterns: "Texts|*.txt; *.log|All|*.*" gives "Texts
// (*.txt *.log)" and "All (*)". A last part without a partner is dropped.
QStringList QtFileFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // As a wildcard "*.*" asks for a dot in the name, while "*" also matches names without
            // one.
            if (p == QStringLiteral("*.*"))
                p = QStringLiteral("*");
        }
        result << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.join(u' '));
    }
    return result;
}

namespace {

QWidget* activeParent()
{
    return QApplication::activeWindow();
}

QString runFileDialog(const TFileRequest& r, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                      QStringList* many)
{
    QFileDialog dlg(activeParent(), r.caption);
    dlg.setAcceptMode(mode);
    dlg.setFileMode(fileMode);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
    const QStringList filters = QtFileFilters(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1; 0 also selects the first filter, and so does an index past
        // the end, such as 3 of 2.
        dlg.selectNameFilter(filters.value(std::max(0, r.filterIndex - 1), filters.first()));
    }
    if (!r.defaultExt.isEmpty())
        dlg.setDefaultSuffix(r.defaultExt);
    if (!r.initialDir.isEmpty())
        dlg.setDirectory(r.initialDir);
    // Comes after setDirectory because a file name with an absolute path sets the directory too
    // and has to win over initialDir.
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    // On cancel the list behind many is left untouched.
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dlg.selectedFiles();
    if (many)
        *many = files;
    return files.value(0);
}

// The static is built on first use, so registration does not depend on the order in which other
// statics are initialised. It stays empty until then.
TOwnBoxDialog& ownBoxDialog()
{
    static TOwnBoxDialog f;
    return f;
}

TMessageListDialog& messageListDialog()
{
    static TMessageListDialog f;
    return f;
}

QMessageBox::Icon iconOf(TMsgDlgType t)
{
    switch (t) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void RegisterOwnDialogs(TOwnBoxDialog ownBox, TMessageListDialog messageList)
{
    ownBoxDialog() = std::move(ownBox);
    messageListDialog() = std::move(messageList);
}

int TQtInteraction::messageDlg(const TMessageRequest& r)
{
    if (r.kind == TMessageRequest::OwnBox && ownBoxDialog())
        return ownBoxDialog()(r);
    QMessageBox box(iconOf(r.dlgType), r.caption, r.fullText(), QMessageBox::NoButton, activeParent());
    QMap<QAbstractButton*, int> results;
    QAbstractButton* escape = nullptr;
    // Walks the button enumeration from mbYes to mbClose, so buttons are added in that order,
    // whatever the request's order.
    for (int b = mbYes; b <= mbClose; ++b) {
        const auto kind = static_cast<TMsgDlgBtn>(b);
        if (!r.buttons.contains(kind) || kind == mbHelp)
            continue;
        const QMessageBox::ButtonRole role = (kind == mbCancel || kind == mbNo || kind == mbAbort || kind == mbClose)
            ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        QPushButton* button = box.addButton(ButtonCaption(kind), role);
        results.insert(button, ModalResultOf(kind));
        // Cancel takes the Escape key even when No or OK had it already; without Cancel the first
        // of those two keeps it. Yes, No and Cancel thus give Cancel, Yes and No give No.
        if (kind == mbCancel || (!escape && (kind == mbNo || kind == mbOK)))
            escape = button;
    }
    // A request with no buttons, or with Help alone, still gets an OK.
    if (results.isEmpty())
        results.insert(box.addButton(ButtonCaption(mbOK), QMessageBox::AcceptRole), mrOk);
    if (escape)
        box.setEscapeButton(escape);
    box.exec();
    // The buttons are custom ones, so the result is looked up by the clicked button instead of
    // being taken from exec().
    return results.value(box.clickedButton(), mrCancel);
}

QString TQtInteraction::openFileName(const TFileRequest& r)
{
    return runFileDialog(r, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, nullptr);
}

QStringList TQtInteraction::openFileNames(const TFileRequest& r)
{
    QStringList files;
    runFileDialog(r, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, &files);
    return files;
}

QString TQtInteraction::saveFileName(const TFileRequest& r)
{
    return runFileDialog(r, QFileDialog::AcceptSave, QFileDialog::AnyFile, nullptr);
}

QString TQtInteraction::selectDirectory(const QString& caption, const QString& initialDir)
{
    return QFileDialog::getExistingDirectory(activeParent(), caption, initialDir);
}

bool TQtInteraction::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(activeParent(), caption, prompt, QLineEdit::Normal, value, &ok);
    // On cancel the caller's value keeps its old text.
    if (ok)
        value = text;
    return ok;
}

void TQtInteraction::showMessageList(const QString& caption, const QStringList& lines)
{
    if (messageListDialog()) {
        messageListDialog()(caption, lines);
        return;
    }
    QMessageBox box(QMessageBox::Information, caption, lines.join(u'\n'), QMessageBox::Ok, activeParent());
    box.exec();
}

void TQtInteraction::processMessages()
{
    // Pending events run their handlers in here, so code of the caller may be entered again before
    // this returns.
    QApplication::processEvents();
}
