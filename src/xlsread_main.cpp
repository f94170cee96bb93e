// orvilex-xlsread: reads one .xls file and writes its cell grid to standard
// output for the program (exit code 0). A German error goes to standard
// output with exit code 2. The program runs this in a process of its own,
// since the .xls library crashes on some damaged files.
//   orvilex-xlsread <file> [<name for messages>]
#include "platform/workbook/workbookio.h"

#include <QFile>
#include <cstdio>
#include <new>
#include <sys/resource.h>

namespace {

int Answer(const QByteArray& bytes, int exitCode)
{
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        return 3;
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("Aufruf: orvilex-xlsread <Datei> [<Name in Meldungen>]\n", stderr);
        return 1;
    }
    // A damaged file must not take the machine's memory. (Not under the
    // address sanitizer of the fuzzing build: its shadow memory alone is
    // larger than any such limit.)
#if defined(__SANITIZE_ADDRESS__)
#define ORVILEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVILEX_ASAN 1
#endif
#endif
#ifndef ORVILEX_ASAN
    const rlim_t limit = rlim_t(4) << 30;
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_AS, &rl);
#endif

    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString displayName = argc > 2 ? QString::fromLocal8Bit(argv[2]) : path;
    try {
        return Answer(workbookio::EncodeSheetGrid(workbookio::ReadBiffInProcess(path, displayName)), 0);
    } catch (const Exception& e) {
        return Answer(e.Message().toUtf8(), 2);
    } catch (const std::bad_alloc&) {
        return Answer(workbookio::DamagedMessage(displayName, QStringLiteral("zu wenig Speicher")).toUtf8(), 2);
    }
}
