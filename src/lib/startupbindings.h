#pragma once
// What the library prepares at start-up: the three INI objects of the
// database product's settings files, and the binding of the coordinate
// projection library (loaded by name from the executable's folder; no
// operation calls it). Plus the ellipsoid table kept with the coordinates.

#include "platform/ini/inifile.h"

#include <QString>
#include <array>

extern TIniFile* UserSettingsIni;   // private directory + "/AQUENTA.INI"
extern TIniFile* SharedSettingsIni; // administration directory + "/AQUENTA.INI"
extern TIniFile* FieldSettingsIni;  // administration directory + "/AquentaFields.INI"

// Creates the three objects (no file is touched) / frees them.
void CreateSettingsIniObjects();
void FreeSettingsIniObjects();

// The eight entry points of the projection library.
struct TProjEntryPoints {
    void* pj_init = nullptr;
    void* pj_free = nullptr;
    void* pj_fwd = nullptr;
    void* pj_inv = nullptr;
    void* pj_get_errno_ref = nullptr;
    void* pj_strerrno = nullptr;
    void* pj_transform = nullptr;
    void* pj_is_latlong = nullptr;
};
extern TProjEntryPoints ProjEntryPoints;
extern QString ProjDiagnostic;
extern bool ProjLoaded;

// The library file looked for in the executable's folder.
QString ProjLibraryPath();
// Loads the library (default: ProjLibraryPath()) and resolves the entry
// points. A missing library answers true with no entry points; a library
// that lacks one answers false with no entry points. Never reports.
bool LoadProjLibrary(const QString& path = QString());
void ClearProjEntryPoints();

struct TEllipsoid {
    int ID;
    const char* Name;
    double EquatorialRadius;
    double EccentricitySquared;
};
extern const std::array<TEllipsoid, 24> Ellipsoids;

// Everything above, in the order the start-up needs it; and its end.
void InitStartupBindings();
void FinalizeStartupBindings();
