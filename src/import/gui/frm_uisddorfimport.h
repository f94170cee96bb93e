#pragma once
// The UIS Düsseldorf import dialog ("Import UIS-Format Düsseldorf"): on the
// import page the folder with the two files and the relation workbook, on
// the settings page the database parameter of each on-site measurement
// (kept in UIS_D.ini of the administration folder). "Start" runs the import
// and shows the collected messages. The message list lives as long as the
// dialog, so a later run shows the earlier runs' messages again.

#include "import/common/importmessages.h"
#include "import/uisduesseldorf/uisduesseldorfimport.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFilenameEdit;
class TProgressBarProgress;
class TMemIniFile;

class TFrm_UISDdorfImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10011;
    static QString IniFileName() { return QStringLiteral("UIS_D.ini"); }
    static QString IniSection() { return QStringLiteral("Vor-Ort-Parameter"); }
    // The key of each on-site measurement in the INI file.
    static QString IniKey(int kind);

    explicit TFrm_UISDdorfImport(QWidget* owner = nullptr);
    ~TFrm_UISDdorfImport() override;

    QTabWidget* PageControl = nullptr;
    QWidget* tsImport = nullptr;
    QWidget* tsSettings = nullptr;
    QGroupBox* grbxImportDir = nullptr;
    QLineEdit* edDir = nullptr;
    QToolButton* btnDir = nullptr;
    QGroupBox* grbxRelationFile = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* edSAK436 = nullptr;
    QComboBox* edSAK588 = nullptr;
    QComboBox* edWT = nullptr;
    QComboBox* edLT = nullptr;
    QComboBox* edLF = nullptr;
    QComboBox* edLF25 = nullptr;
    QComboBox* edPH = nullptr;
    QComboBox* edO2 = nullptr;
    QComboBox* edRedox = nullptr;

    // The edit of an on-site measurement (TUISOnSite order).
    QComboBox* OnSiteEdit(int kind) const { return FOnSite.at(size_t(kind)); }
    // Chooses the parameter of an edit by its ID (0: none).
    static void SetLookupValue(QComboBox* edit, int paramID);
    static int LookupValue(const QComboBox* edit);

    TUISImportSettings Settings() const;
    const TImportMessages& slMsg() const { return FMsg; }
    const TUISImportResult& LastResult() const { return FLastResult; }
    int FImportID() const { return FLastResult.ImportID; }

public slots:
    void FormCreate();
    void FormDestroy();
    void btnDirClick();
    void btnStartClick();

private:
    void RunUISImport();

    std::array<QComboBox*, osCount> FOnSite{};
    TImportMessages FMsg;
    TUISImportResult FLastResult;
    std::unique_ptr<TProgressBarProgress> FProgress;
    std::unique_ptr<TMemIniFile> FIni;
};
