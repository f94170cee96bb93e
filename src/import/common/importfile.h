#pragma once
// An import file read whole through the text layer (Windows-1252, or UTF-8
// or UTF-16 when the file begins with its byte-order mark), one entry per
// line. Every line of the file is kept, empty ones included, so the entry at
// index i is line i + 1 of the file; messages name that number. A file that
// is no text at all (ansitext::isBinary: a picture or an archive chosen by
// mistake) yields no line; it says so instead of the no-record message.
//
// Control characters below the blank (tab excepted: some formats separate
// their fields with it) leave the lines here, once for every line-based
// import, so no NUL or other control reaches a number conversion, a message
// or an SQL statement: removed from delimited lines, turned into blanks in
// lines of fixed columns (where removing one would shift every later field).
// A byte-order mark at the start of a line (two files joined into one: the
// mark U+FEFF, or in a file read as Windows-1252 the three characters of the
// UTF-8 mark) leaves it too, always removed: the line's columns begin after
// it. The lines that held one are kept (CleanedLines) and reported as hints.

#include <QList>
#include <QString>
#include <QStringList>

class TImportMessages;

class TImportFile {
public:
    // What becomes of a control character in a line.
    enum TControls { RemoveControls, BlankControls };

    TImportFile() = default;
    // Reads the file; EInOutError with a German message naming it when it
    // cannot be read.
    explicit TImportFile(const QString& fileName, TControls controls = RemoveControls);
    // The same, and the cleaned lines reported to messages.
    TImportFile(const QString& fileName, TImportMessages& messages, TControls controls = RemoveControls);
    // The same from lines already in memory (tests, generated data).
    static TImportFile FromLines(const QStringList& lines, const QString& fileName = QString(),
                                 TControls controls = RemoveControls);

    const QString& FileName() const { return FFileName; }
    int Count() const { return int(FLines.size()); }
    const QString& Line(int index) const { return FLines.at(index); }
    const QStringList& Lines() const { return FLines; }
    // The line number a user sees in an editor for the entry at index.
    static int LineNumber(int index) { return index + 1; }

    // The indexes of the lines control characters or a mark were taken from.
    const QList<int>& CleanedLines() const { return FCleanedLines; }
    // One "Hinweis: " line per cleaned line, naming the file, the line and
    // the codes taken from it (a mark as "0xFEFF", or its three characters
    // "0xEF, 0xBB, 0xBF"); the first MaxCleanedHints, the rest summed up in
    // one more line. The first line of the file is named firstLine: 1 as an
    // editor counts, 0 for a format whose messages count lines from 0.
    void ReportCleanedLines(TImportMessages& messages, int firstLine = 1) const;
    static constexpr int MaxCleanedHints = 20;

    // False for a file that is no text at all (it has no lines).
    bool IsText() const { return FIsText; }

    // The file yielded no record: "Fehler: " and NoRecordsMessage of this
    // file, or NotTextMessage for a file that is no text. (An import reports
    // it through TImportRun::FileRead, which keeps count for the run.)
    void ReportNoRecords(TImportMessages& messages) const;

private:
    void CleanControlCharacters(TControls controls);

    QString FFileName;
    bool FIsText = true;
    QStringList FLines;
    QList<int> FCleanedLines;
    // Per cleaned line: the codes removed and the codes turned into blanks,
    // each as "0x00, 0x1A" (empty when none).
    QList<QString> FRemovedCodes;
    QList<QString> FBlankedCodes;
};

// The message of an import file that yielded no record to import (empty,
// only a header or version line, or no text of the format at all), alike for
// every import: "Die Datei "<name>" enthält keine lesbaren Datensätze".
QString NoRecordsMessage(const QString& fileName);
// The message of an import file that is no text at all, alike for every
// import: "Die Datei "<name>" ist keine Textdatei".
QString NotTextMessage(const QString& fileName);
