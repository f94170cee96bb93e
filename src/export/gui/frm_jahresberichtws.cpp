/*
 * Collects the settings of an annual water-level report and runs it for the selected wells. One
 * dialog serves gauges and production wells: OpenJahresberichtExport reads the export key, sets
 * caption, mode and well number, and only then shows the dialog. Showing it fills in the default
 * year. btnStartClick checks the entries one after the other, runs the report synchronously and
 * leaves the dialog open for another run.
 */
#include "export/gui/frm_jahresberichtws.h"

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportmessages.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/jahresbericht/jahresbericht.h"
#include "lib/gui/progressbarprogress.h"
#include "lib/integerlist.h"
#include "platform/rtl/sysutils.h"
#include "lib/textutils.h"
#include "platform/ui/interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TFrm_JahresberichtWS::TFrm_JahresberichtWS(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_JahresberichtWS"));
    setWindowTitle(QStringLiteral("Jahresbericht Pegel"));
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    main->addLayout(grid);

    edYear = new QLineEdit(this);
    edYear->setObjectName(QStringLiteral("edYear"));
    edYear->setMaxLength(4);
    // The validator restricts typing but still lets the field be empty, so btnStartClick checks
    // the year again, with 1900 as its lower limit.
    edYear->setValidator(new QIntValidator(1, 9999, edYear));
    grid->addWidget(new QLabel(QStringLiteral("Jahr"), this), 0, 0);
    grid->addWidget(edYear, 0, 1);

    cbxMonth = new QComboBox(this);
    cbxMonth->setObjectName(QStringLiteral("cbxMonth"));
    cbxMonth->addItems(TJahresbericht::MonthNames());
    // The index counts from zero, so this preselects the eleventh month name. btnStartClick passes
    // the index on in the same zero-based form.
    cbxMonth->setCurrentIndex(10);
    grid->addWidget(new QLabel(QStringLiteral("Beginn Monat"), this), 1, 0);
    grid->addWidget(cbxMonth, 1, 1);

    cbxDays = new QComboBox(this);
    cbxDays->setObjectName(QStringLiteral("cbxDays"));
    cbxDays->addItems(TJahresbericht::DayNames());
    // Also zero-based: the third day name is preselected.
    cbxDays->setCurrentIndex(2);
    grid->addWidget(new QLabel(QStringLiteral("Stichtag"), this), 2, 0);
    grid->addWidget(cbxDays, 2, 1);

    edTol = new QLineEdit(QStringLiteral("1"), this);
    edTol->setObjectName(QStringLiteral("edTol"));
    grid->addWidget(new QLabel(QStringLiteral("Toleranz (Tage)"), this), 3, 0);
    grid->addWidget(edTol, 3, 1);

    chbxSelMonth = new QCheckBox(QStringLiteral("Nur ausgewählten Monat ausgeben"), this);
    chbxSelMonth->setObjectName(QStringLiteral("chbxSelMonth"));
    main->addWidget(chbxSelMonth);

    grbxRB = new QGroupBox(QStringLiteral("Bezeichnung für"), this);
    grbxRB->setObjectName(QStringLiteral("grbxRB"));
    edR = new QLineEdit(QStringLiteral("R"), grbxRB);
    edR->setObjectName(QStringLiteral("edR"));
    // One character at most, but the field may be empty, and btnStartClick passes it on unchecked.
    edR->setMaxLength(1);
    edB = new QLineEdit(QStringLiteral("B"), grbxRB);
    edB->setObjectName(QStringLiteral("edB"));
    edB->setMaxLength(1);
    auto* lrb = new QGridLayout(grbxRB);
    lrb->addWidget(new QLabel(QStringLiteral("Ruhe"), grbxRB), 0, 0);
    lrb->addWidget(edR, 0, 1);
    lrb->addWidget(new QLabel(QStringLiteral("Betrieb"), grbxRB), 1, 0);
    lrb->addWidget(edB, 1, 1);
    // Matches the initial FWells, which is false. SetWells(true) makes the group visible.
    grbxRB->setVisible(false);
    main->addWidget(grbxRB);

    auto* lf = new QHBoxLayout;
    edFilename = new QLineEdit(this);
    edFilename->setObjectName(QStringLiteral("edFilename"));
    // wide enough for a typical path
    edFilename->setMinimumWidth(edFilename->fontMetrics().averageCharWidth() * 48);
    btnFilename = new QToolButton(this);
    btnFilename->setObjectName(QStringLiteral("btnFilename"));
    btnFilename->setText(QStringLiteral("..."));
    lf->addWidget(new QLabel(QStringLiteral("Ausgabedatei"), this));
    lf->addWidget(edFilename, 1);
    lf->addWidget(btnFilename);
    main->addLayout(lf);

    PB = MakeExportProgressBar("PB", this);
    main->addWidget(PB);
    main->addLayout(MakeStartCloseButtons(QStringLiteral("Start"), "btnStart", QStringLiteral("Schließen"), "btnClose",
                                          this, btnStart, btnClose));

    connect(btnStart, &QPushButton::clicked, this, &TFrm_JahresberichtWS::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrm_JahresberichtWS::btnCloseClick);
    connect(btnFilename, &QToolButton::clicked, this, &TFrm_JahresberichtWS::edFilenameButtonClick);
}

TFrm_JahresberichtWS::~TFrm_JahresberichtWS() = default;

// Changes the flag and the visible group together, so the mode given to the report agrees with
// what the user sees.
void TFrm_JahresberichtWS::SetWells(bool value)
{
    FWells = value;
    grbxRB->setVisible(value);
}

void TFrm_JahresberichtWS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Without this test they would replace a year the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TFrm_JahresberichtWS::FormShow()
{
    // Overwrites whatever the field holds, so a year set before the dialog is shown does not last.
    edYear->setText(QString::number(TJahresbericht::DefaultYear(Date())));
}

void TFrm_JahresberichtWS::edFilenameButtonClick()
{
    ChooseSaveFileInto(edFilename, QStringLiteral("Ausgabedatei"), QStringLiteral("Excel-Dateien (*.xls)|*.xls"),
                       QStringLiteral("xls"));
}

void TFrm_JahresberichtWS::btnCloseClick()
{
    // Closes with the accepted result whether or not a report was written; OpenJahresberichtExport
    // does not look at it.
    accept();
}

void TFrm_JahresberichtWS::btnStartClick()
{
    TJahresberichtSettings settings;
    settings.OutputFile = edFilename->text().trimmed();
    // The checks stop at the first problem, in the order file name, year, tolerance. The project
    // connection is tested last, once the entries themselves are usable.
    if (settings.OutputFile.isEmpty()) {
        MessageDlg(TJahresbericht::NoOutputFileText(), mtError, {mbOK});
        return;
    }
    bool ok = false;
    settings.Year = edYear->text().trimmed().toInt(&ok);
    // The text "1899" gets past the validator but is refused here, "1900" is accepted, and an
    // empty field fails through ok.
    if (!ok || settings.Year < 1900 || settings.Year > 9999) {
        MessageDlg(QStringLiteral("\"%1\" ist keine gültige Jahreszahl.").arg(edYear->text()), mtError, {mbOK});
        return;
    }
    double tolerance = 0;
    // The value is compared only if the conversion succeeded. Zero is a valid tolerance, a
    // negative number is not, and fractions of a day are kept because the setting is taken from a
    // double.
    if (!TryStrToFloat(NormalizeDecimalText(edTol->text().trimmed()), tolerance) || tolerance < 0) {
        MessageDlg(QStringLiteral("\"%1\" ist keine gültige Toleranz in Tagen.").arg(edTol->text()), mtError, {mbOK});
        return;
    }
    settings.Tolerance = tolerance;
    // currentIndex() is -1 when nothing is selected; the lower bound turns that into the first
    // entry.
    settings.StartMonth = std::max(0, cbxMonth->currentIndex());
    settings.Weekday = std::max(0, cbxDays->currentIndex());
    settings.SelectedMonthOnly = chbxSelMonth->isChecked();
    settings.Wells = FWells;
    // Both codes are passed on for gauges too, where the group is hidden and they keep their
    // preset "R" and "B".
    settings.RestCode = edR->text();
    settings.OperatingCode = edB->text();
    settings.WellNr = FWell_Nr;

    if (!CheckProjectConnected())
        return;
    const TIntegerList& wells = SelectedExportWells();
    TExportMessages messages;
    TProgressBarProgress progress(PB);
    TJahresbericht report(DM);
    const TJahresberichtResult result = report.Run(settings, wells, &messages, progress);
    PB->setValue(0);
    messages.Show(QStringLiteral("Export-Meldungen"));
    // A written report matches neither branch, so no success box appears here.
    if (result.Nothing)
        ShowNothingWritten(result.ErrorText);
    else if (!result.Written)
        MessageDlg(result.ErrorText, mtError, {mbOK});
}

void OpenJahresberichtExport(TfmAQXExportMain* owner)
{
    // Any key other than "JBBRUNNEN" is treated as a gauge report.
    const bool wells = owner->Modus() == QLatin1String("JBBRUNNEN");
    TFrm_JahresberichtWS dlg(owner);
    dlg.setWindowTitle(wells ? QStringLiteral("Jahresbericht Brunnen") : QStringLiteral("Jahresbericht Pegel"));
    dlg.SetWells(wells);
    // A well key the list does not offer names the well by its first number.
    const int index = owner->cbxNumbers->currentIndex();
    // List positions 0, 1 and 2 become well numbers 1, 2 and 3. No selection (-1) or a position
    // from 3 upwards gives 1.
    dlg.SetWell_Nr(index >= 0 && index <= 2 ? index + 1 : 1);
    dlg.exec();
}
