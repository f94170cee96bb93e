/*
 * Computes the next key of a table as its largest stored key plus one, or answers -1 where SQL
 * Server numbers the rows itself. GetNewID first checks that what it remembers still belongs to
 * the current database, then on SQL Server looks up or examines the table, and finally lets
 * MaxPlusOne run the query. Examined tables are kept in three parallel lists, with the latest one
 * also in the FAct fields. SetConnection must come first, and a condition should be set before the
 * first request for its table, because the examination result depends on it.
 */
#include "db/primarykeymanager.h"

#include "db/betteradodataset.h"
#include "db/dbformat.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/adorecordset.h"

#include <QCoreApplication>

TPrimaryKeyManager* PrimaryKeyManager = nullptr;

namespace {

void finalizeUnit()
{
    TPrimaryKeyManager::Free(PrimaryKeyManager);
}

// Created with the other process-wide objects before the application object
// exists; freed when the application object goes.
struct UnitInitialization {
    // Safe this early because the manager's constructor creates no dataset; that waits for
    // SetConnection.
    UnitInitialization()
    {
        PrimaryKeyManager = new TPrimaryKeyManager;
        qAddPostRoutine(finalizeUnit);
    }
} unitInitialization;

// The Max value as a number; false when the value is no number.
bool maxValue(const QVariant& value, qint64& result)
{
    // The integer reading comes first because a double cannot hold every large 64-bit value. A
    // text such as "41.0" fails there and gives 41 through the double.
    bool ok = false;
    result = value.toLongLong(&ok);
    if (ok)
        return true;
    const double d = value.toDouble(&ok);
    if (ok)
        result = static_cast<qint64>(d);
    return ok;
}

// QVariant would take nearly any non-empty text as true, so texts are compared explicitly; numbers
// and booleans use its own conversion.
bool readBool(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        return s == "1" || s.compare("true", Qt::CaseInsensitive) == 0;
    }
    return value.toBool();
}

// The open count makes the same database differ after it was opened again. A missing or closed
// connection gives an empty text.
QString databaseIdentity(TADOConnection* con)
{
    if (!con || !con->Connected())
        return QString();
    const QSqlDatabase db = con->Database();
    return db.connectionName() + '|' + db.databaseName() + '|' + QString::number(con->OpenCount());
}

} // namespace

TPrimaryKeyManager::TPrimaryKeyManager() = default;

TPrimaryKeyManager::~TPrimaryKeyManager()
{
    delete FQry;
}

void TPrimaryKeyManager::Free(TPrimaryKeyManager*& instance)
{
    delete instance;
    instance = nullptr;
}

void TPrimaryKeyManager::SetConnection(TADOConnection* connection)
{
    // Stands before the early return, so whenever a connection is set the dataset exists too;
    // MaxPlusOne relies on that.
    if (!FQry) {
        FQry = new TBetterADODataSet;
        FQry->CursorType = ctOpenForwardOnly;
        FQry->LockType = ltReadOnly;
    }
    if (connection == FCon)
        return;
    FQry->Close();
    FCon = connection;
    FQry->SetConnection(connection);
}

// The lists share their indexes and must be emptied together. The condition stays, as it comes
// from the caller and not from the database.
void TPrimaryKeyManager::ForgetDatabase()
{
    FDBFormat.clear();
    FTables.clear();
    FHasAdditionalKey.clear();
    FHasIdentity.clear();
    FActTabelle.clear();
    FActHasAdditionalKey = false;
    FActHasIdentity = false;
}

// The pointer alone is not enough: the same object can be given another connection string or be
// reopened. A null connection is never dereferenced here.
bool TPrimaryKeyManager::ConnectionChanged() const
{
    return FCon != FLearnedCon || (FCon && FCon->ConnectionString() != FLearnedConnectionString)
        || databaseIdentity(FCon) != FLearnedDatabase;
}

int TPrimaryKeyManager::GetNewID(const QString& table, const QString& idField)
{
    if (!FCon)
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung für die Schlüsselvergabe"));
    // What was learned about one database (its format, which tables have an
    // identity column) does not hold for another, nor after it was opened
    // again (its schema may have changed meanwhile).
    if (!FDBFormat.isEmpty() && ConnectionChanged())
        ForgetDatabase();
    // An empty format also means "nothing learned yet", so with an unknown provider this step
    // repeats on each request.
    if (FDBFormat.isEmpty()) {
        FDBFormat = GetDBFormat(FCon->ConnectionString());
        FLearnedCon = FCon;
        FLearnedConnectionString = FCon->ConnectionString();
        FLearnedDatabase = databaseIdentity(FCon);
    }

    bool useCondition = false;
    if (FDBFormat == "MSSQL") {
        // Requests for A, A, B, A examine A and B once each: the second request is answered by the
        // current fields, the last by the lists.
        if (table.compare(FActTabelle, Qt::CaseInsensitive) != 0) {
            int index = -1;
            for (int i = 0; i < FTables.size(); ++i)
                if (FTables.at(i).compare(table, Qt::CaseInsensitive) == 0) {
                    index = i;
                    break;
                }
            if (index < 0)
                ExamineTable(table, idField);
            else {
                FActTabelle = FTables.at(index);
                FActHasAdditionalKey = FHasAdditionalKey.at(index) == "+";
                FActHasIdentity = FHasIdentity.at(index) == "+";
            }
        }
        if (FActHasIdentity)
            return -1;
        // The condition narrows the maximum only when its field belongs to the primary key, since
        // keys may then repeat across different values of that field.
        useCondition = FActHasAdditionalKey && !FCondition.isEmpty();
    }

    // With the condition "GroupID=4" this gives "select Max(ID) from T where GroupID=4". Names and
    // condition go in as plain SQL, so a text value in the condition must already carry its
    // quotes.
    const QString statement = useCondition
        ? QString("select Max(%1) from %2 where %3").arg(idField, table, FCondition)
        : QString("select Max(%1) from %2").arg(idField, table);
    return MaxPlusOne(statement);
}

int TPrimaryKeyManager::MaxPlusOne(const QString& statement)
{
    try {
        const QVariant value = FCon->ExecuteScalar(statement + ";");
        // Max over an empty table is null, so the first key is 1; a stored maximum of 41 gives 42.
        if (value.isNull() || !value.isValid())
            return 1;
        qint64 max = 0;
        if (!maxValue(value, max))
            throw EDatabaseError(QStringLiteral("Der größte Schlüsselwert ist keine Zahl: %1").arg(value.toString()));
        return static_cast<int>(max + 1);
    } catch (const Exception&) {
        // Second road: the manager's own dataset; its error reaches the caller.
        FQry->Close();
        FQry->SetCommandText(statement);
        FQry->Open();
        const int result = FQry->Fields().Count() > 0 ? FQry->Fields()[0]->AsInteger() + 1 : 1;
        FQry->Close();
        return result;
    }
}

// Asks the catalogue two separate questions, so a failure of one does not spoil the other. A
// failed question counts as "no", and that answer is kept until the database is forgotten.
void TPrimaryKeyManager::ExamineTable(const QString& table, const QString& idField)
{
    bool additionalKey = false;
    bool identity = false;
    try {
        // Returns one row for each column of the primary key, so a key made of several columns is
        // compared column by column.
        const QString sql = QString("select c.COLUMN_NAME from INFORMATION_SCHEMA.TABLE_CONSTRAINTS pk,"
                                    "INFORMATION_SCHEMA.KEY_COLUMN_USAGE c\twhere pk.TABLE_NAME=%1 and "
                                    "CONSTRAINT_TYPE=%2and c.TABLE_NAME=pk.TABLE_NAME and "
                                    "c.CONSTRAINT_NAME = pk.CONSTRAINT_NAME")
                                .arg(QuotedStr(table), QuotedStr("PRIMARY KEY"));
        auto rs = FCon->OpenRecordset(sql);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (!FAdditionalKeyField.isEmpty()
                && rs->Value(0).toString().compare(FAdditionalKeyField, Qt::CaseInsensitive) == 0)
                additionalKey = true;
    } catch (const Exception&) {
        additionalKey = false;
    }
    try {
        const QString sql = QString("SELECT name, is_identity FROM sys.columns WHERE [object_id] = "
                                    "object_id(%1) and [name]=%2")
                                .arg(QuotedStr(table), QuotedStr(idField));
        auto rs = FCon->OpenRecordset(sql);
        rs->MoveFirst();
        // No row means the column was not found under this table, which counts as no identity.
        identity = !rs->Eof() && readBool(rs->Value(1));
    } catch (const Exception&) {
        identity = false;
    }
    // The three appends belong together: the same index must describe the same table in each list.
    FTables.append(table);
    FHasAdditionalKey.append(additionalKey ? "+" : "-");
    FHasIdentity.append(identity ? "+" : "-");
    FActTabelle = table;
    FActHasAdditionalKey = additionalKey;
    FActHasIdentity = identity;
}

// "GroupID=4" splits into the field "GroupID" and the value "4"; without "=" the whole text is the
// field. Nothing is trimmed, so a space before "=" would become part of the name and keep it from
// matching a column.
void TPrimaryKeyManager::SetCondition(const QString& value)
{
    FCondition = value;
    const int eq = value.indexOf('=');
    FAdditionalKeyField = eq < 0 ? value : value.left(eq);
    FAdditionalKeyValue = eq < 0 ? QString() : value.mid(eq + 1);
}

// Reports only what GetNewID has already examined; a table not requested yet, or one on another
// kind of database, gives false.
bool TPrimaryKeyManager::TableHasIdentity(const QString& tableName) const
{
    for (int i = 0; i < FTables.size(); ++i)
        if (FTables.at(i).compare(tableName, Qt::CaseInsensitive) == 0)
            return FHasIdentity.at(i) == "+";
    return false;
}

// Keeps the learned tables and the dataset object. GetNewID raises until SetConnection is called
// again, and then decides whether the learned facts still hold.
void TPrimaryKeyManager::Close()
{
    if (FQry) {
        FQry->Close();
        FQry->SetConnection(nullptr);
    }
    FCon = nullptr;
}
