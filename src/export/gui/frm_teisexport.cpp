/*
 * Runs a TEIS2 export from two independent key choices, one for wells and one for parameters,
 * together with folder, dates and the lock setting. btnStartClick turns the radio buttons into key
 * kinds and then passes four gates in turn: CheckSettings, the parameter list, the project and
 * LoadRelations. LoadRelations works on the shared SampleImportExport object that is handed to the
 * exporter, so it has to come before Run. The flags in the result pick the closing message.
 */
#include "export/gui/frm_teisexport.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/teis2/teis2export.h"
#include "export/teis2/teisparams.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "lib/gui/radiogroup.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrm_TeisExport::TFrm_TeisExport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_TeisExport"));
    setWindowTitle(QStringLiteral("Datenexport im TEIS2-Format"));
    auto* main = new QVBoxLayout(this);

    // The order of the captions gives the index its meaning: 0 is the first well number and 3 the
    // relation workbook. The same number goes out as the key kind, so items cannot be reordered
    // here alone.
    rgrpGWMS = MakeRadioGroup("rgrpGWMS", QStringLiteral("TEIS-Messstellenbezeichnung ist in Aquenta"),
                              {QStringLiteral("1. Messstellen-Nr"), QStringLiteral("2. Messstellen-Nr."),
                               QStringLiteral("Messstellen-Bezeichnung"), QStringLiteral("Zuordnungsdatei verwenden")},
                              this, rgrpGWMSGroup, rbtnGWMS);
    main->addWidget(rgrpGWMS);
    rgrpParam = MakeRadioGroup("rgrpParam", QStringLiteral("TEIS-Parameterbezeichnung ist in Aquenta"),
                               {QStringLiteral("Parameter-Kürzel"), QStringLiteral("1. Externer Schlüssel"),
                                QStringLiteral("2. Externer Schlüssel"), QStringLiteral("Zuordnungsdatei verwenden")},
                               this, rgrpParamGroup, rbtnParam);
    main->addWidget(rgrpParam);
    // Both groups start on their first item, so a run has its key kinds before anything was
    // picked.
    SetWellKeyIndex(0);
    SetParamKeyIndex(0);

    grbxRelationFile = MakeEditButtonGroup(QStringLiteral("Zuordnungsdatei"), "grbxRelationFile", "edRelationFile",
                                           this, edRelationFile, btnRelationFile);
    main->addWidget(grbxRelationFile);
    grbxOutputDir = MakeEditButtonGroup(QStringLiteral("Ausgabe-Verzeichnis"), "grbxOutputDir", "edOutputDir", this,
                                        edOutputDir, btnOutputDir);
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

    connect(btnStart, &QPushButton::clicked, this, &TFrm_TeisExport::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrm_TeisExport::btnCloseClick);
    connect(btnRelationFile, &QToolButton::clicked, this, &TFrm_TeisExport::edRelationFileButtonClick);
    connect(btnOutputDir, &QToolButton::clicked, this, &TFrm_TeisExport::edOutputDirButtonClick);
}

TFrm_TeisExport::~TFrm_TeisExport() = default;

int TFrm_TeisExport::WellKeyIndex() const
{
    // The id is used as the item's position, which needs the buttons of the group to be numbered 0
    // to 3 in caption order. QButtonGroup itself answers -1 when no button is checked.
    return rgrpGWMSGroup->checkedId();
}

int TFrm_TeisExport::ParamKeyIndex() const
{
    return rgrpParamGroup->checkedId();
}

void TFrm_TeisExport::SetWellKeyIndex(int index)
{
    // The index is bounded before the array is accessed: 3 checks the last button, while -1 or 4
    // ends at button 0.
    rbtnGWMS[index >= 0 && index < 4 ? index : 0]->setChecked(true);
}

void TFrm_TeisExport::SetParamKeyIndex(int index)
{
    rbtnParam[index >= 0 && index < 4 ? index : 0]->setChecked(true);
}

void TFrm_TeisExport::edRelationFileButtonClick()
{
    TFileRequest r;
    r.caption = QStringLiteral("Zuordnungsdatei");
    r.fileName = edRelationFile->text();
    r.filter = QStringLiteral("Excel-Dateien|*.xls;*.xlsx");
    const QString chosen = Interaction().openFileName(r);
    if (chosen.isEmpty())
        return;
    edRelationFile->setText(chosen);
    // Picking a workbook moves both groups to their workbook item. A path typed into the field
    // leaves them as they are, and an empty answer has already returned above.
    SetWellKeyIndex(twkRelationFile);
    SetParamKeyIndex(tpkRelationFile);
}

void TFrm_TeisExport::edOutputDirButtonClick()
{
    const QString chosen = Interaction().selectDirectory(QStringLiteral("Ausgabe-Verzeichnis"), edOutputDir->text());
    if (!chosen.isEmpty())
        edOutputDir->setText(chosen);
}

void TFrm_TeisExport::btnCloseClick()
{
    accept();
}

bool TFrm_TeisExport::LoadRelations(const QString& relationFile)
{
    if (!SampleImportExport)
        return false;
    try {
        // A named workbook is loaded by its path, with SetLoadDefaults(false) called first so that
        // it holds during that load. An empty name goes to LoadRelation, which is given no path.
        if (!relationFile.isEmpty()) {
            SampleImportExport->SetLoadDefaults(false);
            return SampleImportExport->LoadRelationFile(relationFile);
        }
        return SampleImportExport->LoadRelation();
    } catch (const Exception& e) {
        // An exception becomes a message and then false, so the caller has one kind of failure to
        // handle. A loader that answers false by itself gets no message here.
        MessageDlg(e.Message(), mtError, {mbOK});
    }
    return false;
}

void TFrm_TeisExport::btnStartClick()
{
    if (FRunning)
        return;
    TTeis2ExportSettings settings;
    // An index of -1, no checked button, is replaced by the first kind, so the exporter is not
    // given a negative value.
    settings.WellKeyKind = WellKeyIndex() >= 0 ? WellKeyIndex() : twkFirstNumber;
    settings.ParamKeyKind = ParamKeyIndex() >= 0 ? ParamKeyIndex() : tpkShortName;
    settings.Directory = edOutputDir->text().trimmed();
    settings.Range.Start = ExportDateOfEdit(edStartRange);
    settings.Range.End = ExportDateOfEdit(edEndRange);
    settings.ExcludeLocked = chbxExclLocked->isChecked();
    const QString relationFile = edRelationFile->text().trimmed();

    // The workbook name is passed beside the settings because it is not stored in them;
    // LoadRelations gets the same trimmed name later.
    const QString problem = TTeis2Export::CheckSettings(settings, relationFile);
    if (!problem.isEmpty()) {
        MessageDlg(problem, problem == TTeis2Export::WrongRangeText() ? mtInformation : mtError, {mbOK});
        return;
    }
    TTeisParams params;
    QString error;
    // Read anew for each run, before the project and the workbook are touched. params has to live
    // until Run is over, because the exporter is given its address.
    if (!params.Load(error)) {
        MessageDlg(error, mtError, {mbOK});
        return;
    }
    if (!CheckProjectConnected())
        return;
    // The last gate, since it may open a workbook; an earlier refusal spares that work.
    if (!LoadRelations(relationFile))
        return;

    const TIntegerList& wells = SelectedExportWells();
    TExportMessages messages;
    TTeis2ExportResult result;
    FRunning = true;
    btnStart->setEnabled(false);
    {
        // The block ends the exporter and the progress object before the bar is set back and Start
        // is enabled. The result is declared outside so that it outlives them.
        TProgressBarProgress progress(Progress);
        TTeis2Export exporter(DM, SampleImportExport, &params, ExportDBFormat());
        result = exporter.Run(settings, wells, DM->mtblWells, &messages, progress);
    }
    Progress->setValue(0);
    btnStart->setEnabled(true);
    FRunning = false;

    // The collected messages come before the outcome, so a written file is confirmed even when
    // there were messages.
    messages.Show(QStringLiteral("Export-Fehler"));
    // Written is asked first, then Nothing; a result with neither flag counts as a failure and
    // shows its ErrorText as an error.
    if (result.Written)
        MessageDlg(TTeis2Export::DoneText(result.FileName), mtInformation, {mbOK});
    else if (result.Nothing)
        ShowNothingWritten(result.ErrorText);
    else
        MessageDlg(result.ErrorText, mtError, {mbOK});
}

void OpenTeis2Export(TfmAQXExportMain* owner)
{
    TFrm_TeisExport dlg(owner);
    // The well key starts with the item chosen in the owner's number box; -1 there gives the first
    // item. The parameter key keeps the 0 set by the constructor.
    dlg.SetWellKeyIndex(owner->cbxNumbers->currentIndex());
    dlg.exec();
}
