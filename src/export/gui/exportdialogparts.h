#pragma once
// The parts the export dialogs share: the date edits of a time range, a line
// edit with its "..." button, the start/close button row, the progress bar,
// the save-file question and the checks before an export starts.

#include "lib/gui/dateedit.h"
#include "platform/rtl/sysutils.h"

#include <QDate>
#include <QString>

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;
class TFilenameEdit;
class TIntegerList;

// The dialogs' date field (lib/gui/dateedit): starts empty.
inline QDateEdit* MakeExportDateEdit(const char* name, QWidget* parent)
{
    return MakeDateEdit(name, parent);
}
// The day of a date field, 0 while it shows no date.
inline TDateTime ExportDateOfEdit(const QDateEdit* edit)
{
    return DayOfDateEdit(edit);
}
// Shows a date (an invalid one empties the field).
inline void SetExportDateOfEdit(QDateEdit* edit, const QDate& date)
{
    SetDayOfDateEdit(edit, date);
}

// The group "Zeitbereich" with the edits "Anfang" (edStartRange) and "Ende"
// (edEndRange). A null name leaves the group unnamed.
// A named line edit that takes at most maxLength characters.
QLineEdit* MakeLimitedEdit(const char* name, int maxLength, QWidget* parent);
// The "Zuordnungsdatei" group with its file edit for a relation workbook.
QGroupBox* MakeRelationFileGroup(const char* groupName, QWidget* parent, TFilenameEdit*& edit,
                                 const QString& dialogTitle = QStringLiteral("Zuordnungsdatei"));
QGroupBox* MakeTimeRangeGroup(const char* groupName, QWidget* parent, QDateEdit*& start, QDateEdit*& end);

// A group holding a line edit and its "..." button. A null group name leaves
// the group unnamed.
QGroupBox* MakeEditButtonGroup(const QString& caption, const char* groupName, const char* editName, QWidget* parent,
                               QLineEdit*& edit, QToolButton*& button);

// The row of the start and the close button, right-aligned, neither a
// default button.
QHBoxLayout* MakeStartCloseButtons(const QString& startCaption, const char* startName, const QString& closeCaption,
                                   const char* closeName, QWidget* parent, QPushButton*& start, QPushButton*& close);

// A progress bar from 0 to 100 standing at 0.
QProgressBar* MakeExportProgressBar(const char* name, QWidget* parent);

// Asks for a file to write; a chosen name replaces the text of the edit.
void ChooseSaveFileInto(QLineEdit* edit, const QString& caption, const QString& filter,
                        const QString& defaultExt = QString(), const QString& initialDir = QString());

// False, after the message, while no project database is connected.
bool CheckProjectConnected();
// False, after the message, when the settings were refused (the refusal is
// shown as information) or no project database is connected.
bool ExportMayStart(const QString& refusal);
// The box of a run that wrote no file (the run's text says why): the same
// warning box in every export dialog.
void ShowNothingWritten(const QString& text);
// The wells selected for the export (none while no list is set).
const TIntegerList& SelectedExportWells();
