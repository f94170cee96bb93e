/*
 * Writes either the water levels or the weather values of the selected wells as
 * semicolon-separated lines. Run leads through it: CheckSettings refuses unusable input,
 * BuildLevels or BuildWeather gathers the lines in a TTextExportWriter, the datasets are closed,
 * and the lines are saved if the build succeeded and gave at least one. Both builders set their
 * query commands once and reopen the queries for each well with its ID as "MID". BuildWeather
 * joins two sources, a daily rainfall series and the analysis rows, and relies on those rows being
 * sorted by date.
 */
#include "export/deponienrw/deponienrwexport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/exportdaterange.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/textexportwriter.h"
#include "export/qseries/cvnqseries.h"
#include "lib/integerlist.h"
#include "platform/ui/progress.h"

namespace {

const QChar Delimiter = u';';

TExportDateRange rangeOf(TDateTime start, TDateTime end)
{
    TExportDateRange range;
    range.Start = start;
    range.End = end;
    return range;
}

// Serves the messages only: the key in the file may stay empty, but a message must still point to
// a well. One with ID 17 and neither key nor KennNr is called "ID 17".
QString wellName(const TExportWell& well, const QString& key)
{
    if (!key.isEmpty())
        return key;
    const QString kennNr = well.Text(QStringLiteral("KennNr"));
    return kennNr.isEmpty() ? QStringLiteral("ID %1").arg(well.ID) : kennNr;
}

// The answer is used as a field name of the well, so a setting other than these three, even one
// that differs only in letter case, falls back to KennNr.
QString identField(const QString& value)
{
    for (const char* f : {"KennNr", "KennNr2", "Bezeichnung"})
        if (value == QLatin1String(f))
            return value;
    return QStringLiteral("KennNr");
}

} // namespace

// Evaporation 7, Humidity1 12 and the rest 0 give "7,12". The text goes as it is into the IN list
// of AnalysenCommandText.
QString TDeponieNRWParams::IdList() const
{
    QStringList ids;
    for (int id : {Evaporation, Temperature1, Temperature2, Humidity1, Humidity2})
        if (id > 0)
            ids << QString::number(id);
    return ids.join(u',');
}

TDeponieNRWExport::TDeponieNRWExport(TDM* dm, const QString& dbFormat)
    : FDM(dm)
    , FDBFormat(dbFormat)
    , FAnalysen(MakeExportDataSet(dm->conAQX, "qryAnalysen"))
    , FRainfall(MakeExportDataSet(dm->conAQX, "qryRainfall"))
{
}

// Defined here because the header only forward-declares TBetterADODataSet, and unique_ptr needs
// the complete type to delete it.
TDeponieNRWExport::~TDeponieNRWExport() = default;

QString TDeponieNRWExport::NoOutputFileText()
{
    return QStringLiteral("Keine Export-Datei");
}

QString TDeponieNRWExport::WrongRangeText()
{
    return QStringLiteral("Falscher Zeitbereich");
}

QString TDeponieNRWExport::NoParametersText()
{
    return QStringLiteral("Keine Parameter-Zuordnung");
}

QString TDeponieNRWExport::NoDataText()
{
    return QStringLiteral("Keine Daten gefunden");
}

QString TDeponieNRWExport::SavedText(const QString& file)
{
    return QStringLiteral("Export beendet...Die Daten wurden in der Datei \"%1\" gespeichert").arg(file);
}

QString TDeponieNRWExport::DatabaseErrorText(const QString& message)
{
    return QStringLiteral("Der Export wurde wegen eines Datenbankfehlers abgebrochen. Es wurde keine Datei "
                          "geschrieben.\r\nFehlermeldung: %1")
        .arg(message);
}

QString TDeponieNRWExport::CheckSettings(const TDeponieNRWSettings& settings)
{
    if (settings.OutputFile.trimmed().isEmpty())
        return NoOutputFileText();
    // The end day belongs to the range, so a range of one day is valid.
    if (!rangeOf(settings.Start, settings.End).IsValid())
        return WrongRangeText();
    // An empty list would put "IN ()" into the weather query, which standard SQL does not accept.
    // Levels use no parameters.
    if (settings.DataType == ddtWeather && settings.Params.IdList().isEmpty())
        return NoParametersText();
    return QString();
}

// Exact comparison works because Missing is assigned, not computed. 18 and 20 give 19, Missing and
// 20 give 20; when neither is present, first is returned, which is then Missing itself.
double TDeponieNRWExport::Combine(double first, double second)
{
    const bool hasFirst = first != TDeponieNRWWeather::Missing;
    const bool hasSecond = second != TDeponieNRWWeather::Missing;
    if (hasFirst && hasSecond)
        return (first + second) * 0.5;
    return hasSecond ? second : first;
}

QString TDeponieNRWExport::WeatherValueText(double value)
{
    return value == TDeponieNRWWeather::Missing ? QString() : FormatFixedValue(value, 1);
}

QStringList TDeponieNRWExport::WeatherFields(const QString& key, TDateTime date, const TDeponieNRWWeather& w)
{
    return {key,
            FormatExportDate(date),
            WeatherValueText(w.Rainfall),
            WeatherValueText(w.Evaporation),
            WeatherValueText(Combine(w.Temperature1, w.Temperature2)),
            WeatherValueText(Combine(w.Humidity1, w.Humidity2))};
}

// In SQL a comparison with NULL is not true, so the IS NULL branch is what keeps unmarked levels.
// Rows without Wasserstand drop out here without a message, while a missing depth passes the query
// and is reported by BuildLevels.
QString TDeponieNRWExport::LevelCommandText(TDateTime start, TDateTime end) const
{
    // A level without quality mark is an ordinary level: only "-" leaves it out.
    return QStringLiteral("SELECT * FROM AQX_WSTAND WHERE MesstellenID=:MID AND %1 AND (Quality IS NULL OR "
                          "Quality<>%2) AND Wasserstand IS NOT NULL ORDER BY MesstellenID, DatumZeit")
        .arg(rangeOf(start, end).SqlCondition(QStringLiteral("DatumZeit"), TDateRangeBound::WholeEndDay, FDBFormat),
             QuotedStr(QStringLiteral("-")));
}

// BuildWeather starts a new line when Messdatum changes, so rows of one date must stand together.
// M.ID settles the order of events at the same moment: if two hold the same parameter, the one
// with the higher ID is read last and its value stays.
QString TDeponieNRWExport::AnalysenCommandText(TDateTime start, TDateTime end, const QString& idList) const
{
    return QStringLiteral("SELECT A.*, M.Messdatum FROM AQX_Analysen A, AQX_MeasDate M WHERE M.MesstellenID=:MID AND "
                          "%1 AND M.Logger in (%2,%3) AND A.DatumID=M.ID AND A.ParameterID IN (%4) ORDER BY "
                          "M.Messdatum, M.ID")
        .arg(rangeOf(start, end).SqlCondition(QStringLiteral("M.Messdatum"), TDateRangeBound::WholeEndDay, FDBFormat),
             QuotedStr(QStringLiteral("0")), QuotedStr(QStringLiteral("1")), idList);
}

QString TDeponieNRWExport::RainfallCommandText(TDateTime start, TDateTime end) const
{
    // Every row that reaches into the range: the series counts only the part
    // of it that lies inside.
    const TExportDateRange range = rangeOf(start, end);
    // An overlap test, not a test of either end. For 5 to 6 March the upper bound is 7 March 0:00,
    // so a row from 4 to 8 March is taken although both its ends lie outside.
    return QStringLiteral("SELECT * FROM AQX_Rainfall WHERE Well_ID=:MID AND Date1 < %1 AND Date2 >= %2 ORDER BY "
                          "Date1, Date2")
        .arg(SqlDateLiteral(FDBFormat, range.UpperBound(TDateRangeBound::WholeEndDay)),
             SqlDateLiteral(FDBFormat, DateOf(start)));
}

// Searches from the back for the last interval that starts at or before the date; a date with a
// time of day thus finds the day it lies in.
double TDeponieNRWExport::DayRainfall(const TCVNQSeries& series, TDateTime date)
{
    // The last boundary starts no interval.
    for (int i = series.NoOfIntervals() - 2; i >= 0; --i) {
        if (series.IntervalStart(i) <= date) {
            // A date past the end of the interval found lies outside the series. It and a day
            // without data answer 0, not Missing, so the field is written as a number and not left
            // empty.
            if (date >= series.IntervalStart(i + 1) || series.DataCount(i) == 0)
                return 0;
            return series.IntervalSum(i);
        }
    }
    return 0;
}

void TDeponieNRWExport::BuildLevels(const TDeponieNRWSettings& settings, const TIntegerList& wellIDs,
                                    TDataSet* wells, TTextExportWriter& writer, TExportMessages* messages,
                                    IProgress& progress)
{
    const QString field = identField(settings.WellExportField);
    TBetterADODataSet* level = FDM->_qryLevel;
    TBetterADODataSet* heights = FDM->_qryHChange;
    SetExportCommand(level, LevelCommandText(settings.Start, settings.End), "MID");
    progress.setMaximum(wellIDs.Count() > 0 ? wellIDs.Count() - 1 : 0);
    progress.setPosition(0);
    writer.SetNotes(messages);
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        const QString key = well.Text(field);
        // The delimiter is given so that messages show the name with the same replacements
        // AddFields makes in the key.
        writer.SetWell(wellName(well, key), Delimiter);
        // The level below the measuring point is computed from the well's
        // height changes.
        OpenExportFor(heights, "MID", well.ID);
        OpenExportFor(level, "MID", well.ID);
        TField* when = level->FieldByName(QStringLiteral("DatumZeit"));
        TField* depth = level->FieldByName(QStringLiteral("WasserstandMP"));
        for (level->First(); !level->Eof(); level->Next()) {
            if (depth->IsNull()) {
                // A height without measuring-point height has no depth: never
                // written as 0.
                if (messages)
                    messages->Error(QStringLiteral("Der Wasserstand der Messstelle \"%1\" vom %2 wurde nicht "
                                                   "exportiert, da die Messpunkthöhe fehlt.")
                                        .arg(writer.Well(), FormatExportDate(when->AsDateTime())),
                                    false);
                continue;
            }
            // The empty fourth field gives the line its closing semicolon.
            writer.AddFields({key, FormatExportDate(when->AsDateTime()), FormatFixedValue(depth->AsFloat(), 2),
                              QString()},
                             Delimiter);
        }
        level->Close();
    });
}

// Each well's rainfall goes into the series before its analyses are walked, because every line
// asks the series for its day. Lines come from analysis rows alone: a day with rain but no row of
// a chosen parameter gets none.
void TDeponieNRWExport::BuildWeather(const TDeponieNRWSettings& settings, const TIntegerList& wellIDs,
                                     TDataSet* wells, TTextExportWriter& writer, TExportMessages* messages,
                                     IProgress& progress)
{
    const QString field = identField(settings.WellExportField);
    const TDeponieNRWParams& p = settings.Params;
    SetExportCommand(FAnalysen.get(), AnalysenCommandText(settings.Start, settings.End, p.IdList()), "MID");
    SetExportCommand(FRainfall.get(), RainfallCommandText(settings.Start, settings.End), "MID");

    TCVNQSeries series;
    series.SetIntervalType(itDay);
    series.SetInputDataType(dtQuantity);
    series.SetOutputDataType(dtQuantity);
    const TDateTime seriesStart = DateOf(settings.Start);
    // The same upper bound as in the queries, so the end day is covered whole: for 5 to 6 March
    // the series ends at 7 March 0:00.
    const TDateTime seriesEnd = rangeOf(settings.Start, settings.End).UpperBound(TDateRangeBound::WholeEndDay);

    progress.setMaximum(wellIDs.Count() > 0 ? wellIDs.Count() - 1 : 0);
    progress.setPosition(0);
    writer.SetNotes(messages);
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        const QString key = well.Text(field);
        writer.SetWell(wellName(well, key), Delimiter);
        // One series serves all wells; without the reset the rain of the previous well would count
        // for this one too.
        series.Reset();
        series.SetStartRange(seriesStart);
        series.SetEndRange(seriesEnd);

        TBetterADODataSet* rain = FRainfall.get();
        OpenExportFor(rain, "MID", well.ID);
        TField* d1 = rain->FieldByName(QStringLiteral("Date1"));
        TField* d2 = rain->FieldByName(QStringLiteral("Date2"));
        TField* amount = rain->FieldByName(QStringLiteral("Rainfall"));
        for (rain->First(); !rain->Eof(); rain->Next()) {
            // Tested before AddData, which needs both dates and an amount. Equal dates pass; only
            // a period that ends before it starts is turned away.
            if (d1->IsNull() || d2->IsNull() || amount->IsNull() || d2->AsDateTime() < d1->AsDateTime()) {
                if (messages)
                    messages->Error(QStringLiteral("Ein Niederschlag der Messstelle \"%1\" (%2 bis %3) hat keinen "
                                                   "gültigen Zeitraum oder Wert und wurde nicht berücksichtigt.")
                                        .arg(writer.Well(), d1->AsString(), d2->AsString()),
                                    false);
                continue;
            }
            series.AddData(d1->AsDateTime(), amount->AsFloat(), d2->AsDateTime(), 0);
        }
        rain->Close();

        TBetterADODataSet* analyses = FAnalysen.get();
        OpenExportFor(analyses, "MID", well.ID);
        TField* date = analyses->FieldByName(QStringLiteral("Messdatum"));
        TField* param = analyses->FieldByName(QStringLiteral("ParameterID"));
        TField* value = analyses->FieldByName(QStringLiteral("Messwert"));
        bool current = false;
        TDateTime currentDate = 0;
        TDeponieNRWWeather w;
        // Until the first row sets current there is no line to write, so a well without analyses
        // adds nothing.
        const auto writeLine = [&] {
            if (!current)
                return;
            w.Rainfall = DayRainfall(series, currentDate);
            writer.AddFields(WeatherFields(key, currentDate, w), Delimiter);
        };
        for (analyses->First(); !analyses->Eof(); analyses->Next()) {
            const TDateTime when = date->AsDateTime();
            // A change of date-time closes the line before it, and w starts afresh so that no
            // value carries over. With temperatures 18 and 20 on one date, the row of the next
            // date triggers the line with 19.
            if (!current || when != currentDate) {
                writeLine();
                current = true;
                currentDate = when;
                w = TDeponieNRWWeather();
            }
            const int id = param->AsInteger();
            const double v = value->IsNull() ? TDeponieNRWWeather::Missing : value->AsFloat();
            // Parameters not chosen are 0, so a row with ID 0 would match them without this test.
            if (id <= 0)
                continue;
            // Each row fills one value. If both humidities name the same ID, only the first is
            // filled and Combine answers it alone, which is also their mean.
            if (id == p.Humidity1)
                w.Humidity1 = v;
            else if (id == p.Humidity2)
                w.Humidity2 = v;
            else if (id == p.Temperature1)
                w.Temperature1 = v;
            else if (id == p.Temperature2)
                w.Temperature2 = v;
            else if (id == p.Evaporation)
                w.Evaporation = v;
        }
        // The loop writes a line only when the next date begins, so the last one is still waiting
        // here.
        writeLine();
        analyses->Close();
    });
}

// The result tells the outcomes apart: Refused for bad settings, NoData for an empty build,
// ErrorText alone for a database or file error, and Written with LineCount for success.
TDeponieNRWResult TDeponieNRWExport::Run(const TDeponieNRWSettings& settings, const TIntegerList& wellIDs,
                                         TDataSet* wells, TExportMessages* messages, IProgress& progress)
{
    TDeponieNRWResult result;
    result.ErrorText = CheckSettings(settings);
    if (!result.ErrorText.isEmpty()) {
        result.Refused = true;
        return result;
    }

    TTextExportWriter writer;
    QString error;
    const bool built = RunExportBuild(
        [&] {
            if (settings.DataType == ddtWeather)
                BuildWeather(settings, wellIDs, wells, writer, messages, progress);
            else
                BuildLevels(settings, wellIDs, wells, writer, messages, progress);
        },
        error);
    progress.setPosition(0);
    // Comes before the outcome is looked at, so the datasets are closed after a failed build as
    // well, including the two that belong to the data module.
    CloseQuietly({FDM->_qryLevel, FDM->_qryHChange, FAnalysen.get(), FRainfall.get()});
    if (!built) {
        result.ErrorText = DatabaseErrorText(error);
        return result;
    }
    // Nothing is saved without lines, so an existing file of that name is not replaced by an empty
    // one.
    if (writer.Count() == 0) {
        result.NoData = true;
        result.ErrorText = NoDataText();
        return result;
    }
    if (!SaveExportLines(writer, settings.OutputFile.trimmed(), result.ErrorText))
        return result;
    result.Written = true;
    result.LineCount = writer.Count();
    return result;
}
