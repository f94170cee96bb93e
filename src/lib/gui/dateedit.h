#pragma once
// A date field that may show no date ("dd.MM.yyyy", calendar popup). It
// starts empty, takes a date typed as a whole ("01.01.2019", "1.1.19",
// "01012019"), and Tab leaves it instead of moving between its sections.

#include "platform/rtl/sysutils.h"

#include <QDate>

class QDateEdit;
class QWidget;

// A new, empty date field with the object name.
QDateEdit* MakeDateEdit(const char* name, QWidget* parent);
// The day of a date field, 0 while it shows no date.
TDateTime DayOfDateEdit(const QDateEdit* edit);
// Shows a date (an invalid one empties the field).
void SetDayOfDateEdit(QDateEdit* edit, const QDate& date);
