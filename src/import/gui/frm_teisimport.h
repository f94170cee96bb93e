#pragma once
// The TEIS 2 import dialog ("Datenimport im TEIS2-Format"): where the file's
// well and parameter keys are found in the project (well numbers, parameter
// columns or the relation workbook), the import file and the workbook.
// "Start" runs the import and shows "Fertig" or the collected messages; the
// dialog stays open. It reads and writes no stored settings.

#include "import/common/importmessages.h"
#include "import/teis2/teis2import.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TFilenameEdit;
class TProgressBarProgress;

class TFrm_TeisImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 600;

    explicit TFrm_TeisImport(QWidget* owner = nullptr);
    ~TFrm_TeisImport() override;

    QGroupBox* rgrpGWMS = nullptr;
    QButtonGroup* rgrpGWMSGroup = nullptr;
    QRadioButton* rbtnGWMS[4] = {};
    QGroupBox* rgrpParam = nullptr;
    QButtonGroup* rgrpParamGroup = nullptr;
    QRadioButton* rbtnParam[4] = {};
    QGroupBox* grbxImportFile = nullptr;
    TFilenameEdit* edImportFile = nullptr;
    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* Progress = nullptr;

    // What the dialog holds for the run.
    TTeis2ImportSettings Settings() const;
    const TImportMessages& slMsg() const { return FMsg; }
    // The result of the last run (State NoFile before the first).
    const TTeis2ImportResult& LastResult() const { return FLastResult; }

public slots:
    void edRelationFileAfterDialog(bool confirmed);
    void btnStartClick();

private:
    void ImportTeis2File();

    TImportMessages FMsg;
    TTeis2ImportResult FLastResult;
    std::unique_ptr<TProgressBarProgress> FProgress;
};
