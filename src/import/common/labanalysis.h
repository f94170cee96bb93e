#pragma once
// The last step of the lab formats that name their parameters by the
// project's short names: the unit of the parameter through the relation
// file, unit and parameter checked against the project's catalogs, and the
// value written unless the sampling already holds the parameter.

#include <QString>

class TDM;
class TImportMessages;
class TSampleImportExport;

struct TLabAnalysis {
    int EventID = 0;
    QString Name;        // the parameter's short name in the project
    double Value = 0;
    QString Extra;       // the special-value text written with the value
    int LineNumber = 0;  // the file line, for the message of a failed write
};

// systemTag names the lab system in the messages ("ADIS", "UIS").
// True when the value was written; the messages tell every other outcome
// except a value the sampling already had, which stays.
bool WriteLabAnalysis(TDM& dm, TSampleImportExport& relations, TImportMessages& messages,
                      const QString& systemTag, const TLabAnalysis& analysis);
