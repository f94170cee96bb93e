#pragma once
// The TEIS 3 XML export: the groundwater samples of the selected wells in a
// date range (the end day included whole) as a TEIS version 3.0 file. Every
// key (well, laboratory, parameter, analysis method, special value) comes
// from the relation workbook, which each run loads (the relation engine
// keeps an unchanged workbook it holds).
//
// The file holds one tag or one element per line, CR LF, ISO-8859-1 as its
// first line declares: element texts are escaped, and characters outside
// ISO-8859-1 are written as character references. Per sample one PROBE
// element (well, laboratory, date, sample number, description), then one
// UNTERSUCHUNGSERGEBNIS element per organoleptic text, for the sampling
// depth and per analysis, each with an empty back reference "<PROBE>.</PROBE>".
// Values below the detection limit go out as their amount with the status
// "089999999000000000002"; values are converted into the workbook's unit of
// the parameter, and a value that cannot be converted is left out with a
// message. A database error writes no file.

#include "export/common/exportdaterange.h"
#include "export/common/welleventrows.h"

#include <QString>
#include <QStringList>
#include <memory>

class IProgress;
class TBetterADODataSet;
class TDM;
class TDataSet;
class TExportMessages;
struct TExportWell;
class TIntegerList;
class TSampleImportExport;
class TTextExportWriter;

struct TTeis3ExportSettings {
    QString OutputFile;
    QString RelationFile;
    TExportDateRange Range;    // the end day is included whole
    bool ExcludeLocked = true; // "Ohne gesperrte Analysen"
};

struct TTeis3ExportResult {
    enum Status {
        Refused,         // the settings were refused: nothing ran
        RelationsFailed, // the workbook was rejected (the relation engine said so): no file
        Failed,          // a database error or an unwritable file: no file (ErrorText)
        Nothing,         // no sample to write: no file (ErrorText says so)
        Written,
    };
    Status State = Refused;
    QString ErrorText;
    int Samples = 0;
    int Values = 0;
};

class TTeis3Export {
public:
    static QString BelowLimitStatus() { return QStringLiteral("089999999000000000002"); }
    static QString NoOutputFileText() { return QStringLiteral("Kein Ausgabeverzeichnis angegeben"); }
    static QString NoRelationFileText() { return QStringLiteral("Keine Zuordnungsdatei angegeben"); }
    static QString WrongRangeText() { return QStringLiteral("Falscher Zeitbereich"); }
    static QString DoneText(const QString& file);

    TTeis3Export(TDM* dm, TSampleImportExport* relations, const QString& dbFormat);
    ~TTeis3Export();
    TTeis3Export(const TTeis3Export&) = delete;
    TTeis3Export& operator=(const TTeis3Export&) = delete;

    // The first problem of the settings, empty when the run may start.
    static QString CheckSettings(const TTeis3ExportSettings& settings);
    // An element text as the file holds it: "&", "<" and ">" escaped, and
    // every character that is no printable ISO-8859-1 character (line
    // breaks, tabs and characters outside it) as a character reference.
    static QString XmlText(const QString& text);
    // A value in fixed notation with the decimals worth showing and ",".
    static QString ValueText(double value);

    // Loads the workbook, builds the lines and writes the file. Never throws.
    TTeis3ExportResult Run(const TTeis3ExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                           TExportMessages* messages, IProgress& progress);
    // The lines alone (the workbook loaded); throws the database's exception.
    void BuildLines(const TTeis3ExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                    TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);

private:
    void ExportSample(const TTeis3ExportSettings& settings, const TExportWell& well, const QString& wellKey,
                      TTextExportWriter& writer, TExportMessages* messages,
                      const TEventRowWalk& walkAnalyses);
    void ExportAnalysis(const QString& wellKey, TDateTime when, TTextExportWriter& writer, TExportMessages* messages);
    void WriteResult(TTextExportWriter& writer, const QString& key, const QString& name, const QString& method,
                     const QString& status, const QString& value);

    TDM* FDM;
    TSampleImportExport* FRelations;
    QString FDBFormat;
    std::unique_ptr<TBetterADODataSet> FMeasDate;
    std::unique_ptr<TBetterADODataSet> FProben;
    std::unique_ptr<TBetterADODataSet> FAnalysen;
    int FSamples = 0;
    int FValues = 0;
};
