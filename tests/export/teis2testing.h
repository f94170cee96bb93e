#pragma once
// What the TEIS 2 export and import tests share: the agency's parameter list
// next to the test's executable, the TEIS fixture project, the relation
// workbook and a fixture class with the data module connected.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/exporttesting.h"
#include "lib/directories.h"
#include "platform/ado/memtableeh.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/workbookrows.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUuid>
#include <utility>
#include <vector>

namespace teis2test {

// ImportExport/ImportExport.sqlite in the folder, built from its script.
inline void writeParamDatabase(const QString& exeDir)
{
    ASSERT_TRUE(QDir(exeDir).mkpath(QStringLiteral("ImportExport")));
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(exeDir + QStringLiteral("/ImportExport/ImportExport.sqlite"));
        ASSERT_TRUE(db.open());
        testsupport::TestDatabase::runScript(
            db, testsupport::TestDatabase::readSchemaFile(QStringLiteral("importexport.sql")));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The catalogs alone (tests/data/teis2/catalog.sql): wells, units,
// conversions and parameters.
inline void loadTeisCatalog(testsupport::TestDatabase& db)
{
    QSqlDatabase q = db.db();
    testsupport::TestDatabase::runScript(q, QString::fromUtf8(exporttest::readBytes(exporttest::dataPath("teis2/catalog.sql"))));
}

// The catalogs with the sampling events, analyses and samples.
inline void loadTeisFixture(testsupport::TestDatabase& db)
{
    loadTeisCatalog(db);
    QSqlDatabase q = db.db();
    testsupport::TestDatabase::runScript(q, QString::fromUtf8(exporttest::readBytes(exporttest::dataPath("teis2/fixture.sql"))));
}

// The relation workbook: well 1 as "TEIS000001", four parameters with their
// agency units (and the further rows given), and the units.
inline void writeTeisWorkbook(const QString& path, const std::vector<QStringList>& moreParams = {})
{
    std::vector<std::pair<QString, std::vector<QStringList>>> sheets = {
        {QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"TEIS000001", "TW00000001", "1"}}},
        {QStringLiteral("PARAMETER"),
         {{"Gruppe", "extern", "intern", "Einheit"},
          {"A", "NO3", "NO3", "mg/l"},
          {"A", "LF", "LF", "mS/m"},
          {"A", "MN", "Mn", QString::fromUtf8("µg/l")},
          {"A", "FE", "Fe", "mg/l"}}},
        {QStringLiteral("EINHEITEN"),
         {{"extern", "intern"}, {"mg/l", "mg/l"}, {"mS/m", "mS/m"}, {QString::fromUtf8("µg/l"), QString::fromUtf8("µg/l")}}},
    };
    for (const QStringList& row : moreParams)
        sheets[1].second.push_back(row);
    testsupport::writeWorkbook(path, sheets);
}

// Fills the data module's well table as the selection dialog does.
inline void fillWells(const testsupport::TestDatabase& db)
{
    TMemTableEh* t = DM->mtblWells;
    if (!t->Active())
        t->Open();
    t->EmptyTable();
    for (const QStringList& row : db.query("select ID, KennNr, KennNr2, Bezeichnung from AQX_MSStamm order by KennNr")) {
        t->Append();
        t->FieldByName("ID")->SetAsInteger(row.at(0).toInt());
        t->FieldByName("KennNr")->SetAsString(row.at(1));
        t->FieldByName("KennNr2")->SetAsString(row.at(2));
        t->FieldByName("Bezeichnung")->SetAsString(row.at(3));
        t->Post();
    }
    t->First();
}

// A project database with the TEIS fixture, the data module connected to it,
// the parameter list next to the executable and the well table filled.
class Teis2ExportFixture : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FExeDir.isValid());
        SetExecutablePath(FExeDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        writeParamDatabase(FExeDir.path());
        CreateProcessObjects();
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        FDb = makeDatabase();
        if (FWithSamples)
            loadTeisFixture(*FDb);
        else
            loadTeisCatalog(*FDb);
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
        fillWells(*FDb);
    }
    void TearDown() override
    {
        delete DM;
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        FDb.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    // Connects the data module to another database (its relations and
    // catalogs are then read from there).
    void connectTo(testsupport::TestDatabase& db)
    {
        ASSERT_TRUE(DM->SetDatabaseName(db.catalogDataSource(), db.dbFormat(), "", "", "", false));
        fillWells(db);
    }

    bool FWithSamples = true; // false: the catalogs alone
    QTemporaryDir FExeDir;
    std::unique_ptr<testsupport::TestDatabase> FDb;
};

} // namespace teis2test
