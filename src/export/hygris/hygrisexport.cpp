/*
 * Turns the levels of the selected wells into fixed-width text records and saves them as one file.
 * Run checks the settings, puts its own command into the shared level query, loads the relation
 * workbook if the keys come from there, and lets BuildLines walk the wells and fill a writer. The
 * file is saved only after the level query has its old command back and no error was recorded.
 * Trouble with a single key or level goes to the message list and the walk continues, while an
 * exception ends the run with an error text.
 */
#include "export/hygris/hygrisexport.h"

#include "db/betteradodataset.h"
#include "export/common/exportdaterange.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/levelvalues.h"
#include "export/common/textexportwriter.h"
#include "export/common/welleventrows.h"
#include "lib/integerlist.h"
#include "lib/textutils.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <QList>
#include <utility>

namespace {

const int LevelWidth = 7;

// Gives the level query its command text back with its parameter types
// (well ID, then the two ends of the range), also when the run throws.
class TLevelQueryRestorer {
public:
    // Copies the command text on construction, so the object has to exist before the run sets its
    // own command.
    explicit TLevelQueryRestorer(TBetterADODataSet* query) : FQuery(query), FText(query->CommandText()) {}
    ~TLevelQueryRestorer()
    {
        // An exception leaving a destructor ends the program, so a failed restore is swallowed and
        // the result of the run stands.
        try {
            FQuery->Close();
            FQuery->SetCommandText(FText);
            const TFieldType types[] = {ftInteger, ftDateTime, ftDateTime};
            // The parameter count is tested as well, so a command with fewer than three parameters
            // does not run past its list.
            for (int i = 0; i < FQuery->Parameters().Count() && i < 3; ++i)
                FQuery->Parameters().Items(i)->DataType = types[i];
        } catch (...) {
        }
    }
    // A copy would restore the same query a second time.
    TLevelQueryRestorer(const TLevelQueryRestorer&) = delete;
    TLevelQueryRestorer& operator=(const TLevelQueryRestorer&) = delete;

private:
    TBetterADODataSet* FQuery;
    QString FText;
};

} // namespace

THygrisExport::THygrisExport(TBetterADODataSet* levelQuery, TBetterADODataSet* attribQuery,
                             TSampleImportExport* relations, const QString& dbFormat)
    : FLevel(levelQuery)
    , FAttrib(attribQuery)
    , FRelations(relations)
    , FDBFormat(dbFormat)
{
}

QString THygrisExport::NoRelationFileText()
{
    return QStringLiteral("Keine Zuordnungs-Datei definiert");
}

QString THygrisExport::NoOutputFileText()
{
    return LevelExportNoOutputFileText();
}

QString THygrisExport::WrongRangeText()
{
    return LevelExportWrongRangeText();
}

QString THygrisExport::SuccessText()
{
    return LevelExportSuccessText();
}

QString THygrisExport::FailureText()
{
    return LevelExportFailureText();
}

QString THygrisExport::ReadingRelationText()
{
    return QStringLiteral("Lese Zuordnungsdatei");
}

QString THygrisExport::NoKeyText(const QString& kennNr)
{
    return QStringLiteral("Für die Messstelle \"%1\" wurde kein Hygris-Schlüssel gefunden").arg(kennNr);
}

QString THygrisExport::DatabaseErrorText(const QString& message)
{
    return LevelExportDatabaseErrorText(message);
}

QString THygrisExport::CheckSettings(const THygrisExportSettings& settings)
{
    // The workbook is checked first, so its message is the one shown when the output file is
    // missing too.
    if (settings.UsesRelation() && settings.RelationFile.trimmed().isEmpty())
        return NoRelationFileText();
    return CheckLevelExportFileAndRange(settings.OutputFile, settings.Start, settings.End);
}

QString THygrisExport::LevelCommandText(TDateTime start, TDateTime end) const
{
    // One arg call with both texts fills the places in a single pass, so a percent sign inside the
    // date condition is not taken for a placeholder.
    TExportDateRange range;
    range.Start = start;
    range.End = end;
    // A level without quality mark is an ordinary level: only "-" is left out.
    return QStringLiteral("SELECT * FROM AQX_WSTAND WHERE MesstellenID=:MID AND %1 AND (Quality IS NULL OR Quality "
                          "<> %2) AND Wasserstand IS NOT NULL ORDER BY DatumZeit")
        .arg(range.SqlCondition(QStringLiteral("DatumZeit"), TDateRangeBound::WholeEndDay, FDBFormat),
             QuotedStr(QStringLiteral("-")));
}

bool THygrisExport::LevelText(double metres, QString& text)
{
    // Seven places hold 9999999 at most, but only -999999 downwards, because the minus sign takes
    // one. 1234 cm becomes three blanks and "1234". On failure the text is left as it was.
    int64_t cm = 0;
    if (!LevelCentimetres(metres, cm) || cm > 9999999 || cm < -999999)
        return false;
    text = QStringLiteral("%1").arg(qlonglong(cm), LevelWidth, 10, QLatin1Char(' '));
    return true;
}

QString THygrisExport::AttributeOf(const QStringList& keyNrs)
{
    // The first matching key wins and the rest are ignored: "2", "41", "5" give "411". The test
    // for an empty key has to come before its first character is read.
    for (const QString& k : keyNrs) {
        const QString t = k.trimmed();
        if (!t.isEmpty() && QStringLiteral("1345").contains(t.at(0)))
            return t + u'1';
    }
    return QStringLiteral(" ");
}

QString THygrisExport::BuildRecord(const QString& key, TDateTime date, const QString& levelText,
                                   const QString& attribute)
{
    // Key "4711", 5 March 2020, 1234 cm and a blank attribute give "000004711", "05032020", "
    // 1234" and " ", which is 25 characters; nine blanks fill up to 34 before the "*". The first
    // three fields take 24 places, so ten remain for the attribute.
    const QString record = PadLeftText(key, u'0', KeyWidth) + FormatCompactDate(date) + levelText + attribute;
    return PadRightText(record, u' ', RecordWidth) + u'*';
}

bool THygrisExport::LoadRelations(const THygrisExportSettings& settings, QString& loadedRelationFile, QString& error)
{
    const QString file = settings.RelationFile.trimmed();
    // The engine keeps the tables of the workbook it read last while that file
    // is unchanged; another choice, or a changed file, is read again.
    loadedRelationFile.clear();
    // The loaded name is already empty here, so each failure below leaves it empty for the caller.
    if (!FRelations) {
        error = FailureText();
        return false;
    }
    FRelations->SetLoadDefaults(false);
    bool ok = false;
    // Caught here so that an unreadable workbook is reported with its own message; Run would
    // present it as a database error. If the load merely answers false, the error stays empty and
    // Run uses the general failure text.
    try {
        ok = FRelations->LoadRelationFile(file);
    } catch (const Exception& e) {
        error = e.Message();
        return false;
    }
    if (ok)
        loadedRelationFile = file;
    return ok;
}

void THygrisExport::BuildLines(const THygrisExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                               TTextExportWriter& writer, TExportMessages* messages, IProgress& progress)
{
    const bool relation = settings.UsesRelation();
    // An empty column name falls back to the default column.
    const QString field = settings.IdentFieldName.isEmpty() ? QStringLiteral("KennNr") : settings.IdentFieldName;
    writer.SetNotes(messages);
    progress.setMaximum(wellIDs.Count());
    progress.setPosition(0);
    // The attributes of all the well's levels, one query per well.
    TExportDateRange range;
    range.Start = settings.Start;
    range.End = settings.End;
    // FAttrib only lends its connection here; the rows come from a separate dataset made for this
    // run, and the level query's connection serves when FAttrib has none.
    const auto attributeQuery =
        MakeExportDataSet(FAttrib && FAttrib->Connection() ? FAttrib->Connection() : FLevel->Connection(),
                          "qryWellLevelAttributes");
    // The rows are tied to their level by LA_Date_ID, which is matched with the ID of the level
    // further down.
    TWellEventRows attributes(attributeQuery.get(), QStringLiteral("LA_Date_ID"));
    attributes.SetCommand(WellLevelAttributesCommandText(range, FDBFormat));
    // A return inside this function leaves only the current well; the walk goes on with the next
    // one.
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        // Set before any check, so the bar also advances for wells that are skipped.
        progress.setPosition(well.Index + 1);
        const QString kennNr = well.Text(QStringLiteral("KennNr"));
        writer.SetWell(kennNr);
        const QString storedKey = relation ? FRelations->GetExternalWellName(kennNr, well.Text(QStringLiteral("KennNr2")),
                                                                             well.Text(QStringLiteral("Bezeichnung")))
                                           : well.Text(field).trimmed();
        // A well the file does not hold is named as stored.
        if (storedKey.isEmpty()) {
            if (messages)
                messages->AddOnce(NoKeyText(MessageName(kennNr)));
            return;
        }
        // The key is refused rather than cut, since a shortened key could name another well.
        if (storedKey.size() > KeyWidth) {
            if (messages)
                messages->AddOnce(QStringLiteral("Der Hygris-Schlüssel \"%1\" der Messstelle \"%2\" ist länger als %3 "
                                                 "Zeichen; ihre Wasserstände wurden nicht exportiert")
                                      .arg(MessageName(storedKey), MessageName(kennNr), QString::number(KeyWidth)));
            return;
        }
        // A line break or tab in the key would split the fixed-width record.
        const QString key = writer.Field(storedKey);
        // Both queries are opened for the same well before the loop, and the fields are looked up
        // only once the level query is open.
        OpenExportFor(FLevel, "MID", well.ID);
        attributes.Open(well.ID);
        TField* id = FLevel->FieldByName(QStringLiteral("ID"));
        TField* when = FLevel->FieldByName(QStringLiteral("DatumZeit"));
        TField* value = FLevel->FieldByName(QStringLiteral("Wasserstand"));
        // Levels too large for their field, named once it is known whether
        // the file holds the well.
        QList<std::pair<double, TDateTime>> tooLarge;
        // Remembering the count before the loop lets the writer tell afterwards whether this well
        // added lines.
        const int linesBefore = writer.Count();
        for (FLevel->First(); !FLevel->Eof(); FLevel->Next()) {
            const TDateTime date = when->AsDateTime();
            QString levelText;
            if (!LevelText(value->AsFloat(), levelText)) {
                tooLarge.append({value->AsFloat(), date});
                // Only this level is left out; the well's other levels are still written.
                continue;
            }
            writer.Add(BuildRecord(key, date, levelText, AttributeOf(LevelAttributeKeys(attributes, id->AsInteger()))));
        }
        attributes.Close();
        FLevel->Close();
        // Both queries are closed by now, so leaving early without a message list skips nothing
        // but the reports.
        if (!messages)
            return;
        const QString wellName = writer.WellSince(linesBefore, kennNr);
        for (const auto& [metres, date] : tooLarge)
            messages->Add(QStringLiteral("Der Wasserstand %1 der Messstelle \"%2\" vom %3 passt nicht in das Feld "
                                         "von 7 Zeichen und wurde nicht exportiert")
                              .arg(FloatToStr(metres), wellName, FormatExportDate(date)));
    });
}

THygrisExportResult THygrisExport::Run(const THygrisExportSettings& settings, const TIntegerList& wellIDs,
                                       TDataSet* wells, TExportMessages* messages, IProgress& progress,
                                       QString& loadedRelationFile)
{
    THygrisExportResult result;
    result.ErrorText = CheckSettings(settings);
    if (!result.ErrorText.isEmpty()) {
        result.Refused = true;
        return result;
    }

    TTextExportWriter writer;
    {
        // The braces limit the lifetime of the restorer: the level query is put back before the
        // file is saved, and also when a failed workbook load returns from inside the block.
        TLevelQueryRestorer restorer(FLevel);
        try {
            // Stands inside the try block so that a command the query rejects ends up in the
            // result too.
            SetExportCommand(FLevel, LevelCommandText(settings.Start, settings.End), "MID");
            if (settings.UsesRelation()) {
                progress.setText(ReadingRelationText());
                QString error;
                const bool loaded = LoadRelations(settings, loadedRelationFile, error);
                // Cleared before the outcome is tested, so the reading text does not stay on the
                // bar after a failure.
                progress.setText(QString());
                if (!loaded) {
                    result.ErrorText = error.isEmpty() ? FailureText() : error;
                    return result;
                }
            }
            BuildLines(settings, wellIDs, wells, writer, messages, progress);
        } catch (const Exception& e) {
            result.ErrorText = DatabaseErrorText(e.Message());
        } catch (const std::exception& e) {
            result.ErrorText = DatabaseErrorText(QString::fromUtf8(e.what()));
        }
        // Reached after an exception as well, because both handlers only record the text.
        progress.setPosition(0);
        CloseQuietly({FAttrib});
    }
    // Records collected before an error are discarded, so no partly filled export is saved.
    if (!result.ErrorText.isEmpty())
        return result;
    // Happens when no well had a key and a usable level; an existing output file is not touched by
    // this run then.
    if (writer.Count() == 0) {
        result.Nothing = true;
        result.ErrorText = LevelExportNothingText();
        return result;
    }

    // Success is set only after saving, so a failed save returns with its error text and a line
    // count of 0.
    if (!SaveExportLines(writer, settings.OutputFile.trimmed(), result.ErrorText))
        return result;
    result.Success = true;
    result.LineCount = writer.Count();
    return result;
}
