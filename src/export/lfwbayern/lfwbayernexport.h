#pragma once
// The LfW Bayern export: the samples and analyses of the selected wells in a
// date range as the tab-separated exchange file of the Bavarian water
// agency ("/DATENAUSTAUSCH/V2.0/ASCII"; ".mng" groundwater network, ".wva"
// water supply plants), the layout the LfW Bayern import reads.
//
// The file: 20 header lines (line 6 names the day of the earliest exported
// sample), one block per exported sample and two closing lines. A block is a
// P line (sample number, medium code, day "dd.mm.yyyy", time "nn:hh" with the
// minutes first, "A", the agency well key, the well's KennNr, two empty
// fields), W lines ("W", agency parameter key, "X", qualifier, value) for the
// filled sample fields and the analyses, a line "B" and an empty line.
//
// Wells, parameters, units, organoleptic terms and the special value are
// translated through the relation workbook, which the run loads. Only
// groundwater sampling events (Logger "0") count; the range takes the end day
// whole. A sample is exported when its laboratory is the one named, or, with
// SamplesWithoutLab, when it names none; a locked sample is left out first
// while ExcludeLocked is set. Locked analyses are never exported.
//
// Nothing is written when no sample is exported, when the workbook cannot be
// loaded or when a database error stops the run; an existing file is then
// left as it was.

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
class TIntegerList;
class TSampleImportExport;
class TTextExportWriter;

struct TLfwBayernExportSettings {
    QString OutputFile;
    QString RelationFile;
    TExportDateRange Range;
    bool ExcludeLocked = true;     // "Ohne gesperrte Analysen": locked samples
    int Monitoring = -1;           // 0 Eigenüberwachung, 1 behördlich, -1 none chosen
    QString Anlass;                // "Anlass der Untersuchung (Schlüssel)"
    QString Betreiber;
    QString Absender;
    QString LabID;
    QString LabName;
    QString Empfaenger;
    QString Betreff;
    QString Objektart;
    QString ObjektBez;
    bool SamplesWithoutLab = false; // "Auch Proben ohne Laborangabe exportieren"
    int Medium = 0;                 // index of the medium list
};

struct TLfwBayernExportResult {
    enum Status {
        Refused,         // a start check failed (ErrorText): nothing ran
        RelationsFailed, // the workbook could not be loaded: no file
        NoSamples,       // no sample met the conditions: no file
        Failed,          // a database or file error (ErrorText): no file
        Written,
    };
    Status State = Refused;
    QString ErrorText;
    int Samples = 0;
    int Values = 0; // W lines of analyses and sample fields
};

class TLfwBayernExport {
public:
    TLfwBayernExport(TDM* dm, TSampleImportExport* relations, const QString& dbFormat);
    ~TLfwBayernExport();
    TLfwBayernExport(const TLfwBayernExport&) = delete;
    TLfwBayernExport& operator=(const TLfwBayernExport&) = delete;

    // The media of the list in their order and their codes.
    static QStringList MediumNames();
    static QString MediumCode(int index);

    // The first failing start check, empty when the export may run.
    static QString CheckSettings(const TLfwBayernExportSettings& settings);
    static QString NoSamplesText();
    static QString DatabaseErrorText(const QString& file, const QString& message);

    // "nn:hh": minutes, a colon, hours.
    static QString SamplingTimeText(TDateTime value);
    // A number with automatic decimals and "," as decimal separator.
    static QString ValueText(double value);

    // The whole run: checks, loads the workbook, builds the lines and writes
    // the file. Never throws.
    TLfwBayernExportResult Run(const TLfwBayernExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                               TExportMessages* messages, IProgress& progress);

private:
    void BuildLines(const TLfwBayernExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                    TTextExportWriter& writer, TExportMessages* messages, IProgress& progress);
    // hasSample: the event has a sample row, on which FProben stands.
    bool IsCandidate(const TLfwBayernExportSettings& settings, bool hasSample) const;
    void WriteSample(const QString& wellKey, const QString& kennNr, bool hasSample, const TEventRowWalk& walkAnalyses,
                     TTextExportWriter& writer, TExportMessages* messages);
    void WriteSampleFields(TTextExportWriter& writer, TExportMessages* messages);
    // The well the messages name is the writer's.
    void WriteAnalysis(TDateTime when, TTextExportWriter& writer, TExportMessages* messages);

    TDM* FDM;
    TSampleImportExport* FRelations;
    QString FDBFormat;
    std::unique_ptr<TBetterADODataSet> FMeasDate;
    std::unique_ptr<TBetterADODataSet> FProben;
    std::unique_ptr<TBetterADODataSet> FAnalysen;
    QString FMedium;
    TDateTime FMinDate = 0;
    int FSamples = 0;
    int FValues = 0;
};
