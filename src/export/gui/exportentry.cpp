#include "export/gui/exportentry.h"

#include "app/aqxsettings.h"
#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "export/gui/fmaqxexportmain.h"

#if __has_include("app/gui/frm_landesexport.h")
#include "app/gui/frm_landesexport.h"
#define ORVILEX_HAVE_MAIN_WINDOW 1
#endif

#include <QString>
#include <QWidget>

namespace {

// The project the main window has chosen; without the main window the
// settings object's project name, else the current row of the catalog query.
QString currentAreaName(QWidget* parent)
{
#ifdef ORVILEX_HAVE_MAIN_WINDOW
    for (QWidget* w = parent; w; w = w->parentWidget()) {
        auto* main = dynamic_cast<TFrm_LandesExport*>(w);
        if (main && !main->AreaName().isEmpty())
            return main->AreaName();
    }
#else
    (void)parent;
#endif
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
    return ExecuteExportSelectionFor(exportKey, currentAreaName(parent), parent);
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
