// The TEIS 2 import: the fixed-column reader, whole runs against real project
// databases (SQLite and the PostgreSQL test server) with and without the
// relation workbook, and the round trip of the TEIS 2 export into a fresh
// database.

#include "export/common/exportmessages.h"
#include "export/teis2/teis2export.h"
#include "export/teis2/teisparams.h"
#include "export/teis2testing.h"
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "import/teis2/teis2import.h"
#include "import/teis2/teis2reader.h"
#include "platform/ui/progress.h"

#include <QMap>

using namespace exporttest;
using namespace teis2test;

namespace {

// Fixed columns: the well key with its trailing blanks cut, the date of
// eight characters, the parameter key and the value trimmed; other lines are
// passed over.
TEST(Teis2Reader, FixedColumns)
{
    const QList<TTeis2Record> r = TTeis2Reader::Read(QStringList{
        "PROTW0000002 16.08.11", "PPAFärQl hellbraun-", "PPACL   <0,05   ", "", "Kommentar", "PROTW0000000115.13.11",
        "PPA"});
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0].Type, TTeis2Record::Sample);
    EXPECT_EQ(r[0].LineNumber, 1);
    EXPECT_EQ(r[0].WellKey, "TW0000002");
    EXPECT_EQ(r[0].DateText, "16.08.11");
    ASSERT_TRUE(r[0].DateValid);
    EXPECT_EQ(r[0].Date, EncodeDate(2011, 8, 16));
    EXPECT_EQ(r[1].Type, TTeis2Record::Value);
    EXPECT_EQ(r[1].Key, QString::fromUtf8("FärQl"));
    EXPECT_EQ(r[1].ValueText, "hellbraun-");
    EXPECT_EQ(r[2].Key, "CL");
    EXPECT_EQ(r[2].ValueText, "<0,05");
    EXPECT_EQ(r[3].LineNumber, 6);
    EXPECT_FALSE(r[3].DateValid);
    EXPECT_EQ(r[4].Key, "");
    EXPECT_EQ(r[4].ValueText, "");
    EXPECT_EQ(CleanValueText("<0,05"), CleanValueText("-0.05"));
}

class Teis2ImportTest : public Teis2ExportFixture {
protected:
    Teis2ImportTest() { FWithSamples = false; }

    TTeis2ImportResult run(const TTeis2ImportSettings& s)
    {
        NullProgress progress;
        return TTeis2Import::Run(s, *DM, *SampleImportExport, FMessages, progress);
    }

    // "well|date|short name|value|unit|Zusatz" of every analysis of the
    // database, sorted as texts (the databases' collations differ).
    static QStringList analyses(const testsupport::TestDatabase& db)
    {
        QStringList out;
        for (const QStringList& row :
             db.query("select M.MessDatum, P.ParameterKuerzel, A.Messwert, A.Einheit, A.Zusatz, M.MesstellenID from "
                      "AQX_Analysen A, AQX_MeasDate M, AQX_Paramet P where A.DatumID=M.ID and P.ID=A.ParameterID"))
            out << QStringList({row[5], row[0], row[1], row[2], row[3], row[4]}).join(u'|');
        out.sort();
        return out;
    }

    TImportMessages FMessages;
};

// Without a workbook, keys in the first external key: samples with their
// organoleptic texts ("GesQI" and "gesql" both the taste), values below the
// detection limit negative, "negativ" as special value 1, decimals with
// thousands separators; an unknown parameter, a bad value, a bad date and an
// unknown well each leave their message, and the values after a failed
// sample reach no other sample. A well key with a trailing blank is found.
TEST_P(Teis2ImportTest, FileWithExternalKeys)
{
    TTeis2ImportSettings s;
    s.FileName = dataPath("teis2/import.dat");
    s.WellKind = t2wFirstNumber;
    s.ParamKind = t2pFirstKey;
    const TTeis2ImportResult r = run(s);
    ASSERT_EQ(r.State, TTeis2ImportResult::Done);
    EXPECT_FALSE(r.Aborted);
    EXPECT_EQ(r.Samples, 2);
    EXPECT_EQ(r.Analyses, 6);
    EXPECT_EQ(analyses(*FDb), QStringList({
                                  "1|2011-08-15 00:00:00|Cl|-0.05|mg/l|0",
                                  "1|2011-08-15 00:00:00|Fe|0|mg/l|1",
                                  "1|2011-08-15 00:00:00|NO3|12.5|mg/l|0",
                                  "1|2011-08-15 00:00:00|pH|7.25|-|0",
                                  "2|2011-08-16 00:00:00|LF|1234.5|mS/m|0",
                                  "2|2011-08-16 00:00:00|NO3|7|mg/l|0",
                              }));
    EXPECT_EQ(FDb->query("select M.MesstellenID, P.Bodensatz, P.Farbe, P.Truebung, P.Geruch, P.Taste from AQX_Proben P, "
                         "AQX_MeasDate M where P.DatumID=M.ID order by M.MesstellenID"),
              QList<QStringList>({{"1", "ohne", "gelb", QString::fromUtf8("trüb"), "faulig", "salzig"},
                                  {"2", "NULL", "NULL", "NULL", "NULL", "bitter"}}));
    EXPECT_EQ(FDb->scalar("select Method_ID from AQX_Analysen where ParameterID=1 and Messwert=12.5"), "7");
    EXPECT_EQ(FDb->scalar(QStringLiteral("select count(*) from AQX_Imports where ID=%1").arg(r.ImportID)), "1");
    ASSERT_EQ(FMessages.Count(), 4) << FMessages.Lines().join(u'\n').toStdString();
    EXPECT_EQ(FMessages.Lines()[0], QStringLiteral("Fehler: Für den Parameter mit dem TEIS2-Schlüssel \"QQQ\" wurde in "
                                                   "der Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden"));
    EXPECT_TRUE(FMessages.Lines()[1].startsWith("Eingabefehler! abc (")) << FMessages.Lines()[1].toStdString();
    EXPECT_EQ(FMessages.Lines()[2], QStringLiteral("Fehler: Falsches Datumsformat \"15.13.11\""));
    EXPECT_EQ(FMessages.Lines()[3], QStringLiteral("Die Messstelle \"XX00000001\" (TEIS2-Schlüssel \"XX00000001\") "
                                                   "wurde in Aquenta nicht gefunden"));

    // A second run finds the samples and their values and writes nothing again.
    const TTeis2ImportResult again = run(s);
    EXPECT_EQ(again.Analyses, 0);
    EXPECT_EQ(FDb->scalar("select count(*) from AQX_MeasDate"), "2");
}

// The short names through the identity relations (letter case of the file's
// keys does not matter), and the second external key on its own column.
TEST_P(Teis2ImportTest, KeysWithoutWorkbook)
{
    const QString file = FExeDir.filePath("keys.dat");
    struct Case {
        int ParamKind;
        const char* Key;
        const char* Expected;
    };
    const Case cases[] = {
        {t2pShortName, "CL   ", "Cl|0.75|mg/l"},
        {t2pSecondKey, "C-01 ", "Cl|0.75|mg/l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        FDb->exec("delete from AQX_Analysen");
        writeBytes(file, QByteArray("PROTWZWEI000101.02.12\r\nPPA") + c.Key + " 0,75\r\n");
        TTeis2ImportSettings s;
        s.FileName = file;
        s.WellKind = t2wSecondNumber;
        s.ParamKind = c.ParamKind;
        const TTeis2ImportResult r = run(s);
        EXPECT_EQ(r.Analyses, 1) << FMessages.Lines().join(u'\n').toStdString();
        EXPECT_EQ(FDb->query("select P.ParameterKuerzel, A.Messwert, A.Einheit from AQX_Analysen A, AQX_Paramet P "
                             "where P.ID=A.ParameterID"),
                  QList<QStringList>({QString::fromUtf8(c.Expected).split(u'|')}));
    }
}

// Through the relation workbook: the well and the parameters mapped, the
// unit from the workbook; a parameter the project does not have skips its
// line with a message, so its value lands under no other parameter.
TEST_P(Teis2ImportTest, FileThroughWorkbook)
{
    const QString book = FExeDir.filePath("teis.xlsx");
    writeTeisWorkbook(book, {{"A", "ZZZ", "Zn", "mg/l"}});
    const QString file = FExeDir.filePath("book.dat");
    writeBytes(file, "PROTEIS00000103.05.10\r\nPPANO3   12,5\r\nPPAZZZ   5\r\nPPALF    65,3\r\nPROUNBEKANNT 04.05.10\r\n"
                     "PPANO3   1\r\n");
    TTeis2ImportSettings s;
    s.FileName = file;
    s.RelationFile = book;
    const TTeis2ImportResult r = run(s);
    ASSERT_EQ(r.State, TTeis2ImportResult::Done);
    EXPECT_EQ(analyses(*FDb), QStringList({"1|2010-05-03 00:00:00|LF|65.3|mS/m|0", "1|2010-05-03 00:00:00|NO3|12.5|mg/l|0"}));
    EXPECT_EQ(FMessages.Lines().join(u'\n').toStdString(),
              QStringList({QStringLiteral("Fehler: Das Parameter-Kürzel \"Zn\" (TEIS2-Schlüssel \"ZZZ\") wurde in "
                                          "Aquenta nicht gefunden"),
                           QStringLiteral("Fehler: Die Messstelle mit dem TEIS2-Schlüssel \"UNBEKANNT\" wurde in der "
                                          "Zuordnungstabelle nicht gefunden")})
                  .join(u'\n')
                  .toStdString());

    // A key kind of the workbook without a workbook starts nothing.
    s.RelationFile.clear();
    EXPECT_EQ(run(s).State, TTeis2ImportResult::NoRelationFile);
}

// The TEIS 2 export of the fixture project, imported into a fresh database
// with the same catalogs, gives the same samples and values wherever the
// format carries them: the day of the sample (not its time), the organoleptic
// texts up to ten characters, values in the agency's unit with at most ten
// characters, "<" values as negative ones and negative findings.
TEST_P(Teis2ImportTest, RoundTripFromTheExport)
{
    auto source = makeDatabase();
    loadTeisFixture(*source);
    connectTo(*source);
    TTeisParams params;
    QString error;
    ASSERT_TRUE(params.Load(error)) << error.toStdString();
    TTeis2ExportSettings es;
    es.WellKeyKind = twkFirstNumber;
    es.ParamKeyKind = tpkFirstKey;
    es.Range.Start = EncodeDate(2010, 5, 1);
    es.Range.End = EncodeDate(2010, 6, 30);
    es.Directory = FExeDir.path();
    TExportMessages exportMessages;
    NullProgress progress;
    TTeis2ExportResult written;
    {
        TTeis2Export exporter(DM, SampleImportExport, &params, source->dbFormat());
        written = exporter.Run(es, idList({1}), DM->mtblWells, &exportMessages, progress);
    }
    ASSERT_TRUE(written.Written) << written.ErrorText.toStdString();

    connectTo(*FDb);
    TTeis2ImportSettings is;
    is.FileName = written.FileName;
    is.WellKind = t2wFirstNumber;
    is.ParamKind = t2pFirstKey;
    const TTeis2ImportResult r = run(is);
    ASSERT_EQ(r.State, TTeis2ImportResult::Done);
    EXPECT_TRUE(FMessages.IsEmpty()) << FMessages.Lines().join(u'\n').toStdString();
    EXPECT_EQ(r.Samples, written.Samples);

    // Every exported analysis of the source, on the day of its sample.
    QStringList expected;
    for (const QStringList& row : source->query(
             "select M.MessDatum, P.ParameterKuerzel, A.Messwert, A.Einheit, A.Zusatz, M.MesstellenID from "
             "AQX_Analysen A, AQX_MeasDate M, AQX_Paramet P where A.DatumID=M.ID and P.ID=A.ParameterID and "
             "M.ID in (10, 12) and P.ParameterKuerzel in ('NO3', 'Cl', 'pH', 'Fe', 'HCO3') and (A.Locked is null or A.Locked<>'Y') "
             "order by M.MessDatum"))
        expected << QStringList({row[5], row[0].left(10) + " 00:00:00", row[1], row[2], row[3], row[4]}).join(u'|');
    // Calcium was stored in a unit whose key is the agency's: it comes back in
    // the parameter's unit; potassium comes back cut to ten characters.
    expected << "1|2010-05-03 00:00:00|Ca|88.4|mg/l|0"
             << "1|2010-05-03 00:00:00|K|1e-08|mg/l|0";
    expected.sort();
    EXPECT_EQ(analyses(*FDb).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(FDb->query("select M.MessDatum, P.Bodensatz, P.Farbe, P.Truebung, P.Geruch, P.Taste from AQX_Proben P, "
                         "AQX_MeasDate M where P.DatumID=M.ID order by M.MessDatum"),
              QList<QStringList>({{"2010-05-03 00:00:00", "ohne", "hellbraun-", "klar", "NULL", "metallisch"},
                                  {"2010-06-30 00:00:00", "NULL", "NULL", "NULL", "faulig", "NULL"}}));
}

INSTANTIATE_TEST_SUITE_P(Db, Teis2ImportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
