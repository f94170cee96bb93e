// The Labdüs round trip: the Labdüs export writes the water levels and the
// groundwater analyses of the export fixture project; the Labdüs import
// reads both files into a fresh project with the same wells and catalogs.
// What the format carries comes back as it was; what it cannot carry is
// named where it is checked.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportmessages.h"
#include "export/exporttesting.h"
#include "export/labdues/labduesexport.h"
#include "import/common/importmessages.h"
#include "import/labdues/labduesimport.h"
#include "lib/directories.h"
#include "platform/ui/progress.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/scriptedinteraction.h"

#include <QTemporaryDir>

using testsupport::DbKind;

namespace {

// The export fixture with the Labdüs additions.
void loadProject(testsupport::TestDatabase& db)
{
    exporttest::loadFixture(db);
    QSqlDatabase q = db.db();
    testsupport::TestDatabase::runScript(
        q, QString::fromUtf8(exporttest::readBytes(exporttest::dataPath("labdues/fixture.sql"))));
}

// The well table as the selection dialog fills it, with the measuring-point
// heights the level export reads.
void fillWells(const testsupport::TestDatabase& db)
{
    TMemTableEh* t = DM->mtblWells;
    if (!t->Active())
        t->Open();
    t->EmptyTable();
    for (const QStringList& row :
         db.query("select ID, KennNr, KennNr2, Bezeichnung, HoeheMP from AQX_MSStamm order by KennNr")) {
        t->Append();
        t->FieldByName("ID")->SetAsInteger(row.at(0).toInt());
        t->FieldByName("KennNr")->SetAsString(row.at(1));
        t->FieldByName("KennNr2")->SetAsString(row.at(2));
        t->FieldByName("Bezeichnung")->SetAsString(row.at(3));
        if (row.at(4) != QLatin1String("NULL"))
            t->FieldByName("HoeheMP")->SetAsFloat(row.at(4).toDouble());
        t->Post();
    }
    t->First();
}

class LabduesRoundTrip : public testsupport::DbTest {
protected:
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
        FSource = makeDatabase();
        loadProject(*FSource);
        // The fresh project: the same wells and catalogs, no measurements.
        FTarget = makeDatabase();
        loadProject(*FTarget);
        for (const char* table : {"AQX_Level_Attributes", "AQX_WStand", "AQX_Memos", "AQX_Analysen", "AQX_Proben",
                                  "AQX_MeasDate"})
            FTarget->exec(QStringLiteral("delete from ") + QLatin1String(table));
        FTarget->exec(QStringLiteral("update AQX_MSStamm set LetzteBeprobung=NULL, LetzteMessung=NULL"));
    }
    void TearDown() override
    {
        delete DM;
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        FSource.reset();
        FTarget.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    QString exportFile(int dataType, const TIntegerList& wells)
    {
        EXPECT_TRUE(DM->SetDatabaseName(FSource->catalogDataSource(), FSource->dbFormat(), "", "", "", false));
        fillWells(*FSource);
        TLabduesExportSettings s;
        s.DataType = dataType;
        s.WellKeyKind = lksFirstNumber;
        s.ParamKeyKind = 1;
        s.Range.Start = EncodeDate(2010, 5, 1);
        s.Range.End = EncodeDate(2010, 6, 30);
        s.LabNo = 4711;
        s.Directory = FExeDir.path();
        TExportMessages messages;
        NullProgress progress;
        TLabduesExport exporter(DM, SampleImportExport, FSource->dbFormat());
        const TLabduesExportResult r = exporter.Run(s, wells, DM->mtblWells, &messages, progress);
        EXPECT_TRUE(r.Written) << r.ErrorText.toStdString();
        return r.FileName;
    }

    TLabduesImportResult importFile(const QString& file, int dataType, QStringList& messages)
    {
        EXPECT_TRUE(DM->SetDatabaseName(FTarget->catalogDataSource(), FTarget->dbFormat(), "", "", "", false));
        TLabduesImportSettings s;
        s.FileName = file;
        s.DataType = dataType;
        s.WellKind = 0;
        s.ParamKind = 1;
        TImportMessages msg;
        NullProgress progress;
        const TLabduesImportResult r = TLabduesImport::Run(s, *DM, *SampleImportExport, msg, progress);
        messages = msg.Lines();
        return r;
    }

    ScriptedInteraction FUi; // no prompt may appear
    QTemporaryDir FExeDir;
    std::unique_ptr<testsupport::TestDatabase> FSource;
    std::unique_ptr<testsupport::TestDatabase> FTarget;
};

// Levels stored as depths below the measuring point with quality "+" come
// back with their well, their time to the minute, their value to two
// decimals, their quality and their comment. The format cannot carry:
// seconds; more than two decimals; levels stored as elevations (they come
// back as depths); qualities other than "+" (they come back as "?"); a level
// whose comment key stands for "no value" (the export writes it without a
// value, the import reports the line).
TEST_P(LabduesRoundTrip, WaterLevels)
{
    const QString file = exportFile(ldtLevels, exporttest::idList({1, 3}));
    QStringList messages;
    const TLabduesImportResult r = importFile(file, lidtLevels, messages);
    ASSERT_EQ(r.State, TLabduesImportResult::Done);
    EXPECT_EQ(messages, QStringList{"Fehler in Zeile 3: '' ist kein gültiger Gleitkommawert"});

    const QString carried = QStringLiteral(
        "select w.MesstellenID, w.DatumZeit, w.Wasserstand, w.Quality, c.KeyNr from AQX_WStand w "
        "left join AQX_Level_Attributes a on a.LA_Date_ID = w.ID left join AQX_LevelComments c on c.CommentID = "
        "a.LA_Attribute_ID and c.KeyNr <> '' "
        "where w.MesstellenID in (1, 3) and w.BezugMP = 'Y' and w.Quality = '+' and w.Wasserstand is not null "
        "and w.DatumZeit between '2010-05-01 00:00:00' and '2010-06-30 23:59:59' order by w.MesstellenID, w.DatumZeit");
    QList<QStringList> expected;
    for (QStringList row : FSource->query(carried)) {
        // Two decimals and whole minutes.
        row[1] = row[1].left(16) + QStringLiteral(":00");
        row[2] = QString::number(std::round(row[2].toDouble() * 100) / 100, 'g', 15);
        expected << row;
    }
    ASSERT_EQ(expected.size(), 2); // 3.456 at 08:07 with its comment, 2.25
    const QList<QStringList> back = FTarget->query(carried);
    for (const QStringList& row : expected)
        EXPECT_TRUE(back.contains(row)) << row.join(u'|').toStdString();
    // Everything that came back, the rest as the format turned it.
    EXPECT_EQ(FTarget->query(QStringLiteral("select MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality from "
                                            "AQX_WStand order by MesstellenID, DatumZeit")),
              (QList<QStringList>{{"1", "2010-05-03 08:07:00", "3.46", "Y", "+"},
                                  {"1", "2010-05-10 12:00:00", "3.5", "Y", "?"},  // elevation 9, no quality
                                  {"1", "2010-05-26 06:00:00", "2.5", "Y", "+"},  // elevation 10.5
                                  {"1", "2010-06-30 23:59:00", "4.13", "Y", "?"}, // quality "k", 23:59:58
                                  {"3", "2010-05-05 00:00:00", "2.25", "Y", "+"}}));
}

// Analyses of groundwater samples with a sample number come back with their
// event, parameter, value, unit and special value; the sample's number (to
// ten characters), sample type, device and organoleptic texts come back; its
// description comes back as the sample's remark. The format cannot carry:
// parameters or units without a key; the special value "2" (it comes back as
// "3" with the value 0); the taste; the laboratory (the file names the
// exporting laboratory's number); samples without a sample number.
TEST_P(LabduesRoundTrip, GroundwaterAnalyses)
{
    const QString file = exportFile(ldtAnalyses, exporttest::idList({1, 2}));
    QStringList messages;
    const TLabduesImportResult r = importFile(file, lidtGroundwater, messages);
    ASSERT_EQ(r.State, TLabduesImportResult::Done);
    EXPECT_EQ(r.Samples, 2);
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Hinweis: Für den Laborschlüssel \"4711\" wurde kein Labor in "
                                                      "Aquenta gefunden")});

    const QString analyses = QStringLiteral(
        "select m.MesstellenID, m.MessDatum, a.ParameterID, a.Messwert, a.Einheit, a.Zusatz from AQX_Analysen a "
        "join AQX_MeasDate m on m.ID = a.DatumID join AQX_Paramet p on p.ID = a.ParameterID "
        "join AQX_Proben s on s.DatumID = m.ID join AQX_Einheit e on e.Einheit = a.Einheit "
        "where m.Logger = '0' and m.MesstellenID in (1, 2) and s.ProbenNr is not null "
        "and (s.Locked is null or s.Locked <> 'Y') and (a.Locked is null or a.Locked <> 'Y') "
        "and p.KeyNr is not null and e.KeyNr is not null and a.Zusatz in ('0', '1') "
        "and m.MessDatum between '2010-05-01 00:00:00' and '2010-06-30 23:59:59' "
        "order by m.MesstellenID, m.MessDatum, a.ParameterID");
    const QList<QStringList> expected = FSource->query(analyses);
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(FTarget->query(analyses), expected);
    EXPECT_EQ(FTarget->query(QStringLiteral("select m.MessDatum, a.ParameterID, a.Messwert, a.Zusatz from AQX_Analysen "
                                            "a join AQX_MeasDate m on m.ID = a.DatumID where a.Zusatz not in ('0', '1')")),
              (QList<QStringList>{{"2010-05-03 00:00:00", "5", "0", "3"}}));
    EXPECT_EQ(FTarget->query(QStringLiteral("select m.MessDatum, s.ProbenNr, s.ProbenArt, s.FoerderGeraet, s.Farbe, "
                                            "s.Truebung, s.Geruch, s.Bodensatz from AQX_Proben s join AQX_MeasDate m on "
                                            "m.ID = s.DatumID order by m.MessDatum")),
              (QList<QStringList>{{"2010-05-03 00:00:00", "P-2010-050", QString::fromUtf8("Schöpfprobe"),
                                   "Unterwasserpumpe", "farblos", "klar; leicht", "ohne", "ohne"},
                                  {"2010-06-01 08:15:00", "P12", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(FTarget->query(QStringLiteral("select Well_ID, MemoType, CommentText from AQX_Memos")),
              (QList<QStringList>{{"1", "11", QString::fromUtf8("Probe trüb")}}));
}

INSTANTIATE_TEST_SUITE_P(Db, LabduesRoundTrip, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
