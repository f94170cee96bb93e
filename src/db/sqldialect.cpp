#include "db/sqldialect.h"

#include "db/datasethelpers.h"

#include <QRegularExpression>

namespace {

QString& currentFormat()
{
    static QString format;
    return format;
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

QString fourDigits(int v)
{
    return QString::number(v).rightJustified(4, u'0');
}

// "CHAR(30)" with "VARCHAR" in front of its rest gives "VARCHAR(30)".
QString replaceChar(const QString& upperType, const char* word)
{
    return QString::fromLatin1(word) + upperType.mid(4);
}

// The number between "(" and ")" of a type; 0 when there is none.
int typeLength(const QString& upperType, bool* ok = nullptr)
{
    const int open = upperType.indexOf('(');
    const int close = open < 0 ? -1 : upperType.indexOf(')', open + 1);
    bool converted = false;
    int length = 0;
    if (open >= 0 && close > open)
        length = upperType.mid(open + 1, close - open - 1).trimmed().toInt(&converted);
    if (ok)
        *ok = converted;
    return converted ? length : 0;
}

// Types come from the program's own tables; anything that could end the
// statement or open a comment is refused all the same.
bool IsAcceptableType(const QString& type)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_(), ]+$"));
    return re.match(type).hasMatch();
}

// A default that is not quoted must be a plain number, a keyword or a
// function call without arguments (Now()).
bool IsAcceptableBareDefault(const QString& value)
{
    static const QRegularExpression re(
        QStringLiteral("^([+-]?[0-9]+(\\.[0-9]+)?|[A-Za-z_][A-Za-z0-9_]*(\\(\\))?)$"));
    return re.match(value.trimmed()).hasMatch();
}

bool AcceptableNames(const QString& table, const QString& column, const QString& type)
{
    return IsSqlIdentifier(table) && IsSqlIdentifier(column) && IsAcceptableType(type);
}

} // namespace

QString CurrentDBFormat()
{
    return currentFormat();
}

void SetCurrentDBFormat(const QString& format)
{
    currentFormat() = format;
}

QString SqlDateLiteral(const QString& format, TDateTime value)
{
    int y, m, d, h, n, s, ms;
    DecodeDateTime(value, y, m, d, h, n, s, ms);
    const QString date = fourDigits(y) + '-' + twoDigits(m) + '-' + twoDigits(d);
    const QString time = twoDigits(h) + ':' + twoDigits(n) + ':' + twoDigits(s);
    const bool dateOnly = TimePartIsZero(value);

    if (format == "MSACCESS") {
        if (dateOnly)
            return '#' + date + '#';
        return '#' + date + ' ' + twoDigits(h) + '.' + twoDigits(n) + '.' + twoDigits(s) + '#';
    }
    QString text;
    if (format == "MSSQL" || format == "MSSQLCE") {
        const QString compact = fourDigits(y) + twoDigits(m) + twoDigits(d);
        text = dateOnly ? compact : compact + ' ' + time;
    } else if (format == "ORACLE" || format == "MYSQL" || format == "FIREBIRD" || format == "POSTGRESQL") {
        text = dateOnly ? date : date + ' ' + time;
    } else {
        // SQLITE compares dates as text in this form; an unrecognised format
        // gets the same unambiguous form instead of a locale-bound text.
        text = date + ' ' + time;
    }
    return QuotedStr(text);
}

namespace {

// A plain identifier, optionally with a table alias ("A.Locked").
bool isColumnName(const QString& column)
{
    static const QRegularExpression columnRe(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return columnRe.match(column).hasMatch();
}

bool hasLetterCase(const QString& text)
{
    return text.toUpper() != text.toLower();
}

// ASCII letters only, as SQLite's NOCASE folds them; any other letter goes
// through the server's upper() so both sides fold alike.
QString upperCode(const QString& code)
{
    for (QChar c : code)
        if (c.unicode() > 0x7F && hasLetterCase(QString(c)))
            return QStringLiteral("upper(") + QuotedStr(code) + u')';
    return QuotedStr(code.toUpper());
}

// The lower-case letters of Windows-1252 beyond ASCII that have a capital
// there (not the sharp s). SQLite's upper() and NOCASE fold ASCII letters
// only, and so does PostgreSQL's upper() on a database whose character type
// is C; the key conditions fold these letters through this table on both
// (on PostgreSQL as far as the server encoding holds them), so a key holding
// one of them is found alike on every database.
QString latinLowerLetters()
{
    QString letters;
    for (char16_t c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7)
            letters += QChar(c);
    letters += QChar(0xFF);
    letters += QChar(0x0161);
    letters += QChar(0x0153);
    letters += QChar(0x017E);
    return letters;
}

// The capitals of latinLowerLetters(), letter for letter.
QString latinUpperLetters()
{
    QString letters = latinLowerLetters();
    for (QChar& c : letters)
        c = c.toUpper();
    return letters;
}

// How the key conditions fold letter case on a PostgreSQL database: the
// letters beyond ASCII are folded by translate() with the lists below, which
// hold the letter pairs of latinLowerLetters() whose two forms the
// database's encoding holds as one character each (TStoredText, learned from
// the server): a literal with any other letter is refused by the server, and
// letters the database counts as several characters (SQL_ASCII, which keeps
// the bytes of their UTF-8 form) cannot be translated one by one: the bytes
// of different letters would collide there. Such letters are compared as
// they are. The schema script builds its index lists by the same rule.
struct TKeyFoldRule {
    QString Lower;
    QString Upper;
};

TKeyFoldRule keyFoldRule(const TStoredText& stored)
{
    static const QString lower = latinLowerLetters();
    static const QString upper = latinUpperLetters();
    // Every letter of the lists is one UTF-16 unit.
    const QList<int> lengths = stored.Lengths(lower + upper);
    TKeyFoldRule rule;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        if (lengths.value(i) == 1 && lengths.value(lower.size() + i) == 1) {
            rule.Lower += lower.at(i);
            rule.Upper += upper.at(i);
        }
    }
    return rule;
}

// A key folded as the key conditions compare it: ASCII letters and the
// letters of the rule's lists become capitals, every other character stays.
QString foldKey(const QString& key, const TKeyFoldRule& rule)
{
    QString folded = key;
    for (QChar& c : folded) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 0x20);
        else if (const qsizetype i = rule.Lower.indexOf(c); i >= 0)
            c = rule.Upper.at(i);
    }
    return folded;
}

// The key condition of a key the database cannot hold: no stored text can
// equal it or begin with it.
const char* const NoStoredKey = "false";

bool hasLatinLowerOrUpper(const QString& text)
{
    static const QString lower = latinLowerLetters();
    for (QChar c : text)
        if (lower.contains(c) || lower.contains(c.toLower()))
            return true;
    return false;
}

// A GLOB pattern on SQLite that matches the text with any letter case:
// each cased letter becomes the class of its two forms ("[sS][üÜ][dD]"),
// the pattern characters match only themselves. GLOB compares the whole
// text; a prefix pattern ends with "*".
QString sqliteCaseFreeGlob(const QString& text, bool prefix)
{
    static const QString lower = latinLowerLetters();
    QString pattern;
    for (QChar c : text) {
        const QChar small = c.toLower();
        const QChar capital = c.toUpper();
        const bool cased = small != capital && (small.unicode() < 0x80 || lower.contains(small));
        if (cased)
            pattern += u'[' + QString(small) + QString(capital) + u']';
        else if (c == u'*' || c == u'?' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    if (prefix)
        pattern += u'*';
    return pattern;
}

} // namespace

namespace {

// SqlFlagCondition for an expression made of a checked column.
QString flagCondition(const QString& format, const QString& column, const QString& op, const QStringList& codes)
{
    const bool list = op.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0;
    if (codes.isEmpty() || (!list && (codes.size() != 1 || (op != QLatin1String("=") && op != QLatin1String("<>")))))
        return QString();
    bool fold = false;
    if (format == QLatin1String("POSTGRESQL"))
        for (const QString& code : codes)
            fold = fold || hasLetterCase(code);
    QStringList quoted;
    for (const QString& code : codes)
        quoted << (fold ? upperCode(code) : QuotedStr(code));
    const QString left = fold ? QStringLiteral("upper(") + column + u')' : column;
    if (!list)
        return left + op + quoted.first();
    return left + u' ' + op + QStringLiteral(" (") + quoted.join(u',') + u')';
}

bool isCodeBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == QChar(0xA0);
}

// The column without the blanks around it, as the format trims: SQLite and
// PostgreSQL the blanks of isCodeBlank, the no-break space on PostgreSQL as
// a text literal where the database's encoding holds it (elsewhere no
// stored text has one), the other formats spaces only, with the function
// they have. On SQLite the trimmed text keeps comparing without case, as
// the column does.
QString trimmedCodeColumn(const QString& format, const TStoredText& stored, const QString& column)
{
    if (format == QLatin1String("SQLITE"))
        return QStringLiteral("trim(") + column + QStringLiteral(", char(32, 9, 10, 11, 12, 13, 160)) COLLATE NOCASE");
    if (format == QLatin1String("POSTGRESQL")) {
        const QString noBreakSpace(QChar(0xA0));
        return QStringLiteral("btrim(") + column + QStringLiteral(", ")
            + (stored.Holds(noBreakSpace) ? QuotedStr(noBreakSpace) + QStringLiteral(" || ") : QString())
            + QStringLiteral("' ' || chr(9) || chr(10) || chr(11) || chr(12) || chr(13))");
    }
    if (format == QLatin1String("MSSQL") || format == QLatin1String("MSSQLCE"))
        return QStringLiteral("ltrim(rtrim(") + column + QStringLiteral("))");
    if (format == QLatin1String("MSACCESS"))
        return QStringLiteral("Trim(") + column + u')';
    return QStringLiteral("trim(") + column + u')';
}

} // namespace

QString SqlFlagCondition(const QString& format, const QString& column, const QString& op,
                         const QStringList& codes)
{
    if (!isColumnName(column))
        return QString();
    return flagCondition(format, column, op, codes);
}

QString UnlockedCondition(const QString& format, const QString& column)
{
    const QString notLocked = SqlFlagCondition(format, column, QStringLiteral("<>"), {QStringLiteral("Y")});
    if (notLocked.isEmpty())
        return QString();
    return QStringLiteral("(%1 is null or %2)").arg(column, notLocked);
}

QString TrimmedValueCode(const QString& code)
{
    qsizetype begin = 0;
    qsizetype end = code.size();
    while (begin < end && isCodeBlank(code.at(begin)))
        ++begin;
    while (end > begin && isCodeBlank(code.at(end - 1)))
        --end;
    return code.mid(begin, end - begin);
}

QString MeasuredValueCondition(const QString& format, const TStoredText& stored, const QString& column,
                               const QStringList& alsoCodes)
{
    if (!isColumnName(column))
        return QString();
    // A code of blanks is trimmed to NULL where the empty text is NULL
    // (Oracle), hence the test of the trimmed column.
    const QString code = trimmedCodeColumn(format, stored, column);
    QStringList codes = {QString(), QStringLiteral("0")};
    for (const QString& c : alsoCodes)
        codes << TrimmedValueCode(c);
    const QString measured = flagCondition(format, code, QStringLiteral("in"), codes);
    if (measured.isEmpty())
        return QString();
    return QStringLiteral("(%1 is null or %2)").arg(code, measured);
}

namespace {

QString keyFold(const QString& column, const TKeyFoldRule& rule)
{
    // upper() under the "C" collation folds ASCII letters only, whatever the
    // database's own character type; the letters beyond ASCII are folded by
    // the lists of the encoding.
    const QString upper = QStringLiteral("upper(") + column + QStringLiteral(" COLLATE \"C\")");
    if (rule.Lower.isEmpty())
        return upper;
    return QStringLiteral("translate(") + upper + u',' + QuotedStr(rule.Lower) + u',' + QuotedStr(rule.Upper) + u')';
}

} // namespace

QString SqlKeyFold(const QString& format, const TStoredText& stored, const QString& column)
{
    if (!isColumnName(column))
        return QString();
    if (format != QLatin1String("POSTGRESQL"))
        return column;
    return keyFold(column, keyFoldRule(stored));
}

QString SqlKeyCondition(const QString& format, const TStoredText& stored, const QString& column, const QString& key)
{
    if (!isColumnName(column))
        return QString();
    if (format == QLatin1String("POSTGRESQL")) {
        if (!stored.Holds(key))
            return QString::fromLatin1(NoStoredKey);
        const TKeyFoldRule rule = keyFoldRule(stored);
        return keyFold(column, rule) + u'=' + QuotedStr(foldKey(key, rule));
    }
    if (format == QLatin1String("SQLITE")) {
        if (hasLatinLowerOrUpper(key))
            return column + QStringLiteral(" glob ") + QuotedStr(sqliteCaseFreeGlob(key, false));
        return column + u'=' + QuotedStr(key) + QStringLiteral(" COLLATE NOCASE");
    }
    return column + u'=' + QuotedStr(key);
}

QString SqlKeyPrefixCondition(const QString& format, const TStoredText& stored, const QString& column,
                              const QString& prefix)
{
    if (!isColumnName(column))
        return QString();
    QString escape;
    if (format == QLatin1String("POSTGRESQL")) {
        if (!stored.Holds(prefix))
            return QString::fromLatin1(NoStoredKey);
        const TKeyFoldRule rule = keyFoldRule(stored);
        const QString pattern = LikePrefixPattern(format, foldKey(prefix, rule), escape);
        return keyFold(column, rule) + QStringLiteral(" like ") + pattern + escape;
    }
    // SQLite's LIKE ignores the case of ASCII letters only.
    if (format == QLatin1String("SQLITE") && hasLatinLowerOrUpper(prefix))
        return column + QStringLiteral(" glob ") + QuotedStr(sqliteCaseFreeGlob(prefix, true));
    const QString pattern = LikePrefixPattern(format, prefix, escape);
    return column + QStringLiteral(" like ") + pattern + escape;
}

QString SqlTextOrder(const QString& format, const QString& column)
{
    if (!isColumnName(column))
        return QString();
    if (format == QLatin1String("SQLITE"))
        return column + QStringLiteral(" COLLATE NOCASE, ") + column + QStringLiteral(" COLLATE BINARY");
    if (format == QLatin1String("POSTGRESQL"))
        return QStringLiteral("convert_to(lower(") + column + QStringLiteral(" COLLATE \"C\"),'UTF8') NULLS FIRST, convert_to(")
            + column + QStringLiteral(",'UTF8') NULLS FIRST");
    return column;
}

QString MapColumnType(const QString& format, const QString& columnType)
{
    const QString t = columnType.toUpper();
    const bool numeric = t.startsWith("NUMERIC");
    const bool character = t.startsWith("CHAR");

    if (format == "MSACCESS") {
        if (numeric) return "FLOAT";
        if (character) return replaceChar(t, "VARCHAR");
        if (t == "BLOB") return "OLEOBJECT";
        if (t == "AUTOINC") return "AUTOINCREMENT";
        if (t == "BIGINT") return "INTEGER";
        return t;
    }
    if (format == "MSSQL" || format == "MSSQLCE") {
        const bool ce = format == "MSSQLCE";
        if (numeric) return "FLOAT";
        if (character) return replaceChar(t, "NVARCHAR");
        if (t == "DATE") return ce ? "DATETIME" : "SMALLDATETIME";
        if (t == "MEMO") return ce ? "NTEXT" : "TEXT";
        if (t == "BLOB") return "IMAGE";
        if (t == "AUTOINC") return "BIGINT IDENTITY";
        return t;
    }
    if (format == "ORACLE") {
        if (character) return replaceChar(t, "NVARCHAR2");
        if (t == "MEMO") return "NCLOB";
        if (t == "AUTOINC") return "NUMERIC(10,0)";
        if (t == "BIGINT") return "NUMERIC(20,0)";
        if (t == "INTEGER") return "NUMERIC(10,0)";
        return t;
    }
    if (format == "FIREBIRD") {
        if (character) return replaceChar(t, "VARCHAR");
        if (t == "MEMO") return "BLOB SUB_TYPE 1 SEGMENT SIZE 80";
        if (t == "BLOB") return "BLOB SUB_TYPE 0 SEGMENT SIZE 80";
        if (t == "AUTOINC") return "INTEGER";
        return t;
    }
    if (format == "MYSQL") {
        if (character) return replaceChar(t, "VARCHAR");
        if (t == "DATE") return "DATETIME";
        if (t == "MEMO") return "TEXT";
        if (t == "BLOB") return "MEDIUMBLOB";
        if (t == "AUTOINC") return "BIGINT AUTO_INCREMENT PRIMARY KEY";
        return t;
    }
    if (format == "POSTGRESQL") {
        if (numeric) return "FLOAT";
        if (character) return replaceChar(t, "VARCHAR");
        if (t == "DATE") return "TIMESTAMP";
        if (t == "MEMO") return "TEXT";
        if (t == "BLOB") return "BYTEA";
        if (t == "AUTOINC") return "SERIAL";
        return t;
    }
    if (format == "SQLITE") {
        // Dates are stored as 'yyyy-mm-dd HH:NN:SS' text; the declared type
        // tells readers to take them as dates.
        if (numeric) return "FLOAT";
        if (character) return replaceChar(t, "VARCHAR");
        if (t == "DATE") return "DATETIME";
        if (t == "MEMO") return "TEXT";
        if (t == "AUTOINC") return "INTEGER PRIMARY KEY AUTOINCREMENT";
        return t;
    }
    return t;
}

bool IsSqlIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString AddTableColumnSql(const QString& format, const QString& table, const QString& column,
                          const QString& columnType)
{
    const QString t = MapColumnType(format, columnType);
    if (!AcceptableNames(table, column, t))
        return QString();
    if (format == "MSACCESS" || format == "POSTGRESQL" || format == "SQLITE")
        return "ALTER TABLE " + table + " ADD COLUMN " + column + " " + t;
    if (format == "MSSQL" || format == "FIREBIRD" || format == "MYSQL")
        return "ALTER TABLE " + table + " ADD " + column + " " + t;
    if (format == "ORACLE")
        return "ALTER TABLE " + table + " ADD (" + column + " " + t + ")";
    return QString();
}

namespace {

struct AlterPlan {
    bool valid = true;   // names, type and default acceptable
    QString statement;   // empty: nothing to execute
    QString mappedType;  // the type the statement uses (MSACCESS zero-length step)
};

AlterPlan planAlter(const QString& format, const QString& table, const QString& column,
                    const QString& columnType, const QString& defaultValue)
{
    AlterPlan plan;
    QString t = columnType.toUpper();
    const bool numeric = t.startsWith("NUMERIC");
    const bool character = t.startsWith("CHAR");
    const int length = typeLength(t);

    if (format == "MSACCESS") {
        bool isText = false;
        if (numeric)
            t = "FLOAT";
        else if (character) {
            if (length > 1)
                t = replaceChar(t, "VARCHAR");
            isText = true;
        }
        plan.statement = QString("ALTER TABLE %1 ALTER COLUMN %2 %3").arg(table, column, t);
        if (!defaultValue.isEmpty()) {
            if (isText)
                plan.statement += " DEFAULT " + QuotedStr(defaultValue);
            else if (IsAcceptableBareDefault(defaultValue))
                plan.statement += " DEFAULT " + defaultValue.trimmed();
            else
                plan.valid = false;
        }
    } else if (format == "MSSQL" || format == "MSSQLCE") {
        const bool ce = format == "MSSQLCE";
        if (numeric) t = "FLOAT";
        else if (character) t = replaceChar(t, ce ? "NVARCHAR" : "VARCHAR");
        else if (t == "DATE") t = ce ? "DATETIME" : "SMALLDATETIME";
        else if (t == "MEMO") t = ce ? "NTEXT" : "TEXT";
        plan.statement = QString("ALTER TABLE [%1] ALTER COLUMN [%2] %3").arg(table, column, t);
    } else if (format == "ORACLE") {
        if (character) t = replaceChar(t, "NVARCHAR2");
        plan.statement = QString("ALTER TABLE %1 MODIFY %2 %3").arg(table, column, t);
    } else if (format == "FIREBIRD") {
        if (character) {
            if (length > 4) t = replaceChar(t, "VARCHAR");
        } else if (t == "DATETIME") t = "TIMESTAMP";
        else if (t == "MEMO") t = "BLOB SUB_TYPE 1 SEGMENT SIZE 80";
        plan.statement = QString("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, column, t);
    } else if (format == "MYSQL") {
        if (character) {
            if (length > 1) t = replaceChar(t, "VARCHAR");
        } else if (t == "DATE") t = "DATETIME";
        else if (t == "MEMO") t = "TEXT";
        plan.statement = QString("ALTER TABLE %1 MODIFY %2 %3").arg(table, column, t);
    } else if (format == "POSTGRESQL") {
        t = MapColumnType(format, t);
        plan.statement = QString("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, column, t);
    }
    plan.mappedType = t;
    if (!AcceptableNames(table, column, t))
        plan.valid = false;
    if (!plan.valid)
        plan.statement.clear();
    return plan;
}

} // namespace

QString AlterTableColumnSql(const QString& format, const QString& table, const QString& column,
                            const QString& columnType, const QString& defaultValue)
{
    return planAlter(format, table, column, columnType, defaultValue).statement;
}

bool SetAllowZeroLength(const QString& connectionString, const QString& table, const QString& column)
{
    // Setting the property needs the Access catalog interface, which this
    // system does not have (Access projects are not writable here).
    Q_UNUSED(connectionString);
    Q_UNUSED(table);
    Q_UNUSED(column);
    return false;
}
