// SQL texts of the dialect helpers: date literals, column types and the
// statements that add or change a column, for every database format; key
// conditions and text order; texts cut as a database counts their characters.
#include "db/sqldialect.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

struct DateCase {
    const char* format;
    const char* atTen;      // 2010-01-31 10:00:00
    const char* midnight;   // 2010-01-31 00:00:00
    const char* oneSecond;  // 2010-01-31 00:00:01
};

const DateCase kDateCases[] = {
    {"MSACCESS", "#2010-01-31 10.00.00#", "#2010-01-31#", "#2010-01-31 00.00.01#"},
    {"MSSQL", "'20100131 10:00:00'", "'20100131'", "'20100131 00:00:01'"},
    {"MSSQLCE", "'20100131 10:00:00'", "'20100131'", "'20100131 00:00:01'"},
    {"ORACLE", "'2010-01-31 10:00:00'", "'2010-01-31'", "'2010-01-31 00:00:01'"},
    {"MYSQL", "'2010-01-31 10:00:00'", "'2010-01-31'", "'2010-01-31 00:00:01'"},
    {"FIREBIRD", "'2010-01-31 10:00:00'", "'2010-01-31'", "'2010-01-31 00:00:01'"},
    {"POSTGRESQL", "'2010-01-31 10:00:00'", "'2010-01-31'", "'2010-01-31 00:00:01'"},
    // SQLite compares its date texts as text: always the full form.
    {"SQLITE", "'2010-01-31 10:00:00'", "'2010-01-31 00:00:00'", "'2010-01-31 00:00:01'"},
    // Unrecognised formats (letter case matters) get the ISO form, never a
    // text that depends on the locale.
    {"msaccess", "'2010-01-31 10:00:00'", "'2010-01-31 00:00:00'", "'2010-01-31 00:00:01'"},
    {"", "'2010-01-31 10:00:00'", "'2010-01-31 00:00:00'", "'2010-01-31 00:00:01'"},
};

class DateLiteralTest : public ::testing::TestWithParam<DateCase> {
protected:
    void SetUp() override { saved = FormatSettings(); }
    void TearDown() override { FormatSettings() = saved; }
    TFormatSettings saved;
};

TEST_P(DateLiteralTest, PatternByFormatAndTimeOfDay)
{
    const DateCase& c = GetParam();
    EXPECT_EQ(SqlDateLiteral(c.format, EncodeDateTime(2010, 1, 31, 10, 0, 0)), c.atTen);
    EXPECT_EQ(SqlDateLiteral(c.format, EncodeDate(2010, 1, 31)), c.midnight);
    EXPECT_EQ(SqlDateLiteral(c.format, EncodeDateTime(2010, 1, 31, 0, 0, 1)), c.oneSecond);
}

TEST_P(DateLiteralTest, SeparatorsOfTheLocaleDoNotLeakIn)
{
    const DateCase& c = GetParam();
    FormatSettings().TimeSeparator = u'.';
    FormatSettings().DateSeparator = u'/';
    FormatSettings().ShortDateFormat = QStringLiteral("m/d/yyyy");
    EXPECT_EQ(SqlDateLiteral(c.format, EncodeDateTime(2010, 1, 31, 10, 0, 0)), c.atTen);
    EXPECT_EQ(SqlDateLiteral(c.format, EncodeDate(2010, 1, 31)), c.midnight);
}

INSTANTIATE_TEST_SUITE_P(Formats, DateLiteralTest, ::testing::ValuesIn(kDateCases),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.format);
                             if (name.isEmpty())
                                 return std::string("empty");
                             if (name == "msaccess")
                                 return std::string("lowercase_msaccess");
                             return name.toStdString();
                         });

TEST(DateLiteral, TimeInAfternoonAndQuotesOfFourDigitYears)
{
    EXPECT_EQ(SqlDateLiteral("MSSQL", EncodeDateTime(2021, 5, 4, 13, 20, 59)), "'20210504 13:20:59'");
    EXPECT_EQ(SqlDateLiteral("MSACCESS", EncodeDateTime(2021, 12, 4, 23, 5, 9)), "#2021-12-04 23.05.09#");
    EXPECT_EQ(SqlDateLiteral("POSTGRESQL", EncodeDateTime(999, 1, 2, 3, 4, 5)), "'0999-01-02 03:04:05'");
}

struct TypeCase {
    const char* format;
    const char* type;
    const char* expected;
};

TEST(MapColumnType, EveryFormatAndGenericType)
{
    const TypeCase cases[] = {
        {"MSACCESS", "char(50)", "VARCHAR(50)"},
        {"MSACCESS", "NUMERIC(12,3)", "FLOAT"},
        {"MSACCESS", "DATE", "DATE"},
        {"MSACCESS", "MEMO", "MEMO"},
        {"MSACCESS", "BLOB", "OLEOBJECT"},
        {"MSACCESS", "AUTOINC", "AUTOINCREMENT"},
        {"MSACCESS", "BIGINT", "INTEGER"},
        {"MSACCESS", "integer", "INTEGER"},
        {"MSSQL", "CHAR(30)", "NVARCHAR(30)"},
        {"MSSQL", "numeric(8,2)", "FLOAT"},
        {"MSSQL", "DATE", "SMALLDATETIME"},
        {"MSSQL", "MEMO", "TEXT"},
        {"MSSQL", "BLOB", "IMAGE"},
        {"MSSQL", "AUTOINC", "BIGINT IDENTITY"},
        {"MSSQL", "BIGINT", "BIGINT"},
        {"MSSQLCE", "CHAR(30)", "NVARCHAR(30)"},
        {"MSSQLCE", "DATE", "DATETIME"},
        {"MSSQLCE", "MEMO", "NTEXT"},
        {"MSSQLCE", "AUTOINC", "BIGINT IDENTITY"},
        {"ORACLE", "NUMERIC(12,3)", "NUMERIC(12,3)"},
        {"ORACLE", "CHAR(30)", "NVARCHAR2(30)"},
        {"ORACLE", "DATE", "DATE"},
        {"ORACLE", "MEMO", "NCLOB"},
        {"ORACLE", "BLOB", "BLOB"},
        {"ORACLE", "AUTOINC", "NUMERIC(10,0)"},
        {"ORACLE", "BIGINT", "NUMERIC(20,0)"},
        {"ORACLE", "INTEGER", "NUMERIC(10,0)"},
        {"FIREBIRD", "NUMERIC(12,3)", "NUMERIC(12,3)"},
        {"FIREBIRD", "CHAR(30)", "VARCHAR(30)"},
        {"FIREBIRD", "MEMO", "BLOB SUB_TYPE 1 SEGMENT SIZE 80"},
        {"FIREBIRD", "BLOB", "BLOB SUB_TYPE 0 SEGMENT SIZE 80"},
        {"FIREBIRD", "AUTOINC", "INTEGER"},
        {"MYSQL", "CHAR(30)", "VARCHAR(30)"},
        {"MYSQL", "DATE", "DATETIME"},
        {"MYSQL", "MEMO", "TEXT"},
        {"MYSQL", "BLOB", "MEDIUMBLOB"},
        {"MYSQL", "AUTOINC", "BIGINT AUTO_INCREMENT PRIMARY KEY"},
        {"POSTGRESQL", "NUMERIC(12,3)", "FLOAT"},
        {"POSTGRESQL", "CHAR(30)", "VARCHAR(30)"},
        {"POSTGRESQL", "DATE", "TIMESTAMP"},
        {"POSTGRESQL", "MEMO", "TEXT"},
        {"POSTGRESQL", "BLOB", "BYTEA"},
        {"POSTGRESQL", "AUTOINC", "SERIAL"},
        {"POSTGRESQL", "INTEGER", "INTEGER"},
        {"SQLITE", "NUMERIC(12,3)", "FLOAT"},
        {"SQLITE", "char(30)", "VARCHAR(30)"},
        {"SQLITE", "DATE", "DATETIME"},
        {"SQLITE", "MEMO", "TEXT"},
        {"SQLITE", "BLOB", "BLOB"},
        {"SQLITE", "AUTOINC", "INTEGER PRIMARY KEY AUTOINCREMENT"},
        {"postgresql", "char(30)", "CHAR(30)"},
        {"", "numeric(5)", "NUMERIC(5)"},
        {"POSTGRESQL", "smallint", "SMALLINT"},
    };
    for (const TypeCase& c : cases)
        EXPECT_EQ(MapColumnType(c.format, c.type), c.expected) << c.format << " " << c.type;
}

struct StatementCase {
    const char* format;
    const char* table;
    const char* column;
    const char* type;
    const char* expected;
};

TEST(ColumnStatements, AddColumnForEveryFormat)
{
    const StatementCase cases[] = {
        {"MSACCESS", "AQX_Imports", "ImportedBy", "CHAR(30)", "ALTER TABLE AQX_Imports ADD COLUMN ImportedBy VARCHAR(30)"},
        {"POSTGRESQL", "AQX_Imports", "ImportDate", "DATE", "ALTER TABLE AQX_Imports ADD COLUMN ImportDate TIMESTAMP"},
        {"SQLITE", "AQX_Imports", "ImportDate", "DATE", "ALTER TABLE AQX_Imports ADD COLUMN ImportDate DATETIME"},
        {"MSSQL", "AQX_WStand", "Import_ID", "INTEGER", "ALTER TABLE AQX_WStand ADD Import_ID INTEGER"},
        {"FIREBIRD", "AQX_Imports", "FileOrDir", "CHAR(255)", "ALTER TABLE AQX_Imports ADD FileOrDir VARCHAR(255)"},
        {"MYSQL", "AQX_Imports", "ImportDate", "DATE", "ALTER TABLE AQX_Imports ADD ImportDate DATETIME"},
        {"ORACLE", "AQX_MeasDate", "DepthRange", "INTEGER", "ALTER TABLE AQX_MeasDate ADD (DepthRange NUMERIC(10,0))"},
        {"MSSQLCE", "AQX_MeasDate", "DepthRange", "INTEGER", ""},
        {"other", "AQX_MeasDate", "DepthRange", "INTEGER", ""},
        // Names and types other than plain identifiers never reach the SQL text.
        {"POSTGRESQL", "AQX_Imports; drop table AQX_MSStamm", "X", "INTEGER", ""},
        {"POSTGRESQL", "AQX_Imports", "X INTEGER, Y", "INTEGER", ""},
        {"POSTGRESQL", "AQX_Imports", "X", "INTEGER; drop table AQX_MSStamm --", ""},
    };
    for (const StatementCase& c : cases)
        EXPECT_EQ(AddTableColumnSql(c.format, c.table, c.column, c.type), c.expected) << c.format << " " << c.type;
}

TEST(ColumnStatements, AlterColumnForEveryFormat)
{
    const StatementCase cases[] = {
        {"MSACCESS", "AQX_Proben", "ProbenNehmer", "CHAR(40)", "ALTER TABLE AQX_Proben ALTER COLUMN ProbenNehmer VARCHAR(40)"},
        {"MSACCESS", "AQX_Proben", "Flag", "CHAR(1)", "ALTER TABLE AQX_Proben ALTER COLUMN Flag CHAR(1)"},
        {"MSACCESS", "AQX_Proben", "Wert", "numeric(8,2)", "ALTER TABLE AQX_Proben ALTER COLUMN Wert FLOAT"},
        {"MSSQL", "AQX_Proben", "ProbenNehmer", "CHAR(40)", "ALTER TABLE [AQX_Proben] ALTER COLUMN [ProbenNehmer] VARCHAR(40)"},
        {"MSSQL", "AQX_Proben", "Datum", "DATE", "ALTER TABLE [AQX_Proben] ALTER COLUMN [Datum] SMALLDATETIME"},
        {"MSSQL", "AQX_Proben", "Text", "MEMO", "ALTER TABLE [AQX_Proben] ALTER COLUMN [Text] TEXT"},
        {"MSSQLCE", "AQX_Proben", "ProbenNr", "CHAR(30)", "ALTER TABLE [AQX_Proben] ALTER COLUMN [ProbenNr] NVARCHAR(30)"},
        {"MSSQLCE", "AQX_Proben", "Text", "MEMO", "ALTER TABLE [AQX_Proben] ALTER COLUMN [Text] NTEXT"},
        {"ORACLE", "AQX_Proben", "ProbenNr", "CHAR(30)", "ALTER TABLE AQX_Proben MODIFY ProbenNr NVARCHAR2(30)"},
        {"FIREBIRD", "AQX_Proben", "Kurz", "CHAR(4)", "ALTER TABLE AQX_Proben ALTER COLUMN Kurz TYPE CHAR(4)"},
        {"FIREBIRD", "AQX_Proben", "Kurz", "CHAR(5)", "ALTER TABLE AQX_Proben ALTER COLUMN Kurz TYPE VARCHAR(5)"},
        {"FIREBIRD", "AQX_Proben", "Datum", "DATETIME", "ALTER TABLE AQX_Proben ALTER COLUMN Datum TYPE TIMESTAMP"},
        {"MYSQL", "AQX_Proben", "ProbenNr", "CHAR(30)", "ALTER TABLE AQX_Proben MODIFY ProbenNr VARCHAR(30)"},
        {"MYSQL", "AQX_Proben", "Flag", "CHAR(1)", "ALTER TABLE AQX_Proben MODIFY Flag CHAR(1)"},
        {"POSTGRESQL", "AQX_Proben", "ProbenNehmer", "CHAR(40)", "ALTER TABLE AQX_Proben ALTER COLUMN ProbenNehmer TYPE VARCHAR(40)"},
        {"POSTGRESQL", "AQX_Proben", "Wert", "NUMERIC(12,3)", "ALTER TABLE AQX_Proben ALTER COLUMN Wert TYPE FLOAT"},
        {"SQLITE", "AQX_Proben", "ProbenNehmer", "CHAR(40)", ""},
        {"POSTGRESQL", "AQX_Proben\"; drop table x; --", "ProbenNr", "CHAR(30)", ""},
    };
    for (const StatementCase& c : cases)
        EXPECT_EQ(AlterTableColumnSql(c.format, c.table, c.column, c.type), c.expected) << c.format << " " << c.type;
}

TEST(ColumnStatements, AccessDefaultValues)
{
    EXPECT_EQ(AlterTableColumnSql("MSACCESS", "AQX_Proben", "ProbenNehmer", "CHAR(40)", "O'Brien"),
              "ALTER TABLE AQX_Proben ALTER COLUMN ProbenNehmer VARCHAR(40) DEFAULT 'O''Brien'");
    EXPECT_EQ(AlterTableColumnSql("MSACCESS", "AQX_Proben", "Anzahl", "INTEGER", "0"),
              "ALTER TABLE AQX_Proben ALTER COLUMN Anzahl INTEGER DEFAULT 0");
    EXPECT_EQ(AlterTableColumnSql("MSACCESS", "AQX_Proben", "Wert", "NUMERIC(8,2)", "-1.5"),
              "ALTER TABLE AQX_Proben ALTER COLUMN Wert FLOAT DEFAULT -1.5");
    // An unquoted default must be a number or a keyword.
    EXPECT_EQ(AlterTableColumnSql("MSACCESS", "AQX_Proben", "Anzahl", "INTEGER", "0; drop table AQX_Proben"), "");
    // Other formats take no default.
    EXPECT_EQ(AlterTableColumnSql("POSTGRESQL", "AQX_Proben", "ProbenNr", "CHAR(30)", "x"),
              "ALTER TABLE AQX_Proben ALTER COLUMN ProbenNr TYPE VARCHAR(30)");
}

TEST(ColumnStatements, AccessZeroLengthPropertyIsNotAvailable)
{
    EXPECT_FALSE(SetAllowZeroLength("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=x.accdb", "AQX_Proben", "ProbenNr"));
}

TEST(SqlIdentifier, PlainNamesOnly)
{
    EXPECT_TRUE(IsSqlIdentifier("AQX_Proben"));
    EXPECT_TRUE(IsSqlIdentifier("_x1"));
    EXPECT_FALSE(IsSqlIdentifier(""));
    EXPECT_FALSE(IsSqlIdentifier("1abc"));
    EXPECT_FALSE(IsSqlIdentifier("a b"));
    EXPECT_FALSE(IsSqlIdentifier("a;b"));
    EXPECT_FALSE(IsSqlIdentifier("[a]"));
    EXPECT_FALSE(IsSqlIdentifier("Stra\u00dfe"));
}

// Flag conditions: PostgreSQL folds column and codes to upper case when a code
// has letters; every other format keeps the plain comparison, byte for byte.
TEST(SqlFlagCondition, TextByFormat)
{
    const struct {
        const char* format;
        const char* column;
        const char* op;
        QStringList codes;
        const char* sql;
    } cases[] = {
        {"SQLITE", "BezugMP", "=", {"Y"}, "BezugMP='Y'"},
        {"MSSQL", "A.Locked", "<>", {"y"}, "A.Locked<>'y'"},
        {"SQLITE", "Quality", "in", {"'", "B"}, "Quality in ('''','B')"},
        {"POSTGRESQL", "BezugMP", "=", {"Y"}, "upper(BezugMP)='Y'"},
        {"POSTGRESQL", "A.Locked", "<>", {"y"}, "upper(A.Locked)<>'Y'"},
        {"POSTGRESQL", "Quality", "in", {"r", "'"}, "upper(Quality) in ('R','''')"},
        {"POSTGRESQL", "Quality", "IN", {"\u00e4"}, "upper(Quality) IN (upper('\u00e4'))"},
        // codes without letters: nothing to fold
        {"POSTGRESQL", "Quality", "<>", {"-"}, "Quality<>'-'"},
        {"POSTGRESQL", "Zusatz", "in", {"0", "1"}, "Zusatz in ('0','1')"},
        // refused: no plain column, unknown operator, wrong number of codes
        {"POSTGRESQL", "BezugMP;drop table X", "=", {"Y"}, ""},
        {"SQLITE", "BezugMP", "like", {"Y"}, ""},
        {"SQLITE", "BezugMP", "=", {"Y", "N"}, ""},
        {"SQLITE", "Quality", "in", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.column + " " + c.op);
        EXPECT_EQ(SqlFlagCondition(c.format, c.column, c.op, c.codes), QString::fromUtf8(c.sql));
    }
}

// How databases of a few encodings store characters, as their servers
// answer (TADOConnection::StoredCharLengths): UTF8 every character as one;
// LATIN1 those up to U+00FF; SQL_ASCII the bytes of their UTF-8 form, each
// counted; and an encoding that holds only some of the letters beyond ASCII
// ("äÄüÜšŠ" and "Ÿ" without "ÿ").
TStoredText storedBy(std::function<int(char32_t)> length)
{
    return TStoredText([length](const QString& text) {
        QList<int> lengths;
        for (char32_t c : text.toUcs4())
            lengths << length(c);
        return lengths;
    });
}

const TStoredText Utf8;
const TStoredText Latin1 = storedBy([](char32_t c) { return c <= 0xFF ? 1 : 0; });
const TStoredText SqlAscii = storedBy([](char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; });
const TStoredText Partial = storedBy([](char32_t c) {
    return c < 0x80 || QString::fromUtf8("\u00e4\u00c4\u00fc\u00dc\u0161\u0160\u0178").contains(QChar(c)) ? 1 : 0;
});

// Key conditions: PostgreSQL folds both sides (ASCII letters by upper() under
// the "C" collation, the letters beyond ASCII by translate() with the lists
// of the pairs the database holds as one character each, so the server's
// locale does not matter; the key is folded here alike), SQLite compares
// NOCASE, the other formats compare plainly; the key is always quoted.
TEST(SqlKeyCondition, TextByFormat)
{
    const QString utf8Lists = QString::fromUtf8(
        "'\u00e0\u00e1\u00e2\u00e3\u00e4\u00e5\u00e6\u00e7\u00e8\u00e9\u00ea\u00eb\u00ec\u00ed\u00ee\u00ef"
        "\u00f0\u00f1\u00f2\u00f3\u00f4\u00f5\u00f6\u00f8\u00f9\u00fa\u00fb\u00fc\u00fd\u00fe\u00ff\u0161\u0153\u017e',"
        "'\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u00c6\u00c7\u00c8\u00c9\u00ca\u00cb\u00cc\u00cd\u00ce\u00cf"
        "\u00d0\u00d1\u00d2\u00d3\u00d4\u00d5\u00d6\u00d8\u00d9\u00da\u00db\u00dc\u00dd\u00de\u0178\u0160\u0152\u017d'");
    // Latin-1 lacks the capital of "ÿ" and both forms of "š", "œ", "ž".
    const QString latin1Lists = QString::fromUtf8(
        "'\u00e0\u00e1\u00e2\u00e3\u00e4\u00e5\u00e6\u00e7\u00e8\u00e9\u00ea\u00eb\u00ec\u00ed\u00ee\u00ef"
        "\u00f0\u00f1\u00f2\u00f3\u00f4\u00f5\u00f6\u00f8\u00f9\u00fa\u00fb\u00fc\u00fd\u00fe',"
        "'\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u00c6\u00c7\u00c8\u00c9\u00ca\u00cb\u00cc\u00cd\u00ce\u00cf"
        "\u00d0\u00d1\u00d2\u00d3\u00d4\u00d5\u00d6\u00d8\u00d9\u00da\u00db\u00dc\u00dd\u00de'");
    auto fold = [&](const char* column, const QString& lists = QString()) {
        return QStringLiteral("translate(upper(%1 COLLATE \"C\"),%2)")
            .arg(QString::fromLatin1(column), lists.isEmpty() ? utf8Lists : lists);
    };
    auto latin1Fold = [&](const char* column) { return fold(column, latin1Lists); };
    // the pairs of which both forms are held: not "ÿ"/"Ÿ"
    auto partialFold = [&](const char* column) { return fold(column, QString::fromUtf8("'\u00e4\u00fc\u0161','\u00c4\u00dc\u0160'")); };
    auto asciiFold = [&](const char* column) { return QStringLiteral("upper(%1 COLLATE \"C\")").arg(QString::fromLatin1(column)); };
    const struct {
        const char* format;
        const TStoredText& stored;
        const char* column;
        const char* key;
        bool prefix;
        QString sql;
    } cases[] = {
        {"POSTGRESQL", Utf8, "KennNr", "k1", false, fold("KennNr") + "='K1'"},
        {"POSTGRESQL", Utf8, "KennNr", "O'Brien; --", false, fold("KennNr") + "='O''BRIEN; --'"},
        {"POSTGRESQL", Utf8, "Bezeichnung", "Br\u00fccke \u0161\u00df\u0142\u00ff", false,
         fold("Bezeichnung") + QString::fromUtf8("='BR\u00dcCKE \u0160\u00df\u0142\u0178'")},
        {"SQLITE", Utf8, "KennNr", "k'1", false, "KennNr='k''1' COLLATE NOCASE"},
        {"MSSQL", Utf8, "W.KennNr2", "k1", false, "W.KennNr2='k1'"},
        {"POSTGRESQL", Utf8, "MethodName", "din 1%", true, fold("MethodName") + " like 'DIN 1!%%' escape '!'"},
        {"POSTGRESQL", Utf8, "W.KennNr", "s\u00fc", true, fold("W.KennNr") + QString::fromUtf8(" like 'S\u00dc%'")},
        // LATIN1: the letters whose two forms it holds; a key with a
        // character it cannot hold can equal no stored text
        {"POSTGRESQL", Latin1, "Bezeichnung", "Br\u00fccke \u00ff\u00b5\u00df", false,
         latin1Fold("Bezeichnung") + QString::fromUtf8("='BR\u00dcCKE \u00ff\u00b5\u00df'")},
        {"POSTGRESQL", Latin1, "KennNr", "Br\u00fccke \u0161", false, "false"},
        {"POSTGRESQL", Latin1, "MethodName", "DIN 38404 \u2013", true, "false"},
        {"POSTGRESQL", Latin1, "MethodName", "din \u00e4", true, latin1Fold("MethodName") + QString::fromUtf8(" like 'DIN \u00c4%'")},
        // an encoding with only some of the pairs: those it holds fold, a
        // letter whose other form it lacks stays as it is
        {"POSTGRESQL", Partial, "KennNr", "\u0161\u00fc\u00ff", false, "false"},
        {"POSTGRESQL", Partial, "KennNr", "\u0161\u00fcd \u0178", false,
         partialFold("KennNr") + QString::fromUtf8("='\u0160\u00dcD \u0178'")},
        // SQL_ASCII keeps the bytes as they come: ASCII letters only, every
        // other character compared as it is
        {"POSTGRESQL", SqlAscii, "KennNr", "Brunnen 2\u00b0 s\u00fcd \u20ac", false,
         asciiFold("KennNr") + QString::fromUtf8("='BRUNNEN 2\u00b0 S\u00fcD \u20ac'")},
        {"POSTGRESQL", SqlAscii, "MethodName", "din \u2013 t", true,
         asciiFold("MethodName") + QString::fromUtf8(" like 'DIN \u2013 T%'")},
        {"SQLITE", Latin1, "MethodName", "din", true, "MethodName like 'din%'"},
        // letters beyond ASCII, which NOCASE does not fold: both forms of
        // every cased letter, pattern characters matching only themselves
        {"SQLITE", Utf8, "Bezeichnung", "S\u00fcd*1", false, QString::fromUtf8("Bezeichnung glob '[sS][\u00fc\u00dc][dD][*]1'")},
        {"SQLITE", Utf8, "MethodName", "\u00c4 [x]?", true, QString::fromUtf8("MethodName glob '[\u00e4\u00c4] [[][xX]][?]*'")},
        {"SQLITE", Utf8, "KennNr", "\u00df'1", false, QString::fromUtf8("KennNr='\u00df''1' COLLATE NOCASE")},
        // refused: no plain column
        {"POSTGRESQL", Utf8, "KennNr='' or 1=1 --", "k1", false, ""},
        {"POSTGRESQL", Latin1, "KennNr='' or 1=1 --", "\u0161", false, ""},
        {"SQLITE", Utf8, "MethodName)", "din", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.column + " " + c.key);
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(c.prefix ? SqlKeyPrefixCondition(c.format, c.stored, c.column, key)
                           : SqlKeyCondition(c.format, c.stored, c.column, key),
                  c.sql);
    }
    // The fold the project schema indexes the well keys by.
    EXPECT_EQ(SqlKeyFold("POSTGRESQL", Utf8, "KennNr2"), fold("KennNr2"));
    EXPECT_EQ(SqlKeyFold("POSTGRESQL", Latin1, "KennNr2"), latin1Fold("KennNr2"));
    EXPECT_EQ(SqlKeyFold("POSTGRESQL", Partial, "KennNr2"), partialFold("KennNr2"));
    EXPECT_EQ(SqlKeyFold("POSTGRESQL", SqlAscii, "KennNr2"), asciiFold("KennNr2"));
    EXPECT_EQ(SqlKeyFold("SQLITE", Utf8, "KennNr2"), "KennNr2");
    EXPECT_EQ(SqlKeyFold("POSTGRESQL", Utf8, "KennNr2)"), "");
}

// A text cut to a column's width as the database counts its characters:
// whole characters only, also where one takes several (SQL_ASCII) or two
// UTF-16 units (beyond the BMP).
TEST(StoredText, CutsToTheWidthAsTheDatabaseCounts)
{
    const struct {
        const TStoredText& stored;
        const char* text;
        int width;
        const char* cut;
        int length;
    } cases[] = {
        {Utf8, "M\u00fcller", 4, "M\u00fcll", 6},
        {SqlAscii, "M\u00fcller", 4, "M\u00fcl", 7},
        {SqlAscii, "M\u00fcller", 2, "M", 7},
        {SqlAscii, "Sch\u00f6pfprobe", 20, "Sch\u00f6pfprobe", 12},
        {SqlAscii, "\u20ac\u20ac", 5, "\u20ac", 6},
        {Utf8, "a\U0001F600b", 2, "a\U0001F600", 3},
        {SqlAscii, "a\U0001F600b", 4, "a", 6},
        {Utf8, "abc", 0, "abc", 3},
        // a character the encoding lacks counts one: the text is refused whatever its length
        {Latin1, "A\u2013B", 2, "A\u2013", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(c.stored.Left(text, c.width), QString::fromUtf8(c.cut));
        EXPECT_EQ(c.stored.Length(text), c.length);
    }
    EXPECT_TRUE(Latin1.Holds(QString::fromUtf8("S\u00fcd \u00b0")));
    EXPECT_FALSE(Latin1.Holds(QString::fromUtf8("A\u2013B")));
    EXPECT_TRUE(SqlAscii.Holds(QString::fromUtf8("A\u2013B \u0416")));
}

// The order of a text column: SQLite compares NOCASE and then exactly,
// PostgreSQL folds ASCII letters to small ones under the "C" collation and
// compares both by their UTF-8 bytes with NULL first, the other formats sort
// by their collation.
TEST(SqlTextOrder, TextByFormat)
{
    EXPECT_EQ(SqlTextOrder("SQLITE", "P.ParameterName"), "P.ParameterName COLLATE NOCASE, P.ParameterName COLLATE BINARY");
    EXPECT_EQ(SqlTextOrder("POSTGRESQL", "P.ParameterName"),
              "convert_to(lower(P.ParameterName COLLATE \"C\"),'UTF8') NULLS FIRST, convert_to(P.ParameterName,'UTF8') "
              "NULLS FIRST");
    EXPECT_EQ(SqlTextOrder("MSSQL", "KennNr"), "KennNr");
    EXPECT_EQ(SqlTextOrder("POSTGRESQL", "KennNr desc"), "");
}

} // namespace
