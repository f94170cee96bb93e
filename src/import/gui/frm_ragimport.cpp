/*
 * Collects a list of CSV files and the options for reading them, then imports them in one run and
 * reports the outcome. The file buttons fill or empty lbxFiles, and UpdateStart ties the start
 * button to that list; Settings() gathers the list, the options and the ignored IDs for
 * RunRAGImport. Stored choices are loaded by FormCreate at the end of construction and saved by
 * FormDestroy from the destructor, not on closing. The sampling reasons are read from the database
 * whenever the dialog is shown by the program.
 */
#include "import/gui/frm_ragimport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "lib/gui/filenameedit.h"
#include "lib/directories.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/registryhelpers.h"
#include "platform/ini/inifile.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

QString iniFileName()
{
    return QDir(AdminDirectory()).filePath(QStringLiteral("RAGImport.ini"));
}

} // namespace

TFrm_RAGImport::TFrm_RAGImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_RAGImport"));
    setWindowTitle(TRAGImport::Caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Wichtig: Die Parameter-ID's der Importdatei müssen im Parameter-Katalog von "
                                       "Aquenta als \"Externer Schlüssel\" eingetragen sein."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setWordWrap(true);
    grbxImportFiles = new QGroupBox(QStringLiteral("Import-Dateien"), this);
    Button3 = new QPushButton(QStringLiteral("Dateien auswählen"), grbxImportFiles);
    Button4 = new QPushButton(QStringLiteral("Liste leeren"), grbxImportFiles);
    lbxFiles = new QListWidget(grbxImportFiles);
    // Sorting decides more than the display: Settings() passes the files in this order, and
    // FormDestroy takes the folder to remember from the first one.
    lbxFiles->setSortingEnabled(true);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(Button3);
    fileButtons->addWidget(Button4);
    fileButtons->addStretch(1);
    auto* filesLayout = new QVBoxLayout(grbxImportFiles);
    filesLayout->addLayout(fileButtons);
    filesLayout->addWidget(lbxFiles);

    rgrpGWMS = new QGroupBox(QStringLiteral("Messstellenbezeichnung in Import-Datei ist in Aquenta"), this);
    rgrpGWMSGroup = new QButtonGroup(this);
    const QString items[4] = {QStringLiteral("1. Messstellen-Nr"), QStringLiteral("2. Messstellen-Nr."),
                              QStringLiteral("Messstellen-Bezeichnung"), QStringLiteral("Zuordnungstabelle verwenden")};
    auto* kindLayout = new QVBoxLayout(rgrpGWMS);
    for (int i = 0; i < 4; ++i) {
        rbtnGWMS[i] = new QRadioButton(items[i], rgrpGWMS);
        // The button's index is its group id, so WellKind() returns 0 to 3 and 3 stands for the
        // relation table.
        rgrpGWMSGroup->addButton(rbtnGWMS[i], i);
        kindLayout->addWidget(rbtnGWMS[i]);
    }
    rbtnGWMS[0]->setChecked(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Anlass f. Probennahme"), this);
    ledSamplingReason = new QComboBox(GroupBox1);
    (new QVBoxLayout(GroupBox1))->addWidget(ledSamplingReason);
    grbxZuordnungsdatei = new QGroupBox(QStringLiteral("Zuordnungsdatei"), this);
    edZuordnungsdatei = new TFilenameEdit(grbxZuordnungsdatei);
    edZuordnungsdatei->SetFilter(QStringLiteral("Excel-Dateien (*.xls)|*.xls"));
    edZuordnungsdatei->SetDialogTitle(QStringLiteral("Zuordnungsdatei"));
    (new QVBoxLayout(grbxZuordnungsdatei))->addWidget(edZuordnungsdatei);
    // Hidden to match the default kind 0 checked above; rgrpGWMSClick shows the box once kind 3 is
    // chosen.
    grbxZuordnungsdatei->setVisible(false);
    chbxOverwrite = new QCheckBox(QStringLiteral("Vorhandene Daten überschreiben"), this);
    btnStart = new QPushButton(QStringLiteral("Importieren"), this);
    btnStart->setDefault(true);
    // The list starts empty, so there is nothing to import yet; UpdateStart enables the button.
    btnStart->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("Schließen"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    FProgress = std::make_unique<TProgressBarProgress>(ProgressBar);

    auto* panel2 = new QHBoxLayout;
    panel2->addWidget(GroupBox1);
    panel2->addWidget(grbxZuordnungsdatei);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chbxOverwrite);
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(Button2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(grbxImportFiles);
    main->addWidget(rgrpGWMS);
    main->addLayout(panel2);
    main->addLayout(buttons);
    main->addWidget(ProgressBar);
    setMinimumWidth(520);

    connect(Button3, &QPushButton::clicked, this, &TFrm_RAGImport::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrm_RAGImport::Button4Click);
    // idClicked reports clicks by the user only. A change made in code does not arrive here, which
    // is why SetWellKind calls rgrpGWMSClick itself.
    connect(rgrpGWMSGroup, &QButtonGroup::idClicked, this, [this](int) { rgrpGWMSClick(); });
    connect(btnStart, &QPushButton::clicked, this, &TFrm_RAGImport::btnStartClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after all widgets exist, because it checks a radio button and may fill the workbook
    // field.
    FormCreate();
}

// The child widgets are still alive in this body, since the base class deletes them afterwards;
// FormDestroy can therefore read the list and the fields.
TFrm_RAGImport::~TFrm_RAGImport()
{
    FormDestroy();
}

int TFrm_RAGImport::WellKind() const
{
    return rgrpGWMSGroup->checkedId();
}

// Accepts any number, as the value may come from an ini file edited by hand: 2 selects the third
// button, while -1 or 7 falls back to 0 and so stays inside rbtnGWMS.
void TFrm_RAGImport::SetWellKind(int kind)
{
    if (kind < 0 || kind > 3)
        kind = 0;
    rbtnGWMS[kind]->setChecked(true);
    rgrpGWMSClick();
}

// The kind has to be restored before the workbook, because the workbook path is loaded only when
// the restored kind is 3. With another kind the field stays empty, even if the user switches to 3
// later.
void TFrm_RAGImport::FormCreate()
{
    FIgnoredIDs = TRAGImport::ReadIgnoredIDs(TRAGImport::IgnoreFileName());
    {
        TIniFile ini(iniFileName());
        SetWellKind(ini.ReadInteger(QStringLiteral("Einstellungen"), QStringLiteral("MessstellenNr"), 0));
    }
    // An absent or empty registry value leaves FInitialDir as it is, empty at this point.
    const QString dir = ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_InitialDir"));
    if (!dir.isEmpty())
        FInitialDir = dir;
    if (WellKind() == 3)
        edZuordnungsdatei->SetFileName(
            ReadRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei")));
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Refilling the combo box then would throw away the reason the user had selected.
void TFrm_RAGImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrm_RAGImport::FormShow()
{
    // Clearing first keeps a second showing from listing each reason twice. The blank entry with
    // ID 0 is added outside the guarded part, so "no reason" can be chosen even without a database
    // or after a failed query.
    ledSamplingReason->clear();
    ledSamplingReason->addItem(QString(), 0);
    GuardedCall([this] {
        if (!DM)
            return;
        TBetterADODataSet* q = DM->qrySamplingReason;
        if (!q->Active())
            q->Open();
        // First() is needed because the data set is shared through DM and may already be open and
        // positioned elsewhere.
        for (q->First(); !q->Eof(); q->Next())
            ledSamplingReason->addItem(q->FieldByName(QStringLiteral("Reason"))->AsString(),
                                       q->FieldByName(QStringLiteral("ID"))->AsInteger());
    });
}

void TFrm_RAGImport::FormDestroy()
{
    // Runs from the destructor: a settings file that cannot be written is
    // told, and the dialog goes.
    GuardedCall([this] {
        TIniFile ini(iniFileName());
        ini.WriteInteger(QStringLiteral("Einstellungen"), QStringLiteral("MessstellenNr"), WellKind());
    });
    if (lbxFiles->count() > 0)
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_InitialDir"),
                       QDir::toNativeSeparators(QFileInfo(lbxFiles->item(0)->text()).absolutePath())
                           + QDir::separator());
    // Mirrors FormCreate: the path is written only for kind 3, so a run with another kind does not
    // touch the stored workbook.
    if (WellKind() == 3 && !edZuordnungsdatei->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, QStringLiteral("RAG_Zuordnungsdatei"),
                       edZuordnungsdatei->FileName());
}

void TFrm_RAGImport::UpdateStart()
{
    btnStart->setEnabled(lbxFiles->count() > 0);
}

// New files are added to those already listed, so a selection can be put together from several
// folders. A path already in the list is skipped and would otherwise be imported twice.
void TFrm_RAGImport::Button3Click()
{
    TFileRequest request;
    request.caption = QStringLiteral("Dateien auswählen");
    request.initialDir = FInitialDir;
    request.filter = QStringLiteral("*.csv|*.csv");
    for (const QString& file : Interaction().openFileNames(request))
        if (lbxFiles->findItems(file, Qt::MatchExactly).isEmpty())
            lbxFiles->addItem(file);
    UpdateStart();
}

void TFrm_RAGImport::Button4Click()
{
    lbxFiles->clear();
    UpdateStart();
}

void TFrm_RAGImport::rgrpGWMSClick()
{
    grbxZuordnungsdatei->setVisible(WellKind() == 3);
}

TRAGImportSettings TFrm_RAGImport::Settings() const
{
    TRAGImportSettings s;
    for (int i = 0; i < lbxFiles->count(); ++i)
        s.Files << lbxFiles->item(i)->text();
    s.WellKind = WellKind();
    s.RelationFile = edZuordnungsdatei->FileName();
    // The blank entry yields 0, and so does a combo box without a current item, because an invalid
    // QVariant converts to 0.
    s.ReasonID = ledSamplingReason->currentData().toInt();
    s.Overwrite = chbxOverwrite->isChecked();
    s.IgnoredIDs = FIgnoredIDs;
    return s;
}

void TFrm_RAGImport::btnStartClick()
{
    GuardedCall([this] { RunRAGImport(); });
    ProgressBar->setValue(0);
}

// A missing connection is reported by exception, which btnStartClick leaves to GuardedCall. This
// happens before FMsg is cleared, so the messages and result of the last run remain readable.
void TFrm_RAGImport::RunRAGImport()
{
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    FMsg.Clear();
    {
        // The hour-glass while the files are imported, also when a statement
        // the database refuses ends the run.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor at the end of the block, on an exception too. The
        // block closes before the switch, so the boxes below appear with the normal cursor.
        struct TRestore {
            ~TRestore() { QApplication::restoreOverrideCursor(); }
        } restore;
        FLastResult = TRAGImport::Run(Settings(), *DM, *SampleImportExport, FMsg, *FProgress);
    }
    switch (FLastResult.State) {
    case TRAGImportResult::NoFiles:
    case TRAGImportResult::RelationsFailed:
        return;
    case TRAGImportResult::NoRelationFile:
        MessageDlg(QStringLiteral("Keine Zuordnungsdatei definiert"), mtError, {mbOK});
        return;
    case TRAGImportResult::Busy:
        MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    case TRAGImportResult::Done:
        break;
    }
    // NoRecords suppresses only the summary; collected messages are still listed afterwards. The
    // second argument tells Summary whether such a list will follow.
    if (!FLastResult.NoRecords)
        MessageDlg(TRAGImport::Summary(FLastResult, !FMsg.IsEmpty()), mtInformation, {mbOK});
    if (!FMsg.IsEmpty())
        Interaction().showMessageList(QStringLiteral("Import-Meldungen"), FMsg.Lines());
}
