#pragma once
// The messages one run collects about single records, shown together at its
// end: errors begin "Fehler: ", hints "Hinweis: ", other lines stand as they
// are. A line is added every time, or once (not when the list holds it
// already; the rule forgets with Clear). The import and the export
// collectors build on it with their own defaults.

#include <QSet>
#include <QString>
#include <QStringList>

class TRunMessages {
public:
    static QString ErrorPrefix() { return QStringLiteral("Fehler: "); }
    static QString HintPrefix() { return QStringLiteral("Hinweis: "); }

    // Adds the line every time.
    void Add(const QString& line);
    // Adds the line unless it was collected before; true when it was added.
    bool AddOnce(const QString& line);

    bool Contains(const QString& line) const { return FSeen.contains(line); }
    bool IsEmpty() const { return FLines.isEmpty(); }
    int Count() const { return int(FLines.size()); }
    const QStringList& Lines() const { return FLines; }
    void Clear();

private:
    QStringList FLines;
    QSet<QString> FSeen;
};
