#pragma once
// The LfW Bayern export dialog: relation workbook, output file, date range,
// the lock box, the kind of monitoring and the header entries of the file,
// the laboratory whose samples go out (and whether samples without
// laboratory go too) and the medium. The entries are kept in "LfW-Bayern.ini"
// of the administration directory (section "LfW-Bayern"). "Start" checks the
// entries in order, runs the export and leaves the dialog open; problems with
// single wells, samples and values end up in the "Export-Fehler" window.

#include <QDialog>
#include <QString>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class TFilenameEdit;
class TMemIniFile;
class TfmAQXExportMain;

class TFrm_BayernExport : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_BayernExport(QWidget* owner = nullptr);
    ~TFrm_BayernExport() override;

    // The settings file: "LfW-Bayern.ini" in the administration directory.
    static QString SettingsFileName();
    static QString Section() { return QStringLiteral("LfW-Bayern"); }

    TFilenameEdit* edRelationFile = nullptr;
    QLineEdit* edOutputFile = nullptr;
    QToolButton* btnOutputFile = nullptr;
    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QCheckBox* chbxExclLocked = nullptr;
    QGroupBox* rgrpArtUeberwachung = nullptr;
    QRadioButton* rbEigen = nullptr;
    QRadioButton* rbBehoerdlich = nullptr;
    QLineEdit* edAnlass = nullptr;
    QLineEdit* edNameBetreiber = nullptr;
    QLineEdit* edAbsender = nullptr;
    QComboBox* ledLaborName = nullptr;
    QLineEdit* edLabID = nullptr;
    QLineEdit* edEmpfaenger = nullptr;
    QLineEdit* edBetreff = nullptr;
    QLineEdit* edObjektart = nullptr;
    QLineEdit* edObjektBez = nullptr;
    QCheckBox* chbxProbenOhneLabor = nullptr;
    QComboBox* cbxProbenMedium = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* Progress = nullptr;

    // The chosen kind of monitoring: 0, 1, or -1 for none.
    int ArtUeberwachung() const;
    void SetArtUeberwachung(int index);

    void done(int result) override;

public slots:
    void btnStartClick();
    void edOutputFileButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();

    std::unique_ptr<TMemIniFile> fIni;
    QButtonGroup* FArtGroup = nullptr;
    bool FShown = false;
};

// Opens the dialog for the well selection (export key "LFW_BAYERN").
void OpenBayernExport(TfmAQXExportMain* owner);
