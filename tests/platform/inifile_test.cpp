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
// back in the encoding it was read in, its untouched lines byte for byte.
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
        QByteArray expected = c.bytes;
        expected.replace("\r\n", "\n").replace("\n", "\r\n");
        EXPECT_EQ(bytesOf(path), expected + "Neu=1\r\n");
        EXPECT_EQ(TMemIniFile(path).ReadString("A", "Name", ""), QString::fromUtf8(c.value));
    }
}

// Values of every name come back as written. A file in Windows-1252 stays so
// while its values fit the code page; a letter beyond it turns the file into
// UTF-8 with its byte-order mark, so nothing becomes "?".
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
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), beyond);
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
    EXPECT_EQ(bytesOf(path), QByteArray("\xEF\xBB\xBF[Export]\r\nZiel=/home/j\xC3\xBCrgen\r\n"
                                        "Ziel2=/home/\xC5\x81ukasz Dvo\xC5\x99\xC3\xA1k\r\n"));
    ini.DeleteKey("Export", "Ziel2");
    ini.UpdateFile();
    EXPECT_TRUE(bytesOf(path).startsWith("\xEF\xBB\xBF[Export]\r\nZiel=/home/j\xC3\xBCrgen\r\n"));

    // A value whose Windows-1252 bytes would be read as UTF-8 ("Ã¼" is C3 BC,
    // the UTF-8 of "ü"): the file takes the mark, and the value comes back.
    const QString lookalike = tmp.filePath("Lookalike.ini");
    TIniFile(lookalike).WriteString("A", "Name", QString::fromUtf8("MÃ¼ller"));
    EXPECT_EQ(TMemIniFile(lookalike).ReadString("A", "Name", ""), QString::fromUtf8("MÃ¼ller"));
    EXPECT_TRUE(bytesOf(lookalike).startsWith("\xEF\xBB\xBF"));
}
