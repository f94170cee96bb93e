/*
 * Holds a list of IDs and hands out the SQL text that selects them. Condition chooses between the
 * IDs written inline and a subselect on AQX_UserSelection, which it first fills through
 * TransactionHandler. FWritten remembers what was written for each list type, so code that deletes
 * rows must drop the matching entries too. SaveList and RestoreList put a second list aside and
 * switch the list type, which keeps the rows of the two apart.
 */
#include "db/welllisthandler.h"

#include "db/transactionhandler.h"
#include "lib/appinfo.h"
#include "platform/rtl/sysutils.h"

#include <QCoreApplication>
#include <QStringList>

TWellListHandler* WellListHandler = nullptr;

namespace {

void finalizeUnit()
{
    TWellListHandler::Free(WellListHandler);
}

// Created with the other process-wide objects before the application object
// exists; freed when the application object goes.
struct UnitInitialization {
    UnitInitialization()
    {
        WellListHandler = new TWellListHandler;
        qAddPostRoutine(finalizeUnit);
    }
} unitInitialization;

} // namespace

void TWellListHandler::Free(TWellListHandler*& instance)
{
    delete instance;
    instance = nullptr;
}

bool TWellListHandler::UsesSelectionTable() const
{
    return FIsOracle || IsDebuggerPresent();
}

QString TWellListHandler::ID_List() const
{
    return FIntList.AsString(u',');
}

void TWellListHandler::SetID_List(const QString& value)
{
    // Also sets the type back to wltCommand and forgets the list put aside by SaveList.
    Reset();
    if (value.isEmpty())
        return;
    for (const QString& item : value.split(u',')) {
        int id = 0;
        // "1,x,3" gives the IDs 1 and 3.
        if (TryStrToInt(item, id))
            FIntList.Add(id);
    }
}

int TWellListHandler::IDFromIndex(int index) const
{
    if (index < 0 || index >= FIntList.IntCount())
        return 0;
    return FIntList.Integers(index);
}

void TWellListHandler::Reset()
{
    FIntList.ClearEx();
    FIntList2.ClearEx();
    FWellListType = wltCommand;
    FWritten.clear();
    if (UsesSelectionTable() && TransactionHandler)
        TransactionHandler->DoExecute(QString("delete from AQX_UserSelection where User_ID=%1").arg(FUser_ID));
}

void TWellListHandler::ResetType()
{
    if (!UsesSelectionTable())
        return;
    // Forgotten together with the rows; otherwise Condition would return a subselect on rows that
    // are gone.
    FWritten.remove(ListTypeValue());
    if (TransactionHandler)
        TransactionHandler->DoExecute(QString("delete from AQX_UserSelection where User_ID=%1 and List_Type=%2")
                                          .arg(FUser_ID)
                                          .arg(ListTypeValue()));
}

void TWellListHandler::AddToList(int id)
{
    if (FIntList.Find(id) < 0)
        FIntList.Add(id);
}

void TWellListHandler::SaveList()
{
    FIntList2.Replicate(FIntList);
    FWellListType = wltSearch;
}

void TWellListHandler::RestoreList()
{
    FIntList.Replicate(FIntList2);
    // The saved list can be restored once; another RestoreList without a SaveList leaves the list
    // empty.
    FIntList2.ClearEx();
    FWellListType = wltCommand;
}

QString TWellListHandler::InlineCondition() const
{
    // Needs at least one ID, as an empty list would give " in ()"; Condition returns before that.
    return QString(" in (%1)").arg(ID_List());
}

QString TWellListHandler::Condition()
{
    if (FIntList.IntCount() == 0)
        return QString();
    if (!UsesSelectionTable())
        return InlineCondition();
    const int threshold = IsDebuggerPresent() ? 10 : 1000;
    // With the threshold at 1000, 999 IDs stay inline and 1000 go to the table.
    if (FIntList.IntCount() < threshold)
        return InlineCondition();

    const int type = ListTypeValue();
    const QString subselect =
        QString(" in (select Well_ID from AQX_UserSelection where User_ID=%1 and List_type=%2)").arg(FUser_ID).arg(type);
    // User 7 with the IDs 3 and 5 gives "7|3,5", so a changed user, ID or order causes a new
    // write.
    const QString written = QString::number(FUser_ID) + '|' + ID_List();
    if (FWritten.value(type) == written)
        return subselect;

    TTransactionHandler* th = TransactionHandler;
    if (!th)
        return InlineCondition();
    // Rows left from an earlier list of this user and type would widen the
    // subselect, so they go first; the rows are written as one batch.
    const bool ownBatch = !th->InTransaction() && th->StartEx();
    bool ok = th->DoExecute(
        QString("delete from AQX_UserSelection where User_ID=%1 and List_Type=%2").arg(FUser_ID).arg(type));
    for (int i = 0; ok && i < FIntList.IntCount(); ++i)
        ok = th->DoExecute(QString("insert into AQX_UserSelection (User_ID,Well_ID, List_type) values (%1,%2,%3)")
                               .arg(FUser_ID)
                               .arg(FIntList.Integers(i))
                               .arg(type));
    // A transaction that was already open is left for its owner to end.
    if (ownBatch) {
        if (ok)
            ok = th->CommitEx();
        else
            th->RollbackEx();
    }
    if (!ok) {
        // The rows may be incomplete now, so the next call has to write them again.
        FWritten.remove(type);
        return InlineCondition();
    }
    FWritten.insert(type, written);
    return subselect;
}
