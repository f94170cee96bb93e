#include "export/gui/exportentry.h"

#include "app/aqxsettings.h"
#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "export/gui/fmaqxexportmain.h"

#include <QString>
#include <QWidget>

namespace {

// Without a project handed over by the main window: the settings object's
// project name, else the current row of the catalog query.
QString currentAreaName()
{
    if (AQXSettings && !AQXSettings->ProjectName().isEmpty())
        return AQXSettings->ProjectName();
    if (DM && DM->qryGebiete && DM->qryGebiete->Active() && !DM->qryGebiete->IsEmpty()) {
        if (TField* f = DM->qryGebiete->FindField(QStringLiteral("Gebietsname")))
            return f->AsString().trimmed();
    }
    return QString();
}

} // namespace

bool ExecuteExportSelection(const QString& exportKey, QWidget* parent)
{
    return ExecuteExportSelectionFor(exportKey, currentAreaName(), parent);
}

bool ExecuteExportSelectionFor(const QString& exportKey, const QString& areaName, QWidget* parent)
{
    if (!TfmAQXExportMain::IsExportKey(exportKey))
        return false;
    TfmAQXExportMain dlg(parent);
    dlg.SetModus(exportKey);
    dlg.SetAreaName(areaName);
    dlg.exec();
    return true;
}
