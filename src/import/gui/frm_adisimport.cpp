/*
 * Builds the ADIS import dialog in code and passes its input to TADISImport::Run. A click on Start
 * checks the two file names, gathers the widgets into a settings object and runs the import under
 * GuardedCall; the result state then decides whether a box, the message list or nothing is shown.
 * Messages and the last result stay in members, so they can be read after the run. The relation
 * workbook's name is read from the registry at construction and written back at destruction.
 */
#include "import/gui/frm_adisimport.h"

#include "app/datamodule.h"
#include "import/common/importfilechoice.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/registryhelpers.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");
const QString RegRelationFile = QStringLiteral("Zuordnungsdatei");

// Adding the content to the layout makes the box its parent, although it was created as a child of
// the dialog. The object name lets the box be found by name.
QGroupBox* groupWith(const char* name, const QString& caption, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

TFrm_ADISImport::TFrm_ADISImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_ADISImport"));
    setWindowTitle(TADISImport::Caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    edImportFile = new TFilenameEdit(this);
    edImportFile->SetFilter(QStringLiteral("DAT-Dateien |*.dat|Alle Dateien|*.*"));
    edImportFile->SetDialogTitle(QStringLiteral("Importdatei"));
    grbxImportFile = groupWith("grbxImportFile", QStringLiteral("Importdatei"), edImportFile, this);
    edRelationFile = new TFilenameEdit(this);
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei"));
    grbxRelationFile = groupWith("grbxRelationFile", QStringLiteral("Zuordnungsdatei"), edRelationFile, this);
    chbxAutoCreateSite = new QCheckBox(QStringLiteral("Nicht existierende Messstellen automatisch anlegen"), this);
    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    // The progress object works on the bar but is owned by the dialog's unique_ptr. Members are
    // destroyed before QDialog deletes its child widgets, so it goes before the bar does.
    FProgress = std::make_unique<TProgressBarProgress>(ProgressBar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grbxImportFile);
    main->addWidget(grbxRelationFile);
    main->addWidget(chbxAutoCreateSite);
    main->addLayout(buttons);
    main->addStretch(1);
    main->addWidget(ProgressBar);
    setMinimumWidth(480);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_ADISImport::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it fills widgets that must exist by then.
    FormCreate();
}

TFrm_ADISImport::~TFrm_ADISImport()
{
    // The child widgets are still alive here, since the base class deletes them later; the file
    // name can therefore still be read.
    FormDestroy();
}

void TFrm_ADISImport::FormCreate()
{
    chbxAutoCreateSite->setChecked(false);
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile));
}

void TFrm_ADISImport::FormDestroy()
{
    // An empty field is not written, so clearing it keeps the name stored earlier.
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile, edRelationFile->FileName());
}

TADISImportSettings TFrm_ADISImport::Settings() const
{
    TADISImportSettings s;
    s.FileName = edImportFile->FileName();
    s.RelationFile = edRelationFile->FileName();
    s.AutoCreateSites = chbxAutoCreateSite->isChecked();
    // Gives the run a way to show a text at once, apart from the messages it collects in FMsg.
    s.ShowError = [](const QString& text) { ShowMessage(text); };
    return s;
}

void TFrm_ADISImport::btnStartClick()
{
    // Without both files accepted nothing is started, and the messages and result of the previous
    // run stay.
    if (!ImportFilesChosen(edImportFile->FileName(), edRelationFile->FileName()))
        return;
    GuardedCall([this] { RunADISImport(); });
    ProgressBar->setValue(0);
}

void TFrm_ADISImport::RunADISImport()
{
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    // Emptied before each run, so the list shown at the end holds the lines of this run only.
    FMsg.Clear();
    FLastResult = TADISImport::Run(Settings(), *DM, *SampleImportExport, FMsg, *FProgress);
    switch (FLastResult.State) {
    // These states end without a box here, and lines in FMsg are not listed; only Done gets to the
    // message list below.
    case TADISImportResult::NoFile:
    case TADISImportResult::NoRelationFile:
    case TADISImportResult::RelationsFailed:
        return;
    case TADISImportResult::Busy:
        MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    case TADISImportResult::InvalidFile:
        MessageDlg(Format(QStringLiteral("Die Datei \"%s\"ist keine gültige Importdatei für das ADIS-Format"),
                          {edImportFile->FileName()}),
                   mtError, {mbOK});
        return;
    case TADISImportResult::Done:
        break;
    }
    if (!FMsg.IsEmpty())
        Interaction().showMessageList(QStringLiteral("Import-Meldungen"), FMsg.Lines());
}
