#pragma once
// The messages of one export run: "Fehler: " lines for records that were not
// exported, "Hinweis: " lines for records written without an optional item,
// and plain lines. Most messages are added once (a text already collected is
// not added again); line-bound ones every time. The dialog shows them at the
// end in the message list window.

#include <QSet>
#include <QString>
#include <QStringList>

class TExportMessages {
public:
    // Adds the line every time.
    void Add(const QString& line);
    // Adds the line unless it was collected before; true when it was added.
    bool AddOnce(const QString& line);
    // Adds the line unless one that differs at most in letter case was
    // collected before; true when it was added.
    bool AddOnceIgnoringCase(const QString& line);
    // "Fehler: " / "Hinweis: " plus the text, once by default.
    void Error(const QString& text, bool once = true);
    void Hint(const QString& text, bool once = true);

    const QStringList& Lines() const { return FLines; }
    bool IsEmpty() const { return FLines.isEmpty(); }
    int Count() const { return int(FLines.size()); }
    bool HasErrors() const { return FErrors > 0; }
    void Clear();

    // Shows the lines in the message list window with the caption; nothing
    // when there are none. Answers whether the list was shown.
    bool Show(const QString& caption) const;

private:
    QStringList FLines;
    QSet<QString> FSeen;
    int FErrors = 0;
};
