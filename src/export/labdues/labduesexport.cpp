/*
 * Turns the water levels or the sampled analyses of the selected wells into "|"-separated records
 * and saves them as one text file. Run checks the settings, lets BuildLines collect the records in
 * an in-memory writer, closes the queries and saves only when the build succeeded and produced
 * records. For analyses, control goes from the well to its sampling events, to the samples of an
 * event (ExportSample) and from there to the event's analyses (ExportAnalysis). The last two steps
 * and ParameterKey take their data from the current rows of shared datasets, so the cursors must
 * already stand on the right sample, analysis and parameter when they are called.
 */
#include "export/labdues/labduesexport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/textexportwriter.h"
#include "export/common/welleventrows.h"
#include "export/common/unitconvert.h"
#include "lib/directories.h"
#include "lib/integerlist.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <cmath>

namespace {

const QChar Delimiter = u'|';

// n empty fields.
QStringList blanks(int n)
{
    // Callers use this to pad a record to its full width; the "53" records built here come to 17
    // fields, so a field added before the padding means one blank less.
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QString();
    return l;
}

} // namespace

// What ParameterKey finds out about the current analysis and ExportAnalysis then writes.
// FormatUnit is the unit as the file names it, TargetUnit the database's own unit name that the
// value must be in before it is written.
struct TLabduesExport::TParamKey {
    QString Key;
    QString FormatUnit;
    // Kept as text with "." as decimal separator; empty when no temperature is given, which leaves
    // the field blank.
    QString Temperature;
    // Stays at five for the keys taken from parameter columns; only the relation file can set
    // another number.
    int Decimals = 5;
    // Filled only when the keys come from the relation file.
    QString Method;
    QString TargetUnit;
};

// The three datasets made here belong to this object; the data module and the relation engine are
// only borrowed and must outlive it. The relation engine may be null: WellKey and ParameterKey
// then end in a missing key where it would be needed.
TLabduesExport::TLabduesExport(TDM* dm, TSampleImportExport* relations, const QString& dbFormat)
    : FDM(dm)
    , FRelations(relations)
    , FDBFormat(dbFormat)
    , FMeasDate(MakeExportDataSet(dm->conAQX, "qryLabduesMeasDate"))
    , FProben(MakeExportDataSet(dm->conAQX, "qryLabduesProben"))
    , FAnalysen(MakeExportDataSet(dm->conAQX, "qryLabduesAnalysen"))
{
}

// Defined here because the header only forward-declares TBetterADODataSet, and the unique_ptr
// members need the complete type to delete it.
TLabduesExport::~TLabduesExport() = default;

QString TLabduesExport::LevelsDoneText(const QString& file)
{
    return QStringLiteral("Export beendet...Die Daten wurden in der Datei \"%1\" gespeichert").arg(file);
}

QString TLabduesExport::NoSamplesText()
{
    return NothingWrittenText(
        QStringLiteral("Es wurden keine Proben exportiert. Möglicherweise lagen im gewählten Zeitraum keine Proben "
                       "vor oder es sind keine Probennummern eingetragen (die Probennummer ist in Labdüs ein "
                       "Pflichtfeld)."));
}

QString TLabduesExport::AnalysesDoneText(int samples, int analyses, const QString& file)
{
    // One arg call with three strings replaces the markers in a single pass, so a "%1" inside the
    // file name is not taken for a marker. Chained calls would lose that.
    return QStringLiteral("Export beendet..Es wurden %1 Proben und %2 Analysen exportiert. Die Daten wurden in der "
                          "Datei \"%3\" gespeichert")
        .arg(QString::number(samples), QString::number(analyses), file);
}

QString TLabduesExport::DatabaseErrorText(const QString& file, const QString& message)
{
    // Both texts go into one arg call, since a file name or a database message may itself contain
    // "%1" or "%2".
    return QStringLiteral("Der Export wurde wegen eines Datenbankfehlers abgebrochen. Die Datei \"%1\" wurde nicht "
                          "geschrieben.\r\nFehlermeldung: %2")
        .arg(file, message);
}

QString TLabduesExport::CheckSettings(const TLabduesExportSettings& settings)
{
    // A bound of 0 counts as not set and is refused before the range itself is judged. The checks
    // run in a fixed order and the first problem is the one reported.
    if (settings.Range.Start == 0 || settings.Range.End == 0 || !settings.Range.IsValid())
        return RangeErrorText();
    if (settings.LabNo == 0)
        return NoLabNoText();
    // A directory of blanks counts as missing. OutputFileName relies on this, because an empty
    // directory would become "/" there and put the file in the root.
    if (settings.Directory.trimmed().isEmpty())
        return NoDirectoryText();
    return QString();
}

QString TLabduesExport::OutputFileName(const TLabduesExportSettings& settings)
{
    // Trimmed in the same way as in CheckSettings, so both judge the same text. For levels, lab
    // number 123 and the directory "/data" give "/data/ST123.TXT"; a trailing slash is not
    // doubled.
    QString dir = ConvertPathSeparators(settings.Directory.trimmed());
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString prefix = settings.DataType == ldtAnalyses ? QStringLiteral("GW") : QStringLiteral("ST");
    return dir + prefix + QString::number(settings.LabNo) + QStringLiteral(".TXT");
}

QString TLabduesExport::FormatDateTimeField(double value)
{
    // Seconds and milliseconds are decoded but dropped, not rounded: 7 March 2024 09:05:59 becomes
    // "202403070905". The zero padding keeps the field at twelve characters.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    return QStringLiteral("%1%2%3%4%5")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(mo, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(mi, 2, 10, QLatin1Char('0'));
}

QString TLabduesExport::FormatNumber(double value, int decimals, int precision)
{
    return FormatFixedValue(value, decimals, precision, DotDecimalFormat());
}

QString TLabduesExport::WellKey(const TLabduesExportSettings& settings, const TExportWell& well,
                                TExportMessages* messages)
{
    // An empty return value tells the caller to leave the well out. An unknown key kind, or the
    // relation file without an engine, leaves the key empty too and so ends in the same message.
    QString key;
    switch (settings.WellKeyKind) {
    case lksFirstNumber:
        key = well.Text(QStringLiteral("KennNr"));
        break;
    case lksSecondNumber:
        key = well.Text(QStringLiteral("KennNr2"));
        break;
    case lksDesignation:
        key = well.Text(QStringLiteral("Bezeichnung"));
        break;
    case lksRelationFile:
        if (FRelations)
            key = FRelations->GetExternalWellName(well.Text(QStringLiteral("KennNr")), well.Text(QStringLiteral("KennNr2")),
                                                  well.Text(QStringLiteral("Bezeichnung")));
        break;
    default:
        break;
    }
    // Trimmed before the test, so a number consisting of blanks counts as missing.
    key = key.trimmed();
    // A selected well is never left out without a word, whatever the key
    // kind; the file does not hold it, so it is named as stored.
    if (key.isEmpty() && messages)
        messages->Error(QStringLiteral("Für die Messstelle \"%1\" wurde kein Labdüs-Schlüssel gefunden")
                            .arg(MessageName(well.Text(QStringLiteral("KennNr")))));
    return key;
}

void TLabduesExport::BuildLines(const TLabduesExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                                TTextExportWriter& writer, TExportMessages* messages, IProgress& progress)
{
    // The counters are reset here so that one object can run several exports; Run copies them into
    // the result afterwards.
    FProbCnt = 0;
    FAnalyCnt = 0;
    FLevelCnt = 0;
    writer.SetNotes(messages);
    // The position is set from the well's index, so the maximum is the count less one: five wells
    // run from 0 to 4. An empty list gives 0 instead of -1.
    progress.setMaximum(wellIDs.Count() > 0 ? wellIDs.Count() - 1 : 0);
    progress.setPosition(0);
    // Any data type other than ldtAnalyses is exported as levels, matching the "ST" prefix chosen
    // in OutputFileName.
    if (settings.DataType == ldtAnalyses)
        ExportAnalyses(settings, wellIDs, wells, writer, messages, progress);
    else
        ExportLevels(settings, wellIDs, wells, writer, messages, progress);
    progress.setPosition(0);
}

void TLabduesExport::ExportLevels(const TLabduesExportSettings& settings, const TIntegerList& wellIDs,
                                  TDataSet* wells, TTextExportWriter& writer, TExportMessages* messages,
                                  IProgress& progress)
{
    TBetterADODataSet* level = FDM->_qryLevel;
    TBetterADODataSet* heights = FDM->_qryHChange;
    TBetterADODataSet* attributes = FDM->_qryLevelAttrib;
    // A level without quality mark is an ordinary level: only "-" leaves it out.
    SetExportCommand(level,
               QStringLiteral("SELECT * FROM AQX_WSTAND WHERE MesstellenID=:MID AND %1 AND (Quality IS NULL OR "
                              "Quality<>%2) AND Wasserstand IS NOT NULL ORDER BY MesstellenID, DatumZeit")
                   .arg(settings.Range.SqlCondition(QStringLiteral("DatumZeit"), TDateRangeBound::WholeEndDay, FDBFormat),
                        QuotedStr(QStringLiteral("-"))),
               "MID");

    // The attributes of all the well's levels, one query per well.
    const auto attributeQuery = MakeExportDataSet(attributes->Connection() ? attributes->Connection() : level->Connection(),
                                                  "qryWellLevelAttributes");
    // Groups the attribute rows by the ID of their level, so the loop below can ask for the
    // attributes of one level without a query of its own.
    TWellEventRows wellAttributes(attributeQuery.get(), QStringLiteral("LA_Date_ID"));
    wellAttributes.SetCommand(WellLevelAttributesCommandText(settings.Range, FDBFormat));

    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        const QString key = WellKey(settings, well, messages);
        // WellKey has already reported the missing key; returning from the lambda only moves on to
        // the next well.
        if (key.isEmpty())
            return;
        writer.SetWell(key, Delimiter);
        // Remembered so that the message after the loop can tell whether this well has any record
        // in the writer.
        const int linesBefore = writer.Count();
        // The height changes must be open before the levels, because the level query computes
        // WasserstandMP from them. In the reverse order the depths would be calculated without
        // this well's heights.
        OpenExportFor(heights, "MID", well.ID);
        OpenExportFor(level, "MID", well.ID);
        wellAttributes.Open(well.ID);
        // The fields are looked up once, after the query is open for this well, and then follow
        // the cursor from row to row.
        TField* id = level->FieldByName(QStringLiteral("ID"));
        TField* when = level->FieldByName(QStringLiteral("DatumZeit"));
        TField* depth = level->FieldByName(QStringLiteral("WasserstandMP"));
        TField* quality = level->FieldByName(QStringLiteral("Quality"));
        bool withoutDepth = false;
        for (level->First(); !level->Eof(); level->Next()) {
            // The query admits only rows with a stored level, so an empty depth means that it
            // could not be computed. The level is skipped, and the flag makes one message per well
            // out of possibly many such rows.
            if (depth->IsNull()) {
                withoutDepth = true;
                progress.processMessages();
                continue;
            }
            // The record has room for one attribute, so the first key that is not blank wins;
            // without one the field stays empty.
            QString attribute;
            for (const QString& k : LevelAttributeKeys(wellAttributes, id->AsInteger())) {
                attribute = k.trimmed();
                if (!attribute.isEmpty())
                    break;
            }

            // With one of these three attributes the value field is left empty, although the level
            // row holds a depth; the attribute itself is still written.
            const bool noValue = attribute == QLatin1String("17") || attribute == QLatin1String("18")
                || attribute == QLatin1String("19");
            // The quality field is "0" only for the mark "+". Every other mark, and a missing one,
            // gives "21".
            QStringList fields = {QStringLiteral("53"), QStringLiteral("3"), QStringLiteral("4"), key,
                                  FormatDateTimeField(when->AsDateTime()), QStringLiteral("330"), QStringLiteral("28"),
                                  noValue ? QString() : FormatNumber(depth->AsFloat(), 2, 7), attribute,
                                  quality->AsString().trimmed() == QLatin1String("+") ? QStringLiteral("0")
                                                                                        : QStringLiteral("21")};
            // Ten fields and seven blanks make the 17 of a "53" record.
            fields += blanks(7);
            writer.AddFields(fields, Delimiter);
            ++FLevelCnt;
            progress.processMessages();
        }
        level->Close();
        wellAttributes.Close();
        // A well of which no level was written is named as stored.
        if (withoutDepth && messages)
            messages->Error(QStringLiteral("Für die Messstelle \"%1\" ist keine Messpunkthöhe bekannt; Wasserstände, die "
                                           "als Höhe gespeichert sind, wurden nicht exportiert")
                                .arg(writer.WellSince(linesBefore, key)));
    });
}

void TLabduesExport::ExportAnalyses(const TLabduesExportSettings& settings, const TIntegerList& wellIDs,
                                    TDataSet* wells, TTextExportWriter& writer, TExportMessages* messages,
                                    IProgress& progress)
{
    // Finds the sampling events of one well; the well ID is filled in when the query is opened for
    // it in the walk below.
    SetExportCommand(FMeasDate.get(), WellSamplingEventsCommandText(settings.Range, FDBFormat), "MID");
    // The samples and analyses of all the well's events, one query each.
    const QString wellEvents =
        QStringLiteral("AQX_MeasDate M where M.Logger=%1 and M.MesstellenID=:ID and %2")
            .arg(QuotedStr(QStringLiteral("0")),
                 settings.Range.SqlCondition(QStringLiteral("M.MessDatum"), TDateRangeBound::WholeEndDay, FDBFormat));
    // Samples and analyses are both grouped by the event they belong to, so they can be walked
    // event by event after a single query per well.
    TWellEventRows sampleRows(FProben.get(), QStringLiteral("DatumID"));
    TWellEventRows analysisRows(FAnalysen.get(), QStringLiteral("DatumID"));
    // Uses the same event condition as the analysis query, so both cover the same events. The
    // order by DatumID keeps the rows of one event together; dropping it would mix them.
    sampleRows.SetCommand(QStringLiteral("select S.* from AQX_Proben S, ") + wellEvents
                          + QStringLiteral(" and S.DatumID=M.ID order by S.DatumID"));
    analysisRows.SetCommand(QStringLiteral("select A.* from AQX_Analysen A, ") + wellEvents
                            + QStringLiteral(" and A.DatumID=M.ID order by A.DatumID, A.ParameterID"));
    TBetterADODataSet* dates = FMeasDate.get();
    // The same dataset that sampleRows walks, so in the loop below it stands on the sample being
    // visited, which is what the lock test and ExportSample read.
    TBetterADODataSet* samples = FProben.get();

    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        const QString key = WellKey(settings, well, messages);
        if (key.isEmpty())
            return;
        writer.SetWell(key, Delimiter);
        const QString wellName = well.Text(QStringLiteral("Bezeichnung"));
        OpenExportFor(dates, "MID", well.ID);
        sampleRows.Open(well.ID);
        analysisRows.Open(well.ID);
        TField* dateId = dates->FieldByName(QStringLiteral("ID"));
        TField* when = dates->FieldByName(QStringLiteral("MessDatum"));
        // Analyses are reached only through a sample, so an event without sample rows adds nothing
        // to the file.
        for (dates->First(); !dates->Eof(); dates->Next()) {
            const int event = dateId->AsInteger();
            sampleRows.ForEachRow(event, [&] {
                if (settings.ExcludeLocked && IsLockedRow(samples))
                    return;
                // Analyses are tied to the event and not to a single sample, so the walk handed
                // over covers the event's analyses. It captures local variables by reference and
                // must not be kept beyond this call.
                ExportSample(settings, key, wellName, when->AsDateTime(), writer, messages,
                             [&](const std::function<void()>& visit) { analysisRows.ForEachRow(event, visit); });
            });
            progress.processMessages();
        }
        sampleRows.Close();
        analysisRows.Close();
        dates->Close();
    });
}

void TLabduesExport::ExportSample(const TLabduesExportSettings& settings, const QString& wellKey,
                                  const QString& wellName, TDateTime when, TTextExportWriter& writer,
                                  TExportMessages* messages, const TAnalysisWalk& walkAnalyses)
{
    TBetterADODataSet* sample = FProben.get();
    const QString date = FormatDateTimeField(when);
    // A sample without a number is dropped together with its analyses, before it is counted and
    // before a record is written, because the number is mandatory in the format.
    const QString sampleNo = ExportFieldText(sample, "ProbenNr");
    if (sampleNo.isEmpty())
        return;
    ++FProbCnt;

    // Builds a "51" record of nine fields. The kind in the sixth field tells what the record
    // carries; the content goes into field 8, except for the well name, which goes into field 9.
    auto sampleRecord = [&](const char* kind, const QString& field8, const QString& field9) {
        writer.AddFields({QStringLiteral("51"), QString(), QString(), wellKey, date, QString::fromLatin1(kind), QString(),
                          field8, field9},
                         Delimiter);
    };
    // The name is cut to 25 characters, and the sample number below to 10.
    if (!wellName.isEmpty())
        sampleRecord("10", QString(), wellName.left(25));
    sampleRecord("11", QString::number(settings.LabNo), QString());
    sampleRecord("16", sampleNo.left(10), QString());
    const QString sampleType = ExportFieldText(sample, "ProbenArt");
    if (!sampleType.isEmpty()) {
        // The file takes the catalog's key number and not the text. A sample type without a key
        // loses only this record, without a message; the sampling device below is treated alike.
        const QString k = FDM->GetKeyNr(QStringLiteral("AQX_SampleType"), QStringLiteral("KeyNr"),
                                        QStringLiteral("SampleType"), QuotedStr(sampleType));
        if (!k.isEmpty())
            sampleRecord("18", k, QString());
    }
    const QString device = ExportFieldText(sample, "FoerderGeraet");
    if (!device.isEmpty()) {
        const QString k = FDM->GetKeyNr(QStringLiteral("AQX_Geraete"), QStringLiteral("KeyNr"),
                                        QStringLiteral("ProbennahmeGeraet"), QuotedStr(device));
        if (!k.isEmpty())
            sampleRecord("19", k, QString());
    }
    const QString description = ExportFieldText(sample, "SampleDescription");
    if (!description.isEmpty())
        sampleRecord("52", description, QString());

    // Pairs each descriptive column of the sample with the code that goes into the sixth field of
    // its record.
    const struct {
        const char* Column;
        const char* Kind;
    } organoleptic[] = {{"Farbe", "5"}, {"Truebung", "7"}, {"Geruch", "9"}, {"Bodensatz", "12"}};
    for (const auto& o : organoleptic) {
        const QString t = ExportFieldText(sample, o.Column);
        if (t.isEmpty())
            continue;
        QStringList fields = {QStringLiteral("53"), QStringLiteral("4"), QStringLiteral("4"), wellKey, date,
                              QString::fromLatin1(o.Kind), QStringLiteral("283")};
        // Seven fields, nine blanks and the text make 17, which puts the description into the last
        // field.
        fields += blanks(9);
        fields << t;
        writer.AddFields(fields, Delimiter);
    }

    TDataSet* params = FDM->_qryParams;
    // ExportAnalysis and ParameterKey look up rows in these three tables and expect them to be
    // open. They are opened only when needed and left open, so later samples find them ready.
    for (TDataSet* ds : {static_cast<TDataSet*>(FDM->_qryUmrech), static_cast<TDataSet*>(FDM->_qryEinheiten), params})
        if (!ds->Active())
            ds->Open();

    // Comes last, so the sample's own records precede those of its analyses in the file.
    walkAnalyses([&] { ExportAnalysis(settings, wellKey, when, writer, messages); });
}

bool TLabduesExport::ParameterKey(const TLabduesExportSettings& settings, TParamKey& key, TExportMessages* messages)
{
    // Expects _qryParams to stand on the parameter of the current analysis; ExportAnalysis locates
    // it first. A false return means that the analysis must be left out and that the reason has
    // been reported.
    TDataSet* params = FDM->_qryParams;
    TDataSet* analyses = FAnalysen.get();
    const QString shortName = ExportFieldText(params, "ParameterKuerzel");
    const QString unit = ExportFieldText(analyses, "Einheit").trimmed();
    key = TParamKey();
    // Starts as the analysis's own unit, untrimmed, because ExportAnalysis compares it with the
    // same untrimmed text. As long as nobody changes it, the value is not converted.
    key.TargetUnit = ExportFieldText(analyses, "Einheit");

    // The bounds protect the index into the column array; a kind outside 0 to 3 falls through to
    // the missing-key message.
    if (settings.ParamKeyKind >= 0 && settings.ParamKeyKind <= 2) {
        static const char* const columns[] = {"ParameterKuerzel", "KeyNr", "KeyNr2"};
        // The column may hold a key and a temperature separated by ";": "123;20,5" gives the key
        // "123" and the temperature "20.5". Without a ";" the temperature stays empty.
        const QStringList parts = ExportFieldText(params, columns[settings.ParamKeyKind]).split(u';');
        key.Key = parts.value(0).trimmed();
        key.Temperature = parts.value(1).trimmed().replace(u',', u'.');
    } else if (settings.ParamKeyKind == 3 && FRelations) {
        QString method;
        double temperature = 0;
        int decimals = 0;
        FRelations->ExternalParamDataFromInternalName(shortName, key.Key, key.FormatUnit, method, temperature, decimals);
        key.Key = key.Key.trimmed();
        // A temperature of 0 counts as not given and leaves the field empty.
        if (temperature != 0)
            key.Temperature = FloatToStr(temperature, DotDecimalFormat());
        // Without decimals in the workbook the value keeps five, so no digit is cut.
        key.Decimals = decimals > 0 ? decimals : 5;
    }

    // Also catches a relation file kind without an engine, since the key is then still empty. The
    // code further down may therefore use FRelations without testing it.
    if (key.Key.isEmpty()) {
        messages->Error(QStringLiteral("Für den Parameter \"%1\" wurde kein Labdüs-Schlüssel gefunden")
                            .arg(MessageName(ExportFieldText(params, "ParameterName"))));
        return false;
    }

    // With keys from a column the value stays in its own unit, and only the unit's key number is
    // looked up. An unknown unit and a unit without a key number end in the same message.
    if (settings.ParamKeyKind != 3) {
        TDataSet* units = FDM->_qryEinheiten;
        if (units->Locate(QStringLiteral("Einheit"), unit, {}))
            key.FormatUnit = ExportFieldText(units, "KeyNr").trimmed();
        if (key.FormatUnit.isEmpty()) {
            messages->Error(QStringLiteral("Für die Einheit \"%1\" wurde kein Labdüs-Schlüssel gefunden").arg(MessageName(unit)));
            return false;
        }
        return true;
    }

    TField* methodId = analyses->FindField(QStringLiteral("Method_ID"));
    // A missing column and an empty method both give 0; the method field then stays blank without
    // a hint.
    const int mid = methodId ? methodId->AsInteger() : 0;
    if (mid > 0) {
        const QString name = FDM->GetCatalogTextFromID(QStringLiteral("AQX_AnalyMethods"), QStringLiteral("ID"),
                                                       QStringLiteral("MethodName"), mid);
        // A method without a key is only worth a hint: unlike a missing parameter or unit key, it
        // does not keep the analysis out of the file.
        key.Method = FRelations->ExternalAnalyMethodName(name);
        if (key.Method.isEmpty())
            messages->Hint(
                QStringLiteral("Für das Analyseverfahren \"%1\" wurde kein Labdüs-Schlüssel gefunden").arg(MessageName(name)));
    }
    const QString ownUnit = ExportFieldText(analyses, "Einheit");
    // The relation file fixes the unit for the parameter. If it lists mg/l and the analysis is in
    // µg/l, the external names differ and TargetUnit becomes the internal name for mg/l, which
    // makes ExportAnalysis convert the value.
    if (FRelations->ExternalUnitName(ownUnit) != key.FormatUnit) {
        key.TargetUnit = FRelations->InternalUnitName(key.FormatUnit);
        if (key.TargetUnit.isEmpty()) {
            messages->Error(QStringLiteral("Für die Labdüs-Einheit \"%1\" wurde kein Eintrag in Aquenta gefunden")
                                .arg(MessageName(key.FormatUnit)));
            return false;
        }
    }
    return true;
}

void TLabduesExport::ExportAnalysis(const TLabduesExportSettings& settings, const QString& wellKey, TDateTime when,
                                    TTextExportWriter& writer, TExportMessages* messages)
{
    TDataSet* analyses = FAnalysen.get();
    TDataSet* params = FDM->_qryParams;
    // Moves the shared parameter table to this analysis's parameter, on which ParameterKey and the
    // reads of _qryParams below depend. An analysis whose parameter is not found is skipped
    // without a message.
    if (!params->Locate(QStringLiteral("ID"), analyses->FieldByName(QStringLiteral("ParameterID"))->AsInteger(), {}))
        return;
    if (settings.ExcludeLocked && IsLockedRow(analyses))
        return;

    TParamKey key;
    if (!ParameterKey(settings, key, messages))
        return;

    // Read only after the keys are settled, so a missing key is reported even for an analysis that
    // the mark "4" then leaves out.
    const QString zusatz = AnalysisZusatz(analyses);
    const QString allowNegative = ExportFieldText(params, "AllowNegative");
    TField* valueField = analyses->FieldByName(QStringLiteral("Messwert"));
    double value = valueField->AsFloat();
    QString flag;
    if (zusatz == QLatin1String("4"))
        return;
    // The stored mark takes precedence over the sign of the value: mark "1" with -0.05 gives flag
    // "2", not "3". Flag "3" needs a negative value of a parameter that does not allow negative
    // ones.
    if (zusatz == QLatin1String("1"))
        flag = QStringLiteral("2");
    else if (zusatz == QLatin1String("2") || zusatz == QLatin1String("3"))
        flag = QStringLiteral("22");
    else if (value < 0 && allowNegative == QLatin1String("N"))
        flag = QStringLiteral("3");

    const QStringList head5 = {QStringLiteral("53"), QStringLiteral("4"), QStringLiteral("4"), wellKey,
                               FormatDateTimeField(when)};
    // Flags "2" and "22" are written with an empty value field. This must come before the test for
    // a missing value, or a marked analysis without a value would be dropped. Five, four and eight
    // fields make 17.
    if (!flag.isEmpty() && flag != QLatin1String("3")) {
        QStringList fields = head5;
        fields << key.Key << key.FormatUnit << QString() << flag;
        fields += blanks(8);
        writer.AddFields(fields, Delimiter);
        return;
    }
    // The format has no mark for a value that is missing: such an analysis is
    // left out, never written as 0.
    if (valueField->IsNull()) {
        messages->Add(AnalysisWithoutValueSkippedText(writer.Well(), when, ExportFieldText(params, "ParameterName")));
        return;
    }

    const QString ownUnit = ExportFieldText(analyses, "Einheit");
    // Differs only when ParameterKey chose another unit, which happens only with the relation
    // file.
    if (key.TargetUnit != ownUnit) {
        // Without a conversion row the value would go out in a unit it is not in.
        double factor = 0;
        // The factor itself is not used here; the call only establishes that a conversion row
        // exists.
        if (!FindUnitFactor(FDM->_qryUmrech, ownUnit, key.TargetUnit, factor)) {
            messages->Error(QStringLiteral("Umrechnung von \"%1\" nach \"%2\" nicht möglich")
                                .arg(MessageName(ownUnit), MessageName(key.TargetUnit)));
            return;
        }
        // Converted before the sign is removed, so the conversion still sees a negative value
        // together with the parameter's rule on negatives.
        value = ConvertUnit(FDM->_qryUmrech, ownUnit, key.TargetUnit, allowNegative, value);
    }
    // A value below the detection limit is stored negative; flag "3" says so,
    // the value field holds the limit itself.
    if (flag == QLatin1String("3"))
        value = std::fabs(value);

    // Five leading fields, five with the result, five blanks, the temperature and a last empty
    // field make 17. A stored -0.05 flagged "3" goes out as the value 0.05.
    QStringList fields = head5;
    fields << key.Key << key.FormatUnit << FormatNumber(value, key.Decimals, 14) << flag << key.Method;
    fields += blanks(5);
    fields << key.Temperature << QString();
    writer.AddFields(fields, Delimiter);
    ++FAnalyCnt;
}

void TLabduesExport::CloseAll()
{
    // Needed besides the Close calls in the walks, because an exception can leave a walk in the
    // middle of a well with its queries still open.
    CloseQuietly({FMeasDate.get(), FProben.get(), FAnalysen.get(), FDM->_qryLevel, FDM->_qryLevelAttrib});
}

TLabduesExportResult TLabduesExport::Run(const TLabduesExportSettings& settings, const TIntegerList& wellIDs,
                                         TDataSet* wells, TExportMessages* messages, IProgress& progress)
{
    TLabduesExportResult result;
    result.ErrorText = CheckSettings(settings);
    if (!result.ErrorText.isEmpty())
        return result;
    result.FileName = OutputFileName(settings);

    // Collects the records in memory; the file is first touched by SaveExportLines at the end, so
    // a failed build leaves an existing one as it was.
    TTextExportWriter writer;
    QString error;
    if (!RunExportBuild([&] { BuildLines(settings, wellIDs, wells, writer, messages, progress); }, error))
        result.ErrorText = DatabaseErrorText(result.FileName, error);
    // Runs after a failed build as well as a successful one, which is why the error is only acted
    // on further down.
    CloseAll();
    progress.setPosition(0);
    // Copied before the error test, so after a failure the result still tells how far the build
    // got.
    result.Samples = FProbCnt;
    result.Analyses = FAnalyCnt;
    result.Levels = FLevelCnt;
    if (!result.ErrorText.isEmpty())
        return result;
    // The number of records decides, not the counters. Having nothing to write also fills
    // ErrorText, so callers tell it from a failure by the Nothing flag.
    if (writer.Count() == 0) {
        result.Nothing = true;
        result.ErrorText = settings.DataType == ldtLevels ? ExportNothingText() : NoSamplesText();
        return result;
    }

    // On failure the reason is in ErrorText and Written stays false.
    if (!SaveExportLines(writer, result.FileName, result.ErrorText))
        return result;
    result.Written = true;
    return result;
}
