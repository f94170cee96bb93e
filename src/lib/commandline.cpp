/*
 * Turns the process arguments into a list of upper-cased switch names and at most one error text.
 * The query functions call ParseCommandLine first, so callers need no set-up call, and gParsed
 * keeps the work to one pass until SetCommandLineArguments resets it.
 */
#include "lib/commandline.h"

#include "lib/appinfo.h"
#include "lib/directories.h"
#include "lib/msgdlg.h"

#include <QCoreApplication>

namespace {

std::optional<QStringList> gArguments;
bool gParsed = false;
QStringList gSwitchNames;
QString gError;

QStringList arguments()
{
    if (gArguments)
        return *gArguments;
    // The application object must exist before the first query: without it the list is empty, and
    // that result is then kept. mid(1) drops the program name.
    if (QCoreApplication::instance())
        return QCoreApplication::arguments().mid(1);
    return {};
}

QString invalid(const QString& arg)
{
    return QStringLiteral("Ungültiger Kommandozeilenparameter \"%1\"").arg(arg);
}

} // namespace

void SetCommandLineArguments(std::optional<QStringList> args)
{
    gArguments = std::move(args);
    gParsed = false;
    gSwitchNames.clear();
    gError.clear();
}

bool ParseCommandLine()
{
    if (gParsed)
        return gError.isEmpty();
    gParsed = true;
    for (const QString& arg : arguments()) {
        // Arguments without a minus sign, such as file names, are no switches and no error.
        if (!arg.startsWith(u'-'))
            continue;
        if (arg.size() == 1 || arg.at(1) == u' ') {
            gError = invalid(arg);
            break;
        }
        const QString rest = arg.mid(1);
        const int colon = rest.indexOf(u':');
        if (colon == 0) {
            gError = invalid(rest);
            break;
        }
        // Only the first colon separates, and the value is not kept: "-log:a:b" is stored as
        // "LOG", "-debug" as "DEBUG".
        gSwitchNames << (colon > 0 ? rest.left(colon) : rest).toUpper();
    }
    return gError.isEmpty();
}

QString CommandLineError()
{
    ParseCommandLine();
    return gError;
}

bool HasSwitch(const QString& name)
{
    ParseCommandLine();
    return gSwitchNames.contains(name.toUpper(), Qt::CaseInsensitive);
}

QStringList SwitchNames()
{
    ParseCommandLine();
    return gSwitchNames;
}

void ReportCommandLineError()
{
    // With a developer settings file or under a debugger the switches are
    // never consulted, so a malformed one harms nothing there.
    if (!DeveloperSettingsFile(ExeDirectory(), GetExeBaseName()).isEmpty() || IsDebuggerPresent())
        return;
    const QString error = CommandLineError();
    if (!error.isEmpty())
        CvnMessageDlg(error, mtError, TMsgDlgButtons{mbOK});
}
