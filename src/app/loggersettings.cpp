#include "app/loggersettings.h"

#include "app/aqxsettings.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "lib/integerlist.h"
#include "lib/stopwatch.h"
#include "lib/waitwindow.h"
#include "platform/ado/adoconnection.h"

#include <memory>

TLoggerSettings* LoggerSettings = nullptr;

namespace {

// The batch size of IN lists.
constexpr int WellBatchSize = 1000;

// Data types fit in one byte.
constexpr int HighestOrdinal = 7;

// Closes the wait window, stops the stopwatch and frees the dataset however
// the update ends.
class TLastDateRun {
public:
    TLastDateRun(TADOConnection* con, int wellCount) : FWellCount(wellCount)
    {
        ShowWait(QStringLiteral("Daten werden aktualisiert...Bitte warten"), false);
        if (AQXSettings && AQXSettings->UseStopWatch()) {
            FWatch = std::make_unique<TCvnStopWatch>();
            FWatch->Start(QStringLiteral("Start \"LoggerSettings.LastDateUpdate\""));
        }
        FQry = std::make_unique<TBetterADODataSet>(con);
    }
    ~TLastDateRun()
    {
        FQry.reset();
        HideWait();
        if (FWatch)
            FWatch->Stop(QStringLiteral("End \"LoggerSettings.LastDateUpdate\" for %1 stations").arg(FWellCount));
    }
    TLastDateRun(const TLastDateRun&) = delete;
    TLastDateRun& operator=(const TLastDateRun&) = delete;
    TBetterADODataSet* Qry() const { return FQry.get(); }

private:
    int FWellCount;
    std::unique_ptr<TCvnStopWatch> FWatch;
    std::unique_ptr<TBetterADODataSet> FQry;
};

bool limitDialect(const QString& format)
{
    return format == QLatin1String("POSTGRESQL") || format == QLatin1String("SQLITE");
}

QString latestSampleSql(const QString& format, int wellId)
{
    const QString medium = QuotedStr(QStringLiteral("0"));
    if (limitDialect(format))
        return QStringLiteral("SELECT MessDatum FROM AQX_MeasDate WHERE MesstellenID=%1 AND Logger=%2 ORDER BY MessDatum "
                              "DESC LIMIT 1")
            .arg(wellId)
            .arg(medium);
    if (format == QLatin1String("ORACLE"))
        return QStringLiteral("select MessDatum from (select MessDatum from AQX_MeasDate where MesstellenID=%1 and "
                              "Logger=%2 order by MessDatum desc) where rownum <= 1 order by rownum")
            .arg(wellId)
            .arg(medium);
    return QStringLiteral("SELECT TOP 1 MessDatum FROM AQX_MeasDate WHERE MesstellenID=%1 AND Logger=%2 ORDER BY MessDatum "
                          "DESC")
        .arg(wellId)
        .arg(medium);
}

QString maxSampleSql(int wellId)
{
    return QStringLiteral("select Max(MessDatum) from AQX_MeasDate where MesstellenID=%1 and Logger=%2")
        .arg(wellId)
        .arg(QuotedStr(QStringLiteral("0")));
}

// A level without a quality code is not marked invalid: it counts.
QString latestLevelSql(const QString& format, int wellId)
{
    const QString invalid = QuotedStr(QStringLiteral("-"));
    if (limitDialect(format))
        return QStringLiteral("SELECT DatumZeit FROM AQX_WStand WHERE MesstellenID=%1 AND Wasserstand IS NOT NULL AND "
                              "(Quality IS NULL OR Quality<>%2) ORDER BY DatumZeit DESC LIMIT 1")
            .arg(wellId)
            .arg(invalid);
    if (format == QLatin1String("ORACLE"))
        return QStringLiteral("select Max(DatumZeit) from AQX_WStand where MesstellenID=%1 and Wasserstand is not null "
                              "and (Quality is null or Quality<>%2)")
            .arg(wellId)
            .arg(invalid);
    return QStringLiteral("select top 1 DatumZeit from AQX_WStand where MesstellenID=%1 and Wasserstand is not null  and "
                          "(Quality is null or Quality <>%2) order by DatumZeit desc")
        .arg(wellId)
        .arg(invalid);
}

// The first field of the first row; false when there is none or it is null
// (Max over no rows gives one row with null: the stored date then stays).
bool firstDate(TBetterADODataSet* q, TDateTime& value)
{
    if (!q->Active() || q->IsEmpty())
        return false;
    q->First();
    TField* f = q->Fields()[0];
    if (f->IsNull())
        return false;
    value = f->AsDateTime();
    return true;
}

} // namespace

TLoggerSettings::TLoggerSettings()
    : FWell_IDs(new TIntegerList(true))
    , FParam_IDs(new TIntegerList(true))
    , FLDate_IDs(new TIntegerList(true))
    , FSDate_IDs(new TIntegerList(true))
    , FWellIDs_Part(new TIntegerList(true))
{
}

TLoggerSettings::~TLoggerSettings()
{
    delete FWell_IDs;
    delete FParam_IDs;
    delete FLDate_IDs;
    delete FSDate_IDs;
    delete FWellIDs_Part;
}

void TLoggerSettings::Free(TLoggerSettings*& instance)
{
    delete instance;
    instance = nullptr;
}

int TLoggerSettings::StoreReductionMode() const
{
    return FReductionMode == 10 || FReductionMode == 100 ? 0 : FReductionMode;
}

void TLoggerSettings::AddWellID(int32_t wellId)
{
    if (FWell_IDs->IndexOf(wellId) < 0)
        FWell_IDs->Add(wellId);
}

void TLoggerSettings::AddParamID(int32_t paramId)
{
    if (FParam_IDs->IndexOf(paramId) >= 0)
        return;
    FParam_IDs->Add(paramId);
    FUpdateDataTypes.Include(udtAnalysis);
}

void TLoggerSettings::AddDateID(int32_t dateId, bool isSample)
{
    TIntegerList* list = isSample ? FSDate_IDs : FLDate_IDs;
    if (list->IndexOf(dateId) < 0)
        list->Add(dateId);
    FUpdateDataTypes.Include(isSample ? udtAnalysis : udtLevel);
}

void TLoggerSettings::AddUpdateDataType(int ordinal)
{
    if (ordinal < 0 || ordinal > HighestOrdinal)
        return;
    FUpdateDataTypes.Include(TUpdateDatatype(ordinal));
}

bool TLoggerSettings::UpdateDataTypeActive(int ordinal) const
{
    if (ordinal < 0 || ordinal > HighestOrdinal)
        return false;
    return FUpdateDataTypes.Contains(TUpdateDatatype(ordinal));
}

void TLoggerSettings::ClearLists()
{
    FParam_IDs->Clear();
    FWell_IDs->Clear();
    FLDate_IDs->Clear();
    FSDate_IDs->Clear();
    FUpdateDataTypes.Clear();
}

bool TLoggerSettings::GetWellIDs_Part()
{
    const bool hadAny = FWell_IDs->Count() > 0;
    FWellIDs_Part->Clear();
    while (FWell_IDs->Count() > 0 && FWellIDs_Part->Count() < WellBatchSize) {
        const int last = FWell_IDs->Count() - 1;
        FWellIDs_Part->Add(FWell_IDs->GetValue(last));
        FWell_IDs->Delete(last);
    }
    return hadAny;
}

QString TLoggerSettings::dbFormat() const
{
    return AQXSettings ? AQXSettings->DBFormat() : CurrentDBFormat();
}

void TLoggerSettings::LastDateUpdate(const TIntegerList& wellIds, TUpdateDatatypeSet types)
{
    if (!FConnection || !FConnection->Connected())
        throw EDatabaseError(QStringLiteral("Keine Verbindung zur Projektdatenbank"));
    // The caller may hand over Well_IDs itself: work on a copy.
    const QList<int32_t> wells = wellIds.toList();
    const QString format = dbFormat();
    TLastDateRun run(FConnection, int(wells.size()));
    TBetterADODataSet* q = run.Qry();

    if (types.Contains(udtAnalysis)) {
        StartWaitProgress(int(wells.size()));
        for (int32_t wellId : wells) {
            q->Close();
            q->SetCommandText(latestSampleSql(format, wellId));
            try {
                q->Open();
            } catch (const std::exception&) {
                q->Close();
                q->SetCommandText(maxSampleSql(wellId));
                try {
                    q->Open();
                } catch (const std::exception&) {
                    continue;
                }
            }
            TDateTime latest = 0;
            if (firstDate(q, latest))
                SetLastSampleDate(wellId, latest);
        }
    }

    if (types.Contains(udtLevel)) {
        StartWaitProgress(int(wells.size()));
        for (int32_t wellId : wells) {
            StepWaitProgress();
            q->Close();
            q->SetCommandText(latestLevelSql(format, wellId));
            q->Open();
            TDateTime latest = 0;
            if (firstDate(q, latest))
                SetLastLevelDate(wellId, latest);
        }
    }
    q->Close();
}

void TLoggerSettings::SetLastSampleDate(int wellId, TDateTime value)
{
    setLastDate("LetzteBeprobung", wellId, value);
}

void TLoggerSettings::SetLastLevelDate(int wellId, TDateTime value)
{
    setLastDate("LetzteMessung", wellId, value);
}

void TLoggerSettings::setLastDate(const char* column, int wellId, TDateTime value)
{
    const QString target = QString::fromLatin1(column);
    const QString sql = value <= 1.0
        ? QStringLiteral("update AQX_MSStamm set %1=null where ID=%2").arg(target).arg(wellId)
        : QStringLiteral("update AQX_MSStamm set %1=%2 where ID=%3").arg(target, SqlDateLiteral(dbFormat(), value)).arg(wellId);
    FConnection->Execute(sql);
}
