#pragma once
// The one door from the main window to the exports: the well-selection
// dialog is created with the export key in its mode, shown modally and freed.

class QString;
class QWidget;

// Puts every export dialog into its row of the format table, by export key
// (at start). The well selection opens the dialog of its key from there.
void RegisterExportDialogs();

// Runs the well selection for the export key; false when the key has no
// export on this system (the caller tells the user so). The project whose
// selections are kept is the main window's project (when the parent is the
// main window), else the settings object's project name, else the current
// row of the catalog query.
bool ExecuteExportSelection(const QString& exportKey, QWidget* parent);
// The same for a named project (the section of AQXExport.ini).
bool ExecuteExportSelectionFor(const QString& exportKey, const QString& areaName, QWidget* parent);
