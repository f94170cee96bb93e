#pragma once
// The process-wide objects of the program, created before the main window in
// a fixed order and freed in the reverse order at exit:
//   connection information (DBInfo), primary-key manager, transaction handler,
//   well-list handler, the INI objects of the settings files and the
//   coordinate-library binding, the settings object AQXSettings, the relation
//   engine SampleImportExport, the full sample class LandesSampleImportExport,
//   the selected-well list SelectedWellIDs.
// Objects that their own unit already created are kept as they are.

#include <functional>

class TIntegerList;

// The IDs of the wells marked for an export (duplicates allowed; the
// well-selection dialog keeps it free of them).
extern TIntegerList* SelectedWellIDs;

// Creates what does not exist yet; a second call does nothing.
void CreateProcessObjects();
// Frees them in reverse order (the settings object writes its registry values
// back); a second call does nothing.
void FreeProcessObjects();

// An object of a higher layer made and freed with the others, after the
// relation engine (the full sample class registers itself this way before the
// program calls CreateProcessObjects).
void AddProcessObject(std::function<void()> create, std::function<void()> free);
