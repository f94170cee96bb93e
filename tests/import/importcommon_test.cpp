// The shared import pieces that need no database: the message collector's
// once/always rule, the number and date conversions of file texts, and what
// reading an import file removes and reports.
#include "import/common/importfile.h"
#include "import/common/importmessages.h"
#include "import/common/importparse.h"
#include "support/awkwardnames.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ImportMessagesTest, OnceAndAlways)
{
    TImportMessages m;
    EXPECT_TRUE(m.AddOnce("Der Eintrag \"X\" wurde in der Zuordnungstabelle nicht gefunden"));
    EXPECT_FALSE(m.AddOnce("Der Eintrag \"X\" wurde in der Zuordnungstabelle nicht gefunden"));
    EXPECT_TRUE(m.AddOnce("Der Eintrag \"x\" wurde in der Zuordnungstabelle nicht gefunden")); // other text
    EXPECT_TRUE(m.Add("W:  existiert nicht"));
    EXPECT_TRUE(m.Add("W:  existiert nicht")); // line-bound: every time
    EXPECT_FALSE(m.AddOnce("W:  existiert nicht")); // already there
    EXPECT_TRUE(m.Error("Zeile 4: kaputt"));
    EXPECT_FALSE(m.Error("Zeile 4: kaputt", TImportMessages::Once));
    EXPECT_TRUE(m.Hint("ohne Methode", TImportMessages::Once));
    EXPECT_EQ(m.Lines(), (QStringList{"Der Eintrag \"X\" wurde in der Zuordnungstabelle nicht gefunden",
                                      "Der Eintrag \"x\" wurde in der Zuordnungstabelle nicht gefunden",
                                      "W:  existiert nicht", "W:  existiert nicht", "Fehler: Zeile 4: kaputt",
                                      "Hinweis: ohne Methode"}));
    m.Clear();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_TRUE(m.AddOnce("W:  existiert nicht")); // the once rule forgets with the lines
}

TEST(ImportParseTest, Numbers)
{
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12,5", true, 12.5},     {"12.5", true, 12.5},     {"-0,05", true, -0.05},   {"1.234,5", true, 1234.5},
        {"1,234.5", true, 1234.5}, {" 7 ", true, 7.0},      {"1e3", true, 1000.0},    {"abc", false, 0},
        {"", false, 0},            {"1 000", false, 0},     {"12,5mg", false, 0},
    };
    for (const auto& c : cases) {
        double v = -1;
        QString err;
        EXPECT_EQ(ImportStrToFloat(QString::fromUtf8(c.text), v, &err), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        } else {
            EXPECT_TRUE(err.endsWith("ist kein gültiger Gleitkommawert")) << qPrintable(err);
        }
    }
    // An already normalised text is converted as it is.
    double v = 0;
    EXPECT_TRUE(LocaleStrToFloat("1,5", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    QString err;
    EXPECT_FALSE(LocaleStrToFloat("1.5", v, &err));
    EXPECT_EQ(err, "'1.5' ist kein gültiger Gleitkommawert");
}

TEST(ImportParseTest, Dates)
{
    const struct {
        const char* text;
        bool ok;
        const char* expected;
    } cases[] = {
        {"12.03.2024", true, "2024-03-12 00:00:00"},   {"12.03.2024 10:15", true, "2024-03-12 10:15:00"},
        {"12.03.2024 10:15:59", true, "2024-03-12 10:15:59"}, {"29.02.2024", true, "2024-02-29 00:00:00"},
        {"29.02.2023", false, ""},                     {"12.13.2024", false, ""},
        {"10:15", false, ""},                          {"", false, ""},
        {"12.03.2024 25:00", false, ""},               {"heute", false, ""},
    };
    for (const auto& c : cases) {
        TDateTime d = -1;
        EXPECT_EQ(ImportStrToDateTime(QString::fromUtf8(c.text), d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", d), c.expected) << c.text;
        }
    }
}

// Files that write "dd.mm.yyyy": a year that lost digits is a date cut
// short, never a year of the 2000s or this year. The dotted form of the
// Octoware files also reads a year of one or two digits (20yy); three digits
// are cut short there too. The settings' own form keeps its two-digit
// reading.
TEST(ImportParseTest, DatesWithFourDigitYears)
{
    const struct {
        const char* text;
        const char* full;   // ImportStrToFullDateTime; empty: refused
        const char* dotted; // ImportDottedDateTime; empty: refused
    } cases[] = {
        {"16.03.2024", "2024-03-16 00:00:00", "2024-03-16 00:00:00"},
        {"16.03.2024 10:30", "2024-03-16 10:30:00", "2024-03-16 10:30:00"},
        {"16.03.2024 10:30:15", "2024-03-16 10:30:15", "2024-03-16 10:30:15"},
        {"16.03.202", "", ""},
        {"16.03.20", "", "2020-03-16 00:00:00"},
        {"24.12.03 18:30", "", "2003-12-24 18:30:00"},
        {"16.03.2", "", "2002-03-16 00:00:00"},
        {"16.03.2 10:30", "", "2002-03-16 10:30:00"},
        {"16.03.", "", ""},
        {"16.03", "", ""},
        {"16", "", ""},
        {"31.02.2024", "", ""},
        {"31.02.24", "", ""},
        {"16.03.20x4", "", ""},
        {"16.03.2x", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        TDateTime d = 0;
        const bool ok = ImportStrToFullDateTime(text, d);
        EXPECT_EQ(ok ? FormatDateTime("yyyy-mm-dd hh:nn:ss", d) : QString(), QString::fromUtf8(c.full));
        const TDateTime dotted = ImportDottedDateTime(text, EncodeDate(2024, 5, 6));
        EXPECT_EQ(dotted != 0 ? FormatDateTime("yyyy-mm-dd hh:nn:ss", dotted) : QString(), QString::fromUtf8(c.dotted));
    }
    TDateTime d = 0;
    ASSERT_TRUE(ImportStrToDateTime(QStringLiteral("16.03.24"), d));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", d), "2024-03-16");
}

// A short year of the dotted form that would put the sampling after the day
// of the run counts from 1900; the day of the run itself, at any hour, is no
// future day. Four-digit years are read as they stand.
TEST(ImportParseTest, DottedShortYearsNeverLieInTheFuture)
{
    const TDateTime today = EncodeDate(2024, 5, 6);
    const struct {
        const char* text;
        const char* expected; // empty: refused
        bool lastCentury;
    } cases[] = {
        {"24.12.2003", "2003-12-24 00:00:00", false},
        {"24.12.03", "2003-12-24 00:00:00", false},
        {"24.12.7", "2007-12-24 00:00:00", false},
        {"06.01.24", "2024-01-06 00:00:00", false},
        {"06.05.24 23:59:59", "2024-05-06 23:59:59", false},
        {"6.5.24", "2024-05-06 00:00:00", false},
        {"07.05.24", "1924-05-07 00:00:00", true},
        {"01.02.99 08:15", "1999-02-01 08:15:00", true},
        {"29.02.24", "2024-02-29 00:00:00", false},
        {"29.02.96", "1996-02-29 00:00:00", true},
        {"31.12.9", "2009-12-31 00:00:00", false},
        {"01.02.2099", "2099-02-01 00:00:00", false},
        {"01.02.099", "", false},
        {"30.02.99", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool lastCentury = !c.lastCentury;
        const TDateTime d = ImportDottedDateTime(QString::fromUtf8(c.text), today, &lastCentury);
        EXPECT_EQ(d != 0 ? FormatDateTime("yyyy-mm-dd hh:nn:ss", d) : QString(), QString::fromUtf8(c.expected));
        EXPECT_EQ(lastCentury, c.lastCentury);
    }
}

} // namespace

namespace {

// Control characters below the blank leave every line of an import file
// (tab stays, some formats separate by it); each line that held one is named
// once with its codes, and a file full of them ends in one summing line.
TEST(ImportFileTest, ControlCharactersAreRemovedAndNamed)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("probe.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const char raw[] = "Kopf\r\nP-\x00" "17;Labor\tNord\r\n\x1A\x01" "a\x00" "b\r\n\r\n<\x00" "0,1\r\n";
        f.write(raw, sizeof(raw) - 1);
    }
    TImportMessages messages;
    const TImportFile file(path, messages);
    EXPECT_EQ(file.Lines(), QStringList({"Kopf", "P-17;Labor\tNord", "ab", "", "<0,1"}));
    EXPECT_EQ(file.CleanedLines(), QList<int>({1, 2, 4}));
    EXPECT_EQ(messages.Lines(),
              QStringList({"Hinweis: Datei \"probe.csv\", Zeile 2: Steuerzeichen entfernt (0x00)",
                           "Hinweis: Datei \"probe.csv\", Zeile 3: Steuerzeichen entfernt (0x1A, 0x01, 0x00)",
                           "Hinweis: Datei \"probe.csv\", Zeile 5: Steuerzeichen entfernt (0x00)"}));

    // Lines handed in are cleaned alike; the hints stop after a bound.
    QStringList many;
    for (int i = 0; i < TImportFile::MaxCleanedHints + 5; ++i)
        many << QStringLiteral("x") + QChar(u'\x02');
    const TImportFile generated = TImportFile::FromLines(many, QStringLiteral("/daten/bin.dat"));
    EXPECT_EQ(generated.Line(0), "x");
    TImportMessages bounded;
    generated.ReportCleanedLines(bounded);
    EXPECT_EQ(bounded.Count(), TImportFile::MaxCleanedHints + 1);
    EXPECT_EQ(bounded.Lines().last(), "Hinweis: Datei \"bin.dat\": Steuerzeichen in 5 weiteren Zeilen entfernt");

    // Lines of fixed columns keep their width: each control becomes a blank.
    const TImportFile fixed =
        TImportFile::FromLines({QStringLiteral("U1   far") + QChar(u'\0') + QStringLiteral("blos  7")},
                               QStringLiteral("TUBRCHTB.txt"), TImportFile::BlankControls);
    EXPECT_EQ(fixed.Line(0), "U1   far blos  7");
    TImportMessages blanked;
    fixed.ReportCleanedLines(blanked);
    EXPECT_EQ(blanked.Lines(),
              QStringList({"Hinweis: Datei \"TUBRCHTB.txt\", Zeile 1: Steuerzeichen durch Leerzeichen ersetzt (0x00)"}));

    TImportMessages none;
    generated.ReportNoRecords(none);
    EXPECT_EQ(none.Lines(), QStringList({QString::fromUtf8("Fehler: Die Datei \"bin.dat\" enthält keine lesbaren Datensätze")}));
}

} // namespace

namespace {

QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// Two exports joined into one file: the second one's byte-order mark stands
// at the start of a line, as U+FEFF or, in a file read as Windows-1252, as
// the three characters of the UTF-8 mark. It leaves the line like a control
// character, also from lines of fixed columns (whose columns begin after
// it), and the hint names its codes. Elsewhere in a line it is text.
// The file's name stands in the hints as it is, "%" and digits included.
TEST(ImportFileTest, HintsNameAFileOfAnyName)
{
    QStringList lines;
    for (int i = 0; i <= TImportFile::MaxCleanedHints; ++i)
        lines << QStringLiteral("x") + QChar(u'\x01');
    for (const QString& name : testsupport::AwkwardNames()) {
        SCOPED_TRACE(name.toStdString());
        const TImportFile file = TImportFile::FromLines(lines, "/daten/" + name + "/" + name + ".txt");
        TImportMessages messages;
        file.ReportCleanedLines(messages, 3);
        ASSERT_EQ(messages.Count(), TImportFile::MaxCleanedHints + 1);
        EXPECT_EQ(messages.Lines().first(), "Hinweis: Datei \"" + name + ".txt\", Zeile 3: Steuerzeichen entfernt (0x01)");
        EXPECT_EQ(messages.Lines().last(), "Hinweis: Datei \"" + name + ".txt\": Steuerzeichen in 1 weiteren Zeilen entfernt");
    }
}

TEST(ImportFileTest, ByteOrderMarksAtLineStartsAreRemovedAndNamed)
{
    const QString joined = QStringLiteral("Kopf\r\n") + QChar(0xFEFF) + QStringLiteral("51|GW\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
        TImportFile::TControls controls;
        QStringList lines;
        QStringList hints;
    } cases[] = {
        {"ansi", QByteArray("Kopf\r\n\xEF\xBB\xBF" "51|GW\r\na\xEF\xBB\xBF\r\n"), TImportFile::RemoveControls,
         {"Kopf", "51|GW", QString::fromUtf8("aï»¿")},
         {"Hinweis: Datei \"probe.txt\", Zeile 2: Steuerzeichen entfernt (0xEF, 0xBB, 0xBF)"}},
        {"utf8", QByteArray("\xEF\xBB\xBFKopf\r\n\xEF\xBB\xBF" "51|GW\r\n"), TImportFile::RemoveControls,
         {"Kopf", "51|GW"},
         {"Hinweis: Datei \"probe.txt\", Zeile 2: Steuerzeichen entfernt (0xFEFF)"}},
        {"utf16", QByteArray("\xFF\xFE") + utf16le(joined), TImportFile::RemoveControls,
         {"Kopf", "51|GW"},
         {"Hinweis: Datei \"probe.txt\", Zeile 2: Steuerzeichen entfernt (0xFEFF)"}},
        {"two marks", QByteArray("Kopf\r\n\xEF\xBB\xBF\xEF\xBB\xBF" "51|GW\r\n"), TImportFile::RemoveControls,
         {"Kopf", "51|GW"},
         {"Hinweis: Datei \"probe.txt\", Zeile 2: Steuerzeichen entfernt (0xEF, 0xBB, 0xBF)"}},
        {"fixed columns", QByteArray("Kopf\r\n\xEF\xBB\xBFU1   far\x00" "blos\r\n", 24), TImportFile::BlankControls,
         {"Kopf", "U1   far blos"},
         {"Hinweis: Datei \"probe.txt\", Zeile 2: Steuerzeichen entfernt (0xEF, 0xBB, 0xBF) und durch Leerzeichen "
          "ersetzt (0x00)"}},
    };
    QTemporaryDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tmp.filePath(QStringLiteral("probe.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        TImportMessages messages;
        const TImportFile file(path, messages, c.controls);
        EXPECT_EQ(file.Lines(), c.lines);
        EXPECT_EQ(messages.Lines(), c.hints);
    }
}

// A file that is no text at all yields no line and no hint; where an import
// finds no record in it, it says that the file is no text file. A text with
// stray NULs is read as text.
TEST(ImportFileTest, AFileOfBytesIsNoTextFile)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("bild.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const char bytes[] = "\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\x00\x00\x01\x00\x08\x06\x00\x00\x00\x5C\x72\xA8\x66";
    f.write(bytes, sizeof(bytes) - 1);
    f.close();
    TImportMessages messages;
    const TImportFile file(path, messages);
    EXPECT_FALSE(file.IsText());
    EXPECT_EQ(file.Count(), 0);
    EXPECT_TRUE(messages.IsEmpty());
    file.ReportNoRecords(messages);
    EXPECT_EQ(messages.Lines(), QStringList{"Fehler: Die Datei \"bild.png\" ist keine Textdatei"});

    const TImportFile text = TImportFile::FromLines({QStringLiteral("Kopf")}, path);
    EXPECT_TRUE(text.IsText());
}

} // namespace
