/*
 * Holds the shared core of the export class: the relation tables, the workbook, the lookups and
 * the end of each export. Setters store borrowed tables and pass them on to FRel, which does the
 * translating between internal and external names. A writer clears the book, loads the relation,
 * fills sheets with WellLabel and WriteHeader, and ends in Finish, which shows a preview or saves
 * a file. Book chooses between a workbook set from outside and an own one, so relation reading and
 * output can share the same cells. SetConnection has to run before anything that queries the
 * database.
 */
#include "export/landessample/landessampleimportexport.h"

#include "app/aqxsettings.h"
#include "app/processobjects.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "lib/stringlist.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/sampleimportexport.h"

#include <QFileInfo>

TLandesSampleImportExport* LandesSampleImportExport = nullptr;

// Registers the create and destroy steps of the global instance. Further calls return at once, so
// the pair is not added twice.
void RegisterLandesSampleProcessObject()
{
    static bool registered = false;
    // Remembers whether the instance was made here. One that already existed at start-up belongs
    // to someone else and is not deleted at the end.
    static bool own = false;
    if (registered)
        return;
    registered = true;
    AddProcessObject(
        [] {
            if (!LandesSampleImportExport) {
                LandesSampleImportExport = new TLandesSampleImportExport;
                own = true;
            }
        },
        [] {
            if (own) {
                TLandesSampleImportExport::Free(LandesSampleImportExport);
                own = false;
            }
        });
}

namespace {

// The callback lives inside the function, so it is constructed at first use and does not depend on
// the start-up order of other files. It is empty until SetPreviewView is called, and all instances
// share it.
TLandesSampleImportExport::TPreviewView& PreviewView()
{
    static TLandesSampleImportExport::TPreviewView view;
    return view;
}

// Same pattern as PreviewView; Finish tests for an empty callback before it calls it.
TLandesSampleImportExport::TFileOpener& FileOpener()
{
    static TLandesSampleImportExport::TFileOpener opener;
    return opener;
}

} // namespace

// ---------------------------------------------------------------------------
// life

TLandesSampleImportExport::TLandesSampleImportExport()
    : FRel(std::make_unique<TSampleImportExport>(false))
    , FOwnBook(std::make_unique<TXlsWorkbook>())
{
    // The layout is set once here, before any relation can be loaded, so each reading and saving
    // through FRel uses the same columns.
    TRelationSheetLayout layout;
    layout.ParamTemperatureAndDecimals = false;
    layout.ReasonSourceColumn = 1;
    FRel->SetSheetLayout(layout);
    FRel->SetMedium(0); // identity parameter rows always take StandardEinheit

    // The datasets start without a connection; SetConnection gives them one, along with the cursor
    // location and, for three of them, their statement.
    FSampleDataset.reset(CreateReadOnlyDataSet(nullptr, true));
    FSampleMemoDataset.reset(CreateReadOnlyDataSet(nullptr, true));
    FQuery.reset(CreateReadOnlyDataSet(nullptr, true));
    FReasonQuery.reset(CreateReadOnlyDataSet(nullptr, true));
    FMaterialQuery.reset(CreateReadOnlyDataSet(nullptr, true));
}

TLandesSampleImportExport::~TLandesSampleImportExport()
{
    // Clears the global pointer only if it points to this object, so deleting a second instance
    // leaves the shared one reachable.
    if (LandesSampleImportExport == this)
        LandesSampleImportExport = nullptr;
}

// Takes the pointer by reference and sets it to null, so the caller keeps no dangling pointer.
// Deleting null does nothing, so a repeated call is harmless.
void TLandesSampleImportExport::Free(TLandesSampleImportExport*& instance)
{
    delete instance;
    instance = nullptr;
}

// Static, so the view can be set before any instance exists; a later call replaces the earlier
// view.
void TLandesSampleImportExport::SetPreviewView(TPreviewView view)
{
    PreviewView() = std::move(view);
}

void TLandesSampleImportExport::SetFileOpener(TFileOpener opener)
{
    FileOpener() = std::move(opener);
}

// ---------------------------------------------------------------------------
// wiring

void TLandesSampleImportExport::SyncRelationTables()
{
    // Passes on the whole set each time, not just the value that changed, so FRel agrees with the
    // fields in whatever order the setters are called.
    FRel->SetExcelRW(FExcelRW);
    FRel->SetParameterTable(FParameterTable);
    FRel->SetWellTable(FWellTable);
    FRel->SetUnitTable(FUnitTable);
    FRel->SetSpecialTable(FSpecialTable);
    FRel->SetOrganoleptikTable(FOrganoleptikTable);
    FRel->SetLabTable(FLabTable);
    // Databases before version 8 have no methods, sample types or reasons.
    FRel->SetAnalyMethodTable(FVersion8 ? FAnalyMethodTable : nullptr);
    FRel->SetSampleTypeTable(FVersion8 ? FSampleTypeTable : nullptr);
    FRel->SetSamplingReasonTable(FVersion8 ? FSamplingReasonTable : nullptr);
}

// In this and the following setters the object is borrowed: it is not deleted here and has to
// outlive its use. Null is possible for the workbook and makes Book fall back to the own one.
void TLandesSampleImportExport::SetExcelRW(TXlsWorkbook* value) { FExcelRW = value; SyncRelationTables(); }
void TLandesSampleImportExport::SetParameterTable(TMemTableEh* value) { FParameterTable = value; SyncRelationTables(); }
void TLandesSampleImportExport::SetWellTable(TMemTableEh* value) { FWellTable = value; SyncRelationTables(); }
void TLandesSampleImportExport::SetUnitTable(TMemTableEh* value) { FUnitTable = value; SyncRelationTables(); }
void TLandesSampleImportExport::SetAnalyMethodTable(TMemTableEh* value) { FAnalyMethodTable = value; SyncRelationTables(); }
void TLandesSampleImportExport::SetSampleTypeTable(TMemTableEh* value) { FSampleTypeTable = value; SyncRelationTables(); }
void TLandesSampleImportExport::SetSamplingReasonTable(TMemTableEh* value) { FSamplingReasonTable = value; SyncRelationTables(); }
void TLandesSampleImportExport::SetOrganoleptikTable(TMemTableEh* value) { FOrganoleptikTable = value; SyncRelationTables(); }
void TLandesSampleImportExport::SetSpecialTable(TMemTableEh* value) { FSpecialTable = value; SyncRelationTables(); }
void TLandesSampleImportExport::SetLabTable(TMemTableEh* value) { FLabTable = value; SyncRelationTables(); }
// Has to pass the tables on again, because this flag decides whether methods, sample types and
// sampling reasons reach FRel at all. Their pointers stay stored, so switching back to true
// restores them.
void TLandesSampleImportExport::SetVersion8(bool value) { FVersion8 = value; SyncRelationTables(); }

// Access databases work with a server cursor, all others with a client cursor. Missing settings
// count as not Access.
bool TLandesSampleImportExport::ClientCursor() const
{
    return !(AQXSettings && AQXSettings->DBFormat() == QLatin1String("MSACCESS"));
}

// Moves FRel and all five datasets to the new connection. Each is closed first, since connection
// and cursor location cannot be changed on an open ADO dataset.
void TLandesSampleImportExport::SetConnection(TADOConnection* value)
{
    FConnection = value;
    FRel->SetConnection(value);
    const TCursorLocation location = ClientCursor() ? clUseClient : clUseServer;
    // These two get no statement here, unlike the three below, whose text is fixed.
    for (TBetterADODataSet* ds : {FSampleDataset.get(), FQuery.get()}) {
        if (ds->Active())
            ds->Close();
        ds->SetConnection(value);
        ds->CursorLocation = location;
    }
    FSampleMemoDataset->Close();
    FSampleMemoDataset->SetConnection(value);
    FSampleMemoDataset->CursorLocation = location;
    // The memo type is written into the text as 11, while the date ID stays a parameter that is
    // filled for each sample.
    FSampleMemoDataset->SetCommandText(
        Format(QStringLiteral("select CommentText from AQX_Memos where Date_ID=:DID and MemoType=%d"), {11}));
    // Gives the parameter its integer type in advance. The lookup may return null, hence the test.
    if (TParameter* p = FSampleMemoDataset->Parameters().FindParam(QStringLiteral("DID")))
        p->DataType = ftInteger;
    FReasonQuery->Close();
    FReasonQuery->SetConnection(value);
    FReasonQuery->CursorLocation = location;
    FReasonQuery->SetCommandText(QStringLiteral("select * from AQX_SamplingReasons"));
    FMaterialQuery->Close();
    FMaterialQuery->SetConnection(value);
    FMaterialQuery->CursorLocation = location;
    FMaterialQuery->SetCommandText(QStringLiteral("select * from AQX_SampleMaterial"));
}

// Returns a closed dataset that the caller owns; the callers here put it into a unique_ptr at
// once. Connection and cursor are those of the moment, so a later SetConnection does not reach it.
TBetterADODataSet* TLandesSampleImportExport::NewQuery(const QString& sql)
{
    TBetterADODataSet* ds = CreateReadOnlyDataSet(FConnection, ClientCursor());
    ds->SetCommandText(sql);
    return ds;
}

// Asked anew at each access, so SetExcelRW takes effect at once. References to sheets obtained
// before belong to the previous book.
TXlsWorkbook& TLandesSampleImportExport::Book()
{
    return FExcelRW ? *FExcelRW : *FOwnBook;
}

// Adds sheets until the index exists: on an empty book Sheet(1) adds two and returns the second.
// The index counts from 0.
TXlsSheet& TLandesSampleImportExport::Sheet(int index)
{
    TXlsWorkbook& book = Book();
    while (book.Count() <= index)
        book.Add();
    return book.Sheet(index);
}

void TLandesSampleImportExport::ClearBook()
{
    Book().Clear();
}

// Both bars are optional, so an export without a window runs through the same code.
void TLandesSampleImportExport::ResetProgress()
{
    if (FProgressWell)
        FProgressWell->setPosition(0);
    if (FProgressData)
        FProgressData->setPosition(0);
}

// Lets pending events be handled in the middle of a long loop, so the window keeps reacting. Code
// that runs in these events can change this object, which is why the loops read FAborted anew each
// time.
void TLandesSampleImportExport::Tick()
{
    ProcessMessages();
}

const std::array<TFieldAndCaption, TLandesSampleImportExport::FieldCaptionCount>&
TLandesSampleImportExport::FieldsAndCaptions() const
{
    return FRel->FieldsAndCaptions();
}

// ---------------------------------------------------------------------------
// relations

bool TLandesSampleImportExport::LoadRelation()
{
    // The tables are passed on first, because the identity rows and the file below are written
    // into them.
    SyncRelationTables();
    FRel->SetLoadDefaults(FLoadDefaults);
    FRel->SetWellNo(FWellNo);
    FRel->SetParamIdentField(FParamIdentField);
    // No relation file, or a path that is no existing file, is not a failure: the identity rows
    // then stand alone and the result stays true.
    bool result = true;
    try {
        FRel->LoadIdentityRows();
        if (FLoadDefaults && FSpecialTable && AQXSettings && AQXSettings->SpecialAnalyText()) {
            const TStringList& lines = *AQXSettings->SpecialAnalyText();
            for (int i = 1; i < lines.Count(); ++i) {
                FSpecialTable->Append();
                FSpecialTable->FieldByName(QStringLiteral("SrcText"))->SetAsString(lines[i]);
                FSpecialTable->FieldByName(QStringLiteral("DstID"))->SetAsInteger(i);
                FSpecialTable->Post();
            }
        }
        if (!FRelationFile.isEmpty() && QFileInfo(FRelationFile).isFile()) {
            // Read anew on every call, whatever was read before.
            result = FRel->ReadRelationWorkbook(FRelationFile);
            // The reading may have used the output workbook, so its cells are removed before a
            // writer fills it.
            ClearBook();
        }
    } catch (...) {
        ClearBook();
        // FLoadDefaults holds for one load only. It returns to true on an exception too, so a
        // failed load does not change the next one.
        FLoadDefaults = true;
        throw;
    }
    FLoadDefaults = true;
    return result;
}

void TLandesSampleImportExport::AddWell(const QString& wnr1) { FRel->AddWell(wnr1); }

// Empties the relation data and both lists; the workbook is emptied only on request, so its
// contents can outlive the reset.
void TLandesSampleImportExport::Clear(bool clearXLS)
{
    if (clearXLS)
        ClearBook();
    FRel->Clear();
    FSampleIDs.Clear();
    FWellList.clear();
}

void TLandesSampleImportExport::SetFieldCaption(int field_id, const QString& cap) { FRel->SetFieldCaption(field_id, cap); }

QString TLandesSampleImportExport::SaveModifiedMethods(TRunMessages* messages)
{
    // Saves only if FRel's relation came from the file that is set now. Otherwise changes could go
    // into a workbook they do not belong to.
    if (FRelationFile.isEmpty() || FRel->RelationFile() != FRelationFile)
        return QString();
    // A workbook read as .xls is saved as .xlsx: the next load reads that.
    const QString saved = FRel->SaveModifiedMethods(messages);
    // An empty result means there is no new name, so the old one stays in use.
    if (!saved.isEmpty())
        FRelationFile = saved;
    return saved;
}

void TLandesSampleImportExport::UpdateMethod(const QString& extparam, const QString& extmethod)
{
    FRel->UpdateMethod(extparam, extmethod);
}

// ---------------------------------------------------------------------------
// lookups

int TLandesSampleImportExport::ParamFieldIndex(const QString& sp) { return FRel->ParamFieldIndex(sp); }
QString TLandesSampleImportExport::CaptionFromFieldIndex(int ix) { return FRel->CaptionFromFieldIndex(ix); }
QString TLandesSampleImportExport::InternalParamName(const QString& sp) { return FRel->InternalParamName(sp); }
QString TLandesSampleImportExport::ExternalParamName(const QString& sp) { return FRel->ExternalParamName(sp); }

void TLandesSampleImportExport::ExternalParamDataFromInternalName(const QString& param_int, QString& param_ex,
                                                                  QString& stdunit_ex, QString& method_ex)
{
    FRel->ExternalParamDataFromInternalName(param_int, param_ex, stdunit_ex, method_ex);
}

QString TLandesSampleImportExport::InternalOrganoleptikName(const QString& st, const QString& sp)
{
    return FRel->InternalOrganoleptikName(st, sp);
}

QString TLandesSampleImportExport::ExternalOrganoleptikName(const QString& st, const QString& sp)
{
    return FRel->ExternalOrganoleptikName(st, sp);
}

QString TLandesSampleImportExport::InternalUnitName(const QString& su) { return FRel->InternalUnitName(su); }
QString TLandesSampleImportExport::ExternalUnitName(const QString& du) { return FRel->ExternalUnitName(du); }

// This and the other lookups for methods, reasons and sample types return an empty string before
// version 8, when FRel has no such table to search.
QString TLandesSampleImportExport::InternalAnalyMethodName(const QString& smeth)
{
    return FVersion8 ? FRel->InternalAnalyMethodName(smeth) : QString();
}

QString TLandesSampleImportExport::InternalAnalyMethodNameFromID(int meth_id)
{
    return FVersion8 ? FRel->InternalAnalyMethodNameFromID(meth_id) : QString();
}

QString TLandesSampleImportExport::ExternalAnalyMethodName(const QString& smeth)
{
    return FVersion8 ? FRel->ExternalAnalyMethodName(smeth) : QString();
}

QString TLandesSampleImportExport::InternalSamplingReasonName(const QString& sreas)
{
    return FVersion8 ? FRel->InternalSamplingReasonName(sreas) : QString();
}

QString TLandesSampleImportExport::InternalSamplingReasonNameFromID(int reas_id)
{
    return FVersion8 ? FRel->InternalSamplingReasonNameFromID(reas_id) : QString();
}

QString TLandesSampleImportExport::ExternalSamplingReasonName(const QString& sreas)
{
    return FVersion8 ? FRel->ExternalSamplingReasonName(sreas) : QString();
}

QString TLandesSampleImportExport::InternalSampleTypeName(const QString& sname)
{
    return FVersion8 ? FRel->InternalSampleTypeName(sname) : QString();
}

QString TLandesSampleImportExport::ExternalSampleTypeName(const QString& sname)
{
    return FVersion8 ? FRel->ExternalSampleTypeName(sname) : QString();
}

QString TLandesSampleImportExport::InternalLabName(const QString& ln) { return FRel->InternalLabName(ln); }
QString TLandesSampleImportExport::ExternalLabName(const QString& ln) { return FRel->ExternalLabName(ln); }
int TLandesSampleImportExport::InternalSpecialValue(const QString& sv) { return FRel->InternalSpecialValue(sv); }
QString TLandesSampleImportExport::ExternalSpecialValue(int did) { return FRel->ExternalSpecialValue(did); }
bool TLandesSampleImportExport::GetInternalWellName(QString& w_nr, int& w_ix) { return FRel->GetInternalWellName(w_nr, w_ix); }

QString TLandesSampleImportExport::GetExternalWellName(const QString& w_nr1, const QString& w_nr2,
                                                       const QString& w_nr3)
{
    return FRel->GetExternalWellName(w_nr1, w_nr2, w_nr3);
}

QString TLandesSampleImportExport::GetCaptionFromFieldName(const QString& fn) const
{
    return FRel->GetCaptionFromFieldName(fn);
}

QString TLandesSampleImportExport::GetFieldNameFromCaption(const QString& cap) const
{
    return FRel->GetFieldNameFromCaption(cap);
}

// The ID is ten times the position in the list: the third zone, index 2, has ID 20. An unknown
// name gives -1, which cannot be mistaken for the first zone's 0.
int TLandesSampleImportExport::GetDepthZoneID(const QString& zone) const
{
    const int i = FDepthZones.indexOf(zone);
    return i < 0 ? -1 : i * 10;
}

// The way back from GetDepthZoneID: 20 / 10 = 2 gives the third zone. The test keeps a code such
// as 25 from being cut down to 2, and a list that is too short gives an empty name.
QString TLandesSampleImportExport::DepthZoneName(int code) const
{
    if (code != 0 && code != 10 && code != 20 && code != 30)
        return QString();
    return FDepthZones.value(code / 10);
}

// Returns -1 if no sample has this ID, so callers have to test for it before using the result as a
// well.
int TLandesSampleImportExport::GetWellIDFromSampleID(int s_id)
{
    std::unique_ptr<TBetterADODataSet> q(NewQuery(QStringLiteral("SELECT MesstellenID FROM AQX_MeasDate WHERE ID=") + IntToStr(s_id)));
    q->Open();
    const int result = q->Eof() ? -1 : q->FieldByName(QStringLiteral("MesstellenID"))->AsInteger();
    q->Close();
    return result;
}

// Joins the numbers with commas and no spaces, in the order the database returns them; an empty
// table gives an empty string.
QString TLandesSampleImportExport::OrgNoList()
{
    std::unique_ptr<TBetterADODataSet> q(NewQuery(QStringLiteral("SELECT Org_No FROM AQX_Organisation")));
    q->Open();
    QStringList numbers;
    for (; !q->Eof(); q->Next())
        numbers << q->FieldByName(QStringLiteral("Org_No"))->AsString();
    q->Close();
    return numbers.join(u',');
}

// ---------------------------------------------------------------------------
// shared output rules

QString TLandesSampleImportExport::WellLabel(TDataSet* ds)
{
    // With a relation file the external name counts, and it needs all three name fields in the
    // dataset. Without one the chosen field is used, and KennNr if none is chosen. Each query
    // passed in must therefore select these columns.
    if (!FRelationFile.isEmpty())
        return GetExternalWellName(ds->FieldByName(QStringLiteral("KennNr"))->AsString(),
                                   ds->FieldByName(QStringLiteral("KennNr2"))->AsString(),
                                   ds->FieldByName(QStringLiteral("Bezeichnung"))->AsString());
    if (!FWellNoField.isEmpty())
        return ds->FieldByName(FWellNoField)->AsString();
    return ds->FieldByName(QStringLiteral("KennNr"))->AsString();
}

void TLandesSampleImportExport::WriteHeader(TXlsSheet& sheet, const QString& titles)
{
    // Without titles row 0 just stays blank; the data rows do not move up.
    if (titles.isEmpty())
        return;
    // Titles are placed by position, so "Nr;Datum" fills columns 0 and 1. An empty item between
    // two semicolons keeps its column.
    const QStringList items = titles.split(u';');
    for (int c = 0; c < items.size(); ++c) {
        sheet.SetAsString(c, 0, items.at(c));
        sheet.SetBold(c, 0, true);
    }
}

bool TLandesSampleImportExport::Finish()
{
    // The preview needs the option, a registered view and at most MaxPreviewRows rows. It receives
    // the book as bytes and no file is written; with too many rows or no view the export goes on
    // to the file.
    if (FPreviewData && FDataCount <= MaxPreviewRows && PreviewView()) {
        PreviewView()(Book().SaveToStream());
        return true;
    }
    // The dialog appears only if no name is set. The chosen name is kept in FFilename, so a later
    // export of this object uses it without asking.
    if (FFilename.isEmpty()) {
        TFileRequest request;
        request.caption = QStringLiteral("Speichern unter");
        request.filter = FUseExcel2007 ? QStringLiteral("Excel (*.xlsx)|*.xlsx") : QStringLiteral("Excel (*.xls)|*.xls");
        request.defaultExt = FUseExcel2007 ? QStringLiteral("xlsx") : QStringLiteral("xls");
        request.overwritePrompt = true;
        const QString chosen = Interaction().saveFileName(request);
        // Cancelling the dialog gives false, the same result as an export that did not take place.
        if (chosen.isEmpty())
            return false;
        FFilename = chosen;
    }
    // The name returned by the save replaces the requested one, and the opener below gets that
    // name.
    FFilename = Book().SaveToFile(FFilename);
    if (AQXSettings && AQXSettings->AutoStartExcel() && FileOpener())
        FileOpener()(FFilename);
    return true;
}

// Chooses the writer by the mode text, compared exactly and with regard to case. An unknown mode
// gives false and writes nothing. Level statistics and the to-do list have no mode here, so their
// writers have to be called directly.
bool TLandesSampleImportExport::Write()
{
    if (FMode == QLatin1String("S"))
        return WriteSampleData(QString());
    if (FMode == QLatin1String("L"))
        return WriteLevelData();
    if (FMode == QLatin1String("R"))
        return WriteRateData();
    if (FMode == QLatin1String("RS"))
        return WriteRateStatData();
    if (FMode == QLatin1String("IR"))
        return WriteIonRatios();
    return false;
}
