#pragma once
// The LfW Bayern import dialog ("Import LfW Bayern"): relation workbook,
// import file and the water-level option, which is kept between runs but
// does not change what the import writes. "Start" runs the import and shows
// the collected messages; there is no closing summary. The dialog stays
// open after a run.

#include "import/common/importmessages.h"
#include "import/lfwbayern/lfwbayernimport.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TFilenameEdit;
class TProgressBarProgress;

class TFrm_BayernImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10011;

    explicit TFrm_BayernImport(QWidget* owner = nullptr);
    ~TFrm_BayernImport() override;

    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QGroupBox* grbxImportFile = nullptr;
    TFilenameEdit* edImportFile = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* chbxWSPr_Abs = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblMsg = nullptr;
    QProgressBar* ProgressBar = nullptr;

    const TImportMessages& slMsg() const { return FMsg; }
    const TLfwBayernImportResult& LastResult() const { return FLastResult; }

public slots:
    void FormShow();
    void FormClose();
    void btnStartClick();
    void done(int result) override;

private:
    void RunImport();

    TImportMessages FMsg;
    TLfwBayernImportResult FLastResult;
    std::unique_ptr<TProgressBarProgress> FProgress;
};
