/*
 * Lets the user pick a relation workbook and an import file, runs the LfW Bayern import on them
 * and reports how it ended. The constructor builds the controls and loads the kept choices, Start
 * checks both paths before the guarded run, and closing writes the choices back. A run needs the
 * global data module and sample import object, and leaves its outcome in the result and message
 * members.
 */
#include "import/gui/frm_lfwbayernimport.h"

#include "app/datamodule.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/registryhelpers.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Read and written under HKEY_CURRENT_USER, so the choices are kept per Windows user. The NiWaDaB
// dialog uses the same key and the same InitialDir value, so a folder stored here becomes the
// start folder there.
const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

// Moves the child into a new titled box owned by the parent, so Qt deletes box, layout and child
// together with the dialog. The caller still has to add the returned box to a layout.
QGroupBox* boxAround(const QString& caption, QWidget* child, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    child->setParent(box);
    layout->addWidget(child);
    return box;
}

} // namespace

TFrm_BayernImport::TFrm_BayernImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_BayernImport"));
    setWindowTitle(TLfwBayernImport::Caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    edRelationFile = new TFilenameEdit(this);
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei"));
    grbxRelationFile = boxAround(QStringLiteral("Zuordnungsdatei"), edRelationFile, this);

    edImportFile = new TFilenameEdit(this);
    edImportFile->SetFilter(QStringLiteral("LfW-Dateien |*.mng;*.wva;*.dpn|Messnetz Grundwasser|*.mng|"
                                           "Wasserversorgunganlagen|*.wva|Alle Dateien|*.*"));
    edImportFile->SetDialogTitle(QStringLiteral("Importdatei"));
    grbxImportFile = boxAround(QStringLiteral("Importdatei"), edImportFile, this);

    chbxWSPr_Abs = new QCheckBox(QStringLiteral("Wasserspiegel bei Probenahme = Absenkungsbetrag"), this);
    chbxWSPr_Abs->setChecked(true);
    GroupBox1 = boxAround(QStringLiteral("Optionen"), chbxWSPr_Abs, this);

    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    lblMsg = new QLabel(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    FProgress = std::make_unique<TProgressBarProgress>(ProgressBar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grbxRelationFile);
    main->addWidget(grbxImportFile);
    main->addWidget(GroupBox1);
    main->addLayout(buttons);
    main->addStretch(1);
    main->addWidget(lblMsg);
    main->addWidget(ProgressBar);
    setMinimumWidth(480);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_BayernImport::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Has to follow the creation of the controls it fills. The stored option replaces the tick set
    // above, and this load happens once per dialog object, not on each showing.
    FormShow();
}

// Defined here because deleting through the unique_ptr needs the complete progress type, which the
// header only forward-declares.
TFrm_BayernImport::~TFrm_BayernImport() = default;

void TFrm_BayernImport::FormShow()
{
    lblMsg->clear();
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("Zuordnungsdatei")));
    chbxWSPr_Abs->setChecked(ReadRegBool(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("WSP_Probe_Ist_Absenkung")));
}

void TFrm_BayernImport::FormClose()
{
    // An emptied field does not erase the stored path, so the next dialog object offers the old
    // one again.
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("Zuordnungsdatei"), edRelationFile->FileName());
    if (!edImportFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir"),
                       QDir::toNativeSeparators(QFileInfo(edImportFile->FileName()).absolutePath())
                           + QDir::separator());
    WriteRegBool(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("WSP_Probe_Ist_Absenkung"), chbxWSPr_Abs->isChecked());
}

// Accept and reject both end here, so the choices are saved whether the user takes the Close
// button, Escape or the title bar.
void TFrm_BayernImport::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrm_BayernImport::btnStartClick()
{
    if (edImportFile->FileName().isEmpty()) {
        MessageDlg(QStringLiteral("Keine Importdatei gewählt"), mtError, {mbOK});
        return;
    }
    if (edRelationFile->FileName().isEmpty()) {
        MessageDlg(QStringLiteral("Keine Zuordnungsdatei gewählt"), mtError, {mbOK});
        return;
    }
    GuardedCall([this] { RunImport(); });
    lblMsg->clear();
    ProgressBar->setValue(0);
}

void TFrm_BayernImport::RunImport()
{
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    lblMsg->setText(QStringLiteral("Lese Zuordnungsdatei"));
    // Reset before the run, so that an exception in it does not leave LastResult() showing the
    // previous run.
    FLastResult = TLfwBayernImportResult();
    TLfwBayernImportSettings settings;
    settings.FileName = edImportFile->FileName();
    settings.RelationFile = edRelationFile->FileName();
    FLastResult = TLfwBayernImport::Run(settings, *DM, *SampleImportExport, FMsg, *FProgress);
    lblMsg->clear();
    // Only Done goes on to the message list. The first three states return without a box from this
    // dialog.
    switch (FLastResult.State) {
    case TLfwBayernImportResult::NoFile:
    case TLfwBayernImportResult::NoRelationFile:
    case TLfwBayernImportResult::RelationsFailed:
        return;
    case TLfwBayernImportResult::Busy:
        MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    case TLfwBayernImportResult::InvalidFile:
        MessageDlg(TLfwBayernImport::InvalidFileText(settings.FileName), mtError, {mbOK});
        return;
    case TLfwBayernImportResult::Done:
        break;
    }
    if (!FMsg.IsEmpty())
        Interaction().showMessageList(QStringLiteral("Import-Meldungen"), FMsg.Lines());
}
