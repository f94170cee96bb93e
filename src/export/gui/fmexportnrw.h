#pragma once
// The Hygris export dialog of Nordrhein-Westfalen: relation workbook (only
// when the well keys come from one), output file and date range; "Export
// starten" writes the water levels of the selected wells and reports.
// The relation workbook and the folder of the output file are remembered per
// user between uses.

#include <QDialog>
#include <QString>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class TFilenameEdit;
class TfmAQXExportMain;

class TfmExpSettingsNRW : public QDialog {
    Q_OBJECT
public:
    explicit TfmExpSettingsNRW(QWidget* owner = nullptr);
    ~TfmExpSettingsNRW() override;

    QString IdentFieldName() const { return fIdentFieldName; }
    void SetIdentFieldName(const QString& value) { fIdentFieldName = value; }
    // The workbook this dialog has loaded (empty: none yet).
    QString RelationDone() const { return FRelationDone; }
    // The start folder of the output-file prompt.
    QString InitialDir() const { return FInitialDir; }

    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QGroupBox* grbxFilename = nullptr;
    QLineEdit* edFilename = nullptr;
    QToolButton* btnFilename = nullptr;
    QGroupBox* grbxTimeRange = nullptr;
    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QGroupBox* rgrpDataType = nullptr;
    QRadioButton* rbLevels = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnAbort = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* lblMsg = nullptr;

    void done(int result) override;

public slots:
    void FormShow();
    void FormClose();
    void btnStartClick();
    void edFilenameButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString fIdentFieldName;
    QString FRelationDone;
    QString FInitialDir;
    bool FShown = false;
};

// Opens the dialog for the well selection (export key "NRW").
void OpenHygrisExport(TfmAQXExportMain* owner);
