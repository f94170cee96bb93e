#pragma once
// Where the program and the database product keep their files: the
// executable's folder, the administration, group and private directories from
// ADMIN.INI, and small path helpers.
//
// ADMIN.INI is looked for next to the executable, then in
// $XDG_CONFIG_HOME/Orvilex/. Paths read from it may use backslashes; they are
// turned into slashes. Each directory is resolved once per run and kept
// without a trailing separator.

#include <QString>
#include <functional>
#include <optional>

// --- the process as the program sees it (injectable for tests) -------------

// The executable's full path; tests may set another (empty: the real one).
QString ExecutablePath();
void SetExecutablePath(const QString& path);
// The environment; tests may install a lookup (nullptr: the real environment).
void SetEnvironmentLookup(std::function<std::optional<QString>(const QString&)> lookup);
// The user's documents folder; tests may set one (nullopt: the real one; an
// empty text stands for "the system names none").
void SetDocumentsFolder(std::optional<QString> folder);
QString DocumentsFolder();
// Forgets every cached directory so the next query resolves it again.
void ResetDirectoryCaches();

// --- ADMIN.INI and the directories -----------------------------------------

// The value of the key in section "Administration" of ADMIN.INI in the folder
// (for the executable's folder also the one in the configuration folder), or
// the default. The file is read anew on every call.
QString ReadAdminIni(const QString& directory, const QString& key, const QString& def);
// The ADMIN.INI that ReadAdminIni(ExeDirectory(), ...) reads, empty when none.
QString AdminIniPath();

QString ExeDirectory();
QString AdminDirectory();
QString GroupDirectory();
QString PrivateDirectory();
// The folder for this program's own files in the user's configuration folder
// ($XDG_CONFIG_HOME/Orvilex) and data folder ($XDG_DATA_HOME/Orvilex).
QString UserConfigDirectory();
QString UserDataDirectory();

// The variable's value, empty when undefined or empty.
QString ReadEnvironmentVariable(const QString& name);

// --- names and paths --------------------------------------------------------

QString GetExeBaseName();
QString FileBaseName(const QString& path);
QString FileNamePart(const QString& path);
QString DirectoryPart(const QString& path);
QString ExcludeTrailingSeparator(const QString& path);
bool IsUncPath(const QString& path);
// Joins a directory and a name the way Windows paths are joined (see the
// implementation); the separator replaces every backslash of the result.
QString CombinePath(const QString& directory, const QString& name, const QString& separator = QStringLiteral("\\"));

// Backslashes of a Windows path become slashes.
QString ConvertPathSeparators(const QString& path);
// Cuts every trailing slash or backslash, keeping a lone root "/".
QString StripTrailingSeparators(const QString& path);
// The file of that name in the folder, found without regard to case; when no
// such file exists, directory + "/" + name.
QString FindFileIgnoringCase(const QString& directory, const QString& name);
