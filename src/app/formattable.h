#pragma once
// The exchange formats the main window offers: one table with the format id,
// the list text, the import dialog it opens, the export key and whether the
// Import and Export buttons are enabled for it. The main window's list is
// built from it, and every dispatch goes by the id or the export key, never
// by the list text.
//
// Id 5 (TEIS version 2) has an import dialog and an export key but is not
// offered in the list.

#include <QString>
#include <vector>

// The id stored with each list entry.
using TExchangeFormatID = int;

struct TExchangeFormatEntry {
    TExchangeFormatID Id = -1;
    QString Caption;       // list text
    QString ImportDialog;  // class of the import dialog, empty: none
    QString ExportKey;     // Modus of the well selection, empty: none
    bool ImportEnabled = false;
    bool ExportEnabled = false;
    bool Listed = false;   // offered in the main window's list
};

// Every known format, the listed ones in list order followed by id 5.
const std::vector<TExchangeFormatEntry>& ExchangeFormats();
// The seventeen entries of the main window's list, in list order.
std::vector<TExchangeFormatEntry> ListedExchangeFormats();
// The entry of an id; nullptr for an unknown id.
const TExchangeFormatEntry* FindExchangeFormat(TExchangeFormatID id);
// Button enabling and the export key of an id (false / empty for unknown ids).
bool ImportEnabledFor(TExchangeFormatID id);
bool ExportEnabledFor(TExchangeFormatID id);
QString ExportKeyFor(TExchangeFormatID id);
