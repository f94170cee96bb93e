#pragma once
// The ADIS import dialog ("Import ADIS-Format"): import file, relation
// workbook and whether wells the database lacks are created from the file's
// sampling-site records. "Start" runs the import and shows the collected
// messages; the dialog stays open after a run. The workbook name is kept in
// the registry between sessions.

#include "import/adis/adisimport.h"
#include "import/common/importmessages.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class TFilenameEdit;
class TProgressBarProgress;

class TFrm_ADISImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10011;

    explicit TFrm_ADISImport(QWidget* owner = nullptr);
    ~TFrm_ADISImport() override;

    QGroupBox* grbxImportFile = nullptr;
    TFilenameEdit* edImportFile = nullptr;
    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QCheckBox* chbxAutoCreateSite = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* ProgressBar = nullptr;

    TADISImportSettings Settings() const;
    const TImportMessages& slMsg() const { return FMsg; }
    const TADISImportResult& LastResult() const { return FLastResult; }
    int FImportID() const { return FLastResult.ImportID; }

public slots:
    void FormCreate();
    void FormDestroy();
    void btnStartClick();

private:
    void RunADISImport();

    TImportMessages FMsg;
    TADISImportResult FLastResult;
    std::unique_ptr<TProgressBarProgress> FProgress;
};
