/*
 * Turns a TEIS3 file, read as a flat list of items, into sampling events, sample rows and analysis
 * values. StartImport loads the mapping workbook, cuts the items into samples and hands each to
 * ImportSample, which reads the header, finds the well, resolves the event and passes the measured
 * values on to ImportValues. Names from the file go through the relations to become the project's
 * names, and a resolver shared by the run looks up events, units, parameters and methods. A
 * refused sample or value is logged and the run moves on, while an exception from a look-up ends
 * the loop. Well and parameter IDs gather in LoggerSettings during the loop, so AfterRun has to
 * follow it.
 */
#include "import/teis3/teis3importer.h"

#include "app/datamodule.h"
#include "app/loggersettings.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "db/transactionhandler.h"
#include "import/common/importfile.h"
#include "import/common/importparse.h"
#include "import/common/importresolver.h"
#include "import/common/importrun.h"
#include "import/common/updatesamplefield.h"
#include "import/common/writeonce.h"
#include "import/teis3/importhelper.h"
#include "import/teis3/teis3reader.h"
#include "lib/integerlist.h"
#include "lib/textutils.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// In the item list a start tag is the bare element name and an end tag the same name behind a
// slash, so both are compared as whole items.
const QString ValueTag = QStringLiteral("UNTERSUCHUNGSERGEBNIS");
const QString ValueEndTag = QStringLiteral("/UNTERSUCHUNGSERGEBNIS");
const QString DepthField = QStringLiteral("Entnahmetiefe");
constexpr int MemoTypeNonNumeric = 11;
constexpr int MaxSampleAgeDays = 7300;

// Sample fields that hold organoleptic findings as text.
const char* const OrganolepticFields[] = {"Farbe", "Geruch", "Taste", "Bodensatz", "Truebung"};

// Gives the column name as spelled in the table above, or an empty string for other targets. The
// result goes unquoted into an UPDATE as a column name, so it has to come from that fixed list and
// not from the caller's text.
QString organolepticField(const QString& target)
{
    for (const char* f : OrganolepticFields)
        if (target.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f);
    return QString();
}

// A depth text as a number; -1 when empty or unreadable.
double depthValue(const QString& text)
{
    // The -1 for "no depth" relies on the callers testing for values above 0; a text that reads as
    // 0 therefore has the same effect as a missing one.
    const QString cleaned = KeepDigitsAndDecimalSeparator(NormalizeDecimalText(text.trimmed()));
    double value = 0;
    if (cleaned.isEmpty() || !LocaleStrToFloat(cleaned, value))
        return -1;
    return value;
}

void setText(IProgress* progress, const QString& text)
{
    if (progress)
        progress->setText(text);
}

// One field of the sample row through the transaction handler; a statement
// the database refuses is named in the log with its reason, a column the
// project lacks once by a hint.
void updateSampleField(TImportMessages& log, const QString& column, const QString& sql)
{
    if (SampleColumnMissing(TransactionHandler->Connection(), log, column))
        return;
    if (!TransactionHandler->DoExecute(sql))
        log.Error(SampleFieldRefused(0, column, TransactionHandler->MessageText()));
}

// Sampling events and sample rows through the import's database class:
// events found by medium, date and depth or by medium and sample number,
// written with the sample state of imported samples; sample rows through the
// transaction handler.
class TTeis3EventRecords : public TEventRecords {
public:
    // Keeps a reference only, so the helper has to outlive this object.
    explicit TTeis3EventRecords(TImportHelper& helper) : FHelper(helper) {}

    int FindEvent(const TEventRequest& request) override
    {
        // The look-up uses LookupDepth, whereas InsertEvent stores Depth. ImportSample sets one of
        // the first two forms; the others end in the exception below instead of a wrong match.
        switch (request.Form) {
        case TEventRequest::ByMediumDepth:
            return FHelper.GetMeasDateID(request.WellID, request.Date, request.LookupDepth, request.Medium);
        case TEventRequest::ByMediumSampleNo:
            return FHelper.GetMeasDateSampleID(request.WellID, request.Date, request.Medium, request.SampleNo);
        case TEventRequest::ByDate:
        case TEventRequest::BySampleNo:
            break;
        }
        throw std::logic_error("Diese Suche nach dem Messtermin bietet der TEIS3-Import nicht an");
    }
    int InsertEvent(const TEventRequest& request) override
    {
        const int id = FHelper.InsertMeasDate(request.WellID, request.Date, request.Medium, 0, request.Depth,
                                              request.ImportID, request.Marker, ImportedSampleState);
        // Copied straight after the insert, since the helper keeps the message of its last insert
        // only.
        FError = FHelper.LastEventError();
        return id;
    }
    bool HasSample(int eventID) override { return FHelper.CheckProbeID(eventID); }
    bool InsertSample(int eventID, double depthFrom, double depthTo) override
    {
        const bool ok = FHelper.InsertProbeEmpty(eventID, false, depthFrom, depthTo);
        // A success clears the text, so a message left by an earlier failure cannot be reported
        // for this sample.
        FError = ok || !TransactionHandler ? QString() : TransactionHandler->MessageText();
        return ok;
    }
    QString LastError() const override { return FError; }

private:
    static constexpr int ImportedSampleState = 2;
    TImportHelper& FHelper;
    // Shared by InsertEvent and InsertSample, each of which overwrites it; it has to be read
    // before the next insert.
    QString FError;
};

} // namespace

// What the header of one sample says, and where its values lie.
struct TTeis3Importer::TSample {
    // Not owned: points at the list held by StartImport and is valid while ImportSample runs.
    const QStringList* Items = nullptr;
    // First and Last are both inclusive positions in Items; First is the item that opens the
    // sample.
    int First = 0;
    int Last = 0;
    QList<int> Values; // positions of the value elements
    // Inclusive like Last, and meaningful for values only when Values is not empty.
    int End = 0;       // the end of the last value
    QString WellKey;
    QString LabKey;
    QString DateText;
    QString SampleNo;
    QString Description;
    // 0 means that no usable date was read.
    TDateTime Date = 0;
    int WellID = 0;
    // Starts as the TEIS3 key and serves as the project's name after the relation look-up; WellKey
    // keeps the key for messages.
    QString WellName;
    // Stays 0 when a run without DoInsert finds no event.
    int EventID = 0;
};

TTeis3Importer::TTeis3Importer(TDM& dm, TSampleImportExport& relations, TImportHelper& helper)
    : FDM(dm)
    , FRelations(relations)
    , FHelper(helper)
{
}

TTeis3Importer::~TTeis3Importer()
{
    // The relations belong to the caller and outlive the importer, so the mapping of this run is
    // emptied here.
    FRelations.Clear();
}

// Returns the text after the first start tag of that name between start and end, both inclusive.
// With "/PARAMETER", "MESSWERTTEXT", "0,05", "/MESSWERTTEXT" from start on, the search for
// MESSWERTTEXT matches the second item and returns "0,05". An element that is missing or directly
// closed by its end tag gives an empty string.
QString TTeis3Importer::ValueText(const QStringList& items, const QString& name, int start, int end) const
{
    const QString endTag = QLatin1Char('/') + name;
    for (int p = start; p <= end && p < items.size(); ++p) {
        if (items[p] == name) {
            if (p + 1 <= end && p + 1 < items.size() && items[p + 1] != endTag)
                return items[p + 1];
            return QString();
        }
        // Stopping at the end of the current value keeps a missing element from being filled with
        // the text of the next value.
        if (items[p] == ValueEndTag)
            return QString();
    }
    return QString();
}

// Returns false when the run could not be acquired or the workbook not loaded. In other cases it
// returns true, even after an abort or when nothing may be written, so callers have to look at the
// result and the log as well.
bool TTeis3Importer::StartImport()
{
    FLog.Clear();
    FResult = TTeis3ImportResult();
    NullProgress nullProgress;
    IProgress& progress = Progress ? *Progress : nullProgress;

    TImportRun run(FDM, FRelations, FLog, progress);
    if (!run.Acquired()) {
        FResult.State = TTeis3ImportResult::Busy;
        return false;
    }
    if (DetailedLog) {
        // The log was emptied above, so entries found here were added while the run was being set
        // up; blank lines set them apart.
        if (!FLog.IsEmpty()) {
            FLog.Add(QStringLiteral(" "));
            FLog.Add(QStringLiteral(" "));
        }
        FLog.Add(Format(QStringLiteral("Zuordnungsdatei: %s"), {RelationFile}));
    }

    // The workbook and the file come first: a run that cannot start leaves
    // no import record behind.
    FRelations.SetMedium(MediumType);
    setText(Progress, Format(QStringLiteral("Lese Zuordnungsdatei \"%s\""), {RelationFile}));
    const bool loaded = run.LoadRelations(RelationFile, true);
    setText(Progress, QString());
    if (!loaded) {
        FResult.State = TTeis3ImportResult::RelationsFailed;
        return false;
    }
    setText(Progress, Format(QStringLiteral("Lese Daten aus \"%s\""), {ImportFile}));
    const QStringList items = teis3::ReadItemsFromFile(ImportFile);
    // The list holds one position more than there are samples, the last one closing the final
    // sample. Positions 1, 40 and 95 mean two samples, covering items 1 to 39 and 40 to 94.
    const QList<int> starts = teis3::SampleStarts(items);
    if (starts.size() <= 1)
        FLog.Error(NoRecordsMessage(ImportFile));

    FResult.State = TTeis3ImportResult::Done;
    // The record is written ahead of the samples because each new event carries its ID. The error
    // text is fetched right after the call, as the helper keeps it for the last call only.
    FResult.ImportID = run.WriteImportRecord({ImportFile, FileContent(), ImportedBy(), 1}, [&](QString& error) {
        const int id = FHelper.GetImportID(ImportFile, FileContent(), ImportedBy(), 1);
        error = FHelper.LastImportError();
        return id;
    });
    if (!run.MayWrite())
        return true; // the log says why; nothing was written
    // Declared before the resolver that is given a reference to it, so that it is destroyed after
    // the resolver.
    TTeis3EventRecords events(FHelper);
    TImportResolver resolver(FDM, FRelations, events);
    resolver.Prepare();

    FResult.Samples = int(starts.size()) - 1;
    progress.setMaximum(FResult.Samples);
    // Declared outside the try block so that the handler can still name the sample: an exception
    // at k = 4 of 10 is reported as sample 5 of 10.
    int k = 0;
    try {
        // A sample refused inside ImportSample simply returns, and the loop continues with the
        // next one.
        for (; k < FResult.Samples; ++k) {
            progress.setPosition(k + 1);
            ImportSample(items, starts[k], starts[k + 1] - 1, resolver);
            progress.processMessages();
        }
    } catch (const std::exception& e) {
        // A look-up the database refused: the run stops here; the list says
        // which samples are still to import.
        FResult.Aborted = true;
        FLog.Error(Format(QStringLiteral("Probe %d von %d: %s. Der Import wurde abgebrochen, die folgenden Proben "
                                         "wurden nicht importiert"),
                          {k + 1, FResult.Samples, StopReason(e)}));
    }
    progress.setPosition(0);

    // Runs after an abort too, because samples handled before the stop may already have written
    // values.
    AfterRun();

    // The count is added only to an empty log, so an error, a hint or the detailed log suppresses
    // it. Messages from AfterRun count as well, which is why this comes after it.
    if (AutoMode && FLog.IsEmpty())
        FLog.Add(Format(QStringLiteral("Es wurden %d Analysenwerte importiert"), {FResult.Analyses}));
    // Events of this run carry the record's ID: it goes only when the run
    // created nothing.
    if (FResult.ImportID > 0 && FResult.Analyses == 0 && FResult.NewEvents == 0)
        FResult.ImportRecordRemoved = RemoveImportRecord(FDM.conAQX, FResult.ImportID, FLog);
    return true;
}

// Brings the dates and derived values up to date for the wells and parameters collected during the
// run. A failure becomes a log entry instead of an exception, because the samples have already
// been handled by then.
void TTeis3Importer::AfterRun()
{
    if (!LoggerSettings)
        return;
    try {
        LoggerSettings->SetConnection(TransactionHandler->Connection());
        LoggerSettings->AddUpdateDataType(udtAnalysis);
        TUpdateDatatypeSet types;
        types.Include(udtAnalysis);
        // A failed date update is logged without leaving the block, so the derived values are
        // still attempted.
        if (!LoggerSettings->LastDateUpdate(*LoggerSettings->Well_IDs(), types))
            FLog.Error(LoggerSettings->LastError(), TImportMessages::Once);
        // The callback is optional and is not called for an empty list of wells.
        if (LoggerSettings->Well_IDs()->Count() > 0 && ValueUpdate)
            ValueUpdate(TransactionHandler->Connection(), IntegerListToText(LoggerSettings->Well_IDs(), false),
                        IntegerListToText(LoggerSettings->Param_IDs(), false), LoggerSettings->UpdateDatatypes());
    } catch (const std::exception& e) {
        FLog.Error(Format(QStringLiteral("Die Datumsangaben und abgeleiteten Werte der Messstellen konnten nicht "
                                         "aktualisiert werden: %s"),
                          {StopReason(e)}),
                   TImportMessages::Once);
    }
    // Outside the try block, so the lists are emptied after a failure too. They live in a
    // process-wide object, and IDs left there would be carried into the next run.
    LoggerSettings->ClearLists();
}

// Works in a fixed order: header, date check, depth, well, event, sample fields, values. The
// header, date and well checks come before the event is resolved, so a sample they refuse creates
// no event. The depth is taken from the values early because the event look-up may need it.
void TTeis3Importer::ImportSample(const QStringList& items, int first, int last, TImportResolver& resolver)
{
    TSample s;
    s.Items = &items;
    s.First = first;
    s.Last = last;
    for (int p = first; p <= last; ++p)
        if (items[p] == ValueTag)
            s.Values << p;
    // The values end with the last value's end tag inside the sample: a value
    // without one ends with the sample, never in the next one.
    s.End = last;
    if (!s.Values.isEmpty()) {
        // Searches backwards from the sample's end and no further than the start of the last
        // value. With that value starting at 40 and the sample ending at 60, an end tag at 52
        // makes End 52; without one End stays 60.
        for (int p = last; p >= s.Values.last(); --p)
            if (items[p] == ValueEndTag) {
                s.End = p;
                break;
            }
    }

    // Header: the elements between PROBE and the first value, each read by
    // its name. An element is its start item followed by its end item, or by
    // its text and then its end item; anything else (a stray text between
    // the elements, an end item) is one item that is stepped over alone, so
    // it cannot shift the elements after it.
    const int headerEnd = s.Values.isEmpty() ? last + 1 : s.Values.first();
    // With p at 11 on "PROBENUMMER", followed by a text and "/PROBENUMMER", the element is read
    // and p moves to 14. If "STICHWORT" and "/STICHWORT" come next, the empty element moves p to
    // 16. headerEnd is exclusive, so without values the header reaches up to and including the
    // last item.
    for (int p = first + 1; p < headerEnd;) {
        const QString& item = items[p];
        const QString endItem = QLatin1Char('/') + item;
        if (p + 1 < headerEnd && items[p + 1] == endItem) {
            p += 2; // an empty element
            continue;
        }
        // All three items have to lie before headerEnd, so an element cut off by the first value
        // is not read.
        if (p + 2 >= headerEnd || items[p + 2] != endItem) {
            ++p;
            continue;
        }
        const QString& text = items[p + 1];
        p += 3;
        // A name that occurs twice keeps its later text, while an empty element leaves the earlier
        // text standing.
        if (item == QLatin1String("PROBENAHMESTELLE"))
            s.WellKey = text;
        else if (item == QLatin1String("UNTERSUCHUNGSSTELLE"))
            s.LabKey = text;
        else if (item == QLatin1String("ENTNAHMEDATUM"))
            s.DateText = text;
        else if (item == QLatin1String("PROBENUMMER"))
            s.SampleNo = TStoredText(FDM.conAQX).Left(text, 20).trimmed(); // as the database counts
        else if (item == QLatin1String("STICHWORT"))
        {
            // An end tag caught inside the text, 10 characters long, is cut out:
            // "Routine/STICHWORT" becomes "Routine". This happens before the cut to 100
            // characters, so the tag takes no room from the description.
            QString d = text;
            const int at = d.indexOf(QLatin1String("/STICHWORT"));
            if (at >= 0)
                d.remove(at, 10);
            s.Description = d.left(100).trimmed();
        }
    }

    // Samples that cannot be placed are reported, never dropped in silence.
    if (s.WellKey.isEmpty()) {
        FLog.Error(Format(QStringLiteral("Probe ohne Probenahmestelle (Entnahmedatum \"%s\") wurde nicht importiert"),
                          {s.DateText}));
        return;
    }
    // A missing text and a parse result of 0 are treated alike and refused below.
    s.Date = s.DateText.isEmpty() ? 0 : ParseIsoDateTime(s.DateText);
    if (s.Date == 0) {
        FLog.Error(Format(QStringLiteral("Probe der Probenahmestelle \"%s\" ohne gültiges Entnahmedatum (\"%s\") wurde "
                                         "nicht importiert"),
                          {s.WellKey, s.DateText}));
        return;
    }
    // Date() is midnight of today and one day counts as 1, so a sample taken later today is
    // accepted and one from midnight tomorrow is refused. A sample dated exactly 7300 days before
    // today's midnight is still accepted.
    const TDateTime today = Date();
    if (s.Date >= today + 1 || s.Date < today - MaxSampleAgeDays) {
        FLog.Error(Format(QStringLiteral("Probe der Probenahmestelle \"%s\" vom %s: das Entnahmedatum liegt in der "
                                         "Zukunft oder mehr als %d Tage zurück, die Probe wurde nicht importiert"),
                          {s.WellKey, s.DateText, MaxSampleAgeDays}));
        return;
    }

    // Depth: the value whose parameter maps to the sampling-depth field.
    QString depthText;
    // The first parameter mapped to the depth field decides, even when its text is empty.
    // ImportValues skips the same parameter so that the depth does not become an analysis.
    if (!s.Values.isEmpty()) {
        for (int p = s.Values.first(); p <= s.End; ++p) {
            if (items[p] != QLatin1String("PARAMETER"))
                continue;
            const QString field = FRelations.GetFieldNameFromCaption(
                FRelations.InternalParamName(teis3::ElementText(items, p)));
            if (field.compare(DepthField, Qt::CaseInsensitive) == 0) {
                depthText = ValueText(items, QStringLiteral("MESSWERTTEXT"), p + 2, s.End);
                break;
            }
        }
    }

    // Well.
    s.WellName = s.WellKey;
    // Tells which key of the well the workbook name stands for, counted from 1. GetWellID counts
    // from 0, so 1 becomes kind 0 (KennNr) and 3 becomes kind 2 (Bezeichnung).
    int index = 1;
    if (!FRelations.GetInternalWellName(s.WellName, index)) {
        FLog.Error(Format(QStringLiteral("Für die Messstelle mit dem TEIS3-Schlüssel \"%s\" wurde in der "
                                         "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                          {s.WellKey}),
                   TImportMessages::Once);
        return;
    }
    s.WellID = FHelper.GetWellID(index - 1, s.WellName);
    // Covers both 0 for no well and -1 for several matches; the sample is not attached to an
    // arbitrary one of them.
    if (s.WellID <= 0) {
        TImportResolver::ReportUnusableWellID(FLog, s.WellID, s.WellName);
        return;
    }
    // Noted before the event is resolved, so AfterRun also covers wells whose event was already
    // there or was refused.
    if (LoggerSettings)
        LoggerSettings->AddWellID(s.WellID);

    // Depths: "2,5-4,0" is a range, the event lies at its middle.
    QString z1Text = depthText, z2Text;
    if (depthText.contains(QLatin1Char('-'))) {
        z1Text = GetDelimitedItem(depthText, QLatin1Char('-'), 1).trimmed();
        z2Text = GetDelimitedItem(depthText, QLatin1Char('-'), 2).trimmed();
    }
    const double z1 = depthValue(z1Text);
    const double z2 = depthValue(z2Text);
    // "2,5-4,0" gives 2.5 and 4, so the event lies at 3.25. When only one bound is above 0 it is
    // the depth, and with neither the depth is 0.
    const double depth = z1 > 0 && z2 > 0 ? (z1 + z2) / 2 : z1 > 0 ? z1 : z2 > 0 ? z2 : 0;

    // Sampling event and sample row.
    TEventRequest request;
    request.WellID = s.WellID;
    request.Date = s.Date;
    request.Medium = IntToStr(MediumType);
    request.Form = SampleIdentifier == siStationSampleNo ? TEventRequest::ByMediumSampleNo
                                                         : TEventRequest::ByMediumDepth;
    // The number has already been cut to 20 characters, and the same text is written to Probennr
    // below, so a longer number can be matched again on a later import.
    request.SampleNo = s.SampleNo;
    request.LookupDepth = depth;
    request.Depth = depth;
    request.ImportID = FResult.ImportID;
    // The bounds are passed as read, with -1 for a missing one, which the helper stores as NULL.
    request.SampleDepthFrom = z1;
    request.SampleDepthTo = z2;
    bool sampleWritten = false;
    bool sampleFailed = false;
    // With DoInsert the resolver may create the event and its sample row; without it the event is
    // only looked up, and the sample is carried on even when the ID is 0.
    if (DoInsert) {
        const TEventResolution event = resolver.Event(request);
        s.EventID = event.EventID;
        if (s.EventID == 0) {
            FLog.Error(TImportResolver::EventRefused(0, s.WellName, s.Date, event.Error));
            return;
        }
        // StartImport keeps the import record when this count is above 0, since the new events
        // refer to it.
        if (event.Created)
            ++FResult.NewEvents;
        // Its values still belong to the event; the sample's own fields have
        // no row to go to.
        sampleFailed = event.SampleFailed;
        if (sampleFailed)
            FLog.Error(TImportResolver::SampleRefused(0, s.WellName, s.Date, event.Error));
        sampleWritten = event.SampleWritten;
    } else {
        s.EventID = resolver.FindEvent(request);
    }
    const QString dashes(90, QLatin1Char('-'));
    if (DetailedLog && !sampleFailed) {
        FLog.Add(QStringLiteral(" "));
        FLog.Add(Format(sampleWritten ? QStringLiteral("Messstelle \"%s\": Neue Probe angelegt (%s)")
                                      : QStringLiteral("Messstelle \"%s\": Vorhandene Probe gefunden (%s)"),
                        {s.WellName, DateTimeToStr(s.Date)}));
        FLog.Add(dashes);
    }

    // Laboratory, sample number, description.
    if (!s.LabKey.isEmpty()) {
        // A laboratory without a counterpart costs the sample nothing but this column; it is
        // logged as a hint and the values are still imported.
        const QString lab = FRelations.InternalLabName(s.LabKey);
        if (!lab.isEmpty())
            updateSampleField(FLog, QStringLiteral("Labor"),
                              Format(QStringLiteral("UPDATE AQX_Proben SET Labor=%s WHERE DatumID=%d"),
                                     {QuotedStr(lab), s.EventID}));
        else
            FLog.Hint(Format(QStringLiteral("Das Labor mit dem TEIS3-Schlüssel \"%s\" wurde in Aquenta nicht gefunden"),
                             {s.LabKey}),
                      TImportMessages::Once);
    } else {
        FLog.Hint(Format(QStringLiteral("Keine Angabe zum Labor enthalten (Probenahmestelle %s, Datum %s)"),
                         {s.WellKey, s.DateText}),
                  TImportMessages::Once);
    }
    // Applies to found samples as well as new ones, so texts from the file replace those already
    // stored, while an empty text leaves its column as it is.
    if (DoInsert) {
        if (!s.SampleNo.isEmpty())
            updateSampleField(FLog, QStringLiteral("Probennr"),
                              Format(QStringLiteral("UPDATE AQX_Proben SET Probennr=%s WHERE DatumID=%d"),
                                     {QuotedStr(s.SampleNo), s.EventID}));
        if (!s.Description.isEmpty())
            updateSampleField(FLog, QStringLiteral("SampleDescription"),
                              Format(QStringLiteral("UPDATE AQX_Proben SET SampleDescription=%s WHERE DatumID=%d"),
                                     {QuotedStr(s.Description), s.EventID}));
    }

    // ImportValues takes the first entry of Values without testing it, so the list must not be
    // empty.
    if (!s.Values.isEmpty())
        ImportValues(s, resolver);
}

// Takes each parameter through name mapping, value text, unit, parameter ID, method and number. A
// step that fails skips just that value, so the others of the sample are still written. Needs a
// sample with at least one value and with its event already resolved.
void TTeis3Importer::ImportValues(const TSample& s, TImportResolver& resolver)
{
    const QStringList& items = *s.Items;
    QStringList nonNumeric;
    for (int p = s.Values.first(); p <= s.End; ++p) {
        if (items[p] != QLatin1String("PARAMETER"))
            continue;
        const QString key = teis3::ElementText(items, p);
        const QString mapped = FRelations.InternalParamName(key);
        if (mapped.isEmpty()) {
            FLog.Error(Format(QStringLiteral("Für den Parameter mit dem TEIS3-Schlüssel \"%s\" wurde in der "
                                             "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                              {key}),
                       TImportMessages::Once);
            continue;
        }
        // If the mapped caption belongs to a sample field, target becomes that field's name;
        // otherwise it stays the mapped name. The parameter look-up below relies on this
        // difference.
        QString target = FRelations.GetFieldNameFromCaption(mapped);
        if (target.isEmpty())
            target = mapped;
        if (target.compare(DepthField, Qt::CaseInsensitive) == 0)
            continue;

        // The searches start behind the parameter's text and are independent of each other, so
        // method, value and status may follow in whatever order.
        const QString methodKey = ValueText(items, QStringLiteral("ANALYSEVERFAHREN"), p + 2, s.End);
        const QString valueText = ValueText(items, QStringLiteral("MESSWERTTEXT"), p + 2, s.End);
        if (valueText.isEmpty()) {
            FLog.Error(Format(QStringLiteral("Kein Messwert für Parameter \"%s\" (%s), Datum: %s, Messtelle: \"%s\" (%s)"),
                              {target, key, s.DateText, s.WellName, s.WellKey}),
                       TImportMessages::Once);
            continue;
        }

        // These findings are text in the sample row: no unit, number or analysis is involved, and
        // they do not count as imported analyses.
        const QString organoleptic = organolepticField(target);
        if (!organoleptic.isEmpty()) {
            if (DoInsert)
                updateSampleField(FLog, organoleptic,
                                  Format(QStringLiteral("UPDATE AQX_Proben SET %s=%s WHERE DatumID=%d"),
                                         {organoleptic, QuotedStr(valueText), s.EventID}));
            continue;
        }

        // Works on a copy, because the special value look-up and the memo need the text as
        // delivered. A minus sign stands for "below the limit": "<0,05" becomes "-0,05", while
        // ">100" loses its sign and becomes "100".
        QString cleaned = valueText;
        const int lt = cleaned.indexOf(QLatin1Char('<'));
        if (lt >= 0)
            cleaned[lt] = QLatin1Char('-');
        const int gt = cleaned.indexOf(QLatin1Char('>'));
        if (gt >= 0)
            cleaned.remove(gt, 1);

        // Unit: the workbook's unit of the parameter; the file has none.
        const TUnitResolution unit = resolver.ParameterUnit(target, TImportResolver::DashThroughRelation);
        // The two failures are told apart because they are mended in different places: here the
        // workbook has no name for the unit's key, below the name is there but the database does
        // not know it.
        if (unit.State == TUnitResolution::NotInRelation) {
            FLog.Error(Format(QStringLiteral("Für die Einheit mit dem TEIS3-Schlüssel \"%s\" wurde in der "
                                             "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                              {unit.Key}),
                       TImportMessages::Once);
            continue;
        }
        if (unit.State == TUnitResolution::NotInDatabase) {
            FLog.Error(Format(QStringLiteral("Die Einheit \"%s\" (TEIS3-Schlüssel \"%s\") wurde in Aquenta nicht gefunden"),
                              {unit.Unit, unit.Key}),
                       TImportMessages::Once);
            continue;
        }

        // Parameter.
        int paramID = 0;
        int stdMethodID = 0;
        // An unchanged name is resolved through the TEIS3 key. If a field name took its place,
        // that name itself is looked up as ParameterKuerzel.
        if (target == mapped) {
            const TParamResolution param = resolver.Parameter(key);
            if (param.State == TParamResolution::Found) {
                paramID = param.ParamID;
                stdMethodID = param.StdMethodID;
            }
        } else if (FDM._qryParams->Locate(QStringLiteral("ParameterKuerzel"), target, {})) {
            // Locate has moved the dataset to the matching row, so both fields have to be read
            // before anything moves it again.
            paramID = FDM._qryParams->FieldByName(QStringLiteral("ID"))->AsInteger();
            stdMethodID = FDM._qryParams->FieldByName(QStringLiteral("StdMethod_ID"))->AsInteger();
        }
        // 0 stands for "not found" on both paths.
        if (paramID == 0) {
            FLog.Error(Format(QStringLiteral("Das Parameter-Kürzel \"%s\" wurde in Aquenta nicht gefunden"), {target}),
                       TImportMessages::Once);
            continue;
        }
        // Noted before the number is read, so the list given to ValueUpdate may include parameters
        // for which no value was written.
        if (LoggerSettings)
            LoggerSettings->AddParamID(paramID);

        // Method: the workbook's name, found by the beginning of its text.
        const int methodID = resolver.Method(methodKey, stdMethodID, FLog);

        const QString status = ValueText(items, QStringLiteral("MESSWERTSTATUS"), p + 2, s.End);
        const bool belowLimit = status == BelowLimitStatus();

        // Special value, else the number.
        const int special = resolver.SpecialValue(cleaned, valueText);
        // Stays 0 when a special value applies; its code is then stored with the analysis and the
        // text is not read as a number.
        double value = 0;
        if (special == 0) {
            QString error;
            if (!ImportStrToFloat(cleaned, value, &error)) {
                if (NonNumAsComment) {
                    const QString line = Format(QStringLiteral("%s: %s"), {target, valueText});
                    // The same finding delivered twice in a sample gives one line in the memo.
                    if (!nonNumeric.contains(line))
                        nonNumeric << line;
                } else {
                    FLog.Error(Format(QStringLiteral("%s ( %s )"), {target, error}), TImportMessages::Once);
                }
                continue;
            }
            // Taking the absolute value first keeps the sign right whichever way the limit was
            // marked: "0,05" with the status and "<0,05" with the status both give -0.05.
            if (belowLimit)
                value = -std::fabs(value);
        }

        // An existing analysis is kept as it is, so importing a file again does not overwrite
        // values already there.
        if (FHelper.CheckAnalysis(s.EventID, paramID)) {
            if (DetailedLog)
                FLog.Add(Format(QStringLiteral("%s: Analyse existiert schon"), {target}));
            continue;
        }
        // Stays true without DoInsert, so such a run counts and logs the values it would have
        // written.
        bool done = true;
        if (DoInsert) {
            done = FHelper.InsertAnalysis(s.EventID, paramID, value, unit.Unit, IntToStr(special), methodID);
            if (!done)
                FLog.Error(Format(QStringLiteral("Der Wert von %s zum Messtermin %s der Messstelle \"%s\" konnte nicht "
                                                 "geschrieben werden: %s"),
                                  {target, DateTimeToStr(s.Date), s.WellName, TransactionHandler->MessageText()}));
        }
        if (!done)
            continue;
        ++FResult.Analyses;
        if (DetailedLog && special == 0) {
            // The stored sign is turned back for the reader: -0.05 with the status set is logged
            // as "<" followed by 0.05.
            QString text = (belowLimit ? QStringLiteral("<") + FloatToStr(std::fabs(value)) : FloatToStr(value));
            // A dash stands for a value without a unit and is left out of the text.
            if (unit.Unit != QLatin1String("-"))
                text += QLatin1Char(' ') + unit.Unit;
            FLog.Add(Format(QStringLiteral("%s: Neue Analyse hinzugefügt (%s)"), {target, text}));
        }
    }

    // Non-numeric values as one memo of the sample, not twice.
    if (DoInsert && !nonNumeric.isEmpty()) {
        // The lines are joined before the check, because the memo is looked up by its complete
        // text.
        QString memo;
        for (const QString& line : nonNumeric)
            memo += line + QStringLiteral("\r\n");
        if (!MemoExists(FDM.conAQX, s.EventID, MemoTypeNonNumeric, memo))
            TransactionHandler->DoExecute(Format(QStringLiteral("insert into AQX_Memos (Well_ID, MemoType, Date_ID,"
                                                                "CommentText) values (%d, %d, %d, %s)"),
                                                 {s.WellID, MemoTypeNonNumeric, s.EventID, QuotedStr(memo)}));
    }
}
