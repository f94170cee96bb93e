/*
 * Builds the Karlsruhe import dialog, fills its choice lists from the project database and hands
 * the chosen values to TKarlsruheImport::Run. The constructor creates the widgets and then calls
 * FormShow, which loads the lists and the registry values. Start checks the file names, and
 * RunImport turns the result state into boxes and the message list. However the dialog is closed,
 * done() calls FormClose, which stores the workbook name and the folder of the import file for the
 * next session.
 */
#include "import/gui/frm_karlsruheimport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "import/common/importfilechoice.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/registryhelpers.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

// A data set that is already open is left as it is and not queried again, so it shows the rows it
// was opened with. A null pointer is passed over.
void openWhenClosed(TBetterADODataSet* ds)
{
    if (ds && !ds->Active())
        ds->Open();
}

// Makes the box the child's parent before laying it out, so the child is shown and deleted with
// the box.
QGroupBox* boxAround(const QString& caption, QWidget* child, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    child->setParent(box);
    layout->addWidget(child);
    return box;
}

} // namespace

TFrm_KarlsruheImport::TFrm_KarlsruheImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_KarlsruheImport"));
    setWindowTitle(TKarlsruheImport::Caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    edImportFile = new TFilenameEdit(this);
    edImportFile->SetFilter(QStringLiteral("CSV-Dateien|*.csv"));
    edImportFile->SetDialogTitle(QStringLiteral("Importdatei"));
    // The prompt starts in the folder of the last import when no name is there.
    disconnect(edImportFile->BrowseButton, nullptr, edImportFile, nullptr);
    // Replaces the button's own handler, removed just above; with both connected, one click would
    // open two prompts.
    connect(edImportFile->BrowseButton, &QToolButton::clicked, this, &TFrm_KarlsruheImport::BrowseImportFile);
    grbxImportFile = boxAround(QStringLiteral("Importdatei"), edImportFile, this);

    edRelationFile = new TFilenameEdit(this);
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei"));
    // The workbook name cannot be typed; it comes from the file prompt or from the registry. The
    // prompt of this field keeps its built-in handler.
    edRelationFile->Edit->setReadOnly(true);
    grbxRelationFile = boxAround(QStringLiteral("Zuordnungsdatei"), edRelationFile, this);

    grbxMisc = new QGroupBox(QStringLiteral("Sonstiges"), this);
    lblLab = new QLabel(QStringLiteral("Labor"), grbxMisc);
    ledLabor = new QComboBox(grbxMisc);
    lblSamplingReason = new QLabel(QStringLiteral("Anlass der Probennahme"), grbxMisc);
    ledSamplingReason = new QComboBox(grbxMisc);
    Label1 = new QLabel(QStringLiteral("Probenkennung"), grbxMisc);
    ledQualitySample = new QComboBox(grbxMisc);
    auto* misc = new QGridLayout(grbxMisc);
    misc->addWidget(lblLab, 0, 0);
    misc->addWidget(ledLabor, 0, 1);
    misc->addWidget(lblSamplingReason, 1, 0);
    misc->addWidget(ledSamplingReason, 1, 1);
    misc->addWidget(Label1, 2, 0);
    misc->addWidget(ledQualitySample, 2, 1);

    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    lblMsg = new QLabel(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    // Owned by the dialog and not by the bar; as a member it is destroyed before QDialog deletes
    // the bar it works on.
    FProgress = std::make_unique<TProgressBarProgress>(ProgressBar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grbxImportFile);
    main->addWidget(grbxRelationFile);
    main->addWidget(grbxMisc);
    main->addLayout(buttons);
    main->addStretch(1);
    main->addWidget(lblMsg);
    main->addWidget(ProgressBar);
    setMinimumWidth(480);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_KarlsruheImport::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Called from the constructor, so the lists and file names are in place before the dialog is
    // first shown and Settings can be read at once.
    FormShow();
}

TFrm_KarlsruheImport::~TFrm_KarlsruheImport() = default;

void TFrm_KarlsruheImport::FormShow()
{
    lblMsg->clear();
    // The lists are emptied first, so that calling FormShow again does not double their entries.
    ledLabor->clear();
    ledSamplingReason->clear();
    ledQualitySample->clear();
    // The empty items come before any database access, so each list offers "no choice" even
    // without a connection. Their data, 0 and an empty text, are what Settings then passes on.
    ledLabor->addItem(QString());
    ledSamplingReason->addItem(QString(), 0);
    ledQualitySample->addItem(QString(), QString());
    // A return inside the lambda leaves only the lambda: without a connected database the lists
    // keep their empty item, and the registry values below are still loaded.
    GuardedCall([this] {
        if (!DM || !DM->conAQX || !DM->conAQX->Connected())
            return;
        openWhenClosed(DM->_qryParams);
        openWhenClosed(DM->_qryEinheiten);
        openWhenClosed(DM->qryLabs);
        openWhenClosed(DM->qryValueMarker);
        openWhenClosed(DM->qrySamplingReason);
        TBetterADODataSet* q = DM->qryLabs;
        // The data sets belong to the data module and may stand on any row, so each loop starts
        // with First. Afterwards they stand at the end.
        for (q->First(); !q->Eof(); q->Next())
            ledLabor->addItem(q->FieldByName(QStringLiteral("Labor"))->AsString());
        q = DM->qrySamplingReason;
        for (q->First(); !q->Eof(); q->Next())
            ledSamplingReason->addItem(q->FieldByName(QStringLiteral("Reason"))->AsString(),
                                       q->FieldByName(QStringLiteral("ID"))->AsInteger());
        q = DM->qryValueMarker;
        for (q->First(); !q->Eof(); q->Next()) {
            const QString marker = q->FieldByName(QStringLiteral("Marker"))->AsString();
            // The item shows the marker and its text, but its data hold the marker alone. A marker
            // "B" with the text "Blindprobe" appears as "B  Blindprobe" and gives "B" to the
            // settings.
            ledQualitySample->addItem(marker + QStringLiteral("  ") + q->FieldByName(QStringLiteral("MarkerText"))->AsString(),
                                      marker);
        }
    });
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei")));
    FInitialDir = ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir"));
}

void TFrm_KarlsruheImport::FormClose()
{
    // Empty fields are not stored, so the values of an earlier session survive.
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei"), edRelationFile->FileName());
    // Only the folder is kept, with native separators and one at its end: "C:/Daten/werte.csv" is
    // stored as "C:\Daten\".
    if (!edImportFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir"),
                       QDir::toNativeSeparators(QFileInfo(edImportFile->FileName()).absolutePath())
                           + QDir::separator());
}

// QDialog's accept and reject both end here, and the title bar's close button goes through reject,
// so this one override covers the ways of closing. The values are stored before the dialog is
// hidden.
void TFrm_KarlsruheImport::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrm_KarlsruheImport::BrowseImportFile()
{
    TFileRequest request;
    request.caption = edImportFile->DialogTitle();
    request.filter = edImportFile->Filter();
    request.fileName = edImportFile->FileName();
    // A name already in the field decides the folder; the remembered one serves only while the
    // field is empty. It is read in FormShow and does not change during the session.
    request.initialDir = request.fileName.isEmpty() ? FInitialDir : QFileInfo(request.fileName).absolutePath();
    const QString chosen = Interaction().openFileName(request);
    // An empty answer means the prompt was cancelled, and the field keeps its name.
    if (!chosen.isEmpty())
        edImportFile->SetFileName(chosen);
}

TKarlsruheImportSettings TFrm_KarlsruheImport::Settings() const
{
    TKarlsruheImportSettings s;
    s.FileName = edImportFile->FileName();
    s.RelationFile = edRelationFile->FileName();
    // The laboratory is taken by its displayed name, as its items carry no data; the other two
    // lists supply the item data and not the text seen.
    s.Lab = ledLabor->currentText();
    s.SamplingReasonID = ledSamplingReason->currentData().toInt();
    s.QualityMarker = ledQualitySample->currentData().toString();
    return s;
}

void TFrm_KarlsruheImport::btnStartClick()
{
    if (!ImportFilesChosen(edImportFile->FileName(), edRelationFile->FileName()))
        return;
    GuardedCall([this] { RunImport(); });
    // Repeats the clearing in RunImport for the case that the run threw before reaching it.
    lblMsg->clear();
    ProgressBar->setValue(0);
}

void TFrm_KarlsruheImport::RunImport()
{
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    lblMsg->setText(QStringLiteral("Lese Zuordnungsdatei"));
    // Reset first, so that a run that throws does not leave the counters of the previous one in
    // LastResult.
    FLastResult = TKarlsruheImportResult();
    FLastResult = TKarlsruheImport::Run(Settings(), *DM, *SampleImportExport, FMsg, *FProgress);
    lblMsg->clear();
    switch (FLastResult.State) {
    case TKarlsruheImportResult::NoFile:
    case TKarlsruheImportResult::NoRelationFile:
    case TKarlsruheImportResult::RelationsFailed:
        return;
    case TKarlsruheImportResult::Busy:
        MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    case TKarlsruheImportResult::Done:
        break;
    }
    if (!FMsg.IsEmpty())
        Interaction().showMessageList(QStringLiteral("Import-Meldungen"), FMsg.Lines());
    // The counters follow once the message list is closed. A file without records gets no summary,
    // only its messages.
    if (!FLastResult.NoRecords)
        MessageDlg(TKarlsruheImport::Summary(FLastResult), mtInformation, {mbOK});
}
