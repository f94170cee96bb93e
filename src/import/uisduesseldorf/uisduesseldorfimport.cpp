/*
 * Imports a folder holding a pair of text files, one with sample lines and one with value lines,
 * into the project database. Run locates both files, opens the relation workbook, parses both
 * files completely and only then lets TUISWriter write line by line. Each line is resolved in the
 * same order, well, date, then sampling event, and a line that fails one of these steps is
 * reported and dropped while the run continues. Sample lines go first because they carry the depth
 * and the sample's details; value lines then attach to the events by well and day. The run object
 * and the shared resolver carry the import ID, the counts and the latest dates across both passes.
 */
#include "import/uisduesseldorf/uisduesseldorfimport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importrun.h"
#include "import/common/labanalysis.h"
#include "import/common/importresolver.h"
#include "import/common/updatesamplefield.h"
#include "import/common/writeonce.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

QString dayText(TDateTime date)
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy"), date);
}

// Writes the parsed lines of one run. It holds references only, so the settings, run and resolver
// must outlive it. Well, Date and Event report their own problems and signal failure by 0 or
// false, which lets Sample and Value simply return. Exceptions not caught here end the run in
// TUISDuesseldorfImport::Run.
struct TUISWriter {
    const TUISImportSettings& Settings;
    TImportRun& Run;
    TDM& DM;
    TSampleImportExport& Relations;
    TImportMessages& Msg;
    TImportResolver& Resolver;
    int Levels = 0;

    int Well(const QString& key)
    {
        // The lookup works on a copy, so the message below can still name the key as it stands in
        // the file.
        QString name = key;
        int index = 3;
        if (!Relations.GetInternalWellName(name, index)) {
            Msg.Error(Format(QStringLiteral("Für die Messstelle mit der UIS-Bezeichnung \"%s\" wurde in der "
                                            "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                             {key}),
                      TImportMessages::Once);
            return 0;
        }
        // The index used with the workbook is one higher than the one GetWellID takes: 3 there is
        // 2 here.
        const int id = DM.GetWellID(index - 1, name);
        TImportResolver::ReportUnusableWellID(Msg, id, name);
        // Negative IDs become 0 as well, so callers have a single failure value to test.
        return id > 0 ? id : 0;
    }

    // Gives the day through the date argument, which callers may use only after true. The message
    // quotes the text as read, since there is no usable date to show.
    bool Date(const QString& text, TDateTime& date)
    {
        if (TUISDuesseldorfReader::ParseDate(text, date))
            return true;
        Msg.Error(Format(QStringLiteral("Falsches Datum (%s)"), {text}));
        return false;
    }

    // The groundwater event of the well on the day, created at the depth
    // when missing, with its sample row; 0 when it could not be written.
    int Event(int well, TDateTime date, double depth, int lineNumber, const QString& wellKey)
    {
        TEventRequest request;
        request.WellID = well;
        request.Date = date;
        request.Form = TEventRequest::ByDate;
        request.Depth = depth;
        request.ImportID = Run.ImportID();
        const TEventResolution event = Resolver.Event(request);
        if (event.EventID == 0) {
            Msg.Error(TImportResolver::EventRefused(lineNumber, wellKey, date, event.Error,
                                                    QStringLiteral("die Zeile wurde nicht importiert")));
            return 0;
        }
        // The event itself exists in this case, so its ID is still returned and values can be
        // attached to it.
        if (event.SampleFailed)
            Msg.Error(TImportResolver::SampleRefused(lineNumber, wellKey, date, event.Error));
        return event.EventID;
    }

    // One assignment of the sample line's statement: a text (kind 'S',
    // leading zeros dropped, the unit appended, cut to the column's width as
    // the database counts the characters: a field of the file fits its
    // column by characters, on SQL_ASCII perhaps not by bytes) or a number
    // (kind 'F'; 0 writes nothing, a text that is no number is named).
    void AddAssignment(QString& list, const QString& column, const QString& value, char kind, int lineNumber,
                       const QString& unit = QString(), int width = 0)
    {
        // A field that is empty in the file gets no assignment, so a value already in the column
        // is not overwritten with an empty one.
        if (value.isEmpty())
            return;
        QString text;
        if (kind == 'S') {
            // Only zeros at the front go: "0012" becomes "12", and "000" becomes empty and writes
            // nothing. This test has to come before the unit is appended, or a bare unit would be
            // stored.
            text = TrimLeadingChar(value, u'0');
            if (text.isEmpty())
                return;
            // Trimming also takes the zero before a decimal separator: "0,5" is ",5" at this point
            // and becomes "0,5" again.
            if (text.startsWith(u',') || text.startsWith(u'.'))
                text.prepend(u'0');
            if (!unit.isEmpty())
                text += QLatin1Char(' ') + unit;
            // The text is cut before it is quoted. The other way round, the cut could remove the
            // closing quote or split a doubled one and break the statement.
            text = QuotedStr(TStoredText(DM.conAQX).Left(text, width));
        } else {
            // On success text holds the number in the form the statement needs; on failure the
            // column is left out and the line's other columns are still written.
            if (!SampleFieldValueText(column, value, text)) {
                Msg.Error(SampleFieldNumberProblem(lineNumber, value, column));
                return;
            }
            if (text.toDouble() == 0)
                return;
        }
        // The comma goes in front of every assignment but the first, so list can be put behind
        // "set" as it is, and an empty list means there is nothing to update.
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += column + QLatin1Char('=') + text;
    }

    // Stores the level before sampling as a water level of the well too, besides the LevelBefore
    // column of the sample row.
    void Level(const TUISSampleLine& s, int well, TDateTime date)
    {
        // -999 stands for no level. It is set again after a failed parse, so the result does not
        // depend on what the parser left in the variable. A level of 0 passes the test below and
        // gets a row, although AddAssignment leaves the column out for 0.
        double level = -999;
        if (!ImportStrToFloat(s.LevelBefore, level))
            level = -999;
        if (level == -999)
            return;
        // One level row per well and time: a second run of the same folder
        // adds none.
        TLevelRow row;
        row.WellID = well;
        row.Date = date;
        row.Level = level;
        row.BelowMeasuringPoint = false;
        row.ToleranceSeconds = 0;
        QString error;
        // Written and Exists both note the date for the well's latest level, but only a new row
        // counts in Levels. A repeated run therefore reports 0 levels and still passes the dates
        // on.
        switch (WriteLevelOnce(DM, row, &error)) {
        case TWriteOutcome::Written:
            ++Levels;
            [[fallthrough]];
        case TWriteOutcome::Exists:
            Resolver.Latest().NoteLevel(well, date);
            break;
        case TWriteOutcome::Failed:
            Msg.Error(Format(QStringLiteral("Zeile %d: Der Wasserstand vom %s der Messstelle \"%s\" konnte nicht "
                                            "geschrieben werden"),
                             {s.LineNumber, dayText(date), s.WellKey})
                      + TImportResolver::Reason(error));
            break;
        }
    }

    // Stores one on-site reading as an analysis of the event. The kind selects the parameter from
    // the settings and the unit from OnSiteUnit.
    void OnSite(int event, int kind, const QString& text, int lineNumber)
    {
        // A parameter ID of 0 or less means that this kind is not assigned; its reading is skipped
        // without a message, like an empty one.
        const int paramID = Settings.OnSiteParams.at(size_t(kind));
        const QString value = NormalizeDecimalText(text);
        if (value.isEmpty() || paramID <= 0)
            return;
        const QString unit = TUISDuesseldorfImport::OnSiteUnit(kind);
        // The unit has to exist in the project's unit table. Case is ignored in the search, but
        // the analysis gets the spelling from OnSiteUnit.
        if (!DM._qryEinheiten->Locate(QStringLiteral("Einheit"), unit, loCaseInsensitive)) {
            Msg.Error(Format(QStringLiteral("Die Einheit \"%s\" wurde in Aquenta nicht gefunden"), {unit}),
                      TImportMessages::Once);
            return;
        }
        double number = 0;
        if (!LocaleStrToFloat(value, number)) {
            Msg.Error(Format(QStringLiteral("Falscher Messwert (%s)"), {value}));
            return;
        }
        // An analysis of this parameter already stored for the event stays as it is and is not
        // counted, so importing the folder again does not duplicate or change it.
        if (DM.CheckAnalysis(event, paramID))
            return;
        if (DM.InsertAnalysis(event, paramID, number, unit, QStringLiteral("0"), 0))
            ++Run.Analyses;
        else
            Msg.Error(Format(QStringLiteral("Zeile %d: Der Vor-Ort-Wert %s konnte nicht geschrieben werden"),
                             {lineNumber, value})
                      + TImportResolver::Reason(DM.LastRecordError()));
    }

    // Imports one sample line: event, sample columns, water level, then on-site readings. An
    // unknown well, a bad date or a refused event drops the line, while an unknown laboratory only
    // gives a hint.
    void Sample(const TUISSampleLine& s)
    {
        if (!s.Hint.isEmpty())
            Msg.Hint(s.Hint);
        const int well = Well(s.WellKey);
        if (well == 0)
            return;
        // An empty name is passed on to AddAssignment, which then leaves the Labor column alone.
        QString lab = Relations.InternalLabName(s.LabKey);
        if (lab.isEmpty())
            Msg.Hint(Format(QStringLiteral("Für das Labor mit der UIS-Bezeichnung \"%s\" wurde in der "
                                           "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                            {s.LabKey}),
                     TImportMessages::Once);
        TDateTime date = 0;
        if (!Date(s.DateText, date))
            return;
        // A depth that cannot be read counts as 0 and does not stop the line.
        double depth = 0;
        if (!ImportStrToFloat(s.Depth, depth))
            depth = 0;
        const int event = Event(well, date, depth, s.LineNumber, s.WellKey);
        if (event == 0)
            return;
        // Counts sample lines whose event was found or created, even if the update below fails.
        // Two lines for the same well and day count twice.
        ++Run.Samples;

        QString list;
        AddAssignment(list, QStringLiteral("Labor"), lab, 'S', s.LineNumber);
        AddAssignment(list, QStringLiteral("ProbenNehmer"), s.Sampler, 'S', s.LineNumber, QString(), 40);
        AddAssignment(list, QStringLiteral("ProbenArt"), s.SampleKind, 'S', s.LineNumber, QString(), 20);
        AddAssignment(list, QStringLiteral("LevelBefore"), s.LevelBefore, 'F', s.LineNumber);
        AddAssignment(list, QStringLiteral("LevelAfter"), s.LevelAfter, 'F', s.LineNumber);
        AddAssignment(list, QStringLiteral("FoerderRate"), s.Rate, 'S', s.LineNumber, QStringLiteral("l/s"));
        AddAssignment(list, QStringLiteral("FoerderDauer"), s.Duration, 'S', s.LineNumber, QStringLiteral("s"));
        AddAssignment(list, QStringLiteral("Farbe"), s.Colour, 'S', s.LineNumber, QString(), 20);
        AddAssignment(list, QStringLiteral("Truebung"), s.Turbidity, 'S', s.LineNumber, QString(), 20);
        AddAssignment(list, QStringLiteral("Bodensatz"), s.Sediment, 'S', s.LineNumber, QString(), 20);
        AddAssignment(list, QStringLiteral("Geruch"), s.Smell, 'S', s.LineNumber, QString(), 20);
        if (!list.isEmpty()) {
            try {
                // All columns go into one statement, so one value the database rejects costs the
                // line's other columns too. The two-argument arg fills both places in a single
                // pass; with chained calls, a "%2" inside a text from the file would be replaced
                // by the event ID.
                DM.conAQX->Execute(QStringLiteral("update AQX_Proben set %1 where DatumID=%2").arg(list, QString::number(event)));
            } catch (const std::exception& e) {
                const QString reason = StopReason(e);
                Msg.Error(reason + QStringLiteral("\n\rCommand=") + list);
            }
        }
        Level(s, well, date);
        // The same kind number indexes the line's readings, the parameter IDs in the settings and
        // the units in OnSiteUnit, so these three must keep one order.
        for (int kind = 0; kind < osCount; ++kind)
            OnSite(event, kind, s.OnSite.at(size_t(kind)), s.LineNumber);
    }

    // Imports one line of the value file, either as a field of the sample row or as a laboratory
    // analysis. A problem the reader noted drops the line before any lookup.
    void Value(const TUISValueLine& v)
    {
        if (!v.Problem.isEmpty()) {
            Msg.Error(v.Problem);
            return;
        }
        if (!v.Hint.isEmpty())
            Msg.Hint(v.Hint);
        const int well = Well(v.WellKey);
        if (well == 0)
            return;
        TDateTime date = 0;
        if (!Date(v.DateText, date))
            return;
        // The value line supplies no depth. An event written from the sample file is found by its
        // day; only a day without one gets a new event, at depth 0.
        const int event = Event(well, date, 0, v.LineNumber, v.WellKey);
        if (event == 0)
            return;
        const QString name = Relations.InternalParamName(v.ParamKey);
        if (name.isEmpty()) {
            Msg.Error(Format(QStringLiteral("Für den Parameter mit der UIS-Bezeichnungt \"%s\" wurde in der "
                                            "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                             {v.ParamKey}),
                      TImportMessages::Once);
            return;
        }
        // Some parameters of the workbook stand for a column of the sample row. Their text is
        // handed over unparsed, so it need not be a number, and they do not count as analyses.
        const QString sampleField = Relations.GetFieldNameFromCaption(name);
        if (!sampleField.isEmpty()) {
            WriteSampleField(DM.conAQX, Msg, v.LineNumber, sampleField, v.ValueText, event);
            return;
        }
        const QString normalized = NormalizeDecimalText(v.ValueText);
        double value = 0;
        if (!LocaleStrToFloat(normalized, value)) {
            Msg.Error(Format(QStringLiteral("Falscher Messwert (%s)"), {v.ValueText}));
            return;
        }
        QString extra = QStringLiteral("0");
        // A value below the detection limit is stored as the negative limit: "<" with 0,05 gives
        // -0.05. fabs keeps a value that is already negative from turning positive. For "NN" the
        // number stays unchanged and only the extra code differs.
        if (v.Qualifier == QLatin1String("<"))
            value = -std::fabs(value); // below the detection limit
        else if (v.Qualifier == QLatin1String("NN"))
            extra = QStringLiteral("1");

        if (WriteLabAnalysis(DM, Relations, Msg, QStringLiteral("UIS"), {event, name, value, extra, v.LineNumber}))
            ++Run.Analyses;
    }
};

} // namespace

// Gives the unit for an on-site kind; a kind not listed gets "-". OnSite looks the text up in the
// unit table, so a changed spelling here must exist there too.
QString TUISDuesseldorfImport::OnSiteUnit(int kind)
{
    switch (kind) {
    case osWT:
    case osLT:
        return QStringLiteral("°C");
    case osLF:
    case osLF25:
        return QStringLiteral("µS/cm");
    case osO2:
        return QStringLiteral("mg/l");
    case osRedox:
        return QStringLiteral("mV");
    default:
        return QStringLiteral("-");
    }
}

// Compares names without regard to case, so the files are also found on file systems that
// distinguish it. The path returned has the spelling on disk; it is empty when nothing matches.
QString TUISDuesseldorfImport::FindFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

// Checks run from cheap to costly, folder, file pair, workbook, and each early return leaves its
// reason in the result. The counts are filled in only once writing has started.
TUISImportResult TUISDuesseldorfImport::Run(const TUISImportSettings& settings, TDM& dm,
                                            TSampleImportExport& relations, TImportMessages& messages,
                                            IProgress& progress)
{
    TUISImportResult result;
    QString folder = settings.Folder.trimmed();
    // Trailing separators of both kinds go, so "/daten/uis//" becomes "/daten/uis". The size test
    // keeps a lone "/" from becoming empty.
    while (folder.size() > 1 && (folder.endsWith(u'\\') || folder.endsWith(u'/')))
        folder.chop(1);
    result.Folder = folder;
    if (folder.isEmpty())
        return result;
    const QString valueFile = FindFile(folder, TUISDuesseldorfReader::ValueFileName());
    const QString sampleFile = FindFile(folder, TUISDuesseldorfReader::SampleFileName());
    if (valueFile.isEmpty() || sampleFile.isEmpty()) {
        result.State = TUISImportResult::FilesMissing;
        return result;
    }
    if (settings.RelationFile.isEmpty()) {
        result.State = TUISImportResult::NoRelationFile;
        return result;
    }
    TImportRun run(dm, relations, messages, progress);
    if (!RunWithWorkbook(run, settings.RelationFile, result))
        return result;
    TImportResolver resolver(dm, relations);
    resolver.Prepare();
    // Both files are read before anything is written: one that cannot be
    // read leaves no half import.
    // Both files have fixed columns.
    const TImportFile sampleText(sampleFile, messages, TImportFile::BlankControls);
    const TImportFile valueText(valueFile, messages, TImportFile::BlankControls);
    const QList<TUISSampleLine> samples = TUISDuesseldorfReader::ReadSamples(sampleText.Lines());
    const QList<TUISValueLine> values = TUISDuesseldorfReader::ReadValues(valueText.Lines());
    // A file of the pair that yields nothing says so, also when the other
    // one has records (values without sample details, details without
    // values are imported).
    run.FileRead(sampleText, !samples.isEmpty());
    run.FileRead(valueText, !values.isEmpty());
    if (!StartWriting(run, {folder, Caption(), ImportedBy(), 1}, result))
        return result;

    // The values are matched to the members by position, so reordering the members of TUISWriter
    // means reordering this list. Levels is not given and starts at 0.
    TUISWriter writer{settings, run, dm, relations, messages, resolver};
    // Declared outside the try block so that the handler can name the file and line being worked
    // on when the exception came.
    QString current = sampleFile;
    int line = 0;
    try {
        for (const TUISSampleLine& s : samples) {
            line = s.LineNumber;
            writer.Sample(s);
        }
        current = valueFile;
        for (const TUISValueLine& v : values) {
            line = v.LineNumber;
            writer.Value(v);
        }
    } catch (const std::exception& e) {
        // An exception that gets this far skips all remaining lines, including the whole value
        // file if it came from a sample line. The counts reached so far are still returned.
        messages.Error(QFileInfo(current).fileName() + QStringLiteral(", ") + RunStoppedMessage(line, e));
        result.Aborted = true;
    }
    // Runs after an aborted walk too, so the wells handled up to then are finished as well. Its
    // own try block keeps a failure here from discarding the result.
    try {
        resolver.Finish();
    } catch (const std::exception&) {
        // the last dates stay as they were; the values are written
    }
    result.Samples = run.Samples;
    result.Analyses = run.Analyses;
    result.Levels = writer.Levels;
    return result;
}
