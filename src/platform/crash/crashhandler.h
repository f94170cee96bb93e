#pragma once
// Crash reports: an uncaught exception (std::terminate) or a fatal signal
// writes a report (time, version, message, backtrace) into the user's local
// application-data folder and prints its path on stderr.

#include <QString>

// Installs the handlers; the folder is fixed now (empty: the local
// application-data folder), the version text goes into every report.
void InstallCrashHandler(const QString& versionText, const QString& folder = QString());
// The folder reports are written to (empty before installation).
QString CrashReportFolder();
// Writes a report now (used by the handlers; tests call it directly) and
// returns its path, empty when it could not be written.
QString WriteCrashReport(const char* message);
