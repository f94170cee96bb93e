#pragma once
// The output of a text export: lines gathered in memory and written once at
// the end, in Windows-1252 with every line ended by CR LF (unless a format
// says otherwise). The file is written beside the target first and replaces
// it only when the whole text was written, so a failed run leaves an existing
// file as it was.

#include <QChar>
#include <QString>
#include <QStringList>

class TTextExportWriter {
public:
    void Clear() { FLines.clear(); }
    void Add(const QString& line) { FLines.append(line); }
    // The fields joined by the delimiter, each made safe first (a delimiter,
    // CR, LF or tab inside a field becomes a blank).
    void AddFields(const QStringList& fields, QChar delimiter);

    int Count() const { return int(FLines.size()); }
    const QStringList& Lines() const { return FLines; }

    // Writes the lines, replacing the file. Throws EInOutError with a German
    // message naming the file when it cannot be written.
    void SaveToFile(const QString& path, bool crlf = true) const;

private:
    QStringList FLines;
};
