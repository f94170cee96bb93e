/*
 * Brackets every database test with a fixed start and stop order. SetUp runs the base fixture,
 * sets the executable path, builds the process objects, the scripted prompts and the database, and
 * opens con last because it takes its connection string from db. TearDown closes con before db is
 * released and then clears the path and the directory caches. The helpers exec, value and rows go
 * through the database object and not through con.
 */
#pragma once
// A fresh project database (SQLite or PostgreSQL) with an open program
// connection, the program's process objects and the settings object set to
// the database's format; every prompt that a test did not declare fails it.

#include "app/aqxsettings.h"
#include "app/processobjects.h"
#include "lib/directories.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"
#include "support/scriptedinteraction.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class UpdaterDbTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be asked for here before anything is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FExeDir.isValid());
        SetExecutablePath(FExeDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        CreateProcessObjects();
        ui = std::make_unique<ScriptedInteraction>();
        db = makeDatabase();
        AQXSettings->SetDBFormat(db->dbFormat());
        con = std::make_unique<TADOConnection>(db->connectionString());
        con->Open();
        ASSERT_TRUE(con->Connected());
    }
    void TearDown() override
    {
        // con is still null when SetUp returned early.
        if (con)
            con->Close();
        con.reset();
        db.reset();
        ui.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

public:
    void exec(const QString& sql) const { db->exec(sql); }
    QString value(const QString& sql) const { return db->scalar(sql); }
    // The rows of a query, each row's fields joined by "|".
    QStringList rows(const QString& sql) const
    {
        QStringList out;
        for (const QStringList& r : db->query(sql))
            out << r.join(u'|');
        return out;
    }

    void addWell(int id, const QString& hoeheMP, const QString& hoeheOKG = QStringLiteral("null"))
    {
        // %1 occurs twice: well 1 gets KennNr 'W1'. The heights are SQL text, so "null" gives a
        // missing height.
        exec(QStringLiteral("insert into AQX_MSStamm (ID, KennNr, HoeheMP, HoeheOKG) values (%1, 'W%1', %2, %3)")
                 .arg(id)
                 .arg(hoeheMP, hoeheOKG));
    }
    void addChange(int well, const QString& date, const QString& mp, const QString& gs = QStringLiteral("null"),
                   const QString& fbtm = QStringLiteral("null"))
    {
        // The date alone is quoted here; the heights again go in as SQL text.
        exec(QStringLiteral("insert into AQX_HChange (MesstellenID, DatumAenderung, NeueHoeheMP, NeueHoeheOKG, "
                            "FilterBtm) values (%1, '%2', %3, %4, %5)")
                 .arg(well)
                 .arg(date, mp, gs, fbtm));
    }

    QTemporaryDir FExeDir;
    std::unique_ptr<ScriptedInteraction> ui;
    std::unique_ptr<testsupport::TestDatabase> db;
    std::unique_ptr<TADOConnection> con;
};
