/*
 * Finds the program's folders and supplies the path helpers for it. The directories build on one
 * another: the executable's folder leads to ADMIN.INI, which may name the administration, group
 * and private directories, and a missing entry falls back from private towards group and from
 * group to administration. Results are cached in globals where an empty string means not yet
 * worked out, so a changed ADMIN.INI shows only after ResetDirectoryCaches. The setters for
 * executable path, environment and documents folder call that reset themselves. Paths come from
 * mixed sources, so both slashes are accepted and file names are matched without regard to letter
 * case.
 */
#include "lib/directories.h"

#include "platform/ini/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString gExecutablePath;
std::function<std::optional<QString>(const QString&)> gEnvironmentLookup;
std::optional<QString> gDocumentsFolder;

QString gExeDir;
QString gAdminDir;
QString gGroupDir;
QString gPrivateDir;

const QString kPrivatePlaceholder = QStringLiteral("<PRIVATE>");

// The colon counts too, so that "C:name" splits into "C" and "name".
bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\' || c == u':';
}

// Blanks and control characters at both ends cut, as the platform's Trim does.
QString trimControl(const QString& s)
{
    int b = 0;
    int e = s.size();
    while (b < e && s.at(b).unicode() <= ' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

QString stripBackslashes(const QString& s)
{
    int b = 0;
    int e = s.size();
    while (b < e && s.at(b) == u'\\')
        ++b;
    while (e > b && s.at(e - 1) == u'\\')
        --e;
    return s.mid(b, e - b);
}

void createDirectory(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkpath(path); // a failure leaves the path as it is; callers see it when they write
}

bool catalogIn(const QString& dir)
{
    for (const char* name : {"Projects.sqlite", "Projects.mdb"})
        if (QFileInfo(FindFileIgnoringCase(dir, QString::fromLatin1(name))).isFile())
            return true;
    return false;
}

// The value of a group or private directory key after the placeholder and the
// environment forms; `fallback` gives the directory used when the value names
// nothing usable.
QString resolveUserDir(const QString& key, const std::function<QString()>& emptyDefault,
                       const std::function<QString()>& fallback)
{
    // The key is looked up through the executable's folder, which lets ReadAdminIni go on to the
    // user's configuration folder.
    QString v = ReadAdminIni(ExeDirectory(), key, QString());
    if (v.isEmpty()) {
        v = emptyDefault();
    } else if (v.contains(kPrivatePlaceholder, Qt::CaseInsensitive)) {
        const QString docs = StripTrailingSeparators(DocumentsFolder());
        if (docs.isEmpty()) {
            // Without a documents folder the placeholder would leave a path
            // below the root: use the directory the value would default to.
            v = fallback();
        } else {
            // Text on both sides of the first placeholder is kept: "<PRIVATE>\Data" with documents
            // in "/home/u/Documents" becomes "/home/u/Documents/Data". This is the one form whose
            // directory is created here.
            const int at = v.indexOf(kPrivatePlaceholder, 0, Qt::CaseInsensitive);
            v = ConvertPathSeparators(v.left(at) + docs + v.mid(at + kPrivatePlaceholder.size()));
            v = StripTrailingSeparators(v);
            createDirectory(v);
        }
    } else if (v.size() >= 1 && v.startsWith(u'%') && v.endsWith(u'%')) {
        // Only a value that is a variable name as a whole gets here; "%HOME%/Data" does not end
        // with a percent sign and is taken literally. A lone "%" leaves an empty name, which reads
        // as empty and leads to the fallback.
        const QString value = ReadEnvironmentVariable(QString(v).remove(u'%'));
        v = value.isEmpty() ? fallback() : value;
    }
    return StripTrailingSeparators(ConvertPathSeparators(v));
}

} // namespace

// ---------------------------------------------------------------------------

QString ExecutablePath()
{
    // A path that was set wins over the application object, and the link in /proc serves calls
    // made before that object exists.
    if (!gExecutablePath.isEmpty())
        return gExecutablePath;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

void SetExecutablePath(const QString& path)
{
    gExecutablePath = path;
    ResetDirectoryCaches();
}

void SetEnvironmentLookup(std::function<std::optional<QString>(const QString&)> lookup)
{
    gEnvironmentLookup = std::move(lookup);
    ResetDirectoryCaches();
}

void SetDocumentsFolder(std::optional<QString> folder)
{
    gDocumentsFolder = std::move(folder);
    ResetDirectoryCaches();
}

QString DocumentsFolder()
{
    // A folder set to an empty string is returned as such and stands for a system without a
    // documents folder; only nullopt asks the system.
    if (gDocumentsFolder)
        return *gDocumentsFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void ResetDirectoryCaches()
{
    // The four are cleared together because each later one may have been derived from an earlier
    // one.
    gExeDir.clear();
    gAdminDir.clear();
    gGroupDir.clear();
    gPrivateDir.clear();
}

QString ReadEnvironmentVariable(const QString& name)
{
    if (name.isEmpty())
        return QString();
    if (gEnvironmentLookup) {
        // While a lookup is installed the real environment is not consulted, even for a name the
        // lookup does not know.
        const std::optional<QString> v = gEnvironmentLookup(name);
        return v ? *v : QString();
    }
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString UserConfigDirectory()
{
    QString base = ReadEnvironmentVariable(QStringLiteral("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = ReadEnvironmentVariable(QStringLiteral("HOME")) + QStringLiteral("/.config");
    return StripTrailingSeparators(base) + QStringLiteral("/Orvilex");
}

QString UserDataDirectory()
{
    QString base = ReadEnvironmentVariable(QStringLiteral("XDG_DATA_HOME"));
    if (base.isEmpty())
        base = ReadEnvironmentVariable(QStringLiteral("HOME")) + QStringLiteral("/.local/share");
    return StripTrailingSeparators(base) + QStringLiteral("/Orvilex");
}

// ---------------------------------------------------------------------------

QString AdminIniPath()
{
    // The file next to the executable takes precedence over the one in the user's configuration
    // folder; the two are not merged.
    for (const QString& dir : {ExeDirectory(), UserConfigDirectory()}) {
        const QString p = FindFileIgnoringCase(dir, QStringLiteral("ADMIN.INI"));
        if (QFileInfo(p).isFile())
            return p;
    }
    return QString();
}

QString ReadAdminIni(const QString& directory, const QString& key, const QString& def)
{
    const QString dir = StripTrailingSeparators(ConvertPathSeparators(directory));
    QString path = FindFileIgnoringCase(dir, QStringLiteral("ADMIN.INI"));
    // Only the executable's own folder has the second place to look; for another directory a
    // missing file means the default. Both sides are compared without trailing separators, as a
    // difference there would make the test fail.
    if (!QFileInfo(path).isFile() && dir == ExeDirectory())
        path = AdminIniPath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return def;
    return TMemIniFile(path).ReadString(QStringLiteral("Administration"), key, def);
}

QString ExeDirectory()
{
    if (gExeDir.isEmpty())
        gExeDir = StripTrailingSeparators(QFileInfo(ExecutablePath()).absolutePath());
    return gExeDir;
}

QString AdminDirectory()
{
    if (gAdminDir.isEmpty()) {
        const QString exeDir = ExeDirectory();
        // A configured directory is taken over without being created or checked; only the default
        // in the user's data folder is created below.
        QString v = ReadAdminIni(exeDir, QStringLiteral("AdminDir"), QString());
        if (v.isEmpty()) {
            // The executable's folder when a catalog lies there (a portable
            // set-up), else the user's data folder.
            if (catalogIn(exeDir)) {
                v = exeDir;
            } else {
                v = UserDataDirectory();
                createDirectory(v);
            }
        }
        gAdminDir = StripTrailingSeparators(ConvertPathSeparators(v));
    }
    return gAdminDir;
}

QString GroupDirectory()
{
    // Both defaults are the administration directory, so an absent entry and an unusable one end
    // at the same place.
    if (gGroupDir.isEmpty())
        gGroupDir = resolveUserDir(QStringLiteral("GroupDir"), &AdminDirectory, &AdminDirectory);
    return gGroupDir;
}

QString PrivateDirectory()
{
    if (gPrivateDir.isEmpty()) {
        // Here the two defaults differ: without an entry the documents folder is used, while an
        // unset variable or a placeholder without a documents folder leads to the group directory.
        gPrivateDir = resolveUserDir(
            QStringLiteral("PrivateDir"),
            [] {
                const QString docs = StripTrailingSeparators(DocumentsFolder());
                return docs.isEmpty() ? GroupDirectory() : docs;
            },
            &GroupDirectory);
    }
    return gPrivateDir;
}

// ---------------------------------------------------------------------------

QString GetExeBaseName()
{
    return FileBaseName(ExecutablePath());
}

QString FileNamePart(const QString& path)
{
    for (int i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i)))
            return path.mid(i + 1);
    return path;
}

QString FileBaseName(const QString& path)
{
    const QString name = FileNamePart(path);
    const int dot = name.lastIndexOf(u'.');
    // Cuts at the last dot only: "a.tar.gz" gives "a.tar", and a name without a dot stays whole.
    return dot >= 0 ? name.left(dot) : name;
}

QString ExcludeTrailingSeparator(const QString& path)
{
    // Takes off one separator at most and does not spare the root: "/" becomes empty.
    // StripTrailingSeparators removes them all but keeps a last single character.
    if (!path.isEmpty() && (path.endsWith(u'/') || path.endsWith(u'\\')))
        return path.left(path.size() - 1);
    return path;
}

QString DirectoryPart(const QString& path)
{
    // The separator itself is cut off too, so "/prog" gives an empty string and "/opt/prog" gives
    // "/opt". A path without a separator comes back unchanged.
    for (int i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i)))
            return path.left(i);
    return ExcludeTrailingSeparator(path);
}

bool IsUncPath(const QString& path)
{
    return path.size() >= 3 && path.at(0) == u'\\' && path.at(1) == u'\\' && path.at(2) != u'\\';
}

QString CombinePath(const QString& directory, const QString& name, const QString& separator)
{
    // A name with a drive letter or in UNC form is already complete: the directory is ignored and
    // the name keeps its own separators.
    if ((name.size() >= 2 && name.at(1) == u':') || IsUncPath(name))
        return name;

    // The joining is done with backslashes throughout, and the wanted separator replaces them at
    // the end. For "/opt/app/" and "/log/" with "/" the parts become "\opt\app" and "log", and the
    // result is "/opt/app/log".
    QString dir = trimControl(directory).replace(u'/', u'\\');
    // Both facts must be noted before stripping, which removes the leading backslashes along with
    // the trailing ones. One is put back for a rooted path and a second for a UNC path.
    const bool dirLeading = dir.startsWith(u'\\');
    const bool dirUnc = IsUncPath(dir);
    dir = stripBackslashes(dir);
    if (dirLeading)
        dir.prepend(u'\\');
    if (dirUnc)
        dir.prepend(u'\\');

    QString n = trimControl(name).replace(u'/', u'\\');
    const bool nameLeading = n.startsWith(u'\\');
    n = stripBackslashes(n);

    QString result;
    // Without a directory the name keeps one leading separator, so a rooted name stays rooted;
    // behind a directory it is dropped.
    if (dir.isEmpty())
        result = nameLeading ? QStringLiteral("\\") + n : n;
    else if (n.isEmpty())
        result = dir;
    else if (dir == QStringLiteral("\\") || dir == QStringLiteral("\\\\"))
        result = dir + n;
    else
        result = dir + u'\\' + n;

    if (separator != QStringLiteral("\\"))
        result.replace(QStringLiteral("\\"), separator);
    return result;
}

QString ConvertPathSeparators(const QString& path)
{
    return QString(path).replace(u'\\', u'/');
}

QString StripTrailingSeparators(const QString& path)
{
    QString p = path;
    // Stops at one character so that the root "/" survives.
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\')))
        p.chop(1);
    return p;
}

// Walks the name part by part and replaces each one by the spelling found on disk: "admin.ini" in
// "/opt/app" gives "/opt/app/ADMIN.INI" when that is the file there. A path is returned even when
// nothing matches, so callers must test whether it exists.
QString FindFileIgnoringCase(const QString& directory, const QString& name)
{
    QString current = StripTrailingSeparators(ConvertPathSeparators(directory));
    const QStringList parts = ConvertPathSeparators(name).split(u'/', Qt::SkipEmptyParts);
    bool found = true;
    for (const QString& part : parts) {
        const QString direct = current + u'/' + part;
        // An exact spelling wins over one that differs in case. After a part was missing, the rest
        // is appended as given without reading directories, since nothing can lie below it.
        if (!found || QFileInfo::exists(direct)) {
            current = direct;
            continue;
        }
        // An empty current path stands for the root, because the parts are joined with a leading
        // slash.
        const QStringList entries = QDir(current.isEmpty() ? QStringLiteral("/") : current)
                                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        }
        if (match.isEmpty()) {
            found = false;
            current = direct;
        } else {
            current += u'/' + match;
        }
    }
    return current;
}
