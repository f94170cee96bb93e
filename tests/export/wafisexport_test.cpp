// The WaFIS export run through the data module against real project
// databases (SQLite and the PostgreSQL test server): level, analysis and
// withdrawal workbooks (compared as text dumps) and text files compared with
// golden files, the withdrawal sums, the refusals, and one written workbook
// read back by an independent reader.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files.

#include "db/betteradodataset.h"
#include "export/leveltesting.h"
#include "export/qseries/cvndatatypes.h"
#include "export/wafis/wafisexport.h"
#include "platform/ui/progress.h"
#include "platform/workbook/workbookdump.h"
#include "platform/workbook/xlsworkbook.h"
#include "support/germandesktop.h"
#include "support/workbookrows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <optional>

using namespace exporttest;

namespace {

TDateTime day(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

class WafisExportTest : public LevelExportTest {
protected:
    QString LevelFixture() const override { return QStringLiteral("wafis/data.sql"); }

    void SetUp() override
    {
        LevelExportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fillDataModuleWells(*FDb);
        // The parameter database as the repository ships it.
        FParamDb = out("ImportExport.sqlite");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wafisparams"));
            db.setDatabaseName(FParamDb);
            ASSERT_TRUE(db.open());
            testsupport::TestDatabase::runScript(db, testsupport::TestDatabase::readSchemaFile("importexport.sql"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("wafisparams"));
    }

    TWafisExportSettings settings(int dataType, const QString& file, TDateTime start, TDateTime end) const
    {
        TWafisExportSettings s;
        s.OutputFile = out(file);
        s.Start = start;
        s.End = end;
        s.DataType = dataType;
        s.ParamKind = 2;
        s.ParamDatabase = FParamDb;
        return s;
    }
    TWafisExportSettings levels(const QString& file = "wafis.xls") const
    {
        return settings(wdtLevels, file, day(2021, 6, 1), day(2021, 6, 30));
    }
    TWafisExportSettings analyses(const QString& file = "wafis.xls") const
    {
        return settings(wdtAnalyses, file, day(2010, 5, 1), day(2010, 6, 30));
    }
    TWafisExportSettings rates(const QString& file = "wafis.xls", int firstYear = 2021, int lastYear = 2021) const
    {
        return settings(wdtRates, file, day(firstYear, 1, 1), day(lastYear, 12, 31));
    }

    TWafisExportResult run(const TWafisExportSettings& s, const TIntegerList& ids)
    {
        FMessages.Clear();
        TWafisExport exporter(DM, SampleImportExport, FDb->dbFormat());
        return exporter.Run(s, ids, DM->mtblWells, &FMessages, NoProgress());
    }

    // The workbook written under the name, as a typed text dump in a file.
    QString dumpOf(const QString& xlsx)
    {
        TXlsWorkbook book;
        book.LoadFromFile(xlsx);
        const QString path = out("dump.txt");
        writeBytes(path, DumpWorkbook(book, true).join('\n').toUtf8() + '\n');
        return path;
    }

    // The cells of one column of sheet 0 from row 1 to 16, as text.
    QStringList rateColumn(const QString& xlsx, int col)
    {
        TXlsWorkbook book;
        book.LoadFromFile(xlsx);
        QStringList cells;
        for (int r = 1; r <= 16; ++r)
            cells << book.Sheet(0).AsString(col, r);
        return cells;
    }

    QString FParamDb;
};

// Wells in list order; depth and elevation rounded to 2 decimals, elevation
// from a height stored as such, no depth without measuring-point height;
// qualities R and B kept, "+" and none as U; quality "-" and the days around
// the range left out, the end day's last second in.
TEST_P(WafisExportTest, LevelWorkbookAndTextMatchGolden)
{
    TWafisExportResult r = run(levels(), idList({1, 2, 3}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(r.FileWritten, out("wafis.xlsx"));
    EXPECT_EQ(r.Records, 6);
    EXPECT_TRUE(sameAsGolden(dumpOf(r.FileWritten), "wafis/levels_2021-06.dump"));
    EXPECT_TRUE(FMessages.IsEmpty()) << FMessages.Lines().join('\n').toStdString();

    // ".TXT" in any letter case selects the text form.
    r = run(levels("wafis.TXT"), idList({1, 2, 3}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(r.FileWritten, out("wafis.TXT"));
    EXPECT_TRUE(sameAsGolden(out("wafis.TXT"), "wafis/levels_2021-06.txt"));
}

// Parameter columns in the order first met with long name, key and unit;
// "n.n." and "<" in the sign column; on-site values in columns 10-12 with
// their own sign; locked analyses, other loggers and special values left
// out; each analysis that cannot be written named in the messages.
TEST_P(WafisExportTest, AnalysisWorkbookMatchesGolden)
{
    const TWafisExportResult r = run(analyses(), idList({1, 2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(r.Records, 4);
    EXPECT_TRUE(sameAsGolden(dumpOf(r.FileWritten), "wafis/analyses_2010.dump"));
    const QStringList expected = {
        QString::fromUtf8("Hinweis: Der WaFIS-Schlüssel für den Parameter \"SO4X\" wurde nicht gefunden oder ist ungültig"),
        QString::fromUtf8("Fehler: Parameter \"LF\": Keine Zieleinheit für \"µS/cm\" (WaFIS-Einheit \"mS/m\"); der Wert "
                          "wurde nicht exportiert"),
        QString::fromUtf8("Fehler: Für den Parameter \"MN (Mangan)\" wurde kein WaFIS-Schlüssel gefunden"),
        QString::fromUtf8("Fehler: Eine Analyse der Messstelle \"GW-101\" vom 01.06.2010 wurde nicht exportiert: der "
                          "Parameter mit der ID 99 fehlt in der Parameterliste"),
    };
    EXPECT_EQ(FMessages.Lines(), expected) << FMessages.Lines().join('\n').toStdString();
}

// An analysis without special-value code (Zusatz NULL, empty or a blank)
// holds a measured value, as "0" does: the workbook is the one written with "0".
TEST_P(WafisExportTest, AnalysesWithoutZusatzAreMeasuredValues)
{
    const TWafisExportResult first = run(analyses(), idList({1, 2}));
    ASSERT_TRUE(first.Written) << first.ErrorText.toStdString();
    const QByteArray measured = readBytes(dumpOf(first.FileWritten));
    const QStringList messages = FMessages.Lines();
    for (const QString& step : MeasuredWithoutZusatzSteps()) {
        SCOPED_TRACE(step.toStdString());
        FDb->exec(step);
        const TWafisExportResult r = run(analyses(), idList({1, 2}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        EXPECT_EQ(readBytes(dumpOf(r.FileWritten)), measured);
        EXPECT_EQ(FMessages.Lines(), messages);
    }
}

// An analysis without value leaves its cell empty, never 0, with a hint
// naming well, date and parameter.
TEST_P(WafisExportTest, AnalysisWithoutValueLeavesItsCellEmpty)
{
    FDb->exec("UPDATE AQX_Analysen SET Messwert = NULL WHERE DatumID = 10 AND ParameterID = 31");
    const TWafisExportResult r = run(analyses(), idList({1, 2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    QStringList golden = QString::fromUtf8(readBytes(dataPath("wafis/analyses_2010.dump"))).split(u'\n');
    ASSERT_GT(golden.size(), 4);
    ASSERT_TRUE(golden[4].contains("\tn:7,2\t"));
    golden[4].replace("\tn:7,2\t", "\t\t");
    EXPECT_EQ(QString::fromUtf8(readBytes(dumpOf(r.FileWritten))).split(u'\n').value(4), golden[4]);
    EXPECT_EQ(FMessages.Lines().filter("keinen Messwert"),
              QStringList({"Hinweis: Die Analyse \"PH\" der Messstelle \"GW-101\" vom 03.05.2010 00:00 hat keinen "
                           "Messwert und wurde ohne Wert exportiert"}));
}

// Lock flags compare without letter case: "y" locks as "Y" does.
TEST_P(WafisExportTest, LowerCaseLockFlagsGiveTheGoldenWorkbook)
{
    FDb->exec("UPDATE AQX_Analysen SET Locked = lower(Locked)");
    FDb->exec("UPDATE AQX_Proben SET Locked = lower(Locked)");
    const TWafisExportResult r = run(analyses(), idList({1, 2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(r.Records, 4);
    EXPECT_TRUE(sameAsGolden(dumpOf(r.FileWritten), "wafis/analyses_2010.dump"));
}

// Analyses always go to a workbook: a ".txt" name is written as ".xlsx".
TEST_P(WafisExportTest, AnalysesUnderTextNameWriteWorkbook)
{
    const TWafisExportResult r = run(analyses("proben.txt"), idList({1}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(r.FileWritten, out("proben.xlsx"));
    EXPECT_FALSE(QFile::exists(out("proben.txt")));
    EXPECT_EQ(TXlsWorkbook::DetectFormat(r.FileWritten), TXlsFileFormat::Xlsx);
}

// Monthly sums through the quantity series: a rate of 1 l/s, counter
// readings, quantities (one without end, which counts nothing); months
// without data stay empty and out of the year sum; a well without kind gets no
// column, a well with a unit without factors its header cells only.
TEST_P(WafisExportTest, WithdrawalMonthsAndYearSums)
{
    const TWafisExportResult r = run(rates(), idList({1, 2, 3, 4, 5}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_EQ(r.Records, 4);
    const QString x = r.FileWritten;
    EXPECT_EQ(rateColumn(x, 1), QStringList({"Brunnen Nord", "GW-101", "2021", "2678,4", "2419,2", "2678,4", "2592",
                                             "2678,4", "2592", "2678,4", "2678,4", "2592", "2678,4", "2592", "2678,4",
                                             "31536"}));
    EXPECT_EQ(rateColumn(x, 2), (QStringList({QString::fromUtf8("Brunnen Süd; alt"), "GW-102", "2021", "310", "280"})
                                 + QStringList(10, QString()) + QStringList({"590"})));
    EXPECT_EQ(rateColumn(x, 3), (QStringList({"Pegel Ost", "GW-103", "2021"}) + QStringList(13, QString())));
    EXPECT_EQ(rateColumn(x, 4), (QStringList({"Pegel West", "GW-104", "2021", "", "28"}) + QStringList(10, QString())
                                 + QStringList({"28"})));
    EXPECT_EQ(rateColumn(x, 5), QStringList(16, QString()));
    EXPECT_EQ(FMessages.Lines(), QStringList({TWafisExport::WrongRateKindText("GW-103", "Pegel Ost")}));
}

// Two wells over three years: six columns, well by well, years ascending;
// the text form has one line per well and year.
TEST_P(WafisExportTest, WithdrawalColumnsPerWellAndYear)
{
    TWafisExportResult r = run(rates("entnahme.xlsx", 2019, 2021), idList({2, 1}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    TXlsWorkbook book;
    book.LoadFromFile(r.FileWritten);
    QStringList heads;
    for (int c = 1; c <= 7; ++c)
        heads << book.Sheet(0).AsString(c, 2) + u'/' + book.Sheet(0).AsString(c, 3);
    EXPECT_EQ(heads, QStringList({"GW-102/2019", "GW-102/2020", "GW-102/2021", "GW-101/2019", "GW-101/2020",
                                  "GW-101/2021", "/"}));

    r = run(rates("entnahme.txt", 2020, 2021), idList({2, 1}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(out("entnahme.txt"), "wafis/rates_2020-2021.txt"));
}

// A wrong withdrawal kind or unit is reported (once) and gives no months;
// the kind of the previous well is never taken over.
TEST_P(WafisExportTest, WrongWithdrawalKindOrUnitIsReported)
{
    struct Case {
        const char* qArt;
        const char* qEinheit;
    };
    const Case cases[] = {{"2", "5"}, {"7", "0"}, {"1", "3"}, {"0", "2"}, {"W", "M"}, {"2", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qArt) + "/" + c.qEinheit);
        FDb->exec(QStringLiteral("UPDATE AQX_MSStamm SET QArt='%1', QEinheit='%2' WHERE ID=3").arg(c.qArt, c.qEinheit));
        fillDataModuleWells(*FDb);
        const TWafisExportResult r = run(rates(), idList({1, 3}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        EXPECT_EQ(rateColumn(r.FileWritten, 2), (QStringList({"Pegel Ost", "GW-103", "2021"}) + QStringList(13, QString())));
        EXPECT_EQ(FMessages.Lines(), QStringList({TWafisExport::WrongRateKindText("GW-103", "Pegel Ost")}));
    }
}

// Refusals come before any output; a level run without levels says so and
// writes nothing. An existing file stays as it was.
TEST_P(WafisExportTest, RefusalsAndEmptyRunsLeaveTheFile)
{
    writeBytes(out("wafis.txt"), "alt\r\n");
    TWafisExportSettings noFile = levels();
    noFile.OutputFile = " ";
    TWafisExportSettings noRelation = levels("wafis.txt");
    noRelation.WellKind = WafisRelationKind;
    TWafisExportSettings noParamDb = analyses("wafis.txt");
    noParamDb.ParamDatabase = out("fehlt/ImportExport.sqlite");
    struct Case {
        const char* name;
        TWafisExportSettings s;
        QString error;
    };
    const Case cases[] = {
        {"no file", noFile, "Keine Export-Datei"},
        {"relation without workbook", noRelation, "Keine Zuordnungsdatei angegeben"},
        {"end before start", settings(wdtLevels, "wafis.txt", day(2021, 6, 2), day(2021, 6, 1)), "Falscher Zeitbereich"},
        {"not 1 January", settings(wdtRates, "wafis.txt", day(2021, 1, 2), day(2021, 12, 31)), TWafisExport::WholeYearsText()},
        {"not 31 December", settings(wdtRates, "wafis.txt", day(2021, 1, 1), day(2021, 12, 30)), TWafisExport::WholeYearsText()},
        {"no parameter database", noParamDb,
         TWafisExport::MissingFileText(QDir::toNativeSeparators(out("fehlt/ImportExport.sqlite")))},
        {"no levels", settings(wdtLevels, "wafis.txt", day(2019, 1, 1), day(2019, 12, 31)), TWafisExport::NoLevelsText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TWafisExportResult r = run(c.s, idList({1, 2}));
        EXPECT_FALSE(r.Written);
        EXPECT_EQ(r.ErrorText, c.error);
        EXPECT_EQ(readBytes(out("wafis.txt")), QByteArray("alt\r\n"));
        EXPECT_FALSE(QFile::exists(out("wafis.xlsx")));
    }
    // A one-day range is valid.
    EXPECT_TRUE(run(settings(wdtLevels, "wafis.txt", day(2021, 6, 1), day(2021, 6, 1)), idList({1})).Written);
}

// With the relation workbook the well keys and the target units come from
// it: a value in µg/l is converted to the mg/l of its WaFIS parameter. Without
// it there is no target unit and the value is reported, not written in the
// wrong unit. A well the workbook does not name is reported and skipped.
TEST_P(WafisExportTest, RelationWorkbookGivesKeysAndTargetUnits)
{
    FDb->exec("UPDATE AQX_Analysen SET Messwert = 125, Einheit = 'µg/l' WHERE DatumID = 12 AND ParameterID = 4");
    FDb->exec("INSERT INTO AQX_Einheit (Einheit) VALUES ('mg/l')");
    FDb->exec("INSERT INTO AQX_Einheit (Einheit) VALUES ('µg/l')");
    FDb->exec("INSERT INTO AQX_Umrech (Einheit1, Einheit2, Faktor) VALUES ('µg/l', 'mg/l', 0.001)");
    const QString workbook = out("zuordnung.xlsx");
    {
        const std::vector<std::pair<QString, std::vector<QStringList>>> sheets = {
            {"GWMS", {{"extern", "intern", "Index"}, {"WF-0815", "GW-101", "1"}}},
            {"PARAMETER", {{"Gruppe", "extern", "intern", "Einheit"}, {"A", "FE", "Fe", "mg/l"}}},
            {"EINHEITEN", {{"extern", "intern"}, {"mg/l", "mg/l"}}},
        };
        testsupport::writeWorkbook(workbook, sheets);
    }
    struct Case {
        const char* name;
        int wellKind, paramKind;
        QString key;     // column 1 of the sample row
        QString feValue; // the Fe value of that row
        QString message; // the message that names the problem
    };
    const Case cases[] = {
        {"relation", WafisRelationKind, WafisRelationKind, "WF-0815", "0,125",
         QString::fromUtf8("Fehler: Für die Messstelle \"GW-102\" wurde in der Zuordnungsdatei keine WaFIS-Bezeichnung "
                           "gefunden")},
        {"second external key", 0, 2, "GW-101", "",
         QString::fromUtf8("Fehler: Parameter \"Fe\": Keine Zieleinheit für \"µg/l\" (WaFIS-Einheit \"mg/l\"); der "
                           "Wert wurde nicht exportiert")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWafisExportSettings s = analyses();
        s.WellKind = c.wellKind;
        s.ParamKind = c.paramKind;
        s.RelationFile = workbook;
        const TWafisExportResult r = run(s, idList({1, 2}));
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        TXlsWorkbook book;
        book.LoadFromFile(r.FileWritten);
        const TXlsSheet& sheet = book.Sheet(0);
        int feCol = -1;
        for (int col = 14; col < 40; ++col)
            if (sheet.AsString(col, 1) == "FE")
                feCol = col;
        ASSERT_GE(feCol, 0);
        EXPECT_EQ(sheet.AsString(feCol, 2).toStdString(), "mg/l");
        // Row 4 holds the sampling event of 1 June 2010 of GW-101.
        EXPECT_EQ(sheet.AsString(1, 4).toStdString(), c.key.toStdString());
        EXPECT_EQ(sheet.AsString(feCol, 4).toStdString(), c.feValue.toStdString());
        EXPECT_TRUE(FMessages.Lines().contains(c.message)) << FMessages.Lines().join('\n').toStdString();
    }
}

// The messages quote stored parameter and unit texts on one line: their line
// breaks and tabs become blanks (no WaFIS key, a key the parameter database
// does not know, no target unit, no unit conversion).
TEST_P(WafisExportTest, MessagesQuoteStoredTextsOnOneLine)
{
    FDb->exec("UPDATE AQX_Paramet SET ParameterKuerzel = 'M\r\nN', ParameterName = 'Man\tgan' WHERE ID = 33");
    FDb->exec("UPDATE AQX_Paramet SET KeyNr2 = 'SO4\r\nX' WHERE ID = 5");
    FDb->exec("UPDATE AQX_Paramet SET ParameterKuerzel = 'L\nF' WHERE ID = 32");
    FDb->exec("UPDATE AQX_Analysen SET Einheit = 'µS/\r\ncm' WHERE DatumID = 12 AND ParameterID = 32");
    TWafisExportResult r = run(analyses(), idList({1, 2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    QStringList lines = FMessages.Lines();
    for (const QString& m :
         {QString::fromUtf8("Hinweis: Der WaFIS-Schlüssel für den Parameter \"SO4  X\" wurde nicht gefunden oder ist "
                            "ungültig"),
          QString::fromUtf8("Fehler: Parameter \"L F\": Keine Zieleinheit für \"µS/  cm\" (WaFIS-Einheit \"mS/m\"); der "
                            "Wert wurde nicht exportiert"),
          QString::fromUtf8("Fehler: Für den Parameter \"M  N (Man gan)\" wurde kein WaFIS-Schlüssel gefunden")})
        EXPECT_TRUE(lines.contains(m)) << m.toStdString() << "\n" << lines.join(u'\n').toStdString();

    // Through the relation workbook the Fe value's unit has a target, but no
    // conversion to it.
    FDb->exec("UPDATE AQX_Analysen SET Einheit = 'µg/\r\nl' WHERE DatumID = 12 AND ParameterID = 4");
    const QString workbook = out("zuordnung.xlsx");
    testsupport::writeWorkbook(workbook, {{"GWMS", {{"extern", "intern", "Index"}, {"WF-0815", "GW-101", "1"}}},
                                          {"PARAMETER", {{"Gruppe", "extern", "intern", "Einheit"}, {"A", "FE", "Fe", "mg/l"}}},
                                          {"EINHEITEN", {{"extern", "intern"}, {"mg/l", "mg/l"}}}});
    TWafisExportSettings s = analyses();
    s.WellKind = WafisRelationKind;
    s.ParamKind = WafisRelationKind;
    s.RelationFile = workbook;
    r = run(s, idList({1, 2}));
    ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
    const QString conversion = QString::fromUtf8("Parameter \"Fe\": Keine Umrechnung von \"µg/  l\" auf \"mg/l\" möglich");
    EXPECT_TRUE(FMessages.Lines().contains(conversion)) << FMessages.Lines().join(u'\n').toStdString();
    lines << FMessages.Lines();
    for (const QString& m : lines)
        EXPECT_FALSE(m.contains(u'\r') || m.contains(u'\n') || m.contains(u'\t')) << m.toStdString();
}

// A database error during the run writes no partial file, in either form.
TEST_P(WafisExportTest, DatabaseErrorWritesNoFile)
{
    writeBytes(out("wafis.txt"), "alt\r\n");
    FDb->exec("DROP TABLE AQX_Rates");
    for (const char* file : {"wafis.txt", "wafis.xlsx"}) {
        SCOPED_TRACE(file);
        const TWafisExportResult r = run(rates(file), idList({1, 2}));
        EXPECT_FALSE(r.Written);
        EXPECT_TRUE(r.ErrorText.startsWith("Der Export wurde wegen eines Fehlers abgebrochen")) << r.ErrorText.toStdString();
        EXPECT_EQ(readBytes(out("wafis.txt")), QByteArray("alt\r\n"));
        EXPECT_FALSE(QFile::exists(out("wafis.xlsx")));
    }
}

// A written workbook opens in an independent reader with the values in place,
// also when written under the C library's locale of a German desktop (its
// decimal comma must reach neither the cells nor the page margins).
TEST_P(WafisExportTest, WorkbookOpensInIndependentReader)
{
    // Debian's interpreter, which the python3-openpyxl package serves.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    QProcess probe;
    probe.start(python, {"-c", "import openpyxl"});
    probe.waitForFinished(30000);
    if (probe.exitCode() != 0)
        GTEST_SKIP() << "python3-openpyxl not installed (scripts/setup installs it)";

    for (const bool germanDesktop : {false, true}) {
        SCOPED_TRACE(germanDesktop ? "German desktop" : "C locale");
        TWafisExportResult r;
        {
            std::optional<testsupport::GermanDesktopLocale> german;
            if (germanDesktop) {
                german.emplace();
                REQUIRE_GERMAN_DESKTOP(*german);
            }
            r = run(rates(), idList({1}));
        }
        ASSERT_TRUE(r.Written) << r.ErrorText.toStdString();
        QProcess reader;
        reader.start(python, {"-c",
                              "import sys, openpyxl\n"
                              "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                              "print(ws.cell(row=1, column=1).value, ws.cell(row=3, column=2).value,\n"
                              "      ws.cell(row=4, column=2).value, round(ws.cell(row=5, column=2).value, 3),\n"
                              "      round(ws.cell(row=17, column=2).value, 3), ws.page_margins.left)\n",
                              r.FileWritten});
        ASSERT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        EXPECT_EQ(reader.readAllStandardOutput().trimmed().toStdString(), "Wasserwerk GW-101 2021 2678.4 31536 0.7");
    }
}

// The series factors of the withdrawal kinds and units.
TEST(WafisRateFactors, KindsAndUnits)
{
    struct Case {
        const char* qArt;
        const char* qEinheit;
        bool ok;
        int kind;
        double value, time;
    };
    const Case cases[] = {
        {"2", "1", true, dtRate, 1000, 86400},     {"2", "2", true, dtRate, 1000, 1440},
        {"2", "3", true, dtRate, 1, 24},           {"2", "4", true, dtRate, 1, 1},
        {"2", "6", true, dtRate, 264.2007926023778, 1440}, {"2", "7", true, dtRate, 264.2007926023778, 24},
        {"2", "0", false, 0, 0, 0},                {"2", "5", false, 0, 0, 0},
        {"1", "0", true, dtQuantity, 1, 1},        {"0", "0", true, dtValue, 1, 1},
        {"1", "1", false, 0, 0, 0},                {"3", "0", false, 0, 0, 0},
        {"", "0", false, 0, 0, 0},                 {"x", "0", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int kind = 0;
        double value = 0, time = 0;
        EXPECT_EQ(TWafisExport::RateFactors(c.qArt, c.qEinheit, kind, value, time), c.ok) << c.qArt << "/" << c.qEinheit;
        if (c.ok) {
            EXPECT_EQ(kind, c.kind);
            EXPECT_DOUBLE_EQ(value, c.value);
            EXPECT_DOUBLE_EQ(time, c.time);
        }
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Db, WafisExportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);
