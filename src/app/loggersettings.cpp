/*
 * Holds the logger import settings, collects IDs of wells, parameters and dates, and refreshes
 * values derived from the measurements: the last sampling and level dates and the counts per well.
 * Load takes the connection and reads one settings text into an in-memory INI object; the lookup
 * and Save...By... methods work on that object, and only Save writes it back to the database.
 * LastDateUpdate and CalculateDataCount query well by well behind a wait window. Wells they can
 * skip over are gathered into FLastError and turn the result to false, while other failures leave
 * as exceptions.
 */
#include "app/loggersettings.h"

#include "app/aqxsettings.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "db/transactionhandler.h"
#include "lib/integerlist.h"
#include "lib/stopwatch.h"
#include "lib/waitwindow.h"
#include "platform/ado/adoconnection.h"
#include "platform/ini/inifile.h"

#include <QRegularExpression>
#include <array>
#include <memory>

// UpdateDataCount works through this pointer and does nothing while it is null.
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
        // The dataset is released before the watch stops, so closing it is part of the measured
        // time.
        FQry.reset();
        HideWait();
        if (FWatch)
            FWatch->Stop(QStringLiteral("End \"LoggerSettings.LastDateUpdate\" for %1 stations").arg(FWellCount));
    }
    // A copy would close the wait window a second time.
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
    // These two formats take a trailing LIMIT. The query builders below handle ORACLE separately
    // and give every other format TOP 1. The comparison is case-sensitive, so format names must be
    // in capitals.
    return format == QLatin1String("POSTGRESQL") || format == QLatin1String("SQLITE");
}

QString latestSampleSql(const QString& format, int wellId)
{
    // Only rows with Logger '0' count as samples here. For well 7 in SQLITE the query ends in
    // "WHERE MesstellenID=7 AND Logger='0' ORDER BY MessDatum DESC LIMIT 1".
    const QString medium = QuotedStr(QStringLiteral("0"));
    if (limitDialect(format))
        return QStringLiteral("SELECT MessDatum FROM AQX_MeasDate WHERE MesstellenID=%1 AND Logger=%2 ORDER BY MessDatum "
                              "DESC LIMIT 1")
            .arg(wellId)
            .arg(medium);
    // Oracle numbers rows before it sorts them. The sort therefore sits in the inner select and
    // the cut outside; with both on one level an arbitrary row would come back instead of the
    // newest.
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
    // The fallback of LastDateUpdate when the query above cannot be opened. Max needs no row
    // limit, so one text serves all formats.
    return QStringLiteral("select Max(MessDatum) from AQX_MeasDate where MesstellenID=%1 and Logger=%2")
        .arg(wellId)
        .arg(QuotedStr(QStringLiteral("0")));
}

// A level without a quality code is not marked invalid: it counts.
QString latestLevelSql(const QString& format, int wellId)
{
    // In SQL a comparison with null is not true, so "Quality<>'-'" alone would drop levels without
    // a code; hence the separate null test. Rows without a Wasserstand are left out, however new
    // they are.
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
    // Written only together with a true result; on false the caller's variable is unchanged.
    value = f->AsDateTime();
    return true;
}

// The logger settings text in memory: an INI object that is never a file.
class TLoggerIni final : public TMemIniFile {
public:
    TLoggerIni() : TMemIniFile(QString()) {}
    // Does nothing, so no flush can create a file. The text leaves the object through Text, which
    // Save stores in the database.
    void UpdateFile() override {}

    void SetText(const QString& text)
    {
        // Everything held so far is dropped first, so a second Load replaces the settings instead
        // of adding to them.
        Clear();
        FHeader.clear();
        FSections.clear();
        // The two-character break must stand first; otherwise each "\r\n" would count as two
        // breaks and produce an empty line in between.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        QStringList lines = text.split(lineBreak);
        // Text ends with a line break, which leaves an empty last piece after splitting. Dropping
        // it keeps the text from growing by a blank line with each load and save. An empty text
        // ends up with no lines at all.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        Section* current = nullptr;
        for (const QString& raw : lines) {
            const QString t = trimBlanks(raw);
            if (t.startsWith(u'[') && t.contains(u']')) {
                Section section;
                // For "[Wells] x" the bracket closes at index 6, so five characters from index 1
                // give "Wells"; anything after the bracket is dropped.
                section.name = trimBlanks(t.mid(1, t.indexOf(u']') - 1));
                FSections.push_back(std::move(section));
                // Adding a section may move the stored ones, so the pointer is taken anew after
                // each push_back.
                current = &FSections.back();
                continue;
            }
            // Lines before the first section are kept as they are and written out first again.
            if (!current) {
                FHeader.push_back(raw);
                continue;
            }
            Line line;
            line.raw = raw;
            const int eq = raw.indexOf(u'=');
            // The first equals sign splits the line: "a=b=c" gives key "a" and value "b=c".
            // Comments starting with a semicolon, lines without a key such as "=5" and blank lines
            // are no values; their raw text is kept so that they survive a save.
            if (eq > 0 && !t.startsWith(u';')) {
                line.key = trimBlanks(raw.left(eq));
                line.value = trimBlanks(raw.mid(eq + 1));
                line.isValue = !line.key.isEmpty();
            }
            current->lines.push_back(std::move(line));
        }
    }

    QString Text() const
    {
        QStringList out;
        for (const QString& h : FHeader)
            out << h;
        for (const Section& section : FSections) {
            out << u'[' + section.name + u']';
            // Value lines are rebuilt from key and value, so "B1 = 7" comes out as "B1=7"; the
            // others come out exactly as read.
            for (const Line& l : section.lines)
                out << (l.isValue ? l.key + u'=' + l.value : l.raw);
        }
        return out.isEmpty() ? QString() : out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }

private:
    static QString trimBlanks(const QString& text)
    {
        // Strips spaces and tabs only, whereas QString::trimmed would take all white space. For a
        // text of blanks b runs up to e and the result is empty.
        int b = 0;
        int e = int(text.size());
        while (b < e && (text[b] == u' ' || text[b] == u'\t'))
            ++b;
        while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t'))
            --e;
        return text.mid(b, e - b);
    }
};

// The wells a step could not handle, for LastError: "<subject> der
// Messstelle(n) mit der ID 3, 7 <predicate> (<reason>)".
QString failedWellsText(const QString& subject, const QList<int32_t>& wells, const QString& predicate,
                        const QString& reason)
{
    QStringList ids;
    for (int32_t id : wells)
        ids << QString::number(id);
    // The list must not be empty: zero wells would give the plural sentence without an ID. Both
    // callers test for that first.
    QString text = wells.size() == 1
        ? QStringLiteral("%1 der Messstelle mit der ID %2 %3").arg(subject, ids.first(), predicate)
        : QStringLiteral("%1 der Messstellen mit den IDs %2 %3").arg(subject, ids.join(QStringLiteral(", ")), predicate);
    // Database messages can span several lines; simplified joins them into one. A blank reason
    // leaves out the brackets.
    const QString r = reason.simplified();
    if (!r.isEmpty())
        text += QStringLiteral(" (%1)").arg(r);
    return text;
}

const char* const SettingsSection = "Settings";

QString wellSection(int wellId)
{
    // Well 12 has the section "Well_12", which holds its end ranges, reduction modes and depth.
    return QStringLiteral("Well_%1").arg(wellId);
}

// The file name without its directory (either separator).
QString fileNameOnly(const QString& path)
{
    // Without a separator both searches give -1, and mid(0) returns the whole name. In
    // "C:\data/log.csv" the later separator is at 7, so the result starts at 8: "log.csv".
    const int cut = int(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
    return path.mid(cut + 1);
}

bool clientCursorFor(const QString& format)
{
    return format != QLatin1String("MSACCESS");
}

} // namespace

TLoggerSettings::TLoggerSettings()
    : FWell_IDs(new TIntegerList(true))
    , FParam_IDs(new TIntegerList(true))
    , FLDate_IDs(new TIntegerList(true))
    , FSDate_IDs(new TIntegerList(true))
    , FWellIDs_Part(new TIntegerList(true))
    , MemIni(new TLoggerIni)
{
}

TLoggerSettings::~TLoggerSettings()
{
    delete FWell_IDs;
    delete FParam_IDs;
    delete FLDate_IDs;
    delete FSDate_IDs;
    delete FWellIDs_Part;
    delete MemIni;
}

void TLoggerSettings::Free(TLoggerSettings*& instance)
{
    // Takes the pointer by reference and clears it, so a global such as LoggerSettings does not
    // dangle. A null pointer is accepted, as delete ignores it.
    delete instance;
    instance = nullptr;
}

int TLoggerSettings::StoreReductionMode() const
{
    // Modes 10 and 100 are reported as 0; any other value, including the -1 of a missing setting,
    // passes unchanged.
    return FReductionMode == 10 || FReductionMode == 100 ? 0 : FReductionMode;
}

void TLoggerSettings::AddWellID(int32_t wellId)
{
    // A well is kept once however often it is added. Unlike parameters and dates, it marks no data
    // type for the update.
    if (FWell_IDs->IndexOf(wellId) < 0)
        FWell_IDs->Add(wellId);
}

void TLoggerSettings::AddParamID(int32_t paramId)
{
    if (FParam_IDs->IndexOf(paramId) >= 0)
        return;
    FParam_IDs->Add(paramId);
    // Reached only for a new ID; the first addition of a parameter has already marked the type.
    FUpdateDataTypes.Include(udtAnalysis);
}

void TLoggerSettings::AddDateID(int32_t dateId, bool isSample)
{
    TIntegerList* list = isSample ? FSDate_IDs : FLDate_IDs;
    if (list->IndexOf(dateId) < 0)
        list->Add(dateId);
    // Marked on every call, also when the date was already listed: sample dates stand for
    // analyses, the others for levels.
    FUpdateDataTypes.Include(isSample ? udtAnalysis : udtLevel);
}

void TLoggerSettings::AddUpdateDataType(int ordinal)
{
    // Numbers outside 0 to 7 are ignored without an error, so no value beyond that range is cast
    // to the enum.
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
    // FWellIDs_Part is left alone here, since GetWellIDs_Part empties it at the start of each
    // call.
    FParam_IDs->Clear();
    FWell_IDs->Clear();
    FLDate_IDs->Clear();
    FSDate_IDs->Clear();
    FUpdateDataTypes.Clear();
}

bool TLoggerSettings::GetWellIDs_Part()
{
    // Moves up to WellBatchSize IDs into FWellIDs_Part and removes them from FWell_IDs, so the
    // list is used up by the calls. With 2500 wells the parts hold 1000, 1000 and 500 IDs, each
    // with a true result; the fourth call returns false with an empty part. The result can thus
    // control a loop. IDs are taken from the end, which avoids shifting the remaining ones.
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
    // Without a settings object the format comes from CurrentDBFormat, so the SQL builders work in
    // both cases.
    return AQXSettings ? AQXSettings->DBFormat() : CurrentDBFormat();
}

// Reads the newest date of each well and stores it; a well without any date keeps the stored one.
// A sampling date that cannot be read is noted and makes the result false after all wells are
// done. A missing connection, a failed level query or a failed write throws instead, so callers
// need to handle both ways.
bool TLoggerSettings::LastDateUpdate(const TIntegerList& wellIds, TUpdateDatatypeSet types)
{
    FLastError.clear();
    if (!FConnection || !FConnection->Connected())
        throw EDatabaseError(QStringLiteral("Keine Verbindung zur Projektdatenbank"));
    // The caller may hand over Well_IDs itself: work on a copy.
    const QList<int32_t> wells = wellIds.toList();
    const QString format = dbFormat();
    // Created after the connection check, so that error shows no wait window. The run owns the
    // dataset q and cleans up on return as well as on an exception.
    TLastDateRun run(FConnection, int(wells.size()));
    TBetterADODataSet* q = run.Qry();
    QList<int32_t> unread; // wells whose latest sampling date could not be read
    QString unreadReason;

    if (types.Contains(udtAnalysis)) {
        StartWaitProgress(int(wells.size()));
        for (int32_t wellId : wells) {
            // One dataset serves all wells, so it is closed before it gets the next command text.
            q->Close();
            q->SetCommandText(latestSampleSql(format, wellId));
            try {
                q->Open();
            } catch (const std::exception&) {
                // The failed attempt may have left the dataset in any state; it is closed before
                // the plainer query is tried.
                q->Close();
                q->SetCommandText(maxSampleSql(wellId));
                try {
                    q->Open();
                } catch (const std::exception& e) {
                    // The well keeps its stored date; the others go on.
                    unread.append(wellId);
                    const auto* own = dynamic_cast<const Exception*>(&e);
                    // Each failure overwrites the reason: the final text lists all failed wells
                    // but only the last message.
                    unreadReason = own ? own->Message() : QString::fromUtf8(e.what());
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
            // There is no second query for levels. An exception here ends the whole update, and
            // wells already handled keep their new dates unless an outer transaction undoes them.
            q->Open();
            TDateTime latest = 0;
            if (firstDate(q, latest))
                SetLastLevelDate(wellId, latest);
        }
    }
    q->Close();
    if (unread.isEmpty())
        return true;
    FLastError = failedWellsText(QStringLiteral("Das letzte Probenahmedatum"), unread,
                                 QStringLiteral("konnte nicht ermittelt werden"), unreadReason);
    return false;
}

void TLoggerSettings::SetLastSampleDate(int wellId, TDateTime value)
{
    setLastDate(TWellLastDate::Sampling, wellId, value);
}

void TLoggerSettings::SetLastLevelDate(int wellId, TDateTime value)
{
    setLastDate(TWellLastDate::Level, wellId, value);
}

void TLoggerSettings::setLastDate(TWellLastDate field, int wellId, TDateTime value)
{
    const QString sql = WellLastDateSql(dbFormat(), field, wellId, value);
    // An empty statement means there is nothing to run. The write goes straight to FConnection,
    // not through TransactionHandler, so the connection must have been set before.
    if (!sql.isEmpty())
        FConnection->Execute(sql);
}

// ---------------------------------------------------------------------------
// stored logger settings

TMemIniFile* TLoggerSettings::IniFile() const
{
    return MemIni;
}

void TLoggerSettings::SetDataFilename(const QString& value)
{
    FFilename = value;
    // The remembered format is looked up by the bare file name, without the directory.
    // SaveFormatByFilename uses its argument unchanged as the key, so it needs a bare name too for
    // the entry to be found here. An unknown file leaves the current format as it is.
    const QString format = MemIni->ReadString(QStringLiteral("Formats"), fileNameOnly(value), QString());
    if (!format.isEmpty())
        FLoggerFormat = format;
}

void TLoggerSettings::Load(TADOConnection* connection)
{
    FConnection = connection;
    std::unique_ptr<TBetterADODataSet> q(CreateReadOnlyDataSet(connection, clientCursorFor(dbFormat())));
    // The settings are one text in the row with ID -1; Save addresses the same row. A missing row
    // counts as an empty text, and the defaults below apply.
    q->SetCommandText(QStringLiteral("select * from AQX_ProjectSettings where ID=-1"));
    q->Open();
    // The whole text is taken, however long: settings are never dropped here.
    const QString text = q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("ProjectSettings"))->AsString();
    q->Close();
    // The constructor creates MemIni as a TLoggerIni, which makes this cast valid. Anyone who
    // changes that type must change the casts here and in Save.
    static_cast<TLoggerIni*>(MemIni)->SetText(text);

    const QString section = QString::fromLatin1(SettingsSection);
    FLoggerFormat = MemIni->ReadString(section, QStringLiteral("Format"), QString());
    FReductionMode = MemIni->ReadInteger(section, QStringLiteral("ReductionMode"), -1);
    // The threshold is read for mode 10 only and the day limit for modes above 10, so mode 100
    // reads just the day limit. A threshold that is no number becomes 0.
    if (FReductionMode == 10)
        FThreshold = StrToFloatDef(MemIni->ReadString(section, QStringLiteral("Threshold"), QString()), 0);
    if (FReductionMode > 10)
        FMaxDaysDiff = MemIni->ReadInteger(section, QStringLiteral("MaxDaysDiff"), 0);
    FWellNo = MemIni->ReadInteger(section, QStringLiteral("WellNo"), 0);
    FQuality = MemIni->ReadString(section, QStringLiteral("Quality"), QStringLiteral("+"));
}

bool TLoggerSettings::Save()
{
    FLastError.clear();
    if (!FConnection) {
        FLastError = QStringLiteral("Die Logger-Einstellungen konnten nicht gespeichert werden: keine Verbindung zur "
                                    "Projektdatenbank");
        return false;
    }
    const QString section = QString::fromLatin1(SettingsSection);
    // The members are copied into the INI object first, because the stored text is built from that
    // object. Entries made by the Save...By... methods are in it already and are stored along with
    // them.
    MemIni->WriteString(section, QStringLiteral("Format"), FLoggerFormat);
    MemIni->WriteInteger(section, QStringLiteral("ReductionMode"), FReductionMode);
    MemIni->WriteString(section, QStringLiteral("Threshold"), FloatToStr(FThreshold));
    MemIni->WriteInteger(section, QStringLiteral("MaxDaysDiff"), FMaxDaysDiff);
    MemIni->WriteInteger(section, QStringLiteral("WellNo"), FWellNo);
    MemIni->WriteString(section, QStringLiteral("Quality"), FQuality);
    const QString text = static_cast<TLoggerIni*>(MemIni)->Text();

    std::unique_ptr<TBetterADODataSet> q(CreateReadOnlyDataSet(FConnection, clientCursorFor(dbFormat())));
    q->SetCommandText(QStringLiteral("select * from AQX_ProjectSettings where ID=-1"));
    q->Open();
    // The row may not exist yet in a project, so a query decides between update and insert.
    const bool exists = !q->IsEmpty();
    q->Close();
    // QuotedStr makes the text one SQL literal even if a name in it contains an apostrophe. It is
    // inserted last and by a single arg call, so percent signs in the settings stay untouched.
    const QString sql = exists
        ? QStringLiteral("update AQX_ProjectSettings set ProjectSettings=%1 where ID=-1").arg(QuotedStr(text))
        : QStringLiteral("insert into AQX_ProjectSettings (ID,ProjectSettings) values (-1,%1)").arg(QuotedStr(text));
    // Without a TransactionHandler nothing is written, and the method reports failure without a
    // reason.
    if (TransactionHandler && TransactionHandler->DoExecute(sql))
        return true;
    FLastError = QStringLiteral("Die Logger-Einstellungen konnten nicht gespeichert werden");
    const QString reason = TransactionHandler ? TransactionHandler->MessageText().simplified() : QString();
    if (!reason.isEmpty())
        FLastError += QStringLiteral(" (%1)").arg(reason);
    return false;
}

int TLoggerSettings::GetParameterID(const QString& paramType) const
{
    // Zero stands for an unknown parameter; the two well lookups below use it in the same way.
    return MemIni->ReadInteger(QStringLiteral("Parameter"), paramType, 0);
}

QString TLoggerSettings::GetParameterUnit(const QString& paramType) const
{
    return MemIni->ReadString(QStringLiteral("Units"), paramType, QString());
}

int TLoggerSettings::GetWellIDFromWell(const QString& well) const
{
    return MemIni->ReadInteger(QStringLiteral("Wells"), well, 0);
}

int TLoggerSettings::GetWellIDFromFilename(const QString& fileName) const
{
    return MemIni->ReadInteger(QStringLiteral("Files"), fileName, 0);
}

namespace {

void replaceKey(TMemIniFile* ini, const QString& section, const QString& key, const QString& value)
{
    // The stored entry is removed before the new one is written. This changes only the object in
    // memory; the database sees it with the next Save.
    ini->DeleteKey(section, key);
    ini->WriteString(section, key, value);
}

} // namespace

void TLoggerSettings::SaveWellIDByWell(const QString& well, int wellId)
{
    replaceKey(MemIni, QStringLiteral("Wells"), well, QString::number(wellId));
}

void TLoggerSettings::SaveWellIDByFilename(const QString& fileName, int wellId)
{
    replaceKey(MemIni, QStringLiteral("Files"), fileName, QString::number(wellId));
}

void TLoggerSettings::SaveFormatByFilename(const QString& fileName, const QString& format)
{
    replaceKey(MemIni, QStringLiteral("Formats"), fileName, format);
}

void TLoggerSettings::SaveParameterID(const QString& paramType, int paramId)
{
    replaceKey(MemIni, QStringLiteral("Parameter"), paramType, QString::number(paramId));
}

void TLoggerSettings::SaveParameterUnit(const QString& paramType, const QString& unit)
{
    replaceKey(MemIni, QStringLiteral("Units"), paramType, unit);
}

double TLoggerSettings::GetEndRangeByWellID(int wellId, const QString& param) const
{
    // Each parameter has its own key in the well's section. A missing entry and a text that is no
    // number both give 0, so they cannot be told apart from a stored 0.
    return StrToFloatDef(MemIni->ReadString(wellSection(wellId), QStringLiteral("EndRange_") + param, QStringLiteral("0")),
                         0);
}

void TLoggerSettings::SaveEndRangeByWellID(int wellId, const QString& endRange, const QString& param)
{
    // The text is stored unchecked; it has to be a number that StrToFloatDef can read, or it comes
    // back as 0.
    replaceKey(MemIni, wellSection(wellId), QStringLiteral("EndRange_") + param, endRange);
}

int TLoggerSettings::GetReductionModeFromWellID(int wellId, const QString& param) const
{
    const QString text = MemIni->ReadString(wellSection(wellId), QStringLiteral("ReductionMode_") + param, QString());
    // Without an entry of its own the well follows the general mode. An entry that is no number
    // gives 0 instead, not the general mode.
    if (text.isEmpty())
        return FReductionMode;
    return StrToIntDef(text, 0);
}

void TLoggerSettings::SaveReductionModeForWellID(int wellId, const QString& param, int mode)
{
    replaceKey(MemIni, wellSection(wellId), QStringLiteral("ReductionMode_") + param, QString::number(mode));
}

void TLoggerSettings::SaveDepthByWellID(int wellId, double depth)
{
    // Serves GetDepthFromWellID as the last source, used when the database has no depth for the
    // well.
    replaceKey(MemIni, wellSection(wellId), QStringLiteral("Depth"), FloatToStr(depth));
}

double TLoggerSettings::GetDepthFromWellID(int wellId)
{
    std::unique_ptr<TBetterADODataSet> q(CreateReadOnlyDataSet(FConnection, clientCursorFor(dbFormat())));
    q->SetCommandText(QStringLiteral("select SamplingDepth from AQX_MSStamm where ID=%1").arg(wellId));
    q->Open();
    // The depth in the well's master data comes first. Null counts as missing, but a stored 0 is a
    // valid depth and is returned.
    if (!q->IsEmpty() && !q->Fields()[0]->IsNull())
        return q->Fields()[0]->AsFloat();
    q->Close();
    q->SetCommandText(
        QStringLiteral("select SensorDepth from AQX_SensorDepth where Well_ID=%1 order by SensorDate desc").arg(wellId));
    q->Open();
    if (!q->IsEmpty()) {
        // The rows are sorted by date in descending order, so the first one holds the latest
        // sensor depth.
        q->First();
        return q->Fields()[0]->AsFloat();
    }
    return StrToFloatDef(MemIni->ReadString(wellSection(wellId), QStringLiteral("Depth"), QString()), 0);
}

bool TLoggerSettings::CalculateDataCount(const TIntegerList* wellIds, TUpdateDatatypeSet types)
{
    FLastError.clear();
    // An empty list means no wells and succeeds at once. It differs from a null pointer, which
    // stands for all wells of the project.
    if (wellIds && wellIds->Count() == 0)
        return true;
    std::unique_ptr<TCvnStopWatch> watch;
    if (AQXSettings && AQXSettings->UseStopWatch()) {
        watch = std::make_unique<TCvnStopWatch>();
        watch->Start(QStringLiteral("Start \"LoggerSettings.CalculateDataCount\""));
    }
    std::unique_ptr<TBetterADODataSet> q(CreateReadOnlyDataSet(FConnection, clientCursorFor(dbFormat())));
    QList<int32_t> wells;
    if (wellIds) {
        wells = wellIds->toList();
    } else {
        // No list: every well of the project.
        q->SetCommandText(QStringLiteral("select ID from AQX_MSStamm order by ID"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            wells.append(q->Fields()[0]->AsInteger());
        q->Close();
    }
    const int n = int(wells.size());

    // One entry per count: its target column, the caption for the wait window, its query and
    // whether it is wanted. Values runs parallel to the list of wells, so index i belongs to
    // wells[i] in all four entries.
    struct TCount {
        const char* Column;
        QString Caption;
        QString Sql;
        bool Wanted;
        QList<int> Values;
    };
    const QString media = QStringList({QuotedStr(QStringLiteral("0")), QuotedStr(QStringLiteral("2")),
                                       QuotedStr(QStringLiteral("3")), QuotedStr(QStringLiteral("4"))})
                              .join(u',');
    // Samples are counted through "exists", so a date with ten analyses counts once and a date
    // without any not at all. The file count is wanted whatever types were passed.
    std::array<TCount, 4> counts{{
        {"Cnt_Levels", QStringLiteral("Wasserstände"),
         QStringLiteral("select Count(ID) as Anzahl from AQX_WStand where MesstellenID=:MID"), types.Contains(udtLevel), {}},
        {"Cnt_Samples", QStringLiteral("Analytik"),
         QStringLiteral("select Count(M.ID) as Anzahl from AQX_MeasDate M where M.Logger in (%1) and M.MesstellenID=:MID "
                        "and exists (select A.DatumID from AQX_Analysen A where A.DatumID=M.ID)")
             .arg(media),
         types.Contains(udtAnalysis), {}},
        {"Cnt_Rates", QStringLiteral("Förderdaten"),
         QStringLiteral("select Count(MesstellenID) as Anzahl from AQX_Rates where MesstellenID=:MID"),
         types.Contains(udtRate), {}},
        {"Cnt_Files", QStringLiteral("Dokumententyp"),
         QStringLiteral("select Count(ID) as Anzahl from AQX_Graphics where Well_ID=:MID"), true, {}},
    }};

    // Closes the wait window on every way out, also when a query throws.
    struct TWaitGuard {
        ~TWaitGuard() { HideWait(); }
    } waitGuard;
    for (TCount& c : counts) {
        // -1 marks a count that was not determined and must not be written. A real 0 is written,
        // as it has to replace an older number.
        c.Values = QList<int>(n, -1);
        if (!c.Wanted)
            continue;
        ShowWait(QStringLiteral("Farbsymbole aktualisieren (%1)").arg(c.Caption), false);
        StartWaitProgress(n);
        q->Close();
        q->SetCommandText(c.Sql);
        // The type is set once per query; inside the loop only the value changes from well to
        // well.
        if (TParameter* p = q->Parameters().FindParam(QStringLiteral("MID")))
            p->DataType = ftInteger;
        for (int i = 0; i < n; ++i) {
            StepWaitProgress();
            // The dataset still holds the previous well's result and is closed before the
            // parameter changes, so that Open runs the query anew.
            q->Close();
            q->Parameters().ParamByName(QStringLiteral("MID"))->SetAsInteger(wells[i]);
            q->Open();
            if (!q->IsEmpty())
                c.Values[i] = q->FieldByName(QStringLiteral("Anzahl"))->AsInteger();
        }
        q->Close();
    }

    ShowWait(QStringLiteral("Farbsymbole aktualisieren"), false);
    StartWaitProgress(n);
    QList<int32_t> refused; // wells whose counts were not written
    QString refusedReason;
    for (int i = 0; i < n; ++i) {
        StepWaitProgress();
        QStringList assignments;
        // The known counts of a well go into one statement. Values of 12, -1, 0 and 3 give
        // "Cnt_Levels=12,Cnt_Rates=0,Cnt_Files=3", and the samples column keeps its number.
        for (const TCount& c : counts)
            if (c.Values[i] != -1)
                assignments << QStringLiteral("%1=%2").arg(QLatin1String(c.Column)).arg(c.Values[i]);
        // An update without assignments would be invalid SQL.
        if (assignments.isEmpty())
            continue;
        if (TransactionHandler
            && TransactionHandler->DoExecute(QStringLiteral("update AQX_MSStamm set %1 where ID=%2")
                                                 .arg(assignments.join(u','), QString::number(wells[i]))))
            continue;
        // Reached when the statement failed or there is no TransactionHandler; the remaining wells
        // are still written. Only the last message is kept as the reason.
        refused.append(wells[i]);
        if (TransactionHandler)
            refusedReason = TransactionHandler->MessageText();
    }
    if (watch)
        watch->Stop(QStringLiteral("End \"LoggerSettings.CalculateDataCount\" for %1 stations").arg(n));
    if (refused.isEmpty())
        return true;
    FLastError = failedWellsText(QStringLiteral("Die Anzahlen"), refused, QStringLiteral("konnten nicht geschrieben werden"),
                                 refusedReason);
    return false;
}

bool TLoggerSettings::UpdateDataCount(const TIntegerList* wellIds)
{
    // Without a LoggerSettings object nothing is counted, and the result is still true. The list
    // is passed on as it is, so a null pointer again means all wells.
    return !LoggerSettings || LoggerSettings->CalculateDataCount(wellIds, {udtLevel, udtAnalysis, udtRate});
}
