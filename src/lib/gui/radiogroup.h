#pragma once
// A framed group of radio buttons, one per item, stacked top to bottom; the
// button group numbers them from 0. No button is checked.

#include <QString>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QWidget;

QGroupBox* MakeRadioGroup(const char* name, const QString& caption, const QStringList& items, QWidget* parent,
                          QButtonGroup*& group, QRadioButton* (&buttons)[4]);
