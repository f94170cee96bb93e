// The TEIS 2 export run against real project databases (SQLite and the
// PostgreSQL test server) with the TEIS fixture (tests/data/teis2/fixture.sql)
// and the agency's parameter list built from schema/importexport.sql next to
// the executable: the golden file, the key kinds, the relation workbook, the
// lock box, the date range and the failures of a run.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files.

#include "export/teis2testing.h"

#include "export/common/exportmessages.h"
#include "export/common/exportrun.h"
#include "export/common/textexportwriter.h"
#include "export/teis2/teis2export.h"
#include "export/teis2/teisparams.h"
#include "platform/ui/progress.h"
#include "support/awkwardnames.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>

using namespace exporttest;
using namespace teis2test;

namespace {

class Teis2ExportTest : public Teis2ExportFixture {
protected:
    TTeis2ExportSettings settings(int wellKind = twkFirstNumber, int paramKind = tpkFirstKey) const
    {
        TTeis2ExportSettings s;
        s.WellKeyKind = wellKind;
        s.ParamKeyKind = paramKind;
        s.Range.Start = EncodeDate(2010, 5, 1);
        s.Range.End = EncodeDate(2010, 6, 30);
        s.Directory = FDb->tempDir();
        return s;
    }

    TTeis2ExportResult run(const TTeis2ExportSettings& s, const TIntegerList& ids)
    {
        FMessages.Clear();
        TTeisParams params;
        QString error;
        EXPECT_TRUE(params.Load(error)) << error.toStdString();
        TTeis2Export exporter(DM, SampleImportExport, &params, FDb->dbFormat());
        NullProgress progress;
        return exporter.Run(s, ids, DM->mtblWells, &FMessages, progress);
    }

    QStringList lines(const TTeis2ExportResult& r) const { return fileLines(r.FileName); }

    TExportMessages FMessages;
};

// Every kind of record, the cut and the filled fields, the "<" of a value
// below the detection limit, the end day included whole, a groundwater sample
// only, and each analysis or sample that is not written named in the
// messages.
TEST_P(Teis2ExportTest, GoldenFileWithExternalKeys)
{
    const TTeis2ExportResult r = run(settings(), idList({1, 2, 3}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(r.FileName, FDb->tempDir() + "/TEIS.DAT");
    EXPECT_TRUE(sameAsGolden(r.FileName, "teis2/TEIS_keynr.DAT"));
    EXPECT_EQ(r.Samples, 2);
    EXPECT_EQ(FMessages.Lines(),
              QStringList({
                  QStringLiteral("Parameter \"LF\": Keine Umrechnung von \"µS/cm\" auf \"mS/m\" möglich"),
                  QStringLiteral("Der TEIS-Schlüssel für den Parameter \"XY\" wurde nicht gefunden oder ist ungültig"),
                  QStringLiteral("Für den Parameter \"T\" wurde kein TEIS-Schlüssel gefunden"),
                  QStringLiteral("Parameter \"Mn\": Keine Umrechnung von \"mg/kg\" auf \"µg/l\" möglich"),
                  QStringLiteral("Parameter \"NH4\": Der Wert 12345678901,5 hat mehr als 10 Stellen und wurde nicht "
                                 "exportiert"),
                  QStringLiteral("Für die Messstelle \"TW0000002\" wurde kein gültiger TEIS-Schlüssel gefunden"),
                  QStringLiteral("Für die Messstelle \"TW000000003\" wurde kein gültiger TEIS-Schlüssel gefunden"),
              }))
        << FMessages.Lines().join(u'\n').toStdString();
}

// An analysis without special-value code (Zusatz NULL, empty or a blank)
// holds a measured value, as "0" does: the file is the one written with "0".
TEST_P(Teis2ExportTest, AnalysesWithoutZusatzAreMeasuredValues)
{
    const TTeis2ExportResult first = run(settings(), idList({1, 2, 3}));
    ASSERT_TRUE(first.Written) << first.ErrorText.toStdString();
    const QByteArray measured = readBytes(first.FileName);
    const QStringList messages = FMessages.Lines();
    for (const QString& step : MeasuredWithoutZusatzSteps()) {
        SCOPED_TRACE(step.toStdString());
        FDb->exec(step);
        const TTeis2ExportResult r = run(settings(), idList({1, 2, 3}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        EXPECT_EQ(r.Values, first.Values);
        EXPECT_EQ(readBytes(r.FileName), measured);
        EXPECT_EQ(FMessages.Lines(), messages);
    }
}

// Well keys with line breaks, tabs or characters Windows-1252 cannot hold:
// the record keeps its width, each changed key leaves one note (also one that
// needed both changes), and every message names the well as the file holds
// such a text, on one line.
TEST_P(Teis2ExportTest, MessagesNameTheWellAsTheFileHoldsIt)
{
    setWellTableText(*DM->mtblWells, 1, "KennNr", "TW0000\t\n01");
    setWellTableText(*DM->mtblWells, 2, "KennNr", QString::fromUtf8("TW→\t000002"));
    setWellTableText(*DM->mtblWells, 3, "KennNr", "TW\r\n3");
    const TTeis2ExportResult r = run(settings(), idList({1, 2, 3}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    const QStringList heads = lines(r).filter(QRegularExpression("^PRO"));
    EXPECT_EQ(heads, QStringList({"PROTW0000  0103.05.10", "PROTW0000  0130.06.10", "PROTW? 00000210.05.10"}))
        << lines(r).join(u'\n').toStdString();
    const QStringList& m = FMessages.Lines();
    EXPECT_EQ(m.filter("Der Text"),
              QStringList({"Hinweis: " + TTextExportWriter::SeparatorsReplacedText("TW0000  01", "TW0000  01"),
                           "Hinweis: " + TTextExportWriter::SeparatorsAndCodePageText("TW? 000002", "TW? 000002")}))
        << m.join(u'\n').toStdString();
    EXPECT_TRUE(m.contains(TTeis2Export::InvalidWellKeyText("TW  3"))) << m.join(u'\n').toStdString();
    for (const QString& line : m)
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n') || line.contains(u'\t')) << line.toStdString();
}

// An analysis without value has no record in this format: it is left out
// with a line naming well, date and parameter, never written as 0.
TEST_P(Teis2ExportTest, AnalysisWithoutValueIsLeftOutWithAnError)
{
    FDb->exec("UPDATE AQX_Analysen SET Messwert=NULL WHERE DatumID=10 AND ParameterID=1");
    const TTeis2ExportResult r = run(settings(), idList({1}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    const QStringList lines = fileLines(r.FileName);
    // The first sample's NO3 is gone (the second sample keeps its own).
    EXPECT_EQ(lines.filter("PPANO3 "), QStringList({"PPANO3   11        "})) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains("PPACL   <0,05      "));
    EXPECT_EQ(FMessages.Lines().filter("keinen Messwert"),
              QStringList({"Fehler: Die Analyse \"NO3\" der Messstelle \"TW00000001\" vom 03.05.2010 08:00 hat keinen "
                           "Messwert und wurde nicht exportiert"}));
}

// Each well and parameter key kind puts its own texts into the records; codes
// are found in the agency's list without regard to letter case.
TEST_P(Teis2ExportTest, KeyKinds)
{
    struct Case {
        int WellKind;
        int ParamKind;
        const char* Head;     // the first line
        const char* Nitrate;  // the nitrate record of the first sample, null for none
        const char* Message;  // a message expected, empty for none
    };
    const Case cases[] = {
        {twkSecondNumber, tpkShortName, "PROTWZWEI000103.05.10", "PPANO3   12,5      ", ""},
        {twkDesignation, tpkShortName, "PROBrunnen 0103.05.10", "PPANO3   12,5      ", ""},
        {twkFirstNumber, tpkSecondKey, "PROTW0000000103.05.10", nullptr,
         "Der TEIS-Schlüssel für den Parameter \"NO3\" wurde nicht gefunden oder ist ungültig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "well kind " << c.WellKind << ", parameter kind " << c.ParamKind);
        const TTeis2ExportResult r = run(settings(c.WellKind, c.ParamKind), idList({1}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        const QStringList l = lines(r);
        EXPECT_EQ(l.value(0), QString::fromUtf8(c.Head));
        if (c.Nitrate) {
            EXPECT_EQ(l.value(5), QString::fromUtf8(c.Nitrate)) << l.join(u'\n').toStdString();
        }
        if (*c.Message) {
            EXPECT_TRUE(FMessages.Lines().contains(QString::fromUtf8(c.Message)))
                << FMessages.Lines().join(u'\n').toStdString();
        }
    }
    // The short name "Cl" is the code "CL" of the list, written as the project has it.
    const TTeis2ExportResult r = run(settings(twkFirstNumber, tpkShortName), idList({1}));
    EXPECT_TRUE(lines(r).contains("PPACl   <0,05      "));
}

// Through the relation workbook: the wells' and parameters' TEIS keys from
// its tables, and a value converted into the agency's unit that the workbook
// names for it.
TEST_P(Teis2ExportTest, RelationWorkbookConvertsUnits)
{
    const QString book = FExeDir.filePath(QStringLiteral("teis.xlsx"));
    writeTeisWorkbook(book);
    SampleImportExport->SetLoadDefaults(false);
    ASSERT_TRUE(SampleImportExport->LoadRelationFile(book));
    const TTeis2ExportResult r = run(settings(twkRelationFile, tpkRelationFile), idList({1, 2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    const QStringList l = lines(r);
    EXPECT_EQ(l.value(0), "PROTEIS00000103.05.10");
    EXPECT_TRUE(l.contains("PPANO3   12,5      ")) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains("PPALF    65,3      ")) << l.join(u'\n').toStdString();
    EXPECT_TRUE(FMessages.Lines().contains(
        QStringLiteral("Parameter \"Mn\": Keine Umrechnung von \"mg/kg\" auf \"µg/l\" möglich")));
    // Well 2 is not in the workbook: its number is named.
    EXPECT_TRUE(FMessages.Lines().contains(
        QStringLiteral("Für die Messstelle \"TW0000002\" wurde kein gültiger TEIS-Schlüssel gefunden")));
}

// Without the lock box the locked sample and the locked analysis go out too.
TEST_P(Teis2ExportTest, LockedDataWhenTheBoxIsCleared)
{
    TTeis2ExportSettings s = settings();
    const TTeis2ExportResult locked = run(s, idList({1}));
    s.ExcludeLocked = false;
    const TTeis2ExportResult all = run(s, idList({1}));
    ASSERT_TRUE(all.Written);
    EXPECT_EQ(all.Samples, locked.Samples + 1);
    const QStringList l = lines(all);
    EXPECT_TRUE(l.contains("PROTW0000000101.06.10")) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains("PPACL    0,75      ")) << l.join(u'\n').toStdString();
}

// The end day counts whole, midnight after it does not; a one-day range is
// valid; an incomplete or reversed range and a missing directory start nothing.
TEST_P(Teis2ExportTest, DateRangeAndRefusals)
{
    TTeis2ExportSettings s = settings();
    s.Range.Start = EncodeDate(2010, 6, 30);
    const TTeis2ExportResult oneDay = run(s, idList({1}));
    ASSERT_TRUE(oneDay.Written) << oneDay.ErrorText.toStdString();
    EXPECT_EQ(oneDay.Samples, 1);
    EXPECT_EQ(lines(oneDay).value(0), "PROTW0000000130.06.10");

    struct Case {
        const char* Name;
        std::function<void(TTeis2ExportSettings&)> Change;
        QString Expected;
    };
    const Case cases[] = {
        {"no start", [](TTeis2ExportSettings& x) { x.Range.Start = 0; }, TTeis2Export::WrongRangeText()},
        {"no end", [](TTeis2ExportSettings& x) { x.Range.End = 0; }, TTeis2Export::WrongRangeText()},
        {"reversed", [](TTeis2ExportSettings& x) { x.Range.Start = EncodeDate(2010, 7, 1); },
         TTeis2Export::WrongRangeText()},
        {"no directory", [](TTeis2ExportSettings& x) { x.Directory = "  "; }, TTeis2Export::NoDirectoryText()},
    };
    QFile::remove(FDb->tempDir() + "/TEIS.DAT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTeis2ExportSettings x = settings();
        c.Change(x);
        const TTeis2ExportResult r = run(x, idList({1}));
        EXPECT_FALSE(r.Written);
        EXPECT_EQ(r.ErrorText, c.Expected);
    }
    EXPECT_FALSE(QFile::exists(FDb->tempDir() + "/TEIS.DAT"));
}

// A database error writes nothing and leaves an existing file as it was.
TEST_P(Teis2ExportTest, DatabaseErrorLeavesOldFileUntouched)
{
    const QString file = FDb->tempDir() + "/TEIS.DAT";
    writeBytes(file, "old\r\n");
    FDb->exec("drop table AQX_Analysen");
    const TTeis2ExportResult r = run(settings(), idList({1}));
    EXPECT_FALSE(r.Written);
    EXPECT_TRUE(r.ErrorText.startsWith("Der Export wurde wegen eines Datenbankfehlers abgebrochen."))
        << r.ErrorText.toStdString();
    EXPECT_EQ(readBytes(file), QByteArray("old\r\n"));
}

// When no well has a valid key no record is written: no file, an existing
// one stays as it was, each refused well is named and the run says so.
TEST_P(Teis2ExportTest, NoValidWellKeyWritesNoFile)
{
    const QString file = FDb->tempDir() + "/TEIS.DAT";
    writeBytes(file, "old\r\n");
    const TTeis2ExportResult r = run(settings(), idList({2, 3}));
    EXPECT_FALSE(r.Written);
    EXPECT_TRUE(r.Nothing);
    EXPECT_EQ(r.Samples, 0);
    EXPECT_EQ(r.ErrorText, ExportNothingText());
    EXPECT_EQ(readBytes(file), QByteArray("old\r\n"));
    EXPECT_EQ(FMessages.Lines(),
              QStringList({
                  QStringLiteral("Für die Messstelle \"TW0000002\" wurde kein gültiger TEIS-Schlüssel gefunden"),
                  QStringLiteral("Für die Messstelle \"TW000000003\" wurde kein gültiger TEIS-Schlüssel gefunden"),
              }))
        << FMessages.Lines().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, Teis2ExportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

// The value field: automatic decimals with a comma, filled to ten characters;
// decimals beyond the field are cut, integer digits never.
TEST(Teis2ExportValue, FieldCutOnlyInDecimals)
{
    struct Case {
        double Value;
        bool Ok;
        const char* Field;
    };
    const Case cases[] = {
        {0.5, true, "0,5       "},
        {-12.5, true, "-12,5     "},
        {0.000000012, true, "0,00000001"},
        {123456789.25, true, "123456789 "},
        {1234567890.5, true, "1234567890"},
        {12345678901.5, false, ""},
        {-1234567890.5, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        QString field;
        EXPECT_EQ(TTeis2Export::ValueField(c.Value, field), c.Ok);
        if (c.Ok) {
            EXPECT_EQ(field, QString::fromUtf8(c.Field));
        }
    }
}

// The parameter list: read from the SQLite file next to the executable; a
// missing file is named in the message.
TEST(Teis2ExportParams, MissingDatabaseNamesTheFile)
{
    QTemporaryDir dir;
    SetExecutablePath(dir.filePath(QStringLiteral("orvilex")));
    ResetDirectoryCaches();
    TTeisParams params;
    QString error;
    EXPECT_FALSE(params.Load(error));
    EXPECT_EQ(error, QStringLiteral("Die Datei \"%1\" fehlt").arg(dir.filePath("ImportExport/ImportExport.sqlite")));

    writeParamDatabase(dir.path());
    EXPECT_TRUE(params.Load(error)) << error.toStdString();
    EXPECT_TRUE(params.Contains(QStringLiteral("cl")));
    EXPECT_EQ(params.Unit(QStringLiteral("LF")), QStringLiteral("mS/m"));
    EXPECT_FALSE(params.Contains(QStringLiteral("XYZ")));
    SetExecutablePath(QString());
    ResetDirectoryCaches();
}

// The program's folder under any name: the parameter database beside it opens.
TEST(Teis2ExportParams, LoadsBesideAProgramFolderOfAnyName)
{
    QTemporaryDir dir;
    for (const QString& name : testsupport::AwkwardNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString exeDir = dir.filePath(name);
        writeParamDatabase(exeDir);
        SetExecutablePath(exeDir + QStringLiteral("/orvilex"));
        ResetDirectoryCaches();
        TTeisParams params;
        QString error;
        EXPECT_TRUE(params.Load(error)) << error.toStdString();
        EXPECT_EQ(params.Unit(QStringLiteral("LF")), QStringLiteral("mS/m"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    SetExecutablePath(QString());
    ResetDirectoryCaches();
}

} // namespace
