#pragma once
// Shared by the libFuzzer targets: the input as a file in a private temporary
// folder (the readers take files through the text layer), and the one kind of
// failure a reader may answer with, a German exception. A crash, a hang, a
// sanitizer report or any other exception is a finding.

#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

inline void EnsureApp()
{
    static int argc = 1;
    static char name[] = "orvilex_fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// The bytes written to a file of the given name; the path.
inline QString WriteInput(const uint8_t* data, size_t size, const QString& name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    return path;
}

// The input read as a text file, in Windows-1252 or UTF-8 by its mark; empty
// when the text layer refuses it.
inline QStringList InputLines(const uint8_t* data, size_t size)
{
    try {
        return ansitext::readLines(WriteInput(data, size, QStringLiteral("input.txt")));
    } catch (const Exception&) {
        return {};
    }
}

} // namespace fuzz
