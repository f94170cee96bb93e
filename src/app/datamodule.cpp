/*
 * Keeps the project database and the project catalog open for the program, supplies the queries on
 * them and brings an older project schema up to date. The queries are created on the connection
 * conAQX, and only qryGebiete is moved to a connection of its own, so the catalog can stay open
 * while projects change. SetDatabaseName is the way into a project: it closes the queries, turns
 * its arguments into a connection spec, refuses what cannot be opened, rewrites the sorted
 * queries, opens conAQX and checks tables, columns and indexes in that order. While level rows are
 * read, their calculated fields take the measuring point height from GetMPHeightAt.
 */
#include "app/datamodule.h"

#include "app/aqxsettings.h"
#include "app/loggersettings.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "db/transactionhandler.h"
#include "lib/directories.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "platform/ui/interaction.h"
#include "platform/workbook/xlsworkbook.h"

#if __has_include("relation/sampleimportexport.h") && __has_include("relation/dm_memtbl_relationfiles.h")
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#define ORVILEX_HAVE_RELATION_ENGINE 1
#endif

#include <QFileInfo>
#include <QRegularExpression>

// Not set by the constructor, so whoever creates the module assigns it. The destructor clears it
// only while it still points at the module being destroyed, which leaves a pointer to another
// module alone.
TDM* DM = nullptr;

namespace {

// The catalog database's fixed password.
const char* const CatalogPassword = "pemlor";

// The columns the schema upgrade adds, in the order they are added.
struct TUpgradeColumn {
    const char* Table;
    const char* Column;
    // Handed to AddTableColumn together with the database format, so one spelling stands here for
    // all formats.
    const char* Type;
};
// MissingUpgradeParts and UpgradeSchema both build the key "Table.Column" from these entries, for
// example "AQX_Rates.Import_ID". The two loops must go on forming it the same way, or a column
// found missing would not be added.
const TUpgradeColumn UpgradeColumns[] = {
    {"AQX_Imports", "ImportDate", "DATE"},     {"AQX_Imports", "ImportedBy", "CHAR(30)"},
    {"AQX_Imports", "FileOrDir", "CHAR(255)"}, {"AQX_Imports", "ImportFormat", "CHAR(100)"},
    {"AQX_MeasDate", "Import_ID", "INTEGER"},  {"AQX_MeasDate", "DepthRange", "INTEGER"},
    {"AQX_WStand", "Import_ID", "INTEGER"},    {"AQX_Rates", "Import_ID", "INTEGER"},
    {"AQX_Rainfall", "Import_ID", "INTEGER"},
};

// The indexes of the look-ups, as at the end of the schema scripts.
struct TUpgradeIndex {
    const char* Name;
    const char* Table;
    // A comma-separated list; UpgradeIndexes splits and trims it to check that each column exists.
    // With KeyFold set the whole text goes to SqlKeyFold as one column, so such an entry names a
    // single column.
    const char* Columns;
    // An index on the key fold of the column (SqlKeyFold, by what the
    // connection's encoding holds) rather than the column itself; such an
    // index is made on PostgreSQL only, where the well keys are compared
    // folded (SqlKeyCondition), while SQLite's NOCASE columns serve with
    // their plain index.
    bool KeyFold = false;
};
const TUpgradeIndex UpgradeIndexList[] = {
    {"IX_MeasDate_Well", "AQX_MeasDate", "MesstellenID, Logger, MessDatum"},
    {"IX_WStand_Well", "AQX_WStand", "MesstellenID, DatumZeit"},
    {"IX_Analysen_Parameter", "AQX_Analysen", "ParameterID"},
    {"IX_LevelAttributes_Date", "AQX_Level_Attributes", "LA_Date_ID"},
    {"IX_MSStamm_KennNr", "AQX_MSStamm", "KennNr"},
    {"IX_MSStamm_KennNr2", "AQX_MSStamm", "KennNr2"},
    {"IX_MSStamm_Bezeichnung", "AQX_MSStamm", "Bezeichnung"},
    {"IX_MSStamm_KennNr_Key", "AQX_MSStamm", "KennNr", true},
    {"IX_MSStamm_KennNr2_Key", "AQX_MSStamm", "KennNr2", true},
    {"IX_MSStamm_Bezeichnung_Key", "AQX_MSStamm", "Bezeichnung", true},
};

// Compares exactly, letter case included, so the caller trims the text first. MSACCESS counts as
// handled although SetDatabaseName turns it down later: that way the user is told that Access is
// not supported here instead of reading that the format is unknown.
bool isHandledFormat(const QString& f)
{
    return f == QLatin1String("MSACCESS") || f == QLatin1String("ORACLE") || f == QLatin1String("MSSQL")
        || f == QLatin1String("POSTGRESQL") || f == QLatin1String("SQLITE");
}

// A name that the command text does not contain is passed over silently. The type belongs to the
// parameters of the present text, so this is called again whenever a text with parameters is
// replaced, as in SetTextOrders and DetectSchemaVersion.
void setIntegerParam(TBetterADODataSet* ds, const char* name)
{
    if (TParameter* p = ds->Parameters().FindParam(QString::fromLatin1(name)))
        p->DataType = ftInteger;
}

void setDateParam(TBetterADODataSet* ds, const char* name)
{
    if (TParameter* p = ds->Parameters().FindParam(QString::fromLatin1(name)))
        p->DataType = ftDateTime;
}

void showError(const QString& text)
{
    MessageDlg(text, mtError, {mbOK});
}

} // namespace

// ---------------------------------------------------------------------------
// creation

TBetterADODataSet* TDM::AddDataSet(const QString& name, const QString& commandText, bool serverCursor)
{
    auto ds = std::make_unique<TBetterADODataSet>(conAQX);
    ds->Name = name;
    ds->EnableBCD = false;
    ds->CursorLocation = serverCursor ? clUseServer : clUseClient;
    // Queries created without a text get it later; qryGebiete, for one, receives its text in
    // ResetCatalog and _qryMisc in DetectSchemaVersion.
    if (!commandText.isEmpty())
        ds->SetCommandText(commandText);
    // The plain pointer is taken before the move empties ds. FOwnedDataSets keeps the ownership,
    // while FDataSets holds the same objects for the loops that close or configure them, so
    // callers must not delete what they get back.
    TBetterADODataSet* raw = ds.get();
    FOwnedDataSets.push_back(std::move(ds));
    FDataSets.push_back(raw);
    return raw;
}

// The order matters: conAQX must exist before the first AddDataSet, which binds each query to it,
// and DataModuleCreate comes last because it resets the catalog query, passes the complete dataset
// list on and creates the in-memory tables from the field definitions made here.
TDM::TDM(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    conAQX = new TADOConnection;
    conAQX->Name = QStringLiteral("conAQX");
    conAQX->LoginPrompt = false;
    FCatalogConnection = std::make_unique<TADOConnection>();
    FCatalogConnection->Name = QStringLiteral("conGebiete");

    qryGebiete = AddDataSet(QStringLiteral("qryGebiete"), QString());
    // AddDataSet has just bound the query to conAQX; this moves it to the catalog connection. The
    // loops that close project datasets leave it out for the same reason.
    qryGebiete->SetConnection(FCatalogConnection.get());
    qryGebiete->CursorType = ctKeyset;
    _qryWells = AddDataSet(QStringLiteral("_qryWells"),
                           QStringLiteral("SELECT ID, KENNNR, KENNNR2, BEZEICHNUNG,\r\nHoeheMP,QArt, QEinheit\r\nFROM "
                                          "AQX_MSSTAMM\r\nORDER BY KennNr"));
    _qryHChange = AddDataSet(QStringLiteral("_qryHChange"),
                             QStringLiteral("SELECT * FROM AQX_HCHANGE\r\nWHERE MesstellenID=:MID\r\nORDER BY "
                                            "MesstellenID, DatumAenderung\r\n"));
    setIntegerParam(_qryHChange, "MID");
    const QString levelText = QStringLiteral(
        "SELECT *\r\nFROM AQX_WSTAND\r\nWHERE MesstellenID=:MID\r\nAND DatumZeit BETWEEN :D1 AND :D2\r\nAND Quality "
        "<> '-'\r\nAND Wasserstand IS NOT NULL\r\nORDER BY MesstellenID, DatumZeit\r\n");
    _qryLevel = AddDataSet(QStringLiteral("_qryLevel"), levelText);
    _qryLevelJB = AddDataSet(QStringLiteral("_qryLevelJB"), levelText);
    // Both queries share one text and one calculation, so a change to the parameters or calculated
    // fields has to serve both. Only _qryLevel gets the AfterOpen handler below.
    for (TBetterADODataSet* q : {_qryLevel, _qryLevelJB}) {
        setIntegerParam(q, "MID");
        setDateParam(q, "D1");
        setDateParam(q, "D2");
        q->AddCalcField(QStringLiteral("WasserstandNN"), ftFloat);
        q->AddCalcField(QStringLiteral("WasserstandMP"), ftFloat);
        q->OnCalcFields = [this](TDataSet* d) { _qryLevelCalcFields(d); };
    }
    _qryLevel->AfterOpen = [this](TDataSet* d) { _qryLevelAfterOpen(d); };
    _qryLevelAttrib = AddDataSet(
        QStringLiteral("_qryLevelAttrib"),
        QStringLiteral("SELECT LA.LA_DATE_ID,LA.LA_Attribute_ID, LC.KeyNr\r\nFROM AQX_LevelComments LC, "
                       "AQX_Level_Attributes LA\r\nWHERE \r\nLA.LA_DATE_ID=:ID AND LC.CommentID=LA.LA_Attribute_ID\r\nAND "
                       "LC.KeyNr IS NOT NULL\r\nORDER BY LC.KeyNr"));
    setIntegerParam(_qryLevelAttrib, "ID");
    _qryProjects = AddDataSet(QStringLiteral("_qryProjects"),
                              QStringLiteral("SELECT * FROM AQX_PROJECTS\r\n where Group_ID>0 and Owner_ID=0 ORDER BY "
                                             "ProjectDescr\r\n"));
    _qryParams = AddDataSet(QStringLiteral("_qryParams"),
                            QStringLiteral("SELECT *\r\nFROM AQX_PARAMET ORDER BY ParameterKuerzel\r\n\r\n"));
    _qryParams->CursorType = ctKeyset;
    // The handler has to run before the query opens, because it may still add a field to the
    // dataset there.
    _qryParams->BeforeOpen = [this](TDataSet* d) { _qryParamsBeforeOpen(d); };
    _qryMeasDate = AddDataSet(QStringLiteral("_qryMeasDate"),
                              QStringLiteral("select * from AQX_MEASDATE\r\nwhere Logger='0'\r\nand "
                                             "MesstellenID=:MID\r\nand MessDatum between :D1 and :D2\r\norder by MessDatum"));
    setIntegerParam(_qryMeasDate, "MID");
    setDateParam(_qryMeasDate, "D1");
    setDateParam(_qryMeasDate, "D2");
    _qryProben = AddDataSet(QStringLiteral("_qryProben"),
                            QStringLiteral("select * from AQX_PROBEN\r\nwhere DatumID=:DID AND Locked='N'"));
    _qryAnalysen = AddDataSet(QStringLiteral("_qryAnalysen"),
                              QStringLiteral("select A.*\r\nfrom AQX_ANALYSEN A\r\nwhere A.DatumID=:DID AND A.Locked='N'"));
    _qryKeyNr = AddDataSet(QStringLiteral("_qryKeyNr"), QString());
    _qryEinheiten = AddDataSet(QStringLiteral("_qryEinheiten"), QStringLiteral("select * from AQX_EINHEIT \r\norder by Einheit"));
    _qryUmrech = AddDataSet(QStringLiteral("_qryUmrech"),
                            QStringLiteral("select * from AQX_UMRECH\r\norder by Einheit1, Einheit2"));
    _qryMisc = AddDataSet(QStringLiteral("_qryMisc"), QString(), false);
    _qryGetWellID = AddDataSet(QStringLiteral("_qryGetWellID"), QString(), false);
    _qryInsertMeasDateID = AddDataSet(QStringLiteral("_qryInsertMeasDateID"),
                                      QStringLiteral("SELECT * FROM AQX_MeasDate WHERE ID=-1\r\n"), false);
    _qryAnalysenCheck = AddDataSet(QStringLiteral("_qryAnalysenCheck"),
                                   QStringLiteral("SELECT * FROM AQX_Analysen\r\nWHERE \r\nDatumID=:ID \r\nAND "
                                                  "ParameterID=:PID"),
                                   false);
    setIntegerParam(_qryAnalysenCheck, "ID");
    setIntegerParam(_qryAnalysenCheck, "PID");
    _qryLevelComments = AddDataSet(QStringLiteral("_qryLevelComments"),
                                   QStringLiteral("select *  from AQX_LevelComments\r\norder by CommentID"), false);
    _qryInsertLevel = AddDataSet(QStringLiteral("_qryInsertLevel"),
                                 QStringLiteral("select * from AQX_WStand where MesstellenID=-1"), false);
    _qryLabors = AddDataSet(QStringLiteral("_qryLabors"), QStringLiteral("select * from AQX_Labors"), false);
    _qryRates = AddDataSet(QStringLiteral("_qryRates"),
                           QStringLiteral("select * from AQX_Rates where MesstellenID=:ID order by Datum1"), false);
    setIntegerParam(_qryRates, "ID");
    qryImports = AddDataSet(QStringLiteral("qryImports"), QStringLiteral("select * from AQX_Imports where ID<0"), false);
    qryLabs = AddDataSet(QStringLiteral("qryLabs"), QStringLiteral("select Labor from AQX_Labors\r\norder by Labor"), false);
    qrySamplingReason = AddDataSet(QStringLiteral("qrySamplingReason"),
                                   QStringLiteral("select * from AQX_SamplingReasons\r\norder by Reason"), false);
    qryValueMarker = AddDataSet(QStringLiteral("qryValueMarker"),
                                QStringLiteral("select * from AQX_ValueMarkers\r\norder by MarkerText"), false);
    qryGetMeasDateID = AddDataSet(QStringLiteral("qryGetMeasDateID"), QString(), false);
    qrySingleWell = AddDataSet(QStringLiteral("qrySingleWell"), QStringLiteral("select * from AQX_MSStamm where ID=:ID"), false);
    setIntegerParam(qrySingleWell, "ID");
    qryAnalyMethods = AddDataSet(QStringLiteral("qryAnalyMethods"),
                                 QStringLiteral("select * from AQX_AnalyMethods order by ID"), false);
    for (TBetterADODataSet* ds : FDataSets)
        ds->Loaded();

    mtblProjects = new TMemTableEh;
    mtblProjects->Name = QStringLiteral("mtblProjects");
    mtblProjects->FieldDefs().Add(QStringLiteral("ProjectDescr"), ftString, 50).DisplayLabel = QStringLiteral("Teilprojekt");
    mtblProjects->FieldDefs().Add(QStringLiteral("ProjectComment"), ftString, 50).DisplayLabel = QStringLiteral("Beschreibung");
    mtblProjects->FieldDefs().Add(QStringLiteral("ID"), ftInteger).Hidden = true;

    mtblWells = new TMemTableEh;
    mtblWells->Name = QStringLiteral("mtblWells");
    mtblWells->FieldDefs().Add(QStringLiteral("KennNr"), ftString, 30).DisplayLabel = QStringLiteral("1. Messstellen-Nr.");
    mtblWells->FieldDefs().Add(QStringLiteral("KennNr2"), ftString, 30).DisplayLabel = QStringLiteral("2. Messstellen-Nr.");
    mtblWells->FieldDefs().Add(QStringLiteral("Bezeichnung"), ftString, 50);
    mtblWells->FieldDefs().Add(QStringLiteral("ID"), ftInteger).Hidden = true;
    // Not shown to the user, but read by GetMPHeightAt as the height of the well when no recorded
    // change applies.
    mtblWells->FieldDefs().Add(QStringLiteral("HoeheMP"), ftFloat).Hidden = true;
    mtblWells->FieldDefs().Add(QStringLiteral("QArt"), ftString, 1).Hidden = true;
    mtblWells->FieldDefs().Add(QStringLiteral("QEinheit"), ftString, 1).Hidden = true;

    DataModuleCreate();
}

// Takes things down in the order of their dependence. The shared helper objects let go of conAQX
// first, and only if they still use this module's connection; then the datasets are closed and
// destroyed, and the connection they refer to goes last. FCatalogConnection is a smart pointer
// member, so it is destroyed after this body, when qryGebiete is already gone.
TDM::~TDM()
{
    DataModuleDestroy();
    if (TransactionHandler && TransactionHandler->Connection() == conAQX)
        TransactionHandler->SetConnection(nullptr);
    if (LoggerSettings && LoggerSettings->Connection() == conAQX)
        LoggerSettings->SetConnection(nullptr);
#ifdef ORVILEX_HAVE_RELATION_ENGINE
    // The relation engine outlives the module: its datasets let go of conAQX.
    if (SampleImportExport && SampleImportExport->Connection() == conAQX)
        SampleImportExport->SetConnection(nullptr);
#endif
    for (TBetterADODataSet* ds : FDataSets) {
        // An exception leaving a destructor would end the program, so a failing close is swallowed
        // and the remaining datasets still get their turn.
        try {
            ds->Close();
        } catch (...) {
        }
    }
    // The list of plain pointers is emptied before their owners, so it never holds pointers to
    // destroyed datasets.
    FDataSets.clear();
    FOwnedDataSets.clear();
    delete mtblProjects;
    delete mtblWells;
    try {
        conAQX->Close();
    } catch (...) {
    }
    delete conAQX;
    if (DM == this)
        DM = nullptr;
}

// The workbook comes before the relation engine, which is given the pointer to it. The catalog
// query gets its connection and text here but remains closed. Helper objects that do not exist at
// this moment are skipped, and nothing here connects them later except that ConnectRelationEngine
// hands over conAQX once a project is open.
void TDM::DataModuleCreate()
{
    // 1. the spreadsheet object
    FxlsRW = new TXlsWorkbook;
    // 2. the catalog query (stays closed; the main window opens it)
    ResetCatalog();
    // 3.
    if (!mtblProjects->Active())
        mtblProjects->CreateDataSet();
    // 4. the relation engine
    WireRelationEngine();
    // 5. the transaction handler
    if (TransactionHandler) {
        TransactionHandler->SetConnection(conAQX);
        // A copy of the list as it stands now. A dataset added to the module after this step would
        // not be known to the transaction handler.
        QList<TBetterADODataSet*> list(FDataSets.begin(), FDataSets.end());
        TransactionHandler->SetEvents(list, conAQX);
    }
    // 6. the post-import date updater
    if (LoggerSettings)
        LoggerSettings->SetConnection(conAQX);
    // 7. every in-memory table
    if (!mtblWells->Active())
        mtblWells->CreateDataSet();
}

void TDM::DataModuleDestroy()
{
    delete FxlsRW;
    FxlsRW = nullptr;
}

// Only passes on the workbook and connects the engine with its in-memory tables; no database is
// involved yet. The connection follows in ConnectRelationEngine, after a project has been opened.
// Without the relation headers both methods compile to empty bodies.
void TDM::WireRelationEngine()
{
#ifdef ORVILEX_HAVE_RELATION_ENGINE
    if (SampleImportExport && DM_MemTbl_RelationFiles) {
        SampleImportExport->SetExcelRW(FxlsRW);
        WireRelationTables(*SampleImportExport, *DM_MemTbl_RelationFiles);
    }
#endif
}

void TDM::ConnectRelationEngine()
{
#ifdef ORVILEX_HAVE_RELATION_ENGINE
    if (SampleImportExport)
        SampleImportExport->SetConnection(conAQX);
#endif
}

// ---------------------------------------------------------------------------
// the project catalog

QString TDM::CatalogFileName()
{
    const QString dir = AdminDirectory();
    const QString sqlite = FindFileIgnoringCase(dir, QStringLiteral("Projects.sqlite"));
    // The SQLite catalog wins when both files lie in the directory. The Access name is the
    // fallback and is returned without a check, so the result may name a file that does not exist.
    if (QFileInfo(sqlite).isFile())
        return sqlite;
    return FindFileIgnoringCase(dir, QStringLiteral("Projects.mdb"));
}

QString TDM::CatalogConnectionString()
{
    return CatalogConnectionString(CatalogFileName());
}

QString TDM::CatalogConnectionString(const QString& catalogFile)
{
    // The provider text is the same for Projects.sqlite and Projects.mdb; only the data source
    // differs. Code that needs to know the kind of catalog has to look at the file name, as
    // ResetCatalog does.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + TADOConnection::ConnectionStringValue(catalogFile)
        + QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") + QString::fromLatin1(CatalogPassword);
}

// Can be called again at any time to look for the catalog file afresh. The query is closed before
// its connection, both get their settings anew, and the query is left closed for the caller to
// open.
void TDM::ResetCatalog()
{
    qryGebiete->Close();
    FCatalogConnection->Close();
    const QString file = CatalogFileName();
    FCatalogConnection->SetConnectionString(CatalogConnectionString());
    qryGebiete->CursorLocation = clUseServer;
    // Removed first, because a handler set for an Access catalog would otherwise stay in place
    // when the catalog found now is an SQLite file.
    qryGebiete->AfterOpen = nullptr;
    if (file.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)) {
        // The Access reader knows no ORDER BY: the rows are sorted here.
        qryGebiete->SetCommandText(QStringLiteral("SELECT * FROM GEBIETE"));
        qryGebiete->AfterOpen = [](TDataSet* d) { d->SetSort(QStringLiteral("Gebietsname")); };
    } else {
        qryGebiete->SetCommandText(QStringLiteral("SELECT * FROM GEBIETE ORDER BY Gebietsname"));
    }
}

// ---------------------------------------------------------------------------
// connecting

TProjectConnectionSpec TDM::BuildConnectionSpec(const QString& Dy, const QString& aDBFormat, const QString& Username,
                                                const QString& Password, const QString& DecryptedPassword)
{
    // Two strings come out of one pass. DriverConnectionString holds only the base, while
    // ConnectionString has the credentials appended; user name and password are also kept as
    // separate fields. SetDatabaseName uses the driver string and sets the credentials on the
    // connection itself. An unknown format passes all branches and leaves both strings empty with
    // Recognised false.
    TProjectConnectionSpec s;
    // CHAR columns of server catalogs pad the format text with blanks.
    s.Format = aDBFormat.trimmed();
    s.Recognised = isHandledFormat(s.Format);
    // The decrypted password takes precedence; the plain argument is used only when there is no
    // decrypted one.
    const QString password = DecryptedPassword.isEmpty() ? Password : DecryptedPassword;
    QString base;
    QString credentials;
    // These two helpers write the credential text and the matching field of the spec together, so
    // the string and the separate fields cannot differ. The key of the password is a parameter
    // because Jet uses another name for it than the other providers.
    const auto addUser = [&] {
        credentials += QStringLiteral(";User ID=") + Username;
        s.UserName = Username;
    };
    const auto addPassword = [&](const QString& key) {
        credentials += key + password;
        s.Password = password;
    };

    if (s.Format == QLatin1String("MSACCESS")) {
        // The search runs on the converted path and ignores letter case, but the connection string
        // keeps Dy with a backslash and the fixed file name. If no AQUENTA.ACCDB is found,
        // AQUENTA.MDB is assumed without looking for it.
        const QString accdb = FindFileIgnoringCase(ConvertPathSeparators(Dy), QStringLiteral("AQUENTA.ACCDB"));
        if (!Dy.isEmpty() && QFileInfo(accdb).isFile())
            base = QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1;Persist Security Info=False")
                       .arg(TADOConnection::ConnectionStringValue(Dy + QStringLiteral("\\AQUENTA.ACCDB")));
        else
            base = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")
                + TADOConnection::ConnectionStringValue(Dy + QStringLiteral("\\AQUENTA.MDB"));
        if (!Username.isEmpty())
            addUser();
        if (!password.isEmpty())
            addPassword(QStringLiteral(";Jet OLEDB:Database Password="));
    } else if (s.Format == QLatin1String("ORACLE")) {
        // Dy can take three forms. A text containing "file name=" is a complete connection string
        // and is used as it is. With "MS" as second item the Microsoft provider is chosen, so
        // "ORCL;MS" gives "Provider=MSDAORA.1;Data Source=ORCL". Anything else, such as "ORCL",
        // goes whole to the OraOLEDB provider.
        if (Dy.toLower().contains(QLatin1String("file name=")))
            base = Dy;
        else if (GetDelimitedItem(Dy, u';', 2) == QLatin1String("MS"))
            base = QStringLiteral("Provider=MSDAORA.1;Data Source=") + GetDelimitedItem(Dy, u';', 1);
        else
            base = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + Dy;
        if (!Username.isEmpty())
            addUser();
        if (!password.isEmpty())
            addPassword(QStringLiteral(";Password="));
    } else if (s.Format == QLatin1String("MSSQL")) {
        // Apart from the "file name=" form, Dy holds server and database: "SRV;Wells" becomes
        // "Data Source=SRV;Initial Catalog=Wells".
        if (Dy.toLower().contains(QLatin1String("file name=")))
            base = Dy;
        else
            base = QStringLiteral("Provider=SQLOLEDB.1;Data Source=") + GetDelimitedItem(Dy, u';', 1)
                + QStringLiteral(";Initial Catalog=") + GetDelimitedItem(Dy, u';', 2);
        // A password counts only together with a user name. Without a user the Windows login is
        // used, and since that setting goes into the base, it appears in both connection strings.
        if (!Username.isEmpty()) {
            addUser();
            if (!password.isEmpty())
                addPassword(QStringLiteral(";Password="));
        } else {
            base += QStringLiteral(";Integrated Security=SSPI");
        }
    } else if (s.Format == QLatin1String("POSTGRESQL")) {
        // MSDASQL is the bridge to ODBC, so Dy is the name of an ODBC data source. As with MSSQL,
        // a password without a user name is ignored.
        base = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=") + Dy;
        if (!Username.isEmpty()) {
            addUser();
            if (!password.isEmpty())
                addPassword(QStringLiteral(";Password="));
        }
    } else if (s.Format == QLatin1String("SQLITE")) {
        QString file = ConvertPathSeparators(Dy);
        // Dy may name the database file itself or the directory that holds it. For a directory
        // "/data/p1" the file looked for is AQUENTA.sqlite inside it, in whatever letter case it
        // is found. User and password are not used for SQLite, so both strings come out equal.
        if (QFileInfo(file).isDir())
            file = FindFileIgnoringCase(file, QStringLiteral("AQUENTA.sqlite"));
        base = QStringLiteral("Provider=SQLite;Data Source=") + TADOConnection::ConnectionStringValue(file);
    }
    s.ConnectionString = base + credentials;
    s.DriverConnectionString = base;
    return s;
}

bool TDM::Connected() const
{
    return conAQX->Connected();
}

// The catalog query stays open, as it does not depend on conAQX. A dataset that fails to close
// does not keep the others from being closed.
void TDM::Disconnect()
{
    for (TBetterADODataSet* ds : FDataSets) {
        if (ds != qryGebiete) {
            try {
                ds->Close();
            } catch (...) {
            }
        }
    }
    ResetConnectionState();
}

// Brings the connection back to the state without a project. Besides the connection texts it
// clears the schema and transaction flags, since these describe the project just left and would
// steer queries wrongly in the next one.
void TDM::ResetConnectionState()
{
    try {
        conAQX->Close();
    } catch (...) {
    }
    conAQX->SetConnectionString(QString());
    conAQX->SetUserName(QString());
    conAQX->SetPassword(QString());
    FVersion7 = false;
    FVersion8 = false;
    FUseTransactions = false;
    FBatchOpen = false;
}

// Closes the present project before looking at the new one, so a refused project leaves the
// program without a connection rather than with the old one. Each return of false follows a call
// of ResetConnectionState and a message to the user; callers need not show one of their own. True
// means that conAQX is open and the schema check has run.
bool TDM::SetDatabaseName(const QString& Dy, const QString& aDBFormat, const QString& Username, const QString& Password,
                          const QString& DecryptedPassword, bool fLoginPrompt)
{
    Q_UNUSED(fLoginPrompt);
    // 1.
    for (TBetterADODataSet* ds : FDataSets) {
        if (ds != qryGebiete) {
            try {
                ds->Close();
            } catch (...) {
            }
        }
    }
    conAQX->Close();
    conAQX->LoginPrompt = false;

    // 2. to 4.
    const TProjectConnectionSpec spec = BuildConnectionSpec(Dy, aDBFormat, Username, Password, DecryptedPassword);
    // Has to happen before the connection is opened, because UpgradeSchema reads the format back
    // from the same place to choose its SQL. Without a settings object the global format takes its
    // part.
    if (AQXSettings)
        AQXSettings->SetDBFormat(spec.Format);
    else
        SetCurrentDBFormat(spec.Format);

    if (!spec.Recognised) {
        ResetConnectionState();
        showError(QStringLiteral("Das Datenbankformat \"%1\" des Projekts ist unbekannt. Das Projekt kann nicht geöffnet "
                                 "werden.\r\nUnterstützte Formate: SQLITE, POSTGRESQL, MSSQL, ORACLE.")
                      .arg(spec.Format));
        return false;
    }
    if (spec.Format == QLatin1String("MSACCESS")) {
        ResetConnectionState();
        showError(QStringLiteral("Das Projekt \"%1\" ist eine Access-Datenbank. Das Access-Format wird auf diesem System "
                                 "nicht unterstützt.\r\nBitte verwenden Sie eine SQLite- oder PostgreSQL-Datenbank.")
                      .arg(Dy));
        return false;
    }
    if (spec.Format == QLatin1String("SQLITE")) {
        // The path is read back from the spec and not taken from Dy, because BuildConnectionSpec
        // may have turned a directory into the file inside it. The check and the later opening
        // therefore look at the same file.
        const QString file = TADOConnection::ConnectionStringItem(spec.DriverConnectionString, QStringLiteral("Data Source"));
        if (Dy.trimmed().isEmpty() || !QFileInfo(file).isFile()) {
            // Opening a missing file would create an empty database.
            ResetConnectionState();
            showError(QStringLiteral("Die Projektdatenbank \"%1\" wurde nicht gefunden.").arg(Dy.trimmed().isEmpty() ? Dy : file));
            return false;
        }
    }

    conAQX->SetConnectionString(spec.DriverConnectionString);
    conAQX->SetUserName(spec.UserName);
    conAQX->SetPassword(spec.Password);

    // 5. cursor locations (the open catalog query keeps its own)
    const TCursorLocation location = spec.Format == QLatin1String("MSACCESS") ? clUseServer : clUseClient;
    for (TBetterADODataSet* ds : FDataSets) {
        if (!ds->Active())
            ds->CursorLocation = location;
    }

    SetTextOrders(spec.Format);

    // 6.
    try {
        // The relation engine receives the connection only after the schema check, so it starts on
        // a project whose columns have been brought up to date as far as possible. An exception in
        // any of the three calls ends in a closed connection and a return of false.
        conAQX->Open();
        DetectSchemaVersion();
        ConnectRelationEngine();
    } catch (const Exception& e) {
        ResetConnectionState();
        showError(e.Message());
        return false;
    } catch (const std::exception& e) {
        ResetConnectionState();
        showError(QString::fromUtf8(e.what()));
        return false;
    }

    // 7.
    FUseTransactions = false;
    if (spec.Format != QLatin1String("MSACCESS")) {
        // Transactions are on only if the administration ini file exists and says so under
        // UseTransactions in the section Program; a missing path, file or entry leaves them off.
        // This is read after the schema check, so the upgrade does not see the new value.
        const QString path = AdminIniPath();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            FUseTransactions = TIniFile(path).ReadBool(QStringLiteral("Program"), QStringLiteral("UseTransactions"), false);
    }
    return true;
}

// How text is sorted depends on the database, so the texts from the constructor are replaced for
// each connection. The selected columns and conditions have to stay the same as there; only the
// ORDER BY part differs. It needs nothing but the format and therefore runs before the connection
// is opened.
void TDM::SetTextOrders(const QString& format)
{
    // Where a second sort column follows the text, it fixes the order of equal texts: two wells
    // with the same KennNr and the IDs 7 and 12 always come as 7, 12, instead of in whatever order
    // the server returns them.
    auto order = [&format](const char* column) { return SqlTextOrder(format, QString::fromLatin1(column)); };
    const struct {
        TBetterADODataSet* DataSet;
        QString Text;
    } texts[] = {
        {_qryWells, QStringLiteral("SELECT ID, KENNNR, KENNNR2, BEZEICHNUNG,\r\nHoeheMP,QArt, QEinheit\r\nFROM "
                                   "AQX_MSSTAMM\r\nORDER BY ")
                        + order("KennNr") + QStringLiteral(", ID")},
        {_qryLevelAttrib, QStringLiteral("SELECT LA.LA_DATE_ID,LA.LA_Attribute_ID, LC.KeyNr\r\nFROM AQX_LevelComments LC, "
                                         "AQX_Level_Attributes LA\r\nWHERE \r\nLA.LA_DATE_ID=:ID AND "
                                         "LC.CommentID=LA.LA_Attribute_ID\r\nAND LC.KeyNr IS NOT NULL\r\nORDER BY ")
                              + order("LC.KeyNr") + QStringLiteral(", LA.LA_Attribute_ID")},
        {_qryProjects, QStringLiteral("SELECT * FROM AQX_PROJECTS\r\n where Group_ID>0 and Owner_ID=0 ORDER BY ")
                           + order("ProjectDescr") + QStringLiteral(", ID\r\n")},
        {_qryParams, QStringLiteral("SELECT *\r\nFROM AQX_PARAMET ORDER BY ") + order("ParameterKuerzel")
                         + QStringLiteral(", ID\r\n\r\n")},
        {_qryEinheiten, QStringLiteral("select * from AQX_EINHEIT \r\norder by ") + order("Einheit") + QStringLiteral(", ")
                            + order("KeyNr")},
        {_qryUmrech, QStringLiteral("select * from AQX_UMRECH\r\norder by ") + order("Einheit1") + QStringLiteral(", ")
                         + order("Einheit2") + QStringLiteral(", Faktor")},
        {qryLabs, QStringLiteral("select Labor from AQX_Labors\r\norder by ") + order("Labor")},
        {qrySamplingReason, QStringLiteral("select * from AQX_SamplingReasons\r\norder by ") + order("Reason")
                                + QStringLiteral(", ID")},
        {qryValueMarker, QStringLiteral("select * from AQX_ValueMarkers\r\norder by ") + order("MarkerText")},
    };
    for (const auto& t : texts) {
        t.DataSet->Close();
        t.DataSet->SetCommandText(t.Text);
        // The only one of these texts with a parameter; its type has to be set again after the new
        // text.
        if (t.DataSet == _qryLevelAttrib)
            setIntegerParam(_qryLevelAttrib, "ID");
    }
}

// ---------------------------------------------------------------------------
// schema

void TDM::DetectSchemaVersion()
{
    // Only the field list of the result matters here, so it makes no difference whether a row
    // matches. FVersion8 presupposes FVersion7: a table with UserField1 but without Locked counts
    // as neither.
    _qryMisc->Close();
    _qryMisc->SetCommandText(QStringLiteral("SELECT * FROM AQX_Proben WHERE DatumID=-1"));
    _qryMisc->Open();
    FVersion7 = _qryMisc->FindField(QStringLiteral("Locked")) != nullptr;
    FVersion8 = FVersion7 && _qryMisc->FindField(QStringLiteral("UserField1")) != nullptr;
    _qryMisc->Close();

    // Projects without the Locked column are never upgraded. The others are
    // checked at every connection, table and columns each, so an upgrade that
    // stopped half-way is completed later.
    FUpgradeErrors.clear();
    // Columns come before indexes, because an index is skipped while one of its columns is
    // missing. The order also matters for FUpgradeErrors: UpgradeSchema overwrites the list, and
    // UpgradeIndexes appends to it.
    if (FVersion7) {
        const QStringList missing = MissingUpgradeParts();
        if (!missing.isEmpty())
            UpgradeSchema(missing);
        UpgradeIndexes();
    }

    _qryProben->Close();
    // Replaces the constructor's text, which filters on Locked='N'. Without that condition the
    // query also runs on a schema that lacks the column, and it returns rows whatever their Locked
    // value is. The same holds for _qryAnalysen below.
    _qryProben->SetCommandText(QStringLiteral("select * from AQX_PROBEN where DatumID=:DID"));
    setIntegerParam(_qryProben, "DID");
    _qryAnalysen->Close();
    _qryAnalysen->SetCommandText(QStringLiteral("select * from AQX_ANALYSEN where DatumID=:DID"));
    setIntegerParam(_qryAnalysen, "DID");
}

// Returns plain table names for missing tables and "Table.Column" for missing columns. If
// AQX_Imports does not exist, the list holds "AQX_Imports" followed by its four columns, since the
// table is about to be created. If AQX_Rainfall does not exist, nothing is listed for it. An empty
// list means there is nothing to upgrade.
QStringList TDM::MissingUpgradeParts()
{
    QStringList missing;
    // The answers must come from the database as it is now, not from what was remembered before,
    // or a column added in the meantime would be reported as missing.
    conAQX->ClearCatalogCache();
    if (!conAQX->TableInfo(QStringLiteral("AQX_Imports")).Exists)
        missing << QStringLiteral("AQX_Imports");
    for (const TUpgradeColumn& c : UpgradeColumns) {
        const QString table = QString::fromLatin1(c.Table);
        const TCatalogTable& info = conAQX->TableInfo(table);
        const bool tableWillExist = info.Exists || missing.contains(table);
        // A table the project does not have at all gets no column.
        if (tableWillExist && info.IndexOf(QString::fromLatin1(c.Column)) < 0)
            missing << table + '.' + QString::fromLatin1(c.Column);
    }
    return missing;
}

// Works through the list to the end even when a step fails, and collects the failures for one
// message. Nothing is thrown for them, so the project still opens; the missing parts are found and
// tried again at the next connection.
void TDM::UpgradeSchema(const QStringList& missing)
{
    const QString format = AQXSettings ? AQXSettings->DBFormat() : CurrentDBFormat();
    QStringList failures;

    // The new table starts with ID and NoOfFiles only. Its other columns are in the missing list
    // as well and are added by the loop below, in the same way as for a table that already existed
    // in part.
    if (missing.contains(QLatin1String("AQX_Imports"))) {
        // Beside the project's other tables, also for a user whose first
        // schema is another (his own).
        const QString sql = format == QLatin1String("ORACLE")
            ? QStringLiteral("create table AQX_Imports (ID NUMERIC(10,0) NOT NULL, NoOfFiles NUMERIC(10,0) )")
            : QStringLiteral("create table %1 ( ID INTEGER NOT NULL, NoOfFiles INTEGER )")
                  .arg(conAQX->ProjectObjectName(QStringLiteral("AQX_Imports")));
        // The transaction switch is still the one of the previous connection.
        const bool useTransaction = FUseTransactions && format != QLatin1String("MSACCESS");
        try {
            if (useTransaction && !conAQX->InTransaction())
                conAQX->BeginTrans();
            conAQX->Execute(sql);
            if (useTransaction && conAQX->InTransaction())
                conAQX->CommitTrans();
        } catch (const Exception& e) {
            if (conAQX->InTransaction()) {
                try {
                    conAQX->RollbackTrans();
                } catch (...) {
                }
            }
            failures << sql + QStringLiteral(": ") + e.Message();
        }
    }

    for (const TUpgradeColumn& c : UpgradeColumns) {
        const QString table = QString::fromLatin1(c.Table);
        const QString column = QString::fromLatin1(c.Column);
        if (!missing.contains(table + '.' + column))
            continue;
        // Emptied before each column, so that the last entry read after a failure belongs to this
        // column and not to an earlier one.
        conAQX->ClearErrors();
        if (!AddTableColumn(conAQX, format, table, column, QString::fromLatin1(c.Type))) {
            const QString message = conAQX->Errors().isEmpty() ? QString() : conAQX->Errors().constLast();
            failures << QStringLiteral("%1.%2 (%3): %4").arg(table, column, QString::fromLatin1(c.Type), message);
        }
    }
    // UpgradeIndexes asks for the same tables next and would otherwise not see the columns just
    // added.
    conAQX->ClearCatalogCache();

    FUpgradeErrors = failures;
    if (!failures.isEmpty())
        showError(QStringLiteral("Die Datenbankstruktur des Projekts konnte nicht vollständig aktualisiert werden. "
                                 "Folgende Änderungen sind fehlgeschlagen:\r\n")
                  + failures.join(QStringLiteral("\r\n")));
}

namespace {

// PostgreSQL: whether the definition of an existing key index (as
// pg_indexes gives it back) folds by the fold of this connection's look-ups:
// upper() under the "C" collation, with the translate() lists of the
// encoding when it has any, without translate() when it has none. An index
// of another fold (made by an earlier version, or with the lists of another
// encoding or rule) serves no look-up.
bool foldsAsTheLookUps(const QString& definition, const QString& fold)
{
    // Picks out each quoted text of the fold. If the fold contains 'ab' and 'AB', both must occur
    // in the index definition letter for letter; one missing list is enough to make the index
    // count as foreign.
    static const QRegularExpression lists(QStringLiteral("'[^']*'"));
    if (!definition.contains(QLatin1String("COLLATE \"C\""), Qt::CaseInsensitive))
        return false;
    const bool translated = definition.contains(QLatin1String("translate("), Qt::CaseInsensitive);
    // A look-up without translate() needs an index without it, and the other way round; only when
    // both have it are the lists compared.
    if (!fold.startsWith(QLatin1String("translate(")))
        return !translated;
    if (!translated)
        return false;
    for (auto it = lists.globalMatch(fold); it.hasNext();)
        if (!definition.contains(it.next().captured(0)))
            return false;
    return true;
}

} // namespace

void TDM::UpgradeIndexes()
{
    // Other databases and connections that may only read are left as they are, without a message.
    if ((!conAQX->IsSQLite() && !conAQX->IsPostgreSQL()) || conAQX->ReadOnly())
        return;
    QStringList failures;
    // Saves asking the server again for each index of a table: the six entries for AQX_MSStamm
    // share one answer.
    QHash<QString, bool> owned; // PostgreSQL: tables the user may change, by name
    for (const TUpgradeIndex& ix : UpgradeIndexList) {
        if (ix.KeyFold && !conAQX->IsPostgreSQL())
            continue;
        const QString name = QString::fromLatin1(ix.Name);
        const QString table = QString::fromLatin1(ix.Table);
        // A missing table or column is no failure here. The entry is passed over silently and gets
        // its index at a later connection, once the column exists.
        const TCatalogTable& info = conAQX->TableInfo(table);
        if (!info.Exists)
            continue;
        bool columnsPresent = true;
        for (const QString& column : QString::fromLatin1(ix.Columns).split(u','))
            columnsPresent = columnsPresent && info.IndexOf(column.trimmed()) >= 0;
        if (!columnsPresent)
            continue;
        // For a key index this is an expression and not a column list. It must be the very fold
        // the look-ups use, as PostgreSQL uses an expression index only for a matching expression.
        // The same text later serves to judge an index that already exists.
        const QString columns = ix.KeyFold ? SqlKeyFold(QStringLiteral("POSTGRESQL"), TStoredText(conAQX),
                                                        QString::fromLatin1(ix.Columns))
                                           : QString::fromLatin1(ix.Columns);
        try {
            if (conAQX->IsPostgreSQL()) {
                // Only the table's owner may make or remake its indexes; for
                // another user of the project the look-ups work without
                // them, and the owner's next connection makes them.
                const QString key = table.toLower();
                // The table name is compared in lower case because PostgreSQL stores unquoted
                // names that way. If the query finds no such table in the project's schema, the
                // empty result converts to 0 and the table counts as not owned.
                if (!owned.contains(key))
                    owned.insert(key, conAQX->ExecuteScalar(
                                          QStringLiteral("select case when pg_has_role(c.relowner, 'USAGE') then 1 "
                                                         "else 0 end from pg_catalog.pg_class c join "
                                                         "pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                                                         "where n.nspname = ? and c.relname = ?"),
                                          {conAQX->ProjectSchema(), key})
                                          .toInt() == 1);
                if (!owned.value(key))
                    continue;
                // Asked first: creating an index locks the table against
                // writers even when the index exists already.
                const QVariant definition = conAQX->ExecuteScalar(
                    QStringLiteral("select indexdef from pg_indexes where schemaname = ? and indexname = ?"),
                    {conAQX->ProjectSchema(), name.toLower()});
                // No definition means that the index has to be created. An existing plain index is
                // accepted by its name alone. An existing key index is kept only if its fold
                // matches; otherwise it is dropped here and made again below. Should that fail,
                // the next connection finds no definition and tries again.
                if (!definition.isNull()) {
                    if (!ix.KeyFold || foldsAsTheLookUps(definition.toString(), columns))
                        continue;
                    conAQX->ExecuteInSavepoint(QStringLiteral("DROP INDEX %1").arg(conAQX->ProjectObjectName(name)));
                }
            }
            // On SQLite no question was asked before, so IF NOT EXISTS is what makes repeated
            // connections harmless. On PostgreSQL it covers an index that another connection has
            // created since the check. The savepoint keeps a failed statement from spoiling a
            // transaction around it.
            conAQX->ExecuteInSavepoint(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(name, table, columns));
        } catch (const Exception& e) {
            // The look-ups work without the index, only slower; the
            // connection stands, and the user learns what is missing.
            failures << QStringLiteral("Index %1 auf %2: %3").arg(name, table, e.Message().simplified());
        }
    }
    FUpgradeErrors << failures;
    if (!failures.isEmpty())
        MessageDlg(QStringLiteral("Nicht alle Suchindizes des Projekts konnten angelegt werden. Das Projekt kann "
                                  "verwendet werden, Suchen in seinen Daten können aber langsamer sein.\r\n")
                       + failures.join(QStringLiteral("\r\n")),
                   mtWarning, {mbOK});
}

// ---------------------------------------------------------------------------
// heights and level fields

double TDM::GetMPHeightAt(TDateTime date)
{
    // Finds the last height change on or before the date. It relies on the query being sorted by
    // DatumAenderung and on its MID parameter naming the right well when it is opened. The query
    // is left open, so the calls for the following level rows use the same records, and each call
    // moves its current row.
    TBetterADODataSet* q = _qryHChange;
    if (!q->Active())
        q->Open();
    bool onChange = false;
    if (!q->IsEmpty()) {
        q->First();
        TField* d = q->FieldByName(QStringLiteral("DatumAenderung"));
        // Stops on the first later change or on the last record. With changes on day 10 and day
        // 20, day 15 stops at 20 and steps back to 10; day 25 stays on 20, the last record; day 5
        // stays on the first record, which lies after the date, so onChange remains false.
        while (d->AsDateTime() <= date && q->RecNo() < q->RecordCount())
            q->Next();
        if (d->AsDateTime() > date && q->RecNo() > 1)
            q->Prior();
        onChange = d->AsDateTime() <= date;
    }
    if (onChange) {
        const double h = q->FieldByName(QStringLiteral("NeueHoeheMP"))->AsFloat();
        // A recorded height of 0 means that no height is known and gives -999. The height of the
        // well itself is not tried in this case.
        return h != 0 ? h : -999;
    }
    // Reached only when no change lies on or before the date. The value comes from the row on
    // which mtblWells currently stands, so that has to be the well whose levels are being read.
    if (mtblWells->Active() && !mtblWells->IsEmpty()) {
        TField* h = mtblWells->FieldByName(QStringLiteral("HoeheMP"));
        if (!h->IsNull())
            return h->AsFloat();
    }
    return -999;
}

void TDM::_qryLevelCalcFields(TDataSet* DataSet)
{
    TField* level = DataSet->FieldByName(QStringLiteral("Wasserstand"));
    TField* nn = DataSet->FieldByName(QStringLiteral("WasserstandNN"));
    TField* mp = DataSet->FieldByName(QStringLiteral("WasserstandMP"));
    if (level->IsNull()) {
        nn->Clear();
        mp->Clear();
        return;
    }
    // Called for each row with a level, with the time of that row, because the height of the
    // measuring point may change within the period shown.
    const double h = GetMPHeightAt(DataSet->FieldByName(QStringLiteral("DatumZeit"))->AsDateTime());
    const double w = level->AsFloat();
    // Flags compare without letter case, as in the program's SQL.
    if (DataSet->FieldByName(QStringLiteral("BezugMP"))->AsString().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
        // The stored level is a depth below the measuring point.
        mp->SetAsFloat(w);
        // -999 is the mark for an unknown height, so the derived value is left empty instead of
        // being computed from it. With a height of 50.0 and a stored depth of 3.2 the level is
        // 46.8.
        if (h == -999)
            nn->Clear();
        else
            nn->SetAsFloat(h - w);
    } else {
        // Here the stored value is already the level itself, and the depth is derived: 50.0 - 46.8
        // gives 3.2. Both branches use the same difference, so depth and level always add up to
        // the height.
        nn->SetAsFloat(w);
        if (h == -999)
            mp->Clear();
        else
            mp->SetAsFloat(h - w);
    }
}

// Depends on FVersion8, which DetectSchemaVersion sets, so the query should not be opened before
// that check has run. The test for an existing field keeps a second opening from adding it twice.
void TDM::_qryParamsBeforeOpen(TDataSet* DataSet)
{
    // Older schemas lack the column: the field exists all the same.
    if (!FVersion8 && !DataSet->FindField(QStringLiteral("StdMethod_ID")))
        DataSet->AddCalcField(QStringLiteral("StdMethod_ID"), ftInteger);
}

void TDM::_qryLevelAfterOpen(TDataSet* DataSet)
{
    Q_UNUSED(DataSet);
    // Set once after the first opening, so that reopening with another well or period can use the
    // prepared statement; the test avoids setting it again each time.
    if (!_qryLevel->Prepared)
        _qryLevel->Prepared = true;
}

bool TDM::ExportLevelNRW(const QString& fIdentFieldName, const QString& fWellStr, QChar fTerm, TStringList* fList,
                         TDateTime fStart, TDateTime fEnd)
{
    Q_UNUSED(fIdentFieldName);
    Q_UNUSED(fWellStr);
    Q_UNUSED(fTerm);
    Q_UNUSED(fList);
    Q_UNUSED(fStart);
    Q_UNUSED(fEnd);
    return false;
}
