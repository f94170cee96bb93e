/*
 * Translates well, parameter, unit, laboratory, method and similar names between an outside source
 * and the database, with the in-memory relation tables as dictionaries. Loading empties the
 * tables, adds identity rows from the database (a name mapped to itself) and then lets the sheets
 * of a relation workbook extend or override them. The lookups search one column of a table and
 * answer from another column of the row found. The connection and the tables have to be set before
 * loading. The identity loaders share one work query, and the remembered file name, time and size
 * spare reading an unchanged workbook twice.
 */
#include "relation/sampleimportexport.h"

#include "db/betteradodataset.h"
#include "db/dbformat.h"
#include "db/sqldialect.h"
#include "lib/msgdlg.h"
#include "lib/runmessages.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/memtableeh.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

// The constructor does not set this pointer, so whoever creates the engine assigns it; the
// destructor resets it when it names the dying instance.
TSampleImportExport* SampleImportExport = nullptr;

namespace {

// The position in this list matters: it is stored as DstFieldIndex in the sample field rows and is
// the field_id of SetFieldCaption. KennNr, for example, is 1. Moving an entry changes these
// numbers.
const TFieldAndCaption DefaultCaptions[TSampleImportExport::FieldCaptionCount] = {
    {QStringLiteral("DatumID"), QStringLiteral("interne Proben-Nummer")},
    {QStringLiteral("KennNr"), QStringLiteral("Messstelle")},
    {QStringLiteral("MessDatum"), QStringLiteral("Datum/Zeit")},
    {QStringLiteral("Reason_ID"), QStringLiteral("Anlass der Probennahme")},
    {QStringLiteral("ProbenNr"), QStringLiteral("Proben-Nr.")},
    {QStringLiteral("ProbenNehmer"), QStringLiteral("Probennehmer")},
    {QStringLiteral("Wetter"), QStringLiteral("Wetter")},
    {QStringLiteral("Labor"), QStringLiteral("untersuchendes Labor")},
    {QStringLiteral("Entnahmetiefe"), QStringLiteral("Entnahmebereich")},
    {QStringLiteral("DepthRange"), QStringLiteral("Tiefe")},
    {QStringLiteral("FoerderRate"), QStringLiteral("Förderrate")},
    {QStringLiteral("FoerderDauer"), QStringLiteral("Förderdauer")},
    {QStringLiteral("FoerderGeraet"), QStringLiteral("Fördergerät")},
    {QStringLiteral("GeraeteTyp"), QStringLiteral("Pumpen-Typ")},
    {QStringLiteral("ProbenArt"), QStringLiteral("Probenart")},
    {QStringLiteral("Truebung"), QStringLiteral("Trübung")},
    {QStringLiteral("Farbe"), QStringLiteral("Farbe")},
    {QStringLiteral("Geruch"), QStringLiteral("Geruch")},
    {QStringLiteral("Bodensatz"), QStringLiteral("Bodensatz")},
    {QStringLiteral("SampleDescription"), QStringLiteral("Proben-Beschreibung")},
    {QStringLiteral("LevelBefore"), QStringLiteral("Ruhe-Wasserstand")},
    {QStringLiteral("LevelAfter"), QStringLiteral("Wasserstand bei Probennahme")},
    {QStringLiteral("LevelConst"), QStringLiteral("Wasserstand bei Probennahme konstant")},
    {QStringLiteral("Taste"), QStringLiteral("Geschmack")},
    {QStringLiteral("Material_ID"), QStringLiteral("Probenmaterial")},
    {QStringLiteral("Hardness"), QStringLiteral("Härtestufe")},
    {QStringLiteral("UserField1"), QStringLiteral("#1")},
    {QStringLiteral("UserField2"), QStringLiteral("#2")},
    {QStringLiteral("UserField3"), QStringLiteral("#3")},
    {QStringLiteral("UserField4"), QStringLiteral("#4")},
    {QStringLiteral("UserField5"), QStringLiteral("#5")},
    {QStringLiteral("CommentText"), QStringLiteral("Bemerkungen")},
};

// Sheet names of a relation workbook by position (the sheet kind), upper case.
const char* const EnglishSheetNames[8] = {"WELLS", "PARAMETERS", "UNITS", "SPECIALS",
                                          "-------", "LABS", "METHODS", "REASONS"};
// Both lists run parallel, so a position means the same sheet kind in either language. The umlaut
// in the last name is the reason why SheetKindOf decodes the texts as UTF-8.
const char* const GermanSheetNames[8] = {"GWMS", "PARAMETER", "EINHEITEN", "BEZEICHNUNGEN",
                                         "ORGANOLEPTIK", "LABORE", "VERFAHREN", "PROBENAHMEANLÄSSE"};

// The values equal the positions in the two name lists, from skWells = 0 to skReasons = 7. A new
// kind therefore needs an entry at the same place in both lists and a higher loop bound in
// SheetKindOf.
enum TSheetKind { skWells, skParameters, skUnits, skSpecials, skOrganoleptik, skLabs, skMethods, skReasons };

// The position of a sheet name in the lists, -1 when it is in neither.
int SheetKindOf(const QString& name)
{
    // Upper case on both sides makes "Units", "UNITS" and "Einheiten" give 2. The name is not
    // trimmed here, so a leading space makes it unknown.
    const QString upper = name.toUpper();
    for (int i = 0; i < 8; ++i)
        if (upper == QString::fromUtf8(EnglishSheetNames[i]) || upper == QString::fromUtf8(GermanSheetNames[i]))
            return i;
    return -1;
}

// The organoleptic catalogs: table and term column.
struct TOrganoleptikCatalog {
    const char* Table;
    const char* Column;
};
// The table name doubles as the TableName key of the relation rows, so it has to agree with what
// OrganoleptikTableOfKind returns.
const TOrganoleptikCatalog OrganoleptikCatalogs[] = {
    {"AQX_SampleColor", "Color"},     {"AQX_SampleSediment", "Sediment"}, {"AQX_SampleTurbidity", "Turbidity"},
    {"AQX_SampleSmell", "Smell"},     {"AQX_Taste", "Taste"},
};

// The catalog table of an organoleptic kind named in a workbook.
QString OrganoleptikTableOfKind(const QString& kind)
{
    // The comparisons are exact, case included: "Farbe" finds its catalog, "farbe" falls through
    // to the end.
    if (kind == QLatin1String("Farbe") || kind == QLatin1String("Color"))
        return QStringLiteral("AQX_SampleColor");
    if (kind == QLatin1String("Bodensatz") || kind == QLatin1String("Sediment"))
        return QStringLiteral("AQX_SampleSediment");
    if (kind == QLatin1String("Geruch") || kind == QLatin1String("Smell"))
        return QStringLiteral("AQX_SampleSmell");
    // The umlaut takes two bytes in UTF-8, which a Latin-1 comparison would read as two
    // characters; hence the different literal type here.
    if (kind == QStringLiteral("Trübung") || kind == QLatin1String("Turbidity"))
        return QStringLiteral("AQX_SampleTurbidity");
    if (kind == QLatin1String("Geschmack") || kind == QLatin1String("Taste"))
        return QStringLiteral("AQX_Taste");
    // An unknown kind is passed on unchanged. A sheet may thus name the catalog itself, such as
    // "AQX_Taste", while other texts find no row in ReadOrganoleptik and are skipped.
    return kind;
}

// A cell as trimmed text.
QString CellText(const TXlsSheet& sheet, int col, int row)
{
    return Trim(sheet.AsString(col, row));
}

// Works on the table's current row, which has to be in edit or insert state, that is between Edit
// or Append and Post. The same holds for SetI.
void SetS(TMemTableEh* t, const char* field, const QString& value)
{
    t->FieldByName(QString::fromLatin1(field))->SetAsString(value);
}

void SetI(TMemTableEh* t, const char* field, int value)
{
    t->FieldByName(QString::fromLatin1(field))->SetAsInteger(value);
}

// Appends a row for every name of the open query's name column, mapping the
// name to itself; with an id field, DstID takes the query's ID. Closes the query.
void AppendIdentityNames(TBetterADODataSet* query, TMemTableEh* t, const char* nameColumn, const char* srcField,
                         const char* dstField, bool withId = false)
{
    // The query has to be open already. The field object is fetched once and delivers the value of
    // whichever record is current after Next.
    TField* name = query->FieldByName(QString::fromLatin1(nameColumn));
    for (; !query->Eof(); query->Next()) {
        const QString value = Trim(name->AsString());
        // No search for an existing row comes first, so two equal names in the catalog give two
        // rows. The target table must be open.
        t->Append();
        SetS(t, srcField, value);
        SetS(t, dstField, value);
        if (withId)
            SetI(t, "DstID", query->FieldByName(QStringLiteral("ID"))->AsInteger());
        t->Post();
    }
    query->Close();
}

} // namespace

// ---------------------------------------------------------------------------
// life

TSampleImportExport::TSampleImportExport()
    : TSampleImportExport(true)
{
}

// With false no tables module is created. In neither case does the constructor wire the tables:
// their pointers arrive later through the setters, as WireRelationTables calls them.
TSampleImportExport::TSampleImportExport(bool withTablesModule)
{
    // The defaults are copied into the engine, so SetFieldCaption changes the captions of this
    // instance and leaves the constant list as it is.
    for (int i = 0; i < FieldCaptionCount; ++i)
        FFieldsAndCaptions[size_t(i)] = DefaultCaptions[i];
    // The relation tables' data module comes with the engine when the program
    // has none yet, so the data module finds both when it wires them.
    if (withTablesModule && !DM_MemTbl_RelationFiles) {
        FOwnTablesModule = new TDM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = FOwnTablesModule;
    }
}

TSampleImportExport::~TSampleImportExport()
{
    // The datasets exist only after the first SetConnection; deleting a null pointer does nothing,
    // so an engine without a connection needs no special case. The relation tables are not deleted
    // here because the tables module owns them.
    delete FQuery;
    delete FSampleData;
    delete FMemoData;
    delete FReasonData;
    delete FMaterialData;
    delete FOwnTablesModule.data(); // resets the global when it still names this module
    if (SampleImportExport == this)
        SampleImportExport = nullptr;
}

// Gives the pointer as it was set, thus null for a table that was not wired, and the table may
// still be closed. Callers have to reckon with both.
TMemTableEh* TSampleImportExport::Table(TRelationKind kind) const
{
    switch (kind) {
    case rkWells: return FWellTable;
    case rkParameters: return FParameterTable;
    case rkUnits: return FUnitTable;
    case rkSpecials: return FSpecialTable;
    case rkOrganoleptik: return FOrganoleptikTable;
    case rkLabs: return FLabTable;
    case rkAnalyMethods: return FAnalyMethodTable;
    case rkSampleTypes: return FSampleTypeTable;
    case rkSamplingReasons: return FSamplingReasonTable;
    }
    return nullptr;
}

// The first call creates the five datasets, even for a null connection, which gets client cursors.
// Later calls keep the dataset objects and move them to the new connection.
void TSampleImportExport::SetConnection(TADOConnection* value)
{
    FCon = value;
    if (!FQuery) {
        // Client cursors unless the project is an Access database; later
        // connections keep the cursor location chosen here.
        const bool client = !(value && GetDBFormat(value->ConnectionString()) == QLatin1String("MSACCESS"));
        FQuery = CreateForwardOnlyDataSet(value, client);
        FSampleData = CreateReadOnlyDataSet(value, client);
        FMemoData = CreateReadOnlyDataSet(value, client);
        // The memo type is written into the text once, while the date stays the parameter DID,
        // which needs a value before the dataset is opened.
        FMemoData->SetCommandText(
            Format(QStringLiteral("select CommentText from AQX_Memos where Date_ID=:DID and MemoType=%d"), {11}));
        if (TParameter* p = FMemoData->Parameters().FindParam(QStringLiteral("DID")))
            p->DataType = ftInteger;
        FReasonData = CreateReadOnlyDataSet(value, client);
        FReasonData->SetCommandText(QStringLiteral("select * from AQX_SamplingReasons"));
        FMaterialData = CreateReadOnlyDataSet(value, client);
        FMaterialData->SetCommandText(QStringLiteral("select * from AQX_SampleMaterial"));
        return;
    }
    // An open dataset is closed before the switch, so no cursor of the old connection stays
    // behind. The datasets are left closed; whoever needs one opens it again.
    for (TBetterADODataSet* ds : {FQuery, FSampleData, FMemoData, FReasonData, FMaterialData}) {
        if (ds->Active())
            ds->Close();
        ds->SetConnection(value);
    }
}

// ---------------------------------------------------------------------------
// table helpers

bool TSampleImportExport::FindRow(TMemTableEh* table, const QString& fields, const QVariantList& values,
                                  bool caseInsensitive)
{
    // A missing or closed table counts as "not found", so lookups before the first load give their
    // default answers instead of failing.
    if (!table || !table->Active())
        return false;
    const TLocateOptions options = caseInsensitive ? TLocateOptions(loCaseInsensitive) : TLocateOptions();
    // A single value goes to Locate as it is, several go as a list in the order of the
    // semicolon-separated field names. On success the match is the current row, which callers then
    // read or edit; moving the cursor in between would hit another row.
    return table->Locate(fields, values.size() == 1 ? values.first() : QVariant(values), options);
}

// Reads the current row and checks nothing, so a successful FindRow or a First/Next step has to
// come before it.
QString TSampleImportExport::Str(TMemTableEh* table, const char* field)
{
    return table->FieldByName(QString::fromLatin1(field))->AsString();
}

// An empty answer can mean that no row matched or that the field found is itself empty; a caller
// who must tell these apart needs FindRow.
QString TSampleImportExport::Lookup(TMemTableEh* table, const QString& fields, const QVariantList& values,
                                    const char* field, bool caseInsensitive)
{
    if (!FindRow(table, fields, values, caseInsensitive))
        return QString();
    return Str(table, field);
}

// Leaves the table in edit state on the row found or in insert state on a new one; the caller
// fills the remaining fields and has to call Post. The result is true for a new row.
bool TSampleImportExport::EditOrAppend(TMemTableEh* table, const QString& fields, const QVariantList& values,
                                       const char* dstField, const QString& dst)
{
    if (FindRow(table, fields, values)) {
        table->Edit();
        return false;
    }
    table->Append();
    // The target name is written to new rows alone. A row found by the search keeps the name, and
    // the spelling, it already has.
    SetS(table, dstField, dst);
    return true;
}

bool TSampleImportExport::EnsureOpen(TMemTableEh* table)
{
    // False means that there is no table at all. The tables module delivers its tables closed, so
    // the first use opens them here.
    if (!table)
        return false;
    if (!table->Active())
        table->Open();
    return true;
}

void TSampleImportExport::EmptyTable(TMemTableEh* table)
{
    // A null table is passed over, which lets Clear and the loaders call this without their own
    // checks. A closed table is opened before it is emptied and stays open afterwards.
    if (EnsureOpen(table))
        table->EmptyTable();
}

// ---------------------------------------------------------------------------
// identity rows

void TSampleImportExport::OpenWorkQuery(const QString& sql)
{
    // Closing first also clears a result left open by an earlier user of the query. There is one
    // forward-only result at a time, so a loader has to read its rows in a single pass and must
    // not start another work query inside its loop.
    FQuery->Close();
    FQuery->SetCommandText(sql);
    FQuery->Open();
}

QString TSampleImportExport::TextOrder(const QString& column) const
{
    // The connection's own kind goes before the general format: on an SQLite connection the order
    // is built for SQLITE whatever CurrentDBFormat says. The general format serves other
    // connections and the case without one.
    QString format = CurrentDBFormat();
    if (FCon && FCon->IsSQLite())
        format = QStringLiteral("SQLITE");
    else if (FCon && FCon->IsPostgreSQL())
        format = QStringLiteral("POSTGRESQL");
    return SqlTextOrder(format, column);
}

void TSampleImportExport::AddOrganoleptikRows()
{
    TMemTableEh* t = FOrganoleptikTable;
    // The catalogs share one relation table and TableName keeps them apart, so the same term may
    // stand once under colour and once under turbidity.
    for (const TOrganoleptikCatalog& c : OrganoleptikCatalogs) {
        const QString table = QString::fromLatin1(c.Table);
        const QString column = QString::fromLatin1(c.Column);
        // KeyNr as second sort key gives equal terms a fixed order, which decides the row kept by
        // the duplicate check below.
        OpenWorkQuery(Format(QStringLiteral("SELECT %s, KeyNr FROM %s ORDER BY %s, %s"),
                             {column, table, TextOrder(column), TextOrder(QStringLiteral("KeyNr"))}));
        for (; !FQuery->Eof(); FQuery->Next()) {
            const QString term = Trim(FQuery->FieldByName(column)->AsString());
            // Of equal terms in one catalog the first in sort order stays. If "klar" is stored
            // with the keys 1 and 3, in this order, the row with key 1 is kept and the other is
            // passed over.
            if (FindRow(t, QStringLiteral("TableName;SrcName"), {table, term}))
                continue;
            t->Append();
            SetS(t, "TableName", table);
            SetS(t, "SrcName", term);
            SetS(t, "DstName", term);
            SetS(t, "KeyNr", FQuery->FieldByName(QStringLiteral("KeyNr"))->AsString());
            t->Post();
        }
        FQuery->Close();
    }
}

void TSampleImportExport::AddLabRows()
{
    OpenWorkQuery(QStringLiteral("SELECT Labor FROM AQX_Labors ORDER BY ") + TextOrder(QStringLiteral("Labor")));
    AppendIdentityNames(FQuery, FLabTable, "Labor", "SrcName", "DstName");
}

void TSampleImportExport::AddAnalyMethodRows()
{
    // ID is selected because AppendIdentityNames copies it to DstID when its last argument is
    // true. As second sort key it also gives methods of equal name a fixed order.
    OpenWorkQuery(QStringLiteral("SELECT ID, MethodName FROM AQX_AnalyMethods ORDER BY ")
                  + TextOrder(QStringLiteral("MethodName")) + QStringLiteral(", ID"));
    AppendIdentityNames(FQuery, FAnalyMethodTable, "MethodName", "SrcAnalyMethod", "DstAnalyMethod", true);
}

void TSampleImportExport::AddSampleTypeRows()
{
    // The relation table for sample types has no ID column, so the name alone is read and the last
    // argument of the next call stays at its default.
    OpenWorkQuery(QStringLiteral("SELECT SampleType FROM AQX_SampleType ORDER BY ")
                  + TextOrder(QStringLiteral("SampleType")));
    AppendIdentityNames(FQuery, FSampleTypeTable, "SampleType", "SrcSampleType", "DstSampleType");
}

void TSampleImportExport::AddSamplingReasonRows()
{
    OpenWorkQuery(QStringLiteral("SELECT ID, Reason FROM AQX_SamplingReasons ORDER BY ") + TextOrder(QStringLiteral("Reason"))
                  + QStringLiteral(", ID"));
    AppendIdentityNames(FQuery, FSamplingReasonTable, "Reason", "SrcSamplingReason", "DstSamplingReason", true);
}

void TSampleImportExport::AddSampleFieldRows()
{
    // These rows come from the caption list and need no database. Entry 1 gives "Messstelle" as
    // both names, KennNr as field and 1 as index. The captions are read now, so a SetFieldCaption
    // call takes effect here only if it comes before loading.
    TMemTableEh* t = FParameterTable;
    if (!t)
        return;
    for (int i = 0; i < FieldCaptionCount; ++i) {
        const TFieldAndCaption& fc = FFieldsAndCaptions[size_t(i)];
        t->Append();
        SetS(t, "SrcParamName", fc.FieldCaption);
        SetS(t, "DstParamName", fc.FieldCaption);
        SetS(t, "DstFieldName", fc.FieldName);
        SetI(t, "DstFieldIndex", i);
        // Row is left unset, which later tells SaveModifiedMethods that this mapping has no line
        // in a workbook.
        SetS(t, "SrcUnitName", QString());
        SetS(t, "SrcMethodName", QString());
        t->Post();
    }
}

void TSampleImportExport::AddParameterRows()
{
    TMemTableEh* t = FParameterTable;
    if (!t || !FQuery || !FCon)
        return;
    QString unitColumn;
    // The medium selects which unit column of the catalog becomes the source unit: 0 and 1 share
    // StandardEinheit, 3 takes StandardUnitEluat. With another value the column name stays empty
    // and the rows get an empty unit.
    switch (FMedium) {
    case 0: case 1: unitColumn = QStringLiteral("StandardEinheit"); break;
    case 2: unitColumn = QStringLiteral("StandardUnitSoil"); break;
    case 3: unitColumn = QStringLiteral("StandardUnitEluat"); break;
    case 4: unitColumn = QStringLiteral("StandardUnitAir"); break;
    default: break;
    }
    OpenWorkQuery(QStringLiteral("SELECT ParameterKuerzel, ParameterName, KeyNr, KeyNr2, StandardEinheit, "
                                 "StandardUnitSoil,StandardUnitEluat,StandardUnitAir FROM AQX_Paramet "
                                 "ORDER BY ")
                  + TextOrder(QStringLiteral("ParameterKuerzel")) + QStringLiteral(", ID"));
    // FParamIdentField decides which column serves as the parameter's name on both sides. It has
    // to be one of the columns selected above.
    TField* ident = FQuery->FieldByName(FParamIdentField);
    TField* unit = unitColumn.isEmpty() ? nullptr : FQuery->FieldByName(unitColumn);
    for (; !FQuery->Eof(); FQuery->Next()) {
        const QString name = ident->AsString();
        t->Append();
        SetS(t, "SrcParamName", name);
        SetS(t, "DstParamName", name);
        SetS(t, "DstFieldName", QString());
        // A measured parameter carries -1, while the sample field rows carry their list position
        // from 0 upwards.
        SetI(t, "DstFieldIndex", -1);
        SetS(t, "SrcUnitName", unit ? Trim(unit->AsString()) : QString());
        SetS(t, "SrcMethodName", QString());
        t->Post();
    }
    FQuery->Close();
}

void TSampleImportExport::AddWellRows()
{
    TMemTableEh* t = FWellTable;
    OpenWorkQuery(QStringLiteral("SELECT KennNr, KennNr2, Bezeichnung FROM AQX_MSStamm ORDER BY ")
                  + TextOrder(QStringLiteral("KennNr")) + QStringLiteral(", ID"));
    QString column;
    // The number selects the column and is also stored as DstWellIndex. With 2 the rows hold
    // KennNr2 and index 2, which is what GetExternalWellName looks for with its second argument.
    switch (FWellNo) {
    case 1: column = QStringLiteral("KennNr"); break;
    case 2: column = QStringLiteral("KennNr2"); break;
    case 3: column = QStringLiteral("Bezeichnung"); break;
    default: break;
    }
    TField* f = column.isEmpty() ? nullptr : FQuery->FieldByName(column);
    for (; !FQuery->Eof(); FQuery->Next()) {
        const QString name = f ? Trim(f->AsString()) : QString();
        t->Append();
        SetS(t, "SrcWellName", name);
        SetS(t, "DstWellName", name);
        SetI(t, "DstWellIndex", FWellNo);
        t->Post();
    }
    FQuery->Close();
}

void TSampleImportExport::AddUnitRows()
{
    // ReadUnits later adds the workbook's pairs beside these rows, so a unit keeps its identity
    // mapping even when the sheet gives it another external name.
    OpenWorkQuery(QStringLiteral("SELECT Einheit FROM AQX_Einheit ORDER BY ") + TextOrder(QStringLiteral("Einheit")));
    AppendIdentityNames(FQuery, FUnitTable, "Einheit", "SrcUnit", "DstUnit");
}

// ---------------------------------------------------------------------------
// loading

bool TSampleImportExport::LoadRelation()
{
    // The road without a workbook wants the identity rows, also after a
    // dialog switched them off for its workbook earlier in the run.
    FLoadDef = true;
    return DoLoadRelation();
}

bool TSampleImportExport::DoLoadRelation(bool sampleFieldsAlways)
{
    // Whatever the tables held, they no longer hold a workbook's rows.
    FRelationFile.clear();
    // Forgotten before the tables change: when loading fails halfway, LoadRelationFile cannot take
    // the partial content for a finished workbook.
    FRelationFileTime = QDateTime();
    FRelationFileSize = -1;
    // The well table stands for the wiring as a whole. Without it nothing is loaded and the call
    // still counts as successful.
    if (!FWellTable)
        return true;
    // The four tables opened here are those that Clear empties too; the other tables are opened by
    // EmptyTable when they are wired.
    EnsureOpen(FWellTable);
    EnsureOpen(FParameterTable);
    EnsureOpen(FUnitTable);
    EnsureOpen(FSpecialTable);
    try {
        AddIdentityRows(sampleFieldsAlways);
    } catch (...) {
        // A loader that fails leaves the shared query open, so it is closed before the exception
        // goes on to the caller.
        if (FQuery)
            FQuery->Close();
        throw;
    }
    return true;
}

// Wired tables are emptied whatever the flags say; the flags decide about refilling. FLoadDef off
// means that the workbook alone supplies wells, parameters, units, laboratories, methods, sample
// types and reasons.
void TSampleImportExport::AddIdentityRows(bool sampleFieldsAlways)
{
    // Without a connection there is nothing to take identity rows from.
    const bool fromDb = FQuery && FCon;
    // The organoleptic terms are loaded even with FLoadDef off, because ReadOrganoleptik maps only
    // terms that already have a row here.
    if (FOrganoleptikTable) {
        EmptyTable(FOrganoleptikTable);
        if (fromDb)
            AddOrganoleptikRows();
    }
    if (FLabTable) {
        EmptyTable(FLabTable);
        if (FLoadDef && fromDb)
            AddLabRows();
    }
    if (FAnalyMethodTable) {
        EmptyTable(FAnalyMethodTable);
        if (FLoadDef && fromDb)
            AddAnalyMethodRows();
    }
    if (FSampleTypeTable) {
        EmptyTable(FSampleTypeTable);
        if (FLoadDef && fromDb)
            AddSampleTypeRows();
    }
    if (FSamplingReasonTable) {
        EmptyTable(FSamplingReasonTable);
        if (FLoadDef && fromDb)
            AddSamplingReasonRows();
    }
    EmptyTable(FWellTable);
    EmptyTable(FParameterTable);
    EmptyTable(FUnitTable);
    // This table gets no identity rows; its content comes from the specials sheet.
    EmptyTable(FSpecialTable);
    // Added ahead of the parameters, so the sample fields come first in the table. The argument
    // keeps them even with FLoadDef off.
    if (FLoadDef || sampleFieldsAlways)
        AddSampleFieldRows();
    if (FLoadDef) {
        AddParameterRows();
        if (fromDb) {
            AddWellRows();
            if (FUnitTable)
                AddUnitRows();
        }
    }
}

bool TSampleImportExport::LoadRelationFile(const QString& name)
{
    // No name means no workbook: the identity rows are loaded and false says that no file was
    // read.
    if (name.isEmpty()) {
        LoadRelation();
        return false;
    }
    // An .xls whose changed methods were saved as .xlsx: the saved file holds
    // them, as long as it is there.
    const QString saved = FSavedAs.value(name);
    // After map.xls was saved as map.xlsx, a request for map.xls reads map.xlsx. Once that file is
    // gone, map.xls is read again.
    const QString filename = !saved.isEmpty() && QFileInfo(saved).isFile() ? saved : name;
    const QFileInfo info(filename);
    if (!FRelationFile.isEmpty() && filename == FRelationFile && info.isFile()
        && info.lastModified() == FRelationFileTime && info.size() == FRelationFileSize)
        return true;

    // The tables are rebuilt first, so nothing of an earlier workbook survives and the sheets go
    // on top of fresh rows. DoLoadRelation is called directly because LoadRelation would switch
    // FLoadDef on again.
    DoLoadRelation();
    return ReadRelationWorkbook(filename);
}

bool TSampleImportExport::LoadIdentityRows()
{
    // Asks for the sample field rows even with FLoadDef off; wells, parameters and units still
    // depend on that flag.
    return DoLoadRelation(true);
}

bool TSampleImportExport::ReadRelationWorkbook(const QString& filename)
{
    const QFileInfo info(filename);
    std::unique_ptr<TXlsWorkbook> own;
    // A workbook object present in xlsRW is used and not deleted here; otherwise a local one lives
    // until this method returns.
    TXlsWorkbook* book = xlsRW;
    if (!book) {
        own = std::make_unique<TXlsWorkbook>();
        book = own.get();
    }
    // Taken before reading, so a file replaced while it is read is read again.
    const QDateTime time = info.lastModified();
    const qint64 size = info.size();
    book->SetFilename(filename);
    book->Read();

    // The names are checked in a pass of their own before any sheet is read. One unknown sheet
    // rejects the whole file, and the tables keep the rows they had before the call instead of a
    // part of the workbook.
    QList<int> kinds;
    for (int i = 0; i < book->Count(); ++i) {
        const int kind = SheetKindOf(book->Sheet(i).Name());
        if (kind < 0) {
            CvnMessageDlg(Format(QStringLiteral("Die Datei \"%s\" ist keine gültige Zuordnungsdatei"), {filename}),
                          mtError, TMsgDlgButtons{mbOK});
            return false;
        }
        kinds << kind;
    }
    // Sheets are read in workbook order. When two sheets are of the same kind, the later one works
    // on the rows the earlier one left.
    for (int i = 0; i < book->Count(); ++i) {
        const TXlsSheet& sheet = book->Sheet(i);
        switch (kinds.at(i)) {
        case skWells: ReadWells(sheet); break;
        case skParameters: ReadParameters(sheet); break;
        case skUnits: ReadUnits(sheet); break;
        case skSpecials: ReadSpecials(sheet); break;
        case skOrganoleptik: ReadOrganoleptik(sheet); break;
        case skLabs: ReadLabs(sheet); break;
        // This sheet holds two lists in one, told apart by the letter in column 3: "A" or nothing
        // for analysis methods, "S" or "P" for sample types. It is therefore read twice.
        case skMethods:
            ReadAnalyMethods(sheet);
            ReadSampleTypes(sheet);
            break;
        case skReasons: ReadSamplingReasons(sheet); break;
        default: break;
        }
    }
    // Recorded after the last sheet, so an exception in a reader leaves the file unrecorded and
    // the next request reads it again.
    FRelationFile = filename;
    FRelationFileTime = time;
    FRelationFileSize = size;
    return true;
}

// Empties parameters, wells, units and specials; the other tables keep their rows until the next
// load. The file is forgotten as well, since LoadRelationFile would otherwise return early for the
// same workbook and leave these tables empty.
void TSampleImportExport::Clear()
{
    EmptyTable(FParameterTable);
    EmptyTable(FWellTable);
    EmptyTable(FUnitTable);
    EmptyTable(FSpecialTable);
    FRelationFile.clear();
    FRelationFileTime = QDateTime();
    FRelationFileSize = -1;
}

void TSampleImportExport::AddWell(const QString& wnr1)
{
    // The well is mapped to itself with index 1, so it is found by its first number. There is no
    // search for an existing row, so a second call with the same name adds a second row.
    if (!EnsureOpen(FWellTable))
        return;
    FWellTable->Append();
    SetS(FWellTable, "SrcWellName", wnr1);
    SetS(FWellTable, "DstWellName", wnr1);
    SetI(FWellTable, "DstWellIndex", 1);
    FWellTable->Post();
}

// ---------------------------------------------------------------------------
// sheet readers

void TSampleImportExport::ReadWells(const TXlsSheet& sheet)
{
    TMemTableEh* t = FWellTable;
    if (!EnsureOpen(t))
        return;
    // Reading starts at row 1, so row 0 is not taken as data; the last row is included. The other
    // sheet readers do the same.
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        const QString ext = CellText(sheet, 0, r);
        const QString dst = CellText(sheet, 1, r);
        // Two empty names end the list, so rows below such a gap are not read. A row with just one
        // name is skipped and reading goes on.
        if (ext.isEmpty() && dst.isEmpty())
            break;
        if (ext.isEmpty() || dst.isEmpty())
            continue;
        int index = 0;
        // A missing, unreadable or out-of-range index becomes 1: "3" stays 3, while "", "x" and
        // "7" give 1.
        if (!TryStrToInt(CellText(sheet, 2, r), index) || index < 1 || index > 3)
            index = 1;
        // The pair of names is the key. Several external names for one well get rows of their own,
        // and a repeated pair updates the index of the existing row.
        EditOrAppend(t, QStringLiteral("SrcWellName;DstWellName"), {ext, dst}, "DstWellName", dst);
        SetS(t, "SrcWellName", ext);
        SetI(t, "DstWellIndex", index);
        t->Post();
    }
}

void TSampleImportExport::ReadParameters(const TXlsSheet& sheet)
{
    TMemTableEh* t = FParameterTable;
    if (!EnsureOpen(t))
        return;
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        // The columns count from 0: group, external name, internal name, unit, method, then in one
        // layout temperature and decimal places. The group is not stored; it tells a row with a
        // group but no name, which is skipped, from the empty row that ends the list.
        const QString group = CellText(sheet, 0, r);
        const QString ext = CellText(sheet, 1, r);
        if (group.isEmpty() && ext.isEmpty())
            break;
        if (ext.isEmpty())
            continue;
        QString dst = CellText(sheet, 2, r);
        // One leading "$" is dropped: "$pH" becomes "pH".
        if (dst.startsWith(u'$'))
            dst.remove(0, 1);
        // Without an internal name, or with a lone "$", the external name stands for both sides.
        if (dst.isEmpty())
            dst = ext;
        const QString unit = CellText(sheet, 3, r);
        const QString method = CellText(sheet, 4, r);
        // This decides between two kinds of rows. "Datum/Zeit" is the default caption of
        // MessDatum, so the row becomes a sample field; a name that is no caption gives an empty
        // field and is handled as a measured parameter below.
        const QString field = GetFieldNameFromCaption(dst);
        if (!field.isEmpty()) {
            // A sample field named by its caption.
            if (FindRow(t, QStringLiteral("SrcParamName;DstFieldName"), {ext, field})) {
                t->Edit();
                // An empty method cell leaves the stored method alone, while the unit further down
                // is overwritten even by an empty cell.
                if (!method.isEmpty())
                    SetS(t, "SrcMethodName", method);
            } else {
                t->Append();
                SetS(t, "DstFieldName", field);
                SetS(t, "SrcMethodName", method);
            }
            SetS(t, "SrcParamName", ext);
            SetS(t, "DstParamName", dst);
            SetS(t, "SrcUnitName", unit);
            // Remembers the sheet row, so that SaveModifiedMethods can write a changed method back
            // to the same line. If the same mapping occurs twice, the later row is the one
            // remembered.
            SetI(t, "Row", r);
            t->Post();
            continue;
        }
        // Searched by both names: an external name that differs from the internal one gets its own
        // row beside the identity row, while a sheet row with equal names updates the identity
        // row.
        if (FindRow(t, QStringLiteral("SrcParamName;DstParamName"), {ext, dst})) {
            t->Edit();
            if (!method.isEmpty())
                SetS(t, "SrcMethodName", method);
        } else {
            t->Append();
            SetS(t, "DstParamName", dst);
            SetS(t, "DstFieldName", QString());
            SetS(t, "SrcMethodName", method);
        }
        SetS(t, "SrcParamName", ext);
        SetS(t, "SrcUnitName", unit);
        SetI(t, "DstFieldIndex", -1);
        SetI(t, "Row", r);
        // In the layout without temperature and decimals the row is finished here. It has to be
        // posted before going on, and columns 5 and 6 are not read.
        if (!FSheetLayout.ParamTemperatureAndDecimals) {
            t->Post();
            continue;
        }
        const QString temperature = CellText(sheet, 5, r);
        if (!temperature.isEmpty()) {
            // A text that is no number leaves the field as it was. In a new row it stays null,
            // which ExternalParamDataFromInternalName reports as 0.
            double value = 0;
            if (TryStrToFloat(NormalizeDecimalText(temperature), value))
                t->FieldByName(QStringLiteral("SrcTemperature"))->SetAsFloat(value);
        }
        const QString decimals = CellText(sheet, 6, r);
        if (!decimals.isEmpty()) {
            // A cell with something other than an integer counts as 5 places, the number the
            // lookup also gives for an unknown parameter. An empty cell does not touch the field.
            int value = 0;
            if (!TryStrToInt(decimals, value))
                value = 5;
            SetI(t, "SrcDecimalPlaces", value);
        }
        t->Post();
    }
}

void TSampleImportExport::ReadUnits(const TXlsSheet& sheet)
{
    TMemTableEh* t = FUnitTable;
    if (!EnsureOpen(t))
        return;
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        const QString ext = CellText(sheet, 0, r);
        const QString dst = CellText(sheet, 1, r);
        // Here an empty external name ends the list even when an internal one stands beside it,
        // unlike in ReadWells, where both have to be empty.
        if (ext.isEmpty())
            break;
        if (dst.isEmpty())
            continue;
        EditOrAppend(t, QStringLiteral("SrcUnit;DstUnit"), {ext, dst}, "DstUnit", dst);
        SetS(t, "SrcUnit", ext);
        t->Post();
    }
}

void TSampleImportExport::ReadSpecials(const TXlsSheet& sheet)
{
    TMemTableEh* t = FSpecialTable;
    if (!EnsureOpen(t))
        return;
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        const QString ext = CellText(sheet, 0, r);
        int id = 0;
        // The list ends at the first row without a text or without a nonzero integer in column 2;
        // a cell with "x" or "0" there stops the reading, and later rows are not looked at.
        if (ext.isEmpty() || !TryStrToInt(CellText(sheet, 2, r), id) || id == 0)
            break;
        // Rows are added without a search. If a text occurs twice, InternalSpecialValue answers
        // with the first row found.
        t->Append();
        SetS(t, "SrcText", ext);
        SetI(t, "DstID", id);
        t->Post();
    }
}

void TSampleImportExport::ReadOrganoleptik(const TXlsSheet& sheet)
{
    TMemTableEh* t = FOrganoleptikTable;
    if (!EnsureOpen(t))
        return;
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        const QString kind = CellText(sheet, 0, r);
        if (kind.isEmpty())
            break;
        const QString ext = CellText(sheet, 1, r);
        const QString dst = CellText(sheet, 2, r);
        if (ext.isEmpty() || dst.isEmpty())
            continue;
        // Only terms the database knows (its identity rows) take a mapping.
        if (!FindRow(t, QStringLiteral("TableName;DstName"), {OrganoleptikTableOfKind(kind), dst}))
            continue;
        // The external name replaces the one in the term's row, so a term has one external name.
        // If "hell" and then "clear" are both mapped to "klar", "clear" remains.
        t->Edit();
        SetS(t, "SrcName", ext);
        t->Post();
    }
}

void TSampleImportExport::ReadLabs(const TXlsSheet& sheet)
{
    TMemTableEh* t = FLabTable;
    if (!EnsureOpen(t))
        return;
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        const QString ext = CellText(sheet, 0, r);
        const QString dst = CellText(sheet, 1, r);
        if (ext.isEmpty() && dst.isEmpty())
            break;
        if (ext.isEmpty() || dst.isEmpty())
            continue;
        // Searched by the internal name alone, so a laboratory holds one external name: the sheet
        // overwrites the identity row, and a later sheet row for the same laboratory overwrites an
        // earlier one.
        EditOrAppend(t, QStringLiteral("DstName"), {dst}, "DstName", dst);
        SetS(t, "SrcName", ext);
        t->Post();
    }
}

void TSampleImportExport::ReadAnalyMethods(const TXlsSheet& sheet)
{
    TMemTableEh* t = FAnalyMethodTable;
    if (!EnsureOpen(t))
        return;
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        const QString ext = CellText(sheet, 1, r);
        if (ext.isEmpty())
            break;
        const QString dst = CellText(sheet, 2, r);
        QString type = CellText(sheet, 3, r);
        // A missing type counts as an analysis method. ReadSampleTypes has no such default, so a
        // row without a letter is taken by one of the two readers and not by both.
        if (type.isEmpty())
            type = QStringLiteral("A");
        if (type != QLatin1String("A"))
            continue;
        // A pair that is already there is left untouched, which preserves the DstID an identity
        // row took from the database.
        if (FindRow(t, QStringLiteral("SrcAnalyMethod;DstAnalyMethod"), {ext, dst}))
            continue;
        t->Append();
        SetS(t, "SrcAnalyMethod", ext);
        SetS(t, "DstAnalyMethod", dst);
        // The sheet carries no database ID, so mappings added from it get 0.
        SetI(t, "DstID", 0);
        t->Post();
    }
}

void TSampleImportExport::ReadSampleTypes(const TXlsSheet& sheet)
{
    TMemTableEh* t = FSampleTypeTable;
    if (!EnsureOpen(t))
        return;
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        const QString ext = CellText(sheet, 1, r);
        if (ext.isEmpty())
            break;
        const QString dst = CellText(sheet, 2, r);
        const QString type = CellText(sheet, 3, r);
        // The letters are compared exactly; "s" is skipped, as are the "A" rows that
        // ReadAnalyMethods takes.
        if (type != QLatin1String("S") && type != QLatin1String("P"))
            continue;
        // As with the laboratories, the internal name is the key, and the last external name given
        // for a sample type stays.
        EditOrAppend(t, QStringLiteral("DstSampleType"), {dst}, "DstSampleType", dst);
        SetS(t, "SrcSampleType", ext);
        t->Post();
    }
}

void TSampleImportExport::ReadSamplingReasons(const TXlsSheet& sheet)
{
    TMemTableEh* t = FSamplingReasonTable;
    if (!EnsureOpen(t))
        return;
    // The layout sets the column of the external reason, and the internal one stands directly to
    // its right: with 1 the two are read from columns 1 and 2.
    const int srcCol = FSheetLayout.ReasonSourceColumn;
    for (int r = 1; r <= sheet.LastRow(); ++r) {
        const QString ext = CellText(sheet, srcCol, r);
        if (ext.isEmpty())
            break;
        const QString dst = CellText(sheet, srcCol + 1, r);
        // A reason known from the database keeps its ID; one that comes from the sheet alone gets
        // 0.
        if (EditOrAppend(t, QStringLiteral("DstSamplingReason"), {dst}, "DstSamplingReason", dst))
            SetI(t, "DstID", 0);
        SetS(t, "SrcSamplingReason", ext);
        t->Post();
    }
}

// ---------------------------------------------------------------------------
// lookups

QString TSampleImportExport::InternalParamName(const QString& sp)
{
    // The pattern of the lookups below: the Internal ones search the source column and return the
    // target, the External ones go the other way. An unknown name gives an empty text.
    return Lookup(FParameterTable, QStringLiteral("SrcParamName"), {sp}, "DstParamName");
}

QString TSampleImportExport::ExternalParamName(const QString& sp)
{
    return Lookup(FParameterTable, QStringLiteral("DstParamName"), {sp}, "SrcParamName");
}

void TSampleImportExport::ExternalParamDataFromInternalName(const QString& param_int, QString& param_ex,
                                                            QString& stdunit_ex, QString& method_ex)
{
    // The results are cleared for an unknown parameter, so the caller does not go on with values
    // left from an earlier call.
    if (!FindRow(FParameterTable, QStringLiteral("DstParamName"), {param_int})) {
        param_ex.clear();
        stdunit_ex.clear();
        method_ex.clear();
        return;
    }
    param_ex = Str(FParameterTable, "SrcParamName");
    stdunit_ex = Str(FParameterTable, "SrcUnitName");
    method_ex = Str(FParameterTable, "SrcMethodName");
}

void TSampleImportExport::ExternalParamDataFromInternalName(const QString& param_int, QString& param_ex,
                                                            QString& stdunit_ex, QString& method_ex,
                                                            double& temp_ex, int& dec_places)
{
    // The first overload does not report whether it found a row, so the search is repeated here to
    // be certain before the two numbers are read.
    ExternalParamDataFromInternalName(param_int, param_ex, stdunit_ex, method_ex);
    if (!FindRow(FParameterTable, QStringLiteral("DstParamName"), {param_int})) {
        temp_ex = 0;
        dec_places = 5;
        return;
    }
    TField* temp = FParameterTable->FieldByName(QStringLiteral("SrcTemperature"));
    temp_ex = temp->IsNull() ? 0.0 : temp->AsFloat();
    TField* dec = FParameterTable->FieldByName(QStringLiteral("SrcDecimalPlaces"));
    // A known parameter without a value gives 0 places, an unknown one 5 as set above; the two
    // cases differ on purpose of the result, not of the search.
    dec_places = dec->IsNull() ? 0 : dec->AsInteger();
}

QString TSampleImportExport::InternalUnitName(const QString& su)
{
    // An empty unit is answered with "-" without a search, whereas a unit missing from the table
    // gives an empty text.
    if (su.isEmpty())
        return QStringLiteral("-");
    return Lookup(FUnitTable, QStringLiteral("SrcUnit"), {su}, "DstUnit");
}

QString TSampleImportExport::ExternalUnitName(const QString& du)
{
    return Lookup(FUnitTable, QStringLiteral("DstUnit"), {du}, "SrcUnit");
}

QString TSampleImportExport::InternalLabName(const QString& ln)
{
    return Lookup(FLabTable, QStringLiteral("SrcName"), {ln}, "DstName");
}

QString TSampleImportExport::ExternalLabName(const QString& ln)
{
    return Lookup(FLabTable, QStringLiteral("DstName"), {ln}, "SrcName");
}

QString TSampleImportExport::InternalAnalyMethodName(const QString& smeth)
{
    return Lookup(FAnalyMethodTable, QStringLiteral("SrcAnalyMethod"), {smeth}, "DstAnalyMethod");
}

QString TSampleImportExport::ExternalAnalyMethodName(const QString& smeth)
{
    return Lookup(FAnalyMethodTable, QStringLiteral("DstAnalyMethod"), {smeth}, "SrcAnalyMethod");
}

QString TSampleImportExport::InternalSampleTypeName(const QString& sname)
{
    return Lookup(FSampleTypeTable, QStringLiteral("SrcSampleType"), {sname}, "DstSampleType");
}

QString TSampleImportExport::ExternalSampleTypeName(const QString& sname)
{
    return Lookup(FSampleTypeTable, QStringLiteral("DstSampleType"), {sname}, "SrcSampleType");
}

QString TSampleImportExport::InternalSamplingReasonName(const QString& sreas)
{
    return Lookup(FSamplingReasonTable, QStringLiteral("SrcSamplingReason"), {sreas}, "DstSamplingReason");
}

QString TSampleImportExport::ExternalSamplingReasonName(const QString& sreas)
{
    // The explicit false makes this search respect upper and lower case, so a reason has to be
    // spelled exactly as in the table.
    return Lookup(FSamplingReasonTable, QStringLiteral("DstSamplingReason"), {sreas}, "SrcSamplingReason", false);
}

// st is the catalog's table name, such as "AQX_Taste", and not the kind word used in a workbook.
// It is needed because the same term may occur in several catalogs.
QString TSampleImportExport::InternalOrganoleptikName(const QString& st, const QString& sp)
{
    return Lookup(FOrganoleptikTable, QStringLiteral("TableName;SrcName"), {st, sp}, "DstName");
}

QString TSampleImportExport::ExternalOrganoleptikName(const QString& st, const QString& sp)
{
    return Lookup(FOrganoleptikTable, QStringLiteral("TableName;DstName"), {st, sp}, "SrcName");
}

int TSampleImportExport::InternalSpecialValue(const QString& sv)
{
    // -1 reports an unknown text. An ID of 0 does not come from a sheet, since ReadSpecials stops
    // at it.
    if (!FindRow(FSpecialTable, QStringLiteral("SrcText"), {sv}))
        return -1;
    return FSpecialTable->FieldByName(QStringLiteral("DstID"))->AsInteger();
}

QString TSampleImportExport::ExternalSpecialValue(int did)
{
    return Lookup(FSpecialTable, QStringLiteral("DstID"), {did}, "SrcText");
}

bool TSampleImportExport::GetInternalWellName(QString& w_nr, int& w_ix)
{
    // w_nr is input and output: on success it is replaced by the internal name, and w_ix says
    // which well number that is. On failure both keep the values they came with.
    if (!FindRow(FWellTable, QStringLiteral("SrcWellName"), {w_nr}))
        return false;
    w_nr = Str(FWellTable, "DstWellName");
    w_ix = FWellTable->FieldByName(QStringLiteral("DstWellIndex"))->AsInteger();
    return true;
}

QString TSampleImportExport::GetExternalWellName(const QString& w_nr1, const QString& w_nr2, const QString& w_nr3)
{
    const QString numbers[3] = {w_nr1, w_nr2, w_nr3};
    // The numbers are tried in the order of the arguments, and the first one with a mapping wins.
    for (int i = 0; i < 3; ++i) {
        // An empty number names no well; searching it could only hit a row of
        // another well whose number in that column is empty as well.
        if (numbers[i].isEmpty())
            continue;
        // The index is searched along with the name. If "12" is passed as the second number, it
        // finds a row with index 2 and not a well whose first number happens to be "12".
        if (FindRow(FWellTable, QStringLiteral("DstWellName;DstWellIndex"), {numbers[i], i + 1}))
            return Str(FWellTable, "SrcWellName");
    }
    return QString();
}

QString TSampleImportExport::GetCaptionFromFieldName(const QString& fn) const
{
    const QString key = fn.toLower();
    // Case is ignored and the first entry in list order wins. An unknown field gives "?", so the
    // result is not empty for lack of a match.
    for (const TFieldAndCaption& fc : FFieldsAndCaptions)
        if (fc.FieldName.toLower() == key)
            return Trim(fc.FieldCaption);
    return QStringLiteral("?");
}

// The empty answer for an unknown caption is what ReadParameters relies on to recognise a measured
// parameter. Captions changed by SetFieldCaption count here, so they also change how a sheet is
// read.
QString TSampleImportExport::GetFieldNameFromCaption(const QString& cap) const
{
    const QString key = cap.toLower();
    for (const TFieldAndCaption& fc : FFieldsAndCaptions)
        if (fc.FieldCaption.toLower() == key)
            return Trim(fc.FieldName);
    return QString();
}

// The number returned is the list position, the same one that AddSampleFieldRows stores as
// DstFieldIndex.
int TSampleImportExport::GetFieldIndexFromCaption(const QString& cap) const
{
    const QString key = cap.toLower();
    for (int i = 0; i < FieldCaptionCount; ++i)
        if (FFieldsAndCaptions[size_t(i)].FieldCaption.toLower() == key)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------
// operations no dialog uses

int TSampleImportExport::ParamFieldIndex(const QString& sp)
{
    // -2 says that there is no row for the name, to keep it apart from the -1 stored for measured
    // parameters.
    if (!FindRow(FParameterTable, QStringLiteral("SrcParamName"), {sp}))
        return -2;
    return FParameterTable->FieldByName(QStringLiteral("DstFieldIndex"))->AsInteger();
}

QString TSampleImportExport::CaptionFromFieldIndex(int ix)
{
    if (!FParameterTable || !FParameterTable->Active() || FParameterTable->IsEmpty())
        return QString();
    FindRow(FParameterTable, QStringLiteral("DstFieldIndex"), {ix});
    return Str(FParameterTable, "SrcParamName");
}

int TSampleImportExport::GetDepthZoneID(const QString& zone) const
{
    // The ID is ten times the position in the zone list: the first zone gives 0, the third 20. A
    // name that is not in the list gives -1.
    const int i = FDepthZones.indexOf(zone);
    return i < 0 ? -1 : i * 10;
}

QString TSampleImportExport::InternalAnalyMethodNameFromID(int meth_id)
{
    return Lookup(FAnalyMethodTable, QStringLiteral("DstID"), {meth_id}, "DstAnalyMethod");
}

QString TSampleImportExport::InternalSamplingReasonNameFromID(int reas_id)
{
    return Lookup(FSamplingReasonTable, QStringLiteral("DstID"), {reas_id}, "SrcSamplingReason");
}

void TSampleImportExport::UpdateMethod(const QString& extparam, const QString& extmethod)
{
    if (!FindRow(FParameterTable, QStringLiteral("SrcParamName"), {extparam}))
        return;
    // An unchanged method is not marked, so SaveModifiedMethods does not rewrite the workbook for
    // it.
    if (Str(FParameterTable, "SrcMethodName") == extmethod)
        return;
    FParameterTable->Edit();
    SetS(FParameterTable, "SrcMethodName", extmethod);
    // The "+" is the mark SaveModifiedMethods searches for; without it the new method would stay
    // in memory.
    SetS(FParameterTable, "Modified", QStringLiteral("+"));
    FParameterTable->Post();
}

// Loads the relation workbook again, writes the marked methods into its parameters sheet and
// returns the name of the file written. An empty result means that nothing was saved: no workbook
// is loaded, it has no parameters sheet, or no marked row belongs to it.
QString TSampleImportExport::SaveModifiedMethods(TRunMessages* messages)
{
    if (FRelationFile.isEmpty() || !FParameterTable || !FParameterTable->Active())
        return QString();
    TXlsWorkbook book;
    book.LoadFromFile(FRelationFile);
    // The methods belong into the parameters sheet, wherever it stands in the workbook.
    TXlsSheet* sheet = nullptr;
    for (int i = 0; i < book.Count() && !sheet; ++i)
        if (SheetKindOf(book.Sheet(i).Name()) == skParameters)
            sheet = &book.Sheet(i);
    if (!sheet)
        return QString();
    int written = 0;
    // This walk moves the table's cursor to the end, so a row found earlier is no longer current
    // afterwards.
    for (FParameterTable->First(); !FParameterTable->Eof(); FParameterTable->Next()) {
        if (Str(FParameterTable, "Modified") != QLatin1String("+"))
            continue;
        TField* row = FParameterTable->FieldByName(QStringLiteral("Row"));
        if (row->IsNull() || row->AsInteger() < 1)
            continue; // identity rows have no place in the workbook
        // Column 4 is where ReadParameters takes the method from, and Row is the sheet row it
        // noted there, so the text returns to the cell it was read from.
        sheet->SetAsString(4, row->AsInteger(), Str(FParameterTable, "SrcMethodName"));
        sheet->ClearCell(5, row->AsInteger());
        ++written;
    }
    // With nothing written the file is left alone, and its time stays as it was.
    if (written == 0)
        return QString();
    // The name is kept because SaveToFile may answer with another one, and FSavedAs needs the old
    // name as key so that LoadRelationFile can lead later requests to the new file.
    const QString read = FRelationFile;
    const QString saved = book.SaveToFile(read);
    if (saved != read) {
        // The tables hold what the saved file holds: it counts as read.
        FSavedAs.insert(read, saved);
        const QFileInfo info(saved);
        FRelationFile = saved;
        FRelationFileTime = info.lastModified();
        FRelationFileSize = info.size();
    }
    // The messages are optional; with a null pointer the methods are saved without a report.
    if (messages) {
        if (saved == read)
            messages->Add(TRunMessages::HintPrefix()
                          + Format(QStringLiteral("Die geänderten Analyseverfahren wurden in der Zuordnungsdatei \"%s\" "
                                                  "gespeichert"),
                                   {QDir::toNativeSeparators(saved)}));
        else
            messages->Add(TRunMessages::HintPrefix()
                          + Format(QStringLiteral("Die geänderten Analyseverfahren wurden nicht in \"%s\", sondern in "
                                                  "der neuen Zuordnungsdatei \"%s\" gespeichert; bitte künftig diese "
                                                  "Datei als Zuordnungsdatei wählen"),
                                   {QDir::toNativeSeparators(read), QDir::toNativeSeparators(saved)}));
    }
    return saved;
}

void TSampleImportExport::SetFieldCaption(int field_id, const QString& cap)
{
    // A number outside the list is ignored. Rows already in the parameter table keep the old
    // caption until the next load.
    if (field_id >= 0 && field_id < FieldCaptionCount)
        FFieldsAndCaptions[size_t(field_id)].FieldCaption = cap;
}

void TSampleImportExport::SetFilename(const QString& value)
{
    FFilename = value;
    // The type follows from the text after the last dot, in any case: "a.b.XLS" is ftExcel97.
    // Other endings, or none, count as ftExcel2007. The file itself is not opened here.
    const QString ext = QFileInfo(value).suffix().toLower();
    if (ext == QLatin1String("csv"))
        FFileType = ftCSV;
    else if (ext == QLatin1String("xls"))
        FFileType = ftExcel97;
    else
        FFileType = ftExcel2007;
}
