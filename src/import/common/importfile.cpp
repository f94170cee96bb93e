#include "import/common/importfile.h"

#include "platform/text/ansitext.h"

TImportFile::TImportFile(const QString& fileName)
    : FFileName(fileName)
    , FLines(ansitext::readLines(fileName))
{
}

TImportFile TImportFile::FromLines(const QStringList& lines, const QString& fileName)
{
    TImportFile f;
    f.FFileName = fileName;
    f.FLines = lines;
    return f;
}
