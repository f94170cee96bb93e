// Test entry point for core tests: a QCoreApplication and private
// configuration folders, so no test touches the user's settings.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/scriptedinteraction.h"

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    // .xls files are read by the helper program of this build.
    if (qEnvironmentVariableIsEmpty("ORVILEX_XLSREAD"))
        qputenv("ORVILEX_XLSREAD", ORVILEX_XLSREAD_PATH);
    QCoreApplication app(argc, argv);
    // A prompt no test declared fails that test with its text.
    ScriptedInteraction::InstallStrictDefault();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
