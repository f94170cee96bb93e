/*
 * Builds the program's shared objects once, in dependency order, and tears them down in exact
 * reverse. CreateProcessObjects fills only pointers that are still null and runs the callbacks
 * that AddProcessObject collected; FreeProcessObjects undoes this. The Created flag pairs the two
 * calls, and the Own flags keep four of the objects from being deleted here when they came from
 * elsewhere.
 */
#include "app/processobjects.h"

#include "app/aqxsettings.h"
#include "app/loggersettings.h"
#include "app/stnheightmanager.h"
#include "db/dbformat.h"
#include "db/primarykeymanager.h"
#include "db/transactionhandler.h"
#include "db/welllisthandler.h"
#include "lib/integerlist.h"
#include "lib/startupbindings.h"

#if __has_include("relation/sampleimportexport.h")
#include "relation/sampleimportexport.h"
#define ORVILEX_HAVE_RELATION_ENGINE 1
#endif

#include <utility>
#include <vector>

TIntegerList* SelectedWellIDs = nullptr;

namespace {
bool Created = false;
// What this function created (and therefore frees).
bool OwnPrimaryKeyManager = false;
bool OwnTransactionHandler = false;
bool OwnWellListHandler = false;
#ifdef ORVILEX_HAVE_RELATION_ENGINE
bool OwnRelationEngine = false;
#endif

struct TRegisteredObject {
    std::function<void()> Create;
    std::function<void()> Free;
};
std::vector<TRegisteredObject>& registeredObjects()
{
    // Built on first use, so AddProcessObject works even from a static initializer of another
    // source file, whatever the initialization order.
    static std::vector<TRegisteredObject> objects;
    return objects;
}
} // namespace

// Register before CreateProcessObjects runs: it walks the list once, in order of registration.
void AddProcessObject(std::function<void()> create, std::function<void()> free)
{
    registeredObjects().push_back({std::move(create), std::move(free)});
}

void CreateProcessObjects()
{
    if (Created)
        return;
    // Set before the work starts, so a nested call from a constructor or a Create callback returns
    // at once.
    Created = true;
    (void)DBInfo();
    if (!PrimaryKeyManager) {
        PrimaryKeyManager = new TPrimaryKeyManager;
        OwnPrimaryKeyManager = true;
    }
    if (!TransactionHandler) {
        TransactionHandler = new TTransactionHandler;
        OwnTransactionHandler = true;
    }
    if (!WellListHandler) {
        WellListHandler = new TWellListHandler;
        OwnWellListHandler = true;
    }
    InitStartupBindings();
    if (!AQXSettings)
        AQXSettings = new TAQXSettings;
    if (!StnHeightManager)
        StnHeightManager = new TStnHeightManager;
#ifdef ORVILEX_HAVE_RELATION_ENGINE
    if (!SampleImportExport) {
        SampleImportExport = new TSampleImportExport;
        OwnRelationEngine = true;
    }
#endif
    // These callbacks may use everything created above, but not yet SelectedWellIDs or
    // LoggerSettings, unless those existed before.
    for (const TRegisteredObject& o : registeredObjects())
        o.Create();
    if (!SelectedWellIDs)
        SelectedWellIDs = new TIntegerList(true);
    if (!LoggerSettings)
        LoggerSettings = new TLoggerSettings;
}

void FreeProcessObjects()
{
    if (!Created)
        return;
    Created = false;
    TLoggerSettings::Free(LoggerSettings);
    delete SelectedWellIDs;
    SelectedWellIDs = nullptr;
    // Last registered goes first. The list itself is kept, so a later CreateProcessObjects runs
    // the same callbacks again.
    for (auto it = registeredObjects().rbegin(); it != registeredObjects().rend(); ++it)
        it->Free();
#ifdef ORVILEX_HAVE_RELATION_ENGINE
    if (OwnRelationEngine) {
        delete SampleImportExport;
        SampleImportExport = nullptr;
        OwnRelationEngine = false;
    }
#endif
    TStnHeightManager::Free(StnHeightManager);
    TAQXSettings::Free(AQXSettings);
    FinalizeStartupBindings();
    if (OwnWellListHandler) {
        TWellListHandler::Free(WellListHandler);
        OwnWellListHandler = false;
    }
    if (OwnTransactionHandler) {
        TTransactionHandler::Free(TransactionHandler);
        OwnTransactionHandler = false;
    }
    if (OwnPrimaryKeyManager) {
        TPrimaryKeyManager::Free(PrimaryKeyManager);
        OwnPrimaryKeyManager = false;
    }
}
