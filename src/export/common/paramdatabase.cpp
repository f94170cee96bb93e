/*
 * Finds the parameter database beside the program and opens a connection on it. The path returned
 * may name a file that does not exist, so test it before OpenParamDatabase and report it with
 * ParamDatabaseMissingText.
 */
#include "export/common/paramdatabase.h"

#include "lib/directories.h"
#include "platform/ado/adoconnection.h"
#include "platform/rtl/sysutils.h"

#include <QDir>
#include <QFileInfo>

QString ParamDatabaseFile()
{
    const QString sqlite = FindFileIgnoringCase(ExeDirectory(), QStringLiteral("ImportExport/ImportExport.sqlite"));
    if (QFileInfo(sqlite).isFile())
        return sqlite;
    const QString access = FindFileIgnoringCase(ExeDirectory(), QStringLiteral("ImportExport/ImportExport.mdb"));
    // With neither file present the SQLite path is returned, so the missing-file message names
    // that one.
    return QFileInfo(access).isFile() ? access : sqlite;
}

QString ParamDatabaseMissingText(const QString& path)
{
    return Format(QStringLiteral("Die Datei \"%s\" fehlt"), {QDir::toNativeSeparators(path)});
}

void OpenParamDatabase(TADOConnection& connection, const QString& fileName)
{
    connection.LoginPrompt = false;
    connection.Name = QStringLiteral("conImportExport");
    // Both kinds of file get this same string; the provider in it does not tell them apart.
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")
                                   + TADOConnection::ConnectionStringValue(fileName));
    connection.Open();
}
