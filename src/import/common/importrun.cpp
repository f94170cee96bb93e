#include "import/common/importrun.h"

#include "app/datamodule.h"
#include "import/common/importfile.h"
#include "import/common/importresolver.h"
#include "platform/ado/adoconnection.h"
#include "platform/rtl/sysutils.h"
#include "relation/sampleimportexport.h"

namespace {
bool RunActive = false;
}

TImportRun::TImportRun(TDM& dm, TSampleImportExport& relations, TImportMessages& messages, IProgress& progress)
    : FDM(dm)
    , FRelations(relations)
    , FMessages(messages)
    , FProgress(progress)
{
    if (!RunActive) {
        RunActive = true;
        FAcquired = true;
    }
}

TImportRun::~TImportRun()
{
    if (FAcquired)
        RunActive = false;
}

bool TImportRun::Running()
{
    return RunActive;
}

bool TImportRun::LoadRelations(const QString& relationFile, bool workbookRequired)
{
    if (!relationFile.isEmpty()) {
        FRelations.SetLoadDefaults(false);
        return FRelations.LoadRelationFile(relationFile);
    }
    if (workbookRequired)
        return FRelations.LoadRelationFile(QString());
    // The identity relations, also after an earlier run with a workbook.
    FRelations.SetLoadDefaults(true);
    return FRelations.LoadRelation();
}

int TImportRun::WriteImportRecord(const TImportRecordInfo& info)
{
    FImportID = FDM.GetImportID(info.FileOrDir, info.ImportFormat, info.ImportedBy, info.NoOfFiles);
    return FImportID;
}

void TImportRun::FileRead(const TImportFile& file, bool records)
{
    ++FFilesRead;
    if (records)
        ++FFilesWithRecords;
    else
        file.ReportNoRecords(FMessages);
}

QString StopReason(const std::exception& e)
{
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own ? own->Message() : QString::fromUtf8(e.what());
}

QString RunStoppedMessage(int lineNumber, const std::exception& e, const QString& noun)
{
    return Format(QStringLiteral("Zeile %d: %s. Der Import wurde abgebrochen, die folgenden %s wurden nicht importiert"),
                  {lineNumber, StopReason(e), noun});
}

bool RemoveImportRecord(TADOConnection* connection, int importID, TImportMessages& messages)
{
    try {
        connection->Execute(Format(QStringLiteral("delete from AQX_Imports where ID=%d"), {importID}));
        return true;
    } catch (const std::exception& e) {
        messages.Error(Format(QStringLiteral("Der Eintrag dieses Imports (ID %d) konnte nicht wieder entfernt werden"),
                              {importID})
                       + TImportResolver::Reason(StopReason(e)));
        return false;
    }
}
