/*
 * Answers version queries from constants compiled into the program, never from the file itself;
 * the text functions build on GetFileVersion and return an empty text when it fails.
 */
#include "lib/versioninfo.h"

#include "lib/directories.h"

#include <QFileInfo>
#include <orvilex_version.h>

bool GetFileVersion(const QString& fileName, TFileVersionNumbers& numbers)
{
    // Cleared first, so a caller that ignores a false result reads zeros and not old numbers.
    numbers = TFileVersionNumbers{};
    // Canonical paths resolve symbolic links, so a link to the executable counts as the program
    // too.
    const bool self = fileName.isEmpty()
        || QFileInfo(fileName).canonicalFilePath() == QFileInfo(ExecutablePath()).canonicalFilePath();
    if (!self)
        return false;
    numbers.Major = ORVILEX_VERSION_MAJOR;
    numbers.Minor = ORVILEX_VERSION_MINOR;
    numbers.Release = ORVILEX_VERSION_RELEASE;
    numbers.Build = ORVILEX_VERSION_BUILD + 0;
    return true;
}

QString FormatFileVersion(const TFileVersionNumbers& n, bool fourPart)
{
    if (fourPart)
        return QStringLiteral("%1.%2.%3.%4").arg(n.Major).arg(n.Minor).arg(n.Release).arg(n.Build);
    return QStringLiteral("%1.%2.%3").arg(n.Major).arg(n.Minor).arg(n.Release);
}

QString GetFileVersionText(const QString& fileName, bool fourPart)
{
    TFileVersionNumbers n;
    if (!GetFileVersion(fileName, n))
        return QString();
    return FormatFileVersion(n, fourPart);
}

QString GetAppVersionText()
{
    return GetFileVersionText(QString(), true);
}
