#pragma once
// What the tests of the sample exports with a relation workbook share (core
// and dialog tests): a project on SQLite or PostgreSQL built from a format's
// project.sql plus samples.sql, the data module connected to it with the
// well table filled, the relation workbook written from rows, the clock
// fixed, and a fresh copy of the project (project.sql only) for the round
// trip through the format's import.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/exporttesting.h"
#include "lib/directories.h"
#include "lib/integerlist.h"
#include "platform/ado/memtableeh.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "support/workbookrows.h"

#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace exporttest {

using Sheets = testsupport::WorkbookSheets;
using testsupport::writeWorkbook;

inline void runFixtureScript(testsupport::TestDatabase& db, const QString& relative)
{
    QSqlDatabase q = db.db();
    testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath(relative))));
}

// Fills the data module's well table with every well, as the selection
// dialog does.
inline void fillWellTable(const testsupport::TestDatabase& db)
{
    TMemTableEh* t = DM->mtblWells;
    if (!t->Active())
        t->Open();
    t->EmptyTable();
    for (const QStringList& row : db.query("select ID, KennNr, KennNr2, Bezeichnung from AQX_MSStamm order by KennNr")) {
        t->Append();
        t->FieldByName("ID")->SetAsInteger(row.at(0).toInt());
        t->FieldByName("KennNr")->SetAsString(row.at(1) == QLatin1String("NULL") ? QString() : row.at(1));
        t->FieldByName("KennNr2")->SetAsString(row.at(2) == QLatin1String("NULL") ? QString() : row.at(2));
        t->FieldByName("Bezeichnung")->SetAsString(row.at(3) == QLatin1String("NULL") ? QString() : row.at(3));
        t->Post();
    }
    t->First();
}

// The administration directory (with ADMIN.INI), the process objects, the
// data module on the format's project with its samples, and the clock at
// 06.05.2024 07:08:09.
class SampleExportTest : public testsupport::DbTest {
protected:
    // The folder of the format's fixtures under tests/data.
    virtual QString fixtureDir() const = 0;

    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FAdmin.isValid());
        writeBytes(FAdmin.filePath("ADMIN.INI"), "[Administration]\r\nAdminDir=" + FAdmin.path().toUtf8() + "\r\n");
        SetExecutablePath(FAdmin.filePath("orvilex"));
        ResetDirectoryCaches();
        CreateProcessObjects();
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        FDb = makeDatabase();
        runFixtureScript(*FDb, fixtureDir() + "/project.sql");
        runFixtureScript(*FDb, fixtureDir() + "/samples.sql");
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
        fillWellTable(*FDb);
        if (!SelectedWellIDs)
            SelectedWellIDs = new TIntegerList(true);
        SelectedWellIDs->Clear();
        SetNowProvider([] { return EncodeDateTime(2024, 5, 6, 7, 8, 9); });
    }

    void TearDown() override
    {
        SetNowProvider(nullptr);
        delete DM;
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        FTarget.reset();
        FDb.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    QString adminPath(const QString& name) const { return FAdmin.filePath(name); }

    // Connects the data module to a fresh copy of the project without
    // samples, for the import of an exported file.
    void connectFreshProject()
    {
        FTarget = makeDatabase();
        runFixtureScript(*FTarget, fixtureDir() + "/project.sql");
        ASSERT_TRUE(DM->SetDatabaseName(FTarget->catalogDataSource(), FTarget->dbFormat(), "", "", "", false));
    }

    QTemporaryDir FAdmin;
    std::unique_ptr<testsupport::TestDatabase> FDb;
    std::unique_ptr<testsupport::TestDatabase> FTarget;
};

} // namespace exporttest
