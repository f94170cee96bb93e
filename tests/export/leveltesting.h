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

// Fills the data module's well table as the selection dialog does (with the
// measuring-point height and the withdrawal kind and unit).
inline void fillDataModuleWells(const testsupport::TestDatabase& db)
{
    TMemTableEh* t = DM->mtblWells;
    if (!t->Active())
        t->Open();
    t->EmptyTable();
    for (const QStringList& row :
         db.query("select ID, KennNr, KennNr2, Bezeichnung, HoeheMP, QArt, QEinheit from AQX_MSStamm order by KennNr")) {
        t->Append();
        t->FieldByName("ID")->SetAsInteger(row.at(0).toInt());
        t->FieldByName("KennNr")->SetAsString(row.at(1));
        t->FieldByName("KennNr2")->SetAsString(row.at(2));
        t->FieldByName("Bezeichnung")->SetAsString(row.at(3));
        if (row.at(4) != QLatin1String("NULL"))
            t->FieldByName("HoeheMP")->SetAsFloat(row.at(4).toDouble());
        if (row.at(5) != QLatin1String("NULL"))
            t->FieldByName("QArt")->SetAsString(row.at(5));
        if (row.at(6) != QLatin1String("NULL"))
            t->FieldByName("QEinheit")->SetAsString(row.at(6));
        t->Post();
    }
    t->First();
}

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

    // Gives a well of the selection table a text the database fixture cannot
    // carry as it is (a line break, a tab).
    void setWellText(int id, const char* column, const QString& text) { setWellTableText(*FWells, id, column, text); }

    ScriptedInteraction FUi; // no prompt may appear unless a test expects it
    std::unique_ptr<testsupport::TestDatabase> FDb;
    std::unique_ptr<TMemTableEh> FWells;
    TExportMessages FMessages;

private:
    QTemporaryDir FExeDir;
};

} // namespace exporttest
