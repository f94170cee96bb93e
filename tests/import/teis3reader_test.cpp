// The TEIS 3 item list: which parts of the XML become items, texts split by
// CDATA sections or comments read whole, the empty sample references that
// are left out, the sample split, the encoding of files that declare
// ISO-8859-1, and damaged files.
#include "import/teis3/teis3reader.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

namespace {

QStringList items(const QByteArray& xml)
{
    return teis3::ReadItems(xml, QStringLiteral("t.xml"));
}

TEST(Teis3ReaderTest, ItemsOfTheParts)
{
    const struct {
        const char* xml;
        const char* items; // joined by "|"
    } cases[] = {
        // texts without line breaks; blanks between tags and the root's end tag add nothing
        {"<TEIS>\r\n  <A>x\r\ny</A>\r\n</TEIS>", "TEIS|A|xy|/A"},
        // an empty element keeps its end tag, an empty-element tag adds nothing
        {"<TEIS><A></A><B/><C>1</C></TEIS>", "TEIS|A|/A|C|1|/C"},
        // empty sample references are dropped, "." adds nothing
        {"<TEIS><PROBE>.</PROBE><PROBE/><PROBE></PROBE><V>.</V></TEIS>", "TEIS|V|/V"},
        // comments, processing instructions, CDATA and entities
        {"<?xml version=\"1.0\"?><!-- c --><TEIS><?pi x?><A><![CDATA[a<b]]></A><B>&amp;&lt;</B></TEIS>",
         "TEIS|A|a<b|/A|B|&<|/B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(items(c.xml).join(QLatin1Char('|')), QString::fromUtf8(c.items));
    }
}

// The text of an element is one item, also when CDATA sections, comments or
// processing instructions split it: in the sample's header elements and in
// the elements of its values alike. Indentation around the parts and line
// breaks go; blanks between two parts stay.
TEST(Teis3ReaderTest, SplitTextsAreReadWhole)
{
    const struct {
        const char* name;
        const char* element; // the text inside <PROBENUMMER>, <STICHWORT> and <MESSWERTTEXT>
        const char* text;    // the item read; empty: none
    } cases[] = {
        {"CDATA after text", "AB<![CDATA[12]]>", "AB12"},
        {"CDATA before text", "<![CDATA[AB]]>12", "AB12"},
        {"CDATA only, indented", "\r\n    <![CDATA[AB12]]>\r\n  ", "AB12"},
        {"two CDATA sections", "<![CDATA[AB]]><![CDATA[12]]>", "AB12"},
        {"comment", "Roh<!-- x -->wasser", "Rohwasser"},
        {"comment with blanks around", "Roh <!-- x --> wasser", "Roh  wasser"},
        {"comment and line break", "Roh\r\n<!-- x -->\r\nwasser", "Rohwasser"},
        {"comment first", "<!-- x -->Rohwasser", "Rohwasser"},
        {"processing instruction", "Roh<?pi x?>wasser", "Rohwasser"},
        {"CDATA and comment", "<![CDATA[A<B]]><!-- x -->C&amp;<!-- y --><![CDATA[D]]>", "A<BC&D"},
        {"a split \".\"", "<!-- x -->.<!-- y -->", ""},
        {"only a comment", "<!-- x -->", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray inner(c.element);
        const QStringList list = items("<TEIS><PROBE><PROBENAHMESTELLE>A</PROBENAHMESTELLE><PROBENUMMER>" + inner
                                       + "</PROBENUMMER><STICHWORT>" + inner
                                       + "</STICHWORT></PROBE><UNTERSUCHUNGSERGEBNIS><PROBE>.</PROBE>"
                                         "<PARAMETER>1</PARAMETER><MESSWERTTEXT>"
                                       + inner + "</MESSWERTTEXT></UNTERSUCHUNGSERGEBNIS></TEIS>");
        const QString text = QString::fromUtf8(c.text);
        const QString element = text.isEmpty() ? QString() : text + QLatin1Char('|');
        EXPECT_EQ(list.join(QLatin1Char('|')),
                  QStringLiteral("TEIS|PROBE|PROBENAHMESTELLE|A|/PROBENAHMESTELLE|PROBENUMMER|") + element
                      + QStringLiteral("/PROBENUMMER|STICHWORT|") + element
                      + QStringLiteral("/STICHWORT|/PROBE|UNTERSUCHUNGSERGEBNIS|PARAMETER|1|/PARAMETER|MESSWERTTEXT|")
                      + element + QStringLiteral("/MESSWERTTEXT|/UNTERSUCHUNGSERGEBNIS"));
        EXPECT_EQ(teis3::ElementText(list, int(list.indexOf(QStringLiteral("PROBENUMMER")))), text);
        EXPECT_EQ(teis3::ElementText(list, int(list.indexOf(QStringLiteral("MESSWERTTEXT")))), text);
    }
    // A sample reference split by a comment is still empty.
    EXPECT_EQ(items("<TEIS><V><PROBE><!-- x -->.<!-- y --></PROBE></V></TEIS>").join(QLatin1Char('|')), "TEIS|V|/V");
}

TEST(Teis3ReaderTest, SamplesSplitAtEveryProbeStartTag)
{
    const QStringList list =
        items("<TEIS><PROBE><PROBENAHMESTELLE>A</PROBENAHMESTELLE></PROBE>"
              "<UNTERSUCHUNGSERGEBNIS><PROBE>.</PROBE><PARAMETER>1</PARAMETER></UNTERSUCHUNGSERGEBNIS>"
              "<PROBE><PROBENAHMESTELLE/></PROBE><PROBE><PROBENAHMESTELLE>B</PROBENAHMESTELLE></PROBE></TEIS>");
    // A sample whose only child is an empty-element tag is an empty reference.
    EXPECT_EQ(list.join(QLatin1Char('|')),
              "TEIS|PROBE|PROBENAHMESTELLE|A|/PROBENAHMESTELLE|/PROBE|UNTERSUCHUNGSERGEBNIS|PARAMETER|1|/PARAMETER|"
              "/UNTERSUCHUNGSERGEBNIS|PROBE|PROBENAHMESTELLE|B|/PROBENAHMESTELLE|/PROBE");
    EXPECT_EQ(teis3::SampleStarts(list), (QList<int>{1, 11, 16}));
    EXPECT_EQ(teis3::ElementText(list, 2), "A");
    EXPECT_EQ(teis3::ElementText(list, 4), "");
    EXPECT_EQ(teis3::ElementText(list, 15), "");
    EXPECT_EQ(teis3::SampleStarts({}), QList<int>{0});
}

TEST(Teis3ReaderTest, DeclaredLatin1IsReadAsWindows1252)
{
    // "€ „x“ ä" in Windows-1252 bytes under an ISO-8859-1 declaration, and
    // the same text in UTF-8 without one.
    const QByteArray cp1252 = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<TEIS><A>")
        + QByteArray("\x80 \x84x\x93 \xe4") + QByteArray("</A></TEIS>");
    const QByteArray utf8 = QByteArray("<TEIS><A>") + QString::fromUtf8("€ „x“ ä").toUtf8() + QByteArray("</A></TEIS>");
    EXPECT_EQ(items(cp1252).at(2), QString::fromUtf8("€ „x“ ä"));
    EXPECT_EQ(items(utf8).at(2), QString::fromUtf8("€ „x“ ä"));
}

TEST(Teis3ReaderTest, DamagedFilesGiveAGermanError)
{
    const char* const broken[] = {
        "<TEIS><A>x & y</A></TEIS>", // unescaped ampersand
        "<TEIS><A>x</B></TEIS>",     // tags that do not match
        "<TEIS><A>x</A>",            // cut off
        "",                          // nothing
        "\x00\x01\x02",              // no text
    };
    for (const char* xml : broken) {
        SCOPED_TRACE(xml);
        try {
            items(QByteArray(xml));
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("Die Datei \"t.xml\" ist keine gültige XML-Datei (Zeile "))
                << qPrintable(e.Message());
        }
    }
}

} // namespace
