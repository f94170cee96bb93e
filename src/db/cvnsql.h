#pragma once
// Splitting a SELECT statement into its clauses (select list, FROM, WHERE,
// GROUP BY, ORDER BY). Keywords are found as whole words outside string
// literals, quoted names and parentheses (subqueries), so a column named
// "DateFrom" does not end the select clause; "--" comments are cut only
// outside string literals.

#include <QString>

struct TCvnSqlConds {
    QString Select;
    QString From;
    QString Where;
    QString GroupBy;
    QString OrderBy;
};

// Fills all five clauses (comments cut); with addLineBreaks a non-empty
// clause gets CR LF appended.
void SplitSql(const QString& statement, bool addLineBreaks, TCvnSqlConds& conds);
// The trimmed body of one clause ("Select", "From", "Where", "Group",
// "Order", any case); empty when absent.
QString GetSqlClause(const QString& statement, const QString& clauseName, bool keepComments);
// 1..5 when the first word of the text is SELECT, FROM, WHERE, GROUP, ORDER.
int SqlKeywordIndex(const QString& text);
// 1-based position of the first case-insensitive occurrence at or after
// start, 0 when none (plain text search).
int SearchTextFrom(const QString& sub, const QString& text, int start);
// 1-based position of the first of the blank-separated words found in order
// as whole words outside literals and parentheses; length up to the end of
// the last word.
int FindWordSequence(const QString& words, const QString& text, int start, int& length);
// Removes the marker to the end of each line (outside string literals),
// trims the lines and the result.
QString CutLineComments(const QString& text, const QString& marker = QStringLiteral("--"));
QString FirstWord(const QString& text, QChar stop = QChar(u' '));
