#pragma once
// The NiWaDaB export: the groundwater samples and analyses of the selected
// wells in a date range as one "|"-separated file for the drinking-water
// database of Niedersachsen, "<dir>/<Landkreis>_<YYMMDD_hhnnss>.dat", the
// record structure the NiWaDaB import reads. Per exported sample: a header
// record (32 fields), a material record, one value record per exported
// analysis and a closing record "3|<count>"; all but the closing record end
// with a "|" after their last field.
//
// Wells, sample types, sampling reasons, laboratories, parameters, units
// and analysis methods are translated through the relation workbook. A
// sample that lacks an item is left out with an error, or, with
// ExportMissing, written with a hint and the operator's default where one is
// given. Only groundwater sampling events (Logger "0") count; the range
// takes the end day whole. Messages are collected once, ignoring letter
// case.
//
// Nothing is written when no sample is exported, the workbook cannot be
// loaded or a database error stops the run; a file of the same name is never
// replaced.

#include "export/common/exportdaterange.h"
#include "export/common/welleventrows.h"

#include <QString>
#include <memory>

class IProgress;
class TBetterADODataSet;
class TDM;
class TDataSet;
class TExportMessages;
class TIntegerList;
class TSampleImportExport;
class TTextExportWriter;

struct TNiWaDaBExportSettings {
    QString RelationFile;
    QString OutputDir;
    TExportDateRange Range;
    QString AuftraggeberKrz;
    QString BetreiberTVA;
    QString BetreiberStrasse;
    QString BetreiberPLZ;
    QString BetreiberOrt;
    QString BetreiberTel;
    QString BetreiberFax;
    QString BetreiberEMail;
    QString VersorgungsgebietID;
    QString Landkreis;
    // Defaults for samples whose entries are empty (used with ExportMissing).
    QString Laborschluessel;
    QString ProbenahmeVerfahren;
    QString ProbenahmeAnlass;
    bool ExcludeLocked = true;  // "Ohne gesperrte Analysen"
    bool ExportMissing = false; // "Auch Proben mit fehlenden Einträgen exportieren"
};

struct TNiWaDaBExportResult {
    enum Status {
        Refused,         // a start check failed (ErrorText): nothing ran
        RelationsFailed, // the workbook could not be loaded: no file
        NoSamples,       // no sample met the conditions: no file
        Failed,          // a database or file error (ErrorText): no file
        Written,         // FileName
    };
    Status State = Refused;
    QString ErrorText;
    QString FileName;
    int Samples = 0;
    int Values = 0;
};

class TNiWaDaBExport {
public:
    TNiWaDaBExport(TDM* dm, TSampleImportExport* relations, const QString& dbFormat);
    ~TNiWaDaBExport();
    TNiWaDaBExport(const TNiWaDaBExport&) = delete;
    TNiWaDaBExport& operator=(const TNiWaDaBExport&) = delete;

    static QString ReadingRelationText() { return QStringLiteral("Lese Zuordnungsdatei"); }
    static QString NoSamplesText();
    static QString DoneText(const QString& file);
    static QString DatabaseErrorText(const QString& message);

    // The first failing start check, empty when the export may run.
    static QString CheckSettings(const TNiWaDaBExportSettings& settings);
    // "<dir>/<Landkreis>_<YYMMDD_hhnnss>.dat" for the moment.
    static QString OutputFileName(const TNiWaDaBExportSettings& settings, TDateTime moment);

    // The sample description: the text before the first "[" is the
    // description of the sampling point, the bracketed rest the object code
    // (empty when longer than 8 characters); without "[" the whole text is
    // the description.
    static void SplitDescription(const QString& text, QString& description, QString& objectCode);
    // The well's location "street, postcode place": the place is everything
    // after the postcode.
    static void SplitAddress(const QString& location, QString& street, QString& postcode, QString& place);
    // A measured value: "." decimal separator, automatic decimals.
    static QString ValueText(double value);

    // The whole run. relationsLoaded says whether the workbook was loaded
    // before (it is then not read again) and is set when it was loaded now.
    // Never throws.
    TNiWaDaBExportResult Run(const TNiWaDaBExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                             TExportMessages* messages, IProgress& progress, bool& relationsLoaded);

private:
    void BuildLines(const TNiWaDaBExportSettings& settings, const TIntegerList& wellIDs, TDataSet* wells,
                    TTextExportWriter& writer, IProgress& progress);
    // hasSample: the event has a sample row, on which FProben stands.
    void WriteSample(const TNiWaDaBExportSettings& settings, bool hasSample, const TEventRowWalk& walkAnalyses,
                     TTextExportWriter& writer);
    bool WriteAnalysis(const TNiWaDaBExportSettings& settings, const QString& labKey, TTextExportWriter& writer);
    void Message(const QString& text);

    TDM* FDM;
    TSampleImportExport* FRelations;
    QString FDBFormat;
    TExportMessages* FMessages = nullptr;
    std::unique_ptr<TBetterADODataSet> FMeasDate;
    std::unique_ptr<TBetterADODataSet> FProben;
    std::unique_ptr<TBetterADODataSet> FAnalysen;
    std::unique_ptr<TBetterADODataSet> FWell;
    QString FWellName;    // the well's NiWaDaB key
    QString FWellNameInt; // Bezeichnung, else KennNr
    int FSamples = 0;
    int FValues = 0;
};
