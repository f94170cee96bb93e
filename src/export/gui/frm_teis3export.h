#pragma once
// The TEIS 3 export dialog ("Datenexport im TEIS3-Format"): relation
// workbook, output file, date range and whether locked samples stay out;
// "Start" writes the samples of the selected wells, shows the messages and
// then where the file went. Start is disabled while the export runs.

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TFilenameEdit;
class TfmAQXExportMain;

class TFrm_Teis3Export : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10005;

    explicit TFrm_Teis3Export(QWidget* owner = nullptr);
    ~TFrm_Teis3Export() override;

    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QGroupBox* grbxOutputDir = nullptr;
    QLineEdit* edOutputFile = nullptr;
    QToolButton* btnOutputFile = nullptr;
    QGroupBox* grbxTimeRange = nullptr;
    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QCheckBox* chbxExclLocked = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* Progress = nullptr;

public slots:
    void btnStartClick();
    void edOutputFileButtonClick();

private:
    void RunExport();
};

// Opens the dialog for the well selection (export key "TEIS3").
void OpenTeis3Export(TfmAQXExportMain* owner);
