/*
 * Brings the measured values of RAG files into the database, one file after the other. Run checks
 * the settings, acquires the run, prepares the resolver and hands each file to a TFileWriter,
 * which has it read into samples and walks them line by line. The first usable line of a sample
 * fixes its well, date and event; the following lines then go through ImportSpecial or ImportValue
 * into that event. Settings, counters and messages are shared by reference, so the counts add up
 * over the files. A file that stops ends the whole run.
 */
#include "import/rag/ragimport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importresolver.h"
#include "import/common/importrun.h"
#include "import/common/updatesamplefield.h"
#include "import/common/writeonce.h"
#include "import/rag/ragreader.h"
#include "lib/directories.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/text/ansitext.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One parameter ID that is stored outside the analyses. The ID is compared as PadID returns it, so
// an entry shorter than three characters would never match.
struct TSpecial {
    const char* id;
    const char* column; // "$$$": handled apart
    int width;          // 0: a number
};

// Width separates the two kinds of column: FoerderRate with 10 takes text cut to 10 characters,
// LevelBefore with 0 takes a bare number. ImportSpecial returns for "106" and "1228" before it
// looks at column, so their "$$$" never reaches a statement.
const TSpecial Specials[] = {
    {"521", "Truebung", 20},      {"219", "Farbe", 20},       {"422", "ProbenNehmer", 20},
    {"420", "FoerderGeraet", 50}, {"252", "Geruch", 20},      {"241", "FoerderRate", 10},
    {"243", "FoerderDauer", 10},  {"545", "LevelAfter", 0},   {"282", "LevelBefore", 0},
    {"206", "Entnahmetiefe", 0},  {"106", "$$$", 0},          {"1228", "$$$", 0},
};

// The result points into the static table, so nobody frees it; null sends the value to ImportValue
// as an ordinary analysis.
const TSpecial* findSpecial(const QString& id)
{
    for (const TSpecial& s : Specials)
        if (id == QLatin1String(s.id))
            return &s;
    return nullptr;
}

// Number text for SQL: QString::number writes a "." whatever the locale, so 12.5 becomes "12.5"
// and not "12,5", which a statement would read as two values.
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

// One instance serves all files of a run. It holds references only, so the settings, run, resolver
// and result must outlive it.
class TFileWriter {
public:
    TFileWriter(const TRAGImportSettings& s, TImportRun& run, TImportResolver& resolver, TRAGImportResult& result)
        : S(s), Run(run), Resolver(resolver), R(result), DM(run.DataModule()), Msg(run.Messages())
    {
    }
    // False when a database error stopped the run in the file.
    bool ImportFile(const QString& fileName);

private:
    void ImportSample(const TRAGSample& sample, int& current);
    // The three output values may be used only after true; on false the sample is dropped.
    bool SetUpEvent(const TRAGLine& line, int& wellID, int& dateID, TDateTime& date);
    void ImportSpecial(const TSpecial& sp, const QString& id, int wellID, int dateID, TDateTime date,
                       const QString& unit, const QString& value, int lineNumber);
    void ImportValue(int dateID, const QString& key2, const QString& id, const QString& text11,
                     const QString& text9, const QString& unit, const QString& valueText, const QString& qualifier);

    const TRAGImportSettings& S;
    TImportRun& Run;
    TImportResolver& Resolver;
    TRAGImportResult& R;
    TDM& DM;
    TImportMessages& Msg;
};

// Resolves the well, then the date, then the event, since each step needs the one before. A
// failure reports its own message and returns false, and ImportSample then leaves the rest of the
// sample alone.
bool TFileWriter::SetUpEvent(const TRAGLine& line, int& wellID, int& dateID, TDateTime& date)
{
    // A line with fewer than 20 fields gives an empty key here, which is looked up like any other.
    const QString key = line.Field(20);
    const TWellResolution well = S.WellKind == 3 ? Resolver.WellByRelation(key) : Resolver.WellByKind(S.WellKind, key);
    switch (well.State) {
    case TWellResolution::NotInRelation:
        Msg.Error(Format(QStringLiteral("Für die Messstelle mit der Import-Bezeichnung \"%s\" wurde in der "
                                        "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                         {key}),
                  TImportMessages::Once);
        // The count rises for each sample, although the message is asked for once per text: five
        // samples of one unmapped well add five.
        ++R.SamplesIgnored;
        return false;
    case TWellResolution::NotInDatabase:
    case TWellResolution::NotUnique:
        TImportResolver::ReportUnusableWell(Msg, well.State, well.Name);
        ++R.SamplesIgnored;
        return false;
    case TWellResolution::Found:
        break;
    }
    wellID = well.WellID;
    if (!ImportStrToFullDateTime(line.Field(5), date)) {
        Msg.AddOnce(Format(QStringLiteral("Falsches Probennahme-Datum: %s"), {line.Field(5)}));
        return false;
    }
    TEventRequest request;
    request.WellID = wellID;
    request.Date = date;
    request.Form = TEventRequest::ByDate;
    request.ImportID = Run.ImportID();
    request.SampleOnlyWhenCreated = true;
    // A new event, its sample row and its sample number are committed
    // together: a later run finds the event and gives it no sample row, so
    // an event left without them (a run killed in between, a refused sample
    // row) would stay so. (Access has no transactions; an open one, such as
    // a record batch, is the caller's and holds the three together.)
    TOwnTransaction transaction(DM.conAQX, !DM.IsAccessDatabase());
    const TEventResolution event = Resolver.Event(request);
    dateID = event.EventID;
    if (dateID == 0 || event.SampleFailed) {
        // A refused sample row also undoes an event just created, so the ID is cleared as well:
        // nothing may be written to an event that was rolled back.
        transaction.Rollback();
        dateID = 0;
        if (event.SampleFailed)
            Msg.Error(TImportResolver::SampleRefused(line.LineNumber, well.Name, date, event.Error,
                                                     QStringLiteral("die Probe wurde nicht importiert")));
        else
            Msg.Error(TImportResolver::EventRefused(line.LineNumber, well.Name, date, event.Error));
        ++R.SamplesIgnored;
        return false;
    }
    // The sample number is written before the commit, the latest date and the counter follow after
    // it. A statement that throws thus leaves neither a noted date nor a counted sample behind.
    if (event.Created) {
        DM.conAQX->Execute(Format(QStringLiteral("update AQX_Proben set ProbenNr=%s where DatumID=%d"),
                                  {QuotedStr(line.Field(2)), dateID}));
        transaction.Commit();
        Resolver.Latest().NoteSampling(wellID, date);
        ++R.Samples;
    } else {
        transaction.Commit(); // nothing written: the event was found
        // A found event counts as a sample only when its values may be overwritten. Otherwise the
        // run can still fill gaps in it, and these show in the analysis count alone.
        if (S.Overwrite)
            ++R.Samples;
    }
    // Runs for found events too, after the transaction is closed; with 0 the stored reason stays
    // as it is.
    if (S.ReasonID > 0)
        DM.conAQX->Execute(
            Format(QStringLiteral("update AQX_Proben set Reason_ID=%d where DatumID=%d"), {S.ReasonID, dateID}));
    return true;
}

// Writes one value of the special table. "106" and "1228" have their own targets and return early;
// the others fill a sample field first, and "206" and "282" then store the same number in a second
// place.
void TFileWriter::ImportSpecial(const TSpecial& sp, const QString& id, int wellID, int dateID, TDateTime date,
                                const QString& unit, const QString& value, int lineNumber)
{
    if (id == QLatin1String("106")) {
        if (value.isEmpty() || value == QLatin1String("-"))
            return;
        // A second import of the file must not add the comment twice.
        QString error;
        if (SaveMemoOnce(DM, wellID, dateID, 11, value, &error) == TWriteOutcome::Failed)
            Msg.Error(Format(QStringLiteral("Die Bemerkung zum Messtermin %d konnte nicht geschrieben werden"),
                             {dateID})
                      + TImportResolver::Reason(error));
        return;
    }
    // The text is compared in lower case, so "Mittel" gives 20; a text other than the three known
    // ones sets the range to 0.
    if (id == QLatin1String("1228")) {
        const QString v = value.toLower();
        const QString range = v == QLatin1String("flach")  ? QStringLiteral("10")
                              : v == QLatin1String("mittel") ? QStringLiteral("20")
                              : v == QLatin1String("tief")   ? QStringLiteral("30")
                                                             : QStringLiteral("0");
        DM.conAQX->Execute(
            Format(QStringLiteral("update AQX_MeasDate set DepthRange=%s where ID=%d"), {range, dateID}));
        return;
    }
    const QString column = QString::fromLatin1(sp.column);
    // A number column takes the number of the value; a text column the
    // value and its unit, cut to the field's width.
    // A refused statement stops the run (see ImportFile).
    TSampleFieldOptions options;
    options.TextWidth = sp.width;
    options.OnlyWhenEmpty = !S.Overwrite;
    options.Guarded = false;
    // A number column gets the value alone, because a unit behind it would not read as a number. A
    // text column gets both: "5" and "l/s" become "5 l/s" before the cut.
    const QString text = sp.width == 0 ? value : value + QLatin1Char(' ') + unit;
    // Kept, NoRow and NoColumn leave the switch and go on to the depth and the level below, which
    // are not stored in the sample row. Refused and NoNumber return, so a text that gave no number
    // cannot end up there as 0.
    switch (WriteSampleField(DM.conAQX, Msg, lineNumber, column, text, dateID, options)) {
    case TSampleFieldOutcome::Written:
        ++R.Analyses;
        break;
    case TSampleFieldOutcome::Kept:
        break;
    case TSampleFieldOutcome::NoRow: // an event found without its sample row: the value has no place
        Msg.Error(SampleFieldWithoutSample(lineNumber, column));
        ++R.AnalysesIgnored;
        break;
    case TSampleFieldOutcome::NoColumn: // named once by the hint
        ++R.AnalysesIgnored;
        break;
    case TSampleFieldOutcome::Refused: // the column is no field to write: said, the rest goes on
    case TSampleFieldOutcome::NoNumber:
        ++R.AnalysesIgnored;
        return;
    }
    // Stays 0 for text columns, which is harmless: only "206" and "282" use it, and both have
    // width 0.
    double number = 0;
    if (sp.width == 0)
        ImportStrToFloat(value, number); // a number: WriteSampleField has read it
    if (id == QLatin1String("206"))
        DM.conAQX->Execute(
            Format(QStringLiteral("update AQX_MeasDate set Depth=%s where ID=%d"), {numberText(number), dateID}));
    if (id == QLatin1String("282")) {
        // A second import of the file must not add the level twice.
        TLevelRow row;
        row.WellID = wellID;
        row.Date = date;
        row.Level = number;
        row.ToleranceSeconds = 0;
        QString error;
        switch (WriteLevelOnce(DM, row, &error)) {
        // In both cases the level is in the database, so its date counts as a level date of the
        // well even when an earlier import wrote it.
        case TWriteOutcome::Written:
        case TWriteOutcome::Exists:
            Resolver.Latest().NoteLevel(wellID, date);
            break;
        case TWriteOutcome::Failed:
            Msg.Error(Format(QStringLiteral("Der Wasserstand vom %s der Messstelle %d konnte nicht geschrieben "
                                            "werden (%s)"),
                             {FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), date), wellID, error}));
            break;
        }
    }
}

// Checks the parameter, the unit and the number in this order and writes only when all three hold.
// A failed check costs this one value: it is reported and counted, and the next line of the sample
// goes on.
void TFileWriter::ImportValue(int dateID, const QString& key2, const QString& id, const QString& text11,
                              const QString& text9, const QString& unit, const QString& valueText,
                              const QString& qualifier)
{
    TBetterADODataSet* params = DM._qryParams;
    // The pair of keys wins over the single key. With ID "045" and second key "2", the row 045/2
    // is taken if there is one, otherwise a row with KeyNr 045. Locate moves the shared dataset,
    // so both IDs are read from the current row right after it.
    if (!params->Locate(QStringLiteral("KeyNr;KeyNr2"), QVariantList{id, key2}, TLocateOptions())
        && !params->Locate(QStringLiteral("KeyNr"), id, TLocateOptions())) {
        Msg.AddOnce(Format(QStringLiteral("Der Parameter mit der ID \"%s\" wurde in Aquenta nicht gefunden"), {id}));
        const QString report = text11.left(20) + QLatin1Char(';') + text9 + QLatin1Char(';') + unit
                               + QLatin1Char(';') + id + QLatin1Char(';') + key2;
        // Each combination is listed once, however many samples carry it; a different unit or
        // second key makes a line of its own.
        if (!R.MissingParams.contains(report))
            R.MissingParams << report;
        ++R.AnalysesIgnored;
        return;
    }
    const int paramID = params->FieldByName(QStringLiteral("ID"))->AsInteger();
    const int stdMethodID = params->FieldByName(QStringLiteral("StdMethod_ID"))->AsInteger();
    if (!DM._qryEinheiten->Locate(QStringLiteral("Einheit"), unit, TLocateOptions())) {
        Msg.AddOnce(Format(QStringLiteral("Die Einheit \"%s\" wurde in Aquenta nicht gefunden"), {unit}));
        ++R.AnalysesIgnored;
        return;
    }
    // "NN" is stored as value 0 with the mark "1", and its value text is not read, so it may be
    // empty. A "<" is stored as a negative number with the mark "0": "<" and 0.05 give -0.05.
    QString zusatz = QStringLiteral("0");
    double value = 0;
    if (qualifier == QLatin1String("NN")) {
        zusatz = QStringLiteral("1");
    } else {
        if (!ImportStrToFloat(valueText, value)) {
            Msg.Add(Format(QStringLiteral("Falscher Messwert: %s"), {valueText}));
            ++R.AnalysesIgnored;
            return;
        }
        if (qualifier == QLatin1String("<"))
            value = -value;
    }
    // An analysis already there is left alone without message or count unless Overwrite is set. A
    // failed update or insert returns false instead of throwing, falls through to the message at
    // the end and lets the run continue.
    if (DM.CheckAnalysis(dateID, paramID)) {
        if (!S.Overwrite)
            return;
        if (DM.UpdateAnalysis(dateID, paramID, value, unit, zusatz)) {
            ++R.Analyses;
            return;
        }
    } else if (DM.InsertAnalysis(dateID, paramID, value, unit, zusatz, stdMethodID)) {
        ++R.Analyses;
        return;
    }
    Msg.Error(Format(QStringLiteral("Der Wert des Parameters mit der ID \"%s\" zum Messtermin %d konnte nicht "
                                    "geschrieben werden"),
                     {id, dateID})
              + TImportResolver::Reason(DM.LastRecordError()));
    ++R.AnalysesIgnored;
}

// Well, date and sample number are taken from the first usable line alone; the same fields of
// later lines are not compared with it.
void TFileWriter::ImportSample(const TRAGSample& sample, int& current)
{
    bool first = true;
    int wellID = 0;
    int dateID = 0;
    TDateTime date = 0;
    for (const TRAGLine& line : sample.Lines) {
        // Set before any work on the line, so that a statement that throws is reported with this
        // line.
        current = line.LineNumber;
        // Padded before both lookups, as the skip list and the special table hold padded IDs: "45"
        // is searched as "045".
        const QString id = TRAGImport::PadID(line.Field(10));
        if (S.IgnoredIDs.contains(id))
            continue;
        const QString value = line.Field(15);
        const QString qualifier = line.Field(14);
        // Stands before the event is set up: a sample whose lines are all ignored or empty creates
        // no event and is counted nowhere.
        if (value.isEmpty() && qualifier != QLatin1String("NN"))
            continue;
        if (first) {
            first = false;
            if (!SetUpEvent(line, wellID, dateID, date))
                return;
        }
        const QString unit = line.Field(13);
        if (const TSpecial* sp = findSpecial(id))
            ImportSpecial(*sp, id, wellID, dateID, date, unit, value, line.LineNumber);
        else
            ImportValue(dateID, line.Field(8), id, line.Field(11), line.Field(9), unit, value, qualifier);
    }
}

bool TFileWriter::ImportFile(const QString& fileName)
{
    const TImportFile file(fileName, Msg);
    const int importID = Run.WriteImportRecord({fileName, TRAGImport::Caption(), TRAGImport::ImportedBy(), 1});
    if (!Run.MayWrite())
        return false; // the messages say why; the files after it are not imported either
    // The counters run on over all files, so this file's share shows only against their values at
    // its start: 12 samples before and 12 after mean that it added none.
    const int samplesBefore = R.Samples;
    const int analysesBefore = R.Analyses;

    const TRAGFile read = TRAGReader::Read(file);
    for (const QString& problem : read.Problems)
        Msg.Error(problem);
    Run.FileRead(file, !read.Samples.isEmpty());

    IProgress& progress = Run.Progress();
    progress.setMaximum(int(read.Samples.size()));
    progress.setPosition(0);
    // A statement the database refused stops the run; the list names the
    // file and the line, so the user knows what is still to import.
    const bool completed = WalkRecords(
        Run, read.Samples, QStringLiteral("Proben"),
        [&](const TRAGSample& sample, int& current) { ImportSample(sample, current); },
        [&] { Resolver.Finish(); }, QFileInfo(fileName).fileName());
    progress.setPosition(0);
    // What the stopped file wrote keeps its import record.
    if (!completed)
        return false;
    // Reached only by a file walked to its end. Without a record ID there is nothing to delete.
    if (importID != 0 && R.Samples == samplesBefore && R.Analyses == analysesBefore)
        RemoveImportRecord(DM.conAQX, importID, Msg);
    return true;
}

} // namespace

// "45" becomes "045", "1228" stays as it is, and an empty ID becomes "000".
QString TRAGImport::PadID(const QString& id)
{
    return id.length() < 3 ? QString(3 - id.length(), u'0') + id : id;
}

// A missing file means that nothing is skipped and is no error. Lines that are empty or start with
// ";" give no ID.
QStringList TRAGImport::ReadIgnoredIDs(const QString& fileName)
{
    QStringList ids;
    if (!QFileInfo::exists(fileName))
        return ids;
    for (const QString& line : ansitext::readLines(fileName)) {
        const QString id = line.section(QLatin1Char(';'), 0, 0);
        if (!id.isEmpty())
            ids << PadID(id);
    }
    return ids;
}

QString TRAGImport::IgnoreFileName()
{
    return QDir(AdminDirectory()).filePath(QStringLiteral("RAG_ParameterIgnorieren.txt"));
}

QString TRAGImport::ReportFileName()
{
    // The check can pass and writing still fail, so Run catches that error when it writes the
    // list.
    const QFileInfo exeDir(ExeDirectory());
    const QString dir = exeDir.isDir() && exeDir.isWritable() ? ExeDirectory() : AdminDirectory();
    return QDir(dir).filePath(QStringLiteral("Fehlende_Parameter.txt"));
}

// The settings are checked before the run is acquired, so a call with missing input touches
// nothing. The run, the resolver and the writer are created in this order because the writer
// refers to the other two and must be destroyed first.
TRAGImportResult TRAGImport::Run(const TRAGImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                 TImportMessages& messages, IProgress& progress)
{
    TRAGImportResult result;
    // The state still has its initial value NoFiles here.
    if (settings.Files.isEmpty())
        return result;
    if (settings.WellKind == 3 && settings.RelationFile.isEmpty()) {
        result.State = TRAGImportResult::NoRelationFile;
        return result;
    }
    TImportRun run(dm, relations, messages, progress);
    if (!run.Acquired()) {
        result.State = TRAGImportResult::Busy;
        return result;
    }
    if (settings.WellKind == 3 && !run.LoadRelations(settings.RelationFile, true)) {
        result.State = TRAGImportResult::RelationsFailed;
        return result;
    }
    TImportResolver resolver(dm, relations);
    resolver.Prepare();
    // Set before the first file: a run stopped halfway is also Done and differs only by Aborted.
    result.State = TRAGImportResult::Done;
    TFileWriter writer(settings, run, resolver, result);
    for (const QString& file : settings.Files) {
        const bool completed = writer.ImportFile(file);
        progress.processMessages();
        if (!completed) {
            result.Aborted = true; // the files after it are not imported either
            break;
        }
    }
    result.NoRecords = run.NoRecords();
    // The list is written after an aborted run too. When nothing is missing, a list from an
    // earlier run is left in place.
    if (!result.MissingParams.isEmpty()) {
        const QString report = ReportFileName();
        try {
            // The values are already stored at this point, so a list that cannot be written
            // becomes a message and the counts still reach the caller.
            ansitext::writeLines(report, result.MissingParams);
        } catch (const std::exception& e) {
            messages.Error(Format(QStringLiteral("Die Liste der fehlenden Parameter konnte nicht nach \"%s\" "
                                                 "geschrieben werden (%s)"),
                                  {report, StopReason(e)}));
        }
    }
    return result;
}

// The lines for ignored samples and analyses appear only when their count is above 0.
QString TRAGImport::Summary(const TRAGImportResult& r, bool withMessages)
{
    QString text = QStringLiteral("Fertig!\n")
                   + Format(QStringLiteral("Es wurden %d Proben mit %d Analysen importiert"), {r.Samples, r.Analyses});
    if (r.SamplesIgnored > 0)
        text += Format(QStringLiteral("\n%d Proben konnten nicht importiert werden"), {r.SamplesIgnored});
    if (r.AnalysesIgnored > 0)
        text += Format(QStringLiteral("\n%d Analysen konnten nicht importiert werden"), {r.AnalysesIgnored});
    if (withMessages)
        text += QStringLiteral("\nBitte beachten Sie auch die nachfolgenden Hinweise");
    return text;
}
