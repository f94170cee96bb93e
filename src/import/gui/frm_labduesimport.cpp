/*
 * Builds the Labdüs import dialog and runs the import for levels, groundwater or drinking water
 * analyses. The name of the chosen file preselects the data type, and the data type decides which
 * extra checkbox is visible. RunImport passes the settings to TLabduesImport::Run, shows the
 * closing messages and then updates the dates and values of the wells listed in LoggerSettings,
 * holding the run's lock until that is done. FRelationDone remembers across runs that the workbook
 * has been read, so the next run can skip it. Stored choices are loaded at the first show and
 * saved in done().
 */
#include "import/gui/frm_labduesimport.h"

#include "app/datamodule.h"
#include "app/gui/form_updatevalues.h"
#include "app/loggersettings.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "lib/registryhelpers.h"
#include "lib/textutils.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");
const QString RegRelationFile = QStringLiteral("Zuordnungsdatei");
const QString RegInitialDir = QStringLiteral("InitialDir");
const QString RegWellKind = QStringLiteral("Labdues_GWMS");
const QString RegParamKind = QStringLiteral("Labdues_Param");
const QString RegWellExtra = QStringLiteral("Labdues_MSZusatz");

// The layout takes the content over from the dialog, so the box becomes its parent; the object
// name makes the box findable.
QGroupBox* groupWith(const char* name, const QString& caption, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

// A stored item index: an empty value keeps the current item, a text that
// is no number selects the fallback, a number outside the list none.
void selectStored(QComboBox* box, const QString& stored, int fallback)
{
    if (stored.isEmpty())
        return;
    // With four items, "2" selects the third, "7" and "-1" clear the selection, and "abc" selects
    // the fallback.
    bool ok = false;
    const int index = stored.toInt(&ok);
    if (!ok)
        box->setCurrentIndex(fallback);
    else
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

} // namespace

TFrm_LabduesImport::TFrm_LabduesImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_LabduesImport"));
    setWindowTitle(TLabduesImport::Caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    edFilename = new TFilenameEdit(this);
    // The prefixes GW, TW and ST are the ones edFilenameAfterDialog looks for when it preselects
    // the data type.
    edFilename->SetFilter(QStringLiteral("Labdüs-Grundwasseranalysen|GW*.txt|Labdüs-Trinkwasseranalysen|TW*.txt|"
                                         "Labdüs-Wasserstände|ST*.txt|Alle Dateien|*.*"));
    edFilename->SetDialogTitle(QStringLiteral("Import-Datei"));
    grbxImportFile = groupWith("grbxImportFile", QStringLiteral("Import-Datei"), edFilename, this);

    cbxDataType = new QComboBox(this);
    // The item order is part of the program: the index goes to the import as DataType and is
    // compared with the lidt constants, so items must not be moved without changing those.
    cbxDataType->addItems({QStringLiteral("Grundwasserstände"), QStringLiteral("Grundwasseranalysen"),
                           QStringLiteral("Trinkwasseranalysen")});
    grbxDataType = groupWith("grbxDataType", QStringLiteral("Datei enthält"), cbxDataType, this);
    chbxBeitemp = new QCheckBox(QStringLiteral("Auch Parameter mit abweichender Beitemperatur importieren"), this);

    cbxGWMS = new QComboBox(this);
    // The index is both the WellKind setting and the number kept in the registry. Reordering the
    // items would change the meaning of stored choices; the same holds for the parameter list
    // below.
    cbxGWMS->addItems({QStringLiteral("1. Messstellen-Nr."), QStringLiteral("2. Messstellen-Nr."),
                       QStringLiteral("Messstellen-Bezeichnung"), QStringLiteral("Zuordnungsdatei verwenden")});
    grbxGWMS = groupWith("grbxGWMS", QStringLiteral("Labdüs-Messstellenbezeichnung ist in Aquenta"), cbxGWMS, this);
    cbxParam = new QComboBox(this);
    cbxParam->addItems({QStringLiteral("Parameter-Kürzel"), QStringLiteral("1. Externer Schlüssel"),
                        QStringLiteral("2. Externer Schlüssel"), QStringLiteral("Zuordnungsdatei verwenden")});
    grbxParam = groupWith("grbxParam", QStringLiteral("Labdüs-Parameterschlüssel ist in Aquenta"), cbxParam, this);

    edRelationFile = new TFilenameEdit(this);
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei"));
    grbxRelationFile = groupWith("grbxRelationFile", QStringLiteral("Zuordnungsdatei"), edRelationFile, this);
    chbxMSZusatz = new QCheckBox(
        QStringLiteral("Zusatzdaten (Gemeinde-Nr., Teilgemeinde-Nr.) zur Identifikation der Messstellen verwenden"), this);

    Button1 = new QPushButton(QStringLiteral("Importieren"), this);
    Button2 = new QPushButton(QStringLiteral("Schließen"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    lblMsg = new QLabel(this);
    FProgress = std::make_unique<TProgressBarProgress>(ProgressBar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grbxImportFile);
    main->addWidget(grbxDataType);
    main->addWidget(chbxBeitemp);
    main->addWidget(grbxGWMS);
    main->addWidget(grbxParam);
    main->addWidget(grbxRelationFile);
    main->addWidget(chbxMSZusatz);
    main->addLayout(buttons);
    main->addStretch(1);
    main->addWidget(ProgressBar);
    main->addWidget(lblMsg);
    setMinimumWidth(520);

    connect(edFilename, &TFilenameEdit::AfterDialog, this, &TFrm_LabduesImport::edFilenameAfterDialog);
    connect(edRelationFile, &TFilenameEdit::AfterDialog, this, &TFrm_LabduesImport::edRelationFileAfterDialog);
    connect(cbxDataType, &QComboBox::currentIndexChanged, this, &TFrm_LabduesImport::cbxDataTypeChange);
    connect(Button1, &QPushButton::clicked, this, &TFrm_LabduesImport::Button1Click);
    // Closing by reject still saves the choices, because reject goes through done().
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the state before the registry is read; FormShow may replace parts of it at the first
    // show.
    FormCreate();
}

TFrm_LabduesImport::~TFrm_LabduesImport() = default;

void TFrm_LabduesImport::FormCreate()
{
    // Filling a combo box selects its first item, so the selection is removed here: data type and
    // well identification start unchosen. The parameter list starts at index 1, the first external
    // key.
    cbxDataType->setCurrentIndex(-1);
    cbxGWMS->setCurrentIndex(-1);
    cbxParam->setCurrentIndex(1);
    chbxBeitemp->setVisible(false);
    chbxMSZusatz->setVisible(false);
    FRelationDone = false;
    lblMsg->clear();
}

void TFrm_LabduesImport::FormShow()
{
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile));
    const QString dir = ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegInitialDir);
    if (!dir.isEmpty())
        edFilename->SetInitialDir(dir);
    // With nothing stored, the selection from FormCreate stays: none for the wells, index 1 for
    // the parameters.
    selectStored(cbxGWMS, ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegWellKind), 0);
    selectStored(cbxParam, ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegParamKind), 1);
    chbxMSZusatz->setChecked(ReadRegBool(HKEY_CURRENT_USER, RegistryKey, RegWellExtra));
}

void TFrm_LabduesImport::FormClose()
{
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile, edRelationFile->FileName());
    // The path comes without a slash at its end, so one is added: "C:/Labor/GW01.txt" is stored as
    // "C:/Labor/".
    if (!edFilename->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegInitialDir,
                       QFileInfo(edFilename->FileName()).absolutePath() + QLatin1Char('/'));
    // An index of -1 (nothing chosen) is not stored, so the choice of an earlier session is kept.
    if (cbxGWMS->currentIndex() >= 0)
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegWellKind, IntToStr(cbxGWMS->currentIndex()));
    if (cbxParam->currentIndex() >= 0)
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegParamKind, IntToStr(cbxParam->currentIndex()));
    // isHidden asks for the box's own state, whereas isVisible would also be false whenever the
    // dialog itself is not on screen. The value is thus stored only while the drinking water type
    // shows the box.
    if (!chbxMSZusatz->isHidden())
        WriteRegBool(HKEY_CURRENT_USER, RegistryKey, RegWellExtra, chbxMSZusatz->isChecked());
}

void TFrm_LabduesImport::showEvent(QShowEvent* event)
{
    // A show event also comes when the window is shown again. The flag limits loading to the first
    // one; otherwise the registry values would overwrite what the user has entered since.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrm_LabduesImport::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrm_LabduesImport::edFilenameAfterDialog(bool confirmed)
{
    chbxBeitemp->setVisible(false);
    chbxMSZusatz->setVisible(false);
    if (!confirmed)
        return;
    const QString name = QFileInfo(edFilename->FileName()).fileName();
    // Upper and lower case are alike: "st0324.txt" selects the levels, "GW_Nord.txt" the
    // groundwater analyses. Any other beginning leaves the type for the user to choose.
    if (name.startsWith(QLatin1String("ST"), Qt::CaseInsensitive))
        cbxDataType->setCurrentIndex(lidtLevels);
    else if (name.startsWith(QLatin1String("GW"), Qt::CaseInsensitive))
        cbxDataType->setCurrentIndex(lidtGroundwater);
    else if (name.startsWith(QLatin1String("TW"), Qt::CaseInsensitive))
        cbxDataType->setCurrentIndex(lidtDrinkingWater);
    else
        cbxDataType->setCurrentIndex(-1);
    // Called directly because setCurrentIndex sends no signal when the index stays the same.
    // Choosing a second GW file after a first one would otherwise leave the checkbox hidden above.
    cbxDataTypeChange();
}

void TFrm_LabduesImport::edRelationFileAfterDialog(bool confirmed)
{
    Q_UNUSED(confirmed);
    // Makes the next run read the workbook again, even when the prompt was cancelled or the same
    // name was chosen.
    FRelationDone = false;
}

void TFrm_LabduesImport::cbxDataTypeChange()
{
    // At most one of the two boxes is visible; for levels or no selection both are hidden. Their
    // check marks are not touched.
    chbxMSZusatz->setVisible(cbxDataType->currentIndex() == lidtDrinkingWater);
    chbxBeitemp->setVisible(cbxDataType->currentIndex() == lidtGroundwater);
}

TLabduesImportSettings TFrm_LabduesImport::Settings() const
{
    TLabduesImportSettings s;
    s.FileName = edFilename->FileName();
    s.DataType = cbxDataType->currentIndex();
    s.WellKind = cbxGWMS->currentIndex();
    s.ParamKind = cbxParam->currentIndex();
    s.RelationFile = edRelationFile->FileName();
    // True until a run has reported the workbook as loaded, and again after the file prompt or a
    // failed reading.
    s.LoadWorkbook = !FRelationDone;
    s.OtherTemperatures = chbxBeitemp->isChecked();
    s.WellExtraData = chbxMSZusatz->isChecked();
    return s;
}

void TFrm_LabduesImport::Button1Click()
{
    // Only the missing file name is caught before the run; other refusals come back as a result
    // state and are told through the same StatusText.
    if (edFilename->FileName().isEmpty()) {
        MessageDlg(TLabduesImport::StatusText(TLabduesImportResult::NoFile), mtError, {mbOK});
        return;
    }
    // One run at a time: the button stays off until the run and its
    // closing updates are over.
    Button1->setEnabled(false);
    GuardedCall([this] { RunImport(); });
    lblMsg->clear();
    ProgressBar->setValue(0);
    Button1->setEnabled(true);
}

void TFrm_LabduesImport::RunImport()
{
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    // One copy serves both the test for the label and the run. The label appears only when a
    // workbook is needed, not yet read and named.
    const TLabduesImportSettings settings = Settings();
    if (settings.NeedsWorkbook() && settings.LoadWorkbook && !settings.RelationFile.isEmpty())
        lblMsg->setText(QStringLiteral("Lese Zuordnungsdatei"));
    // A run that throws leaves this blank result instead of the previous run's numbers.
    FLastResult = TLabduesImportResult();
    try {
        FLastResult = TLabduesImport::Run(settings, *DM, *SampleImportExport, FMsg, *FProgress);
    } catch (...) {
        // The label is cleared and the exception passed on unchanged to the guard in Button1Click.
        // FRelationDone keeps its value.
        lblMsg->clear();
        throw;
    }
    // The run's import lock, kept until the closing updates are written.
    const std::shared_ptr<TImportLock> lock = std::move(FLastResult.Lock);
    // The lock is moved out of FLastResult because that member outlives the run; the local pointer
    // is given up on each return below.
    lblMsg->clear();
    // Taken over before the state is judged, so a run that read the workbook but ended with
    // another error spares the next one the reading. RelationsFailed takes it back below.
    if (FLastResult.WorkbookLoaded)
        FRelationDone = true;
    switch (FLastResult.State) {
    // Ends without a box here; the cleared flag makes the next attempt load the workbook again.
    case TLabduesImportResult::RelationsFailed:
        FRelationDone = false;
        return;
    case TLabduesImportResult::Done:
        break;
    default:
        MessageDlg(TLabduesImport::StatusText(FLastResult.State), mtError, {mbOK});
        return;
    }
    // Both calls are reached only after Done. The user closes the messages first, then the updates
    // are written, still under the lock.
    ShowClosing();
    UpdateAfterImport();
}

void TFrm_LabduesImport::ShowClosing()
{
    if (FLastResult.NoRecords) { // the file's error alone
        Interaction().showMessageList(QStringLiteral("Fehlerprotokoll"), FMsg.Lines());
        return;
    }
    // Levels get one window, either the count alone or the list with the count as its last line;
    // analyses get the count first and then, if there are any messages, the list.
    if (cbxDataType->currentIndex() == lidtLevels) {
        // The count is always told: with messages as the list's last line.
        if (FMsg.IsEmpty())
            MessageDlg(TLabduesImport::LevelsDoneText(FLastResult.Levels), mtInformation, {mbOK});
        else
            Interaction().showMessageList(QStringLiteral("Fehlerprotokoll"),
                                          FMsg.Lines() + QStringList{TLabduesImport::LevelsDoneText(FLastResult.Levels)});
        return;
    }
    MessageDlg(TLabduesImport::AnalysesDoneText(FLastResult.Samples, FLastResult.Analyses), mtInformation, {mbOK});
    if (!FMsg.IsEmpty())
        Interaction().showMessageList(QStringLiteral("Fehlerprotokoll"), FMsg.Lines());
}

void TFrm_LabduesImport::UpdateAfterImport()
{
    // Without a settings object or any listed well there is nothing to update.
    if (!LoggerSettings || LoggerSettings->Well_IDs()->Count() == 0)
        return;
    // A failure here is shown but does not stop the value update that follows.
    if (!LoggerSettings->LastDateUpdate(*LoggerSettings->Well_IDs(), LoggerSettings->UpdateDatatypes()))
        MessageDlg(LoggerSettings->LastError(), mtError, {mbOK});
    StartValueUpdate(DM->conAQX, QString(), IntegerListToText(LoggerSettings->Well_IDs(), false),
                     IntegerListToText(LoggerSettings->Param_IDs(), false), LoggerSettings->UpdateDatatypes(), true,
                     true, false, QString());
    // Emptied after use; otherwise the next import's update would take in the wells and parameters
    // of this one again.
    LoggerSettings->ClearLists();
}
