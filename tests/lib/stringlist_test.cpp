// The string list older code relies on: search without case, kept sort order
// with its duplicates rule, name=value entries and the comma-text quoting.
#include "lib/stringlist.h"
#include "platform/rtl/sysutils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StringListTest, BasicsAndCaseInsensitiveSearch)
{
    TStringList l;
    EXPECT_EQ(l.Add("Brunnen"), 0);
    EXPECT_EQ(l.Add(QString::fromUtf8("Pegel Süd")), 1);
    // Inserting at 0 moves the others up by one, so "Brunnen" is found at 1 and "Pegel Süd" at 2
    // below.
    l.Insert(0, "Quelle");
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l[0], "Quelle");
    EXPECT_EQ(l.IndexOf("BRUNNEN"), 1);
    // Ignoring case covers umlauts as well, not just the ASCII letters.
    EXPECT_EQ(l.IndexOf(QString::fromUtf8("pegel SÜD")), 2);
    EXPECT_EQ(l.IndexOf("Brunnen2"), -1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("BRUNNEN"), -1);
    l.Delete(0);
    EXPECT_EQ(l.Strings(0), "Brunnen");
    l.SetStrings(0, "Messstelle");
    EXPECT_EQ(l.toQStringList(), QStringList({"Messstelle", QString::fromUtf8("Pegel Süd")}));
    // Two items are left, so 2 is the first index that cannot be read. Insert is tried with 3, one
    // beyond the place behind the last item.
    EXPECT_THROW(l[2], EListError);
    EXPECT_THROW(l.Delete(-1), EListError);
    EXPECT_THROW(l.Insert(3, "x"), EListError);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringListTest, SortedWithDuplicatesRule)
{
    // Adding "c", "B", "a" gives a, B, c under both rules. The final "b" equals "B" without case:
    // dupIgnore drops it, dupAccept puts it at index 1 and moves "B" to 2.
    const struct {
        TDuplicates dup;
        QStringList expected;
    } cases[] = {
        {dupIgnore, {"a", "B", "c"}},
        {dupAccept, {"a", "b", "B", "c"}}, // a new equal entry goes in front
    };
    for (const auto& c : cases) {
        TStringList l;
        l.SetSorted(true);
        l.SetDuplicates(c.dup);
        for (const char* s : {"c", "B", "a", "b"})
            l.Add(s);
        EXPECT_EQ(l.toQStringList(), c.expected);
        // Index 1 is right for both rules: it is "B" where "b" was dropped, and the first of the
        // two equal entries where it was kept.
        EXPECT_EQ(l.IndexOf("b"), 1);
    }
    TStringList strict;
    strict.SetSorted(true);
    strict.SetDuplicates(dupError);
    strict.Add("x");
    try {
        strict.Add("X");
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "Stringliste erlaubt keine Duplikate");
    }
    // A sorted list chooses the places itself, so Insert and SetStrings are refused even though
    // "a" would be in order at index 0.
    EXPECT_THROW(strict.Insert(0, "a"), EListError);
    EXPECT_THROW(strict.SetStrings(0, "a"), EListError);
    strict.SetCaseSensitive(true);
    EXPECT_EQ(strict.Add("X"), 0); // "X" sorts before "x" with case
    TStringList later({"b", "a", "c"});
    // Switching sorting on also orders the items that are already in the list.
    later.SetSorted(true);
    EXPECT_EQ(later.toQStringList(), QStringList({"a", "b", "c"}));
    int index = -1;
    EXPECT_FALSE(later.Find("bb", index));
    // After a failed search the index tells where the text would have to go: "bb" belongs behind
    // "b" and before "c", hence 2.
    EXPECT_EQ(index, 2);
}

TEST(StringListTest, CommaTextQuoting)
{
    // Both directions are checked. A quote inside an item is doubled, and a last empty item shows
    // as a trailing comma. A list with one empty item is written as a pair of quotes, because an
    // empty text already stands for the empty list.
    const struct {
        QStringList items;
        const char* text;
    } cases[] = {
        {{"a", "b c", "d,e", "f\"g", ""}, "a,\"b c\",\"d,e\",\"f\"\"g\","},
        {{""}, "\"\""},
        {{}, ""},
        {{QString::fromUtf8("Größe"), "1"}, "Größe,1"},
    };
    for (const auto& c : cases) {
        TStringList l(c.items);
        EXPECT_EQ(l.CommaText(), QString::fromUtf8(c.text));
        TStringList back;
        back.SetCommaText(QString::fromUtf8(c.text));
        EXPECT_EQ(back.toQStringList(), c.items) << c.text;
    }
    // Texts the list would not write in this form itself, so they are checked for reading alone.
    // Blanks around a comma add no empty items, but two commas in a row or one at the end do. A
    // quote without its partner runs to the end of the text.
    const struct {
        const char* text;
        QStringList items;
    } reads[] = {
        {"a b,c", {"a", "b", "c"}},            // blanks separate too
        {"  a ,  b  ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"x y\"z,w", {"x y", "z", "w"}},      // text after the closing quote is an item of its own
        {"\"unclosed", {"unclosed"}},
    };
    for (const auto& r : reads) {
        TStringList l;
        l.SetCommaText(r.text);
        EXPECT_EQ(l.toQStringList(), r.items) << r.text;
    }
}

TEST(StringListTest, DelimitedTextWithStrictDelimiter)
{
    TStringList l;
    l.SetDelimiter(u';');
    l.SetQuoteChar(u'\'');
    // Without the strict setting a blank splits too, so "a b" becomes two items, while the quoted
    // semicolon stays inside "c;d".
    l.SetDelimitedText("a b;'c;d';e");
    EXPECT_EQ(l.toQStringList(), QStringList({"a", "b", "c;d", "e"}));
    l.SetStrictDelimiter(true);
    // Now the semicolon alone splits: the blanks belong to the first item, and the two semicolons
    // at the end yield two empty items.
    l.SetDelimitedText(" a b ;c;;");
    EXPECT_EQ(l.toQStringList(), QStringList({" a b ", "c", "", ""}));
    EXPECT_EQ(l.DelimitedText(), " a b ;c;;");
    l.Add("x;y");
    // Blanks need no quotes under the strict setting; "x;y" does, because it contains the
    // delimiter.
    EXPECT_EQ(l.DelimitedText(), " a b ;c;;;'x;y'");
}

TEST(StringListTest, NamesAndValues)
{
    TStringList l;
    l.Add("Server=db1");
    l.Add("Pfad=C:\\a=b");
    l.Add("ohne Zeichen");
    EXPECT_EQ(l.Values("server"), "db1");
    // The first equals sign ends the name; later ones are part of the value.
    EXPECT_EQ(l.Values("Pfad"), "C:\\a=b");
    EXPECT_EQ(l.Values("fehlt"), "");
    EXPECT_EQ(l.Names(1), "Pfad");
    EXPECT_EQ(l.ValueFromIndex(1), "C:\\a=b");
    EXPECT_EQ(l.Names(2), "");
    // An entry without an equals sign has an empty name and an empty value, so an empty value
    // alone does not tell whether a name exists.
    EXPECT_EQ(l.ValueFromIndex(2), "");
    EXPECT_EQ(l.IndexOfName("PFAD"), 1);
    // A known name keeps its place and its spelling in the list; an unknown one is appended at the
    // end.
    l.SetValues("Server", "db2");
    l.SetValues("Neu", "1");
    EXPECT_EQ(l.toQStringList(), QStringList({"Server=db2", "Pfad=C:\\a=b", "ohne Zeichen", "Neu=1"}));
    // Setting an empty value removes the whole entry instead of leaving "Pfad=" behind.
    l.SetValues("pfad", "");
    EXPECT_EQ(l.IndexOfName("Pfad"), -1);
}

TEST(StringListTest, TextAndFiles)
{
    TStringList l;
    // CR LF, LF and CR each end a line, and the last break opens no further item. Text() writes CR
    // LF after every item, so mixed breaks come back uniform.
    l.SetText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(l.toQStringList(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath("liste.txt");
    TStringList out({QString::fromUtf8("Größe=µg/l"), "", "Ende"});
    out.SaveToFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds one byte per character, not UTF-8. The literal is split before "e" because
    // the compiler would otherwise read that letter as a further hex digit of \xDF.
    EXPECT_EQ(f.readAll(), QByteArray("Gr\xF6\xDF" "e=\xB5g/l\r\n\r\nEnde\r\n"));
    TStringList in;
    in.LoadFromFile(path);
    EXPECT_EQ(in.toQStringList(), out.toQStringList());
    EXPECT_THROW(in.LoadFromFile(dir.filePath("fehlt.txt")), EInOutError);
}

} // namespace
