#include "export/gui/frm_erftverband.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/erftverband/erftverbandexport.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/frm_lanu_sh_exp.h"
#include "lib/integerlist.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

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

QDateEdit* makeDateEdit(const char* name, QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(QDate(1899, 12, 30));
    e->setSpecialValueText(QStringLiteral(" "));
    TFrm_LANU_SH_Exp::SetDateOfEdit(e, QDate());
    return e;
}

// The progress bar of the dialog; the abort request is the dialog's flag,
// which a click on "Abbrechen" sets while pending events are processed.
class TErftverbandProgress final : public IProgress {
public:
    TErftverbandProgress(QProgressBar* bar, const TFrm_Erftverband* dialog) : FBar(bar), FDialog(dialog) {}
    void setMaximum(int maximum) override { FBar->setRange(0, maximum < 0 ? 0 : maximum); }
    void setPosition(int position) override { FBar->setValue(position); }
    int position() const override { return FBar->value(); }
    void step() override { FBar->setValue(FBar->value() + 1); }
    void setCaption(const QString&) override {}
    void setText(const QString&) override {}
    bool Aborted() const override { return FDialog->AbortRequested(); }
    void processMessages() override { Interaction().processMessages(); }

private:
    QProgressBar* FBar;
    const TFrm_Erftverband* FDialog;
};

QString identField(const QString& value)
{
    for (const char* f : {"KennNr", "KennNr2", "Bezeichnung"})
        if (value == QLatin1String(f))
            return value;
    return QStringLiteral("KennNr");
}

} // namespace

TFrm_Erftverband::TFrm_Erftverband(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Erftverband"));
    setWindowTitle(QStringLiteral("Export Erftverband"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* main = new QVBoxLayout(this);

    auto* grbxTimeRange = new QGroupBox(QStringLiteral("Zeitbereich"), this);
    grbxTimeRange->setObjectName(QStringLiteral("grbxTimeRange"));
    edStartRange = makeDateEdit("edStartRange", grbxTimeRange);
    edEndRange = makeDateEdit("edEndRange", grbxTimeRange);
    auto* lr = new QGridLayout(grbxTimeRange);
    lr->addWidget(new QLabel(QStringLiteral("Anfang"), grbxTimeRange), 0, 0);
    lr->addWidget(edStartRange, 0, 1);
    lr->addWidget(new QLabel(QStringLiteral("Ende"), grbxTimeRange), 1, 0);
    lr->addWidget(edEndRange, 1, 1);
    main->addWidget(grbxTimeRange);

    auto* grbxFilename = new QGroupBox(QStringLiteral("Ausgabe-Datei"), this);
    grbxFilename->setObjectName(QStringLiteral("grbxFilename"));
    edFilename = new QLineEdit(grbxFilename);
    edFilename->setObjectName(QStringLiteral("edFilename"));
    btnFilename = new QToolButton(grbxFilename);
    btnFilename->setText(QStringLiteral("..."));
    auto* lf = new QHBoxLayout(grbxFilename);
    lf->addWidget(edFilename, 1);
    lf->addWidget(btnFilename);
    main->addWidget(grbxFilename);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    main->addLayout(buttons);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 100);
    Progress->setValue(0);
    main->addWidget(Progress);
    setMinimumWidth(420);

    connect(Button1, &QPushButton::clicked, this, &TFrm_Erftverband::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrm_Erftverband::Button2Click);
    connect(btnFilename, &QToolButton::clicked, this, &TFrm_Erftverband::edFilenameButtonClick);
}

TFrm_Erftverband::~TFrm_Erftverband() = default;

void TFrm_Erftverband::edFilenameButtonClick()
{
    TFileRequest r;
    r.caption = QStringLiteral("Ausgabe-Datei");
    r.fileName = edFilename->text();
    r.filter = QStringLiteral("Alle Dateien (*.*)|*.*");
    const QString chosen = Interaction().saveFileName(r);
    if (!chosen.isEmpty())
        edFilename->setText(chosen);
}

void TFrm_Erftverband::Button2Click()
{
    reject();
}

void TFrm_Erftverband::reject()
{
    // Closing the window while an export runs stops it like "Abbrechen".
    fAbort = true;
    QDialog::reject();
}

void TFrm_Erftverband::Button1Click()
{
    TErftverbandExportSettings settings;
    settings.OutputFile = edFilename->text().trimmed();
    settings.Start = TFrm_LANU_SH_Exp::DateOfEdit(edStartRange);
    settings.End = TFrm_LANU_SH_Exp::DateOfEdit(edEndRange);
    settings.IdentFieldName = identField(fIdentFieldName);
    const QString refusal = TErftverbandExport::CheckSettings(settings);
    if (!refusal.isEmpty()) {
        MessageDlg(refusal, mtInformation, {mbOK});
        return;
    }
    if (!DM || !DM->Connected()) {
        MessageDlg(QStringLiteral("Es ist keine Projektdatenbank verbunden."), mtError, {mbOK});
        return;
    }
    TIntegerList none;
    const TIntegerList& wells = SelectedWellIDs ? *SelectedWellIDs : none;

    fAbort = false;
    TExportMessages messages;
    TErftverbandProgress progress(Progress, this);
    TErftverbandExport exporter(DM->_qryLevel, DM->_qryLevelAttrib, ExportDBFormat());
    // Pending events are processed after each well: no second start may run
    // on the same queries meanwhile.
    for (QWidget* w : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(edFilename),
                       static_cast<QWidget*>(btnFilename), static_cast<QWidget*>(edStartRange),
                       static_cast<QWidget*>(edEndRange)})
        w->setEnabled(false);
    const TErftverbandExportResult result = exporter.Run(settings, wells, DM->mtblWells, &messages, progress);
    for (QWidget* w : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(edFilename),
                       static_cast<QWidget*>(btnFilename), static_cast<QWidget*>(edStartRange),
                       static_cast<QWidget*>(edEndRange)})
        w->setEnabled(true);
    Progress->setValue(0);
    if (!result.Written) {
        // A database error or a file that could not be written: the dialog
        // stays open.
        messages.Show(QStringLiteral("Export-Fehler"));
        MessageDlg(TErftverbandExport::FailureText() + QStringLiteral("\r\n") + result.ErrorText, mtError, {mbOK});
        return;
    }
    messages.Show(QStringLiteral("Export-Fehler"));
    if (result.Success)
        MessageDlg(TErftverbandExport::SuccessText(), mtInformation, {mbOK});
    else
        MessageDlg(TErftverbandExport::FailureText(), mtError, {mbOK});
    if (result.Success)
        accept();
    else
        reject();
}

void OpenErftverbandExport(TfmAQXExportMain* owner)
{
    TFrm_Erftverband dlg(owner);
    dlg.SetIdentFieldName(owner->GetWellFieldName());
    dlg.exec();
}
