#pragma once
// An import file read whole through the text layer (Windows-1252, or UTF-8
// when the file begins with its byte-order mark), one entry per line. Every
// line of the file is kept, empty ones included, so the entry at index i is
// line i + 1 of the file; messages name that number.

#include <QString>
#include <QStringList>

class TImportFile {
public:
    TImportFile() = default;
    // Reads the file; EInOutError with a German message naming it when it
    // cannot be read.
    explicit TImportFile(const QString& fileName);
    // The same from lines already in memory (tests, generated data).
    static TImportFile FromLines(const QStringList& lines, const QString& fileName = QString());

    const QString& FileName() const { return FFileName; }
    int Count() const { return int(FLines.size()); }
    const QString& Line(int index) const { return FLines.at(index); }
    const QStringList& Lines() const { return FLines; }
    // The line number a user sees in an editor for the entry at index.
    static int LineNumber(int index) { return index + 1; }

private:
    QString FFileName;
    QStringList FLines;
};
