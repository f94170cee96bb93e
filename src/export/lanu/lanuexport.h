#pragma once
// The LANU Schleswig-Holstein export of groundwater analyses: one
// semicolon-separated text file with the header
// "MS_NR;Parameter;Datum;Zeit;Wert;Einheit" and one line per analysis and per
// filled sample property of every groundwater sampling event (medium "0") of
// the selected wells in the date range.
//
// The run reads through three datasets of its own on the project connection
// (sampling events of a well, analyses of the well's events, the samples of
// the well's events),
// gathers the lines and writes the file once at the end. A database error
// stops the run, leaves an existing file untouched and is answered in the
// result; the program goes on.

#include "export/common/exportdaterange.h"

#include <QString>
#include <memory>

class IProgress;
class TADOConnection;
class TBetterADODataSet;
class TDataSet;
class TExportMessages;
class TIntegerList;
class TTextExportWriter;

struct TLanuExportSettings {
    QString OutputFile;
    TExportDateRange Range;        // the end day is included whole
    bool ExcludeLocked = true;     // "Ohne gesperrte Analysen"
    QString WellExportField = QStringLiteral("KennNr"); // KennNr, KennNr2 or Bezeichnung
};

struct TLanuExportResult {
    bool Written = false;
    bool Nothing = false; // no record below the header: no file was written
    int LineCount = 0;   // lines of the file, header included
    QString ErrorText;   // why no file was written (empty when written)
};

class TLanuExport {
public:
    TLanuExport(TADOConnection* connection, const QString& dbFormat);
    ~TLanuExport();
    TLanuExport(const TLanuExport&) = delete;
    TLanuExport& operator=(const TLanuExport&) = delete;

    static QString HeaderLine();
    static QString NoOutputFileText();
    // The answer to a database error: the file was not written.
    static QString DatabaseErrorText(const QString& file, const QString& message);
    // The value field: "n.n." for Zusatz "1"; else the value with automatic
    // decimals, a negative value of a parameter that allows no negative values
    // ("N") as "<" and its amount.
    static QString ValueText(double value, const QString& zusatz, const QString& allowNegative);

    // The command texts of the three datasets (parameter :ID, an integer).
    QString MeasDateCommandText(const TExportDateRange& range) const;
    // The lock condition goes in only when AQX_Analysen has the column Locked;
    // analyses whose Locked is empty count as not locked.
    QString AnalysenCommandText(bool excludeLocked);
    static QString ProbenCommandText();
    // What the run reads per well (parameter :ID, the well): the analyses
    // and the samples of all the well's events in the range, by event.
    QString WellAnalysenCommandText(const TExportDateRange& range, bool excludeLocked);
    QString WellProbenCommandText(const TExportDateRange& range) const;

    // Adds the header and the lines of every selected well found in the well
    // table to the writer. Throws the database layer's exception on a
    // database error.
    void BuildLines(const TLanuExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                    TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);

    // The whole run: checks the settings, builds the lines and writes the
    // file. Never throws.
    TLanuExportResult Run(const TLanuExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                          TExportMessages* messages, IProgress& progress);

    TBetterADODataSet* qryMeasDate() const { return FMeasDate.get(); }
    TBetterADODataSet* qryProben() const { return FProben.get(); }
    TBetterADODataSet* qryAnalysen() const { return FAnalysen.get(); }

private:
    void PrepareDataSets(const TLanuExportSettings& settings);
    QString WellEventsCondition(const TExportDateRange& range) const;

    TADOConnection* FConnection;
    QString FDBFormat;
    std::unique_ptr<TBetterADODataSet> FMeasDate;
    std::unique_ptr<TBetterADODataSet> FProben;
    std::unique_ptr<TBetterADODataSet> FAnalysen;
};
