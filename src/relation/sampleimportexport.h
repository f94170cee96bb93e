#pragma once
// The relation engine: maps the texts of an agency's exchange format (well
// numbers, parameter names, units, laboratories, analysis methods, sample
// types, sampling reasons, organoleptic terms, special-value markers) to the
// project database's own values and back. It keeps nine in-memory relation
// tables (the tables of DM_MemTbl_RelationFiles, handed over by the data
// module), fills them as identity tables from the project database or from a
// relation workbook ("Zuordnungsdatei", .xls or .xlsx), and answers lookups.
//
// Lookups compare keys without regard to letter case and take the first
// matching row in the order rows were added; the one exception is
// ExternalSamplingReasonName, which compares with letter case. A lookup on a
// table that is not set or not loaded answers as on a miss; no lookup raises
// for a missing key. Lookups move the current row of the table they search.
//
// Relation workbook: every sheet name, upper-cased, must be one of
//   WELLS / GWMS, PARAMETERS / PARAMETER, UNITS / EINHEITEN,
//   SPECIALS / BEZEICHNUNGEN, ------- / ORGANOLEPTIK, LABS / LABORE,
//   METHODS / VERFAHREN (analysis methods and sample types),
//   REASONS / PROBENAHMEANLÄSSE;
// a workbook with any other sheet is rejected with the error box "Die Datei
// \"%s\" ist keine gültige Zuordnungsdatei" and nothing is read. Row 0 of a
// sheet is its header; columns are read by position, every cell as trimmed
// text.
//
// Remembering the workbook: RelationFile names the workbook whose rows the
// tables hold. It is stored only after the workbook was read successfully,
// together with the file's modification time and size; a later
// LoadRelationFile with the same name keeps the tables only while the file is
// unchanged. Every identity load (LoadRelation) forgets it.

#include "platform/rtl/sysutils.h"
#include "relation/dm_memtbl_relationfiles.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

class TADOConnection;
class TBetterADODataSet;
class TMemTableEh;
class TRunMessages;
class TXlsSheet;
class TXlsWorkbook;

// The relation tables.
enum TRelationKind {
    rkWells, rkParameters, rkUnits, rkSpecials, rkOrganoleptik, rkLabs, rkAnalyMethods, rkSampleTypes,
    rkSamplingReasons
};

// How a well is identified: 0 first well number (KennNr), 1 second well
// number (KennNr2), 2 designation (Bezeichnung). The wells table's
// DstWellIndex, WellNo and GetInternalWellName use the same choice plus one.
using TWellIdentKind = int;

// One entry of the caption table of sample fields.
struct TFieldAndCaption {
    QString FieldName;
    QString FieldCaption;
};

// The file type the Filename property derives from an extension.
enum TFileType { ftCSV, ftExcel97, ftExcel2007 };

// How the sheets of a relation workbook are laid out; the defaults are the
// engine's own layout. The product's full sample class reads a parameters
// sheet of five columns and its sampling reasons one column further right.
struct TRelationSheetLayout {
    // Parameters sheet: column 5 reference temperature, column 6 decimal places.
    bool ParamTemperatureAndDecimals = true;
    // Sampling-reason sheet: the column of the agency reason; the database
    // reason stands in the next one.
    int ReasonSourceColumn = 0;
};

class TSampleImportExport {
public:
    static constexpr int FieldCaptionCount = 32;

    TSampleImportExport();
    // withTablesModule false: never creates the relation tables' data module
    // (for an engine working on tables that its owner hands over).
    explicit TSampleImportExport(bool withTablesModule);
    ~TSampleImportExport();
    TSampleImportExport(const TSampleImportExport&) = delete;
    TSampleImportExport& operator=(const TSampleImportExport&) = delete;

    // --- wiring ---------------------------------------------------------------
    // The spreadsheet object workbooks are read through (the data module's).
    TXlsWorkbook* ExcelRW() const { return xlsRW; }
    void SetExcelRW(TXlsWorkbook* value) { xlsRW = value; }
    TMemTableEh* ParameterTable() const { return FParameterTable; }
    void SetParameterTable(TMemTableEh* value) { FParameterTable = value; }
    TMemTableEh* WellTable() const { return FWellTable; }
    void SetWellTable(TMemTableEh* value) { FWellTable = value; }
    TMemTableEh* UnitTable() const { return FUnitTable; }
    void SetUnitTable(TMemTableEh* value) { FUnitTable = value; }
    TMemTableEh* SpecialTable() const { return FSpecialTable; }
    void SetSpecialTable(TMemTableEh* value) { FSpecialTable = value; }
    TMemTableEh* OrganoleptikTable() const { return FOrganoleptikTable; }
    void SetOrganoleptikTable(TMemTableEh* value) { FOrganoleptikTable = value; }
    TMemTableEh* LabTable() const { return FLabTable; }
    void SetLabTable(TMemTableEh* value) { FLabTable = value; }
    TMemTableEh* AnalyMethodTable() const { return FAnalyMethodTable; }
    void SetAnalyMethodTable(TMemTableEh* value) { FAnalyMethodTable = value; }
    TMemTableEh* SampleTypeTable() const { return FSampleTypeTable; }
    void SetSampleTypeTable(TMemTableEh* value) { FSampleTypeTable = value; }
    TMemTableEh* SamplingReasonTable() const { return FSamplingReasonTable; }
    void SetSamplingReasonTable(TMemTableEh* value) { FSamplingReasonTable = value; }
    // The table of a kind (nullptr when not set).
    TMemTableEh* Table(TRelationKind kind) const;

    // The project connection; setting it prepares the engine's datasets on it.
    TADOConnection* Connection() const { return FCon; }
    void SetConnection(TADOConnection* value);

    // --- settings (changed by the dialogs, never reset by the engine) ----------
    // Fill identity rows from the database (default true).
    bool LoadDefaults() const { return FLoadDef; }
    void SetLoadDefaults(bool value) { FLoadDef = value; }
    // The well number of identity well rows: 1 KennNr (default), 2 KennNr2,
    // 3 Bezeichnung; any other value gives empty well names.
    int WellNo() const { return FWellNo; }
    void SetWellNo(int value) { FWellNo = quint8(value); }
    // The standard-unit column of identity parameter rows: 0 and 1
    // StandardEinheit (default 0), 2 StandardUnitSoil, 3 StandardUnitEluat,
    // 4 StandardUnitAir; any other value leaves the unit empty.
    int Medium() const { return FMedium; }
    void SetMedium(int value) { FMedium = quint8(value); }
    // The AQX_Paramet column that names a parameter in identity rows
    // (default "ParameterKuerzel").
    QString ParamIdentField() const { return FParamIdentField; }
    void SetParamIdentField(const QString& value) { FParamIdentField = value; }
    // The workbook whose rows the tables hold; empty when they hold identity rows.
    QString RelationFile() const { return FRelationFile; }
    // The caption table: 32 sample fields with their German captions.
    const std::array<TFieldAndCaption, FieldCaptionCount>& FieldsAndCaptions() const { return FFieldsAndCaptions; }

    // --- loading ------------------------------------------------------------------
    // Empties the tables and refills them with identity rows from the database
    // (organoleptic terms always; laboratories, methods, sample types, reasons,
    // parameters, wells and units only with LoadDefaults). This is the
    // workbook-less road: it switches LoadDefaults back on first and forgets
    // the last workbook. True (also when the well table is not set).
    bool LoadRelation();
    // Reads a relation workbook. An empty name runs LoadRelation and answers
    // false. The workbook named last is not read again while the file is
    // unchanged (answer true, tables kept). A rejected workbook answers false
    // after the error box, with the tables emptied (identity rows as
    // LoadDefaults says); a file the spreadsheet layer cannot read raises its
    // EInOutError. In both cases the name is not remembered.
    bool LoadRelationFile(const QString& filename);
    // Empties the parameter, well, unit and special-value tables and forgets
    // the last workbook, so the next LoadRelationFile reads it again.
    void Clear();
    // Appends an identity well row (index 1) for a first well number.
    void AddWell(const QString& wnr1);
    // Empties the tables and refills them with identity rows as LoadDefaults
    // says (without switching it on) and forgets the last workbook; the 32
    // sample-field rows of the parameter table come whatever LoadDefaults
    // says, since the sample writers find their columns through them. True.
    bool LoadIdentityRows();
    // Reads the workbook's sheets into the tables as they are, without the
    // identity load and without the test against the workbook read last; the
    // name is remembered on success. A rejected workbook gives the error box
    // and false; an unreadable file raises the spreadsheet layer's EInOutError.
    bool ReadRelationWorkbook(const QString& filename);
    // The layout the sheet readers expect.
    const TRelationSheetLayout& SheetLayout() const { return FSheetLayout; }
    void SetSheetLayout(const TRelationSheetLayout& value) { FSheetLayout = value; }

    // --- lookups ------------------------------------------------------------------
    // Internal parameter name (short name or sample-field caption) of an
    // agency parameter name; empty on a miss.
    QString InternalParamName(const QString& sp);
    // Agency parameter name of an internal name; empty on a miss.
    QString ExternalParamName(const QString& sp);
    // Agency name, unit and method of an internal parameter name; all three
    // emptied on a miss.
    void ExternalParamDataFromInternalName(const QString& param_int, QString& param_ex, QString& stdunit_ex,
                                           QString& method_ex);
    // The same plus reference temperature and decimal places. On a miss the
    // texts are emptied, temp_ex 0 and dec_places 5; a row without
    // temperature gives 0, without decimal places 0.
    void ExternalParamDataFromInternalName(const QString& param_int, QString& param_ex, QString& stdunit_ex,
                                           QString& method_ex, double& temp_ex, int& dec_places);
    // Database unit of an agency unit; "-" for an empty unit, empty on a miss.
    QString InternalUnitName(const QString& su);
    // Agency unit of a database unit; empty on a miss.
    QString ExternalUnitName(const QString& du);
    // Database laboratory of an agency laboratory; empty on a miss.
    QString InternalLabName(const QString& ln);
    // Agency laboratory of a database laboratory; empty on a miss.
    QString ExternalLabName(const QString& ln);
    // Database analysis method of an agency method; empty on a miss.
    QString InternalAnalyMethodName(const QString& smeth);
    // Agency method of a database analysis method; empty on a miss.
    QString ExternalAnalyMethodName(const QString& smeth);
    // Database sample type of an agency sample type; empty on a miss.
    QString InternalSampleTypeName(const QString& sname);
    // Agency sample type of a database sample type; empty on a miss.
    QString ExternalSampleTypeName(const QString& sname);
    // Database sampling reason of an agency reason; empty on a miss.
    QString InternalSamplingReasonName(const QString& sreas);
    // Agency reason of a database sampling reason, compared WITH letter case;
    // empty on a miss.
    QString ExternalSamplingReasonName(const QString& sreas);
    // Database term of an agency organoleptic term in a catalog table
    // (AQX_SampleColor, ...); empty on a miss.
    QString InternalOrganoleptikName(const QString& st, const QString& sp);
    // Agency term of a database organoleptic term; empty on a miss.
    QString ExternalOrganoleptikName(const QString& st, const QString& sp);
    // Special-value ID of an agency marker ("<NG"); -1 on a miss.
    int InternalSpecialValue(const QString& sv);
    // Agency marker of a special-value ID; empty on a miss.
    QString ExternalSpecialValue(int did);
    // Replaces an agency well name by the database's well text and sets the
    // index of the column it belongs to (1 KennNr, 2 KennNr2, 3 Bezeichnung).
    // False on a miss, w_nr and w_ix unchanged.
    bool GetInternalWellName(QString& w_nr, int& w_ix);
    // Agency well name of a well given by its KennNr, KennNr2 and Bezeichnung:
    // the first row naming it by KennNr, else by KennNr2, else by Bezeichnung
    // (an empty number is not searched); empty on a miss.
    QString GetExternalWellName(const QString& w_nr1, const QString& w_nr2, const QString& w_nr3);
    // Caption of a sample field (letter case ignored); "?" on a miss.
    QString GetCaptionFromFieldName(const QString& fn) const;
    // Sample field of a caption (letter case ignored); empty on a miss.
    QString GetFieldNameFromCaption(const QString& cap) const;
    // Index 0 to 31 of a caption (letter case ignored); -1 on a miss.
    int GetFieldIndexFromCaption(const QString& cap) const;

    // --- operations no dialog uses ----------------------------------------------
    // DstFieldIndex of an agency parameter name (a row without one gives 0);
    // -2 on a miss.
    int ParamFieldIndex(const QString& sp);
    // SrcParamName of the parameter row with DstFieldIndex ix; on a miss that
    // of the current row (empty when the table is empty).
    QString CaptionFromFieldIndex(int ix);
    // Position of a depth zone in the depth-zone list times 10; -1 when
    // absent (the list is never filled).
    int GetDepthZoneID(const QString& zone) const;
    // Database method name of a method ID; empty on a miss.
    QString InternalAnalyMethodNameFromID(int meth_id);
    // Agency reason (SrcSamplingReason) of a sampling-reason ID; empty on a miss.
    QString InternalSamplingReasonNameFromID(int reas_id);
    // Stores a changed method for an agency parameter and marks the row "+".
    void UpdateMethod(const QString& extparam, const QString& extmethod);
    // Writes the methods of the rows marked "+" back into the parameters
    // sheet of the workbook RelationFile (column 4, column 5 emptied) and saves
    // it when a row was written. Workbooks are written as .xlsx only: one read
    // as .xls is saved beside it under the name with ".xlsx", which from then
    // on is RelationFile, and loading the .xls name again in this program run
    // reads the saved file. messages, when given, receives a hint naming the
    // file the changes went to. Returns that file; empty when nothing was
    // written.
    QString SaveModifiedMethods(TRunMessages* messages = nullptr);
    // Replaces the caption of entry field_id (0 to 31; others are ignored).
    void SetFieldCaption(int field_id, const QString& cap);
    void AbortExport() { FAborted = true; }
    bool Aborted() const { return FAborted; }
    // A file name; its extension sets the file type (".csv", ".xls", else xlsx).
    void SetFilename(const QString& value);
    QString Filename() const { return FFilename; }
    TFileType FileType() const { return FFileType; }

private:
    bool DoLoadRelation(bool sampleFieldsAlways = false);
    void AddIdentityRows(bool sampleFieldsAlways);
    void AddOrganoleptikRows();
    void AddLabRows();
    void AddAnalyMethodRows();
    void AddSampleTypeRows();
    void AddSamplingReasonRows();
    // The 32 sample-field rows, one per caption-table entry.
    void AddSampleFieldRows();
    // The parameter identity rows from the database.
    void AddParameterRows();
    void AddWellRows();
    void AddUnitRows();
    void OpenWorkQuery(const QString& sql);
    // The ORDER BY items of a text column for the connection's database
    // (SqlTextOrder), so the identity rows come in the same order on every
    // database; the queries add the row's ID (or its key) after it, so rows
    // of equal names come alike too.
    QString TextOrder(const QString& column) const;

    void ReadWells(const TXlsSheet& sheet);
    void ReadParameters(const TXlsSheet& sheet);
    void ReadUnits(const TXlsSheet& sheet);
    void ReadSpecials(const TXlsSheet& sheet);
    void ReadOrganoleptik(const TXlsSheet& sheet);
    void ReadLabs(const TXlsSheet& sheet);
    void ReadAnalyMethods(const TXlsSheet& sheet);
    void ReadSampleTypes(const TXlsSheet& sheet);
    void ReadSamplingReasons(const TXlsSheet& sheet);

    // Searches the first row whose fields equal the values; moves there. The
    // table answers through its look-up index, which follows the rows the
    // sheet readers append and set, so a sheet loads in one pass.
    static bool FindRow(TMemTableEh* table, const QString& fields, const QVariantList& values,
                        bool caseInsensitive = true);
    // A text field's value, Null read as empty.
    static QString Str(TMemTableEh* table, const char* field);
    // A text field of the first row whose fields equal the values; empty when there is none.
    static QString Lookup(TMemTableEh* table, const QString& fields, const QVariantList& values, const char* field,
                          bool caseInsensitive = true);
    // Edits the first row whose fields equal the values, else appends one whose
    // dstField holds dst; true when it appended.
    static bool EditOrAppend(TMemTableEh* table, const QString& fields, const QVariantList& values,
                             const char* dstField, const QString& dst);
    // Opens a table that is set and closed; false when it is not set.
    static bool EnsureOpen(TMemTableEh* table);
    static void EmptyTable(TMemTableEh* table);

    TXlsWorkbook* xlsRW = nullptr;
    TMemTableEh* FParameterTable = nullptr;
    TMemTableEh* FWellTable = nullptr;
    TMemTableEh* FUnitTable = nullptr;
    TMemTableEh* FSpecialTable = nullptr;
    TMemTableEh* FOrganoleptikTable = nullptr;
    TMemTableEh* FLabTable = nullptr;
    TMemTableEh* FAnalyMethodTable = nullptr;
    TMemTableEh* FSampleTypeTable = nullptr;
    TMemTableEh* FSamplingReasonTable = nullptr;

    TADOConnection* FCon = nullptr;
    TBetterADODataSet* FQuery = nullptr;         // the working query of the identity loads
    TBetterADODataSet* FSampleData = nullptr;    // prepared, not used by the engine
    TBetterADODataSet* FMemoData = nullptr;      // prepared, not used by the engine
    TBetterADODataSet* FReasonData = nullptr;    // prepared, not used by the engine
    TBetterADODataSet* FMaterialData = nullptr;  // prepared, not used by the engine

    bool FLoadDef = true;
    quint8 FWellNo = 1;
    quint8 FMedium = 0;
    QString FParamIdentField = QStringLiteral("ParameterKuerzel");
    QString FRelationFile;
    // Workbooks read as .xls whose changed methods were saved as .xlsx: the
    // name read, the name saved.
    QHash<QString, QString> FSavedAs;
    QDateTime FRelationFileTime; // modification time of the workbook read last
    qint64 FRelationFileSize = -1;
    std::array<TFieldAndCaption, FieldCaptionCount> FFieldsAndCaptions;
    TRelationSheetLayout FSheetLayout;
    QStringList FDepthZones;
    bool FAborted = false;
    QString FFilename;
    TFileType FFileType = ftExcel2007;
    // The tables module created here when the program had none (guarded: the
    // program may free it first).
    QPointer<TDM_MemTbl_RelationFiles> FOwnTablesModule;
};

// The process-wide relation engine.
extern TSampleImportExport* SampleImportExport;
