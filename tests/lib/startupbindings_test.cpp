#include "lib/startupbindings.h"
#include "platform/crash/crashhandler.h"
#include "platform/text/ansitext.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <dlfcn.h>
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
    std::set_terminate(nullptr);
}

} // namespace
