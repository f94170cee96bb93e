#pragma once
// Folder and file names as users have them, each one part of a path: a
// blank, umlauts, an apostrophe, brackets, "#", "%" before digits, a leading
// "-", "=", ";", double quotes, letters beyond Windows-1252, 230 characters
// and combinations. Tests run a road under each of them beside a plain name.

#include <QString>
#include <QStringList>

namespace testsupport {

inline QStringList AwkwardNames()
{
    QString longName = QStringLiteral("Lang ");
    while (longName.size() < 230)
        longName += QStringLiteral("abcdefghij");
    longName.truncate(230);
    return {
        QStringLiteral("Projekt"),
        QStringLiteral("Projekt Kopie"),
        QString::fromUtf8("Jürgen Größe"),
        QStringLiteral("O'Neill"),
        QStringLiteral("[alt] (2) {x}"),
        QStringLiteral("Nr #5"),
        QStringLiteral("Messung %2 Nr %1"),
        QStringLiteral("-Daten"),
        QStringLiteral("a=b"),
        QStringLiteral("Projekt; Kopie"),
        QStringLiteral("\"Zitat\"; x"),
        QString::fromUtf8("Łukasz Dvořák"),
        longName,
        QString::fromUtf8("-Kopie; 'a'=[b] #%1 Jürgen = Łódź"),
    };
}

} // namespace testsupport
