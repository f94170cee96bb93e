/*
 * Exports groundwater analyses of the selected wells in the LANU Schleswig-Holstein format.
 * btnStartClick takes file, date range, lock option and well field into one settings object and
 * checks them before it creates the exporter. Each problem is shown and returns early, so the
 * dialog closes itself only after the file was written. The well field has no input here and must
 * be set by the caller before the start.
 */
#include "export/gui/frm_lanu_sh_exp.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportdialogparts.h"
#include "export/lanu/lanuexport.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrm_LANU_SH_Exp::TFrm_LANU_SH_Exp(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_LANU_SH_Exp"));
    setWindowTitle(QStringLiteral("Export von Grundwasseranalysen im Format LANU Schleswig-Holstein"));
    auto* main = new QVBoxLayout(this);

    main->addWidget(MakeEditButtonGroup(QStringLiteral("Ausgabe-Datei"), nullptr, "edOutputFile", this, edOutputFile,
                                        btnOutputFile));
    main->addWidget(MakeTimeRangeGroup(nullptr, this, edStartRange, edEndRange));

    chbxExclLocked = new QCheckBox(QStringLiteral("Ohne gesperrte Analysen"), this);
    chbxExclLocked->setObjectName(QStringLiteral("chbxExclLocked"));
    // Locked analyses are left out unless the user clears the box.
    chbxExclLocked->setChecked(true);
    main->addWidget(chbxExclLocked);

    Progress = MakeExportProgressBar("Progress", this);
    main->addWidget(Progress);
    main->addLayout(MakeStartCloseButtons(QStringLiteral("Start"), "btnStart", QStringLiteral("Schließen"), "btnClose",
                                          this, btnStart, btnClose));

    connect(btnStart, &QPushButton::clicked, this, &TFrm_LANU_SH_Exp::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrm_LANU_SH_Exp::btnCloseClick);
    connect(btnOutputFile, &QToolButton::clicked, this, &TFrm_LANU_SH_Exp::edOutputFileButtonClick);
}

TFrm_LANU_SH_Exp::~TFrm_LANU_SH_Exp() = default;

TDateTime TFrm_LANU_SH_Exp::DateOfEdit(const QDateEdit* edit)
{
    // Reading and setting dates goes through the shared export helpers, so an empty date edit is
    // treated as in the other export dialogs.
    return ExportDateOfEdit(edit);
}

void TFrm_LANU_SH_Exp::SetDateOfEdit(QDateEdit* edit, const QDate& date)
{
    SetExportDateOfEdit(edit, date);
}

void TFrm_LANU_SH_Exp::edOutputFileButtonClick()
{
    ChooseSaveFileInto(edOutputFile, QStringLiteral("Datei auswählen"), QStringLiteral("Text-Dateien|*.txt"),
                       QStringLiteral("txt"));
}

void TFrm_LANU_SH_Exp::btnCloseClick()
{
    // The same result as after a successful export, so the result code does not tell a caller
    // whether a file was written.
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
    // The check returns the text of the problem; an empty text means the range can be used.
    const QString rangeProblem = settings.Range.Check();
    if (!rangeProblem.isEmpty()) {
        MessageDlg(rangeProblem, mtError, {mbOK});
        return;
    }
    settings.ExcludeLocked = chbxExclLocked->isChecked();
    // Only an empty name falls back to "KennNr". Any other name reaches the exporter unchanged, so
    // the caller has to set one that it knows.
    settings.WellExportField = FWellExportField.isEmpty() ? QStringLiteral("KennNr") : FWellExportField;

    if (!CheckProjectConnected())
        return;
    const TIntegerList& wells = SelectedExportWells();

    TExportMessages messages;
    TProgressBarProgress progress(Progress);
    TLanuExport exporter(DM->conAQX, ExportDBFormat());
    const TLanuExportResult result = exporter.Run(settings, wells, DM->mtblWells, &messages, progress);
    // Reset before the message boxes, so the bar does not stand at its last value while they are
    // open.
    Progress->setValue(0);
    messages.Show(QStringLiteral("Export-Meldungen"));
    // Tested before Written, so that having nothing to export is reported by its own message and
    // not as an error.
    if (result.Nothing) {
        ShowNothingWritten(result.ErrorText);
        return;
    }
    if (!result.Written) {
        MessageDlg(result.ErrorText, mtError, {mbOK});
        return;
    }
    accept();
}
