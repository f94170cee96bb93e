#include "lib/gui/dateedit.h"

#include "lib/textutils.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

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

// The date field: empty until a date is chosen, takes dates typed as a whole
// ("01.01.2019", "1.1.19") instead of section by section, lets Tab leave the
// field, and opens its calendar at today while empty.
class TDateEdit : public QDateEdit
{
public:
    explicit TDateEdit(QWidget* parent) : QDateEdit(parent)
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

QDateEdit* MakeDateEdit(const char* name, QWidget* parent)
{
    auto* e = new TDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(emptyDate());
    e->setSpecialValueText(QStringLiteral(" "));
    SetDayOfDateEdit(e, QDate());
    return e;
}

TDateTime DayOfDateEdit(const QDateEdit* edit)
{
    const QDate d = edit->date();
    if (!d.isValid() || d <= emptyDate())
        return 0;
    return FromQDate(d);
}

void SetDayOfDateEdit(QDateEdit* edit, const QDate& date)
{
    edit->setDate(date.isValid() ? date : emptyDate());
}
