#pragma once
// The value-update dialog ("Datenaktualisierung") and StartValueUpdate, the
// one road to the derived-value update: it may ask first, then either runs
// the update at once behind the wait window (what the imports do) or shows the
// dialog and lets the user start it with OK.

#include "app/updatedatatype.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TADOConnection;
class TUpdateDialogProgress;

class TFrm_UpdateValues : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_UpdateValues(QWidget* parent = nullptr);
    // Frees the updater (FormDestroy).
    ~TFrm_UpdateValues() override;

    QLabel* lblTop = nullptr;
    QCheckBox* chbxUpdateEmpty = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblAction = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* lblFilter = nullptr;
    QLabel* lblLevels = nullptr;
    QLabel* lblWellDepth = nullptr;
    QLabel* lblAnaly = nullptr;

    // Creates the process-wide updater on the connection and hands it the
    // dialog's texts, bar and the project's database format.
    void SetConnection(TADOConnection* connection);
    QString WellList() const { return FWellList; }
    void SetWellList(const QString& value) { FWellList = value; }
    QString SDateIDs() const { return FSDateIDS; }
    void SetSDateIDs(const QString& value) { FSDateIDS = value; }
    QString ParameterList() const { return FParamList; }
    void SetParameterList(const QString& value) { FParamList = value; }
    TUpdateDatatypeSet UpdateDataTypes() const { return FUpdateDataTypes; }
    void SetUpdateDataTypes(TUpdateDatatypeSet value) { FUpdateDataTypes = value; }
    void SetUpdateEmptyOnly(bool value);
    bool AutoStart() const { return FAutoStart; }
    void SetAutoStart(bool value) { FAutoStart = value; }
    int HelpContext() const { return 10198; }

    // Runs the update with the dialog's settings; "Fertig" when the dialog
    // was not started at once. Exceptions of the update pass on.
    void StartProcessing();

public slots:
    void FormShow();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool FAutoStart = false;
    QString FWellList;
    QString FSDateIDS;
    TUpdateDatatypeSet FUpdateDataTypes;
    QString FParamList;
    TUpdateDialogProgress* FProgress = nullptr;
};

// Asks (when ask is true) whether to update, then runs the update at once
// (startAtOnce) or shows the dialog. wellIDs: the updater's well selection
// (empty: all wells); paramIDs and sdateIDs: comma-separated IDs; an empty
// caption keeps "Datenaktualisierung". Exceptions of the update pass on.
void StartValueUpdate(TADOConnection* connection, const QString& caption, const QString& wellIDs,
                      const QString& paramIDs, TUpdateDatatypeSet dataTypes, bool startAtOnce, bool emptyOnly,
                      bool ask, const QString& sdateIDs);
