#pragma once
// The one door from the main window to the exports: the well-selection
// dialog is created with the export key in its mode, shown modally and freed.

class QString;
class QWidget;

// Runs the well selection for the export key; false when the key has no
// export on this system (the caller tells the user so).
bool ExecuteExportSelection(const QString& exportKey, QWidget* parent);
