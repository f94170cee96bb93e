#pragma once
// The Labdüs import dialog ("Datenimport im Labdüs-Format"): the import file
// (its name chooses the data type: "ST" water levels, "GW" groundwater
// analyses, "TW" drinking-water analyses), how wells and parameters are
// identified (a database key or the relation workbook), and the workbook.
// "Importieren" runs the import, shows the closing text or the messages,
// then updates the touched wells' last dates and starts the derived-value
// update for them. The choices are kept in the registry between showings.

#include "import/common/importmessages.h"
#include "import/labdues/labduesimport.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TFilenameEdit;
class TProgressBarProgress;

class TFrm_LabduesImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 400;

    explicit TFrm_LabduesImport(QWidget* owner = nullptr);
    ~TFrm_LabduesImport() override;

    QGroupBox* grbxImportFile = nullptr;
    TFilenameEdit* edFilename = nullptr;
    QGroupBox* grbxDataType = nullptr;
    QComboBox* cbxDataType = nullptr;
    QCheckBox* chbxBeitemp = nullptr;
    QGroupBox* grbxGWMS = nullptr;
    QComboBox* cbxGWMS = nullptr;
    QGroupBox* grbxParam = nullptr;
    QComboBox* cbxParam = nullptr;
    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QCheckBox* chbxMSZusatz = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* lblMsg = nullptr;

    TLabduesImportSettings Settings() const;
    const TImportMessages& slMsg() const { return FMsg; }
    const TLabduesImportResult& LastResult() const { return FLastResult; }
    int FImportID() const { return FLastResult.ImportID; }
    bool RelationDone() const { return FRelationDone; }

public slots:
    void FormCreate();
    // Reads the registry values into the controls.
    void FormShow();
    // Writes the registry values from the controls.
    void FormClose();
    void edFilenameAfterDialog(bool confirmed);
    void edRelationFileAfterDialog(bool confirmed);
    void cbxDataTypeChange();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void RunImport();
    void ShowClosing();
    void UpdateAfterImport();

    TImportMessages FMsg;
    TLabduesImportResult FLastResult;
    bool FRelationDone = false;
    bool FShown = false;
    std::unique_ptr<TProgressBarProgress> FProgress;
};
