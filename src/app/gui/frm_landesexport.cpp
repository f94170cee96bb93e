/*
 * Drives the main window: it lists the projects of the catalog dataset DM->qryGebiete, connects
 * the one picked through DM->SetDatabaseName and passes the selected exchange format to an import
 * or export runner. The constructor builds the widgets and fills the format list; the first show
 * event opens the catalog, and each close-up of the project box may connect a row. The dataset's
 * current row is shared state: ConnectCurrentRow reads whichever row First or Locate left current.
 * FAreaName holds the project last picked, FConnectedName the one whose connection succeeded, and
 * ClearProject empties both.
 */
#include "app/gui/frm_landesexport.h"

#include "app/datamodule.h"
#include "app/gui/projectcombobox.h"
#include "db/betteradodataset.h"
#include "export/gui/exportentry.h"
#include "import/gui/importentry.h"
#include "lib/directories.h"
#include "lib/gui/shellopen.h"
#include "lib/versioninfo.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"

#if __has_include("lib/passworddecryption.h")
#include "lib/passworddecryption.h"
// Set only where the header is found at compile time. ConnectCurrentRow tests it, so a build
// without the header still compiles and leaves the decrypted password empty.
#define ORVILEX_HAVE_PASSWORD_DECRYPTION 1
#endif

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFrm_LandesExport* Frm_LandesExport = nullptr;

void RegisterExchangeDialogs()
{
    RegisterImportDialogs();
    RegisterExportDialogs();
}

namespace {

const char* const ChooseProjectText = "Bitte wählen Sie ein Projekt aus";

const char* const WafisQuestion =
    "Dieses Format wird vom LANU Schleswig-Holstein nicht mehr unterstützt. Es wird empfohlen, stattdessen das das "
    "Format \"LANU Schleswig-Holstein\" zu verwenden. Trotzdem fortfahren?";

// Both placeholders are filled by one arg call with two arguments, so a percent sign in the file
// name is not taken for a placeholder.
const char* const CatalogErrorText =
    "Die Projektdatenbank \"%1\" konnte nicht geöffnet werden. Bitte prüfen Sie, ob die Datei existiert und ob Sie "
    "Schreibzugriff auf die Datei haben\r\nFehlermeldung: %2";

QString messageOf(const std::exception& e)
{
    if (auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

// A click on the list, also on its empty part (where no item is hit).
class TListClickFilter : public QObject {
public:
    // The parent owns the filter, so it lives as long as the window whose slot it calls.
    TListClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent)
        , FOnClick(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The callback is queued so that it runs after the list has handled the release and
        // updated its selection. The filter is the timer's context, so a call still pending when
        // it is destroyed is dropped.
        if (event->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { FOnClick(); });
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnClick;
};

} // namespace

TFrm_LandesExport::TFrm_LandesExport(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_LandesExport"));
    setWindowTitle(QStringLiteral("Datenaustausch Aquenta <-> Landes-/Behördenformate"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(477, 335);

    Label2 = new QLabel(QString::fromUtf8(ChooseProjectText), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    ledProject = new TProjectComboBox(this);
    ledProject->setObjectName(QStringLiteral("ledProject"));
    Label1 = new QLabel(QStringLiteral("Format auswählen"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstBox = new QListWidget(this);
    lstBox->setObjectName(QStringLiteral("lstBox"));
    lstBox->setSelectionMode(QAbstractItemView::SingleSelection);
    btnImport = new QPushButton(QStringLiteral("Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnAbort = new QPushButton(QStringLiteral("Beenden"), this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    lblVers = new QLabel(QStringLiteral("Version"), this);
    lblVers->setObjectName(QStringLiteral("lblVers"));
    btnImport->setEnabled(false);
    btnExport->setEnabled(false);
    // In a dialog, Enter clicks an auto-default button. Without this, confirming typed text in the
    // project box could also press one of these.
    for (QPushButton* b : {btnImport, btnExport, btnHelp, btnAbort})
        b->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(Label2);
    left->addWidget(ledProject);
    left->addSpacing(8);
    left->addWidget(Label1);
    left->addWidget(lstBox, 1);
    auto* right = new QVBoxLayout;
    right->addSpacing(Label2->sizeHint().height());
    right->addWidget(btnImport);
    right->addWidget(btnExport);
    right->addStretch(1);
    right->addWidget(btnHelp);
    right->addWidget(btnAbort);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(lblVers);

    connect(ledProject, &TProjectComboBox::closeUp, this, &TFrm_LandesExport::DBLookupComboboxEh1CloseUp);
    connect(lstBox, &QListWidget::itemSelectionChanged, this, &TFrm_LandesExport::lstBoxClick);
    // Mouse events of an item view arrive at its viewport, so the filter sits there. It also
    // covers clicks that change no selection and therefore raise no itemSelectionChanged.
    lstBox->viewport()->installEventFilter(new TListClickFilter(this, [this] { lstBoxClick(); }));
    connect(btnImport, &QPushButton::clicked, this, &TFrm_LandesExport::btnImportClick);
    connect(btnExport, &QPushButton::clicked, this, &TFrm_LandesExport::btnExportClick);
    connect(btnHelp, &QPushButton::clicked, this, &TFrm_LandesExport::btnHelpClick);
    connect(btnAbort, &QPushButton::clicked, this, &TFrm_LandesExport::btnAbortClick);

    FTerminate = [this] {
        close();
        // Queued, so it also ends a program whose event loop has not started.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    };
    FImportRunner = &ExecuteImportDialog;
    // The area name is read at the time of the call, so the runner follows later project changes.
    // An empty name takes the variant without an area.
    FExportRunner = [this](const QString& key, QWidget* parent) {
        return AreaName().isEmpty() ? ExecuteExportSelection(key, parent)
                                    : ExecuteExportSelectionFor(key, AreaName(), parent);
    };
    Frm_LandesExport = this;
    FormCreate();
}

TFrm_LandesExport::~TFrm_LandesExport()
{
    // A window created later has taken over the global pointer; destroying the earlier one must
    // not clear it.
    if (Frm_LandesExport == this)
        Frm_LandesExport = nullptr;
}

void TFrm_LandesExport::FormCreate()
{
    FHelpFile = ExeDirectory() + QStringLiteral("/Orvilex.chm");
    lstBox->clear();
    for (const TExchangeFormatEntry& e : ListedExchangeFormats()) {
        auto* item = new QListWidgetItem(e.Caption, lstBox);
        // The row carries the format's id, which SelectedFormatId reads back, so nothing depends
        // on the order or the captions of the list.
        item->setData(Qt::UserRole, e.Id);
    }
    lstBox->setCurrentRow(-1);
    lstBox->clearSelection();
}

void TFrm_LandesExport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events recur, for example after hiding the window. The catalog is opened and the
    // project box filled only the first time.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TFrm_LandesExport::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event arrives on gaining and on losing activation; only the gain counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrm_LandesExport::keyPressEvent(QKeyEvent* event)
{
    // The main window is no dialog to be cancelled: Escape does not end the
    // program, only "Beenden" and the window's close button do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_LandesExport::FormShow()
{
    FShown = true;
    try {
        // Thrown inside the try block so that a missing data module takes the same path as a
        // failed Open: message, then the end of the program.
        if (!DM)
            throw Exception(QStringLiteral("Das Datenmodul wurde nicht erzeugt"));
        DM->qryGebiete->Open();
    } catch (const std::exception& e) {
        MessageDlg(QString::fromUtf8(CatalogErrorText).arg(TDM::CatalogFileName(), messageOf(e)), mtError, {mbOK});
        // Ends the program once the box is closed, also where the window
        // manager does not activate the window again.
        QTimer::singleShot(0, this, &TFrm_LandesExport::FormActivate);
        return;
    }
    FillProjectBox();
    // A catalog with exactly one project is connected without asking. Setting the box from code
    // emits no closeUp, so ConnectCurrentRow is called here, with First having made the row
    // current.
    if (DM->qryGebiete->RecordCount() == 1) {
        DM->qryGebiete->First();
        const QString name = DM->qryGebiete->FieldByName(QStringLiteral("Gebietsname"))->AsString();
        FAreaName = name;
        ledProject->setCurrentIndex(0);
        ledProject->setEditText(name);
        ConnectCurrentRow();
    }
    // Reached even if the single project could not be connected; only a failed catalog returns
    // earlier.
    lblVers->setText(QStringLiteral("Version ") + GetAppVersionText());
}

void TFrm_LandesExport::FormActivate()
{
    // Before the first show the query is not open yet, which must not count as a failure. The
    // second flag makes the program end once, although both the timer of FormShow and a real
    // activation can arrive here.
    if (!FShown || FTerminateRequested)
        return;
    if (!DM || !DM->qryGebiete->Active()) {
        FTerminateRequested = true;
        if (FTerminate)
            FTerminate();
    }
}

void TFrm_LandesExport::FillProjectBox()
{
    const QSignalBlocker block(ledProject);
    ledProject->clear();
    TBetterADODataSet* q = DM->qryGebiete;
    for (q->First(); !q->Eof(); q->Next())
        ledProject->addItem(q->FieldByName(QStringLiteral("Gebietsname"))->AsString());
    q->First();
    // Qt selects the first item added to an empty combo box, so the choice is taken back after
    // filling.
    ledProject->setCurrentIndex(-1);
    ledProject->setEditText(QString());
}

void TFrm_LandesExport::DBLookupComboboxEh1CloseUp()
{
    if (!DM || !DM->qryGebiete->Active())
        return;
    const QString text = ledProject->currentText();
    // Only a name of the catalog connects; any other text leaves the
    // connection as it is and the box shows the connected project again.
    if (text.isEmpty()
        || !DM->qryGebiete->Locate(QStringLiteral("Gebietsname"), text, TLocateOptions()))
    {
        // With project A connected, typing an unknown name and pressing Enter brings A back.
        // Before any connection FConnectedName is empty and the box goes blank.
        const QSignalBlocker block(ledProject);
        ledProject->setCurrentIndex(ledProject->findText(FConnectedName, Qt::MatchExactly | Qt::MatchCaseSensitive));
        ledProject->setEditText(FConnectedName);
        return;
    }
    // Locate has moved the query to the named row, which ConnectCurrentRow relies on. If
    // connecting fails, ClearProject takes this name back.
    FAreaName = text;
    ConnectCurrentRow();
}

// Reads the row, decrypts the stored password and connects. Each failure goes through
// ClearProject, so the window never keeps a half-made choice. Picking the connected project again
// runs the whole path once more.
bool TFrm_LandesExport::ConnectCurrentRow()
{
    TBetterADODataSet* q = DM->qryGebiete;
    QString name, directory, format, user, password, crypted;
    bool loginPrompt = false;
    try {
        name = q->FieldByName(QStringLiteral("Gebietsname"))->AsString();
        directory = q->FieldByName(QStringLiteral("DatenbankVerzeichnis"))->AsString();
        format = q->FieldByName(QStringLiteral("DBFormat"))->AsString();
        user = q->FieldByName(QStringLiteral("DBUsername"))->AsString();
        password = q->FieldByName(QStringLiteral("DBPassword"))->AsString();
        crypted = q->FieldByName(QStringLiteral("CryptedPassword"))->AsString();
        loginPrompt = q->FieldByName(QStringLiteral("LoginPrompt"))->AsBoolean();
    } catch (const std::exception& e) {
        MessageDlg(messageOf(e), mtError, {mbOK});
        ClearProject();
        return false;
    }

    QString decrypted;
#ifdef ORVILEX_HAVE_PASSWORD_DECRYPTION
    if (!crypted.isEmpty()) {
        try {
            decrypted = DecryptPassword(crypted);
        } catch (const std::exception& e) {
            MessageDlg(QStringLiteral("Das gespeicherte Kennwort des Projekts \"%1\" kann nicht gelesen werden. Das "
                                      "Projekt wurde nicht verbunden.\r\n%2")
                           .arg(name, messageOf(e)),
                       mtError, {mbOK});
            ClearProject();
            return false;
        }
        // This text is treated as a failed decryption that raised no exception; without the test
        // it would be handed on as the password.
        if (decrypted == QLatin1String("???")) {
            MessageDlg(QStringLiteral("Das gespeicherte Kennwort des Projekts \"%1\" ist beschädigt oder passt nicht "
                                      "zu diesem Programm. Das Projekt wurde nicht verbunden.")
                           .arg(name),
                       mtError, {mbOK});
            ClearProject();
            return false;
        }
    }
#endif

    // A false result shows no message from here; the window just returns to having no project.
    const bool ok = DM->SetDatabaseName(directory, format, user, password, decrypted, loginPrompt);
    if (!ok) {
        ClearProject();
        return false;
    }
    FConnectedName = name;
    return true;
}

void TFrm_LandesExport::ClearProject()
{
    // This also drops the connection of an earlier project: a failed change from project A to B
    // leaves neither connected.
    if (DM)
        DM->Disconnect();
    FAreaName.clear();
    FConnectedName.clear();
    const QSignalBlocker block(ledProject);
    ledProject->setCurrentIndex(-1);
    ledProject->setEditText(QString());
}

TExchangeFormatID TFrm_LandesExport::SelectedFormatId() const
{
    const QListWidgetItem* item = lstBox->currentItem();
    // In Qt the current item and the selected item are separate; an item can stay current after
    // the selection was cleared, so both are tested.
    if (!item || !item->isSelected())
        return -1;
    return item->data(Qt::UserRole).toInt();
}

void TFrm_LandesExport::lstBoxClick()
{
    // A click with nothing selected picks the first row. The blocker keeps that selection from
    // calling this slot again through itemSelectionChanged.
    if (SelectedFormatId() < 0 && lstBox->count() > 0) {
        const QSignalBlocker block(lstBox);
        lstBox->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    const TExchangeFormatID id = SelectedFormatId();
    btnImport->setEnabled(ImportEnabledFor(id));
    btnExport->setEnabled(ExportEnabledFor(id));
}

bool TFrm_LandesExport::NoProjectChosen()
{
    // The text in the box decides, not the connection; blanks alone count as no project.
    if (!ledProject->currentText().trimmed().isEmpty())
        return false;
    MessageDlg(QString::fromUtf8(ChooseProjectText), mtInformation, {mbOK});
    return true;
}

void TFrm_LandesExport::btnImportClick()
{
    if (NoProjectChosen())
        return;
    const TExchangeFormatID id = SelectedFormatId();
    const TExchangeFormatEntry* format = FindExchangeFormat(id);
    // The slot is public and can be called while the button is disabled, so the format is checked
    // again.
    if (!format || !format->ImportEnabled)
        return;
    // Starts as true so that the message needs a runner that really answered false or is not set;
    // a call that GuardedCall reports as failed does not show it.
    bool available = true;
    if (GuardedCall([&] { available = FImportRunner && FImportRunner(id, this); }) && !available)
        MessageDlg(QStringLiteral("Der Import im Format \"%1\" ist auf diesem System nicht verfügbar.").arg(format->Caption),
                   mtInformation, {mbOK});
}

void TFrm_LandesExport::btnExportClick()
{
    if (NoProjectChosen())
        return;
    const TExchangeFormatID id = SelectedFormatId();
    const TExchangeFormatEntry* format = FindExchangeFormat(id);
    if (!format || !format->ExportEnabled)
        return;
    const QString key = format->ExportKey;
    // Any answer but Yes, closing the box included, stops before the runner is called.
    if (key == QLatin1String("WAFIS")
        && MessageDlg(QString::fromUtf8(WafisQuestion), mtConfirmation, mbYesNo) != mrYes)
        return;
    bool available = true;
    if (GuardedCall([&] { available = FExportRunner && FExportRunner(key, this); }) && !available)
        MessageDlg(QStringLiteral("Der Export im Format \"%1\" ist auf diesem System nicht verfügbar.").arg(format->Caption),
                   mtInformation, {mbOK});
}

void TFrm_LandesExport::btnHelpClick()
{
    // Noted before the file is opened, so it is kept even if opening fails.
    FLastHelpContext = HelpContext;
    // A missing file is reported there and nothing is opened.
    OpenFileWithShell(FHelpFile);
}

void TFrm_LandesExport::btnAbortClick()
{
    close();
}
