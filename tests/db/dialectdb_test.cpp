// The dialect operations on real databases: date literals as the database
// reads them, adding and widening columns, the database format of a live
// connection, and new record IDs.
#include "db/dbfixture.h"
#include "db/dbformat.h"
#include "db/primarykeymanager.h"
#include "db/sqldialect.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>
#include <vector>

namespace {

class DialectDb : public DbTest {};

TEST_P(DialectDb, DateLiteralsSelectTheStoredDates)
{
    exec("create table T (ID integer, Datum " + MapColumnType(format(), "DATE") + ")");
    const TDateTime midnight = EncodeDate(2010, 1, 31);
    const TDateTime ten = EncodeDateTime(2010, 1, 31, 10, 0, 0);
    exec("insert into T (ID, Datum) values (1, " + SqlDateLiteral(format(), midnight) + ")");
    exec("insert into T (ID, Datum) values (2, " + SqlDateLiteral(format(), ten) + ")");

    EXPECT_EQ(count("select count(*) from T where Datum = " + SqlDateLiteral(format(), midnight)), 1);
    EXPECT_EQ(count("select ID from T where Datum = " + SqlDateLiteral(format(), ten)), 2);
    // The 10-second window of the measurement-date lookup.
    EXPECT_EQ(count("select ID from T where Datum between " + SqlDateLiteral(format(), ten - 10 * OneSecond)
                    + " and " + SqlDateLiteral(format(), ten + 10 * OneSecond)),
              2);
    EXPECT_EQ(count("select count(*) from T where Datum >= " + SqlDateLiteral(format(), midnight)
                    + " and Datum < " + SqlDateLiteral(format(), midnight + 1)),
              2);
}

// Quoted text reaches the database whole: quotes, control characters and
// a NUL (which no text literal can hold, and which cut a statement short)
// leave the rest of the statement and the other values as they are.
TEST_P(DialectDb, QuotedTextKeepsTheStatementWhole)
{
    exec("create table T (ID integer, Name " + MapColumnType(format(), "CHAR(40)") + ", Nr integer)");
    const struct {
        int id;
        QString text;
        QString stored;
    } cases[] = {
        {1, QStringLiteral("O'Brien"), QStringLiteral("O'Brien")},
        {2, QStringLiteral("Labor\tNord"), QStringLiteral("Labor\tNord")},
        {3, QString::fromUtf8("Gr\u00f6\u00dfe"), QString::fromUtf8("Gr\u00f6\u00dfe")},
        {4, QStringLiteral("P-") + QChar(u'\0') + QStringLiteral("17'"), QStringLiteral("P-17'")},
        {5, QString(QChar(u'\0')), QString()},
    };
    for (const auto& c : cases)
        exec(QString("insert into T (ID, Name, Nr) values (%1, %2, 7)").arg(c.id).arg(QuotedStr(c.text)));
    for (const auto& c : cases) {
        EXPECT_EQ(con()->ExecuteScalar(QString("select Name from T where ID = %1").arg(c.id)).toString().trimmed(),
                  c.stored)
            << c.id;
        EXPECT_EQ(count(QString("select Nr from T where ID = %1").arg(c.id)), 7) << c.id;
    }
}

TEST_P(DialectDb, AddColumnsOfTheSchemaUpgrade)
{
    exec("create table AQX_Imports ( ID INTEGER NOT NULL, NoOfFiles INTEGER )");
    EXPECT_TRUE(AddTableColumn(con(), format(), "AQX_Imports", "ImportDate", "DATE"));
    EXPECT_TRUE(AddTableColumn(con(), format(), "AQX_Imports", "ImportedBy", "CHAR(30)"));
    EXPECT_TRUE(AddTableColumn(con(), format(), "AQX_Imports", "FileOrDir", "CHAR(255)"));
    exec("insert into AQX_Imports (ID, NoOfFiles, ImportDate, ImportedBy, FileOrDir) values (1, 2, "
         + SqlDateLiteral(format(), EncodeDateTime(2021, 5, 4, 13, 20, 0)) + ", 'LUFA-Import', '/daten/x.csv')");
    EXPECT_EQ(con()->ExecuteScalar("select ImportedBy from AQX_Imports where ID=1").toString(), "LUFA-Import");

    // A column that exists already, a missing table and names that are no
    // plain identifiers fail without harm.
    EXPECT_FALSE(AddTableColumn(con(), format(), "AQX_Imports", "ImportDate", "DATE"));
    EXPECT_FALSE(AddTableColumn(con(), format(), "AQX_Fehlt", "X", "INTEGER"));
    EXPECT_FALSE(AddTableColumn(con(), format(), "AQX_Imports; drop table AQX_Imports", "X", "INTEGER"));
    EXPECT_EQ(count("select count(*) from AQX_Imports"), 1);
}

TEST_P(DialectDb, EveryGenericTypeCanBeAddedAndHoldsItsValue)
{
    exec("create table T (ID integer not null primary key)");
    exec("insert into T (ID) values (1)");
    const struct {
        const char* column;
        const char* type;
        QString value; // SQL text of the value written
        QString read;  // the value read back as text
    } cases[] = {
        {"Kurz", "CHAR(10)", "'O''Brien'", "O'Brien"},
        {"Zahl", "NUMERIC(8,2)", "12.25", "12.25"},
        {"Datum", "DATE", SqlDateLiteral(format(), EncodeDateTime(2021, 5, 4, 13, 20, 0)), ""},
        {"Notiz", "MEMO", "'" + QString(5000, u'x') + "'", QString(5000, u'x')},
        {"Gross", "BIGINT", "5000000000", "5000000000"},
        {"Ganz", "INTEGER", "-7", "-7"},
        {"Daten", "BLOB", "", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(AddTableColumn(con(), format(), "T", c.column, c.type)) << c.type;
        if (c.value.isEmpty())
            continue;
        exec(QString("update T set %1 = %2 where ID = 1").arg(c.column, c.value));
        if (!c.read.isEmpty()) {
            EXPECT_EQ(con()->ExecuteScalar(QString("select %1 from T").arg(c.column)).toString(), c.read) << c.type;
        }
    }
    EXPECT_EQ(count("select count(*) from T where Datum = "
                    + SqlDateLiteral(format(), EncodeDateTime(2021, 5, 4, 13, 20, 0))),
              1);
    // The database numbers an added auto-increment column itself (SQLite adds
    // no key column to an existing table).
    if (isPostgres()) {
        ASSERT_TRUE(AddTableColumn(con(), format(), "T", "Lfd", "AUTOINC"));
        exec("insert into T (ID) values (2)");
        EXPECT_EQ(count("select Lfd from T where ID = 2"), 2);
    }
}

TEST_P(DialectDb, WideningAColumnKeepsItsValues)
{
    exec("create table AQX_Proben (DatumID integer, ProbenNehmer varchar(10), ProbenNr varchar(5))");
    exec("insert into AQX_Proben values (1, 'Meier', '12345')");
    EXPECT_TRUE(AlterTableColumn(con(), format(), "AQX_Proben", "ProbenNehmer", "CHAR(40)"));
    EXPECT_TRUE(AlterTableColumn(con(), format(), "AQX_Proben", "ProbenNr", "CHAR(30)"));
    const QString forty(40, u'x');
    exec("insert into AQX_Proben values (2, '" + forty + "', '" + QString(30, u'7') + "')");
    EXPECT_EQ(con()->ExecuteScalar("select ProbenNehmer from AQX_Proben where DatumID=1").toString(), "Meier");
    EXPECT_EQ(con()->ExecuteScalar("select ProbenNehmer from AQX_Proben where DatumID=2").toString(), forty);

    EXPECT_FALSE(AlterTableColumn(con(), format(), "AQX_Proben", "Fehlt", "CHAR(40)"));
    EXPECT_FALSE(AlterTableColumn(con(), format(), "AQX_Proben", "ProbenNr; drop table AQX_Proben", "CHAR(40)"));
    EXPECT_EQ(count("select count(*) from AQX_Proben"), 2);
}

TEST_P(DialectDb, FailingDdlInsideATransactionLeavesItUsable)
{
    exec("create table T (ID integer)");
    con()->BeginTrans();
    exec("insert into T values (1)");
    EXPECT_FALSE(AddTableColumn(con(), format(), "T", "ID", "INTEGER")); // exists already
    exec("insert into T values (2)");
    con()->CommitTrans();
    EXPECT_EQ(count("select count(*) from T"), 2);
}

TEST_P(DialectDb, FormatOfTheOpenConnection)
{
    EXPECT_EQ(DBFormatOfDriver(con()->Database()), format());
}

TEST_P(DialectDb, NewRecordIdIsMaxPlusOne)
{
    exec("create table AQX_MeasDate (ID integer not null primary key, MesstellenID integer)");
    EXPECT_EQ(GetNewRecordID(con(), "AQX_MeasDate", "ID"), 1);
    exec("insert into AQX_MeasDate values (41, 7)");
    exec("insert into AQX_MeasDate values (3, 7)");
    EXPECT_EQ(GetNewRecordID(con(), "AQX_MeasDate", "ID"), 42);
    // Letter case of the table name does not matter.
    EXPECT_EQ(GetNewRecordID(con(), "aqx_measdate", "ID"), 42);
    // A missing table fails on both roads and says so.
    EXPECT_THROW(GetNewRecordID(con(), "AQX_Fehlt", "ID"), Exception);
    PrimaryKeyManager->Close();
}

// Flag conditions select the same rows on every database whatever the letter
// case of the stored flag or the code; a NULL flag is neither equal nor
// unequal, as in a plain comparison.
TEST_P(DialectDb, FlagConditionsIgnoreLetterCase)
{
    // The project schema declares the flag columns like this.
    exec(QStringLiteral("create table T (ID integer, Flag varchar(1)%1)")
             .arg(format() == "SQLITE" ? QStringLiteral(" collate nocase") : QString()));
    // IDs are powers of two: their sum names the rows a condition selects.
    exec("insert into T (ID, Flag) values (1, 'Y'), (2, 'y'), (4, 'N'), (8, NULL), (16, '-'), (32, 'b')");
    const struct {
        const char* op;
        QStringList codes;
        int rows;
    } cases[] = {
        {"=", {"Y"}, 1 + 2},
        {"=", {"y"}, 1 + 2},
        {"<>", {"Y"}, 4 + 16 + 32},
        {"in", {"R", "B"}, 32},
        {"in", {"n", "'"}, 4},
        {"<>", {"-"}, 1 + 2 + 4 + 32},
    };
    for (const auto& c : cases) {
        const QString where = SqlFlagCondition(format(), "Flag", c.op, c.codes);
        SCOPED_TRACE(where.toStdString());
        ASSERT_FALSE(where.isEmpty());
        EXPECT_EQ(count("select coalesce(sum(ID), 0) from T where " + where), c.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Db, DialectDb, DbKinds(), DbKindName);

// Text comparisons that must answer alike on SQLite, on PostgreSQL and on
// PostgreSQL databases whose character type and collation are "C", in each
// encoding of DbKindsOfEveryLocaleAndEncoding.
class TextDialectDb : public DbTest {
protected:
    // Whether the database's encoding holds the text.
    bool canHold(const QString& text) const { return testsupport::PgEncodingHolds(DbKindEncoding(GetParam()), text); }
    // The column of the expectations below: UTF8 (SQLite and PostgreSQL in
    // either locale), SQL_ASCII, LATIN1, LATIN9, WIN1252, WIN1250, EUC_JP.
    int encodingColumn() const
    {
        switch (DbKindEncoding(GetParam())) {
        case testsupport::PgEncoding::UTF8: break;
        case testsupport::PgEncoding::SqlAscii: return 1;
        case testsupport::PgEncoding::Latin1: return 2;
        case testsupport::PgEncoding::Latin9: return 3;
        case testsupport::PgEncoding::Win1252: return 4;
        case testsupport::PgEncoding::Win1250: return 5;
        case testsupport::PgEncoding::EucJp: return 6;
        }
        return 0;
    }
};

// Key conditions find the same rows on every database whatever the letter
// case of the stored key or the key asked for, ASCII letters and the
// Windows-1252 letters beyond ASCII alike as far as the encoding holds both
// forms, and whatever the server's locale, through the index the project
// schema gives the column. A key stored with the same text is always found;
// a key the encoding cannot hold finds nothing, without an error.
TEST_P(TextDialectDb, KeyConditionsIgnoreLetterCaseAndUseTheIndex)
{
    // The project schema declares the key columns and their indexes so.
    const bool sqlite = format() == "SQLITE";
    exec(QStringLiteral("create table T (ID integer, KennNr varchar(30)%1)")
             .arg(sqlite ? QStringLiteral(" collate nocase") : QString()));
    exec(QStringLiteral("create index IX_T_KennNr on T (%1)").arg(SqlKeyFold(format(), TStoredText(con()), "KennNr")));
    // IDs are powers of two: their sum names the rows a condition selects.
    const struct {
        int id;
        const char* key;
    } rows[] = {
        {1, "K1"},
        {2, "k2"},
        {4, "O'Brien"},
        {16, "K10"},
        {32, "quelle s\u00fcd"},
        {64, "QUELLE S\u00dcD-2"},
        {128, "Stra\u00dfe"},
        {256, "\u0160trba \u0153uvre"},
        {512, "\u00ffpsilon"},
        {1024, "\u0141\u00f3d\u017a"},
        {2048, "a_b%c"},
        {4096, "Brunnen 2\u00b0"},
        {8192, "x\u00b2 \u00b5S/cm"},
        {16384, "\u00a7 3"},
        {32768, "Preis \u20ac"},
        {65536, "DIN 38404 \u2013 Temperatur"},
        {131072, "Ko\u0161ice \u017dilina"},
    };
    exec("insert into T (ID, KennNr) values (8, NULL)");
    for (const auto& r : rows) {
        const QString key = QString::fromUtf8(r.key);
        if (canHold(key))
            exec(QStringLiteral("insert into T (ID, KennNr) values (%1, %2)").arg(r.id).arg(QuotedStr(key)));
    }
    // The rows found on UTF8 (SQLite, PostgreSQL in either locale),
    // SQL_ASCII (which folds ASCII letters only), LATIN1, LATIN9, WIN1252,
    // WIN1250 and EUC_JP (which lack some of the rows, and fold the pairs
    // they hold).
    const struct {
        const char* key;
        bool prefix;
        int rows[7];
    } cases[] = {
        {"k1", false, {1, 1, 1, 1, 1, 1, 1}},
        {"K1", false, {1, 1, 1, 1, 1, 1, 1}},
        {"K2", false, {2, 2, 2, 2, 2, 2, 2}},
        {"o'BRIEN", false, {4, 4, 4, 4, 4, 4, 4}},
        {"k3", false, {0, 0, 0, 0, 0, 0, 0}},
        {"k1", true, {17, 17, 17, 17, 17, 17, 17}},
        {"o'b", true, {4, 4, 4, 4, 4, 4, 4}},
        {"QUELLE S\u00dcD", false, {32, 0, 32, 32, 32, 32, 32}},
        {"Quelle S\u00fcd", false, {32, 32, 32, 32, 32, 32, 32}},
        {"quelle s\u00fc", true, {96, 32, 96, 96, 96, 96, 96}},
        {"QUELLE S", true, {96, 96, 96, 96, 96, 96, 96}},
        {"STRA\u00dfE", false, {128, 128, 128, 128, 128, 128, 128}},
        {"STRASSE", false, {0, 0, 0, 0, 0, 0, 0}}, // the sharp s has no capital of its own
        {"\u0161TRBA \u0152UVRE", false, {256, 0, 0, 256, 256, 0, 256}},
        {"\u0160trba \u0153uvre", false, {256, 256, 0, 256, 256, 0, 256}},
        {"\u0178PSILON", false, {512, 0, 0, 512, 512, 0, 512}},
        {"\u00ffpsilon", false, {512, 512, 512, 512, 512, 0, 512}},
        // letters outside Windows-1252 are compared as they are
        {"\u0141\u00d3D\u017a", false, {1024, 0, 0, 0, 0, 1024, 1024}},
        {"\u0141\u00f3d\u017a", false, {1024, 1024, 0, 0, 0, 1024, 1024}},
        {"\u0142\u00f3d\u017a", false, {0, 0, 0, 0, 0, 0, 0}},
        // a byte-wise fold of both sides would fold this key as "Łódź"
        {"\u0161\u00f3d\u017a", false, {0, 0, 0, 0, 0, 0, 0}},
        // wildcards in a prefix match only themselves
        {"A_B%", true, {2048, 2048, 2048, 2048, 2048, 2048, 2048}},
        {"A%", true, {0, 0, 0, 0, 0, 0, 0}},
        // characters without letter case
        {"Brunnen 2\u00b0", false, {4096, 4096, 4096, 4096, 4096, 4096, 4096}},
        {"BRUNNEN 2\u00b0", false, {4096, 4096, 4096, 4096, 4096, 4096, 4096}},
        {"X\u00b2 \u00b5s/CM", false, {8192, 8192, 8192, 8192, 8192, 0, 0}},
        {"\u00a7 3", false, {16384, 16384, 16384, 16384, 16384, 16384, 16384}},
        {"preis \u20ac", false, {32768, 32768, 0, 32768, 32768, 32768, 0}},
        {"din 38404 \u2013 temp", true, {65536, 65536, 0, 0, 65536, 65536, 0}},
        {"KO\u0161ICE \u017eILINA", false, {131072, 0, 0, 131072, 131072, 131072, 131072}},
        {"Ko\u0161ice \u017dilina", false, {131072, 131072, 0, 131072, 131072, 131072, 131072}},
        {"Brunnen \u015e", false, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        const QString where = c.prefix ? SqlKeyPrefixCondition(format(), TStoredText(con()), "KennNr", key)
                                       : SqlKeyCondition(format(), TStoredText(con()), "KennNr", key);
        SCOPED_TRACE(where.toStdString());
        ASSERT_FALSE(where.isEmpty());
        EXPECT_EQ(count("select coalesce(sum(ID), 0) from T where " + where), c.rows[encodingColumn()]);
    }
    // The look-up searches the index by its condition (the planner of a
    // table this small is told to avoid a full scan; reading the whole index
    // instead does not count). SQLite compares a key with letters beyond
    // ASCII through GLOB, without the index.
    QSqlQuery q(con()->Database());
    if (!sqlite) {
        ASSERT_TRUE(q.exec("set enable_seqscan = off"));
    }
    QStringList indexed = {SqlKeyCondition(format(), TStoredText(con()), "KennNr", "k1")};
    if (!sqlite)
        indexed << SqlKeyCondition(format(), TStoredText(con()), "KennNr", QString::fromUtf8("Quelle S\u00fcd"))
                << SqlKeyPrefixCondition(format(), TStoredText(con()), "KennNr", QString::fromUtf8("quelle s\u00fc"))
                << SqlKeyCondition(format(), TStoredText(con()), "KennNr", QString::fromUtf8("Brunnen 2\u00b0"));
    for (const QString& where : indexed) {
        SCOPED_TRACE(where.toStdString());
        ASSERT_TRUE(q.exec((sqlite ? QStringLiteral("explain query plan select ID from T where ")
                                   : QStringLiteral("explain select ID from T where "))
                           + where));
        QString plan;
        while (q.next())
            plan += q.value(sqlite ? 3 : 0).toString() + u'\n';
        const QRegularExpression search(sqlite ? QStringLiteral("SEARCH T USING (COVERING )?INDEX IX_T_KennNr \\(")
                                               : QStringLiteral("Scan (using|on) ix_t_kennnr [^\\n]*\\n\\s*Index Cond:"),
                                        QRegularExpression::CaseInsensitiveOption);
        EXPECT_TRUE(search.match(plan).hasMatch()) << plan.toStdString();
    }
    if (!sqlite) {
        ASSERT_TRUE(q.exec("set enable_seqscan = on"));
    }
}

// Rows sorted by a text column come in the same order on every database,
// whatever its collation and encoding: ASCII letters without case (as
// SQLite's NOCASE, folded to small letters, so "_" comes before the
// letters), names equal so by their exact characters (capitals first),
// letters beyond ASCII by their code point, after "z" (WIN1252 and LATIN9
// keep "Œ", "Š" and "Ÿ" in bytes before "Ä"), and NULL first; without the
// names the encoding cannot hold.
TEST_P(TextDialectDb, TextOrderIsTheSameOnEveryDatabase)
{
    exec(QStringLiteral("create table T (ID integer, Name varchar(50)%1)")
             .arg(format() == "SQLITE" ? QStringLiteral(" collate nocase") : QString()));
    // In the expected order; inserted in another.
    const QStringList names = {
        QString(),
        QStringLiteral("_intern"),
        QStringLiteral("Ammonium"),
        QStringLiteral("ammonium"),
        QString::fromUtf8("Leitf\u00e4higkeit"),
        QStringLiteral("PH-Wert"),
        QStringLiteral("pH-Wert"),
        QStringLiteral("pH-Wert (Labor)"),
        QStringLiteral("Redoxpotential"),
        QStringLiteral("Zink"),
        QString::fromUtf8("\u00c4rger"),
        QString::fromUtf8("\u00d6l"),
        QString::fromUtf8("\u00e4rger"),
        QString::fromUtf8("\u0152uvre"),
        QString::fromUtf8("\u0160tadt"),
        QString::fromUtf8("\u0178acht"),
    };
    const int order[] = {9, 15, 3, 12, 0, 7, 1, 13, 5, 14, 10, 2, 8, 4, 11, 6};
    QStringList expected;
    for (const QString& name : names)
        if (canHold(name))
            expected << name;
    for (int i : order)
        if (canHold(names.at(i)))
            exec(QStringLiteral("insert into T (ID, Name) values (%1, %2)")
                     .arg(i)
                     .arg(names.at(i).isNull() ? QStringLiteral("NULL") : QuotedStr(names.at(i))));
    QStringList sorted;
    QSqlQuery q(con()->Database());
    ASSERT_TRUE(q.exec("select ID from T order by " + SqlTextOrder(format(), "Name") + ", ID"))
        << q.lastError().text().toStdString();
    while (q.next())
        sorted << names.at(q.value(0).toInt());
    EXPECT_EQ(sorted, expected);
}

// An analysis without special-value code (Zusatz NULL, empty or blanks only)
// holds a measured value, as "0" does; the further codes asked for come too,
// the others do not. A code is read without the blanks around it and without
// letter case, in SQL as in code (TrimmedValueCode): both keep the same rows,
// on every encoding, also on one that lacks the no-break space (EUC_JP),
// which no statement may name there.
TEST_P(TextDialectDb, MeasuredValueConditionKeepsAnalysesWithoutCode)
{
    exec(QStringLiteral("create table T (ID integer, Zusatz varchar(10)%1)")
             .arg(format() == "SQLITE" ? QStringLiteral(" collate nocase") : QString()));
    const QString nbsp(QChar(0xA0));
    const std::vector<std::pair<int, QString>> stored = {
        {1, "0"},        {4, ""},        {8, "1"},    {16, "2"},         {32, "x"},       {64, " "},
        {128, "\t \r\n"}, {256, " 0 "},  {512, "1 "}, {1024, nbsp + " "}, {2048, "\v 2\f"}, {4096, "0 1"},
        {8192, " X"},    {16384, nbsp + "1" + nbsp},
    };
    exec("insert into T (ID, Zusatz) values (2, NULL)");
    int lacking = 0;
    for (const auto& [id, code] : stored) {
        if (canHold(code))
            exec(QStringLiteral("insert into T (ID, Zusatz) values (%1, %2)").arg(id).arg(QuotedStr(code)));
        else
            lacking |= id;
    }
    EXPECT_EQ(lacking, canHold(nbsp) ? 0 : 1024 + 16384);
    const int measured = 1 + 2 + 4 + 64 + 128 + 256 + 1024;
    const struct {
        QStringList also;
        int rows;
    } cases[] = {
        {{}, measured},
        {{"1"}, measured + 8 + 512 + 16384},
        {{"1", "2"}, measured + 8 + 512 + 16384 + 16 + 2048},
        {{"x"}, measured + 32 + 8192},
    };
    for (const auto& c : cases) {
        const QString where = MeasuredValueCondition(format(), TStoredText(con()), "T.Zusatz", c.also);
        SCOPED_TRACE(where.toStdString());
        ASSERT_FALSE(where.isEmpty());
        const int rows = c.rows & ~lacking;
        EXPECT_EQ(count("select coalesce(sum(ID), 0) from T where " + where), rows);
        // Joined to further conditions it keeps its own parentheses.
        EXPECT_EQ(count("select coalesce(sum(ID), 0) from T where ID<>1 and " + where), rows - 1);
        // The code's own reading keeps the same rows.
        int kept = 2;
        for (const auto& [id, code] : stored) {
            const QString trimmed = TrimmedValueCode(code);
            if (trimmed.isEmpty() || trimmed == "0" || c.also.contains(trimmed, Qt::CaseInsensitive))
                kept += id;
        }
        EXPECT_EQ(kept, c.rows);
    }
    EXPECT_TRUE(MeasuredValueCondition(format(), TStoredText(con()), "Zusatz;drop table T", {}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, TextDialectDb, DbKindsOfEveryLocaleAndEncoding(), DbKindName);

// The manager learns the format per database: a connection that is replaced
// or now names another database is examined anew.
TEST(PrimaryKeyManagerSQLite, FormatIsLearnedAgainForAnotherDatabase)
{
    QTemporaryDir dir;
    const QString file1 = dir.filePath("a.sqlite");
    const QString file2 = dir.filePath("b.sqlite");
    TADOConnection con1("Provider=SQLite;Data Source=" + file1);
    con1.Open();
    con1.Execute("create table T (ID integer)");
    con1.Execute("insert into T values (5)");

    TPrimaryKeyManager pk;
    pk.SetConnection(&con1);
    EXPECT_EQ(pk.GetNewID("T", "ID"), 6);
    EXPECT_EQ(pk.DBFormat(), "SQLITE");

    // Same connection object, another database (reached through the Jet
    // provider name, which reads as Access).
    {
        TADOConnection prep("Provider=SQLite;Data Source=" + file2);
        prep.Open();
        prep.Execute("create table T (ID integer)");
        prep.Execute("insert into T values (9)");
        prep.Close();
    }
    con1.Close();
    con1.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file2);
    con1.Open();
    EXPECT_EQ(pk.GetNewID("T", "ID"), 10);
    EXPECT_EQ(pk.DBFormat(), "MSACCESS");

    // Another connection object.
    TADOConnection con2("Provider=SQLite;Data Source=" + file1);
    con2.Open();
    pk.SetConnection(&con2);
    EXPECT_EQ(pk.GetNewID("T", "ID"), 6);
    EXPECT_EQ(pk.DBFormat(), "SQLITE");
    pk.Close();
}

// The SQL Server road of the manager: whether the key shares the primary key
// with the extra condition's field is looked up once per table in the
// INFORMATION_SCHEMA views, which PostgreSQL has as well. The format comes
// from the provider text of the connection string, here an item naming the
// SQL Server provider. What was learned holds until the connection is opened
// again.
TEST(PrimaryKeyManagerPostgres, TableFactsAreLearnedOnceAndAgainAfterReopening)
{
    ORVILEX_REQUIRE_POSTGRES();
    const QString dbName = testsupport::createPgDatabase("pkm");
    {
        TADOConnection con(QString("Provider=MSDASQL.1;Data Source=%1;Initial Catalog=%2;Application Name=sqloledb")
                               .arg(testsupport::pgServer()->dsn, dbName));
        con.Open();
        con.Execute("create table aqx_wert (MesstellenID integer not null, ID integer not null, "
                     "primary key (MesstellenID, ID))");
        con.Execute("insert into aqx_wert values (7, 41)");
        con.Execute("insert into aqx_wert values (8, 90)");

        TPrimaryKeyManager pk;
        pk.SetConnection(&con);
        pk.SetCondition("MesstellenID=7");
        EXPECT_EQ(pk.GetNewID("aqx_wert", "ID"), 42);
        EXPECT_EQ(pk.DBFormat(), "MSSQL");
        EXPECT_FALSE(pk.TableHasIdentity("aqx_wert"));

        // The key changes behind the manager's back: within this connection
        // the table keeps what was learned ...
        con.Execute("alter table aqx_wert drop constraint aqx_wert_pkey");
        con.Execute("alter table aqx_wert add primary key (ID)");
        EXPECT_EQ(pk.GetNewID("aqx_wert", "ID"), 42);
        // ... and after the connection was opened again it is examined anew.
        con.Close();
        con.Open();
        EXPECT_EQ(pk.GetNewID("aqx_wert", "ID"), 91);
        pk.Close();
        con.Close();
    }
    testsupport::dropPgDatabase(dbName);
}

} // namespace
