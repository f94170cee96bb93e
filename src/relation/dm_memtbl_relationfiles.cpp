/*
 * Builds the in-memory relation tables with fixed column layouts, owns them, and passes them to a
 * relation engine. The constructor creates the tables through NewTable, which defines the fields
 * but leaves the table closed, and the engine opens them when it first fills them.
 * WireRelationTables gives the engine plain pointers, so the tables still belong to the module and
 * the module has to outlive the engine's work on them.
 */
#include "relation/dm_memtbl_relationfiles.h"

#include "platform/ado/memtableeh.h"
#include "relation/sampleimportexport.h"

#include <initializer_list>

TDM_MemTbl_RelationFiles* DM_MemTbl_RelationFiles = nullptr;

namespace {

// One column of a table layout. Size is the text width in characters for the string types and 0
// for the numeric types, whose length follows from the type.
struct TFieldSpec {
    const char* Name;
    TFieldType Type;
    int Size;
};

// A closed table with the given fields.
TMemTableEh* NewTable(const char* name, std::initializer_list<TFieldSpec> fields)
{
    // Created without a parent, so the module's destructor has to delete it.
    auto* t = new TMemTableEh;
    t->Name = QString::fromLatin1(name);
    TFieldDefs& d = t->FieldDefs();
    for (const TFieldSpec& f : fields)
        d.Add(QString::fromLatin1(f.Name), f.Type, f.Size);
    return t;
}

} // namespace

// The column names are a contract with the relation engine, which reaches the fields by the same
// literal names. Renaming one here alone breaks its field access and searches.
TDM_MemTbl_RelationFiles::TDM_MemTbl_RelationFiles(QObject* parent)
    : QObject(parent)
{
    // Row holds the sheet row a mapping was read from and Modified takes "+" when its method
    // changes; the engine needs both to write methods back to the workbook.
    mdParameter = NewTable("mdParameter", {{"SrcParamName", ftString, 100},
                                           {"DstParamName", ftString, 50},
                                           {"DstFieldName", ftString, 30},
                                           {"DstFieldIndex", ftSmallint, 0},
                                           {"SrcUnitName", ftString, 30},
                                           {"SrcMethodName", ftString, 50},
                                           {"Modified", ftString, 1},
                                           {"Row", ftInteger, 0},
                                           {"SrcTemperature", ftFloat, 0},
                                           {"SrcDecimalPlaces", ftSmallint, 0}});
    mdWells = NewTable("mdWells", {{"SrcWellName", ftString, 50},
                                   {"DstWellName", ftString, 50},
                                   {"DstWellIndex", ftSmallint, 0}});
    mdUnits = NewTable("mdUnits", {{"SrcUnit", ftString, 30}, {"DstUnit", ftString, 30}});
    mdSpecial = NewTable("mdSpecial", {{"SrcText", ftString, 50}, {"DstID", ftSmallint, 0}});
    mdOrganoleptik = NewTable("mdOrganoleptik", {{"SrcName", ftString, 50},
                                                 {"DstName", ftString, 50},
                                                 {"TableName", ftString, 20},
                                                 {"KeyNr", ftString, 10}});
    mdLabors = NewTable("mdLabors", {{"SrcName", ftString, 100}, {"DstName", ftString, 50}});
    mdAnalyMethod = NewTable("mdAnalyMethod", {{"SrcAnalyMethod", ftWideString, 50},
                                               {"DstAnalyMethod", ftWideString, 50},
                                               {"DstID", ftInteger, 0}});
    mdSampleType = NewTable("mdSampleType", {{"SrcSampleType", ftWideString, 50},
                                             {"DstSampleType", ftWideString, 50}});
    mdSamplingReason = NewTable("mdSamplingReason", {{"SrcSamplingReason", ftWideString, 50},
                                                     {"DstSamplingReason", ftWideString, 50},
                                                     {"DstID", ftInteger, 0}});
}

TDM_MemTbl_RelationFiles::~TDM_MemTbl_RelationFiles()
{
    // Reset just when the global names this module, so destroying a second instance leaves the
    // pointer to the first one intact.
    if (DM_MemTbl_RelationFiles == this)
        DM_MemTbl_RelationFiles = nullptr;
    delete mdParameter;
    delete mdWells;
    delete mdUnits;
    delete mdSpecial;
    delete mdOrganoleptik;
    delete mdLabors;
    delete mdAnalyMethod;
    delete mdSampleType;
    delete mdSamplingReason;
}

void WireRelationTables(TSampleImportExport& engine, const TDM_MemTbl_RelationFiles& tables)
{
    engine.SetParameterTable(tables.mdParameter);
    engine.SetWellTable(tables.mdWells);
    engine.SetUnitTable(tables.mdUnits);
    engine.SetSpecialTable(tables.mdSpecial);
    engine.SetOrganoleptikTable(tables.mdOrganoleptik);
    engine.SetLabTable(tables.mdLabors);
    engine.SetAnalyMethodTable(tables.mdAnalyMethod);
    engine.SetSampleTypeTable(tables.mdSampleType);
    engine.SetSamplingReasonTable(tables.mdSamplingReason);
}
