/*
 * Runs TDeponieNRWExport for the selected wells, either for water levels or for weather data,
 * whose five quantities the user assigns to parameters of the database. A parameter travels as its
 * integer ID from the query into the item data of the boxes, from there into the export settings
 * and the settings file, with 0 for no choice. The boxes are handled in loops over arrays that run
 * parallel to ParamEdits. The settings file is opened by the constructor and released at the first
 * close, so each dialog object loads and saves once.
 */
#include "export/gui/frm_deponienrw.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/deponienrw/deponienrwexport.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "lib/directories.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("DeponieNRW");

// Name becomes the object name, Label the text of the form row and Key the entry in the settings
// file. Name and Key are read as Latin-1 but Label as UTF-8, so umlauts belong in Label alone.
struct TParamEdit {
    const char* Name;
    const char* Label;
    const char* Key;
};
// The order is binding: the edits arrays in the constructor, FormShow and FormClose list their
// boxes in the same sequence, and index i must mean the same quantity in all of them.
const TParamEdit ParamEdits[] = {
    {"ledVerdunstung", "Verdunstung", "Verdunstung"},
    {"ledTemp1", "Temperatur 1", "Temperatur1"},
    {"ledTemp2", "Temperatur 2", "Temperatur2"},
    {"ledFeuchte1", "Luftfeuchtigkeit 1", "Luftfeuchtigkeit1"},
    {"ledFeuchte2", "Luftfeuchtigkeit 2", "Luftfeuchtigkeit2"},
};

} // namespace

TFrm_DeponieNRW::TFrm_DeponieNRW(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_DeponieNRW"));
    setWindowTitle(QStringLiteral("Export für Deponieselbstüberwachungsverordnung NRW"));
    auto* main = new QVBoxLayout(this);

    grbxParam = new QGroupBox(QStringLiteral("Parameterzuordnung"), this);
    grbxParam->setObjectName(QStringLiteral("grbxParam"));
    auto* form = new QFormLayout(grbxParam);
    // Holds the addresses of the members so that the loop can store each new box in its own
    // pointer. The loop runs over ParamEdits, so a row added there needs an entry here as well, or
    // the access goes past the end.
    QComboBox** edits[] = {&ledVerdunstung, &ledTemp1, &ledTemp2, &ledFeuchte1, &ledFeuchte2};
    for (size_t i = 0; i < std::size(ParamEdits); ++i) {
        auto* edit = new QComboBox(grbxParam);
        edit->setObjectName(QLatin1String(ParamEdits[i].Name));
        form->addRow(QString::fromUtf8(ParamEdits[i].Label), edit);
        *edits[i] = edit;
    }
    main->addWidget(grbxParam);

    rgrpDataType = new QGroupBox(QStringLiteral("Zu exportierende Daten"), this);
    rgrpDataType->setObjectName(QStringLiteral("rgrpDataType"));
    rbLevels = new QRadioButton(QStringLiteral("Wasserstände"), rgrpDataType);
    rbLevels->setObjectName(QStringLiteral("rbLevels"));
    rbWeather = new QRadioButton(QStringLiteral("meteorologische Daten"), rgrpDataType);
    rbWeather->setObjectName(QStringLiteral("rbWeather"));
    // Radio buttons with the same parent exclude each other, so with this preset exactly one kind
    // of data is chosen from the start.
    rbLevels->setChecked(true);
    auto* radios = new QVBoxLayout(rgrpDataType);
    radios->addWidget(rbLevels);
    radios->addWidget(rbWeather);
    main->addWidget(rgrpDataType);

    grbxTimeRange = MakeTimeRangeGroup("grbxTimeRange", this, edStartRange, edEndRange);
    main->addWidget(grbxTimeRange);
    grbxOutputDir = MakeEditButtonGroup(QStringLiteral("Ausgabe-Datei"), "grbxOutputDir", "edOutputFile", this,
                                        edOutputFile, btnOutputFile);
    main->addWidget(grbxOutputDir);
    Progress = MakeExportProgressBar("Progress", this);
    main->addWidget(Progress);
    main->addLayout(MakeStartCloseButtons(QStringLiteral("Start"), "btnStart", QStringLiteral("Schließen"), "btnClose",
                                          this, btnStart, btnClose));
    setMinimumWidth(420);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_DeponieNRW::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOutputFile, &QToolButton::clicked, this, &TFrm_DeponieNRW::edOutputFileButtonClick);

    // FormCreate
    FIni = std::make_unique<TMemIniFile>(SettingsFileName());
}

TFrm_DeponieNRW::~TFrm_DeponieNRW() = default;

QString TFrm_DeponieNRW::SettingsFileName()
{
    return AdminDirectory() + QStringLiteral("/Orvilex_Modules.ini");
}

// Needs a filled box. With item data 0, 12 and 15, ID 15 selects index 2; ID 99 is not found,
// findData gives -1, and the empty entry at index 0 is selected. Zero and negative IDs go there
// without a search.
void TFrm_DeponieNRW::SetLookupValue(QComboBox* edit, int paramID)
{
    const int index = paramID > 0 ? edit->findData(paramID) : -1;
    edit->setCurrentIndex(index >= 0 ? index : 0);
}

int TFrm_DeponieNRW::LookupValue(const QComboBox* edit)
{
    // A box without a current item returns an invalid QVariant, which toInt() turns into 0, the
    // same value as the empty entry.
    return edit->currentData().toInt();
}

void TFrm_DeponieNRW::showEvent(QShowEvent* event)
{
    // The flag is never reset here, so later show events leave the boxes and the choices made in
    // them alone.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrm_DeponieNRW::FormShow()
{
    // The parameters to choose from; the first entry chooses none.
    QList<QPair<int, QString>> params;
    if (DM && DM->Connected()) {
        // The parameters are read once into a list that then fills all five boxes, which spares
        // four more passes through the query.
        GuardedCall([&params] {
            TBetterADODataSet* q = DM->_qryParams;
            // An open query is used as it stands. The loop begins with First() because the cursor
            // may be on any record by then.
            if (!q->Active())
                q->Open();
            for (q->First(); !q->Eof(); q->Next())
                params.append({q->FieldByName(QStringLiteral("ID"))->AsInteger(),
                               q->FieldByName(QStringLiteral("ParameterKuerzel"))->AsString()});
        });
    }
    QComboBox* edits[] = {ledVerdunstung, ledTemp1, ledTemp2, ledFeuchte1, ledFeuchte2};
    for (size_t i = 0; i < std::size(edits); ++i) {
        QComboBox* edit = edits[i];
        edit->clear();
        // This entry must stay first with data 0, because SetLookupValue falls back to index 0
        // when it finds no match.
        edit->addItem(QString(), 0);
        for (const auto& p : params)
            edit->addItem(p.second, p.first);
        // Comes after the items are added, since the stored ID is searched among them. A missing
        // key counts as 0 and selects the empty entry.
        SetLookupValue(edit, FIni ? FIni->ReadInteger(Section, QLatin1String(ParamEdits[i].Key), 0) : 0);
    }
}

void TFrm_DeponieNRW::FormClose()
{
    // FIni is null once the dialog has been closed, so a further done() saves nothing.
    if (!FIni)
        return;
    // An emptied edit clears its setting.
    GuardedCall([this] {
        const QComboBox* edits[] = {ledVerdunstung, ledTemp1, ledTemp2, ledFeuchte1, ledFeuchte2};
        for (size_t i = 0; i < std::size(edits); ++i)
            FIni->WriteString(Section, QLatin1String(ParamEdits[i].Key), QString::number(LookupValue(edits[i])));
        // The five values are first changed in memory and then written to disk together.
        FIni->UpdateFile();
    });
    // Releasing the object marks the settings as saved for the check at the top.
    FIni.reset();
}

void TFrm_DeponieNRW::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFrm_DeponieNRW::edOutputFileButtonClick()
{
    ChooseSaveFileInto(edOutputFile, QStringLiteral("Ausgabe-Datei"),
                       QStringLiteral("Textdateien|*.txt|Alle Dateien|*.*"), QStringLiteral("txt"));
}

void TFrm_DeponieNRW::btnStartClick()
{
    TDeponieNRWSettings settings;
    settings.OutputFile = edOutputFile->text().trimmed();
    settings.Start = ExportDateOfEdit(edStartRange);
    settings.End = ExportDateOfEdit(edEndRange);
    // Levels are the fallback: anything but a checked weather button exports them.
    settings.DataType = rbWeather->isChecked() ? ddtWeather : ddtLevels;
    settings.WellExportField = FWellExportField;
    // The five IDs are filled in for either kind of data; a quantity without a parameter goes in
    // as 0.
    settings.Params.Evaporation = LookupValue(ledVerdunstung);
    settings.Params.Temperature1 = LookupValue(ledTemp1);
    settings.Params.Temperature2 = LookupValue(ledTemp2);
    settings.Params.Humidity1 = LookupValue(ledFeuchte1);
    settings.Params.Humidity2 = LookupValue(ledFeuchte2);
    // The check comes before the connection test and the well selection, so a refused entry ends
    // the click without touching the database.
    const QString refusal = TDeponieNRWExport::CheckSettings(settings);
    if (!refusal.isEmpty()) {
        MessageDlg(refusal, mtError, {mbOK});
        return;
    }
    if (!CheckProjectConnected())
        return;
    const TIntegerList& wells = SelectedExportWells();

    TExportMessages messages;
    TProgressBarProgress progress(Progress);
    TDeponieNRWExport exporter(DM, ExportDBFormat());
    const TDeponieNRWResult result = exporter.Run(settings, wells, DM->mtblWells, &messages, progress);
    Progress->setValue(0);
    // Shown before the outcome is examined, so the messages also appear when the run found no data
    // or failed.
    messages.Show(QStringLiteral("Export-Meldungen"));
    // Tested before Written so that a run without data gets the notice for an empty result and not
    // an error box.
    if (result.NoData) {
        ShowNothingWritten(result.ErrorText);
        return;
    }
    if (!result.Written) {
        MessageDlg(result.ErrorText, mtError, {mbOK});
        return;
    }
    MessageDlg(TDeponieNRWExport::SavedText(settings.OutputFile), mtInformation, {mbOK});
}

void OpenDeponieNRWExport(TfmAQXExportMain* owner)
{
    TFrm_DeponieNRW dlg(owner);
    // Must precede exec(), because btnStartClick copies this field name into the settings while
    // the dialog is running.
    dlg.SetWellExportField(owner->GetWellFieldName());
    dlg.exec();
}
