/*
 * Turns the command text and its parameters into one statement and runs it into a new in-memory
 * recordset, which the dataset then reads from. Requery builds a fresh recordset the same way, and
 * a move in the master dataset ends there too, after its values were copied into the parameters.
 * The connection is only borrowed and must be set before opening.
 */
#include "platform/ado/adodataset.h"

#include "platform/ado/adoconnection.h"
#include "platform/ado/adorecordset.h"

TADODataSet::TADODataSet() = default;

TADODataSet::~TADODataSet()
{
    // An exception leaving a destructor would end the program.
    try {
        Close();
    } catch (...) {
    }
}

void TADODataSet::SetConnection(TADOConnection* value)
{
    if (value == FConnection)
        return;
    if (Active())
        Close();
    FConnection = value;
}

void TADODataSet::SetCommandText(const QString& value)
{
    if (value == FCommandText)
        return;
    if (Active())
        Close();
    FCommandText = value;
    // ParamCheck and CommandType are read here, so set them before the text.
    if (ParamCheck && CommandType != cmdTable && CommandType != cmdTableDirect)
        FParameters.Refresh(value);
}

std::unique_ptr<TADORecordset> TADODataSet::CreateRecordset()
{
    if (!FConnection)
        RaiseDatabaseError(QStringLiteral("Die Datenmenge hat keine Verbindung"));
    if (FCommandText.trimmed().isEmpty())
        RaiseDatabaseError(QStringLiteral("Die Datenmenge hat keinen Befehlstext"));
    QString sql = FCommandText;
    QVariantList values;
    if (CommandType == cmdTable || CommandType == cmdTableDirect) {
        sql = QStringLiteral("SELECT * FROM ") + FCommandText.trimmed();
    } else if (ParamCheck) {
        QStringList names;
        sql = TParameters::ParseSQL(FCommandText, &names);
        values = FParameters.ValuesFor(names);
    } else if (FParameters.Count() > 0) {
        // Unparsed text takes the values by position, in list order.
        for (int i = 0; i < FParameters.Count(); ++i)
            values.append(FParameters[i]->BoundValue());
    }
    // With MaxRecords 50 the query becomes a subquery followed by LIMIT 50. Both values go into
    // one arg call, so a "%2" inside the query (LIKE '%2') is not replaced.
    if (MaxRecords > 0 && !sql.contains(QStringLiteral(" limit "), Qt::CaseInsensitive)
        && (FConnection->DatabaseKind() == dkSQLite || FConnection->DatabaseKind() == dkPostgreSQL))
        sql = QStringLiteral("SELECT * FROM (%1) orvilex_limited LIMIT %2").arg(sql, QString::number(MaxRecords));
    auto rs = std::make_unique<TADORecordset>();
    rs->LockType = LockType;
    rs->Open(FConnection, sql, values);
    return rs;
}

void TADODataSet::Requery()
{
    if (!Active()) {
        Open();
        return;
    }
    CheckBrowseMode();
    // The new query runs first; if it raises, the old recordset has not been replaced.
    ReplaceRecordset(CreateRecordset());
}

void TADODataSet::MasterChanged()
{
    if (!Active() || !Master())
        return;
    bool changed = false;
    for (int i = 0; i < FParameters.Count(); ++i) {
        TParameter* p = FParameters[i];
        if (TField* f = Master()->FindField(p->Name)) {
            p->Value = f->Value();
            // Set on a matching name, even when the value is the same.
            changed = true;
        }
    }
    if (changed)
        Requery();
}

QString TADODataSet::FitText(const QString& text, int size) const
{
    if (!FConnection)
        return TDataSet::FitText(text, size);
    return FConnection->StoredTextLeft(text, size);
}
