#pragma once
// An import file read whole through the text layer (Windows-1252, or UTF-8
// or UTF-16 when the file begins with its byte-order mark), one entry per
// line. Every line of the file is kept, empty ones included, so the entry at
// index i is line i + 1 of the file; messages name that number.
//
// Control characters below the blank (tab excepted: some formats separate
// their fields with it) leave the lines here, once for every line-based
// import, so no NUL or other control reaches a number conversion, a message
// or an SQL statement: removed from delimited lines, turned into blanks in
// lines of fixed columns (where removing one would shift every later field).
// The lines that held one are kept (CleanedLines) and reported as hints.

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

    // The indexes of the lines control characters were taken from.
    const QList<int>& CleanedLines() const { return FCleanedLines; }
    // One "Hinweis: " line per cleaned line, naming the file and the line
    // (the first MaxCleanedHints; the rest summed up in one more line). The
    // first line of the file is named firstLine: 1 as an editor counts, 0
    // for a format whose messages count lines from 0.
    void ReportCleanedLines(TImportMessages& messages, int firstLine = 1) const;
    static constexpr int MaxCleanedHints = 20;

    // "Fehler: " and NoRecordsMessage of this file.
    void ReportNoRecords(TImportMessages& messages) const;

private:
    void CleanControlCharacters(TControls controls);

    QString FFileName;
    TControls FControls = RemoveControls;
    QStringList FLines;
    QList<int> FCleanedLines;
    QList<QString> FRemovedCodes; // per cleaned line: the codes removed, as "0x00, 0x1A"
};

// The message of an import file that yielded no record to import (empty,
// only a header or version line, or no text of the format at all), alike for
// every import: "Die Datei "<name>" enthält keine lesbaren Datensätze".
QString NoRecordsMessage(const QString& fileName);
