/*
 * Collects the entries for one TEIS3 run, lets TTeis3Export::CheckSettings judge them and passes
 * them with the project data and the selected wells to TTeis3Export::Run. btnStartClick only
 * brackets RunExport with the state of the start button. The check of the entries needs no project
 * and comes first; the exporter is built once CheckProjectConnected agrees and SampleImportExport
 * exists. The state in the result then decides which message ends the run.
 */
#include "export/gui/frm_teis3export.h"

#include "app/datamodule.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/teis3/teis3export.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrm_Teis3Export::TFrm_Teis3Export(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Teis3Export"));
    setWindowTitle(QStringLiteral("Datenexport im TEIS3-Format"));
    auto* main = new QVBoxLayout(this);

    grbxRelationFile = MakeRelationFileGroup("grbxRelationFile", this, edRelationFile);
    main->addWidget(grbxRelationFile);

    grbxOutputDir = MakeEditButtonGroup(QStringLiteral("Ausgabe-Datei"), "grbxOutputDir", "edOutputFile", this,
                                        edOutputFile, btnOutputFile);
    main->addWidget(grbxOutputDir);
    grbxTimeRange = MakeTimeRangeGroup("grbxTimeRange", this, edStartRange, edEndRange);
    main->addWidget(grbxTimeRange);
    chbxExclLocked = new QCheckBox(QStringLiteral("Ohne gesperrte Analysen"), this);
    chbxExclLocked->setObjectName(QStringLiteral("chbxExclLocked"));
    chbxExclLocked->setChecked(true);
    main->addWidget(chbxExclLocked);
    Progress = MakeExportProgressBar("Progress", this);
    main->addWidget(Progress);
    main->addLayout(MakeStartCloseButtons(QStringLiteral("Start"), "btnStart", QStringLiteral("Schließen"), "btnClose",
                                          this, btnStart, btnClose));
    setMinimumWidth(480);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_Teis3Export::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOutputFile, &QToolButton::clicked, this, &TFrm_Teis3Export::edOutputFileButtonClick);
}

TFrm_Teis3Export::~TFrm_Teis3Export() = default;

void TFrm_Teis3Export::edOutputFileButtonClick()
{
    ChooseSaveFileInto(edOutputFile, QStringLiteral("Ausgabe-Datei"), QStringLiteral("xml-Dateien|*.xml"),
                       QStringLiteral("xml"));
}

void TFrm_Teis3Export::btnStartClick()
{
    // The disabled button stops clicks only; a direct call of this public slot is stopped here.
    if (!btnStart->isEnabled())
        return;
    btnStart->setEnabled(false);
    // RunExport has several early returns, and they all come back here, so the button is enabled
    // again after a refused entry as well as after a written file.
    RunExport();
    btnStart->setEnabled(true);
}

void TFrm_Teis3Export::RunExport()
{
    TTeis3ExportSettings settings;
    // Outer blanks are dropped, so a field holding only spaces reaches the check as an empty name.
    settings.OutputFile = edOutputFile->text().trimmed();
    settings.RelationFile = edRelationFile->FileName();
    settings.Range.Start = ExportDateOfEdit(edStartRange);
    settings.Range.End = ExportDateOfEdit(edEndRange);
    settings.ExcludeLocked = chbxExclLocked->isChecked();
    const QString refusal = TTeis3Export::CheckSettings(settings);
    if (!refusal.isEmpty()) {
        // An empty text lets the run go on. The text itself tells the cases apart: the wrong date
        // range is shown as information, other refusals as errors.
        MessageDlg(refusal, refusal == TTeis3Export::WrongRangeText() ? mtInformation : mtError, {mbOK});
        return;
    }
    if (!CheckProjectConnected() || !SampleImportExport)
        return;

    TExportMessages messages;
    TProgressBarProgress progress(Progress);
    TTeis3Export exporter(DM, SampleImportExport, ExportDBFormat());
    const TTeis3ExportResult result = exporter.Run(settings, SelectedExportWells(), DM->mtblWells, &messages, progress);
    // Set back before the switch, so the bar is already at its start when a closing message opens.
    Progress->setValue(0);
    switch (result.State) {
    // These two states end the run without a message from this method.
    case TTeis3ExportResult::Refused:
    case TTeis3ExportResult::RelationsFailed:
        return;
    case TTeis3ExportResult::Failed:
        MessageDlg(result.ErrorText, mtError, {mbOK});
        return;
    case TTeis3ExportResult::Nothing:
        ShowNothingWritten(result.ErrorText);
        return;
    case TTeis3ExportResult::Written:
        // Names the trimmed file name that was given to the exporter, not the raw text of the
        // field.
        MessageDlg(TTeis3Export::DoneText(settings.OutputFile), mtInformation, {mbOK});
        return;
    }
}

void OpenTeis3Export(TfmAQXExportMain* owner)
{
    TFrm_Teis3Export dlg(owner);
    dlg.exec();
}
