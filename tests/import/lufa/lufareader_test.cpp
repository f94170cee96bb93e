// The Lufa reader: which fields make a record, when a value group counts,
// how values are cleaned and how dates and line numbers come out, on lines
// shaped like the laboratory's files and on the fixtures in tests/data/lufa.
#include "import/common/importfile.h"
#include "import/common/importparse.h"
#include "import/lufa/lufareader.h"

#include <gtest/gtest.h>

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(ORVILEX_TEST_DATA "/lufa/") + QString::fromLatin1(name);
}

TEST(LufaReaderTest, ValueGroupsNeedAllFourFields)
{
    const struct {
        const char* line;
        int groups;
        const char* lastParam;
        const char* groupProblem; // the half group named, "" when there is none
    } cases[] = {
        {"1;12.03.2024;A;L;W;M;B", 0, "", ""},                    // no group field at all
        {"1;12.03.2024;A;L;W;M;B;NO3;3;mg/l", 0, "",              // ten fields: the group lacks its fourth
         "Zeile 1: Die Wertegruppe ab Feld 8 ist unvollständig (\"NO3;3;mg/l\"), sie wurde nicht importiert"},
        {"1;12.03.2024;A;L;W;M;B;NO3;3;mg/l;", 1, "NO3", ""},     // the empty fourth field counts
        {"1;12.03.2024;A;L;W;M;B;NO3;3;mg/l;;Cl;7", 1, "NO3",     // a trailing half group (a cut line)
         "Zeile 1: Die Wertegruppe ab Feld 12 ist unvollständig (\"Cl;7\"), sie wurde nicht importiert"},
        {"1;12.03.2024;A;L;W;M;B;NO3;3;mg/l;;Cl;7;mg/l;", 2, "Cl", ""},
        {"1;12.03.2024;A;L;W;M;B;NO3;3;mg/l;;Cl;7;mg/l;;;;;", 3, "", ""}, // an empty group is a group
        {"1;12.03.2024;A;L;W;M;B;NO3;3;mg/l;; ;", 1, "NO3", ""}, // blanks only: nothing lost
    };
    for (const auto& c : cases) {
        const TLufaRecord r = TLufaReader::ReadLine(QString::fromUtf8(c.line), 1);
        ASSERT_EQ(r.Groups.size(), c.groups) << c.line;
        if (c.groups > 0) {
            EXPECT_EQ(r.Groups.last().ParamKey, QString::fromUtf8(c.lastParam)) << c.line;
        }
        EXPECT_EQ(r.GroupProblem, QString::fromUtf8(c.groupProblem)) << c.line;
    }
    const TLufaRecord r = TLufaReader::ReadLine("1;12.03.2024;A;L;W;M;B;NO3;3;mg/l;0,5;pH;\"7,2\";;x", 4);
    ASSERT_EQ(r.Groups.size(), 2);
    EXPECT_EQ(r.Groups[0].ParamKey, "NO3");
    EXPECT_EQ(r.Groups[0].ValueText, "3");
    EXPECT_EQ(r.Groups[0].UnitKey, "mg/l");
    EXPECT_EQ(r.Groups[1].ValueText, "\"7,2\""); // quotes stay until the value is cleaned
    EXPECT_EQ(r.Groups[1].UnitKey, "");
}

// A line of 100,000 characters (25,000 value groups) is split once, not
// walked again for every field.
TEST(LufaReaderTest, LongLine)
{
    QString line = QStringLiteral("1;12.03.2024;A;L;W;M;B");
    int groups = 0;
    while (line.size() < 100000) {
        line += QStringLiteral(";P%1;1;mg/l;").arg(groups % 10);
        ++groups;
    }
    const TLufaRecord r = TLufaReader::ReadLine(line, 1);
    ASSERT_EQ(r.Groups.size(), groups);
    EXPECT_EQ(r.Groups.last().ParamKey, QStringLiteral("P%1").arg((groups - 1) % 10));
    EXPECT_TRUE(r.GroupProblem.isEmpty());
}

TEST(LufaReaderTest, DateWellKeyAndProblems)
{
    const struct {
        const char* line;
        bool valid;
        const char* date; // expected as dd.mm.yyyy hh:nn:ss when valid
        const char* well;
    } cases[] = {
        {"1;12.03.2024 10:15:30;A;L;GWM 1", true, "12.03.2024 10:15:30", "GWM 1"},
        {"1;12.03.2024 10:15;A;L;GWM 1", true, "12.03.2024 10:15:00", "GWM 1"},
        {"1; 5.1.2024 ;A;L;W", true, "05.01.2024 00:00:00", "W"},
        {"1;12.03.2024", true, "12.03.2024 00:00:00", ""},   // no fifth field: empty well key
        {"1;31.02.2024;A;L;W", false, "", "W"},               // no such day
        {"1;2024-03-12;A;L;W", false, "", "W"},               // not the settings' form
        {"1;10:15;A;L;W", false, "", "W"},                    // a time alone names no day
        {"1;\"12.03.2024\";A;L;W", false, "", "W"},           // quotes are not removed
        {"1;;A;L;W", false, "", "W"},
        {"only one field", false, "", ""},
    };
    for (const auto& c : cases) {
        const TLufaRecord r = TLufaReader::ReadLine(QString::fromUtf8(c.line), 7);
        EXPECT_EQ(r.LineIndex, 7);
        EXPECT_EQ(r.DateValid, c.valid) << c.line;
        EXPECT_EQ(r.WellKey, QString::fromUtf8(c.well)) << c.line;
        if (c.valid) {
            EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", r.Date), c.date) << c.line;
            EXPECT_TRUE(r.Problem.isEmpty()) << c.line;
        } else {
            EXPECT_TRUE(r.Problem.startsWith("Zeile 7: ")) << qPrintable(r.Problem);
            EXPECT_TRUE(r.Problem.contains("kein gültiges Datum")) << qPrintable(r.Problem);
        }
    }
}

TEST(LufaReaderTest, ValueCleaning)
{
    const struct {
        const char* raw;
        const char* cleaned;
        const char* marker;
    } cases[] = {
        {"12,5", "12,5", "12,5"},
        {"7.2", "7,2", "7.2"},
        {"<0,05", "-0,05", "<0,05"},
        {"< 0.5", "-0,5", "< 0.5"},
        {"\"1.234,5\"", "1234,5", "1.234,5"},
        {"1,234.5", "1234,5", "1,234.5"},
        {" 540 ", "540", "540"},
        {"n.n.", "n,n.", "n.n."}, // the cleaning mangles markers; the marker text keeps them
        {"\"<NG\"", "-NG", "<NG"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanValueText(QString::fromUtf8(c.raw)), QString::fromUtf8(c.cleaned)) << c.raw;
        EXPECT_EQ(TLufaReader::MarkerText(QString::fromUtf8(c.raw)), QString::fromUtf8(c.marker)) << c.raw;
    }
}

TEST(LufaReaderTest, FixtureFilesInWindows1252)
{
    const TImportFile file(fixture("water.txt"));
    const QList<TLufaRecord> records = TLufaReader::Read(file);
    // 14 lines: the header, twelve data lines and one empty line, which gives no record.
    EXPECT_EQ(file.Count(), 14);
    ASSERT_EQ(records.size(), 12);
    EXPECT_EQ(records[0].LineIndex, 1);
    EXPECT_EQ(records[0].Groups.size(), 3);
    EXPECT_EQ(records[1].Groups[2].ParamKey, QString::fromUtf8("Leitfähigkeit"));
    EXPECT_EQ(records[1].Groups[2].UnitKey, QString::fromUtf8("µS/cm"));
    EXPECT_EQ(records[5].WellKey, QString::fromUtf8("Brunnen Süd"));
    EXPECT_EQ(records[5].Groups.size(), 5);
    EXPECT_FALSE(records[3].DateValid);
    EXPECT_EQ(records[3].LineIndex, 4);
    EXPECT_EQ(records[6].LineIndex, 8); // after the empty line at index 7
    EXPECT_EQ(records[4].Groups.size(), 0);

    EXPECT_TRUE(TLufaReader::Read(TImportFile(fixture("header_only.txt"))).isEmpty());
    EXPECT_THROW(TImportFile(fixture("missing.txt")), EInOutError);
}

} // namespace
