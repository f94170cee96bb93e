/*
 * Reads a file into lines, strips byte-order marks and control characters from them, and remembers
 * what was taken from which line. Cleaning runs once during construction, so the line accessors
 * deliver cleaned text. The record of cleaned lines is kept in three parallel lists, which
 * ReportCleanedLines turns into hints. Lines are changed but never dropped, which keeps index and
 * line number in step.
 */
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

// The byte-order mark at the start of a line: U+FEFF, or the UTF-8 mark
// read as Windows-1252 ("\u00EF\u00BB\u00BF"); its length, 0 for none.
int MarkLength(const QString& line)
{
    if (line.startsWith(QChar(0xFEFF)))
        return 1;
    if (line.startsWith(QStringLiteral("\u00EF\u00BB\u00BF")))
        return 3;
    return 0;
}

QString Code(QChar c)
{
    // Pads to at least two digits: a NUL gives "0x00", the mark U+FEFF gives "0xFEFF".
    return QStringLiteral("0x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
}

QString ShownName(const QString& fileName)
{
    // Messages show the name without its folder.
    return QFileInfo(fileName).fileName();
}

const QString Removed = QStringLiteral("entfernt");
const QString Blanked = QStringLiteral("durch Leerzeichen ersetzt");

} // namespace

QString NoRecordsMessage(const QString& fileName)
{
    return QStringLiteral("Die Datei \"%1\" enthält keine lesbaren Datensätze").arg(ShownName(fileName));
}

QString NotTextMessage(const QString& fileName)
{
    return QStringLiteral("Die Datei \"%1\" ist keine Textdatei").arg(ShownName(fileName));
}

TImportFile::TImportFile(const QString& fileName, TControls controls)
    : FFileName(fileName)
{
    bool binary = false;
    FLines = ansitext::readTextLines(fileName, binary);
    FIsText = !binary;
    // Runs for a binary file too, where there are no lines and so nothing to clean.
    CleanControlCharacters(controls);
}

TImportFile::TImportFile(const QString& fileName, TImportMessages& messages, TControls controls)
    : TImportFile(fileName, controls)
{
    // The delegated constructor has already read and cleaned the file, so the list to report is
    // complete.
    ReportCleanedLines(messages);
}

TImportFile TImportFile::FromLines(const QStringList& lines, const QString& fileName, TControls controls)
{
    TImportFile f;
    f.FFileName = fileName;
    // No file is read here, so FIsText keeps its default of true.
    f.FLines = lines;
    f.CleanControlCharacters(controls);
    return f;
}

void TImportFile::CleanControlCharacters(TControls controls)
{
    for (int i = 0; i < FLines.size(); ++i) {
        QString line = FLines.at(i);
        QStringList removed;
        QStringList blanked;
        // Keeps each code once per line in order of appearance, so a line with fifty NULs reports
        // a single "0x00".
        const auto note = [](QStringList& codes, const QString& code) {
            if (!codes.contains(code))
                codes << code;
        };
        // Marks first: a line may begin with more than one (files that held
        // nothing but their mark joined in).
        for (int n = MarkLength(line); n > 0; n = MarkLength(line)) {
            // The codes are noted before the mark is cut off, since they are read from the line
            // itself. Marks are removed even under BlankControls.
            for (int k = 0; k < n; ++k)
                note(removed, Code(line.at(k)));
            line.remove(0, n);
        }
        if (std::any_of(line.begin(), line.end(), IsRemovedControl)) {
            QString kept;
            kept.reserve(line.size());
            for (QChar c : line) {
                if (!IsRemovedControl(c)) {
                    kept += c;
                } else if (controls == BlankControls) {
                    kept += u' ';
                    note(blanked, Code(c));
                } else {
                    note(removed, Code(c));
                }
            }
            line = kept;
        }
        if (removed.isEmpty() && blanked.isEmpty())
            continue;
        // Only changed lines are written back. The three appends belong together: position k in
        // each list describes the same cleaned line.
        FLines[i] = line;
        FCleanedLines << i;
        FRemovedCodes << removed.join(QStringLiteral(", "));
        FBlankedCodes << blanked.join(QStringLiteral(", "));
    }
}

void TImportFile::ReportCleanedLines(TImportMessages& messages, int firstLine) const
{
    const QString name = ShownName(FFileName);
    const int shown = std::min(int(FCleanedLines.size()), MaxCleanedHints);
    for (int k = 0; k < shown; ++k) {
        QStringList done;
        if (!FRemovedCodes.at(k).isEmpty())
            done << QStringLiteral("%1 (%2)").arg(Removed, FRemovedCodes.at(k));
        if (!FBlankedCodes.at(k).isEmpty())
            done << QStringLiteral("%1 (%2)").arg(Blanked, FBlankedCodes.at(k));
        messages.Hint(QStringLiteral("Datei \"%1\", Zeile %2: Steuerzeichen %3")
                          .arg(name, QString::number(FCleanedLines.at(k) + firstLine), done.join(QStringLiteral(" und "))));
    }
    // With 23 cleaned lines, 20 get a hint of their own and this one covers the other 3.
    if (FCleanedLines.size() > shown) {
        bool anyRemoved = false;
        bool anyBlanked = false;
        for (qsizetype k = shown; k < FCleanedLines.size(); ++k) {
            anyRemoved = anyRemoved || !FRemovedCodes.at(k).isEmpty();
            anyBlanked = anyBlanked || !FBlankedCodes.at(k).isEmpty();
        }
        // At least one flag is set, because a line enters the lists only with a removed or blanked
        // code. The last case therefore means removed only.
        const QString done = anyRemoved && anyBlanked ? Removed + QStringLiteral(" oder ") + Blanked
                             : anyBlanked             ? Blanked
                                                      : Removed;
        messages.Hint(QStringLiteral("Datei \"%1\": Steuerzeichen in %2 weiteren Zeilen %3")
                          .arg(name, QString::number(FCleanedLines.size() - shown), done));
    }
}

void TImportFile::ReportNoRecords(TImportMessages& messages) const
{
    // A binary file also has no records, but the message names the real cause.
    messages.Error(FIsText ? NoRecordsMessage(FFileName) : NotTextMessage(FFileName));
}
