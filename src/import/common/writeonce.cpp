/*
 * Inserts water levels and sampling-event memos into the project database, leaving out a row that
 * is already there. Both write functions first count matching rows and then insert, telling the
 * result as Written, Exists or Failed. An exception from the lookup, or from inserting the level,
 * becomes Failed plus a reason text, so an import can report the line and go on.
 */
#include "import/common/writeonce.h"

#include "app/datamodule.h"
#include "db/sqldialect.h"
#include "import/common/importrun.h"
#include "platform/ado/adoconnection.h"

namespace {

// Counts the well's levels by date alone; the level value is not compared, so a different reading
// in the window also counts as present. Both ends belong to the window: with 10 seconds, 12:00:00
// matches rows from 11:59:50 to 12:00:10. A tolerance of 0 or less asks for the same time.
bool levelExists(TDM& dm, int wellID, TDateTime date, int toleranceSeconds)
{
    const QString format = CurrentDBFormat();
    const QString sql =
        toleranceSeconds <= 0
            ? QStringLiteral("select count(*) from AQX_WStand where MesstellenID=%1 and DatumZeit=%2")
                  .arg(wellID)
                  .arg(SqlDateLiteral(format, date))
            : QStringLiteral("select count(*) from AQX_WStand where MesstellenID=%1 and DatumZeit between %2 and %3")
                  .arg(wellID)
                  .arg(SqlDateLiteral(format, IncSecond(date, -toleranceSeconds)),
                       SqlDateLiteral(format, IncSecond(date, toleranceSeconds)));
    return dm.conAQX->ExecuteScalar(sql).toInt() > 0;
}

} // namespace

TWriteOutcome WriteLevelOnce(TDM& dm, const TLevelRow& row, QString* error, bool* commentFailed)
{
    if (commentFailed)
        *commentFailed = false;
    int levelID = 0;
    try {
        if (levelExists(dm, row.WellID, row.Date, row.ToleranceSeconds))
            return TWriteOutcome::Exists;
        const QString date = SqlDateLiteral(CurrentDBFormat(), row.Date);
        const QString bezugMP = row.BelowMeasuringPoint ? QStringLiteral("'Y'") : QStringLiteral("'N'");
        // An ID above 0 goes into the insert; otherwise the ID column is left out of the
        // statement.
        levelID = GetNewRecordID(dm.conAQX, QStringLiteral("AQX_WStand"), QStringLiteral("ID"));
        if (levelID > 0) {
            dm.conAQX->ExecuteParams(QStringLiteral("insert into AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, "
                                                    "BezugMP, Quality, Person_ID) values (%1, %2, %3, ?, %4, ?, NULL)")
                                         .arg(levelID)
                                         .arg(row.WellID)
                                         .arg(date, bezugMP),
                                     {row.Level, row.Quality});
        } else {
            // The database assigns the ID.
            dm.conAQX->ExecuteParams(QStringLiteral("insert into AQX_WStand (MesstellenID, DatumZeit, Wasserstand, "
                                                    "BezugMP, Quality, Person_ID) values (%1, %2, ?, %3, ?, NULL)")
                                         .arg(row.WellID)
                                         .arg(date, bezugMP),
                                     {row.Level, row.Quality});
            // The comment link needs the assigned ID. The check above found no level at this date,
            // so the highest ID here belongs to the row just inserted.
            levelID = dm.conAQX
                          ->ExecuteScalar(QStringLiteral("select max(ID) from AQX_WStand where MesstellenID=%1 and "
                                                         "DatumZeit=%2")
                                              .arg(row.WellID)
                                              .arg(date))
                          .toInt();
        }
    } catch (const std::exception& e) {
        if (error)
            *error = StopReason(e);
        return TWriteOutcome::Failed;
    }
    // The link has its own try block: when it is refused, the level stays and the result is still
    // Written, with only commentFailed set. The default of -1 skips the link.
    if (row.CommentID >= 1) {
        try {
            dm.conAQX->Execute(QStringLiteral("INSERT INTO AQX_Level_Attributes (LA_Date_ID, LA_Attribute_ID) VALUES (%1, %2 )")
                                   .arg(levelID)
                                   .arg(row.CommentID));
        } catch (const std::exception&) {
            if (commentFailed)
                *commentFailed = true;
        }
    }
    return TWriteOutcome::Written;
}

// The text is bound as a parameter, so quotes in a memo need no escaping.
bool MemoExists(TADOConnection* connection, int eventID, int memoType, const QString& text)
{
    const QString sql = QStringLiteral("select count(*) from AQX_Memos where Date_ID=%1 and MemoType=%2 and "
                                       "CommentText=?")
                            .arg(eventID)
                            .arg(memoType);
    return connection->ExecuteScalar(sql, {text}).toInt() > 0;
}

TWriteOutcome SaveMemoOnce(TDM& dm, int wellID, int eventID, int memoType, const QString& text, QString* error)
{
    try {
        if (MemoExists(dm.conAQX, eventID, memoType, text))
            return TWriteOutcome::Exists;
    } catch (const std::exception& e) {
        if (error)
            *error = StopReason(e);
        return TWriteOutcome::Failed;
    }
    // This call reports failure by its return value, so the reason is fetched from the data
    // module, not from an exception.
    if (dm.BemerkungSpeichern(wellID, eventID, memoType, text))
        return TWriteOutcome::Written;
    if (error)
        *error = dm.LastRecordError();
    return TWriteOutcome::Failed;
}
