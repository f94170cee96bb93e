/*
 * Writes the sample blocks of a laboratory file into the project database. Run checks the inputs,
 * loads the workbook, parses the file and only then starts writing; Apply hands the parsed blocks
 * one by one to a TOctowareWriter. For a block, the writer's Header must come first, because it
 * finds or creates the sampling event whose ID the remarks and values are stored under. A problem
 * with one block or value is put into the messages and the walk goes on with the next, while
 * counters are collected in the shared result.
 */
#include "import/octoware/octowareimport.h"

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
#include "import/octoware/octowarereader.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

namespace {

// Holds references only, so the run, the resolver and the result must outlive it. Messages, data
// module and relations are taken from the run, which keeps the writer on the same objects as the
// rest of the import.
class TOctowareWriter {
public:
    TOctowareWriter(TImportRun& run, TImportResolver& resolver, TOctowareImportResult& result)
        : FRun(run)
        , FResolver(resolver)
        , FResult(result)
        , FMsg(run.Messages())
        , FDM(run.DataModule())
        , FRelations(run.Relations())
    {
    }

    // The block's sampling event with its sample fields; 0 when skipped.
    int Header(const TOctoProbeInfo& block, const TOctoHeader& h);
    void Remark(const QString& text, int lineIndex, int eventID);
    void Value(const TOctoValue& v, int lineIndex, int eventID);
    // The wells' last sampling dates of the new events, never set back.
    void Finish() { FResolver.Finish(); }

private:

    TImportRun& FRun;
    TImportResolver& FResolver;
    TOctowareImportResult& FResult;
    TImportMessages& FMsg;
    TDM& FDM;
    TSampleImportExport& FRelations;
};

// Settles the well and the date before it asks for an event, so a block that fails either check
// leaves no event behind. A return of 0 tells Apply to pass over the remarks and values of the
// block.
int TOctowareWriter::Header(const TOctoProbeInfo& block, const TOctoHeader& h)
{
    const TWellResolution well = FResolver.WellByRelation(h.WellNo);
    switch (well.State) {
    case TWellResolution::NotInRelation:
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Für die Messstelle mit der Octoware-Nummer \"%s\" wurde in der "
                                           "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                            {h.WellNo}));
        return 0;
    case TWellResolution::NotInDatabase:
    case TWellResolution::NotUnique:
        TImportResolver::ReportUnusableWell(FMsg, well.State, well.Name);
        return 0;
    case TWellResolution::Found:
        break;
    }
    if (h.Date == 0) {
        FMsg.Add(Format(QStringLiteral("Fehler: Falsches Datum (%s)"), {h.DateText}));
        return 0;
    }
    const int lineNumber = TImportFile::LineNumber(block.FAnfang);
    // The reader moved the date back a century, so adding 100 gives the year it would otherwise
    // have had: "05.03.97" is stored as 1997 and the hint names 2097.
    if (h.LastCentury)
        FMsg.Hint(Format(QStringLiteral("Zeile %d: Das Datum \"%s\" läge im Jahr %d in der Zukunft, es wurde als %s "
                                        "gelesen"),
                         {lineNumber, h.DateText, YearOf(h.Date) + 100,
                          FormatDateTime(QStringLiteral("dd.mm.yyyy"), h.Date)}));

    TEventRequest request;
    request.WellID = well.WellID;
    request.Date = h.Date;
    request.ImportID = FRun.ImportID();
    const TEventResolution event = FResolver.Event(request);
    if (event.EventID == 0) {
        // The block's values are not imported: say so.
        FMsg.Error(TImportResolver::EventRefused(lineNumber, well.Name, h.Date, event.Error));
        return 0;
    }
    // An event that already existed is used again and not counted, so Samples can be lower than
    // Blocks.
    if (event.Created)
        ++FResult.Samples;
    const int eventID = event.EventID;

    // Stays 0 when the key is empty, unmapped or not in the catalog, and is then written as NULL.
    // A missing reason costs the block only this one field, hence a hint and no return.
    int reasonID = 0;
    if (!h.ReasonKey.isEmpty()) {
        // Cut before the lookup, so that the catalog is searched with the shortened name, which is
        // also the one shown in the message.
        const QString reason = TStoredText(FDM.conAQX).Left(FRelations.InternalSamplingReasonName(h.ReasonKey), 50);
        if (reason.isEmpty()) {
            FMsg.AddOnce(Format(QStringLiteral("Hinweis: Für den Probenahmeanlass \"%s\" wurde in der Zuordnungsdatei "
                                               "keine Bezeichnung aus Aquenta gefunden"),
                                {h.ReasonKey}));
        } else {
            reasonID = FDM.CheckCatalog(QStringLiteral("AQX_SamplingReasons"), QStringLiteral("ID"),
                                        QStringLiteral("Reason"), reason, QString(), QString(), false);
            if (reasonID == 0)
                FMsg.AddOnce(Format(QStringLiteral("Hinweis: Der Analyseanlass \"%s\" wurde in Aquenta nicht gefunden"),
                                    {reason}));
        }
    }

    // The event itself exists in this case, so there is no return: its ID is still handed back and
    // the values of the block are imported without the sample details.
    if (event.SampleFailed)
        FMsg.Error(TImportResolver::SampleRefused(lineNumber, well.Name, h.Date, event.Error,
                                                  QStringLiteral("ihre Probenangaben fehlen")));

    // Not guarded: a refused statement stops the run (see Apply). The texts
    // are cut as the database counts the characters (on SQL_ASCII the bytes).
    const TStoredText stored(FDM.conAQX);
    // The four columns are replaced together, also for an event that was there before, so an empty
    // field in the file clears what was stored. All values go through a single arg call on
    // purpose: with chained calls, a "%2" inside a laboratory name would be taken for a
    // placeholder and filled by the next value.
    FDM.conAQX->Execute(QStringLiteral("update AQX_Proben set Labor=%1, ProbenNr=%2, ProbenNehmer=%3, Reason_ID=%4 "
                                       "where DatumID=%5")
                            .arg(QuoteOrNull(stored.Left(h.Lab, TOctoHeader::LabLength)),
                                 QuoteOrNull(stored.Left(h.SampleNo, TOctoHeader::SampleNoLength)),
                                 QuoteOrNull(stored.Left(h.Sampler, TOctoHeader::SamplerLength)),
                                 reasonID > 0 ? IntToStr(reasonID) : QStringLiteral("NULL"), QString::number(eventID)));
    return eventID;
}

void TOctowareWriter::Remark(const QString& text, int lineIndex, int eventID)
{
    if (!text.isEmpty())
        WriteSampleField(FDM.conAQX, FMsg, TImportFile::LineNumber(lineIndex), QStringLiteral("SampleDescription"),
                         text, eventID);
}

// The order of the checks matters. Ignored parameters leave before anything about them can be
// reported, and organoleptic ones leave before the number is parsed, since their value may be
// plain text. Only what remains needs a number, a parameter in the database and a known unit.
void TOctowareWriter::Value(const TOctoValue& v, int lineIndex, int eventID)
{
    QString zusatz = v.BelowCode ? QStringLiteral("1") : QStringLiteral("0");
    // Looked up from the raw text, because a special value may be a word that would fail as a
    // number.
    const int special = FRelations.InternalSpecialValue(v.ValueText);

    const TParamResolution param = FResolver.Parameter(v.ParamKey);
    if (param.State == TParamResolution::NotInRelation) {
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Für den Parameter mit dem Octoware-Schlüssel \"%s\" wurde in der "
                                           "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                            {v.ParamKey}));
        return;
    }
    if (param.Name.compare(QLatin1String("Ignorieren"), Qt::CaseInsensitive) == 0)
        return;
    // Decided by the name from the workbook, so these parameters need no entry in the database;
    // the test for NotInDatabase comes later.
    const QString column = TOctowareImport::OrganolepticColumn(param.Name);
    if (!column.isEmpty()) {
        TSampleFieldOptions options;
        options.TextWidth = 20;
        WriteSampleField(FDM.conAQX, FMsg, TImportFile::LineNumber(lineIndex), column, v.ValueText, eventID, options);
        return;
    }

    double value = 0;
    // A special value replaces the "1" from BelowCode with its own code and leaves the number at
    // 0; Negate has no effect on it.
    if (special > 0) {
        zusatz = IntToStr(special);
    } else {
        if (!ImportStrToFloat(v.ValueText, value)) {
            FMsg.AddOnce(Format(QStringLiteral("Fehler: Falscher Messwert \"%s\""), {v.ValueText}));
            return;
        }
        // Independent of BelowCode: a text "5" with "<" in field 3 is stored as -5 with Zusatz
        // "0", and with "<" in field 2 as well it is -5 with Zusatz "1".
        if (v.Negate)
            value = -value;
    }

    if (param.State == TParamResolution::NotInDatabase) {
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Das Parameter-Kürzel \"%s\" wurde in Aquenta nicht gefunden"),
                            {param.Name}));
        return;
    }

    const int methodID = FResolver.Method(v.MethodKey, param.StdMethodID, FMsg);

    QString ex, unit, exMethod;
    FRelations.ExternalParamDataFromInternalName(param.Name, ex, unit, exMethod);
    // A parameter without a unit in the workbook gets "-", which must itself exist in the unit
    // table or the value is refused below.
    if (unit.isEmpty())
        unit = QStringLiteral("-");
    if (!FDM._qryEinheiten->Locate(QStringLiteral("Einheit"), unit, {})) {
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Die Einheit \"%s\" wurde in Aquenta nicht gefunden"), {unit}));
        return;
    }

    // Importing the same file again therefore adds no second value, and when a block names a
    // parameter twice, the first line wins. Nothing is reported.
    if (FDM.CheckAnalysis(eventID, param.ParamID))
        return;
    if (FDM.InsertAnalysis(eventID, param.ParamID, value, unit, zusatz, methodID))
        ++FResult.Values;
    else
        FMsg.Add(Format(QStringLiteral("Fehler: Zeile %d: Der Wert von %s konnte nicht geschrieben werden"),
                        {TImportFile::LineNumber(lineIndex), param.Name})
                 + TImportResolver::Reason(FDM.LastRecordError()));
}

} // namespace

// Compares without regard to case, so "TRÜBUNG" gives "Truebung". The names are decoded as UTF-8
// because of the umlaut; the column names are plain ASCII. An empty result sends Value on to the
// numeric path.
QString TOctowareImport::OrganolepticColumn(const QString& name)
{
    static const struct {
        const char* name;
        const char* column;
    } columns[] = {
        {"Farbe", "Farbe"},
        {"Trübung", "Truebung"},
        {"Geruch", "Geruch"},
        // The taste field of a sample is Taste; there is no column Geschmack.
        {"Geschmack", "Taste"},
    };
    for (const auto& c : columns)
        if (name.compare(QString::fromUtf8(c.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(c.column);
    return QString();
}

bool TOctowareImport::Apply(const QStringList& lines, const QList<TOctoProbeInfo>& blocks, TImportRun& run,
                            TImportResolver& resolver, TOctowareImportResult& result)
{
    Q_UNUSED(blocks); // the reader indexes the lines itself
    return Apply(TOctowareReader::Read(lines, Date()), run, resolver, result);
}

bool TOctowareImport::Apply(const TOctoFile& file, TImportRun& run, TImportResolver& resolver,
                            TOctowareImportResult& result)
{
    TOctowareWriter writer(run, resolver, result);
    for (const QString& problem : file.Problems)
        run.Messages().Error(problem);
    // The callback keeps current at the line being worked on, first the header and then each item,
    // so that a database error can be reported with its place in the file.
    return WalkRecords(
        run, file.Blocks, QStringLiteral("Zeilen"),
        [&](const TOctoBlock& block, int& current) {
            current = TImportFile::LineNumber(block.Info.FAnfang);
            const int eventID = writer.Header(block.Info, block.Header);
            if (eventID <= 0)
                return;
            for (const TOctoItem& item : block.Items) {
                current = TImportFile::LineNumber(item.LineIndex);
                if (item.Remark)
                    writer.Remark(item.Text, item.LineIndex, eventID);
                else
                    writer.Value(item.Value, item.LineIndex, eventID);
            }
        },
        [&] { writer.Finish(); });
}

// Everything that can refuse the import comes before StartWriting, so a wrong file leaves no
// import record. The workbook has to be loaded before the resolver is prepared, as the resolver
// works on the relations.
TOctowareImportResult TOctowareImport::Run(const TOctowareImportSettings& settings, TDM& dm,
                                           TSampleImportExport& relations, TImportMessages& messages,
                                           IProgress& progress)
{
    TOctowareImportResult result;
    if (settings.FileName.isEmpty())
        return result;
    if (settings.RelationFile.isEmpty()) {
        result.State = TOctowareImportResult::NoRelationFile;
        return result;
    }
    TImportRun run(dm, relations, messages, progress);
    if (!RunWithWorkbook(run, settings.RelationFile, result))
        return result;
    TImportResolver resolver(dm, relations);
    resolver.Prepare();
    // Cleared after the preparation but before the file is read: earlier messages go, while those
    // from opening the import file stay.
    messages.Clear();
    const TImportFile file(settings.FileName, messages);
    if (!TOctowareReader::IsOctowareFile(file.Lines())) {
        result.State = TOctowareImportResult::NotOctoware;
        return result;
    }
    // The day of the run: a sampling read from the file cannot lie after it.
    const TOctoFile read = TOctowareReader::Read(file.Lines(), Date());
    // Set before writing starts, so the number of blocks is known even if StartWriting refuses.
    result.Blocks = int(read.Blocks.size());
    progress.setMaximum(result.Blocks);
    progress.setPosition(0);
    if (!StartWriting(run, {settings.FileName, Caption(), ImportedBy(), 1}, result))
        return result;
    // The progress bar is reset on an exception too, which is then passed on to the caller
    // unchanged.
    try {
        result.Aborted = !Apply(read, run, resolver, result);
    } catch (...) {
        progress.setPosition(0);
        throw;
    }
    progress.setPosition(0);
    return result;
}
