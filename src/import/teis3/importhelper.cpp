/*
 * Database access for the imports: finds wells, sampling events and catalog entries and adds
 * events, samples, values and import records. SetConnection must come first, because it creates
 * the datasets the other methods work with, and these are reused from call to call. Samples and
 * values are inserted as SQL text through the transaction handler, while events, catalog entries
 * and import records are appended through editable datasets. Failures come back in different ways:
 * as false, as 0 with a stored error text, or as an exception from CheckCatalog.
 */
#include "import/teis3/importhelper.h"

#include "db/betteradodataset.h"
#include "db/datasethelpers.h"
#include "db/sqldialect.h"
#include "db/transactionhandler.h"
#include "import/common/importrun.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"

// Initialised with a constant, so it is null before the lifetime object further down runs its
// constructor and tests it.
TImportHelper* ImportHelper = nullptr;

namespace {

// The process-wide instance lives from program start to program end.
struct TImportHelperLifetime {
    TImportHelperLifetime()
    {
        // An instance that already exists is kept. Whatever the pointer holds at program end is
        // freed by the destructor.
        if (!ImportHelper)
            ImportHelper = new TImportHelper;
    }
    ~TImportHelperLifetime() { TImportHelper::Free(ImportHelper); }
};
TImportHelperLifetime ImportHelperLifetime;

// Widths of the import record's text columns.
constexpr int ImportedByWidth = 30;
constexpr int FileOrDirWidth = 255;
constexpr int ImportFormatWidth = 100;

const char* const AnalysisMethodTable = "aqx_analymethods";

// A number as SQL text: "." as decimal separator whatever the locale.
QString sqlFloat(double value)
{
    // A decimal comma would split the number in a value list: 0.5 may be formatted as "0,5" and
    // must be sent as "0.5".
    return ReplaceDecimalSeparator(FloatToStr(value), u'.');
}

// Table and column names come from the program's code; anything else is refused.
void checkIdentifier(const QString& name)
{
    if (!IsSqlIdentifier(name))
        throw EDatabaseError(QStringLiteral("Ungültiger Tabellen- oder Spaltenname \"%1\"").arg(name));
}

// Gives false when there is no transaction handler, so an insert then reports failure instead of
// using a null pointer.
bool execute(const QString& sql)
{
    return TransactionHandler && TransactionHandler->DoExecute(sql);
}

} // namespace

TImportHelper::~TImportHelper()
{
    ReleaseDataSets();
}

// Takes the pointer by reference to clear the caller's variable too. Deleting null does nothing,
// so a second call has no effect.
void TImportHelper::Free(TImportHelper*& instance)
{
    delete instance;
    instance = nullptr;
}

void TImportHelper::ReleaseDataSets()
{
    // FQryStns stands for the whole set: SetConnection creates it first, so while it is null there
    // is nothing to free. A new dataset must be added to the list below and created after
    // FQryStns.
    if (!FQryStns)
        return;
    for (TBetterADODataSet** ds :
         {&FQryStns, &FqryGetMeasDateID, &FqryInsertMeasDate, &FqryCatalog, &FqryAnalysenCheck, &FQryImports}) {
        delete *ds;
        *ds = nullptr;
    }
}

// May be called again for another connection; the old datasets are freed first. Access databases
// work without a client cursor, other formats with one. The queries are only prepared here and
// opened when first needed.
void TImportHelper::SetConnection(TADOConnection* acon, const QString& db_format)
{
    ReleaseDataSets();
    const bool clientCursor = db_format != QLatin1String("MSACCESS");
    FQryStns = CreateReadOnlyDataSet(acon, clientCursor);
    FqryGetMeasDateID = CreateReadOnlyDataSet(acon, clientCursor);
    FqryInsertMeasDate = CreateEditableDataSet(acon, clientCursor);
    // The condition is meant to match no row: the dataset serves for appending, and existing
    // events need not be fetched.
    FqryInsertMeasDate->SetCommandText(QStringLiteral("SELECT * FROM AQX_MeasDate WHERE ID=-1"));
    FqryCatalog = CreateEditableDataSet(acon, clientCursor);
    FqryAnalysenCheck = CreateReadOnlyDataSet(acon, clientCursor);
    FqryAnalysenCheck->SetCommandText(
        QStringLiteral("SELECT * FROM AQX_Analysen WHERE DatumID=:ID AND ParameterID=:PID"));
    // The type is set explicitly, so it does not depend on what the driver derives for the two
    // placeholders.
    for (const char* name : {"ID", "PID"})
        if (TParameter* p = FqryAnalysenCheck->Parameters().FindParam(QString::fromLatin1(name)))
            p->DataType = ftInteger;
    FQryImports = CreateEditableDataSet(acon, clientCursor);
    FQryImports->SetCommandText(QStringLiteral("select * from AQX_Imports where ID<0"));
    FDBFormat = db_format;
}

// Gives the well's ID, 0 when nothing matches or fWell is unknown, and -1 when a KennNr2 belongs
// to more than one well. For the other two columns the first match is taken.
int TImportHelper::GetWellID(int fWell, const QString& ms)
{
    QString column;
    switch (fWell) {
    case 0: column = QStringLiteral("KennNr"); break;
    case 1: column = QStringLiteral("KennNr2"); break;
    case 2: column = QStringLiteral("Bezeichnung"); break;
    default: return 0; // no such key: never the answer of an earlier look-up
    }
    TCloseOnExit closer(FQryStns);
    FQryStns->Close();
    FQryStns->SetCommandText(QStringLiteral("SELECT ID FROM AQX_MSSTAMM WHERE ")
                             + SqlKeyCondition(FDBFormat, TStoredText(FQryStns->Connection()), column, ms));
    FQryStns->Open();
    if (FQryStns->IsEmpty())
        return 0;
    FQryStns->First();
    // Read before Next, which leaves the first row while looking for a second one.
    const int id = FQryStns->FieldByName(QStringLiteral("ID"))->AsInteger();
    if (fWell == 1) {
        FQryStns->Next();
        if (!FQryStns->Eof())
            return -1;
    }
    return id;
}

// Date and depth are compared within a tolerance, since stored floating-point values seldom match
// exactly. An event at 09:30:00 and depth 2.5 is found from 09:29:50 to 09:30:10 and from 2.49 to
// 2.51.
int TImportHelper::GetMeasDateID(int MsID, TDateTime DT, double z, const QString& Logger)
{
    return FirstID(FqryGetMeasDateID,
                   QStringLiteral("select ID from AQX_MeasDate where MesstellenID=%1 and Logger=%2 and Messdatum between "
                                  "%3 and %4 and Depth between %5 and %6")
                       .arg(QString::number(MsID), QuotedStr(Logger), SqlDateLiteral(FDBFormat, IncSecond(DT, -10)),
                            SqlDateLiteral(FDBFormat, IncSecond(DT, 10)), sqlFloat(z - 0.01), sqlFloat(z + 0.01)));
}

// Finds the event through its sample row. The date takes no part in the search, so a sample number
// is found at this well and medium whatever its date.
int TImportHelper::GetMeasDateSampleID(int MsID, TDateTime /*DT*/, const QString& Logger, const QString& SampleNo)
{
    return FirstID(FqryGetMeasDateID,
                   QStringLiteral("select ID from AQX_MeasDate M, AQX_Proben P where M.MesstellenID=%1 and M.Logger=%2 "
                                  "and P.DatumID=M.ID and P.ProbenNr=%3")
                       .arg(QString::number(MsID), QuotedStr(Logger), QuotedStr(SampleNo)));
}

// Gives the ID of the new event, or 0 after a failure, whose text is then in FLastEventError.
// Exceptions derived from std::exception do not reach the caller, who must test for 0.
int TImportHelper::InsertMeasDate(int MsId, TDateTime DT, const QString& log, int ProgID, double Depth, int ImportID,
                                  const QString& marker, int sample_state)
{
    TBetterADODataSet* q = FqryInsertMeasDate;
    FLastEventError.clear();
    try {
        // With -1 no ID is set here; the database assigns it and it is read back after Post. That
        // must happen before Close, while the new row is still current.
        const int id = GetNewRecordID(q->Connection(), QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"));
        if (!q->Active())
            q->Open();
        q->Append();
        if (id != -1)
            q->FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        TMeasDateRow row;
        row.WellID = MsId;
        row.Date = DT;
        row.Medium = log;
        row.ProgID = ProgID;
        row.Depth = Depth;
        row.ImportID = ImportID;
        row.Marker = marker;
        row.SampleState = sample_state;
        FillMeasDateRow(q, row);
        q->Post();
        const int result = id != -1 ? id : q->FieldByName(QStringLiteral("ID"))->AsInteger();
        q->Close();
        return result;
    } catch (const std::exception& e) {
        FLastEventError = StopReason(e);
        // The unfinished row is dropped so that the next call starts with a clean dataset. An
        // error while closing is swallowed, because the first one is already recorded.
        CancelPending(q);
        try {
            q->Close();
        } catch (...) {
        }
        return 0;
    }
}

// Shares FqryCatalog with CheckCatalog, so neither may be called while the other's result is still
// being read.
bool TImportHelper::CheckProbeID(int DID)
{
    TCloseOnExit closer(FqryCatalog);
    FqryCatalog->Close();
    FqryCatalog->SetCommandText(QStringLiteral("SELECT DATUMID FROM AQX_PROBEN WHERE DATUMID=%1").arg(DID));
    FqryCatalog->Open();
    return !FqryCatalog->IsEmpty();
}

bool TImportHelper::InsertProbeEmpty(int PID, bool fUProgDone, double z1, double z2)
{
    // A depth of 0 or less is stored as NULL: z1 = 2.5 with z2 = 0 gives 2.5 and NULL. The order
    // must match the column list below; PID goes into DatumID.
    const QString values = QStringList({QString::number(PID), QStringLiteral("NULL"),
                                        QuotedStr(fUProgDone ? QStringLiteral("Y") : QStringLiteral("N")),
                                        z1 > 0 ? sqlFloat(z1) : QStringLiteral("NULL"),
                                        z2 > 0 ? sqlFloat(z2) : QStringLiteral("NULL"), QuotedStr(QStringLiteral("N"))})
                               .join(u',');
    return execute(QStringLiteral("INSERT INTO AQX_Proben (DatumID,UProgramm,ProgrammEingegeben,EntnahmeTiefe,"
                                  "EntnahmeTiefeBis,Locked) VALUES (")
                   + values + QStringLiteral(")"));
}

// Looks up a text and, if allow_new is set, adds it when missing. Gives the entry's ID, or 0 when
// it is missing and may not be added. Without id_fld the answer is 0 in any case, so it does not
// tell whether the entry was found.
int TImportHelper::CheckCatalog(const QString& tbl_name, const QString& id_fld, const QString& txt_fld,
                                const QString& txt_val, const QString& key_fld, const QString& key_val, bool allow_new)
{
    // The names are put into the SQL text as they are, so they are checked before a statement is
    // built.
    checkIdentifier(tbl_name);
    checkIdentifier(txt_fld);
    if (!id_fld.isEmpty())
        checkIdentifier(id_fld);
    // The second key is used when both its column and its value are given. It is written to new
    // entries; it neither takes part in the search nor changes an entry that was found.
    const bool withKey = !key_fld.isEmpty() && !key_val.isEmpty();
    if (withKey)
        checkIdentifier(key_fld);

    TBetterADODataSet* q = FqryCatalog;
    TCloseOnExit closer(q);
    q->Close();
    if (tbl_name.toLower() == QLatin1String(AnalysisMethodTable)) {
        // Methods match by their beginning.
        q->SetCommandText(QStringLiteral("select * from %1 where ").arg(tbl_name)
                          + SqlKeyPrefixCondition(FDBFormat, TStoredText(q->Connection()), txt_fld, txt_val));
    } else {
        q->SetCommandText(QStringLiteral("select * from %1 where ").arg(tbl_name)
                          + SqlKeyCondition(FDBFormat, TStoredText(q->Connection()), txt_fld, txt_val));
    }
    q->Open();
    if (!q->IsEmpty()) {
        q->First();
        return id_fld.isEmpty() ? 0 : q->FieldByName(id_fld)->AsInteger();
    }
    if (!allow_new)
        return 0;
    try {
        int id = 0;
        q->Append();
        if (!id_fld.isEmpty()) {
            id = GetNewRecordID(FQryStns->Connection(), tbl_name, id_fld);
            if (id != -1)
                q->FieldByName(id_fld)->SetAsInteger(id);
        }
        q->FieldByName(txt_fld)->SetAsString(txt_val);
        if (withKey)
            q->FieldByName(key_fld)->SetAsString(key_val);
        q->Post();
        // Reached with -1 just when id_fld is given, as id otherwise stays 0; reading the field by
        // name is therefore valid.
        if (id == -1)
            id = q->FieldByName(id_fld)->AsInteger();
        return id;
    } catch (...) {
        // Drops the unfinished row, then passes the error on, so callers must expect an exception
        // here rather than a 0.
        CancelPending(q);
        throw;
    }
}

bool TImportHelper::CheckAnalysis(int DID, int ParaID)
{
    // Reuses the statement with placeholders set up in SetConnection, so its text is not built
    // again for each value.
    return FindsAnalysis(FqryAnalysenCheck, DID, ParaID);
}

bool TImportHelper::InsertAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx, int meth_id)
{
    // The arguments are filled in by one call on purpose: chained calls would also replace a "%1"
    // that appears inside a unit. The special value sx is stored as text, and a method ID of 0 or
    // less becomes NULL.
    return execute(QStringLiteral("INSERT INTO AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz,Locked,Method_ID) "
                                  "VALUES (%1,%2,%3,%4,%5,%6,%7)")
                       .arg(QString::number(PID), QString::number(ParaID), sqlFloat(value), QuotedStr(u), QuotedStr(sx),
                            QuotedStr(QStringLiteral("N")), meth_id > 0 ? QString::number(meth_id) : QStringLiteral("NULL")));
}

// Adds the import record and gives its ID, or 0 with the reason in FLastImportError. Mind the
// parameters: ImportType goes to ImportedBy and FileContent to ImportFormat.
int TImportHelper::GetImportID(const QString& Filename, const QString& FileContent, const QString& ImportType,
                               int NoOfFiles)
{
    TBetterADODataSet* q = FQryImports;
    FLastImportError.clear();
    try {
        if (!q->Active())
            q->Open();
        const int id = GetNewRecordID(q->Connection(), QStringLiteral("AQX_Imports"), QStringLiteral("ID"));
        q->Append();
        if (id != -1)
            q->FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        SetDateField(q->FieldByName(QStringLiteral("ImportDate")), Now());
        // Longer texts would make the server refuse the whole record.
        q->FieldByName(QStringLiteral("ImportedBy"))->SetAsString(ImportType.left(ImportedByWidth));
        q->FieldByName(QStringLiteral("FileOrDir"))->SetAsString(Filename.left(FileOrDirWidth));
        q->FieldByName(QStringLiteral("NoOfFiles"))->SetAsInteger(NoOfFiles);
        q->FieldByName(QStringLiteral("ImportFormat"))->SetAsString(FileContent.left(ImportFormatWidth));
        q->Post();
        // As for events, an ID assigned by the database has to be read before the dataset is
        // closed.
        const int result = id != -1 ? id : q->FieldByName(QStringLiteral("ID"))->AsInteger();
        q->Close();
        return result;
    } catch (const std::exception& e) {
        FLastImportError = StopReason(e);
        CancelPending(q);
        try {
            q->Close();
        } catch (...) {
        }
        return 0;
    }
}
