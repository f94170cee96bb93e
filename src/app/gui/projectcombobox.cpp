#include "app/gui/projectcombobox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QTimer>

TProjectComboBox::TProjectComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Typed text never becomes a list entry: the list is the catalog.
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (QCompleter* c = completer()) {
        c->setCompletionMode(QCompleter::PopupCompletion);
        c->setCaseSensitivity(Qt::CaseInsensitive);
    }
    connect(lineEdit(), &QLineEdit::returnPressed, this, &TProjectComboBox::closeUp);
}

void TProjectComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // Reported once the chosen entry is in the box.
    QTimer::singleShot(0, this, &TProjectComboBox::closeUp);
}
