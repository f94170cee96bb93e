/*
 * Turns the selected wells' sampling events into fixed-column records and saves them in one go.
 * Run checks the settings, lets BuildLines fill a writer in memory, closes the queries and then
 * saves. BuildLines walks wells and their events, WriteSample writes an event's head and texts,
 * and WriteAnalysis adds at most one record per analysis. These steps pass no row along: they read
 * the current rows of FProben, FAnalysen and the data module's parameter query, so those have to
 * be positioned first. FSamples and FValues count along and end up in the result.
 */
#include "export/teis2/teis2export.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/textexportwriter.h"
#include "export/common/welleventrows.h"
#include "export/common/unitconvert.h"
#include "export/teis2/teisparams.h"
#include "lib/directories.h"
#include "lib/integerlist.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <cmath>

namespace {

// A unit as the comparison takes it: trimmed, "-" standing for none.
QString unitText(const QString& unit)
{
    // Both units of a comparison pass through here, so an analysis in "-" matches a listed
    // parameter with an empty unit and needs no conversion.
    const QString u = unit.trimmed();
    return u == QLatin1String("-") ? QString() : u;
}

// Cut or filled with blanks on the right to the width. Line breaks and tabs
// of a free text become blanks, so a text never breaks the fixed columns.
QString fixedField(const QString& value, int width)
{
    // leftJustified only pads and does not shorten, so the cut has to be made separately by
    // left(width). With width 5, "123" becomes "123" and two blanks.
    return CleanFieldText(value.left(width), u'\t').leftJustified(width, u' ');
}

// The sample texts written as organoleptic records, in their order.
struct TOrganoleptic {
    // UTF-8, read back with fromUtf8. The width counts characters, not bytes, so "FärQl" fills the
    // five code columns exactly.
    const char* Code;
    const char* Column;
};
const TOrganoleptic Organoleptic[] = {
    {"BoSat", "Bodensatz"}, {"FärQl", "Farbe"}, {"TrüQl", "Truebung"}, {"GerQl", "Geruch"}, {"GesQl", "Taste"},
};

} // namespace

// dm must not be null, because its connection is used at once. relations and params may be null:
// relation keys then come out empty and every parameter code is refused. None of the three is
// owned here.
TTeis2Export::TTeis2Export(TDM* dm, TSampleImportExport* relations, const TTeisParams* params, const QString& dbFormat)
    : FDM(dm)
    , FRelations(relations)
    , FParams(params)
    , FDBFormat(dbFormat)
    , FMeasDate(MakeExportDataSet(dm->conAQX, "qryTeisMeasDate"))
    , FProben(MakeExportDataSet(dm->conAQX, "qryTeisProben"))
    , FAnalysen(MakeExportDataSet(dm->conAQX, "qryTeisAnalysen"))
{
}

// Defined here because the header only forward-declares TBetterADODataSet, and the unique_ptr
// members need the complete type to delete it.
TTeis2Export::~TTeis2Export() = default;

QString TTeis2Export::DoneText(const QString& file)
{
    return Format(QStringLiteral("Export beendet...Die Daten wurden in der Datei \"%s\" gespeichert"), {file});
}

QString TTeis2Export::DatabaseErrorText(const QString& file, const QString& message)
{
    // The two-argument form of arg replaces both places in one pass, so a "%1" or "%2" inside the
    // file name is not taken for a place marker.
    return QStringLiteral("Der Export wurde wegen eines Datenbankfehlers abgebrochen. Die Datei \"%1\" wurde nicht "
                          "geschrieben.\r\nFehlermeldung: %2")
        .arg(file, message);
}

QString TTeis2Export::InvalidWellKeyText(const QString& key)
{
    return Format(QStringLiteral("Für die Messstelle \"%s\" wurde kein gültiger TEIS-Schlüssel gefunden"), {key});
}

QString TTeis2Export::NoCodeText(const QString& shortName)
{
    return Format(QStringLiteral("Für den Parameter \"%s\" wurde kein TEIS-Schlüssel gefunden"), {shortName});
}

QString TTeis2Export::UnknownCodeText(const QString& shortName)
{
    return Format(QStringLiteral("Der TEIS-Schlüssel für den Parameter \"%s\" wurde nicht gefunden oder ist ungültig"),
                  {shortName});
}

QString TTeis2Export::NoConversionText(const QString& shortName, const QString& fromUnit, const QString& teisUnit)
{
    return Format(QStringLiteral("Parameter \"%s\": Keine Umrechnung von \"%s\" auf \"%s\" möglich"),
                  {shortName, fromUnit, teisUnit});
}

QString TTeis2Export::ValueTooLongText(const QString& shortName, const QString& valueText)
{
    return Format(QStringLiteral("Parameter \"%s\": Der Wert %s hat mehr als 10 Stellen und wurde nicht exportiert"),
                  {shortName, valueText});
}

QString TTeis2Export::CheckSettings(const TTeis2ExportSettings& settings, const QString& relationFile)
{
    if (settings.Directory.trimmed().isEmpty())
        return NoDirectoryText();
    // One relation file serves both wells and parameters, so it is required as soon as either key
    // kind uses it.
    if ((settings.WellKeyKind == twkRelationFile || settings.ParamKeyKind == tpkRelationFile)
        && relationFile.trimmed().isEmpty())
        return NoRelationFileText();
    if (!settings.Range.IsValid())
        return WrongRangeText();
    return QString();
}

QString TTeis2Export::OutputFileName(const QString& directory)
{
    return StripTrailingSeparators(ConvertPathSeparators(directory.trimmed())) + QStringLiteral("/TEIS.DAT");
}

QString TTeis2Export::HeadRecord(const QString& wellKey, TDateTime date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    // The key is not padded here; WriteSample lets only keys of KeyWidth characters through, which
    // keeps the date at column 14. 5 March 2024 becomes "05.03.24", and the time of day is
    // dropped.
    return QStringLiteral("PRO") + wellKey
        + QStringLiteral("%1.%2.%3")
              .arg(d, 2, 10, QLatin1Char('0'))
              .arg(m, 2, 10, QLatin1Char('0'))
              .arg(y % 100, 2, 10, QLatin1Char('0'));
}

QString TTeis2Export::TextRecord(const QString& code, const QString& text)
{
    return QStringLiteral("PPA") + fixedField(code, CodeWidth) + u' ' + fixedField(text, TextWidth);
}

QString TTeis2Export::NegativeRecord(const QString& code)
{
    // The literal is the sign column's blank plus "negativ" filled to ten characters, so the
    // record is as long as a value record.
    return QStringLiteral("PPA") + fixedField(code, CodeWidth) + QStringLiteral(" negativ   ");
}

bool TTeis2Export::ValueField(double value, QString& field)
{
    QString t = FormatAutoValue(value, CommaDecimalFormat());
    if (t.size() > TextWidth) {
        // Decimals beyond the field are cut; integer digits never are.
        const int comma = t.indexOf(u',');
        // A comma at index 10 still passes, as all ten integer digits fit: "1234567890,5" becomes
        // "1234567890", while "12345678901,5" is refused. A long text with an exponent is refused
        // too, since the cut would drop the exponent and change the magnitude.
        if (comma < 0 || comma > TextWidth || t.contains(u'E', Qt::CaseInsensitive))
            return false;
        // Decimals are cut, not rounded. "123456789,25" is cut to "123456789," and then loses the
        // bare comma as well.
        t = t.left(TextWidth);
        if (t.endsWith(u','))
            t.chop(1);
    }
    field = t.leftJustified(TextWidth, u' ');
    return true;
}

QString TTeis2Export::ValueRecord(const QString& code, bool belowLimit, const QString& valueField)
{
    // valueField must already be padded by ValueField. The "<" takes the column that is blank in
    // the other records, so the value itself does not move.
    return QStringLiteral("PPA") + fixedField(code, CodeWidth) + (belowLimit ? u'<' : u' ') + valueField;
}

QString TTeis2Export::WellKey(const TTeis2ExportSettings& settings, TDataSet* wells) const
{
    switch (settings.WellKeyKind) {
    case twkFirstNumber:
        return ExportFieldText(wells, "KennNr");
    case twkSecondNumber:
        return ExportFieldText(wells, "KennNr2");
    case twkDesignation:
        return ExportFieldText(wells, "Bezeichnung");
    case twkRelationFile:
        return FRelations ? FRelations->GetExternalWellName(ExportFieldText(wells, "KennNr"), ExportFieldText(wells, "KennNr2"),
                                                            ExportFieldText(wells, "Bezeichnung"))
                          : QString();
    // An unknown kind gives an empty key, which WriteSample then refuses for its length.
    default:
        return QString();
    }
}

void TTeis2Export::BuildLines(const TTeis2ExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                              TTextExportWriter& writer, TExportMessages* messages, IProgress& progress)
{
    // Reset before anything can throw, so the counts Run reports belong to this build even when it
    // fails early.
    FSamples = 0;
    FValues = 0;
    writer.SetNotes(messages);
    // The well's events, and the samples and analyses of all its events, one query each.
    TWellEventRows sampleRows(FProben.get(), QStringLiteral("DatumID"));
    TWellEventRows analysisRows(FAnalysen.get(), QStringLiteral("DatumID"));
    SetWellSamplingCommands(FMeasDate.get(), sampleRows, analysisRows, settings.Range, FDBFormat);
    // WriteAnalysis looks up rows in these shared lists, so they have to be open before the walk.
    // They belong to the data module and are left open afterwards.
    for (TDataSet* ds : {static_cast<TDataSet*>(FDM->_qryParams), static_cast<TDataSet*>(FDM->_qryEinheiten),
                         static_cast<TDataSet*>(FDM->_qryUmrech)})
        if (!ds->Active())
            ds->Open();

    // Positions are well indexes, so five wells end at 4. An empty list gives 0 instead of -1.
    progress.setMaximum(wellIDs.Count() > 0 ? wellIDs.Count() - 1 : 0);
    progress.setPosition(0);
    TBetterADODataSet* dates = FMeasDate.get();
    TBetterADODataSet* samples = FProben.get();
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        const QString key = WellKey(settings, well.Row);
        // Messages name the well by its key, or by KennNr when there is no key, so a well without
        // one can still be identified.
        writer.SetWell(key.isEmpty() ? well.Text(QStringLiteral("KennNr")) : key);
        OpenExportFor(dates, "MID", well.ID);
        sampleRows.Open(well.ID);
        analysisRows.Open(well.ID);
        TField* dateId = dates->FieldByName(QStringLiteral("ID"));
        TField* when = dates->FieldByName(QStringLiteral("MessDatum"));
        for (dates->First(); !dates->Eof(); dates->Next()) {
            const int event = dateId->AsInteger();
            // First also moves samples to the event's row, so it has to run before the lock test
            // and before WriteSample reads the texts.
            const bool hasSample = sampleRows.First(event);
            // Without a sample row there is nothing to test, so the event counts as unlocked and
            // is still exported.
            const bool locked = hasSample && IsLockedRow(samples);
            // A locked sample drops the whole event, its analyses included, whatever their own
            // lock state.
            if (!(settings.ExcludeLocked && locked))
                WriteSample(settings, key, writer.Well(), when->AsDateTime(), hasSample, analysisRows.RowsOf(event),
                            writer, messages);
        }
        sampleRows.Close();
        analysisRows.Close();
        dates->Close();
    });
    progress.setPosition(0);
}

void TTeis2Export::WriteSample(const TTeis2ExportSettings& settings, const QString& wellKey,
                               const QString& wellShown, TDateTime date, bool hasSample,
                               const TEventRowWalk& walkAnalyses, TTextExportWriter& writer,
                               TExportMessages* messages)
{
    // A key of any other length would shift the date column, so the event is dropped before
    // anything is written or counted. Each event of the well comes through here, hence AddOnce.
    if (wellKey.size() != KeyWidth) {
        messages->AddOnce(InvalidWellKeyText(wellShown));
        return;
    }
    // The head goes out before it is known whether texts or analyses follow. An event with neither
    // leaves a lone head and still counts as a sample.
    writer.Add(HeadRecord(writer.Field(wellKey), date));
    ++FSamples;

    TBetterADODataSet* sample = FProben.get();
    if (hasSample) {
        for (const TOrganoleptic& o : Organoleptic) {
            const QString t = ExportFieldText(sample, o.Column); // a schema without the column has none
            if (!t.isEmpty())
                writer.Add(TextRecord(QString::fromUtf8(o.Code), writer.Field(t)));
        }
    }

    // WriteAnalysis gets no row argument; it reads the analysis on which the walk has placed
    // FAnalysen.
    walkAnalyses([&] { WriteAnalysis(settings, wellShown, date, writer, messages); });
}

void TTeis2Export::WriteAnalysis(const TTeis2ExportSettings& settings, const QString& wellShown, TDateTime date,
                                 TTextExportWriter& writer, TExportMessages* messages)
{
    TDataSet* analyses = FAnalysen.get();
    TDataSet* params = FDM->_qryParams;
    const int paramID = analyses->FieldByName(QStringLiteral("ParameterID"))->AsInteger();
    // Besides testing that the parameter exists, this places params on its row, from which the
    // short name, keys and AllowNegative are read below. It precedes the lock test, so a locked
    // analysis with an unknown parameter is still reported.
    if (!params->Locate(QStringLiteral("ID"), paramID, {})) {
        messages->Error(Format(QStringLiteral("Der Parameter mit der ID %d ist nicht in der Parameterliste enthalten, "
                                              "seine Werte wurden nicht exportiert"),
                               {paramID}));
        return;
    }
    if (settings.ExcludeLocked && IsLockedRow(analyses))
        return;

    const QString shortName = ExportFieldText(params, "ParameterKuerzel");
    QString code;
    switch (settings.ParamKeyKind) {
    case tpkShortName:
        code = shortName;
        break;
    case tpkFirstKey:
        code = ExportFieldText(params, "KeyNr");
        break;
    case tpkSecondKey:
        code = ExportFieldText(params, "KeyNr2");
        break;
    case tpkRelationFile:
        if (FRelations)
            code = FRelations->ExternalParamName(shortName);
        break;
    default:
        break;
    }
    code = code.trimmed();
    if (code.isEmpty()) {
        messages->AddOnce(NoCodeText(shortName));
        return;
    }
    // Tested before the special values, so a negative finding needs a listed code too.
    if (!FParams || !FParams->Contains(code)) {
        messages->AddOnce(UnknownCodeText(shortName));
        return;
    }

    const QString zusatz = AnalysisZusatz(analyses);
    // A negative finding is complete without a number, so neither the measured value nor the unit
    // is looked at.
    if (zusatz == QLatin1String("1")) {
        writer.Add(NegativeRecord(code));
        ++FValues;
        return;
    }
    if (zusatz != QLatin1String("0"))
        return; // other special values have no record in this format
    // Nor has a value that is missing: the analysis is left out, never
    // written as 0.
    if (analyses->FieldByName(QStringLiteral("Messwert"))->IsNull()) {
        messages->Add(AnalysisWithoutValueSkippedText(wellShown, date, shortName));
        return;
    }

    const QString ownUnit = unitText(ExportFieldText(analyses, "Einheit"));
    const QString teisUnit = unitText(FParams->Unit(code));
    double value = analyses->FieldByName(QStringLiteral("Messwert"))->AsFloat();
    // For a parameter that allows no negative values, the minus sign marks a result below the
    // limit: -0.05 is written as "<" and 0,05. For other parameters the minus stays part of the
    // value.
    const bool belowLimit = value < 0 && ExportFieldText(params, "AllowNegative").trimmed() == QLatin1String("N");
    if (belowLimit)
        value = std::fabs(value);

    if (ownUnit != teisUnit) {
        QString target;
        // The relation's unit names are used only when the parameter codes come from there as
        // well.
        if (settings.ParamKeyKind == tpkRelationFile && FRelations)
            target = FRelations->InternalUnitName(teisUnit);
        // Second way: when the own unit's KeyNr is the agency's unit, both mean the same unit
        // under different names, and the value is kept as it is.
        if (target.isEmpty() && FDM->_qryEinheiten->Locate(QStringLiteral("Einheit"), ownUnit, {})
            && ExportFieldText(FDM->_qryEinheiten, "KeyNr").trimmed() == teisUnit)
            target = ownUnit;
        // Without a unit to convert to, the value is not in the agency's unit.
        double converted = 0;
        if (target.isEmpty()
            || (target != ownUnit
                && !TryConvertUnitStrict(FDM->_qryUmrech, FDM->_qryEinheiten, ownUnit, target, value, converted))) {
            messages->AddOnce(NoConversionText(shortName, ownUnit, teisUnit));
            return;
        }
        if (target != ownUnit)
            value = converted;
    }

    QString field;
    // Tested after the conversion, because a factor can add integer digits that no longer fit the
    // field.
    if (!ValueField(value, field)) {
        messages->Add(ValueTooLongText(shortName, FormatAutoValue(value, CommaDecimalFormat())));
        return;
    }
    writer.Add(ValueRecord(code, belowLimit, field));
    ++FValues;
}

TTeis2ExportResult TTeis2Export::Run(const TTeis2ExportSettings& settings, const TIntegerList& wellIDs,
                                     TDataSet* wells, TExportMessages* messages, IProgress& progress)
{
    TTeis2ExportResult result;
    if (settings.Directory.trimmed().isEmpty()) {
        result.ErrorText = NoDirectoryText();
        return result;
    }
    if (!settings.Range.IsValid()) {
        result.ErrorText = WrongRangeText();
        return result;
    }
    result.FileName = OutputFileName(settings.Directory);

    TTextExportWriter writer;
    QString error;
    // A failed build does not return here, so that the queries are closed and the counts copied
    // first.
    if (!RunExportBuild([&] { BuildLines(settings, wellIDs, wells, writer, messages, progress); }, error))
        result.ErrorText = DatabaseErrorText(result.FileName, error);
    // An exception leaves the walk before its own Close calls, so the queries may still be open
    // here.
    CloseQuietly({FMeasDate.get(), FProben.get(), FAnalysen.get()});
    progress.setPosition(0);
    result.Samples = FSamples;
    result.Values = FValues;
    if (!result.ErrorText.isEmpty())
        return result;
    // Lone heads count as lines, so this applies only when no event got as far as its head record.
    if (writer.Count() == 0) {
        result.Nothing = true;
        result.ErrorText = ExportNothingText();
        return result;
    }
    if (!SaveExportLines(writer, result.FileName, result.ErrorText))
        return result;
    // Set last, so a failed save leaves Written false with the reason in ErrorText.
    result.Written = true;
    return result;
}
