/*
 * Collects sampling events and their analyses as tab-separated exchange lines in memory and saves
 * them at the end. Run checks the settings, loads the relation file, calls BuildLines and saves
 * when at least one sample came out. BuildLines walks the wells and the events of each;
 * IsCandidate decides on an event, and WriteSample emits its block with the help of
 * WriteSampleFields and WriteAnalysis. These methods read the current rows of FMeasDate, FProben
 * and FAnalysen, so the datasets must be positioned before the calls. FSamples, FValues and
 * FMinDate accumulate over one run and feed the header and the result.
 */
#include "export/lfwbayern/lfwbayernexport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/textexportwriter.h"
#include "export/common/welleventrows.h"
#include "export/common/unitconvert.h"
#include "lib/integerlist.h"
#include "lib/textutils.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <cmath>

namespace {

// Field separator of the P and W lines. The same character goes to the cleaning of header values
// and to SetWell, so a change here reaches all of them together.
const QChar Tab = u'\t';

// A header value on one line.
QString headerText(const QString& value)
{
    return CleanFieldText(value, Tab);
}

struct TMedium {
    const char* Name;
    const char* Code;
};
// The position in this table is what settings.Medium holds, so inserting or reordering rows
// changes the meaning of an index. The first row also serves as the fallback of MediumCode. Names
// contain an umlaut and are read as UTF-8, codes as Latin-1.
const TMedium Media[] = {
    {"Grundwasser", "GW"},  {"Rohwasser", "RW"},   {"Trinkwasser", "TW"},
    {"Oberflächenwasser", "OW"}, {"Sickerwasser", "SW"}, {"Abwasser", "AW"},
};

// The sample fields written as values, with the catalog of their terms
// (none: the value goes out as it stands).
struct TSampleField {
    // Used twice: as the column read from the sample row and as the field name from which the
    // relations derive the caption for the key lookup.
    const char* Column;
    const char* Catalog;
};
// The order here is the order of the W lines within a block. Bodensatz has no catalog, so its
// stored text is written untranslated.
const TSampleField SampleFields[] = {
    {"Bodensatz", nullptr},
    {"Farbe", "AQX_SampleColor"},
    {"Truebung", "AQX_SampleTurbidity"},
    {"Geruch", "AQX_SampleSmell"},
    {"Taste", "AQX_Taste"},
};

} // namespace

// Both pointers are borrowed and must outlive this object. dm is dereferenced right here for the
// connection and must not be null; relations may be null, which Run answers with RelationsFailed.
TLfwBayernExport::TLfwBayernExport(TDM* dm, TSampleImportExport* relations, const QString& dbFormat)
    : FDM(dm)
    , FRelations(relations)
    , FDBFormat(dbFormat)
    , FMeasDate(MakeExportDataSet(dm->conAQX, "qryLfwMeasDate"))
    , FProben(MakeExportDataSet(dm->conAQX, "qryLfwProben"))
    , FAnalysen(MakeExportDataSet(dm->conAQX, "qryLfwAnalysen"))
{
}

// Defined here because the header only forward-declares TBetterADODataSet, and unique_ptr needs
// the complete type to delete it.
TLfwBayernExport::~TLfwBayernExport() = default;

QStringList TLfwBayernExport::MediumNames()
{
    QStringList names;
    for (const TMedium& m : Media)
        names << QString::fromUtf8(m.Name);
    return names;
}

QString TLfwBayernExport::MediumCode(int index)
{
    // An index outside the table falls back to the first row: with six rows, -1 and 6 both yield
    // "GW".
    if (index < 0 || index >= int(std::size(Media)))
        index = 0;
    return QString::fromLatin1(Media[index].Code);
}

// Checks run in a fixed order and stop at the first failure, so the user sees one message at a
// time. Objektart and ObjektBez are not checked; when empty, their header lines end after the
// colon.
QString TLfwBayernExport::CheckSettings(const TLfwBayernExportSettings& s)
{
    if (s.OutputFile.trimmed().isEmpty())
        return QStringLiteral("Keine Ausgabedatei angegeben");
    if (s.RelationFile.trimmed().isEmpty())
        return QStringLiteral("Keine Zuordnungsdatei angegeben");
    // A range of one day is valid.
    if (s.Range.Start == 0 || s.Range.End == 0 || !s.Range.IsValid())
        return QStringLiteral("Falscher Zeitbereich");
    if (s.Monitoring != 0 && s.Monitoring != 1)
        return QStringLiteral("Art der Überwachung muss angegeben werden");
    // The rows hold references into s, which avoids copies and is valid because the table does not
    // outlive this call. Their order decides which missing entry is reported first.
    const struct {
        const QString& Value;
        const char* Text;
    } required[] = {
        {s.Anlass, "Schlüssel für Anlass der Untersuchung muss angegeben werden"},
        {s.Betreiber, "Name Betreiber/Träger/Unternehmen muss angegeben werden"},
        {s.Absender, "Absender muss angegeben werden"},
        {s.LabID, "Labor-ID muss angegeben werden"},
        {s.LabName, "Labor-Name muss angegeben werden"},
        {s.Empfaenger, "Empfänger muss angegeben werden"},
        {s.Betreff, "Betreff muss angegeben werden"},
    };
    for (const auto& r : required)
        if (r.Value.isEmpty())
            return QString::fromUtf8(r.Text);
    return QString();
}

QString TLfwBayernExport::NoSamplesText()
{
    return NothingWrittenText(QStringLiteral("Es wurden keine Proben gefunden, die die Auswahlbedingungen erfüllen."));
}

QString TLfwBayernExport::DatabaseErrorText(const QString& file, const QString& message)
{
    // The two-argument form of arg replaces both places in one pass, so a "%2" inside the file
    // name stays as it is. Chained arg calls would fill it with the message.
    return QStringLiteral("Der Export wurde wegen eines Datenbankfehlers abgebrochen. Die Datei \"%1\" wurde nicht "
                          "geschrieben.\r\nFehlermeldung: %2")
        .arg(file, message);
}

QString TLfwBayernExport::SamplingTimeText(TDateTime value)
{
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(value, h, n, s, ms);
    // Both parts are padded to two digits and seconds are dropped: 14:05:30 becomes "05:14".
    return QStringLiteral("%1:%2").arg(n, 2, 10, QLatin1Char('0')).arg(h, 2, 10, QLatin1Char('0'));
}

QString TLfwBayernExport::ValueText(double value)
{
    return FormatAutoValue(value, CommaDecimalFormat());
}

bool TLfwBayernExport::IsCandidate(const TLfwBayernExportSettings& settings, bool hasSample) const
{
    TBetterADODataSet* sample = FProben.get();
    // The lock is tested first: no box lets a locked sample out.
    if (FDM->IsVersion7() && settings.ExcludeLocked && hasSample && IsLockedRow(sample))
        return false;
    // An event without a sample row counts as naming no laboratory. It can then pass through
    // SamplesWithoutLab alone, since CheckSettings has refused an empty LabName before the build
    // starts.
    const QString lab = hasSample ? ExportFieldText(sample, "Labor") : QString();
    if (lab == settings.LabName)
        return true;
    return settings.SamplesWithoutLab && lab.isEmpty();
}

// Needs FProben on the sample row of the event; WriteSample calls it only when there is one. A
// field that cannot be translated is reported and skipped, and the remaining fields still go out.
void TLfwBayernExport::WriteSampleFields(TTextExportWriter& writer, TExportMessages* messages)
{
    TBetterADODataSet* sample = FProben.get();
    // Looks up the agency key by the caption of the column, not by the column name, and hands the
    // caption back. An empty result has already been reported, so callers just skip the field.
    auto keyOf = [&](const char* column, QString& caption) {
        caption = FRelations->GetCaptionFromFieldName(QString::fromLatin1(column));
        const QString key = FRelations->ExternalParamName(caption).trimmed();
        if (key.isEmpty())
            messages->Error(
                QStringLiteral("Für den Parameter \"%1\" wurde in der Zuordnungsdatei kein LfW-Schlüssel gefunden")
                    .arg(MessageName(caption)));
        return key;
    };
    for (const TSampleField& f : SampleFields) {
        QString value = ExportFieldText(sample, f.Column).trimmed();
        // Tested before the key lookup, so a key missing from the relation file is reported only
        // for fields that hold something.
        if (value.isEmpty())
            continue;
        QString caption;
        const QString key = keyOf(f.Column, caption);
        if (key.isEmpty())
            continue;
        if (f.Catalog) {
            const QString term = FRelations->ExternalOrganoleptikName(QString::fromLatin1(f.Catalog), value);
            if (term.isEmpty()) {
                messages->Error(QStringLiteral("Für den Parameter \"%1\" mit dem Wert \"%2\" wurde in der "
                                               "Zuordnungsdatei kein LfW-Schlüssel gefunden")
                                    .arg(QString::fromLatin1(f.Column), MessageName(value)));
                continue;
            }
            value = term;
        }
        writer.AddFields({QStringLiteral("W"), key, QStringLiteral("X"), QString(), value}, Tab);
        ++FValues;
    }

    // The depth is a number and is handled apart from the text fields. A missing column, null and
    // 0 all count as not filled; a depth of 2.5 is written as "2,5".
    TField* depth = sample->FindField(QStringLiteral("EntnahmeTiefe"));
    if (depth && !depth->IsNull() && depth->AsFloat() != 0) {
        QString caption;
        const QString key = keyOf("EntnahmeTiefe", caption);
        if (!key.isEmpty()) {
            writer.AddFields({QStringLiteral("W"), key, QStringLiteral("X"), QString(),
                              FloatToStr(depth->AsFloat(), CommaDecimalFormat())},
                             Tab);
            ++FValues;
        }
    }
}

// Turns the current row of FAnalysen into one W line. Every early return comes before AddFields,
// so an analysis without key, known unit or possible conversion leaves neither a line nor a count
// in FValues.
void TLfwBayernExport::WriteAnalysis(TDateTime when, TTextExportWriter& writer, TExportMessages* messages)
{
    TBetterADODataSet* analysis = FAnalysen.get();
    TExportParameter parameter;
    if (!ExportAnalysisParameter(*FDM, *FRelations, analysis, true, parameter))
        return;
    const QString& shortName = parameter.ShortName;
    const QString key = parameter.Key.trimmed();
    const QString& unitEx = parameter.Unit;
    TDataSet* params = FDM->_qryParams;
    if (key.isEmpty()) {
        messages->Error(QStringLiteral("Für den Parameter \"%1\" wurde in der Zuordnungsdatei kein LfW-Schlüssel gefunden")
                            .arg(MessageName(shortName)));
        return;
    }
    // The unit from the relations is an external name. It is mapped back to the internal one so
    // that it can be compared with the stored unit and used as the conversion target.
    const QString dbUnit = FRelations->InternalUnitName(unitEx);
    if (dbUnit.isEmpty()) {
        messages->Error(QStringLiteral("In Aquenta wurde für den Parameter \"%1\" keine Einheit mit dem LfW-Schlüssel "
                                       "\"%2\" gefunden")
                            .arg(MessageName(shortName), MessageName(unitEx)));
        return;
    }

    // Zusatz selects what is written: "0" the measured value, "1" the special value from the
    // relations. With any other content the line still goes out, with qualifier and value empty.
    const QString zusatz = AnalysisZusatz(analysis);
    QString qualifier;
    QString value;
    TField* valueField = analysis->FieldByName(QStringLiteral("Messwert"));
    if (zusatz == QLatin1String("0") && valueField->IsNull()) {
        // A value that is missing goes out empty, as the other special values
        // do; never as 0.
        messages->Add(AnalysisWithoutValueWrittenText(writer.Well(), when, shortName));
    } else if (zusatz == QLatin1String("0")) {
        double v = valueField->AsFloat();
        // The sign is turned into the qualifier before conversion, so the converter gets the
        // amount. With AllowNegative other than "Y", -0.5 becomes "<" and "0,5" if the units
        // agree. AllowNegative is read from the row on which _qryParams currently stands.
        if (v < 0 && ExportFieldText(params, "AllowNegative").trimmed() != QLatin1String("Y")) {
            qualifier = QStringLiteral("<");
            v = std::fabs(v);
        }
        const QString unit = ExportFieldText(analysis, "Einheit").trimmed();
        if (unit != dbUnit) {
            double converted = 0;
            // Converts from the stored unit to the one the relations expect. On failure the
            // analysis is dropped, because the W line has no unit field that could show a
            // different unit.
            if (!TryConvertUnitStrict(FDM->_qryUmrech, FDM->_qryEinheiten, unit, dbUnit, v, converted)) {
                messages->Error(QStringLiteral("Für den Parameter \"%1\" ist keine Umrechnung von \"%2\" auf \"%3\" möglich")
                                    .arg(MessageName(shortName), MessageName(unit), MessageName(dbUnit)));
                return;
            }
            v = converted;
        }
        value = ValueText(v);
    } else if (zusatz == QLatin1String("1")) {
        value = FRelations->ExternalSpecialValue(1);
    }
    writer.AddFields({QStringLiteral("W"), key, QStringLiteral("X"), qualifier, value}, Tab);
    ++FValues;
}

void TLfwBayernExport::WriteSample(const QString& wellKey, const QString& kennNr, bool hasSample,
                                   const TEventRowWalk& walkAnalyses, TTextExportWriter& writer,
                                   TExportMessages* messages)
{
    TBetterADODataSet* sample = FProben.get();
    const TDateTime when = FMeasDate->FieldByName(QStringLiteral("MessDatum"))->AsDateTime();
    // The count, not a zero date, marks the first sample, so this test must precede the increment.
    // Events arrive well by well, so a later well can still bring an earlier day.
    if (FSamples == 0 || when < FMinDate)
        FMinDate = when;
    ++FSamples;

    QString sampleNo = hasSample ? ExportFieldText(sample, "ProbenNr").trimmed() : QString();
    if (sampleNo.isEmpty()) {
        messages->Hint(QStringLiteral("Die Probe vom %1 aus \"%2\" hat keine Labor-Nummer")
                           .arg(FormatExportDate(when), writer.Well()));
        // Without a laboratory number the ID of the event takes its place, so the P line still
        // carries a number; the hint tells the user.
        sampleNo = QString::number(FMeasDate->FieldByName(QStringLiteral("ID"))->AsInteger());
    }
    writer.AddFields({QStringLiteral("P"), sampleNo, FMedium, FormatExportDate(when), SamplingTimeText(when),
                      QStringLiteral("A"), wellKey, kennNr, QString(), QString()},
                     Tab);
    if (hasSample)
        WriteSampleFields(writer, messages);
    // The walk calls back for the analyses of this event, and WriteAnalysis reads each from
    // FAnalysen. An event without analyses still gets its P line and closing "B".
    walkAnalyses([&] { WriteAnalysis(when, writer, messages); });
    writer.Add(QStringLiteral("B"));
    writer.Add(QString());
}

void TLfwBayernExport::BuildLines(const TLfwBayernExportSettings& settings, const TIntegerList& wellIDs,
                                  TDataSet* wells, TTextExportWriter& writer, TExportMessages* messages,
                                  IProgress& progress)
{
    // Reset here so that the same object can run more than once without carrying over counts or
    // the earliest day.
    FSamples = 0;
    FValues = 0;
    FMinDate = 0;
    FMedium = MediumCode(settings.Medium);
    for (TDataSet* ds : {static_cast<TDataSet*>(FDM->_qryParams), static_cast<TDataSet*>(FDM->_qryEinheiten),
                         static_cast<TDataSet*>(FDM->_qryUmrech)})
        if (!ds->Active())
            ds->Open();
    // The well's events, and the samples and analyses of all its events, one query each.
    TWellEventRows sampleRows(FProben.get(), QStringLiteral("DatumID"));
    TWellEventRows analysisRows(FAnalysen.get(), QStringLiteral("DatumID"));
    // Sets the commands for the date range once, before the loop; each well then only opens them
    // with its own ID.
    SetWellSamplingCommands(FMeasDate.get(), sampleRows, analysisRows, settings.Range, FDBFormat);

    // The blocks go to a writer of their own because the header names the earliest sample day,
    // which is known only after all wells are walked. The lines are appended below the header
    // afterwards.
    TTextExportWriter body;
    body.SetNotes(messages);
    TBetterADODataSet* dates = FMeasDate.get();
    // The position is the index of the well, so five wells give a maximum of 4; an empty selection
    // gives 0 instead of -1.
    progress.setMaximum(wellIDs.Count() > 0 ? wellIDs.Count() - 1 : 0);
    progress.setPosition(0);
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        const QString kennNr = well.Text(QStringLiteral("KennNr"));
        const QString wellKey = FRelations->GetExternalWellName(kennNr, well.Text(QStringLiteral("KennNr2")),
                                                                well.Text(QStringLiteral("Bezeichnung")));
        // Set before the key check and before any sample is written, since WriteSample and
        // WriteAnalysis take the well for their messages from the writer.
        body.SetWell(kennNr, Tab);
        // A well the file does not hold is named as stored.
        if (wellKey.isEmpty()) {
            messages->AddOnce(
                QStringLiteral("Für die Messstelle \"%1\" wurde kein LfW-Schlüssel gefunden").arg(MessageName(kennNr)));
            return;
        }
        OpenExportFor(dates, "MID", well.ID);
        sampleRows.Open(well.ID);
        analysisRows.Open(well.ID);
        TField* dateId = dates->FieldByName(QStringLiteral("ID"));
        for (dates->First(); !dates->Eof(); dates->Next()) {
            const int event = dateId->AsInteger();
            // Places FProben on the sample of this event and tells whether there is one.
            // IsCandidate and the block writing depend on that position, so this must come first.
            const bool hasSample = sampleRows.First(event);
            if (IsCandidate(settings, hasSample))
                WriteSample(wellKey, kennNr, hasSample, analysisRows.RowsOf(event), body, messages);
        }
        sampleRows.Close();
        analysisRows.Close();
        dates->Close();
    });
    progress.setPosition(0);

    const QString today = FormatExportDate(Date());
    writer.Add(QStringLiteral("/DATENAUSTAUSCH/V2.0/ASCII/<>/"));
    writer.Add(QStringLiteral("<KOPF>"));
    writer.Add(QStringLiteral("WASSER - ABWASSER - ANALYSE"));
    writer.Add(QStringLiteral("Schnittstellenversion:2.0"));
    writer.Add(QStringLiteral("Datum des ersten Speicherns:") + today);
    // Stays empty after the colon when no sample was exported; Run does not save the file in that
    // case.
    writer.Add(QStringLiteral("Überwachungsdatum:") + (FSamples > 0 ? FormatExportDate(FMinDate) : QString()));
    writer.Add(QStringLiteral("Art der Überwachung:") + (settings.Monitoring == 1 ? QStringLiteral("B") : QStringLiteral("E")));
    writer.Add(QStringLiteral("Anlaß der Untersuchung:") + headerText(settings.Anlass));
    writer.Add(QStringLiteral("Name Betreiber/Träger/Unternehmen:") + headerText(settings.Betreiber));
    writer.Add(QStringLiteral("Absender:") + headerText(settings.Absender));
    writer.Add(QStringLiteral("Labor - ID:") + headerText(settings.LabID));
    writer.Add(QStringLiteral("Laborname:") + headerText(settings.LabName));
    writer.Add(QStringLiteral("Empfänger:") + headerText(settings.Empfaenger));
    writer.Add(QStringLiteral("Betreff:") + headerText(settings.Betreff));
    writer.Add(QStringLiteral("Art des überwachten Objekts:") + headerText(settings.Objektart));
    writer.Add(QStringLiteral("Übergeordnete Objektkennzahl:"));
    writer.Add(QStringLiteral("Bezeichnung:") + headerText(settings.ObjektBez));
    writer.Add(QStringLiteral("<KOPFENDE>"));
    writer.Add(QString());
    writer.Add(QStringLiteral("<DATEI:DATEN:ASC::Daten der Probenahmen und Analysen>"));
    for (const QString& line : body.Lines())
        writer.Add(line);
    writer.Add(QStringLiteral("<DATEI:BEMERKUNG:ASC::Beurteilung des Gesamtbefundes>"));
    writer.Add(QStringLiteral("<Ende DATENAUSTAUSCH >"));
}

TLfwBayernExportResult TLfwBayernExport::Run(const TLfwBayernExportSettings& settings, const TIntegerList& wellIDs,
                                             TDataSet* wells, TExportMessages* messages, IProgress& progress)
{
    TLfwBayernExportResult result;
    TExportMessages unshown;
    // The methods below use messages without a null test, so a local collector stands in when the
    // caller passes none.
    if (!messages)
        messages = &unshown;
    // On a failed check the state keeps its default, Refused, and the relation file is not
    // touched.
    result.ErrorText = CheckSettings(settings);
    if (!result.ErrorText.isEmpty())
        return result;

    if (!FRelations) {
        result.State = TLfwBayernExportResult::RelationsFailed;
        return result;
    }
    FRelations->SetLoadDefaults(false);
    bool loaded = false;
    try {
        loaded = FRelations->LoadRelationFile(settings.RelationFile.trimmed());
    } catch (const Exception& e) {
        // Only a thrown error fills ErrorText. When the load merely returns false, or FRelations
        // is null, the state is RelationsFailed with an empty text.
        result.ErrorText = e.Message();
    }
    if (!loaded) {
        result.State = TLfwBayernExportResult::RelationsFailed;
        return result;
    }

    TTextExportWriter writer;
    QString error;
    const bool built = RunExportBuild([&] { BuildLines(settings, wellIDs, wells, writer, messages, progress); }, error);
    // Runs before the outcome is looked at, because an error in the middle of a well skips the
    // closing calls at the end of the loop body.
    CloseQuietly({FMeasDate.get(), FProben.get(), FAnalysen.get()});
    progress.setPosition(0);
    // Copied for failed builds too, so Samples and Values may be above 0 although no file was
    // written; State tells whether there is one.
    result.Samples = FSamples;
    result.Values = FValues;
    if (!built) {
        result.State = TLfwBayernExportResult::Failed;
        result.ErrorText = DatabaseErrorText(settings.OutputFile.trimmed(), error);
        return result;
    }
    if (FSamples == 0) {
        result.State = TLfwBayernExportResult::NoSamples;
        result.ErrorText = NoSamplesText();
        return result;
    }
    if (!SaveExportLines(writer, settings.OutputFile.trimmed(), result.ErrorText)) {
        result.State = TLfwBayernExportResult::Failed;
        return result;
    }
    result.State = TLfwBayernExportResult::Written;
    return result;
}
