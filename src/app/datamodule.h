#pragma once
// The data module: the connection conAQX to the chosen project database, the
// query on the project catalog, the datasets that imports and exports share,
// the in-memory tables of the export well selection and the spreadsheet
// object. One process-wide instance, DM.
//
// Connecting (SetDatabaseName) builds the ADO connection string for the
// project's database format, connects, detects the schema version
// (IsVersion7: AQX_Proben has Locked; IsVersion8: it also has UserField1) and
// brings a version-7/8 schema up to date (AQX_Imports and the Import_ID /
// DepthRange columns). Every failure is shown in an error box and leaves the
// module unconnected with its flags reset.
//
// Database formats: "SQLITE" (DatenbankVerzeichnis names the database file
// or a folder that holds AQUENTA.sqlite) and "POSTGRESQL" (DatenbankVerzeichnis
// is the ODBC data source, optionally followed by ";Initial Catalog=<db>")
// are served here; "MSSQL" and "ORACLE" are built and handed to the ADO layer,
// which connects them through an installed ODBC driver; "MSACCESS" is
// refused (Access project databases cannot be written on this system).
//
// The record operations that importers use are declared here as well and
// implemented in dmrecords.cpp.

#include "platform/rtl/sysutils.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TADOConnection;
class TBetterADODataSet;
class TDataSet;
class TMemTableEh;
class TXlsWorkbook;
class TStringList;
struct TRecordStatement;

// The connection string of one project, as SetDatabaseName builds it.
struct TProjectConnectionSpec {
    bool Recognised = false;      // the format is one of the handled texts
    QString Format;               // the format text after trimming
    // The connection string in the product's form, credentials included
    // (";User ID=...", ";Password=..." / ";Jet OLEDB:Database Password=...").
    QString ConnectionString;
    // What the connection is opened with: the same without the credential
    // items, which go to the driver as separate values.
    QString DriverConnectionString;
    QString UserName;
    QString Password;
};

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // --- components -------------------------------------------------------------
    TADOConnection* conAQX = nullptr;
    TBetterADODataSet* qryGebiete = nullptr;
    TBetterADODataSet* _qryWells = nullptr;
    TBetterADODataSet* _qryHChange = nullptr;
    TBetterADODataSet* _qryLevel = nullptr;
    TBetterADODataSet* _qryLevelJB = nullptr;
    TBetterADODataSet* _qryLevelAttrib = nullptr;
    TBetterADODataSet* _qryProjects = nullptr;
    TBetterADODataSet* _qryParams = nullptr;
    TBetterADODataSet* _qryMeasDate = nullptr;
    TBetterADODataSet* _qryProben = nullptr;
    TBetterADODataSet* _qryAnalysen = nullptr;
    TBetterADODataSet* _qryKeyNr = nullptr;
    TBetterADODataSet* _qryEinheiten = nullptr;
    TBetterADODataSet* _qryUmrech = nullptr;
    TBetterADODataSet* _qryMisc = nullptr;
    TBetterADODataSet* _qryGetWellID = nullptr;
    TBetterADODataSet* _qryInsertMeasDateID = nullptr;
    TBetterADODataSet* _qryAnalysenCheck = nullptr;
    TBetterADODataSet* _qryLevelComments = nullptr;
    TBetterADODataSet* _qryInsertLevel = nullptr;
    TBetterADODataSet* _qryLabors = nullptr;
    TBetterADODataSet* _qryRates = nullptr;
    TBetterADODataSet* qryImports = nullptr;
    TBetterADODataSet* qryLabs = nullptr;
    TBetterADODataSet* qrySamplingReason = nullptr;
    TBetterADODataSet* qryValueMarker = nullptr;
    TBetterADODataSet* qryGetMeasDateID = nullptr;
    TBetterADODataSet* qrySingleWell = nullptr;
    TBetterADODataSet* qryAnalyMethods = nullptr;
    TMemTableEh* mtblProjects = nullptr;
    TMemTableEh* mtblWells = nullptr;

    // Every dataset of the module in component order (qryGebiete first).
    const std::vector<TBetterADODataSet*>& DataSets() const { return FDataSets; }

    // --- schema flags and switches ------------------------------------------------
    bool IsVersion7() const { return FVersion7; }
    bool IsVersion8() const { return FVersion8; }
    bool UseTransactions() const { return FUseTransactions; }
    TXlsWorkbook* xlsRW() const { return FxlsRW; }

    // --- the project catalog ---------------------------------------------------------
    // The catalog file in the administration directory: Projects.sqlite when
    // present, else Projects.mdb (both found without regard to case).
    static QString CatalogFileName();
    // The catalog query's connection string (Jet form with the catalog's
    // fixed password; the ADO layer opens an SQLite file named there as SQLite),
    // for the catalog file of the administration directory or the one given.
    static QString CatalogConnectionString();
    static QString CatalogConnectionString(const QString& catalogFile);
    // Points the catalog query at the current catalog file again (when the
    // administration directory changed); the query is closed.
    void ResetCatalog();

    // --- connecting ---------------------------------------------------------------------
    // Builds the connection string of a project; fileExists decides the Access
    // variant (AQUENTA.ACCDB in the folder) and the SQLite file in a folder.
    static TProjectConnectionSpec BuildConnectionSpec(const QString& Dy, const QString& aDBFormat,
                                                      const QString& Username, const QString& Password,
                                                      const QString& DecryptedPassword);
    // Connects a project; true on success. Failures are shown in an error box
    // and leave the module unconnected (flags reset).
    bool SetDatabaseName(const QString& Dy, const QString& aDBFormat, const QString& Username,
                         const QString& Password, const QString& DecryptedPassword, bool fLoginPrompt);
    bool Connected() const;
    // Closes the project connection and resets the schema flags and the
    // transaction switch (the state after a failed connection).
    void Disconnect();
    // The messages of the DDL statements of the last schema upgrade that failed
    // (tables and columns, then look-up indexes).
    const QStringList& UpgradeErrors() const { return FUpgradeErrors; }

    // Measuring-point height of the well whose height changes _qryHChange
    // holds, at the date; -999 when none (falls back to HoeheMP of the current
    // row of mtblWells before the first change).
    double GetMPHeightAt(TDateTime date);

    // Does nothing; kept for callers of the product's interface.
    bool ExportLevelNRW(const QString& fIdentFieldName, const QString& fWellStr, QChar fTerm, TStringList* fList,
                        TDateTime fStart, TDateTime fEnd);

    // --- dataset events -------------------------------------------------------------------
    void _qryLevelCalcFields(TDataSet* DataSet);
    void _qryParamsBeforeOpen(TDataSet* DataSet);
    void _qryLevelAfterOpen(TDataSet* DataSet);

    // --- record operations (dmrecords.cpp) ---------------------------------------------------
    // The stored database format is "MSACCESS".
    bool IsAccessDatabase();
    // Begin / commit / roll back a transaction on conAQX while the transaction
    // switch is on (never on Access).
    void TransBegin();
    void TransCommit();
    void TransRollback();
    // Field kf of "SELECT kf FROM tn WHERE cf=cv" (cv inserted as given: a
    // number or text the caller quoted); empty when there is no row.
    QString GetKeyNr(const QString& tn, const QString& kf, const QString& cf, const QString& cv);
    // Field cf of the first row of tn whose kf equals kv ignoring letter case
    // (SqlKeyCondition: kv quoted); empty when none.
    QString GetKeyValue(const QString& tn, const QString& cf, const QString& kf, const QString& kv);
    // The well's ID by kind 0 KennNr, 1 KennNr2, 2 Bezeichnung, the key
    // compared ignoring letter case on every database; 0 when none, -1 for
    // kind 1 when the second well number is not unique.
    int GetWellID(int fWell, const QString& ms);
    // ID of the groundwater sampling event of the well within 10 seconds of DT; 0 when none.
    int GetMeasDateID(int MsID, TDateTime DT);
    // The same, only events whose sample has the sample number ProbNr.
    int GetMeasDateID(int MsID, TDateTime DT, const QString& ProbNr);
    // The same for medium Logger and a depth within 0.01 of z.
    int GetMeasDateID(int MsID, TDateTime DT, double z, const QString& Logger);
    // Appends a sampling event (depth -1 stored as 0; on version 8 also the
    // marker, "+" when empty, DepthRange 0 and the import ID when not 0);
    // the new ID, 0 when posting failed.
    int InsertMeasDate(int MsId, TDateTime DT, const QString& log, int ProgID, double Depth, int ImportID,
                       const QString& marker);
    // The well's date of the last sampling / last level moves forward to dt:
    // an empty or earlier stored date takes it, a later one stays, 1.0 or
    // less changes nothing (welllastdate.h); a refused statement is ignored.
    void UpdateLastProbe(int mid, TDateTime dt);
    void UpdateLastLevel(int mid, TDateTime dt);
    // A sample row exists for the sampling event.
    bool CheckProbeID(int DID);
    // Inserts the empty sample row (depths above 0, else NULL); false on a
    // database error (rolled back), so the caller can report it.
    bool InsertProbeEmpty(int PID, bool fUProgDone, double z1, double z2);
    // An analysis of the parameter exists for the sampling event.
    bool CheckAnalysis(int DID, int ParaID);
    // Inserts an analysis value (method and detection limit on version 8
    // only; method NULL when meth_id <= 0); false on a database error.
    bool InsertAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx, int meth_id);
    bool InsertAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx, int meth_id,
                        const QString& detect_limit);
    // Updates value, unit and special value of an analysis; false on error.
    bool UpdateAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx);
    // Writes the import record of a run; its ID, 0 on any error.
    int GetImportID(const QString& Filename, const QString& FileContent, const QString& ImportType, int NoOfFiles);
    // The text field of the catalog row with the ID; empty when none.
    QString GetCatalogTextFromID(const QString& tbl_name, const QString& id_fld, const QString& txt_fld,
                                 int id_value);
    // The ID of the catalog entry with the text, ignoring letter case
    // (AQX_AnalyMethods: by its beginning); with allow_new a missing entry is appended. 0 when none.
    int CheckCatalog(const QString& tbl_name, const QString& id_fld, const QString& txt_fld, const QString& txt_val,
                     const QString& key_fld, const QString& key_val, bool allow_new);
    // Inserts a memo row; false on a database error, so the caller can report it.
    bool BemerkungSpeichern(int wellid, int probid, int memo_type, const QString& bemtxt);
    // The database's message of the last record operation above that failed
    // (sampling event, sample, analysis, import record, memo); empty after
    // one that succeeded.
    const QString& LastRecordError() const { return FLastRecordError; }

    // --- record batches (dmrecords.cpp) -------------------------------------------------------
    // An import run may group its record operations into transactions of many
    // statements while the transaction switch is off: each statement on its
    // own would be committed (and written to disk) alone. A refused statement
    // leaves the others of its batch in place (on PostgreSQL through a
    // savepoint). Nothing is opened on Access, nor while a transaction is
    // open already (the caller's work is left to the caller).
    void BeginRecordBatch();
    // A batch is open.
    bool RecordBatchOpen() const { return FBatchOpen; }
    // The open batch is to be committed at the next record boundary: enough
    // writes since the last commit, or a write was refused (the commit then
    // confirms that the database kept the batch's other writes).
    bool RecordBatchDue() const;
    // Commits the open batch and opens the next. Raises EDatabaseError when
    // the commit failed: the writes since the last commit are lost, and no
    // batch is open any more.
    void CommitRecordBatch();
    // Commits and closes the open batch (nothing when none is open); raises
    // like CommitRecordBatch.
    void EndRecordBatch();

private:
    TBetterADODataSet* AddDataSet(const QString& name, const QString& commandText, bool serverCursor = true);
    void DataModuleCreate();
    void DataModuleDestroy();
    void DetectSchemaVersion();
    // The datasets that sort by text columns get the ORDER BY of the format
    // that sorts alike on every database (SqlTextOrder); rows equal so come
    // by ID (or by their further columns where the table has none), so the
    // exports that read them write the same file on every database.
    void SetTextOrders(const QString& format);
    // The missing parts of the import schema (table first, then "table.column").
    QStringList MissingUpgradeParts();
    void UpgradeSchema(const QStringList& missing);
    // Creates the look-up indexes of the schema scripts that the project lacks
    // (SQLite and PostgreSQL projects that can be written), and makes a
    // well-key index again that folds otherwise than the look-ups of the
    // connection's encoding. An index that cannot be made is added to the
    // upgrade errors and shown in a warning: the connection stands, the
    // look-ups work without it, only slower.
    void UpgradeIndexes();
    void ResetConnectionState();
    void WireRelationEngine();
    void ConnectRelationEngine();

    std::vector<std::unique_ptr<TBetterADODataSet>> FOwnedDataSets;
    std::vector<TBetterADODataSet*> FDataSets;
    std::unique_ptr<TADOConnection> FCatalogConnection;
    bool FVersion7 = false;
    bool FVersion8 = false;
    bool FUseTransactions = false;
    TXlsWorkbook* FxlsRW = nullptr;
    QStringList FUpgradeErrors;
    QString FLastRecordError;
    // A record statement between the transaction helpers; notes a refusal
    // for the open batch.
    bool RunRecordStatement(const TRecordStatement& statement);
    // Counts a write of a record operation for the open batch.
    void NoteBatchWrite(bool ok);
    bool FBatchOpen = false;
    int FBatchWrites = 0;
    bool FBatchRefused = false;
};

// The process-wide data module (created by the main block after the relation
// tables' data module, freed at exit).
extern TDM* DM;
