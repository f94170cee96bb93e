// The Hygris export run through the data module's level queries against real
// project databases (SQLite and the PostgreSQL test server), with well keys
// from a column or from a relation workbook.

#include "db/betteradodataset.h"
#include "export/common/levelvalues.h"
#include "export/common/textexportwriter.h"
#include "export/hygris/hygrisexport.h"
#include "export/leveltesting.h"
#include "platform/ui/progress.h"
#include "platform/workbook/xlsworkbook.h"
#include "support/germandesktop.h"
#include "support/workbookrows.h"

#include <QFile>

using namespace exporttest;

namespace {

TDateTime day(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

// A relation workbook naming wells 1 (by its second number) and 2 (by its
// designation); well 3 has no row.
void writeWorkbook(const QString& path, const QString& keyOfWell1 = "12345")
{
    const std::vector<QStringList> rows = {
        {"extern", "intern", "Index"},
        {keyOfWell1, "4711", "2"},
        {"67", QString::fromUtf8("Brunnen Süd; alt"), "3"},
    };
    testsupport::writeWorkbook(path, {{QStringLiteral("GWMS"), rows}});
}

class HygrisExportTest : public LevelExportTest {
protected:
    QString LevelFixture() const override { return QStringLiteral("hygris/levels.sql"); }

    THygrisExportSettings settings(TDateTime start, TDateTime end, const QString& field = "KennNr2") const
    {
        THygrisExportSettings s;
        s.OutputFile = out("hygris.txt");
        s.Start = start;
        s.End = end;
        s.IdentFieldName = field;
        return s;
    }

    THygrisExportResult run(const THygrisExportSettings& s, const TIntegerList& ids)
    {
        THygrisExport exporter(DM->_qryLevel, DM->_qryLevelAttrib, SampleImportExport, FDb->dbFormat());
        return exporter.Run(s, ids, FWells.get(), &FMessages, NoProgress(), FLoaded);
    }

    QString FLoaded; // the workbook the dialog would remember
};

// Wells in list order, left zeros of the key, the value field with its sign,
// attributes, quality "-", missing values and the end of the range; a well
// without key and a level too large for its field are listed.
TEST_P(HygrisExportTest, WritesGoldenFile)
{
    const THygrisExportResult r = run(settings(day(2011, 3, 1), day(2011, 3, 31)), idList({2, 1, 3, 4}));
    ASSERT_TRUE(r.Success) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(out("hygris.txt"), "hygris/kennnr2_2011-03.txt"));
    const QStringList lines = fileLines(out("hygris.txt"));
    EXPECT_EQ(r.LineCount, lines.size());
    for (const QString& l : lines) {
        EXPECT_EQ(l.size(), 35) << l.toStdString();
        EXPECT_EQ(l.at(34), u'*');
    }
    EXPECT_EQ(FMessages.Lines(),
              QStringList({"Der Wasserstand 123456,78 der Messstelle \"GW-102\" vom 16.03.2011 passt nicht in das Feld "
                           "von 7 Zeichen und wurde nicht exportiert",
                           QString::fromUtf8("Für die Messstelle \"GW-104\" wurde kein Hygris-Schlüssel gefunden")}));
}

// The padded numbers of the fixed-width records ("00001234501032024") and
// the texts of the messages are the same under the C library's locale of a
// German desktop.
TEST_P(HygrisExportTest, SameFileUnderTheLocaleOfAGermanDesktop)
{
    testsupport::GermanDesktopLocale german;
    REQUIRE_GERMAN_DESKTOP(german);
    const THygrisExportResult r = run(settings(day(2011, 3, 1), day(2011, 3, 31)), idList({2, 1, 3, 4}));
    ASSERT_TRUE(r.Success) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(out("hygris.txt"), "hygris/kennnr2_2011-03.txt"));
    EXPECT_TRUE(FMessages.Lines().contains("Der Wasserstand 123456,78 der Messstelle \"GW-102\" vom 16.03.2011 passt "
                                           "nicht in das Feld von 7 Zeichen und wurde nicht exportiert"));
}

// A line break or tab in a key would split the fixed-width record: it goes
// out as a blank, every record keeps its width, and a note names the well.
TEST_P(HygrisExportTest, LineBreakInTheKeyCannotSplitTheRecord)
{
    setWellText(1, "KennNr2", "47\n11");
    const THygrisExportResult r = run(settings(day(2011, 3, 1), day(2011, 3, 31)), idList({1}));
    ASSERT_TRUE(r.Success) << r.ErrorText.toStdString();
    const QStringList lines = fileLines(out("hygris.txt"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(r.LineCount, lines.size());
    for (const QString& l : lines) {
        EXPECT_EQ(l.size(), 35) << l.toStdString();
        EXPECT_EQ(l.left(9), "000047 11");
    }
    EXPECT_EQ(FMessages.Lines().filter("Der Text"),
              QStringList({"Hinweis: " + TTextExportWriter::SeparatorsReplacedText("47 11", "GW-101")}));
}

// A message names a well the file holds as the file holds it, one the file
// does not hold (no key, a key too long, no level that fits) by its stored
// name, each on one line with every letter kept.
TEST_P(HygrisExportTest, MessagesNameWellsNotWrittenAsStored)
{
    struct Case {
        const char* name;
        int well;
        QString kennNr;
        QString kennNr2; // empty: as the fixture has it
        const char* sql; // run first, may be empty
        QString message;
    };
    const Case cases[] = {
        {"no key", 4, "Łódź\t4", "", "", THygrisExport::NoKeyText("Łódź 4")},
        {"key too long", 1, "Łódź\r\n1", "4711\r\n-LANG", "",
         "Der Hygris-Schlüssel \"4711  -LANG\" der Messstelle \"Łódź  1\" ist länger als 9 Zeichen; ihre Wasserstände "
         "wurden nicht exportiert"},
        {"a level too large, others written", 2, "Łódź 2", "", "",
         "Der Wasserstand 123456,78 der Messstelle \"?ód? 2\" vom 16.03.2011 passt nicht in das Feld von 7 Zeichen und "
         "wurde nicht exportiert"},
        {"every level too large", 5, "Łódź\t5", "", "UPDATE AQX_WStand SET Wasserstand=123456.78 WHERE ID=250",
         "Der Wasserstand 123456,78 der Messstelle \"Łódź 5\" vom 15.03.2011 passt nicht in das Feld von 7 Zeichen und "
         "wurde nicht exportiert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.sql)
            FDb->exec(c.sql);
        setWellText(c.well, "KennNr", c.kennNr);
        if (!c.kennNr2.isEmpty())
            setWellText(c.well, "KennNr2", c.kennNr2);
        FMessages.Clear();
        run(settings(day(2011, 3, 1), day(2011, 3, 31)), idList({c.well}));
        EXPECT_EQ(FMessages.Lines(), QStringList({c.message}));
    }
}

TEST_P(HygrisExportTest, RangeQualityAndMissingValues)
{
    struct Case {
        const char* name;
        TDateTime start, end;
        QStringList dates; // positions 10-17 of well 1's records
    };
    const Case cases[] = {
        {"first week", day(2011, 3, 1), day(2011, 3, 9), {"01032011", "05032011", "06032011", "07032011"}},
        {"end day whole, next midnight out", day(2011, 3, 10), day(2011, 3, 31), {"31032011"}},
        {"start day from midnight", day(2011, 2, 28), day(2011, 3, 1), {"28022011", "01032011"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const THygrisExportResult r = run(settings(c.start, c.end), idList({1}));
        ASSERT_TRUE(r.Success) << r.ErrorText.toStdString();
        QStringList dates;
        for (const QString& l : fileLines(out("hygris.txt")))
            dates << l.mid(9, 8);
        EXPECT_EQ(dates, c.dates);
    }
}

TEST_P(HygrisExportTest, RefusesInputsAndWritesNothing)
{
    struct Case {
        const char* name;
        QString field, relationFile, file;
        TDateTime start, end;
        QString error;
    };
    const QString f = out("hygris.txt");
    const Case cases[] = {
        {"no workbook", "RELATION", "", f, day(2011, 3, 1), day(2011, 3, 31), "Keine Zuordnungs-Datei definiert"},
        {"no file", "KennNr", "", "", day(2011, 3, 1), day(2011, 3, 31), "Keine Ausgabe-Datei definiert"},
        {"same day", "KennNr", "", f, day(2011, 3, 1), day(2011, 3, 1), "Falscher Zeitbereich"},
        {"end before start", "KennNr", "", f, day(2011, 3, 2), day(2011, 3, 1), "Falscher Zeitbereich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THygrisExportSettings s = settings(c.start, c.end, c.field);
        s.RelationFile = c.relationFile;
        s.OutputFile = c.file;
        const THygrisExportResult r = run(s, idList({1}));
        EXPECT_FALSE(r.Success);
        EXPECT_TRUE(r.Refused);
        EXPECT_EQ(r.ErrorText, c.error);
        EXPECT_FALSE(QFile::exists(f));
    }
}

// Keys from the relation workbook: a well without row is listed once and left
// out; a later start reads another workbook, and the same one again once the
// file has changed.
TEST_P(HygrisExportTest, KeysFromTheRelationWorkbook)
{
    const QString book1 = out("zuordnung1.xlsx");
    const QString book2 = out("zuordnung2.xlsx");
    writeWorkbook(book1);
    writeWorkbook(book2, "99");
    THygrisExportSettings s = settings(day(2011, 3, 15), day(2011, 3, 31), "RELATION");
    s.RelationFile = book1;

    struct Step {
        QString book;
        QString rewriteWith; // a new key of well 1 written into the book first
        QString keyOfWell1;
    };
    const Step steps[] = {
        {book1, "", "000012345"},
        {book1, "", "000012345"},
        {book2, "", "000000099"},
        {book1, "777", "000000777"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE((step.book + " " + step.rewriteWith).toStdString());
        if (!step.rewriteWith.isEmpty())
            writeWorkbook(step.book, step.rewriteWith);
        FMessages.Clear();
        s.RelationFile = step.book;
        const THygrisExportResult r = run(s, idList({3, 1, 2, 3}));
        ASSERT_TRUE(r.Success) << r.ErrorText.toStdString();
        EXPECT_EQ(FLoaded, step.book);
        EXPECT_EQ(fileLines(out("hygris.txt")),
                  QStringList({step.keyOfWell1 + "31032011     -5          *",
                               "00000006715032011    300          *"}));
        EXPECT_EQ(FMessages.Lines(),
                  QStringList({QString::fromUtf8("Für die Messstelle \"GW-103\" wurde kein Hygris-Schlüssel gefunden"),
                               "Der Wasserstand 123456,78 der Messstelle \"GW-102\" vom 16.03.2011 passt nicht in das "
                               "Feld von 7 Zeichen und wurde nicht exportiert"}));
    }
    EXPECT_FALSE(SampleImportExport->LoadDefaults());
}

// A workbook that cannot be read ends the run with failure and no file; the
// data module's level query then works again with its own text and its three
// parameters.
TEST_P(HygrisExportTest, FailedWorkbookLoadRestoresTheLevelQuery)
{
    const QString original = DM->_qryLevel->CommandText();
    THygrisExportSettings s = settings(day(2011, 3, 1), day(2011, 3, 31), "RELATION");
    s.RelationFile = out("fehlt.xlsx");
    const THygrisExportResult r = run(s, idList({1}));
    EXPECT_FALSE(r.Success);
    EXPECT_FALSE(r.ErrorText.isEmpty());
    EXPECT_TRUE(FLoaded.isEmpty());
    EXPECT_FALSE(QFile::exists(out("hygris.txt")));

    EXPECT_EQ(DM->_qryLevel->CommandText(), original);
    DM->_qryLevel->Parameters().ParamByName("MID")->SetAsInteger(1);
    DM->_qryLevel->Parameters().ParamByName("D1")->SetAsDateTime(day(2011, 3, 1));
    DM->_qryLevel->Parameters().ParamByName("D2")->SetAsDateTime(day(2011, 3, 31));
    DM->_qryLevel->Open();
    EXPECT_EQ(DM->_qryLevel->RecordCount(), 2); // the levels marked "M" of its range
    DM->_qryLevel->Close();
}

// A run without a single record writes no file and does not report success,
// whether every well was refused or the range holds no levels.
TEST_P(HygrisExportTest, NoRecordWritesNoFile)
{
    struct Case {
        const char* name;
        int well;
        TDateTime start, end;
    };
    const Case cases[] = {
        {"every well refused", 3, day(2011, 3, 1), day(2011, 3, 31)},
        {"no level in the range", 1, day(2015, 1, 1), day(2015, 1, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const THygrisExportResult r = run(settings(c.start, c.end), idList({c.well}));
        EXPECT_FALSE(r.Success);
        EXPECT_TRUE(r.Nothing);
        EXPECT_EQ(r.ErrorText, LevelExportNothingText());
        EXPECT_FALSE(QFile::exists(out("hygris.txt")));
    }
}

// A database error writes no file and leaves the level query as it was.
TEST_P(HygrisExportTest, DatabaseErrorWritesNothing)
{
    const QString original = DM->_qryLevel->CommandText();
    const QByteArray old("alte Datei\r\n");
    writeBytes(out("hygris.txt"), old);
    FDb->exec("drop table AQX_Level_Attributes");
    const THygrisExportResult r = run(settings(day(2011, 3, 1), day(2011, 3, 31)), idList({1}));
    EXPECT_FALSE(r.Success);
    EXPECT_TRUE(r.ErrorText.contains("Datenbankfehler")) << r.ErrorText.toStdString();
    EXPECT_EQ(readBytes(out("hygris.txt")), old);
    EXPECT_EQ(DM->_qryLevel->CommandText(), original);
    EXPECT_FALSE(DM->_qryLevelAttrib->Active());
}

INSTANTIATE_TEST_SUITE_P(Db, HygrisExportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

TEST(HygrisRecord, LayoutValueAndAttribute)
{
    const TDateTime d = EncodeDate(2011, 3, 5);
    // The record of the well 4711 with 12.34 m and no attribute.
    EXPECT_EQ(THygrisExport::BuildRecord("4711", d, "   1234", " "), QString("00000471105032011   1234          *"));
    struct Case {
        double metres;
        const char* text; // nullptr: does not fit
    };
    const Case cases[] = {
        {12.34, "   1234"}, {0.125, "     12"}, {0.375, "     38"},  {-0.05, "     -5"},
        {99999.99, "9999999"}, {100000, nullptr}, {-9999.99, "-999999"}, {-10000, nullptr},
    };
    for (const Case& c : cases) {
        QString text;
        const bool fits = THygrisExport::LevelText(c.metres, text);
        EXPECT_EQ(fits, c.text != nullptr) << c.metres;
        if (fits && c.text) {
            EXPECT_EQ(text, c.text) << c.metres;
        }
    }
    struct AttrCase {
        QStringList keys;
        const char* attribute;
    };
    const AttrCase attrs[] = {
        {{"2", "3"}, "31"}, {{"2"}, " "}, {{}, " "}, {{"12", "5"}, "121"}, {{" 4 "}, "41"}, {{"6", "7"}, " "},
    };
    for (const AttrCase& a : attrs)
        EXPECT_EQ(THygrisExport::AttributeOf(a.keys), a.attribute) << a.keys.join(',').toStdString();
}

} // namespace
