/*
 * Carries laboratory records into the project database as events and analyses. Run settles the
 * file name, the import lock and the relations, reads the file, writes the import record and then
 * hands the records to Apply. Apply walks them inside one record batch; applyRecord finds well and
 * event, and applyGroup writes a value group under that event. The TImportRun object is shared
 * throughout and carries messages, counters, import ID and data module. The resolver must be
 * prepared before the walk starts.
 */
#include "import/lufa/lufaimport.h"

#include "app/datamodule.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importresolver.h"
#include "import/common/importrun.h"
#include "import/lufa/lufareader.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

namespace {

// Shared by the well, parameter and unit lookups, so a missing key reads the same for all three.
QString notInRelation(const QString& key)
{
    return Format(QStringLiteral("Der Eintrag \"%s\" wurde in der Zuordnungstabelle nicht gefunden"), {key});
}

// One value group of a record whose event is known.
void applyGroup(const TLufaRecord& record, const TLufaValueGroup& group, int eventID, TImportRun& run,
                TImportResolver& resolver)
{
    TImportMessages& msg = run.Messages();

    // Parameter and unit are settled before the value is parsed. A miss drops this group alone:
    // the return leads back to the loop in applyRecord, which goes on with the next group.
    const TParamResolution param = resolver.Parameter(group.ParamKey);
    if (param.State == TParamResolution::NotInRelation) {
        msg.AddOnce(notInRelation(group.ParamKey));
        return;
    }
    if (param.State == TParamResolution::NotInDatabase) {
        msg.AddOnce(param.Name + QStringLiteral(":") + QStringLiteral(" existiert nicht"));
        return;
    }

    // A group without unit is looked up as "-", so the relation has to know "-" for such a group
    // to be written; a miss is reported under "-" as well.
    const QString unitKey = group.UnitKey.isEmpty() ? QStringLiteral("-") : group.UnitKey;
    const TUnitResolution unit = resolver.Unit(unitKey);
    if (unit.State == TUnitResolution::NotInRelation) {
        msg.AddOnce(notInRelation(unitKey));
        return;
    }
    if (unit.State == TUnitResolution::NotInDatabase) {
        msg.AddOnce(unit.Unit + QStringLiteral(":") + QStringLiteral(" existiert nicht"));
        return;
    }

    const QString cleaned = CleanValueText(group.ValueText);
    // The marker as written in the workbook is tried when the cleaned text
    // is none: the cleaning turns "n.n." into "n,n." and "<NG" into "-NG".
    const int special = resolver.SpecialValue(cleaned, TLufaReader::MarkerText(group.ValueText));
    double value = 0;
    // Only a value without special code has to be a number. With a code, value stays 0 and the
    // code is passed on beside it, so a marker text never reaches the number parser.
    if (special == 0) {
        QString error;
        if (!LocaleStrToFloat(cleaned, value, &error)) {
            msg.Add(QStringLiteral("Error in line ") + IntToStr(record.LineIndex) + QStringLiteral(": ") + error);
            return;
        }
    }

    if (resolver.WriteAnalysis(eventID, param.ParamID, param.StdMethodID, special, unit.Unit, value))
        ++run.Analyses;
    else
        msg.Error(Format(QStringLiteral("Zeile %d: Der Wert von %s konnte nicht geschrieben werden"),
                         {record.LineIndex, param.Name})
                  + TImportResolver::Reason(resolver.LastWriteError()));
}

void applyRecord(const TLufaRecord& record, const QString& medium, TImportRun& run, TImportResolver& resolver)
{
    TImportMessages& msg = run.Messages();
    // A bad date rejects the whole line, whereas GroupProblem concerns only the cut last group: it
    // is reported and the complete groups are still applied.
    if (!record.DateValid) {
        msg.Error(record.Problem);
        return;
    }
    if (!record.GroupProblem.isEmpty())
        msg.Error(record.GroupProblem);

    // Every state but Found returns before SamplingEvent is called, so a line with an unusable
    // well asks for no event.
    const TWellResolution well = resolver.WellByRelation(record.WellKey);
    switch (well.State) {
    case TWellResolution::NotInRelation:
        msg.Add(notInRelation(record.WellKey));
        return;
    case TWellResolution::NotInDatabase:
        msg.Add(well.Name + QStringLiteral(": ") + QStringLiteral(" existiert nicht"));
        return;
    case TWellResolution::NotUnique:
        msg.Add(well.Name + QStringLiteral(": ") + QStringLiteral("Nicht eindeutig"));
        return;
    case TWellResolution::Found:
        break;
    }

    const TEventResolution event = resolver.SamplingEvent(well.WellID, record.Date, medium, run.ImportID());
    // Without an event ID the values have nothing to hang on, so the line ends here. A failed
    // sample is milder: the event exists and the groups below are still written.
    if (event.EventID == 0) {
        msg.Error(TImportResolver::EventRefused(record.LineIndex, well.Name, record.Date, event.Error,
                                                QStringLiteral("die Zeile wurde nicht importiert")));
        return;
    }
    if (event.SampleFailed)
        msg.Error(TImportResolver::SampleRefused(record.LineIndex, well.Name, record.Date, event.Error));
    ++run.Samples;

    for (const TLufaValueGroup& group : record.Groups)
        applyGroup(record, group, event.EventID, run, resolver);
}

} // namespace

bool TLufaImport::Apply(const QList<TLufaRecord>& records, const QString& medium, TImportRun& run,
                        TImportResolver& resolver)
{
    // The writes go to the database in batches of many statements, each
    // committed at a line boundary. A commit that fails loses the values
    // written after the line last committed; the list names that line.
    TDM& dm = run.DataModule();
    // Starts one line before the first record, so that a failing first commit names a line after
    // which everything is lost: a first record at index 1 gives 0.
    int committedLine = records.isEmpty() ? 0 : records.first().LineIndex - 1;
    int appliedLine = committedLine;
    // Moves committedLine forward only once the database call has returned. On failure it keeps
    // the older line and throws a new error with the wording for lost values.
    const auto commit = [&](bool last) {
        try {
            if (last)
                dm.EndRecordBatch();
            else
                dm.CommitRecordBatch();
        } catch (const std::exception& e) {
            throw EDatabaseError(QStringLiteral("Die Werte nach dieser Zeile konnten nicht gespeichert werden")
                                 + TImportResolver::Reason(StopReason(e)));
        }
        committedLine = appliedLine;
    };
    dm.BeginRecordBatch();
    // A lookup the database refused stops the run, and the list says where,
    // so the user knows which lines are still to import.
    bool walked = WalkRecords(
        run, records, QStringLiteral("Zeilen"),
        [&](const TLufaRecord& record, int& current) {
            if (dm.RecordBatchDue()) {
                current = committedLine;
                commit(false);
            }
            current = record.LineIndex;
            applyRecord(record, medium, run, resolver);
            appliedLine = record.LineIndex;
        },
        [&] { resolver.Finish(); });
    try {
        // Runs after a stopped walk too, so the lines applied since the last commit are still
        // offered to the database. It lies outside WalkRecords and therefore reports its own
        // failure.
        commit(true);
    } catch (const std::exception& e) {
        run.Messages().Error(RunStoppedMessage(committedLine, e));
        walked = false;
    }
    return walked;
}

TLufaImportResult TLufaImport::Run(const TLufaImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                   TImportMessages& messages, IProgress& progress)
{
    TLufaImportResult result;
    if (settings.FileName.isEmpty())
        return result;
    TImportRun run(dm, relations, messages, progress);
    if (!run.Acquired()) {
        result.State = TLufaImportResult::Busy;
        return result;
    }

    relations.SetWellNo(3);
    if (!run.LoadRelations(settings.RelationFile, false)) {
        result.State = TLufaImportResult::RelationsFailed;
        return result;
    }
    TImportResolver resolver(dm, relations);
    resolver.Prepare();
    // Read before the import record is written: a file that cannot be read
    // (EInOutError, shown by the dialog's guard) leaves no empty record.
    const TImportFile file(settings.FileName);
    file.ReportCleanedLines(messages, 0); // lines named by their index, as every Lufa message does
    const QList<TLufaRecord> records = TLufaReader::Read(file);
    run.FileRead(file, !records.isEmpty());
    if (!StartWriting(run, {settings.FileName, Caption(), ImportedBy(), 1}, result))
        return result;
    progress.setMaximum(int(records.size()));
    progress.setPosition(0);
    result.Aborted = !Apply(records, settings.Medium, run, resolver);
    progress.setPosition(0);
    result.Samples = run.Samples;
    result.Analyses = run.Analyses;
    return result;
}
