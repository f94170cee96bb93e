#pragma once
// The main window: choice of the project from the project catalog, its
// connection through the data module, the list of exchange formats and the
// doors to the import dialogs and the well selection of the exports.
//
// The data module DM must exist before the window is shown; creating the
// window does not touch it.

#include "app/formattable.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class TProjectComboBox;

// Puts the import and export dialogs into their rows of the format table;
// called once at start, before the main window is shown.
void RegisterExchangeDialogs();

class TFrm_LandesExport : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_LandesExport(QWidget* parent = nullptr);
    ~TFrm_LandesExport() override;

    // The window's help context.
    static constexpr int HelpContext = 100;

    // Components.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TProjectComboBox* ledProject = nullptr;
    QListWidget* lstBox = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnAbort = nullptr;
    QLabel* lblVers = nullptr;

    // The project chosen last (handed to the well selection).
    QString AreaName() const { return FAreaName; }
    // The help file: "Orvilex.chm" in the executable's folder.
    QString HelpFile() const { return FHelpFile; }
    // The help context of the last help call (0 before the first).
    int LastHelpContext() const { return FLastHelpContext; }
    // The id of the selected list entry, -1 when none is selected.
    TExchangeFormatID SelectedFormatId() const;
    // Set when the catalog could not be opened and the program is ending.
    bool TerminateRequested() const { return FTerminateRequested; }
    // What ends the program (default: quit the application's event loop).
    void SetTerminateHandler(std::function<void()> handler) { FTerminate = std::move(handler); }
    // The doors to the dialogs (default: ExecuteImportDialog and
    // ExecuteExportSelection); each answers false when the format has no
    // dialog on this system.
    using TImportRunner = std::function<bool(TExchangeFormatID, QWidget*)>;
    using TExportRunner = std::function<bool(const QString&, QWidget*)>;
    void SetImportRunner(TImportRunner runner) { FImportRunner = std::move(runner); }
    void SetExportRunner(TExportRunner runner) { FExportRunner = std::move(runner); }

public slots:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void DBLookupComboboxEh1CloseUp();
    void lstBoxClick();
    void btnImportClick();
    void btnExportClick();
    void btnHelpClick();
    void btnAbortClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Connects the catalog's current row; false when it failed (the program
    // is then unconnected and the project box empty).
    bool ConnectCurrentRow();
    // Fills the project box from the catalog query.
    void FillProjectBox();
    // The project box shows no project and the data module is unconnected.
    void ClearProject();
    bool NoProjectChosen();

    QString FAreaName;
    QString FConnectedName;
    QString FHelpFile;
    int FLastHelpContext = 0;
    bool FShown = false;
    bool FTerminateRequested = false;
    std::function<void()> FTerminate;
    TImportRunner FImportRunner;
    TExportRunner FExportRunner;
};

// The main window while it exists.
extern TFrm_LandesExport* Frm_LandesExport;
