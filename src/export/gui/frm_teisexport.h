#pragma once
// The TEIS version 2 export dialog: where the well and parameter keys come
// from (well numbers, parameter columns or a relation workbook), the output
// folder, the date range and the lock box. "Start" checks the inputs, reads
// the agency's parameter list and writes "TEIS.DAT" for the selected wells;
// the dialog stays open. Nothing of it is stored between runs.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class TfmAQXExportMain;

class TFrm_TeisExport : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_TeisExport(QWidget* owner = nullptr);
    ~TFrm_TeisExport() override;

    // The chosen item of a radio group, -1 for none.
    int WellKeyIndex() const;
    int ParamKeyIndex() const;
    // Chooses the item; an index outside the four items chooses the first,
    // so a run always has a key kind.
    void SetWellKeyIndex(int index);
    void SetParamKeyIndex(int index);

    QGroupBox* rgrpGWMS = nullptr;
    QButtonGroup* rgrpGWMSGroup = nullptr;
    QRadioButton* rbtnGWMS[4] = {};
    QGroupBox* rgrpParam = nullptr;
    QButtonGroup* rgrpParamGroup = nullptr;
    QRadioButton* rbtnParam[4] = {};
    QGroupBox* grbxRelationFile = nullptr;
    QLineEdit* edRelationFile = nullptr;
    QToolButton* btnRelationFile = nullptr;
    QGroupBox* grbxOutputDir = nullptr;
    QLineEdit* edOutputDir = nullptr;
    QToolButton* btnOutputDir = nullptr;
    QGroupBox* grbxTimeRange = nullptr;
    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QCheckBox* chbxExclLocked = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* Progress = nullptr;

public slots:
    void btnStartClick();
    void btnCloseClick();
    void edRelationFileButtonClick();
    void edOutputDirButtonClick();

private:
    bool LoadRelations(const QString& relationFile);
    bool FRunning = false;
};

// Opens the dialog for the selection dialog (export key "TEIS2").
void OpenTeis2Export(TfmAQXExportMain* owner);
