#pragma once
// The Stadtwerke Karlsruhe import dialog ("Import von Analysedaten der
// Stadtwerke Karlsruhe"): import file, relation workbook, and the laboratory,
// sampling reason and quality marker given to every sample of the file.
// "Start" runs the import, shows the collected messages, then the counters.
// The dialog stays open after a run.

#include "import/common/importmessages.h"
#include "import/stadtwerkekarlsruhe/stadtwerkekarlsruheimport.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TFilenameEdit;
class TProgressBarProgress;

class TFrm_KarlsruheImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10011;

    explicit TFrm_KarlsruheImport(QWidget* owner = nullptr);
    ~TFrm_KarlsruheImport() override;

    QGroupBox* grbxImportFile = nullptr;
    TFilenameEdit* edImportFile = nullptr;
    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QGroupBox* grbxMisc = nullptr;
    QLabel* lblLab = nullptr;
    QComboBox* ledLabor = nullptr;            // laboratory names; the first item is empty
    QLabel* lblSamplingReason = nullptr;
    QComboBox* ledSamplingReason = nullptr;   // item data: the reason's ID (0 for the empty item)
    QLabel* Label1 = nullptr;
    QComboBox* ledQualitySample = nullptr;    // item data: the marker
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* lblMsg = nullptr;

    TKarlsruheImportSettings Settings() const;
    const TImportMessages& slMsg() const { return FMsg; }
    const TKarlsruheImportResult& LastResult() const { return FLastResult; }
    // The folder the file prompt of the import file starts in.
    QString ImportInitialDir() const { return FInitialDir; }

public slots:
    void FormShow();
    void FormClose();
    void btnStartClick();
    void done(int result) override;

private:
    void BrowseImportFile();
    void RunImport();

    TImportMessages FMsg;
    TKarlsruheImportResult FLastResult;
    QString FInitialDir;
    std::unique_ptr<TProgressBarProgress> FProgress;
};
