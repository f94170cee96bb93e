#pragma once
// The UIS Düsseldorf import: a folder with TUBRCHTB.txt (samplings) and
// TUBRWERT.txt (laboratory values) into the project database. The dialog
// gathers TUISImportSettings and calls Run, which loads the relation
// workbook, writes the import record and applies first every sampling line
// (well, groundwater event at the sampling depth with its sample row, the
// sample fields in one statement, the rest water level as a level row, the
// on-site measurements as analyses of the parameters chosen for them), then
// every value line (sample field or analysis of the event of that well and
// day). A value the event already has is left as it is. Problems are
// collected in the message collector; the dialog shows them.

#include "import/uisduesseldorf/uisduesseldorfreader.h"

#include <QString>
#include <array>

class IProgress;
class TDM;
class TImportMessages;
class TSampleImportExport;

struct TUISImportSettings {
    QString Folder;
    QString RelationFile;
    // The database parameter of each on-site measurement; 0: not imported.
    std::array<int, osCount> OnSiteParams{};
};

struct TUISImportResult {
    enum Status {
        NoFolder,        // no folder chosen: nothing was done
        FilesMissing,    // the folder lacks one of the two files
        NoRelationFile,  // no relation workbook
        Busy,            // another import runs
        RelationsFailed, // the workbook was rejected
        Done,            // both files were walked (Aborted: up to a database error)
    };
    Status State = NoFolder;
    bool Aborted = false;
    QString Folder; // the folder without trailing separators
    int ImportID = 0;
    int Samples = 0;
    int Analyses = 0;
    int Levels = 0;
};

class TUISDuesseldorfImport {
public:
    static QString Caption() { return QStringLiteral("Import UIS-Format Düsseldorf"); }
    static QString ImportedBy() { return QStringLiteral("UIS-Import"); }
    // The unit written with each on-site measurement.
    static QString OnSiteUnit(int kind);

    // The file of the folder whose name matches, letter case ignored; empty
    // when there is none.
    static QString FindFile(const QString& folder, const QString& name);

    static TUISImportResult Run(const TUISImportSettings& settings, TDM& dm, TSampleImportExport& relations,
                                TImportMessages& messages, IProgress& progress);
};
