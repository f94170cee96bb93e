/*
 * Puts a line edit and a browse button side by side for one file path. The edit's text is the only
 * copy of the name, so typed and chosen names are read the same way, and Browse starts from it.
 */
#include "lib/gui/filenameedit.h"

#include "platform/ui/interaction.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFilenameEdit::TFilenameEdit(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Edit = new QLineEdit(this);
    // wide enough for a typical path
    Edit->setMinimumWidth(Edit->fontMetrics().averageCharWidth() * 48);
    BrowseButton = new QToolButton(this);
    BrowseButton->setText(QStringLiteral("..."));
    layout->addWidget(Edit, 1);
    layout->addWidget(BrowseButton);
    // Focus given to the widget as a whole lands in the edit.
    setFocusProxy(Edit);
    connect(BrowseButton, &QToolButton::clicked, this, &TFilenameEdit::Browse);
}

QString TFilenameEdit::FileName() const
{
    return Edit->text().trimmed();
}

void TFilenameEdit::SetFileName(const QString& fileName)
{
    Edit->setText(fileName);
}

void TFilenameEdit::Browse()
{
    TFileRequest request;
    request.caption = FDialogTitle;
    request.filter = FFilter;
    request.fileName = FileName();
    if (!request.fileName.isEmpty())
        request.initialDir = QFileInfo(request.fileName).absolutePath();
    else
        request.initialDir = FInitialDir;
    const QString chosen = Interaction().openFileName(request);
    if (!chosen.isEmpty())
        SetFileName(chosen);
    // Also sent after a cancelled prompt, then with false; on success the new name is already in
    // place.
    emit AfterDialog(!chosen.isEmpty());
}
