// The Labdüs reader: the dates of level and sample records, the quality
// codes, which lines are water levels and which are sample or value records
// of the two analysis files.
#include "import/labdues/labduesreader.h"

#include <gtest/gtest.h>

namespace {

TEST(LabduesReaderTest, Dates)
{
    const struct {
        const char* text;
        bool level;          // level record (else sample record)
        const char* expected; // "yyyy-mm-dd hh:nn", or the problem
    } cases[] = {
        {"20240315", true, "2024-03-15 00:00"},
        {"202403151230", true, "2024-03-15 12:30"},
        {"20240315123", true, "2024-03-15 00:00"},    // another length: the first eight characters
        {"2024031512300", true, "2024-03-15 00:00"},
        {"2024031", true, "'1' ist kein gültiger Integerwert"},
        {"2024x315", true, "'x3' ist kein gültiger Integerwert"},
        {"20240230", true, "Ungültiges Argument zum Codieren des Datums"},
        {"202403152460", true, "Ungültiges Argument zum Codieren der Uhrzeit"},
        {"", true, "'' ist kein gültiger Integerwert"},
        {"202403151230", false, "2024-03-15 12:30"},
        {"20240315", false, "'' ist kein gültiger Integerwert"}, // a sample date needs its time
        {"202403150000", false, "2024-03-15 00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TDateTime date = 0;
        QString problem;
        const bool ok = c.level ? TLabduesReader::LevelDate(QString::fromUtf8(c.text), date, problem)
                                : TLabduesReader::SampleDate(QString::fromUtf8(c.text), date, problem);
        EXPECT_EQ(ok ? FormatDateTime("yyyy-mm-dd hh:nn", date) : problem, QString::fromUtf8(c.expected));
    }
}

TEST(LabduesReaderTest, LevelRecordsAndQuality)
{
    const QStringList lines = {
        "53|3|4|GW-1|20240315|330|28|3.46|05|0",
        " 53 | 3 | 4 | GW 2 |202403151230| 330 |28| 3,5 ||21",
        "53|3|4|GW-1|20240316|331|28|3.46||0",  // another measurement
        "53|4|4|GW-1|20240316|330|28|3.46||0",  // a value record
        "51|3|4|GW-1|20240316|330|28|3.46||0",
        "53|3|4|GW-1|20240317|330|28|x||22",
        "53|3|4|GW-1|20240318|330|28|",  // a whole level record has ten fields
        "",
    };
    const QList<TLabduesLevel> levels = TLabduesReader::ReadLevels(lines);
    ASSERT_EQ(levels.size(), 4);
    EXPECT_EQ(levels[0].LineNumber, 1);
    EXPECT_EQ(levels[0].WellKey, "GW-1");
    EXPECT_DOUBLE_EQ(levels[0].Level, 3.46);
    EXPECT_EQ(levels[0].CommentKey, "05");
    EXPECT_EQ(levels[0].Quality, "+");
    EXPECT_TRUE(levels[0].Problem.isEmpty());
    EXPECT_EQ(levels[1].LineNumber, 2);
    EXPECT_EQ(levels[1].WellKey, "GW 2");
    EXPECT_DOUBLE_EQ(levels[1].Level, 3.5);
    EXPECT_EQ(levels[1].Quality, "?");
    EXPECT_EQ(levels[2].LineNumber, 6);
    EXPECT_EQ(levels[2].Quality, "-");
    EXPECT_EQ(levels[2].Problem, "'x' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(levels[3].Problem, "Die Zeile ist unvollständig (8 von 10 Feldern), sie wurde nicht importiert");

    for (const char* code : {"", "0", "1", "20", "23", "21 x"})
        EXPECT_EQ(TLabduesReader::LevelQuality(code), "+") << code;
}

// A level record cut before its last field could carry a cut level ("1,5"
// read as 1) or lose its quality code: it is named, never imported and
// never passed over as a line of another kind. Lines whose fields say they
// are of another kind stay silent.
TEST(LabduesReaderTest, CutLevelRecordsAreNamed)
{
    const struct {
        const char* line;
        const char* problem; // empty: another kind, no record
    } cases[] = {
        {"53|3|4|GW-1|20240315|330|28|1,5||", ""},
        {"53|3|4|GW-1|20240315|330|28|1,5|05", "Die Zeile ist unvollständig (9 von 10 Feldern)"},
        {"53|3|4|GW-1|20240315|330|28|1", "Die Zeile ist unvollständig (8 von 10 Feldern)"},
        {"53|3|4|GW-1|20240315|330", "Die Zeile ist unvollständig (6 von 10 Feldern)"},
        {"53|3|4|GW-1|20240315|33", "Die Zeile ist unvollständig (6 von 10 Feldern)"},
        {"53|3|4|GW-1|20240315|", "Die Zeile ist unvollständig (6 von 10 Feldern)"},
        {"53|3|4|GW-1|2024031", "Die Zeile ist unvollständig (5 von 10 Feldern)"},
        {"53|3", "Die Zeile ist unvollständig (2 von 10 Feldern)"},
        {"53", "Die Zeile ist unvollständig (1 von 10 Feldern)"},
        {"53|3|4|GW-1|20240315|331", ""},  // another measurement
        {"53|3|4|GW-1|20240315|34", ""},
        {"53|4|4|GW-1|20240315", ""},      // a value record
        {"5", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QList<TLabduesLevel> levels = TLabduesReader::ReadLevels(QStringList{QString::fromUtf8(c.line)});
        const QString problem = QString::fromUtf8(c.problem);
        if (problem.isEmpty()) {
            EXPECT_TRUE(levels.isEmpty() || levels[0].Problem.isEmpty());
            continue;
        }
        ASSERT_EQ(levels.size(), 1);
        EXPECT_EQ(levels[0].Problem, problem + QString::fromUtf8(", sie wurde nicht importiert"));
    }
}

TEST(LabduesReaderTest, AnalysisRecordKinds)
{
    using K = TLabduesRecordKind;
    const struct {
        const char* line;
        K groundwater;
        K drinking;
    } cases[] = {
        {"51|||GW-1|202403150000|16||P1|", K::Sample, K::Other},
        {"51|||GW-1|202403150000|28||1", K::Cut, K::Other}, // cut inside its value
        {"51|||GW-1|2024031", K::Cut, K::Other},
        {"51", K::Cut, K::Other},
        {"101|08150|001|TW-1|202403150000|105||", K::Other, K::Cut},
        {"53|4|4|GW-1|202403150000|1234|10|1.5|", K::Value, K::Other},
        {"53|4|4|GW-1|202403150000|1234|10|1.5", K::Cut, K::Other}, // the value may be cut
        {"53|4", K::Cut, K::Other},
        {"53|3|4|GW-1|20240315|330|28|1.5", K::Other, K::Other},
        {"53|4|3|GW-1|202403150000|1234|10|1.5", K::Other, K::Other},
        {"101|08150|001|TW-1|202403150000|105|||P1", K::Other, K::Sample},
        {"102|||TW-1|202403150000|1234|10|1.5", K::Other, K::Value},
        {" 102 |x", K::Other, K::Cut},
        {"", K::Other, K::Other},
    };
    for (const auto& c : cases) {
        const TLabduesLine line = TLabduesReader::SplitLine(QString::fromUtf8(c.line), 1);
        EXPECT_EQ(TLabduesReader::Kind(TLabduesAnalysisFile::Groundwater, line), c.groundwater) << c.line;
        EXPECT_EQ(TLabduesReader::Kind(TLabduesAnalysisFile::DrinkingWater, line), c.drinking) << c.line;
    }
}

} // namespace
