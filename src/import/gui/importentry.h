#pragma once
// The one door from the main window to the import dialogs: the dialog of a
// format id is looked up in the format table, shown modally and freed.

class QWidget;

// Puts every import dialog into its row of the format table (at start).
void RegisterImportDialogs();

// Runs the import dialog of the format id; false when this format has no
// import dialog (the caller tells the user so).
bool ExecuteImportDialog(int formatId, QWidget* parent);
