/*
 * Runs the Erftverband export from a modal dialog. Button1Click copies the date range and file
 * name into a settings object, has it checked and runs the exporter over the selected wells.
 * During the run the progress object processes pending events, so a click on "Abbrechen" gets
 * through to reject(), which sets fAbort. The exporter sees that flag through Aborted(). The
 * result then decides which message appears and whether the dialog closes.
 */
#include "export/gui/frm_erftverband.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/erftverband/erftverbandexport.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The progress bar of the dialog; the abort request is the dialog's flag,
// which a click on "Abbrechen" sets while pending events are processed.
class TErftverbandProgress final : public TProgressBarProgress {
public:
    // The dialog pointer is borrowed, so the dialog has to outlive this object. It does in
    // Button1Click, where the progress object is a local variable.
    TErftverbandProgress(QProgressBar* bar, const TFrm_Erftverband* dialog) : TProgressBarProgress(bar), FDialog(dialog)
    {
    }
    bool Aborted() const override { return FDialog->AbortRequested(); }
    // Without this a click on "Abbrechen" would stay queued until Run had returned, and fAbort
    // would not change during the run.
    void processMessages() override { Interaction().processMessages(); }

private:
    const TFrm_Erftverband* FDialog;
};

// Lets through only the three exact, case-sensitive names. "Bezeichnung" is returned as it is,
// while "kennnr" or an empty text gives "KennNr".
QString identField(const QString& value)
{
    for (const char* f : {"KennNr", "KennNr2", "Bezeichnung"})
        if (value == QLatin1String(f))
            return value;
    return QStringLiteral("KennNr");
}

} // namespace

TFrm_Erftverband::TFrm_Erftverband(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Erftverband"));
    setWindowTitle(QStringLiteral("Export Erftverband"));
    // This replaces the whole set of flags, so title and close button are the only window hints
    // requested.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* main = new QVBoxLayout(this);

    // These helpers must run before the connects below, since the widget pointers are null until
    // then.
    main->addWidget(MakeTimeRangeGroup("grbxTimeRange", this, edStartRange, edEndRange));
    main->addWidget(MakeEditButtonGroup(QStringLiteral("Ausgabe-Datei"), "grbxFilename", "edFilename", this, edFilename,
                                        btnFilename));
    main->addLayout(MakeStartCloseButtons(QStringLiteral("OK"), "Button1", QStringLiteral("Abbrechen"), "Button2", this,
                                          Button1, Button2));
    Progress = MakeExportProgressBar("Progress", this);
    main->addWidget(Progress);
    setMinimumWidth(420);

    connect(Button1, &QPushButton::clicked, this, &TFrm_Erftverband::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrm_Erftverband::Button2Click);
    connect(btnFilename, &QToolButton::clicked, this, &TFrm_Erftverband::edFilenameButtonClick);
}

TFrm_Erftverband::~TFrm_Erftverband() = default;

void TFrm_Erftverband::edFilenameButtonClick()
{
    ChooseSaveFileInto(edFilename, QStringLiteral("Ausgabe-Datei"), QStringLiteral("Alle Dateien (*.*)|*.*"));
}

void TFrm_Erftverband::Button2Click()
{
    // Goes through the override, as do Escape and the window's close button, so each of them also
    // sets the abort flag.
    reject();
}

void TFrm_Erftverband::reject()
{
    // Closing the window while an export runs stops it like "Abbrechen".
    fAbort = true;
    QDialog::reject();
}

void TFrm_Erftverband::Button1Click()
{
    TErftverbandExportSettings settings;
    settings.OutputFile = edFilename->text().trimmed();
    settings.Start = ExportDateOfEdit(edStartRange);
    settings.End = ExportDateOfEdit(edEndRange);
    settings.IdentFieldName = identField(fIdentFieldName);
    // Checked before any well is processed. If the start is refused, the dialog stays open with
    // its entries unchanged.
    const QString refusal = TErftverbandExport::CheckSettings(settings);
    if (!ExportMayStart(refusal))
        return;
    const TIntegerList& wells = SelectedExportWells();

    // A flag left from an earlier cancel would make Aborted() answer true from the first query on.
    fAbort = false;
    TExportMessages messages;
    TErftverbandProgress progress(Progress, this);
    TErftverbandExport exporter(DM->_qryLevel, DM->_qryLevelAttrib, ExportDBFormat());
    // Pending events are processed after each well: no second start may run
    // on the same queries meanwhile.
    const auto setInputsEnabled = [this](bool enabled) {
        // Button2 is missing from the list because it must stay clickable to stop the run. The
        // casts give the braced list a single element type.
        for (QWidget* w : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(edFilename),
                           static_cast<QWidget*>(btnFilename), static_cast<QWidget*>(edStartRange),
                           static_cast<QWidget*>(edEndRange)})
            w->setEnabled(enabled);
    };
    setInputsEnabled(false);
    const TErftverbandExportResult result = exporter.Run(settings, wells, DM->mtblWells, &messages, progress);
    // Enabled again before any message box or return, so a failed run leaves a usable dialog.
    setInputsEnabled(true);
    Progress->setValue(0);
    // The order matters: "nothing to write" comes first, then "not written". Below both, a file
    // exists and Success only selects the text and the way of closing.
    if (result.Nothing) {
        messages.Show(QStringLiteral("Export-Fehler"));
        ShowNothingWritten(result.ErrorText);
        return;
    }
    if (!result.Written) {
        // A database error or a file that could not be written: the dialog
        // stays open.
        messages.Show(QStringLiteral("Export-Fehler"));
        MessageDlg(TErftverbandExport::FailureText() + QStringLiteral("\r\n") + result.ErrorText, mtError, {mbOK});
        return;
    }
    messages.Show(QStringLiteral("Export-Fehler"));
    if (result.Success)
        MessageDlg(TErftverbandExport::SuccessText(), mtInformation, {mbOK});
    else
        MessageDlg(TErftverbandExport::FailureText(), mtError, {mbOK});
    if (result.Success)
        accept();
    else
        reject();
}

void OpenErftverbandExport(TfmAQXExportMain* owner)
{
    // The field name must be set before exec(), which blocks until the dialog is closed.
    TFrm_Erftverband dlg(owner);
    dlg.SetIdentFieldName(owner->GetWellFieldName());
    dlg.exec();
}
