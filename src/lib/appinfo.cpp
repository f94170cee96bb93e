/*
 * Gathers who and where the running program is, once, and hands it out through a single object.
 * The constructor derives the names and folders from the executable's path, registers the object
 * in gInstance and then reads the INI files, so debug mode and log level are settled when it
 * returns. The writable folders are worked out on first request instead, cached in their fields
 * and created on disk as they are read. GetAppInfo builds the object when none exists, and
 * FreeAppInfo deletes it only in that case; an object constructed elsewhere stays with its owner.
 */
#include "lib/appinfo.h"

#include "lib/directories.h"
#include "platform/rtl/sysutils.h"
#include "lib/versioninfo.h"
#include "lib/commandline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <cstdio>

namespace {

TCvnAppInfo* gInstance = nullptr;
bool gOwnedByAccessor = false;
// Empty means the system is asked; a held false is an answer of its own.
std::optional<bool> gDebuggerOverride;
std::function<void(const QString&, bool)> gDebugSink;

QString slashPath(const QString& dir, const QString& name)
{
    return CombinePath(dir, name, QStringLiteral("/"));
}

// Runs on each read of a folder, not only the first, so a folder deleted meanwhile comes back. A
// failed mkpath is not reported: the caller gets the path all the same and notices when it writes.
QString createdDir(const QString& dir)
{
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

} // namespace

bool IsDebuggerPresent()
{
    if (gDebuggerOverride)
        return *gDebuggerOverride;
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

QString DeveloperSettingsFile(const QString& dir, const QString& internName)
{
    for (const QString& name : {internName + QStringLiteral("Dev.ini"), QStringLiteral("Dev.ini")}) {
        const QString path = FindFileIgnoringCase(dir, name);
        // FindFileIgnoringCase returns a path even when nothing matches, so the file test decides
        // whether the next name is tried. It also passes over a folder of that name.
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

void SetDebuggerPresentOverride(std::optional<bool> present)
{
    gDebuggerOverride = present;
}

void SetDebugOutputSink(std::function<void(const QString&, bool)> sink)
{
    gDebugSink = std::move(sink);
}

TCvnAppInfo::TCvnAppInfo()
{
    if (gInstance)
        throw Exception(QStringLiteral("Es existiert bereits eine Instanz von TCvnAppInfo"));

    const QString exe = ExecutablePath();
    FName = FileBaseName(exe);
    FDisplayName = FName;
    FDir = ExeDirectory();
    FInternName = FName;
    FVersion = GetAppVersionText();
    FRegKey = FName;
    FModuleFullName = exe;
    FModuleName = FileBaseName(exe);
    FModuleFileName = FileNamePart(exe);
    FModuleDir = DirectoryPart(exe);
    FInstanceId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();

    gInstance = this;

    FAppIni = std::make_unique<TMemIniFile>(AdminDir() + u'/' + FName + QStringLiteral(".ini"));

    // Uses the intern name as it is at this moment, the executable's base name; a later
    // SetInternName does not make the developer settings load again.
    const QString devFile = DeveloperSettingsFile(FDir, FInternName);
    if (!devFile.isEmpty()) {
        FDebugIni = std::make_unique<TMemIniFile>(devFile);
        const QString mode = QStringLiteral("Mode");
        const QString smtp = QStringLiteral("SMPT");
        // Debug and AlwaysPrintPreview default to true, so an empty developer settings file is
        // enough to switch both on.
        FDebug = FDebugIni->ReadBool(mode, QStringLiteral("Debug"), true);
        FAlwaysPrintPreview = FDebugIni->ReadBool(mode, QStringLiteral("AlwaysPrintPreview"), true);
        FDbgSmtpHost = FDebugIni->ReadString(smtp, QStringLiteral("Host"), QString());
        FDbgSmtpUser = FDebugIni->ReadString(smtp, QStringLiteral("User"), QString());
        FDbgSmtpPassword = FDebugIni->ReadString(smtp, QStringLiteral("Password"), QString());
        FDbgSmtpFromEmail = FDebugIni->ReadString(smtp, QStringLiteral("FromEmail"), QString());
        FDbgSmtpFromName = FDebugIni->ReadString(smtp, QStringLiteral("FromName"), QString());
        FDbgSmtpSSL = FDebugIni->ReadInteger(smtp, QStringLiteral("SSL"), 0);
        FDbgSmtpPort = FDebugIni->ReadString(smtp, QStringLiteral("Port"), QString());
    } else {
        FDebug = IsDebuggerPresent() || HasSwitch(QStringLiteral("DEBUG")) || HasSwitch(QStringLiteral("IDE"));
        FAlwaysPrintPreview = FDebug;
    }
    // Only the starting value: SetLogLevel can change it later without touching FDebug.
    FLogLevel = FDebug ? 1 : 0;
}

TCvnAppInfo::~TCvnAppInfo()
{
    if (gInstance == this)
        gInstance = nullptr;
}

QString TCvnAppInfo::AdminDir() const
{
    return AdminDirectory();
}

QString TCvnAppInfo::IniValueS(const QString& Section, const QString& Key, const QString& Default) const
{
    return FAppIni->ReadString(Section, Key, Default);
}

int TCvnAppInfo::IniValueI(const QString& Section, const QString& Key, int Default) const
{
    return FAppIni->ReadInteger(Section, Key, Default);
}

bool TCvnAppInfo::IniValueB(const QString& Section, const QString& Key, bool Default) const
{
    return FAppIni->ReadBool(Section, Key, Default);
}

void TCvnAppInfo::Log(const QString& Text, bool DoShowWin)
{
    if (FLogLevel == 0)
        return;
    if (gDebugSink)
        gDebugSink(Text, DoShowWin);
    else
        std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());
}

void TCvnAppInfo::Log(const QString& FmtText, const QVariantList& Args, bool DoShowWin)
{
    // Tested here as well as in the other overload, so that no text is formatted while logging is
    // off.
    if (FLogLevel == 0)
        return;
    Log(Format(FmtText, Args), DoShowWin);
}

QString TCvnAppInfo::GetDefaultAppAdminDir()
{
    return slashPath(AdminDir(), FInternName);
}

QString TCvnAppInfo::ReadAppAdminDir()
{
    // SetInternName affects the default only before the first read, as the result is cached.
    // Setting an empty folder makes the next read work out the default again.
    if (FAppAdminDir.isEmpty())
        FAppAdminDir = GetDefaultAppAdminDir();
    return createdDir(FAppAdminDir);
}

QString TCvnAppInfo::ReadTempDir()
{
    if (FTempDir.isEmpty()) {
        const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        FTempDir = local + u'/' + FName + QStringLiteral("/Temp");
    }
    return createdDir(FTempDir);
}

QString TCvnAppInfo::GetDefaultLogDir()
{
    // The INI value names a folder below the administration directory: "Other" gives
    // "<AdminDir>/Other/Log". A leading separator is dropped when joining, but a value with a
    // drive letter replaces the administration directory. Without a value the log goes below the
    // program's own folder, which ReadAppAdminDir creates on the way.
    const QString v = FAppIni->ReadString(QStringLiteral("Logged-Program"), QStringLiteral("AppAdminDir"), QString());
    const QString base = v.isEmpty() ? ReadAppAdminDir() : slashPath(AdminDir(), ConvertPathSeparators(v));
    return slashPath(base, QStringLiteral("Log"));
}

QString TCvnAppInfo::ReadLogDir()
{
    if (FLogDir.isEmpty())
        FLogDir = GetDefaultLogDir();
    return createdDir(FLogDir);
}

QString TCvnAppInfo::ReadModuleKey()
{
    return FInternName;
}

QString TCvnAppInfo::GetAppKey()
{
    return FInternName;
}

QString TCvnAppInfo::SubDir(const QString& ASubDir, bool)
{
    return slashPath(FDir, ConvertPathSeparators(ASubDir));
}

TCvnAppInfo& GetAppInfo()
{
    if (!gInstance) {
        new TCvnAppInfo(); // registers itself as the singleton
        gOwnedByAccessor = true;
    }
    return *gInstance;
}

void FreeAppInfo()
{
    // The destructor clears gInstance itself; the assignment below matters for an object this unit
    // does not own, which is forgotten but not deleted.
    if (gInstance && gOwnedByAccessor) {
        delete gInstance;
        gOwnedByAccessor = false;
    }
    gInstance = nullptr;
}
