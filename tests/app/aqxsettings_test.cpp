// The settings object's boundary to the database product's per-user
// registry values: what it reads at creation and what it writes back; the
// project settings stored in a project database.

#include "app/aqxsettings.h"
#include "app/appfixture.h"
#include "db/sqldialect.h"
#include "lib/registryhelpers.h"
#include "platform/ado/adoconnection.h"
#include "platform/ini/inifile.h"
#include "support/scriptedinteraction.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <functional>

namespace {

// Clearing, filling and reading back go through this one key, the same one the settings object
// uses.
const QString Key = QString::fromLatin1(AquentaRegistryKey);
// storedValues looks for these names alone, so a value written under another name stays invisible
// to the comparisons until the name is added here.
const QStringList ValueNames = {"AutoStartExcel", "SingleStationShowMode", "AutoUpdate", "LocalCHM",
                                "ShowStnDetailsAfterSearch", "FormScaleFactor", "Plugins"};

// Runs around each test and again before each table row, because the stored values outlive the
// objects that use them.
void clearKey()
{
    TRegistryKey k = OpenRegistryKey(HKEY_CURRENT_USER, Key);
    // With an empty group the key is the whole settings object; otherwise the group alone goes and
    // values outside it stay.
    if (k.group.isEmpty())
        k.settings->clear();
    else
        k.settings->remove(k.group);
    k.settings->sync();
}

// The values present under the key, name -> text.
QMap<QString, QString> storedValues()
{
    QMap<QString, QString> values;
    TRegistryKey k = OpenRegistryKey(HKEY_CURRENT_USER, Key);
    k.settings->sync();
    // A missing name is left out rather than entered as empty text, so the maps tell "not written"
    // from "written as empty".
    for (const QString& name : ValueNames)
        if (k.settings->contains(k.valueKey(name)))
            values.insert(name, ReadRegString(HKEY_CURRENT_USER, Key, name));
    return values;
}

// FEnv is built before SetUp and destroyed after TearDown. Its Start is not called, so the fixture
// creates no process objects and no DM here.
class SettingsRegistry : public ::testing::Test {
protected:
    void SetUp() override { clearKey(); }
    void TearDown() override { clearKey(); }
    AppEnvironment FEnv;
};

} // namespace

// Text that is no number must give the default and not zero: "abc" reads as scale 100, "x" as show
// mode 2.
TEST_F(SettingsRegistry, ReadsTheProductsValuesWithTheirDefaults)
{
    struct Case {
        const char* name;
        QMap<QString, QString> stored;
        int formScale;
        int showMode;
        QStringList plugins;
        bool autoUpdate;
    };
    const QStringList defaultPlugins = {"AqxPlgDrill.dll", "AqxPlgGWExport.dll", "AqxPlgSqlEditor.dll"};
    // A minus as plug-in list means none chosen, which differs from a missing value: that one
    // gives the three default plug-ins.
    const Case cases[] = {
        {"nothing stored", {}, 100, 2, defaultPlugins, true},
        {"scale below 100 is raised", {{"FormScaleFactor", "80"}}, 100, 2, defaultPlugins, true},
        {"scale that is no number", {{"FormScaleFactor", "abc"}}, 100, 2, defaultPlugins, true},
        {"scale above 100 stays", {{"FormScaleFactor", "125"}}, 125, 2, defaultPlugins, true},
        {"show mode stored", {{"SingleStationShowMode", "3"}}, 100, 3, defaultPlugins, true},
        {"show mode that is no number", {{"SingleStationShowMode", "x"}}, 100, 2, defaultPlugins, true},
        {"no plug-ins", {{"Plugins", "-"}}, 100, 2, {}, true},
        {"chosen plug-ins", {{"Plugins", "A.dll;B.dll"}}, 100, 2, {"A.dll", "B.dll"}, true},
        {"auto update off", {{"AutoUpdate", "0"}}, 100, 2, defaultPlugins, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the scale of 125 from the fourth row would still be stored in the show-mode
        // rows, which expect 100.
        clearKey();
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            WriteRegString(HKEY_CURRENT_USER, Key, it.key(), it.value());
        TAQXSettings s;
        EXPECT_EQ(s.FormScaleFactor(), c.formScale);
        EXPECT_EQ(s.SingleStationShowMode(), c.showMode);
        EXPECT_EQ(s.SelectedPluginList()->Count(), c.plugins.size());
        // Bounded by both counts, so that a list of the wrong length is reported by the check
        // above instead of being indexed past its end.
        for (int i = 0; i < c.plugins.size() && i < s.SelectedPluginList()->Count(); ++i)
            EXPECT_EQ((*s.SelectedPluginList())[i], c.plugins[i]);
        EXPECT_EQ(s.AutoUpdate(), c.autoUpdate);
        EXPECT_FALSE(s.AutoStartExcel());
        EXPECT_TRUE(s.DBFormat().isEmpty());
    }
}

// The whole map is compared, so a listed value written without need fails a row just as a missing
// one does.
TEST_F(SettingsRegistry, WritesBackOnlyTheValuesItChanged)
{
    struct Case {
        const char* name;
        QMap<QString, QString> stored;
        std::function<void(TAQXSettings&)> change;
        QMap<QString, QString> expected;
    };
    // In the second row the scale "80" reads as 100, yet the text "80" must survive. Writing back
    // what was read would replace it.
    const Case cases[] = {
        {"nothing stored, nothing changed", {}, [](TAQXSettings&) {}, {}},
        {"values the program reads differently stay as the product wrote them",
         {{"FormScaleFactor", "80"}, {"SingleStationShowMode", "x"}, {"Plugins", "-"}},
         [](TAQXSettings&) {},
         {{"FormScaleFactor", "80"}, {"SingleStationShowMode", "x"}, {"Plugins", "-"}}},
        {"a changed value alone is written", {{"LocalCHM", "0"}},
         [](TAQXSettings& s) { s.SetAutoStartExcel(true); },
         {{"LocalCHM", "0"}, {"AutoStartExcel", "1"}}},
        {"an emptied plug-in list is written as a minus", {},
         [](TAQXSettings& s) { s.SelectedPluginList()->Clear(); },
         {{"Plugins", "-"}}},
        {"a changed scale is written as a number", {{"FormScaleFactor", "125"}},
         [](TAQXSettings& s) { s.SetFormScaleFactor(150); },
         {{"FormScaleFactor", "150"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearKey();
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            WriteRegString(HKEY_CURRENT_USER, Key, it.key(), it.value());
        {
            // No save call is made: what the object writes must be stored by the time this inner
            // block destroys it.
            TAQXSettings s;
            c.change(s);
        }
        EXPECT_EQ(storedValues(), c.expected);
    }
}

TEST_F(SettingsRegistry, ReadsTheSharedSettingsFilesOfTheAdministrationDirectory)
{
    QTemporaryDir admin;
    ASSERT_TRUE(admin.isValid());
    TIniFile(FEnv.exeDir() + "/ADMIN.INI").WriteString("Administration", "AdminDir", admin.path());
    // Must follow the writing of ADMIN.INI, so that a directory cached earlier does not hide the
    // new entry.
    ResetDirectoryCaches();

    struct Case {
        const char* name;
        QString sharedIni; // AQUENTA.INI, empty: none
        QString plugins;   // files/AvailablePlugins.ini, empty: none
        bool useServer;
        bool confirm;
        bool autoEdit;
        // A plug-in file replaces the four default entries instead of adding to them: one line in
        // the file gives 1, not 5.
        int validPlugins;
    };
    const Case cases[] = {
        {"no files: defaults", "", "", false, false, true, 4},
        {"settings section read", "[Settings]\r\nUseServer=1\r\nConfirmAutoPost=1\r\nAutoEdit=0\r\n",
         "Eins=a.dll\r\n", true, true, false, 1},
        {"other sections ignored", "[Other]\r\nUseServer=1\r\n", "", false, false, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each row. Otherwise the plug-in file of the second row would
        // give the third row 1 plug-in instead of 4.
        QDir(admin.path()).removeRecursively();
        QDir().mkpath(admin.path() + "/files");
        auto write = [](const QString& path, const QString& text) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toLatin1());
        };
        if (!c.sharedIni.isEmpty())
            write(admin.path() + "/aquenta.ini", c.sharedIni);
        if (!c.plugins.isEmpty())
            write(admin.path() + "/files/AvailablePlugins.ini", c.plugins);
        TAQXSettings s;
        EXPECT_EQ(s.UseServer(), c.useServer);
        EXPECT_EQ(s.ConfirmAutoPost(), c.confirm);
        EXPECT_EQ(s.NeedConfirmPost(), c.confirm);
        EXPECT_EQ(s.AutoEdit(), c.autoEdit);
        EXPECT_EQ(s.ValidPluginList()->Count(), c.validPlugins);
        // Access projects never use the server mode.
        s.SetDBFormat("MSACCESS");
        EXPECT_FALSE(s.UseServer());
        // The format set on the object also shows in this free function, so it reaches code that
        // does not know s.
        EXPECT_EQ(CurrentDBFormat(), "MSACCESS");
        // Going back shows that the Access format only masks the stored switch: in the second row
        // UseServer runs true, false, true.
        s.SetDBFormat("SQLITE");
        EXPECT_EQ(s.UseServer(), c.useServer);
    }
}

namespace {

class SettingsLoad : public testsupport::DbTest {
protected:
    AppEnvironment FEnv;
};

} // namespace

// The stored project settings are read; settings that cannot be read give the
// defaults and an error box that says so, instead of passing for the stored
// ones.
TEST_P(SettingsLoad, StoredSettingsOrAnErrorBox)
{
    const struct {
        const char* name;
        bool readable;
        const char* depthUnit;
    } cases[] = {
        {"stored", true, "ft"},
        {"unreadable", false, "m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database per case, since the second case drops the settings table.
        const auto db = makeDatabase();
        // "ft" differs from the default "m", so it can only come from the stored text.
        // ReportTablesInDB=1 spares this case the report database message.
        if (c.readable)
            db->exec("insert into AQX_ProjectSettings (ID, ProjectSettings) values (1, "
                     "'[Project]\r\nDepthUnit=ft\r\n[Reports]\r\nReportTablesInDB=1\r\n')");
        else
            db->exec("drop table AQX_ProjectSettings");
        TADOConnection con(db->connectionString());
        con.Open();
        ScriptedInteraction ui;
        // The boxes have to be scripted before Load runs; pending() at 0 afterwards shows that
        // both appeared.
        if (!c.readable) {
            ui.expectMessage("Die Projekteinstellungen konnten nicht gelesen werden, es gelten die Voreinstellungen (",
                             mrOk, mtError);
            ui.expectMessage("Die Report-Datenbank", mrOk, mtInformation); // the defaults keep no reports in the project
        }
        TAQXSettings s;
        s.Load(&con, true);
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_EQ(s.DepthUnit(), c.depthUnit);
        // Today's date is expected in both cases, though the stored text holds no date.
        EXPECT_EQ(s.LastOpenDate(), Date());
        con.Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Db, SettingsLoad, ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);
