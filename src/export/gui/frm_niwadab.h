#pragma once
// The NiWaDaB export dialog: relation workbook, output folder, date range,
// the operator's entries for the header records, the defaults for samples
// whose entries are empty, the lock box and "Auch Proben mit fehlenden
// Einträgen exportieren". The operator's entries are kept in "NiWaDaB.ini"
// of the administration directory (section "NiWaDaB"), the workbook and the
// folder in the registry. "Start" checks the entries, runs the export, and
// reports the file once it is saved; the dialog stays open, and the workbook
// loaded at the first start is kept while it is open.

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TFilenameEdit;
class TMemIniFile;
class TfmAQXExportMain;

class TFrm_NiWaDaB : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_NiWaDaB(QWidget* owner = nullptr);
    ~TFrm_NiWaDaB() override;

    // The settings file: "NiWaDaB.ini" in the administration directory.
    static QString SettingsFileName();
    static QString Section() { return QStringLiteral("NiWaDaB"); }

    bool RelationDone() const { return FRelationDone; }

    TFilenameEdit* edRelationFile = nullptr;
    QLineEdit* edOutputDir = nullptr;
    QToolButton* btnOutputDir = nullptr;
    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QLineEdit* edAuftraggeberKrz = nullptr;
    QLineEdit* edBetreiberTVA = nullptr;
    QLineEdit* edBetreiberStrasse = nullptr;
    QLineEdit* edBetreiberPLZ = nullptr;
    QLineEdit* edBetreiberOrt = nullptr;
    QLineEdit* edBetreiberTel = nullptr;
    QLineEdit* edBetreiberFaxnr = nullptr;
    QLineEdit* edBetreiberEMail = nullptr;
    QLineEdit* edVersorgungsgebietID = nullptr;
    QLineEdit* edLandkreis = nullptr;
    QLineEdit* edLaborschluessel = nullptr;
    QLineEdit* edProbenahmeVerfahren = nullptr;
    QLineEdit* edProbenahmeAnlass = nullptr;
    QCheckBox* chbxExclLocked = nullptr;
    QCheckBox* chbxExportFehlende = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblMsg = nullptr;
    QProgressBar* Progress = nullptr;

    void done(int result) override;

public slots:
    void btnStartClick();
    void edOutputDirButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();

    std::unique_ptr<TMemIniFile> fIni;
    bool FRelationDone = false;
    bool FShown = false;
};

// Opens the dialog for the well selection (export key "NIWADAB").
void OpenNiWaDaBExport(TfmAQXExportMain* owner);
