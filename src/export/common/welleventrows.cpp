/*
 * Reads the rows of a whole well with one query, indexes them by event and moves the dataset to
 * each row of the event asked for. SetCommand comes first, Open then fills FRows for a well, and
 * only after that can the lookups find anything. FRows holds record numbers, not data, so it fits
 * only the result now open and is emptied whenever that result is replaced or closed. The free
 * functions build the matching SQL.
 */
#include "export/common/welleventrows.h"

#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/exportdaterange.h"
#include "export/common/exportrun.h"
#include "platform/rtl/sysutils.h"

TWellEventRows::TWellEventRows(TBetterADODataSet* dataSet, QString eventField)
    : FDataSet(dataSet), FEventField(std::move(eventField))
{
}

void TWellEventRows::SetCommand(const QString& text)
{
    FRows.clear();
    SetExportCommand(FDataSet, text, "ID");
}

void TWellEventRows::Open(int wellID)
{
    // Emptied before the query runs, so a failing open leaves no record numbers of the previous
    // well behind.
    FRows.clear();
    OpenExportFor(FDataSet, "ID", wellID);
    NoteRows();
}

void TWellEventRows::Open()
{
    FRows.clear();
    FDataSet->Close();
    FDataSet->Open();
    NoteRows();
}

// Needs an open dataset and leaves it at its end. Events 7, 7, 9 at record numbers 1, 2, 3 give 7
// -> [1, 2] and 9 -> [3]; an event without rows gets no entry, so First can take the first number
// unchecked.
void TWellEventRows::NoteRows()
{
    TField* event = FDataSet->FieldByName(FEventField);
    for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next())
        FRows[event->AsInteger()].append(FDataSet->RecNo());
}

// visit must not call SetCommand, Open or Close on this object: they clear FRows while the loop
// still runs over one of its lists.
void TWellEventRows::ForEachRow(int eventID, const std::function<void()>& visit)
{
    const auto it = FRows.constFind(eventID);
    if (it == FRows.constEnd())
        return;
    for (int recNo : it.value()) {
        FDataSet->SetRecNo(recNo);
        visit();
    }
}

// The walk holds a pointer to this object and looks the event up when it is called, so it must not
// outlive the object.
TEventRowWalk TWellEventRows::RowsOf(int eventID)
{
    return [this, eventID](const std::function<void()>& visit) { ForEachRow(eventID, visit); };
}

bool TWellEventRows::HasRows(int eventID) const
{
    return FRows.contains(eventID);
}

bool TWellEventRows::First(int eventID)
{
    const auto it = FRows.constFind(eventID);
    if (it == FRows.constEnd())
        return false;
    FDataSet->SetRecNo(it.value().first());
    return true;
}

void TWellEventRows::Close()
{
    FRows.clear();
    FDataSet->Close();
}

QString WellSamplingEventsCommandText(const TExportDateRange& range, const QString& dbFormat)
{
    return QStringLiteral("select * from AQX_MeasDate where Logger=%1 and MesstellenID=:MID and %2 order by MessDatum")
        .arg(QuotedStr(QStringLiteral("0")),
             range.SqlCondition(QStringLiteral("MessDatum"), TDateRangeBound::WholeEndDay, dbFormat));
}

QString WellSamplingRowsCommandText(const QString& table, const TExportDateRange& range, const QString& dbFormat,
                                    const QString& order, const QString& condition)
{
    QString sql = QStringLiteral("select X.* from %1 X, AQX_MeasDate M where M.MesstellenID=:ID and M.Logger=%2 and %3 "
                                 "and X.DatumID=M.ID")
                      .arg(table, QuotedStr(QStringLiteral("0")),
                           range.SqlCondition(QStringLiteral("M.MessDatum"), TDateRangeBound::WholeEndDay, dbFormat));
    // Appended after arg() has run, so a percent sign in the condition is not taken for a
    // placeholder. A condition with OR at its top level must bring its own brackets.
    if (!condition.isEmpty())
        sql += QStringLiteral(" and ") + condition;
    sql += QStringLiteral(" order by X.DatumID");
    if (!order.isEmpty())
        sql += QStringLiteral(", ") + order;
    return sql;
}

void SetWellSamplingCommands(TBetterADODataSet* events, TWellEventRows& samples, TWellEventRows& analyses,
                             const TExportDateRange& range, const QString& dbFormat)
{
    SetExportCommand(events, WellSamplingEventsCommandText(range, dbFormat), "MID");
    samples.SetCommand(WellSamplingRowsCommandText(QStringLiteral("AQX_Proben"), range, dbFormat));
    analyses.SetCommand(WellSamplingRowsCommandText(QStringLiteral("AQX_Analysen"), range, dbFormat,
                                                    QStringLiteral("X.ParameterID")));
}

QString WellLevelAttributesCommandText(const TExportDateRange& range, const QString& dbFormat)
{
    return QStringLiteral("SELECT LA.LA_Date_ID, LA.LA_Attribute_ID, LC.KeyNr FROM AQX_WStand W, AQX_Level_Attributes LA, "
                          "AQX_LevelComments LC WHERE W.MesstellenID=:ID AND %1 AND LA.LA_Date_ID=W.ID AND "
                          "LC.CommentID=LA.LA_Attribute_ID AND LC.KeyNr IS NOT NULL ORDER BY LA.LA_Date_ID, %2, "
                          "LA.LA_Attribute_ID")
        .arg(range.SqlCondition(QStringLiteral("W.DatumZeit"), TDateRangeBound::WholeEndDay, dbFormat),
             SqlTextOrder(dbFormat, QStringLiteral("LC.KeyNr")));
}

QStringList LevelAttributeKeys(TWellEventRows& wellAttributes, int levelID)
{
    QStringList keys;
    TField* keyNr = wellAttributes.DataSet()->FieldByName(QStringLiteral("KeyNr"));
    wellAttributes.ForEachRow(levelID, [&] { keys << keyNr->AsString(); });
    return keys;
}
