/*
 * Imports Labdüs files of water levels or of groundwater and drinking water analyses into the
 * project database. Run checks the settings, takes the import lock, loads the workbook and reads
 * the file, then branches: levels are parsed as a whole and written by importLevels, while
 * analyses go line by line through TAnalysisImport. There a sample record sets the current well,
 * date and sampling, and the value records after it are written to that sampling, so the order of
 * the lines matters. Rejected records become messages, and the run continues with the next one.
 */
#include "import/labdues/labduesimport.h"

#include "app/datamodule.h"
#include "app/loggersettings.h"
#include "db/betteradodataset.h"
#include "db/storedtext.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importresolver.h"
#include "import/common/importrun.h"
#include "import/common/updatesamplefield.h"
#include "import/common/writeonce.h"
#include "import/labdues/labduesreader.h"
#include "lib/textutils.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <cmath>

namespace {

// The memo type under which SaveRemark stores the collected remark of a sampling.
constexpr int RemarkMemoType = 11;

QString lineError(int lineNumber, const QString& reason)
{
    return Format(QStringLiteral("Fehler in Zeile %d: %s"), {lineNumber, reason});
}

// The time is shown only when there is one: midnight gives "03.05.2020", half past eight gives
// "03.05.2020 08:30".
QString dateText(TDateTime date)
{
    return FormatDateTime(TimePartIsZero(date) ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy hh:nn"),
                          date);
}

// The closing hint on records left out because the database held them
// already, naming their lines.
void reportExisting(TImportMessages& msg, const QList<int>& lines, const QString& one, const QString& many)
{
    // The caller passes singular and plural, since the German sentence changes with the count: one
    // line gives "1 Analyse war bereits vorhanden", three lines give "3 Analysen waren bereits
    // vorhanden", each with the line numbers in brackets.
    if (lines.isEmpty())
        return;
    if (lines.size() == 1)
        msg.Hint(Format(QStringLiteral("1 %s war bereits vorhanden und wurde nicht noch einmal importiert (%s)"),
                        {one, LineNumbersText(lines)}));
    else
        msg.Hint(Format(QStringLiteral("%d %s waren bereits vorhanden und wurden nicht noch einmal importiert (%s)"),
                        {int(lines.size()), many, LineNumbersText(lines)}));
}

void noteWell(int wellID)
{
    // LoggerSettings is optional. When present it collects the wells touched by this import; Run
    // empties its lists before the first record.
    if (LoggerSettings)
        LoggerSettings->AddWellID(wellID);
}

// A level of a noted well written or found already: the date update after
// the run brings the well's last level date up to it.
void noteLevel()
{
    if (LoggerSettings)
        LoggerSettings->AddUpdateDataType(udtLevel);
}

// The well of a file key by the chosen kind, with the messages of a miss.
TWellResolution findWell(const TLabduesImportSettings& settings, TImportResolver& resolver, TImportMessages& msg,
                         const QString& key)
{
    // Only the workbook kind translates the key by the relation file; the other kinds compare it
    // with the project's wells directly. A miss is reported with Once, as a well usually fills
    // many lines. The first message quotes the file key because no project name was found, the
    // other two quote the name that was searched for.
    const TWellResolution well = settings.WellKind == LabduesKeyByWorkbook ? resolver.WellByRelation(key)
                                                                            : resolver.WellByKind(settings.WellKind, key);
    switch (well.State) {
    case TWellResolution::NotInRelation:
        msg.Error(Format(QStringLiteral("Für die Messstelle \"%s\" wurde in der Zuordnungsdatei keine Bezeichnung "
                                        "aus Aquenta gefunden"),
                         {key}),
                  TImportMessages::Once);
        break;
    case TWellResolution::NotInDatabase:
        msg.Error(Format(QStringLiteral("Die Messstelle \"%s\" existiert in Aquenta nicht"), {well.Name}),
                  TImportMessages::Once);
        break;
    case TWellResolution::NotUnique:
        msg.Error(Format(QStringLiteral("Die Messstelle \"%s\" ist in Aquenta nicht eindeutig"), {well.Name}),
                  TImportMessages::Once);
        break;
    case TWellResolution::Found:
        // The well is noted on finding it, before anything is written, so a well whose records all
        // existed already is on the list too.
        noteWell(well.WellID);
        break;
    }
    return well;
}

// --- water levels ------------------------------------------------------------------

void importLevels(const QList<TLabduesLevel>& levels, const TLabduesImportSettings& settings, TImportRun& run,
                  TImportResolver& resolver, TLabduesImportResult& result)
{
    TDM& dm = run.DataModule();
    TImportMessages& msg = run.Messages();
    if (dm._qryLevelComments && !dm._qryLevelComments->Active())
        dm._qryLevelComments->Open();
    QList<int> existing; // the lines of levels the wells had already
    for (const TLabduesLevel& level : levels) {
        // The step comes before any continue, so skipped records count as well and the bar reaches
        // its maximum of one step per level.
        run.Progress().step();
        try {
            // The reader passes on a line it could not interpret as an entry with Problem set. It
            // is reported here with its line number, and the other fields are not used.
            if (!level.Problem.isEmpty()) {
                msg.Add(lineError(level.LineNumber, level.Problem));
                continue;
            }
            const TWellResolution well = findWell(settings, resolver, msg, level.WellKey);
            if (well.State != TWellResolution::Found)
                continue;
            TLevelRow row;
            row.WellID = well.WellID;
            row.Date = level.Date;
            row.Level = level.Level;
            row.Quality = level.Quality;
            // The remark is optional: an unknown key costs only the remark, not the level. The
            // hint appears once per key, so a key repeated on hundreds of lines gives one message.
            if (!level.CommentKey.isEmpty()) {
                if (dm._qryLevelComments->Locate(QStringLiteral("KeyNr"), level.CommentKey, {}))
                    row.CommentID = dm._qryLevelComments->FieldByName(QStringLiteral("CommentID"))->AsInteger();
                else
                    msg.Hint(Format(QStringLiteral("Für den Bemerkungsschlüssel \"%s\" wurde keine Bemerkung in "
                                                   "Aquenta gefunden; die Wasserstände wurden ohne Bemerkung "
                                                   "importiert"),
                                    {level.CommentKey}),
                             TImportMessages::Once);
            }
            QString error;
            bool commentFailed = false;
            // The three outcomes are kept apart because they are counted apart. commentFailed
            // belongs to Written: the level is stored and counted, and only its remark is missing,
            // hence a hint and not an error.
            switch (WriteLevelOnce(dm, row, &error, &commentFailed)) {
            case TWriteOutcome::Written:
                ++result.Levels;
                noteLevel();
                if (commentFailed)
                    msg.Hint(Format(QStringLiteral("Zeile %d: Die Bemerkung zum Wasserstand konnte nicht gespeichert "
                                                   "werden"),
                                    {level.LineNumber}));
                break;
            case TWriteOutcome::Exists:
                ++result.ExistingLevels;
                existing << level.LineNumber;
                noteLevel(); // a level found counts for the well's last level date too
                break;
            case TWriteOutcome::Failed:
                msg.Add(lineError(level.LineNumber,
                                  Format(QStringLiteral("Der Wasserstand konnte nicht gespeichert werden: %s"), {error})));
                break;
            }
        } catch (const std::exception& e) {
            // The try block encloses a single level, so an exception costs that line only and the
            // loop goes on with the next.
            msg.Add(lineError(level.LineNumber, StopReason(e)));
        }
    }
    dm._qryLevelComments->Close();
    reportExisting(msg, existing, QStringLiteral("Wasserstand"), QStringLiteral("Wasserstände"));
}

// --- analyses -------------------------------------------------------------------------

// One analysis run over the lines of a GW or TW file.
class TAnalysisImport {
public:
    // Settings, run, resolver and result are kept as references and have to outlive this object.
    // Run creates it as a local after all of them. The counters go straight into the caller's
    // result.
    TAnalysisImport(TLabduesAnalysisFile format, const TLabduesImportSettings& settings, TImportRun& run,
                    TImportResolver& resolver, TLabduesImportResult& result)
        : FFormat(format)
        , FSettings(settings)
        , FRun(run)
        , FDM(run.DataModule())
        , FRelations(run.Relations())
        , FMsg(run.Messages())
        , FResolver(resolver)
        , FResult(result)
    {
    }

    // Sends each line to the handler of its record kind. Prepare and Finish enclose the loop
    // because the handlers use the resolver throughout. recordSeen tells the run whether the file
    // held a sample or value record at all; cut lines are reported but do not count, and other
    // lines pass silently.
    void Walk(const TImportFile& file)
    {
        FResolver.Prepare();
        bool recordSeen = false;
        for (int i = 0; i < file.Count(); ++i) {
            FRun.Progress().step();
            const TLabduesLine line = TLabduesReader::SplitLine(file.Line(i), TImportFile::LineNumber(i));
            try {
                switch (TLabduesReader::Kind(FFormat, line)) {
                case TLabduesRecordKind::Sample:
                    recordSeen = true;
                    SampleRecord(line);
                    break;
                case TLabduesRecordKind::Value:
                    recordSeen = true;
                    ValueRecord(line);
                    break;
                case TLabduesRecordKind::Cut:
                    FMsg.Add(lineError(line.LineNumber, TLabduesReader::CutRecordProblem(FFormat, line)));
                    break;
                case TLabduesRecordKind::Other:
                    break;
                }
            } catch (const std::exception& e) {
                // A statement the database refused: this line is reported,
                // the run goes on with the next one.
                FMsg.Add(lineError(line.LineNumber, StopReason(e)));
            }
        }
        FRun.FileRead(file, recordSeen);
        // A remark is otherwise saved when the next sampling begins. The last sampling of the file
        // has no successor, so without this call its remark would be lost.
        SaveRemark();
        FResolver.Finish();
        reportExisting(FMsg, FExistingAnalysisLines, QStringLiteral("Analyse"), QStringLiteral("Analysen"));
        reportExisting(FMsg, FExistingLevelLines, QStringLiteral("Wasserstand"), QStringLiteral("Wasserstände"));
    }

private:
    bool Groundwater() const { return FFormat == TLabduesAnalysisFile::Groundwater; }
    // Despite the name, this choice reaches beyond parameters: laboratories, sample types, units
    // and methods are translated through the workbook under the same setting.
    bool ParamsByWorkbook() const { return FSettings.ParamKind == LabduesKeyByWorkbook; }

    // --- sample records ---
    void SampleRecord(const TLabduesLine& line)
    {
        // Set before anything can fail. ValueRecord uses it to tell values without any sample
        // record, which it reports, from values whose sample was rejected, which it skips silently
        // because the sample has its own message.
        FSampleSeen = true;
        QString wellKey = line.Field(4);
        if (!Groundwater() && FSettings.WellExtraData)
            wellKey = line.Field(2) + line.Field(3) + line.Field(4);
        // A groundwater key is field 4 alone. For drinking water with extra data, fields 2, 3 and
        // 4 are joined without a separator: "05", "1" and "77" give "05177", and the well has to
        // be stored in that form to be found.
        const QString dateField = line.Field(5);
        if (wellKey != FLastWellKey || dateField != FLastDateText) {
            // The order matters: SaveRemark still needs the well, sampling and date of the
            // previous group, which the next lines replace. Zeroing FEventID then keeps values
            // from landing in the old sampling if the new one fails.
            SaveRemark();
            FEventID = 0;
            FWellID = 0;
            QString problem;
            // The last key and date are stored only once the date could be read. Further records
            // with the same unreadable date therefore enter this block again, and each is reported
            // with its own line.
            if (!TLabduesReader::SampleDate(dateField, FDate, problem)) {
                FMsg.Add(lineError(line.LineNumber, problem));
                return;
            }
            FLastWellKey = wellKey;
            FLastDateText = dateField;
            FEventReported = false;
        }
        const TWellResolution well = findWell(FSettings, FResolver, FMsg, wellKey);
        if (well.State != TWellResolution::Found)
            return;
        FWellID = well.WellID;
        // Called for each sample record, since one sampling is spread over several lines with one
        // field each. Only a record for which Created is set raises the number of samples; the
        // following ones just get the sampling's ID.
        const TEventResolution event = FResolver.SamplingEvent(FWellID, FDate, QStringLiteral("0"), FRun.ImportID());
        FEventID = event.EventID;
        if (FEventID <= 0) {
            // One message per sampling is enough: the flag is cleared when a new well or date
            // begins and suppresses the repeats from the remaining lines of the same group.
            if (!FEventReported)
                FMsg.Error(Format(QStringLiteral("Zeile %d: Der Messtermin %s der Messstelle %s konnte nicht angelegt "
                                                 "werden, die Probe wurde nicht importiert"),
                                  {line.LineNumber, dateText(FDate), well.Name}));
            FEventReported = true;
            return;
        }
        if (event.Created)
            ++FResult.Samples;
        if (event.SampleFailed)
            FMsg.Error(Format(QStringLiteral("Zeile %d: Die Probe zum Messtermin %s der Messstelle %s konnte nicht "
                                             "angelegt werden"),
                              {line.LineNumber, dateText(FDate), well.Name}));
        // A sample record carries one code and one value. The code is field 6 in both formats, but
        // the value is field 8 for groundwater and field 9 for drinking water.
        const QString code = line.Field(6);
        const QString value = line.Field(Groundwater() ? 8 : 9);
        SampleField(code, value, line.LineNumber);
    }

    // Writes one field of the sample; a text longer than its column, as the
    // database counts the characters (on SQL_ASCII the bytes), is cut, with
    // a hint.
    void SetField(const QString& column, QString text, int width, int lineNumber)
    {
        const TStoredText stored(FDM.conAQX);
        // Both the test and the cut use TStoredText and not QString's own length: where bytes
        // count, a text with umlauts needs more room than it has characters.
        if (stored.Length(text) > width) {
            FMsg.Hint(Format(QStringLiteral("Zeile %d: Der Text \"%s\" ist für das Feld %s zu lang und wurde auf %d "
                                            "Zeichen gekürzt"),
                             {lineNumber, text, column, width}));
            text = stored.Left(text, width);
        }
        WriteSampleField(FDM.conAQX, FMsg, lineNumber, column, text, FEventID);
    }

    QString LabName(const QString& key)
    {
        // Gives the project's name for a laboratory key, from the workbook or from the KeyNr
        // column of the laboratory table. An empty return means the hint has been given; the
        // callers then leave the Labor field untouched.
        if (ParamsByWorkbook()) {
            const QString name = FRelations.InternalLabName(key);
            if (name.isEmpty())
                FMsg.Hint(Format(QStringLiteral("Für den Laborschlüssel \"%s\" wurde in der Zuordnungsdatei keine "
                                                "Bezeichnung aus Aquenta gefunden"),
                                 {key}),
                          TImportMessages::Once);
            return name;
        }
        const QString name = FDM.GetKeyValue(QStringLiteral("AQX_Labors"), QStringLiteral("Labor"),
                                             QStringLiteral("KeyNr"), key);
        if (name.isEmpty())
            FMsg.Hint(Format(QStringLiteral("Für den Laborschlüssel \"%s\" wurde kein Labor in Aquenta gefunden"), {key}),
                      TImportMessages::Once);
        return name;
    }

    // Collects only; nothing is written until SaveRemark. The line break goes between entries, so
    // the text neither starts nor ends with one.
    void AppendRemark(const QString& text)
    {
        if (!FRemark.isEmpty())
            FRemark += QStringLiteral("\r\n");
        FRemark += text;
    }

    // Writes the collected text to the current sampling as one memo, so it must run before
    // FWellID, FEventID or FDate change. The text is cleared in each case, also without a sampling
    // or after a failure, so that it cannot slip into the next sampling's remark.
    void SaveRemark()
    {
        if (FRemark.isEmpty())
            return;
        QString error;
        if (FEventID > 0
            && SaveMemoOnce(FDM, FWellID, FEventID, RemarkMemoType, FRemark, &error) == TWriteOutcome::Failed)
            FMsg.Error(Format(QStringLiteral("Die Bemerkung zum Messtermin %s konnte nicht gespeichert werden"),
                              {dateText(FDate)})
                       + TImportResolver::Reason(error));
        FRemark.clear();
    }

    static QString DeviationText(const QString& value)
    {
        // "2" alone means a deviation; any other value gives "ohne Abweichung". Empty values do
        // not get here, as SampleField returns before.
        return value == QLatin1String("2") ? QStringLiteral("mit Abweichung") : QStringLiteral("ohne Abweichung");
    }

    void SampleField(const QString& code, const QString& value, int lineNumber)
    {
        // An empty value is no instruction to clear the field: what the sample already holds
        // stays.
        if (value.isEmpty())
            return;
        if (Groundwater())
            GroundwaterField(code, value, lineNumber);
        else
            DrinkingWaterField(code, value, lineNumber);
    }

    void GroundwaterField(const QString& code, const QString& value, int lineNumber)
    {
        bool isNumber = false;
        // toInt gives 0 for a code that is no number, and 0 has no case, so such a record falls
        // into default and is ignored like an unknown code. Leading zeros do not matter: "05" is
        // 5.
        switch (code.toInt(&isNumber)) {
        case 5:
            SetField(QStringLiteral("Farbe"), value, 20, lineNumber);
            break;
        case 7:
            SetField(QStringLiteral("Truebung"), value, 20, lineNumber);
            break;
        case 9:
            SetField(QStringLiteral("Geruch"), value, 20, lineNumber);
            break;
        case 11: {
            const QString lab = LabName(value);
            if (!lab.isEmpty())
                SetField(QStringLiteral("Labor"), lab, 50, lineNumber);
            break;
        }
        case 12:
            SetField(QStringLiteral("Bodensatz"), value, 20, lineNumber);
            break;
        case 16:
            SetField(QStringLiteral("ProbenNr"), value, 30, lineNumber);
            break;
        case 18: {
            QString type;
            // With the workbook the sample type is translated by name, otherwise found through its
            // KeyNr. After a miss the type is empty and the field is not written; the sample
            // itself remains.
            if (ParamsByWorkbook()) {
                type = FRelations.InternalSampleTypeName(value);
                if (type.isEmpty())
                    FMsg.Hint(Format(QStringLiteral("Für die Probenahmeart \"%s\" wurde in der Zuordnungsdatei keine "
                                                    "Bezeichnung aus Aquenta gefunden"),
                                     {value}),
                              TImportMessages::Once);
            } else {
                type = FDM.GetKeyValue(QStringLiteral("AQX_SampleType"), QStringLiteral("SampleType"),
                                       QStringLiteral("KeyNr"), value);
                if (type.isEmpty())
                    FMsg.Hint(Format(QStringLiteral("Für den Schlüssel der Probenahmeart \"%s\" wurde keine "
                                                    "Probenahmeart in Aquenta gefunden"),
                                     {value}),
                              TImportMessages::Once);
            }
            if (!type.isEmpty())
                SetField(QStringLiteral("ProbenArt"), type, 20, lineNumber);
            break;
        }
        case 19: {
            // Devices are looked up by KeyNr under either setting; unlike laboratories and sample
            // types they do not go through the workbook.
            const QString device = FDM.GetKeyValue(QStringLiteral("AQX_Geraete"), QStringLiteral("ProbennahmeGeraet"),
                                                   QStringLiteral("KeyNr"), value);
            if (device.isEmpty())
                FMsg.Hint(Format(QStringLiteral("Für den Geräteschlüssel \"%s\" wurde kein Probennahmegerät in "
                                                "Aquenta gefunden"),
                                 {value}),
                          TImportMessages::Once);
            else
                SetField(QStringLiteral("FoerderGeraet"), device, 50, lineNumber);
            break;
        }
        case 21:
            SampleLevel(value, lineNumber);
            break;
        case 27:
            // Only the first four characters of the value are taken over.
            SetField(QStringLiteral("FoerderDauer"), value.left(4), 20, lineNumber);
            break;
        case 28: {
            // The unit always fits: the number is cut when the column is too narrow.
            const QString unit = QStringLiteral(" l/s");
            QString rate = NormalizeDecimalText(value);
            constexpr int width = 30;
            // Cutting here and not in SetField keeps the unit whole. The unit takes 4 of the 30
            // characters, so 26 remain for the number: a number of 28 characters loses its last 2,
            // and " l/s" follows.
            if (rate.size() + unit.size() > width) {
                FMsg.Hint(Format(QStringLiteral("Zeile %d: Der Text \"%s\" ist für das Feld %s zu lang und wurde auf "
                                                "%d Zeichen gekürzt"),
                                 {lineNumber, rate + unit, QStringLiteral("FoerderRate"), width}));
                rate = rate.left(width - unit.size());
            }
            SetField(QStringLiteral("FoerderRate"), rate + unit, width, lineNumber);
            break;
        }
        case 52:
            // Several records with this code may follow each other in one sampling; they become
            // the lines of a single remark.
            AppendRemark(value);
            break;
        default:
            break;
        }
    }

    void DrinkingWaterField(const QString& code, const QString& value, int lineNumber)
    {
        bool isNumber = false;
        // As for groundwater, a code that is no number becomes 0 and is ignored. The codes 100001
        // to 100003 normally arrive from ValueRecord, which passes them on as sample fields.
        switch (code.toInt(&isNumber)) {
        case 104:
            // The file text is limited to 20 characters before the column width of 40 is checked,
            // so a longer name is shortened without a hint.
            SetField(QStringLiteral("ProbenNehmer"), value.left(20), 40, lineNumber);
            break;
        case 105:
            SetField(QStringLiteral("ProbenNr"), value.left(20), 30, lineNumber);
            break;
        case 150: {
            const QString lab = LabName(value);
            if (!lab.isEmpty())
                SetField(QStringLiteral("Labor"), lab, 50, lineNumber);
            break;
        }
        case 153:
            AppendRemark(value);
            break;
        case 100001:
            SetField(QStringLiteral("Geruch"), DeviationText(value), 20, lineNumber);
            break;
        case 100002:
            SetField(QStringLiteral("Truebung"), DeviationText(value), 20, lineNumber);
            break;
        case 100003:
            SetField(QStringLiteral("Taste"), DeviationText(value), 20, lineNumber);
            break;
        default:
            break;
        }
    }

    // The water level a groundwater sample record carries (code 21).
    void SampleLevel(const QString& value, int lineNumber)
    {
        TLevelRow row;
        // Well and date come from the surrounding sample record. SampleRecord has checked both and
        // holds a valid sampling before it passes on a field, so they belong together here.
        row.WellID = FWellID;
        row.Date = FDate;
        QString problem;
        // A text that is no number is reported with its line, and no level is written; the sample
        // and its other fields are not affected.
        if (!ImportStrToFloat(value, row.Level, &problem)) {
            FMsg.Add(lineError(lineNumber, problem));
            return;
        }
        QString error;
        switch (WriteLevelOnce(FDM, row, &error)) {
        case TWriteOutcome::Written:
            ++FResult.Levels;
            noteLevel();
            break;
        case TWriteOutcome::Exists:
            ++FResult.ExistingLevels;
            // Kept apart from the analysis lines, because Walk closes with one hint for existing
            // analyses and another for existing levels.
            FExistingLevelLines << lineNumber;
            noteLevel();
            break;
        case TWriteOutcome::Failed:
            FMsg.Add(lineError(lineNumber,
                               Format(QStringLiteral("Der Wasserstand konnte nicht gespeichert werden: %s"), {error})));
            break;
        }
    }

    // --- value records ---
    struct TParamHit {
        int ID = 0;
        // The parameter's standard method: used directly without a workbook, and handed to the
        // resolver along with the file's method key otherwise.
        int StdMethodID = 0;
        QString Name; // ParameterName
    };

    bool LocateParam(const QString& column, const QString& key, TLocateOptions options, TParamHit& hit)
    {
        // The search moves the cursor of the shared parameter query. The needed fields are copied
        // into hit at once, so a later search cannot change them. On a miss hit stays as it was.
        if (!FDM._qryParams->Locate(column, key, options))
            return false;
        hit.ID = FDM._qryParams->FieldByName(QStringLiteral("ID"))->AsInteger();
        hit.StdMethodID = FDM._qryParams->FieldByName(QStringLiteral("StdMethod_ID"))->AsInteger();
        hit.Name = FDM._qryParams->FieldByName(QStringLiteral("ParameterName"))->AsString();
        return true;
    }

    // The parameter of the code; temperature is the text used in the lookup
    // on return. False after the message of a miss.
    bool FindParameter(const QString& code, QString& temperature, TParamHit& hit)
    {
        // The workbook way takes two steps, from file code to name and from name to parameter, and
        // each miss has its own message. The temperature plays no part here and is returned
        // unchanged.
        if (ParamsByWorkbook()) {
            const QString name = FRelations.InternalParamName(code);
            if (name.isEmpty()) {
                FMsg.Error(Format(QStringLiteral("Für den Parameter mit dem Labdüs-Schlüssel \"%s\" wurde in der "
                                                 "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                                  {code}),
                           TImportMessages::Once);
                return false;
            }
            if (!LocateParam(QStringLiteral("ParameterKuerzel"), name, {}, hit)) {
                if (Groundwater())
                    FMsg.Error(Format(QStringLiteral("Für den Labdüs-Parameterschlüssel \"%s\" wurde kein zugehöriger "
                                                     "Parameter in Aquenta gefunden"),
                                      {code}),
                               TImportMessages::Once);
                else
                    FMsg.Error(Format(QStringLiteral("Für den Labdüs-Parameterschlüssel \"%s\" wurde kein zugehöriger "
                                                     "Parameter \"%s\" in Aquenta gefunden"),
                                      {code, name}),
                               TImportMessages::Once);
                return false;
            }
            return true;
        }
        static const char* const columns[] = {"ParameterKuerzel", "KeyNr", "KeyNr2"};
        // Run has limited ParamKind, and the workbook kind has returned above, so the index lies
        // within the three columns. A new kind of key needs an entry here as well.
        const QString column = QLatin1String(columns[FSettings.ParamKind]);
        const QString fullTemperature = temperature;
        bool found = false;
        if (!temperature.isEmpty()) {
            // The search goes from exact to general. With a comma as decimal separator, code 12 at
            // "20,5" tries "12;20,5", then "12;20", then plain "12". The shortened temperature
            // stays in the caller's variable, while fullTemperature keeps the file's text for the
            // message.
            found = LocateParam(column, code + u';' + temperature, {}, hit);
            if (!found) {
                const int sep = temperature.indexOf(LocaleDecimalSeparator());
                if (sep >= 0)
                    temperature = temperature.left(sep);
                found = LocateParam(column, code + u';' + temperature, {}, hit);
            }
        }
        if (!found)
            found = LocateParam(column, code, {}, hit);
        if (!found && FSettings.OtherTemperatures)
            found = LocateParam(column, code + u';', loPartialKey, hit);
        if (found)
            return true;
        if (!fullTemperature.isEmpty())
            FMsg.Error(Format(QStringLiteral("Für den Labdüs-Parameterschlüssel \"%s\" mit der Beitemperatur \"%s\" "
                                             "wurde kein zugehöriger Parameter in der Datenbank gefunden"),
                              {code, fullTemperature}),
                       TImportMessages::Once);
        else
            FMsg.Error(Format(QStringLiteral("Für den Labdüs-Parameterschlüssel \"%s\" wurde kein zugehöriger Parameter "
                                             "in der Datenbank gefunden"),
                              {code}),
                       TImportMessages::Once);
        return false;
    }

    // The unit of the catalog for a file key; false after the message of a miss.
    bool FindUnit(const QString& key, QString& unit)
    {
        if (ParamsByWorkbook()) {
            // With the workbook an empty key stands for the unit "-", which has to exist in the
            // catalog like any other. Without the workbook an empty key is looked up as it is.
            unit = key.isEmpty() ? QStringLiteral("-") : FRelations.InternalUnitName(key);
            if (unit.isEmpty()) {
                FMsg.Error(Format(QStringLiteral("Für die Einheit mit der Labdüs-Bezeichnung \"%s\" wurde in der "
                                                 "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                                  {key}),
                           TImportMessages::Once);
                return false;
            }
        } else {
            unit = FDM.GetKeyValue(QStringLiteral("AQX_Einheit"), QStringLiteral("Einheit"), QStringLiteral("KeyNr"),
                                   key);
            if (unit.isEmpty()) {
                FMsg.Error(Format(QStringLiteral("Für den Labdüs-Einheitenschlüssel \"%s\" wurde keine zugehörige "
                                                 "Einheit in der Datenbank gefunden"),
                                  {key}),
                           TImportMessages::Once);
                return false;
            }
        }
        // Both ways end in the unit catalog, so a unit the project lacks is refused whichever way
        // it was found. Case is ignored: "MG/L" finds "mg/l", and the catalog's form is then
        // returned for storing.
        if (!FDM._qryEinheiten->Locate(QStringLiteral("Einheit"), unit, loCaseInsensitive)) {
            FMsg.Error(Format(QStringLiteral("Die Einheit \"%s\" (Labdüs-Einheit \"%s\") wurde in Aquenta nicht "
                                             "gefunden"),
                              {unit, key}),
                       TImportMessages::Once);
            return false;
        }
        // The catalog's spelling.
        unit = FDM._qryEinheiten->FieldByName(QStringLiteral("Einheit"))->AsString();
        return true;
    }

    void ValueRecord(const TLabduesLine& line)
    {
        // No usable sampling means no place for the value. FEventID is 0 before the first sample
        // record and after one that was rejected.
        if (FEventID <= 0) {
            // Without a sample record before it the value belongs to no
            // sampling; a sample that could not be imported was reported.
            if (!FSampleSeen)
                FMsg.Add(lineError(line.LineNumber, QStringLiteral("Messwert ohne vorangehenden Probendatensatz, "
                                                                   "nicht importiert")));
            return;
        }
        // The code passes through a number and back, which removes leading zeros: "0105" is looked
        // up as "105". A field that is no number raises an exception, which Walk reports with the
        // line.
        const int code = StrToInt(line.Field(6));
        const QString codeText = IntToStr(code);
        // These codes are sample properties with a text and not measurements, so they go to the
        // sample's columns through GroundwaterField. Their text stands in field 17, unlike in a
        // sample record, where it is field 8.
        if (Groundwater() && (code == 5 || code == 7 || code == 9 || code == 12)) {
            SampleField(codeText, line.Field(17), line.LineNumber);
            return;
        }
        // The drinking water counterpart: three findings arrive as value records but are stored as
        // sample fields, with the value from field 8.
        if (!Groundwater() && code >= 100001 && code <= 100003) {
            SampleField(codeText, line.Field(8), line.LineNumber);
            return;
        }

        QString temperature = NormalizeDecimalText(line.Field(16));
        TParamHit param;
        if (!FindParameter(codeText, temperature, param))
            return;
        if (LoggerSettings)
            LoggerSettings->AddParamID(param.ID);
        // Written with the temperature as FindParameter left it: "20,5" becomes "20" if only the
        // shortened key or a more general one matched. The line joins the sampling's remark and is
        // saved with it.
        if (!Groundwater() && !temperature.isEmpty())
            AppendRemark(Format(QStringLiteral("Beitemperatur von %s: %s"), {param.Name, temperature}));

        // Method keys mean something only through the workbook.
        const int methodID = ParamsByWorkbook() ? FResolver.Method(line.Field(13), param.StdMethodID, FMsg)
                                                : param.StdMethodID;
        QString unit;
        // FindUnit has given the message for a miss. A value is not stored without a known unit,
        // since the number alone would not say what was measured.
        if (!FindUnit(line.Field(7), unit))
            return;

        const QString flag = line.Field(9);
        const QString valueText = NormalizeDecimalText(line.Field(8));
        double value = 0;
        // With flag "2" or "22" the number may be missing; value then keeps its 0 and the special
        // mark carries the meaning. With any other flag an empty field is reported and skipped.
        if (valueText.isEmpty()) {
            // Only a special value stands without a number.
            if (flag != QLatin1String("2") && flag != QLatin1String("22")) {
                FMsg.Add(lineError(line.LineNumber, QStringLiteral("Kein Messwert angegeben, der Wert wurde nicht "
                                                                   "importiert")));
                return;
            }
        } else {
            QString problem;
            if (!LocaleStrToFloat(valueText, value, &problem)) {
                FMsg.Add(lineError(line.LineNumber, problem));
                return;
            }
        }
        // Translates the file's flag into the stored mark: "2" becomes "1", "22" becomes "3", all
        // others stay "0". Flag "3" changes the number instead: 0.05 and -0.05 are both stored as
        // -0.05.
        QString special = QStringLiteral("0");
        if (flag == QLatin1String("2")) {
            special = QStringLiteral("1");
        } else if (flag == QLatin1String("3")) {
            // Below the detection limit: stored as the negative of the limit,
            // also when the file already gives it negative.
            value = -std::fabs(value);
        } else if (flag == QLatin1String("22")) {
            special = QStringLiteral("3");
        }

        // Only sampling and parameter are compared, not the number. A value that differs from the
        // stored one is left out too, and its line goes into the closing hint, so importing a file
        // again does not overwrite results.
        if (FDM.CheckAnalysis(FEventID, param.ID)) {
            ++FResult.ExistingAnalyses;
            FExistingAnalysisLines << line.LineNumber;
            return;
        }
        if (FDM.InsertAnalysis(FEventID, param.ID, value, unit, special, methodID))
            ++FResult.Analyses;
        else
            FMsg.Add(lineError(line.LineNumber, Format(QStringLiteral("Der Wert von %s konnte nicht geschrieben werden"),
                                                       {param.Name})));
        // Lets the window repaint during a long file. Records that returned earlier do not get
        // here.
        FRun.Progress().processMessages();
    }

    TLabduesAnalysisFile FFormat;
    const TLabduesImportSettings& FSettings;
    TImportRun& FRun;
    TDM& FDM;
    TSampleImportExport& FRelations;
    TImportMessages& FMsg;
    TImportResolver& FResolver;
    TLabduesImportResult& FResult;

    // Key and date text of the current group, compared as raw text: the same day written in two
    // ways starts a new group.
    QString FLastWellKey;
    QString FLastDateText;
    TDateTime FDate = 0;
    // Well and sampling of the current group; 0 means none, and value records are skipped while
    // FEventID is not positive.
    int FWellID = 0;
    int FEventID = 0;
    bool FEventReported = false;
    bool FSampleSeen = false;
    // The remark of the current sampling, gathered from several records and written by SaveRemark.
    QString FRemark;
    // The lines of records left out because the database held them already.
    QList<int> FExistingAnalysisLines;
    QList<int> FExistingLevelLines;
};

} // namespace

QString TLabduesImport::StatusText(TLabduesImportResult::Status state)
{
    // Gives the text for a run that did not start. RelationsFailed and Done yield an empty string,
    // so a caller has to be ready for a state without a text.
    switch (state) {
    case TLabduesImportResult::NoFile:
        return QStringLiteral("Keine Importdatei ausgewählt");
    case TLabduesImportResult::NoDataType:
        return QStringLiteral("Kein Datentyp angegeben");
    case TLabduesImportResult::NoWellKind:
        return QStringLiteral("Keine Angabe, welche Messstellenbezeichnung die Labdüs-Messstellenbezeichnung ist");
    case TLabduesImportResult::NoParamKind:
        return QStringLiteral("Keine Angabe, welcher Parameterschlüssel der Labdüs-Parameterschlüssel ist");
    case TLabduesImportResult::NoRelationFile:
        return QStringLiteral("Keine Zuordnungsdatei gewählt");
    case TLabduesImportResult::Busy:
        return QStringLiteral("Es läuft bereits ein Import");
    case TLabduesImportResult::RelationsFailed:
    case TLabduesImportResult::Done:
        break;
    }
    return QString();
}

QString TLabduesImport::LevelsDoneText(int levels)
{
    return Format(QStringLiteral("Es wurden %d Wasserstände importiert"), {levels});
}

QString TLabduesImport::AnalysesDoneText(int samples, int analyses)
{
    return Format(QStringLiteral("Es wurden %d Proben und %d Analysen importiert"), {samples, analyses});
}

// Does one complete import. The settings are checked first, then the lock is taken, the workbook
// loaded, the file read and the import record started; each step can end the run early with its
// state in the result. Only after that are records written. The order keeps a refused or
// unreadable import from leaving traces in the database.
TLabduesImportResult TLabduesImport::Run(const TLabduesImportSettings& settings, TDM& dm,
                                         TSampleImportExport& relations, TImportMessages& messages,
                                         IProgress& progress)
{
    TLabduesImportResult result;
    // Comes before the checks, so messages of an earlier run are gone even when this one stops at
    // once.
    messages.Clear();
    // Every choice is checked before anything is written.
    if (settings.FileName.isEmpty())
        return result;
    // The test relies on the order of the data types, with levels lowest and drinking water
    // highest; a new type outside this range would be refused.
    if (settings.DataType < lidtLevels || settings.DataType > lidtDrinkingWater) {
        result.State = TLabduesImportResult::NoDataType;
        return result;
    }
    if (settings.WellKind < 0 || settings.WellKind > LabduesKeyByWorkbook) {
        result.State = TLabduesImportResult::NoWellKind;
        return result;
    }
    // A level file has no parameters, so the parameter kind is not checked for it and may be left
    // unset.
    if (settings.DataType != lidtLevels && (settings.ParamKind < 0 || settings.ParamKind > LabduesKeyByWorkbook)) {
        result.State = TLabduesImportResult::NoParamKind;
        return result;
    }
    if (settings.NeedsWorkbook() && settings.RelationFile.isEmpty()) {
        result.State = TLabduesImportResult::NoRelationFile;
        return result;
    }
    TImportRun run(dm, relations, messages, progress);
    // Only one import may run at a time; without the lock the run ends before workbook and file
    // are touched.
    if (!run.Acquired()) {
        result.State = TLabduesImportResult::Busy;
        return result;
    }
    // With LoadWorkbook off, the assignments already held by relations are used. WorkbookLoaded
    // tells the caller that this run has loaded them from the file.
    if (settings.NeedsWorkbook() && settings.LoadWorkbook) {
        if (!run.LoadRelations(settings.RelationFile, true)) {
            result.State = TLabduesImportResult::RelationsFailed;
            return result;
        }
        result.WorkbookLoaded = true;
    }
    // Read before the import record is written: a file that cannot be read
    // (EInOutError, shown by the dialog's guard) leaves no empty record.
    const TImportFile file(settings.FileName, messages);
    // The lists are emptied before the first well is noted, so they name only what this run has
    // touched.
    if (LoggerSettings)
        LoggerSettings->ClearLists();
    if (!StartWriting(run, {settings.FileName, Caption(), ImportedBy(), 1}, result))
        return result;
    // The wells' dates and the derived values after the run are written
    // under the run's lock as well.
    result.Lock = run.KeepLock();
    TImportResolver resolver(dm, relations);
    progress.setPosition(0);
    if (settings.DataType == lidtLevels) {
        // All levels are parsed before the first is written, so the bar counts levels here. In the
        // analysis branch it counts the lines of the file, because Walk splits them one at a time.
        const QList<TLabduesLevel> levels = TLabduesReader::ReadLevels(file);
        run.FileRead(file, !levels.isEmpty());
        progress.setMaximum(int(levels.size()));
        importLevels(levels, settings, run, resolver, result);
        progress.setPosition(0);
        result.NoRecords = run.NoRecords();
        return result;
    }
    progress.setMaximum(file.Count());
    // The levels have returned above, and the range check leaves two types, so whatever is not
    // groundwater is drinking water here.
    TAnalysisImport analyses(settings.DataType == lidtGroundwater ? TLabduesAnalysisFile::Groundwater
                                                                  : TLabduesAnalysisFile::DrinkingWater,
                             settings, run, resolver, result);
    analyses.Walk(file);
    progress.setPosition(0);
    // Read after Walk, because FileRead, which tells the run whether records were seen, is called
    // in there.
    result.NoRecords = run.NoRecords();
    return result;
}
