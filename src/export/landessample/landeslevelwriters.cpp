// The level, rate and to-do writers of TLandesSampleImportExport.

#include "export/landessample/landessampleimportexport.h"

#include "app/aqxsettings.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "db/welllisthandler.h"
#include "lib/unitconversions.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"
#include "platform/workbook/xlsworkbook.h"

#include <QHash>
#include <memory>

namespace {

// The first parameter of an owner's dataset takes the well ID; the dataset is
// opened or requeried.
void OpenForWell(TADODataSet* ds, int id)
{
    // A dataset without parameters is run as it stands, so the well ID then has no effect on what
    // it returns.
    if (ds->Parameters().Count() > 0)
        ds->Parameters().Items(0)->SetAsInteger(id);
    // An open dataset still holds the records of the previous well, so it has to be run again for
    // the new ID; Open serves only the first well.
    if (ds->Active())
        ds->Requery();
    else
        ds->Open();
}

// Turns a type code into the German text of the level export. An unknown code gives an empty
// string, which WriteLevelRow takes as "write no cell".
QString DataTypeName(int dataType)
{
    switch (dataType) {
    case -101: return QStringLiteral("ohne Messwert");
    case -100: return QStringLiteral("Datenlücke");
    case -12: return QStringLiteral("12 Stunden-Mittel");
    case -6: return QStringLiteral("6 Stunden-Mittel");
    case -3: return QStringLiteral("3 Stunden-Mittel");
    case -1: return QStringLiteral("Stundenmittel");
    case 0: return QStringLiteral("Originalwert");
    case 1: return QStringLiteral("Tagesmittel");
    case 7: return QStringLiteral("Wochenmittel");
    case 11: return QStringLiteral("Tagesminimum");
    case 12: return QStringLiteral("Tagesmaximum");
    default: return QString();
    }
}

// A missing or null field leaves the cell blank instead of writing 0, so the reader can tell an
// absent value from a real zero.
void SetNumberIfSet(TXlsSheet& sheet, int col, int row, TField* f)
{
    if (f && !f->IsNull())
        sheet.SetAsFloat(col, row, f->AsFloat());
}

// Same rule as for numbers: without a date the cell stays blank and shows no made-up day.
void SetDateIfSet(TXlsSheet& sheet, int col, int row, TField* f)
{
    if (f && !f->IsNull())
        sheet.SetAsDateTime(col, row, f->AsDateTime());
}

// Reads the field as a float and rounds it, so a column stored with decimals still gives a whole
// number: 1234.6 becomes 1235.
void SetIntegerIfSet(TXlsSheet& sheet, int col, int row, TField* f)
{
    if (f && !f->IsNull())
        sheet.SetAsInteger(col, row, Round(f->AsFloat()));
}

// Accepts a null pointer and a dataset that is already closed, so cleanup code can call it for
// optional datasets without testing them first.
void CloseIfSet(TDataSet* ds)
{
    if (ds && ds->Active())
        ds->Close();
}

} // namespace

// ---------------------------------------------------------------------------
// the frame

bool TLandesSampleImportExport::StartFramed(const QString& titles)
{
    // An abort of an earlier export must not stop this one, because the loops of the writers test
    // this flag before each step.
    FAborted = false;
    // Without wells the export ends here, before the book or the relation tables are touched.
    if (!WellListHandler || WellListHandler->ListCount() == 0)
        return false;
    // Reading a relation can use the same workbook that later takes the output, so it is emptied
    // before the load and once more after it. Otherwise relation cells could end up in the export.
    ClearBook();
    if (!LoadRelation())
        return false;
    ClearBook();
    // The count starts at zero here and grows with each data row; Finish compares it with the
    // preview limit.
    FDataCount = 0;
    // The header takes row 0 of the first sheet, which is why the writers place their data from
    // row 1 on.
    WriteHeader(Sheet(0), titles);
    return true;
}

// Runs the dataset once for each well of the list and calls writeRow for each record. The row
// number belongs to this loop, so a callback fills exactly the row it is given. The dataset stays
// open at the end and the caller has to close it. An abort only ends the loops, so the caller must
// test FAborted before it calls Finish.
void TLandesSampleImportExport::WalkWells(TADODataSet* ds, TXlsSheet& sheet, const TRowWriter& writeRow,
                                          const std::function<void(int wellID)>& beforeOpen)
{
    const int wellCount = WellListHandler->ListCount();
    if (FProgressWell)
        FProgressWell->setMaximum(wellCount);
    // The row runs on across the wells: if the first well has three records, they fill rows 1 to 3
    // and the next well starts in row 4.
    int row = 1;
    for (int w = 0; w < wellCount && !FAborted; ++w) {
        if (FProgressWell)
            FProgressWell->step();
        const int wellID = WellListHandler->IDFromIndex(w);
        // The hook runs before the query of the well, so filters and captured IDs are already in
        // place when the first record is read.
        if (beforeOpen)
            beforeOpen(wellID);
        OpenForWell(ds, wellID);
        // The data bar starts again for each well, scaled to the records of that well, while the
        // well bar moves on once per well.
        if (FProgressData) {
            FProgressData->setMaximum(ds->RecordCount());
            FProgressData->setPosition(0);
        }
        QString label;
        bool first = true;
        for (ds->First(); !ds->Eof() && !FAborted; ds->Next()) {
            // All records of one run belong to one well, so the label is looked up only at the
            // first. A well without records needs no label and gets no row.
            if (first) {
                label = WellLabel(ds);
                first = false;
            }
            writeRow(sheet, row, ds, label);
            ++row;
            ++FDataCount;
            if (FProgressData)
                FProgressData->step();
            Tick();
        }
        // This second tick lets events through for wells that have no records, where the inner
        // loop never gets to its own.
        Tick();
    }
}

// ---------------------------------------------------------------------------
// levels

void TLandesSampleImportExport::WriteLevelRow(TXlsSheet& sheet, int row, TDataSet* ds, const QString& label)
{
    // The list decides the layout: each name takes one column from column 2 on, so "A;B" fills
    // columns 2 and 3 and the additions start behind them.
    const QStringList fields = FLevelField.split(u';');
    sheet.SetAsString(0, row, label);
    SetDateIfSet(sheet, 1, row, ds->FieldByName(QStringLiteral("DatumZeit")));
    int col = 2;
    for (const QString& name : fields) {
        TField* f = ds->FieldByName(Trim(name));
        // A null value and the value -999 both leave the cell blank. Others are rounded to three
        // decimals, so 12.34567 is written as 12.346.
        if (!f->IsNull() && f->AsFloat() != -999)
            sheet.SetAsFloat(col, row, RoundTo(f->AsFloat(), -3));
        // The column moves on even when nothing was written, or the following values would slide
        // under the wrong title.
        ++col;
    }
    // A single level field gets a further column that names its reference, except for depths to
    // water (Flurabstand). With several fields this column is left out and the additions follow
    // directly.
    if (fields.size() == 1 && !fields.first().contains(QLatin1String("Flurabstand"))) {
        const bool mp = Trim(fields.first()).compare(QLatin1String("WasserstandMP"), Qt::CaseInsensitive) == 0;
        // A locale other than 0 writes the reference as 1 or 0 instead of MP or NN. Without
        // settings the letters are used.
        const bool numeric = AQXSettings && AQXSettings->Locale() != 0;
        sheet.SetAsString(col, row, numeric ? (mp ? QStringLiteral("1") : QStringLiteral("0"))
                                            : (mp ? QStringLiteral("MP") : QStringLiteral("NN")));
        ++col;
    }
    // Start of the additional columns. One level field with its reference column gives 2 + 1 + 1 =
    // 4; two level fields without a reference column also give 4.
    const int a = col;
    QString memo;
    // Takes the record the memo dataset stands on and does not move it. No open dataset or no
    // record leaves the memo empty, and no cell is written for it below.
    if (FLevelMemoDataset && FLevelMemoDataset->Active() && !FLevelMemoDataset->Eof())
        memo = FLevelMemoDataset->FieldByName(QStringLiteral("CommentText"))->AsString();
    // Fixed layout: quality in a, all attributes joined in a + 1, memo in a + 2 and the type name
    // in a + 4. FExportLevelAdds wins if both options are set.
    if (FExportLevelAdds) {
        TField* type = ds->FieldByName(QStringLiteral("DataType"));
        // A null type counts as 0 for the comparisons only. The name is written below only for a
        // type that is really set, so null does not appear as "Originalwert".
        const int dataType = type->IsNull() ? 0 : type->AsInteger();
        QString quality = ds->FieldByName(QStringLiteral("Quality"))->AsString();
        // For these two types the sign stands in place of the stored quality, whatever the field
        // holds.
        if (dataType == -101)
            quality = QStringLiteral("-");
        else if (dataType == -100)
            quality = QStringLiteral("#");
        sheet.SetAsString(a, row, quality);
        if (FLevelAttrDataset && FLevelAttrDataset->Active()) {
            QStringList texts;
            for (FLevelAttrDataset->First(); !FLevelAttrDataset->Eof(); FLevelAttrDataset->Next())
                texts << FLevelAttrDataset->FieldByName(QStringLiteral("CommentText"))->AsString();
            if (!texts.isEmpty())
                sheet.SetAsString(a + 1, row, texts.join(QStringLiteral(", ")));
        }
        if (!memo.isEmpty())
            sheet.SetAsString(a + 2, row, memo);
        if (!type->IsNull()) {
            const QString name = DataTypeName(dataType);
            if (!name.isEmpty())
                sheet.SetAsString(a + 4, row, name);
        }
    } else if (FExportLevelAttr) {
        // Both lists are filled in step, so an index found in ids also fits texts. Whoever removes
        // an entry from one has to remove it from the other.
        QStringList texts;
        QList<int> ids;
        if (FLevelAttrDataset && FLevelAttrDataset->Active())
            for (FLevelAttrDataset->First(); !FLevelAttrDataset->Eof(); FLevelAttrDataset->Next()) {
                texts << FLevelAttrDataset->FieldByName(QStringLiteral("CommentText"))->AsString();
                ids << FLevelAttrDataset->FieldByName(QStringLiteral("LA_Attribute_ID"))->AsInteger();
            }
        const int openID = AQXSettings ? AQXSettings->WellOpenAttribute_ID() : 0;
        const int closeID = AQXSettings ? AQXSettings->WellCloseAttribute_ID() : 0;
        if (!texts.isEmpty()) {
            // The opening attribute has priority over the closing one, and at most one of them
            // goes to column a. It is then taken out of the lists so that it is not written twice.
            int placed = ids.indexOf(openID);
            if (placed < 0)
                placed = ids.indexOf(closeID);
            if (placed >= 0) {
                sheet.SetAsString(a, row, texts.at(placed));
                texts.removeAt(placed);
                ids.removeAt(placed);
            }
        }
        // If either attribute ID is configured, column a stays reserved even when this record has
        // neither, so the other texts always start in a + 1. With no ID configured they start in a
        // itself.
        int next = (openID > 0 || closeID > 0) ? a + 1 : a;
        for (const QString& text : std::as_const(texts))
            sheet.SetAsString(next++, row, text);
        // The memo follows the last text, so its column varies from row to row: with a = 4, column
        // 4 reserved and two texts in 5 and 6, it lands in 7.
        if (!memo.isEmpty())
            sheet.SetAsString(next, row, memo);
    }
    TField* depth = ds->FindField(QStringLiteral("LoggedDepth"));
    // With a = 4 this is a + 3, the column the fixed layout above leaves free. In the attribute
    // layout column 7 can hold a text or the memo, so the depth is not written there.
    if (!FExportLevelAttr && depth && !depth->IsNull())
        sheet.SetAsFloat(7, row, depth->AsFloat());
}

bool TLandesSampleImportExport::WriteLevelData()
{
    // The dataset is tested first, so a missing one returns before StartFramed clears the book.
    if (!FLevelDataset || !StartFramed(FColumnTitles))
        return false;
    TRun run(this);
    // Closes the datasets on every way out of the method, be it success, abort or an exception
    // from the walk. It runs after Finish, because the return value is computed before local
    // objects are destroyed.
    struct TCloseDatasets {
        TLandesSampleImportExport* self;
        ~TCloseDatasets()
        {
            // An exception that leaves a destructor ends the program, so errors from the cleanup
            // stop here.
            try {
                if (self->FHeightDataset) {
                    // The filter names the last well of the walk and must not stay on the dataset
                    // for its next use.
                    self->FHeightDataset->SetFiltered(false);
                    self->FHeightDataset->SetFilter(QString());
                }
                CloseIfSet(self->FHeightDataset);
                CloseIfSet(self->FLevelDataset);
                CloseIfSet(self->FLevelAttrDataset);
                CloseIfSet(self->FLevelMemoDataset);
            } catch (...) {
            }
        }
    } closer{this};
    WalkWells(
        FLevelDataset, Sheet(0),
        [this](TXlsSheet& sheet, int row, TDataSet* ds, const QString& label) {
            WriteLevelRow(sheet, row, ds, label);
        },
        [this](int wellID) {
            // Narrows the height records to the coming well before its levels are read; for well
            // 17 the filter is "MesstellenID=17".
            if (FHeightDataset) {
                FHeightDataset->SetFilter(QStringLiteral("MesstellenID=") + IntToStr(wellID));
                FHeightDataset->SetFiltered(true);
            }
            // Opened at the first well and then kept open for the whole walk. WriteLevelRow skips
            // these datasets when they are not active.
            if (FLevelAttrDataset && !FLevelAttrDataset->Active())
                FLevelAttrDataset->Open();
            if (FLevelMemoDataset && !FLevelMemoDataset->Active())
                FLevelMemoDataset->Open();
        });
    if (FAborted)
        return false;
    return Finish();
}

bool TLandesSampleImportExport::WriteLevelStatData()
{
    // The titles of both sheets come in one string, parted by '#': "A;B#C;D" gives "A;B" for the
    // yearly sheet and "C;D" for the sheet of the long-term values. Without '#' the second sheet
    // gets no titles.
    const int hash = FColumnTitles.indexOf(u'#');
    const QString firstTitles = hash < 0 ? FColumnTitles : FColumnTitles.left(hash);
    const QString secondTitles = hash < 0 ? QString() : FColumnTitles.mid(hash + 1);
    FColumnTitles = firstTitles;
    if (!StartFramed(FColumnTitles))
        return false;
    TRun run(this);
    std::unique_ptr<TBetterADODataSet> q(NewQuery(QStringLiteral(
        "select LS.*, S.KennNr, S.KennNr2, S.Bezeichnung from AQX_LevelStatistic LS, AQX_MSStamm S where S.ID=:ID "
        "and LS.Well_ID=S.ID and LS.StatYear between :Y1 and :Y2 order by LS.StatYear")));
    // The types are set before the values and before the first opening, so nothing has to be
    // derived from the statement. ID comes first in the SQL, as OpenForWell fills the first
    // parameter.
    for (const char* name : {"ID", "Y1", "Y2"})
        q->Parameters().ParamByName(QString::fromLatin1(name))->DataType = ftInteger;
    q->Parameters().ParamByName(QStringLiteral("Y1"))->SetAsInteger(FStartYear);
    q->Parameters().ParamByName(QStringLiteral("Y2"))->SetAsInteger(FEndYear);
    // One row for each year with statistics, both limit years included. A null level leaves its
    // cell blank.
    WalkWells(q.get(), Sheet(0), [](TXlsSheet& sheet, int row, TDataSet* ds, const QString& label) {
        sheet.SetAsString(0, row, label);
        SetIntegerIfSet(sheet, 1, row, ds->FieldByName(QStringLiteral("StatYear")));
        SetNumberIfSet(sheet, 2, row, ds->FieldByName(QStringLiteral("MaxLevel_SL")));
        SetNumberIfSet(sheet, 3, row, ds->FieldByName(QStringLiteral("MinLevel_SL")));
        SetNumberIfSet(sheet, 4, row, ds->FieldByName(QStringLiteral("AvLevel_SL")));
    });
    q->Close();
    if (FAborted)
        return false;

    FColumnTitles = secondTitles;
    // The sheet is added on this first request, so an aborted first pass leaves a book without it.
    TXlsSheet& second = Sheet(1);
    WriteHeader(second, FColumnTitles);
    std::unique_ptr<TBetterADODataSet> w(NewQuery(QStringLiteral(
        "select S.KennNr, S.KennNr2, S.Bezeichnung, S.AbsMaxLevel_SL, S.AvMaxLevel_SL, AbsMinLevel_SL, "
        "S.AvMinLevel_SL, S.AvMeanLevel_SL from AQX_MSStamm S where S.ID=:ID")));
    w->Parameters().ParamByName(QStringLiteral("ID"))->DataType = ftInteger;
    const int wellCount = WellListHandler->ListCount();
    int row = 1;
    for (int i = 0; i < wellCount && !FAborted; ++i) {
        OpenForWell(w.get(), WellListHandler->IDFromIndex(i));
        // The query asks for one well by its ID, so one record is enough and no inner loop is
        // needed.
        if (!w->Eof()) {
            second.SetAsString(0, row, WellLabel(w.get()));
            // Without an absolute maximum the other four values are not written either. The well
            // still keeps its row with the label, and the row counts.
            if (!w->FieldByName(QStringLiteral("AbsMaxLevel_SL"))->IsNull()) {
                int col = 1;
                for (const char* name :
                     {"AbsMaxLevel_SL", "AvMaxLevel_SL", "AbsMinLevel_SL", "AvMinLevel_SL", "AvMeanLevel_SL"})
                    SetNumberIfSet(second, col++, row, w->FieldByName(QString::fromLatin1(name)));
            }
            ++row;
            // Rows of both sheets go into the same count, so together they decide whether Finish
            // shows the preview.
            ++FDataCount;
        }
        Tick();
    }
    w->Close();
    if (FAborted)
        return false;
    return Finish();
}

// ---------------------------------------------------------------------------
// rates

bool TLandesSampleImportExport::WriteRateData()
{
    if (!FRateDataset || !StartFramed(FColumnTitles))
        return false;
    TRun run(this);
    WalkWells(FRateDataset, Sheet(0), [](TXlsSheet& sheet, int row, TDataSet* ds, const QString& label) {
        sheet.SetAsString(0, row, label);
        SetDateIfSet(sheet, 1, row, ds->FieldByName(QStringLiteral("Datum1")));
        SetDateIfSet(sheet, 2, row, ds->FieldByName(QStringLiteral("Datum2")));
        SetNumberIfSet(sheet, 3, row, ds->FieldByName(QStringLiteral("QWert")));
        // The unit is stored as text. If it is empty or no number, code 0 is passed on for the
        // name.
        int unit = 0;
        if (!TryStrToInt(Trim(ds->FieldByName(QStringLiteral("QEinheit"))->AsString()), unit))
            unit = 0;
        sheet.SetAsString(4, row, DischargeUnitName(unit));
        SetNumberIfSet(sheet, 5, row, ds->FieldByName(QStringLiteral("OpHours")));
        SetNumberIfSet(sheet, 6, row, ds->FieldByName(QStringLiteral("CurrentReading")));
        const QString comment = ds->FieldByName(QStringLiteral("CommentText"))->AsString();
        if (!comment.isEmpty())
            sheet.SetAsString(7, row, comment);
    });
    // Closed before the abort test, so a cancelled export does not leave the caller's dataset open
    // either.
    CloseIfSet(FRateDataset);
    if (FAborted)
        return false;
    return Finish();
}

bool TLandesSampleImportExport::WriteRateStatData()
{
    if (!FRateStatDataset || !StartFramed(FColumnTitles))
        return false;
    TRun run(this);
    // Copied into a local so that the row lambda captures just this flag and not the whole object.
    const bool dailyMax = FExportDischargeDailyMax;
    WalkWells(FRateStatDataset, Sheet(0), [dailyMax](TXlsSheet& sheet, int row, TDataSet* ds, const QString& label) {
        sheet.SetAsString(0, row, label);
        SetIntegerIfSet(sheet, 1, row, ds->FieldByName(QStringLiteral("StatYear")));
        for (int m = 1; m <= 12; ++m) {
            // With daily maxima each month takes three columns: sum, highest day and its date.
            // January uses 2 to 4, December 35 to 37, and the total follows in 38. Without them
            // the months fill 2 to 13 and the total goes to 14.
            const int col = dailyMax ? 3 * m - 1 : m + 1;
            SetIntegerIfSet(sheet, col, row, ds->FieldByName(QStringLiteral("QSum_%1").arg(m)));
            if (dailyMax) {
                SetIntegerIfSet(sheet, col + 1, row, ds->FieldByName(QStringLiteral("QDailyMax_%1").arg(m)));
                SetDateIfSet(sheet, col + 2, row, ds->FieldByName(QStringLiteral("QDateDailyMax_%1").arg(m)));
            }
        }
        SetIntegerIfSet(sheet, dailyMax ? 38 : 14, row, ds->FieldByName(QStringLiteral("QSum_Total")));
    });
    CloseIfSet(FRateStatDataset);
    if (FAborted)
        return false;
    return Finish();
}

// ---------------------------------------------------------------------------
// to-do list

bool TLandesSampleImportExport::WriteWellToDoList()
{
    if (!StartFramed(FColumnTitles))
        return false;
    TRun run(this);
    // Anything but EXPORT_ALL writes columns 0 to 6 only; the due date and the columns about
    // completion are added for the full list alone.
    const bool all = FComments == QLatin1String("EXPORT_ALL");
    QString sql = QStringLiteral(
        "select S.KennNr, S.KennNr2, S.Bezeichnung, T.* from AQX_MSStamm S, AQX_WellToDoList T where T.Well_ID=:ID "
        "and S.ID=T.Well_ID and T.CreateDate between :D1 and :D2");
    // The condition has to be added before the order clause, which must end the statement.
    if (FComments == QLatin1String("EXPORT_UNDONE"))
        sql += QStringLiteral(" and T.DoneDate is null");
    sql += QStringLiteral(" order by T.CreateDate");
    std::unique_ptr<TBetterADODataSet> q(NewQuery(sql));
    q->Parameters().ParamByName(QStringLiteral("ID"))->DataType = ftInteger;
    q->Parameters().ParamByName(QStringLiteral("D1"))->DataType = ftDateTime;
    q->Parameters().ParamByName(QStringLiteral("D2"))->DataType = ftDateTime;
    q->Parameters().ParamByName(QStringLiteral("D1"))->SetAsDateTime(FStartDate);
    q->Parameters().ParamByName(QStringLiteral("D2"))->SetAsDateTime(FEndDate);

    // Both name tables are read once in advance, so the rows need no further query for category or
    // person.
    QHash<int, QString> categories;
    QHash<int, QString> persons;
    {
        std::unique_ptr<TBetterADODataSet> c(NewQuery(QStringLiteral("select * from AQX_ToDoCategories")));
        c->Open();
        for (; !c->Eof(); c->Next())
            categories.insert(c->FieldByName(QStringLiteral("ID"))->AsInteger(),
                              c->FieldByName(QStringLiteral("CategoryName"))->AsString());
        c->Close();
        std::unique_ptr<TBetterADODataSet> p(NewQuery(QStringLiteral("select * from AQR_Persons")));
        p->Open();
        for (; !p->Eof(); p->Next())
            persons.insert(p->FieldByName(QStringLiteral("Person_ID"))->AsInteger(),
                           p->FieldByName(QStringLiteral("Person_Name"))->AsString());
        p->Close();
    }
    // A null or zero ID gives an empty name, and so does an ID that is not in the table, because
    // QHash returns a default value for an unknown key.
    auto nameOf = [](const QHash<int, QString>& names, TField* f) {
        const int id = f->IsNull() ? 0 : f->AsInteger();
        return id == 0 ? QString() : names.value(id);
    };
    // Created without a statement; each row sets its own text. One object serves all rows, so it
    // is closed before each change of the text.
    std::unique_ptr<TBetterADODataSet> levelCheck(NewQuery(QString()));
    const QString format = CurrentDBFormat();
    // The row callback gets no well ID, so the hook at the end of this call stores it here before
    // the well's query is opened. Both lambdas refer to this variable.
    int wellID = 0;
    WalkWells(
        q.get(), Sheet(0),
        [&](TXlsSheet& sheet, int row, TDataSet* ds, const QString& label) {
            sheet.SetAsString(0, row, label);
            sheet.SetAsString(1, row, ds->FieldByName(QStringLiteral("Bezeichnung"))->AsString());
            TField* created = ds->FieldByName(QStringLiteral("CreateDate"));
            SetDateIfSet(sheet, 2, row, created);
            bool hasLevel = false;
            if (!created->IsNull()) {
                const TDateTime d = created->AsDateTime();
                levelCheck->Close();
                // Looks for a level of this well from the creation time up to one day later, both
                // ends included. Dates go in as literals because their form depends on the
                // database format.
                levelCheck->SetCommandText(Format(QStringLiteral("select ID from AQX_WStand where MesstellenID=%d and "
                                                                 "DatumZeit between %s and %s and Quality<>%s"),
                                                  {wellID, SqlDateLiteral(format, d), SqlDateLiteral(format, d + 1),
                                                   QuotedStr(QStringLiteral("-"))}));
                levelCheck->Open();
                hasLevel = !levelCheck->Eof();
                levelCheck->Close();
            }
            // A to-do without a creation date is never looked up and therefore shows "Nein".
            sheet.SetAsString(3, row, hasLevel ? QStringLiteral("Ja") : QStringLiteral("Nein"));
            sheet.SetAsString(4, row, nameOf(categories, ds->FieldByName(QStringLiteral("Category_ID"))));
            sheet.SetAsString(5, row, ds->FieldByName(QStringLiteral("Description"))->AsString());
            sheet.SetAsString(6, row, nameOf(persons, ds->FieldByName(QStringLiteral("User_ID"))));
            if (all) {
                SetDateIfSet(sheet, 7, row, ds->FieldByName(QStringLiteral("ToDoUntil")));
                SetDateIfSet(sheet, 8, row, ds->FieldByName(QStringLiteral("DoneDate")));
                TField* doneUser = ds->FieldByName(QStringLiteral("DoneUser_ID"));
                if (!doneUser->IsNull())
                    sheet.SetAsString(9, row, nameOf(persons, doneUser));
                sheet.SetAsString(10, row, ds->FieldByName(QStringLiteral("DoneComment"))->AsString());
            }
        },
        [&wellID](int id) { wellID = id; });
    q->Close();
    if (FAborted)
        return false;
    return Finish();
}
