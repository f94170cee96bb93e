/*
 * Collects medium, laboratory file and an optional relation workbook, runs the LUFA import with
 * them and reports the counts or the messages. A click checks the file name and enters the guarded
 * run, which takes its input from Settings() and stores the outcome for the accessors. Nothing is
 * written to the registry, so a new dialog starts with empty paths and the first medium.
 */
#include "import/gui/frm_lufaimport.h"

#include "app/datamodule.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_LufaImport::TFrm_LufaImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_LufaImport"));
    setWindowTitle(QStringLiteral("Import von LUFA-Daten"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblMedium = new QLabel(QStringLiteral("Medium"), this);
    cbxMedium = new QComboBox(this);
    // The second argument is the code handed to the import and does not match the position in the
    // list: the entry at index 1 carries "2" and the one at index 2 carries "3". Reordering
    // entries is harmless as long as each keeps its code.
    cbxMedium->addItem(QStringLiteral("Wasser"), QStringLiteral("0"));
    cbxMedium->addItem(QStringLiteral("Boden (Feststoff)"), QStringLiteral("2"));
    cbxMedium->addItem(QStringLiteral("Boden (Eluat)"), QStringLiteral("3"));
    Label1 = new QLabel(QStringLiteral("Dateiname"), this);
    edFilename = new TFilenameEdit(this);
    edFilename->SetFilter(
        QStringLiteral("Alle Dateien (*.*)|*.*|ASCII-Dateien (*.asc)|*.asc|Text-Dateien (*.txt)|*.txt"));
    edFilename->SetDialogTitle(QStringLiteral("Importdatei auswählen"));
    Label2 = new QLabel(QStringLiteral("Zuordnungsdatei"), this);
    edRelationFile = new TFilenameEdit(this);
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei auswählen"));
    Button1 = new QPushButton(QStringLiteral("Importieren"), this);
    Button2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    // The wrapper works on the bar, so the bar has to exist first. As a member it is destroyed
    // before the base class deletes the child widgets, so the bar outlives it.
    FProgress = std::make_unique<TProgressBarProgress>(ProgressBar);

    auto* grid = new QGridLayout;
    grid->addWidget(lblMedium, 0, 0);
    grid->addWidget(cbxMedium, 1, 0);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(edFilename, 3, 0);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(edRelationFile, 5, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    main->addStretch(1);
    main->addWidget(ProgressBar);
    setMinimumWidth(480);

    connect(Button1, &QPushButton::clicked, this, &TFrm_LufaImport::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Placed where the progress type is complete, as the unique_ptr member requires for deletion.
TFrm_LufaImport::~TFrm_LufaImport() = default;

void TFrm_LufaImport::FormCreate()
{
    cbxMedium->setCurrentIndex(0);
}

TLufaImportSettings TFrm_LufaImport::Settings() const
{
    TLufaImportSettings s;
    s.FileName = edFilename->FileName();
    s.RelationFile = edRelationFile->FileName();
    // Takes the item data, not the index or the caption, so choosing "Boden (Eluat)" yields "3".
    s.Medium = cbxMedium->currentData().toString();
    return s;
}

void TFrm_LufaImport::Button1Click()
{
    // Only the import file is required here; an empty relation path is passed on to the import as
    // it is.
    if (edFilename->FileName().isEmpty()) {
        MessageDlg(QStringLiteral("Keine Importdatei ausgewählt"), mtError, {mbOK});
        return;
    }
    GuardedCall([this] { RunLufaImport(); });
    ProgressBar->setValue(0);
}

void TFrm_LufaImport::RunLufaImport()
{
    // Both globals are dereferenced in the call below, so a missing project database has to end
    // the run before it.
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    FLastResult = TLufaImport::Run(Settings(), *DM, *SampleImportExport, FMsg, *FProgress);
    switch (FLastResult.State) {
    case TLufaImportResult::NoFile:
    case TLufaImportResult::RelationsFailed:
        return;
    case TLufaImportResult::Busy:
        MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    case TLufaImportResult::Done:
        break;
    }
    // The user sees either the counts or the message list, never both: a single collected message
    // is enough to replace the summary. Without messages, 12 samples and 240 analyses give "Es
    // wurden 12 Proben und 240 Analysen importiert".
    if (FMsg.IsEmpty())
        MessageDlg(Format(QStringLiteral("Es wurden %d Proben und %d Analysen importiert"),
                          {FLastResult.Samples, FLastResult.Analyses}),
                   mtInformation, {mbOK});
    else
        Interaction().showMessageList(QStringLiteral("Fehlerprotokoll"), FMsg.Lines());
}
