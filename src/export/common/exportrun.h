#pragma once
// The frame the text exports run in: the lines are built in memory, the
// queries are closed whatever happened, and the file is written only after a
// build that ran through.

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class TBetterADODataSet;
class TDataSet;
class TTextExportWriter;

// Runs the build; false, with the message of what it threw, when it failed.
bool RunExportBuild(const std::function<void()>& build, QString& message);

// Writes the lines to the file; false, with the message, when it cannot be
// written.
bool SaveExportLines(const TTextExportWriter& writer, const QString& file, QString& message);

// Closes each data set; what a close throws is ignored, a null is passed over.
void CloseQuietly(std::initializer_list<TDataSet*> dataSets);

// The KeyNr of every attribute of a level (the query takes the level's ID as
// parameter "ID"); the query is closed again afterwards.
QStringList LevelAttributeKeys(TBetterADODataSet* attribQuery, int levelID);
