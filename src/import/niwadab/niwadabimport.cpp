/*
 * Imports NiWaDaB samples and their value lines with the help of a relation workbook. Run checks
 * its inputs, writes the import record and walks the samples with one TSampleWriter. The writer
 * resolves well, date, catalog entries and event, updates the sample row and then takes the value
 * lines one by one. A value line ends either in a column of the sample or, after ConvertValue, in
 * an analysis of the same event. The import record must exist before the first event, because each
 * event request carries its ID.
 */
#include "import/niwadab/niwadabimport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/common/importresolver.h"
#include "import/common/importrun.h"
#include "import/common/updatesamplefield.h"
#include "import/niwadab/niwadabreader.h"
#include "lib/textutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <algorithm>
#include <memory>

namespace {

// Sample fields a value line may fill, by the field name of its caption: the
// text columns of the sample row below, and its number columns. Other
// captions name no column of the sample (or one the sample header fills) and
// are reported instead of written.
bool isTextSampleField(const QString& field)
{
    static const QStringList fields = {
        QStringLiteral("Wetter"),     QStringLiteral("FoerderRate"),  QStringLiteral("FoerderDauer"),
        QStringLiteral("FoerderGeraet"), QStringLiteral("GeraeteTyp"), QStringLiteral("Truebung"),
        QStringLiteral("Farbe"),      QStringLiteral("Geruch"),       QStringLiteral("Bodensatz"),
        QStringLiteral("Taste"),      QStringLiteral("Hardness"),     QStringLiteral("UserField1"),
        QStringLiteral("UserField2"), QStringLiteral("UserField3"),   QStringLiteral("UserField4"),
        QStringLiteral("UserField5")};
    // Case is ignored, so a field name that differs from the list only in its capitals still
    // counts as a text column.
    return fields.contains(field, Qt::CaseInsensitive);
}

// Appends one assignment to the set list of an update. An empty value adds nothing, which keeps
// the column as it is and lets the caller see from an empty list that there is nothing to update.
// Kind 'S' is quoted; any other kind goes in as it stands and must already be a valid SQL literal.
// ProbenNr "A1" followed by Reason_ID 7 gives ProbenNr='A1',Reason_ID=7.
void addUpdateField(QString& cmd, const QString& name, QChar kind, const QString& value)
{
    if (value.isEmpty())
        return;
    if (!cmd.isEmpty())
        cmd += QLatin1Char(',');
    cmd += name + QLatin1Char('=') + (kind == u'S' ? QuotedStr(value) : value);
}

// Holds only references and owns nothing, so settings, run and resolver must outlive it. One
// writer serves all samples of a run, and it keeps no data of a sample between two calls.
class TSampleWriter {
public:
    TSampleWriter(const TNiWaDaBImportSettings& settings, TImportRun& run, TImportResolver& resolver)
        : S(settings), Run(run), Resolver(resolver), DM(run.DataModule()), Rel(run.Relations()), Msg(run.Messages())
    {
    }

    void ImportSample(const TNiWaDaBSample& sample);

private:
    void ImportValueLine(const TNiWaDaBValueLine& line, int dateID);
    void Execute(const QString& sql) { DM.conAQX->Execute(sql); }
    // A text cut to its column's width, and its length, as the project
    // database counts the characters (on SQL_ASCII the bytes).
    QString Fit(const QString& text, int width) const { return TStoredText(DM.conAQX).Left(text, width); }
    int StoredLength(const QString& text) const { return TStoredText(DM.conAQX).Length(text); }

    const TNiWaDaBImportSettings& S;
    TImportRun& Run;
    TImportResolver& Resolver;
    TDM& DM;
    TSampleImportExport& Rel;
    TImportMessages& Msg;
};

// Works in an order that delays writing: the well and the date have to be usable before the first
// statement goes out, and the event has to exist before the sample row and the values are written.
// The early returns end this sample only; the walk goes on with the next one.
void TSampleWriter::ImportSample(const TNiWaDaBSample& sample)
{
    // Comes first because the code below reads header fields by position, up to field 31. The
    // value lines of a cut header are dropped with it.
    if (sample.Cut()) {
        Msg.Error(Format(QStringLiteral("Zeile %d: Der Probenkopf ist unvollständig (%d von %d Feldern), die Probe "
                                        "wurde nicht importiert"),
                         {TImportFile::LineNumber(sample.HeaderIndex), sample.FieldCount(),
                          TNiWaDaBReader::HeaderFields}));
        return;
    }
    const QString wellName = sample.WellName();
    const QString wellNo = sample.WellNo();
    const QString address = sample.Address();

    // The well number is a second try only for a name the relation does not know. A name that is
    // known but missing or ambiguous in the database is reported as such and not retried by
    // number.
    TWellResolution well = Resolver.WellByRelation(wellName);
    if (well.State == TWellResolution::NotInRelation)
        well = Resolver.WellByRelation(wellNo);
    switch (well.State) {
    case TWellResolution::NotInRelation:
        Msg.Error(Format(QStringLiteral("Für die Messstelle \"%s\" (Nr.: %s, Adresse: %s) wurde in der "
                                        "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                         {wellName, wellNo, address}),
                  TImportMessages::Once);
        return;
    case TWellResolution::NotInDatabase:
    case TWellResolution::NotUnique:
        TImportResolver::ReportUnusableWell(Msg, well.State, well.Name);
        return;
    case TWellResolution::Found:
        break;
    }

    // An unreadable date would put the sample on the zero day.
    const TDateTime date = ParseIsoDateTime(sample.DateText());
    // Tested ahead of the updates below, so a sample refused for its date changes neither the well
    // nor the catalogs.
    if (date == 0) {
        Msg.Error(Format(QStringLiteral("Das Probenahmedatum \"%s\" der Probe \"%s\" (Messstelle \"%s\") ist "
                                        "ungültig, die Probe wurde nicht importiert"),
                         {sample.DateText(), sample.Field(3), well.Name}),
                  TImportMessages::Once);
        return;
    }

    if (S.UpdateLocation) {
        // An address over 100 stored characters leaves the location unchanged instead of being
        // cut. The condition restricts the update to a differing value; the null test is needed
        // because in SQL a comparison with null is not true, and an empty column would otherwise
        // never be filled.
        if (StoredLength(address) <= 100)
            Execute(Format(QStringLiteral("update AQX_MSStamm set Lage=%s where ID=%d and (Lage<>%s or Lage is null)"),
                           {QuotedStr(address), well.WellID, QuotedStr(address)}));
        // A well the workbook names by its designation keeps it: a new one
        // would no longer match the workbook, and the next import of the
        // well would not find it.
        if (!wellName.isEmpty() && well.Index != 3)
            Execute(Format(QStringLiteral("update AQX_MSStamm set Bezeichnung=%s where ID=%d and (Bezeichnung<>%s "
                                          "or Bezeichnung is null)"),
                           {QuotedStr(wellName), well.WellID, QuotedStr(wellName)}));
    }

    QString sampleType;
    const QString typeKey = sample.Field(28);
    if (!typeKey.isEmpty()) {
        sampleType = Rel.InternalSampleTypeName(typeKey);
        // A type name over 20 stored characters is discarded, not cut. It then takes the path of a
        // missing name: a hint is given, the catalog is not touched, and ProbenArt is left out of
        // the update.
        if (StoredLength(sampleType) > 20)
            sampleType.clear();
        if (sampleType.isEmpty())
            Msg.Hint(Format(QStringLiteral("Für das Probenahmeverfahren \"%s\" wurde in der Zuordnungsdatei keine "
                                           "Bezeichnung aus Aquenta gefunden"),
                            {typeKey}),
                     TImportMessages::Once);
        else if (S.CatalogsAuto)
            DM.CheckCatalog(QStringLiteral("AQX_SampleType"), QString(), QStringLiteral("SampleType"), sampleType,
                            StoredLength(typeKey) <= 10 ? QStringLiteral("KeyNr") : QString(), typeKey, true);
    }

    // Stays 0 when the sample has no reason or the reason is not found; the update below then
    // leaves Reason_ID out.
    int reasonID = 0;
    const QString reasonKey = sample.Field(29);
    if (!reasonKey.isEmpty()) {
        // Cut to 50 before the catalog is asked, so the lookup and the hint use the same shortened
        // text.
        const QString reason = Fit(Rel.InternalSamplingReasonName(reasonKey), 50);
        if (reason.isEmpty()) {
            Msg.Hint(Format(QStringLiteral("Für den Probenahmeanlass \"%s\" wurde in der Zuordnungsdatei keine "
                                           "Bezeichnung aus Aquenta gefunden"),
                            {reasonKey}),
                     TImportMessages::Once);
        } else {
            // The key column is named only for keys of up to 10 stored characters; for a key of 12
            // an empty column name is passed. An ID of 0 is reported as a reason Aquenta does not
            // have, and the sample is imported without it.
            reasonID = DM.CheckCatalog(QStringLiteral("AQX_SamplingReasons"), QStringLiteral("ID"),
                                       QStringLiteral("Reason"), reason,
                                       StoredLength(reasonKey) <= 10 ? QStringLiteral("KeyNr") : QString(), reasonKey,
                                       S.CatalogsAuto);
            if (reasonID == 0)
                Msg.Hint(Format(QStringLiteral("Der Probenahmeanlass \"%s\" wurde in Aquenta nicht gefunden"), {reason}),
                         TImportMessages::Once);
        }
    }

    QString lab;
    const QString labKey = sample.Field(31);
    if (!labKey.isEmpty()) {
        // Unlike type and reason, the laboratory name is not checked against a catalog here; it
        // goes into the sample row as the relation gives it.
        lab = Rel.InternalLabName(labKey);
        if (lab.isEmpty())
            Msg.Hint(Format(QStringLiteral("Für den Laborschlüssel \"%s\" wurde in der Zuordnungsdatei keine "
                                           "Bezeichnung aus Aquenta gefunden"),
                            {labKey}),
                     TImportMessages::Once);
    }

    TEventRequest request;
    request.WellID = well.WellID;
    request.Date = date;
    request.ImportID = Run.ImportID();
    const TEventResolution event = Resolver.Event(request);
    const int lineNumber = TImportFile::LineNumber(sample.HeaderIndex);
    if (event.EventID == 0) {
        // The sample and its values are not imported: say so.
        Msg.Error(TImportResolver::EventRefused(lineNumber, well.Name, date, event.Error));
        return;
    }
    // A failed sample does not end the import: the event exists, so the value lines below are
    // still tried. Otherwise the counter rises only when the event was created or its sample
    // written, so a sample that was already there does not count again.
    if (event.SampleFailed)
        Msg.Error(TImportResolver::SampleRefused(lineNumber, well.Name, date, event.Error,
                                                 QStringLiteral("ihre Probenangaben fehlen")));
    else if (event.Created || event.SampleWritten)
        ++Run.Samples;
    const int dateID = event.EventID;

    // Collects only fields with content, so a header with gaps does not blank columns that are
    // already filled. With no content at all no statement is sent, as an update with an empty set
    // list is invalid SQL.
    QString cmd;
    addUpdateField(cmd, QStringLiteral("ProbenNr"), u'S', Fit(sample.SampleNo(), TNiWaDaBSample::SampleNoWidth));
    addUpdateField(cmd, QStringLiteral("ProbenNehmer"), u'S', Fit(sample.Sampler(), TNiWaDaBSample::SamplerWidth));
    addUpdateField(cmd, QStringLiteral("ProbenArt"), u'S', sampleType);
    if (reasonID > 0)
        addUpdateField(cmd, QStringLiteral("Reason_ID"), u'I', IntToStr(reasonID));
    addUpdateField(cmd, QStringLiteral("SampleDescription"), u'S', sample.FullDescription());
    addUpdateField(cmd, QStringLiteral("Labor"), u'S', lab);
    if (!cmd.isEmpty())
        Execute(Format(QStringLiteral("update AQX_Proben set %s where DatumID=%d"), {cmd, dateID}));

    for (const TNiWaDaBValueLine& line : sample.Values)
        ImportValueLine(line, dateID);
}

// Takes one value line to its target. The internal name decides: if it is the caption of a sample
// field, the text goes to the sample row; otherwise it must be a parameter, and the line becomes
// an analysis once unit, value and method are settled. A return gives up this line only.
void TSampleWriter::ImportValueLine(const TNiWaDaBValueLine& line, int dateID)
{
    // Such a line is passed over without message or count. The test stands before the key lookup,
    // so an unknown parameter is not reported for it either.
    if (line.Qualifier == QLatin1String("n.b."))
        return;
    const QString name = Rel.InternalParamName(line.ParamKey);
    if (name.isEmpty()) {
        Msg.Error(Format(QStringLiteral("Für den Parameter mit dem NiWaDaB-Schlüssel \"%s\" wurde in der "
                                        "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                         {line.ParamKey}),
                  TImportMessages::Once);
        return;
    }

    // A name that belongs to a sample field never becomes an analysis, even when the column cannot
    // be written here; that case ends with a hint.
    const QString field = Rel.GetFieldNameFromCaption(name);
    if (!field.isEmpty()) {
        if (isTextSampleField(field) || IsNumberSampleField(field)) {
            // A text is cut to its first 20 characters, a number never.
            TSampleFieldOptions options;
            options.TextWidth = 20;
            WriteSampleField(DM.conAQX, Msg, TImportFile::LineNumber(line.LineIndex), field, line.ValueText, dateID,
                             options);
        } else
            Msg.Hint(Format(QStringLiteral("Der Wert für \"%s\" kann nicht in die Probe übernommen werden"), {name}),
                     TImportMessages::Once);
        return;
    }

    // Locate moves the cursor of a dataset that belongs to the data module. What is needed from
    // the row is copied into locals straight away, so the later steps do not depend on where the
    // cursor stands.
    TBetterADODataSet* params = DM._qryParams;
    if (!params->Locate(QStringLiteral("ParameterKuerzel"), name, TLocateOptions())) {
        Msg.Error(Format(QStringLiteral("Das Parameter-Kürzel \"%s\" wurde in Aquenta nicht gefunden"), {name}),
                  TImportMessages::Once);
        return;
    }
    const int paramID = params->FieldByName(QStringLiteral("ID"))->AsInteger();
    const int stdMethodID = params->FieldByName(QStringLiteral("StdMethod_ID"))->AsInteger();
    TField* limitField = params->FieldByName(QStringLiteral("DetectLimitWater"));
    // A missing limit becomes 0, which ConvertValue takes as no limit: a bare "BG" is then stored
    // as a marked value instead of a negative amount.
    const double detectLimit = limitField->IsNull() ? 0.0 : limitField->AsFloat();
    const QString standardUnit = params->FieldByName(QStringLiteral("StandardEinheit"))->AsString();

    // The unit comes from the relation entry of the parameter, not from the value line. If that
    // entry names no external unit, "-" is used, and it has to exist in the unit table like any
    // other unit.
    QString extName, extUnit, extMethod;
    Rel.ExternalParamDataFromInternalName(name, extName, extUnit, extMethod);
    QString unit = QStringLiteral("-");
    if (!extUnit.isEmpty()) {
        unit = Rel.InternalUnitName(extUnit);
        if (unit.isEmpty()) {
            Msg.Error(Format(QStringLiteral("Für die Einheit mit der NiWaDaB-Bezeichnung \"%s\" wurde in der "
                                            "Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"),
                             {extUnit}),
                      TImportMessages::Once);
            return;
        }
    }
    if (!DM._qryEinheiten->Locate(QStringLiteral("Einheit"), unit, TLocateOptions())) {
        Msg.Error(Format(QStringLiteral("Die Einheit \"%s\" (NiWaDaB-Einheit \"%s\") wurde in Aquenta nicht gefunden"),
                         {unit, extUnit}),
                  TImportMessages::Once);
        return;
    }

    const TNiWaDaBImport::TValue value = TNiWaDaBImport::ConvertValue(line.ValueText, line.Qualifier, detectLimit);
    if (!value.Ok) {
        Msg.Error(Format(QStringLiteral("Falscher Messwert (%s)"), {line.ValueText}), TImportMessages::Once);
        return;
    }
    // The value is then the parameter's own detection limit, which is given in the standard unit;
    // the unit from the relation would give the number a wrong meaning.
    if (value.UseStandardUnit)
        unit = standardUnit;

    // Resolved only after the value was accepted, so a line with an unreadable value adds no
    // method to the catalog.
    const int methodID = Resolver.Method(line.MethodKey, stdMethodID, Msg,
                                         S.CatalogsAuto ? TImportResolver::CreateMethod
                                                        : TImportResolver::NoMethodCatalog);

    // Also decides between two lines of one sample that lead to the same parameter: the first one
    // written wins, and the second is dropped without message or count.
    if (DM.CheckAnalysis(dateID, paramID))
        return; // a value already there stays
    if (DM.InsertAnalysis(dateID, paramID, value.Value, unit, value.Zusatz, methodID))
        ++Run.Analyses;
    else
        Msg.Error(Format(QStringLiteral("Zeile %d: Der Wert von %s konnte nicht geschrieben werden"),
                         {TImportFile::LineNumber(line.LineIndex), name})
                  + TImportResolver::Reason(DM.LastRecordError()));
}

} // namespace

// Turns value text and qualifier into what an analysis stores. An amount below a limit becomes
// negative, a marker without amount sets Zusatz to "1", and Ok stays false when neither fits. If
// the filtered text is "5" and the qualifier "BG", it becomes "<5", then "-5", and -5 is stored.
TNiWaDaBImport::TValue TNiWaDaBImport::ConvertValue(const QString& valueText, const QString& qualifierText,
                                                    double detectLimit)
{
    TValue r;
    QString filtered = TNiWaDaBReader::FilterValueChars(valueText);
    QString qualifier = qualifierText;
    // Treats "BG" and "<BG" alike, and "NWG" likewise. An empty amount sets the mark, and an
    // amount that already begins with "<" gets no second one. Since the qualifier can match only
    // one of the two tags, at most one of the calls below has an effect.
    const auto belowLimit = [&](const QString& tag) {
        if (qualifier != tag && qualifier != QLatin1Char('<') + tag)
            return;
        if (filtered.isEmpty())
            r.Zusatz = QStringLiteral("1");
        else if (!filtered.startsWith(u'<'))
            filtered.prepend(u'<');
        qualifier = tag;
    };
    belowLimit(QStringLiteral("BG"));
    belowLimit(QStringLiteral("NWG"));

    // Looks at the raw text, since filtering may have removed the letters. Counting two "n" also
    // catches spellings such as "nn" or "n. n.", and the return keeps them away from the number
    // parser.
    if (valueText == QLatin1String("n.n.") || CountSubstrings(QStringLiteral("n"), valueText) == 2) {
        r.Zusatz = QStringLiteral("1");
        r.Ok = true;
        return r;
    }
    static const QStringList limitTexts = {QStringLiteral("BG"), QStringLiteral("<BG"), QStringLiteral("NWG"),
                                           QStringLiteral("<NWG")};
    // Here the value field itself holds the limit marker and no amount, so the parameter's limit
    // stands in: a limit of 0.05 gives -0.05 in the standard unit. Without a limit only the mark
    // is set.
    if (limitTexts.contains(valueText)) {
        if (detectLimit > 0) {
            r.Value = -detectLimit;
            r.UseStandardUnit = true;
        } else {
            r.Zusatz = QStringLiteral("1");
        }
        r.Ok = true;
        return r;
    }
    // The sign carries the meaning from here on: "<5" becomes "-5" and is stored as -5. A ">" is
    // simply removed, so ">5" is stored as 5.
    const int lt = filtered.indexOf(u'<');
    if (lt >= 0)
        filtered[lt] = u'-';
    const int gt = filtered.indexOf(u'>');
    if (gt >= 0)
        filtered.remove(gt, 1);
    double v = 0;
    if (ImportStrToFloat(filtered, v)) {
        r.Value = v;
        r.Ok = true;
    } else {
        // No number: only a marked value without amount is stored (as 0).
        r.Ok = r.Zusatz == QLatin1String("1");
    }
    return r;
}

// Makes room for the longer sampler names and sample numbers before an import. True means that the
// columns were wide enough or have been altered, false that the database format does not allow the
// change.
bool TNiWaDaBImport::WidenSampleColumns(TADOConnection* connection, const QString& dbFormat)
{
    std::unique_ptr<TBetterADODataSet> ds(CreateReadOnlyDataSet(connection, true));
    // Only the field sizes are of interest, so the condition is meant to match no row and keep the
    // query cheap.
    ds->SetCommandText(QStringLiteral("select ProbenNehmer, ProbenNr from AQX_Proben where DatumID=-1"));
    ds->Open();
    const int samplerSize = ds->FieldByName(QStringLiteral("ProbenNehmer"))->Size();
    const int numberSize = ds->FieldByName(QStringLiteral("ProbenNr"))->Size();
    ds->Close();
    // Size 0: a column without length limit.
    const auto wideEnough = [](int size, int needed) { return size == 0 || size >= needed; };
    if (wideEnough(samplerSize, TNiWaDaBSample::SamplerWidth) && wideEnough(numberSize, TNiWaDaBSample::SampleNoWidth))
        return true;
    if (dbFormat.compare(QLatin1String("MSACCESS"), Qt::CaseInsensitive) == 0)
        return false; // Access project databases cannot be changed on this system
    // Both columns are altered even if only one was too narrow. The widths 40 and 30 must not fall
    // below SamplerWidth and SampleNoWidth, or the check above would ask for the change again on
    // every call.
    AlterTableColumn(connection, dbFormat, QStringLiteral("AQX_Proben"), QStringLiteral("ProbenNehmer"),
                     QStringLiteral("CHAR(40)"));
    AlterTableColumn(connection, dbFormat, QStringLiteral("AQX_Proben"), QStringLiteral("ProbenNr"),
                     QStringLiteral("CHAR(30)"));
    return true;
}

TNiWaDaBImportResult TNiWaDaBImport::Run(const TNiWaDaBImportSettings& settings, TDM& dm,
                                         TSampleImportExport& relations, TImportMessages& messages,
                                         IProgress& progress)
{
    TNiWaDaBImportResult result;
    if (settings.FileName.isEmpty())
        return result;
    // Unlike the Lufa import, this one cannot do without a workbook. The check stands before
    // TImportRun, so a start without one does not take the import lock.
    if (settings.RelationFile.isEmpty()) {
        result.State = TNiWaDaBImportResult::NoRelationFile;
        return result;
    }
    TImportRun run(dm, relations, messages, progress);
    if (!run.Acquired()) {
        result.State = TNiWaDaBImportResult::Busy;
        return result;
    }
    // The relation engine keeps its tables while the workbook is the one it
    // read last, so a later start with another workbook reads that one.
    if (!run.LoadRelations(settings.RelationFile, true)) {
        result.State = TNiWaDaBImportResult::RelationsFailed;
        return result;
    }
    const TImportFile file(settings.FileName, messages);
    // Judged before the import record is written, so choosing a wrong file leaves no record
    // behind.
    if (!TNiWaDaBReader::IsNiWaDaBFile(file)) {
        result.State = TNiWaDaBImportResult::NotNiWaDaB;
        return result;
    }
    TImportResolver resolver(dm, relations);
    resolver.Prepare();
    if (!dm._qryLabors->Active())
        dm._qryLabors->Open();

    if (!StartWriting(run, {settings.FileName, Caption(), ImportedBy(), 1}, result))
        return result;
    // All samples are read before the first is written, which gives the progress bar its full
    // length. Samples with a cut header are kept, so that the writer can report them.
    QList<TNiWaDaBSample> samples;
    for (int index : TNiWaDaBReader::IndexSamples(file))
        samples << TNiWaDaBReader::ReadSample(file, index);
    progress.setMaximum(int(samples.size()));
    progress.setPosition(0);
    TSampleWriter writer(settings, run, resolver);
    // A statement the database refused stops the run; the list says at
    // which sample, so the user knows what is still to import.
    result.Aborted = !WalkRecords(
        run, samples, QStringLiteral("Proben"),
        [&](const TNiWaDaBSample& sample, int& current) {
            // Set before the sample is imported, so that a stop inside ImportSample is reported
            // with the line of this sample's header.
            current = TImportFile::LineNumber(sample.HeaderIndex);
            writer.ImportSample(sample);
        },
        [&] { resolver.Finish(); });
    progress.setPosition(0);
    // A file of cut headers only held nothing to import.
    run.FileRead(file, std::any_of(samples.cbegin(), samples.cend(),
                                   [](const TNiWaDaBSample& sample) { return !sample.Cut(); }));
    result.Samples = run.Samples;
    result.Analyses = run.Analyses;
    result.NoRecords = run.NoRecords();
    return result;
}
