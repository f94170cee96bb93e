#pragma once
// The WaFIS export dialog: water levels, groundwater analyses or monthly
// withdrawals of the selected wells as a workbook or (levels, withdrawals) a
// ";" text file. The relation workbook and the folder of the output file are
// remembered per user. The dialog stays open after a run.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TFilenameEdit;
class TfmAQXExportMain;

class TFrm_WafisExport : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_WafisExport(QWidget* owner = nullptr);
    ~TFrm_WafisExport() override;

    // The start folder of the output-file prompt.
    QString InitialDir() const { return FInitialDir; }
    // The filter of the output-file prompt for the chosen data kind.
    QString OutFileFilter() const { return FOutFilter; }
    bool Running() const { return FRunning; }

    QGroupBox* grbxDataType = nullptr;
    QComboBox* cbxDataType = nullptr;
    QCheckBox* chbxExclLocked = nullptr;
    QGroupBox* grbxGWMS = nullptr;
    QComboBox* cbxGWMS = nullptr;
    QGroupBox* grbxParam = nullptr;
    QComboBox* cbxParam = nullptr;
    QGroupBox* grbxTimeRange = nullptr;
    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QGroupBox* grbxExportFile = nullptr;
    QLineEdit* edOutFile = nullptr;
    QToolButton* btnOutFile = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* Progress = nullptr;

    void done(int result) override;

public slots:
    void FormShow();
    void FormClose();
    void cbxDataTypeClick();
    void Button1Click();
    void edOutFileButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetInputsEnabled(bool enabled);

    QString FInitialDir;
    QString FOutFilter;
    bool FShown = false;
    bool FRunning = false;
};

// Opens the dialog for the well selection (export key "WAFIS").
void OpenWafisExport(TfmAQXExportMain* owner);
