/*
 * Builds a frame around exactly four radio buttons and hands the group and the buttons back
 * through reference parameters; the returned box owns them all.
 */
#include "lib/gui/radiogroup.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

QGroupBox* MakeRadioGroup(const char* name, const QString& caption, const QStringList& items, QWidget* parent,
                          QButtonGroup*& group, QRadioButton* (&buttons)[4])
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < 4; ++i) {
        // items must hold at least four entries for at().
        buttons[i] = new QRadioButton(items.at(i), box);
        group->addButton(buttons[i], i);
        layout->addWidget(buttons[i]);
    }
    return box;
}
