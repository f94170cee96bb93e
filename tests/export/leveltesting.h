#pragma once
// The set-up of the water-level export tests: a fresh project database with
// the export fixture and the format's level rows, the data module connected
// to it (its level queries are what the exports use), the relation engine,
// and the well table as the selection dialog fills it.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportmessages.h"
#include "export/exporttesting.h"
#include "lib/directories.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/scriptedinteraction.h"

#include <QTemporaryDir>

namespace exporttest {

class LevelExportTest : public testsupport::DbTest {
protected:
    // The level rows of the format, relative to tests/data.
    virtual QString LevelFixture() const = 0;

    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FExeDir.isValid());
        SetExecutablePath(FExeDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        CreateProcessObjects();
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        FDb = makeDatabase(testsupport::SchemaVersion::Newest);
        loadFixture(*FDb);
        QSqlDatabase q = FDb->db();
        testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath(LevelFixture()))));
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
        FWells = makeWellTable(*FDb);
    }

    void TearDown() override
    {
        FWells.reset();
        delete DM;
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        FDb.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    QString out(const QString& name) const { return FDb->tempDir() + u'/' + name; }

    ScriptedInteraction FUi; // no prompt may appear unless a test expects it
    std::unique_ptr<testsupport::TestDatabase> FDb;
    std::unique_ptr<TMemTableEh> FWells;
    TExportMessages FMessages;

private:
    QTemporaryDir FExeDir;
};

} // namespace exporttest
