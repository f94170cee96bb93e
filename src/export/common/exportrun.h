#pragma once
// The frame the text exports run in: the lines are built in memory, the
// queries are closed whatever happened, and the file is written only after a
// build that ran through. Also the read-only queries the exports open per
// well or event.

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

class TADOConnection;
class TBetterADODataSet;
class TDataSet;
class TTextExportWriter;

// Runs the build; false, with the message of what it threw, when it failed.
bool RunExportBuild(const std::function<void()>& build, QString& message);

// Writes the lines to the file; false, with the message, when it cannot be
// written.
bool SaveExportLines(const TTextExportWriter& writer, const QString& file, QString& message);

// The note of a run that found no record to write: no file was written, and
// a file of that name is left as it was.
QString ExportNothingText();
// The sentence that tells the user no file was written; every note of a run
// that wrote nothing carries it, so an older file of that name is not taken
// for the run's result.
QString NoFileWrittenText();
// A format's own note of why nothing was written, followed by that sentence.
QString NothingWrittenText(const QString& reason);

// Closes each data set; what a close throws is ignored, a null is passed over.
void CloseQuietly(std::initializer_list<TDataSet*> dataSets);

// The KeyNr of every attribute of a level (the query takes the level's ID as
// parameter "ID"); the query is closed again afterwards.
QStringList LevelAttributeKeys(TBetterADODataSet* attribQuery, int levelID);

// A read-only client-side query of an export, without BCD fields.
std::unique_ptr<TBetterADODataSet> MakeExportDataSet(TADOConnection* connection, const char* name);
// Closes the query and gives it a new command; the parameter named (if the
// command has it) takes an integer.
void SetExportCommand(TBetterADODataSet* ds, const QString& text, const char* param);
// Opens the query for one ID in the parameter named.
void OpenExportFor(TBetterADODataSet* ds, const char* param, int id);
