/*
 * Exports the analyses and sample properties of the selected wells as semicolon-separated text,
 * one value per line. Run checks the settings, has BuildLines collect the whole output in a
 * writer, and saves the file only once all reading has succeeded, so a database error leaves the
 * output file unwritten. The three datasets get their SQL once per run and are then reopened for
 * each well with its ID. A well's events drive the output order, while its analyses and samples
 * are looked up by event ID.
 */
#include "export/lanu/lanuexport.h"

#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/textexportwriter.h"
#include "export/common/welleventrows.h"
#include "lib/integerlist.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"

namespace {

// HeaderLine spells out its semicolons itself, so a different character here has to be changed
// there too.
const QChar Delimiter = u';';

// The sample properties in the order they are written: column and parameter text.
struct TSampleProperty {
    // Column is read as Latin-1 and Parameter as UTF-8, so only Parameter may hold umlauts as this
    // source stores them.
    const char* Column;
    const char* Parameter;
};
const TSampleProperty SampleProperties[] = {
    {"Truebung", "Trübung"}, {"Farbe", "Farbe"}, {"Geruch", "Geruch"}, {"Bodensatz", "Bodensatz"}, {"Taste", "Geschmack"},
};

} // namespace

TLanuExport::TLanuExport(TADOConnection* connection, const QString& dbFormat)
    : FConnection(connection)
    , FDBFormat(dbFormat)
    , FMeasDate(MakeExportDataSet(connection, "qryMeasDate"))
    , FProben(MakeExportDataSet(connection, "qryProben"))
    , FAnalysen(MakeExportDataSet(connection, "qryAnalysen"))
{
}

TLanuExport::~TLanuExport() = default;

// The column order must match the six fields that BuildLines passes to AddFields, for analyses as
// well as sample properties.
QString TLanuExport::HeaderLine()
{
    return QStringLiteral("MS_NR;Parameter;Datum;Zeit;Wert;Einheit");
}

QString TLanuExport::NoOutputFileText()
{
    return QStringLiteral("Keine Ausgabedatei angegeben");
}

// The not-detected mark is tested before the number, so a row with Zusatz 1 gives "n.n." whatever
// its value, even a null one. A negative value turns into a "less than" text only if AllowNegative
// is N: -5 becomes <5. With any other flag, including an empty one, the minus sign stays.
QString TLanuExport::ValueText(double value, const QString& zusatz, const QString& allowNegative)
{
    if (AnalysisZusatz(zusatz) == QLatin1String("1"))
        return QStringLiteral("n.n.");
    QString text = FormatAutoValue(value);
    if (value < 0 && Trim(allowNegative) == QLatin1String("N")) {
        // Only the first minus goes, so one in an exponent would survive. If the formatted text
        // has no minus at all, the < is still put in front.
        const int minus = text.indexOf(u'-');
        if (minus >= 0)
            text.remove(minus, 1);
        text.prepend(u'<');
    }
    return text;
}

// Takes the well's ID as :ID. Its Logger and date conditions must stay the same as in
// WellEventsCondition, or rows would be fetched for events that are not walked, or events walked
// without their rows.
QString TLanuExport::MeasDateCommandText(const TExportDateRange& range) const
{
    return QStringLiteral("select M.ID, M.MessDatum from AQX_MeasDate M where M.MesstellenID=:ID and M.Logger=%1 and %2 "
                          "order by M.MessDatum")
        .arg(QuotedStr(QStringLiteral("0")),
             range.SqlCondition(QStringLiteral("M.MessDatum"), TDateRangeBound::WholeEndDay, FDBFormat));
}

// Here :ID is a single event's ID, whereas WellAnalysenCommandText expects a well's ID and covers
// all its events in the range.
QString TLanuExport::AnalysenCommandText(bool excludeLocked)
{
    // Measured values (also those without code) and values not detected.
    QString sql = QStringLiteral("select P.ParameterName, P.AllowNegative, A.* from AQX_Paramet P, AQX_Analysen A where "
                                 "A.DatumID=:ID and %1 and P.ID=A.ParameterID")
                      .arg(MeasuredValueCondition(FDBFormat, TStoredText(FConnection), QStringLiteral("A.Zusatz"),
                                                  {QStringLiteral("1")}));
    // The Locked column is looked up first because naming a column the table lacks would make the
    // query fail. Without it, or without a connection, the locked filter is left out.
    if (excludeLocked && FConnection && FConnection->TableInfo(QStringLiteral("AQX_Analysen")).IndexOf(QStringLiteral("Locked")) >= 0)
        sql += QStringLiteral(" and ") + UnlockedCondition(FDBFormat, QStringLiteral("A.Locked"));
    sql += QStringLiteral(" order by ") + SqlTextOrder(FDBFormat, QStringLiteral("P.ParameterName"))
        + QStringLiteral(", A.ParameterID");
    return sql;
}

QString TLanuExport::ProbenCommandText()
{
    return QStringLiteral("select * from AQX_Proben where DatumID=:ID");
}

// Shared by the analysis and sample queries so that both cover the same events. The query using it
// must give AQX_MeasDate the alias M.
QString TLanuExport::WellEventsCondition(const TExportDateRange& range) const
{
    return QStringLiteral("M.MesstellenID=:ID and M.Logger=%1 and %2")
        .arg(QuotedStr(QStringLiteral("0")),
             range.SqlCondition(QStringLiteral("M.MessDatum"), TDateRangeBound::WholeEndDay, FDBFormat));
}

// Sorting by DatumID first keeps the rows of one event together, and the name then sets the order
// of lines within an event. Events themselves are walked by date, so event 12 may be asked for
// before event 7.
QString TLanuExport::WellAnalysenCommandText(const TExportDateRange& range, bool excludeLocked)
{
    QString sql = QStringLiteral("select P.ParameterName, P.AllowNegative, A.* from AQX_MeasDate M, AQX_Analysen A, "
                                 "AQX_Paramet P where %1 and A.DatumID=M.ID and %2 and P.ID=A.ParameterID")
                      .arg(WellEventsCondition(range),
                           MeasuredValueCondition(FDBFormat, TStoredText(FConnection), QStringLiteral("A.Zusatz"),
                                                  {QStringLiteral("1")}));
    if (excludeLocked && FConnection && FConnection->TableInfo(QStringLiteral("AQX_Analysen")).IndexOf(QStringLiteral("Locked")) >= 0)
        sql += QStringLiteral(" and ") + UnlockedCondition(FDBFormat, QStringLiteral("A.Locked"));
    // Parameters of the same name by ID, the same on every database.
    sql += QStringLiteral(" order by A.DatumID, ") + SqlTextOrder(FDBFormat, QStringLiteral("P.ParameterName"))
        + QStringLiteral(", A.ParameterID");
    return sql;
}

QString TLanuExport::WellProbenCommandText(const TExportDateRange& range) const
{
    return QStringLiteral("select S.* from AQX_MeasDate M, AQX_Proben S where %1 and S.DatumID=M.ID order by S.DatumID")
        .arg(WellEventsCondition(range));
}

// Must run before the first well is opened. All three commands share the parameter ID, so moving
// to another well only needs a new parameter value.
void TLanuExport::PrepareDataSets(const TLanuExportSettings& settings)
{
    SetExportCommand(FMeasDate.get(), MeasDateCommandText(settings.Range), "ID");
    SetExportCommand(FProben.get(), WellProbenCommandText(settings.Range), "ID");
    SetExportCommand(FAnalysen.get(), WellAnalysenCommandText(settings.Range, settings.ExcludeLocked), "ID");
}

void TLanuExport::BuildLines(const TLanuExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                             TTextExportWriter& writer, TExportMessages* messages, IProgress& progress)
{
    writer.SetNotes(messages);
    writer.Add(HeaderLine());
    PrepareDataSets(settings);
    // The position is set to the well's index, so five wells give a maximum of 4. An empty
    // selection gives 0 instead of -1.
    progress.setMaximum(wellIDs.Count() > 0 ? wellIDs.Count() - 1 : 0);
    progress.setPosition(0);

    TBetterADODataSet* events = FMeasDate.get();
    // The analyses and samples of all the well's events, one query each.
    TWellEventRows analysisRows(FAnalysen.get(), QStringLiteral("DatumID"));
    TWellEventRows sampleRows(FProben.get(), QStringLiteral("DatumID"));
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        // This text from the configurable field only labels the output; the queries go by well.ID.
        const QString key = well.Text(settings.WellExportField);
        writer.SetWell(key, Delimiter);
        OpenExportFor(events, "ID", well.ID);
        analysisRows.Open(well.ID);
        sampleRows.Open(well.ID);
        TBetterADODataSet* analyses = analysisRows.DataSet();
        TBetterADODataSet* samples = sampleRows.DataSet();
        // Fetched again for each well, after the datasets are open, so that no field pointer from
        // the previous well's result is used.
        TField* name = analyses->FieldByName(QStringLiteral("ParameterName"));
        TField* allowNegative = analyses->FieldByName(QStringLiteral("AllowNegative"));
        TField* value = analyses->FieldByName(QStringLiteral("Messwert"));
        TField* zusatz = analyses->FieldByName(QStringLiteral("Zusatz"));
        TField* unit = analyses->FieldByName(QStringLiteral("Einheit"));
        // FindField is used so that a missing column yields a null entry, which is treated below
        // as empty text. The entries keep the order of SampleProperties because both are read with
        // the same index.
        std::vector<TField*> sampleFields;
        for (const TSampleProperty& p : SampleProperties)
            sampleFields.push_back(samples->FindField(QString::fromLatin1(p.Column)));
        TField* eventId = events->FieldByName(QStringLiteral("ID"));
        TField* eventDate = events->FieldByName(QStringLiteral("MessDatum"));
        for (events->First(); !events->Eof(); events->Next()) {
            const int id = eventId->AsInteger();
            const TDateTime when = eventDate->AsDateTime();
            const QString date = FormatExportDate(when);
            const QString time = FormatExportTime(when, true);

            analysisRows.ForEachRow(id, [&] {
                // The format has no mark for a value that is missing: such an
                // analysis is left out, never written as 0.
                if (value->IsNull() && AnalysisZusatz(zusatz->AsString()) != QLatin1String("1")) {
                    if (messages)
                        messages->Add(AnalysisWithoutValueSkippedText(writer.Well(), when, name->AsString()));
                    return;
                }
                writer.AddFields({key, name->AsString(), date, time,
                                  ValueText(value->AsFloat(), zusatz->AsString(), allowNegative->AsString()),
                                  unit->AsString()},
                                 Delimiter);
            });
            sampleRows.ForEachRow(id, [&] {
                for (std::size_t i = 0; i < std::size(SampleProperties); ++i) {
                    // An empty property produces no line. A sample with only Farbe filled gives a
                    // single line, whose unit is left empty to keep the six columns.
                    const QString text = sampleFields[i] ? sampleFields[i]->AsString() : QString();
                    if (!text.isEmpty())
                        writer.AddFields({key, QString::fromUtf8(SampleProperties[i].Parameter), date, time, text,
                                          QString()},
                                         Delimiter);
                }
            });
        }
        // Ends this well's result sets before the next well opens them again. An exception skips
        // these calls, which is why Run closes the datasets as well.
        analysisRows.Close();
        sampleRows.Close();
        events->Close();
    });
    progress.setPosition(0);
}

// The checks that need no database come first. On every early return Written stays unset and
// ErrorText tells the reason.
TLanuExportResult TLanuExport::Run(const TLanuExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                                   TExportMessages* messages, IProgress& progress)
{
    TLanuExportResult result;
    if (settings.OutputFile.trimmed().isEmpty()) {
        result.ErrorText = NoOutputFileText();
        return result;
    }
    const QString rangeProblem = settings.Range.Check();
    if (!rangeProblem.isEmpty()) {
        result.ErrorText = rangeProblem;
        return result;
    }

    TTextExportWriter writer;
    QString error;
    if (!RunExportBuild([&] { BuildLines(settings, wellIDs, wells, writer, messages, progress); }, error))
        result.ErrorText = DatabaseErrorText(settings.OutputFile, error);
    // Runs after success and failure alike, and before the error check, so no dataset stays open
    // when the build was broken off in the middle of a well.
    CloseQuietly({FMeasDate.get(), FAnalysen.get(), FProben.get()});
    progress.setPosition(0);
    if (!result.ErrorText.isEmpty())
        return result;
    // The header is always the first line, so a count of 1 means no data was found. Nothing lets
    // the caller tell this case from a real error, although ErrorText is filled in both.
    if (writer.Count() <= 1) {
        result.Nothing = true;
        result.ErrorText = ExportNothingText();
        return result;
    }

    if (!SaveExportLines(writer, settings.OutputFile, result.ErrorText))
        return result;
    result.Written = true;
    // Includes the header: ten exported values give 11.
    result.LineCount = writer.Count();
    return result;
}

// Both texts go into one arg call, so a file name that itself contains %2 is not replaced by the
// message.
QString TLanuExport::DatabaseErrorText(const QString& file, const QString& message)
{
    return QStringLiteral("Der Export wurde wegen eines Datenbankfehlers abgebrochen. Die Datei \"%1\" wurde nicht "
                          "geschrieben.\r\nFehlermeldung: %2")
        .arg(file, message);
}
