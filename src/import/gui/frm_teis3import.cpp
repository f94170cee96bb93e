/*
 * Imports an XML file of measured values, using an Excel relation workbook, and offers options for
 * the medium, non-numeric values and the recognition of existing samples. btnStartClick checks the
 * file names, locks both buttons and calls RunImport, which copies the current choices into the
 * importer before each run. The importer is created at the first start and kept in FImporter until
 * FormClose drops it. The locked close button doubles as the sign of a running import: done()
 * refuses to close while it is disabled. FormShow and FormClose load and store the paths in the
 * registry.
 */
#include "import/gui/frm_teis3import.h"

#include "app/datamodule.h"
#include "app/aqxsettings.h"
#include "app/gui/form_updatevalues.h"
#include "import/common/importfilechoice.h"
#include "lib/gui/filenameedit.h"
#include "import/teis3/importhelper.h"
#include "import/teis3/teis3importer.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/registryhelpers.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");
const QString RegRelationFile = QStringLiteral("TEIS_Zuordnungsdatei");
// The Octoware dialog writes its folder under the same key and value name, so the folder used last
// there is where the file prompt starts here.
const QString RegInitialDir = QStringLiteral("InitialDir");
} // namespace

TFrm_Teis3Import::TFrm_Teis3Import(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Teis3Import"));
    setWindowTitle(QStringLiteral("TEIS-Import"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    grbxImportFile = new QGroupBox(QStringLiteral("Importdaten"), this);
    Label1 = new QLabel(QStringLiteral("Dateiname"), grbxImportFile);
    edImportFile = new TFilenameEdit(grbxImportFile);
    edImportFile->SetFilter(QStringLiteral("xml-Dateien|*.xml"));
    edImportFile->SetDialogTitle(QStringLiteral("Importdatei auswählen"));
    // Removes the edit field's own reaction to its button, so that a click opens just the prompt
    // of BrowseImportFile, which knows the remembered folder.
    disconnect(edImportFile->BrowseButton, nullptr, edImportFile, nullptr);
    connect(edImportFile->BrowseButton, &QToolButton::clicked, this, &TFrm_Teis3Import::BrowseImportFile);
    Label2 = new QLabel(QStringLiteral("Datenart"), grbxImportFile);
    cbxDatenart = new QComboBox(grbxImportFile);
    // The item data, not the index, is what RunImport passes on as the medium. The two differ:
    // "Boden (Feststoff)" has index 1 but code 2, so entries can be reordered but their codes must
    // stay.
    cbxDatenart->addItem(QStringLiteral("Grundwasser"), 0);
    cbxDatenart->addItem(QStringLiteral("Boden (Feststoff)"), 2);
    cbxDatenart->addItem(QStringLiteral("Boden (Eluat)"), 3);
    cbxDatenart->addItem(QStringLiteral("Bodenluft"), 4);
    cbxDatenart->setCurrentIndex(0);
    auto* fileGrid = new QGridLayout(grbxImportFile);
    fileGrid->addWidget(Label1, 0, 0);
    fileGrid->addWidget(edImportFile, 1, 0);
    fileGrid->addWidget(Label2, 2, 0);
    fileGrid->addWidget(cbxDatenart, 3, 0);

    grbxRelationFile = new QGroupBox(QStringLiteral("Zuordnungsdatei"), this);
    edRelationFile = new TFilenameEdit(grbxRelationFile);
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei auswählen"));
    (new QVBoxLayout(grbxRelationFile))->addWidget(edRelationFile);

    chbxNichtNumAlsBem = new QCheckBox(QStringLiteral("Nicht-numerische Werte als Bemerkungen importieren"), this);
    chbxNichtNumAlsBem->setChecked(true);
    rgrpSampleIdentifier = new QGroupBox(QStringLiteral("Prüfung, ob Probe schon existiert, über"), this);
    rgrpSampleIdentifierGroup = new QButtonGroup(this);
    const QString identifiers[2] = {QStringLiteral("Messstelle, Datum/Zeit"), QStringLiteral("Messstelle, Probennummer")};
    auto* idLayout = new QVBoxLayout(rgrpSampleIdentifier);
    for (int i = 0; i < 2; ++i) {
        rbtnSampleIdentifier[i] = new QRadioButton(identifiers[i], rgrpSampleIdentifier);
        // The index serves as the group id; RunImport compares it with 1 to choose the sample
        // number over the date.
        rgrpSampleIdentifierGroup->addButton(rbtnSampleIdentifier[i], i);
        idLayout->addWidget(rbtnSampleIdentifier[i]);
    }
    rbtnSampleIdentifier[0]->setChecked(true);

    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnStart->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    Progress = new QProgressBar(this);
    Progress->setTextVisible(false);
    lblMsg = new QLabel(this);
    // FProgress gets the label as well as the bar. Both are children of the dialog and are deleted
    // only after this member is gone.
    FProgress = std::make_unique<TProgressBarProgress>(Progress, lblMsg);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grbxImportFile);
    main->addWidget(grbxRelationFile);
    main->addWidget(chbxNichtNumAlsBem);
    main->addWidget(rgrpSampleIdentifier);
    main->addLayout(buttons);
    main->addWidget(Progress);
    main->addWidget(lblMsg);
    setMinimumWidth(480);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_Teis3Import::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Placed here because both unique_ptr members point to types the header only forward-declares;
// deleting them needs the full definitions.
TFrm_Teis3Import::~TFrm_Teis3Import() = default;

// Only shows made by the program load the stored values. A spontaneous one, such as restoring a
// minimised window, would otherwise replace a workbook path the user has just entered.
void TFrm_Teis3Import::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrm_Teis3Import::FormShow()
{
    lblMsg->clear();
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile));
    const QString dir = ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegInitialDir);
    if (!dir.isEmpty())
        FInitialDir = dir;
}

// Close button, Escape and title bar all end in this method. Disabling btnClose blocks only the
// button, so the test is needed for the other two; without it FormClose could destroy the importer
// in the middle of its run.
void TFrm_Teis3Import::done(int result)
{
    // No closing while a run is under way (its events are processed).
    if (!btnClose->isEnabled())
        return;
    FormClose();
    QDialog::done(result);
}

void TFrm_Teis3Import::FormClose()
{
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile, edRelationFile->FileName());
    // An empty field leaves the stored folder alone. Otherwise the folder is saved with native
    // separators and a closing one: on Windows C:/Daten/werte.xml gives C:\Daten\.
    if (!edImportFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegInitialDir,
                       QDir::toNativeSeparators(QFileInfo(edImportFile->FileName()).absolutePath())
                           + QDir::separator());
    // Ends the reuse of the importer: Importer() is null from here on, and the first start after
    // the dialog is shown again creates a new one with nothing carried over.
    FImporter.reset();
}

void TFrm_Teis3Import::BrowseImportFile()
{
    TFileRequest request;
    request.caption = edImportFile->DialogTitle();
    request.filter = edImportFile->Filter();
    request.fileName = edImportFile->FileName();
    // The file already entered takes precedence: with D:/Labor/a.xml in the field the prompt opens
    // in D:/Labor, and only an empty field leads to the remembered folder.
    request.initialDir = request.fileName.isEmpty() ? FInitialDir : QFileInfo(request.fileName).absolutePath();
    const QString chosen = Interaction().openFileName(request);
    // An empty answer means nothing was chosen, and the previous name stays in the field.
    if (!chosen.isEmpty())
        edImportFile->SetFileName(chosen);
}

void TFrm_Teis3Import::btnStartClick()
{
    if (!ImportFilesChosen(edImportFile->FileName(), edRelationFile->FileName()))
        return;
    // Start and close stay disabled while the run processes pending events.
    btnStart->setEnabled(false);
    btnClose->setEnabled(false);
    // Both buttons are enabled again only after this call returns. If an exception got past it,
    // they would stay disabled and done() would refuse every attempt to close, so RunImport must
    // not be called without the guard.
    GuardedCall([this] { RunImport(); });
    btnStart->setEnabled(true);
    btnClose->setEnabled(true);
    Progress->setValue(0);
}

void TFrm_Teis3Import::RunImport()
{
    if (!DM || !SampleImportExport || !ImportHelper)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    // Later starts reuse the same object, so every option has to be assigned again below; one left
    // out would keep its value from the previous run.
    if (!FImporter)
        FImporter = std::make_unique<TTeis3Importer>(*DM, *SampleImportExport, *ImportHelper);
    TTeis3Importer& imp = *FImporter;
    imp.ImportFile = edImportFile->FileName();
    imp.RelationFile = edRelationFile->FileName();
    // A plain pointer: the dialog keeps ownership, and the importer must not delete it.
    imp.Progress = FProgress.get();
    imp.NonNumAsComment = chbxNichtNumAlsBem->isChecked();
    // Id 1 selects station and sample number; any other value, including -1 for no checked button,
    // means station and date.
    imp.SampleIdentifier = rgrpSampleIdentifierGroup->checkedId() == 1 ? siStationSampleNo : siStationDate;
    imp.MediumType = cbxDatenart->currentData().toInt();
    // Lets the importer trigger the value update without depending on the dialog that provides it.
    // The lambda captures nothing, so it stays valid however long the importer keeps it.
    imp.ValueUpdate = [](TADOConnection* connection, const QString& wellIDs, const QString& paramIDs,
                         TUpdateDatatypeSet types) {
        StartValueUpdate(connection, QString(), wellIDs, paramIDs, types, true, true, false, QString());
    };
    // Set before each start, so the helper works with the current connection and database format
    // even when the importer is an older one.
    ImportHelper->SetConnection(DM->conAQX, AQXSettings->DBFormat());

    // Only a run already under way gets a box here; other failures return without one, and
    // LastResult() holds the state for callers.
    if (!imp.StartImport()) {
        if (imp.LastResult().State == TTeis3ImportResult::Busy)
            MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    }
    const TImportMessages& log = imp.ImportLog();
    // In automatic mode no box may wait for an answer, so the outcome has to be read from the
    // importer.
    if (imp.AutoMode)
        return;
    // The count appears only after a run without messages; otherwise the list takes its place.
    if (log.IsEmpty())
        MessageDlg(Format(QStringLiteral("Fertig...Es wurden %d Analysenwerte importiert"), {imp.LastResult().Analyses}),
                   mtInformation, {mbOK});
    else
        Interaction().showMessageList(QStringLiteral("Import-Meldungen"), log.Lines());
}
