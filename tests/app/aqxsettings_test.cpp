// The settings object's boundary to the database product's per-user
// registry values: what it reads at creation and what it writes back.

#include "app/aqxsettings.h"
#include "app/appfixture.h"
#include "lib/registryhelpers.h"

#include <QMap>
#include <functional>

namespace {

const QString Key = QString::fromLatin1(AquentaRegistryKey);
const QStringList ValueNames = {"AutoStartExcel", "SingleStationShowMode", "AutoUpdate", "LocalCHM",
                                "ShowStnDetailsAfterSearch", "FormScaleFactor", "Plugins"};

void clearKey()
{
    TRegistryKey k = OpenRegistryKey(HKEY_CURRENT_USER, Key);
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
    for (const QString& name : ValueNames)
        if (k.settings->contains(k.valueKey(name)))
            values.insert(name, ReadRegString(HKEY_CURRENT_USER, Key, name));
    return values;
}

class SettingsRegistry : public ::testing::Test {
protected:
    void SetUp() override { clearKey(); }
    void TearDown() override { clearKey(); }
    AppEnvironment FEnv;
};

} // namespace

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
        clearKey();
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            WriteRegString(HKEY_CURRENT_USER, Key, it.key(), it.value());
        TAQXSettings s;
        EXPECT_EQ(s.FormScaleFactor(), c.formScale);
        EXPECT_EQ(s.SingleStationShowMode(), c.showMode);
        EXPECT_EQ(s.SelectedPluginList()->Count(), c.plugins.size());
        for (int i = 0; i < c.plugins.size() && i < s.SelectedPluginList()->Count(); ++i)
            EXPECT_EQ((*s.SelectedPluginList())[i], c.plugins[i]);
        EXPECT_EQ(s.AutoUpdate(), c.autoUpdate);
        EXPECT_FALSE(s.AutoStartExcel());
        EXPECT_TRUE(s.DBFormat().isEmpty());
    }
}

TEST_F(SettingsRegistry, WritesBackOnlyTheValuesItChanged)
{
    struct Case {
        const char* name;
        QMap<QString, QString> stored;
        std::function<void(TAQXSettings&)> change;
        QMap<QString, QString> expected;
    };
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
            TAQXSettings s;
            c.change(s);
        }
        EXPECT_EQ(storedValues(), c.expected);
    }
}
