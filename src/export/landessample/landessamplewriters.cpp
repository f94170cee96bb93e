// The sample writers of TLandesSampleImportExport: sample data with analyses,
// one workbook per laboratory, ion ratios.

#include "export/landessample/landessampleimportexport.h"

#include "app/aqxsettings.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "db/welllisthandler.h"
#include "export/common/exportformat.h"
#include "export/common/welleventrows.h"
#include "lib/integerlist.h"
#include "lib/msgdlg.h"
#include "lib/textutils.h"
#include "lib/unitconversions.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"
#include "platform/workbook/xlsworkbook.h"

#include <cmath>
#include <memory>

namespace {

// An empty text counts as no. A "Y" anywhere in the text is enough, in either letter case, so
// padded flag columns still match.
bool ContainsY(const QString& text)
{
    return text.contains(u'Y', Qt::CaseInsensitive);
}

// The result is pasted into SQL text as a column name, so a name that fails the identifier check
// is replaced by ParameterKuerzel. A leading "P." is dropped for the check only: "P.ParamGroup" is
// tested as "ParamGroup" but comes back with its prefix.
QString SortColumn(const QString& field)
{
    QString plain = Trim(field);
    if (plain.startsWith(QLatin1String("P."), Qt::CaseInsensitive))
        plain = plain.mid(2);
    return IsSqlIdentifier(plain) ? Trim(field) : QStringLiteral("ParameterKuerzel");
}

// The ORDER BY of the parameter columns: a text column of AQX_Paramet sorts
// alike on every database (SqlTextOrder), any other as it is; the callers
// add the parameter's ID, so equal values come alike too.
QString ParamSortOrder(TADOConnection* connection, const QString& format, const QString& field)
{
    const QString column = SortColumn(field);
    QString plain = column;
    // The table catalogue knows columns by their bare names, so the alias has to go before the
    // lookup.
    if (plain.startsWith(QLatin1String("P."), Qt::CaseInsensitive))
        plain = plain.mid(2);
    // With no connection, or a column the catalogue doesn't list, the column is treated as text
    // and falls through to SqlTextOrder.
    if (connection) {
        const TCatalogTable& table = connection->TableInfo(QStringLiteral("AQX_Paramet"));
        const int index = table.IndexOf(plain);
        if (index >= 0) {
            const TDataTypeEnum type = table.Columns.at(index).Type;
            if (type != adVarWChar && type != adWChar && type != adVarChar && type != adChar && type != adBSTR
                && type != adLongVarChar && type != adLongVarWChar)
                return column;
        }
    }
    return SqlTextOrder(format, column);
}

// A field name the owner gives for a value: a plain identifier or nothing.
QString PlainField(const QString& field)
{
    // No "P." prefix is accepted here, unlike in SortColumn: the result is looked up as a field
    // name of an open dataset, not placed in SQL.
    return IsSqlIdentifier(Trim(field)) ? Trim(field) : QStringLiteral("ParameterKuerzel");
}

// Callers set the parameter values before this call, as it runs the query. The first use opens the
// dataset and later uses read it again, so one prepared dataset serves all wells of a run.
void Requery(TBetterADODataSet* ds)
{
    if (ds->Active())
        ds->Requery();
    else
        ds->Open();
}

// The value as text with n decimals in fixed notation.
QString FixedText(double value, int decimals)
{
    // Builds a pattern with a fixed number of places, so trailing zeros stay: 3 with one decimal
    // uses "0.0" and gives 3.0, while zero decimals use plain "0".
    QString pattern = QStringLiteral("0");
    if (decimals > 0)
        pattern += u'.' + QString(decimals, u'0');
    return FormatFloat(pattern, value);
}

// These suffixes are part of the column keys as well as of the headings. WriteSampleData registers
// a key such as "cammol/l" or "ca%", and WriteAnalyses builds the same key to find the cell, so
// both must use these constants.
const QString MmolSuffix = QStringLiteral("mmol/l");
const QString PercentSuffix = QStringLiteral("%");
const QString LevelColumn = QStringLiteral("wasserstand");
const QString DepthColumn = QStringLiteral("gelotete tiefe");
// Date values count in days, so ten minutes are 10/1440, about 0.00694.
const double TenMinutes = 10.0 / (24.0 * 60.0);

} // namespace

// The position in FColumns is the sheet column. Keys are stored in lower case, so the search
// ignores letter case; -1 means the workbook has no such column. When two columns share a key, the
// first one receives the values.
int TLandesSampleImportExport::ColumnOf(const QString& name) const
{
    return FColumns.indexOf(name.toLower());
}

// Gives the unit shown in a parameter's heading. The medium picks the unit field, and media other
// than 2, 3 and 4 use StandardEinheit. The record must carry all four unit fields. The
// laboratory's own unit name wins over the internal one if the relations hold one.
QString TLandesSampleImportExport::ExportUnitOf(TDataSet* param)
{
    QString field;
    switch (FMedium) {
    case 2: field = QStringLiteral("StandardUnitSoil"); break;
    case 3: field = QStringLiteral("StandardUnitEluat"); break;
    case 4: field = QStringLiteral("StandardUnitAir"); break;
    default: field = QStringLiteral("StandardEinheit"); break;
    }
    const QString unit = Trim(param->FieldByName(field)->AsString());
    const QString external = ExternalUnitName(unit);
    return external.isEmpty() ? unit : external;
}

// Replaces FParamIDs with the parameters that the samples in FSampleIDs need. Parameters planned
// by sampling programs come first if FCreateEmpty is set, then those with analyses. With no
// samples the list stays empty, which makes WriteSampleData answer false.
void TLandesSampleImportExport::FillParamIDsFromSamples()
{
    FParamIDs.Clear();
    // An empty list would produce "IN ()", which is not valid SQL.
    if (FSampleIDs.Count() == 0)
        return;
    const QString samples = IntegerListToText(FSampleIDs, false);
    auto addFrom = [this](const QString& sql) {
        std::unique_ptr<TBetterADODataSet> q(NewQuery(sql));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            const int id = q->FieldByName(QStringLiteral("ID"))->AsInteger();
            // The joins return one row per analysis or program entry, so the same parameter
            // usually comes up several times, and it may come from both queries.
            if (FParamIDs.IndexOf(id) < 0)
                FParamIDs.Add(id);
        }
        q->Close();
    };
    // Takes parameters from the samples' programs even when no analysis exists yet, so they get a
    // column that may remain blank.
    if (FCreateEmpty)
        addFrom(QStringLiteral("SELECT P.ID, P.ParameterKuerzel FROM AQX_Prog_Param PP, AQX_Samples_Progs SP, "
                               "AQX_Paramet P WHERE SP.Sample_ID IN (")
                + samples + QStringLiteral(") AND PP.Prog_ID=SP.Prog_ID")
                + QStringLiteral(" AND P.ID=PP.Param_ID ORDER BY ")
                + SqlTextOrder(CurrentDBFormat(), QStringLiteral("P.ParameterKuerzel")) + QStringLiteral(", P.ID"));
    // A parameter whose analyses in these samples are all locked is not added by this query.
    // WriteAnalyses tests the lock again for each value, since a parameter may have both locked
    // and unlocked analyses.
    if (FOnlyUnlocked)
        addFrom(Format(QStringLiteral("SELECT P.ID, P.ParameterKuerzel FROM AQX_Paramet P, AQX_Analysen A WHERE "
                                      "A.DatumID IN (%s) AND %s AND P.ID=A.ParameterID ORDER BY %s, P.ID"),
                       {samples, UnlockedCondition(CurrentDBFormat(), QStringLiteral("A.Locked")),
                        SqlTextOrder(CurrentDBFormat(), QStringLiteral("P.ParameterKuerzel"))}));
    else
        addFrom(Format(QStringLiteral("SELECT P.ID, P.ParameterKuerzel FROM AQX_Paramet P, AQX_Analysen A WHERE "
                                      "A.DatumID IN (%s) AND P.ID=A.ParameterID ORDER BY %s, P.ID"),
                       {samples, SqlTextOrder(CurrentDBFormat(), QStringLiteral("P.ParameterKuerzel"))}));
}

// Loads the relations, settles the parameter list, writes the headings and registers their keys in
// FColumns, then writes one row per sample, finding each cell through those keys. The caller must
// have given FSampleDataset a command that returns DatumID, and with FNormalExport must have
// filled FParamIDs. syn_list holds comma-separated synonym catalogue IDs and may be empty.
bool TLandesSampleImportExport::WriteSampleData(const QString& syn_list)
{
    FAborted = false;
    if (!LoadRelation())
        return false;
    const int wellCount = WellListHandler ? WellListHandler->ListCount() : 0;
    // Outside the normal export the owner's parameter list is discarded and derived from the
    // samples.
    if (!FNormalExport)
        FillParamIDsFromSamples();
    if (FParamIDs.Count() == 0 || wellCount == 0)
        return false;

    // Created only after the early returns, so a run that has nothing to write leaves the
    // spreadsheet object as it was.
    TRun run(this);
    ClearBook();
    FDataCount = 0;
    // FColumns must start empty together with the cleared sheet, since a key's position in the
    // list is its column number.
    FColumns.clear();
    FMemoColumn = -1;
    TXlsSheet& sheet = Sheet(0);
    const QString paramList = IntegerListToText(FParamIDs, false);

    std::unique_ptr<TBetterADODataSet> levelQuery(
        NewQuery(QStringLiteral("select DatumZeit, Level_SL, LoggedDepth from AQX_WStand where MesstellenID=:ID "
                                "and DatumZeit between :D1 and :D2")));
    levelQuery->Parameters().ParamByName(QStringLiteral("ID"))->DataType = ftInteger;
    levelQuery->Parameters().ParamByName(QStringLiteral("D1"))->DataType = ftDateTime;
    levelQuery->Parameters().ParamByName(QStringLiteral("D2"))->DataType = ftDateTime;

    // Synonym catalogues: names and IDs in their order, and the well's synonyms.
    QStringList synNames;
    QStringList synIDs;
    std::unique_ptr<TBetterADODataSet> synQuery;
    QString synIDList;
    if (!Trim(syn_list).isEmpty()) {
        // Entries that are not whole numbers are dropped before the list goes into SQL: "12, x, 7"
        // leaves 12 and 7. If none is left, the synonym columns are omitted altogether.
        TIntegerList ids(false);
        for (const QString& item : syn_list.split(u',')) {
            int id = 0;
            if (TryStrToInt(Trim(item), id))
                ids.Add(id);
        }
        synIDList = IntegerListToText(ids, false);
    }
    if (!synIDList.isEmpty()) {
        std::unique_ptr<TBetterADODataSet> cat(NewQuery(Format(
            QStringLiteral("select SY.ID, SY.SYN_Name from AQS_SynonymKat SY where SY.ID in (%s) order by "
                           "SY.SYN_Sortierung, SY.ID"),
            {synIDList})));
        cat->Open();
        for (; !cat->Eof(); cat->Next()) {
            // synIDs and synNames are filled side by side: the same position in both describes one
            // synonym and is also its offset from the first synonym column.
            synIDs << cat->FieldByName(QStringLiteral("ID"))->AsString();
            synNames << cat->FieldByName(QStringLiteral("SYN_Name"))->AsString();
        }
        cat->Close();
        synQuery.reset(NewQuery(Format(QStringLiteral("select MS.MSSYN_SYNID, MS.MSSYN_Bezeichnung from "
                                                      "AQS_MSSynonyme MS where MS.MSID=:MSID and MS.MSSYN_SYNID "
                                                      "in (%s)"),
                                       {synIDList})));
        synQuery->Parameters().ParamByName(QStringLiteral("MSID"))->DataType = ftInteger;
    }

    // Sample-field and synonym headers.
    auto addColumn = [&](const QString& title, const QString& name) {
        // The size before the append is the new column's number. Adding to FColumns on each call,
        // even for an empty title, keeps the keys in step with the sheet.
        const int col = FColumns.size();
        FColumns << name.toLower();
        if (!title.isEmpty()) {
            sheet.SetAsString(col, 0, title);
            sheet.SetBold(col, 0, true);
        }
        return col;
    };
    // Sample-field columns follow the row order of the parameter table. Rows with a null or
    // negative DstFieldIndex do not stand for a sample field and get no heading here.
    if (FParameterTable && FParameterTable->Active()) {
        for (FParameterTable->First(); !FParameterTable->Eof(); FParameterTable->Next()) {
            TField* index = FParameterTable->FieldByName(QStringLiteral("DstFieldIndex"));
            if (index->IsNull() || index->AsInteger() < 0)
                continue;
            const int ix = index->AsInteger();
            // WriteSampleFields leaves out DatumID under the same setting; change both tests
            // together.
            if (FNormalExport && ix == 0)
                continue;
            // Without sample data only fields 1 and 2 keep a column. WriteSampleFields then lets
            // through just KennNr and MessDatum.
            if (!FExportSampleData && ix != 1 && ix != 2)
                continue;
            const QString title = FParameterTable->FieldByName(QStringLiteral("SrcParamName"))->AsString();
            const int col = addColumn(title, title);
            // Field 31, the last of the 32 field captions, is remembered because its text comes
            // from a separate memo query.
            if (ix == FieldCaptionCount - 1)
                FMemoColumn = col; // the comment field takes the memo
            // Synonym columns follow the column of field 1 as one block. The control character in
            // the key keeps a synonym that is named like a parameter or sample field from being
            // found by ColumnOf in its place.
            if (ix == 1)
                for (const QString& name : synNames)
                    addColumn(name, QStringLiteral("\x01syn:") + name);
        }
    }
    // Stays -1 when there are no synonyms or the parameter table has no row for field 1; the
    // synonym cells are then skipped. Otherwise synonym k stands in column synColumn0 + k.
    const int synColumn0 = synNames.isEmpty() ? -1 : FColumns.indexOf(QStringLiteral("\x01syn:") + synNames.first().toLower());

    // Parameter headers.
    {
        std::unique_ptr<TBetterADODataSet> params(NewQuery(Format(
            QStringLiteral("select P.ID, P.ParameterKuerzel, P.ParameterName, P.StandardEinheit,P.StandardUnitSoil, "
                           "P.StandardUnitEluat, P.StandardUnitAir, P.ParamGroup FROM AQX_Paramet P where P.ID in "
                           "(%s) order by %s, P.ID"),
            {paramList, ParamSortOrder(FConnection, CurrentDBFormat(), FParamSortField)})));
        params->Open();
        const QString exportField = PlainField(FParamExportField);
        for (; !params->Eof(); params->Next()) {
            // Tested before each parameter, which can add up to three columns. With 250 columns
            // taken, one more parameter may bring the total to 253; the next one ends the loop.
            // The two level columns below can still follow, giving 255.
            if (FColumns.size() > 250)
                break;
            // FParamIDs may hold negative IDs that are not parameters: -2 and -3 ask for water
            // level and sounded depth, which have their own columns below.
            if (params->FieldByName(QStringLiteral("ID"))->AsInteger() <= 0)
                continue;
            QString name;
            // The name chosen here becomes the column key. WriteAnalyses works out a name again
            // for each analysis and drops the value if ColumnOf doesn't find it, so changes to the
            // naming concern both places.
            if (!FRelationFile.isEmpty())
                name = ExternalParamName(params->FieldByName(QStringLiteral("ParameterKuerzel"))->AsString());
            if (name.isEmpty())
                name = params->FieldByName(exportField)->AsString();
            const QString group = Trim(params->FieldByName(QStringLiteral("ParamGroup"))->AsString());
            const bool ion = group == QLatin1String("C") || group == QLatin1String("A");
            // The unit appears in the heading but not in the key: "Ca [mg/l]" is found as "ca",
            // "Ca [mmol/l]" as "cammol/l" and "Ca [%]" as "ca%".
            if (FExportStandardUnit)
                addColumn(Format(QStringLiteral("%s [%s]"), {name, ExportUnitOf(params.get())}), name);
            if (FExportCeq && ion)
                addColumn(Format(QStringLiteral("%s [%s]"), {name, MmolSuffix}), name + MmolSuffix);
            if (FExportCeqPerc && ion)
                addColumn(Format(QStringLiteral("%s [%s]"), {name, PercentSuffix}), name + PercentSuffix);
        }
        params->Close();
    }
    // The two headings depend on the medium alone; their cells are filled only if the IDs -2 and
    // -3 were chosen.
    if (FMedium == 1) {
        const QString levelUnit = AQXSettings ? AQXSettings->LevelUnit() : QString();
        const QString depthUnit = AQXSettings ? AQXSettings->DepthUnit() : QString();
        addColumn(Format(QStringLiteral("%s [%s]"), {QStringLiteral("Wasserstand"), levelUnit}), LevelColumn);
        addColumn(Format(QStringLiteral("%s [%s]"), {QStringLiteral("gelotete Tiefe"), depthUnit}), DepthColumn);
    }

    // The analysis query: the analyses of all the well's samples at once
    // (their IDs, the medium, the parameters), visited per sample. The samples
    // are named by ID, whatever the sample query selects them by.
    QString analysisSql;
    // The variants differ in the fields WriteAnalyses will read: the units of the media, then
    // valence, molar mass and group for equivalents, then also the ion sums of AQX_Proben for
    // percentages. All three take sample IDs, medium and parameter IDs in this order, because one
    // Format call below fills whichever was chosen.
    if (FExportStandardUnit && !FExportCeq && !FExportCeqPerc)
        analysisSql = QStringLiteral(
            "SELECT A.DatumID, P.ParameterKuerzel, P.ParameterName, P.AllowNegative, P.StandardEinheit, "
            "P.StandardUnitSoil, P.StandardUnitEluat, P.StandardUnitAir, P.DecimalPlaces,A.Messwert, A.Einheit, "
            "A.Zusatz, A.Locked, M.Logger FROM AQX_Analysen A, AQX_MeasDate M, AQX_Paramet P WHERE "
            "A.DatumID IN (%s) and A.Messwert is not null AND M.ID=A.DatumID AND "
            "P.ID=A.ParameterID AND M.Logger=%s AND P.ID in (%s) ");
    else if (FExportCeq && !FExportCeqPerc)
        analysisSql = QStringLiteral(
            "SELECT A.DatumID, P.ParameterKuerzel, P.ParameterName, P.AllowNegative, P.StandardEinheit, "
            "P.ValenceNo, P.MolMasse, P.DecimalPlaces, P.ParamGroup,A.Messwert, A.Einheit, A.Zusatz, A.Locked, "
            "M.Logger FROM AQX_Analysen A, AQX_MeasDate M, AQX_Paramet P WHERE A.DatumID "
            "IN (%s) and A.Messwert is not null AND M.ID=A.DatumID AND P.ID=A.ParameterID AND M.Logger=%s AND "
            "P.ID in (%s) ");
    else
        analysisSql = QStringLiteral(
            "SELECT A.DatumID, P.ParameterKuerzel, P.ParameterName, P.AllowNegative, P.StandardEinheit, "
            "P.ValenceNo, P.MolMasse, P.DecimalPlaces,P.ParamGroup,A.Messwert, A.Einheit, A.Zusatz, A.Locked, "
            "M.Logger, PR.SumCationsCeq, PR.SumAnionsCeq FROM AQX_Analysen A, AQX_MeasDate M, AQX_Paramet P, "
            "AQX_Proben PR WHERE A.DatumID IN (%s) and A.Messwert is not null AND "
            "M.ID=A.DatumID AND PR.DatumID=A.DatumID AND P.ID=A.ParameterID AND M.Logger=%s AND P.ID in (%s) ");
    // Sorting by DatumID first keeps the rows of one sample together.
    analysisSql += QStringLiteral("ORDER BY A.DatumID, A.ParameterID");
    // Works on FQuery, whose current record WriteAnalyses reads. FQuery must not be used for
    // anything else while the wells are being written.
    TWellEventRows analysisRows(FQuery.get(), QStringLiteral("DatumID"));

    const bool wantLevel = FMedium == 1 && FParamIDs.IndexOf(-2) >= 0;
    const bool wantDepth = FMedium == 1 && FParamIDs.IndexOf(-3) >= 0;
    if (FProgressWell)
        FProgressWell->setMaximum(wellCount);
    // Row 0 holds the headings. The counter runs on across wells, so all of them share one sheet.
    int row = 1;
    for (int w = 0; w < wellCount && !FAborted; ++w) {
        if (FProgressWell)
            FProgressWell->step();
        const int wellID = WellListHandler->IDFromIndex(w);
        if (synQuery) {
            synQuery->Parameters().ParamByName(QStringLiteral("MSID"))->SetAsInteger(wellID);
            Requery(synQuery.get());
        }
        // The well ID goes into the first parameter, whatever its name. A sample query without
        // parameters is run unchanged for each well.
        if (FSampleDataset->Parameters().Count() > 0)
            FSampleDataset->Parameters().Items(0)->SetAsInteger(wellID);
        Requery(FSampleDataset.get());
        // A first pass only collects the sample IDs, so the analyses can be read with one query
        // per well instead of one per sample. A well without samples skips that query, as its ID
        // list would be empty, and the row loop below then has nothing to do.
        TIntegerList wellSamples;
        for (FSampleDataset->First(); !FSampleDataset->Eof(); FSampleDataset->Next())
            wellSamples.Add(FSampleDataset->FieldByName(QStringLiteral("DatumID"))->AsInteger());
        if (wellSamples.Count() > 0) {
            // The medium is quoted because Logger is compared as text: medium 1 becomes '1'.
            analysisRows.SetCommand(Format(analysisSql, {IntegerListToText(wellSamples, false),
                                                         QuotedStr(IntToStr(FMedium)), paramList}));
            analysisRows.Open();
        }
        if (FProgressData) {
            FProgressData->setMaximum(FSampleDataset->RecordCount());
            FProgressData->setPosition(0);
        }
        // The collecting pass left the dataset at its end, so it has to go back to the first
        // record.
        for (FSampleDataset->First(); !FSampleDataset->Eof() && !FAborted; FSampleDataset->Next()) {
            WriteSampleFields(sheet, row);
            if (synColumn0 >= 0 && synQuery) {
                // The well's synonyms are repeated on each of its sample rows. With the catalogue
                // order 12, 7 a row for synonym 7 has k = 1 and goes into column synColumn0 + 1.
                for (synQuery->First(); !synQuery->Eof(); synQuery->Next()) {
                    const int k = synIDs.indexOf(synQuery->FieldByName(QStringLiteral("MSSYN_SYNID"))->AsString());
                    if (k >= 0)
                        sheet.SetAsString(synColumn0 + k, row,
                                          synQuery->FieldByName(QStringLiteral("MSSYN_Bezeichnung"))->AsString());
                }
            }
            const int sampleID = FSampleDataset->FieldByName(QStringLiteral("DatumID"))->AsInteger();
            // Runs after WriteSampleFields, so the memo replaces whatever that method put into the
            // comment column. An empty memo leaves the cell as it is.
            if (FExportSampleData && FMemoColumn >= 0) {
                FSampleMemoDataset->Parameters().ParamByName(QStringLiteral("DID"))->SetAsInteger(sampleID);
                Requery(FSampleMemoDataset.get());
                if (!FSampleMemoDataset->Eof()) {
                    const QString memo =
                        RtfToPlainText(FSampleMemoDataset->FieldByName(QStringLiteral("CommentText"))->AsString());
                    if (!memo.isEmpty())
                        sheet.SetAsString(FMemoColumn, row, memo);
                }
            }
            WriteAnalyses(sheet, row, FQuery.get(), analysisRows.RowsOf(sampleID));
            if (wantLevel || wantDepth) {
                TField* date = FSampleDataset->FindField(QStringLiteral("MessDatum"));
                if (date && !date->IsNull()) {
                    const TDateTime when = date->AsDateTime();
                    levelQuery->Close();
                    levelQuery->Parameters().ParamByName(QStringLiteral("ID"))->SetAsInteger(wellID);
                    // Both ends are included: for a sample taken at 10:00, readings from 9:50 to
                    // 10:10 are considered.
                    levelQuery->Parameters().ParamByName(QStringLiteral("D1"))->SetAsDateTime(when - TenMinutes);
                    levelQuery->Parameters().ParamByName(QStringLiteral("D2"))->SetAsDateTime(when + TenMinutes);
                    levelQuery->Open();
                    double best = 1e9;
                    bool found = false;
                    double level = -999;
                    double depth = -999;
                    for (; !levelQuery->Eof(); levelQuery->Next()) {
                        const double d = std::fabs(levelQuery->FieldByName(QStringLiteral("DatumZeit"))->AsDateTime() - when);
                        // The reading nearest in time wins; at equal distance the first one read
                        // stays. For a sample at 10:00 with readings at 9:55 and 10:02, the second
                        // is taken. Level and depth both come from that one reading: a null
                        // becomes -999 and leaves the cell empty, even if a more distant reading
                        // had a value.
                        if (d < best) {
                            best = d;
                            found = true;
                            TField* l = levelQuery->FieldByName(QStringLiteral("Level_SL"));
                            TField* t = levelQuery->FieldByName(QStringLiteral("LoggedDepth"));
                            level = l->IsNull() ? -999 : l->AsFloat();
                            depth = t->IsNull() ? -999 : t->AsFloat();
                        }
                    }
                    levelQuery->Close();
                    if (found && wantLevel && level != -999 && ColumnOf(LevelColumn) >= 0)
                        sheet.SetAsFloat(ColumnOf(LevelColumn), row, level);
                    if (found && wantDepth && depth != -999 && ColumnOf(DepthColumn) >= 0)
                        sheet.SetAsFloat(ColumnOf(DepthColumn), row, depth);
                }
            }
            // Row number and data count advance together, so at the end of a run FDataCount is row
            // - 1.
            ++row;
            ++FDataCount;
            if (FProgressData)
                FProgressData->step();
            Tick();
        }
        Tick();
    }
    FQuery->Close();
    FSampleMemoDataset->Close();
    // Returning before Finish is what keeps an aborted run from being saved or shown.
    if (FAborted)
        return false;
    return Finish();
}

// Writes the current record of FSampleDataset into the row. Each field name is turned into its
// caption, then into the laboratory's name for it, and that name is looked up in FColumns. Fields
// without a caption, without a column or with a null value leave their cell untouched.
void TLandesSampleImportExport::WriteSampleFields(TXlsSheet& sheet, int row)
{
    TDataSet* ds = FSampleDataset.get();
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TField* field = ds->Fields()[i];
        const QString fn = field->FieldName();
        if (FNormalExport && SameText(fn, QStringLiteral("DatumID")))
            continue;
        if (!FExportSampleData && !SameText(fn, QStringLiteral("KennNr")) && !SameText(fn, QStringLiteral("MessDatum")))
            continue;
        const QString caption = GetCaptionFromFieldName(fn);
        if (caption.isEmpty() || caption == QLatin1String("?"))
            continue;
        TField* source = field;
        // The sample number column then shows the DatumID. Only the source of the value changes;
        // caption and column are still those of ProbenNr.
        if (FExportSampleID && SameText(fn, QStringLiteral("ProbenNr")))
            source = ds->FieldByName(QStringLiteral("DatumID"));
        QString name = ExternalParamName(caption);
        if (name.isEmpty())
            name = caption;
        const int col = ColumnOf(name);
        if (col < 0 || source->IsNull())
            continue;
        if (SameText(fn, QStringLiteral("KennNr"))) {
            sheet.SetAsString(col, row, WellLabel(ds));
        } else if (SameText(fn, QStringLiteral("DatumID"))) {
            sheet.SetAsString(col, row, source->AsString());
        } else if (SameText(fn, QStringLiteral("Entnahmetiefe"))) {
            // A depth of 1.5 to 3 gives "1.5-3.0", with the decimal separator FormatFloat uses. A
            // missing, null or zero lower end gives just "1.5", and if both are zero the text is
            // empty.
            const double from = field->AsFloat();
            TField* toField = ds->FindField(QStringLiteral("EntnahmetiefeBis"));
            const double to = toField && !toField->IsNull() ? toField->AsFloat() : 0.0;
            QString text;
            if (to != 0)
                text = FixedText(from, 1) + u'-' + FixedText(to, 1);
            else if (from != 0)
                text = FixedText(from, 1);
            sheet.SetAsString(col, row, text);
        } else if (SameText(fn, QStringLiteral("MessDatum"))) {
            // Written as a date value rather than as text, so the workbook can sort and calculate
            // with it.
            sheet.SetAsDateTime(col, row, field->AsDateTime());
        } else if (SameText(fn, QStringLiteral("LevelBefore")) || SameText(fn, QStringLiteral("LevelAfter"))) {
            sheet.SetAsFloat(col, row, field->AsFloat());
        } else if (SameText(fn, QStringLiteral("Reason_ID"))) {
            // An ID that is not found writes an empty text here, whereas an unknown Material_ID
            // leaves its cell untouched.
            Requery(FReasonQuery.get());
            QString reason;
            if (FReasonQuery->Locate(QStringLiteral("ID"), field->AsInteger(), TLocateOptions()))
                reason = FReasonQuery->FieldByName(QStringLiteral("Reason"))->AsString();
            sheet.SetAsString(col, row, reason);
        } else if (SameText(fn, QStringLiteral("Material_ID"))) {
            if (field->AsInteger() > 0) {
                Requery(FMaterialQuery.get());
                if (FMaterialQuery->Locate(QStringLiteral("ID"), field->AsInteger(), TLocateOptions()))
                    sheet.SetAsString(col, row, FMaterialQuery->FieldByName(QStringLiteral("LongName"))->AsString());
            }
        } else if (SameText(fn, QStringLiteral("DepthRange"))) {
            sheet.SetAsString(col, row, DepthZoneName(field->AsInteger()));
        } else {
            sheet.SetAsString(col, row, source->AsString());
        }
    }
}

// Fills the parameter cells of one sample row. walkAnalyses calls the block once for each analysis
// of the sample while q stands on that record, so q must be the dataset being walked. A return
// inside the block ends that analysis only; the walk goes on with the next one.
void TLandesSampleImportExport::WriteAnalyses(TXlsSheet& sheet, int row, TBetterADODataSet* q,
                                              const TEventRowWalk& walkAnalyses)
{
    const QString exportField = PlainField(FParamExportField);
    // Created at the first value that needs converting and reused for the rest of this sample.
    std::unique_ptr<TBetterADODataSet> factorQuery;
    walkAnalyses([&] {
        QString logger = q->FieldByName(QStringLiteral("Logger"))->AsString();
        // An empty text has no first character to test below, so it is treated as "0", which leads
        // to StandardEinheit.
        if (logger.isEmpty())
            logger = QStringLiteral("0");
        QString unitField;
        // Keep this choice in line with ExportUnitOf, which names the unit in the heading.
        switch (logger.at(0).unicode()) {
        case '2': unitField = QStringLiteral("StandardUnitSoil"); break;
        case '3': unitField = QStringLiteral("StandardUnitEluat"); break;
        case '4': unitField = QStringLiteral("StandardUnitAir"); break;
        default: unitField = QStringLiteral("StandardEinheit"); break;
        }
        // The equivalent query variants carry only StandardEinheit.
        TField* refField = q->FindField(unitField);
        const QString refUnit = Trim((refField ? refField : q->FieldByName(QStringLiteral("StandardEinheit")))->AsString());

        QString name = q->FieldByName(exportField)->AsString();
        const QString external = ExternalParamName(name);
        if (!external.isEmpty())
            name = external;
        const int col = ColumnOf(name);
        if (col < 0)
            return;
        const int ceqCol = ColumnOf(name + MmolSuffix);
        const int percCol = ColumnOf(name + PercentSuffix);
        // The marks are written first and replaced when a value follows. An "X" therefore remains
        // where the parameter has an analysis but no value is put out, for example a locked one or
        // one without a conversion factor.
        if (!FNormalExport) {
            // Only the parameter's own cells get the mark.
            sheet.SetAsString(col, row, QStringLiteral("X"));
            if (FExportCeq && ceqCol >= 0)
                sheet.SetAsString(ceqCol, row, QStringLiteral("X"));
            if (FExportCeqPerc && percCol >= 0)
                sheet.SetAsString(percCol, row, QStringLiteral("X"));
        }
        // A code that is no number counts as none: a measured value.
        int zusatz = 0;
        if (!TryStrToInt(AnalysisZusatz(q->FieldByName(QStringLiteral("Zusatz"))->AsString()), zusatz))
            zusatz = 0;
        // A special-value code takes the place of the number, and no equivalents are calculated
        // for it.
        if (zusatz != 0) {
            sheet.SetAsString(col, row, ExternalSpecialValue(zusatz));
            return;
        }
        TField* valueField = q->FieldByName(QStringLiteral("Messwert"));
        if (valueField->IsNull()) {
            sheet.SetAsString(col, row, QString());
            return;
        }
        double value = valueField->AsFloat();
        const QString unit = Trim(q->FieldByName(QStringLiteral("Einheit"))->AsString());
        // The factor leads from the unit of the analysis to the reference unit: 0.25 with a factor
        // of 1000 becomes 250. The units are compared exactly, including letter case. If no factor
        // is stored, the value becomes -999 and is not written.
        if (unit != refUnit) {
            if (!factorQuery)
                factorQuery.reset(NewQuery(QString()));
            factorQuery->Close();
            factorQuery->SetCommandText(Format(QStringLiteral("SELECT Faktor FROM AQX_Umrech WHERE Einheit1=%s AND Einheit2=%s"),
                                               {QuotedStr(unit), QuotedStr(refUnit)}));
            factorQuery->Open();
            value = factorQuery->Eof() ? -999 : factorQuery->FieldByName(QStringLiteral("Faktor"))->AsFloat() * value;
            factorQuery->Close();
        }
        // The analysis query also returns locked rows, so they are filtered here, using the same
        // -999 marker.
        if (FOnlyUnlocked && ContainsY(q->FieldByName(QStringLiteral("Locked"))->AsString()))
            value = -999;
        // Has to come before the test for negative values, which would otherwise write the marker
        // as "<999". A real result of exactly -999 is left out as well.
        if (value == -999)
            return;
        // Unless the parameter allows negative values, a negative number stands for "below this
        // limit": -0.05 with two decimal places is written as the text "<0.05". Null decimal
        // places keep the number as it is, and -1 lets ResolveDecimalPlaces choose. No equivalents
        // follow for either kind of negative value.
        if (value < 0) {
            if (ContainsY(q->FieldByName(QStringLiteral("AllowNegative"))->AsString())) {
                sheet.SetAsFloat(col, row, value);
                return;
            }
            TField* dec = q->FieldByName(QStringLiteral("DecimalPlaces"));
            QString text;
            if (dec->IsNull())
                text = FloatToStr(value);
            else if (dec->AsInteger() == -1)
                text = FixedText(value, ResolveDecimalPlaces(-1, value));
            else
                text = FloatToStr(RoundTo(value, -dec->AsInteger()));
            const int minus = text.indexOf(u'-');
            if (minus >= 0)
                text.replace(minus, 1, u'<');
            sheet.SetAsString(col, row, text);
            return;
        }
        sheet.SetAsFloat(col, row, value);
        // The query variant without equivalents doesn't select ParamGroup, ValenceNo or MolMasse,
        // so this return must stay ahead of the lines that read them.
        if (!FExportCeq && !FExportCeqPerc)
            return;
        const QString group = Trim(q->FieldByName(QStringLiteral("ParamGroup"))->AsString());
        if (group != QLatin1String("C") && group != QLatin1String("A"))
            return;
        // The value is already in the reference unit here, so that unit is passed rather than the
        // one of the analysis. A result of zero or less leaves both cells as they are.
        const double eq = ToEquivalentConcentration(q->FieldByName(QStringLiteral("ValenceNo"))->AsInteger(), refUnit,
                                                    q->FieldByName(QStringLiteral("MolMasse"))->AsFloat(), value);
        if (FExportCeq && eq > 0 && ceqCol >= 0)
            sheet.SetAsFloat(ceqCol, row, RoundTo(eq, -3));
        if (FExportCeqPerc && eq > 0 && percCol >= 0) {
            // The two sums are selected only by the query variant used for percentages. The share
            // refers to cations and anions together: 2 with sums of 5 and 5 gives 2 / 10 * 100 =
            // 20 percent. If either sum is not positive, the share is left out.
            const double cations = q->FieldByName(QStringLiteral("SumCationsCeq"))->AsFloat();
            const double anions = q->FieldByName(QStringLiteral("SumAnionsCeq"))->AsFloat();
            if (cations > 0 && anions > 0)
                sheet.SetAsFloat(percCol, row, RoundTo(eq / (anions + cations) * 100.0, -2));
        }
    });
}

// Writes one laboratory's workbook for the samples collected in FSampleIDs and then empties that
// list for the next laboratory. It works by setting the object's own fields and calling
// WriteSampleData, so well number field, relation file, well number and file name keep these
// values afterwards.
void TLandesSampleImportExport::WriteLabFile(const QString& lab, const QString& relationFile)
{
    // The chosen field is also used as a column of AQX_MSStamm in the sort order below. Without
    // settings it is KennNr.
    const int stdWellNo = AQXSettings ? AQXSettings->StdWellNo() : 0;
    switch (stdWellNo) {
    case 1:
        FWellNoField = QStringLiteral("KennNr2");
        break;
    case 2:
        FWellNoField = QStringLiteral("Bezeichnung");
        break;
    default:
        FWellNoField = QStringLiteral("KennNr");
        break;
    }
    const QString order = QStringLiteral("order by ") + SqlTextOrder(CurrentDBFormat(), QStringLiteral("S.") + FWellNoField)
        + QStringLiteral(", M.MessDatum, M.ID");
    FSampleDataset->Close();
    // MSID is the first parameter, which WriteSampleData sets for each well. P.* supplies the
    // DatumID that it needs for the analyses and the memo. Wells without any of the laboratory's
    // samples simply return no rows.
    FSampleDataset->SetCommandText(
        Format(QStringLiteral("SELECT P.*, M.MessDatum, M.DepthRange, S.KennNr, S.KennNr2, S.Bezeichnung FROM "
                              "AQX_MeasDate M, AQX_Proben P, AQX_MSStamm S WHERE M.MesstellenID=:MSID AND M.ID in "
                              "(%s) AND M.Logger=%s AND P.DatumID=M.ID AND S.ID=M.MesstellenID "),
               {IntegerListToText(FSampleIDs, false), QuotedStr(QStringLiteral("0"))})
        + order);
    if (TParameter* p = FSampleDataset->Parameters().FindParam(QStringLiteral("MSID")))
        p->DataType = ftInteger;
    // The relation file must be set before WriteSampleData, which loads it at its start.
    FRelationFile = relationFile;
    FWellNo = 1;
    // The directory is put in front as it stands, so it must end with a separator: "out/" and
    // "North" give "out/North.xls".
    FFilename = FDirectory + Trim(lab) + QStringLiteral(".xls");
    WriteSampleData(QString());
    // Cleared only now, because WriteSampleData derives the parameter list from these IDs.
    FSampleIDs.Clear();
}

// Splits the samples in FSampleIDs by laboratory and has WriteLabFile write a workbook for each
// group. FSampleIDs serves first as input and then as the collector of the current group, so the
// caller's list is used up. Sort and export field are set to ParameterKuerzel and stay so
// afterwards.
void TLandesSampleImportExport::WriteFilesByLabs()
{
    // Makes WriteSampleData derive the parameters anew for each laboratory, so a workbook contains
    // only the columns its own samples need.
    FNormalExport = false;
    FExportSampleData = true;
    FParamSortField = QStringLiteral("ParameterKuerzel");
    FParamExportField = QStringLiteral("ParameterKuerzel");

    FLabList.clear();
    if (FSampleIDs.Count() > 0) {
        // Samples whose laboratory is not in AQX_Labors drop out through the join. Sorting by
        // laboratory first is essential: the loop below starts a new file whenever the name
        // changes.
        std::unique_ptr<TBetterADODataSet> q(NewQuery(
            QStringLiteral("SELECT P.DatumID, P.Labor,L.RelationFile FROM AQX_Proben P, AQX_Labors L WHERE P.DatumID "
                           "IN (")
            + IntegerListToText(FSampleIDs, false) + QStringLiteral(") AND L.Labor=P.Labor")
            + QStringLiteral(" ORDER BY ") + SqlTextOrder(CurrentDBFormat(), QStringLiteral("P.Labor"))
            + QStringLiteral(",P.DatumID, ") + SqlTextOrder(CurrentDBFormat(), QStringLiteral("L.RelationFile"))));
        q->Open();
        for (; !q->Eof(); q->Next())
            FLabList << q->FieldByName(QStringLiteral("DatumID"))->AsString() + u';'
                            + Trim(q->FieldByName(QStringLiteral("Labor"))->AsString()) + u';'
                            + Trim(q->FieldByName(QStringLiteral("RelationFile"))->AsString());
        q->Close();
    }
    if (FLabList.isEmpty()) {
        CvnMessageDlg(QStringLiteral("Es können nur Export-Dateien erzeugt werden, wenn bei den Proben ein Labor "
                                     "eingetragen ist."),
                      mtError, TMsgDlgButtons{mbOK});
        return;
    }
    // The query above has already read the IDs, so the list can now be reused for the groups.
    FSampleIDs.Clear();
    QString lab;
    QString relationFile;
    bool first = true;
    for (const QString& line : std::as_const(FLabList)) {
        const QStringList parts = line.split(u';');
        const QString lineLab = parts.value(1);
        // When the laboratory changes, the group collected so far is written before its name is
        // replaced. For A, A, B the first B line triggers the file for A with two samples. The
        // flag makes the first line start a group even if its name is empty like the initial
        // value. The relation file is taken from the group's first line.
        if (first || lineLab != lab) {
            if (FSampleIDs.Count() > 0)
                WriteLabFile(lab, relationFile);
            lab = lineLab;
            relationFile = parts.value(2);
            first = false;
        }
        FSampleIDs.Add(StrToIntDef(parts.value(0), 0));
    }
    // The last group has no following line to trigger it, so it is written here.
    if (FSampleIDs.Count() > 0)
        WriteLabFile(lab, relationFile);
    FNormalExport = true;
}

// Writes one row per sampling event from the stored ratios in AQX_IonRatios, using one query that
// is run again for each well. Only finished records (Done = Y) with Logger 0 count. The start date
// is included and the end date is not, so a full year needs 1 January of the next year as its end.
bool TLandesSampleImportExport::WriteIonRatios()
{
    FAborted = false;
    TRun run(this);
    ClearBook();
    FDataCount = 0;
    const QString format = CurrentDBFormat();
    std::unique_ptr<TBetterADODataSet> q(NewQuery(Format(
        QStringLiteral("select I.*, S.KennNr, S.KennNr2, S.Bezeichnung, M.MessDatum from AQX_IonRatios I, "
                       "AQX_MSStamm S, AQX_MeasDate M WHERE M.MessDatum >=%s and M.MessDatum < %s and M.Logger=%s "
                       "and I.Date_ID=M.ID and I.Done=%s and M.MesstellenID=:ID and S.ID=M.MesstellenID order by "
                       "M.MessDatum"),
        {SqlDateLiteral(format, FStartDate), SqlDateLiteral(format, FEndDate), QuotedStr(QStringLiteral("0")),
         QuotedStr(QStringLiteral("Y"))})));
    q->Parameters().ParamByName(QStringLiteral("ID"))->DataType = ftInteger;

    TXlsSheet& sheet = Sheet(0);
    static const char* const Titles[] = {"Messstelle", "Datum/Zeit", "1 / (Ca/Mg)", "Na / Mg", "(Na + K) / Cl",
                                         "Cl / SO4", "Cl / Na", "(Ca + Mg) / (Na + K)", "Na / K", "Cl / Br",
                                         "HCO3 / (Cl + SO4)", "K / Ca", "1 / (Ca/Mg), bezgen auf mg/l",
                                         "Cl / Br, bezogen aug mg/l"};
    // The 14 headings are well and date, the ten stored ratios, and two calculated ones. Their
    // order must match the columns written below.
    for (int c = 0; c < 14; ++c) {
        sheet.SetAsString(c, 0, QString::fromUtf8(Titles[c]));
        sheet.SetBold(c, 0, true);
    }
    // Name k belongs to column 2 + k, so this order has to follow the headings from the third one
    // on.
    static const char* const Ratios[] = {"Mg_Ca", "Na_Mg", "NaK_Cl", "Cl_SO4", "Cl_Na",
                                         "CaMg_NaK", "Na_K", "Cl_Br", "HCO3_ClSO4", "K_Ca"};
    const int wellCount = WellListHandler ? WellListHandler->ListCount() : 0;
    if (FProgressWell)
        FProgressWell->setMaximum(wellCount);
    int row = 1;
    for (int w = 0; w < wellCount && !FAborted; ++w) {
        if (FProgressWell)
            FProgressWell->step();
        q->Parameters().ParamByName(QStringLiteral("ID"))->SetAsInteger(WellListHandler->IDFromIndex(w));
        Requery(q.get());
        if (FProgressData) {
            FProgressData->setMaximum(q->RecordCount());
            FProgressData->setPosition(0);
        }
        for (q->First(); !q->Eof() && !FAborted; q->Next()) {
            sheet.SetAsString(0, row, WellLabel(q.get()));
            sheet.SetAsDateTime(1, row, q->FieldByName(QStringLiteral("MessDatum"))->AsDateTime());
            for (int k = 0; k < 10; ++k) {
                TField* f = q->FieldByName(QString::fromLatin1(Ratios[k]));
                // A missing ratio leaves its cell empty instead of showing 0.
                if (!f->IsNull())
                    sheet.SetAsFloat(2 + k, row, RoundTo(f->AsFloat(), -2));
            }
            TField* mgCa = q->FieldByName(QStringLiteral("Mg_Ca"));
            // The mg/l column is calculated from the stored ratio, not from the rounded cell: 0.5
            // * 24.305 / 40.078 is about 0.303 and is written as 0.3.
            if (!mgCa->IsNull())
                sheet.SetAsFloat(12, row, RoundTo(mgCa->AsFloat() * 24.305 / 40.078, -2));
            TField* clBr = q->FieldByName(QStringLiteral("Cl_Br"));
            // Converted in the same way: a stored ratio of 300 gives 300 * 35.453 / 79.904,
            // rounded to 133.11.
            if (!clBr->IsNull())
                sheet.SetAsFloat(13, row, RoundTo(clBr->AsFloat() * 35.453 / 79.904, -2));
            ++row;
            ++FDataCount;
            if (FProgressData)
                FProgressData->step();
            Tick();
        }
        Tick();
    }
    q->Close();
    if (FAborted)
        return false;
    return Finish();
}
