// The Labdüs export run against real project databases (SQLite and the
// PostgreSQL test server) built from schema/ with the export fixture and the
// Labdüs additions (tests/data/labdues/fixture.sql): water-level and analysis
// files compared with golden files, the collected messages, the key kinds,
// the relation workbook, the lock box and the failures of a run.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/textexportwriter.h"
#include "export/common/exportwellwalk.h"
#include "export/exporttesting.h"
#include "export/labdues/labduesexport.h"
#include "lib/directories.h"
#include "platform/ado/memtableeh.h"
#include "platform/ui/progress.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/scriptedinteraction.h"
#include "support/workbookrows.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QTemporaryDir>

using namespace exporttest;

namespace {

TDateTime day(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

void loadLabduesFixture(testsupport::TestDatabase& db)
{
    QSqlDatabase q = db.db();
    testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath("labdues/fixture.sql"))));
}

// Fills the data module's well table as the selection dialog does.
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

// The relation workbook: two wells, four parameters (one with temperature
// and decimals, one whose unit has no conversion, one whose unit is unknown),
// units and methods.
void writeWorkbook(const QString& path)
{
    const std::vector<std::pair<QString, std::vector<QStringList>>> sheets = {
        {QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"0100/000-1", "GW-101", "1"}, {"0102/000-2", "SH-0002", "2"}}},
        {QStringLiteral("PARAMETER"),
         {{"Gruppe", "extern", "intern", "Einheit", "Verfahren", "Temperatur", "Stellen"},
          {"A", "1031", "NO3", "mg/L", "", "20,5", "3"},
          {"A", "1042", "Cl", "mmol/L", "", "", ""},
          {"A", "1170", "Fe", "ug/L", "", "", "2"},
          {"A", "1090", "SO4", "g/L", "", "", ""}}},
        {QStringLiteral("EINHEITEN"),
         {{"extern", "intern"}, {"mg/L", "mg/l"}, {"ug/L", QString::fromUtf8("µg/l")}, {"mmol/L", "mmol/l"}}},
        {QStringLiteral("VERFAHREN"), {{"Nr", "extern", "intern", "Typ"}, {"1", "D19", "DIN 38405", "A"}}},
    };
    testsupport::writeWorkbook(path, sheets);
}

class LabduesExportTest : public testsupport::DbTest {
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
        FDb = makeDatabase();
        loadFixture(*FDb);
        loadLabduesFixture(*FDb);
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

    TLabduesExportSettings settings(int dataType, int wellKind = lksFirstNumber, int paramKind = 1) const
    {
        TLabduesExportSettings s;
        s.DataType = dataType;
        s.WellKeyKind = wellKind;
        s.ParamKeyKind = paramKind;
        s.Range.Start = day(2010, 5, 1);
        s.Range.End = day(2010, 6, 30);
        s.LabNo = 4711;
        s.Directory = FDb->tempDir();
        return s;
    }

    TLabduesExportResult run(const TLabduesExportSettings& s, const TIntegerList& ids)
    {
        FMessages.Clear();
        TLabduesExport exporter(DM, SampleImportExport, FDb->dbFormat());
        NullProgress progress;
        return exporter.Run(s, ids, DM->mtblWells, &FMessages, progress);
    }

    QStringList lines(const TLabduesExportResult& r) const { return fileLines(r.FileName); }

    void expectMessages(const QStringList& expected) const
    {
        EXPECT_EQ(FMessages.Lines().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }

    ScriptedInteraction FUi; // no prompt may appear
    QTemporaryDir FExeDir;
    std::unique_ptr<testsupport::TestDatabase> FDb;
    TExportMessages FMessages;
};

// Levels in the order of the list: depths below the measuring point from
// stored depths, from elevations with the well's height and with a later
// height change; attribute keys (17 to 19 empty the value); quality "+" and
// others, also none; the whole end day but nothing after it; a level stored
// as elevation at a well without height reported, not dropped in silence.
TEST_P(LabduesExportTest, WaterLevelFile)
{
    const TLabduesExportResult r = run(settings(ldtLevels), idList({3, 1, 99, 2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(QFileInfo(r.FileName).fileName(), "ST4711.TXT");
    EXPECT_TRUE(sameAsGolden(r.FileName, "labdues/ST4711.TXT"));
    EXPECT_EQ(r.Levels, 6);
    expectMessages({QStringLiteral("Fehler: Für die Messstelle \"GW-103\" ist keine Messpunkthöhe bekannt; "
                                   "Wasserstände, die als Höhe gespeichert sind, wurden nicht exportiert"),
                    QStringLiteral("Fehler: ") + WellNotListedText(99)});
    EXPECT_EQ(TLabduesExport::LevelsDoneText(r.FileName),
              QStringLiteral("Export beendet...Die Daten wurden in der Datei \"%1\" gespeichert").arg(r.FileName));
}

// Samples and analyses with the parameter keys of the first external key:
// the sample block (designation cut to 25 characters, sample number to 10,
// sample type and device keys, the description with the field separator made
// harmless), the organoleptic records, value, flag-only and "3" records, a
// reference temperature from the key text, a dropped "4", a parameter and a
// unit without key, a locked analysis and a locked sample left out, a sample
// without number left out and not counted.
TEST_P(LabduesExportTest, AnalysisFileWithExternalKeys)
{
    const TLabduesExportResult r = run(settings(ldtAnalyses), idList({1, 2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(QFileInfo(r.FileName).fileName(), "GW4711.TXT");
    EXPECT_TRUE(sameAsGolden(r.FileName, "labdues/GW4711_keynr.TXT"));
    EXPECT_EQ(r.Samples, 2);
    EXPECT_EQ(r.Analyses, 5);
    // The sample description holds the field separator: made a blank, and said so.
    expectMessages({QStringLiteral("Hinweis: Der Text \"Probe trüb\" der Messstelle \"GW-101\" enthielt Zeilenumbrüche, "
                                   "Tabulatoren oder Feldtrenner; sie wurden durch Leerzeichen ersetzt"),
                    QStringLiteral("Fehler: Für den Parameter \"Eisen\" wurde kein Labdüs-Schlüssel gefunden")});
}

// The relation workbook gives well and parameter keys, format units with
// conversion, methods, temperatures and decimals; what it cannot map is
// reported and left out, also a unit pair without conversion row (the value
// would otherwise go out in the wrong unit).
TEST_P(LabduesExportTest, AnalysisFileThroughRelationWorkbook)
{
    const QString book = FExeDir.filePath(QStringLiteral("labdues.xlsx"));
    writeWorkbook(book);
    SampleImportExport->SetLoadDefaults(false);
    ASSERT_TRUE(SampleImportExport->LoadRelationFile(book));
    const TLabduesExportResult r = run(settings(ldtAnalyses, lksRelationFile, lksRelationFile), idList({1, 2, 3}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(r.FileName, "labdues/GW4711_relation.TXT"));
    expectMessages({
        QStringLiteral("Hinweis: Der Text \"Probe trüb\" der Messstelle \"0100/000-1\" enthielt Zeilenumbrüche, "
                       "Tabulatoren oder Feldtrenner; sie wurden durch Leerzeichen ersetzt"),
        QStringLiteral("Fehler: Umrechnung von \"mg/l\" nach \"mmol/l\" nicht möglich"),
        QStringLiteral("Fehler: Für den Parameter \"Temperatur\" wurde kein Labdüs-Schlüssel gefunden"),
        QStringLiteral("Fehler: Für die Labdüs-Einheit \"g/L\" wurde kein Eintrag in Aquenta gefunden"),
        QStringLiteral("Hinweis: Für das Analyseverfahren \"Hausverfahren\" wurde kein Labdüs-Schlüssel gefunden"),
        QStringLiteral("Fehler: Für die Messstelle \"GW-103\" wurde kein Labdüs-Schlüssel gefunden"),
    });
}

// Each well and parameter key kind puts its own texts into the records.
TEST_P(LabduesExportTest, KeyKinds)
{
    struct Case {
        int WellKind;
        int ParamKind;
        const char* NitrateLine; // the nitrate record of the first event
        const char* Message;     // the first message, empty for none
    };
    const Case cases[] = {
        {lksFirstNumber, 0, "53|4|4|GW-101|201005030000|NO3|10|12.50000|||||||||", ""},
        {lksSecondNumber, 1, "53|4|4|SH-0001|201005030000|1234|10|12.50000||||||||20|", ""},
        {lksDesignation, 2, "53|4|4|Brunnen Nord|201005030000|N-2|10|12.50000|||||||||", ""},
        // A stored choice outside the list: every analysis lacks its key.
        {lksFirstNumber, -1, nullptr, "Fehler: Für den Parameter \"Nitrat\" wurde kein Labdüs-Schlüssel gefunden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "well kind " << c.WellKind << ", parameter kind " << c.ParamKind);
        const TLabduesExportResult r = run(settings(ldtAnalyses, c.WellKind, c.ParamKind), idList({1}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        const QStringList l = lines(r);
        if (c.NitrateLine) {
            EXPECT_TRUE(l.contains(QString::fromUtf8(c.NitrateLine))) << l.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(r.Analyses, 0);
        }
        if (*c.Message) {
            EXPECT_TRUE(FMessages.Lines().contains(QString::fromUtf8(c.Message)));
        }
    }
    // A second well number that is empty skips the well with a message.
    FDb->exec("update AQX_MSStamm set KennNr2='' where ID=2");
    fillWells(*FDb);
    const TLabduesExportResult r = run(settings(ldtAnalyses, lksSecondNumber), idList({2}));
    EXPECT_TRUE(r.Nothing);
    EXPECT_EQ(r.Samples, 0);
    expectMessages({QStringLiteral("Fehler: Für die Messstelle \"GW-102\" wurde kein Labdüs-Schlüssel gefunden")});
}

// Without the lock box locked samples and locked analyses go out too.
TEST_P(LabduesExportTest, LockedDataWhenTheBoxIsCleared)
{
    TLabduesExportSettings s = settings(ldtAnalyses);
    const TLabduesExportResult locked = run(s, idList({1, 2}));
    s.ExcludeLocked = false;
    const TLabduesExportResult all = run(s, idList({1, 2}));
    ASSERT_TRUE(all.Written);
    EXPECT_EQ(all.Samples, locked.Samples + 1);
    EXPECT_EQ(all.Analyses, locked.Analyses + 3);
    const QStringList l = lines(all);
    EXPECT_TRUE(l.contains("53|4|4|GW-101|201006010815|1234|10|11.00000||||||||20|")) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains("51|||GW-102|201006010000|16||P14|"));
}

// No sample or level in the range: no file is written (an existing one stays
// as it was) and the run says so.
TEST_P(LabduesExportTest, NothingInTheRangeWritesNoFile)
{
    struct Case {
        int DataType;
        const char* File;
        QString Text;
    };
    for (const Case& c : {Case{ldtAnalyses, "GW4711.TXT", TLabduesExport::NoSamplesText()},
                          Case{ldtLevels, "ST4711.TXT", ExportNothingText()}}) {
        SCOPED_TRACE(c.File);
        const QString file = FDb->tempDir() + u'/' + c.File;
        writeBytes(file, "old\r\n");
        TLabduesExportSettings s = settings(c.DataType);
        s.Range.Start = day(2011, 1, 1);
        s.Range.End = day(2011, 12, 31);
        const TLabduesExportResult r = run(s, idList({1, 2}));
        EXPECT_FALSE(r.Written);
        EXPECT_TRUE(r.Nothing);
        EXPECT_EQ(r.Samples, 0);
        EXPECT_EQ(r.ErrorText, c.Text);
        EXPECT_EQ(readBytes(file), "old\r\n");
    }
    EXPECT_TRUE(TLabduesExport::NoSamplesText().startsWith("Es wurden keine Proben exportiert."));
    // The note says that no file was written, so an older GW file is not taken for this run's.
    EXPECT_TRUE(TLabduesExport::NoSamplesText().endsWith(" Es wurde keine Datei geschrieben."));
}

// A well key holding the field separator: every record, sample and analysis
// alike, carries it as a blank and keeps its number of fields; one note names
// the well as the file holds it.
TEST_P(LabduesExportTest, SeparatorInTheWellKeyCannotSplitARecord)
{
    FDb->exec("update AQX_MSStamm set KennNr='GW|101' where ID=1");
    fillWells(*FDb);
    const TLabduesExportResult r = run(settings(ldtAnalyses), idList({1}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    const QStringList l = lines(r);
    ASSERT_GT(r.Analyses, 0);
    for (const QString& line : l) {
        EXPECT_EQ(line.section(u'|', 3, 3), "GW 101") << line.toStdString();
        EXPECT_EQ(line.count(u'|') + 1, line.startsWith(QLatin1String("51|")) ? 9 : 17) << line.toStdString();
    }
    EXPECT_EQ(FMessages.Lines().filter("Der Text"),
              QStringList({"Hinweis: " + TTextExportWriter::SeparatorsReplacedText("GW 101", "GW 101"),
                           "Hinweis: " + TTextExportWriter::SeparatorsReplacedText("Probe trüb", "GW 101")}));
}

// A message quotes a stored text on one line (line breaks and tabs as
// blanks, every letter kept): a parameter, a unit, a well the file does not
// hold by its stored name; a well whose levels the file holds as the file
// holds it.
TEST_P(LabduesExportTest, MessagesQuoteStoredTextsOnOneLine)
{
    FDb->exec("update AQX_Paramet set ParameterName='Ei\r\nsen\tgesamt' where ID=4");
    FDb->exec("update AQX_Analysen set Einheit='mg/\r\nl' where DatumID=10 and ParameterID=2");
    FDb->exec(QString::fromUtf8("update AQX_MSStamm set KennNr='Łódź 2', KennNr2='' where ID=2"));
    fillWells(*FDb);
    setWellTableText(*DM->mtblWells, 3, "KennNr", QString::fromUtf8("Łódź\t3"));
    run(settings(ldtAnalyses, lksSecondNumber), idList({1, 2}));
    const QStringList analysisMessages = FMessages.Lines();
    for (const QString& m : {QString::fromUtf8("Fehler: Für den Parameter \"Ei  sen gesamt\" wurde kein Labdüs-Schlüssel "
                                               "gefunden"),
                             QString::fromUtf8("Fehler: Für die Einheit \"mg/  l\" wurde kein Labdüs-Schlüssel gefunden"),
                             QString::fromUtf8("Fehler: Für die Messstelle \"Łódź 2\" wurde kein Labdüs-Schlüssel "
                                               "gefunden")})
        EXPECT_TRUE(analysisMessages.contains(m)) << m.toStdString() << "\n" << analysisMessages.join(u'\n').toStdString();
    for (const QString& m : analysisMessages)
        EXPECT_FALSE(m.contains(u'\r') || m.contains(u'\n') || m.contains(u'\t')) << m.toStdString();

    // Well 3 has a level stored as depth and one stored as elevation, which
    // without height is not written.
    struct Case {
        const char* name;
        const char* sql;
        QString well;
    };
    const Case cases[] = {
        {"a level written", "", QString::fromUtf8("?ód? 3")},
        {"no level written", "delete from AQX_WStand where ID=111", QString::fromUtf8("Łódź 3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.sql)
            FDb->exec(c.sql);
        run(settings(ldtLevels), idList({3}));
        EXPECT_TRUE(FMessages.Lines().contains(
            QString::fromUtf8("Fehler: Für die Messstelle \"%1\" ist keine Messpunkthöhe bekannt; Wasserstände, die als "
                              "Höhe gespeichert sind, wurden nicht exportiert")
                .arg(c.well)))
            << FMessages.Lines().join(u'\n').toStdString();
    }
}

// An analysis without special-value code (Zusatz NULL, empty or a blank)
// holds a measured value, as "0" does: the file is the one written with "0".
TEST_P(LabduesExportTest, AnalysesWithoutZusatzAreMeasuredValues)
{
    const TLabduesExportResult first = run(settings(ldtAnalyses), idList({1, 2}));
    ASSERT_TRUE(first.Written) << first.ErrorText.toStdString();
    const QByteArray measured = readBytes(first.FileName);
    const QStringList messages = FMessages.Lines();
    for (const QString& step : MeasuredWithoutZusatzSteps()) {
        SCOPED_TRACE(step.toStdString());
        FDb->exec(step);
        const TLabduesExportResult r = run(settings(ldtAnalyses), idList({1, 2}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        EXPECT_EQ(r.Analyses, first.Analyses);
        EXPECT_EQ(readBytes(r.FileName), measured);
        EXPECT_EQ(FMessages.Lines(), messages);
    }
}

// An analysis without value has no record in this format: it is left out
// with a line naming well, date and parameter, never written as 0.
TEST_P(LabduesExportTest, AnalysisWithoutValueIsLeftOutWithAnError)
{
    FDb->exec("UPDATE AQX_Analysen SET Messwert=NULL WHERE DatumID=12 AND ParameterID=2");
    const TLabduesExportResult r = run(settings(ldtAnalyses), idList({1, 2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(r.Analyses, 4);
    const QStringList lines = fileLines(r.FileName);
    EXPECT_TRUE(lines.filter("|201006010815|2345|").isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(FMessages.Lines().contains(QStringLiteral(
        "Fehler: Die Analyse \"Chlorid\" der Messstelle \"GW-101\" vom 01.06.2010 08:15 hat keinen Messwert und wurde "
        "nicht exportiert")))
        << FMessages.Lines().join(u'\n').toStdString();
}

// Incomplete settings start nothing; a database error writes nothing and
// leaves an existing file as it was.
TEST_P(LabduesExportTest, FailuresWriteNothing)
{
    struct Case {
        const char* Name;
        std::function<void(TLabduesExportSettings&)> Change;
        QString Expected;
    };
    const Case cases[] = {
        {"no start", [](TLabduesExportSettings& s) { s.Range.Start = 0; }, TLabduesExport::RangeErrorText()},
        {"no end", [](TLabduesExportSettings& s) { s.Range.End = 0; }, TLabduesExport::RangeErrorText()},
        {"no lab number", [](TLabduesExportSettings& s) { s.LabNo = 0; }, TLabduesExport::NoLabNoText()},
        {"no directory", [](TLabduesExportSettings& s) { s.Directory = "  "; }, TLabduesExport::NoDirectoryText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TLabduesExportSettings s = settings(ldtLevels);
        c.Change(s);
        const TLabduesExportResult r = run(s, idList({1}));
        EXPECT_FALSE(r.Written);
        EXPECT_EQ(r.ErrorText, c.Expected);
    }
    EXPECT_FALSE(QFile::exists(FDb->tempDir() + "/ST4711.TXT"));

    const QString file = FDb->tempDir() + "/GW4711.TXT";
    writeBytes(file, "old\r\n");
    FDb->exec("drop table AQX_Analysen");
    const TLabduesExportResult r = run(settings(ldtAnalyses), idList({1}));
    EXPECT_FALSE(r.Written);
    EXPECT_TRUE(r.ErrorText.startsWith("Der Export wurde wegen eines Datenbankfehlers abgebrochen.")) << r.ErrorText.toStdString();
    EXPECT_EQ(readBytes(file), QByteArray("old\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Db, LabduesExportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
