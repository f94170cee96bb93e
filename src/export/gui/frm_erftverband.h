#pragma once
// The Erftverband export dialog: date range and output file; "OK" writes the
// water levels of the selected wells, reports and closes; "Abbrechen" stops a
// running export after the current well (the lines gathered so far are
// written) or closes the dialog.

#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TfmAQXExportMain;

class TFrm_Erftverband : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Erftverband(QWidget* owner = nullptr);
    ~TFrm_Erftverband() override;

    QString IdentFieldName() const { return fIdentFieldName; }
    void SetIdentFieldName(const QString& value) { fIdentFieldName = value; }
    bool AbortRequested() const { return fAbort; }
    void reject() override;

    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QLineEdit* edFilename = nullptr;
    QToolButton* btnFilename = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QProgressBar* Progress = nullptr;

public slots:
    void Button1Click();
    void Button2Click();
    void edFilenameButtonClick();

private:
    QString fIdentFieldName;
    bool fAbort = false;
};

// Opens the dialog for the well selection (export key "ERFTVERBAND").
void OpenErftverbandExport(TfmAQXExportMain* owner);
