/*
 * Turns the samples of a parsed authority file into events, sample rows and analyses of the
 * project database. Run loads the relation workbook, reads the file, opens the import record and
 * hands over to Apply, which walks the samples one by one. The writer's Sample settles well, date
 * and event first, and only its positive event ID lets Values run. Values sends a line straight to
 * an analysis or sample field, drops it, or holds it until the sample's lines are all seen.
 * Lookups share one resolver, and refused records are reported in the shared messages.
 */
#include "import/lfwbayern/lfwbayernimport.h"

#include "app/datamodule.h"
#include "db/storedtext.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importresolver.h"
#include "import/common/importrun.h"
#include "import/common/latestdates.h"
#include "import/common/updatesamplefield.h"
#include "import/lfwbayern/lfwbayernreader.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace {

// Numbers the authority sends that have no place in the project database.
const QSet<QString>& skippedNumbers()
{
    // Built on the first call and kept. The lookup compares text, so the spelling of a number
    // counts, not its numeric value.
    static const QSet<QString> numbers = {
        QStringLiteral("800"),  QStringLiteral("801"),  QStringLiteral("802"),  QStringLiteral("803"),
        QStringLiteral("806"),  QStringLiteral("813"),  QStringLiteral("820"),  QStringLiteral("940"),
        QStringLiteral("942"),  QStringLiteral("944"),  QStringLiteral("1019"), QStringLiteral("1307"),
        QStringLiteral("1500"), QStringLiteral("1501"), QStringLiteral("1502"), QStringLiteral("1503"),
        QStringLiteral("1504"), QStringLiteral("1505"), QStringLiteral("1506"), QStringLiteral("1507"),
        QStringLiteral("1508"), QStringLiteral("1569"), QStringLiteral("1781"), QStringLiteral("1782"),
        QStringLiteral("1787"), QStringLiteral("1789"), QStringLiteral("1790"), QStringLiteral("1791"),
        QStringLiteral("1792"), QStringLiteral("1793"),
    };
    return numbers;
}

// The numbers written into fields of the sample, in the order they are written.
struct TSampleFieldNo {
    const char* Number;
    const char* Field;
    const char* Table;   // relation table of an organoleptic term, else empty
    // UTF-8 bytes: "Trübung" is not plain ASCII, so it has to be turned into a QString with
    // fromUtf8.
    const char* Caption; // German caption in messages
};

// The order matters: 0807 has to stand before 0809, because sampleFields adds the level remembered
// from the first to the second.
const TSampleFieldNo SampleFieldNumbers[] = {
    {"0807", "LevelBefore", "", ""},
    {"0809", "LevelAfter", "", ""},
    {"0954", "Foerderrate", "", ""},
    {"1026", "Farbe", "AQX_SampleColor", "Farbe"},
    {"1031", "Truebung", "AQX_SampleTurbidity", "Trübung"},
    {"1042", "Geruch", "AQX_SampleSmell", "Geruch"},
    {"1052", "Taste", "AQX_Taste", "Geschmack"},
};

// Serves the parameters that the workbook maps to a sample field by caption. An empty result means
// the field is no organoleptic one and its text needs no translation.
QString organoleptikTable(const QString& caption)
{
    if (caption.compare(QLatin1String("Farbe"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("AQX_SampleColor");
    // A QStringLiteral because of the umlaut: QLatin1String would read its UTF-8 bytes as two
    // characters and never match.
    if (caption.compare(QStringLiteral("Trübung"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("AQX_SampleTurbidity");
    if (caption.compare(QLatin1String("Geruch"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("AQX_SampleSmell");
    if (caption.compare(QLatin1String("Geschmack"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("AQX_Taste");
    return QString();
}

// A number as it goes into SQL text.
QString sqlNumber(double value)
{
    // QString::number writes a decimal point whatever the locale, as SQL needs it. Fifteen digits
    // hide binary rounding: 0.1 + 0.2 becomes "0.3", not "0.30000000000000004".
    return QString::number(value, 'g', 15);
}

// Holds references only, so file, run, resolver and result have to outlive it; Apply creates one
// for the length of its walk.
class TLfwBayernWriter {
public:
    TLfwBayernWriter(const TLfwBayernFile& file, TImportRun& run, TImportResolver& resolver,
                     TLfwBayernImportResult& result)
        : FFile(file)
        , FRun(run)
        , FResolver(resolver)
        , FResult(result)
        , FMsg(run.Messages())
        , FDM(run.DataModule())
    {
    }

    int Sample(const TLfwBayernSample& s);
    void Values(const TLfwBayernSample& s, int eventID);
    void Finish() { FResolver.Finish(); }

private:
    // The value lines of the numbers written into the sample, by number: a
    // later line of the same number replaces an earlier one.
    using TKeptFields = QHash<QString, TLfwBayernValue>;
    void value(const TLfwBayernValue& v, int eventID, TKeptFields& kept);
    void sampleFields(const TKeptFields& kept, int eventID);

    const TLfwBayernFile& FFile;
    TImportRun& FRun;
    TImportResolver& FResolver;
    TLfwBayernImportResult& FResult;
    TImportMessages& FMsg;
    TDM& FDM;
};

// Returns the event's ID, or 0 when the sample is dropped, in which case the reason is already in
// the messages. Well and date are checked before the event is requested, so a sample failing there
// creates nothing.
int TLfwBayernWriter::Sample(const TLfwBayernSample& s)
{
    const TWellResolution well = FResolver.WellByRelation(s.WellKey);
    switch (well.State) {
    case TWellResolution::NotInRelation:
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Für die Messstelle mit der LfW-Objektkennzahl \"%s\" (%s) wurde "
                                           "in der Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                            {s.WellKey, s.WellName}));
        return 0;
    case TWellResolution::NotInDatabase:
    case TWellResolution::NotUnique:
        TImportResolver::ReportUnusableWell(FMsg, well.State, well.Name);
        return 0;
    case TWellResolution::Found:
        break;
    }
    // 0 is the reader's mark for a date it could not read. The message shows the raw text of the
    // field, since no date exists to format.
    if (s.Date == 0) {
        FMsg.Add(Format(QStringLiteral("Fehler: Falsches Datum (%s)"), {s.DateText}));
        return 0;
    }
    // An unreadable time does not drop the sample; it is imported at midnight. The hint comes
    // after the checks above, so a sample dropped there does not get one.
    if (s.TimeUnreadable)
        FMsg.Hint(UnreadableTimeHint(TImportFile::LineNumber(s.LineIndex), s.TimeText));

    TEventRequest request;
    request.WellID = well.WellID;
    request.Date = s.Date;
    request.ImportID = FRun.ImportID();
    const TEventResolution event = FResolver.Event(request);
    const int lineNumber = TImportFile::LineNumber(s.LineIndex);
    if (event.EventID == 0) {
        // Its values are not imported: say so instead of passing them over.
        FMsg.Error(TImportResolver::EventRefused(lineNumber, well.Name, s.Date, event.Error));
        return 0;
    }
    // Counts new events only. A sample that meets an existing event is not counted, yet its
    // laboratory and kind are still written below.
    if (event.Created)
        ++FResult.Samples;
    // The event exists although its sample row was refused. This is reported and the ID still
    // returned, so that the values are not lost with the row.
    if (event.SampleFailed)
        FMsg.Error(TImportResolver::SampleRefused(lineNumber, well.Name, s.Date, event.Error,
                                                  QStringLiteral("Labor, Probenart und Probennummer fehlen")));
    const int eventID = event.EventID;

    // Not guarded: a refused statement stops the run (see Apply).
    // Cut to the columns' widths as the database counts the characters (on
    // SQL_ASCII the bytes): an unknown kind code, a long sample number or
    // laboratory would otherwise make the statement fail and end the run.
    const TStoredText stored(FDM.conAQX);
    const QString lab = stored.Left(FFile.Lab, TLfwBayernReader::LabLength);
    const QString kind = stored.Left(TLfwBayernReader::SampleKind(s.KindCode), 20);
    const QString sampleNo = stored.Left(s.SampleNo, 30);
    // Without a sample number the column is left out of the statement, so a number already stored
    // for the event is not blanked. Laboratory and kind are written in both cases, even when
    // empty.
    if (s.SampleNo.isEmpty())
        FDM.conAQX->Execute(Format(QStringLiteral("update AQX_Proben set Labor=%s, Probenart = %s where DatumID=%d"),
                                   {QuotedStr(lab), QuotedStr(kind), eventID}));
    else
        FDM.conAQX->Execute(
            Format(QStringLiteral("update AQX_Proben set Labor=%s, Probenart=%s, ProbenNr=%s where DatumID=%d"),
                   {QuotedStr(lab), QuotedStr(kind), QuotedStr(sampleNo), eventID}));
    return eventID;
}

// The kept lines belong to this one sample, so they start empty on each call. sampleFields has to
// come after the loop, because value only collects those lines.
void TLfwBayernWriter::Values(const TLfwBayernSample& s, int eventID)
{
    TKeptFields kept;
    for (const TLfwBayernValue& v : s.Values)
        value(v, eventID, kept);
    sampleFields(kept, eventID);
}

// The first test that fits settles the line: flag, skip list, fixed sample-field number, then the
// workbook. A line "0807" therefore never reaches the resolver and needs no workbook entry. Only
// what passes every test becomes an analysis.
void TLfwBayernWriter::value(const TLfwBayernValue& v, int eventID, TKeptFields& kept)
{
    // Tested before the number, so these flags also keep a line out of the sample fields.
    if (v.Flag == QLatin1String("B") || v.Flag == QLatin1String(">"))
        return;
    if (skippedNumbers().contains(v.ParamNo))
        return;
    for (const TSampleFieldNo& f : SampleFieldNumbers)
        if (v.ParamNo == QLatin1String(f.Number)) {
            // Not written yet: the drawdown can only be added once the rest level is known, and
            // the lines may come in either order.
            kept.insert(v.ParamNo, v);
            return;
        }

    TSampleImportExport& relations = FRun.Relations();
    const TParamResolution param = FResolver.Parameter(v.ParamNo);
    // "Ignorieren" in the workbook switches a parameter off without a message. It has to be tested
    // before the database check below, which would report it as an unknown parameter.
    if (param.State != TParamResolution::NotInRelation
        && param.Name.compare(QLatin1String("Ignorieren"), Qt::CaseInsensitive) == 0)
        return;
    if (param.State == TParamResolution::NotInRelation) {
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Für den Parameter mit dem LfW-Schlüssel \"%s\" wurde in der "
                                           "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                            {v.ParamNo}));
        return;
    }

    // The workbook may name a sample field instead of a parameter. This comes before the number
    // conversion because such a field can hold plain text, which would be refused as a false
    // measurement.
    const QString field = relations.GetFieldNameFromCaption(param.Name);
    if (!field.isEmpty()) {
        QString text = v.ValueText;
        const QString table = organoleptikTable(param.Name);
        if (!table.isEmpty()) {
            // The authority's term is replaced by the project's own. Without a translation the
            // value is dropped, so the untranslated term does not get into the field.
            text = relations.InternalOrganoleptikName(table, v.ValueText);
            if (text.isEmpty()) {
                FMsg.AddOnce(Format(QStringLiteral("Fehler: Für den Parameter \"%s\" mit dem Wert \"%s\" wurde in der "
                                                   "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                                    {field, v.ValueText}));
                return;
            }
        }
        WriteSampleField(FDM.conAQX, FMsg, TImportFile::LineNumber(v.LineIndex), field, text, eventID);
        return;
    }

    const QString normalised = NormalizeDecimalText(v.ValueText);
    double value = 0;
    // Infinity and NaN may pass a conversion, so they are refused separately.
    if (!LocaleStrToFloat(normalised, value) || !std::isfinite(value)) {
        FMsg.Add(Format(QStringLiteral("Fehler: Falscher Messwert (%s)"), {normalised}));
        return;
    }
    // A value below the detection limit is stored as a negative number: "<" with 0,05 gives -0.05.
    // fabs keeps a value that already is negative from turning positive.
    if (v.Flag == QLatin1String("N") || v.Flag == QLatin1String("<"))
        value = -std::fabs(value);

    QString paramEx, unitEx, methodEx;
    // The unit comes from the workbook's entry for the parameter, as the value lines are read
    // without one.
    relations.ExternalParamDataFromInternalName(param.Name, paramEx, unitEx, methodEx);
    QString unit = QStringLiteral("-");
    if (!unitEx.isEmpty()) {
        const TUnitResolution u = FResolver.Unit(unitEx);
        if (u.State == TUnitResolution::NotInRelation) {
            FMsg.AddOnce(Format(QStringLiteral("Fehler: Für die Einheit mit der LfW-Bezeichnung \"%s\" wurde in der "
                                               "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                                {unitEx}));
            return;
        }
        if (u.State == TUnitResolution::NotInDatabase) {
            FMsg.AddOnce(Format(QStringLiteral("Fehler: Die Einheit \"%s\" (LfW-Einheit \"%s\") wurde in Aquenta nicht "
                                               "gefunden"),
                                {u.Unit, unitEx}));
            return;
        }
        unit = u.Unit;
    } else {
        // No unit in the workbook entry: the resolver is asked for the empty name. Here
        // NotInRelation is no error, and the "-" from above stays.
        const TUnitResolution u = FResolver.Unit(QString());
        if (u.State == TUnitResolution::NotInDatabase) {
            FMsg.AddOnce(Format(QStringLiteral("Fehler: Die Einheit \"%s\" (LfW-Einheit \"%s\") wurde in Aquenta nicht "
                                               "gefunden"),
                                {unit, unitEx}));
            return;
        }
        if (u.State == TUnitResolution::Found)
            unit = u.Unit;
    }

    // Checked this late because a name unknown as a parameter may still be the caption of a sample
    // field, which is handled above.
    if (param.State == TParamResolution::NotInDatabase) {
        FMsg.AddOnce(Format(QStringLiteral("Fehler: Das Parameter-Kürzel \"%s\" wurde in Aquenta nicht gefunden"),
                            {param.Name}));
        return;
    }
    // A value the event already holds wins, so importing the same file again adds no second one.
    // For the same reason the first written line of a parameter counts within a sample, whereas
    // among the sample-field numbers the last one does.
    if (FDM.CheckAnalysis(eventID, param.ParamID))
        return;
    // A refused value costs only itself: it is reported with its line and the sample's next value
    // follows.
    if (FDM.InsertAnalysis(eventID, param.ParamID, value, unit, QStringLiteral("0"), param.StdMethodID))
        ++FResult.Values;
    else
        FMsg.Add(Format(QStringLiteral("Fehler: Zeile %d: Der Wert von %s konnte nicht geschrieben werden"),
                        {TImportFile::LineNumber(v.LineIndex), param.Name})
                 + TImportResolver::Reason(FDM.LastRecordError()));
}

// Walks the fixed table, not the hash, because QHash gives its entries in no defined order and the
// levels depend on theirs.
void TLfwBayernWriter::sampleFields(const TKeptFields& kept, int eventID)
{
    TSampleImportExport& relations = FRun.Relations();
    // -999 stands for "no rest level read".
    double before = -999;
    for (const TSampleFieldNo& f : SampleFieldNumbers) {
        const auto it = kept.constFind(QLatin1String(f.Number));
        // An empty text leaves the field in the database as it is.
        if (it == kept.constEnd() || it->ValueText.isEmpty())
            continue;
        const QString raw = it->ValueText;
        const QString field = QLatin1String(f.Field);
        QString text = raw;
        TSampleFieldOptions options;
        double number = 0;
        const bool readable = ImportStrToFloat(raw, number) && std::isfinite(number);
        if (field == QLatin1String("LevelBefore")) {
            // Remembered for the drawdown that follows in the table: a rest level of 2,5 and a
            // drawdown of 1,2 write "3.7" to LevelAfter. The rest level itself is written with its
            // text unchanged.
            if (readable)
                before = number;
        } else if (field == QLatin1String("LevelAfter")) {
            // The level at sampling is the rest level plus the drawdown.
            if (readable && before != -999)
                text = sqlNumber(before + number);
        } else if (field == QLatin1String("Foerderrate")) {
            // The unit becomes part of the stored text: "12" is written as "12 l".
            text = raw + QStringLiteral(" l");
            options.TextWidth = 10;
        } else {
            const QString term = relations.InternalOrganoleptikName(QLatin1String(f.Table), raw);
            // A missing term skips this field only, and with a hint, not an error; the remaining
            // fields are still written.
            if (term.isEmpty()) {
                FMsg.AddOnce(Format(QStringLiteral("Hinweis: Für den Parameter \"%s\" mit dem Wert \"%s\" wurde in "
                                                   "der Zuordnungsdatei keine Klartextbezeichnung gefunden"),
                                    {QString::fromUtf8(f.Caption), raw}));
                continue;
            }
            text = term;
            options.TextWidth = 20;
        }
        WriteSampleField(FDM.conAQX, FMsg, TImportFile::LineNumber(it->LineIndex), field, text, eventID, options);
    }
}

} // namespace

QString TLfwBayernImport::InvalidFileText(const QString& fileName)
{
    return Format(QStringLiteral("Die Datei \"%s\"ist keine gültige Importdatei für das Format \"Lfw Bayern\""),
                  {fileName});
}

// The reader's hint and problems are reported before the walk, so they appear even when a database
// error ends it early.
bool TLfwBayernImport::Apply(const TLfwBayernFile& file, TImportRun& run, TImportResolver& resolver,
                             TLfwBayernImportResult& result)
{
    TLfwBayernWriter writer(file, run, resolver, result);
    if (!file.LabHint.isEmpty())
        run.Messages().Hint(file.LabHint);
    for (const QString& problem : file.Problems)
        run.Messages().Error(problem);
    return WalkRecords(
        run, file.Samples, QStringLiteral("Zeilen"),
        [&](const TLfwBayernSample& s, int& current) {
            // Set before anything is written, so that an error in this sample can be reported with
            // its line.
            current = TImportFile::LineNumber(s.LineIndex);
            const int eventID = writer.Sample(s);
            if (eventID > 0)
                writer.Values(s, eventID);
        },
        [&] { writer.Finish(); });
}

// Each early return leaves the reason in the result's state, which starts as NoFile. Nothing is
// written before StartWriting, so an invalid file leaves no import record behind.
TLfwBayernImportResult TLfwBayernImport::Run(const TLfwBayernImportSettings& settings, TDM& dm,
                                             TSampleImportExport& relations, TImportMessages& messages,
                                             IProgress& progress)
{
    TLfwBayernImportResult result;
    if (settings.FileName.isEmpty())
        return result;
    if (settings.RelationFile.isEmpty()) {
        result.State = TLfwBayernImportResult::NoRelationFile;
        return result;
    }
    TImportRun run(dm, relations, messages, progress);
    if (!RunWithWorkbook(run, settings.RelationFile, result))
        return result;
    // Drops what loading the workbook may have left, so the list speaks of this import only. It
    // has to precede TImportFile, which is given the same messages.
    messages.Clear();
    TImportResolver resolver(dm, relations);
    // Prepared after the workbook is loaded, because the resolver works on its relations.
    resolver.Prepare();
    const TImportFile text(settings.FileName, messages);
    const TLfwBayernFile file = TLfwBayernReader::Read(text);
    if (!file.Valid) {
        result.State = TLfwBayernImportResult::InvalidFile;
        return result;
    }
    run.FileRead(text, !file.Samples.isEmpty());
    progress.setMaximum(int(file.Samples.size()));
    progress.setPosition(0);
    if (!StartWriting(run, {settings.FileName, Caption(), ImportedBy(), 1}, result))
        return result;
    // A database error comes back from Apply as false and sets Aborted. Anything thrown past it
    // only resets the progress bar here and goes on to the caller.
    try {
        result.Aborted = !Apply(file, run, resolver, result);
    } catch (...) {
        progress.setPosition(0);
        throw;
    }
    progress.setPosition(0);
    return result;
}
