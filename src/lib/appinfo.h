#pragma once
// The process-wide application information: names, folders and version of
// the running program, an id per run, the program's own INI file in the
// administration directory and the developer settings ("<name>Dev.ini" or
// "Dev.ini" next to the executable).

#include "platform/ini/inifile.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class TCvnAppInfo {
public:
    // Raises "Es existiert bereits eine Instanz von TCvnAppInfo" while the
    // singleton exists.
    TCvnAppInfo();
    virtual ~TCvnAppInfo();
    TCvnAppInfo(const TCvnAppInfo&) = delete;
    TCvnAppInfo& operator=(const TCvnAppInfo&) = delete;

    const QString& Name() const { return FName; }
    const QString& DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString& v) { FDisplayName = v; }
    const QString& Dir() const { return FDir; }
    QString AppAdminDir() { return ReadAppAdminDir(); }
    void SetAppAdminDir(const QString& v) { FAppAdminDir = v; }
    const QString& InternName() const { return FInternName; }
    void SetInternName(const QString& v) { FInternName = v; }
    const QString& RegKey() const { return FRegKey; }
    void SetRegKey(const QString& v) { FRegKey = v; }
    const QString& Version() const { return FVersion; }
    QString TempDir() { return ReadTempDir(); }
    QString LogDir() { return ReadLogDir(); }
    void SetLogDir(const QString& v) { FLogDir = v; }
    const QString& InstanceId() const { return FInstanceId; }
    const QString& ModuleFullName() const { return FModuleFullName; }
    const QString& ModuleName() const { return FModuleName; }
    const QString& ModuleFileName() const { return FModuleFileName; }
    const QString& ModuleDir() const { return FModuleDir; }
    TMemIniFile* DebugIni() const { return FDebugIni.get(); }
    TMemIniFile& AppIni() const { return *FAppIni; }
    bool Debug() const { return FDebug; }
    const QString& DbgSmtpHost() const { return FDbgSmtpHost; }
    const QString& DbgSmtpUser() const { return FDbgSmtpUser; }
    const QString& DbgSmtpPassword() const { return FDbgSmtpPassword; }
    const QString& DbgSmtpFromEmail() const { return FDbgSmtpFromEmail; }
    const QString& DbgSmtpFromName() const { return FDbgSmtpFromName; }
    int DbgSmtpSSL() const { return FDbgSmtpSSL; }
    const QString& DbgSmtpPort() const { return FDbgSmtpPort; }
    const QString& DbgSmtpReceiver() const { return FDbgSmtpReceiver; }
    int LogLevel() const { return FLogLevel; }
    void SetLogLevel(int v) { FLogLevel = v; }
    bool AlwaysPrintPreview() const { return FAlwaysPrintPreview; }
    QString AdminDir() const;
    QString ModuleKey() { return ReadModuleKey(); }

    QString IniValueS(const QString& Section, const QString& Key, const QString& Default) const;
    int IniValueI(const QString& Section, const QString& Key, int Default) const;
    bool IniValueB(const QString& Section, const QString& Key, bool Default) const;

    // A line for the debug output window (only while LogLevel is not 0).
    void Log(const QString& Text, bool DoShowWin = false);
    void Log(const QString& FmtText, const QVariantList& Args, bool DoShowWin = false);

    virtual QString GetDefaultAppAdminDir();
    virtual QString ReadTempDir();
    virtual QString GetDefaultLogDir();
    virtual QString ReadModuleKey();
    virtual QString GetAppKey();
    virtual QString SubDir(const QString& ASubDir, bool DoCreate = false);
    QString ReadAppAdminDir();
    QString ReadLogDir();

private:
    QString FName;
    QString FDisplayName;
    QString FDir;
    QString FAppAdminDir;
    QString FInternName;
    QString FRegKey;
    QString FVersion;
    QString FTempDir;
    QString FLogDir;
    QString FInstanceId;
    QString FModuleFullName, FModuleName, FModuleFileName, FModuleDir;
    std::unique_ptr<TMemIniFile> FAppIni;
    std::unique_ptr<TMemIniFile> FDebugIni;
    bool FDebug = false;
    QString FDbgSmtpHost, FDbgSmtpUser, FDbgSmtpPassword, FDbgSmtpFromEmail, FDbgSmtpFromName;
    int FDbgSmtpSSL = 0;
    QString FDbgSmtpPort;
    QString FDbgSmtpReceiver;
    int FLogLevel = 0;
    bool FAlwaysPrintPreview = false;
};

// The singleton, created on first use.
TCvnAppInfo& GetAppInfo();
// Frees the singleton (program end; tests that need a fresh one).
void FreeAppInfo();

// The developer settings file next to the executable: "<name>Dev.ini" when it
// exists, else "Dev.ini" when that exists, else empty. With one, or under a
// debugger, the command line is not read.
QString DeveloperSettingsFile(const QString& dir, const QString& internName);

// True when a debugger is attached (TracerPid in /proc/self/status not 0).
// Tests may fix the answer (nullopt: ask the system).
bool IsDebuggerPresent();
void SetDebuggerPresentOverride(std::optional<bool> present);

// Where debug output goes: the debug output window installs itself here;
// without it lines go to stderr.
void SetDebugOutputSink(std::function<void(const QString& line, bool showWindow)> sink);
