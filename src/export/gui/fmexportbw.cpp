/*
 * Asks for the settings of a Labdüs export in a modal dialog, runs TLabduesExport with them and
 * reports the outcome. OpenBWLabduesExport passes in the selection dialog's ini before exec,
 * because the first show fills the fields from it and closing writes them back. A start copies the
 * fields into a settings record, has it checked, loads the relation workbook if a key needs it,
 * and then exports the selected wells within the click handler. FRunning blocks a second start and
 * closing during a run, FShown pairs each load of the fields with one save, and FRelationDone
 * spares reading the workbook again.
 */
#include "export/gui/fmexportbw.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/labdues/labduesexport.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "lib/registryhelpers.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");
// FormShow reads this registry value to prefill the relation file; FormClose does not write a
// newly chosen path back to it.
const QString RegRelationFile = QStringLiteral("Zuordnungsdatei");
const QString Section = QStringLiteral("_Settings");

// The order of the items matters to callers: the dialog works with the index of an entry, not its
// text.
QComboBox* makeList(const char* name, const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(0);
    return c;
}

QGroupBox* makeGroup(const char* name, const QString& caption, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// The index of a list; a stored value outside it leaves nothing chosen.
void setIndex(QComboBox* box, int index)
{
    // With the two entries of cbxDataType, a stored 1 selects the second one, while a stored 2 or
    // -1 gives -1 and leaves the box blank.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

} // namespace

TForm_BW_Export::TForm_BW_Export(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Form_BW_Export"));
    setWindowTitle(QStringLiteral("Export Baden-Württemberg (Labdüs)"));
    auto* main = new QVBoxLayout(this);

    grbxGWMS = makeGroup("grbxGWMS", QStringLiteral("Labdüs-Messstellenbezeichnung ist in Aquenta"), this);
    // The index goes unchanged into WellKeyKind and is compared with lksRelationFile, so entries
    // must keep the order of those constants. The choice is not kept in the ini; a new dialog
    // starts with the first entry.
    cbxGWMS = makeList("cbxGWMS",
                       {QStringLiteral("1. Messstellen-Nr."), QStringLiteral("2. Messstellen-Nr."),
                        QStringLiteral("Messstellen-Bezeichnung"), QStringLiteral("Zuordnungsdatei verwenden")},
                       grbxGWMS);
    (new QVBoxLayout(grbxGWMS))->addWidget(cbxGWMS);
    main->addWidget(grbxGWMS);

    grbxParamKey = makeGroup("grbxParamKey", QStringLiteral("Labdüs-Parameterschlüssel in Aquenta ist:"), this);
    // The index becomes ParamKeyKind and is also stored as KeyIs, so reordering the entries would
    // change the meaning of ini files already written.
    cbxParamKey = makeList("cbxParamKey",
                           {QStringLiteral("Parameter-Kürzel"), QStringLiteral("1. externer Schlüssel"),
                            QStringLiteral("2. externer Schlüssel"), QStringLiteral("Zuordnungsdatei verwenden")},
                           grbxParamKey);
    (new QVBoxLayout(grbxParamKey))->addWidget(cbxParamKey);
    main->addWidget(grbxParamKey);

    grbxRelationFile = MakeEditButtonGroup(QStringLiteral("Zuordnungsdatei"), "grbxRelationFile", "edRelationFile",
                                           this, edRelationFile, btnRelationFile);
    main->addWidget(grbxRelationFile);

    auto* grbxExport = makeGroup("grbxExport", QStringLiteral("Export-Angaben"), this);
    auto* le = new QVBoxLayout(grbxExport);
    grbxDataType = makeGroup("grbxDataType", QStringLiteral("Zu exportierende Daten"), grbxExport);
    cbxDataType = makeList("cbxDataType", {QStringLiteral("Grundwasserstände"), QStringLiteral("Grundwasseranalysen")},
                           grbxDataType);
    (new QVBoxLayout(grbxDataType))->addWidget(cbxDataType);
    le->addWidget(grbxDataType);

    grbxTimeRange = MakeTimeRangeGroup("grbxTimeRange", grbxExport, edStartRange, edEndRange);
    le->addWidget(grbxTimeRange);

    chbxExclLocked = new QCheckBox(QStringLiteral("Ohne gesperrte Analysen"), grbxExport);
    chbxExclLocked->setObjectName(QStringLiteral("chbxExclLocked"));
    chbxExclLocked->setChecked(true);
    le->addWidget(chbxExclLocked);

    grbxBehNr = makeGroup("grbxBehNr", QStringLiteral("Labor-/Behörden-Nummer"), grbxExport);
    edNummer = new QSpinBox(grbxBehNr);
    edNummer->setObjectName(QStringLiteral("edNummer"));
    // The spin box clamps to this range, so a negative LabNo from the ini would appear as 0.
    edNummer->setRange(0, INT_MAX);
    edNummer->setValue(0);
    (new QVBoxLayout(grbxBehNr))->addWidget(edNummer);
    le->addWidget(grbxBehNr);

    grbxExpDir = MakeEditButtonGroup(QStringLiteral("Ausgabe-Verzeichnis"), "grbxExpDir", "edDirectory", grbxExport,
                                     edDirectory, btnDirectory);
    le->addWidget(grbxExpDir);
    main->addWidget(grbxExport);

    Progress = MakeExportProgressBar("Progress", this);
    main->addWidget(Progress);
    lblMsg = new QLabel(QString(), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    main->addWidget(lblMsg);

    main->addLayout(MakeStartCloseButtons(QStringLiteral("Export starten"), "Button1", QStringLiteral("Schließen"),
                                          "btnClose", this, Button1, btnClose));

    // Connected only after the lists are filled, so building the controls triggers no slot. Later
    // index changes made by FormShow do reach cbxDataTypeChange.
    connect(cbxDataType, &QComboBox::currentIndexChanged, this, &TForm_BW_Export::cbxDataTypeChange);
    connect(btnRelationFile, &QToolButton::clicked, this, &TForm_BW_Export::edRelationFileButtonClick);
    connect(btnDirectory, &QToolButton::clicked, this, &TForm_BW_Export::edDirectoryButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TForm_BW_Export::Button1Click);
    connect(btnClose, &QPushButton::clicked, this, &TForm_BW_Export::btnCloseClick);
}

TForm_BW_Export::~TForm_BW_Export() = default;

void TForm_BW_Export::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt can send further show events while the dialog is open, for instance after minimising;
    // without the flag they would overwrite the user's entries with the stored ones.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TForm_BW_Export::done(int result)
{
    // accept() and reject() both end here, so this refuses every such way of closing while the
    // exporter still uses the dialog's progress bar.
    if (FRunning)
        return;
    if (FShown) {
        // Saved before QDialog::done, so the ini is up to date by the time exec() returns to the
        // caller.
        FormClose();
        FShown = false;
    }
    QDialog::done(result);
}

void TForm_BW_Export::FormShow()
{
    // Without an ini the constructor's defaults stay. With one, a missing KeyIs selects index 1,
    // the first external key, not the constructor's index 0.
    if (fIni) {
        setIndex(cbxDataType, fIni->ReadInteger(Section, QStringLiteral("DataType"), 0));
        edNummer->setValue(fIni->ReadInteger(Section, QStringLiteral("LabNo"), 0));
        edDirectory->setText(fIni->ReadString(Section, QStringLiteral("Directory"), QString()));
        setIndex(cbxParamKey, fIni->ReadInteger(Section, QStringLiteral("KeyIs"), 1));
    }
    edRelationFile->setText(ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile));
}

void TForm_BW_Export::FormClose()
{
    if (!fIni)
        return;
    GuardedCall([this] {
        // A blank list is written as -1, which setIndex turns back into a blank list at the next
        // show.
        fIni->WriteInteger(Section, QStringLiteral("DataType"), cbxDataType->currentIndex());
        fIni->WriteInteger(Section, QStringLiteral("LabNo"), edNummer->value());
        fIni->WriteString(Section, QStringLiteral("Directory"), edDirectory->text());
        fIni->WriteInteger(Section, QStringLiteral("KeyIs"), cbxParamKey->currentIndex());
        // The in-memory ini reaches the disk only here, so this must follow the writes.
        fIni->UpdateFile();
    });
}

void TForm_BW_Export::cbxDataTypeChange()
{
    // Hiding the box does not change its check mark, and Button1Click passes that mark on either
    // way.
    chbxExclLocked->setVisible(DM && DM->IsVersion7() && cbxDataType->currentIndex() == ldtAnalyses);
}

void TForm_BW_Export::edRelationFileButtonClick()
{
    TFileRequest r;
    r.caption = QStringLiteral("Zuordnungsdatei");
    r.fileName = edRelationFile->text();
    r.filter = QStringLiteral("Excel-Dateien|*.xls;*.xlsx");
    const QString chosen = Interaction().openFileName(r);
    // An empty name means the file dialog was cancelled; the old path and the loaded relations
    // stay valid.
    if (chosen.isEmpty())
        return;
    edRelationFile->setText(chosen);
    // A workbook chosen here is read at the next start, even under a name read before.
    FRelationDone = false;
}

void TForm_BW_Export::edDirectoryButtonClick()
{
    const QString chosen = Interaction().selectDirectory(QStringLiteral("Ausgabe-Verzeichnis"), edDirectory->text());
    if (!chosen.isEmpty())
        edDirectory->setText(chosen);
}

void TForm_BW_Export::btnCloseClick()
{
    accept();
}

// Returns true once the relations are available, reading the workbook only if FRelationDone is not
// set. The empty-name check comes first, so clearing the field stops a start even after a
// successful load.
bool TForm_BW_Export::LoadRelations()
{
    const QString name = edRelationFile->text().trimmed();
    if (name.isEmpty()) {
        MessageDlg(TLabduesExport::NoRelationFileText(), mtError, {mbOK});
        return false;
    }
    if (FRelationDone)
        return true;
    if (!SampleImportExport)
        return false;
    lblMsg->setText(QStringLiteral("Lese Zuordnungsdatei"));
    // Loading blocks the event loop, so the text is painted at once; a normal update would come
    // only after the load.
    lblMsg->repaint();
    SampleImportExport->SetLoadDefaults(false);
    try {
        FRelationDone = SampleImportExport->LoadRelationFile(name);
    } catch (const Exception& e) {
        // A failed load leaves the flag cleared, so the next start tries the workbook again.
        FRelationDone = false;
        MessageDlg(e.Message(), mtError, {mbOK});
    }
    lblMsg->clear();
    return FRelationDone;
}

void TForm_BW_Export::Button1Click()
{
    if (FRunning)
        return;
    TLabduesExportSettings settings;
    // Anything but the analyses entry counts as levels, including a blank list with index -1.
    settings.DataType = cbxDataType->currentIndex() == ldtAnalyses ? ldtAnalyses : ldtLevels;
    settings.WellKeyKind = cbxGWMS->currentIndex();
    settings.ParamKeyKind = cbxParamKey->currentIndex();
    settings.Range.Start = ExportDateOfEdit(edStartRange);
    settings.Range.End = ExportDateOfEdit(edEndRange);
    settings.ExcludeLocked = chbxExclLocked->isChecked();
    settings.LabNo = edNummer->value();
    settings.Directory = edDirectory->text();
    // An empty text means the settings are accepted; otherwise it is the message to show, and
    // nothing has been loaded or written yet.
    const QString problem = TLabduesExport::CheckSettings(settings);
    if (!problem.isEmpty()) {
        MessageDlg(problem, mtError, {mbOK});
        return;
    }
    // One of the two keys is enough to need the workbook; if neither uses it, the relation file
    // field may stay empty.
    if (settings.WellKeyKind == lksRelationFile || settings.ParamKeyKind == lksRelationFile) {
        if (!LoadRelations())
            return;
    }
    if (!CheckProjectConnected())
        return;

    const TIntegerList& wells = SelectedExportWells();
    TExportMessages messages;
    TLabduesExportResult result;
    FRunning = true;
    Button1->setEnabled(false);
    {
        // The block ends the exporter and the progress adapter before the bar is reset below;
        // result and messages are declared outside because they are needed afterwards.
        TProgressBarProgress progress(Progress);
        TLabduesExport exporter(DM, SampleImportExport, ExportDBFormat());
        result = exporter.Run(settings, wells, DM->mtblWells, &messages, progress);
    }
    Progress->setValue(0);
    Button1->setEnabled(true);
    FRunning = false;

    // Order matters: Nothing is tested before Written, so an export without data gets its own
    // notice and not the error box.
    if (result.Nothing)
        ShowNothingWritten(result.ErrorText);
    else if (!result.Written)
        MessageDlg(result.ErrorText, mtError, {mbOK});
    else if (settings.DataType == ldtLevels)
        MessageDlg(TLabduesExport::LevelsDoneText(result.FileName), mtInformation, {mbOK});
    else
        MessageDlg(TLabduesExport::AnalysesDoneText(result.Samples, result.Analyses, result.FileName), mtInformation,
                   {mbOK});
    messages.Show(QStringLiteral("Export-Meldungen"));
}

void OpenBWLabduesExport(TfmAQXExportMain* owner)
{
    TForm_BW_Export dlg(owner);
    // The ini still belongs to the owner, which must therefore be non-null and outlive the dialog.
    // It is set before exec because showing the dialog already reads it.
    dlg.SetIni(owner->Ini());
    dlg.exec();
}
