/*
 * Checks how the program finds its admin, group and private folders, and how it reads paths,
 * command-line switches, its version and the settings that describe the running application. The
 * code under test works on process-wide state: the executable path, environment lookup, documents
 * folder, switches, debugger flag, cached folders and one application-info object. The fixtures
 * therefore put fakes in place before the first query and take them away afterwards.
 * DirectoriesTest supplies the fake installation. Fixtures derived from it that add their own
 * state run its SetUp first and its TearDown last.
 */
#include "lib/appinfo.h"
#include "lib/commandline.h"
#include "lib/directories.h"
#include "lib/msgdlg.h"
#include "platform/rtl/sysutils.h"
#include "lib/versioninfo.h"
#include "platform/text/ansitext.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fake installation: the executable in <tmp>/bin, documents in <tmp>/docs,
// the configuration and data folders below <tmp>, a private environment.
class DirectoriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        QDir().mkpath(root + "/bin");
        SetExecutablePath(root + "/bin/Orvilex");
        env = {{"XDG_CONFIG_HOME", root + "/config"}, {"XDG_DATA_HOME", root + "/data"}, {"HOME", root}};
        // The lambda reads env at call time, so a variable that a test inserts later is still
        // seen. It holds this, so it must not outlive the fixture; TearDown removes it. A name
        // missing from env counts as unset, whatever the real environment holds.
        SetEnvironmentLookup([this](const QString& name) -> std::optional<QString> {
            if (env.contains(name))
                return env.value(name);
            return std::nullopt;
        });
        // The folder is named here but not created; PlaceholderDirectoryIsCreated relies on that.
        SetDocumentsFolder(root + "/docs");
    }
    void TearDown() override
    {
        SetExecutablePath(QString());
        SetEnvironmentLookup(nullptr);
        SetDocumentsFolder(std::nullopt);
        // SetUp does not clear the caches, so without this call the next test could be given
        // folders below a temporary root that is already deleted.
        ResetDirectoryCaches();
    }
    // Puts the section line in front, so callers pass bare "Key=value" lines. The folder is
    // created with its parents, which the config folder needs because SetUp makes just bin.
    void writeAdminIni(const QString& dir, const QString& name, const QStringList& lines)
    {
        QDir().mkpath(dir);
        ansitext::writeLines(dir + "/" + name, QStringList{"[Administration]"} + lines);
    }

    QTemporaryDir tmp;
    QString root;
    QMap<QString, QString> env;
};

// One installation and the three folders it must give. The table is built before any temporary
// root exists, hence the "$R" marks that the test replaces at run time.
struct DirCase {
    const char* name;
    QStringList iniLines;              // empty: no ADMIN.INI
    QMap<QString, QString> variables;  // added to the environment
    bool withDocuments;
    bool catalogBesideExe;
    // Expected, with "$R" for the temporary root.
    const char* admin;
    const char* group;
    const char* priv;
};

class DirectoryResolution : public DirectoriesTest, public ::testing::WithParamInterface<DirCase> {};

// The ini file, catalog, variables and documents folder must all be in place before
// AdminDirectory() is first called, because a resolved folder is kept until the caches are reset.
TEST_P(DirectoryResolution, ResolvesAdminGroupAndPrivate)
{
    const DirCase& c = GetParam();
    if (!c.iniLines.isEmpty()) {
        QStringList lines;
        // The copy is needed because replace() changes the string in place and the parameter is
        // const.
        for (const QString& l : c.iniLines)
            lines << QString(l).replace("$R", root);
        writeAdminIni(root + "/bin", "Admin.ini", lines); // found without regard to case
    }
    // An empty file will do: its presence beside the executable moves the admin folder from the
    // data folder to bin.
    if (c.catalogBesideExe)
        ansitext::writeLines(root + "/bin/projects.SQLITE", {});
    for (auto it = c.variables.begin(); it != c.variables.end(); ++it)
        env.insert(it.key(), QString(it.value()).replace("$R", root));
    // An empty name stands for a machine without a documents folder.
    if (!c.withDocuments)
        SetDocumentsFolder(QString());

    auto expand = [this](const char* s) { return QString::fromUtf8(s).replace("$R", root); };
    EXPECT_EQ(AdminDirectory(), expand(c.admin));
    EXPECT_EQ(GroupDirectory(), expand(c.group));
    EXPECT_EQ(PrivateDirectory(), expand(c.priv));
}

// The rows show the order of fallbacks. An unset group folder follows the admin folder; an unset
// private folder is the documents folder, or the group folder if there is none. Variables are
// expanded in GroupDir and PrivateDir but not in AdminDir, so "%ADM%" stays as written. When a
// placeholder or variable cannot be resolved, the whole entry is dropped: "<PRIVATE>\Gruppe"
// without documents gives "$R/adm", not "$R/adm/Gruppe". Backslashes become slashes and trailing
// ones go, so "$R\g\" gives "$R/g".
INSTANTIATE_TEST_SUITE_P(
    Table, DirectoryResolution,
    ::testing::Values(
        DirCase{"NoIniNoCatalog", {}, {}, true, false, "$R/data/Orvilex", "$R/data/Orvilex", "$R/docs"},
        DirCase{"NoIniCatalogBesideExe", {}, {}, true, true, "$R/bin", "$R/bin", "$R/docs"},
        DirCase{"NoIniNoDocuments", {}, {}, false, true, "$R/bin", "$R/bin", "$R/bin"},
        DirCase{"AdminDirTrailingBackslashes", {"AdminDir=$R\\adm\\\\"}, {}, true, false, "$R/adm", "$R/adm", "$R/docs"},
        DirCase{"AdminDirTakenLiterally", {"AdminDir=%ADM%"}, {{"ADM", "$R/x"}}, true, false, "%ADM%", "%ADM%", "$R/docs"},
        DirCase{"PrivatePlaceholderAnyCase", {"AdminDir=$R/adm", "GroupDir=<pRiVaTe>\\Gruppe\\", "PrivateDir=<PRIVATE>/Ich"},
                {}, true, false, "$R/adm", "$R/docs/Gruppe", "$R/docs/Ich"},
        DirCase{"PlaceholderWithoutDocuments", {"AdminDir=$R/adm", "GroupDir=<PRIVATE>\\Gruppe", "PrivateDir=<PRIVATE>\\Ich"},
                {}, false, false, "$R/adm", "$R/adm", "$R/adm"},
        DirCase{"VariablesSet", {"AdminDir=$R/adm", "GroupDir=%GRP%", "PrivateDir=%PRIV%"},
                {{"GRP", "$R\\g\\"}, {"PRIV", "$R/p/"}}, true, false, "$R/adm", "$R/g", "$R/p"},
        DirCase{"VariablesUnset", {"AdminDir=$R/adm", "GroupDir=%GRP%", "PrivateDir=%PRIV%"},
                {}, true, false, "$R/adm", "$R/adm", "$R/adm"},
        DirCase{"PrivateVariableUnsetFallsBackToGroup", {"AdminDir=$R/adm", "GroupDir=$R/grp/", "PrivateDir=%PRIV%"},
                {}, true, false, "$R/adm", "$R/grp", "$R/grp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectoriesTest, PlaceholderDirectoryIsCreated)
{
    writeAdminIni(root + "/bin", "ADMIN.INI", {"GroupDir=<PRIVATE>\\Gruppe"});
    // This call has to come before the check below, as asking for the folder is what creates it,
    // together with the missing docs above it.
    EXPECT_EQ(GroupDirectory(), root + "/docs/Gruppe");
    EXPECT_TRUE(QFileInfo(root + "/docs/Gruppe").isDir());
}

TEST_F(DirectoriesTest, AdminIniInConfigFolderWhenNoneBesideExe)
{
    writeAdminIni(root + "/config/Orvilex", "admin.ini", {"AdminDir=" + root + "/fromconfig"});
    EXPECT_EQ(AdminDirectory(), root + "/fromconfig");
    // Although the executable's folder is passed in, the value comes from the file in the config
    // folder and not from the default "x".
    EXPECT_EQ(ReadAdminIni(ExeDirectory(), "AdminDir", "x"), root + "/fromconfig");
}

// ADMIN.INI as editors save it: in Windows-1252, in UTF-8 with or without
// its byte-order mark, with CR LF or LF; the folder is the same.
TEST_F(DirectoriesTest, AdminIniInEveryEncodingNamesTheSameFolder)
{
    const QByteArray folder = root.toUtf8() + "/j\xC3\xBCrgen \xC5\x81ukasz/Projekte";
    // Windows-1252 has no character U+0141, so this folder leaves out the second name. Its single
    // byte FC for the umlaut is not valid UTF-8.
    const QByteArray ansiFolder = root.toUtf8() + "/j\xFCrgen/Projekte";
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray expected; // UTF-8
    } cases[] = {
        {"utf8 without mark, LF", "[Administration]\nAdminDir=" + folder + "\n", folder},
        {"utf8 without mark, CR LF", "; Kommentar \xC3\xA4\r\n[Administration]\r\nAdminDir=" + folder + "\r\n", folder},
        {"utf8 with mark", "\xEF\xBB\xBF[Administration]\r\nAdminDir=" + folder + "\r\n", folder},
        {"windows-1252", "[Administration]\r\nAdminDir=" + ansiFolder + "\r\n", root.toUtf8() + "/j\xC3\xBCrgen/Projekte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(root + "/bin/ADMIN.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written as raw bytes, so that the encoding, mark and line ends are exactly those of the
        // case.
        f.write(c.bytes);
        f.close();
        // Without the reset, each later case would get the folder resolved for the first one.
        ResetDirectoryCaches();
        EXPECT_EQ(AdminDirectory(), QString::fromUtf8(c.expected));
    }
}

TEST_F(DirectoriesTest, ResolvedOncePerRunUntilReset)
{
    writeAdminIni(root + "/bin", "ADMIN.INI", {"AdminDir=" + root + "/one"});
    EXPECT_EQ(AdminDirectory(), root + "/one");
    writeAdminIni(root + "/bin", "ADMIN.INI", {"AdminDir=" + root + "/two"});
    // The file already names "two", but the folder found first stays in force, so it cannot change
    // in the middle of a run.
    EXPECT_EQ(AdminDirectory(), root + "/one");
    ResetDirectoryCaches();
    EXPECT_EQ(AdminDirectory(), root + "/two");
}

// The last argument of CombinePath is the separator used throughout the result, so "\\srv\sh"
// comes back as "//srv/sh/f". A second part with a drive replaces the first, while a mere leading
// slash does not. FileBaseName cuts at the last dot, which leaves nothing of ".hidden".
// DirectoryPart returns a bare file name unchanged. A UNC path needs exactly two leading
// separators with something after them.
TEST(PathHelpers, WindowsPathRules)
{
    EXPECT_EQ(CombinePath("C:\\a\\", "/b/c/", "\\"), "C:\\a\\b\\c");
    EXPECT_EQ(CombinePath("", "\\x", "\\"), "\\x");
    EXPECT_EQ(CombinePath("\\\\srv\\sh", "f", "/"), "//srv/sh/f");
    EXPECT_EQ(CombinePath("C:\\a", "D:\\b", "\\"), "D:\\b");
    EXPECT_EQ(CombinePath("/home/u", "Log", "/"), "/home/u/Log");
    EXPECT_EQ(FileBaseName("C:\\x\\prog.old.exe"), "prog.old");
    EXPECT_EQ(FileBaseName("C:\\x\\README"), "README");
    EXPECT_EQ(FileBaseName("/x/.hidden"), "");
    EXPECT_EQ(FileNamePart("C:file.txt"), "file.txt");
    EXPECT_EQ(DirectoryPart("C:\\data\\file.txt"), "C:\\data");
    EXPECT_EQ(DirectoryPart("C:\\data\\"), "C:\\data");
    EXPECT_EQ(DirectoryPart("file.txt"), "file.txt");
    EXPECT_TRUE(IsUncPath("\\\\srv"));
    EXPECT_FALSE(IsUncPath("\\\\\\srv"));
    EXPECT_FALSE(IsUncPath("\\\\"));
}

// Folder and file name are both matched without regard to case. If nothing matches, the path comes
// back as asked for, so a result does not prove that the file exists.
TEST(PathHelpers, FindsWellKnownFilesWithoutRegardToCase)
{
    QTemporaryDir tmp;
    QDir().mkpath(tmp.path() + "/importexport");
    ansitext::writeLines(tmp.path() + "/importexport/ImportExport.SQLite", {});
    EXPECT_EQ(FindFileIgnoringCase(tmp.path(), "ImportExport\\ImportExport.sqlite"),
              tmp.path() + "/importexport/ImportExport.SQLite");
    EXPECT_EQ(FindFileIgnoringCase(tmp.path() + "/", "missing.ini"), tmp.path() + "/missing.ini");
}

// --- command line ----------------------------------------------------------

class CommandLine : public ::testing::Test {
protected:
    void TearDown() override { SetCommandLineArguments(std::nullopt); }
};

// A name ends at its first colon: "-LOG:C:\x" gives LOG, and the later colon belongs to the value.
// An argument without a dash is no switch and no error.
TEST_F(CommandLine, SwitchesAreNamesInUpperCase)
{
    SetCommandLineArguments(QStringList{"-debug", "-LOG:C:\\x", "y"});
    EXPECT_TRUE(HasSwitch("DEBUG"));
    EXPECT_TRUE(HasSwitch("log"));
    EXPECT_FALSE(HasSwitch("x"));
    EXPECT_FALSE(HasSwitch("y"));
    EXPECT_EQ(SwitchNames(), (QStringList{"DEBUG", "LOG"}));
    EXPECT_TRUE(CommandLineError().isEmpty());
}

// The text shown is not always the argument: "-:wert" is quoted as ":wert", without its dash.
struct BadSwitch {
    const char* argument;
    const char* shown;
};

class MalformedSwitch : public CommandLine, public ::testing::WithParamInterface<BadSwitch> {};

// Reading stops at the malformed switch: "-ide" before it counts, "-later" behind it is lost.
// HasSwitch does not throw; the failure shows in ParseCommandLine and CommandLineError.
TEST_P(MalformedSwitch, IsReportedNotRaisedAndEarlierSwitchesCount)
{
    SetCommandLineArguments(QStringList{"-ide", QString::fromUtf8(GetParam().argument), "-later"});
    EXPECT_NO_THROW(EXPECT_TRUE(HasSwitch("IDE")));
    EXPECT_FALSE(HasSwitch("LATER"));
    EXPECT_FALSE(ParseCommandLine());
    EXPECT_EQ(CommandLineError(),
              QStringLiteral("Ungültiger Kommandozeilenparameter \"%1\"").arg(QString::fromUtf8(GetParam().shown)));
}

INSTANTIATE_TEST_SUITE_P(Forms, MalformedSwitch,
                         ::testing::Values(BadSwitch{"-", "-"}, BadSwitch{"- x", "- x"}, BadSwitch{"-:wert", ":wert"},
                                           BadSwitch{"-:", ":"}));

// A malformed switch is told once at start; the first own message box still
// shows instead of raising. With a developer settings file or under a debugger
// the switches are never read, so nothing is told.
class SwitchReport : public DirectoriesTest, public ::testing::WithParamInterface<BadSwitch> {
protected:
    void SetUp() override
    {
        DirectoriesTest::SetUp();
        // Set after the base SetUp, which would overwrite it. The captions checked later are this
        // file name without ".exe".
        SetExecutablePath(root + "/bin/Orvilex.exe");
        FreeAppInfo();
        // Pinned to false so that the tests give the same result when they are run under a
        // debugger.
        SetDebuggerPresentOverride(false);
        SetCommandLineArguments(QStringList{QString::fromUtf8(GetParam().argument)});
    }
    void TearDown() override
    {
        FreeAppInfo();
        SetDebuggerPresentOverride(std::nullopt);
        SetCommandLineArguments(std::nullopt);
        DirectoriesTest::TearDown();
    }
    QString errorText() const
    {
        return QStringLiteral("Ungültiger Kommandozeilenparameter \"%1\"").arg(QString::fromUtf8(GetParam().shown));
    }
};

TEST_P(SwitchReport, ToldAtStartAndFirstBoxStillShows)
{
    ScriptedInteraction ui;
    // Both prompts are scripted in the order they must appear, the error first and with its exact
    // text.
    ui.expectMessage(errorText(), mrOk, mtError, ScriptedInteraction::Match::Exact)
        .expectMessage("Die Werte wurden aktualisiert", mrOk, mtInformation);
    ReportCommandLineError();
    EXPECT_NO_THROW(EXPECT_EQ(CvnMessageDlg("Die Werte wurden aktualisiert", mtInformation, TMsgDlgButtons{mbOK}), mrOk));
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[0].message.caption, "Orvilex");
    EXPECT_EQ(ui.prompts()[1].message.caption, "Orvilex");
}

TEST_P(SwitchReport, NotToldWithDeveloperFileOrDebugger)
{
    ScriptedInteraction ui; // any prompt fails the test
    SetDebuggerPresentOverride(true);
    ReportCommandLineError();
    // With the debugger flag off again, it is the settings file that has to keep the second call
    // silent. Debug=0 in it makes no difference to that.
    SetDebuggerPresentOverride(false);
    ansitext::writeLines(root + "/bin/dev.INI", {"[Mode]", "Debug=0"});
    ReportCommandLineError();
    EXPECT_FALSE(GetAppInfo().Debug());
}

INSTANTIATE_TEST_SUITE_P(Forms, SwitchReport,
                         ::testing::Values(BadSwitch{"-", "-"}, BadSwitch{"- x", "- x"}, BadSwitch{"-:wert", ":wert"}));

TEST_F(CommandLine, ValidSwitchesAreNotTold)
{
    SetCommandLineArguments(QStringList{"-debug", "datei.xml", "-LOG:x"});
    ScriptedInteraction ui; // any prompt fails the test
    ReportCommandLineError();
}

// --- version and application information -----------------------------------

TEST(VersionText, FourPartsFromTheBuild)
{
    EXPECT_EQ(FormatFileVersion(TFileVersionNumbers{5, 2, 0, 17}, true), "5.2.0.17");
    EXPECT_EQ(FormatFileVersion(TFileVersionNumbers{5, 2, 0, 17}, false), "5.2.0");
    // Three dots mean four parts; the numbers themselves change with the build and are not
    // compared.
    EXPECT_EQ(GetAppVersionText().count('.'), 3);
    // A file without version information gives an empty text, not zeros.
    EXPECT_EQ(GetFileVersionText("/etc/hostname", true), "");
}

class AppInfo : public DirectoriesTest {
protected:
    void SetUp() override
    {
        DirectoriesTest::SetUp();
        FreeAppInfo();
        SetDebuggerPresentOverride(false);
    }
    // The application-info object is freed before the base TearDown takes away the paths it was
    // built from, so the next test builds its own.
    void TearDown() override
    {
        FreeAppInfo();
        SetDebuggerPresentOverride(std::nullopt);
        SetCommandLineArguments(std::nullopt);
        DirectoriesTest::TearDown();
    }
};

TEST_F(AppInfo, NamesFromTheExecutable)
{
    SetExecutablePath(root + "/bin/Orvilex.exe");
    SetCommandLineArguments(QStringList{});
    TCvnAppInfo& info = GetAppInfo();
    EXPECT_EQ(info.InternName(), "Orvilex");
    EXPECT_EQ(info.Name(), "Orvilex");
    EXPECT_EQ(info.Dir(), root + "/bin");
    EXPECT_EQ(info.ModuleFileName(), "Orvilex.exe");
    EXPECT_FALSE(info.Debug());
    EXPECT_TRUE(info.InstanceId().startsWith('{'));
    // GetAppInfo() above has already created the one instance allowed, so constructing another
    // must throw.
    EXPECT_THROW(TCvnAppInfo second, Exception);
}

TEST_F(AppInfo, DebugSwitchWithoutDeveloperFile)
{
    SetCommandLineArguments(QStringList{"-debug"});
    EXPECT_TRUE(GetAppInfo().Debug());
    EXPECT_EQ(GetAppInfo().LogLevel(), 1);
}

// Three sources disagree: OrvilexDev.ini says 0, while Dev.ini and the switch say 1. The file
// carrying the program's name wins.
TEST_F(AppInfo, NamedDeveloperFileBeforePlainOneAndSwitchesIgnored)
{
    SetCommandLineArguments(QStringList{"-debug"});
    ansitext::writeLines(root + "/bin/OrvilexDev.ini", {"[Mode]", "Debug=0", "[SMPT]", "Host=mail.example"});
    ansitext::writeLines(root + "/bin/Dev.ini", {"[Mode]", "Debug=1"});
    EXPECT_FALSE(GetAppInfo().Debug());
    EXPECT_EQ(GetAppInfo().DbgSmtpHost(), "mail.example");
}

// The file's presence is enough: with no [Mode] section, debug mode and the print preview are both
// on.
TEST_F(AppInfo, DeveloperFileWithoutModeMeansDebug)
{
    ansitext::writeLines(root + "/bin/Dev.ini", {"[Other]", "x=1"});
    EXPECT_TRUE(GetAppInfo().Debug());
    EXPECT_TRUE(GetAppInfo().AlwaysPrintPreview());
}

} // namespace
