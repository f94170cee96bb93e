#pragma once
// The Lufa import dialog ("Import von LUFA-Daten"): medium, laboratory file
// and optional relation workbook; "Importieren" runs the import and shows
// the counters or the collected messages. The dialog stays open after a
// run; its message list lives as long as the dialog, so a second run in the
// same dialog shows the earlier run's messages again.

#include "import/common/importmessages.h"
#include "import/lufa/lufaimport.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TFilenameEdit;
class TProgressBarProgress;

class TFrm_LufaImport : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10001;

    explicit TFrm_LufaImport(QWidget* owner = nullptr);
    ~TFrm_LufaImport() override;

    QLabel* lblMedium = nullptr;
    QComboBox* cbxMedium = nullptr; // item data: the medium code "0", "2", "3"
    QLabel* Label1 = nullptr;
    TFilenameEdit* edFilename = nullptr;
    QLabel* Label2 = nullptr;
    TFilenameEdit* edRelationFile = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QProgressBar* ProgressBar = nullptr;

    // What the dialog holds for the run.
    TLufaImportSettings Settings() const;
    const TImportMessages& slMsg() const { return FMsg; }
    // The result of the last run (State NoFile before the first).
    const TLufaImportResult& LastResult() const { return FLastResult; }
    int FImportID() const { return FLastResult.ImportID; }

public slots:
    void FormCreate();
    void Button1Click();

private:
    void RunLufaImport();

    TImportMessages FMsg;
    TLufaImportResult FLastResult;
    std::unique_ptr<TProgressBarProgress> FProgress;
};
