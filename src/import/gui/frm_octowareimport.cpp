/*
 * Lets the user pick a text file and an Excel relation workbook and imports the one with the help
 * of the other. btnStartClick checks both names and runs RunImport under GuardedCall; RunImport
 * hands Settings() to the importer, keeps the outcome in FLastResult and turns its state into an
 * error box or a list of messages. The workbook path is read from the registry once, at the end of
 * construction, and done() writes it back when the dialog closes.
 */
#include "import/gui/frm_octowareimport.h"

#include "app/datamodule.h"
#include "import/common/importfilechoice.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/registryhelpers.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

// The returned box belongs to parent and becomes the parent of child, so deleting the dialog
// deletes both and callers free nothing.
QGroupBox* boxAround(const QString& caption, QWidget* child, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    child->setParent(box);
    layout->addWidget(child);
    return box;
}

} // namespace

TFrm_OctowareImport::TFrm_OctowareImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_OctowareImport"));
    setWindowTitle(TOctowareImport::Caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    edImportFile = new TFilenameEdit(this);
    edImportFile->SetFilter(QStringLiteral("Text-Dateien|*.txt|Alle Dateien|*.*"));
    edImportFile->SetDialogTitle(QStringLiteral("Importdatei"));
    grbxImportFile = boxAround(QStringLiteral("Importdatei"), edImportFile, this);
    edRelationFile = new TFilenameEdit(this);
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei"));
    grbxRelationFile = boxAround(QStringLiteral("Zuordnungsdatei"), edRelationFile, this);

    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    lblMsg = new QLabel(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    // FProgress is a member and so is destroyed before the QDialog base deletes its child widgets;
    // it never outlives the bar it was given.
    FProgress = std::make_unique<TProgressBarProgress>(ProgressBar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grbxImportFile);
    main->addWidget(grbxRelationFile);
    main->addLayout(buttons);
    main->addStretch(1);
    main->addWidget(lblMsg);
    main->addWidget(ProgressBar);
    setMinimumWidth(480);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_OctowareImport::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Must come last: FormShow writes to lblMsg and edRelationFile, which are still null further
    // up.
    FormShow();
}

// Defined here because the header only forward-declares TProgressBarProgress, and unique_ptr needs
// the complete type to delete it.
TFrm_OctowareImport::~TFrm_OctowareImport() = default;

void TFrm_OctowareImport::FormShow()
{
    lblMsg->clear();
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("Zuordnungsdatei")));
}

// Empty fields are skipped, so closing without a choice keeps the values stored earlier.
void TFrm_OctowareImport::FormClose()
{
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("Zuordnungsdatei"), edRelationFile->FileName());
    if (!edImportFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir"),
                       QDir::toNativeSeparators(QFileInfo(edImportFile->FileName()).absolutePath())
                           + QDir::separator());
}

// btnClose arrives through accept(), Escape and the title bar through reject(); both call done(),
// so the choices are saved either way.
void TFrm_OctowareImport::done(int result)
{
    FormClose();
    QDialog::done(result);
}

TOctowareImportSettings TFrm_OctowareImport::Settings() const
{
    TOctowareImportSettings s;
    s.FileName = edImportFile->FileName();
    s.RelationFile = edRelationFile->FileName();
    return s;
}

void TFrm_OctowareImport::btnStartClick()
{
    if (!ImportFilesChosen(edImportFile->FileName(), edRelationFile->FileName()))
        return;
    // If the run throws, RunImport's own clear() is skipped; the lines after this call remove the
    // leftover text and progress.
    GuardedCall([this] { RunImport(); });
    lblMsg->clear();
    ProgressBar->setValue(0);
}

void TFrm_OctowareImport::RunImport()
{
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    lblMsg->setText(QStringLiteral("Lese Zuordnungsdatei"));
    // Reset first, so that an exception from Run leaves a default result here and not that of the
    // previous run.
    FLastResult = TOctowareImportResult();
    FLastResult = TOctowareImport::Run(Settings(), *DM, *SampleImportExport, FMsg, *FProgress);
    lblMsg->clear();
    // The first three states end without a box from this dialog. Of the states listed, only Done
    // goes on to the message list.
    switch (FLastResult.State) {
    case TOctowareImportResult::NoFile:
    case TOctowareImportResult::NoRelationFile:
    case TOctowareImportResult::RelationsFailed:
        return;
    case TOctowareImportResult::Busy:
        MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    case TOctowareImportResult::NotOctoware:
        MessageDlg(Format(QStringLiteral("Die Datei \"%s\"ist keine gültige Importdatei für das Format \"Octoware\""),
                          {edImportFile->FileName()}),
                   mtError, {mbOK});
        return;
    case TOctowareImportResult::Done:
        break;
    }
    if (!FMsg.IsEmpty())
        Interaction().showMessageList(QStringLiteral("Import-Meldungen"), FMsg.Lines());
}
