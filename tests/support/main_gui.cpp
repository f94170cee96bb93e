// Test entry point for dialog tests: an offscreen QApplication and private
// configuration folders.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/gui/frm_landesexport.h"
#include "lib/gui/tapplication.h"
#include "support/scriptedinteraction.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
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
