/*
 * Lets the user mark sub-projects and wells, keeps those marks per project in an ini file and
 * opens the export dialog that belongs to the current key. The key and the project name must be
 * set before the dialog is shown, because the first show event fills the tables and restores the
 * marks from them. Changing the sub-project marks reloads the well list; FLoading mutes this
 * during bulk changes. Starting an export copies the marked wells into the global SelectedWellIDs,
 * and closing saves the selection before the in-memory tables are closed.
 */
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/exportentry.h"

#include "app/datamodule.h"
#include "app/formattable.h"
#include "app/processobjects.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/exportformat.h"
#include "export/gui/fmexportbw.h"
#include "export/gui/fmexportnrw.h"
#include "export/gui/frm_deponienrw.h"
#include "export/gui/frm_bayernexport.h"
#include "export/gui/frm_niwadab.h"
#include "export/gui/frm_erftverband.h"
#include "export/gui/frm_jahresberichtws.h"
#include "export/gui/frm_lanu_sh_exp.h"
#include "export/gui/frm_teisexport.h"
#include "export/gui/frm_wafisexport.h"
#include "export/gui/frm_teis3export.h"
#include "export/gui/markedrowsmodel.h"
#include "lib/integerlist.h"
#include "lib/textutils.h"
#include "platform/ado/datasetmodel.h"
#include "platform/ado/memtableeh.h"
#include "platform/ini/inifile.h"
#include "platform/ui/guard.h"
#include "platform/ui/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The export dialogs this system has, by key. Each opener creates its
// dialog with the selection dialog as owner, hands over what the dialog
// needs, shows it modally and frees it.
void OpenLanuExport(TfmAQXExportMain* owner)
{
    TFrm_LANU_SH_Exp dlg(owner);
    // The field name is taken when the dialog opens, so it reflects the number choice at that
    // moment.
    dlg.SetWellExportField(owner->GetWellFieldName());
    dlg.exec();
}

// Hands the owner over as the well selection dialog it is.
template <void (*Open)(TfmAQXExportMain*)>
void OpenWithOwner(QWidget* owner)
{
    // The cast is valid only because OpenExportDialog passes this dialog itself; any other widget
    // would be undefined behaviour. As a template argument the opener becomes a plain function
    // taking a QWidget pointer, which is the form the registration takes.
    Open(static_cast<TfmAQXExportMain*>(owner));
}

// These two entry names share an ini section with the well numbers, so LoadSelection has to skip
// them when it reads the wells.
const QString SectionProjects = QStringLiteral("Projects");
const QString SectionWellNo = QStringLiteral("WellNo");

QPushButton* makeButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter from pressing a button, which could otherwise start an export or close the
    // dialog by accident.
    b->setAutoDefault(false);
    return b;
}

// A read-only grid. Its row selection belongs to the view alone; what is saved and exported comes
// from the marks in the model behind it.
QTableView* makeGrid(const char* name, QWidget* parent)
{
    auto* g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid (the arrow keys move in it).
    g->setTabKeyNavigation(false);
    g->verticalHeader()->setVisible(false);
    // Columns as wide as their contents and headers ("1. Messstellen-Nr."
    // and "2. Messstellen-Nr." must stay apart); the last one takes the rest.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void showError(const QString& text)
{
    MessageDlg(text, mtError, {mbOK});
}

} // namespace

// ---------------------------------------------------------------------------
// creation

TfmAQXExportMain::TfmAQXExportMain(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("fmAQXExportMain"));
    setWindowTitle(QStringLiteral("Messstellen für Export auswählen"));
    BuildControls();
    // FormCreate
    fIni = std::make_unique<TMemIniFile>(ExportSettingsFileName());
}

// An exception leaving a destructor would end the program, so a failed write is dropped here. A
// normal close has already tried to save in FormClose.
TfmAQXExportMain::~TfmAQXExportMain()
{
    // FormDestroy: whatever was written reaches the file.
    try {
        WriteIni();
    } catch (...) {
    }
}

void TfmAQXExportMain::BuildControls()
{
    auto* main = new QVBoxLayout(this);

    auto* grpSchema = new QGroupBox(QStringLiteral("Schema laden"), this);
    cbxSchema = new QComboBox(grpSchema);
    cbxSchema->setObjectName(QStringLiteral("cbxSchema"));
    auto* ls = new QHBoxLayout(grpSchema);
    ls->addWidget(cbxSchema, 1);
    main->addWidget(grpSchema);

    auto* grids = new QHBoxLayout;
    grbxSubProjects = new QGroupBox(QStringLiteral("Vorhandene Teilprojekte"), this);
    grbxSubProjects->setObjectName(QStringLiteral("grbxSubProjects"));
    btnSelAll = makeButton(QStringLiteral("Alle Teilprojekte aktivieren"), "btnSelAll", grbxSubProjects);
    btnDeactAll = makeButton(QStringLiteral("Alle Teilprojekte deaktivieren"), "btnDeactAll", grbxSubProjects);
    grdProjects = makeGrid("grdProjects", grbxSubProjects);
    auto* lp = new QVBoxLayout(grbxSubProjects);
    auto* lpb = new QHBoxLayout;
    lpb->addWidget(btnSelAll);
    lpb->addWidget(btnDeactAll);
    lp->addLayout(lpb);
    lp->addWidget(grdProjects, 1);
    grids->addWidget(grbxSubProjects, 1);

    grbxWells = new QGroupBox(QStringLiteral("Aktuelle Messstellen-Auswahl"), this);
    grbxWells->setObjectName(QStringLiteral("grbxWells"));
    btnSelectAll = makeButton(QStringLiteral("Alle Messstellen aktivieren"), "btnSelectAll", grbxWells);
    btnDeselectAll = makeButton(QStringLiteral("Alle Messstellen deaktivieren"), "btnDeselectAll", grbxWells);
    grdWells = makeGrid("grdWells", grbxWells);
    auto* lw = new QVBoxLayout(grbxWells);
    auto* lwb = new QHBoxLayout;
    lwb->addWidget(btnSelectAll);
    lwb->addWidget(btnDeselectAll);
    lw->addLayout(lwb);
    lw->addWidget(grdWells, 1);
    grids->addWidget(grbxWells, 2);
    main->addLayout(grids, 1);

    auto* grpNumbers = new QGroupBox(QStringLiteral("Landes- / Behörden-Nummer ist"), this);
    cbxNumbers = new QComboBox(grpNumbers);
    cbxNumbers->setObjectName(QStringLiteral("cbxNumbers"));
    // The order must agree with WellFieldNameOf, and the index is also what the ini file stores,
    // so moving an entry would change the meaning of saved settings.
    cbxNumbers->addItems({QStringLiteral("1. Messstellen-Nummer"), QStringLiteral("2. Messstellen-Nummer"),
                          QStringLiteral("Weitere Bezeichnung")});
    cbxNumbers->setCurrentIndex(0);
    auto* ln = new QHBoxLayout(grpNumbers);
    ln->addWidget(cbxNumbers, 1);
    main->addWidget(grpNumbers);

    auto* buttons = new QHBoxLayout;
    btnNewSchema = makeButton(QStringLiteral("Als Schema speichern"), "btnNewSchema", this);
    btnDelSchema = makeButton(QStringLiteral("Aktuelles Schema löschen"), "btnDelSchema", this);
    // Stays disabled until cbxSchemaClick has a chosen schema that can be deleted.
    btnDelSchema->setEnabled(false);
    btnExpSettings = makeButton(QStringLiteral("Weitere Einstellungen"), "btnExpSettings", this);
    btnExpSettings->setVisible(false);
    btnStartExp = makeButton(QStringLiteral("Export starten"), "btnStartExp", this);
    btnClose = makeButton(QStringLiteral("Schließen"), "btnClose", this);
    buttons->addWidget(btnNewSchema);
    buttons->addWidget(btnDelSchema);
    buttons->addWidget(btnExpSettings);
    buttons->addStretch(1);
    buttons->addWidget(btnStartExp);
    buttons->addWidget(btnClose);
    main->addLayout(buttons);

    // Grids on the data module's in-memory tables.
    TMemTableEh* projects = DM ? DM->mtblProjects : nullptr;
    // Without a data module the models are built on null tables, and FormShow and FormClose return
    // before they touch any.
    TMemTableEh* wells = DM ? DM->mtblWells : nullptr;
    FProjectModel = new TDataSetModel(projects, this);
    FProjectModel->SetFieldNames({QStringLiteral("ProjectDescr"), QStringLiteral("ProjectComment")});
    FWellModel = new TDataSetModel(wells, this);
    FWellModel->SetFieldNames({QStringLiteral("KennNr"), QStringLiteral("KennNr2"), QStringLiteral("Bezeichnung")});
    // Marks are kept by the value of ID and not by row, so they can outlast a refill of the table.
    // LoadWells relies on this and afterwards drops only the marks whose wells are gone.
    FProjectMarks = new TMarkedRowsModel(FProjectModel, QStringLiteral("ID"), this);
    FWellMarks = new TMarkedRowsModel(FWellModel, QStringLiteral("ID"), this);
    grdProjects->setModel(FProjectMarks);
    grdWells->setModel(FWellMarks);

    connect(btnSelAll, &QPushButton::clicked, this, &TfmAQXExportMain::btnSelAllClick);
    connect(btnDeactAll, &QPushButton::clicked, this, &TfmAQXExportMain::btnDeactAllClick);
    connect(btnSelectAll, &QPushButton::clicked, this, &TfmAQXExportMain::btnSelectAllClick);
    connect(btnDeselectAll, &QPushButton::clicked, this, &TfmAQXExportMain::btnDeselectAllClick);
    connect(btnNewSchema, &QPushButton::clicked, this, &TfmAQXExportMain::btnNewSchemaClick);
    connect(btnDelSchema, &QPushButton::clicked, this, &TfmAQXExportMain::btnDelSchemaClick);
    connect(btnStartExp, &QPushButton::clicked, this, &TfmAQXExportMain::btnStartExpClick);
    connect(btnClose, &QPushButton::clicked, this, &TfmAQXExportMain::btnCloseClick);
    // This signal comes only from a choice by the user, so filling the list or setting its index
    // in code does not load a schema.
    connect(cbxSchema, &QComboBox::activated, this, &TfmAQXExportMain::cbxSchemaClick);
    connect(FProjectMarks, &TMarkedRowsModel::marksChanged, this, &TfmAQXExportMain::grdProjectsSelectionChanged);
}

// ---------------------------------------------------------------------------
// properties

bool TfmAQXExportMain::IsExportKey(const QString& key)
{
    // A known key does not mean that a dialog is registered for it; OpenExportDialog deals with
    // that case.
    return FindExportFormat(key) != nullptr;
}

QString TfmAQXExportMain::StartCaption(const QString& key)
{
    const TExchangeFormatEntry* format = FindExportFormat(key);
    return format ? format->StartCaption : QStringLiteral("Export starten");
}

QString TfmAQXExportMain::ExportNotAvailableText(const QString& key)
{
    return QStringLiteral("Der Export \"%1\" ist auf diesem System noch nicht verfügbar.").arg(key);
}

// Must run before the dialog is shown: FormShow checks the stored number choice against the
// entries present, and the fourth one exists only after this call.
void TfmAQXExportMain::SetModus(const QString& value)
{
    FModus = value;
    btnStartExp->setText(QStringLiteral("Export starten"));
    btnStartExp->setText(StartCaption(value));
    // The count test keeps a second call from adding the entry twice.
    if (value == QLatin1String("NRW") && cbxNumbers->count() == 3)
        cbxNumbers->addItem(QStringLiteral("Zuordnungsdatei verwenden"));
    // Only the box is hidden; its index is still restored and saved like that of the other
    // exports.
    if (value == QLatin1String("NIWADAB"))
        cbxNumbers->setVisible(false);
}

// Index 3 names no database field but marks the use of a relation file, and only the NRW export
// offers it. Without a current entry the index is -1 and the name is empty.
QString TfmAQXExportMain::WellFieldNameOf(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("KennNr");
    case 1:
        return QStringLiteral("KennNr2");
    case 2:
        return QStringLiteral("Bezeichnung");
    case 3:
        return QStringLiteral("RELATION");
    default:
        return QString();
    }
}

QString TfmAQXExportMain::GetWellFieldName() const
{
    return WellFieldNameOf(cbxNumbers->currentIndex());
}

// ---------------------------------------------------------------------------
// filling the tables

void TfmAQXExportMain::LoadProjects()
{
    // The order of the steps matters: the sub-projects are filled first, the wells are listed
    // next, and the stored selection comes last because it can mark only rows that are already
    // there.
    TMemTableEh* t = DM->mtblProjects;
    // Clearing the marks must not make the change handler reload the wells while the tables are
    // still to be filled.
    FLoading = true;
    FProjectMarks->ClearMarks();
    FWellMarks->ClearMarks();
    FLoading = false;
    // The grids are detached while rows are added. Each way out must attach them again, which is
    // why the catch block does so before it passes the error on to FormShow.
    t->DisableControls();
    try {
        if (t->Active())
            t->Close();
        t->Open();
        t->EmptyTable();
        TBetterADODataSet* q = DM->_qryProjects;
        // Closing first makes the query read the database again and not keep rows from an earlier
        // showing.
        q->Close();
        q->Open();
        TField* id = q->FieldByName(QStringLiteral("ID"));
        TField* descr = q->FieldByName(QStringLiteral("ProjectDescr"));
        TField* comment = q->FieldByName(QStringLiteral("ProjectComment"));
        for (q->First(); !q->Eof(); q->Next()) {
            t->Append();
            t->FieldByName(QStringLiteral("ID"))->SetAsInteger(id->AsInteger());
            t->FieldByName(QStringLiteral("ProjectDescr"))->SetAsString(descr->AsString());
            t->FieldByName(QStringLiteral("ProjectComment"))->SetAsString(comment->AsString());
            t->Post();
        }
        q->Close();
        t->First();
    } catch (...) {
        t->EnableControls();
        throw;
    }
    t->EnableControls();
    // No sub-project is marked at this point, so this lists all wells. LoadSelection reloads them
    // if it restores sub-project marks.
    LoadWells();
    LoadSelection(fAreaName);
}

void TfmAQXExportMain::LoadWells()
{
    // Override cursors are stacked in Qt, so this call needs exactly one restore on the normal
    // path and one on the error path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TMemTableEh* t = DM->mtblWells;
    t->DisableControls();
    try {
        // The marks become the IN list of the query: sub-projects 3 and 7 give "3,7". An empty
        // list selects the second query, which takes every well.
        QStringList ids;
        for (int id : FProjectMarks->Marks())
            ids << QString::number(id);
        if (!t->Active())
            t->Open();
        t->EmptyTable();
        TBetterADODataSet* q = DM->_qryWells;
        q->Close();
        // The wells' order is the order of the exports' files: wells of the
        // same number by ID, so it is the same on every database.
        const QString order = SqlTextOrder(ExportDBFormat(), QStringLiteral("S.KennNr")) + QStringLiteral(", S.ID");
        if (!ids.isEmpty())
            q->SetCommandText(QStringLiteral("SELECT S.ID,S.KennNr,S.KennNr2,S.Bezeichnung,S.HoeheMP, S.QArt, S.QEinheit, "
                                             "WP.Well_ID FROM AQX_MSSTAMM S, AQX_WELLS_PROJECTS WP WHERE S.ID=WP.Well_ID "
                                             "AND WP.Project_ID IN (")
                              + ids.join(u',') + QStringLiteral(")ORDER BY ") + order);
        else
            q->SetCommandText(QStringLiteral("SELECT S.ID,S.KennNr,S.KennNr2,S.Bezeichnung, S.HoeheMP, S.QArt, S.QEinheit "
                                             "FROM AQX_MSSTAMM S ORDER BY ")
                              + order);
        q->Open();
        // The join returns a well once for each marked sub-project it belongs to. A well in
        // sub-projects 3 and 7 comes twice; keeping its first row removes the repeat without
        // disturbing the order.
        QSet<int> listed;
        TField* id = q->FieldByName(QStringLiteral("ID"));
        TField* kennNr = q->FieldByName(QStringLiteral("KennNr"));
        TField* kennNr2 = q->FieldByName(QStringLiteral("KennNr2"));
        TField* bez = q->FieldByName(QStringLiteral("Bezeichnung"));
        TField* hoehe = q->FieldByName(QStringLiteral("HoeheMP"));
        TField* qart = q->FieldByName(QStringLiteral("QArt"));
        TField* qeinheit = q->FieldByName(QStringLiteral("QEinheit"));
        for (q->First(); !q->Eof(); q->Next()) {
            const int wellId = id->AsInteger();
            if (listed.contains(wellId))
                continue;
            listed.insert(wellId);
            t->Append();
            t->FieldByName(QStringLiteral("ID"))->SetAsInteger(wellId);
            t->FieldByName(QStringLiteral("KennNr"))->SetAsString(kennNr->AsString());
            t->FieldByName(QStringLiteral("KennNr2"))->SetAsString(kennNr2->AsString());
            t->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(bez->AsString());
            // A missing height stays null, since 0 would read as a real height.
            if (!hoehe->IsNull())
                t->FieldByName(QStringLiteral("HoeheMP"))->SetAsFloat(hoehe->AsFloat());
            t->FieldByName(QStringLiteral("QArt"))->SetAsString(qart->AsString());
            t->FieldByName(QStringLiteral("QEinheit"))->SetAsString(qeinheit->AsString());
            t->Post();
        }
        q->Close();
        t->First();
    } catch (...) {
        t->EnableControls();
        QApplication::restoreOverrideCursor();
        throw;
    }
    t->EnableControls();
    // Marks of wells that are no longer listed go.
    FWellMarks->DropMissing();
    QApplication::restoreOverrideCursor();
}

// Bulk changes set FLoading and then reload the wells once themselves where needed, so this
// handler runs a reload only for changes made in the grid.
void TfmAQXExportMain::grdProjectsSelectionChanged()
{
    // The well list always follows the sub-project marks.
    if (FLoading)
        return;
    LoadWells();
}

// ---------------------------------------------------------------------------
// selections and schemas

void TfmAQXExportMain::LoadSelection(const QString& section)
{
    // Marks are added to those already present; nothing is cleared here. The same code serves the
    // project's own section and its schemas. Sub-projects come first because they decide which
    // wells are listed and can be found in the second half.
    TMemTableEh* projects = DM->mtblProjects;
    TMemTableEh* wells = DM->mtblWells;

    // The entry holds IDs separated by semicolons, for example "3;7", as SaveSelection writes
    // them.
    const QString stored = fIni->ReadString(section, SectionProjects, QString());
    if (!stored.isEmpty()) {
        bool marked = false;
        FLoading = true;
        for (const QString& item : stored.split(u';')) {
            int id = 0;
            // An item that is no whole number names no sub-project.
            if (!TryStrToInt(item.trimmed(), id))
                continue;
            // A stored sub-project that no longer exists is passed over. Mark stands before the
            // "or" on purpose: the other way round, the first success would keep the later ones
            // from being marked.
            if (projects->Locate(QStringLiteral("ID"), id, {}))
                marked = FProjectMarks->Mark(id) || marked;
        }
        FLoading = false;
        // One reload for all restored sub-projects, and none when the stored IDs matched nothing,
        // because the list is then unchanged.
        if (marked)
            LoadWells();
        // Locate has moved the current row, so the grid is put back to its beginning.
        projects->First();
    }

    // Each well is one line such as "GW12=+": the part before the equals sign is its number, and
    // only "+" counts as marked.
    for (const QString& line : fIni->ReadSectionValues(section)) {
        if (line.startsWith(SectionProjects, Qt::CaseInsensitive) || line.startsWith(SectionWellNo, Qt::CaseInsensitive))
            continue;
        if (GetDelimitedItem(line, u'=', 2) != QLatin1String("+"))
            continue;
        const QString key = GetDelimitedItem(line, u'=', 1);
        // The file identifies wells by number while marks use the ID, so the row that was found
        // supplies it. A well outside the current list is passed over.
        if (wells->Locate(QStringLiteral("KennNr"), key, {}))
            FWellMarks->Mark(wells->FieldByName(QStringLiteral("ID"))->AsInteger());
    }
    if (wells->Active())
        wells->First();
}

void TfmAQXExportMain::SaveSelection(const QString& section)
{
    TMemTableEh* wells = DM->mtblWells;
    // The section is emptied first, or wells unmarked since the last save would come back. This
    // removes the stored number choice too, so FormClose writes that one afterwards.
    fIni->EraseSection(section);
    QStringList ids;
    for (int id : FProjectMarks->Marks())
        ids << QString::number(id);
    fIni->WriteString(section, SectionProjects, ids.join(u';'));
    if (wells->Active()) {
        for (int id : FWellMarks->Marks()) {
            // The opposite translation to LoadSelection, from ID to number. A mark whose row is
            // not in the table gives an empty text and is skipped like a well without number.
            const QVariant kennNr = wells->Lookup(QStringLiteral("ID"), id, QStringLiteral("KennNr"));
            const QString key = kennNr.toString();
            // A well without number could not be found again.
            if (!key.isEmpty())
                fIni->WriteString(section, key, QStringLiteral("+"));
        }
        wells->First();
    }
    if (DM->mtblProjects->Active())
        DM->mtblProjects->First();
    WriteIni();
}

// The ini object collects changes in memory, and nothing reaches the disk before UpdateFile.
void TfmAQXExportMain::WriteIni()
{
    if (fIni)
        fIni->UpdateFile();
}

// "+" marks everything and any other mode clears. The handler is muted so that the wells are
// loaded once at the end; after clearing, that means the list of all wells.
void TfmAQXExportMain::MarkAllProjects(const QString& mode)
{
    FLoading = true;
    if (mode == QLatin1String("+"))
        FProjectMarks->MarkAll();
    else
        FProjectMarks->ClearMarks();
    FLoading = false;
    LoadWells();
}

// Works on the wells listed at the moment. No reload follows, since no other list depends on these
// marks.
void TfmAQXExportMain::MarkAllWells(const QString& mode)
{
    if (mode == QLatin1String("+"))
        FWellMarks->MarkAll();
    else
        FWellMarks->ClearMarks();
}

// ---------------------------------------------------------------------------
// handlers

void TfmAQXExportMain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt can send further show events while the dialog is open, for instance after it was
    // minimised. The flag keeps those from reloading the tables and discarding the user's marks;
    // done() resets it for the next opening.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfmAQXExportMain::FormShow()
{
    if (!DM)
        return;
    try {
        // A database error is shown, but the dialog still opens and the settings below are still
        // restored.
        LoadProjects();
    } catch (const Exception& e) {
        showError(e.Message());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    // A choice of 3 saved by the NRW export is out of range for an export with only three entries.
    const int wellNo = fIni->ReadInteger(fAreaName, SectionWellNo, 0);
    // A stored choice the list does not offer falls back to the first.
    cbxNumbers->setCurrentIndex(wellNo >= 0 && wellNo < cbxNumbers->count() ? wellNo : 0);
    // Without sub-projects there is nothing to mark, and the dialog shows just the list of all
    // wells.
    grbxSubProjects->setVisible(DM->mtblProjects->Active() && DM->mtblProjects->RecordCount() > 0);

    cbxSchema->clear();
    // Schemas are sections named by project and schema with a dollar sign between them:
    // "Nord$Quartal" is listed as "Quartal" for the project "Nord" only. The project's own section
    // has no such sign and is skipped.
    for (const QString& name : fIni->ReadSections()) {
        if (!name.contains(u'$'))
            continue;
        if (GetDelimitedItem(name, u'$', 1) == fAreaName)
            cbxSchema->addItem(GetDelimitedItem(name, u'$', 2));
    }
    cbxSchema->setCurrentIndex(-1);
    btnDelSchema->setEnabled(false);
}

void TfmAQXExportMain::btnSelAllClick()
{
    // The sub-projects come first because this reloads the well list, and the next call marks what
    // is then listed.
    MarkAllProjects(QStringLiteral("+"));
    MarkAllWells(QStringLiteral("+"));
}

void TfmAQXExportMain::btnDeactAllClick()
{
    MarkAllProjects(QStringLiteral("-"));
    MarkAllWells(QStringLiteral("-"));
}

void TfmAQXExportMain::btnSelectAllClick()
{
    MarkAllWells(QStringLiteral("+"));
}

void TfmAQXExportMain::btnDeselectAllClick()
{
    MarkAllWells(QStringLiteral("-"));
}

void TfmAQXExportMain::btnNewSchemaClick()
{
    QString name;
    if (!Interaction().inputQuery(QStringLiteral("Als Schema speichern"), QStringLiteral("Name des Schemas"), name))
        return;
    // A blank name would leave a schema without anything to show in the list.
    if (name.trimmed().isEmpty())
        return;
    // Saving under an existing name replaces that schema, because SaveSelection empties the
    // section first.
    SaveSelection(fAreaName + u'$' + name);
}

void TfmAQXExportMain::cbxSchemaClick()
{
    if (cbxSchema->currentIndex() < 0)
        return;
    btnDelSchema->setEnabled(true);
    LoadSelection(fAreaName + u'$' + cbxSchema->currentText());
}

void TfmAQXExportMain::btnDelSchemaClick()
{
    const int index = cbxSchema->currentIndex();
    if (index < 0)
        return;
    // Only the stored schema goes and the file is written at once; the marks in the grids stay as
    // they are.
    fIni->EraseSection(fAreaName + u'$' + cbxSchema->currentText());
    WriteIni();
    cbxSchema->removeItem(index);
    cbxSchema->setCurrentIndex(-1);
    btnDelSchema->setEnabled(false);
}

void TfmAQXExportMain::btnStartExpClick()
{
    // The list is global and outlives this dialog, so it is created once and then emptied for each
    // start. The export dialogs read it through SelectedExportWells.
    if (!SelectedWellIDs)
        SelectedWellIDs = new TIntegerList(true);
    SelectedWellIDs->Clear();
    TMemTableEh* wells = DM ? DM->mtblWells : nullptr;
    if (wells && wells->Active()) {
        for (int id : FWellMarks->Marks()) {
            // Only wells with a row in the current list are exported, each of them once.
            if (FWellMarks->RowOfKey(id) >= 0 && SelectedWellIDs->IndexOf(id) < 0)
                SelectedWellIDs->Add(id);
        }
    }
    // An empty selection stops here, so no export dialog opens without wells.
    if (SelectedWellIDs->Count() == 0) {
        MessageDlg(QStringLiteral("Es wurden keine zu exportierenden Messstellen gefunden"), mtError, {mbOK});
        return;
    }
    OpenExportDialog();
}

void TfmAQXExportMain::OpenExportDialog()
{
    // There are three outcomes: a registered dialog is opened, a known format without one is
    // reported as not available, and an unknown key does nothing.
    const TExchangeFormatEntry* format = FindExportFormat(FModus);
    if (format && format->ExportDialog) {
        format->ExportDialog(this);
        return;
    }
    if (format)
        MessageDlg(ExportNotAvailableText(FModus), mtInformation, {mbOK});
}

// Closing a visible QDialog rejects it, which leads to done(), so this button and the window's own
// close button both save the selection.
void TfmAQXExportMain::btnCloseClick()
{
    close();
}

void TfmAQXExportMain::done(int result)
{
    // The flag limits the clean-up to one run per showing. The guard keeps an error in it from
    // preventing the base call that ends the modal loop.
    if (FShown) {
        FShown = false;
        GuardedCall([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TfmAQXExportMain::FormClose()
{
    if (!DM)
        return;
    // Settings that cannot be saved are told; the tables close all the same.
    GuardedCall([this] {
        // Must come before the tables are closed, since the well numbers are looked up in them,
        // and before the number choice is written, since it empties the section.
        SaveSelection(fAreaName);
        fIni->WriteInteger(fAreaName, SectionWellNo, cbxNumbers->currentIndex());
        // SaveSelection has already updated the file; this second write adds the number choice.
        WriteIni();
    });
    DM->mtblProjects->Close();
    DM->mtblWells->Close();
}

// Has to run before the first selection dialog starts an export, because OpenExportDialog finds
// its dialog only through these entries. A new export needs its opener registered here under the
// key used in the format table.
void RegisterExportDialogs()
{
    RegisterExportDialog(QStringLiteral("LANU_SH"), &OpenWithOwner<&OpenLanuExport>);
    // The two JB keys share one opener, which is handed nothing but the owner dialog.
    RegisterExportDialog(QStringLiteral("JBPEGEL"), &OpenWithOwner<&OpenJahresberichtExport>);
    RegisterExportDialog(QStringLiteral("JBBRUNNEN"), &OpenWithOwner<&OpenJahresberichtExport>);
    RegisterExportDialog(QStringLiteral("BWLABDUES"), &OpenWithOwner<&OpenBWLabduesExport>);
    RegisterExportDialog(QStringLiteral("NRW"), &OpenWithOwner<&OpenHygrisExport>);
    RegisterExportDialog(QStringLiteral("ERFTVERBAND"), &OpenWithOwner<&OpenErftverbandExport>);
    RegisterExportDialog(QStringLiteral("TEIS2"), &OpenWithOwner<&OpenTeis2Export>);
    RegisterExportDialog(QStringLiteral("DEPONIENRW"), &OpenWithOwner<&OpenDeponieNRWExport>);
    RegisterExportDialog(QStringLiteral("WAFIS"), &OpenWithOwner<&OpenWafisExport>);
    RegisterExportDialog(QStringLiteral("TEIS3"), &OpenWithOwner<&OpenTeis3Export>);
    RegisterExportDialog(QStringLiteral("LFW_BAYERN"), &OpenWithOwner<&OpenBayernExport>);
    RegisterExportDialog(QStringLiteral("NIWADAB"), &OpenWithOwner<&OpenNiWaDaBExport>);
}
