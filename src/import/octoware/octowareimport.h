#pragma once
// The Octoware import: one laboratory file of sample blocks into the project
// database. The dialog gathers TOctowareImportSettings and calls Run, which
// loads the relation workbook (always needed), checks that the file starts
// with a sample header, writes the import record and applies every block:
// well through the wells relation, sampling event with its sample row, the
// header's sample fields (laboratory, sample number, sampler, sampling
// reason; empty ones are cleared), the remarks as sample description, the
// organoleptic values as sample fields and the analyses with their method.
// Values the event already holds are left as they are.

#include <QList>
#include <QString>
#include <QStringList>

class IProgress;
class TDM;
class TImportMessages;
class TImportResolver;
class TImportRun;
class TSampleImportExport;
struct TOctoFile;
struct TOctoProbeInfo;

struct TOctowareImportSettings {
    QString FileName;
    QString RelationFile;
};

struct TOctowareImportResult {
    enum Status {
        NoFile,          // no import file: nothing done
        NoRelationFile,  // no relation workbook: nothing done
        Busy,            // another import runs: nothing done
        RelationsFailed, // the workbook could not be loaded: nothing written
        NotOctoware,     // the file does not start with a sample header: nothing written
        Done,            // the file was walked (Aborted: up to a database error)
    };
    Status State = NoFile;
    bool Aborted = false;
    int ImportID = 0;
    int Blocks = 0;   // sample blocks in the file
    int Samples = 0;  // new sampling events
    int Values = 0;   // analyses written
};

class TOctowareImport {
public:
    static QString Caption() { return QStringLiteral("Import Octoware-Format"); }
    static QString ImportedBy() { return QStringLiteral("Octoware-Import"); }

    static TOctowareImportResult Run(const TOctowareImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                     TImportMessages& messages, IProgress& progress);

    // The writer alone: applies the blocks of the lines, one progress step
    // per block. False when a database error stopped it (the messages then
    // say at which line).
    // The writer alone on a read file: the problems of the reader first,
    // then block after block.
    static bool Apply(const TOctoFile& file, TImportRun& run, TImportResolver& resolver,
                      TOctowareImportResult& result);
    // The same on the lines (read here; blocks is the index of the lines).
    static bool Apply(const QStringList& lines, const QList<TOctoProbeInfo>& blocks, TImportRun& run,
                      TImportResolver& resolver, TOctowareImportResult& result);

    // The sample column of an organoleptic parameter name, empty for others.
    static QString OrganolepticColumn(const QString& name);
};
