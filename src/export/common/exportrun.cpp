/*
 * Runs the fallible steps of a text export, turning exceptions into a message and false, and
 * prepares its queries. A query is made closed by MakeExportDataSet, gets its command from
 * SetExportCommand and is then opened for one ID after another by OpenExportFor. OpenExportFor
 * uses the parameter it looks up without a test, so the command must contain it.
 */
#include "export/common/exportrun.h"

#include "db/betteradodataset.h"
#include "export/common/textexportwriter.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/dataset.h"

bool RunExportBuild(const std::function<void()>& build, QString& message)
{
    // The message is written only on failure; after a build that ran through it keeps its former
    // content.
    try {
        build();
        return true;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    return false;
}

QString ExportNothingText()
{
    return QStringLiteral("Es wurden keine Daten zum Exportieren gefunden; es wurde keine Datei geschrieben.");
}

QString NoFileWrittenText()
{
    return QStringLiteral("Es wurde keine Datei geschrieben.");
}

QString NothingWrittenText(const QString& reason)
{
    return reason + u' ' + NoFileWrittenText();
}

bool SaveExportLines(const TTextExportWriter& writer, const QString& file, QString& message)
{
    try {
        writer.SaveToFile(file);
        return true;
    } catch (const Exception& e) {
        message = e.Message();
    }
    return false;
}

void CloseQuietly(std::initializer_list<TDataSet*> dataSets)
{
    for (TDataSet* ds : dataSets) {
        if (!ds)
            continue;
        // The try stands inside the loop, so one failing close does not leave the later data sets
        // open.
        try {
            ds->Close();
        } catch (...) {
        }
    }
}

QStringList LevelAttributeKeys(TBetterADODataSet* attribQuery, int levelID)
{
    QStringList keys;
    OpenExportFor(attribQuery, "ID", levelID);
    // Fetched once after the open; the field object follows the current row, so the loop reads
    // each row's key through it. Duplicate keys stay in the list.
    TField* keyNr = attribQuery->FieldByName(QStringLiteral("KeyNr"));
    for (attribQuery->First(); !attribQuery->Eof(); attribQuery->Next())
        keys << keyNr->AsString();
    attribQuery->Close();
    return keys;
}

std::unique_ptr<TBetterADODataSet> MakeExportDataSet(TADOConnection* connection, const char* name)
{
    auto ds = std::make_unique<TBetterADODataSet>(connection);
    ds->Name = QString::fromLatin1(name);
    // Without BCD, decimal columns come as floating-point fields.
    ds->EnableBCD = false;
    ds->CursorLocation = clUseClient;
    ds->LockType = ltReadOnly;
    return ds;
}

void SetExportCommand(TBetterADODataSet* ds, const QString& text, const char* param)
{
    ds->Close();
    ds->SetCommandText(text);
    // A command without this parameter is accepted; no type is set then.
    if (TParameter* p = ds->Parameters().FindParam(QString::fromLatin1(param)))
        p->DataType = ftInteger;
}

void OpenExportFor(TBetterADODataSet* ds, const char* param, int id)
{
    // Opening a data set that is already open does nothing, so without this close the rows of the
    // previous ID would stay.
    ds->Close();
    ds->Parameters().ParamByName(QString::fromLatin1(param))->SetAsInteger(id);
    ds->Open();
}
