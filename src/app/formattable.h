#pragma once
// The exchange formats the main window offers: one table with the format id,
// the list text, the export key with the caption of the well selection's
// start button, whether the Import and Export buttons are enabled, and the
// import and export dialogs. The main window's list is built from it, and
// every dispatch goes by the id or the export key, never by the list text.
//
// The dialogs live above this layer: the import and export dialog libraries
// register their openers into the rows at start (RegisterExchangeDialogs,
// called by the program and the dialog tests). A row whose button is
// enabled but whose dialog was not registered answers "not available".
//
// Id 5 (TEIS version 2) has an import dialog and an export key but is not
// offered in the list.

#include <QString>
#include <vector>

class QWidget;

// The id stored with each list entry.
using TExchangeFormatID = int;

// Creates the import dialog of a format with the parent, shows it modally and
// frees it.
using TImportDialogOpener = void (*)(QWidget* parent);
// Creates the export dialog of an export key with the well selection dialog
// as owner, hands over what it needs, shows it modally and frees it.
using TExportDialogOpener = void (*)(QWidget* owner);

struct TExchangeFormatEntry {
    TExchangeFormatID Id = -1;
    QString Caption;       // list text
    QString ExportKey;     // Modus of the well selection, empty: none
    QString StartCaption;  // the well selection's start button for the export key
    bool ImportEnabled = false;
    bool ExportEnabled = false;
    bool Listed = false;   // offered in the main window's list
    TImportDialogOpener ImportDialog = nullptr; // registered by the import dialogs
    TExportDialogOpener ExportDialog = nullptr; // registered by the export dialogs
};

// Every known format, the listed ones in list order followed by id 5.
const std::vector<TExchangeFormatEntry>& ExchangeFormats();
// The seventeen entries of the main window's list, in list order.
std::vector<TExchangeFormatEntry> ListedExchangeFormats();
// The entry of an id; nullptr for an unknown id.
const TExchangeFormatEntry* FindExchangeFormat(TExchangeFormatID id);
// The entry of an export key (compared exactly); nullptr for none.
const TExchangeFormatEntry* FindExportFormat(const QString& exportKey);
// Button enabling and the export key of an id (false / empty for unknown ids).
bool ImportEnabledFor(TExchangeFormatID id);
bool ExportEnabledFor(TExchangeFormatID id);
QString ExportKeyFor(TExchangeFormatID id);

// Registration of the dialogs into their rows; false (and nothing changed)
// for an id or key the table does not have.
bool RegisterImportDialog(TExchangeFormatID id, TImportDialogOpener opener);
bool RegisterExportDialog(const QString& exportKey, TExportDialogOpener opener);
