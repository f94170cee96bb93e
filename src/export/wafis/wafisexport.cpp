/*
 * Exports water levels, analyses or withdrawals of the selected wells for WaFIS, as a workbook or,
 * except for analyses, as a semicolon-separated text file. Run checks the settings, reads the
 * WaFIS parameter list if analyses are wanted, loads the relations and then calls the one export
 * method for the data type. That method walks the wells, fills the sheet or the text writer and
 * counts its records; Run saves only when nothing failed and the count is above 0. The analysis
 * export keeps its state in members: the parameter maps, the row and column counters and the list
 * of columns already created, all set up before its walk begins.
 */
#include "export/wafis/wafisexport.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/paramdatabase.h"
#include "export/common/exportdaterange.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/exportwellwalk.h"
#include "export/common/textexportwriter.h"
#include "export/common/unitconvert.h"
#include "export/qseries/cvnqseries.h"
#include "lib/directories.h"
#include "lib/integerlist.h"
#include "platform/ado/adoconnection.h"
#include "platform/ui/progress.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/sampleimportexport.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

// Joins the header texts as well as the data fields, so both always split alike.
const QChar Delimiter = u';';
// US gallons in one cubic metre; RateFactors hands it on as the value factor of the gallon units.
const double GallonsPerCubicMetre = 264.2007926023778;

// The order is fixed by ExportLevels, which writes its cells by column number and its text fields
// by position.
const char* const LevelHeader[] = {"Name",       "ms_nr",     "Datum",    "Zeit",         "Abstich",
                                   "WST über NN", "Qualität", "Herkunft", "Förderzustand"};
// Fourteen texts for columns 0 to 13. WriteSampleRow addresses them by number, and
// FirstParamColumn has to stay the number right after the last one.
const char* const AnalysisHeader[] = {"Name",        "ms_nr",     "Probendatum",  "Probenzeit",
                                      "Probenahmetiefe", "Grundwassermenge", "Probenfärbung",
                                      "Färbung abgesetzter Stoffe", "Trübung", "Geruch", "Temperatur",
                                      "ph-Wert",     "Leitfähigkeit", "Bemerkung"};
// Four leading texts, twelve months and the sum. In the workbook they run down column 0, so month
// m (from 0) is in row 4 + m and the sum in row 16.
const char* const RateHeader[] = {"Wasserwerk", "Brunnen", "Nummer", "Jahr", "JAN", "FEB",
                                  "MAE",        "APR",     "MAI",    "JUN",  "JUL", "AUG",
                                  "SEP",        "OKT",     "NOV",    "DEZ",  "Jahressumme"};

// The first column of the analysis parameters and of the on-site values.
const int FirstParamColumn = 14;
// Indexed with ParamType - 2, so type 4 lands in column 12, "Leitfähigkeit". The caller has to
// keep the type within 2 to 4.
const int OnSiteColumn[] = {10, 11, 12}; // parameter types 2, 3, 4

TExportDateRange rangeOf(TDateTime start, TDateTime end)
{
    TExportDateRange range;
    range.Start = start;
    range.End = end;
    return range;
}

QString headerLine(const char* const* texts, size_t count)
{
    QStringList fields;
    // The header texts hold umlauts, so they have to be read as UTF-8; Latin-1 would turn each
    // umlaut into two wrong characters.
    for (size_t i = 0; i < count; ++i)
        fields << QString::fromUtf8(texts[i]);
    return fields.join(Delimiter);
}

// Any kind other than 1 and 2 falls back to KennNr. The relation kind has no field of its own, so
// WellKey handles it before calling this.
QString wellField(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("KennNr2");
    case 2:
        return QStringLiteral("Bezeichnung");
    default:
        return QStringLiteral("KennNr");
    }
}

// Blanks around the number are accepted, so " 2 " gives 2. Empty text or "2.5" returns false,
// which keeps an unset field from passing as the valid code 0.
bool isWholeNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// The time of day of a moment as a time cell (also at midnight).
void SetTimeCell(TXlsSheet& sheet, int col, int row, TDateTime value)
{
    // The day is cut off, so 6 pm is stored as 0.75 and midnight as 0.
    sheet.SetAsDateTime(col, row, TimeOf(value));
    sheet.SetNumberFormat(col, row, QStringLiteral("hh:mm:ss"));
}

// A value rounded to two decimals as the text form shows it.
double roundedTo2(double value)
{
    // Going through the decimal text gives the same rounding as printing the number: 12.346
    // becomes 12.35, and 1.005, stored slightly below that, becomes 1.
    return QString::number(value, 'f', 2).toDouble();
}

// A column the table lacks and a NULL both read as empty text, so optional columns need no test at
// the caller. FieldByName would raise an exception for a missing column.
QString fieldText(TDataSet* ds, const char* name)
{
    TField* f = ds->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

} // namespace

// Sampling events, samples and analyses use data sets of this object; levels and withdrawals go
// through the shared queries of the data module. The data module and the relation engine are not
// owned, and relations may be null.
TWafisExport::TWafisExport(TDM* dm, TSampleImportExport* relations, const QString& dbFormat)
    : FDM(dm)
    , FRelations(relations)
    , FDBFormat(dbFormat)
    , FMeasDate(MakeExportDataSet(dm->conAQX, "qryMeasDate"))
    , FProben(MakeExportDataSet(dm->conAQX, "qryProben"))
    , FAnalysen(MakeExportDataSet(dm->conAQX, "qryAnalysen"))
{
}

TWafisExport::~TWafisExport() = default;

QString TWafisExport::NoOutputFileText()
{
    return QStringLiteral("Keine Export-Datei");
}

QString TWafisExport::NoRelationFileText()
{
    return QStringLiteral("Keine Zuordnungsdatei angegeben");
}

QString TWafisExport::WrongRangeText()
{
    return QStringLiteral("Falscher Zeitbereich");
}

QString TWafisExport::WholeYearsText()
{
    return QStringLiteral("Es müssen ganze Jahre ausgewählt werden");
}

QString TWafisExport::NoLevelsText()
{
    return NothingWrittenText(
        QStringLiteral("Im Zeitbereich wurden für die ausgewählten Messstellen keine Wasserstände gefunden."));
}

QString TWafisExport::SavedText(const QString& file)
{
    return QStringLiteral("Export beendet...Die Daten wurden in der Datei \"%1\" gespeichert").arg(file);
}

QString TWafisExport::MissingFileText(const QString& file)
{
    return ParamDatabaseMissingText(file);
}

QString TWafisExport::DatabaseErrorText(const QString& message)
{
    return QStringLiteral("Der Export wurde wegen eines Fehlers abgebrochen. Es wurde keine Datei geschrieben.\r\n"
                          "Fehlermeldung: %1")
        .arg(message);
}

QString TWafisExport::WrongRateKindText(const QString& kennNr, const QString& name)
{
    // The two-argument form of arg fills both places in one pass, so a "%2" inside a well number
    // is not taken for a placeholder.
    return QStringLiteral("Falsche Datenart/-einheit für Messstelle \"%1 (%2)\"")
        .arg(MessageName(kennNr), MessageName(name));
}

QString TWafisExport::LevelTextHeader()
{
    return headerLine(LevelHeader, std::size(LevelHeader));
}

QString TWafisExport::RateTextHeader()
{
    return headerLine(RateHeader, std::size(RateHeader));
}

// Returns the first problem or an empty text. Run calls it before touching anything, and
// ExportRates relies on it: the range must be valid for its table of years to have at least one
// entry.
QString TWafisExport::CheckSettings(const TWafisExportSettings& settings)
{
    if (settings.OutputFile.trimmed().isEmpty())
        return NoOutputFileText();
    if (settings.UsesRelation() && settings.RelationFile.trimmed().isEmpty())
        return NoRelationFileText();
    // The end day belongs to the range, so a range of one day is valid.
    if (!rangeOf(settings.Start, settings.End).IsValid())
        return WrongRangeText();
    // Withdrawals are listed with twelve months and a year sum, so part of a year is refused: 1
    // January 2020 to 31 December 2022 passes, an end on 30 December doesn't.
    if (settings.DataType == wdtRates) {
        int y = 0, m = 0, d = 0, y2 = 0, m2 = 0, d2 = 0;
        DecodeDate(settings.Start, y, m, d);
        DecodeDate(settings.End, y2, m2, d2);
        if (m != 1 || d != 1 || m2 != 12 || d2 != 31)
            return WholeYearsText();
    }
    return QString();
}

// Analyses always go into a workbook, whatever the file name says; that is why ExportAnalyses can
// take its sheet by reference.
bool TWafisExport::WritesText(const TWafisExportSettings& settings)
{
    return settings.DataType != wdtAnalyses
        && settings.OutputFile.trimmed().endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

QString TWafisExport::WorkbookFileName(const QString& outputFile)
{
    const QString name = outputFile.trimmed();
    // "werte.txt" becomes "werte.xlsx": the four characters cut off are ".txt". Run gets here with
    // such a name only for analyses, since the other data types then write text.
    if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return name.left(name.size() - 4) + QStringLiteral(".xlsx");
    return TXlsWorkbook::XlsxFileName(name);
}

QString TWafisExport::DefaultParamDatabase()
{
    return ParamDatabaseFile();
}

// Only an exact "R" or "B" passes, after trimming; a lower-case "b", an empty mark and everything
// else become "U".
QString TWafisExport::QualityOf(const QString& quality)
{
    const QString q = quality.trimmed();
    return q == QLatin1String("R") || q == QLatin1String("B") ? q : QStringLiteral("U");
}

// The factors say how many of the value units make a cubic metre and how many of the time units
// make a day. For litres per second they are 1000 and 86400, and 5 l/s is 5 * 86400 / 1000 = 432
// m³ a day. The out values count only when true is returned; inputKind may already be set when the
// unit is then refused.
bool TWafisExport::RateFactors(const QString& qArt, const QString& qEinheit, int& inputKind, double& valueFactor,
                               double& timeFactor)
{
    int art = 0, unit = 0;
    // A field that is empty or no number fails here and isn't read as 0, which would be a valid
    // code in both fields.
    if (!isWholeNumber(qArt, art) || !isWholeNumber(qEinheit, unit))
        return false;
    switch (art) {
    case 0:
        inputKind = dtValue;
        break;
    case 1:
        inputKind = dtQuantity;
        break;
    case 2:
        inputKind = dtRate;
        break;
    default:
        return false;
    }
    // The unit codes have a meaning of their own for rates; a code not listed is refused, so no
    // value is exported with a guessed factor.
    if (inputKind == dtRate) {
        switch (unit) {
        case 1: valueFactor = 1000; timeFactor = 86400; return true;   // l/s
        case 2: valueFactor = 1000; timeFactor = 1440; return true;    // l/min
        case 3: valueFactor = 1; timeFactor = 24; return true;         // m³/h
        case 4: valueFactor = 1; timeFactor = 1; return true;          // m³/d
        case 6: valueFactor = GallonsPerCubicMetre; timeFactor = 1440; return true; // US gal/min
        case 7: valueFactor = GallonsPerCubicMetre; timeFactor = 24; return true;   // US gal/h
        default: return false;
        }
    }
    // Quantities and counter readings in cubic metres only.
    if (unit != 0)
        return false;
    valueFactor = 1;
    timeFactor = 1;
    return true;
}

// Gives the name under which WaFIS knows the well. False tells the caller to leave the well out,
// and happens only for the relation kind, when the workbook has no entry or there is no relation
// engine. The other kinds return the field as it is, even if it is empty.
bool TWafisExport::WellKey(const TWafisExportSettings& settings, const TExportWell& well, QString& key,
                           TExportMessages* messages) const
{
    if (settings.WellKind != WafisRelationKind) {
        key = well.Text(wellField(settings.WellKind));
        return true;
    }
    const QString kennNr = well.Text(QStringLiteral("KennNr"));
    key = FRelations ? FRelations->GetExternalWellName(kennNr, well.Text(QStringLiteral("KennNr2")),
                                                       well.Text(QStringLiteral("Bezeichnung")))
                     : QString();
    if (!key.isEmpty())
        return true;
    if (messages)
        messages->Error(
            QStringLiteral("Für die Messstelle \"%1\" wurde in der Zuordnungsdatei keine WaFIS-Bezeichnung gefunden")
                .arg(MessageName(kennNr)));
    return false;
}

// Sets error only when it returns false itself; the text of an exception comes from RunExportBuild
// around the call. Without a relation engine there is nothing to load, which counts as success.
bool TWafisExport::LoadRelations(const TWafisExportSettings& settings, QString& error)
{
    if (!FRelations)
        return true;
    const QString file = settings.RelationFile.trimmed();
    if (file.isEmpty()) {
        // No workbook named (and none needed): the identity rows of the
        // database serve the organoleptic terms.
        FRelations->LoadRelation();
        return true;
    }
    // Comes before the load, because it governs what the load does.
    FRelations->SetLoadDefaults(false);
    if (FRelations->LoadRelationFile(file))
        return true;
    error = QStringLiteral("Die Zuordnungsdatei \"%1\" konnte nicht geladen werden.").arg(file);
    return false;
}

// ---------------------------------------------------------------------------
// levels

void TWafisExport::ExportLevels(const TWafisExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                                TXlsSheet* sheet, TTextExportWriter* text, TExportMessages* messages,
                                IProgress& progress, int& count)
{
    // Both queries belong to the data module and get their connection there; Run closes them at
    // the end, also after an exception.
    TBetterADODataSet* level = FDM->_qryLevel;
    TBetterADODataSet* heights = FDM->_qryHChange;
    // A level without quality mark is an ordinary level: only "-" leaves it out.
    SetExportCommand(level,
                     QStringLiteral("SELECT * FROM AQX_WSTAND WHERE MesstellenID=:MID AND %1 AND (Quality IS NULL OR "
                                    "Quality<>%2) AND Wasserstand IS NOT NULL ORDER BY MesstellenID, DatumZeit")
                         .arg(rangeOf(settings.Start, settings.End)
                                  .SqlCondition(QStringLiteral("DatumZeit"), TDateRangeBound::WholeEndDay, FDBFormat),
                              QuotedStr(QStringLiteral("-"))),
                     "MID");
    // Run passes either a sheet or a text writer and null for the other, so this one test decides
    // the form here and in the loop.
    if (sheet) {
        for (int c = 0; c < int(std::size(LevelHeader)); ++c)
            sheet->SetAsString(c, 0, QString::fromUtf8(LevelHeader[c]));
    } else {
        text->SetNotes(messages);
        text->Add(LevelTextHeader());
    }
    // Declared outside the walk so that rows run on from well to well. Row 0 is the header, and
    // the increment before writing puts the first level in row 1.
    int row = 0;
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        QString key;
        if (!WellKey(settings, well, key, messages))
            return;
        if (text)
            text->SetWell(key, Delimiter);
        const QString name = well.Text(QStringLiteral("Bezeichnung"));
        OpenExportFor(heights, "MID", well.ID);
        OpenExportFor(level, "MID", well.ID);
        // The fields are looked up once per well, after opening, and then follow the cursor
        // through the loop.
        TField* when = level->FieldByName(QStringLiteral("DatumZeit"));
        TField* mp = level->FieldByName(QStringLiteral("WasserstandMP"));
        TField* nn = level->FieldByName(QStringLiteral("WasserstandNN"));
        TField* quality = level->FieldByName(QStringLiteral("Quality"));
        for (level->First(); !level->Eof(); level->Next()) {
            const TDateTime date = when->AsDateTime();
            const QString q = QualityOf(quality->AsString());
            if (sheet) {
                ++row;
                sheet->SetAsString(0, row, name);
                sheet->SetAsString(1, row, key);
                sheet->SetAsDateTime(2, row, DateOf(date));
                SetTimeCell(*sheet, 3, row, date);
                // A missing level leaves its cell empty; AsFloat on NULL would put a 0 there that
                // reads like a measurement.
                if (!mp->IsNull())
                    sheet->SetAsFloat(4, row, roundedTo2(mp->AsFloat()));
                if (!nn->IsNull())
                    sheet->SetAsFloat(5, row, roundedTo2(nn->AsFloat()));
                sheet->SetAsString(7, row, QStringLiteral("B"));
                sheet->SetAsString(8, row, q);
            } else {
                // The fields stand in the order of LevelHeader. A missing value becomes an empty
                // field, which keeps the later ones in place.
                text->AddFields({name, key, DateToStr(date), TimeToStr(date),
                                 mp->IsNull() ? QString() : FormatFixedValue(mp->AsFloat(), 2),
                                 nn->IsNull() ? QString() : FormatFixedValue(nn->AsFloat(), 2), QStringLiteral("U"),
                                 QStringLiteral("B"), q},
                                Delimiter);
            }
            // Run takes a count of 0 as "no data" and writes no file, so it must count levels and
            // not wells.
            ++count;
            progress.processMessages();
        }
        level->Close();
    });
}

// ---------------------------------------------------------------------------
// analyses

void TWafisExport::ReadWafisParams(const QString& file)
{
    // Builds the map from the WaFIS short name to long name and unit, on a connection of its own.
    // The data set is declared after the connection, so it is destroyed first if an exception
    // leaves the method.
    FWafisParams.clear();
    TADOConnection con;
    OpenParamDatabase(con, file);
    auto ds = MakeExportDataSet(&con, "adsetWafisParams");
    ds->SetCommandText(QStringLiteral("select * from WafisParams order by par_id"));
    ds->Open();
    TField* shortName = ds->FieldByName(QStringLiteral("Name_kurz"));
    TField* name = ds->FieldByName(QStringLiteral("Name"));
    TField* unit = ds->FieldByName(QStringLiteral("ww_einheit"));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Keys are trimmed and lower case here, and WriteSampleRow looks them up the same way; a
        // change on one side would make every lookup with capitals miss.
        const QString k = shortName->AsString().trimmed().toLower();
        if (k.isEmpty() || FWafisParams.contains(k))
            continue; // the first row of a key counts
        // The list writes units in brackets, the project without: "[mg/l]" becomes "mg/l". Only
        // the first bracket of each kind is removed.
        QString u = unit->AsString();
        const int open = u.indexOf(u'[');
        if (open >= 0)
            u.remove(open, 1);
        const int close = u.indexOf(u']');
        if (close >= 0)
            u.remove(close, 1);
        FWafisParams.insert(k, {name->AsString(), u});
    }
    ds->Close();
    con.Close();
}

void TWafisExport::ReadProjectParams()
{
    // The whole parameter table is read once per run, so the analyses are resolved by ID in memory
    // and not by a query each.
    FProjectParams.clear();
    auto ds = MakeExportDataSet(FDM->conAQX, "qryParams");
    ds->SetCommandText(QStringLiteral("select * from AQX_Paramet"));
    ds->Open();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TProjectParam p;
        p.Kuerzel = fieldText(ds.get(), "ParameterKuerzel");
        p.Name = fieldText(ds.get(), "ParameterName");
        p.KeyNr = fieldText(ds.get(), "KeyNr");
        p.KeyNr2 = fieldText(ds.get(), "KeyNr2");
        p.StandardEinheit = fieldText(ds.get(), "StandardEinheit");
        p.AllowNegative = fieldText(ds.get(), "AllowNegative").trimmed();
        p.IsOnsite = fieldText(ds.get(), "IsOnsiteParam").trimmed();
        TField* type = ds->FindField(QStringLiteral("ParamType"));
        // A missing type becomes 0, which is outside 2 to 4, so the parameter is never taken for
        // an on-site value.
        p.ParamType = type && !type->IsNull() ? type->AsInteger() : 0;
        FProjectParams.insert(ds->FieldByName(QStringLiteral("ID"))->AsInteger(), p);
    }
    ds->Close();
}

// Lays out three header rows: name, key and unit. It also resets the column list and the counters,
// so it has to run before the first sample; otherwise columns of an earlier run would still count
// as present.
void TWafisExport::WriteAnalysisHeader(TXlsSheet& sheet)
{
    for (int c = 0; c < int(std::size(AnalysisHeader)); ++c)
        sheet.SetAsString(c, 0, QString::fromUtf8(AnalysisHeader[c]));
    sheet.SetAsString(4, 2, QStringLiteral("m"));
    sheet.SetAsString(5, 2, QStringLiteral("m^3"));
    sheet.SetAsString(10, 2, QStringLiteral("°C"));
    sheet.SetAsString(12, 2, QStringLiteral("mS/m"));
    FParamArray.clear();
    // Both counters point at the last one used. The first parameter column is therefore 14, and
    // the first sample goes into row 3.
    FCol = FirstParamColumn - 1;
    FRow = 2;
}

// Case is ignored, so "Cl" and "CL" share a column. Returns the index in FParamArray, not the
// sheet column, and -1 for a key without one.
int TWafisExport::FindParamColumn(const QString& key) const
{
    for (size_t i = 0; i < FParamArray.size(); ++i)
        if (FParamArray[i].ParamShort.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Each parameter takes two columns, the value and to its right the sign. The first one gets 14 and
// 15 and leaves FCol at 15, the next gets 16 and 17. The caller checks with FindParamColumn first,
// as nothing here prevents a second pair for the same key.
int TWafisExport::AddParamColumn(TXlsSheet& sheet, const QString& key, const QString& name, const QString& unit)
{
    const int col = FCol + 1;
    FCol += 2;
    FParamArray.push_back({key, unit, col});
    sheet.SetAsString(col, 0, name);
    sheet.SetAsString(col, 1, key);
    sheet.SetAsString(col, 2, unit);
    sheet.SetAsString(col + 1, 0, QStringLiteral("Vorz_") + name);
    return int(FParamArray.size()) - 1;
}

// Writes one sampling event as one row. The event is the current row of FMeasDate; with hasSample,
// the current row of FProben must be its sample. Parameter columns are created on the way, when an
// analysis first needs one.
void TWafisExport::WriteSampleRow(const TWafisExportSettings& settings, const TExportWell& well, const QString& key,
                                  bool hasSample, const TEventRowWalk& walkAnalyses, TXlsSheet& sheet,
                                  TExportMessages* messages)
{
    ++FRow;
    const TDateTime date = FMeasDate->FieldByName(QStringLiteral("MessDatum"))->AsDateTime();
    sheet.SetAsString(0, FRow, well.Text(QStringLiteral("Bezeichnung")));
    sheet.SetAsString(1, FRow, key);
    sheet.SetAsDateTime(2, FRow, DateOf(date));
    SetTimeCell(sheet, 3, FRow, date);
    // A depth of 0 counts as not entered and leaves the cell empty.
    if (TField* depth = FMeasDate->FindField(QStringLiteral("Depth")); depth && !depth->IsNull() && depth->AsFloat() != 0)
        sheet.SetAsFloat(4, FRow, depth->AsFloat());
    // Without a sample the current row of FProben doesn't belong to this event, so it must not be
    // read.
    if (hasSample) {
        struct TTerm {
            int Col;
            const char* Field;
            const char* Table;
        };
        const TTerm terms[] = {{6, "Farbe", "AQX_SampleColor"},
                               {7, "Bodensatz", "AQX_SampleSediment"},
                               {8, "Truebung", "AQX_SampleTurbidity"},
                               {9, "Geruch", "AQX_SampleSmell"}};
        for (const TTerm& t : terms) {
            // A term is written only in its WaFIS wording; one without a translation leaves the
            // cell empty.
            const QString term = fieldText(FProben.get(), t.Field);
            if (term.isEmpty() || !FRelations)
                continue;
            const QString external = FRelations->ExternalOrganoleptikName(QString::fromLatin1(t.Table), term);
            if (!external.isEmpty())
                sheet.SetAsString(t.Col, FRow, external);
        }
        QString remark = fieldText(FProben.get(), "SampleDescription");
        // Semicolons go first, so the 40 characters are counted on what remains.
        remark.remove(u';');
        remark = remark.left(40);
        if (!remark.isEmpty())
            sheet.SetAsString(13, FRow, remark);
    }

    TField* paramID = FAnalysen->FieldByName(QStringLiteral("ParameterID"));
    TField* unitField = FAnalysen->FieldByName(QStringLiteral("Einheit"));
    TField* zusatz = FAnalysen->FieldByName(QStringLiteral("Zusatz"));
    TField* value = FAnalysen->FieldByName(QStringLiteral("Messwert"));
    TField* locked = FAnalysen->FindField(QStringLiteral("Locked"));
    // Runs once per analysis of the event; each return drops or finishes that analysis only, and
    // the row stays.
    walkAnalyses([&] {
        if (FHasLock && locked && IsLockedRow(FAnalysen.get()))
            return;
        const auto found = FProjectParams.constFind(paramID->AsInteger());
        if (found == FProjectParams.constEnd()) {
            // Never write the value under another parameter's columns.
            if (messages)
                messages->Error(QStringLiteral("Eine Analyse der Messstelle \"%1\" vom %2 wurde nicht exportiert: der "
                                               "Parameter mit der ID %3 fehlt in der Parameterliste")
                                    .arg(MessageName(key), FormatExportDate(date),
                                         QString::number(paramID->AsInteger())));
            return;
        }
        const TProjectParam& p = found.value();
        const QString analysisUnit = unitField->AsString().trimmed();
        // Temperature, pH value and conductivity measured on site have fixed columns in front.
        // They need no WaFIS key and take the project's short name.
        const bool onSite = p.IsOnsite == QLatin1String("Y") && p.ParamType >= 2 && p.ParamType <= 4;
        QString wafisKey, wafisUnit, longName;
        if (onSite) {
            wafisKey = p.Kuerzel;
            // Column 12 declares mS/m in its header, so conductivity is converted to it. The other
            // two keep the unit of the analysis, which makes the unit test below succeed at once.
            wafisUnit = p.ParamType == 4 ? QStringLiteral("mS/m") : analysisUnit;
        } else {
            // ParamKind chooses which name of the parameter has to match the short names of the
            // WaFIS list. Without a key the analysis is dropped, since no column could be named
            // for it.
            if (settings.ParamKind == WafisRelationKind)
                wafisKey = FRelations ? FRelations->ExternalParamName(p.Kuerzel) : QString();
            else if (settings.ParamKind == 1)
                wafisKey = p.KeyNr;
            else if (settings.ParamKind == 2)
                wafisKey = p.KeyNr2;
            else
                wafisKey = p.Kuerzel;
            wafisKey = wafisKey.trimmed();
            if (wafisKey.isEmpty()) {
                if (messages)
                    messages->Error(QStringLiteral("Für den Parameter \"%1 (%2)\" wurde kein WaFIS-Schlüssel gefunden")
                                        .arg(MessageName(p.Kuerzel), MessageName(p.Name)));
                return;
            }
            const auto wp = FWafisParams.constFind(wafisKey.toLower());
            // A key the list doesn't know is only a hint: the value still goes out, in the
            // project's standard unit.
            if (wp != FWafisParams.constEnd()) {
                wafisUnit = wp->Unit;
                longName = wp->Name;
            } else {
                if (messages)
                    messages->Hint(QStringLiteral("Der WaFIS-Schlüssel für den Parameter \"%1\" wurde nicht gefunden "
                                                  "oder ist ungültig")
                                       .arg(MessageName(wafisKey)));
                wafisUnit = p.StandardEinheit;
            }
        }
        // The column is created before the value is examined, so a parameter whose values are all
        // missing or not convertible still has its header.
        int index = FindParamColumn(wafisKey);
        if (index < 0)
            index = AddParamColumn(sheet, wafisKey, longName, wafisUnit);
        const int col = FParamArray[size_t(index)].ParamCol;

        // "Not detected" is a text in the sign column with the value cell left empty. It is tested
        // before the NULL test, because such an analysis needs no number.
        if (AnalysisZusatz(zusatz->AsString()) == QLatin1String("1")) {
            sheet.SetAsString(col + 1, FRow, QStringLiteral("n.n."));
            return;
        }
        if (value->IsNull()) {
            // A value that is missing leaves its cell empty, never 0.
            if (messages)
                messages->Add(AnalysisWithoutValueWrittenText(key, date, p.Kuerzel));
            return;
        }
        double v = value->AsFloat();
        QString sign;
        // The number is split into sign and amount. Where negative values are not allowed, -0.05
        // means "below 0.05" and gives "<" and 0.05; otherwise the sign is "-". The conversion
        // below then works on the amount alone.
        if (v < 0) {
            sign = p.AllowNegative == QLatin1String("N") ? QStringLiteral("<") : QStringLiteral("-");
            v = std::fabs(v);
        }
        QString target;
        // Finds the internal unit the value must have. An equal name needs no search; next comes
        // the workbook, if the parameters use it; last, the analysis unit itself if its KeyNr in
        // the unit table is the WaFIS unit.
        if (analysisUnit.compare(wafisUnit, Qt::CaseInsensitive) == 0) {
            target = analysisUnit;
        } else {
            if (settings.ParamKind == WafisRelationKind && FRelations)
                target = FRelations->InternalUnitName(wafisUnit);
            if (target.isEmpty()) {
                TBetterADODataSet* units = FDM->_qryEinheiten;
                if (!units->Active())
                    units->Open();
                // Stops at the first row with the name of the analysis unit, whether or not its
                // key fits, so a second row of that name isn't considered.
                for (units->First(); !units->Eof(); units->Next()) {
                    if (units->FieldByName(QStringLiteral("Einheit"))->AsString().compare(analysisUnit,
                                                                                         Qt::CaseInsensitive) == 0) {
                        if (fieldText(units, "KeyNr").trimmed() == wafisUnit)
                            target = analysisUnit;
                        break;
                    }
                }
            }
        }
        if (target.isEmpty()) {
            // Without a target unit the value would be written in a unit the
            // column does not state.
            if (messages)
                messages->Add(QStringLiteral("Fehler: Parameter \"%1\": Keine Zieleinheit für \"%2\" (WaFIS-Einheit "
                                             "\"%3\"); der Wert wurde nicht exportiert")
                                  .arg(MessageName(p.Kuerzel), MessageName(analysisUnit), MessageName(wafisUnit)));
            return;
        }
        // Skipped when both units are the same, so such a value needs no entry in the conversion
        // table. If the conversion fails the value is left out, as the column would state a wrong
        // unit for it.
        if (target.compare(analysisUnit, Qt::CaseInsensitive) != 0) {
            double converted = 0;
            if (!TryConvertUnitStrict(FDM->_qryUmrech, FDM->_qryEinheiten, analysisUnit, target, v, converted, true)) {
                if (messages)
                    messages->AddOnce(QStringLiteral("Parameter \"%1\": Keine Umrechnung von \"%2\" auf \"%3\" möglich")
                                          .arg(MessageName(p.Kuerzel), MessageName(analysisUnit), MessageName(wafisUnit)));
                return;
            }
            v = converted;
        }
        if (onSite) {
            // These columns have no sign column: a temperature below zero
            // keeps its minus.
            sheet.SetAsFloat(OnSiteColumn[p.ParamType - 2], FRow, sign.isEmpty() ? v : -v);
        } else {
            // The amount stands without sign; a reader has to take the column to its right into
            // account.
            sheet.SetAsFloat(col, FRow, v);
            if (!sign.isEmpty())
                sheet.SetAsString(col + 1, FRow, sign);
        }
    });
}

void TWafisExport::ExportAnalyses(const TWafisExportSettings& settings, const TIntegerList& wellIDs,
                                  TDataSet* wells, TXlsSheet& sheet, TExportMessages* messages, IProgress& progress,
                                  int& count)
{
    // The commands are set once here; the walk only opens them again with the ID of each well.
    SetExportCommand(FMeasDate.get(), WellSamplingEventsCommandText(rangeOf(settings.Start, settings.End), FDBFormat), "MID");
    // The samples and analyses of all the well's events, one query each.
    const TExportDateRange range = rangeOf(settings.Start, settings.End);
    TWellEventRows sampleRows(FProben.get(), QStringLiteral("DatumID"));
    TWellEventRows analysisRows(FAnalysen.get(), QStringLiteral("DatumID"));
    sampleRows.SetCommand(WellSamplingRowsCommandText(QStringLiteral("AQX_Proben"), range, FDBFormat));
    analysisRows.SetCommand(WellSamplingRowsCommandText(
        QStringLiteral("AQX_Analysen"), range, FDBFormat, QStringLiteral("X.ParameterID"),
        MeasuredValueCondition(FDBFormat, TStoredText(FDM->conAQX), QStringLiteral("X.Zusatz"), {QStringLiteral("1")})));
    // Must precede the walk, because WriteSampleRow drops each analysis whose parameter isn't in
    // the map.
    ReadProjectParams();
    TADOConnection* con = FDM->conAQX;
    // The Locked column may be absent, so each table is asked before its lock is evaluated.
    FHasLock = con->TableInfo(QStringLiteral("AQX_Analysen")).IndexOf(QStringLiteral("Locked")) >= 0;
    const bool sampleLock = con->TableInfo(QStringLiteral("AQX_Proben")).IndexOf(QStringLiteral("Locked")) >= 0;
    WriteAnalysisHeader(sheet);

    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        QString key;
        if (!WellKey(settings, well, key, messages))
            return;
        OpenExportFor(FMeasDate.get(), "MID", well.ID);
        sampleRows.Open(well.ID);
        analysisRows.Open(well.ID);
        TField* id = FMeasDate->FieldByName(QStringLiteral("ID"));
        for (FMeasDate->First(); !FMeasDate->Eof(); FMeasDate->Next()) {
            const int event = id->AsInteger();
            // Also moves FProben to the sample of this event, which the lock test and
            // WriteSampleRow rely on; hasSample has to be tested before either reads that row.
            const bool hasSample = sampleRows.First(event);
            const bool skip = sampleLock && settings.ExcludeLocked && hasSample && IsLockedRow(FProben.get());
            if (!skip) {
                // An event without a sample still gets its row and counts as a record. A locked
                // sample drops the whole event, including the analyses.
                WriteSampleRow(settings, well, key, hasSample, analysisRows.RowsOf(event), sheet, messages);
                ++count;
            }
            progress.processMessages();
        }
        sampleRows.Close();
        analysisRows.Close();
        FMeasDate->Close();
    });
}

// ---------------------------------------------------------------------------
// withdrawals

bool TWafisExport::ReadRates(const TExportWell& well, TCVNQSeries& series, TDateTime rangeEnd, IProgress& progress)
{
    // Fills the series with the withdrawals of one well. The series is reused, so data of the well
    // before must go first. False means that the kind or unit of the well can't be used; no query
    // is open at that point.
    series.Reset();
    int kind = dtQuantity;
    double valueFactor = 1, timeFactor = 1;
    if (!RateFactors(well.Text(QStringLiteral("QArt")), well.Text(QStringLiteral("QEinheit")), kind, valueFactor,
                     timeFactor))
        return false;
    series.SetInputDataType(TQDataType(kind));
    series.SetInputValueFactor(valueFactor);
    series.SetInputTimeFactor(timeFactor);

    TBetterADODataSet* rates = FDM->_qryRates;
    OpenExportFor(rates, "ID", well.ID);
    TField* d1 = rates->FieldByName(QStringLiteral("Datum1"));
    TField* d2 = rates->FieldByName(QStringLiteral("Datum2"));
    TField* q = rates->FieldByName(QStringLiteral("QWert"));
    bool first = true;
    TDateTime prevDate = 0;
    double prevValue = 0;
    for (rates->First(); !rates->Eof(); rates->Next()) {
        // A quantity carries its own period from Datum1 to Datum2 and is skipped while the end is
        // missing. Rates and counter readings have only a start, so each row is held back until
        // the next one supplies the end; this needs the rows in date order.
        if (kind == dtQuantity) {
            if (!d2->IsNull())
                series.AddData(d1->AsDateTime(), q->AsFloat(), d2->AsDateTime(), 0);
        } else {
            // With rates of 10 on 1 January and 12 on 1 March, the loop adds one period, January
            // to March with 10 and 12; the one from 1 March on is added after the loop.
            if (!first)
                series.AddData(prevDate, prevValue, d1->AsDateTime(), q->AsFloat());
            prevDate = d1->AsDateTime();
            prevValue = q->AsFloat();
            first = false;
        }
        progress.processMessages();
    }
    rates->Close();
    // The last rate holds to the end of the range; a well without rates has
    // no data, not a rate of 0.
    if (kind == dtRate && !first)
        series.AddData(prevDate, prevValue, rangeEnd, 0);
    return true;
}

void TWafisExport::ExportRates(const TWafisExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                               TXlsSheet* sheet, TTextExportWriter* text, TExportMessages* messages,
                               IProgress& progress, int& count)
{
    // The workbook is turned round: the header runs down column 0, and each well and year takes a
    // column. The text form has one line per well and year.
    if (sheet) {
        for (int r = 0; r < int(std::size(RateHeader)); ++r)
            sheet->SetAsString(0, r, QString::fromUtf8(RateHeader[r]));
    } else {
        text->SetNotes(messages);
        text->Add(RateTextHeader());
    }
    // Includes the last day as a whole, so that withdrawals on 31 December count in the year.
    const TDateTime seriesEnd = rangeOf(settings.Start, settings.End).UpperBound(TDateRangeBound::WholeEndDay);
    // One series serves all wells. Whatever kind a well stores, the series is set to give
    // quantities per month.
    TCVNQSeries series;
    series.SetInputDataType(dtQuantity);
    series.SetOutputDataType(dtQuantity);
    series.SetIntervalType(itMonth);
    const int firstYear = YearOf(settings.Start);
    const int lastYear = YearOf(settings.End);

    // Column 0 holds the header, so the increment before writing puts the first year in column 1;
    // the number runs on over all wells.
    int col = 0;
    WalkSelectedWells(wellIDs, wells, messages, [&](const TExportWell& well) {
        QString key;
        if (!WellKey(settings, well, key, messages))
            return;
        if (text)
            text->SetWell(key, Delimiter);
        // A well without a kind of withdrawal data is passed over without a message; only a kind
        // or unit that is filled in wrongly is reported.
        if (well.Text(QStringLiteral("QArt")).trimmed().isEmpty())
            return;
        const QString name = well.Text(QStringLiteral("Bezeichnung"));
        series.SetStartRange(DateOf(settings.Start));
        series.SetEndRange(seriesEnd);
        // Per year: the months with data and the year sum.
        struct TYear {
            // HasMonth keeps a month without data apart from one with a withdrawal of 0: the first
            // stays empty, the second shows 0.
            double Month[12] = {};
            bool HasMonth[12] = {};
        };
        // Both end years belong to it: 2020 to 2022 gives 2022 - 2020 + 1 = 3 entries.
        std::vector<TYear> years(size_t(lastYear - firstYear + 1));
        const bool read = ReadRates(well, series, seriesEnd, progress);
        // The well still gets its year columns or lines, with name and key but without values.
        if (!read) {
            if (messages)
                messages->AddOnce(WrongRateKindText(well.Text(QStringLiteral("KennNr")), name));
        } else {
            for (int it = 0; it + 1 < series.NoOfIntervals(); ++it) {
                if (series.DataCount(it) == 0)
                    continue;
                int y = 0, m = 0, d = 0;
                DecodeDate(series.IntervalStart(it), y, m, d);
                // Protects the index below: an interval that starts outside the selected years has
                // no entry in the vector.
                if (y < firstYear || y > lastYear)
                    continue;
                TYear& year = years[size_t(y - firstYear)];
                year.Month[m - 1] = series.IntervalSum(it);
                year.HasMonth[m - 1] = true;
            }
        }
        // Every year of the range is written and counted, even one without data, so the wells have
        // the same set of years.
        for (int y = firstYear; y <= lastYear; ++y) {
            const TYear& year = years[size_t(y - firstYear)];
            double sum = 0;
            bool any = false;
            for (int m = 0; m < 12; ++m) {
                if (year.HasMonth[m]) {
                    sum += year.Month[m];
                    any = true;
                }
            }
            ++count;
            if (sheet) {
                ++col;
                sheet->SetAsString(col, 1, name);
                sheet->SetAsString(col, 2, key);
                sheet->SetAsInteger(col, 3, y);
                for (int m = 0; m < 12; ++m)
                    if (year.HasMonth[m])
                        sheet->SetAsFloat(col, 4 + m, year.Month[m]);
                // The sum is written only if a month had data, since a 0 would claim that nothing
                // was withdrawn.
                if (any)
                    sheet->SetAsFloat(col, 16, sum);
            } else {
                // The first field, "Wasserwerk", stays empty; the twelve months and the sum
                // complete the 17 fields of the header.
                QStringList fields = {QString(), name, key, QString::number(y)};
                for (int m = 0; m < 12; ++m)
                    fields << (year.HasMonth[m] ? FormatAutoValue(year.Month[m]) : QString());
                fields << (any ? FormatAutoValue(sum) : QString());
                text->AddFields(fields, Delimiter);
            }
        }
    });
}

// ---------------------------------------------------------------------------
// the run

TWafisExportResult TWafisExport::Run(const TWafisExportSettings& settings, const TIntegerList& wellIDs,
                                     TDataSet* wells, TExportMessages* messages, IProgress& progress)
{
    // Every return before the end leaves Written false. Refused marks unusable input and NoData an
    // empty result; a failure sets neither and has only the error text.
    TWafisExportResult result;
    result.ErrorText = CheckSettings(settings);
    if (!result.ErrorText.isEmpty()) {
        result.Refused = true;
        return result;
    }
    const bool textOutput = WritesText(settings);
    // The name can differ from the one entered: for analyses "werte.txt" becomes "werte.xlsx". The
    // result therefore reports the file written.
    const QString outName = textOutput ? settings.OutputFile.trimmed() : WorkbookFileName(settings.OutputFile);

    if (settings.DataType == wdtAnalyses) {
        // The parameter list is needed for analyses alone. It is read before the workbook is
        // cleared, so a missing or unreadable database leaves the workbook untouched.
        const QString paramDb = settings.ParamDatabase.isEmpty() ? DefaultParamDatabase() : settings.ParamDatabase;
        if (!QFileInfo::exists(paramDb)) {
            result.Refused = true;
            result.ErrorText = MissingFileText(QDir::toNativeSeparators(paramDb));
            return result;
        }
        QString error;
        if (!RunExportBuild([&] { ReadWafisParams(paramDb); }, error)) {
            result.ErrorText = DatabaseErrorText(error);
            return result;
        }
    }

    QString error;
    bool loaded = true;
    // There are two ways to fail, an exception or a plain false; both leave their text in error
    // and end the run.
    if (!RunExportBuild([&] { loaded = LoadRelations(settings, error); }, error))
        loaded = false;
    if (!loaded) {
        result.ErrorText = error;
        return result;
    }

    // The workbook belongs to the data module and is shared, so it is cleared before use and again
    // on each way out. With text output it is not touched.
    TXlsWorkbook* book = FDM->xlsRW();
    TTextExportWriter writer;
    if (!textOutput)
        book->Clear();
    TXlsSheet* sheet = textOutput ? nullptr : &book->Sheet(0);
    // The level and analysis exports report the index from 0, so with 5 wells the last position is
    // 4. The test keeps an empty list from giving -1.
    progress.setMaximum(wellIDs.Count() > 0 ? wellIDs.Count() - 1 : 0);
    progress.setPosition(0);
    int count = 0;
    const bool built = RunExportBuild(
        [&] {
            switch (settings.DataType) {
            case wdtAnalyses:
                ExportAnalyses(settings, wellIDs, wells, *sheet, messages, progress, count);
                break;
            case wdtRates:
                ExportRates(settings, wellIDs, wells, sheet, textOutput ? &writer : nullptr, messages, progress,
                            count);
                break;
            default:
                ExportLevels(settings, wellIDs, wells, sheet, textOutput ? &writer : nullptr, messages, progress,
                             count);
                break;
            }
        },
        error);
    progress.setPosition(0);
    // Runs whether or not the build succeeded; otherwise an exception would leave the shared
    // queries open for their next user.
    CloseQuietly({FDM->_qryLevel, FDM->_qryHChange, FDM->_qryRates, FMeasDate.get(), FProben.get(),
                  FAnalysen.get()});
    if (!built) {
        if (!textOutput)
            book->Clear();
        result.ErrorText = DatabaseErrorText(error);
        return result;
    }
    if (count == 0) {
        if (!textOutput)
            book->Clear();
        result.NoData = true;
        result.ErrorText = settings.DataType == wdtLevels ? NoLevelsText() : ExportNothingText();
        return result;
    }
    if (textOutput) {
        // SaveExportLines has filled ErrorText when it returns false, and Written is still false.
        if (!SaveExportLines(writer, outName, result.ErrorText))
            return result;
        result.FileWritten = outName;
    } else {
        try {
            // Takes the name that SaveToFile returns, not outName. A failed save is caught here,
            // as it lies outside RunExportBuild, and becomes the error text of the result.
            result.FileWritten = book->SaveToFile(outName);
        } catch (const Exception& e) {
            book->Clear();
            result.ErrorText = e.Message();
            return result;
        }
        book->Clear();
    }
    // Set last, after the file has been saved.
    result.Written = true;
    result.Records = count;
    return result;
}
