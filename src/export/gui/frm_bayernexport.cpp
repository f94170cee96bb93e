/*
 * Copies the dialog's entries into a settings record, runs TLfwBayernExport on the selected wells
 * and reports according to the state it returns. The constructor builds the widgets and opens the
 * settings file; showing the dialog fills the laboratory list from the database and then restores
 * the saved entries, and done() writes them back. Output file, date range, lock box and medium are
 * not saved, so they start from their defaults in each new dialog. FShown pairs every load with
 * one save.
 */
#include "export/gui/frm_bayernexport.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "db/betteradodataset.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/lfwbayern/lfwbayernexport.h"
#include "lib/gui/filenameedit.h"
#include "lib/directories.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Entries are pairs of name and pattern. The file prompt preselects one of them by its position
// through filterIndex, so inserting or reordering entries also means adjusting that number.
const QString OutputFilter = QStringLiteral(
    "LfW-Dateien |*.mng;*.wva|Messnetz Grundwasser|*.mng|Wasserversorgunganlagen|*.wva|Alle Dateien|*.*");

} // namespace

TFrm_BayernExport::TFrm_BayernExport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_BayernExport"));
    setWindowTitle(QStringLiteral("Export LfW Bayern"));
    auto* main = new QVBoxLayout(this);

    main->addWidget(MakeRelationFileGroup(nullptr, this, edRelationFile));

    main->addWidget(MakeEditButtonGroup(QStringLiteral("Ausgabe-Datei"), nullptr, "edOutputFile", this, edOutputFile,
                                        btnOutputFile));
    main->addWidget(MakeTimeRangeGroup(nullptr, this, edStartRange, edEndRange));

    chbxExclLocked = new QCheckBox(QStringLiteral("Ohne gesperrte Analysen"), this);
    chbxExclLocked->setObjectName(QStringLiteral("chbxExclLocked"));
    chbxExclLocked->setChecked(true);
    main->addWidget(chbxExclLocked);

    rgrpArtUeberwachung = new QGroupBox(QStringLiteral("Art der Überwachung"), this);
    rgrpArtUeberwachung->setObjectName(QStringLiteral("rgrpArtUeberwachung"));
    rbEigen = new QRadioButton(QStringLiteral("Eigenüberwachung"), rgrpArtUeberwachung);
    rbBehoerdlich = new QRadioButton(QStringLiteral("Behördliche Überwachung"), rgrpArtUeberwachung);
    // The button IDs are used directly as the kind of monitoring: they are saved in the settings
    // file and passed to the export. Swapping 0 and 1 would reverse the meaning of entries already
    // saved.
    FArtGroup = new QButtonGroup(this);
    FArtGroup->addButton(rbEigen, 0);
    FArtGroup->addButton(rbBehoerdlich, 1);
    auto* artRow = new QHBoxLayout(rgrpArtUeberwachung);
    artRow->addWidget(rbEigen);
    artRow->addWidget(rbBehoerdlich);
    main->addWidget(rgrpArtUeberwachung);

    auto* form = new QFormLayout;
    edAnlass = MakeLimitedEdit("edAnlass", 5, this);
    edNameBetreiber = MakeLimitedEdit("edNameBetreiber", 62, this);
    edAbsender = MakeLimitedEdit("edAbsender", 50, this);
    ledLaborName = new QComboBox(this);
    ledLaborName->setObjectName(QStringLiteral("ledLaborName"));
    // Editable so that a laboratory missing from the database list can still be typed, and so that
    // a saved name can be restored when the list is empty.
    ledLaborName->setEditable(true);
    edLabID = MakeLimitedEdit("edLabID", 3, this);
    edEmpfaenger = MakeLimitedEdit("edEmpfaenger", 50, this);
    edBetreff = MakeLimitedEdit("edBetreff", 50, this);
    edObjektart = MakeLimitedEdit("edObjektart", 30, this);
    edObjektBez = MakeLimitedEdit("edObjektBez", 50, this);
    form->addRow(QStringLiteral("Anlass der Untersuchung (Schlüssel)"), edAnlass);
    form->addRow(QStringLiteral("Name Betreiber/Träger/Unternehmen"), edNameBetreiber);
    form->addRow(QStringLiteral("Absender"), edAbsender);
    form->addRow(QStringLiteral("Laborname"), ledLaborName);
    form->addRow(QStringLiteral("Labor-ID"), edLabID);
    form->addRow(QStringLiteral("Empfänger"), edEmpfaenger);
    form->addRow(QStringLiteral("Betreff"), edBetreff);
    form->addRow(QStringLiteral("Art des überwachten Objektes"), edObjektart);
    form->addRow(QStringLiteral("Bezeichnung des Objektes"), edObjektBez);
    main->addLayout(form);

    chbxProbenOhneLabor = new QCheckBox(QStringLiteral("Auch Proben ohne Laborangabe exportieren"), this);
    chbxProbenOhneLabor->setObjectName(QStringLiteral("chbxProbenOhneLabor"));
    main->addWidget(chbxProbenOhneLabor);

    auto* mediumGroup = new QGroupBox(QStringLiteral("Proben-Medium"), this);
    cbxProbenMedium = new QComboBox(mediumGroup);
    cbxProbenMedium->setObjectName(QStringLiteral("cbxProbenMedium"));
    // The export receives the index of the chosen entry, not its text, so the box must keep the
    // order in which MediumNames() delivers the names.
    cbxProbenMedium->addItems(TLfwBayernExport::MediumNames());
    cbxProbenMedium->setCurrentIndex(0);
    (new QHBoxLayout(mediumGroup))->addWidget(cbxProbenMedium);
    main->addWidget(mediumGroup);

    Progress = MakeExportProgressBar("Progress", this);
    main->addWidget(Progress);
    main->addLayout(MakeStartCloseButtons(QStringLiteral("Start"), "btnStart", QStringLiteral("Schließen"), "btnClose",
                                          this, btnStart, btnClose));
    setMinimumWidth(520);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_BayernExport::btnStartClick);
    // Closing here, with Escape or with the window frame ends in done() each time, so the entries
    // are saved in all these cases.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOutputFile, &QToolButton::clicked, this, &TFrm_BayernExport::edOutputFileButtonClick);

    // FormCreate
    fIni = std::make_unique<TMemIniFile>(SettingsFileName());
}

TFrm_BayernExport::~TFrm_BayernExport() = default;

QString TFrm_BayernExport::SettingsFileName()
{
    // The lookup disregards letter case, so a settings file whose name is spelled with other
    // capitals is still found on a file system that distinguishes them.
    return FindFileIgnoringCase(AdminDirectory(), QStringLiteral("LfW-Bayern.ini"));
}

int TFrm_BayernExport::ArtUeberwachung() const
{
    // QButtonGroup returns -1 while nothing is checked. FormClose saves that number and FormShow
    // also takes it as default, so an open choice survives closing and reopening.
    return FArtGroup->checkedId();
}

// Selects the button with this ID; an index without a button, such as -1 or a stray 7 from the
// settings file, clears the choice.
void TFrm_BayernExport::SetArtUeberwachung(int index)
{
    if (QAbstractButton* b = FArtGroup->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be switched off, so exclusivity is
    // suspended while both are cleared. It must be restored afterwards, or both kinds could be
    // checked together.
    FArtGroup->setExclusive(false);
    rbEigen->setChecked(false);
    rbBehoerdlich->setChecked(false);
    FArtGroup->setExclusive(true);
}

void TFrm_BayernExport::showEvent(QShowEvent* event)
{
    // Loads once per opening: repeated show events leave typed entries alone, while done() resets
    // the flag so that showing the same dialog again reloads them.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrm_BayernExport::FormShow()
{
    ledLaborName->clear();
    // Without a connection the list stays empty, but the saved entries below are still restored
    // and the dialog can be filled in.
    if (DM && DM->Connected()) {
        try {
            TBetterADODataSet* labs = DM->qryLabs;
            // Closing first makes Open() run the query again, so the list reflects the
            // laboratories as they are now.
            labs->Close();
            labs->Open();
            TField* lab = labs->FieldByName(QStringLiteral("Labor"));
            for (labs->First(); !labs->Eof(); labs->Next())
                ledLaborName->addItem(lab->AsString());
            labs->Close();
        } catch (const Exception& e) {
            // After an error the names read so far stay in the list, and the method goes on to
            // restore the saved entries.
            MessageDlg(e.Message(), mtError, {mbOK});
        }
    }
    const QString s = Section();
    // A key missing from the file yields the default given in its call: empty text, no kind of
    // monitoring, or an unchecked box.
    edRelationFile->SetFileName(fIni->ReadString(s, QStringLiteral("Zuordnungsdatei"), QString()));
    SetArtUeberwachung(fIni->ReadInteger(s, QStringLiteral("ArtÜberwachung"), -1));
    edAnlass->setText(fIni->ReadString(s, QStringLiteral("Anlass"), QString()));
    edNameBetreiber->setText(fIni->ReadString(s, QStringLiteral("Betreiber"), QString()));
    edAbsender->setText(fIni->ReadString(s, QStringLiteral("Absender"), QString()));
    edLabID->setText(fIni->ReadString(s, QStringLiteral("Labor-ID"), QString()));
    // Must come after the list is filled: the first item added to an empty box becomes the current
    // one and would replace the restored name.
    ledLaborName->setCurrentText(fIni->ReadString(s, QStringLiteral("Labor-Name"), QString()));
    edEmpfaenger->setText(fIni->ReadString(s, QStringLiteral("Empfänger"), QString()));
    chbxProbenOhneLabor->setChecked(fIni->ReadBool(s, QStringLiteral("ProbenOhneLabor"), false));
    edBetreff->setText(fIni->ReadString(s, QStringLiteral("Betreff"), QString()));
    edObjektart->setText(fIni->ReadString(s, QStringLiteral("Objektart"), QString()));
    edObjektBez->setText(fIni->ReadString(s, QStringLiteral("Objektbezeichnung"), QString()));
}

void TFrm_BayernExport::FormClose()
{
    const QString s = Section();
    // Empty entries are written too, so clearing a field also clears its saved value. The key
    // names must match those in FormShow exactly.
    fIni->WriteString(s, QStringLiteral("Zuordnungsdatei"), edRelationFile->FileName());
    fIni->WriteInteger(s, QStringLiteral("ArtÜberwachung"), ArtUeberwachung());
    fIni->WriteString(s, QStringLiteral("Anlass"), edAnlass->text());
    fIni->WriteString(s, QStringLiteral("Betreiber"), edNameBetreiber->text());
    fIni->WriteString(s, QStringLiteral("Absender"), edAbsender->text());
    fIni->WriteString(s, QStringLiteral("Labor-ID"), edLabID->text());
    fIni->WriteString(s, QStringLiteral("Labor-Name"), ledLaborName->currentText());
    fIni->WriteString(s, QStringLiteral("Empfänger"), edEmpfaenger->text());
    fIni->WriteBool(s, QStringLiteral("ProbenOhneLabor"), chbxProbenOhneLabor->isChecked());
    fIni->WriteString(s, QStringLiteral("Betreff"), edBetreff->text());
    fIni->WriteString(s, QStringLiteral("Objektart"), edObjektart->text());
    fIni->WriteString(s, QStringLiteral("Objektbezeichnung"), edObjektBez->text());
    // The writes above change the settings in memory; this call puts them on disk.
    GuardedCall([this] { fIni->UpdateFile(); });
}

void TFrm_BayernExport::done(int result)
{
    // A dialog that was never shown has not loaded its entries, and saving it would overwrite the
    // stored ones with blanks. Resetting the flag also keeps a second done() from saving again.
    if (FShown) {
        FShown = false;
        FormClose();
    }
    QDialog::done(result);
}

void TFrm_BayernExport::edOutputFileButtonClick()
{
    TFileRequest r;
    r.caption = QStringLiteral("Ausgabe-Datei");
    r.fileName = edOutputFile->text();
    r.filter = OutputFilter;
    r.filterIndex = 2;
    r.defaultExt = QStringLiteral("mng");
    // An empty answer means that no file was chosen, and the edit keeps its text.
    const QString chosen = Interaction().saveFileName(r);
    if (!chosen.isEmpty())
        edOutputFile->setText(chosen);
}

void TFrm_BayernExport::btnStartClick()
{
    TLfwBayernExportSettings settings;
    // Both file names are trimmed, so blanks alone count as no name. The header texts further down
    // are passed on exactly as typed.
    settings.OutputFile = edOutputFile->text().trimmed();
    settings.RelationFile = edRelationFile->FileName().trimmed();
    settings.Range.Start = ExportDateOfEdit(edStartRange);
    settings.Range.End = ExportDateOfEdit(edEndRange);
    settings.ExcludeLocked = chbxExclLocked->isChecked();
    // May be -1 when no kind is chosen; the value goes to CheckSettings unchanged.
    settings.Monitoring = ArtUeberwachung();
    settings.Anlass = edAnlass->text();
    settings.Betreiber = edNameBetreiber->text();
    settings.Absender = edAbsender->text();
    settings.LabID = edLabID->text();
    settings.LabName = ledLaborName->currentText();
    settings.Empfaenger = edEmpfaenger->text();
    settings.Betreff = edBetreff->text();
    settings.Objektart = edObjektart->text();
    settings.ObjektBez = edObjektBez->text();
    settings.SamplesWithoutLab = chbxProbenOhneLabor->isChecked();
    settings.Medium = cbxProbenMedium->currentIndex();

    // An empty text means that the export may go on. The entries are checked before the
    // connection, so a missing entry is reported even with no project open.
    const QString refusal = TLfwBayernExport::CheckSettings(settings);
    if (!refusal.isEmpty()) {
        MessageDlg(refusal, mtError, {mbOK});
        return;
    }
    // Has to stand before the exporter is built, since DM is dereferenced for the well table
    // below.
    if (!CheckProjectConnected())
        return;

    // Local to the click, so every start begins with an empty list of messages.
    TExportMessages messages;
    TProgressBarProgress progress(Progress);
    TLfwBayernExport exporter(DM, SampleImportExport, ExportDBFormat());
    const TLfwBayernExportResult result =
        exporter.Run(settings, SelectedExportWells(), DM->mtblWells, &messages, progress);
    Progress->setValue(0);
    // A written file gets no box of its own here. NoSamples is kept apart from the error states
    // because nothing went wrong in that case.
    switch (result.State) {
    case TLfwBayernExportResult::NoSamples:
        ShowNothingWritten(result.ErrorText);
        break;
    case TLfwBayernExportResult::Refused:
    case TLfwBayernExportResult::Failed:
        MessageDlg(result.ErrorText, mtError, {mbOK});
        break;
    case TLfwBayernExportResult::RelationsFailed:
        // A refused workbook was reported by the relation engine.
        if (!result.ErrorText.isEmpty())
            MessageDlg(result.ErrorText, mtError, {mbOK});
        break;
    case TLfwBayernExportResult::Written:
        break;
    }
    // Reached from every state, so problems with single wells or values are also shown after a run
    // that wrote its file.
    messages.Show(QStringLiteral("Export-Fehler"));
}

void OpenBayernExport(TfmAQXExportMain* owner)
{
    // The dialog and its settings object live for this call alone; the next opening reads the
    // settings file anew.
    TFrm_BayernExport dlg(owner);
    dlg.exec();
}
