/*
 * Runs the UIS Düsseldorf import from a dialog and keeps its parameter assignment between
 * sessions. The constructor builds both pages and ends with FormCreate, which fills the combo
 * boxes from the parameter query and selects the IDs stored in the INI file. Start passes through
 * btnStartClick to RunUISImport, where Settings() collects folder, workbook and chosen IDs for
 * TUISDuesseldorfImport::Run. The destructor calls FormDestroy, which writes the selection back.
 * FOnSite, indexed by measurement kind, is the state these steps share.
 */
#include "import/gui/frm_uisddorfimport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "lib/gui/filenameedit.h"
#include "lib/directories.h"
#include "lib/gui/progressbarprogress.h"
#include "platform/ini/inifile.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TOnSiteRow {
    const char* name;
    const char* label;
    const char* key;
};

// Indexed by measurement kind, so the rows have to stay in the order of the os constants; a
// swapped pair would store one measurement's parameter under the other's key. Changing a key cuts
// the tie to the values users have already stored under it.
const TOnSiteRow OnSiteRows[osCount] = {
    {"edSAK436", "Spektr. Abs. Koeff. 436 nm", "SAK436"},
    {"edSAK588", "Spektr. Abs. Koeff. 588 nm", "SAK588"},
    {"edWT", "Wassertemperatur", "TWA"},
    {"edLT", "Lufttemperatur", "TLU"},
    {"edLF", "Leitf. ohne Temp. Komp.", "LFO"},
    {"edLF25", "Leitf. 25 °C", "LFM"},
    {"edPH", "pH-Wert", "pH"},
    {"edO2", "Sauerstoffgehalt", "O2"},
    {"edRedox", "Redox-Potential", "Redox"},
};

// setLayout moves the widgets managed by content under the new box, although they were created
// with the page as parent. The box therefore owns layout and widgets, and parent owns the box.
QGroupBox* groupWith(const char* name, const QString& caption, QLayout* content, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setLayout(content);
    return box;
}

} // namespace

// There is no range check: kind indexes the table directly and has to lie between 0 and osCount -
// 1.
QString TFrm_UISDdorfImport::IniKey(int kind)
{
    return QString::fromUtf8(OnSiteRows[kind].key);
}

TFrm_UISDdorfImport::TFrm_UISDdorfImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_UISDdorfImport"));
    setWindowTitle(TUISDuesseldorfImport::Caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    tsImport = new QWidget(PageControl);
    tsSettings = new QWidget(PageControl);
    PageControl->addTab(tsImport, QStringLiteral("Import"));
    PageControl->addTab(tsSettings, QStringLiteral("Einstellungen"));

    edDir = new QLineEdit(tsImport);
    btnDir = new QToolButton(tsImport);
    btnDir->setText(QStringLiteral("..."));
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(edDir, 1);
    dirRow->addWidget(btnDir);
    grbxImportDir = groupWith("grbxImportDir", QStringLiteral("Importverzeichnis"), dirRow, tsImport);
    edRelationFile = new TFilenameEdit(tsImport);
    edRelationFile->SetFilter(QStringLiteral("Excel-Dateien|*.xls;*.xlsx"));
    edRelationFile->SetDialogTitle(QStringLiteral("Zuordnungsdatei"));
    auto* relRow = new QVBoxLayout;
    relRow->addWidget(edRelationFile);
    grbxRelationFile = groupWith("grbxRelationFile", QStringLiteral("Zuordnungsdatei"), relRow, tsImport);
    btnStart = new QPushButton(QStringLiteral("Start"), tsImport);
    btnClose = new QPushButton(QStringLiteral("Schließen"), tsImport);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    auto* importPage = new QVBoxLayout(tsImport);
    importPage->addWidget(grbxImportDir);
    importPage->addWidget(grbxRelationFile);
    importPage->addStretch(1);
    importPage->addLayout(buttons);

    Label1 = new QLabel(QStringLiteral("Zuordnung Vor-Ort-Parameter"), tsSettings);
    QFont underlined = Label1->font();
    underlined.setUnderline(true);
    Label1->setFont(underlined);
    auto* form = new QFormLayout;
    // One combo box per table row, stored under its kind. The named members set after the loop are
    // second pointers to the same boxes, so a change through edPH is seen through FOnSite[osPH] as
    // well.
    for (int kind = 0; kind < osCount; ++kind) {
        auto* edit = new QComboBox(tsSettings);
        edit->setObjectName(QLatin1String(OnSiteRows[kind].name));
        FOnSite[size_t(kind)] = edit;
        form->addRow(QString::fromUtf8(OnSiteRows[kind].label), edit);
    }
    edSAK436 = FOnSite[osSAK436];
    edSAK588 = FOnSite[osSAK588];
    edWT = FOnSite[osWT];
    edLT = FOnSite[osLT];
    edLF = FOnSite[osLF];
    edLF25 = FOnSite[osLF25];
    edPH = FOnSite[osPH];
    edO2 = FOnSite[osO2];
    edRedox = FOnSite[osRedox];
    auto* settingsPage = new QVBoxLayout(tsSettings);
    settingsPage->addWidget(Label1);
    settingsPage->addLayout(form);
    settingsPage->addStretch(1);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    FProgress = std::make_unique<TProgressBarProgress>(ProgressBar);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl);
    main->addWidget(ProgressBar);
    setMinimumWidth(480);

    connect(btnDir, &QToolButton::clicked, this, &TFrm_UISDdorfImport::btnDirClick);
    connect(btnStart, &QPushButton::clicked, this, &TFrm_UISDdorfImport::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // This comes last because FormCreate fills the boxes in FOnSite and selects the import page,
    // which all have to exist by then.
    FormCreate();
}

TFrm_UISDdorfImport::~TFrm_UISDdorfImport()
{
    // The body of the destructor runs before Qt deletes the child widgets, so the combo boxes can
    // still be read for saving.
    FormDestroy();
}

// An ID of 0 or less, and an ID missing from the list, both select entry 0, the empty one. With
// entries 0, 7 and 12, the ID 12 selects index 2 and the ID 9 selects index 0.
void TFrm_UISDdorfImport::SetLookupValue(QComboBox* edit, int paramID)
{
    const int index = paramID > 0 ? edit->findData(paramID) : -1;
    edit->setCurrentIndex(index >= 0 ? index : 0);
}

// The item data holds the parameter ID. Without a current entry currentData is an invalid variant,
// which toInt turns into 0, the same value as for "none".
int TFrm_UISDdorfImport::LookupValue(const QComboBox* edit)
{
    return edit->currentData().toInt();
}

void TFrm_UISDdorfImport::FormCreate()
{
    // The parameters to choose from; the first entry chooses none.
    QList<QPair<int, QString>> params;
    if (DM && DM->_qryParams) {
        GuardedCall([&params] {
            TBetterADODataSet* q = DM->_qryParams;
            // The query belongs to the data module and may be open already; it is opened only when
            // needed and stays open. The rows are copied once into params, so each box is filled
            // without walking the query again.
            if (!q->Active())
                q->Open();
            for (q->First(); !q->Eof(); q->Next())
                params.append({q->FieldByName(QStringLiteral("ID"))->AsInteger(),
                               q->FieldByName(QStringLiteral("ParameterKuerzel"))->AsString()});
        });
    }
    FIni = std::make_unique<TMemIniFile>(AdminDirectory() + QLatin1Char('/') + IniFileName());
    for (int kind = 0; kind < osCount; ++kind) {
        QComboBox* edit = FOnSite[size_t(kind)];
        edit->clear();
        edit->addItem(QString(), 0);
        for (const auto& p : params)
            edit->addItem(p.second, p.first);
        // A missing key reads as an empty text, and toInt makes 0 of that as it does of any text
        // that is no number, so the box shows the empty entry. This has to follow the filling,
        // since findData searches the entries present.
        SetLookupValue(edit, FIni->ReadString(IniSection(), IniKey(kind), QString()).toInt());
    }
    PageControl->setCurrentWidget(tsImport);
}

// Without FIni there is nothing to save, which also makes a second call harmless: the first one
// ends by releasing it. "None" is written as an empty text, not as 0, and FormCreate reads both
// alike. TMemIniFile keeps changes in memory, so without UpdateFile nothing would reach the disk.
void TFrm_UISDdorfImport::FormDestroy()
{
    if (!FIni)
        return;
    GuardedCall([this] {
        for (int kind = 0; kind < osCount; ++kind) {
            const int id = LookupValue(FOnSite[size_t(kind)]);
            FIni->WriteString(IniSection(), IniKey(kind), id > 0 ? IntToStr(id) : QString());
        }
        FIni->UpdateFile();
    });
    FIni.reset();
}

void TFrm_UISDdorfImport::btnDirClick()
{
    // A cancelled selection comes back empty and leaves the folder typed or chosen before.
    const QString dir = Interaction().selectDirectory(QStringLiteral("Importverzeichnis"), edDir->text());
    if (!dir.isEmpty())
        edDir->setText(dir);
}

TUISImportSettings TFrm_UISDdorfImport::Settings() const
{
    TUISImportSettings s;
    s.Folder = edDir->text();
    s.RelationFile = edRelationFile->FileName();
    for (int kind = 0; kind < osCount; ++kind)
        s.OnSiteParams[size_t(kind)] = LookupValue(FOnSite[size_t(kind)]);
    return s;
}

void TFrm_UISDdorfImport::btnStartClick()
{
    // A text of blanks only counts as no folder.
    if (edDir->text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Kein Importverzeichnis gewählt"), mtError, {mbOK});
        return;
    }
    GuardedCall([this] { RunUISImport(); });
    ProgressBar->setValue(0);
}

void TFrm_UISDdorfImport::RunUISImport()
{
    // Both globals are dereferenced in the call below; the exception ends the attempt and passes
    // to GuardedCall in btnStartClick.
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    FLastResult = TUISDuesseldorfImport::Run(Settings(), *DM, *SampleImportExport, FMsg, *FProgress);
    switch (FLastResult.State) {
    case TUISImportResult::NoFolder:
        MessageDlg(QStringLiteral("Kein Importverzeichnis gewählt"), mtError, {mbOK});
        return;
    case TUISImportResult::FilesMissing:
        MessageDlg(Format(QStringLiteral("Das Verzeichnis \"%s\" enthält keine zu importierenden Dateien"),
                          {FLastResult.Folder}),
                   mtError, {mbOK});
        return;
    case TUISImportResult::NoRelationFile:
        MessageDlg(QStringLiteral("Keine Zuordnungsdatei gewählt"), mtError, {mbOK});
        return;
    case TUISImportResult::RelationsFailed:
        return;
    case TUISImportResult::Busy:
        MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    case TUISImportResult::Done:
        break;
    }
    // Only a finished run gets this far; the other states have returned above. A run that leaves
    // the list empty ends without a box.
    if (!FMsg.IsEmpty())
        Interaction().showMessageList(QStringLiteral("Import-Meldungen"), FMsg.Lines());
}
