#pragma once
// Builds a demo administration folder, standing in for the database product
// that creates project catalogs and projects on Windows:
//   <folder>/Projects.sqlite        the project catalog, one project "Demo"
//                                   of the format "SQLITE"
//   <folder>/Demo/AQUENTA.sqlite    its project database: every table of the
//                                   newest schema and the demo data
// The scripts come from the repository's schema/ folder. Used by the tool
// orvilex_demo and by the tests that walk the newcomer's road.

#include "app/datamodule.h"
#include "platform/ado/adoconnection.h"
#include "platform/ini/inifile.h"
#include "platform/rtl/sysutils.h"
#include "sqlscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace demoadmin {

// A script of the repository as text (the scripts are UTF-8).
inline bool ReadScript(const QString& schemaDir, const QString& name, QString& text, QString& error)
{
    QFile f(schemaDir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(f.fileName(), f.errorString());
        return false;
    }
    text = QString::fromUtf8(f.readAll());
    return true;
}

// The statements of a script of the newest schema: version markers at line
// ends are cut, then the script is split as every schema script is.
inline QStringList SplitScript(const QString& script)
{
    static const QRegularExpression marker(QStringLiteral("[ \\t]*--@\\w+[ \\t]*(?=\\r?$)"),
                                            QRegularExpression::MultilineOption);
    return sqlscript::SplitStatements(QString(script).remove(marker));
}

// Runs the scripts on a new SQLite file in one transaction.
inline bool BuildSQLiteFile(const QString& file, const QStringList& scripts, QString& error)
{
    const QString connection = QStringLiteral("orvilex_demo_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (!db.open()) {
            error = QStringLiteral("Die Datenbank \"%1\" kann nicht angelegt werden: %2").arg(file, db.lastError().text());
            ok = false;
        }
        if (ok)
            db.transaction();
        for (const QString& script : scripts) {
            for (const QString& stmt : SplitScript(script)) {
                if (!ok)
                    break;
                QSqlQuery q(db);
                if (!q.exec(stmt)) {
                    error = QStringLiteral("Fehler in \"%1\": %2\n%3").arg(file, q.lastError().text(), stmt.left(300));
                    ok = false;
                }
            }
        }
        if (ok && !db.commit()) {
            error = db.lastError().text();
            ok = false;
        }
        if (!ok && db.isOpen())
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        QFile::remove(file);
    return ok;
}

// SQL text literal.
inline QString Quoted(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Creates the folder with the catalog and the demo project. A folder that
// already holds a catalog is left alone (returns true). On failure the error
// text names what went wrong and no half-built catalog is left behind.
inline bool CreateDemoAdministration(const QString& adminDir, const QString& schemaDir, QString& error)
{
    const QString catalog = adminDir + QStringLiteral("/Projects.sqlite");
    if (QFileInfo::exists(catalog))
        return true;
    const QString projectDir = adminDir + QStringLiteral("/Demo");
    if (!QDir().mkpath(projectDir)) {
        error = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden").arg(projectDir);
        return false;
    }
    const QString project = QFileInfo(projectDir + QStringLiteral("/AQUENTA.sqlite")).absoluteFilePath();
    QString schema, seed, catalogScript;
    if (!ReadScript(schemaDir, QStringLiteral("sqlite.sql"), schema, error)
        || !ReadScript(schemaDir, QStringLiteral("demo-seed.sql"), seed, error)
        || !ReadScript(schemaDir, QStringLiteral("catalog.sql"), catalogScript, error))
        return false;
    QFile::remove(project);
    if (!BuildSQLiteFile(project, {schema, seed}, error))
        return false;
    const QString row = QStringLiteral(
                            "INSERT INTO Gebiete (Gebietsname, DatenbankVerzeichnis, DBFormat, DBUsername, DBPassword, "
                            "CryptedPassword, LoginPrompt) VALUES (%1, %2, %3, '', '', '', 0);")
                            .arg(Quoted(QStringLiteral("Demo")), Quoted(project), Quoted(QStringLiteral("SQLITE")));
    return BuildSQLiteFile(catalog, {catalogScript, row}, error);
}

// Opens the folder's catalog and its project "Demo" the way the program does
// (its connection texts, its connection class), so that a folder the program
// cannot open is never reported as made. A catalog without that project (one
// of the user's own) is checked as far as its table of projects.
inline bool CheckAsTheProgramOpensIt(const QString& adminDir, QString& error)
{
    const QString catalogFile = adminDir + QStringLiteral("/Projects.sqlite");
    try {
        TADOConnection catalog(TDM::CatalogConnectionString(catalogFile));
        catalog.Open();
        const QVariant dir = catalog.ExecuteScalar(
            QStringLiteral("select DatenbankVerzeichnis from Gebiete where Gebietsname=?"), {QStringLiteral("Demo")});
        catalog.Close();
        if (dir.isNull())
            return true;
        const QString cs = TDM::BuildConnectionSpec(dir.toString(), QStringLiteral("SQLITE"), QString(), QString(), QString())
                               .DriverConnectionString;
        const QString file = TADOConnection::ConnectionStringItem(cs, QStringLiteral("Data Source"));
        if (!QFileInfo(file).isFile())
            throw Exception(QStringLiteral("Die Projektdatenbank \"%1\" wurde nicht gefunden.").arg(file));
        TADOConnection project(cs);
        project.Open();
        project.ExecuteScalar(QStringLiteral("select count(*) from AQX_MSStamm"));
    } catch (const std::exception& e) {
        error = QStringLiteral("Der Ordner \"%1\" kann vom Programm nicht geöffnet werden: %2")
                    .arg(adminDir, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Writes an ADMIN.INI whose administration directory is the folder, and reads
// it back as the program reads it: false with the reason when the file cannot
// be written or does not name the folder so (a name with blanks at its end).
inline bool WriteAdminIni(const QString& iniFile, const QString& adminDir, QString& error)
{
    const QString section = QStringLiteral("Administration");
    const QString key = QStringLiteral("AdminDir");
    const QString folder = QFileInfo(adminDir).absoluteFilePath();
    try {
        TIniFile(iniFile).WriteString(section, key, folder);
    } catch (const Exception& e) {
        error = e.Message();
        return false;
    }
    const QString read = TMemIniFile(iniFile).ReadString(section, key, QString());
    if (read != folder) {
        error = QStringLiteral("Die Datei \"%1\" nennt den Ordner \"%2\" als \"%3\"; das Programm fände ihn nicht.")
                    .arg(iniFile, folder, read);
        return false;
    }
    return true;
}

} // namespace demoadmin
