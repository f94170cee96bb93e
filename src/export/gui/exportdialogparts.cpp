#include "export/gui/exportdialogparts.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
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

namespace {

// The value a date edit holds while it shows no date.
QDate emptyDate()
{
    return QDate(1899, 12, 30);
}

} // namespace

QDateEdit* MakeExportDateEdit(const char* name, QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(emptyDate());
    e->setSpecialValueText(QStringLiteral(" "));
    SetExportDateOfEdit(e, QDate());
    return e;
}

TDateTime ExportDateOfEdit(const QDateEdit* edit)
{
    const QDate d = edit->date();
    if (!d.isValid() || d <= emptyDate())
        return 0;
    return FromQDate(d);
}

void SetExportDateOfEdit(QDateEdit* edit, const QDate& date)
{
    edit->setDate(date.isValid() ? date : emptyDate());
}

QGroupBox* MakeTimeRangeGroup(const char* groupName, QWidget* parent, QDateEdit*& start, QDateEdit*& end)
{
    auto* group = new QGroupBox(QStringLiteral("Zeitbereich"), parent);
    if (groupName)
        group->setObjectName(QString::fromLatin1(groupName));
    start = MakeExportDateEdit("edStartRange", group);
    end = MakeExportDateEdit("edEndRange", group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Anfang"), group), 0, 0);
    grid->addWidget(start, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ende"), group), 1, 0);
    grid->addWidget(end, 1, 1);
    return group;
}

QGroupBox* MakeEditButtonGroup(const QString& caption, const char* groupName, const char* editName, QWidget* parent,
                               QLineEdit*& edit, QToolButton*& button)
{
    auto* group = new QGroupBox(caption, parent);
    if (groupName)
        group->setObjectName(QString::fromLatin1(groupName));
    edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(editName));
    button = new QToolButton(group);
    button->setText(QStringLiteral("..."));
    auto* row = new QHBoxLayout(group);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return group;
}

QHBoxLayout* MakeStartCloseButtons(const QString& startCaption, const char* startName, const QString& closeCaption,
                                   const char* closeName, QWidget* parent, QPushButton*& start, QPushButton*& close)
{
    auto* row = new QHBoxLayout;
    start = new QPushButton(startCaption, parent);
    start->setObjectName(QString::fromLatin1(startName));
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
    r.fileName = edit->text();
    r.filter = filter;
    r.defaultExt = defaultExt;
    const QString chosen = Interaction().saveFileName(r);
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

bool ExportMayStart(const QString& refusal)
{
    if (!refusal.isEmpty()) {
        MessageDlg(refusal, mtInformation, {mbOK});
        return false;
    }
    return CheckProjectConnected();
}

const TIntegerList& SelectedExportWells()
{
    static const TIntegerList none;
    return SelectedWellIDs ? *SelectedWellIDs : none;
}
