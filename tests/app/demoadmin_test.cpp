// The demo administration folder that the run script creates for a newcomer.

#include "app/appfixture.h"
#include "db/betteradodataset.h"
#include "lib/directories.h"
#include "support/awkwardnames.h"
#include "support/scriptedinteraction.h"
#include "support/testdb.h"

#include "../../tools/demoadmin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using testsupport::TestDatabase;

namespace {

QList<QStringList> rows(const QString& file, const QString& sql)
{
    const QString name = "demoadmin_check";
    QList<QStringList> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << TestDatabase::canonicalValue(q.value(i));
            result << r;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

TEST(DemoAdministrationSQLite, HoldsTheCatalogAndTheSeededDemoProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString admin = dir.filePath("admin");
    QString error;
    ASSERT_TRUE(demoadmin::CreateDemoAdministration(admin, ORVILEX_SCHEMA_DIR, error)) << error.toStdString();

    const QString project = QDir(admin).absoluteFilePath("Demo/AQUENTA.sqlite");
    EXPECT_EQ(rows(admin + "/Projects.sqlite",
                   "select Gebietsname, DatenbankVerzeichnis, DBFormat, DBUsername, DBPassword, CryptedPassword, "
                   "LoginPrompt from Gebiete"),
              (QList<QStringList>{{"Demo", project, "SQLITE", "", "", "", "0"}}));
    // The project database is the newest schema with the demo data.
    for (const char* table : {"AQX_MSStamm", "AQX_WStand", "AQX_Analysen", "AQX_Paramet", "AQX_HChange"}) {
        SCOPED_TRACE(table);
        EXPECT_GT(rows(project, QString("select count(*) from %1").arg(table)).value(0).value(0).toInt(), 0);
    }
    EXPECT_EQ(rows(project, "select count(*) from AQX_Imports").value(0).value(0), "0");
    EXPECT_FALSE(rows(project, "select Locked, UserField1 from AQX_Proben").isEmpty());

    // A folder that holds a catalog is left as it is.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "demoadmin_change");
        db.setDatabaseName(admin + "/Projects.sqlite");
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("insert into Gebiete (Gebietsname, DBFormat) values ('Eigenes', 'SQLITE')");
    }
    QSqlDatabase::removeDatabase("demoadmin_change");
    ASSERT_TRUE(demoadmin::CreateDemoAdministration(admin, ORVILEX_SCHEMA_DIR, error));
    EXPECT_EQ(rows(admin + "/Projects.sqlite", "select count(*) from Gebiete").value(0).value(0), "2");
}

TEST(DemoAdministrationSQLite, MissingScriptsLeaveNoCatalogBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    EXPECT_FALSE(demoadmin::CreateDemoAdministration(dir.path(), dir.filePath("no-schema"), error));
    EXPECT_TRUE(error.contains("sqlite.sql")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Projects.sqlite")));

    // A script that fails half-way leaves neither database.
    const QString schema = dir.filePath("schema");
    QDir().mkpath(schema);
    for (const char* name : {"sqlite.sql", "catalog.sql"})
        QFile::copy(QString(ORVILEX_SCHEMA_DIR) + "/" + name, schema + "/" + name);
    {
        QFile seed(schema + "/demo-seed.sql");
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write("INSERT INTO AQX_NoSuchTable VALUES (1);\n");
    }
    EXPECT_FALSE(demoadmin::CreateDemoAdministration(dir.path(), schema, error));
    EXPECT_TRUE(error.contains("AQX_NoSuchTable")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Projects.sqlite")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Demo/AQUENTA.sqlite")));
}

// The demo folder under every name, from the demo maker to a connected
// project: ADMIN.INI names the folder (letters beyond Windows-1252 included),
// the program opens the catalog below it and connects the project, whose
// folder may hold ";" or quotes.
TEST(DemoAdministrationSQLite, TheProgramOpensItUnderEveryName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : testsupport::AwkwardNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString admin = QDir(dir.filePath(name)).absoluteFilePath("Verwaltung");
        QString error;
        ASSERT_TRUE(demoadmin::CreateDemoAdministration(admin, ORVILEX_SCHEMA_DIR, error)) << error.toStdString();
        EXPECT_TRUE(demoadmin::CheckAsTheProgramOpensIt(admin, error)) << error.toStdString();

        AppEnvironment env;
        ASSERT_TRUE(demoadmin::WriteAdminIni(env.exeDir() + "/ADMIN.INI", admin, error)) << error.toStdString();
        ScriptedInteraction ui; // no error box on the way
        env.Start();
        EXPECT_EQ(AdminDirectory(), admin);
        DM->qryGebiete->Open();
        ASSERT_FALSE(DM->qryGebiete->IsEmpty());
        const QString project = DM->qryGebiete->FieldByName("DatenbankVerzeichnis")->AsString();
        EXPECT_EQ(project, admin + "/Demo/AQUENTA.sqlite");
        EXPECT_TRUE(DM->SetDatabaseName(project, "SQLITE", "", "", "", false));
        EXPECT_TRUE(DM->Connected());
        env.Stop();
    }
    // Nothing was made under a name cut short.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// What the program could not open is no success of the demo maker: an
// ADMIN.INI that reads back another folder (its values lose blanks at their
// ends), a catalog whose demo project is gone.
TEST(DemoAdministrationSQLite, WhatTheProgramCannotOpenIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const QString blankEnd = dir.filePath("Verwaltung ");
    ASSERT_TRUE(demoadmin::CreateDemoAdministration(blankEnd, ORVILEX_SCHEMA_DIR, error)) << error.toStdString();
    EXPECT_FALSE(demoadmin::WriteAdminIni(dir.filePath("ADMIN.INI"), blankEnd, error));
    EXPECT_TRUE(error.contains("ADMIN.INI")) << error.toStdString();

    const QString admin = dir.filePath("Projekt; Kopie");
    ASSERT_TRUE(demoadmin::CreateDemoAdministration(admin, ORVILEX_SCHEMA_DIR, error)) << error.toStdString();
    ASSERT_TRUE(QFile::remove(admin + "/Demo/AQUENTA.sqlite"));
    EXPECT_FALSE(demoadmin::CheckAsTheProgramOpensIt(admin, error));
    EXPECT_TRUE(error.contains(admin + "/Demo/AQUENTA.sqlite")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(admin + "/Demo/AQUENTA.sqlite"));
}
