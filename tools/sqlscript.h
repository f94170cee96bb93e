#pragma once
// The statements of a SQL script of the repository's schema/ folder, as the
// demo folder, the tests and the benchmarks run them: comment lines ("--")
// skipped, a statement ends with ";" at a line end, except inside a
// dollar-quoted body ("DO $$ ... $$;" is one statement); the ";" is not
// part of the statement, empty statements are dropped, and a last statement
// without ";" counts as well.

#include <QString>
#include <QStringList>

namespace sqlscript {

inline QStringList SplitStatements(const QString& script)
{
    QStringList statements;
    QString current;
    bool inBody = false; // between the "$$" of a dollar-quoted body
    for (QString line : script.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || (trimmed.isEmpty() && current.isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (line.count(QLatin1String("$$")) % 2 == 1)
            inBody = !inBody;
        if (!inBody && trimmed.endsWith(QLatin1Char(';'))) {
            QString stmt = current.trimmed();
            stmt.chop(1);
            if (!stmt.trimmed().isEmpty())
                statements << stmt;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace sqlscript
