#include "platform/rtl/sysutils.h"
#include "platform/ini/inifile.h"
#include "platform/text/ansitext.h"
#include "support/awkwardnames.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The text in UTF-16 with its byte-order mark, two bytes a character.
QByteArray utf16(const QString& text, bool littleEndian = true)
{
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = tmp.path() + "/Test.ini";
        // Windows-1252 bytes: "Größe" and "Maß" with umlauts, a duplicate key,
        // a duplicate section, mixed case and a comment.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; Kommentar\r\n"
                "[Allgemein]\r\n"
                "Name = Brunnen \xE4\xF6\xFC\r\n"
                "Pfad=\"C:\\Daten\\\"\r\n"
                "Anzahl=0x1F\r\n"
                "Wert=3,5\r\n"
                "Schalter=1\r\n"
                "Text=ja\r\n"
                "name=zweiter\r\n"
                "\r\n"
                "[Gr\xF6\xDF" "e]\r\n"
                "Ma\xDF=12\r\n"
                "[ALLGEMEIN]\r\n"
                "Name=dritter\r\n"
                "Extra=x\r\n");
    }
    QTemporaryDir tmp;
    QString path;
};

TEST_F(IniFileTest, ReadsWithWindowsSemantics)
{
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("allgemein", "NAME", "-"), QString::fromUtf8("Brunnen äöü"));
    EXPECT_EQ(ini.ReadString("Allgemein", "Pfad", "-"), "\"C:\\Daten\\\""); // raw, quotes kept
    EXPECT_EQ(ini.ReadString("Allgemein", "Extra", "-"), "-");              // only the first section counts
    EXPECT_EQ(ini.ReadInteger("Allgemein", "Anzahl", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Allgemein", "Text", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Allgemein", "Wert", 0), 3.5);
    EXPECT_TRUE(ini.ReadBool("Allgemein", "Schalter", false));
    EXPECT_TRUE(ini.ReadBool("Allgemein", "Text", true)); // no number: the default
    EXPECT_EQ(ini.ReadInteger(QString::fromUtf8("GRÖSSE"), QString::fromUtf8("maß"), 0), 0);
    EXPECT_EQ(ini.ReadInteger(QString::fromUtf8("größe"), QString::fromUtf8("MAß"), 0), 12);
    EXPECT_EQ(ini.ReadSection("Allgemein"),
              (QStringList{"Name", "Pfad", "Anzahl", "Wert", "Schalter", "Text", "name"}));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Allgemein", QString::fromUtf8("Größe"), "ALLGEMEIN"}));
    EXPECT_EQ(ini.ReadSectionValues(QString::fromUtf8("Größe")), QStringList{QString::fromUtf8("Maß=12")});
    EXPECT_TRUE(ini.SectionExists("GRÖSSE") == false);
    EXPECT_TRUE(ini.ValueExists("ALLGEMEIN", "schalter"));
    EXPECT_FALSE(ini.ValueExists("Allgemein", "Fehlt"));
}

TEST_F(IniFileTest, WritesBackInWindows1252WithCrLfKeepingComments)
{
    TMemIniFile ini(path);
    ini.WriteString("ALLGEMEIN", "name", QString::fromUtf8("Quelle ß"));
    ini.WriteBool("Neu", "An", true);
    ini.WriteInteger("Neu", "Zahl", -4);
    ini.DeleteKey("allgemein", "Text");
    ini.EraseSection(QString::fromUtf8("größe"));
    ini.UpdateFile();
    const QByteArray bytes = bytesOf(path);
    EXPECT_TRUE(bytes.startsWith("; Kommentar\r\n[Allgemein]\r\nName=Quelle \xDF\r\n"));
    EXPECT_FALSE(bytes.contains("Text=ja"));
    EXPECT_FALSE(bytes.contains("Ma\xDF"));
    EXPECT_TRUE(bytes.contains("name=zweiter\r\n\r\n[ALLGEMEIN]"));
    EXPECT_TRUE(bytes.endsWith("[Neu]\r\nAn=1\r\nZahl=-4\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n"));

    TMemIniFile again(path);
    EXPECT_EQ(again.ReadString("allgemein", "NAME", ""), QString::fromUtf8("Quelle ß"));
    EXPECT_EQ(again.ReadInteger("neu", "zahl", 0), -4);
}

TEST_F(IniFileTest, IniFileWritesAtOnceAndReadsAfresh)
{
    const QString other = tmp.path() + "/Neu.ini";
    TIniFile ini(other);
    EXPECT_EQ(ini.ReadString("A", "B", "leer"), "leer"); // missing file reads as empty
    EXPECT_FALSE(QFile::exists(other));
    ini.WriteString("A", "B", "1");
    EXPECT_EQ(bytesOf(other), QByteArray("[A]\r\nB=1\r\n"));
    ansitext::writeLines(other, {"[A]", "B=2"});
    EXPECT_EQ(ini.ReadString("a", "b", ""), "2");
}

} // namespace

// A UTF-8 file with its byte-order mark is written back as UTF-8 with the
// mark, characters beyond the code page included; a file that cannot be
// decoded is never overwritten with what little was written since.
TEST(IniFileEncoding, Utf8WithMarkIsWrittenBackTheWayItWasRead)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("Utf8.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF; \xE2\x82\xAC und \xC5\x81\xC3\xB3" "d\xC5\xBA\r\n[Stelle]\r\nName=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n");
    }
    for (bool mem : {true, false}) {
        SCOPED_TRACE(mem ? "TMemIniFile" : "TIniFile");
        if (mem) {
            TMemIniFile ini(path);
            EXPECT_EQ(ini.ReadString("stelle", "name", ""), QString::fromUtf8("Łódź"));
            ini.WriteString("Stelle", "Ort", QString::fromUtf8("Gdańsk"));
            ini.UpdateFile();
        } else {
            TIniFile ini(path);
            ini.WriteString("Stelle", "Ort", QString::fromUtf8("Gdańsk"));
        }
        EXPECT_EQ(bytesOf(path), QByteArray("\xEF\xBB\xBF; \xE2\x82\xAC und \xC5\x81\xC3\xB3" "d\xC5\xBA\r\n[Stelle]\r\n"
                                            "Name=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\nOrt=Gda\xC5\x84" "sk\r\n"));
    }

    const QString bad = tmp.filePath("Kaputt.ini");
    const QByteArray badBytes("\xEF\xBB\xBF[A]\r\nName=\xC3(\r\nAnderes=1\r\n");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(badBytes);
    }
    TMemIniFile ini(bad);
    EXPECT_EQ(ini.ReadString("A", "Anderes", "leer"), "leer");
    ini.WriteString("A", "Neu", "1");
    EXPECT_THROW(ini.UpdateFile(), EInOutError);
    EXPECT_THROW(TIniFile(bad).WriteString("A", "Neu", "1"), EInOutError);
    EXPECT_EQ(bytesOf(bad), badBytes);
}

// A file without a byte-order mark is read as UTF-8 when its bytes are valid
// UTF-8 holding bytes beyond ASCII, else in Windows-1252; either is written
// back in the encoding it was read in, its untouched lines byte for byte with
// their line ends.
TEST(IniFileEncoding, Utf8WithoutMarkIsReadAsUtf8AndKeptSo)
{
    QTemporaryDir tmp;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* value; // UTF-8
    } cases[] = {
        {"utf8", "; \xC3\xA4\n[A]\nName=/home/j\xC3\xBCrgen/\xC5\x81\xC3\xB3" "d\xC5\xBA\n", "/home/jürgen/Łódź"},
        {"windows-1252", "; \xE4\r\n[A]\r\nName=/home/j\xFCrgen/\x80\r\n", "/home/jürgen/€"},
        {"windows-1252 with a byte that could start UTF-8", "[A]\r\nName=M\xC3\xFCller\r\n", "MÃüller"},
        {"ascii", "[A]\r\nName=/home/juergen\r\n", "/home/juergen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tmp.filePath(QString::fromLatin1(c.name) + ".ini");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("a", "name", ""), QString::fromUtf8(c.value));
        ini.WriteString("A", "Neu", "1");
        EXPECT_EQ(bytesOf(path), c.bytes + (c.bytes.contains('\r') ? "Neu=1\r\n" : "Neu=1\n"));
        EXPECT_EQ(TMemIniFile(path).ReadString("A", "Name", ""), QString::fromUtf8(c.value));
    }
}

// Values of every name come back as written. A file in Windows-1252 stays so
// while its values fit the code page; a letter beyond it turns the file into
// UTF-16 LE with its byte-order mark, so nothing becomes "?".
TEST(IniFileEncoding, ValuesOfAnyNameComeBackAsWritten)
{
    QTemporaryDir tmp;
    for (const QString& name : testsupport::AwkwardNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString path = tmp.filePath("Test.ini");
        QFile::remove(path);
        const QString folder = "/home/" + name + "/Projekte";
        TIniFile(path).WriteString("Administration", "AdminDir", folder);
        TIniFile(path).WriteString("Export", "Datei", name + ".txt");
        EXPECT_EQ(TMemIniFile(path).ReadString("Administration", "AdminDir", ""), folder);
        EXPECT_EQ(TMemIniFile(path).ReadString("Export", "Datei", ""), name + ".txt");
        const bool beyond = name.contains(QString::fromUtf8("Ł"));
        const QByteArray bytes = bytesOf(path);
        EXPECT_EQ(bytes.startsWith("\xFF\xFE"), beyond);
        EXPECT_FALSE(bytes.contains('?'));
        if (!beyond) {
            EXPECT_EQ(bytes, ansitext::encode("[Administration]\r\nAdminDir=" + folder + "\r\n[Export]\r\nDatei=" + name
                                              + ".txt\r\n"));
        }
    }

    // The letter coming in later: the file's umlauts stay what they were.
    const QString path = tmp.filePath("Labdues.ini");
    TMemIniFile ini(path);
    ini.WriteString("Export", "Ziel", QString::fromUtf8("/home/jürgen"));
    ini.UpdateFile();
    EXPECT_EQ(bytesOf(path), QByteArray("[Export]\r\nZiel=/home/j\xFCrgen\r\n"));
    ini.WriteString("Export", "Ziel2", QString::fromUtf8("/home/Łukasz Dvořák"));
    ini.UpdateFile();
    EXPECT_EQ(bytesOf(path), utf16(QString::fromUtf8("[Export]\r\nZiel=/home/jürgen\r\nZiel2=/home/Łukasz Dvořák\r\n")));
    ini.DeleteKey("Export", "Ziel2");
    ini.UpdateFile();
    EXPECT_EQ(bytesOf(path), utf16(QString::fromUtf8("[Export]\r\nZiel=/home/jürgen\r\n")));

    // A value whose Windows-1252 bytes would be read as UTF-8 ("Ã¼" is C3 BC,
    // the UTF-8 of "ü"): the file takes the mark, and the value comes back.
    const QString lookalike = tmp.filePath("Lookalike.ini");
    TIniFile(lookalike).WriteString("A", "Name", QString::fromUtf8("MÃ¼ller"));
    EXPECT_EQ(TMemIniFile(lookalike).ReadString("A", "Name", ""), QString::fromUtf8("MÃ¼ller"));
    EXPECT_TRUE(bytesOf(lookalike).startsWith("\xFF\xFE"));
}

// One key saved into a file of each encoding: the file keeps its encoding and
// its line ends, every other line byte for byte. Windows-1252 (and a new file)
// takes UTF-16 LE with its mark for a letter beyond the code page, or for
// bytes that would read back as UTF-8; UTF-8 stays UTF-8, with or without its
// mark. A further save keeps what the first one chose.
TEST(IniFileEncoding, SavedInTheEncodingAndWithTheLineEndsItWasReadWith)
{
    using E = ansitext::SettingsEncoding;
    const auto text = [](const char* name, const char* end) {
        return QString::fromUtf8("; Kommentar €%2[Stelle]%2Name=%1%2Ort=Köln%2%2[Weitere]%2A=1%2")
            .arg(QString::fromUtf8(name), QString::fromLatin1(end));
    };
    const QByteArray ansi("; Kommentar \x80\r\n[Stelle]\r\nName=alt\r\nOrt=K\xF6ln\r\n\r\n[Weitere]\r\nA=1\r\n");
    const struct {
        const char* name;
        QByteArray in; // null: no file yet
        const char* value;
        QByteArray out;
        E encoding;
        bool crlf;
    } cases[] = {
        {"utf-16 le", utf16(text("alt", "\r\n")), "Łódź", utf16(text("Łódź", "\r\n")), E::Utf16LE, true},
        {"utf-16 le with lf", utf16(text("alt", "\n")), "neu", utf16(text("neu", "\n")), E::Utf16LE, false},
        {"utf-16 be", utf16(text("alt", "\r\n"), false), "Gdańsk", utf16(text("Gdańsk", "\r\n"), false),
         E::Utf16BE, true},
        {"windows-1252, a letter beyond it", ansi, "Łukasz", utf16(text("Łukasz", "\r\n")), E::Utf16LE, true},
        // Its other bytes are ASCII: "Ã¼" (C3 BC) alone would read back as "ü".
        {"windows-1252, bytes that read as utf-8", "[Stelle]\r\nName=alt\r\n", "MÃ¼ller",
         utf16(QString::fromUtf8("[Stelle]\r\nName=MÃ¼ller\r\n")), E::Utf16LE, true},
        {"windows-1252, letters of the code page", ansi, "Größe ‰",
         QByteArray(ansi).replace("Name=alt", "Name=Gr\xF6\xDF" "e \x89"), E::Windows1252, true},
        {"utf-8", text("alt", "\n").toUtf8(), "Łódź", text("Łódź", "\n").toUtf8(), E::Utf8, false},
        {"utf-8 with mark", "\xEF\xBB\xBF" + text("alt", "\r\n").toUtf8(), "Łódź",
         "\xEF\xBB\xBF" + text("Łódź", "\r\n").toUtf8(), E::Utf8Bom, true},
        // UTF-16 LE would begin FF FE 00 00, the mark of UTF-32.
        {"windows-1252 beginning with nul, a letter beyond it", QByteArray(1, '\0') + "[Stelle]\r\nName=alt\r\n", "Łódź",
         "\xEF\xBB\xBF" + QByteArray(1, '\0') + "[Stelle]\r\nName=alt\r\n[Stelle]\r\nName=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n",
         E::Utf8Bom, true},
        {"new, a letter beyond windows-1252", QByteArray(), "Łódź", utf16(QString::fromUtf8("[Stelle]\r\nName=Łódź\r\n")),
         E::Utf16LE, true},
        {"new, letters of windows-1252", QByteArray(), "Größe", "[Stelle]\r\nName=Gr\xF6\xDF" "e\r\n", E::Windows1252, true},
    };
    QTemporaryDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tmp.filePath(QString::fromLatin1(c.name) + ".ini");
        if (!c.in.isNull()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.in);
        }
        TIniFile(path).WriteString("Stelle", "Name", QString::fromUtf8(c.value));
        EXPECT_EQ(bytesOf(path), c.out);
        EXPECT_EQ(TMemIniFile(path).ReadString("stelle", "name", ""), QString::fromUtf8(c.value));

        TIniFile(path).WriteString("Weitere", "B", "2");
        ansitext::SettingsFormat format;
        ansitext::readSettingsLines(path, format);
        EXPECT_EQ(format.encoding, c.encoding);
        EXPECT_EQ(format.crlf, c.crlf);
        EXPECT_EQ(TMemIniFile(path).ReadString("Stelle", "Name", ""), QString::fromUtf8(c.value));
    }

    // Half a surrogate pair has no place in any of the encodings: the file
    // stays as it was.
    const QString path = tmp.filePath("utf-16 le.ini");
    const QByteArray before = bytesOf(path);
    EXPECT_THROW(TIniFile(path).WriteString("Stelle", "Name", QString(QChar(0xD800))), EInOutError);
    EXPECT_EQ(bytesOf(path), before);
}
