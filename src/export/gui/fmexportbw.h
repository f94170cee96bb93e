#pragma once
// The Labdüs export dialog of Baden-Württemberg: where the well and
// parameter keys come from (well numbers, parameter columns or a relation
// workbook), water levels or analyses, the date range, the lock box, the
// laboratory or agency number and the output folder. "Export starten" writes
// the "ST" or "GW" file for the selected wells; the dialog stays open.
// Settings live in section "_Settings" of the selection dialog's
// AQXExport.ini; the workbook name comes from the user's registry key.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class TMemIniFile;
class TfmAQXExportMain;

class TForm_BW_Export : public QDialog {
    Q_OBJECT
public:
    explicit TForm_BW_Export(QWidget* owner = nullptr);
    ~TForm_BW_Export() override;

    // The selection dialog's settings file; set before showing, not owned.
    void SetIni(TMemIniFile* value) { fIni = value; }
    // The workbook named in edRelationFile is loaded.
    bool RelationDone() const { return FRelationDone; }

    QGroupBox* grbxGWMS = nullptr;
    QComboBox* cbxGWMS = nullptr;
    QGroupBox* grbxParamKey = nullptr;
    QComboBox* cbxParamKey = nullptr;
    QGroupBox* grbxRelationFile = nullptr;
    QLineEdit* edRelationFile = nullptr;
    QToolButton* btnRelationFile = nullptr;
    QGroupBox* grbxDataType = nullptr;
    QComboBox* cbxDataType = nullptr;
    QGroupBox* grbxTimeRange = nullptr;
    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QCheckBox* chbxExclLocked = nullptr;
    QGroupBox* grbxBehNr = nullptr;
    QSpinBox* edNummer = nullptr;
    QGroupBox* grbxExpDir = nullptr;
    QLineEdit* edDirectory = nullptr;
    QToolButton* btnDirectory = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* lblMsg = nullptr;

public slots:
    void FormShow();
    void FormClose();
    void cbxDataTypeChange();
    void edRelationFileButtonClick();
    void edDirectoryButtonClick();
    void Button1Click();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool LoadRelations();

    TMemIniFile* fIni = nullptr;
    bool FRelationDone = false;
    bool FRunning = false;
    bool FShown = false;
};

// Opens the dialog for the selection dialog (export key "BWLABDUES").
void OpenBWLabduesExport(TfmAQXExportMain* owner);
