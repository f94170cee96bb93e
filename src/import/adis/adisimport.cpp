/*
 * Turns the samplings of a parsed ADIS file into database records, one at a time and in file
 * order. Run checks the settings, loads the relation workbook, parses the file and only then
 * starts writing, so a file refused by the reader ends the run before the writing step. For each
 * sampling the writer finds or creates the well, resolves the event, stores the laboratory and
 * then writes the values. A sampling or value that cannot be mapped is skipped and the walk
 * continues, whereas a database exception outside well creation ends the walk. Run copies the
 * counters into the result afterwards.
 */
#include "import/adis/adisimport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "import/adis/adisreader.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importrun.h"
#include "import/common/labanalysis.h"
#include "import/common/importresolver.h"
#include "import/common/updatesamplefield.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <cmath>

namespace {

// Holds references to objects owned by Run or its caller, so it must not outlive that call. Run
// fills it by position, which ties its initializer to the order of these fields; WellsCreated is
// left out there and starts at 0.
struct TADISWriter {
    const TADISImportSettings& Settings;
    const TADISFile& File;
    TImportRun& Run;
    TDM& DM;
    TSampleImportExport& Relations;
    TImportMessages& Msg;
    TImportResolver& Resolver;
    int WellsCreated = 0;

    // The well of the sampling; 0 when the sampling is to be skipped.
    int Well(const QString& key)
    {
        // A working copy, because the lookup replaces it with the internal name while key is still
        // needed for the message and for creating the well.
        QString name = key;
        int index = 3;
        // On success index tells which kind of well name was found. It counts from 1, while
        // GetWellID counts from 0, hence the index - 1 below.
        if (!Relations.GetInternalWellName(name, index)) {
            if (!Settings.AutoCreateSites) {
                Msg.Error(Format(QStringLiteral("Für die Messstelle mit der ADIS-Bezeichnung \"%s\" wurde in der "
                                                "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                                 {key}),
                          TImportMessages::Once);
                return 0;
            }
            return CreateWell(key);
        }
        // An id that is not positive is reported by the next call and then reduced to 0, so
        // Sampling needs to test for only one value.
        const int id = DM.GetWellID(index - 1, name);
        TImportResolver::ReportUnusableWellID(Msg, id, name);
        return id > 0 ? id : 0;
    }

    // A well from the file's site record; it joins the wells relation by its
    // first well number, so later samplings of the site find it. A well
    // with the key as first well number (an earlier run made it) is taken
    // as it is, never made twice.
    int CreateWell(const QString& key)
    {
        // Looks in the column that the insert below fills with the key, which is how a well from
        // an earlier run is recognised. It does not count as created.
        const int existing = DM.GetWellID(0, key);
        if (existing > 0) {
            Relations.AddWell(key);
            return existing;
        }
        const TADISSite* site = File.FindSite(key);
        if (!site)
            return 0;
        int id = 0;
        try {
            id = GetNewRecordID(DM.conAQX, QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"));
            // Thrown inside the try so that a missing key takes the same path as a failed insert:
            // one message and 0 as the result.
            if (id <= 0)
                throw Exception(QStringLiteral("no key"));
            // Cut as the database counts the characters (on SQL_ASCII the bytes).
            const TStoredText stored(DM.conAQX);
            DM.conAQX->Execute(Format(QStringLiteral("insert into AQX_MSStamm (ID,KennNr,Bezeichnung,Lage) values "
                                                     "(%d,%s,%s,%s)"),
                                      {id, QuotedStr(key), QuotedStr(stored.Left(site->Designation, TADISSite::DesignationLength)),
                                       QuotedStr(stored.Left(site->Description, TADISSite::DescriptionLength))}));
        } catch (const std::exception&) {
            // The callback may be unset, and calling an empty std::function would throw out of
            // this handler. The exception ends here, so only samplings of this well are lost, not
            // the run.
            if (Settings.ShowError)
                Settings.ShowError(Format(QStringLiteral("Fehler bei der Anlage von Messstelle \"%s\""), {key}));
            return 0;
        }
        // Reached only after the insert succeeded, so a well that could not be created never
        // enters the relation.
        Relations.AddWell(key);
        ++WellsCreated;
        return id;
    }

    void Sampling(const TADISSampling& s)
    {
        // The well comes first because the event request needs its id. Well and the methods it
        // calls have already handled reporting, so 0 just leaves.
        const int well = Well(s.WellKey);
        if (well == 0)
            return;
        TDateTime date = 0;
        bool timeUnreadable = false;
        if (!TADISReader::ParseDate(s.DateField, date, &timeUnreadable)) {
            // Copy counts from 1, so the message shows the ten characters of the date without the
            // time.
            Msg.Error(Format(QStringLiteral("Falsches Datum (%s)"), {Copy(s.DateField, 1, 10)}));
            return;
        }
        if (timeUnreadable)
            Msg.Hint(UnreadableTimeHint(s.LineNumber, s.DateField));
        // ParseDate has already moved such a date on: "2024-03-05 24:00" is stored, and named in
        // this hint, as 06.03.2024.
        if (TADISReader::TimeIsEndOfDay(s.DateField))
            Msg.Hint(Format(QStringLiteral("Zeile %d: Die Uhrzeit in \"%s\" ist das Ende des Tages, die Probenahme wird "
                                           "am %s um 00:00 Uhr gespeichert"),
                            {s.LineNumber, s.DateField, FormatDateTime(QStringLiteral("dd.mm.yyyy"), date)}));
        TEventRequest request;
        request.WellID = well;
        request.Date = date;
        request.ImportID = Run.ImportID();
        const TEventResolution event = Resolver.Event(request);
        // Without an event there is no row to attach values to, so the whole sampling is dropped.
        // A failed sample row, tested next, is only reported: the event exists and its values are
        // still written.
        if (event.EventID == 0) {
            Msg.Error(TImportResolver::EventRefused(s.LineNumber, s.WellKey, date, event.Error,
                                                    QStringLiteral("die Probenahme wurde nicht importiert")));
            return;
        }
        if (event.SampleFailed)
            Msg.Error(TImportResolver::SampleRefused(s.LineNumber, s.WellKey, date, event.Error));
        ++Run.Samples;
        if (!s.Lab.isEmpty()) // a refused laboratory ends the run (caught by Apply)
            DM.conAQX->Execute(
                SampleFieldStatement(QStringLiteral("Labor"), QuotedStr(TStoredText(DM.conAQX).Left(s.Lab, 50)),
                                     event.EventID));
        for (const TADISValue& v : s.Values)
            Value(v, event.EventID);
    }

    void Value(const TADISValue& v, int event)
    {
        // Tested before the name lookup, so a value marked as not to be imported causes no message
        // about an unmapped parameter either.
        if (v.Flag == QLatin1String(">"))
            return;
        const QString name = Relations.InternalParamName(v.ParamKey);
        if (name.isEmpty()) {
            Msg.Error(Format(QStringLiteral("Für den Parameter mit dem ADIS-Schlüssel \"%s\" wurde in der "
                                            "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                             {v.ParamKey}),
                      TImportMessages::Once);
            return;
        }
        // A name that is the caption of a sample field goes to the sample row as raw text. It need
        // not be a number, and the "<" flag has no effect on it.
        const QString sampleField = Relations.GetFieldNameFromCaption(name);
        if (!sampleField.isEmpty()) {
            WriteSampleField(DM.conAQX, Msg, v.LineNumber, sampleField, v.ValueText, event);
            return;
        }

        double value = 0;
        QString extra = QStringLiteral("0");
        // A code of 0 or more stands for a text with a special meaning: the code goes into extra
        // and value stays 0. A negative result means the text has to be read as a number.
        const int special = Relations.InternalSpecialValue(v.ValueText);
        if (special >= 0) {
            extra = IntToStr(special);
        } else {
            const QString normalized = NormalizeDecimalText(v.ValueText);
            if (!LocaleStrToFloat(normalized, value)) {
                Msg.Error(Format(QStringLiteral("Falscher Messwert (%s)"), {normalized}));
                return;
            }
            // The sign carries the flag: "<" with 0.05 is stored as -0.05. Taking the absolute
            // value first keeps a text that is already negative from turning positive.
            if (v.Flag == QLatin1String("<"))
                value = -std::fabs(value); // below the detection limit
        }

        if (WriteLabAnalysis(DM, Relations, Msg, QStringLiteral("ADIS"), {event, name, value, extra, v.LineNumber}))
            ++Run.Analyses;
    }
};

} // namespace

TADISImportResult TADISImport::Run(const TADISImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                   TImportMessages& messages, IProgress& progress)
{
    TADISImportResult result;
    if (settings.FileName.isEmpty())
        return result;
    if (settings.RelationFile.isEmpty()) {
        result.State = TADISImportResult::NoRelationFile;
        return result;
    }
    TImportRun run(dm, relations, messages, progress);
    // The workbook has to be loaded before the walk, since the writer looks up wells and
    // parameters in relations.
    if (!RunWithWorkbook(run, settings.RelationFile, result))
        return result;
    TImportResolver resolver(dm, relations);
    resolver.Prepare();
    // Constructing it with messages also reports lines that contained control characters, so those
    // hints appear even if the file is then found invalid.
    const TImportFile text(settings.FileName, messages);
    const TADISFile file = TADISReader::Read(text);
    if (!file.Valid) {
        result.State = TADISImportResult::InvalidFile;
        return result;
    }
    // Told whether there is any sampling, so a valid file with nothing but its version line or
    // site records counts as having no records.
    run.FileRead(text, !file.Samplings.isEmpty());
    if (!StartWriting(run, {settings.FileName, Caption(), ImportedBy(), 1}, result))
        return result;

    TADISWriter writer{settings, file, run, dm, relations, messages, resolver};
    progress.setMaximum(int(file.Samplings.size()));
    progress.setPosition(0);
    // A refused statement stops the run; the list says at which sampling.
    result.Aborted = !WalkRecords(
        run, file.Samplings, QStringLiteral("Probenahmen"),
        [&](const TADISSampling& s, int& current) {
            // Set before the sampling is applied, so that an exception thrown inside it leaves the
            // line number of the failing record.
            current = s.LineNumber;
            writer.Sampling(s);
        },
        [&] { resolver.Finish(); });
    progress.setPosition(0);
    // Copied after an aborted walk too, so the result shows how far the run got.
    result.Samples = run.Samples;
    result.Analyses = run.Analyses;
    result.WellsCreated = writer.WellsCreated;
    return result;
}
