/*
 * Holds the settings of the running program and of the open project, gathered from INI files, the
 * per-user registry, the project catalog and a settings text stored in the project database. The
 * constructor sets up what does not depend on a project; Load then takes a connection, turns the
 * stored text into a memory INI and reads the fields from it with their defaults. SetDBFormat has
 * to come before Load, because the row-limited queries, the date ranges and the use of
 * transactions are chosen by that format. The other methods compute SQL conditions, sort orders,
 * folders and file names from this shared state. On destruction, registry values that changed
 * since they were read are written back.
 */
#include "app/aqxsettings.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/datetimerange.h"
#include "db/sqldialect.h"
#include "db/transactionhandler.h"
#include "lib/directories.h"
#include "lib/registryhelpers.h"
#include "lib/startupbindings.h"
#include "lib/stopwatch.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/adorecordset.h"
#include "platform/ini/inifile.h"
#include "platform/text/ansitext.h"
#include "platform/ui/interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

TAQXSettings* AQXSettings = nullptr;

namespace {

// The process-wide stopwatch of the timing log; created only when UseStopWatch
// is on.
TCvnStopWatch* ProcessStopWatch = nullptr;

// An empty folder stays empty; adding a slash would turn it into the root of the file system.
QString withSlash(const QString& dir)
{
    if (dir.isEmpty() || dir.endsWith('/'))
        return dir;
    return dir + '/';
}

QString commonDocumentsFolder()
{
    // The folder shared by all users of the machine: the generic data folder.
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // Qt lists the user's own folder first and the system-wide ones after it, so the last entry is
    // one that all users share.
    return dirs.isEmpty() ? QString() : dirs.last();
}

// Creates missing parent folders as well. The result of mkpath is not passed on, so callers return
// their path even if it could not be created.
void ensureDirectory(const QString& dir)
{
    if (!dir.isEmpty())
        QDir().mkpath(dir);
}

bool startsWithNoCase(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// Per-format queries for the latest (descending) or earliest date.
QString firstRowQuery(const QString& format, const QString& field, const QString& from, bool descending)
{
    // The same field is selected and sorted by, and the argument from carries the table together
    // with its where clause. A caller that wants one column sorted by another has to change the
    // finished text, as Load does for the last level.
    const QString order = field + (descending ? QStringLiteral(" desc") : QString());
    if (format == "MSACCESS" || format == "MSSQL" || format == "MSSQLCE")
        return QStringLiteral("select top 1 %1 from %2 order by %3").arg(field, from, order);
    // Oracle applies rownum before it sorts, so the sorting has to happen in an inner select; with
    // both on one level an arbitrary row would come back.
    if (format == "ORACLE")
        return QStringLiteral("select %1 from (select %1 from %2 order by %3) where rownum=1").arg(field, from, order);
    return QStringLiteral("select %1 from %2 order by %3 limit 1").arg(field, from, order);
}

} // namespace

TAQXSettings::TAQXSettings()
{
    // 1.
    FCEQ_Mode = 1;

    // 2. the PID settings file
    FPIDIni = new TMemIniFile(FindFileIgnoringCase(AdminDirectory(), QStringLiteral("AquentaPID.ini")));
    // These switches are read once here and not again by Load, so a change in the file takes
    // effect with the next settings object.
    FUseSynonyms = FPIDIni->ReadBool(QStringLiteral("Vestrum - Available Commands"), QStringLiteral("ExtWellNumbers"), false);
    FStdCategories = FPIDIni->ReadBool(QStringLiteral("Special"), QStringLiteral("StdCategories"), false);
    FExpConfig = FPIDIni->ReadBool(QStringLiteral("Special"), QStringLiteral("ExpConfig"), false);

    // 3. lists
    FPrinterIndex = -1;
    // Load writes to fixed positions of this list, 3 to 8, so the eleven entries have to exist
    // beforehand.
    FLegendText = new TStringList;
    for (int i = 0; i < 11; ++i)
        FLegendText->Add(QString());
    FSpecialAnalyText = new TStringList;
    // Entry 0 is fixed; entries 1 to 5 are placeholders that Load replaces with SpecText1 to
    // SpecText5.
    FSpecialAnalyText->Add(QStringLiteral("ok"));
    for (int i = 0; i < 5; ++i)
        FSpecialAnalyText->Add(QString());
    FMapList = new TStringList;
    FSelectedStations = new TStringList;
    FConditionList = new TStringList;
    FSelectedPluginList = new TStringList;
    FSelectedPluginList->SetDelimiter(u';');
    // Without the strict delimiter, blanks would split the text too, and a file name with a blank
    // would fall into two entries.
    FSelectedPluginList->SetStrictDelimiter(true);
    FValidPluginList = new TStringList;
    // Each entry reads caption=file name; IsValidPlugin compares the part after the equals sign.
    FValidPluginList->SetNameValueSeparator(u'=');
    const QString pluginFile =
        FindFileIgnoringCase(FindFileIgnoringCase(AdminDirectory(), QStringLiteral("files")), QStringLiteral("AvailablePlugins.ini"));
    // Tells a file that was read but is empty from one that could not be read: the first leaves no
    // valid plug-in, the second leads to the built-in list.
    bool pluginsLoaded = false;
    if (QFileInfo(pluginFile).isFile()) {
        try {
            ansitext::SettingsFormat format;
            FValidPluginList->AddStrings(ansitext::readSettingsLines(pluginFile, format));
            pluginsLoaded = true;
        } catch (const Exception&) {
            // Drops entries that may have been added before the exception, so the built-in list
            // does not mix with them.
            FValidPluginList->Clear();
        }
    }
    if (!pluginsLoaded) {
        FValidPluginList->Add(QStringLiteral("Plugin für Bohrdaten=AqxPlgDrill.dll"));
        FValidPluginList->Add(QStringLiteral("Plugin für Wasserstands-Export=AqxPlgGWExport.dll"));
        FValidPluginList->Add(QStringLiteral("Plugin für Datenbank-Abfragen=AqxPlgSqlEditor.dll"));
        FValidPluginList->Add(QStringLiteral("Plugin für Aquenta-Web=AqxPlgWeb.dll"));
    }

    // 4. memory INI of the project settings (no file behind it), colours
    FIniFile = new TMemIniFile(QString());
    FSampleStateColors = new TAQXSampleStateColors;

    // 5. captions
    FCaptions.CaptionWell = QStringLiteral("Messstelle");
    FCaptions.CaptionLevelDateTime = QStringLiteral("Datum/Zeit");
    FCaptions.CaptionRateFromDateTime = QStringLiteral("Anfang Zeitbereich");
    FCaptions.CaptionRateToDateTime = QStringLiteral("Ende Zeitbereich");
    FCaptions.CaptionRateValue = QStringLiteral("Wert");
    FCaptions.CaptionRateUnit = QStringLiteral("Einheit");
    FCaptions.CaptionRateOpHours = QStringLiteral("Betriebstd.-Zähler");
    FCaptions.CaptionRateCurrent = QStringLiteral("Strom");
    FCaptions.CaptionRateComment = QStringLiteral("Bemerkung");

    // 6.
    FLocale = 0;
    FAutoStartExcel = false;
    FCalcMapRangeMode = 0;
    FTechnischeBauwerke = true;

    // 7. shared settings file, section Settings
    std::unique_ptr<TIniFile> ownShared;
    // Uses the shared file if the program has already opened it. Otherwise ownShared keeps a
    // private one alive until the constructor ends, so this pointer must not be stored in a field.
    TIniFile* shared = SharedSettingsIni;
    if (!shared) {
        ownShared = std::make_unique<TIniFile>(FindFileIgnoringCase(AdminDirectory(), QStringLiteral("AQUENTA.INI")));
        shared = ownShared.get();
    }
    FUseServer = shared->ReadBool(QStringLiteral("Settings"), QStringLiteral("UseServer"), false);
    FConfirmAutoPost = shared->ReadBool(QStringLiteral("Settings"), QStringLiteral("ConfirmAutoPost"), false);
    FNeedConfirmPost = FConfirmAutoPost;
    FAutoEdit = shared->ReadBool(QStringLiteral("Settings"), QStringLiteral("AutoEdit"), true);
    FProxySettingsForOSMaps = shared->ReadBool(QStringLiteral("Settings"), QStringLiteral("ProxySettingsForOSMaps"), false);

    // 8. date-range objects
    FRangeLevel = new TDataTimeRangeObj;
    // The marks between dollar signs stand for station and dates and are left in the text here,
    // since they are not known until a graph is drawn.
    FRangeLevel->SetDefaultGraphCommandText(QStringLiteral(
        "select ID, MesstellenID,DatumZeit,Quality,DataType,Wasserstand,Level_SL,BezugMP from AQX_WStand "
        "where MesstellenID=$STATION$ and DatumZeit between $DATE1$ and $DATE2$ order by DatumZeit"));
    FRangeRate = new TDataTimeRangeObj;
    FRangeRainfall = new TDataTimeRangeObj;
    FRangeAnalysis = new TDataTimeRangeObj;
    // Selects the raw Messwert with the standard units of all media, and leaves the medium open as
    // a placeholder. Both arg values are quoted because Zusatz is compared as text.
    FRangeAnalysis->SetDefaultGraphCommandText(
        QStringLiteral("SELECT A.DatumID, A.Messwert, A.Einheit, A.ParameterID, A.DataType, A.Locked,PA.StandardEinheit, "
                       "PA.StandardUnitSoil, PA.StandardUnitEluat, PA.StandardUnitAir,PA.AllowNegative,M.Depth, M.MessDatum, "
                       "M.Logger, M.Marker, P.Labor FROM AQX_MeasDate M, AQX_Analysen A, AQX_Proben P, AQX_Paramet PA "
                       "WHERE A.Messwert IS NOT NULL AND A.Zusatz IN (%1,%2) AND A.DatumID=M.ID AND M.Logger=$MEDIUM$ "
                       "AND A.ParameterID=$PARAMETER$ AND M.MesstellenID=$STATION$ and M.MessDatum between $DATE1$ and "
                       "$DATE2$ AND P.DatumID=M.ID AND PA.ID=A.ParameterID ORDER BY M.Messdatum")
            .arg(QuotedStr("0"), QuotedStr("1")));
    FRangeLogger = new TDataTimeRangeObj;
    // In contrast to the analysis query this one takes the converted ValueStdUnit, skips rows
    // where it is still empty, and fixes the medium to '1'. Logger values thus show up in the
    // graph after the value update has filled that column.
    FRangeLogger->SetDefaultGraphCommandText(
        QStringLiteral("SELECT A.DatumID, A.Messwert, A.ValueStdUnit, A.Einheit, A.ParameterID, A.DataType, M.Depth, "
                       "M.MessDatum, M.Logger, M.Marker FROM AQX_MeasDate M, AQX_Analysen A WHERE A.ValueStdUnit IS NOT "
                       "NULL AND A.Zusatz IN (%1,%2) AND A.DatumID=M.ID AND M.Logger=%3 AND A.ParameterID=$PARAMETER$ "
                       "AND M.MesstellenID=$STATION$ and M.MessDatum between $DATE1$ and $DATE2$ ORDER BY M.Messdatum")
            .arg(QuotedStr("0"), QuotedStr("1"), QuotedStr("1")));

    // 9. to 11. per-user registry
    ReadRegistryValues();

    // 12.
    if (FUseStopWatch && !ProcessStopWatch)
        ProcessStopWatch = new TCvnStopWatch;
}

// Reads the per-user values and ends with a snapshot of them, which WriteRegistryValues later
// compares with. A new value has to be added here, to CurrentRegistryValues and to
// WriteRegistryValues, or it is not saved.
void TAQXSettings::ReadRegistryValues()
{
    const QString key = QString::fromLatin1(AquentaRegistryKey);
    FAutoStartExcel = ReadRegBoolDef(HKEY_CURRENT_USER, key, QStringLiteral("AutoStartExcel"), false);
    // A missing entry or one that is no number gives 2.
    FSingleStationShowMode = StrToIntDef(ReadRegString(HKEY_CURRENT_USER, key, QStringLiteral("SingleStationShowMode")), 2);
    FAutoUpdate = ReadRegBoolDef(HKEY_CURRENT_USER, key, QStringLiteral("AutoUpdate"), true);
    FLocalCHM = ReadRegBoolDef(HKEY_CURRENT_USER, key, QStringLiteral("LocalCHM"), false);
    FShowStnDetailsAfterSearch = ReadRegBoolDef(HKEY_CURRENT_USER, key, QStringLiteral("ShowStnDetailsAfterSearch"), true);
    FFormScaleFactor = StrToIntDef(ReadRegString(HKEY_CURRENT_USER, key, QStringLiteral("FormScaleFactor")), 100);
    // Forms are not scaled below 100. The snapshot is taken after this correction, so a stored 80
    // becomes 100 in memory but is not rewritten in the registry for that reason.
    if (FFormScaleFactor < 100)
        FFormScaleFactor = 100;

    // 10. the drilling program
    const QString drillDir = ConvertPathSeparators(ReadRegString(
        HKEY_CURRENT_USER, QString::fromLatin1(AquentaDrillRegistryKey), QString::fromLatin1(AquentaDrillRegistryValue)));
    // The entry is kept as it stands unless it names an existing folder; then the program is
    // looked for inside, and the path becomes empty if it is not there.
    FAquentaDrillExepath = drillDir;
    if (!drillDir.isEmpty() && QFileInfo(drillDir).isDir()) {
        const QString exe = FindFileIgnoringCase(drillDir, QString::fromLatin1(AquentaDrillExeName));
        FAquentaDrillExepath = QFileInfo::exists(exe) ? exe : QString();
    }

    // 11. plug-ins
    QString plugins = ReadRegString(HKEY_CURRENT_USER, key, QStringLiteral("Plugins"));
    // An empty entry means that the user has not chosen yet and gets these three. A user who wants
    // none has "-" stored, which leaves the list empty further down.
    if (plugins.isEmpty())
        plugins = QStringLiteral("AqxPlgDrill.dll;AqxPlgGWExport.dll;AqxPlgSqlEditor.dll");
    FSelectedPluginList->Clear();
    if (plugins != QLatin1String("-"))
        FSelectedPluginList->SetDelimitedText(plugins);

    // Must come last, since the snapshot is built from the fields and the plug-in list. Defaults
    // are part of it, so merely starting the program does not write them to the registry.
    FRegistryAsRead = CurrentRegistryValues();
}

// Used for the state as read and for the state at the end, so both go through the same conversion
// and unchanged settings compare as equal.
TAQXSettings::TRegistrySnapshot TAQXSettings::CurrentRegistryValues() const
{
    TRegistrySnapshot s;
    s.AutoStartExcel = FAutoStartExcel;
    s.SingleStationShowMode = FSingleStationShowMode;
    s.AutoUpdate = FAutoUpdate;
    s.LocalCHM = FLocalCHM;
    s.ShowStnDetailsAfterSearch = FShowStnDetailsAfterSearch;
    s.FormScaleFactor = FFormScaleFactor;
    // An empty list is stored as "-", because an empty text would bring the default plug-ins back
    // at the next start.
    s.Plugins = FSelectedPluginList->Count() == 0 ? QStringLiteral("-") : FSelectedPluginList->DelimitedText();
    return s;
}

void TAQXSettings::WriteRegistryValues()
{
    // Only what changed since start goes back: the product may have written
    // its own values while this program ran.
    const QString key = QString::fromLatin1(AquentaRegistryKey);
    const TRegistrySnapshot now = CurrentRegistryValues();
    // A reference to the member, so the old values stay visible until the assignment at the end
    // replaces them.
    const TRegistrySnapshot& was = FRegistryAsRead;
    if (now.AutoStartExcel != was.AutoStartExcel)
        WriteRegBool(HKEY_CURRENT_USER, key, QStringLiteral("AutoStartExcel"), now.AutoStartExcel);
    if (now.SingleStationShowMode != was.SingleStationShowMode)
        WriteRegString(HKEY_CURRENT_USER, key, QStringLiteral("SingleStationShowMode"), IntToStr(now.SingleStationShowMode));
    if (now.AutoUpdate != was.AutoUpdate)
        WriteRegBool(HKEY_CURRENT_USER, key, QStringLiteral("AutoUpdate"), now.AutoUpdate);
    if (now.LocalCHM != was.LocalCHM)
        WriteRegBool(HKEY_CURRENT_USER, key, QStringLiteral("LocalCHM"), now.LocalCHM);
    if (now.ShowStnDetailsAfterSearch != was.ShowStnDetailsAfterSearch)
        WriteRegBool(HKEY_CURRENT_USER, key, QStringLiteral("ShowStnDetailsAfterSearch"), now.ShowStnDetailsAfterSearch);
    if (now.FormScaleFactor != was.FormScaleFactor)
        WriteRegString(HKEY_CURRENT_USER, key, QStringLiteral("FormScaleFactor"), IntToStr(now.FormScaleFactor));
    if (now.Plugins != was.Plugins)
        WriteRegString(HKEY_CURRENT_USER, key, QStringLiteral("Plugins"), now.Plugins);
    // Done after the writes: if one of them throws, the old snapshot remains and a later call
    // tries the differences again.
    FRegistryAsRead = now;
}

// Writes the registry values first, as that step still needs the plug-in list, and then releases
// the objects this class owns.
TAQXSettings::~TAQXSettings()
{
    // An exception that left a destructor would end the program, so it is stopped here and the
    // clean-up below still runs.
    try {
        WriteRegistryValues();
    } catch (...) {
        // failed registry writes at exit are not reported
    }
    delete FLegendText;
    delete FSpecialAnalyText;
    delete FSelectedStations;
    delete FConditionList;
    delete FMapList;
    delete FSelectedPluginList;
    delete FValidPluginList;
    delete FIniFile;
    TDataTimeRangeObj::Free(FRangeLevel);
    TDataTimeRangeObj::Free(FRangeRate);
    TDataTimeRangeObj::Free(FRangeRainfall);
    TDataTimeRangeObj::Free(FRangeLogger);
    TDataTimeRangeObj::Free(FRangeAnalysis);
    delete FPIDIni;
    // Can still be null when no private settings were used; delete accepts that.
    delete FPrivIni;
    delete FSampleStateColors;
    // The stopwatch belongs to the process and not to a member, so the pointer is reset to let a
    // later settings object create a new one.
    if (ProcessStopWatch) {
        TCvnStopWatch::Free(ProcessStopWatch);
        ProcessStopWatch = nullptr;
    }
}

// Takes the pointer by reference so that the caller's variable, such as AQXSettings, becomes null
// and does not point to freed memory. A null pointer is accepted.
void TAQXSettings::Free(TAQXSettings*& instance)
{
    delete instance;
    instance = nullptr;
}

// Keeps the field and the process-wide dialect in step. Query texts that Load has already built
// keep the former format until Load runs again.
void TAQXSettings::SetDBFormat(const QString& value)
{
    FDBFormat = value;
    SetCurrentDBFormat(value);
}

// --- computed properties ---------------------------------------------------

void TAQXSettings::SetCoordUnit(const QString& value)
{
    // The factor converts a coordinate to metres: 2 km give 2 * 1000 = 2000, 10 ft give 3.048. For
    // a unit not listed here the factor keeps its former value.
    FCoordUnit = value;
    if (value == "m")
        FCoordFact = 1.0;
    else if (value == "km")
        FCoordFact = 1000.0;
    else if (value == "ft")
        FCoordFact = 0.3048;
    else if (value == "mls")
        FCoordFact = 1609.344;
}

// Replaces the INI object at once, so a pointer that PrivIniFile returned earlier is no longer
// valid after this call.
void TAQXSettings::SetPrivateDir(const QString& value)
{
    FPrivateDir = value;
    delete FPrivIni;
    FPrivIni = new TMemIniFile(ConvertPathSeparators(value) + QStringLiteral("/ProjectSettings.ini"));
}

// Opens the private settings on first use, from the folder in FPrivateDir. The object stays owned
// by this class; callers must not delete it.
TMemIniFile* TAQXSettings::PrivIniFile()
{
    if (!FPrivIni)
        FPrivIni = new TMemIniFile(ConvertPathSeparators(FPrivateDir) + QStringLiteral("/ProjectSettings.ini"));
    return FPrivIni;
}

void TAQXSettings::SetLocale(int value)
{
    // The values 0 and 7 are treated as the same locale and stored as 0, so other code has one
    // value to test.
    FLocale = (value == 0 || value == 7) ? 0 : value;
}

// For an Access project the answer is false whatever the shared settings file says.
bool TAQXSettings::UseServer() const
{
    return FDBFormat == QLatin1String("MSACCESS") ? false : FUseServer;
}

int TAQXSettings::StandardSymbolCategoryIndex()
{
    // Reading does not open the private file: without one the index is 0. The setter goes through
    // PrivIniFile and does open it.
    if (!FPrivIni)
        return 0;
    return FPrivIni->ReadInteger(QStringLiteral("OSM"), QStringLiteral("StandardSymbolCategory"), 0);
}

void TAQXSettings::SetStandardSymbolCategoryIndex(int value)
{
    PrivIniFile()->WriteInteger(QStringLiteral("OSM"), QStringLiteral("StandardSymbolCategory"), value);
}

QString TAQXSettings::PluginDir() const
{
    // An entry in the admin INI wins over the Plugins folder beside the program. The folder is
    // created if needed, so asking for the path can change the disk.
    QString dir = ConvertPathSeparators(ReadAdminIni(ExeDirectory(), QStringLiteral("PluginDir"), QString()));
    if (dir.isEmpty())
        dir = ExeDirectory() + QStringLiteral("/Plugins");
    dir = StripTrailingSeparators(dir);
    ensureDirectory(dir);
    return dir;
}

// Builds the where condition for queries in which the well table has the alias S. The parts are
// linked with "and"; with the projects 3,4 allowed and the external list 7,9 the result asks for
// wells of those projects whose ID is 7 or 9.
QString TAQXSettings::ConditionString() const
{
    QString result;
    // FNotString goes in front of the whole project condition and can turn it round. The list of
    // forbidden projects is looked at only when allowed ones are given.
    if (!FAllowedProjectIDs.isEmpty()) {
        result = FNotString
            + QStringLiteral("S.ID in (select Well_ID from AQX_Wells_Projects where Well_ID=S.ID AND Project_ID in (%1) )")
                  .arg(FAllowedProjectIDs);
        if (!FForbiddenProjectIDs.isEmpty())
            result += QStringLiteral(" and S.ID not in (select Well_ID from AQX_Wells_Projects where Well_ID=S.ID AND "
                                     "Project_ID in (%1) )")
                          .arg(FForbiddenProjectIDs);
    } else if (FNegateCond) {
        result = QStringLiteral("S.ID not in (select Well_ID from AQX_Wells_Projects where Well_ID = S.ID)");
    }
    // Adds a part with "and" only if something stands before it, so no part has to know whether it
    // is the first. Empty parts are skipped.
    auto join = [&result](const QString& part) {
        if (part.isEmpty())
            return;
        result = result.isEmpty() ? part : result + QStringLiteral(" and ") + part;
    };
    join(FTheWellCond);
    if (!FRoute_IDs.isEmpty())
        join(QStringLiteral("exists(select RW.Well_ID from AQR_Routes_Wells RW where RW.Well_ID=S.ID and RW.Route_ID in (%1))")
                 .arg(FRoute_IDs));
    if (!FExternalWellList.isEmpty())
        join(QStringLiteral("S.ID in (%1)").arg(FExternalWellList));
    // The result is never empty: without a filter it is a condition that holds for every well, so
    // callers can put it after "where" and append more.
    return result.isEmpty() ? QStringLiteral("S.ID is not null") : result;
}

QString TAQXSettings::OrderString() const
{
    // The manual sequence takes precedence over the chosen sort order.
    if (FIsSequenceSorted)
        return QStringLiteral("S.SeqNo");
    switch (FSortOrder) {
    case 1: return QStringLiteral(" S.KennNr2");
    case 2: return QStringLiteral(" S.Bezeichnung");
    default: return QStringLiteral(" S.KennNr");
    }
}

// Reads the sort fields of the well table from the project's layout or from the user's own,
// depending on FUseStdTableLayout. ORDERFIELD0=Aquifer and ORDERFIELD1=KennNr give
// "Aquifer_ID,KennNr"; without entries the order is S.KennNr.
QString TAQXSettings::WellOrder()
{
    TMemIniFile* ini = FUseStdTableLayout ? FIniFile : PrivIniFile();
    QStringList fields;
    // The number of fields is not stored, so the first missing or empty entry ends the list;
    // entries after a gap are not read.
    for (int i = 0;; ++i) {
        const QString f = ini->ReadString(QStringLiteral("GridLayout"), QStringLiteral("ORDERFIELD%1").arg(i), QString());
        if (f.isEmpty())
            break;
        // These two names stand for a column that ends in _ID; other names are used as written.
        const QString lower = f.toLower();
        if (lower == QLatin1String("aquifer"))
            fields << QStringLiteral("Aquifer_ID");
        else if (lower == QLatin1String("geology"))
            fields << QStringLiteral("Geology_ID");
        else
            fields << f;
    }
    return fields.isEmpty() ? QStringLiteral("S.KennNr") : fields.join(',');
}

bool TAQXSettings::RemoteSession() const
{
    // A remote desktop session shows in the environment of the session.
    return !qEnvironmentVariableIsEmpty("SSH_CONNECTION") || !qEnvironmentVariableIsEmpty("XRDP_SESSION");
}

QString TAQXSettings::LoggedDepthText()
{
    // "?" means not looked up yet and is set by Load on a reset. It is cleared before the query,
    // so a failed or empty lookup is not repeated at every call but falls back to the built-in
    // text until the next reset.
    if (FLoggedDepthText == QLatin1String("?")) {
        FLoggedDepthText.clear();
        if (FConnection && FConnection->Connected()) {
            try {
                auto rs = FConnection->OpenRecordset(
                    QStringLiteral("select ID, ParameterName, StandardEinheit from AQX_Paramet where ParamType=%1").arg(16));
                // The column index stays at -1 without a recordset or column, which also guards
                // the calls on rs below.
                const int col = rs ? rs->ColumnIndex(QStringLiteral("ParameterName")) : -1;
                if (col >= 0 && rs->RecordCount() > 0) {
                    rs->MoveFirst();
                    FLoggedDepthText = rs->Value(col).toString();
                }
            } catch (const Exception&) {
                FLoggedDepthText.clear();
            }
        }
    }
    return FLoggedDepthText.isEmpty() ? QStringLiteral("gelotete Tiefe") : FLoggedDepthText;
}

// The mode comes from the project settings and is 0 by default, hence 0.5. Modes other than 0 and
// 1 give 0.0, which a caller has to expect before dividing.
double TAQXSettings::IonBalanceDiffFactor() const
{
    switch (FIonBalanceDiffMode) {
    case 0: return 0.5;
    case 1: return 1.0;
    default: return 0.0;
    }
}

// Returns the path with a closing slash and does not create the folder, in contrast to TempDir.
QString TAQXSettings::ImageDir() const
{
    return withSlash(GroupDirectory()) + QStringLiteral("files/img/");
}

QString TAQXSettings::TempDir() const
{
    const QString dir = withSlash(GroupDirectory()) + QStringLiteral("files/temp/");
    ensureDirectory(dir);
    return dir;
}

QString TAQXSettings::StationIconDir() const
{
    const QString dir = withSlash(GroupDirectory()) + QStringLiteral("files/img/icons/StationIcons/");
    // An empty text tells the caller that there are no station icons, so no separate test for the
    // folder is needed.
    return QFileInfo(dir).isDir() ? dir : QString();
}

QString TAQXSettings::LocalImageDir() const
{
    return withSlash(commonDocumentsFolder()) + QStringLiteral("Aquenta/files/img/");
}

QString TAQXSettings::LocalIconDir() const
{
    return LocalImageDir() + QStringLiteral("Icons/");
}

QString TAQXSettings::CacheDir() const
{
    // Has no closing slash, unlike the image folders; OSMTileDir adds one before its own part.
    const QString dir = withSlash(commonDocumentsFolder()) + QStringLiteral("Aquenta/files/Tiles");
    ensureDirectory(dir);
    return dir;
}

QString TAQXSettings::OSMTileDir() const
{
    const QString dir = CacheDir() + QStringLiteral("/OSM/");
    ensureDirectory(dir);
    return dir;
}

// --- small operations --------------------------------------------------------------

void TAQXSettings::SetIonRatioColor(int index, uint32_t color)
{
    // Callers count the ratios from 1 to 10 while the array starts at 0. An index outside is
    // ignored here and gives 0 in the getter.
    if (index >= 1 && index <= 10)
        FIonRatioColors[size_t(index - 1)] = color;
}

uint32_t TAQXSettings::GetIonRatioColor(int index) const
{
    return (index >= 1 && index <= 10) ? FIonRatioColors[size_t(index - 1)] : 0;
}

void TAQXSettings::SaveReportTemplate(const QString& templateType, const QString& fileName)
{
    PrivIniFile()->WriteString(QStringLiteral("ReportTemplates"), templateType, fileName);
}

QString TAQXSettings::GetReportTemplate(const QString& templateType)
{
    return PrivIniFile()->ReadString(QStringLiteral("ReportTemplates"), templateType, QString());
}

// Turns a stored name into a full path, the reverse of SetDirectoryPlaceHolder. With FMapDir set
// to /data/maps, "$map$/plan.png" becomes "/data/maps/plan.png". German and English marks are both
// understood, whatever the current language, so projects can be exchanged between the two.
QString TAQXSettings::CompleteFilename(const QString& text) const
{
    const QString t = Trim(text);
    const std::pair<const char*, const QString*> table[] = {
        {"$KARTE$", &FMapDir},   {"$BILD$", &FPictDir},        {"$GEOLOGIE$", &FGeolDir}, {"$AUSBAU$", &FCasingDir},
        {"$LAGEPLAN$", &FSitePlanDir}, {"$GRAPHIC_DIR$", &FGraphicDir}, {"$MAP$", &FMapDir},  {"$PICTURE$", &FPictDir},
        {"$GEOLOGY$", &FGeolDir}, {"$CASING$", &FCasingDir},   {"$SITEPLAN$", &FSitePlanDir},
    };
    for (const auto& [placeholder, dir] : table) {
        const QString p = QString::fromLatin1(placeholder);
        // A mark whose folder is not set stays in the text; replacing it would leave a path that
        // starts at the root. The mark has to stand at the beginning, in any case.
        if (!dir->isEmpty() && startsWithNoCase(t, p)) {
            QString r = t;
            r.replace(r.indexOf(p, 0, Qt::CaseInsensitive), p.size(), *dir);
            return r;
        }
    }
    return t;
}

// Replaces a known folder at the start of a path by its mark, so that stored names survive a move
// of the folder. The language decides which of the two marks is written.
QString TAQXSettings::SetDirectoryPlaceHolder(const QString& text) const
{
    const QString t = Trim(text);
    const bool german = FLanguage == QLatin1String("DE");
    const std::tuple<const QString*, const char*, const char*> table[] = {
        {&FMapDir, "$KARTE$", "$MAP$"},          {&FPictDir, "$BILD$", "$PICTURE$"},
        {&FGeolDir, "$GEOLOGIE$", "$GEOLOGY$"},  {&FCasingDir, "$AUSBAU$", "$CASING$"},
        {&FSitePlanDir, "$LAGEPLAN$", "$SITEPLAN$"}, {&FGraphicDir, "$GRAPHIC_DIR$", "$GRAPHIC_DIR$"},
    };
    // The first matching folder wins, so the order of the table counts when one lies inside
    // another: with maps in /data and pictures in /data/pict, "/data/pict/a.png" becomes
    // "$MAP$/pict/a.png". CompleteFilename still leads back to the same file as long as the
    // folders do not change.
    for (const auto& [dir, de, en] : table) {
        if (!dir->isEmpty() && startsWithNoCase(t, *dir))
            return QString::fromLatin1(german ? de : en) + t.mid(dir->size());
    }
    return t;
}

// A plug-in has to be in the list of known ones and its file has to exist; the comparison ignores
// case in both steps.
bool TAQXSettings::IsValidPlugin(const QString& pluginFile) const
{
    bool listed = false;
    for (int i = 0; i < FValidPluginList->Count(); ++i) {
        if (FValidPluginList->ValueFromIndex(i).compare(pluginFile, Qt::CaseInsensitive) == 0) {
            listed = true;
            break;
        }
    }
    return listed && QFileInfo::exists(FindFileIgnoringCase(ExeDirectory() + QStringLiteral("/Plugins"), pluginFile));
}

bool TAQXSettings::IsSelectedPlugin(const QString& pluginFile) const
{
    return IsValidPlugin(pluginFile) && FSelectedPluginList->IndexOf(pluginFile) >= 0;
}

// Tells whether row 1 holds a settings text. An empty text counts as none, and so does a failed
// query, for example on a database without this table.
bool TAQXSettings::SettingsExist(TADOConnection* connection)
{
    if (!connection)
        return false;
    try {
        const QVariant v = connection->ExecuteScalar(QStringLiteral("select ProjectSettings from AQX_ProjectSettings where ID=1"));
        return v.isValid() && !v.toString().isEmpty();
    } catch (const Exception&) {
        return false;
    }
}

// --- Load -----------------------------------------------------------------------------

void TAQXSettings::SetRangeQueries(TDataTimeRangeObj* range, const QString& table, const QString& dateField,
                                   const QString& idField, const QString& extraCondition)
{
    // The extra condition follows directly after :ID, so it has to begin with a blank, as in " and
    // Logger='1'". The parameter :ID stays open for the well.
    const QString from = QStringLiteral("%1 where %2=:ID%3").arg(table, idField, extraCondition);
    range->SetConnection(FConnection);
    // The flag at the end selects the sort direction: true gives the latest date, false the
    // earliest.
    range->SetMaxCommandText(firstRowQuery(FDBFormat, dateField, from, true));
    range->SetMinCommandText(firstRowQuery(FDBFormat, dateField, from, false));
}

void TAQXSettings::ReadCatalogDirectories()
{
    // The project catalog row of the current project, when the catalog is open.
    if (!DM || !DM->qryGebiete || !DM->qryGebiete->Active())
        return;
    TBetterADODataSet* q = DM->qryGebiete;
    // With several field names Lookup returns a list of values in this order, and the positions
    // used below depend on it. If the project is not found there is no list of eight values, and
    // the folders keep what they had.
    const QVariant row = q->Lookup(QStringLiteral("Gebietsname"), FProjectName,
                                   QStringLiteral("AblageVerzeichnis;Graphic_Dir;Map_Dir;Pict_Dir;Geol_Dir;Casing_Dir;"
                                                  "Siteplan_Dir;Report_Dir"));
    const QVariantList v = row.toList();
    if (v.size() != 8)
        return;
    auto dir = [&v](int i) { return StripTrailingSeparators(v.at(i).toString()); };
    // Unlike the folders below, the output folder keeps its closing separator and has a fallback.
    FOutputDir = v.at(0).toString();
    if (FOutputDir.isEmpty())
        FOutputDir = commonDocumentsFolder();
    // These folders lose their closing separators, so that the rest of a path after a mark begins
    // with one, as in "$MAP$/plan.png".
    FGraphicDir = dir(1);
    FMapDir = dir(2);
    FPictDir = dir(3);
    FGeolDir = dir(4);
    FCasingDir = dir(5);
    FSitePlanDir = dir(6);
    FAlternativeReportDir = v.at(7).toString();
}

// Reads the settings of a project. A null connection keeps the one set before, so a call without
// it reloads the current project. With reset the filters, selections and sort orders of the user
// are cleared too, which suits a change of project; without it they survive the reload.
void TAQXSettings::Load(TADOConnection* connection, bool reset)
{
    if (connection)
        FConnection = connection;

    // The project settings text and the last opening date of row 1.
    FIniFile->Clear();
    // 0 stands for no date found and is replaced by today's date after the query.
    FLastOpenDate = 0;
    if (FConnection) {
        std::unique_ptr<TBetterADODataSet> q(
            CreateReadOnlyDataSet(FConnection, FDBFormat != QLatin1String("MSACCESS")));
        try {
            // All columns are requested because LastOpenDate may be absent from the table; naming
            // it would make the whole query fail. FindField tests for it below.
            q->SetCommandText(QStringLiteral("select * from AQX_ProjectSettings where ID=1"));
            q->Open();
            if (!q->IsEmpty()) {
                const QString text = q->GetFieldValueSd(QStringLiteral("ProjectSettings"), QString());
                TStringList lines;
                lines.SetText(text);
                // The memory INI takes its contents from a temporary file.
                QTemporaryDir tmpDir;
                // Without a temporary folder the cleared INI stays in use, and the fields below
                // get their defaults.
                if (tmpDir.isValid()) {
                    const QString tmp = tmpDir.filePath(QStringLiteral("ProjectSettings.ini"));
                    ansitext::SettingsFormat format;
                    ansitext::writeSettingsLines(tmp, lines.toQStringList(), format);
                    // The old object is replaced, so pointers to it must not be kept across Load.
                    // The new one has to be built inside this block, as the temporary folder
                    // disappears at its end.
                    delete FIniFile;
                    FIniFile = new TMemIniFile(tmp);
                }
                if (q->FindField(QStringLiteral("LastOpenDate")))
                    FLastOpenDate = q->GetFieldValueDTd(QStringLiteral("LastOpenDate"), 0);
            }
            q->Close();
        } catch (const Exception& e) {
            // The project goes on with the defaults below, but the user
            // learns that they are not the stored settings.
            MessageDlg(QStringLiteral("Die Projekteinstellungen konnten nicht gelesen werden, es gelten die "
                                      "Voreinstellungen (%1)")
                           .arg(e.Message()),
                       mtError, {mbOK});
        }
    }
    if (FLastOpenDate == 0)
        FLastOpenDate = Date();

    // Taken after the block above, which may have put a new object into FIniFile; the three
    // lambdas share this pointer.
    TMemIniFile* ini = FIniFile;
    const QString P = QStringLiteral("Project");
    auto rs = [ini](const QString& s, const char* k, const QString& d) { return ini->ReadString(s, QString::fromLatin1(k), d); };
    auto ri = [ini](const QString& s, const char* k, int d) { return ini->ReadInteger(s, QString::fromLatin1(k), d); };
    auto rb = [ini](const QString& s, const char* k, bool d) { return ini->ReadBool(s, QString::fromLatin1(k), d); };

    // The keys fill the legend entries 3 to 8 in this order; entries 0 to 2 and 9 to 10 are not
    // touched here.
    const char* legendKeys[] = {"Project1", "Project2", "Editor", "Diagram1", "Diagram2", "AttachmentNo"};
    for (int i = 0; i < 6; ++i)
        FLegendText->SetStrings(3 + i, rs(P, legendKeys[i], QString()));
    FDepthUnit = Trim(rs(P, "DepthUnit", QStringLiteral("m")));
    // The default covers a missing key, this test a key that is there but blank.
    if (FDepthUnit.isEmpty())
        FDepthUnit = QStringLiteral("m");
    QString coordUnit = Trim(rs(P, "CoordUnit", QStringLiteral("m")));
    // Goes through the setter so that the factor to metres changes together with the unit.
    SetCoordUnit(coordUnit.isEmpty() ? QStringLiteral("m") : coordUnit);
    FScreensSL = rb(P, "ScreensSL", false);
    FLevelText = rs(P, "LevelText", QStringLiteral("NN"));
    FCoordSystem = ri(P, "CoordSystem", 0);
    FCurrentCoordSystem = FCoordSystem;
    FRainfallUnit = rs(P, "RainfallUnit", QStringLiteral("mm"));
    // Has to follow the reading of both parts: the defaults give "m NN".
    FLevelUnit = FDepthUnit + QStringLiteral(" ") + FLevelText;
    for (int i = 1; i <= 5; ++i)
        FSpecialAnalyText->SetStrings(i, ini->ReadString(P, QStringLiteral("SpecText%1").arg(i), QString()));
    uint32_t* colours[] = {&FSampleStateColors->SampleState0, &FSampleStateColors->SampleState1,
                           &FSampleStateColors->SampleState2, &FSampleStateColors->SampleState3,
                           &FSampleStateColors->SampleState4};
    // A stored 0 counts as not set and becomes 16777215, which is white with all three colour
    // bytes at 255.
    for (int i = 0; i < 5; ++i) {
        const int c = ini->ReadInteger(P, QStringLiteral("SampleStateCol%1").arg(i), 0);
        *colours[i] = c == 0 ? 16777215u : uint32_t(c);
    }
    FStdWellNo = ri(P, "StdWellNo", 0);
    // Stored as whole percent and used as a fraction: 50 gives 0.5. For queries the default of 100
    // leaves the limit unreduced.
    FBelowLimFact = ri(P, "BelowLimFact", 50) / 100.0;
    FBelowLimFactSums = ri(P, "BelowLimFactSums", 50) / 100.0;
    FBelowLimFactQueries = ri(P, "BelowLimFactQueries", 100) / 100.0;
    FMapFontFact = ri(P, "MapFontFact", 6);
    FSortOrder = qMax(0, ri(P, "SortOrder", 0));
    FMaxBMSizeVector = ri(P, "MaxPixelVector", 4000);
    FMaxBMSizeRaster = ri(P, "MaxPixelRaster", 4000);
    FCalcMapRangeMode = ri(P, "CalcMapRangeMode", 0);
    FSymbolFont = rs(P, "SymbolFont", QStringLiteral("Symbol"));
    FTopoSymbol = ri(P, "TopoSymbol", 43);
    const int selectMode = ri(P, "SelectMapMode", 0);
    // Other numbers are ignored and the former mode stays, since the cast would otherwise create a
    // value outside the known two. The background mode below treats any number but 0 as OSM.
    if (selectMode == 0 || selectMode == 1)
        FSelectMapMode = TMapMode(selectMode);
    const int bgMode = ri(P, "BackgroundMapMode", 0);
    FBackgroundMapMode = bgMode == 0 ? mmMapCatalog : mmOSM;
    FAutoShowSampleCalendar = rb(P, "ShowCalendarOnStart", false);
    FShowDischargeDailyMax = rb(P, "ShowDischargeDailyMax", false);
    FLevelStatStartMonth = ri(P, "LevelStatStartMonth", 11);
    FGeologyBoundaryMode = ri(P, "GeologyBoundaryMode", 0);
    FOverlappingMaps = rb(P, "OverlappingMaps", false);
    TDateTime created = 0;
    // A missing or unreadable date gives today's date.
    if (!TryStrToDateTime(rs(P, "CreateDate", QString()), created))
        created = Date();
    FCreateDate = created;
    FPressureCalc1Attribute_ID = ri(P, "PressureCalc1Attribute_ID", 0);
    FPressureCalc2Attribute_ID = ri(P, "PressureCalc2Attribute_ID", 0);
    FPressureCalc3Attribute_ID = ri(P, "PressureCalc3Attribute_ID", 0);
    FPressureCalc4Attribute_ID = ri(P, "PressureCalc4Attribute_ID", 0);
    const QString marker = rs(P, "PressureConvertedQualityMarker", QStringLiteral("D"));
    // An entry that is present but empty gives a null character; at(0) on an empty text is not
    // allowed.
    FPressureConvertedQualityMarker = marker.isEmpty() ? QChar() : marker.at(0);
    FCheckRules = rb(P, "AutoStartCheckRules", false);
    // The project switch alone is not enough: changes are logged only where the configuration file
    // also exists in the admin folder.
    FLogChanges = rb(P, "LogChanges", false)
        && QFileInfo::exists(FindFileIgnoringCase(AdminDirectory(), QStringLiteral("AQXChangeLogger.cfg")));
    FWaterlevelCaption = rs(P, "WaterLevelCaption", QStringLiteral("Messwert"));
    FShowWaterLevelColumns = ri(P, "ShowWaterLevelColumns", 7);
    FIonBalanceDiffMode = ri(P, "IonBalanceDiffMode", 0);
    FUseLockedValuesIonBalance = rb(P, "UseLockedValuesIonBalance", true);
    FExportSeconds = rb(P, "ExportSeconds", false);
    // For Access the mode comes from the project text; for the other formats the end of Load sets
    // it to 2.
    if (FDBFormat == QLatin1String("MSACCESS"))
        FAutoBackupMode = ri(P, "AutoBackupMode", 2);

    const QString S = QStringLiteral("Settings");
    FLevelIncrement = ini->ReadFloat(S, QStringLiteral("LevelIncrement"), 0);
    FAllowRichText = rb(S, "AllowRichText", false);
    FStdToDoDays = ri(S, "StdToDoDays", 30);
    FShowAllParams = rb(S, "ShowAllParams", false);
    FAutoRange = rb(S, "AutoRange", false);
    // The codes are kept in local variables until the date ranges are set up further down.
    const QString codeLevel = rs(S, "RangeCodeLevel", QStringLiteral("5-2"));
    const QString codeRate = rs(S, "RangeCodeRate", QStringLiteral("5-2"));
    const QString codeLogger = rs(S, "RangeCodeLogger", QStringLiteral("5-2"));
    const QString codeRainfall = rs(S, "RangeCodeRainfall", QStringLiteral("5-2"));
    FForceUseCatalogs = rb(S, "ForceUseCatalogs", false);
    FADServer = rs(S, "ADServer", QString());

    const QString R = QStringLiteral("Reports");
    FReportTablesInDB = rb(R, "ReportTablesInDB", false);
    FReportDir = rs(R, "ReportDir", AdminDirectory() + QStringLiteral("/Reports"));

    const QString W = QStringLiteral("Aquenta-Web");
    FFTP_User = rs(W, "FTP-User", QString());
    FFTP_Password = rs(W, "FTP-Password", QString());
    FFTP_Server = rs(W, "FTP-Server", QString());
    FFTP_PassiveMode = rb(W, "FTP-Passive-Mode", false);
    FOrganisation_ID = ri(W, "Org-ID", 0);
    FOrganisation = rs(W, "Organisation", QString());
    FUTM_Zone = ri(W, "UTM-Zone", 0);
    FAquentaWeb_RootURL = rs(W, "Root_URL", QString());
    FAquentaWeb_LevelStart = rs(W, "LevelStart", QString());
    FAquentaWeb_AnalyStart = rs(W, "AnalyStart", QString());
    FAquentaWeb_RateStart = rs(W, "RateStart", QString());
    FAquentaWeb_LevelStartStat = rs(W, "LevelStartStat", QString());
    FAquentaWeb_AnalyStartStat = rs(W, "AnalyStartStat", QString());
    FAquentaWeb_ExportLoggerData = rb(W, "ExportLoggerData", false);
    FAquentaWeb_RateStartStat = rs(W, "RateStartStat", QString());
    FWellOpenAttribute_ID = ri(W, "WellOpenAttr_ID", 0);
    FWellCloseAttribute_ID = ri(W, "WellCloseAttr_ID", 0);
    FAquentaMobilDB = rs(QStringLiteral("Aquenta-Mobil"), "DatabaseName", QString());

    const QString C = QStringLiteral("CoordinateSystems");
    FIndivCoordSystemData.CrsCode = rs(C, "Indiv_CrsCode", QStringLiteral("31467"));
    FIndivCoordSystemData.CrsName = rs(C, "Indiv_CrsName", QStringLiteral("DHDN / 3-degree Gauss-Kruger zone 3"));
    FIndivCoordSystemData.CrsDef = rs(C, "Indiv_CrsDef",
                                      QStringLiteral("+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
                                                     "+datum=potsdam +units=m +no_defs"));
    FUtmCoordSystemData.CrsCode = rs(C, "UTM_CrsCode", QStringLiteral("25832"));
    FUtmCoordSystemData.CrsName = rs(C, "UTM_CrsName", QStringLiteral("ETRS89 / UTM zone 32N"));
    FUtmCoordSystemData.CrsDef = rs(C, "UTM_CrsDef",
                                    QStringLiteral("+proj=utm +zone=32 +ellps=GRS80 +towgs84=0,0,0,0,0,0,0 +units=m +no_defs"));
    FGridfile = rs(C, "GridFile", QString());
    // Derived from the definition and not stored on its own: the PROJ flag +south marks the
    // southern UTM zones, so a changed definition switches the hemisphere with it.
    FNorthernHemisphere = !FUtmCoordSystemData.CrsDef.contains(QLatin1String("+south"), Qt::CaseInsensitive);

    for (int i = 1; i <= 10; ++i)
        FIonRatioColors[size_t(i - 1)] = uint32_t(ini->ReadInteger(QStringLiteral("IonRatios"), QStringLiteral("Color_%1").arg(i), 255));
    FOSM_Zoom = ri(QStringLiteral("OSM"), "Zoom", 11);

    // Date ranges of the graphs.
    const TDateTime tomorrow = Date() + 1;
    // The code has to be set before RangeDays is asked, as the number of days follows from it. If
    // it gives 30, the range runs from 30 days ago to tomorrow. A code that cannot be evaluated
    // gives 0 days and starts today.
    auto setRange = [&](TDataTimeRangeObj* r, const QString& code) {
        r->SetDBFormat(FDBFormat);
        if (!code.isEmpty())
            r->SetRangeCode(code);
        r->SetEndDate(tomorrow);
        int days = 0;
        try {
            days = r->RangeDays();
        } catch (const Exception&) {
            days = 0;
        }
        // Without a code the range starts at date 0, long before any measurement, so it covers all
        // data; the analyses use it this way.
        r->SetStartDate(code.isEmpty() ? 0 : Date() - days);
    };
    setRange(FRangeLevel, codeLevel);
    setRange(FRangeRate, codeRate);
    setRange(FRangeLogger, codeLogger);
    setRange(FRangeRainfall, codeRainfall);
    setRange(FRangeAnalysis, QString());
    FRangeLogger->SetMedium(QStringLiteral("1"));
    if (FConnection) {
        SetRangeQueries(FRangeLevel, QStringLiteral("AQX_WStand"), QStringLiteral("DatumZeit"), QStringLiteral("MesstellenID"), QString());
        SetRangeQueries(FRangeRate, QStringLiteral("AQX_Rates"), QStringLiteral("Datum1"), QStringLiteral("MesstellenID"), QString());
        // Analyses and logger values share one table and are divided by the medium '1' in these
        // two calls, so the ranges of one are not stretched by dates of the other.
        SetRangeQueries(FRangeAnalysis, QStringLiteral("AQX_MeasDate"), QStringLiteral("MessDatum"), QStringLiteral("MesstellenID"),
                        QStringLiteral(" and Logger<>'1'"));
        SetRangeQueries(FRangeLogger, QStringLiteral("AQX_MeasDate"), QStringLiteral("MessDatum"), QStringLiteral("MesstellenID"),
                        QStringLiteral(" and Logger='1'"));
        SetRangeQueries(FRangeRainfall, QStringLiteral("AQX_Rainfall"), QStringLiteral("Date1"), QStringLiteral("Well_ID"), QString());
    }
    FMaxElevationDateCommandText =
        firstRowQuery(FDBFormat, QStringLiteral("DatumAenderung"), QStringLiteral("AQX_HChange where MesstellenID=:ID"), true);
    // firstRowQuery sorts by the selected field, which would give the highest level and not the
    // latest. The replacement swaps the sort field and depends on the exact wording produced
    // there; if that changes, the query would go back to the highest level without an error.
    FLastLevelCommandText = firstRowQuery(FDBFormat, QStringLiteral("Level_SL"),
                                          QStringLiteral("AQX_WStand where MesstellenID=:ID and Level_SL is not null"), true)
                                .replace(QStringLiteral("order by Level_SL desc"), QStringLiteral("order by DatumZeit desc"));

    // An old filter would refer to wells and projects of another database, so it must not outlive
    // a change of project.
    if (reset) {
        FAllowedProjectIDs.clear();
        FForbiddenProjectIDs.clear();
        FNegateCond = false;
        FNotString.clear();
        FTheWellCond.clear();
        FRoute_IDs.clear();
        FExternalWellList.clear();
        FSelectedStations->Clear();
        FConditionList->Clear();
        FMapList->Clear();
        FUseStdTableLayout = true;
        // Makes LoggedDepthText look up the name again in the new database.
        FLoggedDepthText = QStringLiteral("?");
        FxMinSel = FxMaxSel = FyMinSel = FyMaxSel = 0;
        FLevelOrder = QStringLiteral("DatumZeit desc");
        FRateOrder = QStringLiteral("Datum1 desc");
        FRainfallOrder = QStringLiteral("Date1 desc");
        FSampleOrder = QStringLiteral("MessDatum desc, Depth,ID");
        FSpecYieldOrder = QStringLiteral("MDate desc");
    }

    // Runs after the settings text has been read and before the report folder is chosen, since the
    // catalog supplies the alternative folder.
    ReadCatalogDirectories();
    FUsedReportDir = FAlternativeReportDir.isEmpty() ? FReportDir : FAlternativeReportDir;
    // The hint is given only when the default folder is really used: not if the report tables are
    // in the database or another folder is named. Load goes on after it.
    if (!FReportTablesInDB && FAlternativeReportDir.isEmpty()) {
        const QString reportDb = FindFileIgnoringCase(ConvertPathSeparators(FReportDir), QStringLiteral("Reports.mdb"));
        if (!QFileInfo::exists(reportDb))
            MessageDlg(QStringLiteral("Die Report-Datenbank \"%1\" wurde nicht gefunden. Sie können über die "
                                      "Projekteinstellungen ein alternatives Verzeichnis angeben")
                           .arg(FReportDir + QStringLiteral("\\Reports.mdb")),
                       mtInformation, {mbOK});
    }

    if (FDBFormat != QLatin1String("MSACCESS")) {
        const QString adminIni = FindFileIgnoringCase(ExeDirectory(), QStringLiteral("Admin.ini"));
        // An Admin.ini beside the program takes precedence over the general one.
        const QString path = QFileInfo::exists(adminIni) ? adminIni : AdminIniPath();
        // Without any such file transactions stay off. The temporary INI object lives to the end
        // of this expression, which is long enough for one value.
        FUseTransactions = !path.isEmpty() && TIniFile(path).ReadBool(QStringLiteral("Program"), QStringLiteral("UseTransactions"), false);
        FAutoBackupMode = 2;
    } else {
        FUseTransactions = false;
    }
    // The handler may not exist yet at this point; if it does, it has to learn the new value,
    // because it keeps its own switch.
    if (TransactionHandler)
        TransactionHandler->SetUseTransactions(FUseTransactions);
}
