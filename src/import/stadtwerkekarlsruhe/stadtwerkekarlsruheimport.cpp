/*
 * Imports one laboratory file whose wells, parameters and units are translated through a relation
 * workbook. Run loads the workbook, reads the file and only then starts writing; Apply walks the
 * sample lines and passes each to a TKarlsruheWriter. Sample finds or creates the event and
 * returns its ID, which Value needs for the value lines below it; an ID of 0 drops those lines.
 * Mapping problems become messages and the walk goes on, while a refused sample field statement
 * ends it and sets Aborted.
 */
#include "import/stadtwerkekarlsruhe/stadtwerkekarlsruheimport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/storedtext.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importresolver.h"
#include "import/common/importrun.h"
#include "import/common/latestdates.h"
#include "import/common/updatesamplefield.h"
#include "import/stadtwerkekarlsruhe/stadtwerkekarlsruhereader.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <cmath>

namespace {

// The detection limit as it goes into the statement: a "." number, or NULL
// for a text that is no number.
QString detectLimitText(const QString& text)
{
    double value = 0;
    // An empty or unreadable text and an infinite or NaN value all give NULL, since the result
    // goes into the statement unquoted and must be valid there.
    if (text.trimmed().isEmpty() || !ImportStrToFloat(text.trimmed(), value) || !std::isfinite(value))
        return QStringLiteral("NULL");
    return QString::number(value, 'g', 15);
}

// Lives for one Apply and keeps no state between sample lines: the event ID travels through the
// caller, from Sample to Value.
class TKarlsruheWriter {
public:
    TKarlsruheWriter(const TKarlsruheImportSettings& settings, TImportRun& run, TImportResolver& resolver,
                     TKarlsruheImportResult& result)
        : FSettings(settings)
        , FRun(run)
        , FResolver(resolver)
        , FResult(result)
        , FMsg(run.Messages())
        , FDM(run.DataModule())
    {
    }

    // The event of a sample line, 0 when its values cannot be imported.
    int Sample(const TKarlsruheSample& s);
    // Needs the ID of an existing event; Apply does not call it with 0.
    void Value(const TKarlsruheValue& v, int eventID);
    // The wells' last sampling dates of the new events, never set back.
    void Finish() { FResolver.Finish(); }

private:
    // The message appears once per text, the count rises with each value: a parameter missing from
    // the workbook in 30 lines gives one message and adds 30.
    void notImported(const QString& text)
    {
        FMsg.AddOnce(text);
        ++FResult.NotImported;
    }

    const TKarlsruheImportSettings& FSettings;
    TImportRun& FRun;
    TImportResolver& FResolver;
    TKarlsruheImportResult& FResult;
    TImportMessages& FMsg;
    TDM& FDM;
};

int TKarlsruheWriter::Sample(const TKarlsruheSample& s)
{
    // The well first, then the date: a first line of column titles is named
    // by its well. The value lines of a sample line that fails go with it.
    const TWellResolution well = FResolver.WellByRelation(s.WellKey);
    switch (well.State) {
    case TWellResolution::NotInRelation:
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Für die Messstelle \"%s\" wurde in der Zuordnungsdatei keine "
                                           "Bezeichnung aus Aquenta gefunden"),
                            {s.WellKey}));
        return 0;
    case TWellResolution::NotInDatabase:
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Die Messstelle \"%s\" wurde in Aquenta nicht gefunden"), {well.Name}));
        return 0;
    case TWellResolution::NotUnique:
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Die Messstelle \"%s\" ist in Aquenta nicht eindeutig"), {well.Name}));
        return 0;
    case TWellResolution::Found:
        break;
    }
    // A date of 0 marks a text that could not be read as one; the text itself is kept for the
    // message.
    if (s.Date == 0) {
        FMsg.Add(Format(QStringLiteral("Fehler: Falsches Datum (%s)"), {s.DateText}));
        return 0;
    }

    // Sample number and sampler cut as the database counts the characters
    // (on SQL_ASCII the bytes), the number found as it is written.
    const TStoredText stored(FDM.conAQX);
    const QString sampleNo = stored.Left(s.SampleNo, TKarlsruheReader::SampleNoLength);
    const QString sampler = stored.Left(s.Sampler, TKarlsruheReader::SamplerLength);
    TEventRequest request;
    request.WellID = well.WellID;
    request.Date = s.Date;
    request.Form = TEventRequest::BySampleNo;
    request.SampleNo = sampleNo;
    // An empty setting falls back to "+", so the request always carries a marker.
    request.Marker = FSettings.QualityMarker.isEmpty() ? QStringLiteral("+") : FSettings.QualityMarker;
    request.ImportID = FRun.ImportID();
    const TEventResolution event = FResolver.Event(request);
    const int lineNumber = TImportFile::LineNumber(s.LineIndex);
    if (event.EventID == 0) {
        // Its values are not imported: say so instead of passing them over.
        FMsg.Error(TImportResolver::EventRefused(lineNumber, well.Name, s.Date, event.Error));
        return 0;
    }
    // Only new events count as samples; values added to a found event show in the value count
    // alone.
    if (event.Created)
        ++FResult.Samples;
    // Not fatal here: the event stays, its ID is returned and its values are imported. Only the
    // data of the sample row is reported as missing.
    if (event.SampleFailed)
        FMsg.Error(TImportResolver::SampleRefused(lineNumber, well.Name, s.Date, event.Error,
                                                  QStringLiteral("Labor, Probennehmer und Probennummer fehlen")));
    const int eventID = event.EventID;

    // Not guarded: a refused statement stops the run (see Apply).
    TADOConnection* con = FDM.conAQX;
    // Each field is written only when there is something to write, so an empty setting or file
    // field does not wipe what a found event already has.
    if (!FSettings.Lab.isEmpty())
        con->Execute(SampleFieldStatement(QStringLiteral("Labor"), QuotedStr(FSettings.Lab), eventID));
    if (!sampler.isEmpty())
        con->Execute(SampleFieldStatement(QStringLiteral("ProbenNehmer"), QuotedStr(sampler), eventID));
    if (!sampleNo.isEmpty())
        con->Execute(SampleFieldStatement(QStringLiteral("ProbenNr"), QuotedStr(sampleNo), eventID));
    if (FSettings.SamplingReasonID > 0)
        con->Execute(SampleFieldStatement(QStringLiteral("Reason_ID"), IntToStr(FSettings.SamplingReasonID), eventID));
    return eventID;
}

// The order of the checks matters: names that stand for no analysis are sorted out first, then the
// number and the unit are read, and the catalog is consulted last.
void TKarlsruheWriter::Value(const TKarlsruheValue& v, int eventID)
{
    // Lines with this name, in upper or lower case, are passed over without message or count, and
    // so are empty values and "-".
    if (v.ParamName.toLower() == QLatin1String("beurteilung"))
        return;
    if (v.ValueText.isEmpty() || v.ValueText == QLatin1String("-"))
        return;
    QString valueText = v.ValueText;
    // A ">" is dropped before the text is used, for sample fields as well as for analyses: ">100"
    // is stored as 100.
    valueText.remove(u'>');
    const QString detectLimit = detectLimitText(v.DetectLimit);

    TSampleImportExport& relations = FRun.Relations();
    // NotInDatabase is not handled yet: the mapped name may be "Ignorieren" or the caption of a
    // sample field, and neither has to be in the parameter catalog. Only a name that gets past
    // both is reported further down.
    const TParamResolution param = FResolver.Parameter(v.ParamName);
    if (param.State == TParamResolution::NotInRelation) {
        notImported(Format(QStringLiteral("Fehler: Für den Parameter \"%s\" wurde in der Zuordnungsdatei keine "
                                          "Bezeichnung aus Aquenta gefunden"),
                           {v.ParamName}));
        return;
    }
    if (param.Name.compare(QLatin1String("Ignorieren"), Qt::CaseInsensitive) == 0)
        return;

    // A parameter mapped to a sample field ends here, before the unit is resolved, and changes
    // neither the value count nor the count of values not imported.
    const QString field = relations.GetFieldNameFromCaption(param.Name);
    if (!field.isEmpty()) {
        WriteSampleField(FDM.conAQX, FMsg, TImportFile::LineNumber(v.LineIndex), field, valueText, eventID);
        return;
    }

    const int special = relations.InternalSpecialValue(valueText);
    if (special > 1)
        return; // only "below the detection limit" is kept of the special values
    double value = 0;
    QString sx = QStringLiteral("0");
    // Below the detection limit without a number: the value stays 0 and the mark "1" tells it from
    // a measured 0.
    if (special == 1) {
        sx = QStringLiteral("1");
    } else {
        const bool below = valueText.trimmed().startsWith(u'<');
        QString number = valueText;
        number.remove(u'<');
        if (!ImportStrToFloat(number.trimmed(), value)) {
            FMsg.Add(Format(QStringLiteral("Fehler: Falscher Messwert (%s)"), {valueText}));
            return;
        }
        // "<0.05" loses its sign, reads as 0.05 and is stored as -0.05 with the mark "0". The
        // absolute value keeps an already negative number negative instead of turning it positive.
        if (below)
            value = -std::fabs(value);
    }

    const TUnitResolution unit = FResolver.Unit(v.UnitKey);
    if (unit.State == TUnitResolution::NotInRelation) {
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Für die Einheit \"%s\" wurde in der Zuordnungsdatei keine "
                                           "Bezeichnung aus Aquenta gefunden"),
                            {v.UnitKey}));
        return;
    }
    if (unit.State == TUnitResolution::NotInDatabase) {
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Die zugeordnete Einheit \"%s\" wurde in Aquenta nicht gefunden"),
                            {unit.Unit}));
        return;
    }

    if (param.State == TParamResolution::NotInDatabase) {
        notImported(Format(QStringLiteral("Fehler: Das Parameter-Kürzel \"%s\" wurde in Aquenta nicht gefunden"),
                           {param.Name}));
        return;
    }

    // An existing analysis is never overwritten, so a second import of the same file adds no
    // duplicates and does not raise the value count.
    if (FDM.CheckAnalysis(eventID, param.ParamID))
        return;
    // If the insert with the detection limit is refused, it is tried again without it, so the
    // value is kept at the cost of its limit. A successful first insert skips the second, and the
    // value is counted once either way.
    if (FDM.InsertAnalysis(eventID, param.ParamID, value, unit.Unit, sx, param.StdMethodID, detectLimit)
        || FDM.InsertAnalysis(eventID, param.ParamID, value, unit.Unit, sx, param.StdMethodID)) {
        ++FResult.Values;
        return;
    }
    FMsg.Add(Format(QStringLiteral("Fehler: Zeile %d: Der Wert von %s konnte nicht geschrieben werden"),
                    {TImportFile::LineNumber(v.LineIndex), param.Name})
             + TImportResolver::Reason(FResolver.LastWriteError()));
    ++FResult.NotImported;
}

} // namespace

// Returns false when a refused statement stopped the walk; what was counted up to then stays in
// result.
bool TKarlsruheImport::Apply(const QList<TKarlsruheSample>& samples, const TKarlsruheImportSettings& settings,
                             TImportRun& run, TImportResolver& resolver, TKarlsruheImportResult& result)
{
    TKarlsruheWriter writer(settings, run, resolver, result);
    return WalkRecords(
        run, samples, QStringLiteral("Zeilen"),
        [&](const TKarlsruheSample& s, int& current) {
            // Set before Sample and again for each value, so that an error names the line it came
            // from and not the sample line above it.
            current = TImportFile::LineNumber(s.LineIndex);
            const int eventID = writer.Sample(s);
            for (const TKarlsruheValue& v : s.Values) {
                current = TImportFile::LineNumber(v.LineIndex);
                // Steps before the event ID is tested, so the bar also advances over the values of
                // a sample line that failed.
                run.Progress().step();
                if (eventID > 0)
                    writer.Value(v, eventID);
            }
        },
        [&] { writer.Finish(); });
}

// Leaves early with the reason in result.State while nothing has been written.
TKarlsruheImportResult TKarlsruheImport::Run(const TKarlsruheImportSettings& settings, TDM& dm,
                                             TSampleImportExport& relations, TImportMessages& messages,
                                             IProgress& progress)
{
    TKarlsruheImportResult result;
    if (settings.FileName.isEmpty())
        return result;
    if (settings.RelationFile.isEmpty()) {
        result.State = TKarlsruheImportResult::NoRelationFile;
        return result;
    }
    TImportRun run(dm, relations, messages, progress);
    if (!RunWithWorkbook(run, settings.RelationFile, result))
        return result;
    // Clears what was collected so far, loading the workbook included, so the list shows only what
    // the import itself reports.
    messages.Clear();
    TImportResolver resolver(dm, relations);
    resolver.Prepare();
    // Read before the import record is written: a file that cannot be read
    // leaves no empty record.
    const TImportFile file(settings.FileName, messages);
    const QList<TKarlsruheSample> samples = TKarlsruheReader::Read(file);
    run.FileRead(file, !samples.isEmpty());
    progress.setMaximum(file.Count());
    progress.setPosition(0);
    if (!StartWriting(run, {settings.FileName, Caption(), ImportedBy(), 1}, result))
        return result;
    try {
        result.Aborted = !Apply(samples, settings, run, resolver, result);
    } catch (...) {
        // Resets the bar on the way out as well, then passes the exception on unchanged to the
        // caller.
        progress.setPosition(0);
        throw;
    }
    progress.setPosition(0);
    result.NoRecords = run.NoRecords();
    return result;
}

QString TKarlsruheImport::Summary(const TKarlsruheImportResult& result)
{
    // The longer sentence is used only when something was left out.
    if (result.NotImported > 0)
        return Format(QStringLiteral("Fertig...Es wurden %d Probe(n) und %d Parameter importiert, %d Parameter konnten "
                                     "nicht importiert werden"),
                      {result.Samples, result.Values, result.NotImported});
    return Format(QStringLiteral("Fertig...Es wurden %d Probe(n) und %d Parameter importiert"),
                  {result.Samples, result.Values});
}
