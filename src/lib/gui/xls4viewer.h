#pragma once
// The spreadsheet preview "Vorschau": the sheets of a workbook in a grid, one
// tab per sheet; in save mode ("S") the workbook can be written under a name
// the user chooses.

#include "platform/workbook/xlsworkbook.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QPushButton;
class QTabBar;
class QTableWidget;
class QWidget;

class TFrm_XLS4Viewer : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_XLS4Viewer(QWidget* owner = nullptr);
    ~TFrm_XLS4Viewer() override;

    // Name proposed when saving; after a save the name written.
    QString DefaultFilename() const { return FFilename; }
    void SetDefaultFilename(const QString& name) { FFilename = name; }
    void SetMode(QChar mode);
    bool Use2007() const { return FUse2007; }
    void SetUse2007(bool value) { FUse2007 = value; }
    int MaxPreview() const { return FMaxPreview; }
    void SetMaxPreview(int value) { FMaxPreview = value; }
    TXlsWorkbook& XLS() { return *Fxls; }
    // Loading: from a file or from the bytes of a workbook (EInOutError when unreadable).
    void SetFilename(const QString& fileName);
    void SetStream(const QByteArray& bytes);
    int SelectedSheet() const;

    void FillPreviewGrid(int sheet);
    static QString ColumnLetters(int col);

    // The controls, named as the form names them.
    QTableWidget* Grid = nullptr;
    QTabBar* TabSet = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void TabSetChange(int index);
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void AfterLoad();

    QString FFilename;
    QChar FMode;
    bool FUse2007 = true;
    int FMaxPreview = 5000;
    TXlsWorkbook* Fxls = nullptr;
};
