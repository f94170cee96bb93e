/*
 * Turns the sampling events of the selected wells into "|"-separated records and saves them under
 * a new file name. Run checks the settings, loads the relation workbook when needed, has
 * BuildLines collect the lines in a TTextExportWriter and goes to the disk only after that.
 * BuildLines walks the wells and their events, WriteSample settles the items of one sample before
 * it adds a record, and WriteAnalysis adds at most one value record. The well names, the message
 * list and the counters are members that these steps share, so the private methods work only
 * inside a Run.
 */
#include "export/niwadab/niwadabexport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/textexportwriter.h"
#include "export/common/unitconvert.h"
#include "lib/directories.h"
#include "lib/integerlist.h"
#include "lib/textutils.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"

#include <QFileInfo>
#include <cmath>

namespace {

const QChar Pipe = u'|';

// Pads to at least two digits but never cuts: 7 gives "07", 2024 stays "2024". That is why
// OutputFileName passes the year as y % 100.
QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// "YYYY-MM-DD", with " hh:nn:ss" when asked.
QString isoText(TDateTime value, bool withTime)
{
    // The milliseconds are decoded because the call asks for them, but they are not written: the
    // time is cut to whole seconds, not rounded.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    QString t = QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(two(mo), two(d));
    if (withTime)
        t += QStringLiteral(" %1:%2:%3").arg(two(h), two(mi), two(s));
    return t;
}

// The fields of a record that ends with "|".
QStringList closed(QStringList fields)
{
    // The separator stands between fields, so an empty last field produces the closing one: "a",
    // "b" and "" become "a|b|".
    fields << QString();
    return fields;
}

// Rejects control characters and the characters Windows reserves in file names. An empty text
// passes, so CheckSettings has to test for emptiness separately.
bool fileNameSafe(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

} // namespace

// The four datasets are owned here and share the data module's connection; dm and relations are
// only borrowed and must outlive the object. dm is read at once and must not be null. relations
// may be null: Run then ends with RelationsFailed, unless its caller says the workbook is loaded
// already.
TNiWaDaBExport::TNiWaDaBExport(TDM* dm, TSampleImportExport* relations, const QString& dbFormat)
    : FDM(dm)
    , FRelations(relations)
    , FDBFormat(dbFormat)
    , FMeasDate(MakeExportDataSet(dm->conAQX, "qryNiWaDaBMeasDate"))
    , FProben(MakeExportDataSet(dm->conAQX, "qryNiWaDaBProben"))
    , FAnalysen(MakeExportDataSet(dm->conAQX, "qryNiWaDaBAnalysen"))
    , FWell(MakeExportDataSet(dm->conAQX, "qryNiWaDaBWell"))
{
}

// Defined here and not in the header because unique_ptr needs the complete TBetterADODataSet to
// delete it, and the header only declares that class.
TNiWaDaBExport::~TNiWaDaBExport() = default;

QString TNiWaDaBExport::NoSamplesText()
{
    return NothingWrittenText(QStringLiteral("Es wurden keine Proben gefunden, die die Auswahlbedingungen erfüllen."));
}

QString TNiWaDaBExport::DoneText(const QString& file)
{
    return QStringLiteral("Fertig...Die Daten wurden in der Datei \"%1\" gespeichert").arg(file);
}

QString TNiWaDaBExport::DatabaseErrorText(const QString& message)
{
    return QStringLiteral("Der Export wurde wegen eines Datenbankfehlers abgebrochen. Es wurde keine Datei "
                          "geschrieben.\r\nFehlermeldung: %1")
        .arg(message);
}

// The checks run in a fixed order and the first failure wins, so the user sees one message at a
// time. The texts are judged trimmed, as Run and OutputFileName later use them. The output
// directory is only tested for being given, not for existing.
QString TNiWaDaBExport::CheckSettings(const TNiWaDaBExportSettings& s)
{
    const QString district = s.Landkreis.trimmed();
    if (district.isEmpty())
        return QStringLiteral("Kein Schlüssel für den zugehörigen Landkreis/Stadt angegeben");
    if (s.RelationFile.trimmed().isEmpty())
        return QStringLiteral("Keine Zuordnungsdatei angegeben");
    // A range of one day is valid.
    if (s.Range.Start == 0 || s.Range.End == 0 || !s.Range.IsValid())
        return QStringLiteral("Falscher Zeitbereich");
    // The key becomes part of the file name.
    if (!fileNameSafe(district))
        return QStringLiteral("Der Schlüssel für den Landkreis/die Stadt \"%1\" enthält Zeichen, die in Dateinamen "
                              "nicht erlaubt sind (\\ / : * ? \" < > |)")
            .arg(district);
    if (s.OutputDir.trimmed().isEmpty())
        return QStringLiteral("Kein Ausgabe-Verzeichnis angegeben");
    return QString();
}

// With the directory "/data/out/", the Landkreis " 03 " and 5 March 2024, 14:07:09, the result is
// "/data/out/03_240305_140709.dat". The stamp has a resolution of one second, which is why Run
// still has to look for an existing file.
QString TNiWaDaBExport::OutputFileName(const TNiWaDaBExportSettings& settings, TDateTime moment)
{
    QString dir = ConvertPathSeparators(settings.OutputDir.trimmed());
    // Removes several trailing slashes too; the size test keeps a directory that is just "/" from
    // becoming empty.
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(moment, y, mo, d, h, mi, s, ms);
    const QString stamp = two(y % 100) + two(mo) + two(d) + u'_' + two(h) + two(mi) + two(s);
    return dir + u'/' + settings.Landkreis.trimmed() + u'_' + stamp + QStringLiteral(".dat");
}

// "Brunnen 3 [ROH12]" gives the description "Brunnen 3" and the code "ROH12". A text that begins
// with "[" gives an empty description, which WriteSample treats as a missing item.
void TNiWaDaBExport::SplitDescription(const QString& text, QString& description, QString& objectCode)
{
    const int open = text.indexOf(u'[');
    if (open < 0) {
        description = text;
        objectCode.clear();
        return;
    }
    description = text.left(open).trimmed();
    // Every bracket is removed, not just the outer pair, and text behind the closing one stays in
    // the code: "[AB] x" becomes "AB x".
    objectCode = text.mid(open).remove(u'[').remove(u']').trimmed();
    // A code that is too long is dropped, not cut, so WriteSample reports it as missing and no
    // shortened code gets into the file.
    if (objectCode.size() > 8)
        objectCode.clear();
}

// "Am Wall 5, 12345 Bad Ort" gives "Am Wall 5", "12345" and "Bad Ort". Only the first two comma
// items are read; text after a second comma is ignored.
void TNiWaDaBExport::SplitAddress(const QString& location, QString& street, QString& postcode, QString& place)
{
    street = GetDelimitedItem(location, u',', 1).trimmed();
    const QString rest = GetDelimitedItem(location, u',', 2).trimmed();
    const int blank = rest.indexOf(u' ');
    // Without a blank the whole second item counts as the postcode and the place stays empty. "Am
    // Wall 5, Neustadt" thus reaches WriteSample as an incomplete address.
    postcode = (blank < 0 ? rest : rest.left(blank)).trimmed();
    place = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
}

QString TNiWaDaBExport::ValueText(double value)
{
    return FormatFixedValue(value, AutoDecimalPlaces(value), 14, DotDecimalFormat());
}

// The same unknown laboratory or parameter can occur in hundreds of samples and is to be reported
// once. FMessages is set by Run, so this may be called only while a run is building its lines.
void TNiWaDaBExport::Message(const QString& text)
{
    FMessages->AddOnceIgnoringCase(text);
}

// Works on the row where FAnalysen stands, which the caller's walk has set. Returns true exactly
// when a record was added; WriteSample builds the closing count from that. A missing parameter
// key, unit, conversion or value drops the analysis, while a missing method key only gives a hint.
bool TNiWaDaBExport::WriteAnalysis(const TNiWaDaBExportSettings& settings, const QString& labKey,
                                   TTextExportWriter& writer)
{
    TBetterADODataSet* analysis = FAnalysen.get();
    TDataSet* params = FDM->_qryParams;
    TExportParameter parameter;
    // The fields taken from params below come from the row on which _qryParams stands after this
    // call, so it has to run before them.
    if (!ExportAnalysisParameter(*FDM, *FRelations, analysis, settings.ExcludeLocked, parameter))
        return false;

    const QString standardUnit = ExportFieldText(params, "StandardEinheit");
    const QString& shortName = parameter.ShortName;
    const QString& key = parameter.Key;
    // A reference, not a copy: the key "-" is cleared in place further down, and the record then
    // carries an empty unit field.
    QString& unitKey = parameter.Unit;
    if (key.isEmpty()) {
        Message(QStringLiteral("Fehler: Für den Parameter \"%1\" wurde in der Zuordnungsdatei kein NiWaDaB-Schlüssel "
                               "gefunden")
                    .arg(MessageName(shortName)));
        return false;
    }
    if (standardUnit.isEmpty()) {
        Message(QStringLiteral("Fehler: In Aquenta wurde für den Parameter \"%1\" keine Einheit mit dem "
                               "NiWaDaB-Schlüssel \"%2\" gefunden")
                    .arg(MessageName(shortName), MessageName(unitKey)));
        return false;
    }

    // The method of the analysis, else the parameter's standard method; the
    // hint names the method that was looked up.
    TField* methodField = analysis->FindField(QStringLiteral("Method_ID"));
    TField* stdMethod = params->FindField(QStringLiteral("StdMethod_ID"));
    QString methodName;
    QString methodKey;
    int methodID = 0;
    if (methodField && !methodField->IsNull())
        methodID = methodField->AsInteger();
    else if (stdMethod && !stdMethod->IsNull())
        methodID = stdMethod->AsInteger();
    // An ID of 0 means that neither the analysis nor the parameter names a method. Name and key
    // then stay empty, as they do when the ID is not found, and the record goes out with an empty
    // method field.
    if (methodID != 0 && FDM->qryAnalyMethods->Locate(QStringLiteral("ID"), methodID, {})) {
        methodName = ExportFieldText(FDM->qryAnalyMethods, "MethodName");
        methodKey = FRelations->ExternalAnalyMethodName(methodName);
    }
    if (methodKey.isEmpty())
        Message(QStringLiteral("Hinweis: Für das Analyseverfahren \"%1\" wurde kein NiWaDaB-Schlüssel in der "
                               "Zuordnungsdatei gefunden")
                    .arg(MessageName(methodName)));

    // Selects the form of the value: "0" is a measured number, "1" is written as 0 with the
    // qualifier "NWG", and an analysis with any other mark is left out without a message.
    const QString zusatz = AnalysisZusatz(analysis);
    QString value;
    QString qualifier;
    if (zusatz == QLatin1String("0") && analysis->FieldByName(QStringLiteral("Messwert"))->IsNull()) {
        // The format has no mark for a value that is missing: the analysis is
        // left out, never written as 0.
        Message(AnalysisWithoutValueSkippedText(writer.Well(),
                                                FMeasDate->FieldByName(QStringLiteral("MessDatum"))->AsDateTime(),
                                                shortName));
        return false;
    }
    if (zusatz == QLatin1String("0")) {
        double v = analysis->FieldByName(QStringLiteral("Messwert"))->AsFloat();
        const QString unit = ExportFieldText(analysis, "Einheit").trimmed();
        // The record carries the unit key of the parameter, so the number must be in the standard
        // unit. The comparison is exact, including letter case; every difference goes through the
        // conversion table, and a value that cannot be converted is dropped rather than written
        // under the wrong unit.
        if (unit != standardUnit) {
            double converted = 0;
            if (!TryConvertUnitStrict(FDM->_qryUmrech, FDM->_qryEinheiten, unit, standardUnit, v, converted)) {
                Message(QStringLiteral("Fehler: Für den Parameter \"%1\" ist keine Umrechnung von \"%2\" auf \"%3\" "
                                       "möglich")
                            .arg(MessageName(shortName), MessageName(unit), MessageName(standardUnit)));
                return false;
            }
            v = converted;
        }
        // For a parameter that does not allow negative values the sign means "less than": -0.5 is
        // written as "<0.5". Where AllowNegative contains a Y, in either case, it stays "-0.5".
        if (v < 0 && !ExportFieldText(params, "AllowNegative").contains(u'Y', Qt::CaseInsensitive))
            value = u'<' + ValueText(std::fabs(v));
        else
            value = ValueText(v);
        qualifier = QStringLiteral(".");
        if (unitKey == QLatin1String("-"))
            unitKey.clear();
    } else if (zusatz == QLatin1String("1")) {
        value = QStringLiteral("0");
        qualifier = QStringLiteral("NWG");
    } else {
        return false;
    }
    writer.AddFields(closed({QStringLiteral("2"), key, ExportFieldText(params, "ParameterName"), QString(), QString(), value,
                             qualifier, unitKey, methodKey, labKey, QString()}),
                     Pipe);
    return true;
}

// Every item is looked up and checked before the first record is added, so an early return leaves
// no half sample in the writer. The keys for method, reason and laboratory follow one pattern: the
// workbook's translation first, then, with ExportMissing, the operator's default, then missing().
// Without ExportMissing the first missing item ends the sample, so later gaps are not reported.
void TNiWaDaBExport::WriteSample(const TNiWaDaBExportSettings& s, bool hasSample, const TEventRowWalk& walkAnalyses,
                                 TTextExportWriter& writer)
{
    TBetterADODataSet* sample = FProben.get();
    // Without a sample row FProben does not stand on this event, and reading it could bring in
    // data of another one. All sample items count as empty instead.
    auto sampleField = [&](const char* column) { return hasSample ? ExportFieldText(sample, column) : QString(); };
    const QString sampleNo = sampleField("ProbenNr").trimmed();
    const QString sampler = sampleField("ProbenNehmer");
    const QString sampleType = sampleField("ProbenArt").trimmed();
    const int reasonID = hasSample ? sample->FieldByName(QStringLiteral("Reason_ID"))->AsInteger() : 0;
    const QString lab = sampleField("Labor").trimmed();
    QString description, objectCode;
    SplitDescription(sampleField("SampleDescription"), description, objectCode);
    QString street, postcode, place;
    SplitAddress(ExportFieldText(FWell.get(), "Lage"), street, postcode, place);
    const TDateTime when = FMeasDate->FieldByName(QStringLiteral("MessDatum"))->AsDateTime();
    // The sampling event as its date field shows it, the same on every database.
    const QString eventText = DateTimeToStr(when);

    // A missing item: with ExportMissing a hint and the sample goes out with
    // the item empty, else an error and nothing of the sample is written.
    auto missing = [&](const QString& what) {
        // The result tells the caller whether to stop. The calls stand behind && or in an else
        // branch, so the message is given only when the item really is missing.
        Message((s.ExportMissing ? QStringLiteral("Hinweis: ") : QStringLiteral("Fehler: ")) + what);
        return !s.ExportMissing;
    };
    // The well as the header record holds it when the sample goes out with
    // the item missing; as stored when the sample is not written.
    const QString wellName = s.ExportMissing ? writer.Well() : MessageName(FWellNameInt);
    const QString sampleText = QStringLiteral("Messstelle %1, Probe vom %2: ").arg(wellName, eventText);

    // This text names the well but not the event, so it appears once per well, while the messages
    // built with sampleText appear once per sample.
    if ((street.isEmpty() || postcode.isEmpty() || place.isEmpty())
        && missing(QStringLiteral("Messstelle %1: Adressangabe fehlt").arg(wellName)))
        return;
    if (sampleNo.isEmpty() && missing(sampleText + QStringLiteral("Proben-Nummer fehlt")))
        return;

    QString methodKey;
    if (!sampleType.isEmpty()) {
        methodKey = FRelations->ExternalSampleTypeName(sampleType);
        if (methodKey.isEmpty())
            Message(QStringLiteral("Hinweis: Für die Probenart \"%1\" wurde in der Zuordnungsdatei keine "
                                   "NiWaDaB-Bezeichnung gefunden")
                        .arg(MessageName(sampleType)));
    }
    // Reached both when the sample has no type and when the workbook does not know the type; in
    // the second case the hint above has been given already. With ExportMissing but no default,
    // missing() gives its hint and the sample goes on with an empty key.
    if (methodKey.isEmpty()) {
        if (s.ExportMissing && !s.ProbenahmeVerfahren.isEmpty())
            methodKey = s.ProbenahmeVerfahren;
        else if (missing(sampleText + QStringLiteral("Probenahmeverfahren fehlt")))
            return;
    }

    QString reasonKey;
    // Reason may be read only after a successful Locate; otherwise the text would come from
    // whatever row the lookup table stands on.
    if (reasonID != 0 && FDM->qrySamplingReason->Locate(QStringLiteral("ID"), reasonID, {})) {
        const QString reason = ExportFieldText(FDM->qrySamplingReason, "Reason");
        reasonKey = FRelations->ExternalSamplingReasonName(reason);
        if (reasonKey.isEmpty())
            Message(QStringLiteral("Hinweis: Für den Probenahmeanlass \"%1\" wurde in der Zuordnungsdatei keine "
                                   "NiWaDaB-Bezeichnung gefunden")
                        .arg(MessageName(reason)));
    }
    if (reasonKey.isEmpty()) {
        if (s.ExportMissing && !s.ProbenahmeAnlass.isEmpty())
            reasonKey = s.ProbenahmeAnlass;
        else if (missing(sampleText + QStringLiteral("Probennahmeanlass fehlt")))
            return;
    }

    QString labKey;
    if (!lab.isEmpty()) {
        labKey = FRelations->ExternalLabName(lab);
        if (labKey.isEmpty())
            Message(QStringLiteral("Hinweis: Für das Labor \"%1\" wurde in der Zuordnungsdatei keine "
                                   "NiWaDaB-Bezeichnung gefunden")
                        .arg(MessageName(lab)));
    }
    // The laboratory key is settled once per sample, since it goes into the header record and into
    // each value record.
    if (labKey.isEmpty()) {
        if (s.ExportMissing && !s.Laborschluessel.isEmpty())
            labKey = s.Laborschluessel;
        else if (missing(sampleText + QStringLiteral("Labor fehlt")))
            return;
    }

    if (objectCode.isEmpty() && missing(sampleText + QStringLiteral("Objektbeschreibung fehlt")))
        return;
    if (description.isEmpty() && missing(sampleText + QStringLiteral("Beschreibung der Entnahmestelle fehlt")))
        return;

    // Fields are known by their position alone, so the empty entries are placeholders and must
    // stay. The event date appears twice: field 22 with the time, field 30 without.
    writer.AddFields(closed({QStringLiteral("1"), QStringLiteral("E"), sampleNo, s.AuftraggeberKrz, QString(),
                             s.BetreiberTVA, QString(), s.BetreiberStrasse, s.BetreiberPLZ, s.BetreiberOrt,
                             s.BetreiberTel, s.BetreiberFax, s.BetreiberEMail, FWellNameInt, QString(), FWellName,
                             street, postcode, place, QString(), QString(), isoText(when, true), sampler, objectCode,
                             s.VersorgungsgebietID, QString(), QString(), methodKey, reasonKey, isoText(when, false),
                             labKey, QString()}),
                     Pipe);
    // This record starts with "2" like the value records but is not part of the closing count: a
    // sample with three written values ends with "3|3".
    writer.AddFields(closed({QStringLiteral("2"), QStringLiteral("MATW"), s.Landkreis.trimmed(), QString(), QString(),
                             description, QString(), QString(), QString(), QString()}),
                     Pipe);
    // Counts the written records, not the rows visited. When no analysis can be written, the
    // sample still goes out and closes with "3|0".
    int count = 0;
    walkAnalyses([&] {
        if (WriteAnalysis(s, labKey, writer))
            ++count;
    });
    writer.Add(QStringLiteral("3|%1").arg(count));
    ++FSamples;
    FValues += count;
}

// Database exceptions are not handled here; they leave through the walk and end in RunExportBuild,
// which Run wraps around this call. The counters start at 0 so that one object can run several
// times.
void TNiWaDaBExport::BuildLines(const TNiWaDaBExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                                TTextExportWriter& writer, IProgress& progress)
{
    FSamples = 0;
    FValues = 0;
    // The lookup tables belong to the data module, so they are opened only when closed and stay
    // open afterwards; Run closes just the datasets of this class.
    for (TDataSet* ds : {static_cast<TDataSet*>(FDM->_qryParams), static_cast<TDataSet*>(FDM->_qryEinheiten),
                         static_cast<TDataSet*>(FDM->_qryUmrech), static_cast<TDataSet*>(FDM->qryAnalyMethods),
                         static_cast<TDataSet*>(FDM->qrySamplingReason)})
        if (!ds->Active())
            ds->Open();
    // The well's events, and the samples and analyses of all its events, one query each.
    TWellEventRows sampleRows(FProben.get(), QStringLiteral("DatumID"));
    TWellEventRows analysisRows(FAnalysen.get(), QStringLiteral("DatumID"));
    // The commands are set once, before the walk; for each well the datasets are only opened again
    // with its ID.
    SetWellSamplingCommands(FMeasDate.get(), sampleRows, analysisRows, settings.Range, FDBFormat);
    SetExportCommand(FWell.get(), QStringLiteral("select * from AQX_MSStamm where ID=:ID"), "ID");

    TBetterADODataSet* dates = FMeasDate.get();
    // Positions count from 0, so five wells need a maximum of 4. The test keeps an empty selection
    // from giving -1.
    progress.setMaximum(wellIDs.Count() > 0 ? wellIDs.Count() - 1 : 0);
    progress.setPosition(0);
    writer.SetNotes(FMessages);
    WalkSelectedWells(wellIDs, wells, FMessages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        const QString kennNr = well.Text(QStringLiteral("KennNr"));
        FWellNameInt = well.Text(QStringLiteral("Bezeichnung"));
        if (FWellNameInt.isEmpty())
            FWellNameInt = kennNr;
        // Has to precede the samples of the well: WriteSample and WriteAnalysis take the well's
        // name for their messages from the writer.
        writer.SetWell(FWellNameInt, Pipe);
        FWellName = FRelations->GetExternalWellName(kennNr, well.Text(QStringLiteral("KennNr2")),
                                                    well.Text(QStringLiteral("Bezeichnung")));
        // A well the file does not hold is named as stored.
        if (FWellName.isEmpty()) {
            Message(QStringLiteral("Für die Messstelle \"%1\" wurde kein NiWaDab-Schlüssel gefunden").arg(MessageName(kennNr)));
            // Leaves the callback for this well only; the other selected wells are still handled.
            return;
        }
        OpenExportFor(FWell.get(), "ID", well.ID);
        OpenExportFor(dates, "MID", well.ID);
        TField* dateId = dates->FieldByName(QStringLiteral("ID"));
        sampleRows.Open(well.ID);
        analysisRows.Open(well.ID);
        for (dates->First(); !dates->Eof(); dates->Next()) {
            const int event = dateId->AsInteger();
            // Besides answering the question this puts FProben on the event's sample row, which
            // the lock test and WriteSample then read.
            const bool hasSample = sampleRows.First(event);
            // The order of the conditions matters: the lock is read only when there is a sample
            // row to read it from. An event without a sample row never counts as locked.
            const bool locked = FDM->IsVersion7() && settings.ExcludeLocked && hasSample && IsLockedRow(FProben.get());
            // An event without analyses gives no sample. One with analyses but no sample row is
            // still passed on, and WriteSample decides by ExportMissing.
            if (!locked && analysisRows.HasRows(event))
                WriteSample(settings, hasSample, analysisRows.RowsOf(event), writer);
        }
        sampleRows.Close();
        analysisRows.Close();
        dates->Close();
        FWell->Close();
    });
    progress.setPosition(0);
}

// State starts as Refused, so the return after a failed settings check need not set it. Callers
// should go by State and not by the other fields, since some of these are filled in failed runs
// too.
TNiWaDaBExportResult TNiWaDaBExport::Run(const TNiWaDaBExportSettings& settings, const TIntegerList& wellIDs,
                                         TDataSet* wells, TExportMessages* messages, IProgress& progress,
                                         bool& relationsLoaded)
{
    TNiWaDaBExportResult result;
    TExportMessages unshown;
    // When the caller passes null, messages go into a local list and are dropped, so Message need
    // not test the pointer.
    FMessages = messages ? messages : &unshown;
    result.ErrorText = CheckSettings(settings);
    if (!result.ErrorText.isEmpty())
        return result;

    // A caller that passes true vouches for a relations object that is present and loaded; neither
    // is tested again.
    if (!relationsLoaded) {
        if (!FRelations) {
            result.State = TNiWaDaBExportResult::RelationsFailed;
            return result;
        }
        progress.setText(ReadingRelationText());
        // If loading throws, the assignment is not reached and relationsLoaded stays false, so an
        // exception and a plain false end in the same branch. Only the exception supplies an error
        // text.
        try {
            FRelations->SetLoadDefaults(false);
            relationsLoaded = FRelations->LoadRelationFile(settings.RelationFile.trimmed());
        } catch (const Exception& e) {
            result.ErrorText = e.Message();
        }
        progress.setText(QString());
        if (!relationsLoaded) {
            result.State = TNiWaDaBExportResult::RelationsFailed;
            return result;
        }
    }

    TTextExportWriter writer;
    QString error;
    const bool built = RunExportBuild([&] { BuildLines(settings, wellIDs, wells, writer, progress); }, error);
    // A build that broke off inside a well has skipped the closing calls in the walk, so the
    // datasets are closed here for both outcomes.
    CloseQuietly({FMeasDate.get(), FProben.get(), FAnalysen.get(), FWell.get()});
    progress.setPosition(0);
    // Filled before the outcome is tested: after a failed build the counts tell how far it got,
    // not what was saved.
    result.Samples = FSamples;
    result.Values = FValues;
    FMessages = nullptr;
    if (!built) {
        result.State = TNiWaDaBExportResult::Failed;
        result.ErrorText = DatabaseErrorText(error);
        return result;
    }
    // Each written sample adds at least a header, a material and a closing record, so no lines
    // means no samples.
    if (writer.Count() == 0) {
        result.State = TNiWaDaBExportResult::NoSamples;
        result.ErrorText = NoSamplesText();
        return result;
    }

    // The stamp is the time at which the lines were finished, not the start of the run.
    result.FileName = OutputFileName(settings, Now());
    // Two runs in one second would give the same name: the earlier file stays.
    if (QFileInfo::exists(result.FileName)) {
        result.State = TNiWaDaBExportResult::Failed;
        result.ErrorText = QStringLiteral("Die Datei \"%1\" besteht bereits und wurde nicht überschrieben. Bitte "
                                          "starten Sie den Export erneut.")
                               .arg(result.FileName);
        return result;
    }
    // FileName is already set at this point and stays set when saving fails, so it alone does not
    // prove that a file was written.
    if (!SaveExportLines(writer, result.FileName, result.ErrorText)) {
        result.State = TNiWaDaBExportResult::Failed;
        return result;
    }
    result.State = TNiWaDaBExportResult::Written;
    return result;
}
