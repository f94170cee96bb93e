#include "export/gui/frm_lanu_sh_exp.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportprogressbar.h"
#include "export/lanu/lanuexport.h"
#include "lib/integerlist.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The value a date edit holds while it shows no date.
QDate emptyDate()
{
    return QDate(1899, 12, 30);
}

QDateEdit* makeDateEdit(const char* name, QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(emptyDate());
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(emptyDate());
    return e;
}

} // namespace

TFrm_LANU_SH_Exp::TFrm_LANU_SH_Exp(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_LANU_SH_Exp"));
    setWindowTitle(QStringLiteral("Export von Grundwasseranalysen im Format LANU Schleswig-Holstein"));
    auto* main = new QVBoxLayout(this);

    auto* grpFile = new QGroupBox(QStringLiteral("Ausgabe-Datei"), this);
    edOutputFile = new QLineEdit(grpFile);
    edOutputFile->setObjectName(QStringLiteral("edOutputFile"));
    btnOutputFile = new QToolButton(grpFile);
    btnOutputFile->setText(QStringLiteral("..."));
    auto* lf = new QHBoxLayout(grpFile);
    lf->addWidget(edOutputFile, 1);
    lf->addWidget(btnOutputFile);
    main->addWidget(grpFile);

    auto* grpRange = new QGroupBox(QStringLiteral("Zeitbereich"), this);
    edStartRange = makeDateEdit("edStartRange", grpRange);
    edEndRange = makeDateEdit("edEndRange", grpRange);
    auto* lr = new QGridLayout(grpRange);
    lr->addWidget(new QLabel(QStringLiteral("Anfang"), grpRange), 0, 0);
    lr->addWidget(edStartRange, 0, 1);
    lr->addWidget(new QLabel(QStringLiteral("Ende"), grpRange), 1, 0);
    lr->addWidget(edEndRange, 1, 1);
    main->addWidget(grpRange);

    chbxExclLocked = new QCheckBox(QStringLiteral("Ohne gesperrte Analysen"), this);
    chbxExclLocked->setObjectName(QStringLiteral("chbxExclLocked"));
    chbxExclLocked->setChecked(true);
    main->addWidget(chbxExclLocked);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 0);
    Progress->setValue(0);
    Progress->setRange(0, 100);
    main->addWidget(Progress);

    auto* buttons = new QHBoxLayout;
    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    main->addLayout(buttons);

    connect(btnStart, &QPushButton::clicked, this, &TFrm_LANU_SH_Exp::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrm_LANU_SH_Exp::btnCloseClick);
    connect(btnOutputFile, &QToolButton::clicked, this, &TFrm_LANU_SH_Exp::edOutputFileButtonClick);
}

TFrm_LANU_SH_Exp::~TFrm_LANU_SH_Exp() = default;

TDateTime TFrm_LANU_SH_Exp::DateOfEdit(const QDateEdit* edit)
{
    const QDate d = edit->date();
    if (!d.isValid() || d <= emptyDate())
        return 0;
    return FromQDate(d);
}

void TFrm_LANU_SH_Exp::SetDateOfEdit(QDateEdit* edit, const QDate& date)
{
    edit->setDate(date.isValid() ? date : emptyDate());
}

void TFrm_LANU_SH_Exp::edOutputFileButtonClick()
{
    TFileRequest r;
    r.caption = QStringLiteral("Datei auswählen");
    r.fileName = edOutputFile->text();
    r.filter = QStringLiteral("Text-Dateien|*.txt");
    r.defaultExt = QStringLiteral("txt");
    const QString chosen = Interaction().saveFileName(r);
    if (!chosen.isEmpty())
        edOutputFile->setText(chosen);
}

void TFrm_LANU_SH_Exp::btnCloseClick()
{
    accept();
}

void TFrm_LANU_SH_Exp::btnStartClick()
{
    TLanuExportSettings settings;
    settings.OutputFile = edOutputFile->text().trimmed();
    if (settings.OutputFile.isEmpty()) {
        MessageDlg(TLanuExport::NoOutputFileText(), mtError, {mbOK});
        return;
    }
    settings.Range.Start = DateOfEdit(edStartRange);
    settings.Range.End = DateOfEdit(edEndRange);
    const QString rangeProblem = settings.Range.Check();
    if (!rangeProblem.isEmpty()) {
        MessageDlg(rangeProblem, mtError, {mbOK});
        return;
    }
    settings.ExcludeLocked = chbxExclLocked->isChecked();
    settings.WellExportField = FWellExportField.isEmpty() ? QStringLiteral("KennNr") : FWellExportField;

    if (!DM || !DM->Connected()) {
        MessageDlg(QStringLiteral("Es ist keine Projektdatenbank verbunden."), mtError, {mbOK});
        return;
    }
    TIntegerList none;
    const TIntegerList& wells = SelectedWellIDs ? *SelectedWellIDs : none;

    TExportMessages messages;
    TProgressBarProgress progress(Progress);
    TLanuExport exporter(DM->conAQX, ExportDBFormat());
    const TLanuExportResult result = exporter.Run(settings, wells, DM->mtblWells, &messages, progress);
    Progress->setValue(0);
    messages.Show(QStringLiteral("Export-Meldungen"));
    if (!result.Written) {
        MessageDlg(result.ErrorText, mtError, {mbOK});
        return;
    }
    accept();
}
