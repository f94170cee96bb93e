// The text layer: every file passes here in Windows-1252, so a wrong byte
// means a wrong unit or name in an agency file.
#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The bytes of a literal, zero bytes inside included.
template <size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(AnsiTextTest, DecodesAndEncodesWindows1252)
{
    EXPECT_EQ(ansitext::decode("\xE4\xF6\xFC\x80\xDF\xB5\xB3"), QString::fromUtf8("äöü€ßµ³"));
    EXPECT_EQ(ansitext::decode("\x84\x93\x96\x9C"), QString::fromUtf8("„“–œ"));
    EXPECT_EQ(ansitext::encode(QString::fromUtf8("Größe µg/l €")), QByteArray("Gr\xF6\xDF" "e \xB5g/l \x80"));
    // Characters outside the code page become "?" each, never a lost line.
    EXPECT_EQ(ansitext::encode(QString::fromUtf8("a\u03A9b\u4E2D")), QByteArray("a?b?"));
    // Every byte survives the round trip (the five unassigned codes included).
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    EXPECT_EQ(ansitext::encode(ansitext::decode(all)), all);
}

TEST(AnsiTextTest, ReadLinesHandlesEveryLineEnd)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"\xEF\xBB\xBFM\xC3\xA4rz\r\n", {QString::fromUtf8("März")}},
        {"M\xE4rz", {QString::fromUtf8("März")}},
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(i++));
        putBytes(path, c.bytes);
        EXPECT_EQ(ansitext::readLines(path), c.lines) << c.bytes.toStdString();
    }
    putBytes(dir.filePath("u.txt"), "M\xC3\xA4rz");
    EXPECT_EQ(ansitext::readLines(dir.filePath("u.txt"), "UTF-8"), QStringList{QString::fromUtf8("März")});
    EXPECT_EQ(ansitext::readText(dir.filePath("f0.txt")), "a\r\nb\r\n");
}

TEST(AnsiTextTest, WritesCrLfInTheCodePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    ansitext::writeLines(path, {QString::fromUtf8("Messstelle;Größe"), "", "1,5"});
    EXPECT_EQ(fileBytes(path), QByteArray("Messstelle;Gr\xF6\xDF" "e\r\n\r\n1,5\r\n"));
    ansitext::writeLines(path, {"x"}, false);
    EXPECT_EQ(fileBytes(path), QByteArray("x\n"));
    ansitext::writeLines(path, {QString::fromUtf8("ä")}, "UTF-8");
    EXPECT_EQ(fileBytes(path), QByteArray("\xC3\xA4\r\n"));
    ansitext::writeText(path, QString::fromUtf8("ü"));
    EXPECT_EQ(fileBytes(path), QByteArray("\xFC"));
}

TEST(AnsiTextTest, FailuresNameTheFileAndKeepTheOldOne)
{
    QTemporaryDir dir;
    try {
        ansitext::readLines(dir.filePath("fehlt.txt"));
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("fehlt.txt")) << e.what();
    }
    // A folder that does not exist: the write fails with the name in the text.
    const QString bad = dir.filePath("nix/da.txt");
    try {
        ansitext::writeLines(bad, {"a"});
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("da.txt")) << e.what();
    }
    EXPECT_THROW(ansitext::readLines(dir.path()), EInOutError);
    const QString path = dir.filePath("keep.txt");
    ansitext::writeLines(path, {"alt"});
    EXPECT_THROW(ansitext::writeLines(path, {"neu"}, "no-such-encoding"), EInOutError);
    EXPECT_EQ(fileBytes(path), QByteArray("alt\r\n"));
}

} // namespace

// UTF-8 (by its byte-order mark or by name) is decoded as UTF-8; bytes that
// are no UTF-8 are reported with their line, never replaced in silence.
TEST(AnsiTextTest, Utf8IsReadAsUtf8AndBadBytesAreReported)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("utf8.txt");
    putBytes(path, "\xEF\xBB\xBFMessstelle;Einheit\r\n\xC5\x81\xC3\xB3" "d\xC5\xBA;\xC2\xB5g/l\r\n");
    EXPECT_EQ(ansitext::readLines(path), QStringList({"Messstelle;Einheit", QString::fromUtf8("Łódź;µg/l")}));
    ansitext::SettingsFormat format;
    EXPECT_EQ(ansitext::readSettingsLines(path, format).size(), 2);
    EXPECT_EQ(format.encoding, ansitext::SettingsEncoding::Utf8Bom);

    const struct {
        const char* name;
        QByteArray bytes;
        const char* encoding;
        const char* where;
    } bad[] = {
        {"bom_latin1", "\xEF\xBB\xBF" "a\r\nGr\xF6\xDF" "e\r\n", "windows-1252", "Zeile 2"},
        {"bom_cut", "\xEF\xBB\xBF\xC3", "windows-1252", "Zeile 1"},
        {"overlong", "a\nb\n\xC0\xAF\n", "UTF-8", "Zeile 3"},
        {"surrogate", "\xED\xA0\x80", "UTF-8", "Zeile 1"},
        {"beyond", "\xF4\x90\x80\x80", "UTF-8", "Zeile 1"},
        // The file's name is shown as it is, placeholders of its own included.
        {"Messung %2 Nr %1.txt", "a\n\n\n\n\xC3", "UTF-8", "Zeile 5"},
        {"Nr %1 %2 %3 %4.txt", "a\n\xC3", "UTF-8", "(Byte 3: 0xc3)"},
    };
    for (const auto& c : bad) {
        const QString file = tmp.filePath(QString::fromLatin1(c.name));
        putBytes(file, c.bytes);
        try {
            ansitext::readLines(file, c.encoding);
            ADD_FAILURE() << "keine Ausnahme für " << c.name;
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.where))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("UTF-8"))) << e.Message().toStdString();
        }
    }
    // Every valid sequence length passes.
    putBytes(path, "\x7F\xC2\x80\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(ansitext::readLines(path, "UTF-8").value(0).size(), 1 + 1 + 1 + 1 + 2 + 2);
}

// A UTF-16 byte-order mark is honoured in either byte order, so such a file
// reads like its Windows-1252 twin; a UTF-32 mark and broken UTF-16 are
// refused by name, never read as text with zero characters.
TEST(AnsiTextTest, Utf16IsReadByItsMarkAndUtf32IsRefused)
{
    QTemporaryDir tmp;
    const QString text = QString::fromUtf8("Messstelle;Einheit\r\nGW 1;\u00b5S/cm\r\n\r\nLast");
    const QStringList expected = {"Messstelle;Einheit", QString::fromUtf8("GW 1;\u00b5S/cm"), "", "Last"};
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    for (QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    for (const auto& [name, bytes] : {std::pair{"le.txt", le}, std::pair{"be.txt", be}}) {
        const QString path = tmp.filePath(QString::fromLatin1(name));
        putBytes(path, bytes);
        EXPECT_EQ(ansitext::readLines(path), expected) << name;
        EXPECT_EQ(ansitext::readLines(path, "UTF-8"), expected) << name; // the mark wins
    }

    const struct {
        const char* name;
        QByteArray bytes;
        const char* encoding;
    } refused[] = {
        {"utf32le.txt", QByteArray("\xFF\xFE\x00\x00" "a\x00\x00\x00", 8), "UTF-32"},
        {"utf32be.txt", QByteArray("\x00\x00\xFE\xFF\x00\x00\x00" "a", 8), "UTF-32"},
        {"odd.txt", QByteArray("\xFF\xFE" "a\x00" "b", 5), "UTF-16 (Little Endian)"},
        {"surrogate.txt", QByteArray("\xFE\xFF\xD8\x00\x00" "a", 6), "UTF-16 (Big Endian)"},
    };
    for (const auto& c : refused) {
        const QString path = tmp.filePath(QString::fromLatin1(c.name));
        putBytes(path, c.bytes);
        try {
            ansitext::readLines(path);
            ADD_FAILURE() << "keine Ausnahme für " << c.name;
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.encoding))) << e.Message().toStdString();
        }
    }
}

// A file chosen as text that is none (random bytes, a picture, UTF-16
// without its mark) is told apart from a text with a stray NUL or control
// character, however many of its letters lie above 0x7F and however many
// NULs it holds (a padded end, NULs for blanks): readTextLines gives no line
// for it, and the text's lines as readLines does.
TEST(AnsiTextTest, BinaryFilesAreToldApartFromTextWithAStrayNul)
{
    std::mt19937 generator(4711);
    QByteArray random(4096, '\0');
    for (char& b : random)
        b = char(generator() & 0xFF);
    random[0] = 'x'; // no byte-order mark by chance
    QByteArray randomWithoutNul = random;
    randomWithoutNul.replace('\0', 'y');
    QByteArray longText;
    for (int i = 0; i < 50; ++i)
        longText += "P-" + QByteArray::number(i) + ";Nitrat;12,5;mg/l;M\xFC" "ller\r\n";
    longText.insert(200, '\0');
    // Windows-1252 text of which about 40 % of the bytes are umlauts, and
    // every letter the code page assigns above 0x7F, each with one NUL.
    QByteArray umlauts;
    for (int i = 0; i < 40; ++i)
        umlauts += "Gr\xF6\xDF" "e;\xDC\xDF;M\xFC\xDF" "ig;\xC4\xF6;s\xFC\xDF\r\n";
    umlauts.insert(300, '\0');
    QByteArray letters("Zeichen: ");
    for (int b = 0x80; b <= 0xFF; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            letters += char(b);
    letters += QByteArray("\r\n\0", 3);
    // A text cut short and padded with zeros up to the next 4 KB (more NULs
    // than letters), and a line of fixed columns whose blanks are NULs.
    QByteArray padded = longText.left(1500);
    padded += QByteArray(4096 - padded.size(), '\0');
    QByteArray fixedColumns = bytesOf("U1       14.05.2019L1  Meier              Sch\xF6pfprobe         01234     "
                                      "                 1050    00734     0712    12345-\r\n");
    fixedColumns.replace(' ', '\0');
    fixedColumns = fixedColumns.repeated(5);
    // Small blocks of random bytes, each with at least one NUL.
    std::vector<QByteArray> randomBlocks;
    for (int i = 0; i < 200; ++i) {
        QByteArray block(512, '\0');
        for (char& b : block)
            b = char(generator() & 0xFF);
        block[0] = 'x';
        block[511] = '\0';
        randomBlocks.push_back(block);
    }
    for (const QByteArray& block : randomBlocks)
        EXPECT_TRUE(ansitext::isBinary(block)) << block.toHex().toStdString();

    const struct {
        const char* name;
        QByteArray bytes;
        bool binary;
    } cases[] = {
        {"random", random, true},
        {"picture", bytesOf("\x89PNG\x1A\x00\x01\x02JFIF\xFF\xD8 IHDR"), true},
        {"zeros", QByteArray(16, '\0'), true},
        {"utf16_without_mark", bytesOf("a\0b\0\r\0\n\0"), true},
        {"utf16_big_endian_without_mark", bytesOf("\0G\0r\0\xF6\0\xDF\0e\0\r\0\n"), true},
        {"controls_and_a_nul_only", bytesOf("\x01\x02\x7F\x81\0"), true},
        {"utf8_mark_then_zeros", bytesOf("\xEF\xBB\xBF\0\0\0\0"), true},
        {"text_with_nul", longText, false},
        {"short_text_with_controls",
         bytesOf("Kopf\r\nP-\x00" "17;Labor\tNord\r\n\x1A\x01" "a\x00" "b\r\n\r\n<\x00" "0,1\r\n"), false},
        {"umlauts_with_nul", bytesOf("Gr\xF6\xDF" "e;M\xE4rz;\xFC" "ber;M\xFCll;\xD6l\0\r\n"), false},
        {"umlaut_rich_text_with_nul", umlauts, false},
        {"all_letters_above_0x7F_with_nul", letters, false},
        {"padded_with_nuls", padded, false},
        {"nuls_for_blanks", fixedColumns, false},
        {"random_without_nul", randomWithoutNul, false},
        {"utf16_with_mark", bytesOf("\xFF\xFE" "a\0\0\0b\0"), false},
        {"empty", QByteArray(), false},
    };
    QTemporaryDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ansitext::isBinary(c.bytes), c.binary);
        const QString path = tmp.filePath(QString::fromLatin1(c.name));
        putBytes(path, c.bytes);
        bool binary = !c.binary;
        const QStringList lines = ansitext::readTextLines(path, binary);
        EXPECT_EQ(binary, c.binary);
        EXPECT_EQ(lines, c.binary ? QStringList() : ansitext::readLines(path));
    }
}
