#pragma once
// The settings of the database product for the current project, held by one
// process-wide object (AQXSettings).
//
// At creation it reads the product's settings files (AquentaPID.ini,
// files/AvailablePlugins.ini, the shared AQUENTA.INI, section Settings) and
// the per-user registry key "Software\Corvane\Aquenta"; at destruction it
// writes the seven registry values back that it read there, each one only
// when its value differs from what was read, so a value the product wrote in
// the meantime is not overwritten with an unchanged copy.
//
// DBFormat is the database format of the current connection ("SQLITE",
// "POSTGRESQL", "MSACCESS", "MSSQL", "ORACLE"); setting it also sets the
// format that the SQL dialect helpers read (CurrentDBFormat()).
//
// Load reads the project settings stored in AQX_ProjectSettings of a project
// database; the program itself does not call it, so the project values keep
// their start values unless a caller does. Stored settings that cannot be
// read give the defaults and an error box that says so.

#include "lib/stringlist.h"
#include "platform/rtl/sysutils.h"

#include <QString>
#include <array>
#include <cstdint>

class TADOConnection;
class TMemIniFile;
class TDataTimeRangeObj;
class TCvnStopWatch;

struct TCoordSystemRec {
    QString CrsCode;
    QString CrsName;
    QString CrsDef;
};

struct TAQXCaptions {
    QString CaptionWell;
    QString CaptionLevelDateTime;
    QString CaptionRateFromDateTime;
    QString CaptionRateToDateTime;
    QString CaptionRateValue;
    QString CaptionRateUnit;
    QString CaptionRateOpHours;
    QString CaptionRateCurrent;
    QString CaptionRateComment;
};

class TAQXSampleStateColors {
public:
    uint32_t SampleState0 = 0;
    uint32_t SampleState1 = 0;
    uint32_t SampleState2 = 0;
    uint32_t SampleState3 = 0;
    uint32_t SampleState4 = 0;
};

enum TMapMode { mmMapCatalog = 0, mmOSM = 1, mmWMS = 2 };

// The registry key of the database product's per-user values.
inline constexpr const char* AquentaRegistryKey = "Software\\Corvane\\Aquenta";
// The key that holds the directory of the drilling program and its value name.
inline constexpr const char* AquentaDrillRegistryKey = "SOFTWARE\\Corvane\\Aquenta 7.0\\AqxVestrum";
inline constexpr const char* AquentaDrillRegistryValue = "InstallDir";
inline constexpr const char* AquentaDrillExeName = "AqxVestrum.exe";

// A plain read/write property: Name() and SetName() on the field FName.
#define AQX_PROPERTY(Type, Name)                                  \
public:                                                           \
    const Type& Name() const { return F##Name; }                  \
    void Set##Name(const Type& value) { F##Name = value; }        \
                                                                  \
private:                                                          \
    Type F##Name {}

class TAQXSettings {
public:
    TAQXSettings();
    ~TAQXSettings();
    TAQXSettings(const TAQXSettings&) = delete;
    TAQXSettings& operator=(const TAQXSettings&) = delete;
    static void Free(TAQXSettings*& instance);

    // --- the format of the current connection --------------------------------
    QString DBFormat() const { return FDBFormat; }
    void SetDBFormat(const QString& value);

    // --- owned lists ------------------------------------------------------------
    TStringList* LegendText() const { return FLegendText; }
    TStringList* SpecialAnalyText() const { return FSpecialAnalyText; }
    TStringList* SelectedStations() const { return FSelectedStations; }
    TStringList* ConditionList() const { return FConditionList; }
    TStringList* MapList() const { return FMapList; }
    TStringList* SelectedPluginList() const { return FSelectedPluginList; }
    TStringList* ValidPluginList() const { return FValidPluginList; }
    TMemIniFile* IniFile() const { return FIniFile; }
    TAQXSampleStateColors* SampleStateColors() const { return FSampleStateColors; }
    TDataTimeRangeObj* RangeLevel() const { return FRangeLevel; }
    TDataTimeRangeObj* RangeRate() const { return FRangeRate; }
    TDataTimeRangeObj* RangeRainfall() const { return FRangeRainfall; }
    TDataTimeRangeObj* RangeLogger() const { return FRangeLogger; }
    TDataTimeRangeObj* RangeAnalysis() const { return FRangeAnalysis; }

    // --- computed properties ------------------------------------------------------
    QString CoordUnit() const { return FCoordUnit; }
    // "m" 1.0, "km" 1000.0, "ft" 0.3048, "mls" 1609.344 into CoordFact; any
    // other unit leaves CoordFact.
    void SetCoordUnit(const QString& value);
    QString PrivateDir() const { return FPrivateDir; }
    // Also replaces the private INI object by one on ProjectSettings.ini there.
    void SetPrivateDir(const QString& value);
    TMemIniFile* PrivIniFile();
    int Locale() const { return FLocale; }
    void SetLocale(int value); // 0 and 7 store 0
    // False on "MSACCESS", else the stored flag.
    bool UseServer() const;
    void SetUseServer(bool value) { FUseServer = value; }
    int StandardSymbolCategoryIndex();
    void SetStandardSymbolCategoryIndex(int value);
    QString PluginDir() const;
    bool UseUTM() const { return FCurrentCoordSystem == 2; }
    QString ConditionString() const;
    QString OrderString() const;
    QString WellOrder();
    bool RemoteSession() const;
    QString LoggedDepthText();
    double IonBalanceDiffFactor() const;
    QString ImageDir() const;
    QString LocalImageDir() const;
    QString LocalIconDir() const;
    QString StationIconDir() const;
    QString OSMTileDir() const;
    QString TempDir() const;
    bool ProxySettingsForOSMaps() const { return FProxySettingsForOSMaps; }
    bool StdCategories() const { return FStdCategories; }
    bool ExpConfig() const { return FExpConfig; }
    TADOConnection* Connection() const { return FConnection; }
    QString MaxElevationDateCommandText() const { return FMaxElevationDateCommandText; }
    QString LastLevelCommandText() const { return FLastLevelCommandText; }

    // --- operations -------------------------------------------------------------------
    // Reads the project settings of the connection (nullptr: the one given
    // before); reset clears the per-project working values first.
    void Load(TADOConnection* connection, bool reset);
    bool SettingsExist(TADOConnection* connection);
    void SetIonRatioColor(int index, uint32_t color);
    uint32_t GetIonRatioColor(int index) const;
    void SaveReportTemplate(const QString& templateType, const QString& fileName);
    QString GetReportTemplate(const QString& templateType);
    QString CacheDir() const;
    QString CompleteFilename(const QString& text) const;
    QString SetDirectoryPlaceHolder(const QString& text) const;
    bool IsValidPlugin(const QString& pluginFile) const;
    bool IsSelectedPlugin(const QString& pluginFile) const;

    // The registry values as they were read at creation (for the write-back).
    struct TRegistrySnapshot {
        bool AutoStartExcel = false;
        int SingleStationShowMode = 0;
        bool AutoUpdate = false;
        bool LocalCHM = false;
        bool ShowStnDetailsAfterSearch = false;
        int FormScaleFactor = 0;
        QString Plugins;
    };
    // Writes the changed registry values (called by the destructor).
    void WriteRegistryValues();

    AQX_PROPERTY(int, MaxBMSizeVector);
    AQX_PROPERTY(int, MaxBMSizeRaster);
    AQX_PROPERTY(int, MaxBitMapSize);
    AQX_PROPERTY(double, BelowLimFact);
    AQX_PROPERTY(double, BelowLimFactSums);
    AQX_PROPERTY(double, BelowLimFactQueries);
    AQX_PROPERTY(QString, GraphicDir);
    AQX_PROPERTY(QString, MapDir);
    AQX_PROPERTY(QString, PictDir);
    AQX_PROPERTY(QString, GeolDir);
    AQX_PROPERTY(QString, CasingDir);
    AQX_PROPERTY(QString, SitePlanDir);
    AQX_PROPERTY(bool, MapAvailable);
    AQX_PROPERTY(bool, AutoAdjust);
    AQX_PROPERTY(QString, SymbolFont);
    AQX_PROPERTY(double, CoordFact);
    AQX_PROPERTY(int, CoordSystem);
    AQX_PROPERTY(int, CurrentCoordSystem);
    AQX_PROPERTY(QString, DepthUnit);
    AQX_PROPERTY(QString, LevelUnit);
    AQX_PROPERTY(QString, RainfallUnit);
    AQX_PROPERTY(QString, DBDir);
    AQX_PROPERTY(QString, ReportDir);
    AQX_PROPERTY(QString, AlternativeReportDir);
    AQX_PROPERTY(QString, UsedReportDir);
    AQX_PROPERTY(QString, OutputDir);
    AQX_PROPERTY(bool, UseStdTableLayout);
    AQX_PROPERTY(QString, AllowedProjectIDs);
    AQX_PROPERTY(QString, ForbiddenProjectIDs);
    AQX_PROPERTY(bool, NegateCond);
    AQX_PROPERTY(QString, NotString);
    AQX_PROPERTY(QString, TheWellCond);
    AQX_PROPERTY(QString, ProjectName);
    AQX_PROPERTY(int, ProjectID);
    AQX_PROPERTY(int, SortOrder);
    AQX_PROPERTY(int, TopoSymbol);
    AQX_PROPERTY(int, MapFontFact);
    AQX_PROPERTY(bool, AutoShowSampleCalendar);
    AQX_PROPERTY(double, LevelIncrement);
    AQX_PROPERTY(QString, LevelText);
    AQX_PROPERTY(int, ProjectCount);
    AQX_PROPERTY(bool, CheckRules);
    AQX_PROPERTY(bool, CopySampleData);
    AQX_PROPERTY(int, StdWellNo);
    AQX_PROPERTY(QString, ConnectionString);
    AQX_PROPERTY(TDateTime, CreateDate);
    AQX_PROPERTY(TDateTime, LastOpenDate);
    AQX_PROPERTY(QString, FTP_User);
    AQX_PROPERTY(QString, FTP_Password);
    AQX_PROPERTY(QString, FTP_Server);
    AQX_PROPERTY(bool, FTP_PassiveMode);
    AQX_PROPERTY(QString, AquentaWeb_RootURL);
    AQX_PROPERTY(QString, AquentaWeb_LevelStart);
    AQX_PROPERTY(QString, AquentaWeb_LevelStartStat);
    AQX_PROPERTY(QString, AquentaWeb_AnalyStart);
    AQX_PROPERTY(QString, AquentaWeb_AnalyStartStat);
    AQX_PROPERTY(bool, AquentaWeb_ExportLoggerData);
    AQX_PROPERTY(QString, AquentaWeb_RateStart);
    AQX_PROPERTY(QString, AquentaWeb_RateStartStat);
    AQX_PROPERTY(int, Organisation_ID);
    AQX_PROPERTY(QString, Organisation);
    AQX_PROPERTY(int, UTM_Zone);
    AQX_PROPERTY(int, Ellipsoid);
    AQX_PROPERTY(bool, NorthernHemisphere);
    AQX_PROPERTY(TAQXCaptions, Captions);
    AQX_PROPERTY(bool, AutoStartExcel);
    AQX_PROPERTY(QString, AquentaMobilDB);
    AQX_PROPERTY(bool, AutoRateDate);
    AQX_PROPERTY(bool, AutoRainDate);
    AQX_PROPERTY(int, CalcMapRangeMode);
    AQX_PROPERTY(bool, ShowDischargeDailyMax);
    AQX_PROPERTY(int, LevelStatStartMonth);
    AQX_PROPERTY(QString, LevelOrder);
    AQX_PROPERTY(QString, RateOrder);
    AQX_PROPERTY(QString, SampleOrder);
    AQX_PROPERTY(QString, RainfallOrder);
    AQX_PROPERTY(QString, SpecYieldOrder);
    AQX_PROPERTY(int, AutoBackupMode);
    AQX_PROPERTY(TDateTime, QuickViewStart);
    AQX_PROPERTY(TDateTime, QuickViewEnd);
    AQX_PROPERTY(QString, Language);
    AQX_PROPERTY(QString, Route_IDs);
    AQX_PROPERTY(int, PrinterIndex);
    AQX_PROPERTY(QString, ProjectDB);
    AQX_PROPERTY(bool, ReportTablesInDB);
    AQX_PROPERTY(bool, UseTransactions);
    AQX_PROPERTY(bool, UseStopWatch);
    AQX_PROPERTY(QString, DetectLimitField);
    AQX_PROPERTY(bool, AllowRichText);
    AQX_PROPERTY(bool, TechnischeBauwerke);
    AQX_PROPERTY(QString, WaterlevelCaption);
    AQX_PROPERTY(int, ShowWaterLevelColumns);
    AQX_PROPERTY(int, WellOpenAttribute_ID);
    AQX_PROPERTY(int, WellCloseAttribute_ID);
    AQX_PROPERTY(int, SingleStationShowMode);
    AQX_PROPERTY(bool, AutoUpdate);
    AQX_PROPERTY(bool, ConfirmAutoPost);
    AQX_PROPERTY(bool, NeedConfirmPost);
    AQX_PROPERTY(int, IonBalanceDiffMode);
    AQX_PROPERTY(double, xMinSel);
    AQX_PROPERTY(double, xMaxSel);
    AQX_PROPERTY(double, yMinSel);
    AQX_PROPERTY(double, yMaxSel);
    AQX_PROPERTY(bool, AutoEdit);
    AQX_PROPERTY(int, StdToDoDays);
    AQX_PROPERTY(QString, WellSearchCond);
    AQX_PROPERTY(int, GeologyBoundaryMode);
    AQX_PROPERTY(bool, UseSynonyms);
    AQX_PROPERTY(bool, OverlappingMaps);
    AQX_PROPERTY(int, CEQ_Mode);
    AQX_PROPERTY(bool, ScreensSL);
    AQX_PROPERTY(int, FormScaleFactor);
    AQX_PROPERTY(TMapMode, SelectMapMode);
    AQX_PROPERTY(TMapMode, BackgroundMapMode);
    AQX_PROPERTY(bool, ShowAllParams);
    AQX_PROPERTY(bool, LayoutModified);
    AQX_PROPERTY(bool, AutoRange);
    AQX_PROPERTY(QString, ExternalWellList);
    AQX_PROPERTY(int, PressureCalc1Attribute_ID);
    AQX_PROPERTY(int, PressureCalc2Attribute_ID);
    AQX_PROPERTY(int, PressureCalc3Attribute_ID);
    AQX_PROPERTY(int, PressureCalc4Attribute_ID);
    AQX_PROPERTY(QChar, PressureConvertedQualityMarker);
    AQX_PROPERTY(bool, IsSequenceSorted);
    AQX_PROPERTY(bool, LogChanges);
    AQX_PROPERTY(QString, OSMTileURL);
    AQX_PROPERTY(bool, IncludeUTMZoneInUTMEast);
    AQX_PROPERTY(uint32_t, FocusColor);
    AQX_PROPERTY(QString, AquentaDrillExepath);
    AQX_PROPERTY(TCoordSystemRec, IndivCoordSystemData);
    AQX_PROPERTY(TCoordSystemRec, UtmCoordSystemData);
    AQX_PROPERTY(QString, Gridfile);
    AQX_PROPERTY(bool, LocalCHM);
    AQX_PROPERTY(QString, TileServer);
    AQX_PROPERTY(QString, BGTileServer);
    AQX_PROPERTY(QString, MapBoxKey);
    AQX_PROPERTY(QString, BGMapBoxKey);
    AQX_PROPERTY(bool, ShowStnDetailsAfterSearch);
    AQX_PROPERTY(bool, UseLockedValuesIonBalance);
    AQX_PROPERTY(bool, ForceUseCatalogs);
    AQX_PROPERTY(bool, UseDataDriver);

public:
    const TRegistrySnapshot& RegistryAsRead() const { return FRegistryAsRead; }

private:
    void ReadRegistryValues();
    TRegistrySnapshot CurrentRegistryValues() const;
    void SetRangeQueries(TDataTimeRangeObj* range, const QString& table, const QString& dateField,
                         const QString& idField, const QString& extraCondition);
    void ReadCatalogDirectories();

    QString FDBFormat;
    QString FCoordUnit;
    QString FPrivateDir;
    int FLocale = 0;
    bool FUseServer = false;

    TStringList* FLegendText = nullptr;
    TStringList* FSpecialAnalyText = nullptr;
    TStringList* FSelectedStations = nullptr;
    TStringList* FConditionList = nullptr;
    TStringList* FMapList = nullptr;
    TStringList* FSelectedPluginList = nullptr;
    TStringList* FValidPluginList = nullptr;
    TMemIniFile* FIniFile = nullptr;
    TMemIniFile* FPIDIni = nullptr;
    TMemIniFile* FPrivIni = nullptr;
    TAQXSampleStateColors* FSampleStateColors = nullptr;
    TDataTimeRangeObj* FRangeLevel = nullptr;
    TDataTimeRangeObj* FRangeRate = nullptr;
    TDataTimeRangeObj* FRangeRainfall = nullptr;
    TDataTimeRangeObj* FRangeLogger = nullptr;
    TDataTimeRangeObj* FRangeAnalysis = nullptr;

    TADOConnection* FConnection = nullptr;
    bool FUseUTM = false;
    QString FLoggedDepthText;
    std::array<uint32_t, 10> FIonRatioColors{};
    int FOSM_Zoom = 0;
    bool FBGTileServerIsUTM = false;
    bool FProxySettingsForOSMaps = false;
    bool FStdCategories = false;
    bool FExpConfig = false;
    QString FAQRBackupDir;
    QString FAQRPictureDir;
    QString FAQRFTPUploadDir;
    QString FAQRFTPDownloadDir;
    QString FAQRFTPSettings;
    QString FADServer;
    int FCheckInactivityInterval = 0;
    int FCheckInactivityIntervalBck = 0;
    int FShutDownInterval = 0;
    bool FLogUserLogins = false;
    QString FWmsURL;
    QString FMaxElevationDateCommandText;
    QString FLastLevelCommandText;
    int FTilesMaxDaysInCache = 0;
    bool FDisableAutoUpdate = false;
    bool FExportSeconds = false;
    TRegistrySnapshot FRegistryAsRead;
};

#undef AQX_PROPERTY

// The process-wide settings object (created at start-up after the INI objects
// of the settings files, freed at program end).
extern TAQXSettings* AQXSettings;
