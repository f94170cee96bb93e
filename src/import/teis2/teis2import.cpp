/*
 * Applies TEIS 2 records to the project database. Run checks the settings, takes the import run,
 * loads the relations, reads the file and starts the import record, in that order, and then hands
 * the records to Apply. The writer behind Apply keeps one piece of state between records, the
 * current sampling event: a sample record sets it and the value records that follow write to it.
 * Record order therefore matters, and a refused sample takes its values with it.
 */
#include "import/teis2/teis2import.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importresolver.h"
#include "import/common/importrun.h"
#include "import/common/updatesamplefield.h"
#include "import/teis2/teis2reader.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

namespace {

// The organoleptic keys of a "PPA" record and the sample column each fills.
struct TOrganolepticKey {
    const char* Key;
    const char* Column;
};
// Taste is listed under two spellings, one ending in a small L and one in a capital i. Ignoring
// case does not make these two equal, so both rows are needed. The keys contain umlauts and are
// read as UTF-8.
const TOrganolepticKey OrganolepticKeys[] = {
    {"BoSat", "Bodensatz"}, {"FärQl", "Farbe"}, {"TrüQl", "Truebung"},
    {"GerQl", "Geruch"},    {"GesQl", "Taste"}, {"GesQI", "Taste"},
};

// Gives null for a key outside the table, which sends the record on to the parameter mapping in
// Value.
const char* organolepticColumn(const QString& key)
{
    for (const TOrganolepticKey& o : OrganolepticKeys)
        if (key.compare(QString::fromUtf8(o.Key), Qt::CaseInsensitive) == 0)
            return o.Column;
    return nullptr;
}

// Holds references to the settings, run and resolver, so these must outlive the writer. One writer
// has to handle the whole record list, because FEventID carries the sample over to its values.
class TTeis2Writer {
public:
    TTeis2Writer(const TTeis2ImportSettings& settings, TImportRun& run, TImportResolver& resolver)
        : FSettings(settings)
        , FRun(run)
        , FResolver(resolver)
        , FMsg(run.Messages())
        , FParamColumn(TTeis2Import::ParamImportField(settings.ParamKind))
    {
    }

    // Values are skipped silently while no event is set; the sample record that failed has already
    // put its reason in the messages.
    void Apply(const TTeis2Record& r)
    {
        if (r.Type == TTeis2Record::Sample)
            Sample(r);
        else if (FEventID > 0)
            Value(r);
    }

private:
    void Sample(const TTeis2Record& r)
    {
        // Reset before the first check, so that each early return below leaves no event. Otherwise
        // the values of a refused sample would be written to the sample before it.
        FEventID = 0;
        if (!r.DateValid) {
            FMsg.AddOnce(Format(QStringLiteral("Fehler: Falsches Datumsformat \"%s\""), {r.DateText}));
            return;
        }
        TWellResolution well;
        // With the relation file the key is first translated to a project name, so it can fail one
        // step earlier than a key looked up directly in the database. The states tested after this
        // branch apply to both ways.
        if (FSettings.WellKind == t2wRelationFile) {
            well = FResolver.WellByRelation(r.WellKey);
            if (well.State == TWellResolution::NotInRelation) {
                FMsg.AddOnce(Format(QStringLiteral("Fehler: Die Messstelle mit dem TEIS2-Schlüssel \"%s\" wurde in der "
                                                   "Zuordnungstabelle nicht gefunden"),
                                    {r.WellKey}));
                return;
            }
        } else {
            well = FResolver.WellByKind(FSettings.WellKind, r.WellKey);
        }
        if (well.State == TWellResolution::NotInDatabase) {
            FMsg.AddOnce(Format(QStringLiteral("Die Messstelle \"%s\" (TEIS2-Schlüssel \"%s\") wurde in Aquenta nicht "
                                               "gefunden"),
                                {well.Name, r.WellKey}));
            return;
        }
        if (well.State == TWellResolution::NotUnique) {
            FMsg.AddOnce(Format(QStringLiteral("Die Messstelle \"%s\" (TEIS2-Schlüssel \"%s\") ist in Aquenta nicht "
                                               "eindeutig"),
                                {well.Name, r.WellKey}));
            return;
        }
        // The sample number is passed as the fixed text "0", since a TEIS 2 sample record has a
        // well key and a date but no number.
        const TEventResolution event = FResolver.SamplingEvent(well.WellID, r.Date, QStringLiteral("0"), FRun.ImportID());
        if (event.EventID == 0) {
            FMsg.Error(Format(QStringLiteral("Zeile %d: Der Messtermin %s der Messstelle \"%s\" konnte nicht angelegt "
                                             "werden, die Probe wurde nicht importiert"),
                              {r.LineNumber, r.DateText, r.WellKey}));
            return;
        }
        // This error does not end the sample: the event exists, so it still becomes the current
        // one and its values are tried.
        if (event.SampleFailed)
            FMsg.Error(Format(QStringLiteral("Zeile %d: Die Probe zum Messtermin %s der Messstelle \"%s\" konnte nicht "
                                             "angelegt werden"),
                              {r.LineNumber, r.DateText, r.WellKey}));
        FEventID = event.EventID;
        ++FRun.Samples;
    }

    void Value(const TTeis2Record& r)
    {
        TDM& dm = FRun.DataModule();
        // Tested before the parameter lookup, so these keys need no entry in the parameters
        // relation. The text goes to the sample row of the current event as it was read, without
        // number conversion.
        if (const char* column = organolepticColumn(r.Key)) {
            WriteSampleField(dm.conAQX, FMsg, r.LineNumber, QString::fromLatin1(column), r.ValueText, FEventID);
            return;
        }

        const TParamResolution param = FResolver.Parameter(r.Key, FParamColumn);
        if (param.State == TParamResolution::NotInRelation) {
            FMsg.AddOnce(Format(QStringLiteral("Fehler: Für den Parameter mit dem TEIS2-Schlüssel \"%s\" wurde in der "
                                               "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                                {r.Key}));
            return;
        }
        if (param.State == TParamResolution::NotInDatabase) {
            FMsg.AddOnce(Format(QStringLiteral("Fehler: Das Parameter-Kürzel \"%s\" (TEIS2-Schlüssel \"%s\") wurde in "
                                               "Aquenta nicht gefunden"),
                                {param.Name, r.Key}));
            return;
        }
        // The unit is asked for by the mapped project name, not by the file's key, because a value
        // record has no unit of its own. The parameter must therefore be resolved first.
        const TUnitResolution unit = FResolver.ParameterUnit(param.Name);
        if (unit.State == TUnitResolution::NotInRelation) {
            FMsg.AddOnce(Format(QStringLiteral("Fehler: Für die Einheit mit dem TEIS2-Schlüssel \"%s\" wurde in der "
                                               "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                                {unit.Key}));
            return;
        }
        if (unit.State == TUnitResolution::NotInDatabase) {
            FMsg.AddOnce(Format(QStringLiteral("Fehler: Die Einheit \"%s\" (TEIS2-Schlüssel \"%s\") wurde in Aquenta "
                                               "nicht gefunden"),
                                {unit.Unit, unit.Key}));
            return;
        }

        const QString text = CleanValueText(r.ValueText);
        int special = 0;
        // "negativ" counts as special value 1 even without a workbook. Other texts are looked up
        // as special values just when a workbook is named.
        if (text.compare(QLatin1String("negativ"), Qt::CaseInsensitive) == 0)
            special = 1;
        else if (!FSettings.RelationFile.isEmpty())
            special = FResolver.SpecialValue(text);
        double value = 0;
        // Zero or less means that the text is an ordinary number and must convert. For a special
        // value the number stays 0: "negativ" is passed on as value 0 with the addition "1", while
        // "12,5" under a comma locale becomes 12.5 with "0".
        if (special <= 0) {
            special = 0;
            QString error;
            if (!LocaleStrToFloat(text, value, &error)) {
                FMsg.Add(QStringLiteral("Eingabefehler! ") + text + QStringLiteral(" (") + error + u')');
                return;
            }
        }

        // Checked last, so mapping and number errors are reported even for a parameter that
        // already has a value in this event.
        if (dm.CheckAnalysis(FEventID, param.ParamID))
            return; // a value already there stays
        if (dm.InsertAnalysis(FEventID, param.ParamID, value, unit.Unit, IntToStr(special), param.StdMethodID))
            ++FRun.Analyses;
        else
            FMsg.Error(Format(QStringLiteral("Zeile %d: Der Wert von %s konnte nicht geschrieben werden"),
                              {r.LineNumber, param.Name}));
    }

    const TTeis2ImportSettings& FSettings;
    TImportRun& FRun;
    TImportResolver& FResolver;
    TImportMessages& FMsg;
    QString FParamColumn; // the catalog column a mapped parameter is found by
    // Event that values are written to; 0 before the first accepted sample and after a refused
    // one.
    int FEventID = 0;
};

} // namespace

// Used for the writer's catalog lookup and, without a workbook, for keying the identity rows, so
// both agree on the column. The default branch covers the short name and the relation file alike:
// names mapped by a workbook are short names.
QString TTeis2Import::ParamImportField(int paramKind)
{
    switch (paramKind) {
    case t2pFirstKey:
        return QStringLiteral("KeyNr");
    case t2pSecondKey:
        return QStringLiteral("KeyNr2");
    default:
        return QStringLiteral("ParameterKuerzel");
    }
}

bool TTeis2Import::Apply(const QList<TTeis2Record>& records, const TTeis2ImportSettings& settings, TImportRun& run,
                         TImportResolver& resolver)
{
    TTeis2Writer writer(settings, run, resolver);
    // Declared outside the try block so that the handler can still name the record being applied.
    int current = 0;
    try {
        for (const TTeis2Record& record : records) {
            current = record.LineNumber;
            run.Progress().step();
            writer.Apply(record);
        }
        // Finish is called on success and after an error. In the handler it has its own try block,
        // so a second failure does not escape and Apply can still return false.
        resolver.Finish();
    } catch (const std::exception& e) {
        // A statement the database refused: the run stops here, and the list
        // says where, so the user knows which lines are still to import.
        run.Messages().Error(Format(QStringLiteral("Zeile %d: %s. Der Import wurde abgebrochen, die folgenden "
                                                   "Zeilen wurden nicht importiert"),
                                    {current, StopReason(e)}));
        try {
            resolver.Finish();
        } catch (const std::exception&) {
            // the database refuses already; the message above says so
        }
        return false;
    }
    return true;
}

TTeis2ImportResult TTeis2Import::Run(const TTeis2ImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                     TImportMessages& messages, IProgress& progress)
{
    TTeis2ImportResult result;
    if (settings.FileName.isEmpty())
        return result;
    // One setting that relies on the workbook is enough to require it: wells by designation with
    // parameters by relation file still need the name.
    if ((settings.WellKind == t2wRelationFile || settings.ParamKind == t2pRelationFile)
        && settings.RelationFile.isEmpty()) {
        result.State = TTeis2ImportResult::NoRelationFile;
        return result;
    }
    TImportRun run(dm, relations, messages, progress);
    if (!run.Acquired()) {
        result.State = TTeis2ImportResult::Busy;
        return result;
    }
    // Cleared after the run is acquired, so a call refused as Busy leaves the messages of the
    // import in progress alone.
    messages.Clear();

    // Without a workbook the identity rows are keyed by the column the file's
    // parameter keys are in, so keys in KeyNr or KeyNr2 are found as well.
    const QString identField = relations.ParamIdentField();
    if (settings.RelationFile.isEmpty())
        relations.SetParamIdentField(ParamImportField(settings.ParamKind));
    const bool loaded = run.LoadRelations(settings.RelationFile, false);
    // Put back before the load result is looked at, because the relations object belongs to the
    // caller and must keep its setting when the load reports failure too.
    relations.SetParamIdentField(identField);
    if (!loaded) {
        result.State = TTeis2ImportResult::RelationsFailed;
        return result;
    }
    // Created after the relations are loaded, since the resolver maps through them.
    TImportResolver resolver(dm, relations);
    resolver.Prepare();
    // Read before the import record is written: a file that cannot be read
    // (EInOutError, shown by the dialog's guard) leaves no empty record.
    const TImportFile file(settings.FileName, messages, TImportFile::BlankControls); // fixed columns
    const QList<TTeis2Record> records = TTeis2Reader::Read(file);
    run.FileRead(file, !records.isEmpty());
    // The result is passed along so that a refusal can be recorded in it; on false no record has
    // been applied.
    if (!StartWriting(run, {settings.FileName, Caption(), ImportedBy(), 1}, result))
        return result;
    // Apply makes one step per record, so the record count is the full length of the bar.
    progress.setMaximum(int(records.size()));
    progress.setPosition(0);
    // An aborted run still returns its counters, which then tell how far it got before the error.
    result.Aborted = !Apply(records, settings, run, resolver);
    progress.setPosition(0);
    result.Samples = run.Samples;
    result.Analyses = run.Analyses;
    return result;
}
