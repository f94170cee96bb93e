// The Erftverband export run through the data module's level queries against
// real project databases (SQLite and the PostgreSQL test server).

#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/levelvalues.h"
#include "export/common/textexportwriter.h"
#include "export/erftverband/erftverbandexport.h"
#include "export/leveltesting.h"
#include "platform/ui/progress.h"

#include <QFile>

using namespace exporttest;

namespace {

TDateTime day(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

// A progress whose user asks to stop once the bar has reached a position.
class TAbortAt final : public IProgress {
public:
    explicit TAbortAt(int position) : FAbortAt(position) {}
    void setMaximum(int) override {}
    void setPosition(int position) override
    {
        FPosition = position;
        if (position >= FAbortAt)
            FAborted = true;
    }
    int position() const override { return FPosition; }
    void step() override { setPosition(FPosition + 1); }
    void setCaption(const QString&) override {}
    void setText(const QString&) override {}
    bool Aborted() const override { return FAborted; }
    void processMessages() override { ++Processed; }
    int Processed = 0;

private:
    int FAbortAt;
    int FPosition = 0;
    bool FAborted = false;
};

class ErftverbandExportTest : public LevelExportTest {
protected:
    QString LevelFixture() const override { return QStringLiteral("erftverband/levels.sql"); }

    TErftverbandExportSettings settings(TDateTime start, TDateTime end, const QString& field = "KennNr") const
    {
        TErftverbandExportSettings s;
        s.OutputFile = out("erft.txt");
        s.Start = start;
        s.End = end;
        s.IdentFieldName = field;
        return s;
    }

    TErftverbandExportResult run(const TErftverbandExportSettings& s, const TIntegerList& ids,
                                 IProgress& progress = NoProgress())
    {
        TErftverbandExport exporter(DM->_qryLevel, DM->_qryLevelAttrib, FDb->dbFormat());
        return exporter.Run(s, ids, FWells.get(), &FMessages, progress);
    }
};

// Wells in list order, the rounding of halves, blanks for quality "-" and a
// missing value, the sign of a negative level, one- and two-character
// attributes, levels stored as heights left out.
TEST_P(ErftverbandExportTest, WritesGoldenFile)
{
    const TErftverbandExportResult r = run(settings(day(2020, 3, 1), day(2020, 3, 31)), idList({2, 1, 3}));
    ASSERT_TRUE(r.Success) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(out("erft.txt"), "erftverband/kennnr_2020-03.txt"));
    const QStringList lines = fileLines(out("erft.txt"));
    EXPECT_EQ(r.LineCount, lines.size());
    for (const QString& l : lines)
        EXPECT_EQ(l.size(), TErftverbandExport::LineWidth) << l.toStdString();
    // The level of 99999.99 m does not fit six digits: reported, not cut;
    // the level stored as a height is named in a note.
    ASSERT_EQ(FMessages.Lines().size(), 2) << FMessages.Lines().join('\n').toStdString();
    EXPECT_TRUE(FMessages.Lines().at(0).startsWith("Fehler: "));
    EXPECT_TRUE(FMessages.Lines().at(0).contains("GW-102"));
    EXPECT_EQ(FMessages.Lines().at(1), "Hinweis: " + TErftverbandExport::NotBelowPointText("GW-101", 1));
}

// Flags compare without letter case on every database: levels stored with
// "y" are exported and those with "n" counted as heights, exactly as with
// the upper-case flags of the golden file.
TEST_P(ErftverbandExportTest, LowerCaseFlagsGiveTheGoldenFile)
{
    FDb->exec("UPDATE AQX_WStand SET BezugMP = lower(BezugMP)");
    const TErftverbandExportResult r = run(settings(day(2020, 3, 1), day(2020, 3, 31)), idList({2, 1, 3}));
    ASSERT_TRUE(r.Success) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(out("erft.txt"), "erftverband/kennnr_2020-03.txt"));
    ASSERT_EQ(FMessages.Lines().size(), 2) << FMessages.Lines().join('\n').toStdString();
    EXPECT_EQ(FMessages.Lines().at(1), "Hinweis: " + TErftverbandExport::NotBelowPointText("GW-101", 1));
}

// start <= t < end + 1 day: midnight after the end day belongs to the next
// export, not to both. The note counts the heights of the same range.
TEST_P(ErftverbandExportTest, RangeTakesTheEndDayWhole)
{
    struct Case {
        const char* name;
        TDateTime start, end;
        QStringList dates; // columns 10-17 of the lines of well GW-101
        int heights;       // levels stored as heights in the range
    };
    const Case cases[] = {
        {"March", day(2020, 3, 1), day(2020, 3, 31),
         {"01032020", "05032020", "10032020", "20032020", "21032020", "31032020"}, 1},
        {"end day 1 March", day(2020, 2, 29), day(2020, 3, 1), {"29022020", "01032020"}, 0},
        {"April starts at midnight", day(2020, 3, 31), day(2020, 4, 1), {"31032020", "01042020"}, 0},
        {"the height's day", day(2020, 3, 14), day(2020, 3, 15), {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMessages.Clear();
        QFile::remove(out("erft.txt"));
        const TErftverbandExportResult r = run(settings(c.start, c.end), idList({1}));
        // no line to write: no file and no success
        ASSERT_EQ(r.Success, !c.dates.isEmpty()) << r.ErrorText.toStdString();
        EXPECT_EQ(r.Nothing, c.dates.isEmpty());
        EXPECT_EQ(QFile::exists(out("erft.txt")), !c.dates.isEmpty());
        QStringList dates;
        if (r.Success)
            for (const QString& l : fileLines(out("erft.txt")))
                dates << l.mid(9, 8);
        EXPECT_EQ(dates, c.dates);
        EXPECT_EQ(FMessages.Lines(), c.heights ? QStringList({"Hinweis: " + TErftverbandExport::NotBelowPointText("GW-101", c.heights)})
                                               : QStringList());
    }
}

// The key comes from the chosen column; a key that is empty or longer than
// eight characters would shift or lose the well's identity: the well is
// reported and left out, the others are written.
TEST_P(ErftverbandExportTest, WellKeysThatDoNotFitAreReportedNotCut)
{
    FDb->exec("UPDATE AQX_MSStamm SET KennNr2 = '' WHERE ID = 2");
    // A stored text with placeholders of its own is named as it stands.
    FDb->exec("UPDATE AQX_MSStamm SET Bezeichnung = 'Brunnen %2 Nord %1' WHERE ID = 1");
    FWells = makeWellTable(*FDb);
    struct Case {
        const char* field;
        QList<int> ids;
        QString firstKey;      // columns 1-8 of the first line
        int lines;
        QStringList messageParts; // one message per part
    };
    const Case cases[] = {
        {"KennNr2", {2, 1}, " SH-0001", 6, {"keinen Schlüssel"}},
        {"Bezeichnung", {1}, "", 0, {"\"Brunnen %2 Nord %1\" der Messstelle \"GW-101\" ist länger als 8 Zeichen"}},
        {"KennNr", {5, 2}, "  GW-102", 2, {"\"Projects7\""}},
        {"", {2}, "  GW-102", 2, {}}, // no field handed over: KennNr
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        FMessages.Clear();
        TIntegerList ids(true);
        for (int id : c.ids)
            ids.Add(id);
        QFile::remove(out("erft.txt"));
        const TErftverbandExportResult r = run(settings(day(2020, 3, 1), day(2020, 3, 31), c.field), ids);
        ASSERT_EQ(r.Success, c.lines > 0) << r.ErrorText.toStdString();
        EXPECT_EQ(r.Nothing, c.lines == 0);
        const QStringList lines = r.Success ? fileLines(out("erft.txt")) : QStringList();
        ASSERT_EQ(lines.size(), c.lines) << lines.join('\n').toStdString();
        if (!lines.isEmpty()) {
            EXPECT_EQ(lines.first().left(8), c.firstKey);
        }
        QStringList errors;
        for (const QString& m : FMessages.Lines())
            if (m.startsWith("Fehler: ") && !m.contains("passt nicht"))
                errors << m;
        ASSERT_EQ(errors.size(), c.messageParts.size()) << errors.join('\n').toStdString();
        for (int i = 0; i < errors.size(); ++i)
            EXPECT_TRUE(errors.at(i).contains(c.messageParts.at(i))) << errors.at(i).toStdString();
    }
}

// A tab in a key would split the fixed-width record: it goes out as a blank,
// every line keeps its width, and a note names the well as the file holds it,
// on one line.
TEST_P(ErftverbandExportTest, TabInTheKeyCannotSplitTheRecord)
{
    setWellText(1, "KennNr", "GW\t101");
    const TErftverbandExportResult r = run(settings(day(2020, 3, 1), day(2020, 3, 31)), idList({1}));
    ASSERT_TRUE(r.Success) << r.ErrorText.toStdString();
    const QStringList lines = fileLines(out("erft.txt"));
    ASSERT_FALSE(lines.isEmpty());
    const QStringList golden = fileLines(dataPath("erftverband/kennnr_2020-03.txt")).filter("GW-101");
    ASSERT_EQ(lines.size(), golden.size());
    for (const QString& l : lines) {
        EXPECT_EQ(l.size(), golden.first().size());
        EXPECT_EQ(l.left(8), "  GW 101") << l.toStdString();
    }
    EXPECT_EQ(FMessages.Lines().filter("Der Text"),
              QStringList({"Hinweis: " + TTextExportWriter::SeparatorsReplacedText("GW 101", "GW 101")}));
}

TEST_P(ErftverbandExportTest, RefusesInputsAndWritesNothing)
{
    struct Case {
        const char* name;
        QString file;
        TDateTime start, end;
        QString error;
    };
    const Case cases[] = {
        {"no file", "", day(2020, 3, 1), day(2020, 3, 31), "Keine Ausgabe-Datei definiert"},
        {"blank file", "  ", day(2020, 3, 1), day(2020, 3, 31), "Keine Ausgabe-Datei definiert"},
        {"end before start", out("erft.txt"), day(2020, 3, 31), day(2020, 3, 1), "Falscher Zeitbereich"},
        {"end equals start", out("erft.txt"), day(2020, 3, 1), day(2020, 3, 1), "Falscher Zeitbereich"},
        {"no dates", out("erft.txt"), 0, 0, "Falscher Zeitbereich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TErftverbandExportSettings s = settings(c.start, c.end);
        s.OutputFile = c.file;
        const TErftverbandExportResult r = run(s, idList({1}));
        EXPECT_FALSE(r.Success);
        EXPECT_TRUE(r.Refused);
        EXPECT_EQ(r.ErrorText, c.error);
        EXPECT_FALSE(QFile::exists(out("erft.txt")));
    }
}

// The abort is tested once per well: the wells before it are written, the
// run answers failure.
TEST_P(ErftverbandExportTest, AbortWritesTheWellsBeforeIt)
{
    TAbortAt progress(1);
    const TErftverbandExportResult r = run(settings(day(2020, 3, 1), day(2020, 3, 31)), idList({2, 1}), progress);
    EXPECT_FALSE(r.Success);
    EXPECT_TRUE(r.Aborted);
    ASSERT_TRUE(r.Written);
    const QStringList lines = fileLines(out("erft.txt"));
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    for (const QString& l : lines)
        EXPECT_TRUE(l.startsWith("  GW-102")) << l.toStdString();
    EXPECT_EQ(progress.Processed, 1); // pending events after the one well
}

// The level query keeps the export's command text; the data module's queries
// are closed and unfiltered afterwards, also after a database error, which
// writes no file.
TEST_P(ErftverbandExportTest, QueriesAfterTheRunAndAfterADatabaseError)
{
    DM->_qryLevel->SetFilter("Quality = 'M'");
    DM->_qryLevel->SetFiltered(true);
    TErftverbandExportResult r = run(settings(day(2020, 3, 1), day(2020, 3, 31)), idList({1}));
    ASSERT_TRUE(r.Success) << r.ErrorText.toStdString();
    EXPECT_TRUE(DM->_qryLevel->CommandText().contains(SqlFlagCondition(FDb->dbFormat(), "BezugMP", "=", {"Y"})))
        << DM->_qryLevel->CommandText().toStdString();
    EXPECT_FALSE(DM->_qryLevel->Active());
    EXPECT_FALSE(DM->_qryLevel->Filtered());
    EXPECT_TRUE(DM->_qryLevel->Filter().isEmpty());
    EXPECT_FALSE(DM->_qryLevelAttrib->Active());

    const QByteArray old("alte Datei\r\n");
    writeBytes(out("erft.txt"), old);
    FDb->exec("drop table AQX_Level_Attributes");
    r = run(settings(day(2020, 3, 1), day(2020, 3, 31)), idList({1}));
    EXPECT_FALSE(r.Success);
    EXPECT_FALSE(r.Written);
    EXPECT_TRUE(r.ErrorText.contains("Datenbankfehler")) << r.ErrorText.toStdString();
    EXPECT_EQ(readBytes(out("erft.txt")), old);
    EXPECT_FALSE(DM->_qryLevel->Active());
    EXPECT_FALSE(DM->_qryLevelAttrib->Active());
}

INSTANTIATE_TEST_SUITE_P(Db, ErftverbandExportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

// The level field and the line layout without a database.
TEST(ErftverbandLine, LevelFieldAndAttributeColumns)
{
    struct Case {
        double metres;
        const char* text; // nullptr: does not fit
    };
    const Case cases[] = {
        {0.125, "000012"}, {0.375, "000038"}, {2.4, "000240"},   {1.245, "000124"}, {1.235, "000124"},
        {12.345, "001234"}, {-0.12, "-00012"}, {0, "000000"},    {-0.001, "000000"}, {9999.99, "999999"},
        {10000, nullptr},   {-999.99, "-99999"}, {-1000, nullptr},
    };
    for (const Case& c : cases) {
        QString text;
        const bool fits = TErftverbandExport::LevelText(c.metres, text);
        EXPECT_EQ(fits, c.text != nullptr) << c.metres;
        if (fits && c.text) {
            EXPECT_EQ(text, c.text) << c.metres;
        }
    }

    const TDateTime d = EncodeDate(2020, 3, 5);
    EXPECT_EQ(TErftverbandExport::BuildLine("GW-1", d, "000240", "A"),
              QString("    GW-1 05032020 000240A               "));
    EXPECT_EQ(TErftverbandExport::BuildLine("12345678", d, "", "XYZ"),
              QString("12345678 05032020                    XY "));
    EXPECT_EQ(TErftverbandExport::AttributeOf({" ", "", " B ", "XY"}), "B");
    EXPECT_EQ(TErftverbandExport::AttributeOf({" "}), "");
}

} // namespace
