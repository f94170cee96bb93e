/*
 * Turns an uncaught exception or a fatal signal into a text report before the process dies. Each
 * of the two handlers formats a message, passes it to WriteCrashReport, then restores the default
 * action of the signal and dies by it. InstallCrashHandler has to run first: it fills the folder
 * and version buffers the report is built from, and until then WriteCrashReport writes nothing and
 * returns an empty path.
 */
#include "platform/crash/crashhandler.h"

#include <QDir>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

namespace {

// Fixed at installation, so the handlers need no allocation to find them.
char gFolder[1024] = {0};
char gVersion[128] = {0};
QString gFolderText;

// write() may take fewer bytes than asked, so the rest is offered again until none is left. On an
// error the text is dropped silently.
void writeAll(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void onTerminate()
{
    char message[512] = "Unbehandelte Ausnahme";
    // Null when std::terminate was called with no exception in flight; the preset message then
    // stands.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            std::snprintf(message, sizeof message, "Unbehandelte Ausnahme (%s): %s", typeid(e).name(), e.what());
        } catch (...) {
            std::snprintf(message, sizeof message, "Unbehandelte Ausnahme unbekannter Art");
        }
    }
    WriteCrashReport(message);
    // Without this reset abort() would enter onSignal, and its report, with the same second and
    // process id in the name, would replace the one just written.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void onSignal(int sig)
{
    char message[64];
    const char* name = sig == SIGSEGV ? "SIGSEGV" : sig == SIGABRT ? "SIGABRT" : sig == SIGFPE ? "SIGFPE"
        : sig == SIGILL ? "SIGILL" : sig == SIGBUS ? "SIGBUS" : "?";
    std::snprintf(message, sizeof message, "Schwerer Fehler: Signal %d (%s)", sig, name);
    WriteCrashReport(message);
    // With the default action back, raise() ends the process by the original signal instead of
    // entering this handler again.
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

QString CrashReportFolder()
{
    return gFolderText;
}

QString WriteCrashReport(const char* message)
{
    if (gFolder[0] == 0)
        return QString();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char fileStamp[32];
    std::strftime(fileStamp, sizeof fileStamp, "%Y%m%d-%H%M%S", &local);
    char path[1200];
    // A name looks like "absturz-20240131-235959-4242.txt". A second report of the same process
    // within the same second gets the same name and overwrites the first.
    std::snprintf(path, sizeof path, "%s/absturz-%s-%d.txt", gFolder, fileStamp, static_cast<int>(::getpid()));

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        writeAll(2, "Absturzbericht konnte nicht geschrieben werden: ");
        writeAll(2, message);
        writeAll(2, "\n");
        return QString();
    }
    writeAll(fd, "Zeit: ");
    writeAll(fd, stamp);
    writeAll(fd, "\nVersion: ");
    writeAll(fd, gVersion);
    writeAll(fd, "\nMeldung: ");
    writeAll(fd, message);
    writeAll(fd, "\n\nAufrufliste:\n");
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);

    writeAll(2, "Absturzbericht: ");
    writeAll(2, path);
    writeAll(2, "\n");
    return QString::fromLocal8Bit(path);
}

void InstallCrashHandler(const QString& versionText, const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dir);
    gFolderText = dir;
    std::snprintf(gFolder, sizeof gFolder, "%s", dir.toLocal8Bit().constData());
    std::snprintf(gVersion, sizeof gVersion, "%s", versionText.toLocal8Bit().constData());

    // Load the unwinder now: backtrace() may allocate on its first call.
    void* frames[1];
    ::backtrace(frames, 1);

    // Last, so that a handler finds the folder and version already in place.
    std::set_terminate(onTerminate);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        std::signal(sig, onSignal);
}
