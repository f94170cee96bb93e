/*
 * Fills a worksheet with one water level per week for each selected well, followed by mean values
 * per month and, for a full year, per winter, summer and year. Run checks the output file and the
 * workbook, lets Build fill the sheet and saves it if at least one level was found. Build steps
 * through reference days seven days apart, asks FindNearestLevel for each, and adds the result to
 * running sums that WriteMeans turns into rows. FRow is the shared write position and FLevels the
 * number of levels found; Build resets both.
 */
#include "export/jahresbericht/jahresbericht.h"

#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/exportrun.h"
#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "export/common/exportwellwalk.h"
#include "lib/integerlist.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/progress.h"
#include "platform/workbook/xlsworkbook.h"

#include <cmath>

namespace {

const QString Mittelwert = QStringLiteral("Mittelwert");

QString WellNameField(int wellNr)
{
    switch (wellNr) {
    case 1: return QStringLiteral("KennNr");
    case 2: return QStringLiteral("KennNr2");
    case 3: return QStringLiteral("Bezeichnung");
    // An unknown number gives an empty field name, and Build then leaves the name cell blank.
    default: return QString();
    }
}

void closeQuietly(TDataSet* ds)
{
    if (!ds)
        return;
    // Runs as cleanup after the result is settled, so an error while closing must not replace it.
    try {
        ds->Close();
    } catch (...) {
    }
}

} // namespace

TJahresbericht::TJahresbericht(TDM* dm)
    : FDM(dm)
    , FDBFormat(ExportDBFormat())
{
}

QStringList TJahresbericht::MonthNames()
{
    return {QStringLiteral("Jan"), QStringLiteral("Febr"), QStringLiteral("Mrz"), QStringLiteral("Apr"),
            QStringLiteral("Mai"), QStringLiteral("Jun"),  QStringLiteral("Jul"), QStringLiteral("Aug"),
            QStringLiteral("Sep"), QStringLiteral("Okt"),  QStringLiteral("Nov"), QStringLiteral("Dez")};
}

QStringList TJahresbericht::DayNames()
{
    // The order has to start with Monday, because FirstReferenceDay takes weekday 0 as Monday.
    return {QStringLiteral("Montag"),     QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
            QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),  QStringLiteral("Samstag"),
            QStringLiteral("Sonntag")};
}

QString TJahresbericht::NoOutputFileText()
{
    return QStringLiteral("Keine Ausgabedatei definiert");
}

TDateTime TJahresbericht::FirstReferenceDay(int year, int startMonth, int weekday)
{
    // The start month arrives counted from 0, so 10 means November.
    const int month = startMonth + 1;
    // A report starting in August or later begins in the calendar year before: year 2024 with
    // November starts on 1 November 2023.
    TDateTime d = EncodeDate(month >= 8 ? year - 1 : year, month, 1);
    const int isoWanted = weekday + 1; // Monday 1 ... Sunday 7
    const int isoDay = (DayOfWeek(d) + 5) % 7 + 1; // DayOfWeek: Sunday 1 ... Saturday 7
    // Moves forward to the wanted weekday, by 0 to 6 days. 1 November 2023 is a Wednesday, ISO day
    // 3; for Monday (1 - 3 + 7) % 7 = 5 leads to 6 November. Half a day is added on return, so the
    // reference time is noon.
    d += (isoWanted - isoDay + 7) % 7;
    return d + 0.5;
}

bool TJahresbericht::IsWinterMonth(int month, int startMonth)
{
    // Winter is the six months from the start month on, both months counted from 1. With start 11,
    // April gives (4 - 11 + 12) % 12 = 5 and is winter; May gives 6 and is summer.
    return (month - startMonth + 12) % 12 < 6;
}

int TJahresbericht::DefaultYear(TDateTime today)
{
    const int y = YearOf(today);
    // From November on the report of the following year is offered: November 2023 gives 2024.
    return MonthOf(today) >= 11 ? y + 1 : y;
}

QString TJahresbericht::LevelCommandText(const TJahresberichtSettings& settings, int wellID,
                                         TDateTime referenceDay) const
{
    QString sql = QStringLiteral("SELECT * FROM AQX_WSTAND WHERE MesstellenID=%1 AND DatumZeit BETWEEN %2 AND %3 AND "
                                 "Quality <> %4  AND Wasserstand IS NOT NULL")
                      .arg(wellID)
                      .arg(SqlDateLiteral(FDBFormat, referenceDay - settings.Tolerance),
                           SqlDateLiteral(FDBFormat, referenceDay + settings.Tolerance), QuotedStr(QStringLiteral("-")));
    // For wells only levels with one of the two operating states count, because the means are
    // split by them.
    if (settings.Wells)
        sql += QStringLiteral(" and ")
               + SqlFlagCondition(FDBFormat, QStringLiteral("Quality"), QStringLiteral("in"),
                                  {settings.RestCode, settings.OperatingCode});
    else
        sql += QStringLiteral(" and Quality <> %1").arg(QuotedStr(QStringLiteral("-")));
    // FindNearestLevel relies on the date order to keep the earlier of two equally near levels.
    sql += QStringLiteral(" order by MesstellenID, DatumZeit");
    return sql;
}

TNearestLevel TJahresbericht::FindNearestLevel(const TJahresberichtSettings& settings, int wellID,
                                               TDateTime referenceDay)
{
    TNearestLevel result;
    TBetterADODataSet* q = FDM->_qryLevelJB;
    q->Close();
    q->SetCommandText(LevelCommandText(settings, wellID, referenceDay));
    q->Open();
    TField* mp = q->FieldByName(QStringLiteral("WasserstandMP"));
    TField* nn = q->FieldByName(QStringLiteral("WasserstandNN"));
    TField* quality = q->FieldByName(QStringLiteral("Quality"));
    TField* date = q->FieldByName(QStringLiteral("DatumZeit"));
    bool taken = false;
    double distance = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        // A level lacking either value is passed over, so a farther one with both values can be
        // taken instead.
        if (mp->IsNull() || nn->IsNull())
            continue;
        const TDateTime when = date->AsDateTime();
        // Distance in days, regardless of direction: levels at noon one day before and one day
        // after both give 1, and the first one read stays.
        const double d = std::fabs(when - referenceDay);
        if (taken && !(d < distance))
            continue; // a tie keeps the earlier level
        taken = true;
        distance = d;
        result.LevelMP = mp->AsFloat();
        result.LevelNN = nn->AsFloat();
        result.Quality = quality->AsString();
        result.Date = when;
    }
    q->Close();
    // Without a usable level the result keeps its initial values, which the caller tests with
    // Found.
    return result;
}

void TJahresbericht::WriteMean(TXlsSheet& sheet, int row, const TMeans& means)
{
    // Leaves the cells blank for a period without levels and avoids a division by zero.
    if (means.Count <= 0)
        return;
    sheet.SetAsFloat(4, row, means.SumMP / means.Count);
    sheet.SetAsFloat(5, row, means.SumNN / means.Count);
}

void TJahresbericht::WriteMeans(TXlsSheet& sheet, const TJahresberichtSettings& settings, const QString& name,
                                const TPeriod& period)
{
    sheet.SetAsString(1, FRow, name);
    sheet.SetAsString(2, FRow, Mittelwert);
    // Wells get two rows, the operating mean above the rest mean; otherwise all levels were summed
    // under Rest and one row is enough. FRow is left on the last row written, so the caller has to
    // move it on.
    if (settings.Wells) {
        sheet.SetAsString(3, FRow, settings.OperatingCode);
        WriteMean(sheet, FRow, period.Operating);
        ++FRow;
        sheet.SetAsString(2, FRow, Mittelwert);
        sheet.SetAsString(3, FRow, settings.RestCode);
    }
    WriteMean(sheet, FRow, period.Rest);
}

void TJahresbericht::Build(const TJahresberichtSettings& settings, const TIntegerList& wellIDs, TXlsWorkbook& book,
                           TExportMessages* messages, IProgress& progress)
{
    // The workbook belongs to the data module and is reused, so earlier content has to go first.
    book.Clear();
    book.SetFilename(settings.OutputFile);
    TXlsSheet& sheet = book.Sheet(0);
    FRow = 0;
    FLevels = 0;
    sheet.SetAsString(0, 0, QStringLiteral("Messstelle/Brunnen"));
    sheet.SetAsString(1, 0, QStringLiteral("Monat"));
    sheet.SetAsString(2, 0, QStringLiteral("Datum"));
    sheet.SetAsString(4, 0, QStringLiteral("Wasserstand"));
    sheet.SetAsString(4, 1, QStringLiteral("m u. MP"));
    sheet.SetAsString(5, 1, QStringLiteral("m NN"));

    const QStringList months = MonthNames();
    const int startMonth = settings.StartMonth + 1;
    const TDateTime first = FirstReferenceDay(settings.Year, settings.StartMonth, settings.Weekday);
    // The end is exclusive: 28 days give four reference days (0, 7, 14, 21), 360 days give 52, the
    // last one 357 days after the first.
    const TDateTime end = first + (settings.SelectedMonthOnly ? 28 : 360);
    const QString nameField = WellNameField(settings.WellNr);

    progress.setMaximum(wellIDs.Count() > 0 ? wellIDs.Count() - 1 : 0);
    progress.setPosition(0);
    TBetterADODataSet* heights = FDM->_qryHChange;
    WalkSelectedWells(wellIDs, FDM->mtblWells, messages, [&](const TExportWell& well) {
        progress.setPosition(well.Index);
        // The level fields are computed from this well's height changes.
        heights->Close();
        heights->Parameters().ParamByName(QStringLiteral("MID"))->SetAsInteger(well.ID);
        heights->Open();

        int current = MonthOf(first);
        TPeriod month, year, winter, summer;
        // Leads past the two heading rows for the first well and leaves a gap before each later
        // one.
        FRow += 2;
        if (!nameField.isEmpty())
            sheet.SetAsString(0, FRow, well.Text(nameField));

        for (TDateTime r = first; r < end; r += 7) {
            const TNearestLevel level = FindNearestLevel(settings, well.ID, r);
            if (level.Found()) {
                ++FLevels;
                // Int cuts off the time of day, so the cell holds the date alone.
                sheet.SetAsFloat(2, FRow, Int(level.Date));
                if (settings.Wells)
                    sheet.SetAsString(3, FRow, level.Quality);
                sheet.SetAsFloat(4, FRow, level.LevelMP);
                sheet.SetAsFloat(5, FRow, level.LevelNN);
                ++FRow;
                const bool operating = settings.Wells && SameText(level.Quality, settings.OperatingCode);
                // The month of the reference day decides, not the date of the level: a level of 30
                // April taken for 1 May counts as May and as summer.
                TPeriod& half = IsWinterMonth(current, startMonth) ? winter : summer;
                for (TPeriod* p : {&month, &year, &half})
                    (operating ? p->Operating : p->Rest).Add(level.LevelMP, level.LevelNN);
            }
            // Looks one week ahead, so the means are written right after the last reference day of
            // a month. A step of seven days cannot skip a month.
            const int next = MonthOf(r + 7);
            if (!settings.SelectedMonthOnly && next != current) {
                WriteMeans(sheet, settings, months.at(current - 1), month);
                current = next;
                month = TPeriod();
                FRow += 2;
            }
        }
        // In a full year the month after the last reference day is the start
        // month again, which belongs to the next report.
        if (current != startMonth || settings.SelectedMonthOnly) {
            WriteMeans(sheet, settings, months.at(current - 1), month);
            FRow += 2;
        }
        if (!settings.SelectedMonthOnly) {
            // The blocks point to the sums of this well, which are created anew for each well.
            const std::pair<QString, const TPeriod*> blocks[] = {
                {QStringLiteral("Winter"), &winter}, {QStringLiteral("Sommer"), &summer}, {QStringLiteral("Jahr"), &year}};
            for (const auto& b : blocks) {
                WriteMeans(sheet, settings, b.first, *b.second);
                ++FRow;
            }
        }
        heights->Close();
    });
    progress.setPosition(0);
}

TJahresberichtResult TJahresbericht::Run(const TJahresberichtSettings& settings, const TIntegerList& wellIDs,
                                         TExportMessages* messages, IProgress& progress)
{
    TJahresberichtResult result;
    if (settings.OutputFile.trimmed().isEmpty()) {
        result.ErrorText = NoOutputFileText();
        return result;
    }
    // A missing data module and a missing workbook are answered alike; past this check FDM is not
    // null, which the cleanup at the end relies on.
    TXlsWorkbook* book = FDM ? FDM->xlsRW() : nullptr;
    if (!book) {
        result.ErrorText = QStringLiteral("Es ist keine Projektdatenbank verbunden.");
        return result;
    }
    try {
        Build(settings, wellIDs, *book, messages, progress);
        // The sheet already holds headings and well names at this point, so it is cleared rather
        // than saved without a single level.
        if (FLevels == 0) {
            book->Clear();
            result.Nothing = true;
            result.ErrorText = ExportNothingText();
        } else {
            result.FileName = book->SaveToFile(settings.OutputFile);
            result.Written = true;
        }
    } catch (const Exception& e) {
        result.ErrorText = e.Message();
    } catch (const std::exception& e) {
        result.ErrorText = QString::fromUtf8(e.what());
    }
    // Reached after success and after a caught exception, which can leave both queries open in the
    // middle of a well.
    closeQuietly(FDM->_qryLevelJB);
    closeQuietly(FDM->_qryHChange);
    progress.setPosition(0);
    return result;
}
