// Test entry point for dialog tests: an offscreen QApplication on a screen of
// 1024x768 (the smallest the dialogs are made for) and private configuration
// folders.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/gui/frm_landesexport.h"
#include "lib/gui/tapplication.h"
#include "support/scriptedinteraction.h"

int main(int argc, char** argv)
{
    QTemporaryDir home;
    const QString screens = home.filePath("screens.json");
    QFile config(screens);
    if (!config.open(QIODevice::WriteOnly)
        || config.write(R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1024, "height": 768}]})") < 0)
        qFatal("cannot write the screen configuration %s", qPrintable(screens));
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    // .xls files are read by the helper program of this build.
    if (qEnvironmentVariableIsEmpty("ORVILEX_XLSREAD"))
        qputenv("ORVILEX_XLSREAD", ORVILEX_XLSREAD_PATH);
    QApplication app(argc, argv);
    RegisterMakerDialogs();
    RegisterExchangeDialogs();
    // A prompt no test declared fails that test with its text.
    ScriptedInteraction::InstallStrictDefault();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
