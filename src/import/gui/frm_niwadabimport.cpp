/*
 * Prepares the database for a NiWaDaB import, runs the import on the chosen file and workbook, and
 * shows messages and counts. Each showing reloads the stored paths and tries to widen the sample
 * columns; the import file field is usable only if that succeeded. Start then passes the controls'
 * state to the import through Settings(), and closing stores the paths for the next showing. The
 * data module is needed for both the widening and the run.
 */
#include "import/gui/frm_niwadabimport.h"

#include "app/aqxsettings.h"
#include "app/datamodule.h"
#include "db/sqldialect.h"
#include "import/common/importfilechoice.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/gui/wordwrapcheckbox.h"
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
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The same key as in the LfW Bayern dialog. InitialDir is shared with it, while the workbook path
// has a value name of its own, so the two dialogs remember different workbooks.
const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

} // namespace

TFrm_NiWaDABImport::TFrm_NiWaDABImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_NiWaDABImport"));
    setWindowTitle(TNiWaDaBImport::Caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    grbxImportFile = new QGroupBox(QStringLiteral("Importdatei"), this);
    edImportFile = new TFilenameEdit(grbxImportFile);
    edImportFile->SetFilter(QStringLiteral(".dat-Dateien (*.dat)|*.dat|Alle Dateien|*.*"));
    edImportFile->SetDialogTitle(QStringLiteral("Importdatei"));
    (new QVBoxLayout(grbxImportFile))->addWidget(edImportFile);
    grbxRelationFile = new QGroupBox(QStringLiteral("Zuordnungsdatei"), this);
    edRelationFile = new TFilenameEdit(grbxRelationFile);
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei"));
    (new QVBoxLayout(grbxRelationFile))->addWidget(edRelationFile);
    chbxCatAuto = new TWordWrapCheckBox(QStringLiteral("Fehlende Katalogeinträge für Probenahmeverfahren, "
                                                      "Analyseverfahren und Probenahmeanlässe automatisch ergänzen"),
                                       this);
    chbxCatAuto->setObjectName(QStringLiteral("chbxCatAuto"));
    // Neither this tick nor the one below is kept in the registry. Both start set and then keep
    // the user's choice for the life of the dialog object.
    chbxCatAuto->setChecked(true);
    chbxLage = new QCheckBox(QStringLiteral("Messstellenangaben (Straße, PLZ, Ort) aktualisieren"), this);
    chbxLage->setChecked(true);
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
    main->addWidget(grbxImportFile);
    main->addWidget(grbxRelationFile);
    main->addWidget(chbxCatAuto);
    main->addWidget(chbxLage);
    main->addLayout(buttons);
    main->addStretch(1);
    main->addWidget(lblMsg);
    main->addWidget(ProgressBar);
    setMinimumWidth(480);

    // Cuts the connections from the browse button to the field itself, so that a click reaches
    // only BrowseImportFile. Otherwise a handler of the field would run as well as the one
    // connected next.
    disconnect(edImportFile->BrowseButton, nullptr, edImportFile, nullptr);
    connect(edImportFile->BrowseButton, &QToolButton::clicked, this, &TFrm_NiWaDABImport::BrowseImportFile);
    connect(btnStart, &QPushButton::clicked, this, &TFrm_NiWaDABImport::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TFrm_NiWaDABImport::~TFrm_NiWaDABImport() = default;

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Skipping them keeps the paths the user has entered and avoids another widening of the
// columns.
void TFrm_NiWaDABImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Every way of closing passes through here, so the paths are stored on accept and on reject.
void TFrm_NiWaDABImport::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrm_NiWaDABImport::FormShow()
{
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei")));
    // An empty stored value leaves the member alone, so a folder known from an earlier showing
    // stays in use.
    const QString dir = ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir"));
    if (!dir.isEmpty())
        FInitialDir = dir;
    // Stays false when no database is connected or when the guarded code throws before the
    // assignment, so in these cases too the import file field ends up disabled. The lambda
    // captures by reference to carry the result out.
    bool widened = false;
    GuardedCall([&] {
        if (!DM)
            return;
        // The application settings decide the database format if they exist; otherwise the current
        // format of the SQL dialect layer is used.
        const QString format = AQXSettings ? AQXSettings->DBFormat() : CurrentDBFormat();
        widened = TNiWaDaBImport::WidenSampleColumns(DM->conAQX, format);
        if (!widened)
            MessageDlg(QStringLiteral("Bei der Aktualisierung der Datenbankstruktur konnte die Datenbank nicht im "
                                      "Exklusiv-Modusmuss aktualisiert werden"),
                       mtError, {mbOK});
    });
    edImportFile->setEnabled(widened);
}

// Opens the remembered folder only while the field is empty and such a folder is known. With a
// file already entered, or without a folder, the field's own browse function takes over.
void TFrm_NiWaDABImport::BrowseImportFile()
{
    if (!edImportFile->FileName().isEmpty() || FInitialDir.isEmpty()) {
        edImportFile->Browse();
        return;
    }
    TFileRequest request;
    request.caption = edImportFile->DialogTitle();
    request.filter = edImportFile->Filter();
    request.initialDir = FInitialDir;
    const QString chosen = Interaction().openFileName(request);
    // An empty answer means that nothing was chosen, and the field then stays as it was.
    if (!chosen.isEmpty())
        edImportFile->SetFileName(chosen);
}

void TFrm_NiWaDABImport::FormClose()
{
    // Empty fields are skipped, so clearing a path does not remove the stored one; it returns at
    // the next showing.
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei"),
                       edRelationFile->FileName());
    // For D:/Import/werte.dat the stored text is D:\Import\, which the next FormShow picks up as
    // the start folder.
    if (!edImportFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("InitialDir"),
                       QDir::toNativeSeparators(QFileInfo(edImportFile->FileName()).absolutePath())
                           + QDir::separator());
}

TNiWaDaBImportSettings TFrm_NiWaDABImport::Settings() const
{
    TNiWaDaBImportSettings s;
    s.FileName = edImportFile->FileName();
    s.RelationFile = edRelationFile->FileName();
    s.CatalogsAuto = chbxCatAuto->isChecked();
    s.UpdateLocation = chbxLage->isChecked();
    return s;
}

void TFrm_NiWaDABImport::btnStartClick()
{
    // A false answer ends the click before the guarded run, leaving the last result and messages
    // untouched.
    if (!ImportFilesChosen(edImportFile->FileName(), edRelationFile->FileName()))
        return;
    GuardedCall([this] { RunNiWaDaBImport(); });
    // RunNiWaDaBImport returns from several places, so label and bar are reset here, once for all
    // of them.
    lblMsg->clear();
    ProgressBar->setValue(0);
}

void TFrm_NiWaDABImport::RunNiWaDaBImport()
{
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    // The list belongs to the dialog and outlives a run, so it is emptied to show the messages of
    // this run only.
    FMsg.Clear();
    lblMsg->setText(QStringLiteral("Lese Zuordnungsdatei"));
    FLastResult = TNiWaDaBImport::Run(Settings(), *DM, *SampleImportExport, FMsg, *FProgress);
    // Cleared before any box opens, so that the reading text does not stand behind it.
    lblMsg->clear();
    switch (FLastResult.State) {
    case TNiWaDaBImportResult::NoFile:
    case TNiWaDaBImportResult::NoRelationFile:
    case TNiWaDaBImportResult::RelationsFailed:
        return;
    case TNiWaDaBImportResult::Busy:
        MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    case TNiWaDaBImportResult::NotNiWaDaB:
        MessageDlg(Format(QStringLiteral("Die Datei \"%s\"ist keine gültige Importdatei für das NiWaDaB-Format"),
                          {edImportFile->FileName()}),
                   mtError, {mbOK});
        return;
    case TNiWaDaBImportResult::Done:
        break;
    }
    // Messages do not replace the summary here: the list comes first and the counts follow. Only a
    // run flagged NoRecords ends without the counts.
    if (!FMsg.IsEmpty())
        Interaction().showMessageList(QStringLiteral("Import-Meldungen"), FMsg.Lines());
    if (FLastResult.NoRecords)
        return;
    MessageDlg(Format(QStringLiteral("Fertig...Es wurden %d Probe(n) und %d Parameter importiert"),
                      {FLastResult.Samples, FLastResult.Analyses}),
               mtInformation, {mbOK});
}
