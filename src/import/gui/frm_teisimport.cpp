/*
 * Builds the TEIS 2 import dialog in code and turns its state into one import run. The constructor
 * creates the widgets, and Settings() reads them back as a plain record. A click on Start checks
 * that record, then calls ImportTeis2File through GuardedCall, which passes the data module, the
 * relations and the message list to TTeis2Import::Run. The state of the result decides which box
 * the user sees.
 */
#include "import/gui/frm_teisimport.h"

#include "app/datamodule.h"
#include "import/common/updatesamplefield.h"
#include "lib/gui/filenameedit.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/gui/radiogroup.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"
#include "relation/sampleimportexport.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {


// The new field comes back through edit, a reference to the caller's pointer. Qt's parent chain
// owns both widgets: the field belongs to the box and the box to parent, so nobody deletes them by
// hand. The caption serves twice, as title of the box and of the file dialog.
QGroupBox* makeFileGroup(const char* name, const QString& caption, const QString& filter, QWidget* parent,
                         TFilenameEdit*& edit)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    edit = new TFilenameEdit(box);
    edit->SetFilter(filter);
    edit->SetDialogTitle(caption);
    (new QVBoxLayout(box))->addWidget(edit);
    return box;
}

} // namespace

TFrm_TeisImport::TFrm_TeisImport(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_TeisImport"));
    setWindowTitle(TTeis2Import::Caption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* main = new QVBoxLayout(this);

    // The order of the captions matters: t2wRelationFile indexes rbtnGWMS and is also compared
    // with the checked id in btnStartClick, so captions and constants have to be moved together.
    // The same holds for rgrpParam and t2pRelationFile.
    rgrpGWMS = MakeRadioGroup("rgrpGWMS", QStringLiteral("TEIS-Messstellenbezeichnung ist in Aquenta"),
                              {QStringLiteral("1. Messstellen-Nr"), QStringLiteral("2. Messstellen-Nr."),
                               QStringLiteral("Messstellen-Bezeichnung"), QStringLiteral("Zuordnungsdatei verwenden")},
                              this, rgrpGWMSGroup, rbtnGWMS);
    main->addWidget(rgrpGWMS);
    rgrpParam = MakeRadioGroup("rgrpParam", QStringLiteral("TEIS-Parameterbezeichnung ist in Aquenta"),
                               {QStringLiteral("Parameter-Kürzel"), QStringLiteral("1. Externer Schlüssel"),
                                QStringLiteral("2. Externer Schlüssel"), QStringLiteral("Zuordnungsdatei verwenden")},
                               this, rgrpParamGroup, rbtnParam);
    main->addWidget(rgrpParam);
    // Both start on the relation workbook.
    rbtnGWMS[t2wRelationFile]->setChecked(true);
    rbtnParam[t2pRelationFile]->setChecked(true);
    grbxImportFile = makeFileGroup("grbxImportFile", QStringLiteral("Import-Datei"),
                                   QStringLiteral("TEIS2-Dateien|*.dat|Alle Dateien|*.*"), this, edImportFile);
    main->addWidget(grbxImportFile);
    grbxRelationFile = makeFileGroup("grbxRelationFile", QStringLiteral("Zuordnungsdatei"),
                                     QStringLiteral("Excel-Dateien|*.xls;*.xlsx"), this, edRelationFile);
    main->addWidget(grbxRelationFile);

    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    main->addLayout(buttons);
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextVisible(false);
    main->addWidget(Progress);
    FProgress = std::make_unique<TProgressBarProgress>(Progress);
    setMinimumWidth(480);

    connect(edRelationFile, &TFilenameEdit::AfterDialog, this, &TFrm_TeisImport::edRelationFileAfterDialog);
    connect(btnStart, &QPushButton::clicked, this, &TFrm_TeisImport::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because the header only forward-declares TProgressBarProgress, and unique_ptr needs
// the complete type to delete it.
TFrm_TeisImport::~TFrm_TeisImport() = default;

TTeis2ImportSettings TFrm_TeisImport::Settings() const
{
    TTeis2ImportSettings s;
    s.FileName = edImportFile->FileName();
    s.RelationFile = edRelationFile->FileName();
    // checkedId is -1 for a group without a checked button; the constructor checks one in each
    // group, so both kinds are set from the start.
    s.WellKind = rgrpGWMSGroup->checkedId();
    s.ParamKind = rgrpParamGroup->checkedId();
    return s;
}

void TFrm_TeisImport::edRelationFileAfterDialog(bool confirmed)
{
    // A cancelled file dialog leaves both choices alone. A confirmed one switches wells and
    // parameters to the workbook together; the user can set either back afterwards.
    if (!confirmed)
        return;
    rbtnGWMS[t2wRelationFile]->setChecked(true);
    rbtnParam[t2pRelationFile]->setChecked(true);
}

void TFrm_TeisImport::btnStartClick()
{
    const TTeis2ImportSettings s = Settings();
    if (s.FileName.isEmpty()) {
        MessageDlg(QStringLiteral("Keine Import-Datei ausgewählt"), mtError, {mbOK});
        return;
    }
    // The workbook is required as soon as one of the two keys is looked up in it: wells by number
    // and parameters by workbook with an empty path stop here, while neither by workbook passes.
    if ((s.WellKind == t2wRelationFile || s.ParamKind == t2pRelationFile) && s.RelationFile.isEmpty()) {
        MessageDlg(QStringLiteral("Keine Zuordnungsdatei ausgewählt"), mtError, {mbOK});
        return;
    }
    GuardedCall([this] { ImportTeis2File(); });
    Progress->setValue(0);
}

void TFrm_TeisImport::ImportTeis2File()
{
    if (!DM || !SampleImportExport)
        throw Exception(QStringLiteral("Es ist keine Projektdatenbank verbunden"));
    FLastResult = TTeis2Import::Run(Settings(), *DM, *SampleImportExport, FMsg, *FProgress);
    switch (FLastResult.State) {
    case TTeis2ImportResult::NoFile:
    case TTeis2ImportResult::NoRelationFile:
    case TTeis2ImportResult::RelationsFailed:
        return;
    case TTeis2ImportResult::Busy:
        MessageDlg(QStringLiteral("Es läuft bereits ein Import"), mtError, {mbOK});
        return;
    case TTeis2ImportResult::Done:
        break;
    }
    // A sample column the project lacks is no error of the file: the closing
    // box names it.
    const QStringList& lines = FMsg.Lines();
    // all_of is true for an empty list, so a run without messages ends with a plain "Fertig". Two
    // column hints give "Fertig", a blank line and both hints; one other message among them sends
    // all lines to the error list instead.
    if (std::all_of(lines.begin(), lines.end(), IsMissingSampleColumnHint))
        MessageDlg(lines.isEmpty() ? QStringLiteral("Fertig")
                                   : QStringLiteral("Fertig\n\n") + lines.join(QLatin1Char('\n')),
                   mtInformation, {mbOK});
    else
        Interaction().showMessageList(QStringLiteral("Import-Fehler"), lines);
}
