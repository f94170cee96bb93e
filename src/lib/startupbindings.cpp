/*
 * Opens three INI settings objects and looks up eight function addresses in an optional shared
 * library, keeping the results in globals. InitStartupBindings runs both steps;
 * FinalizeStartupBindings frees the INI objects and clears the diagnostic text, while the entry
 * points stay as they are. Entry points are published only as a full set, so ProjEntryPoints holds
 * eight addresses or eight nulls. The ellipsoid table is constant data that neither step uses.
 */
#include "lib/startupbindings.h"

#include "lib/directories.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

TIniFile* UserSettingsIni = nullptr;
TIniFile* SharedSettingsIni = nullptr;
TIniFile* FieldSettingsIni = nullptr;

TProjEntryPoints ProjEntryPoints;
QString ProjDiagnostic;
bool ProjLoaded = false;

// From row 1 on, the ID equals the array position, so Ellipsoids[23] has ID 23; row 0 only fills
// the place and carries zeros.
const std::array<TEllipsoid, 24> Ellipsoids = {{
    {-1, "Placeholder", 0, 0},
    {1, "Airy", 6377563, 0.00667054},
    {2, "Australian National", 6378160, 0.006694542},
    {3, "Bessel 1841", 6377397, 0.006674372},
    {4, "Bessel 1841 (Nambia) ", 6377484, 0.006674372},
    {5, "Clarke 1866", 6378206, 0.006768658},
    {6, "Clarke 1880", 6378249, 0.006803511},
    {7, "Everest", 6377276, 0.006637847},
    {8, "Fischer 1960 (Mercury) ", 6378166, 0.006693422},
    {9, "Fischer 1968", 6378150, 0.006693422},
    {10, "GRS 1967", 6378160, 0.006694605},
    {11, "GRS 1980", 6378137, 0.00669438},
    {12, "Helmert 1906", 6378200, 0.006693422},
    {13, "Hough", 6378270, 0.00672267},
    {14, "International", 6378388, 0.00672267},
    {15, "Krassovsky", 6378245, 0.006693422},
    {16, "Modified Airy", 6377340, 0.00667054},
    {17, "Modified Everest", 6377304, 0.006637847},
    {18, "Modified Fischer 1960", 6378155, 0.006693422},
    {19, "South American 1969", 6378160, 0.006694542},
    {20, "WGS 60", 6378165, 0.006693422},
    {21, "WGS 66", 6378145, 0.006694542},
    {22, "WGS-72", 6378135, 0.006694318},
    {23, "WGS-84", 6378137, 0.00669438},
}};

// Frees first, so a second call leaks nothing, but pointers copied from the globals before it then
// dangle.
void CreateSettingsIniObjects()
{
    FreeSettingsIniObjects();
    UserSettingsIni = new TIniFile(FindFileIgnoringCase(PrivateDirectory(), QStringLiteral("AQUENTA.INI")));
    SharedSettingsIni = new TIniFile(FindFileIgnoringCase(AdminDirectory(), QStringLiteral("AQUENTA.INI")));
    FieldSettingsIni = new TIniFile(FindFileIgnoringCase(AdminDirectory(), QStringLiteral("AquentaFields.INI")));
}

void FreeSettingsIniObjects()
{
    delete UserSettingsIni;
    UserSettingsIni = nullptr;
    delete SharedSettingsIni;
    SharedSettingsIni = nullptr;
    delete FieldSettingsIni;
    FieldSettingsIni = nullptr;
}

void ClearProjEntryPoints()
{
    ProjEntryPoints = TProjEntryPoints{};
}

QString ProjLibraryPath()
{
    return ExeDirectory() + QStringLiteral("/libproj.so");
}

bool LoadProjLibrary(const QString& path)
{
    ProjDiagnostic.clear();
    // Cleared before the early returns, so a failed reload cannot leave addresses from an earlier
    // load.
    ClearProjEntryPoints();
    const QString file = path.isEmpty() ? ProjLibraryPath() : path;
    if (!QFileInfo(file).isFile())
        return true; // no library beside the program: nothing to bind, nothing to report
    // RTLD_NOW makes unresolved symbols fail here rather than at a first call; RTLD_LOCAL keeps
    // the library's names out of later lookups.
    void* handle = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    // The handle in decimal; a failed load leaves "0" here although the result is true.
    ProjDiagnostic = QString::number(reinterpret_cast<quintptr>(handle));
    if (!handle)
        return true;
    struct Entry { const char* name; void** slot; };
    TProjEntryPoints found;
    const Entry entries[] = {
        {"pj_init", &found.pj_init}, {"pj_free", &found.pj_free}, {"pj_fwd", &found.pj_fwd},
        {"pj_inv", &found.pj_inv}, {"pj_get_errno_ref", &found.pj_get_errno_ref},
        {"pj_strerrno", &found.pj_strerrno}, {"pj_transform", &found.pj_transform},
        {"pj_is_latlong", &found.pj_is_latlong}};
    bool complete = true;
    for (const Entry& e : entries) {
        *e.slot = ::dlsym(handle, e.name);
        if (!*e.slot) {
            ProjDiagnostic += QStringLiteral("\r\nMISSING FUNCTION ") + QString::fromLatin1(e.name);
            complete = false;
        }
    }
    // The local set is dropped, so callers never see a partly filled one.
    if (!complete)
        return false; // the library stays loaded, as a loaded one would
    ProjEntryPoints = found;
    return true;
}

void InitStartupBindings()
{
    CreateSettingsIniObjects();
    // True also when no library was found; a non-null entry point is what shows that one is bound.
    ProjLoaded = LoadProjLibrary();
}

void FinalizeStartupBindings()
{
    FreeSettingsIniObjects();
    ProjDiagnostic.clear();
}
