#pragma once
// The program's process-wide objects and its data module for a test: a
// temporary folder stands for the executable's folder (where ADMIN.INI and a
// catalog may be placed before Start), the process objects are created and
// DM exists until the fixture ends.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "lib/directories.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class AppEnvironment {
public:
    AppEnvironment()
    {
        EXPECT_TRUE(FExeDir.isValid());
        SetExecutablePath(FExeDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
    }
    ~AppEnvironment()
    {
        Stop();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    QString exeDir() const { return FExeDir.path(); }

    // Creates the process objects and the data module.
    void Start()
    {
        ResetDirectoryCaches();
        CreateProcessObjects();
        DM = new TDM;
    }
    void Stop()
    {
        delete DM;
        DM = nullptr;
        FreeProcessObjects();
    }

private:
    QTemporaryDir FExeDir;
};
