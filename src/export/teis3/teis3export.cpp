/*
 * Writes the samples and analyses of the selected wells as lines of a TEIS 3.0 XML file. Run
 * checks the settings, loads the relation workbook, lets BuildLines fill a line writer and saves
 * the lines only if nothing failed and at least one sample was written. BuildLines walks well by
 * well and event by event; ExportSample writes the sample and its field results, then has
 * ExportAnalysis called for the event's analyses. They share the three data sets, whose current
 * rows are the input, and the counters FSamples and FValues. The workbook has to be loaded before
 * BuildLines, because the keys are looked up there.
 */
#include "export/teis3/teis3export.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/textexportwriter.h"
#include "export/common/unitconvert.h"
#include "export/common/welleventrows.h"
#include "lib/integerlist.h"
#include "lib/textutils.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <cmath>

namespace {

// Sample fields written as results, in this order; the depth follows.
const char* const OrganolepticFields[] = {"Bodensatz", "Farbe", "Truebung", "Geruch", "Taste"};

// Only the value is escaped; the tag goes out as given, so it must be a plain ASCII element name.
QString element(const char* tag, const QString& value)
{
    const QString t = QString::fromLatin1(tag);
    return QLatin1Char('<') + t + QLatin1Char('>') + TTeis3Export::XmlText(value) + QStringLiteral("</") + t
        + QLatin1Char('>');
}

// Goes with an Error message, because a result without a parameter key is dropped.
QString noParamKeyText(const QString& name)
{
    return Format(QStringLiteral("Für den Parameter \"%s\" wurde in der Zuordnungsdatei kein TEIS3-Schlüssel gefunden"),
                  {name});
}

// Goes with a Hint only: the result is still written, with an empty ANALYSEVERFAHREN element.
QString noMethodKeyText(const QString& name)
{
    return Format(QStringLiteral("Für den Parameter \"%s\" wurde in der Zuordnungsdatei kein TEIS3-Schlüssel für das "
                                 "Analyseverfahren gefunden"),
                  {name});
}

} // namespace

QString TTeis3Export::DoneText(const QString& file)
{
    return Format(QStringLiteral("Export beendet...Die Daten wurden in der Datei \"%s\" gespeichert"), {file});
}

// The data module and the relation engine are borrowed and must outlive this object; the three
// data sets are its own and work on the connection of the data module.
TTeis3Export::TTeis3Export(TDM* dm, TSampleImportExport* relations, const QString& dbFormat)
    : FDM(dm)
    , FRelations(relations)
    , FDBFormat(dbFormat)
    , FMeasDate(MakeExportDataSet(dm->conAQX, "qryTeis3MeasDate"))
    , FProben(MakeExportDataSet(dm->conAQX, "qryTeis3Proben"))
    , FAnalysen(MakeExportDataSet(dm->conAQX, "qryTeis3Analysen"))
{
}

// Defaulted here and not in the header, because the header only forward-declares TBetterADODataSet
// and unique_ptr needs the complete type to delete it.
TTeis3Export::~TTeis3Export() = default;

// Returns at the first problem, so the order of the tests decides which message the user sees. A
// date of 0 counts as not entered and is tested before IsValid, which gives it a message of its
// own instead of the wrong-range text.
QString TTeis3Export::CheckSettings(const TTeis3ExportSettings& settings)
{
    if (settings.OutputFile.trimmed().isEmpty())
        return NoOutputFileText();
    if (settings.RelationFile.trimmed().isEmpty())
        return NoRelationFileText();
    if (settings.Range.Start == 0 || settings.Range.End == 0)
        return DateRangeMissingText();
    if (!settings.Range.IsValid())
        return WrongRangeText();
    return QString();
}

// "5 < 7" becomes "5 &lt; 7", "ä" (0xE4) stays as it is, "€" (0x20AC) becomes "&#8364;" and a line
// feed "&#10;". The references are pure ASCII, so the result fits the ISO-8859-1 declaration
// whatever the input was.
QString TTeis3Export::XmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Going through UCS-4 joins surrogate pairs into one code point; walking the QChars would give
    // two halves, neither of which may appear in XML.
    for (const char32_t c : text.toUcs4()) {
        if (c == U'&')
            out += QStringLiteral("&amp;");
        else if (c == U'<')
            out += QStringLiteral("&lt;");
        else if (c == U'>')
            out += QStringLiteral("&gt;");
        else if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
            out += QChar(char16_t(c));
        else if (c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x7F && c < 0xA0) || (c > 0xFF && c < 0xD800)
                 || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF))
            out += QStringLiteral("&#%1;").arg(quint32(c));
        else
            out += QLatin1Char(' '); // no XML character at all
    }
    return out;
}

QString TTeis3Export::ValueText(double value)
{
    // The comma comes from an explicit format, so the text doesn't follow the regional settings.
    return FormatAutoValue(value, CommaDecimalFormat());
}

// Writes one complete result block and counts it; the callers do all their checks first, so a
// refused result leaves no open element behind. An empty status leaves its element out, while an
// empty method or value still gives an empty element. The block names no sample, so it must follow
// the PROBE block it belongs to.
void TTeis3Export::WriteResult(TTextExportWriter& writer, const QString& key, const QString& name,
                               const QString& method, const QString& status, const QString& value)
{
    writer.Add(QStringLiteral("<UNTERSUCHUNGSERGEBNIS>"));
    writer.Add(QStringLiteral("<PROBE>.</PROBE>"));
    writer.Add(element("PARAMETER", key));
    writer.Add(element("STICHWORT", name));
    writer.Add(element("ANALYSEVERFAHREN", method));
    if (!status.isEmpty())
        writer.Add(element("MESSWERTSTATUS", status));
    writer.Add(element("MESSWERTTEXT", value));
    writer.Add(QStringLiteral("</UNTERSUCHUNGSERGEBNIS>"));
    ++FValues;
}

void TTeis3Export::BuildLines(const TTeis3ExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                              TTextExportWriter& writer, TExportMessages* messages, IProgress& progress)
{
    // The well's events, and the samples and analyses of all its events, one query each.
    TWellEventRows sampleRows(FProben.get(), QStringLiteral("DatumID"));
    // Both row sets are keyed by DatumID, the ID of the sampling event, which is how samples and
    // analyses are matched to the rows of FMeasDate.
    TWellEventRows analysisRows(FAnalysen.get(), QStringLiteral("DatumID"));
    SetWellSamplingCommands(FMeasDate.get(), sampleRows, analysisRows, settings.Range, FDBFormat);
    // The parameter and unit queries belong to the data module and may already be open; they are
    // opened only when needed and stay open afterwards.
    if (!FDM->_qryParams->Active())
        FDM->_qryParams->Open();
    if (!FDM->_qryEinheiten->Active())
        FDM->_qryEinheiten->Open();

    writer.Clear();
    writer.SetNotes(messages);
    writer.Add(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"));
    writer.Add(QStringLiteral("<TEIS version=\"3.0\">"));
    // Matches setPosition(Index + 1) below: with 3 wells the bar runs 1, 2, 3.
    progress.setMaximum(wellIDs.Count());
    TBetterADODataSet* dates = FMeasDate.get();
    TBetterADODataSet* samples = FProben.get();
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index + 1);
        const QString key = FRelations->GetExternalWellName(well.Text(QStringLiteral("KennNr")),
                                                            well.Text(QStringLiteral("KennNr2")),
                                                            well.Text(QStringLiteral("Bezeichnung")));
        // Leaves before any query is opened for this well, so there is nothing to close; the walk
        // goes on with the next well.
        if (key.isEmpty()) {
            messages->AddOnce(Format(QStringLiteral("Für die Messstelle \"%s\" wurde kein TEIS3-Schlüssel gefunden"),
                                     {MessageName(well.Text(QStringLiteral("KennNr")))}));
            return;
        }
        writer.SetWell(key);
        OpenExportFor(dates, "MID", well.ID);
        sampleRows.Open(well.ID);
        analysisRows.Open(well.ID);
        TField* dateId = dates->FieldByName(QStringLiteral("ID"));
        for (dates->First(); !dates->Eof(); dates->Next()) {
            const int event = dateId->AsInteger();
            // An event without a sample row writes nothing, not even its analyses, because these
            // are only reached through ExportSample.
            sampleRows.ForEachRow(event, [&] {
                // The return ends this row only. A locked sample takes its field results and
                // analyses with it.
                if (FDM->IsVersion7() && settings.ExcludeLocked && IsLockedRow(samples))
                    return;
                ExportSample(settings, well, key, writer, messages, analysisRows.RowsOf(event));
            });
        }
        // The sets are opened anew for the next well. When an exception skips these lines, Run
        // closes the data sets.
        sampleRows.Close();
        analysisRows.Close();
        dates->Close();
        progress.processMessages();
    });
    // Stands outside the walk, so the root element is closed even if no well gave a line.
    writer.Add(QStringLiteral("</TEIS>"));
}

void TTeis3Export::ExportSample(const TTeis3ExportSettings&, const TExportWell& well, const QString& wellKey,
                                TTextExportWriter& writer, TExportMessages* messages,
                                const TEventRowWalk& walkAnalyses)
{
    TDataSet* sample = FProben.get();
    const TDateTime when = FMeasDate->FieldByName(QStringLiteral("MessDatum"))->AsDateTime();
    // Laboratory and its key are settled before the first line is written: a sample without them
    // is left out whole, together with its analyses, and no half-written PROBE element remains.
    const QString lab = ExportFieldText(sample, "Labor");
    if (lab.isEmpty()) {
        messages->Error(Format(QStringLiteral("Bei die Probe vom %s aus Messstelle \"%s\" ist kein Labor eingetragen"),
                               {DateTimeToStr(when), MessageName(well.Text(QStringLiteral("KennNr")))}));
        return;
    }
    const QString labKey = FRelations->ExternalLabName(lab);
    if (labKey.isEmpty()) {
        messages->Error(Format(QStringLiteral("Für das Labor \"%s\" wurde kein TEIS3-Schlüssel gefunden"), {lab}));
        return;
    }

    // The time separator is ":" whatever the regional settings say.
    TFormatSettings fs = FormatSettings();
    // In the date pattern ":" stands for the configured separator and "nn" for the minutes, since
    // "mm" is the month. A sample of 5 March 2024, 2:07 pm gives "2024-03-05 14:07:00".
    fs.TimeSeparator = u':';
    fs.DateSeparator = u'-';
    writer.Add(QStringLiteral("<PROBE>"));
    writer.Add(element("PROBENAHMESTELLE", wellKey));
    writer.Add(element("UNTERSUCHUNGSSTELLE", labKey));
    writer.Add(element("ENTNAHMEDATUM", FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), when, fs)));
    writer.Add(element("PROBENAHMETVO", QStringLiteral("0")));
    const QString sampleNo = ExportFieldText(sample, "ProbenNr");
    if (!sampleNo.isEmpty())
        writer.Add(element("PROBENUMMER", sampleNo));
    const QString description = ExportFieldText(sample, "SampleDescription");
    if (!description.isEmpty())
        writer.Add(element("STICHWORT", description));
    writer.Add(QStringLiteral("</PROBE>"));
    // Counted once the PROBE element is complete; Run writes a file only if this counter is above
    // 0.
    ++FSamples;

    // Shared by the organoleptic texts and the depth. The workbook knows parameters by caption, so
    // the field name is translated first. The unit that comes back is not used here: texts have
    // none, and the depth goes out unconverted.
    auto fieldResult = [&](const QString& field, const QString& value) {
        const QString caption = FRelations->GetCaptionFromFieldName(field);
        QString key, unit, method;
        FRelations->ExternalParamDataFromInternalName(caption, key, unit, method);
        if (key.isEmpty()) {
            messages->Error(noParamKeyText(caption));
            return;
        }
        if (method.isEmpty())
            messages->Hint(noMethodKeyText(caption));
        WriteResult(writer, key, caption, method, QString(), value);
    };
    for (const char* field : OrganolepticFields) {
        const QString value = ExportFieldText(sample, field);
        if (!value.isEmpty())
            fieldResult(QString::fromLatin1(field), value);
    }
    // FindField gives null for a column the table lacks, so the pointer is tested before the
    // value. A depth of 0 counts as not entered.
    TField* depth = sample->FindField(QStringLiteral("EntnahmeTiefe"));
    if (depth && !depth->IsNull() && depth->AsFloat() != 0)
        fieldResult(QStringLiteral("Entnahmetiefe"), ValueText(depth->AsFloat()));

    // The walk moves FAnalysen from row to row, and ExportAnalysis reads whatever row is current.
    walkAnalyses([&] { ExportAnalysis(wellKey, when, writer, messages); });
}

// Turns the current row of FAnalysen into one result block, or drops it with a message. Key and
// target unit are checked before the value is looked at, so a special value also needs both.
void TTeis3Export::ExportAnalysis(const QString& wellKey, TDateTime when, TTextExportWriter& writer,
                                  TExportMessages* messages)
{
    TDataSet* analysis = FAnalysen.get();
    TExportParameter parameter;
    if (!ExportAnalysisParameter(*FDM, *FRelations, analysis, true, parameter))
        return;
    const QString& shortName = parameter.ShortName;
    const QString& key = parameter.Key;
    const QString& unitEx = parameter.Unit;
    const QString& paramMethod = parameter.Method;
    // Read below at its current row, without a new search, for AllowNegative and ParameterName;
    // nothing in between may move this query.
    TDataSet* params = FDM->_qryParams;
    if (key.isEmpty()) {
        messages->Error(noParamKeyText(shortName));
        return;
    }

    QString method;
    // Version 8 stores a method with the analysis itself: its catalogue name is mapped through the
    // workbook, and the parameter's method steps in when that gives nothing. Other versions only
    // have the parameter's method.
    if (FDM->IsVersion8()) {
        TField* methodID = analysis->FindField(QStringLiteral("Method_ID"));
        if (methodID && !methodID->IsNull()) {
            const QString name = FDM->GetCatalogTextFromID(QStringLiteral("AQX_AnalyMethods"), QStringLiteral("ID"),
                                                           QStringLiteral("MethodName"), methodID->AsInteger());
            if (!name.isEmpty()) {
                method = FRelations->ExternalAnalyMethodName(name);
                if (method.isEmpty())
                    messages->Hint(Format(QStringLiteral("Für das Analyseverfahren \"%s\" wurde in der Zuordnungsdatei "
                                                         "kein TEIS3-Schlüssel gefunden"),
                                          {name}));
            }
            if (method.isEmpty())
                method = paramMethod;
        }
    } else {
        method = paramMethod;
        if (method.isEmpty())
            messages->Hint(noMethodKeyText(shortName));
    }

    // The workbook states the unit as an external key, while the conversion works with the
    // internal unit names, hence the way back.
    const QString targetUnit = FRelations->InternalUnitName(unitEx);
    if (targetUnit.isEmpty()) {
        messages->Error(Format(QStringLiteral("In Aquenta wurde für den Parameter \"%s\" keine Einheit mit dem "
                                              "TEIS3-Schlüssel \"%s\" gefunden"),
                               {shortName, unitEx}));
        return;
    }

    const QString zusatz = AnalysisZusatz(analysis);
    QString status, valueText;
    TField* valueField = analysis->FieldByName(QStringLiteral("Messwert"));
    if (zusatz == QLatin1String("0") && valueField->IsNull()) {
        // A value that is missing goes out as a result without value, as the
        // other special values do; never as 0.
        messages->Add(AnalysisWithoutValueWrittenText(wellKey, when, shortName));
    } else if (zusatz == QLatin1String("0")) {
        double value = valueField->AsFloat();
        // A negative amount is the stored form of "below the limit" unless the parameter allows
        // negative values; an empty AllowNegative counts as not allowed. -0.05 becomes 0.05 with
        // the status set.
        if (value < 0 && ExportFieldText(params, "AllowNegative").trimmed().toUpper() != QLatin1String("Y")) {
            status = BelowLimitStatus();
            value = std::fabs(value);
        }
        const QString unit = ExportFieldText(analysis, "Einheit").trimmed();
        // Compared exactly, letter case included. The sign was removed before, so the conversion
        // works on the amount: with mg/l and µg/l, -0.05 goes out as 50 and keeps its status.
        if (unit != targetUnit) {
            double converted = 0;
            if (!TryConvertUnitStrict(FDM->_qryUmrech, FDM->_qryEinheiten, unit, targetUnit, value, converted)) {
                messages->Error(Format(QStringLiteral("Für den Parameter \"%s\" ist keine Umrechnung von \"%s\" auf "
                                                      "\"%s\" möglich"),
                                       {shortName, unit, targetUnit}));
                return;
            }
            value = converted;
        }
        // Codes other than "0" and "1" match no branch and leave valueText empty; the result is
        // still written.
        valueText = ValueText(value);
    } else if (zusatz == QLatin1String("1")) {
        valueText = FRelations->ExternalSpecialValue(1);
    }
    WriteResult(writer, key, ExportFieldText(params, "ParameterName"), method, status, valueText);
}

// Steps that touch the database or the workbook run inside RunExportBuild, which turns an
// exception into false and an error text. Each early return happens before SaveExportLines, so
// none of them leaves a new file.
TTeis3ExportResult TTeis3Export::Run(const TTeis3ExportSettings& settings, const TIntegerList& wellIDs,
                                     TDataSet* wells, TExportMessages* messages, IProgress& progress)
{
    TTeis3ExportResult result;
    // State starts as Refused, so returning here needs only the text.
    result.ErrorText = CheckSettings(settings);
    if (!result.ErrorText.isEmpty())
        return result;

    bool loaded = false;
    QString error;
    if (!RunExportBuild(
            [&] {
                // Has to be set before the load it applies to.
                FRelations->SetLoadDefaults(false);
                loaded = FRelations->LoadRelationFile(settings.RelationFile);
            },
            error)) {
        result.State = TTeis3ExportResult::Failed;
        result.ErrorText = error;
        return result;
    }
    // The load came back with false but threw nothing, so there is no error text to pass on; the
    // separate state tells the caller so.
    if (!loaded) {
        result.State = TTeis3ExportResult::RelationsFailed;
        return result;
    }

    TTextExportWriter writer;
    const bool built =
        RunExportBuild([&] { BuildLines(settings, wellIDs, wells, writer, messages, progress); }, error);
    // Done before built is tested, so the queries are closed after a failure too.
    CloseQuietly({FMeasDate.get(), FProben.get(), FAnalysen.get()});
    progress.setPosition(0);
    result.Samples = FSamples;
    result.Values = FValues;
    if (!built) {
        result.State = TTeis3ExportResult::Failed;
        result.ErrorText = error;
        return result;
    }
    // The messages come before the file is saved.
    messages->Show(QStringLiteral("Export-Meldungen"));
    // The lines then hold just the XML frame, which isn't worth a file.
    if (FSamples == 0) {
        result.State = TTeis3ExportResult::Nothing;
        result.ErrorText = ExportNothingText();
        return result;
    }
    if (!SaveExportLines(writer, settings.OutputFile, result.ErrorText)) {
        result.State = TTeis3ExportResult::Failed;
        return result;
    }
    result.State = TTeis3ExportResult::Written;
    return result;
}
