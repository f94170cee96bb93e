// The data module's record operations: the importers find wells, sampling
// events and catalog entries here and write sampling events, samples,
// analyses, import records and memos.
//
// Every text from an import file goes into SQL quoted (QuotedStr) or bound
// through a dataset field; numbers are written with "." and dates as the
// dialect's literals of the current database format.

#include "app/aqxsettings.h"
#include "app/datamodule.h"
#include "app/welllastdate.h"
#include "db/betteradodataset.h"
#include "db/datasethelpers.h"
#include "db/sqldialect.h"
#include "platform/rtl/sysutils.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Widths of the import record's text columns.
constexpr int ImportedByWidth = 30;
constexpr int FileOrDirWidth = 255;
constexpr int ImportFormatWidth = 100;

QString currentFormat()
{
    return AQXSettings ? AQXSettings->DBFormat() : CurrentDBFormat();
}

// A floating-point value as SQL number text ("." as decimal separator).
QString sqlFloat(double value)
{
    return ReplaceDecimalSeparator(FloatToStr(value), u'.');
}

// The medium code of a sampling event: "1" counts as groundwater ("0").
QString mediumCode(const QString& code)
{
    const QString c = code.trimmed();
    return c == QLatin1String("1") ? QStringLiteral("0") : c;
}

// A detection limit as SQL text: the number with "." or NULL. The text is
// read by the program's number rules ("," or "." as decimal separator, a
// thousands separator before it dropped); anything that is no number is NULL.
QString sqlDetectLimit(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NULL");
    double value = 0;
    const bool ok = TryStrToFloat(NormalizeDecimalText(t), value);
    if (!ok || !std::isfinite(value))
        return QStringLiteral("NULL");
    return sqlFloat(value);
}

} // namespace

// One value of a record statement: its SQL text (quoted text, a number with
// ".", NULL) and the value bound to its "?" mark in the prepared form. A
// number is bound as its SQL text: the column's numeric affinity reads it as
// the literal, so both forms store the same.
struct TStatementValue {
    QString Literal;
    QVariant Bound;
    bool Bindable = true; // false: only the text form says the same
};

namespace {

TStatementValue intValue(int value)
{
    return {QString::number(value), value};
}

TStatementValue textValue(const QString& text)
{
    return {QuotedStr(text), text};
}

// A number as SQL text, or "NULL".
TStatementValue numberText(const QString& sql)
{
    if (sql == QLatin1String("NULL"))
        return {sql, QVariant(QMetaType::fromType<QString>())};
    return {sql, sql};
}

TStatementValue numberValue(double value)
{
    TStatementValue v = numberText(sqlFloat(value));
    v.Bindable = std::isfinite(value);
    return v;
}

// A date as the dialect's literal; bound as the text the literal holds where
// the literal is a plain string (SQLite).
TStatementValue dateValue(const QString& format, TDateTime value)
{
    const QString literal = SqlDateLiteral(format, value);
    const QString inner = literal.mid(1, literal.size() - 2);
    const bool plain = literal.size() >= 2 && literal.startsWith(u'\'') && literal.endsWith(u'\'')
        && !inner.contains(u'\'');
    return {literal, plain ? QVariant(inner) : QVariant(), plain};
}

} // namespace

// A record statement: the text with %1, %2, ... standing for its values, in
// the order they appear.
struct TRecordStatement {
    QString Template;
    QList<TStatementValue> Values;

    // The values' SQL texts (or "?" marks) put in one pass, so a value that
    // holds "%1" stays as it is.
    QString Fill(bool marks) const
    {
        QString out;
        out.reserve(Template.size() + Values.size() * 8);
        for (int i = 0; i < Template.size(); ++i) {
            const QChar c = Template.at(i);
            if (c == u'%' && i + 1 < Template.size() && Template.at(i + 1).isDigit()) {
                const int n = Template.at(++i).digitValue() - 1;
                out += marks ? QStringLiteral("?") : Values.at(n).Literal;
            } else {
                out += c;
            }
        }
        return out;
    }
    bool Bindable() const
    {
        for (const TStatementValue& v : Values)
            if (!v.Bindable)
                return false;
        return true;
    }
    QVariantList Bound() const
    {
        QVariantList list;
        list.reserve(Values.size());
        for (const TStatementValue& v : Values)
            list.append(v.Bound);
        return list;
    }
};

namespace {

// Table and column names come from the program's code; anything else is refused.
void checkIdentifiers(std::initializer_list<QString> names)
{
    for (const QString& n : names)
        if (!IsSqlIdentifier(n))
            throw EDatabaseError(QStringLiteral("Ungültiger Tabellen- oder Spaltenname \"%1\"").arg(n));
}

// Writes through a dataset so that a refused write leaves an open
// transaction usable: on PostgreSQL a failing statement aborts the whole
// transaction, so there the write goes into a savepoint of its own.
void postKeepingTransaction(TADOConnection* con, TDataSet* ds)
{
    if (!con || !con->InTransaction() || !con->IsPostgreSQL()) {
        ds->Post();
        return;
    }
    const QString name = QStringLiteral("orvilex_post");
    con->Savepoint(name);
    try {
        ds->Post();
    } catch (...) {
        try {
            con->RollbackToSavepoint(name);
            con->ReleaseSavepoint(name);
        } catch (...) {
        }
        throw;
    }
    con->ReleaseSavepoint(name);
}

// The message of a failed database operation.
QString exceptionText(const std::exception& e)
{
    const auto* own = dynamic_cast<const Exception*>(&e);
    return (own ? own->Message() : QString::fromUtf8(e.what())).trimmed();
}

// Appends one row with a new key from the key manager and posts it; fill sets
// the other fields. A key of -1 means the database assigns it: the key field
// is left out and the generated key read back. When the post fails while
// another program took the same Max+1 key meanwhile (a fresh key differs),
// the row is tried once more with the fresh key. The post's error reaches the
// caller, the row is cancelled. Answers the new row's key.
int appendWithNewKey(TADOConnection* con, TBetterADODataSet* ds, const QString& table, const QString& keyField,
                     const std::function<void()>& fill)
{
    int id = GetNewRecordID(con, table, keyField);
    for (int attempt = 0;; ++attempt) {
        try {
            ds->Append();
            if (id != -1)
                ds->FieldByName(keyField)->SetAsInteger(id);
            fill();
            postKeepingTransaction(con, ds);
            if (id != -1)
                return id;
            const int generated = ds->FieldByName(keyField)->AsInteger();
            if (generated > 0)
                return generated;
            // No read-back from the driver: the newest key is the one just made.
            return con->ExecuteScalar(QStringLiteral("select Max(%1) from %2").arg(keyField, table)).toInt();
        } catch (...) {
            CancelPending(ds);
            if (attempt > 0 || id == -1)
                throw;
            int fresh = id;
            try {
                fresh = GetNewRecordID(con, table, keyField);
            } catch (...) {
            }
            if (fresh == id)
                throw;
            id = fresh;
        }
    }
}

// The first field of the first row as text, empty when there is no row.
QString firstValue(TBetterADODataSet* ds, const QString& field)
{
    if (ds->IsEmpty())
        return QString();
    return ds->FieldByName(field)->AsString();
}

} // namespace

// ---------------------------------------------------------------------------
// transactions

bool TDM::IsAccessDatabase()
{
    return currentFormat() == QLatin1String("MSACCESS");
}

void TDM::TransBegin()
{
    if (FUseTransactions && !IsAccessDatabase() && !conAQX->InTransaction())
        conAQX->BeginTrans();
}

void TDM::TransCommit()
{
    if (FUseTransactions && !IsAccessDatabase() && conAQX->InTransaction())
        conAQX->CommitTrans();
}

void TDM::TransRollback()
{
    if (FUseTransactions && !IsAccessDatabase() && conAQX->InTransaction())
        conAQX->RollbackTrans();
}

namespace {

// Runs one statement of a record operation; false on a database error.
// With the transaction switch on (never on Access) the statement gets a
// transaction of its own, rolled back on failure. A transaction that the
// caller opened is neither committed nor rolled back here: the statement runs
// in a savepoint, so its failure leaves the caller's work intact. On SQLite
// the statement is kept prepared and its values bound: an import repeats it
// thousands of times, and reading the text again each time costs more than
// writing the row.
bool executeRecordStatement(TADOConnection* con, bool useTransactions, const TRecordStatement& statement,
                            QString& error)
{
    error.clear();
    try {
        TOwnTransaction transaction(con, useTransactions);
        if (con->IsSQLite() && statement.Bindable())
            con->ExecutePrepared(statement.Fill(true), statement.Bound());
        else
            con->ExecuteInSavepoint(statement.Fill(false));
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        error = exceptionText(e);
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// key look-ups

QString TDM::GetKeyNr(const QString& tn, const QString& kf, const QString& cf, const QString& cv)
{
    checkIdentifiers({tn, kf, cf});
    TCloseOnExit closer(_qryKeyNr);
    _qryKeyNr->Close();
    _qryKeyNr->SetCommandText(QStringLiteral("SELECT %1 FROM %2 WHERE %3=%4").arg(kf, tn, cf, cv));
    _qryKeyNr->Open();
    return firstValue(_qryKeyNr, kf);
}

QString TDM::GetKeyValue(const QString& tn, const QString& cf, const QString& kf, const QString& kv)
{
    checkIdentifiers({tn, cf, kf});
    TCloseOnExit closer(_qryKeyNr);
    _qryKeyNr->Close();
    _qryKeyNr->SetCommandText(QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(cf, tn)
                              + SqlKeyCondition(currentFormat(), TStoredText(conAQX), kf, kv));
    _qryKeyNr->Open();
    return firstValue(_qryKeyNr, cf);
}

int TDM::GetWellID(int fWell, const QString& ms)
{
    QString column;
    switch (fWell) {
    case 0: column = QStringLiteral("KennNr"); break;
    case 1: column = QStringLiteral("KennNr2"); break;
    case 2: column = QStringLiteral("Bezeichnung"); break;
    default: return 0;
    }
    TCloseOnExit closer(_qryGetWellID);
    _qryGetWellID->Close();
    _qryGetWellID->SetCommandText(QStringLiteral("SELECT ID FROM AQX_MSSTAMM WHERE ")
                                  + SqlKeyCondition(currentFormat(), TStoredText(conAQX), column, ms));
    _qryGetWellID->Open();
    if (_qryGetWellID->IsEmpty())
        return 0;
    if (fWell == 1 && _qryGetWellID->RecordCount() > 1)
        return -1;
    _qryGetWellID->First();
    return _qryGetWellID->FieldByName(QStringLiteral("ID"))->AsInteger();
}

// ---------------------------------------------------------------------------
// sampling events

namespace {

// The ID of the first row the look-up returns, 0 when none. On SQLite the
// look-up is kept prepared (an import asks it once per record).
int firstID(TBetterADODataSet* q, const TRecordStatement& statement)
{
    TADOConnection* con = q->Connection();
    if (con && con->IsSQLite() && statement.Bindable())
        return con->ExecutePreparedScalar(statement.Fill(true), statement.Bound()).toInt();
    return FirstID(q, statement.Fill(false));
}

// The look-up of a well's event within 10 seconds of DT; further conditions
// follow the date window as %5, %6, ...
TRecordStatement eventLookup(const QString& text, int MsID, const QString& medium, TDateTime DT)
{
    const QString f = currentFormat();
    TRecordStatement s;
    s.Template = text;
    s.Values = {intValue(MsID), textValue(medium), dateValue(f, IncSecond(DT, -10)), dateValue(f, IncSecond(DT, 10))};
    return s;
}

} // namespace

int TDM::GetMeasDateID(int MsID, TDateTime DT)
{
    return firstID(qryGetMeasDateID,
                   eventLookup(QStringLiteral("select ID from AQX_MeasDate where MesstellenID=%1 and Logger=%2 and "
                                              "Messdatum between %3 and %4"),
                               MsID, QStringLiteral("0"), DT));
}

int TDM::GetMeasDateID(int MsID, TDateTime DT, const QString& ProbNr)
{
    TRecordStatement s =
        eventLookup(QStringLiteral("select ID from AQX_MeasDate M where M.MesstellenID=%1 and M.Logger=%2 and "
                                   "M.Messdatum between %3 and %4 and exists (select P.DatumID from AQX_Proben P "
                                   "where P.DatumID=M.ID and P.ProbenNr=%5)"),
                    MsID, QStringLiteral("0"), DT);
    s.Values.append(textValue(ProbNr));
    return firstID(qryGetMeasDateID, s);
}

int TDM::GetMeasDateID(int MsID, TDateTime DT, double z, const QString& Logger)
{
    TRecordStatement s =
        eventLookup(QStringLiteral("select ID from AQX_MeasDate where MesstellenID=%1 and Logger=%2 and Messdatum "
                                   "between %3 and %4 and Depth between %5 and %6"),
                    MsID, mediumCode(Logger), DT);
    s.Values.append(numberValue(z - 0.01));
    s.Values.append(numberValue(z + 0.01));
    return firstID(qryGetMeasDateID, s);
}

int TDM::InsertMeasDate(int MsId, TDateTime DT, const QString& log, int ProgID, double Depth, int ImportID,
                        const QString& marker)
{
    TBetterADODataSet* q = _qryInsertMeasDateID;
    FLastRecordError.clear();
    try {
        if (!q->Active())
            q->Open();
        const int id = appendWithNewKey(conAQX, q, QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"), [&] {
            TMeasDateRow row;
            row.WellID = MsId;
            row.Date = DT;
            row.Medium = mediumCode(log);
            row.ProgID = ProgID;
            row.Depth = Depth;
            row.ImportID = ImportID;
            row.Marker = marker;
            row.OptionalColumns = FVersion8;
            FillMeasDateRow(q, row);
        });
        NoteBatchWrite(true);
        return id;
    } catch (const std::exception& e) {
        FLastRecordError = exceptionText(e);
        CancelPending(q);
        NoteBatchWrite(false);
        return 0;
    }
}

namespace {

// The well's date moves forward only (see welllastdate.h); a refused
// statement leaves the stored date.
void updateLastDate(TADOConnection* con, TWellLastDate field, int mid, TDateTime dt)
{
    const QString sql = WellLastDateSql(currentFormat(), field, mid, dt);
    if (sql.isEmpty())
        return;
    try {
        con->ExecuteInSavepoint(sql);
    } catch (const std::exception&) {
    }
}

} // namespace

void TDM::UpdateLastProbe(int mid, TDateTime dt)
{
    updateLastDate(conAQX, TWellLastDate::Sampling, mid, dt);
}

void TDM::UpdateLastLevel(int mid, TDateTime dt)
{
    updateLastDate(conAQX, TWellLastDate::Level, mid, dt);
}

// ---------------------------------------------------------------------------
// samples and analyses

bool TDM::CheckProbeID(int DID)
{
    TRecordStatement s;
    s.Template = QStringLiteral("SELECT DATUMID FROM AQX_PROBEN WHERE DATUMID=%1");
    s.Values = {intValue(DID)};
    if (conAQX->IsSQLite())
        return !conAQX->ExecutePreparedScalar(s.Fill(true), s.Bound()).isNull();
    TCloseOnExit closer(_qryMisc);
    _qryMisc->Close();
    _qryMisc->SetCommandText(s.Fill(false));
    _qryMisc->Open();
    return !_qryMisc->IsEmpty();
}

bool TDM::InsertProbeEmpty(int PID, bool fUProgDone, double z1, double z2)
{
    TRecordStatement s;
    s.Values = {intValue(PID), textValue(fUProgDone ? QStringLiteral("Y") : QStringLiteral("N")),
                z1 > 0 ? numberValue(z1) : numberText(QStringLiteral("NULL")),
                z2 > 0 ? numberValue(z2) : numberText(QStringLiteral("NULL"))};
    if (FVersion7) {
        s.Template = QStringLiteral("INSERT INTO AQX_Proben (DatumID,UProgramm,ProgrammEingegeben,EntnahmeTiefe,"
                                    "EntnahmeTiefeBis,Locked) VALUES (%1,NULL,%2,%3,%4,%5)");
        s.Values.append(textValue(QStringLiteral("N")));
    } else {
        s.Template = QStringLiteral("INSERT INTO AQX_Proben (DatumID,UProgramm,ProgrammEingegeben,EntnahmeTiefe,"
                                    "EntnahmeTiefeBis) VALUES (%1,NULL,%2,%3,%4)");
    }
    return RunRecordStatement(s);
}

bool TDM::CheckAnalysis(int DID, int ParaID)
{
    return FindsAnalysis(_qryAnalysenCheck, DID, ParaID);
}

namespace {

TRecordStatement analysisInsert(bool version7, bool version8, int PID, int ParaID, double value, const QString& u,
                                const QString& sx, int meth_id, const QString* detect_limit)
{
    TRecordStatement s;
    s.Values = {intValue(PID), intValue(ParaID), numberValue(value), textValue(u), textValue(sx)};
    if (version8) {
        s.Values.append(textValue(QStringLiteral("N")));
        s.Values.append(meth_id <= 0 ? numberText(QStringLiteral("NULL")) : intValue(meth_id));
        if (detect_limit) {
            s.Values.append(numberText(sqlDetectLimit(*detect_limit)));
            s.Template = QStringLiteral("INSERT INTO AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz,Locked,"
                                        "Method_ID, DetectLimit) VALUES (%1,%2,%3,%4,%5,%6,%7,%8)");
        } else {
            s.Template = QStringLiteral("INSERT INTO AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz,Locked,"
                                        "Method_ID) VALUES (%1,%2,%3,%4,%5,%6,%7)");
        }
    } else if (version7) {
        s.Values.append(textValue(QStringLiteral("N")));
        s.Template = QStringLiteral("INSERT INTO AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz,Locked) "
                                    "VALUES (%1,%2,%3,%4,%5,%6)");
    } else {
        s.Template = QStringLiteral("INSERT INTO AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz) VALUES "
                                    "(%1,%2,%3,%4,%5)");
    }
    return s;
}

} // namespace

bool TDM::InsertAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx, int meth_id)
{
    return RunRecordStatement(analysisInsert(FVersion7, FVersion8, PID, ParaID, value, u, sx, meth_id, nullptr));
}

bool TDM::InsertAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx, int meth_id,
                         const QString& detect_limit)
{
    return RunRecordStatement(
        analysisInsert(FVersion7, FVersion8, PID, ParaID, value, u, sx, meth_id, &detect_limit));
}

bool TDM::UpdateAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx)
{
    TRecordStatement s;
    s.Template = QStringLiteral("UPDATE AQX_Analysen SET Messwert=%1, Einheit=%2, Zusatz=%3 WHERE DatumID=%4 AND "
                                "ParameterID=%5");
    s.Values = {numberValue(value), textValue(u), textValue(sx), intValue(PID), intValue(ParaID)};
    return RunRecordStatement(s);
}

// ---------------------------------------------------------------------------
// the import record

int TDM::GetImportID(const QString& Filename, const QString& FileContent, const QString& ImportType, int NoOfFiles)
{
    TBetterADODataSet* q = qryImports;
    FLastRecordError.clear();
    try {
        if (!q->Active())
            q->Open();
        return appendWithNewKey(conAQX, q, QStringLiteral("AQX_Imports"), QStringLiteral("ID"), [&] {
            SetDateField(q->FieldByName(QStringLiteral("ImportDate")), Now());
            q->FieldByName(QStringLiteral("ImportedBy"))->SetAsString(ImportType.left(ImportedByWidth));
            q->FieldByName(QStringLiteral("FileOrDir"))->SetAsString(Filename.left(FileOrDirWidth));
            q->FieldByName(QStringLiteral("NoOfFiles"))->SetAsInteger(NoOfFiles);
            q->FieldByName(QStringLiteral("ImportFormat"))->SetAsString(FileContent.left(ImportFormatWidth));
        });
    } catch (const std::exception& e) {
        FLastRecordError = exceptionText(e);
        CancelPending(q);
        return 0;
    }
}

// ---------------------------------------------------------------------------
// catalogs and memos

QString TDM::GetCatalogTextFromID(const QString& tbl_name, const QString& id_fld, const QString& txt_fld, int id_value)
{
    checkIdentifiers({tbl_name, id_fld, txt_fld});
    std::unique_ptr<TBetterADODataSet> ds(CreateForwardOnlyDataSet(conAQX, !IsAccessDatabase()));
    ds->SetCommandText(QStringLiteral("select %1 from %2 where %3=%4").arg(txt_fld, tbl_name, id_fld).arg(id_value));
    ds->Open();
    const QString text = firstValue(ds.get(), txt_fld);
    ds->Close();
    return text;
}

int TDM::CheckCatalog(const QString& tbl_name, const QString& id_fld, const QString& txt_fld, const QString& txt_val,
                      const QString& key_fld, const QString& key_val, bool allow_new)
{
    checkIdentifiers({tbl_name, txt_fld});
    if (!id_fld.isEmpty())
        checkIdentifiers({id_fld});
    const bool withKey = !key_fld.isEmpty() && !key_val.isEmpty();
    if (withKey)
        checkIdentifiers({key_fld});

    std::unique_ptr<TBetterADODataSet> ds(CreateEditableDataSet(conAQX, !IsAccessDatabase()));
    if (tbl_name.toLower() == QLatin1String("aqx_analymethods")) {
        // A method matches by its beginning.
        ds->SetCommandText(QStringLiteral("select * from %1 where ").arg(tbl_name)
                           + SqlKeyPrefixCondition(currentFormat(), TStoredText(conAQX), txt_fld, txt_val));
    } else {
        ds->SetCommandText(QStringLiteral("select * from %1 where ").arg(tbl_name)
                           + SqlKeyCondition(currentFormat(), TStoredText(conAQX), txt_fld, txt_val));
    }
    ds->Open();
    if (!ds->IsEmpty()) {
        ds->First();
        return id_fld.isEmpty() ? 0 : ds->FieldByName(id_fld)->AsInteger();
    }
    if (!allow_new)
        return 0;

    const auto fill = [&] {
        ds->FieldByName(txt_fld)->SetAsString(txt_val);
        if (withKey)
            ds->FieldByName(key_fld)->SetAsString(key_val);
    };
    if (id_fld.isEmpty()) {
        try {
            ds->Append();
            fill();
            postKeepingTransaction(conAQX, ds.get());
        } catch (...) {
            CancelPending(ds.get());
            throw;
        }
        return 0;
    }
    return appendWithNewKey(conAQX, ds.get(), tbl_name, id_fld, fill);
}

bool TDM::BemerkungSpeichern(int wellid, int probid, int memo_type, const QString& bemtxt)
{
    const QString sql = QStringLiteral("insert into AQX_Memos (Well_ID,Date_ID,MemoType, CommentText) values (%1,%2,%3,%4)")
                            .arg(QString::number(wellid), QString::number(probid), QString::number(memo_type),
                                 QuotedStr(bemtxt));
    FLastRecordError.clear();
    try {
        conAQX->ExecuteInSavepoint(sql);
        NoteBatchWrite(true);
        return true;
    } catch (const std::exception& e) {
        FLastRecordError = exceptionText(e);
        NoteBatchWrite(false);
        return false;
    }
}

// ---------------------------------------------------------------------------
// record batches

namespace {

// Writes per batch: large enough that the commits cost little beside the
// statements, small enough that little is held back from other readers.
constexpr int BatchWrites = 1000;

} // namespace

bool TDM::RunRecordStatement(const TRecordStatement& statement)
{
    const bool ok =
        executeRecordStatement(conAQX, FUseTransactions && !IsAccessDatabase(), statement, FLastRecordError);
    NoteBatchWrite(ok);
    return ok;
}

void TDM::NoteBatchWrite(bool ok)
{
    if (!FBatchOpen)
        return;
    ++FBatchWrites;
    if (!ok)
        FBatchRefused = true;
}

void TDM::BeginRecordBatch()
{
    FBatchWrites = 0;
    FBatchRefused = false;
    FBatchOpen = false;
    if (FUseTransactions || IsAccessDatabase() || !conAQX->Connected() || conAQX->InTransaction())
        return;
    conAQX->BeginTrans();
    FBatchOpen = true;
}

bool TDM::RecordBatchDue() const
{
    return FBatchOpen && (FBatchRefused || FBatchWrites >= BatchWrites);
}

void TDM::CommitRecordBatch()
{
    EndRecordBatch();
    try {
        BeginRecordBatch();
    } catch (const std::exception&) {
        // What was written is committed; the run goes on statement by statement.
        FBatchOpen = false;
    }
}

void TDM::EndRecordBatch()
{
    if (!FBatchOpen)
        return;
    FBatchOpen = false;
    FBatchWrites = 0;
    FBatchRefused = false;
    try {
        if (!conAQX->InTransaction())
            throw EDatabaseError(QStringLiteral("Die Transaktion wurde von der Datenbank beendet"));
        // A transaction that PostgreSQL aborted would end in a rollback
        // reported as a commit: any statement shows its state.
        if (conAQX->IsPostgreSQL())
            conAQX->ExecuteScalar(QStringLiteral("select 1"));
        conAQX->CommitTrans();
    } catch (...) {
        if (conAQX->InTransaction()) {
            try {
                conAQX->RollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
}
