#pragma once
// The product's full sample import and export component: the relation tables
// and lookups of the relation engine (shared with it: this class drives a
// TSampleImportExport over the tables its owner hands over and keeps only its
// own differences), and writers of spreadsheet workbooks: sample data with
// analyses, one file per laboratory, ion ratios, water levels, level
// statistics, withdrawal rates, rate statistics and the wells' to-do lists.
//
// One instance, LandesSampleImportExport, lives from program start to exit.
// Nothing in this program configures or calls it; an owner sets the tables,
// the spreadsheet object, the connection, the datasets and the settings and
// then calls a writer.
//
// Differences from the relation engine:
//   - the methods, sample-type and sampling-reason tables (and their workbook
//     sheets and lookups) are used only with Version8;
//   - the parameters sheet has five columns (no temperature, no decimal
//     places), the sampling-reason sheet is read from columns 1 and 2;
//   - identity parameter rows always take StandardEinheit; special values get
//     identity rows from the settings' special-value texts;
//   - the relation workbook is read anew by every LoadRelation.
//
// Writers share these rules: wells come from WellListHandler in list order;
// Aborted is tested before each well and each record and an aborted run is
// neither saved nor shown; header cells are bold; a finished run with
// PreviewData and at most 5000 data rows is shown in the preview (registered
// by the dialog library) instead of being saved; otherwise the workbook is
// written to Filename, or to a name the user chooses. Workbooks are written
// as .xlsx (a name ending in ".xls" is written with ".xlsx"); the spreadsheet
// object is cleared after each writer. A writer answers true when its
// workbook was written or shown.

#include "export/common/welleventrows.h"
#include "lib/integerlist.h"
#include "platform/rtl/sysutils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class IProgress;
class TADOConnection;
class TADODataSet;
class TBetterADODataSet;
class TDataSet;
class TMemTableEh;
class TRunMessages;
class TSampleImportExport;
class TXlsSheet;
class TXlsWorkbook;
struct TFieldAndCaption;

class TLandesSampleImportExport {
public:
    static constexpr int FieldCaptionCount = 32;
    // Largest number of data rows the preview shows instead of saving.
    static constexpr int MaxPreviewRows = 5000;

    TLandesSampleImportExport();
    ~TLandesSampleImportExport();
    TLandesSampleImportExport(const TLandesSampleImportExport&) = delete;
    TLandesSampleImportExport& operator=(const TLandesSampleImportExport&) = delete;
    static void Free(TLandesSampleImportExport*& instance);

    // --- what the owner supplies (never freed here) ---------------------------
    TXlsWorkbook* ExcelRW() const { return FExcelRW; }
    void SetExcelRW(TXlsWorkbook* value);
    TMemTableEh* ParameterTable() const { return FParameterTable; }
    void SetParameterTable(TMemTableEh* value);
    TMemTableEh* WellTable() const { return FWellTable; }
    void SetWellTable(TMemTableEh* value);
    TMemTableEh* UnitTable() const { return FUnitTable; }
    void SetUnitTable(TMemTableEh* value);
    TMemTableEh* AnalyMethodTable() const { return FAnalyMethodTable; }
    void SetAnalyMethodTable(TMemTableEh* value);
    TMemTableEh* SampleTypeTable() const { return FSampleTypeTable; }
    void SetSampleTypeTable(TMemTableEh* value);
    TMemTableEh* SamplingReasonTable() const { return FSamplingReasonTable; }
    void SetSamplingReasonTable(TMemTableEh* value);
    TMemTableEh* OrganoleptikTable() const { return FOrganoleptikTable; }
    void SetOrganoleptikTable(TMemTableEh* value);
    TMemTableEh* SpecialTable() const { return FSpecialTable; }
    void SetSpecialTable(TMemTableEh* value);
    TMemTableEh* LabTable() const { return FLabTable; }
    void SetLabTable(TMemTableEh* value);
    TADOConnection* Connection() const { return FConnection; }
    void SetConnection(TADOConnection* value);
    // Progress of the records of the current well and of the wells.
    IProgress* ProgressData() const { return FProgressData; }
    void SetProgressData(IProgress* value) { FProgressData = value; }
    IProgress* ProgressWell() const { return FProgressWell; }
    void SetProgressWell(IProgress* value) { FProgressWell = value; }
    // The datasets of the level and rate writers; those with a parameter take
    // the well ID as their only parameter.
    TADODataSet* LevelDataset() const { return FLevelDataset; }
    void SetLevelDataset(TADODataSet* value) { FLevelDataset = value; }
    TDataSet* LevelAttrDataset() const { return FLevelAttrDataset; }
    void SetLevelAttrDataset(TDataSet* value) { FLevelAttrDataset = value; }
    TDataSet* LevelMemoDataset() const { return FLevelMemoDataset; }
    void SetLevelMemoDataset(TDataSet* value) { FLevelMemoDataset = value; }
    TDataSet* HeightDataset() const { return FHeightDataset; }
    void SetHeightDataset(TDataSet* value) { FHeightDataset = value; }
    TADODataSet* RateDataset() const { return FRateDataset; }
    void SetRateDataset(TADODataSet* value) { FRateDataset = value; }
    TADODataSet* RateStatDataset() const { return FRateStatDataset; }
    void SetRateStatDataset(TADODataSet* value) { FRateStatDataset = value; }

    // --- owned --------------------------------------------------------------------
    // The samples of one well (one integer parameter, the well ID); its
    // command text is set by the owner or by WriteFilesByLabs.
    TBetterADODataSet* SampleDataset() const { return FSampleDataset.get(); }
    TBetterADODataSet* SampleMemoDataset() const { return FSampleMemoDataset.get(); }
    TIntegerList& SampleIDs() { return FSampleIDs; }
    TIntegerList& ParamIDs() { return FParamIDs; }
    QStringList& WellList() { return FWellList; }
    QStringList& DateList() { return FDateList; }
    // Depth-zone names by code / 10; empty until the owner fills them.
    QStringList& DepthZones() { return FDepthZones; }

    // --- settings -----------------------------------------------------------------
    QString RelationFile() const { return FRelationFile; }
    void SetRelationFile(const QString& value) { FRelationFile = value; }
    QString Filename() const { return FFilename; }
    void SetFilename(const QString& value) { FFilename = value; }
    QString Directory() const { return FDirectory; }
    void SetDirectory(const QString& value) { FDirectory = value; }
    int WellNo() const { return FWellNo; }
    void SetWellNo(int value) { FWellNo = quint8(value); }
    QString WellNoField() const { return FWellNoField; }
    void SetWellNoField(const QString& value) { FWellNoField = value; }
    QString Mode() const { return FMode; }
    void SetMode(const QString& value) { FMode = value; }
    int Medium() const { return FMedium; }
    void SetMedium(int value) { FMedium = quint8(value); }
    bool LoadDefaults() const { return FLoadDefaults; }
    void SetLoadDefaults(bool value) { FLoadDefaults = value; }
    QString ParamIdentField() const { return FParamIdentField; }
    void SetParamIdentField(const QString& value) { FParamIdentField = value; }
    QString ParamSortField() const { return FParamSortField; }
    void SetParamSortField(const QString& value) { FParamSortField = value; }
    QString ParamExportField() const { return FParamExportField; }
    void SetParamExportField(const QString& value) { FParamExportField = value; }
    QString LevelField() const { return FLevelField; }
    void SetLevelField(const QString& value) { FLevelField = value; }
    QString ColumnTitles() const { return FColumnTitles; }
    void SetColumnTitles(const QString& value) { FColumnTitles = value; }
    bool OnlyUnlocked() const { return FOnlyUnlocked; }
    void SetOnlyUnlocked(bool value) { FOnlyUnlocked = value; }
    bool NormalExport() const { return FNormalExport; }
    void SetNormalExport(bool value) { FNormalExport = value; }
    bool ExportSampleData() const { return FExportSampleData; }
    void SetExportSampleData(bool value) { FExportSampleData = value; }
    bool ExportStandardUnit() const { return FExportStandardUnit; }
    void SetExportStandardUnit(bool value) { FExportStandardUnit = value; }
    bool ExportCeq() const { return FExportCeq; }
    void SetExportCeq(bool value) { FExportCeq = value; }
    bool ExportCeqPerc() const { return FExportCeqPerc; }
    void SetExportCeqPerc(bool value) { FExportCeqPerc = value; }
    bool ExportSampleID() const { return FExportSampleID; }
    void SetExportSampleID(bool value) { FExportSampleID = value; }
    bool CreateEmpty() const { return FCreateEmpty; }
    void SetCreateEmpty(bool value) { FCreateEmpty = value; }
    bool ExportLevelAdds() const { return FExportLevelAdds; }
    void SetExportLevelAdds(bool value) { FExportLevelAdds = value; }
    bool ExportLevelAttr() const { return FExportLevelAttr; }
    void SetExportLevelAttr(bool value) { FExportLevelAttr = value; }
    bool ExportDischargeDailyMax() const { return FExportDischargeDailyMax; }
    void SetExportDischargeDailyMax(bool value) { FExportDischargeDailyMax = value; }
    TDateTime StartDate() const { return FStartDate; }
    void SetStartDate(TDateTime value) { FStartDate = value; }
    TDateTime EndDate() const { return FEndDate; }
    void SetEndDate(TDateTime value) { FEndDate = value; }
    int StartYear() const { return FStartYear; }
    void SetStartYear(int value) { FStartYear = value; }
    int EndYear() const { return FEndYear; }
    void SetEndYear(int value) { FEndYear = value; }
    // "EXPORT_UNDONE" or "EXPORT_ALL" (to-do list).
    QString Comments() const { return FComments; }
    void SetComments(const QString& value) { FComments = value; }
    bool Version8() const { return FVersion8; }
    void SetVersion8(bool value);
    bool PreviewData() const { return FPreviewData; }
    void SetPreviewData(bool value) { FPreviewData = value; }
    // Kept for owners; every workbook is written as .xlsx on this system.
    bool UseExcel2007() const { return FUseExcel2007; }
    void SetUseExcel2007(bool value) { FUseExcel2007 = value; }
    QString MSSynonymIDs() const { return FMSSynonymIDs; }
    void SetMSSynonymIDs(const QString& value) { FMSSynonymIDs = value; }

    const std::array<TFieldAndCaption, FieldCaptionCount>& FieldsAndCaptions() const;
    bool Aborted() const { return FAborted; }
    // Data rows written by the last writer.
    int DataCount() const { return FDataCount; }
    // Every Org_No of AQX_Organisation joined by ",".
    QString OrgNoList();

    // --- relations ------------------------------------------------------------------
    bool LoadRelation();
    void AddWell(const QString& wnr1);
    void Clear(bool clearXLS);
    void SetFieldCaption(int field_id, const QString& cap);
    // The relation engine's, for the workbook of RelationFile, which then
    // names the file saved (an .xls is saved as .xlsx). Returns that file.
    QString SaveModifiedMethods(TRunMessages* messages = nullptr);
    void UpdateMethod(const QString& extparam, const QString& extmethod);

    // --- lookups (those of the relation engine) ------------------------------------
    int ParamFieldIndex(const QString& sp);
    QString CaptionFromFieldIndex(int ix);
    QString InternalParamName(const QString& sp);
    QString ExternalParamName(const QString& sp);
    void ExternalParamDataFromInternalName(const QString& param_int, QString& param_ex, QString& stdunit_ex,
                                           QString& method_ex);
    QString InternalOrganoleptikName(const QString& st, const QString& sp);
    QString ExternalOrganoleptikName(const QString& st, const QString& sp);
    QString InternalUnitName(const QString& su);
    QString ExternalUnitName(const QString& du);
    // The method, sampling-reason and sample-type lookups answer only with Version8.
    QString InternalAnalyMethodName(const QString& smeth);
    QString InternalAnalyMethodNameFromID(int meth_id);
    QString ExternalAnalyMethodName(const QString& smeth);
    QString InternalSamplingReasonName(const QString& sreas);
    QString InternalSamplingReasonNameFromID(int reas_id);
    QString ExternalSamplingReasonName(const QString& sreas);
    QString InternalSampleTypeName(const QString& sname);
    QString ExternalSampleTypeName(const QString& sname);
    QString InternalLabName(const QString& ln);
    QString ExternalLabName(const QString& ln);
    int InternalSpecialValue(const QString& sv);
    QString ExternalSpecialValue(int did);
    bool GetInternalWellName(QString& w_nr, int& w_ix);
    QString GetExternalWellName(const QString& w_nr1, const QString& w_nr2, const QString& w_nr3);
    QString GetCaptionFromFieldName(const QString& fn) const;
    QString GetFieldNameFromCaption(const QString& cap) const;

    // 10 x the position of the zone in DepthZones (letter case matters), -1
    // when absent.
    int GetDepthZoneID(const QString& zone) const;
    // The name of a depth range code (0, 10, 20, 30); empty for others and
    // for codes beyond the filled zones.
    QString DepthZoneName(int code) const;
    // The well of a sampling event; -1 when there is none.
    int GetWellIDFromSampleID(int s_id);

    // --- writers ----------------------------------------------------------------------
    // Mode "S" sample data, "L" levels, "R" rates, "RS" rate statistics, "IR"
    // ion ratios; the writer's result; false for any other mode.
    bool Write();
    bool WriteSampleData(const QString& syn_list);
    void WriteFilesByLabs();
    bool WriteIonRatios();
    bool WriteLevelData();
    bool WriteLevelStatData();
    bool WriteRateData();
    bool WriteRateStatData();
    bool WriteWellToDoList();
    void AbortExport() { FAborted = true; }

    // The preview and the opening of a written file are views the dialog
    // library registers; without a preview a run that would be shown is
    // saved, without an opener nothing is opened.
    using TPreviewView = std::function<void(const QByteArray& workbook)>;
    using TFileOpener = std::function<void(const QString& fileName)>;
    static void SetPreviewView(TPreviewView view);
    static void SetFileOpener(TFileOpener opener);

private:
    // What every writer undoes at its end, also when it ends through an
    // exception: the spreadsheet object is cleared, the bars go back to 0.
    class TRun {
    public:
        explicit TRun(TLandesSampleImportExport* owner) : FOwner(owner) {}
        ~TRun()
        {
            try {
                FOwner->ClearBook();
            } catch (...) {
            }
            FOwner->ResetProgress();
        }
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;

    private:
        TLandesSampleImportExport* FOwner;
    };

    void SyncRelationTables();
    TXlsWorkbook& Book();
    TXlsSheet& Sheet(int index);
    void ClearBook();
    bool ClientCursor() const;
    TBetterADODataSet* NewQuery(const QString& sql);
    QString WellLabel(TDataSet* ds);
    void WriteHeader(TXlsSheet& sheet, const QString& titles);
    void Tick();
    bool Finish();
    void ResetProgress();

    // sample workbook
    void FillParamIDsFromSamples();
    QString ExportUnitOf(TDataSet* param);
    void WriteSampleFields(TXlsSheet& sheet, int row);
    // Writes the analyses of one sample (walkAnalyses: its rows of the
    // well's analysis query) into the sample's row.
    void WriteAnalyses(TXlsSheet& sheet, int row, TBetterADODataSet* analyses, const TEventRowWalk& walkAnalyses);
    int ColumnOf(const QString& name) const;
    void WriteLabFile(const QString& lab, const QString& relationFile);

    // The frame of the level, rate and to-do writers: the wells in list
    // order, the dataset opened for each, one row per record.
    using TRowWriter = std::function<void(TXlsSheet& sheet, int row, TDataSet* ds, const QString& label)>;
    bool StartFramed(const QString& titles);
    void WalkWells(TADODataSet* ds, TXlsSheet& sheet, const TRowWriter& writeRow,
                   const std::function<void(int wellID)>& beforeOpen = {});
    void WriteLevelRow(TXlsSheet& sheet, int row, TDataSet* ds, const QString& label);

    std::unique_ptr<TSampleImportExport> FRel;
    std::unique_ptr<TXlsWorkbook> FOwnBook;
    TXlsWorkbook* FExcelRW = nullptr;
    TMemTableEh* FParameterTable = nullptr;
    TMemTableEh* FWellTable = nullptr;
    TMemTableEh* FUnitTable = nullptr;
    TMemTableEh* FAnalyMethodTable = nullptr;
    TMemTableEh* FSampleTypeTable = nullptr;
    TMemTableEh* FSamplingReasonTable = nullptr;
    TMemTableEh* FOrganoleptikTable = nullptr;
    TMemTableEh* FSpecialTable = nullptr;
    TMemTableEh* FLabTable = nullptr;
    TADOConnection* FConnection = nullptr;
    IProgress* FProgressData = nullptr;
    IProgress* FProgressWell = nullptr;
    TADODataSet* FLevelDataset = nullptr;
    TDataSet* FLevelAttrDataset = nullptr;
    TDataSet* FLevelMemoDataset = nullptr;
    TDataSet* FHeightDataset = nullptr;
    TADODataSet* FRateDataset = nullptr;
    TADODataSet* FRateStatDataset = nullptr;

    std::unique_ptr<TBetterADODataSet> FSampleDataset;
    std::unique_ptr<TBetterADODataSet> FSampleMemoDataset;
    std::unique_ptr<TBetterADODataSet> FQuery;
    std::unique_ptr<TBetterADODataSet> FReasonQuery;
    std::unique_ptr<TBetterADODataSet> FMaterialQuery;
    TIntegerList FSampleIDs{true};
    TIntegerList FParamIDs{true};
    QStringList FWellList;
    QStringList FDateList;
    QStringList FLabList;
    QStringList FDepthZones;

    QString FRelationFile;
    QString FFilename;
    QString FDirectory;
    quint8 FWellNo = 1;
    QString FWellNoField;
    QString FMode;
    quint8 FMedium = 0;
    bool FLoadDefaults = true;
    QString FParamIdentField = QStringLiteral("ParameterKuerzel");
    QString FParamSortField = QStringLiteral("ParameterKuerzel");
    QString FParamExportField;
    QString FLevelField = QStringLiteral("WasserstandNN");
    QString FColumnTitles;
    bool FOnlyUnlocked = false;
    bool FNormalExport = true;
    bool FExportSampleData = true;
    bool FExportStandardUnit = true;
    bool FExportCeq = false;
    bool FExportCeqPerc = false;
    bool FExportSampleID = false;
    bool FCreateEmpty = false;
    bool FExportLevelAdds = false;
    bool FExportLevelAttr = false;
    bool FExportDischargeDailyMax = false;
    TDateTime FStartDate = 0;
    TDateTime FEndDate = 0;
    int FStartYear = 0;
    int FEndYear = 0;
    QString FComments;
    bool FVersion8 = true;
    bool FPreviewData = true;
    bool FUseExcel2007 = true;
    QString FMSSynonymIDs;

    bool FAborted = false;
    int FDataCount = 0;
    // The lower-cased column names of the sample workbook, by column.
    QStringList FColumns;
    int FMemoColumn = -1;
};

// The process-wide instance (created at start, freed at exit).
extern TLandesSampleImportExport* LandesSampleImportExport;
// Has the instance made and freed with the process objects; called once
// before CreateProcessObjects (a second call does nothing).
void RegisterLandesSampleProcessObject();
