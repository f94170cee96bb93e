/*
 * Run drives the export: it checks the settings, lets BuildLines gather the records in a text
 * writer, resets the queries in CleanUp and saves the lines last, so a database error leaves no
 * new file behind. BuildLines walks the selected wells and joins each level with its attributes by
 * the level ID. LevelText, AttributeOf and BuildLine keep no state and turn one record into one
 * line. The level query is shared with other users, so a run sets its command at the start and
 * closes it at the end.
 */
#include "export/erftverband/erftverbandexport.h"

#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/exportdaterange.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/levelvalues.h"
#include "export/common/textexportwriter.h"
#include "export/common/welleventrows.h"
#include "lib/integerlist.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"

namespace {

// Characters of the level field, sign included: 999999 and -99999 are the extremes that fit.
const int LevelWidth = 6;

// Columns count from 1 as in the record description, so column 10 is written from index 9. As many
// characters are replaced as the field has, which keeps the line length only while the field ends
// inside the line.
void overlay(QString& line, int column, const QString& field)
{
    line.replace(column - 1, field.size(), field);
}

// The name for messages, independent of the key field chosen for the export. A well without KennNr
// appears as "ID 17", so a note can still be traced to it.
QString wellName(const TExportWell& well)
{
    const QString kennNr = well.Text(QStringLiteral("KennNr"));
    return kennNr.isEmpty() ? QStringLiteral("ID %1").arg(well.ID) : kennNr;
}

} // namespace

// The datasets are borrowed, not owned, and must outlive this object. The level query must not be
// null, because BuildLines and CleanUp use it directly.
TErftverbandExport::TErftverbandExport(TBetterADODataSet* levelQuery, TBetterADODataSet* attribQuery,
                                       const QString& dbFormat)
    : FLevel(levelQuery)
    , FAttrib(attribQuery)
    , FDBFormat(dbFormat)
{
}

QString TErftverbandExport::NoOutputFileText()
{
    return LevelExportNoOutputFileText();
}

QString TErftverbandExport::WrongRangeText()
{
    return LevelExportWrongRangeText();
}

QString TErftverbandExport::SuccessText()
{
    return LevelExportSuccessText();
}

QString TErftverbandExport::FailureText()
{
    return LevelExportFailureText();
}

QString TErftverbandExport::DatabaseErrorText(const QString& message)
{
    return LevelExportDatabaseErrorText(message);
}

QString TErftverbandExport::CheckSettings(const TErftverbandExportSettings& settings)
{
    return CheckLevelExportFileAndRange(settings.OutputFile, settings.Start, settings.End);
}

// The :MID parameter stays in the text, so one command serves every well and only its value
// changes. Both conditions are filled in by one arg call, which does not search the inserted text
// for further markers.
QString TErftverbandExport::LevelCommandText(TDateTime start, TDateTime end) const
{
    TExportDateRange range;
    range.Start = start;
    range.End = end;
    return QStringLiteral("SELECT * FROM AQX_WSTAND WHERE MesstellenID=:MID AND %1 AND %2 ORDER BY DatumZeit")
        .arg(range.SqlCondition(QStringLiteral("DatumZeit"), TDateRangeBound::WholeEndDay, FDBFormat),
             SqlFlagCondition(FDBFormat, QStringLiteral("BezugMP"), QStringLiteral("="), {QStringLiteral("Y")}));
}

// Works on whole centimetres: 125 gives "000125" and -12 gives "-00012". On false the caller's
// text is left as it was.
bool TErftverbandExport::LevelText(double metres, QString& text)
{
    int64_t cm = 0;
    if (!LevelCentimetres(metres, cm))
        return false;
    if (cm >= 0) {
        if (cm > 999999)
            return false;
        text = QStringLiteral("%1").arg(qlonglong(cm), LevelWidth, 10, QLatin1Char('0'));
    } else {
        // The minus takes one of the six characters, so only five digits remain for the amount.
        if (cm < -99999)
            return false;
        // The amount is padded first and the sign added afterwards, which keeps the minus in the
        // first column of the field with the zeros behind it.
        text = u'-' + QStringLiteral("%1").arg(qlonglong(-cm), LevelWidth - 1, 10, QLatin1Char('0'));
    }
    return true;
}

// The keys " ", " B " and "C" give "B". An empty list or blank keys give an empty text, for which
// BuildLine leaves both attribute fields blank.
QString TErftverbandExport::AttributeOf(const QStringList& keyNrs)
{
    for (const QString& k : keyNrs) {
        const QString t = k.trimmed();
        if (!t.isEmpty())
            return t;
    }
    return QString();
}

QString TErftverbandExport::BuildLine(const QString& key, TDateTime date, const QString& levelText,
                                      const QString& attribute)
{
    // The line starts as 40 blanks and the parts are laid over it, so a part that is left out
    // stays blank and cannot shift the others.
    QString line(LineWidth, u' ');
    // Padding puts "W12" into columns 6 to 8. The cut has no effect on keys from BuildLines, which
    // turns longer ones away beforehand.
    overlay(line, 1, key.rightJustified(KeyWidth, u' ').left(KeyWidth));
    overlay(line, 10, FormatCompactDate(date));
    if (!levelText.isEmpty())
        overlay(line, 19, levelText.left(LevelWidth));
    // The two attribute fields exclude each other: "A" goes to column 25 only, while "AB7" leaves
    // that column blank and puts "AB" into columns 38 and 39.
    if (attribute.size() == 1)
        overlay(line, 25, attribute);
    else if (attribute.size() > 1)
        overlay(line, 38, attribute.left(2));
    return line;
}

bool TErftverbandExport::BuildLines(const TErftverbandExportSettings& settings, const TIntegerList& wellIDs,
                                    TDataSet* wells, TTextExportWriter& writer, TExportMessages* messages,
                                    IProgress& progress)
{
    // The messages below name this field too, so the user sees which one was read for the key.
    const QString field = settings.IdentFieldName.isEmpty() ? QStringLiteral("KennNr") : settings.IdentFieldName;
    SetExportCommand(FLevel, LevelCommandText(settings.Start, settings.End), "MID");
    writer.SetNotes(messages);

    progress.setMaximum(wellIDs.Count() - 1);
    progress.setPosition(0);
    // The callback has no way to end the walk, so after an abort this flag makes the remaining
    // calls return at once.
    bool aborted = false;
    // The attributes of all the well's levels, one query per well.
    TExportDateRange range;
    range.Start = settings.Start;
    range.End = settings.End;
    // The attributes are read through a data set made for this run, on the connection of the
    // attribute query or, failing that, of the level query. It is declared before the rows object
    // that uses it and is therefore destroyed after it.
    const auto attributeQuery =
        MakeExportDataSet(FAttrib && FAttrib->Connection() ? FAttrib->Connection() : FLevel->Connection(),
                          "qryWellLevelAttributes");
    TWellEventRows attributes(attributeQuery.get(), QStringLiteral("LA_Date_ID"));
    attributes.SetCommand(WellLevelAttributesCommandText(range, FDBFormat));
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        if (aborted)
            return;
        progress.setPosition(well.Index);
        // Tested before the well's queries are opened, so an abort cannot cut a well off in the
        // middle of its levels.
        if (progress.Aborted()) {
            aborted = true;
            return;
        }
        // Set before the key is tested, because the messages below read the name back through
        // writer.Well().
        writer.SetWell(wellName(well));
        // A line break or tab in the key would split the fixed-width record.
        const QString key = writer.Field(well.Text(field).trimmed());
        // A long key is refused rather than cut, since cutting could make two wells look alike:
        // "123456781" and "123456782" would both become "12345678".
        if (key.isEmpty() || key.size() > KeyWidth) {
            if (messages) {
                messages->Error(key.isEmpty()
                                    ? QStringLiteral("Die Messstelle \"%1\" hat im Feld %2 keinen Schlüssel; ihre "
                                                     "Wasserstände wurden nicht exportiert.")
                                          .arg(writer.Well(), field)
                                    : QStringLiteral("Der Schlüssel \"%1\" der Messstelle \"%2\" ist länger als %3 "
                                                     "Zeichen; ihre Wasserstände wurden nicht exportiert.")
                                          .arg(key, writer.Well(), QString::number(KeyWidth)));
            }
            progress.processMessages();
            return;
        }
        OpenExportFor(FLevel, "MID", well.ID);
        attributes.Open(well.ID);
        // The fields are looked up after each opening and used only while this result is open.
        TField* id = FLevel->FieldByName(QStringLiteral("ID"));
        TField* when = FLevel->FieldByName(QStringLiteral("DatumZeit"));
        TField* value = FLevel->FieldByName(QStringLiteral("Wasserstand"));
        TField* quality = FLevel->FieldByName(QStringLiteral("Quality"));
        for (FLevel->First(); !FLevel->Eof(); FLevel->Next()) {
            const TDateTime date = when->AsDateTime();
            QString levelText;
            // No value and quality "-" both leave the field blank; a missing
            // value is never written as zero.
            if (!value->IsNull() && quality->AsString().trimmed() != QLatin1String("-")) {
                // A level that does not fit loses its whole line, while a level without value
                // still gets a line with a blank field. The walk goes on with the next level in
                // both cases.
                if (!LevelText(value->AsFloat(), levelText)) {
                    if (messages)
                        messages->Error(QStringLiteral("Der Wasserstand %1 der Messstelle \"%2\" vom %3 passt nicht in "
                                                       "das Feld von 6 Zeichen und wurde nicht exportiert.")
                                            .arg(FloatToStr(value->AsFloat()), key, FormatExportDate(date)),
                                        false);
                    continue;
                }
            }
            writer.Add(BuildLine(key, date, levelText, AttributeOf(LevelAttributeKeys(attributes, id->AsInteger()))));
        }
        attributes.Close();
        FLevel->Close();
        // Levels stored as heights have no place in this format; the user is
        // told how many were left out instead of getting a file without them.
        const int heights = CountLevelsNotBelowPoint(well.ID, settings);
        // The note depends only on the count, so it also appears for a well that gave no lines at
        // all.
        if (heights > 0 && messages)
            messages->Hint(NotBelowPointText(writer.Well(), heights));
        progress.processMessages();
    });
    return !aborted;
}

QString TErftverbandExport::NotBelowPointText(const QString& well, int count)
{
    return QStringLiteral("Für die Messstelle \"%1\" wurden %2 Wasserstände nicht exportiert, da sie nicht als "
                          "Abstich vom Messpunkt gespeichert sind.")
        .arg(well, QString::number(count));
}

// The counterpart of LevelCommandText for the same well and range. NULL needs its own test,
// because comparing NULL with "Y" is not true in SQL and such levels would be missing from both
// the file and the count.
int TErftverbandExport::CountLevelsNotBelowPoint(int wellID, const TErftverbandExportSettings& settings)
{
    TADOConnection* con = FLevel->Connection();
    if (!con)
        return 0;
    TExportDateRange range;
    range.Start = settings.Start;
    range.End = settings.End;
    // The first arg call fills %1 with the well ID; the second one then takes the lowest markers
    // left, %2 and %3.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM AQX_WSTAND WHERE MesstellenID=%1 AND %2 AND (BezugMP IS "
                                       "NULL OR %3)")
                            .arg(wellID)
                            .arg(range.SqlCondition(QStringLiteral("DatumZeit"), TDateRangeBound::WholeEndDay, FDBFormat),
                                 SqlFlagCondition(FDBFormat, QStringLiteral("BezugMP"), QStringLiteral("<>"),
                                                  {QStringLiteral("Y")}));
    return con->ExecuteScalar(sql).toInt();
}

// Runs after a good and a failed build alike. Errors while resetting the level query are swallowed
// so that they cannot replace the result of the run, and its filter is removed for the next user.
void TErftverbandExport::CleanUp(IProgress& progress)
{
    progress.setPosition(0);
    try {
        FLevel->Close();
        FLevel->SetFilter(QString());
        FLevel->SetFiltered(false);
    } catch (...) {
    }
    CloseQuietly({FAttrib});
}

TErftverbandExportResult TErftverbandExport::Run(const TErftverbandExportSettings& settings,
                                                 const TIntegerList& wellIDs, TDataSet* wells,
                                                 TExportMessages* messages, IProgress& progress)
{
    TErftverbandExportResult result;
    result.ErrorText = CheckSettings(settings);
    if (!result.ErrorText.isEmpty()) {
        result.Refused = true;
        return result;
    }

    TTextExportWriter writer;
    bool complete = false;
    QString error;
    // When the build fails, complete stays false, but the error text makes Run return before that
    // could be taken for an abort.
    if (!RunExportBuild([&] { complete = BuildLines(settings, wellIDs, wells, writer, messages, progress); }, error))
        result.ErrorText = DatabaseErrorText(error);
    CleanUp(progress);
    if (!result.ErrorText.isEmpty())
        return result;

    result.Aborted = !complete;
    // Only a walk that reached its end may answer Nothing; an aborted one goes on to the saving
    // step.
    if (complete && writer.Count() == 0) {
        result.Nothing = true;
        result.ErrorText = LevelExportNothingText();
        return result;
    }
    if (!SaveExportLines(writer, settings.OutputFile.trimmed(), result.ErrorText))
        return result;
    result.Written = true;
    result.LineCount = writer.Count();
    // After an abort with 20 lines gathered and saved, Written and Aborted are true and LineCount
    // is 20, but Success stays false.
    result.Success = complete;
    return result;
}
