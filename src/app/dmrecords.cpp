// The data module's record operations: the importers find wells, sampling
// events and catalog entries here and write sampling events, samples,
// analyses, import records and memos.
//
// Every text from an import file goes into SQL quoted (QuotedStr) or bound
// through a dataset field; numbers are written with "." and dates as the
// dialect's literals of the current database format.

#include "app/aqxsettings.h"
#include "app/datamodule.h"
#include "db/betteradodataset.h"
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

// The LIKE pattern that matches every text beginning with prefix: "%" and
// "_" (and "[" where it is a wildcard) in the prefix match only themselves.
// escapeClause receives the ESCAPE clause the pattern needs (often none).
QString likePrefixPattern(const QString& format, const QString& prefix, QString& escapeClause)
{
    escapeClause.clear();
    QString p = prefix;
    if (format == QLatin1String("MSACCESS")) {
        p.replace(u'[', QStringLiteral("[[]"));
        p.replace(u'%', QStringLiteral("[%]"));
        p.replace(u'_', QStringLiteral("[_]"));
        return QuotedStr(p + u'%');
    }
    const bool bracketWildcard = format == QLatin1String("MSSQL") || format == QLatin1String("MSSQLCE");
    const bool special = p.contains(u'%') || p.contains(u'_') || (bracketWildcard && p.contains(u'['));
    if (!special)
        return QuotedStr(p + u'%');
    p.replace(u'!', QStringLiteral("!!"));
    p.replace(u'%', QStringLiteral("!%"));
    p.replace(u'_', QStringLiteral("!_"));
    if (bracketWildcard)
        p.replace(u'[', QStringLiteral("!["));
    escapeClause = QStringLiteral(" escape '!'");
    return QuotedStr(p + u'%');
}

// Table and column names come from the program's code; anything else is refused.
void checkIdentifiers(std::initializer_list<QString> names)
{
    for (const QString& n : names)
        if (!IsSqlIdentifier(n))
            throw EDatabaseError(QStringLiteral("Ungültiger Tabellen- oder Spaltenname \"%1\"").arg(n));
}

// Closes the dataset when the operation ends, also on an error.
class TCloseOnExit {
public:
    explicit TCloseOnExit(TDataSet* ds) : FDataSet(ds) {}
    ~TCloseOnExit()
    {
        try {
            FDataSet->Close();
        } catch (...) {
        }
    }
    TCloseOnExit(const TCloseOnExit&) = delete;
    TCloseOnExit& operator=(const TCloseOnExit&) = delete;

private:
    TDataSet* FDataSet;
};

// The message of a failed database operation.
QString exceptionText(const std::exception& e)
{
    const auto* own = dynamic_cast<const Exception*>(&e);
    return (own ? own->Message() : QString::fromUtf8(e.what())).trimmed();
}

// Drops a row that could not be posted.
void cancelPending(TDataSet* ds)
{
    try {
        if (ds->State() == dsInsert || ds->State() == dsEdit)
            ds->Cancel();
    } catch (...) {
    }
}

// Writes a date-time into a field. Date columns take the value as it is; a
// text column (dates on SQLite) takes the stored form "yyyy-mm-dd hh:nn:ss",
// which compares correctly with the dialect's literals.
void setDateField(TField* field, TDateTime value)
{
    if (field->IsText()) {
        int y, m, d, h, n, s, ms;
        DecodeDateTime(value, y, m, d, h, n, s, ms);
        field->SetAsString(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s));
    } else {
        field->SetAsDateTime(value);
    }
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
            ds->Post();
            if (id != -1)
                return id;
            const int generated = ds->FieldByName(keyField)->AsInteger();
            if (generated > 0)
                return generated;
            // No read-back from the driver: the newest key is the one just made.
            return con->ExecuteScalar(QStringLiteral("select Max(%1) from %2").arg(keyField, table)).toInt();
        } catch (...) {
            cancelPending(ds);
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

// The well's last sampling or level date (field) is brought up to dt: 1.0
// clears it, another date that differs replaces it, an empty field takes a
// date after 1.0. The key is read along, so exactly this well's row changes.
void updateLastDate(TBetterADODataSet* q, const QString& field, int mid, TDateTime dt)
{
    TCloseOnExit closer(q);
    q->Close();
    q->SetCommandText(QStringLiteral("SELECT ID, %1 FROM AQX_MSStamm WHERE ID=%2").arg(field).arg(mid));
    q->Open();
    if (q->IsEmpty())
        return;
    TField* f = q->FieldByName(field);
    const auto ms = [](TDateTime v) { return std::llround(v * 86400000.0); };
    try {
        if (!f->IsNull()) {
            if (dt == 1.0) {
                q->Edit();
                f->Clear();
            } else if (ms(dt) != ms(f->AsDateTime())) {
                q->Edit();
                setDateField(f, dt);
            }
        } else if (dt > 1.0) {
            q->Edit();
            setDateField(f, dt);
        }
        if (q->State() == dsEdit)
            q->Post();
    } catch (const std::exception&) {
        cancelPending(q);
    }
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
// in a savepoint, so its failure leaves the caller's work intact.
bool executeRecordStatement(TADOConnection* con, bool useTransactions, const QString& sql, QString& error)
{
    const bool own = useTransactions && !con->InTransaction();
    error.clear();
    try {
        if (own)
            con->BeginTrans();
        con->ExecuteInSavepoint(sql);
        if (own)
            con->CommitTrans();
        return true;
    } catch (const std::exception& e) {
        error = exceptionText(e);
        if (own && con->InTransaction()) {
            try {
                con->RollbackTrans();
            } catch (...) {
            }
        }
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
    _qryKeyNr->SetCommandText(QStringLiteral("SELECT %1 FROM %2 WHERE %3=%4").arg(cf, tn, kf, QuotedStr(kv)));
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
    _qryGetWellID->SetCommandText(QStringLiteral("SELECT ID FROM AQX_MSSTAMM WHERE %1=%2").arg(column, QuotedStr(ms)));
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

int firstID(TBetterADODataSet* q, const QString& sql)
{
    TCloseOnExit closer(q);
    q->Close();
    q->SetCommandText(sql);
    q->Open();
    if (q->IsEmpty())
        return 0;
    q->First();
    return q->FieldByName(QStringLiteral("ID"))->AsInteger();
}

} // namespace

int TDM::GetMeasDateID(int MsID, TDateTime DT)
{
    const QString f = currentFormat();
    return firstID(qryGetMeasDateID,
                   QStringLiteral("select ID from AQX_MeasDate where MesstellenID=%1 and Logger=%2 and Messdatum between "
                                  "%3 and %4")
                       .arg(MsID)
                       .arg(QuotedStr(QStringLiteral("0")), SqlDateLiteral(f, IncSecond(DT, -10)),
                            SqlDateLiteral(f, IncSecond(DT, 10))));
}

int TDM::GetMeasDateID(int MsID, TDateTime DT, const QString& ProbNr)
{
    const QString f = currentFormat();
    return firstID(qryGetMeasDateID,
                   QStringLiteral("select ID from AQX_MeasDate M where M.MesstellenID=%1 and M.Logger=%2 and M.Messdatum "
                                  "between %3 and %4 and exists (select P.DatumID from AQX_Proben P where P.DatumID=M.ID "
                                  "and P.ProbenNr=%5)")
                       .arg(MsID)
                       .arg(QuotedStr(QStringLiteral("0")), SqlDateLiteral(f, IncSecond(DT, -10)),
                            SqlDateLiteral(f, IncSecond(DT, 10)), QuotedStr(ProbNr)));
}

int TDM::GetMeasDateID(int MsID, TDateTime DT, double z, const QString& Logger)
{
    const QString f = currentFormat();
    return firstID(qryGetMeasDateID,
                   QStringLiteral("select ID from AQX_MeasDate where MesstellenID=%1 and Logger=%2 and Messdatum between "
                                  "%3 and %4 and Depth between %5 and %6")
                       .arg(MsID)
                       .arg(QuotedStr(mediumCode(Logger)), SqlDateLiteral(f, IncSecond(DT, -10)),
                            SqlDateLiteral(f, IncSecond(DT, 10)), sqlFloat(z - 0.01), sqlFloat(z + 0.01)));
}

int TDM::InsertMeasDate(int MsId, TDateTime DT, const QString& log, int ProgID, double Depth, int ImportID,
                        const QString& marker)
{
    TBetterADODataSet* q = _qryInsertMeasDateID;
    FLastRecordError.clear();
    try {
        if (!q->Active())
            q->Open();
        return appendWithNewKey(conAQX, q, QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"), [&] {
            q->FieldByName(QStringLiteral("MesstellenID"))->SetAsInteger(MsId);
            setDateField(q->FieldByName(QStringLiteral("MessDatum")), DT);
            q->FieldByName(QStringLiteral("Logger"))->SetAsString(mediumCode(log));
            q->FieldByName(QStringLiteral("ProgID"))->SetAsInteger(ProgID);
            q->FieldByName(QStringLiteral("Depth"))->SetAsFloat(Depth == -1 ? 0.0 : Depth);
            if (FVersion8) {
                // Each only where the project has the column (an upgrade may have stopped half-way).
                if (TField* f = q->FindField(QStringLiteral("Marker")))
                    f->SetAsString(marker.isEmpty() ? QStringLiteral("+") : marker);
                if (TField* f = q->FindField(QStringLiteral("DepthRange")))
                    f->SetAsInteger(0);
                if (ImportID != 0)
                    if (TField* f = q->FindField(QStringLiteral("Import_ID")))
                        f->SetAsInteger(ImportID);
            }
        });
    } catch (const std::exception& e) {
        FLastRecordError = exceptionText(e);
        cancelPending(q);
        return 0;
    }
}

void TDM::UpdateLastProbe(int mid, TDateTime dt)
{
    updateLastDate(_qryMisc, QStringLiteral("LetzteBeprobung"), mid, dt);
}

void TDM::UpdateLastLevel(int mid, TDateTime dt)
{
    updateLastDate(_qryMisc, QStringLiteral("LetzteMessung"), mid, dt);
}

// ---------------------------------------------------------------------------
// samples and analyses

bool TDM::CheckProbeID(int DID)
{
    TCloseOnExit closer(_qryMisc);
    _qryMisc->Close();
    _qryMisc->SetCommandText(QStringLiteral("SELECT DATUMID FROM AQX_PROBEN WHERE DATUMID=%1").arg(DID));
    _qryMisc->Open();
    return !_qryMisc->IsEmpty();
}

bool TDM::InsertProbeEmpty(int PID, bool fUProgDone, double z1, double z2)
{
    const QString values = QStringLiteral("%1,NULL,%2,%3,%4")
                               .arg(PID)
                               .arg(QuotedStr(fUProgDone ? QStringLiteral("Y") : QStringLiteral("N")),
                                    z1 > 0 ? sqlFloat(z1) : QStringLiteral("NULL"),
                                    z2 > 0 ? sqlFloat(z2) : QStringLiteral("NULL"));
    const QString sql = FVersion7
        ? QStringLiteral("INSERT INTO AQX_Proben (DatumID,UProgramm,ProgrammEingegeben,EntnahmeTiefe,EntnahmeTiefeBis,"
                         "Locked) VALUES (")
            + values + QStringLiteral(",") + QuotedStr(QStringLiteral("N")) + QStringLiteral(")")
        : QStringLiteral("INSERT INTO AQX_Proben (DatumID,UProgramm,ProgrammEingegeben,EntnahmeTiefe,EntnahmeTiefeBis) "
                         "VALUES (")
            + values + QStringLiteral(")");
    return executeRecordStatement(conAQX, FUseTransactions && !IsAccessDatabase(), sql, FLastRecordError);
}

bool TDM::CheckAnalysis(int DID, int ParaID)
{
    TBetterADODataSet* q = _qryAnalysenCheck;
    TCloseOnExit closer(q);
    q->Close();
    if (!q->Prepared)
        q->Prepared = true;
    q->Parameters().ParamByName(QStringLiteral("ID"))->SetAsInteger(DID);
    q->Parameters().ParamByName(QStringLiteral("PID"))->SetAsInteger(ParaID);
    q->Open();
    return !q->IsEmpty();
}

namespace {

QString analysisInsert(bool version7, bool version8, int PID, int ParaID, double value, const QString& u,
                       const QString& sx, int meth_id, const QString* detect_limit)
{
    const QString common = QStringLiteral("%1,%2,%3,%4,%5")
                               .arg(PID)
                               .arg(ParaID)
                               .arg(sqlFloat(value), QuotedStr(u), QuotedStr(sx));
    const QString locked = QuotedStr(QStringLiteral("N"));
    if (version8) {
        const QString method = meth_id <= 0 ? QStringLiteral("NULL") : QString::number(meth_id);
        if (detect_limit)
            return QStringLiteral("INSERT INTO AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz,Locked,"
                                  "Method_ID, DetectLimit) VALUES (%1,%2,%3,%4)")
                .arg(common, locked, method, sqlDetectLimit(*detect_limit));
        return QStringLiteral("INSERT INTO AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz,Locked,Method_ID) "
                              "VALUES (%1,%2,%3)")
            .arg(common, locked, method);
    }
    if (version7)
        return QStringLiteral("INSERT INTO AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz,Locked) VALUES "
                              "(%1,%2)")
            .arg(common, locked);
    return QStringLiteral("INSERT INTO AQX_Analysen (DatumID,ParameterID,Messwert,Einheit,Zusatz) VALUES (%1)").arg(common);
}

} // namespace

bool TDM::InsertAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx, int meth_id)
{
    return executeRecordStatement(conAQX, FUseTransactions && !IsAccessDatabase(),
                                  analysisInsert(FVersion7, FVersion8, PID, ParaID, value, u, sx, meth_id, nullptr),
                                  FLastRecordError);
}

bool TDM::InsertAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx, int meth_id,
                         const QString& detect_limit)
{
    return executeRecordStatement(conAQX, FUseTransactions && !IsAccessDatabase(),
                                  analysisInsert(FVersion7, FVersion8, PID, ParaID, value, u, sx, meth_id, &detect_limit),
                                  FLastRecordError);
}

bool TDM::UpdateAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx)
{
    const QString sql = QStringLiteral("UPDATE AQX_Analysen SET Messwert=%1, Einheit=%2, Zusatz=%3 WHERE DatumID=%4 AND "
                                       "ParameterID=%5")
                            .arg(sqlFloat(value), QuotedStr(u), QuotedStr(sx))
                            .arg(PID)
                            .arg(ParaID);
    return executeRecordStatement(conAQX, FUseTransactions && !IsAccessDatabase(), sql, FLastRecordError);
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
            setDateField(q->FieldByName(QStringLiteral("ImportDate")), Now());
            q->FieldByName(QStringLiteral("ImportedBy"))->SetAsString(ImportType.left(ImportedByWidth));
            q->FieldByName(QStringLiteral("FileOrDir"))->SetAsString(Filename.left(FileOrDirWidth));
            q->FieldByName(QStringLiteral("NoOfFiles"))->SetAsInteger(NoOfFiles);
            q->FieldByName(QStringLiteral("ImportFormat"))->SetAsString(FileContent.left(ImportFormatWidth));
        });
    } catch (const std::exception& e) {
        FLastRecordError = exceptionText(e);
        cancelPending(q);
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
        QString escape;
        const QString pattern = likePrefixPattern(currentFormat(), txt_val, escape);
        ds->SetCommandText(QStringLiteral("select * from %1 where %2 like %3").arg(tbl_name, txt_fld, pattern) + escape);
    } else {
        ds->SetCommandText(QStringLiteral("select * from %1 where %2=%3").arg(tbl_name, txt_fld, QuotedStr(txt_val)));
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
            ds->Post();
        } catch (...) {
            cancelPending(ds.get());
            throw;
        }
        return 0;
    }
    return appendWithNewKey(conAQX, ds.get(), tbl_name, id_fld, fill);
}

bool TDM::BemerkungSpeichern(int wellid, int probid, int memo_type, const QString& bemtxt)
{
    const QString sql = QStringLiteral("insert into AQX_Memos (Well_ID,Date_ID,MemoType, CommentText) values (%1,%2,%3,%4)")
                            .arg(wellid)
                            .arg(probid)
                            .arg(memo_type)
                            .arg(QuotedStr(bemtxt));
    FLastRecordError.clear();
    try {
        conAQX->ExecuteInSavepoint(sql);
        return true;
    } catch (const std::exception& e) {
        FLastRecordError = exceptionText(e);
        return false;
    }
}
