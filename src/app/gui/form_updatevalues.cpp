/*
 * Runs a TAQXValueUpdater on a database connection and shows its progress in a small dialog.
 * StartValueUpdate is the way in: it may ask the user first, then fills a dialog with the
 * connection, the id lists and the data types. After that it either starts the run directly,
 * without showing the window, or opens the dialog and lets OK start it. Both ways end in
 * StartProcessing, which passes the stored selection to the updater and executes it. SetConnection
 * has to come before that, since it creates the updater.
 */
#include "app/gui/form_updatevalues.h"

#include "app/aqxsettings.h"
#include "app/aqxvalueupdater.h"
#include "lib/msgdlg.h"
#include "lib/stopwatch.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

// The dialog's bar as the updater sees it.
class TUpdateDialogProgress final : public IProgress {
public:
    // The bar is only borrowed; it is a child widget of the dialog, which deletes it.
    explicit TUpdateDialogProgress(QProgressBar* bar) : FBar(bar) {}
    // If the new maximum lies below the current value, Qt resets the bar and position() returns -1
    // until the next setPosition or step.
    void setMaximum(int maximum) override { FBar->setMaximum(maximum); }
    void setPosition(int position) override { FBar->setValue(position); }
    int position() const override { return FBar->value(); }
    void step() override
    {
        // Stops at the maximum: with a range of 0 to 100, a step at 99 gives 100 and a further
        // step changes nothing.
        if (FBar->value() < FBar->maximum())
            FBar->setValue(FBar->value() + 1);
    }
    // Caption and text from the updater are dropped; the dialog shows the fixed text of lblAction
    // instead.
    void setCaption(const QString&) override {}
    void setText(const QString&) override {}
    // A run cannot be cancelled through this adapter, which matches StartProcessing disabling the
    // cancel button.
    bool Aborted() const override { return false; }
    void processMessages() override { ProcessMessages(); }

private:
    QProgressBar* FBar;
};

TFrm_UpdateValues::TFrm_UpdateValues(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UpdateValues"));
    setWindowTitle(QStringLiteral("Datenaktualisierung"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblTop = label("lblTop", QStringLiteral("Hinweis: Je nach Datenumfang kann dieser Vorgang längere Zeit in "
                                            "Anspruch nehmen"));
    QFont bold = f;
    bold.setBold(true);
    lblTop->setFont(bold);
    lblTop->setWordWrap(true);
    chbxUpdateEmpty = new QCheckBox(QStringLiteral("Nur leere Datenfelder aktualisieren"), this);
    chbxUpdateEmpty->setObjectName(QStringLiteral("chbxUpdateEmpty"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    lblAction = label("lblAction", QStringLiteral("Daten aktualisieren"));
    lblAction->hide();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Texts handed to the updater; never shown.
    lblFilter = label("lblFilter", QStringLiteral("Filterstrecken aktualisieren"));
    lblLevels = label("lblLevels", QStringLiteral("Wasserstände aktualisieren"));
    lblWellDepth = label("lblWellDepth", QStringLiteral("Messstellen-Tiefen aktualisieren"));
    lblAnaly = label("lblAnaly", QStringLiteral("Analysen aktualisieren"));
    // They are children of the dialog but in no layout, so if left visible they would be drawn
    // over its top left corner.
    for (QLabel* l : {lblFilter, lblLevels, lblWellDepth, lblAnaly})
        l->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTop);
    layout->addWidget(chbxUpdateEmpty);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(lblAction);
    layout->addWidget(ProgressBar1);
    // The designed client area; taller where the wrapped notice needs more
    // lines at its width than the design gives it.
    resize(428, std::max(122, layout->totalHeightForWidth(428)));
    setTabOrder(chbxUpdateEmpty, ProgressBar1);
    setTabOrder(ProgressBar1, btnOK);
    setTabOrder(btnOK, btnCancel);

    // Created after the bar it wraps and before SetConnection can hand it to an updater.
    FProgress = new TUpdateDialogProgress(ProgressBar1);
    connect(btnOK, &QPushButton::clicked, this, &TFrm_UpdateValues::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The updater goes first because it was given FProgress. The bar itself is deleted later, by the
// base class destructor, so it outlives both.
TFrm_UpdateValues::~TFrm_UpdateValues()
{
    TAQXValueUpdater::Free(ValueUpdater);
    delete FProgress;
}

void TFrm_UpdateValues::SetConnection(TADOConnection* connection)
{
    // A repeated call replaces the previous updater. What is set below stays the same for its
    // lifetime, while the selection is passed anew in StartProcessing.
    TAQXValueUpdater::Free(ValueUpdater);
    ValueUpdater = new TAQXValueUpdater(connection);
    ValueUpdater->SetMsgFilter(lblFilter->text());
    ValueUpdater->SetMsgLevel(lblLevels->text());
    ValueUpdater->SetMsgDepth(lblWellDepth->text());
    ValueUpdater->SetMsgAnaly(lblAnaly->text());
    ValueUpdater->SetMsgLabel(lblAction->text());
    ValueUpdater->SetProgressBar(FProgress);
    // Without global settings no database format is set here, and the updater keeps the one it
    // has.
    if (AQXSettings)
        ValueUpdater->SetDBFormat(AQXSettings->DBFormat());
    ValueUpdater->SetUpdateIonBalance(true);
}

void TFrm_UpdateValues::SetUpdateEmptyOnly(bool value)
{
    chbxUpdateEmpty->setChecked(value);
}

void TFrm_UpdateValues::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_UpdateValues::FormShow()
{
    // With automatic start the caller begins the run, so the user gets no controls to start or
    // change it.
    btnOK->setEnabled(!FAutoStart);
    btnCancel->setEnabled(!FAutoStart);
    chbxUpdateEmpty->setEnabled(!FAutoStart);
    // Given FSDateIDS, the box is cleared each time the dialog is shown, which overrides an
    // earlier SetUpdateEmptyOnly(true). The user can still tick it again. A run started without
    // showing the dialog does not pass through here and keeps the value that was set.
    if (!FSDateIDS.isEmpty())
        chbxUpdateEmpty->setChecked(false);
}

void TFrm_UpdateValues::btnOKClick()
{
    StartProcessing();
}

void TFrm_UpdateValues::StartProcessing()
{
    // Paints at once, before the long call below keeps the event loop from doing it. On a hidden
    // dialog this does nothing.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool timed = AQXSettings && AQXSettings->UseStopWatch();
    std::unique_ptr<TCvnStopWatch> watch;
    if (timed) {
        watch = std::make_unique<TCvnStopWatch>();
        watch->Start(QStringLiteral("Start \"TFrm_UpdateValues.StartProcessing\""));
    }
    // Restores the cursor and stops the watch on every way out, including the exception for a
    // missing connection. It is declared after the unique_ptr and therefore destroyed before it,
    // so its raw pointer is still valid then.
    struct Restore {
        TCvnStopWatch* watch;
        ~Restore()
        {
            QApplication::restoreOverrideCursor();
            if (watch)
                watch->Stop(QStringLiteral("End \"TFrm_UpdateValues.StartProcessing\""));
        }
    } restore{watch.get()};
    btnCancel->setEnabled(false);
    lblAction->show();
    if (!ValueUpdater)
        throw Exception(QStringLiteral("Datenaktualisierung: keine Verbindung zugeordnet"));
    // The selection is read from the members only now, so the dialog's setters may be called in
    // any order before the run.
    ValueUpdater->SetWellIDs(FWellList);
    ValueUpdater->SetParamIDs(FParamList);
    ValueUpdater->SetSDateIDs(FSDateIDS);
    ValueUpdater->SetUpdateDatatypes(FUpdateDataTypes);
    // The meaning is inverted: a ticked box, for empty fields only, gives false here.
    ValueUpdater->SetUpdateAll(!chbxUpdateEmpty->isChecked());
    ValueUpdater->Execute(FAutoStart);
    lblAction->hide();
    // An automatic run ends without a message, so it does not wait for the user.
    if (!FAutoStart)
        CvnMessageDlg(QStringLiteral("Fertig"), mtInformation, TMsgDlgButtons{mbOK});
    // A dialog that was never shown is not closed through accept(), so the result is set here for
    // both cases.
    setResult(QDialog::Accepted);
    if (isVisible())
        accept();
}

void StartValueUpdate(TADOConnection* connection, const QString& caption, const QString& wellIDs,
                      const QString& paramIDs, TUpdateDatatypeSet dataTypes, bool startAtOnce, bool emptyOnly,
                      bool ask, const QString& sdateIDs)
{
    // Answering anything but Yes returns before a dialog or an updater exists, so nothing is
    // changed.
    if (ask) {
        QString first, second;
        // The combined case has to come first: a set with both udtAnalysis and udtLevel would
        // otherwise match the analysis branch and the question would not mention the water levels.
        if (dataTypes.Contains(udtAnalysis) && dataTypes.Contains(udtLevel)) {
            first = QStringLiteral("Sollen nun die importierten Daten für Statistik-Auswertungen umgerechnet werden? "
                                   "Dies kann längere Zeit in Anspruch nehmen!");
            second = QStringLiteral("Dieser Vorgang kann auch über \"Gruppenprozesse>>Wasserstände>>NN-Werte "
                                    "aktualisieren (für Abfragen)\" oder \"Gruppenprozesse>>Analysen>>Auf "
                                    "Standard-Einheit umrechnen (für Abfragen)\" aktiviert werden.");
        } else if (dataTypes.Contains(udtAnalysis)) {
            first = QStringLiteral("Sollen nun die importierten Analysen für Statistik-Abfragen auf die "
                                   "Standard-Einheiten umgerechnet werden? Dies kann längere Zeit in Anspruch "
                                   "nehmen!");
            second = QStringLiteral("Dieser Vorgang kann auch über \"Gruppenprozesse>>Analysen>>Auf "
                                    "Standard-Einheit umrechnen (für Abfragen)\" aktiviert werden.");
        } else if (dataTypes.Contains(udtLevel)) {
            first = QStringLiteral("Sollen nun die importierten Wasserstände für Statistik-Abfragen auf NN "
                                   "umgerechnet werden? Dies kann längere Zeit in Anspruch nehmen!");
            second = QStringLiteral("Dieser Vorgang kann auch über \"Gruppenprozesse>>Wasserstände>>NN-Werte "
                                    "aktualisieren (für Abfragen)\" aktiviert werden.");
        }
        // Without levels or analyses there is nothing to ask about; the
        // update goes on.
        if (!first.isEmpty()
            && CvnMessageDlg(first + QStringLiteral("\n\r") + second, mtConfirmation, mbYesNo) != mrYes)
            return;
    }
    // Has no parent; the unique_ptr frees it on return and also when the run throws.
    auto dialog = std::make_unique<TFrm_UpdateValues>();
    dialog->SetConnection(connection);
    // An empty caption leaves the title from the constructor.
    if (!caption.isEmpty())
        dialog->setWindowTitle(caption);
    dialog->SetWellList(wellIDs);
    dialog->SetParameterList(paramIDs);
    dialog->SetSDateIDs(sdateIDs);
    dialog->SetUpdateDataTypes(dataTypes);
    dialog->SetAutoStart(startAtOnce);
    dialog->SetUpdateEmptyOnly(emptyOnly);
    // Calls the run directly, so no show event occurs and FormShow is skipped. Otherwise exec()
    // blocks until the user has confirmed or cancelled; its result is not passed on to the caller.
    if (startAtOnce)
        dialog->StartProcessing();
    else
        dialog->exec();
}
