#pragma once
// The NiWaDaB import dialog ("Import NiWaDaB"): import file, relation
// workbook, whether missing catalog entries are added and whether the wells'
// address is updated. Showing it restores the last choices and widens the
// sample columns the format needs; "Start" runs the import and shows the
// collected messages and the counters. The dialog stays open after a run.

#include "import/common/importmessages.h"
#include "import/niwadab/niwadabimport.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TFilenameEdit;
class TProgressBarProgress;

class TFrm_NiWaDABImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10013;

    explicit TFrm_NiWaDABImport(QWidget* owner = nullptr);
    ~TFrm_NiWaDABImport() override;

    QGroupBox* grbxImportFile = nullptr;
    TFilenameEdit* edImportFile = nullptr;
    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QCheckBox* chbxCatAuto = nullptr;
    QCheckBox* chbxLage = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblMsg = nullptr;
    QProgressBar* ProgressBar = nullptr;

    TNiWaDaBImportSettings Settings() const;
    const TImportMessages& slMsg() const { return FMsg; }
    const TNiWaDaBImportResult& LastResult() const { return FLastResult; }
    // The folder the import file prompt starts in (restored from the registry).
    QString InitialDir() const { return FInitialDir; }

public slots:
    void FormShow();
    void FormClose();
    void btnStartClick();
    // The import file prompt; without a name it starts in InitialDir().
    void BrowseImportFile();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void RunNiWaDaBImport();

    TImportMessages FMsg;
    TNiWaDaBImportResult FLastResult;
    QString FInitialDir;
    std::unique_ptr<TProgressBarProgress> FProgress;
};
