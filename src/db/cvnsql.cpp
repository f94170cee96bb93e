/*
 * Cuts a SELECT statement into clause bodies by scanning the text, without a parser. SplitSql
 * strips comments once and then calls GetSqlClause for each clause, which finds the keywords
 * through FindWordSequence. That search relies on a mask of quoted and parenthesised characters,
 * so only keywords of the outer statement count. The public searches return 1-based positions with
 * 0 for not found, while the local FindWord is 0-based with -1.
 */
#include "db/cvnsql.h"

#include <QStringList>

namespace {
// The order carries meaning: GetSqlClause looks for the end of a clause only among later entries,
// and SplitSql pairs the entries with its targets. Both arrays must stay parallel by index.
const char* const kFirstWords[5] = {"SELECT", "FROM", "WHERE", "GROUP", "ORDER"};
const char* const kKeywords[5] = {"SELECT", "FROM", "WHERE", "GROUP BY", "ORDER BY"};

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Marks the characters that lie inside string literals, quoted names or
// parentheses (subqueries and function arguments), where no keyword of the
// statement itself can stand.
QVector<bool> QuotedMask(const QString& text)
{
    QVector<bool> mask(text.size(), false);
    QChar open;
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (open.isNull()) {
            if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
                open = c == u'[' ? QChar(u']') : c;
                mask[i] = true;
            } else if (c == u'(') {
                ++depth;
                mask[i] = true;
            } else if (c == u')') {
                mask[i] = true;
                // A stray closing parenthesis leaves the depth at 0; at -1 the contents of the
                // next group would go unmasked.
                if (depth > 0)
                    --depth;
            } else {
                mask[i] = depth > 0;
            }
        } else {
            mask[i] = true;
            if (c == open) {
                // A doubled quote, as in 'it''s', is an escaped quote: both characters are masked
                // and the literal stays open.
                if (open != u']' && i + 1 < text.size() && text[i + 1] == open) {
                    mask[++i] = true;
                    continue;
                }
                open = QChar();
            }
        }
    }
    return mask;
}

// 0-based position of the word as a whole word outside quotes, -1 when none.
int FindWord(const QString& word, const QString& text, int from, const QVector<bool>& mask)
{
    int pos = from;
    while ((pos = text.indexOf(word, pos, Qt::CaseInsensitive)) >= 0) {
        const int end = pos + word.size();
        const bool startOk = pos == 0 || !IsWordChar(text[pos - 1]);
        const bool endOk = end >= text.size() || !IsWordChar(text[end]);
        // Checking the first character is enough for a keyword: it contains no quote or
        // parenthesis, so the mask cannot change within it.
        if (startOk && endOk && !mask[pos])
            return pos;
        pos = pos + 1;
    }
    return -1;
}
} // namespace

int SearchTextFrom(const QString& sub, const QString& text, int start)
{
    if (sub.isEmpty() || start < 1)
        return 0;
    const int p = text.indexOf(sub, start - 1, Qt::CaseInsensitive);
    return p < 0 ? 0 : p + 1;
}

// When something other than blanks separates two words, the search restarts one character after
// the first word. In "GROUP a GROUP BY b" the first GROUP is rejected because "a GROUP" lies
// before BY; the restart returns 9 with length 8.
int FindWordSequence(const QString& words, const QString& text, int start, int& length)
{
    length = 0;
    const QStringList list = words.split(' ', Qt::SkipEmptyParts);
    if (list.isEmpty())
        return 0;
    // Built over the whole text even when start is later, because the quote and parenthesis state
    // depends on everything before it.
    const QVector<bool> mask = QuotedMask(text);
    int from = std::max(start - 1, 0);
    int first = -1, last = -1;
    for (const QString& w : list) {
        const int p = FindWord(w, text, from, mask);
        if (p < 0)
            return 0;
        // The words of a keyword follow each other, separated by blanks only.
        if (first >= 0 && !text.mid(last, p - last).trimmed().isEmpty())
            return FindWordSequence(words, text, first + 2, length);
        if (first < 0)
            first = p;
        last = p + w.size();
        from = last;
    }
    length = last - first;
    return first + 1;
}

QString CutLineComments(const QString& text, const QString& marker)
{
    if (marker.isEmpty())
        return text;
    QStringList lines = text.split('\n');
    QString out;
    // Kept across lines so that a marker inside a multi-line literal survives. A doubled quote
    // toggles it twice and so changes nothing.
    bool inQuote = false;
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Scan outside string literals; a literal may span lines.
        int cut = -1;
        for (int i = 0; i < line.size(); ++i) {
            if (line[i] == u'\'') {
                inQuote = !inQuote;
                continue;
            }
            if (!inQuote && line.mid(i, marker.size()) == marker) {
                cut = i;
                break;
            }
        }
        if (cut >= 0)
            line = line.left(cut).trimmed();
        out += line + QStringLiteral("\r\n");
    }
    return out.trimmed();
}

QString FirstWord(const QString& text, QChar stop)
{
    int i = 0;
    while (i < text.size() && text[i].unicode() <= 32)
        ++i;
    if (i >= text.size())
        return QString();
    int j = i;
    // Control characters such as tab or line feed end the word too, whatever stop is.
    while (j < text.size() && text[j].unicode() >= 32 && text[j] != stop)
        ++j;
    return text.mid(i, j - i).trimmed();
}

int SqlKeywordIndex(const QString& text)
{
    const QString w = FirstWord(text).toUpper();
    for (int i = 0; i < 5; ++i)
        if (w == QLatin1String(kFirstWords[i]))
            return i + 1;
    return 0;
}

QString GetSqlClause(const QString& statement, const QString& clauseName, bool keepComments)
{
    const QString sql = keepComments ? statement : CutLineComments(statement);
    const QString name = clauseName.toUpper();
    int index = -1;
    for (int i = 0; i < 5; ++i)
        if (name == QLatin1String(kFirstWords[i]) || name == QLatin1String(kKeywords[i]))
            index = i;
    if (index < 0)
        return QString();
    int len = 0;
    const int pos = FindWordSequence(QLatin1String(kKeywords[index]), sql, 1, len);
    if (pos == 0)
        return QString();
    const int bodyStart = pos - 1 + len; // 0-based
    int bodyEnd = sql.size();
    // The first later keyword in clause order ends the body, so absent clauses are skipped. For
    // From in "SELECT a FROM t ORDER BY b", bodyStart is 13, ORDER BY is found at 17, bodyEnd
    // becomes 16 and "t" remains.
    for (int k = index + 1; k < 5; ++k) {
        int l = 0;
        const int p = FindWordSequence(QLatin1String(kKeywords[k]), sql, bodyStart + 1, l);
        if (p > 0) {
            bodyEnd = p - 1;
            break;
        }
    }
    return sql.mid(bodyStart, bodyEnd - bodyStart).trimmed();
}

void SplitSql(const QString& statement, bool addLineBreaks, TCvnSqlConds& conds)
{
    const QString sql = CutLineComments(statement);
    QString* targets[5] = {&conds.Select, &conds.From, &conds.Where, &conds.GroupBy, &conds.OrderBy};
    for (int i = 0; i < 5; ++i) {
        // Passes true for keepComments because the comments were already cut above.
        QString c = GetSqlClause(sql, QLatin1String(kFirstWords[i]), true);
        if (addLineBreaks && !c.isEmpty())
            c += QStringLiteral("\r\n");
        *targets[i] = c;
    }
}
