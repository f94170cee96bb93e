#pragma once
// The landfill self-monitoring export dialog (Nordrhein-Westfalen): water
// levels or weather data of the selected wells in a date range as a text
// file. The five weather parameters are remembered in Orvilex_Modules.ini of
// the administration directory, section [DeponieNRW]. The dialog stays open
// after a run.

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class TMemIniFile;
class TfmAQXExportMain;

class TFrm_DeponieNRW : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_DeponieNRW(QWidget* owner = nullptr);
    ~TFrm_DeponieNRW() override;

    QString WellExportField() const { return FWellExportField; }
    void SetWellExportField(const QString& value) { FWellExportField = value; }

    // The settings file: Orvilex_Modules.ini in the administration directory.
    static QString SettingsFileName();
    // Selects a parameter ID in a lookup edit (0 or an unknown ID: none).
    static void SetLookupValue(QComboBox* edit, int paramID);
    // The parameter ID chosen in a lookup edit, 0 for none.
    static int LookupValue(const QComboBox* edit);

    QGroupBox* grbxParam = nullptr;
    QComboBox* ledVerdunstung = nullptr;
    QComboBox* ledTemp1 = nullptr;
    QComboBox* ledTemp2 = nullptr;
    QComboBox* ledFeuchte1 = nullptr;
    QComboBox* ledFeuchte2 = nullptr;
    QGroupBox* rgrpDataType = nullptr;
    QRadioButton* rbLevels = nullptr;
    QRadioButton* rbWeather = nullptr;
    QGroupBox* grbxTimeRange = nullptr;
    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QGroupBox* grbxOutputDir = nullptr;
    QLineEdit* edOutputFile = nullptr;
    QToolButton* btnOutputFile = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* Progress = nullptr;

    void done(int result) override;

public slots:
    void FormShow();
    void FormClose();
    void btnStartClick();
    void edOutputFileButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FWellExportField;
    std::unique_ptr<TMemIniFile> FIni;
    bool FShown = false;
};

// Opens the dialog for the well selection (export key "DEPONIENRW").
void OpenDeponieNRWExport(TfmAQXExportMain* owner);
