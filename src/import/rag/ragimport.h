#pragma once
// The RAG import: semicolon-separated laboratory files, one value per line,
// the lines of a sample joined by their sample number. Parameters are found
// by the external keys of the parameter catalog (KeyNr, KeyNr2); wells by a
// well-number kind or through a relation workbook. A fixed table of
// parameter IDs fills sample fields, a water level, the event's depth and
// depth range or a memo instead of analyses; RAG_ParameterIgnorieren.txt in
// the administration directory lists IDs to skip; the parameters the catalog
// lacks are reported in Fehlende_Parameter.txt. Each file gets an import
// record of its own, deleted again when nothing of the file was imported.

#include "platform/rtl/sysutils.h"

#include <QString>
#include <QStringList>

class IProgress;
class TDM;
class TImportMessages;
class TSampleImportExport;

struct TRAGImportSettings {
    QStringList Files;
    int WellKind = 0;        // 0 KennNr, 1 KennNr2, 2 Bezeichnung, 3 relation workbook
    QString RelationFile;    // with kind 3
    int ReasonID = 0;        // sampling reason written into every sample; 0: none
    bool Overwrite = false;  // existing values and sample fields are overwritten
    QStringList IgnoredIDs;  // padded parameter IDs to skip
};

struct TRAGImportResult {
    enum Status { NoFiles, NoRelationFile, Busy, RelationsFailed, Done };
    Status State = NoFiles;
    int Samples = 0;
    int SamplesIgnored = 0;
    int Analyses = 0;
    int AnalysesIgnored = 0;
    bool Aborted = false;        // a database error stopped the run (named in the messages)
    bool NoRecords = false;      // no file yielded a record: their errors alone, no summary
    QStringList MissingParams; // report lines of parameters missing from the catalog
};

class TRAGImport {
public:
    static QString Caption() { return QStringLiteral("Datenimport im RAG-Format"); }
    static QString ImportedBy() { return QStringLiteral("RAG-Import"); }

    // The parameter ID of a file padded with leading "0" to three characters.
    static QString PadID(const QString& id);
    // The skip list: of each line the text before the first ";", padded.
    static QStringList ReadIgnoredIDs(const QString& fileName);
    static QString IgnoreFileName();  // in the administration directory
    static QString ReportFileName();  // next to the executable, else the administration directory

    static TRAGImportResult Run(const TRAGImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                TImportMessages& messages, IProgress& progress);
    // The summary shown after a run.
    static QString Summary(const TRAGImportResult& result, bool withMessages);
};
