// The shared import pieces that need no database: the message collector's
// once/always rule and the number and date conversions of file texts.
#include "import/common/importmessages.h"
#include "import/common/importparse.h"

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
// short, never a year of the 2000s or this year; the settings' form and the
// dotted form follow the same rule. A two-digit year stays readable where a
// format writes it ("dd.mm.yy").
TEST(ImportParseTest, DatesWithFourDigitYears)
{
    const struct {
        const char* text;
        const char* expected; // empty: refused
    } cases[] = {
        {"16.03.2024", "2024-03-16 00:00:00"},
        {"16.03.2024 10:30", "2024-03-16 10:30:00"},
        {"16.03.2024 10:30:15", "2024-03-16 10:30:15"},
        {"16.03.202", ""},
        {"16.03.20", ""},
        {"16.03.2", ""},
        {"16.03.2 10:30", ""},
        {"16.03.", ""},
        {"16.03", ""},
        {"16", ""},
        {"31.02.2024", ""},
        {"16.03.20x4", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const QString expected = QString::fromUtf8(c.expected);
        TDateTime d = 0;
        const bool ok = ImportStrToFullDateTime(text, d);
        EXPECT_EQ(ok ? FormatDateTime("yyyy-mm-dd hh:nn:ss", d) : QString(), expected);
        const TDateTime dotted = ImportDottedDateTime(text);
        EXPECT_EQ(dotted != 0 ? FormatDateTime("yyyy-mm-dd hh:nn:ss", dotted) : QString(), expected);
    }
    TDateTime d = 0;
    ASSERT_TRUE(ImportStrToDateTime(QStringLiteral("16.03.24"), d));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", d), "2024-03-16");
}

} // namespace
