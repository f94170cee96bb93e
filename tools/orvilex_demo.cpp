// Creates the demo administration folder for trying the program without the
// database product: the project catalog with the project "Demo" and its
// SQLite project database with the demo data, and the folder
// "Beispieldateien" with a sample file and relation workbook for every import,
// stored in the user settings as the folder the file prompts start in.
//
//   orvilex_demo <folder> [--admin-ini <ADMIN.INI to write>] [--schema <schema folder>]
//
// A folder that already holds a catalog keeps it; the sample files are
// written anew. With --admin-ini
// the given ADMIN.INI is written (or updated) so that the program finds the
// folder as its administration directory. Success is reported only when the
// program can open the catalog and the demo project through its own
// connection texts and read the folder back from ADMIN.INI.

#include "demoadmin.h"
#include "demosamples.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString folder, adminIni, schemaDir = QStringLiteral(ORVILEX_SCHEMA_DIR);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--admin-ini") && i + 1 < args.size())
            adminIni = args[++i];
        else if (args[i] == QLatin1String("--schema") && i + 1 < args.size())
            schemaDir = args[++i];
        else if (folder.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            folder = args[i];
        else {
            std::fprintf(stderr, "Unbekanntes Argument: %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "Aufruf: orvilex_demo <Ordner> [--admin-ini <ADMIN.INI>] [--schema <Ordner>]\n");
        return 2;
    }
    QString error;
    if (!demoadmin::CreateDemoAdministration(folder, schemaDir, error)
        || !demoadmin::CheckAsTheProgramOpensIt(folder, error) || !demosamples::WriteSamples(folder, error)
        || (!adminIni.isEmpty() && !demoadmin::WriteAdminIni(adminIni, folder, error))) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("Demo-Verwaltungsordner: %s\nBeispieldateien: %s\n", qPrintable(folder),
                qPrintable(demosamples::SampleFolder(folder)));
    return 0;
}
