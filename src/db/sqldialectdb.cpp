// The dialect operations that work on a connection: adding and changing
// columns, the dataset factories and new record IDs.
#include "db/sqldialect.h"

#include "db/betteradodataset.h"
#include "db/primarykeymanager.h"
#include "platform/ado/adoconnection.h"

namespace {

// Inside an open transaction a failing statement must not take the
// transaction with it (PostgreSQL aborts it otherwise).
void executeDdl(TADOConnection* connection, const QString& sql)
{
    if (connection->InTransaction())
        connection->ExecuteInSavepoint(sql);
    else
        connection->Execute(sql);
    connection->ClearCatalogCache();
}

// Step shared by adding and changing a column on Access: a text column of at
// least two characters gets the zero-length property.
bool accessZeroLengthStep(TADOConnection* connection, const QString& mappedType, const QString& table,
                          const QString& column)
{
    if (!mappedType.contains("CHAR"))
        return true;
    const int open = mappedType.indexOf('(');
    const int close = open < 0 ? -1 : mappedType.indexOf(')', open + 1);
    if (open < 0 || close < 0)
        return true;
    bool ok = false;
    const int length = mappedType.mid(open + 1, close - open - 1).toInt(&ok);
    if (!ok || length < 2)
        return true;
    return SetAllowZeroLength(connection->ConnectionString(), table, column);
}

} // namespace

bool AddTableColumn(TADOConnection* connection, const QString& format, const QString& table,
                    const QString& column, const QString& columnType)
{
    const QString mapped = MapColumnType(format, columnType);
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(column))
        return false;
    const QString sql = AddTableColumnSql(format, table, column, columnType);
    if (sql.isEmpty()) {
        // Formats without a statement succeed; a refused type does not.
        const bool known = format == "MSACCESS" || format == "POSTGRESQL" || format == "SQLITE"
            || format == "MSSQL" || format == "FIREBIRD" || format == "MYSQL" || format == "ORACLE";
        return !known;
    }
    if (!connection)
        return false;
    try {
        // Only a transaction opened here is rolled back on failure; a
        // caller's own transaction is left to the caller.
        TOwnTransaction transaction(connection, format == "FIREBIRD");
        executeDdl(connection, sql);
        transaction.Commit();
        if (format == "MSACCESS")
            return accessZeroLengthStep(connection, mapped, table, column);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool AlterTableColumn(TADOConnection* connection, const QString& format, const QString& table,
                      const QString& column, const QString& columnType, const QString& defaultValue)
{
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(column))
        return false;
    const QString sql = AlterTableColumnSql(format, table, column, columnType, defaultValue);
    const bool known = format == "MSACCESS" || format == "MSSQL" || format == "MSSQLCE" || format == "ORACLE"
        || format == "FIREBIRD" || format == "MYSQL" || format == "POSTGRESQL";
    if (known && sql.isEmpty())
        return false; // type or default refused
    if (!connection)
        return false;
    try {
        if (format == "SQLITE") {
            // SQLite enforces no lengths: a wider column needs no change, only
            // the column has to be there.
            connection->Execute(QString("select %1 from %2 where 1=0").arg(column, table));
            return true;
        }
        if (sql.isEmpty())
            return true;
        executeDdl(connection, sql);
        if (format == "MSACCESS") {
            const QString upper = columnType.toUpper();
            QString mapped = upper;
            if (upper.startsWith("NUMERIC"))
                mapped = "FLOAT";
            return accessZeroLengthStep(connection, mapped, table, column);
        }
        return true;
    } catch (const Exception&) {
        return false;
    }
}

namespace {

TBetterADODataSet* newDataSet(TADOConnection* connection, bool clientCursor)
{
    auto* ds = new TBetterADODataSet;
    ds->SetConnection(connection);
    ds->CursorLocation = clientCursor ? clUseClient : clUseServer;
    return ds;
}

} // namespace

TBetterADODataSet* CreateForwardOnlyDataSet(TADOConnection* connection, bool clientCursor)
{
    TBetterADODataSet* ds = newDataSet(connection, clientCursor);
    ds->CursorType = ctOpenForwardOnly;
    ds->LockType = ltReadOnly;
    return ds;
}

TBetterADODataSet* CreateReadOnlyDataSet(TADOConnection* connection, bool clientCursor)
{
    TBetterADODataSet* ds = newDataSet(connection, clientCursor);
    ds->LockType = ltReadOnly;
    return ds;
}

TBetterADODataSet* CreateEditableDataSet(TADOConnection* connection, bool clientCursor)
{
    TBetterADODataSet* ds = newDataSet(connection, clientCursor);
    ds->LockType = ltOptimistic;
    return ds;
}

int GetNewRecordID(TADOConnection* connection, const QString& table, const QString& idField)
{
    if (!PrimaryKeyManager)
        throw EDatabaseError(QStringLiteral("Die Schlüsselvergabe steht nicht mehr zur Verfügung"));
    PrimaryKeyManager->SetConnection(connection);
    return PrimaryKeyManager->GetNewID(table, idField);
}
