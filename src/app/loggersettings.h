#pragma once
// The post-import date update and the lists it works from. While an import
// runs it collects the wells and parameters it touched and the kinds of data
// it wrote (AddWellID, AddParamID, AddDateID, AddUpdateDataType); after the
// run LastDateUpdate brings each touched well's last sampling date and last
// water-level date in AQX_MSStamm forward to its latest stored one (a later
// date already stored stays), the lists go as comma texts to the
// derived-value update, and ClearLists empties them for the next import.
//
// The object also carries the settings of a data-logger import of the
// database product: an INI text stored in AQX_ProjectSettings (row ID -1),
// held in memory (IniFile), with formats per file, well and parameter
// assignments, ranges and depths per well, and the counts of levels, samples,
// rates and documents that CalculateDataCount writes into the well table.

#include "app/updatedatatype.h"
#include "app/welllastdate.h"
#include "platform/rtl/sysutils.h"

#include <QString>
#include <cstdint>

class TADOConnection;
class TIntegerList;
class TMemIniFile;

class TLoggerSettings {
public:
    TLoggerSettings();
    ~TLoggerSettings();
    TLoggerSettings(const TLoggerSettings&) = delete;
    TLoggerSettings& operator=(const TLoggerSettings&) = delete;
    // Frees the instance when there is one and sets the pointer to null.
    static void Free(TLoggerSettings*& instance);

    // --- data-logger import settings ---
    QString LoggerFormat() const { return FLoggerFormat; }
    void SetLoggerFormat(const QString& value) { FLoggerFormat = value; }
    int ReductionMode() const { return FReductionMode; }
    void SetReductionMode(int value) { FReductionMode = value; }
    // The reduction mode as it is stored: 10 and 100 read as 0.
    int StoreReductionMode() const;
    double Threshold() const { return FThreshold; }
    void SetThreshold(double value) { FThreshold = value; }
    int MaxDaysDiff() const { return FMaxDaysDiff; }
    void SetMaxDaysDiff(int value) { FMaxDaysDiff = value; }
    QString DataFilename() const { return FFilename; }
    // Also takes the file's format from section Formats when one is stored.
    void SetDataFilename(const QString& value);
    bool IsLastParam() const { return FIsLastParam; }
    void SetIsLastParam(bool value) { FIsLastParam = value; }
    TDateTime StartRange() const { return FStartRange; }
    void SetStartRange(TDateTime value) { FStartRange = value; }
    TDateTime EndRange() const { return FEndRange; }
    void SetEndRange(TDateTime value) { FEndRange = value; }
    bool AllowImport() const { return FAllowImport; }
    void SetAllowImport(bool value) { FAllowImport = value; }
    bool AutoShowData() const { return FAutoShowData; }
    void SetAutoShowData(bool value) { FAutoShowData = value; }
    int WellNo() const { return FWellNo; }
    void SetWellNo(int value) { FWellNo = value; }
    QString Quality() const { return FQuality; }
    void SetQuality(const QString& value) { FQuality = value; }

    // --- what the current import touched ---
    TIntegerList* Well_IDs() const { return FWell_IDs; }
    TIntegerList* Param_IDs() const { return FParam_IDs; }
    TIntegerList* LDate_IDs() const { return FLDate_IDs; }
    TIntegerList* SDate_IDs() const { return FSDate_IDs; }
    TUpdateDatatypeSet UpdateDatatypes() const { return FUpdateDataTypes; }
    // One batch of well IDs taken from Well_IDs by GetWellIDs_Part.
    TIntegerList* WellIDs_Part() const { return FWellIDs_Part; }

    // The project connection of every statement (not owned).
    TADOConnection* Connection() const { return FConnection; }
    void SetConnection(TADOConnection* value) { FConnection = value; }
    // The logger settings text held in memory.
    TMemIniFile* IniFile() const;

    // Appends the well unless it is listed already.
    void AddWellID(int32_t wellId);
    // Appends the parameter unless it is listed already; a new one also adds
    // udtAnalysis to the data types.
    void AddParamID(int32_t paramId);
    // A sampling event (isSample) goes to SDate_IDs, a level date to
    // LDate_IDs, each once; then udtAnalysis (sample) or udtLevel is added.
    void AddDateID(int32_t dateId, bool isSample);
    // Adds the data type of the ordinal; ordinals above 7 are ignored.
    void AddUpdateDataType(int ordinal);
    void AddUpdateDataType(TUpdateDatatype type) { AddUpdateDataType(int(type)); }
    // Whether the data type of the ordinal was added; false above 7.
    bool UpdateDataTypeActive(int ordinal) const;
    // Empties the four ID lists and the data types (WellIDs_Part stays).
    void ClearLists();
    // Moves up to 1000 IDs from the end of Well_IDs (last first) into
    // WellIDs_Part, which is emptied first. Answers whether Well_IDs held any
    // ID before.
    bool GetWellIDs_Part();

    // Writes the latest groundwater sampling date of each listed well (with
    // udtAnalysis in the set) and its latest valid level date (with udtLevel),
    // sampling dates first, forward only: a well keeps a later stored date,
    // and a well without such a date keeps what is stored.
    // Shows the wait window while it runs. A failing level query or update
    // statement ends the run and is raised to the caller. Needs an open
    // Connection. A well whose latest sampling date cannot be read keeps its
    // stored date and the others are written; the answer is then false and
    // LastError() names the wells and the database's reason.
    bool LastDateUpdate(const TIntegerList& wellIds, TUpdateDatatypeSet types);
    // Why the last LastDateUpdate, Save or CalculateDataCount answered false,
    // in words for the user; empty after one that answered true.
    QString LastError() const { return FLastError; }

    // The single-field updates of LastDateUpdate: the date moves forward
    // only (an empty or earlier stored date takes the value, a later one
    // stays); a date of 1.0 or less changes nothing.
    void SetLastSampleDate(int wellId, TDateTime value);
    void SetLastLevelDate(int wellId, TDateTime value);

    // --- stored logger settings ---
    // Reads the settings text of the project (whole, whatever its length)
    // and the values of section Settings.
    void Load(TADOConnection* connection);
    // Writes the values into section Settings and stores the whole text
    // through the transaction handler; nothing without a connection. False
    // when the text was not stored (LastError() says why).
    bool Save();
    int GetParameterID(const QString& paramType) const;
    QString GetParameterUnit(const QString& paramType) const;
    int GetWellIDFromWell(const QString& well) const;
    int GetWellIDFromFilename(const QString& fileName) const;
    // SamplingDepth of the well, else its latest sensor depth, else the
    // stored depth; 0 when none is a number.
    double GetDepthFromWellID(int wellId);
    void SaveWellIDByWell(const QString& well, int wellId);
    void SaveWellIDByFilename(const QString& fileName, int wellId);
    void SaveFormatByFilename(const QString& fileName, const QString& format);
    void SaveParameterID(const QString& paramType, int paramId);
    void SaveParameterUnit(const QString& paramType, const QString& unit);
    double GetEndRangeByWellID(int wellId, const QString& param) const;
    void SaveEndRangeByWellID(int wellId, const QString& endRange, const QString& param);
    // The stored mode; ReductionMode when none is stored, 0 when it is no integer.
    int GetReductionModeFromWellID(int wellId, const QString& param) const;
    void SaveReductionModeForWellID(int wellId, const QString& param, int mode);
    void SaveDepthByWellID(int wellId, double depth);
    // Counts levels (udtLevel), groundwater-type samples with analyses
    // (udtAnalysis), rates (udtRate) and always documents per listed well and
    // writes them as Cnt_Levels, Cnt_Samples, Cnt_Rates, Cnt_Files. A well
    // whose counts the database refuses is passed over and the others are
    // written; the answer is then false and LastError() names the wells.
    bool CalculateDataCount(const TIntegerList* wellIds, TUpdateDatatypeSet types);
    // CalculateDataCount of the process-wide instance for levels, analyses
    // and rates; true without an instance.
    static bool UpdateDataCount(const TIntegerList* wellIds);

private:
    void setLastDate(TWellLastDate field, int wellId, TDateTime value);
    QString dbFormat() const;

    TADOConnection* FConnection = nullptr;
    QString FLoggerFormat;
    int FReductionMode = -1;
    double FThreshold = 0;
    int FMaxDaysDiff = 0;
    QString FFilename;
    bool FIsLastParam = false;
    TDateTime FStartRange = 0;
    TDateTime FEndRange = 0;
    bool FAllowImport = false;
    bool FAutoShowData = false;
    int FWellNo = 0;
    QString FQuality = QStringLiteral("+");
    TIntegerList* FWell_IDs;
    TIntegerList* FParam_IDs;
    TIntegerList* FLDate_IDs;
    TIntegerList* FSDate_IDs;
    TIntegerList* FWellIDs_Part;
    TUpdateDatatypeSet FUpdateDataTypes;
    TMemIniFile* MemIni;
    QString FLastError;
};

// The process-wide instance: created with the process objects, bound to the
// project connection when the data module is created.
extern TLoggerSettings* LoggerSettings;
