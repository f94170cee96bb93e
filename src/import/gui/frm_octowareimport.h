#pragma once
// The Octoware import dialog ("Import Octoware-Format"): import file and
// relation workbook; "Start" runs the import and shows the collected
// messages. The dialog stays open after a run.

#include "import/common/importmessages.h"
#include "import/octoware/octowareimport.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TFilenameEdit;
class TProgressBarProgress;

class TFrm_OctowareImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10011;

    explicit TFrm_OctowareImport(QWidget* owner = nullptr);
    ~TFrm_OctowareImport() override;

    QGroupBox* grbxImportFile = nullptr;
    TFilenameEdit* edImportFile = nullptr;
    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblMsg = nullptr;
    QProgressBar* ProgressBar = nullptr;

    TOctowareImportSettings Settings() const;
    const TImportMessages& slMsg() const { return FMsg; }
    const TOctowareImportResult& LastResult() const { return FLastResult; }

public slots:
    void FormShow();
    void FormClose();
    void btnStartClick();
    void done(int result) override;

private:
    void RunImport();

    TImportMessages FMsg;
    TOctowareImportResult FLastResult;
    std::unique_ptr<TProgressBarProgress> FProgress;
};
