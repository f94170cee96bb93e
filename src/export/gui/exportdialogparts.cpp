/*
 * Builds the controls that the export dialogs have in common and holds the checks made before a
 * run. The Make functions create widgets under a given parent, which owns them, and hand the inner
 * controls back through reference parameters for the dialog to connect. ExportMayStart decides
 * whether a run may begin, and SelectedExportWells gives access to the global list that the well
 * selection dialog fills.
 */
#include "export/gui/exportdialogparts.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "lib/gui/filenameedit.h"
#include "lib/integerlist.h"
#include "platform/ui/interaction.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

// Qt applies the limit to text set by the program as well as to typed text and cuts what is
// longer.
QLineEdit* MakeLimitedEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

// The edit is an output parameter: its old value is overwritten, and the group owns the new
// control, so the pointer is valid only as long as the group.
QGroupBox* MakeRelationFileGroup(const char* groupName, QWidget* parent, TFilenameEdit*& edit,
                                 const QString& dialogTitle)
{
    auto* group = new QGroupBox(QStringLiteral("Zuordnungsdatei"), parent);
    if (groupName)
        group->setObjectName(QString::fromLatin1(groupName));
    edit = new TFilenameEdit(group);
    edit->setObjectName(QStringLiteral("edRelationFile"));
    edit->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edit->SetDialogTitle(dialogTitle);
    (new QHBoxLayout(group))->addWidget(edit);
    return group;
}

QGroupBox* MakeTimeRangeGroup(const char* groupName, QWidget* parent, QDateEdit*& start, QDateEdit*& end)
{
    auto* group = new QGroupBox(QStringLiteral("Zeitbereich"), parent);
    if (groupName)
        group->setObjectName(QString::fromLatin1(groupName));
    // Both edits are children of the group, so the dialog must not delete them or use them after
    // the group is gone.
    start = MakeExportDateEdit("edStartRange", group);
    end = MakeExportDateEdit("edEndRange", group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Anfang"), group), 0, 0);
    grid->addWidget(start, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ende"), group), 1, 0);
    grid->addWidget(end, 1, 1);
    return group;
}

// The button is not connected here; the caller decides what a click does, for example calling
// ChooseSaveFileInto with the same edit.
QGroupBox* MakeEditButtonGroup(const QString& caption, const char* groupName, const char* editName, QWidget* parent,
                               QLineEdit*& edit, QToolButton*& button)
{
    auto* group = new QGroupBox(caption, parent);
    if (groupName)
        group->setObjectName(QString::fromLatin1(groupName));
    edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(editName));
    // wide enough for a typical path
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 48);
    button = new QToolButton(group);
    button->setText(QStringLiteral("..."));
    auto* row = new QHBoxLayout(group);
    // The stretch factor gives extra width to the edit, while the button keeps its size.
    row->addWidget(edit, 1);
    row->addWidget(button);
    return group;
}

QHBoxLayout* MakeStartCloseButtons(const QString& startCaption, const char* startName, const QString& closeCaption,
                                   const char* closeName, QWidget* parent, QPushButton*& start, QPushButton*& close)
{
    // The row has no parent yet, so the caller must add it to a layout; the buttons belong to the
    // parent at once.
    auto* row = new QHBoxLayout;
    start = new QPushButton(startCaption, parent);
    start->setObjectName(QString::fromLatin1(startName));
    // Inside a dialog Qt makes push buttons auto-default, and Enter in a field could then press
    // one of them.
    start->setAutoDefault(false);
    close = new QPushButton(closeCaption, parent);
    close->setObjectName(QString::fromLatin1(closeName));
    close->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(start);
    row->addWidget(close);
    return row;
}

QProgressBar* MakeExportProgressBar(const char* name, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

void ChooseSaveFileInto(QLineEdit* edit, const QString& caption, const QString& filter, const QString& defaultExt,
                        const QString& initialDir)
{
    TFileRequest r;
    r.caption = caption;
    r.initialDir = initialDir;
    // The present text of the edit is offered as the file name, so asking again starts from the
    // last choice.
    r.fileName = edit->text();
    r.filter = filter;
    r.defaultExt = defaultExt;
    const QString chosen = Interaction().saveFileName(r);
    // An empty answer means that nothing was chosen, and the edit keeps its text.
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

bool CheckProjectConnected()
{
    if (DM && DM->Connected())
        return true;
    MessageDlg(QStringLiteral("Es ist keine Projektdatenbank verbunden."), mtError, {mbOK});
    return false;
}

// The refusal is tested first, so the user gets one message at a time and no connection is needed
// to learn of wrong settings.
bool ExportMayStart(const QString& refusal)
{
    if (!refusal.isEmpty()) {
        MessageDlg(refusal, mtInformation, {mbOK});
        return false;
    }
    return CheckProjectConnected();
}

// The empty list is static because a reference is returned and must stay valid after the call.
// Otherwise the reference is to the live global list, which changes when a new selection is
// started.
const TIntegerList& SelectedExportWells()
{
    static const TIntegerList none;
    return SelectedWellIDs ? *SelectedWellIDs : none;
}

void ShowNothingWritten(const QString& text)
{
    MessageDlg(text, mtWarning, {mbOK});
}
