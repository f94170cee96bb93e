/*
 * Gathers the output file, the date range and the source of the well keys in a modal dialog and
 * passes them to THygrisExport, which writes the water levels of the selected wells.
 * OpenHygrisExport must set the key field name before exec(), because the first show decides from
 * it whether the relation workbook is asked for. That first show also reads the remembered paths
 * from the registry, and done() writes them back however the dialog ends. A finished run leaves
 * the dialog open, and FRelationDone carries over to the next start.
 */
#include "export/gui/fmexportnrw.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/hygris/hygrisexport.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "lib/registryhelpers.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These three strings locate the remembered paths under HKEY_CURRENT_USER. FormShow and FormClose
// share them, so a changed name makes paths saved earlier unreachable.
const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");
const QString RegRelationFile = QStringLiteral("NRW_Zuordnungsdatei");
const QString RegInitialDir = QStringLiteral("InitialDir");

// The progress bar and status line of the dialog; the export runs to its end.
} // namespace

TfmExpSettingsNRW::TfmExpSettingsNRW(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("fmExpSettingsNRW"));
    setWindowTitle(QStringLiteral("Export-Einstellungen Nordrhein-Westfalen"));
    auto* main = new QVBoxLayout(this);

    grbxRelationFile = MakeRelationFileGroup("grbxRelationFile", this, edRelationFile);
    main->addWidget(grbxRelationFile);

    grbxFilename = MakeEditButtonGroup(QStringLiteral("Ausgabe-Datei"), "grbxFilename", "edFilename", this, edFilename,
                                       btnFilename);
    main->addWidget(grbxFilename);

    grbxTimeRange = MakeTimeRangeGroup("grbxTimeRange", this, edStartRange, edEndRange);
    main->addWidget(grbxTimeRange);

    // Water levels are the only data of this export; the choice stays hidden.
    rgrpDataType = new QGroupBox(QStringLiteral("zu exportierende Daten"), this);
    rgrpDataType->setObjectName(QStringLiteral("rgrpDataType"));
    rbLevels = new QRadioButton(QStringLiteral("Wasserstände"), rgrpDataType);
    rbLevels->setChecked(true);
    (new QVBoxLayout(rgrpDataType))->addWidget(rbLevels);
    rgrpDataType->setVisible(false);
    main->addWidget(rgrpDataType);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    main->addWidget(lblMsg);
    Progress = MakeExportProgressBar("Progress", this);
    main->addWidget(Progress);
    main->addLayout(MakeStartCloseButtons(QStringLiteral("Export starten"), "btnStart", QStringLiteral("Schließen"),
                                          "btnAbort", this, btnStart, btnAbort));
    setMinimumWidth(480);

    connect(btnStart, &QPushButton::clicked, this, &TfmExpSettingsNRW::btnStartClick);
    // reject() also runs through done(), so closing with this button keeps the paths instead of
    // discarding them.
    connect(btnAbort, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFilename, &QToolButton::clicked, this, &TfmExpSettingsNRW::edFilenameButtonClick);
}

TfmExpSettingsNRW::~TfmExpSettingsNRW() = default;

void TfmExpSettingsNRW::showEvent(QShowEvent* event)
{
    // Qt can send further show events, for instance after the window was minimised. The flag keeps
    // such an event from replacing a typed path with the stored one.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfmExpSettingsNRW::FormShow()
{
    // The comparison is case-sensitive, and any other field name, even an empty one, hides the
    // group. The stored workbook is loaded either way, so a hidden edit still passes its path on
    // to the settings and to FormClose.
    grbxRelationFile->setVisible(fIdentFieldName == QLatin1String("RELATION"));
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile));
    const QString dir = ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegInitialDir);
    if (!dir.isEmpty())
        FInitialDir = dir;
}

void TfmExpSettingsNRW::FormClose()
{
    // An empty edit leaves the stored value alone, so clearing the field does not forget the last
    // workbook.
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile, edRelationFile->FileName());
    // Just the folder is kept: "C:/Daten/pegel.txt" stores "C:/Daten". A bare file name is
    // resolved against the current working directory first.
    const QString out = edFilename->text().trimmed();
    if (!out.isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegInitialDir, QFileInfo(out).absolutePath());
}

void TfmExpSettingsNRW::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfmExpSettingsNRW::edFilenameButtonClick()
{
    // FInitialDir keeps the folder read by FormShow; the folder of a newly chosen file reaches the
    // registry on closing and so counts from the next dialog on.
    ChooseSaveFileInto(edFilename, QStringLiteral("Ausgabe-Datei"),
                       QStringLiteral("Alle Dateien (*.*)|*.*|Text-Dateien|*.txt"), QString(), FInitialDir);
}

void TfmExpSettingsNRW::btnStartClick()
{
    THygrisExportSettings settings;
    settings.OutputFile = edFilename->text().trimmed();
    settings.Start = ExportDateOfEdit(edStartRange);
    settings.End = ExportDateOfEdit(edEndRange);
    settings.IdentFieldName = fIdentFieldName;
    settings.RelationFile = edRelationFile->FileName();
    // The entries are checked before the well selection and the database queries are touched, so a
    // refused start has no effect on them.
    const QString refusal = THygrisExport::CheckSettings(settings);
    if (!ExportMayStart(refusal))
        return;
    const TIntegerList& wells = SelectedExportWells();

    TExportMessages messages;
    TProgressBarProgress progress(Progress, lblMsg, false);
    THygrisExport exporter(DM->_qryLevel, DM->_qryLevelAttrib, SampleImportExport, ExportDBFormat());
    // FRelationDone is a member rather than a local so that a second start in the same dialog
    // still knows which workbook is loaded.
    const THygrisExportResult result = exporter.Run(settings, wells, DM->mtblWells, &messages, progress, FRelationDone);
    Progress->setValue(0);
    lblMsg->clear();
    // Collected messages appear for every outcome, before the box that tells the result.
    messages.Show(QStringLiteral("Export-Fehler"));
    if (result.Success) {
        MessageDlg(THygrisExport::SuccessText(), mtInformation, {mbOK});
        return;
    }
    // Tested ahead of the failure text so that a run without data is not reported as an error.
    if (result.Nothing) {
        ShowNothingWritten(result.ErrorText);
        return;
    }
    // Without this test an empty ErrorText would leave a dangling line break, and one equal to the
    // general text would print the same sentence twice. Any other text follows the general one on
    // a new line.
    const bool ownText = result.ErrorText.isEmpty() || result.ErrorText == THygrisExport::FailureText();
    MessageDlg(ownText ? THygrisExport::FailureText()
                       : THygrisExport::FailureText() + QStringLiteral("\r\n") + result.ErrorText,
               mtError, {mbOK});
}

void OpenHygrisExport(TfmAQXExportMain* owner)
{
    TfmExpSettingsNRW dlg(owner);
    dlg.SetIdentFieldName(owner->GetWellFieldName());
    dlg.exec();
}
