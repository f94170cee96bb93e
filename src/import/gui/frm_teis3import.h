#pragma once
// The TEIS import dialog ("TEIS-Import"): the XML file, the kind of data
// (medium), the relation workbook, whether non-numeric values become memo
// lines and how an existing sample is recognised. "Start" runs the import;
// start and close stay disabled while it runs. The importer lives as long
// as the dialog, so a second run reuses the loaded relation tables. The
// workbook and the folder of the import file are remembered in the registry.

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TFilenameEdit;
class TProgressBarProgress;
class TTeis3Importer;

class TFrm_Teis3Import : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10006;

    explicit TFrm_Teis3Import(QWidget* owner = nullptr);
    ~TFrm_Teis3Import() override;

    QGroupBox* grbxImportFile = nullptr;
    QLabel* Label1 = nullptr;
    TFilenameEdit* edImportFile = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cbxDatenart = nullptr; // item data: the medium code 0, 2, 3, 4
    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QCheckBox* chbxNichtNumAlsBem = nullptr;
    QGroupBox* rgrpSampleIdentifier = nullptr;
    QButtonGroup* rgrpSampleIdentifierGroup = nullptr;
    QRadioButton* rbtnSampleIdentifier[2] = {};
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* lblMsg = nullptr;

    // The importer of the runs so far; null before the first start.
    TTeis3Importer* Importer() const { return FImporter.get(); }
    QString ImportInitialDir() const { return FInitialDir; }

public slots:
    void FormShow();
    void btnStartClick();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void RunImport();
    void BrowseImportFile();

    std::unique_ptr<TTeis3Importer> FImporter;
    std::unique_ptr<TProgressBarProgress> FProgress;
    QString FInitialDir;
};
