// orvilex-importchild: a second program on a test's project database, for the
// tests of imports that run at the same time. It connects like the program
// (catalog data source and format) and
//   hold <format> <data source>         takes the project's import lock,
//                                       writes "HELD" and waits for its end;
//   lufa <format> <data source> <file>  runs the Lufa import of the file with
//                                       the identity relations, writing
//                                       "WAITING" when it waits for another
//                                       import, then "RESULT <state> <import
//                                       ID> <samples> <analyses>" and a line
//                                       "MESSAGE <text>" per message.
// Standard output is flushed after every line. Exit code 0, 1 on a failure.
#include "app/datamodule.h"
#include "app/processobjects.h"
#include "import/common/importlock.h"
#include "import/common/importmessages.h"
#include "import/common/importrun.h"
#include "import/lufa/lufaimport.h"
#include "lib/directories.h"
#include "lib/waitwindow.h"
#include "platform/ui/progress.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The wait window of this program: it tells the test that the run waits.
class ReportingWaitView final : public IWaitView {
public:
    void setAbortVisible(bool) override {}
    void showText(const QString& text) override
    {
        if (text == TImportRun::WaitNotice())
            say(QStringLiteral("WAITING"));
    }
    void ensureShown() override {}
    void setPercent(int) override {}
    int percent() const override { return 0; }
    bool Aborted() const override { return false; }
    void bringToFront() override {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 1;
    QTemporaryDir exeDir;
    SetExecutablePath(exeDir.filePath(QStringLiteral("orvilex")));
    ResetDirectoryCaches();
    CreateProcessObjects();
    DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
    DM = new TDM;
    if (!DM->SetDatabaseName(args[3], args[2], QString(), QString(), QString(), false))
        return 1;
    SetWaitViewFactory([] { return std::make_unique<ReportingWaitView>(); });

    if (args[1] == QLatin1String("hold")) {
        TImportLock lock(DM->conAQX);
        if (!lock.TryAcquire())
            return 1;
        say(QStringLiteral("HELD"));
        for (;;)
            pause(); // until the test ends the program
    }
    if (args[1] != QLatin1String("lufa") || args.size() < 5)
        return 1;
    TLufaImportSettings settings;
    settings.FileName = args[4];
    TImportMessages messages;
    NullProgress progress;
    const TLufaImportResult result = TLufaImport::Run(settings, *DM, *SampleImportExport, messages, progress);
    say(QStringLiteral("RESULT %1 %2 %3 %4")
            .arg(result.State)
            .arg(result.ImportID)
            .arg(result.Samples)
            .arg(result.Analyses));
    for (const QString& line : messages.Lines())
        say(QStringLiteral("MESSAGE ") + line);
    return 0;
}
