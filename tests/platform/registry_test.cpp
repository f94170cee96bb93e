/*
 * Checks that registry-style reads and writes end up in per-user settings files. In a key such as
 * "Software\Corvane\Orvilex\RegistryTest", the second and third parts name the folder and the
 * .conf file, and the rest becomes the group inside it. Values stay on disk between tests, so
 * tests for missing values use names nobody writes. XDG_CONFIG_HOME must be set for the run,
 * because the expected file paths are built from it.
 */
#include "lib/registryhelpers.h"
#include "platform/text/ansitext.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("Software\\Corvane\\Orvilex\\RegistryTest");

TEST(RegistryHelpers, RoundTripsInTheUserConfigFolder)
{
    WriteRegString(HKEY_CURRENT_USER, kKey, "LastFile", QString::fromUtf8("C:\\Daten\\Maß.xml"));
    WriteRegBool(HKEY_CURRENT_USER, kKey, "OnlyNew", true);
    WriteRegBool(HKEY_CURRENT_USER, kKey, "Overwrite", false);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kKey, "LastFile"), QString::fromUtf8("C:\\Daten\\Maß.xml"));
    EXPECT_TRUE(ReadRegBool(HKEY_CURRENT_USER, kKey, "OnlyNew"));
    // The default is the opposite of the stored value, so a read that missed the entry would be
    // noticed.
    EXPECT_FALSE(ReadRegBoolDef(HKEY_CURRENT_USER, kKey, "Overwrite", true));
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Corvane/Orvilex.conf";
    EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
}

TEST(RegistryHelpers, MissingValuesReadAsEmptyFalseOrDefault)
{
    const QString key = QStringLiteral("Software\\Corvane\\Orvilex\\NoSuchKey");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, key, "x"), "");
    EXPECT_FALSE(ReadRegBool(HKEY_CURRENT_USER, key, "x"));
    EXPECT_TRUE(ReadRegBoolDef(HKEY_CURRENT_USER, key, "x", true));
    WriteRegString(HKEY_CURRENT_USER, kKey, "Wort", "ja");
    EXPECT_FALSE(ReadRegBool(HKEY_CURRENT_USER, kKey, "Wort"));       // not a number
    // The default applies only when the value is missing. "Wort" exists but holds no number, so it
    // reads as false even with a default of true.
    EXPECT_FALSE(ReadRegBoolDef(HKEY_CURRENT_USER, kKey, "Wort", true));
}

TEST(RegistryHelpers, NamesIgnoreCaseAsInTheRegistry)
{
    const QString key = QStringLiteral("Software\\Corvane\\Orvilex\\LfWBayern");
    WriteRegString(HKEY_CURRENT_USER, key, "LastImportFile", "a.csv");
    WriteRegBool(HKEY_CURRENT_USER, key, "CreateWells", true);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "Software\\Corvane\\Orvilex\\LFWBAYERN", "lastimportfile"), "a.csv");
    EXPECT_TRUE(ReadRegBool(HKEY_CURRENT_USER, key, "CREATEWELLS"));
    EXPECT_TRUE(ReadRegBoolDef(HKEY_CURRENT_USER, key, "createWells", false));
    // Writing under another case replaces the stored value instead of adding one.
    WriteRegString(HKEY_CURRENT_USER, "Software\\Corvane\\Orvilex\\lfwbayern", "LASTIMPORTFILE", "b.csv");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, key, "LastImportFile"), "b.csv");
    // Opens the same store without the helpers, to see the names as they are really kept. Reading
    // through the helpers could not reveal a second entry differing only in case.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Corvane", "Orvilex");
    QStringList stored;
    for (const QString& k : raw.allKeys())
        if (k.contains("importfile", Qt::CaseInsensitive))
            stored << k;
    // One entry remains, under the group and name spelling of the first write, though its value
    // now comes from the second.
    EXPECT_EQ(stored, QStringList{"LfWBayern/LastImportFile"});
}

TEST(RegistryHelpers, OtherProductKeyGoesToItsOwnFile)
{
    WriteRegString(HKEY_CURRENT_USER, "Software\\Corvane\\Aquenta\\Settings", "DBFormat", "SQLITE");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "Software\\Corvane\\Aquenta\\Settings", "DBFormat"), "SQLITE");
    // The same subkey and name under the other product stay empty, so the two products do not
    // share values.
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "Software\\Corvane\\Orvilex\\Settings", "DBFormat"), "");
    EXPECT_TRUE(QFileInfo(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Corvane/Aquenta.conf").isFile());
}

// The user's configuration folder cannot take the file (a plain file stands
// where the folder "Corvane" belongs): the write is told on stderr, nothing
// is raised, and reading still answers without raising.
TEST(RegistryHelpers, FailedWriteIsReportedNotRaised)
{
    QTemporaryDir tmp;
    ansitext::writeLines(tmp.path() + "/Corvane", {"kein Ordner"});
    // The path applies to QSettings objects created afterwards, so the writes below only meet the
    // blocked folder if the helpers open their settings anew.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(WriteRegString(HKEY_CURRENT_USER, kKey, "LastFile", "x.xml"));
    EXPECT_NO_THROW(WriteRegBool(HKEY_CURRENT_USER, kKey, "OnlyNew", true));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NO_THROW(ReadRegString(HKEY_CURRENT_USER, kKey, "LastFile"));
    // The path is process-wide. It goes back to the normal folder before the message checks, so
    // later tests write where they expect.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
    // Each failed write must name its own value, so one message for the first failure would not be
    // enough.
    EXPECT_NE(err.find("LastFile"), std::string::npos) << err;
    EXPECT_NE(err.find("OnlyNew"), std::string::npos) << err;
}

} // namespace
