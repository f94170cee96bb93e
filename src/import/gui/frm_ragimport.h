#pragma once
// The RAG import dialog ("Datenimport im RAG-Format"): a list of laboratory
// files, how the files name the wells (a well-number kind or a relation
// workbook), a sampling reason for every sample and whether existing data
// are overwritten. "Importieren" imports the files one after the other and
// shows the summary and the collected messages. The well-number kind lives
// in RAGImport.ini of the administration directory, the folders and the
// workbook in the registry.

#include "import/common/importmessages.h"
#include "import/rag/ragimport.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TFilenameEdit;
class TProgressBarProgress;

class TFrm_RAGImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10012;

    explicit TFrm_RAGImport(QWidget* owner = nullptr);
    ~TFrm_RAGImport() override;

    QLabel* Label1 = nullptr;
    QGroupBox* grbxImportFiles = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QListWidget* lbxFiles = nullptr;
    QGroupBox* rgrpGWMS = nullptr;
    QButtonGroup* rgrpGWMSGroup = nullptr;
    QRadioButton* rbtnGWMS[4] = {};
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ledSamplingReason = nullptr; // item data: the reason's ID, first item none
    QGroupBox* grbxZuordnungsdatei = nullptr;
    TFilenameEdit* edZuordnungsdatei = nullptr;
    QCheckBox* chbxOverwrite = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* Button2 = nullptr;
    QProgressBar* ProgressBar = nullptr;

    int WellKind() const;
    void SetWellKind(int kind);
    QString InitialDir() const { return FInitialDir; }
    TRAGImportSettings Settings() const;
    const TImportMessages& slMsg() const { return FMsg; }
    const TRAGImportResult& LastResult() const { return FLastResult; }

public slots:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void Button3Click();
    void Button4Click();
    void rgrpGWMSClick();
    void btnStartClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RunRAGImport();
    void UpdateStart();

    TImportMessages FMsg;
    TRAGImportResult FLastResult;
    QStringList FIgnoredIDs;
    QString FInitialDir;
    std::unique_ptr<TProgressBarProgress> FProgress;
};
