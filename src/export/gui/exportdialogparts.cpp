#include "export/gui/exportdialogparts.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "lib/gui/filenameedit.h"
#include "lib/integerlist.h"
#include "platform/rtl/sysutils.h"
#include "lib/textutils.h"
#include "platform/ui/interaction.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>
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

// A date typed as the program reads dates: "01.01.2019", "1.1.19" (a one- or
// two-digit year counts from 2000) or "01012019". Invalid when unreadable.
QDate typedDate(const QString& text)
{
    QString t = text.trimmed();
    if (t.size() == 8 && !t.contains(u'.'))
        t = t.left(2) + u'.' + t.mid(2, 2) + u'.' + t.mid(4);
    const TDateTime dt = ParseDottedDateTime(t);
    if (dt <= 0)
        return QDate();
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(dt));
}

// The export dialogs' date field: empty until a date is chosen, takes dates
// typed as a whole ("01.01.2019", "1.1.19") instead of section by section,
// lets Tab leave the field, and opens its calendar at today while empty.
class TExportDateEdit : public QDateEdit
{
public:
    explicit TExportDateEdit(QWidget* parent) : QDateEdit(parent)
    {
        setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }

protected:
    QValidator::State validate(QString& input, int& /*pos*/) const override
    {
        const QString t = input.trimmed();
        if (t.isEmpty())
            return QValidator::Acceptable;
        if (t.size() > 10)
            return QValidator::Invalid;
        for (const QChar c : t)
            if (!c.isDigit() && c != u'.')
                return QValidator::Invalid;
        // Only a complete "dd.mm.yyyy" is taken while typing; shorter forms
        // ("1.1.19") are completed when the field is left or Enter pressed,
        // so a year is never taken before it is typed to its end.
        if (t.size() == 10 && t.at(2) == u'.' && t.at(5) == u'.' && typedDate(t).isValid())
            return QValidator::Acceptable;
        return QValidator::Intermediate;
    }

    void fixup(QString& input) const override
    {
        const QDate d = typedDate(input);
        input = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : specialValueText();
    }

    QDateTime dateTimeFromText(const QString& text) const override
    {
        const QDate d = typedDate(text);
        return QDateTime(d.isValid() ? d : emptyDate(), QTime(0, 0), timeSpec());
    }

    QString textFromDateTime(const QDateTime& dt) const override
    {
        if (!dt.date().isValid() || dt.date() <= emptyDate())
            return specialValueText();
        return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        // Printable keys and deletions go to the text as typed; the
        // section-wise editing of the base class would swallow the dots.
        const bool printable = !e->text().isEmpty() && e->text().at(0).isPrint() &&
                               !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        if (printable || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
            if (printable && lineEdit()->text() == specialValueText())
                lineEdit()->clear();
            QAbstractSpinBox::keyPressEvent(e);
            return;
        }
        QDateEdit::keyPressEvent(e);
    }

    bool focusNextPrevChild(bool next) override
    {
        // Tab moves to the next control, never between the date's sections.
        return QWidget::focusNextPrevChild(next);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        QDateEdit::mousePressEvent(e);
        if (date() <= emptyDate() && calendarWidget()) {
            const QDate today = QDate::currentDate();
            calendarWidget()->setCurrentPage(today.year(), today.month());
        }
    }
};

} // namespace

QDate ReadTypedExportDate(const QString& text)
{
    return typedDate(text);
}

QDateEdit* MakeExportDateEdit(const char* name, QWidget* parent)
{
    auto* e = new TExportDateEdit(parent);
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

QLineEdit* MakeLimitedEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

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
    // wide enough for a typical path
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 48);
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
