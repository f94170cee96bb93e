#pragma once
// The well selection in front of every export: sub-projects and wells are
// marked in two grids, the well number that serves as the agency's key is
// chosen, named selections ("schemas") are kept in AQXExport.ini, and
// "Export starten" fills the selected-well list and opens the export dialog
// of the export key (Modus). The dialog stays open after an export.

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTableView;
class TDataSetModel;
class TMarkedRowsModel;
class TMemIniFile;

class TfmAQXExportMain : public QDialog {
    Q_OBJECT
public:
    explicit TfmAQXExportMain(QWidget* owner = nullptr);
    ~TfmAQXExportMain() override;

    QString Modus() const { return FModus; }
    void SetModus(const QString& value);
    QString AreaName() const { return fAreaName; }
    void SetAreaName(const QString& value) { fAreaName = value; }

    // The export keys this system knows (each one of the format list).
    static bool IsExportKey(const QString& key);
    // The caption of the start button for a key.
    static QString StartCaption(const QString& key);
    // The message for a key whose export dialog this system does not have yet.
    static QString ExportNotAvailableText(const QString& key);
    // The well column of a well-key kind (item index of cbxNumbers); empty for none.
    static QString WellFieldNameOf(int index);
    // The well column of the chosen well-key kind.
    QString GetWellFieldName() const;

    TMemIniFile* Ini() const { return fIni.get(); }
    TMarkedRowsModel* ProjectMarks() const { return FProjectMarks; }
    TMarkedRowsModel* WellMarks() const { return FWellMarks; }

    void LoadProjects();
    void LoadWells();
    void LoadSelection(const QString& section);
    void SaveSelection(const QString& section);
    // "+" marks every row, "-" removes all marks.
    void MarkAllProjects(const QString& mode);
    void MarkAllWells(const QString& mode);

    // --- controls ---
    QComboBox* cbxSchema = nullptr;
    QGroupBox* grbxSubProjects = nullptr;
    QPushButton* btnSelAll = nullptr;
    QPushButton* btnDeactAll = nullptr;
    QTableView* grdProjects = nullptr;
    QGroupBox* grbxWells = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnDeselectAll = nullptr;
    QTableView* grdWells = nullptr;
    QComboBox* cbxNumbers = nullptr;
    QPushButton* btnNewSchema = nullptr;
    QPushButton* btnDelSchema = nullptr;
    QPushButton* btnStartExp = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnExpSettings = nullptr;

public slots:
    void FormShow();
    void FormClose();
    void btnSelAllClick();
    void btnDeactAllClick();
    void btnSelectAllClick();
    void btnDeselectAllClick();
    void btnNewSchemaClick();
    void btnDelSchemaClick();
    void cbxSchemaClick();
    void btnStartExpClick();
    void btnCloseClick();
    void grdProjectsSelectionChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildControls();
    void OpenExportDialog();
    void WriteIni();

    std::unique_ptr<TMemIniFile> fIni;
    QString FModus;
    QString fAreaName;
    TDataSetModel* FProjectModel = nullptr;
    TDataSetModel* FWellModel = nullptr;
    TMarkedRowsModel* FProjectMarks = nullptr;
    TMarkedRowsModel* FWellMarks = nullptr;
    bool FShown = false;     // FormShow ran for the current showing
    bool FLoading = false;   // marks are being set by code
};
