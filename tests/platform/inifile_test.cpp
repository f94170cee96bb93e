#include "platform/rtl/sysutils.h"
#include "platform/ini/inifile.h"
#include "platform/text/ansitext.h"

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
