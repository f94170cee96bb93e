// The TEIS 3 item list: which parts of the XML become items, the empty
// sample references that are left out, the sample split, the encoding of
// files that declare ISO-8859-1, and damaged files.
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
