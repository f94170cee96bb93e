#pragma once
// The rows that belong to the sampling events of one well (analyses, the
// sample, ...) read with one query per well instead of one per event. The
// query takes the well's ID as parameter "ID" and returns the rows of all the
// well's events in the export's range, each with its event's ID in a column;
// within an event the rows come in the order the export writes them. The
// rows of one event are then visited from memory, with the query's dataset
// standing on each row in turn, so the export reads its fields as before.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TBetterADODataSet;
struct TExportDateRange;

// Visits the rows of one event in turn: what the code that writes an event
// is handed to walk that event's rows.
using TEventRowWalk = std::function<void(const std::function<void()>& visit)>;

class TWellEventRows {
public:
    // The dataset (an export query, see MakeExportDataSet) and the column
    // that holds the event's ID.
    TWellEventRows(TBetterADODataSet* dataSet, QString eventField);

    // Gives the dataset its command (closing it first).
    void SetCommand(const QString& text);
    // Runs the query for the well and notes which rows belong to which event.
    void Open(int wellID);
    // The same for a command without the well parameter (one that names the
    // events itself).
    void Open();
    // Visits the rows of the event in the query's order; none when it has none.
    void ForEachRow(int eventID, const std::function<void()>& visit);
    // The walk over the event's rows (see ForEachRow).
    TEventRowWalk RowsOf(int eventID);
    // Whether the event has rows.
    bool HasRows(int eventID) const;
    // Stands the dataset on the event's first row; false when the event has
    // none (the dataset's position then belongs to no event of interest, so
    // its fields must not be read).
    bool First(int eventID);
    void Close();
    TBetterADODataSet* DataSet() const { return FDataSet; }

private:
    void NoteRows();

    TBetterADODataSet* FDataSet;
    QString FEventField;
    QHash<int, QVector<int>> FRows; // event ID -> record numbers
};

// The command text of the well's sampling events (not logger events) in the
// range, by date: parameter "MID" the well.
QString WellSamplingEventsCommandText(const TExportDateRange& range, const QString& dbFormat);

// The command text of the rows of a table (alias X, event ID in X.DatumID)
// that belong to the well's sampling events (not logger events) in the range:
// parameter "ID" the well; X's columns; the rows by event, then by `order`
// (columns of X, may be empty) within an event; `condition` (on X, may be
// empty) narrows the rows.
QString WellSamplingRowsCommandText(const QString& table, const TExportDateRange& range, const QString& dbFormat,
                                    const QString& order = QString(), const QString& condition = QString());

// Gives the well's queries of a sample export their commands for the range:
// events its sampling events (parameter "MID": the well), samples and
// analyses the rows of those events (parameter "ID"), analyses by parameter
// within an event.
void SetWellSamplingCommands(TBetterADODataSet* events, TWellEventRows& samples, TWellEventRows& analyses,
                             const TExportDateRange& range, const QString& dbFormat);

// The command text of the attribute keys (column KeyNr) of all the well's
// levels in the range (parameter "ID": the well), by level (column
// LA_Date_ID), each level's keys in the order of KeyNr (equal ones by
// attribute ID).
QString WellLevelAttributesCommandText(const TExportDateRange& range, const QString& dbFormat);
// The KeyNr of every attribute of the level, from the well's attribute rows.
QStringList LevelAttributeKeys(TWellEventRows& wellAttributes, int levelID);
