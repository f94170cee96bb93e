#pragma once
// The landfill self-monitoring export (Nordrhein-Westfalen): semicolon-
// separated text files, no header, wells in the order of the selected-well
// list.
//
// Levels ("Wasserstände"), one line per level:
//   key;dd.mm.yyyy;level below the measuring point (2 decimals);
// Weather data ("meteorologische Daten"), one line per measurement date:
//   key;dd.mm.yyyy;rainfall;evaporation;air temperature;air humidity
// The rainfall is the sum of the measurement's day from AQX_Rainfall (rows
// that reach into the range count with their part inside it); temperature and
// humidity are the mean of their two parameters, or the one present. Fields
// 3-6 have one decimal; a missing value leaves its field empty, a day without
// rainfall gives 0,0.
//
// Both kinds take the end day whole: start <= t < end + 1 day; a range of one
// day is valid. Levels use the data module's level query (its command text
// stays replaced) and height changes; the weather queries are the export's
// own. The file is written only after a build that ran through; a database
// error writes nothing and is answered in the result.

#include "platform/rtl/sysutils.h"

#include <QString>
#include <memory>

class IProgress;
class TBetterADODataSet;
class TCVNQSeries;
class TDM;
class TDataSet;
class TExportMessages;
class TIntegerList;
class TTextExportWriter;

// The weather parameters (parameter IDs, 0 for none).
struct TDeponieNRWParams {
    int Evaporation = 0;
    int Temperature1 = 0;
    int Temperature2 = 0;
    int Humidity1 = 0;
    int Humidity2 = 0;

    // The chosen IDs, comma-separated, in the order evaporation, temperature
    // 1 and 2, humidity 1 and 2; empty when none is chosen.
    QString IdList() const;
};

enum TDeponieNRWDataType { ddtLevels = 0, ddtWeather = 1 };

struct TDeponieNRWSettings {
    QString OutputFile;
    TDateTime Start = 0;
    TDateTime End = 0;
    int DataType = ddtLevels;
    QString WellExportField = QStringLiteral("KennNr"); // KennNr, KennNr2 or Bezeichnung
    TDeponieNRWParams Params;
};

struct TDeponieNRWResult {
    bool Written = false;
    bool Refused = false; // the inputs were refused before any query
    bool NoData = false;  // nothing matched: no file
    int LineCount = 0;
    QString ErrorText;    // why no file was written
};

// The values of one weather line; Missing marks a value not measured.
struct TDeponieNRWWeather {
    static constexpr double Missing = -999;
    double Rainfall = 0;
    double Evaporation = Missing;
    double Temperature1 = Missing;
    double Temperature2 = Missing;
    double Humidity1 = Missing;
    double Humidity2 = Missing;
};

class TDeponieNRWExport {
public:
    TDeponieNRWExport(TDM* dm, const QString& dbFormat);
    ~TDeponieNRWExport();
    TDeponieNRWExport(const TDeponieNRWExport&) = delete;
    TDeponieNRWExport& operator=(const TDeponieNRWExport&) = delete;

    static QString NoOutputFileText();   // "Keine Export-Datei"
    static QString WrongRangeText();     // "Falscher Zeitbereich"
    static QString NoParametersText();   // "Keine Parameter-Zuordnung"
    static QString NoDataText();         // "Keine Daten gefunden"
    static QString SavedText(const QString& file);
    static QString DatabaseErrorText(const QString& message);

    // The refusal of the inputs, empty when they are usable.
    static QString CheckSettings(const TDeponieNRWSettings& settings);

    // The mean of two values, or the one present; Missing when neither is.
    static double Combine(double first, double second);
    // A weather field: one decimal, empty for Missing.
    static QString WeatherValueText(double value);
    // The six fields of a weather line.
    static QStringList WeatherFields(const QString& key, TDateTime date, const TDeponieNRWWeather& w);

    QString LevelCommandText(TDateTime start, TDateTime end) const;
    QString AnalysenCommandText(TDateTime start, TDateTime end, const QString& idList) const;
    QString RainfallCommandText(TDateTime start, TDateTime end) const;

    // The whole run: checks, lines, file, clean-up. Never throws.
    TDeponieNRWResult Run(const TDeponieNRWSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                          TExportMessages* messages, IProgress& progress);

    TBetterADODataSet* qryAnalysen() const { return FAnalysen.get(); }
    TBetterADODataSet* qryRainfall() const { return FRainfall.get(); }

private:
    void BuildLevels(const TDeponieNRWSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                     TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);
    void BuildWeather(const TDeponieNRWSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                      TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);
    // The rainfall sum of the day that holds the date: 0 for a day without
    // rainfall or outside the range.
    static double DayRainfall(const TCVNQSeries& series, TDateTime date);

    TDM* FDM;
    QString FDBFormat;
    std::unique_ptr<TBetterADODataSet> FAnalysen;
    std::unique_ptr<TBetterADODataSet> FRainfall;
};
