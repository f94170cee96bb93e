/*
 * Collects the details for a NiWaDaB export, runs it for the selected wells and remembers the
 * entries between sessions. Two stores are used: the relation file and output folder live in the
 * user's registry, the other stored entries in NiWaDaB.ini. The constructor reads the registry
 * values, the first showEvent loads the INI values through FormShow, and done() writes both back
 * through FormClose. btnStartClick copies the fields into a settings object, has it checked and
 * reports the exporter's result. The dialog stays open after a run.
 */
#include "export/gui/frm_niwadab.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/niwadab/niwadabexport.h"
#include "lib/gui/filenameedit.h"
#include "lib/directories.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "lib/registryhelpers.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The constructor reads these registry values and FormClose writes them. Changing a name here
// leaves the paths that users have already stored unread.
const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");
const QString RegRelationFile = QStringLiteral("RAG_Zuordnungsdatei");
const QString RegOutputDir = QStringLiteral("OutputDir");

// The progress bar and the status line ("Lese Zuordnungsdatei").
} // namespace

TFrm_NiWaDaB::TFrm_NiWaDaB(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_NiWaDaB"));
    setWindowTitle(QStringLiteral("Export NiWaDaB-Format"));
    // Two columns, so the dialog fits a small screen: the files, the time
    // range, the defaults and the options on the left, the operator's details
    // on the right. Created in that order, which is the order of the Tab key.
    auto* left = new QVBoxLayout;
    left->addWidget(MakeRelationFileGroup(nullptr, this, edRelationFile, QStringLiteral("Datei auswählen")));
    left->addWidget(MakeEditButtonGroup(QStringLiteral("Ausgabe-Verzeichnis"), nullptr, "edOutputDir", this,
                                        edOutputDir, btnOutputDir));
    left->addWidget(MakeTimeRangeGroup(nullptr, this, edStartRange, edEndRange));

    auto* defaultsGroup =
        new QGroupBox(QStringLiteral("Standard-Angaben (falls Einträge bei Proben leer sind)"), this);
    auto* defaults = new QFormLayout(defaultsGroup);
    edLaborschluessel = MakeLimitedEdit("edLaborschluessel", 10, defaultsGroup);
    edProbenahmeVerfahren = MakeLimitedEdit("edProbenahmeVerfahren", 5, defaultsGroup);
    edProbenahmeAnlass = MakeLimitedEdit("edProbenahmeAnlass", 2, defaultsGroup);
    defaults->addRow(QStringLiteral("Labor-Schlüssel"), edLaborschluessel);
    defaults->addRow(QStringLiteral("Probenahme-Verfahren"), edProbenahmeVerfahren);
    defaults->addRow(QStringLiteral("Probenahme-Anlass"), edProbenahmeAnlass);
    left->addWidget(defaultsGroup);

    chbxExclLocked = new QCheckBox(QStringLiteral("Ohne gesperrte Analysen"), this);
    chbxExclLocked->setObjectName(QStringLiteral("chbxExclLocked"));
    // This box is not among the stored entries, so a new dialog starts with locked analyses
    // excluded, whatever was chosen last time.
    chbxExclLocked->setChecked(true);
    left->addWidget(chbxExclLocked);
    // Its state comes from the INI file in FormShow, so no default is set here.
    chbxExportFehlende = new QCheckBox(QStringLiteral("Auch Proben mit fehlenden Einträgen exportieren"), this);
    chbxExportFehlende->setObjectName(QStringLiteral("chbxExportFehlende"));
    left->addWidget(chbxExportFehlende);
    left->addStretch(1);

    auto* exportGroup = new QGroupBox(QStringLiteral("Angaben zum Export"), this);
    auto* form = new QFormLayout(exportGroup);
    edAuftraggeberKrz = MakeLimitedEdit("edAuftraggeberKrz", 10, exportGroup);
    edBetreiberTVA = MakeLimitedEdit("edBetreiberTVA", 50, exportGroup);
    edBetreiberStrasse = MakeLimitedEdit("edBetreiberStrasse", 50, exportGroup);
    edBetreiberPLZ = MakeLimitedEdit("edBetreiberPLZ", 5, exportGroup);
    edBetreiberOrt = MakeLimitedEdit("edBetreiberOrt", 70, exportGroup);
    edBetreiberTel = MakeLimitedEdit("edBetreiberTel", 20, exportGroup);
    edBetreiberFaxnr = MakeLimitedEdit("edBetreiberFaxnr", 20, exportGroup);
    edBetreiberEMail = MakeLimitedEdit("edBetreiberEMail", 100, exportGroup);
    edVersorgungsgebietID = MakeLimitedEdit("edVersorgungsgebietID", 15, exportGroup);
    edLandkreis = MakeLimitedEdit("edLandkreis", 6, exportGroup);
    form->addRow(QStringLiteral("Kürzel Auftraggeber"), edAuftraggeberKrz);
    form->addRow(QStringLiteral("Betreiber der Trinkwasserversorgungsanlage"), edBetreiberTVA);
    form->addRow(QStringLiteral("Straße und Hausnr. des Betreibers"), edBetreiberStrasse);
    form->addRow(QStringLiteral("PLZ"), edBetreiberPLZ);
    form->addRow(QStringLiteral("Ort"), edBetreiberOrt);
    form->addRow(QStringLiteral("Telefonnr. des Betreibers"), edBetreiberTel);
    form->addRow(QStringLiteral("Faxnr. des Betreibers"), edBetreiberFaxnr);
    form->addRow(QStringLiteral("E-Mail-Adresse des Betreibers"), edBetreiberEMail);
    form->addRow(QStringLiteral("Versorgungsgebiets-ID"), edVersorgungsgebietID);
    form->addRow(QStringLiteral("zuständiger Landkreis/Stadt"), edLandkreis);
    // The details are names and addresses: each field shows a good part of one.
    for (QLineEdit* edit : exportGroup->findChildren<QLineEdit*>())
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 20);
    auto* right = new QVBoxLayout;
    right->addWidget(exportGroup);
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(MakeStartCloseButtons(QStringLiteral("Start"), "btnStart", QStringLiteral("Schließen"), "btnClose",
                                          this, btnStart, btnClose));
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    main->addWidget(lblMsg);
    Progress = MakeExportProgressBar("Progress", this);
    main->addWidget(Progress);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_NiWaDaB::btnStartClick);
    // QDialog::accept ends in the overridden done(), so closing with this button also stores the
    // entries.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOutputDir, &QToolButton::clicked, this, &TFrm_NiWaDaB::edOutputDirButtonClick);

    // FormCreate
    lblMsg->clear();
    // FormShow and FormClose use fIni without a null check, so it has to be created before the
    // dialog can be shown.
    fIni = std::make_unique<TMemIniFile>(SettingsFileName());
    edRelationFile->SetFileName(ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile));
    // Without a stored folder the files go to the user's documents, a place
    // the user may write to.
    QString dir = ReadRegString(HKEY_CURRENT_USER, RegistryKey, RegOutputDir);
    if (dir.isEmpty())
        dir = DocumentsFolder();
    // FormClose stores this text like a chosen one. If the dialog is first opened without a stored
    // folder and closed unchanged, the documents folder is in the registry from then on.
    edOutputDir->setText(dir);
}

// Defined here, where inifile.h has made TMemIniFile a complete type, which destroying the object
// held by fIni needs.
TFrm_NiWaDaB::~TFrm_NiWaDaB() = default;

QString TFrm_NiWaDaB::SettingsFileName()
{
    return FindFileIgnoringCase(AdminDirectory(), QStringLiteral("NiWaDaB.ini"));
}

void TFrm_NiWaDaB::showEvent(QShowEvent* event)
{
    // Loads the entries only at the first show after construction or after done(). Otherwise
    // restoring a minimised window would replace typed entries with the stored ones. The fields
    // are filled before the base class handles the event.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrm_NiWaDaB::FormShow()
{
    // Each new opening starts without the mark of earlier runs, so the relation file counts as not
    // yet handled.
    FRelationDone = false;
    // FormClose uses the same section and the same key names. A key changed in only one of the two
    // methods would no longer bring its field back.
    const QString s = Section();
    edAuftraggeberKrz->setText(fIni->ReadString(s, QStringLiteral("AuftraggeberKuerzel"), QString()));
    edBetreiberTVA->setText(fIni->ReadString(s, QStringLiteral("Betreiber"), QString()));
    edBetreiberStrasse->setText(fIni->ReadString(s, QStringLiteral("BetreiberStrasse"), QString()));
    edBetreiberPLZ->setText(fIni->ReadString(s, QStringLiteral("BetreiberPLZ"), QString()));
    edBetreiberOrt->setText(fIni->ReadString(s, QStringLiteral("BetreiberOrt"), QString()));
    edBetreiberTel->setText(fIni->ReadString(s, QStringLiteral("BetreiberTelefon"), QString()));
    edBetreiberFaxnr->setText(fIni->ReadString(s, QStringLiteral("BetreiberFax"), QString()));
    edBetreiberEMail->setText(fIni->ReadString(s, QStringLiteral("BetreiberEMail"), QString()));
    edVersorgungsgebietID->setText(fIni->ReadString(s, QStringLiteral("VersorgungsgebietID"), QString()));
    // The spelling of this key is part of the file format. FormClose writes exactly the same text,
    // and existing INI files hold their value under it.
    edLaborschluessel->setText(fIni->ReadString(s, QStringLiteral("Loborschluessel"), QString()));
    edLandkreis->setText(fIni->ReadString(s, QStringLiteral("Landkreis"), QString()));
    // Without a stored entry the box stays cleared, so exporting incomplete samples has to be
    // chosen.
    chbxExportFehlende->setChecked(fIni->ReadBool(s, QStringLiteral("ProbenOhneEintrag"), false));
    edProbenahmeVerfahren->setText(fIni->ReadString(s, QStringLiteral("ProbenahmeVerfahren"), QString()));
    edProbenahmeAnlass->setText(fIni->ReadString(s, QStringLiteral("ProbenahmeAnlass"), QString()));
}

// Runs through done() however the dialog is closed, so entries are kept after a cancel and without
// any export.
void TFrm_NiWaDaB::FormClose()
{
    // An empty path is not written and the previous registry value remains. A user who clears the
    // field and closes the dialog finds the old path again next time.
    if (!edRelationFile->FileName().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegRelationFile, edRelationFile->FileName());
    if (!edOutputDir->text().isEmpty())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey, RegOutputDir, edOutputDir->text());
    const QString s = Section();
    // Unlike the two paths, these texts are written even when empty, so a cleared field stays
    // cleared at the next opening.
    fIni->WriteString(s, QStringLiteral("AuftraggeberKuerzel"), edAuftraggeberKrz->text());
    fIni->WriteString(s, QStringLiteral("Betreiber"), edBetreiberTVA->text());
    fIni->WriteString(s, QStringLiteral("BetreiberStrasse"), edBetreiberStrasse->text());
    fIni->WriteString(s, QStringLiteral("BetreiberPLZ"), edBetreiberPLZ->text());
    fIni->WriteString(s, QStringLiteral("BetreiberOrt"), edBetreiberOrt->text());
    fIni->WriteString(s, QStringLiteral("BetreiberTelefon"), edBetreiberTel->text());
    fIni->WriteString(s, QStringLiteral("BetreiberFax"), edBetreiberFaxnr->text());
    fIni->WriteString(s, QStringLiteral("BetreiberEMail"), edBetreiberEMail->text());
    fIni->WriteString(s, QStringLiteral("VersorgungsgebietID"), edVersorgungsgebietID->text());
    fIni->WriteString(s, QStringLiteral("Loborschluessel"), edLaborschluessel->text());
    fIni->WriteString(s, QStringLiteral("Landkreis"), edLandkreis->text());
    fIni->WriteBool(s, QStringLiteral("ProbenOhneEintrag"), chbxExportFehlende->isChecked());
    fIni->WriteString(s, QStringLiteral("ProbenahmeVerfahren"), edProbenahmeVerfahren->text());
    fIni->WriteString(s, QStringLiteral("ProbenahmeAnlass"), edProbenahmeAnlass->text());
    // The values set above are brought to the file in this one step, so it must stay after the
    // last of them.
    GuardedCall([this] { fIni->UpdateFile(); });
}

void TFrm_NiWaDaB::done(int result)
{
    // accept(), reject(), Escape and the window's close button all arrive here. A dialog that was
    // never shown must not store anything: its fields were not loaded from the INI file, and their
    // empty texts would overwrite the stored details.
    if (FShown) {
        // Cleared before storing, so a second call does not write again and a later show loads the
        // entries afresh.
        FShown = false;
        FormClose();
    }
    QDialog::done(result);
}

void TFrm_NiWaDaB::edOutputDirButtonClick()
{
    const QString chosen = Interaction().selectDirectory(QStringLiteral("Ausgabe-Verzeichnis wählen"), edOutputDir->text());
    // An empty answer means no folder was chosen; the present one is then kept.
    if (!chosen.isEmpty())
        edOutputDir->setText(chosen);
}

void TFrm_NiWaDaB::btnStartClick()
{
    TNiWaDaBExportSettings settings;
    // The two paths are trimmed, since a stray blank would name a different file or folder. The
    // texts further down are taken as typed.
    settings.RelationFile = edRelationFile->FileName().trimmed();
    settings.OutputDir = edOutputDir->text().trimmed();
    settings.Range.Start = ExportDateOfEdit(edStartRange);
    settings.Range.End = ExportDateOfEdit(edEndRange);
    settings.AuftraggeberKrz = edAuftraggeberKrz->text();
    settings.BetreiberTVA = edBetreiberTVA->text();
    settings.BetreiberStrasse = edBetreiberStrasse->text();
    settings.BetreiberPLZ = edBetreiberPLZ->text();
    settings.BetreiberOrt = edBetreiberOrt->text();
    settings.BetreiberTel = edBetreiberTel->text();
    settings.BetreiberFax = edBetreiberFaxnr->text();
    settings.BetreiberEMail = edBetreiberEMail->text();
    settings.VersorgungsgebietID = edVersorgungsgebietID->text();
    settings.Landkreis = edLandkreis->text();
    settings.Laborschluessel = edLaborschluessel->text();
    settings.ProbenahmeVerfahren = edProbenahmeVerfahren->text();
    settings.ProbenahmeAnlass = edProbenahmeAnlass->text();
    settings.ExcludeLocked = chbxExclLocked->isChecked();
    settings.ExportMissing = chbxExportFehlende->isChecked();

    // The entries are checked before the connection, so a wrong entry is reported even when no
    // project is open.
    const QString refusal = TNiWaDaBExport::CheckSettings(settings);
    if (!refusal.isEmpty()) {
        MessageDlg(refusal, mtError, {mbOK});
        return;
    }
    if (!CheckProjectConnected())
        return;

    TExportMessages messages;
    // The run shows its status text in lblMsg, which is why the label is cleared together with the
    // bar afterwards.
    TProgressBarProgress progress(Progress, lblMsg, false);
    TNiWaDaBExport exporter(DM, SampleImportExport, ExportDBFormat());
    // FRelationDone belongs to the dialog and not to this method, so its state carries over from
    // one start to the next until FormShow resets it.
    const TNiWaDaBExportResult result =
        exporter.Run(settings, SelectedExportWells(), DM->mtblWells, &messages, progress, FRelationDone);
    Progress->setValue(0);
    lblMsg->clear();
    // Each state leads to at most one box, and none of them closes the dialog, so the user can
    // correct an entry and start again.
    switch (result.State) {
    case TNiWaDaBExportResult::Written:
        // Reported only once the file is saved.
        MessageDlg(TNiWaDaBExport::DoneText(result.FileName), mtInformation, {mbOK});
        break;
    case TNiWaDaBExportResult::NoSamples:
        ShowNothingWritten(result.ErrorText);
        break;
    // Both states share one error box; the text from the exporter tells them apart.
    case TNiWaDaBExportResult::Refused:
    case TNiWaDaBExportResult::Failed:
        MessageDlg(result.ErrorText, mtError, {mbOK});
        break;
    case TNiWaDaBExportResult::RelationsFailed:
        // A refused workbook was reported by the relation engine.
        if (!result.ErrorText.isEmpty())
            MessageDlg(result.ErrorText, mtError, {mbOK});
        break;
    }
    // Called after the result box and for every state, so messages collected during a successful
    // run are passed on too.
    messages.Show(QStringLiteral("Export-Fehler"));
}

void OpenNiWaDaBExport(TfmAQXExportMain* owner)
{
    // The dialog lives only for this call. Its entries are stored by done() before exec() returns,
    // so nothing has to be read from it afterwards.
    TFrm_NiWaDaB dlg(owner);
    dlg.exec();
}
