/*
 * Checks the run-time binding of the PROJ library, the ellipsoid table and the crash report
 * against fixed expectations. The binding tests call LoadProjLibrary and then look at the globals
 * ProjEntryPoints and ProjDiagnostic, where it leaves its outcome. The report tests install the
 * handler with a version and a folder before anything is written, then read the text file back
 * from that folder.
 */
#include "lib/startupbindings.h"
#include "platform/crash/crashhandler.h"
#include "platform/text/ansitext.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <dlfcn.h>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

TEST(ProjBinding, MissingLibraryIsNoFailure)
{
    QTemporaryDir tmp;
    EXPECT_TRUE(LoadProjLibrary(tmp.path() + "/libproj.so"));
    EXPECT_EQ(ProjEntryPoints.pj_init, nullptr);
}

TEST(ProjBinding, LibraryWithoutTheEntryPointsLeavesAllEmpty)
{
    // Any shared library without the pj_ functions stands in for an unusable one.
    Dl_info info{};
    // The address of dlopen leads to the file of the library that holds it, so a loadable library
    // is at hand without a fixed path.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);
    EXPECT_FALSE(LoadProjLibrary(QString::fromLocal8Bit(info.dli_fname)));
    EXPECT_EQ(ProjEntryPoints.pj_transform, nullptr);
    EXPECT_TRUE(ProjDiagnostic.contains("MISSING FUNCTION pj_init"));
    EXPECT_TRUE(ProjDiagnostic.contains("MISSING FUNCTION pj_is_latlong"));
}

TEST(Ellipsoids, TableAsKept)
{
    EXPECT_EQ(Ellipsoids[0].ID, -1);
    EXPECT_STREQ(Ellipsoids[4].Name, "Bessel 1841 (Nambia) ");
    EXPECT_EQ(Ellipsoids[23].EquatorialRadius, 6378137);
}

TEST(CrashReport, WritesTimeVersionMessageAndBacktrace)
{
    QTemporaryDir tmp;
    InstallCrashHandler("9.8.7.6", tmp.path());
    const QString path = WriteCrashReport("Testmeldung");
    ASSERT_TRUE(QFileInfo(path).isFile());
    const QString text = ansitext::readText(path);
    EXPECT_TRUE(text.contains("Version: 9.8.7.6"));
    EXPECT_TRUE(text.contains("Meldung: Testmeldung"));
    EXPECT_TRUE(text.contains("Aufrufliste:"));
    // Null puts the default terminate handler back, since the handler was installed in the test
    // process itself here, not in a child.
    std::set_terminate(nullptr);
}

// A fatal end of the program leaves a report behind: an exception nobody
// catches (std::terminate) and a fatal signal, each in a child process.
TEST(CrashReportDeathTest, FatalEndsWriteAReport)
{
    struct Case {
        const char* name;
        void (*crash)();
        const char* message;
    };
    const Case cases[] = {
        {"uncaught exception",
         [] {
             try {
                 throw std::runtime_error("Zuordnung kaputt");
             } catch (...) {
                 // Terminating inside the catch block keeps the exception current, so its message
                 // can still be read. An exception that left the EXPECT_DEATH statement would be
                 // reported by googletest as a failed death test instead.
                 std::terminate();
             }
         },
         "Zuordnung kaputt"},
        {"segmentation fault", [] { std::raise(SIGSEGV); }, "Signal 11 (SIGSEGV)"},
        {"abort", [] { std::abort(); }, "Signal 6 (SIGABRT)"},
    };
    for (const Case& c : cases) {
        QTemporaryDir tmp;
        EXPECT_DEATH(
            {
                InstallCrashHandler("9.8.7.6", tmp.path());
                c.crash();
            },
            "Absturzbericht: ")
            << c.name;
        // The parent made this folder, so the child's file outlives the child; a new folder per
        // case makes exactly one report the right count.
        const QStringList reports = QDir(tmp.path()).entryList({"absturz-*.txt"}, QDir::Files);
        ASSERT_EQ(reports.size(), 1) << c.name;
        const QString text = ansitext::readText(tmp.path() + "/" + reports.first());
        EXPECT_TRUE(text.contains("Version: 9.8.7.6")) << c.name;
        EXPECT_TRUE(text.contains(c.message)) << c.name << ": " << text.toStdString();
    }
}

} // namespace
