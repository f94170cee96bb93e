/*
 * Exports groundwater levels, analyses or abstraction rates to one output file through
 * TWafisExport, and adapts its controls to the chosen data type. Pending events are processed
 * while a run works, so FRunning holds off a second start and the closing of the dialog, and
 * SetInputsEnabled locks the controls for the same time. The first show reads the workbook and the
 * folder from the registry, and done writes them back before the dialog closes. Button1Click
 * gathers the settings, has them checked, runs the exporter and reports the result.
 */
#include "export/gui/frm_wafisexport.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/wafis/wafisexport.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "lib/registryhelpers.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two values below lie under this key in HKEY_CURRENT_USER, so each Windows user has their
// own. FormShow reads and FormClose writes through the same constants; changing one loses sight of
// what was stored under the old name.
const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");
const QString RegRelationFile = QStringLiteral("Zuordnungsdatei");
const QString RegInitialDir = QStringLiteral("InitialDir");

// The progress bar; pending events are processed after each level, date
// and rate row.
class TWafisProgress final : public TProgressBarProgress {
public:
    explicit TWafisProgress(QProgressBar* bar) : TProgressBarProgress(bar) {}
    // Lets the window repaint and take input during Run. This is why Button1Click and done have to
    // test FRunning.
    void processMessages() override { Interaction().processMessages(); }
};

// Puts one control into a titled group box, which becomes its parent and therefore deletes it. The
// name may be null, and then the box gets no object name; it has to be Latin-1 text.
QGroupBox* groupWith(const char* name, const QString& caption, QWidget* child, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    if (name)
        g->setObjectName(QString::fromLatin1(name));
    child->setParent(g);
    (new QVBoxLayout(g))->addWidget(child);
    return g;
}

} // namespace

TFrm_WafisExport::TFrm_WafisExport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_WafisExport"));
    setWindowTitle(QStringLiteral("WaFIS-Export"));
    auto* main = new QVBoxLayout(this);

    grbxDataType = new QGroupBox(QStringLiteral("Zu exportierende Daten"), this);
    grbxDataType->setObjectName(QStringLiteral("grbxDataType"));
    cbxDataType = new QComboBox(grbxDataType);
    cbxDataType->setObjectName(QStringLiteral("cbxDataType"));
    // The position is the data type: Button1Click stores the index in settings.DataType and
    // cbxDataTypeClick compares it with wdtAnalyses. Reordering the items alone would export the
    // wrong kind of data.
    cbxDataType->addItems({QStringLiteral("Grundwasserstände"), QStringLiteral("Grundwasseranalysen"),
                           QStringLiteral("Grundwasserentnahmen")});
    chbxExclLocked = new QCheckBox(QStringLiteral("Ohne gesperrte Analysen"), grbxDataType);
    chbxExclLocked->setObjectName(QStringLiteral("chbxExclLocked"));
    chbxExclLocked->setChecked(true);
    auto* typeRow = new QHBoxLayout(grbxDataType);
    typeRow->addWidget(cbxDataType, 1);
    typeRow->addWidget(chbxExclLocked);
    main->addWidget(grbxDataType);

    cbxGWMS = new QComboBox(this);
    cbxGWMS->setObjectName(QStringLiteral("cbxGWMS"));
    // The position goes out as WellKind, from 0 for the first well number to 3 for the workbook.
    cbxGWMS->addItems({QStringLiteral("1. Messstellen-Nr."), QStringLiteral("2. Messstellen-Nr."),
                       QStringLiteral("Messstellen-Bezeichnung"), QStringLiteral("Zuordnungsdatei verwenden")});
    grbxGWMS = groupWith("grbxGWMS", QStringLiteral("WaFIS-Messstellenbezeichnung ist in Aquenta"), cbxGWMS, this);
    main->addWidget(grbxGWMS);

    cbxParam = new QComboBox(this);
    cbxParam->setObjectName(QStringLiteral("cbxParam"));
    cbxParam->addItems({QStringLiteral("Parameter-Kürzel"), QStringLiteral("1. Externer Schlüssel"),
                        QStringLiteral("2. Externer Schlüssel"), QStringLiteral("Zuordnungsdatei verwenden")});
    grbxParam = groupWith("grbxParam", QStringLiteral("WaFIS-Parameterbezeichnung ist in Aquenta"), cbxParam, this);
    main->addWidget(grbxParam);

    grbxTimeRange = MakeTimeRangeGroup("grbxTimeRange", this, edStartRange, edEndRange);
    grbxTimeRange->setTitle(QStringLiteral("Zeitbereich von...bis..."));
    main->addWidget(grbxTimeRange);

    edRelationFile = new TFilenameEdit(this);
    edRelationFile->setObjectName(QStringLiteral("edRelationFile"));
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei"));
    grbxRelationFile = groupWith("grbxRelationFile", QStringLiteral("Zuordnungsdatei"), edRelationFile, this);
    main->addWidget(grbxRelationFile);

    grbxExportFile = MakeEditButtonGroup(QStringLiteral("Ausgabedatei"), "grbxExportFile", "edOutFile", this, edOutFile,
                                         btnOutFile);
    main->addWidget(grbxExportFile);

    Progress = MakeExportProgressBar("Progress", this);
    main->addWidget(Progress);
    main->addLayout(MakeStartCloseButtons(QStringLiteral("Export starten"), "Button1", QStringLiteral("Schließen"),
                                          "btnClose", this, Button1, btnClose));
    setMinimumWidth(460);

    connect(cbxDataType, &QComboBox::currentIndexChanged, this, &TFrm_WafisExport::cbxDataTypeClick);
    connect(Button1, &QPushButton::clicked, this, &TFrm_WafisExport::Button1Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOutFile, &QToolButton::clicked, this, &TFrm_WafisExport::edOutFileButtonClick);
    // Filling the box made item 0 current before the signal was connected, so the slot has not run
    // yet. Without this call the parameter group would stay visible for levels, and the file
    // filter would not be set until the type changes.
    cbxDataTypeClick();
}

TFrm_WafisExport::~TFrm_WafisExport() = default;

void TFrm_WafisExport::showEvent(QShowEvent* event)
{
    // Qt can send further show events, for example when a minimised window is restored. The flag
    // keeps them from replacing a workbook entered meanwhile with the stored one.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrm_WafisExport::FormShow()
{
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile));
    const QString dir = ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegInitialDir);
    if (!dir.isEmpty())
        FInitialDir = dir;
}

void TFrm_WafisExport::FormClose()
{
    // An empty field is not written, so the workbook stored before comes back at the next opening.
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile, edRelationFile->FileName());
    const QString out = edOutFile->text().trimmed();
    // Only the folder is kept: C:/Daten/wafis.xls stores C:/Daten. A name without a folder is
    // resolved against the current directory of the process.
    if (!out.isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegInitialDir, QFileInfo(out).absolutePath());
}

void TFrm_WafisExport::done(int result)
{
    // No closing while a run processes pending events.
    if (FRunning)
        return;
    // The close button, Escape and the window's close box all arrive at done, so the entries are
    // stored whichever way the dialog is left. Storing comes first, while the dialog is still
    // open.
    FormClose();
    QDialog::done(result);
}

void TFrm_WafisExport::cbxDataTypeClick()
{
    const bool analyses = cbxDataType->currentIndex() == wdtAnalyses;
    // Hiding does not clear anything: Button1Click still copies the parameter kind and the lock
    // box into the settings for levels and rates.
    grbxParam->setVisible(analyses);
    chbxExclLocked->setVisible(analyses);
    // The text format is offered for levels and rates, not for analyses. The filter is read when
    // the file dialog opens, so a change of type takes effect at the next click on the button.
    FOutFilter = analyses ? QStringLiteral("Excel-Dateien|*.xls;*.xlsx")
                          : QStringLiteral("Excel-Dateien|*.xls;*.xlsx|Text-Dateien (*.txt)|*.txt");
}

void TFrm_WafisExport::edOutFileButtonClick()
{
    // The default extension passed is xls for either filter; FInitialDir brings in the folder
    // stored at an earlier closing.
    ChooseSaveFileInto(edOutFile, QStringLiteral("Ausgabedatei"), FOutFilter, QStringLiteral("xls"), FInitialDir);
}

void TFrm_WafisExport::SetInputsEnabled(bool enabled)
{
    // Disabling a group box disables the controls inside it, so two buttons and six boxes cover
    // all entries. The progress bar is left out because it has to keep moving.
    for (QWidget* w : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(btnClose),
                       static_cast<QWidget*>(grbxDataType), static_cast<QWidget*>(grbxGWMS),
                       static_cast<QWidget*>(grbxParam), static_cast<QWidget*>(grbxTimeRange),
                       static_cast<QWidget*>(grbxRelationFile), static_cast<QWidget*>(grbxExportFile)})
        w->setEnabled(enabled);
}

void TFrm_WafisExport::Button1Click()
{
    if (FRunning)
        return;
    TWafisExportSettings settings;
    settings.OutputFile = edOutFile->text().trimmed();
    settings.Start = ExportDateOfEdit(edStartRange);
    settings.End = ExportDateOfEdit(edEndRange);
    settings.DataType = cbxDataType->currentIndex();
    // Without a chosen item the first well number serves.
    settings.WellKind = cbxGWMS->currentIndex() < 0 ? 0 : cbxGWMS->currentIndex();
    // The same fallback as for the wells: -1 becomes 0, the parameter short name.
    settings.ParamKind = cbxParam->currentIndex() < 0 ? 0 : cbxParam->currentIndex();
    settings.RelationFile = edRelationFile->FileName().trimmed();
    settings.ExcludeLocked = chbxExclLocked->isChecked();
    const QString refusal = TWafisExport::CheckSettings(settings);
    if (!refusal.isEmpty()) {
        // The text about whole years is shown as information, other refusals as errors; both end
        // the run before any control is locked.
        MessageDlg(refusal, refusal == TWafisExport::WholeYearsText() ? mtInformation : mtError, {mbOK});
        return;
    }
    if (!CheckProjectConnected())
        return;
    const TIntegerList& wells = SelectedExportWells();

    TExportMessages messages;
    TWafisProgress progress(Progress);
    TWafisExport exporter(DM, SampleImportExport, ExportDBFormat());
    // Raised before Run, because events processed inside it can bring a request to close the
    // dialog. It falls only after Run has returned, when done may close again.
    FRunning = true;
    SetInputsEnabled(false);
    const TWafisExportResult result = exporter.Run(settings, wells, DM->mtblWells, &messages, progress);
    SetInputsEnabled(true);
    FRunning = false;
    Progress->setValue(0);
    // Shown after the controls are released and before the outcome, so messages about the data do
    // not replace the final report.
    messages.Show(QStringLiteral("Export-Fehler"));
    // Asked before Written, so a run without data gets its own notice instead of the error below.
    if (result.NoData) {
        ShowNothingWritten(result.ErrorText);
        return;
    }
    if (!result.Written) {
        MessageDlg(result.ErrorText, mtError, {mbOK});
        return;
    }
    // The name comes from the result, so the message gives the file the exporter reports and not
    // the text of the entry field.
    MessageDlg(TWafisExport::SavedText(result.FileWritten), mtInformation, {mbOK});
}

void OpenWafisExport(TfmAQXExportMain* owner)
{
    TFrm_WafisExport dlg(owner);
    // Takes over the choice in the owner's number box. An index of -1 leaves no item chosen, which
    // Button1Click turns into 0.
    dlg.cbxGWMS->setCurrentIndex(owner->cbxNumbers->currentIndex());
    dlg.exec();
}
