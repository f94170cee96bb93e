#pragma once
// The one door from the main window to the import dialogs: the dialog of a
// format id is created, shown modally and freed here.

class QWidget;

// Runs the import dialog of the format id; false when this format has no
// import dialog (the caller tells the user so).
bool ExecuteImportDialog(int formatId, QWidget* parent);
