#pragma once
// The annual water-level report dialog for gauges and production wells: year,
// start month, weekday of the reference days, tolerance, one month only, the
// quality codes of rest and operating levels (wells only) and the output
// workbook. "Start" writes the report for the selected wells; the dialog stays
// open. A problem (no file name, a year or tolerance that is no number, a
// database or file error) is shown in an error box.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TfmAQXExportMain;

class TFrm_JahresberichtWS : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_JahresberichtWS(QWidget* owner = nullptr);
    ~TFrm_JahresberichtWS() override;

    // Which well number names the well: 1 KennNr, 2 KennNr2, 3 Bezeichnung.
    int Well_Nr() const { return FWell_Nr; }
    void SetWell_Nr(int value) { FWell_Nr = value; }
    // A report of production wells (rest and operating levels) or of gauges;
    // shows the group of the quality codes only for wells.
    bool Wells() const { return FWells; }
    void SetWells(bool value);

    QLineEdit* edYear = nullptr;
    QComboBox* cbxMonth = nullptr;
    QComboBox* cbxDays = nullptr;
    QLineEdit* edTol = nullptr;
    QCheckBox* chbxSelMonth = nullptr;
    QGroupBox* grbxRB = nullptr;
    QLineEdit* edR = nullptr;
    QLineEdit* edB = nullptr;
    QLineEdit* edFilename = nullptr;
    QToolButton* btnFilename = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* PB = nullptr;

public slots:
    void FormShow();
    void btnStartClick();
    void btnCloseClick();
    void edFilenameButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int FWell_Nr = 1;
    bool FWells = false;
};

// Opens the dialog for the export keys "JBPEGEL" and "JBBRUNNEN" from the
// well-selection dialog: caption and quality codes by the key, the well
// number by the selection's well-key list.
void OpenJahresberichtExport(TfmAQXExportMain* owner);
