#pragma once
// The annual water-level report of gauges ("JBPEGEL") and production wells
// ("JBBRUNNEN"): for every week of a hydrological year (or of one month) the
// level nearest to a fixed weekday, followed by monthly means, the half-year
// means "Winter" and "Sommer" and the year mean, written into sheet 0 of a
// workbook.
//
// For wells the levels are split by their quality code into operating levels
// (the operating code, "B") and rest levels (every other code that the query
// admits, i.e. the rest code "R"); for gauges every level is a rest level and
// no quality column is written.
//
// The levels are read through the data module's level query _qryLevelJB,
// whose calculated fields WasserstandMP and WasserstandNN need the height
// changes of the well in _qryHChange and the well's row in mtblWells; the run
// opens _qryHChange per well and stands mtblWells on the well.

#include "platform/rtl/sysutils.h"

#include <QString>
#include <QStringList>

class IProgress;
class TDM;
class TExportMessages;
class TIntegerList;
class TXlsSheet;
class TXlsWorkbook;

struct TJahresberichtSettings {
    QString OutputFile;
    bool Wells = false;        // production wells ("JBBRUNNEN"), else gauges
    int Year = 0;              // the year the report is named after
    int StartMonth = 10;       // item of the month list: 0 January ... 11 December
    int Weekday = 2;           // item of the day list: 0 Monday ... 6 Sunday
    double Tolerance = 1;      // days on either side of a reference day
    bool SelectedMonthOnly = false;
    QString RestCode = QStringLiteral("R");
    QString OperatingCode = QStringLiteral("B");
    int WellNr = 1;            // name of the well: 1 KennNr, 2 KennNr2, 3 Bezeichnung, else none
};

struct TJahresberichtResult {
    bool Written = false;
    bool Nothing = false; // no level in the report: no workbook was written
    QString FileName;   // the name the workbook was written under
    QString ErrorText;  // why nothing was written
};

// The level nearest to a reference day; both values -999 when none was found.
struct TNearestLevel {
    double LevelMP = -999;  // depth below the measuring point
    double LevelNN = -999;  // elevation
    QString Quality;
    TDateTime Date = 0;
    bool Found() const { return LevelMP != -999 && LevelNN != -999; }
};

class TJahresbericht {
public:
    explicit TJahresbericht(TDM* dm);

    static QStringList MonthNames(); // "Jan", "Febr", ... as the month list offers them
    static QStringList DayNames();   // "Montag" ... "Sonntag"
    static QString NoOutputFileText();

    // The first reference day: the first chosen weekday on or after the 1st
    // of the start month (in the year before for August to December), at noon.
    static TDateTime FirstReferenceDay(int year, int startMonth, int weekday);
    // Winter: the start month and the five months after it (months 1-12).
    static bool IsWinterMonth(int month, int startMonth);
    // The default year: the current one, the following one in November and December.
    static int DefaultYear(TDateTime today);

    // The level query's text for a well and a reference day.
    QString LevelCommandText(const TJahresberichtSettings& settings, int wellID, TDateTime referenceDay) const;
    // Opens the level query for the well and the reference day and takes the
    // nearest level (the earlier one of two at the same distance).
    TNearestLevel FindNearestLevel(const TJahresberichtSettings& settings, int wellID, TDateTime referenceDay);

    // Empties the workbook and fills sheet 0. Throws on database errors.
    void Build(const TJahresberichtSettings& settings, const TIntegerList& wellIDs, TXlsWorkbook& book,
               TExportMessages* messages, IProgress& progress);
    // Checks the settings, builds the report in the data module's workbook
    // and writes it. Never throws.
    TJahresberichtResult Run(const TJahresberichtSettings& settings, const TIntegerList& wellIDs,
                             TExportMessages* messages, IProgress& progress);

private:
    struct TMeans {
        double SumMP = 0;
        double SumNN = 0;
        int Count = 0;
        void Add(double mp, double nn)
        {
            SumMP += mp;
            SumNN += nn;
            ++Count;
        }
    };
    // Rest and operating levels of one period.
    struct TPeriod {
        TMeans Rest;
        TMeans Operating;
    };

    void WriteMeans(TXlsSheet& sheet, const TJahresberichtSettings& settings, const QString& name,
                    const TPeriod& period);
    static void WriteMean(TXlsSheet& sheet, int row, const TMeans& means);

    TDM* FDM;
    QString FDBFormat;
    int FRow = 0;
    int FLevels = 0; // level rows written
};
