#include "import/common/importfile.h"

#include "import/common/importmessages.h"
#include "platform/text/ansitext.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool IsRemovedControl(QChar c)
{
    return c.unicode() < 0x20 && c != u'\t';
}

QString ShownName(const QString& fileName)
{
    return QFileInfo(fileName).fileName();
}

} // namespace

QString NoRecordsMessage(const QString& fileName)
{
    return QStringLiteral("Die Datei \"%1\" enthält keine lesbaren Datensätze").arg(ShownName(fileName));
}

TImportFile::TImportFile(const QString& fileName, TControls controls)
    : FFileName(fileName)
    , FLines(ansitext::readLines(fileName))
{
    CleanControlCharacters(controls);
}

TImportFile::TImportFile(const QString& fileName, TImportMessages& messages, TControls controls)
    : TImportFile(fileName, controls)
{
    ReportCleanedLines(messages);
}

TImportFile TImportFile::FromLines(const QStringList& lines, const QString& fileName, TControls controls)
{
    TImportFile f;
    f.FFileName = fileName;
    f.FLines = lines;
    f.CleanControlCharacters(controls);
    return f;
}

void TImportFile::CleanControlCharacters(TControls controls)
{
    FControls = controls;
    for (int i = 0; i < FLines.size(); ++i) {
        const QString& line = FLines.at(i);
        if (std::none_of(line.begin(), line.end(), IsRemovedControl))
            continue;
        QString kept;
        QStringList codes;
        kept.reserve(line.size());
        for (QChar c : line) {
            if (!IsRemovedControl(c)) {
                kept += c;
                continue;
            }
            if (controls == BlankControls)
                kept += u' ';
            const QString code =
                QStringLiteral("0x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
            if (!codes.contains(code))
                codes << code;
        }
        FLines[i] = kept;
        FCleanedLines << i;
        FRemovedCodes << codes.join(QStringLiteral(", "));
    }
}

void TImportFile::ReportCleanedLines(TImportMessages& messages, int firstLine) const
{
    const QString name = ShownName(FFileName);
    const int shown = std::min(int(FCleanedLines.size()), MaxCleanedHints);
    const QString done = FControls == BlankControls ? QStringLiteral("durch Leerzeichen ersetzt")
                                                    : QStringLiteral("entfernt");
    for (int k = 0; k < shown; ++k)
        messages.Hint(QStringLiteral("Datei \"%1\", Zeile %2: Steuerzeichen %3 (%4)")
                          .arg(name)
                          .arg(FCleanedLines.at(k) + firstLine)
                          .arg(done, FRemovedCodes.at(k)));
    if (FCleanedLines.size() > shown)
        messages.Hint(QStringLiteral("Datei \"%1\": Steuerzeichen in %2 weiteren Zeilen %3")
                          .arg(name)
                          .arg(FCleanedLines.size() - shown)
                          .arg(done));
}

void TImportFile::ReportNoRecords(TImportMessages& messages) const
{
    messages.Error(NoRecordsMessage(FFileName));
}
