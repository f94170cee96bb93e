#include "export/common/exportrun.h"

#include "db/betteradodataset.h"
#include "export/common/textexportwriter.h"
#include "lib/sysutils.h"
#include "platform/ado/dataset.h"

bool RunExportBuild(const std::function<void()>& build, QString& message)
{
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
        try {
            ds->Close();
        } catch (...) {
        }
    }
}

QStringList LevelAttributeKeys(TBetterADODataSet* attribQuery, int levelID)
{
    QStringList keys;
    attribQuery->Close();
    attribQuery->Parameters().ParamByName(QStringLiteral("ID"))->SetAsInteger(levelID);
    attribQuery->Open();
    TField* keyNr = attribQuery->FieldByName(QStringLiteral("KeyNr"));
    for (attribQuery->First(); !attribQuery->Eof(); attribQuery->Next())
        keys << keyNr->AsString();
    attribQuery->Close();
    return keys;
}
