#pragma once
// The LANU Schleswig-Holstein export dialog: output file, date range and the
// lock box; "Start" writes the file for the selected wells and closes the
// dialog. A problem (no file name, an incomplete range, a database error)
// is shown and the dialog stays open; an existing file is then left as it was.

#include "platform/rtl/sysutils.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class TFrm_LANU_SH_Exp : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_LANU_SH_Exp(QWidget* owner = nullptr);
    ~TFrm_LANU_SH_Exp() override;

    QString WellExportField() const { return FWellExportField; }
    void SetWellExportField(const QString& value) { FWellExportField = value; }

    // The day of a date edit, 0 while it shows no date.
    static TDateTime DateOfEdit(const QDateEdit* edit);
    // Shows a date (an invalid one empties the edit).
    static void SetDateOfEdit(QDateEdit* edit, const QDate& date);

    QLineEdit* edOutputFile = nullptr;
    QToolButton* btnOutputFile = nullptr;
    QDateEdit* edStartRange = nullptr;
    QDateEdit* edEndRange = nullptr;
    QCheckBox* chbxExclLocked = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* Progress = nullptr;

public slots:
    void btnStartClick();
    void btnCloseClick();
    void edOutputFileButtonClick();

private:
    QString FWellExportField;
};
