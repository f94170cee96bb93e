/*
 * Turns a filter text into a tree of conditions once, then tests rows against that tree. The
 * constructor runs Tokenize over the text and a recursive descent Parser over the tokens, in which
 * OR binds loosest, then AND, then NOT. Column names become indexes during the parse, so Evaluate
 * only fetches values by index and walks the tree through Eval. CompareValues and Like hold the
 * comparison rules and can be called without a filter object.
 */
#include "platform/ado/filterexpression.h"

#include "platform/ado/field.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <vector>

namespace {

enum TokKind { tkEnd, tkIdent, tkString, tkNumber, tkDate, tkOp, tkLParen, tkRParen, tkAnd, tkOr, tkNot, tkLike,
               tkIs, tkNull, tkIn, tkComma };

struct Token {
    TokKind Kind = tkEnd;
    QString Text;
    QVariant Value;
};

// Both arguments go into a single arg call, so a %2 inside a filter such as Name LIKE '%2' is not
// replaced by the detail. Being noreturn, it can end functions such as Parser::Literal without a
// return value.
[[noreturn]] void SyntaxError(const QString& text, const QString& detail)
{
    throw EDatabaseError(QStringLiteral("Ungültiger Filter \"%1\": %2").arg(text, detail));
}

// The separator decides the order of the parts: 3/4/2010 is March 4, 3.4.2010 is April 3. The text
// is what stood between the # signs; whole is the complete filter for the error message.
QVariant ParseDateLiteral(const QString& text, const QString& whole)
{
    const QString s = text.trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2}))?)?$"));
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?: (\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    static const QRegularExpression de(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?: (\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    int y = 0, m = 0, d = 0, h = 0, mi = 0, se = 0;
    QRegularExpressionMatch mt;
    if ((mt = iso.match(s)).hasMatch()) {
        y = mt.captured(1).toInt(); m = mt.captured(2).toInt(); d = mt.captured(3).toInt();
    } else if ((mt = us.match(s)).hasMatch()) {
        m = mt.captured(1).toInt(); d = mt.captured(2).toInt(); y = mt.captured(3).toInt();
    } else if ((mt = de.match(s)).hasMatch()) {
        d = mt.captured(1).toInt(); m = mt.captured(2).toInt(); y = mt.captured(3).toInt();
    } else {
        SyntaxError(whole, QStringLiteral("ungültiges Datum #%1#").arg(text));
    }
    // Groups 4 to 6 are hour, minute and second in all three patterns. If no time was given they
    // are empty and toInt yields 0, so a date alone means midnight.
    h = mt.captured(4).toInt();
    mi = mt.captured(5).toInt();
    se = mt.captured(6).toInt();
    // The patterns only check digit counts; 2010-02-30 matches and is rejected here.
    const QDate date(y, m, d);
    const QTime time(h, mi, se);
    if (!date.isValid() || !time.isValid())
        SyntaxError(whole, QStringLiteral("ungültiges Datum #%1#").arg(text));
    return QDateTime(date, time, Qt::UTC);
}

// Ends the list with a tkEnd token, which the parser needs in order to stop. Literals are
// converted here already, so a bad date or number fails before parsing begins.
std::vector<Token> Tokenize(const QString& text)
{
    std::vector<Token> out;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        if (c == u'(') { t.Kind = tkLParen; ++i; }
        else if (c == u')') { t.Kind = tkRParen; ++i; }
        else if (c == u',') { t.Kind = tkComma; ++i; }
        else if (c == u'\'' || c == u'"') {
            QString s;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text[j] == c) {
                    // A doubled quote of the same kind stands for one quote: 'O''Brien' gives
                    // O'Brien.
                    if (j + 1 < n && text[j + 1] == c) {
                        s += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                s += text[j++];
            }
            if (!closed)
                SyntaxError(text, QStringLiteral("Zeichenkette nicht abgeschlossen"));
            t.Kind = tkString;
            t.Value = s;
            i = j + 1;
        } else if (c == u'#') {
            const int j = text.indexOf(u'#', i + 1);
            if (j < 0)
                SyntaxError(text, QStringLiteral("Datum nicht abgeschlossen"));
            t.Kind = tkDate;
            t.Value = ParseDateLiteral(text.mid(i + 1, j - i - 1), text);
            i = j + 1;
        } else if (c == u'[') {
            // Bracketed names skip the keyword test below, so [Null] is a field name.
            const int j = text.indexOf(u']', i + 1);
            if (j < 0)
                SyntaxError(text, QStringLiteral("Feldname nicht abgeschlossen"));
            t.Kind = tkIdent;
            t.Text = text.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c.isDigit() || ((c == u'-' || c == u'.') && i + 1 < n && text[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (text[j].isDigit() || text[j] == u'.' || text[j] == u'E' || text[j] == u'e'
                             || ((text[j] == u'-' || text[j] == u'+') && (text[j - 1] == u'E' || text[j - 1] == u'e'))))
                ++j;
            bool ok = false;
            const QString num = text.mid(i, j - i);
            const double d = num.toDouble(&ok);
            if (!ok)
                SyntaxError(text, QStringLiteral("ungültige Zahl %1").arg(num));
            t.Kind = tkNumber;
            bool intOk = false;
            const qlonglong l = num.toLongLong(&intOk);
            t.Value = intOk ? QVariant(l) : QVariant(d);
            i = j;
        } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            int j = i + 1;
            if (j < n && (text[j] == u'=' || (c == u'<' && text[j] == u'>')))
                ++j;
            t.Kind = tkOp;
            t.Text = text.mid(i, j - i);
            // Eval tests for inequality only under the spelling <>.
            if (t.Text == QLatin1String("!="))
                t.Text = QStringLiteral("<>");
            i = j;
        } else if (c.isLetter() || c == u'_') {
            int j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_' || text[j] == u'.'))
                ++j;
            const QString w = text.mid(i, j - i);
            const QString u = w.toUpper();
            if (u == QLatin1String("AND")) t.Kind = tkAnd;
            else if (u == QLatin1String("OR")) t.Kind = tkOr;
            else if (u == QLatin1String("NOT")) t.Kind = tkNot;
            else if (u == QLatin1String("LIKE")) t.Kind = tkLike;
            else if (u == QLatin1String("IS")) t.Kind = tkIs;
            else if (u == QLatin1String("NULL")) t.Kind = tkNull;
            else if (u == QLatin1String("IN")) t.Kind = tkIn;
            else if (u == QLatin1String("TRUE") || u == QLatin1String("FALSE")) {
                // A truth value travels as a number token holding a bool. IsNumberType includes
                // Bool, so a comparison with TRUE also matches an integer field holding 1.
                t.Kind = tkNumber;
                t.Value = u == QLatin1String("TRUE");
            } else { t.Kind = tkIdent; t.Text = w; }
            i = j;
        } else {
            SyntaxError(text, QStringLiteral("unerwartetes Zeichen '%1'").arg(c));
        }
        out.push_back(t);
    }
    out.push_back(Token{});
    return out;
}

bool IsNumberType(int t)
{
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::UInt
        || t == QMetaType::ULongLong || t == QMetaType::Float || t == QMetaType::Short || t == QMetaType::Bool;
}

} // namespace

// And and Or use L and R, Not uses only L; the other kinds are leaves that start from Column. In a
// finished leaf Column is 0 or more, since Parser::Primary rejects conditions without a field.
struct TFilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, In } K = Compare;
    std::shared_ptr<Node> L, R;
    QString Op;                 // = <> < > <= >= LIKE
    int Column = -1;            // left operand: a field
    int RightColumn = -1;       // right operand a field (else Literal)
    QVariant Literal;
    QVariantList List;          // IN (...)
    bool Negate = false;
    bool Partial = false;       // 'abc*' with =
};

namespace {
// T, Text and Resolve are references, so the parser must not outlive the constructor call that
// supplies them. Peek and Take do no range check: wherever tkEnd may be taken, the next test
// throws, which keeps P inside the list.
struct Parser {
    const std::vector<Token>& T;
    std::size_t P = 0;
    const QString& Text;
    const TFilterExpression::TResolver& Resolve;
    bool PartialCompare;

    const Token& Peek() const { return T[P]; }
    const Token& Take() { return T[P++]; }

    using NodeP = std::shared_ptr<TFilterExpression::Node>;

    // Builds chains to the left: a OR b OR c becomes ((a OR b) OR c). Operands come from And, so a
    // OR b AND c is read as a OR (b AND c).
    NodeP Or()
    {
        NodeP l = And();
        while (Peek().Kind == tkOr) {
            Take();
            auto n = std::make_shared<TFilterExpression::Node>();
            n->K = TFilterExpression::Node::Or;
            n->L = l;
            n->R = And();
            l = n;
        }
        return l;
    }
    NodeP And()
    {
        NodeP l = Not();
        while (Peek().Kind == tkAnd) {
            Take();
            auto n = std::make_shared<TFilterExpression::Node>();
            n->K = TFilterExpression::Node::And;
            n->L = l;
            n->R = Not();
            l = n;
        }
        return l;
    }
    // NOT covers just the next condition or parenthesis: NOT a = 1 AND b = 2 means (NOT a = 1) AND
    // b = 2.
    NodeP Not()
    {
        if (Peek().Kind == tkNot) {
            Take();
            auto n = std::make_shared<TFilterExpression::Node>();
            n->K = TFilterExpression::Node::Not;
            n->L = Not();
            return n;
        }
        return Primary();
    }
    int Field(const Token& t)
    {
        const int c = Resolve(t.Text);
        if (c < 0)
            throw EDatabaseError(QStringLiteral("Feld '%1' nicht gefunden").arg(t.Text));
        return c;
    }
    // NULL yields an invalid QVariant, which Eval and CompareValues treat as null. A field name is
    // refused, which also keeps fields out of IN lists.
    QVariant Literal(const Token& t)
    {
        if (t.Kind == tkString || t.Kind == tkNumber || t.Kind == tkDate)
            return t.Value;
        if (t.Kind == tkNull)
            return QVariant();
        SyntaxError(Text, QStringLiteral("Wert erwartet"));
    }
    NodeP Primary()
    {
        if (Peek().Kind == tkLParen) {
            Take();
            NodeP n = Or();
            if (Take().Kind != tkRParen)
                SyntaxError(Text, QStringLiteral("')' erwartet"));
            return n;
        }
        auto n = std::make_shared<TFilterExpression::Node>();
        const Token left = Take();
        bool leftIsField = left.Kind == tkIdent;
        QVariant leftLiteral;
        if (leftIsField)
            n->Column = Field(left);
        else
            leftLiteral = Literal(left);
        if (Peek().Kind == tkIs) {
            Take();
            n->K = TFilterExpression::Node::IsNull;
            if (Peek().Kind == tkNot) {
                Take();
                n->Negate = true;
            }
            if (Take().Kind != tkNull || !leftIsField)
                SyntaxError(Text, QStringLiteral("IS NULL erwartet"));
            return n;
        }
        // This NOT stands after the field, as in Name NOT LIKE 'A*', and is kept in Negate rather
        // than in a node of its own.
        if (Peek().Kind == tkNot) {
            Take();
            n->Negate = true;
        }
        if (Peek().Kind == tkIn) {
            Take();
            n->K = TFilterExpression::Node::In;
            if (Take().Kind != tkLParen || !leftIsField)
                SyntaxError(Text, QStringLiteral("'(' erwartet"));
            // A value must come first, so IN () is an error.
            while (true) {
                n->List.append(Literal(Take()));
                const Token& sep = Take();
                if (sep.Kind == tkRParen)
                    break;
                if (sep.Kind != tkComma)
                    SyntaxError(Text, QStringLiteral("',' erwartet"));
            }
            return n;
        }
        const Token op = Take();
        if (op.Kind == tkLike)
            n->Op = QStringLiteral("LIKE");
        else if (op.Kind == tkOp)
            n->Op = op.Text;
        else
            SyntaxError(Text, QStringLiteral("Vergleichsoperator erwartet"));
        const Token right = Take();
        if (right.Kind == tkIdent) {
            n->RightColumn = Field(right);
        } else {
            n->Literal = Literal(right);
        }
        if (!leftIsField) {
            // "value op Field": swap sides.
            if (n->RightColumn < 0)
                SyntaxError(Text, QStringLiteral("Feldname erwartet"));
            // Eval starts from Column, so 5 < Menge is stored as Menge > 5. RightColumn must go
            // back to -1, or Eval would compare the field with itself instead of the literal.
            n->Column = n->RightColumn;
            n->RightColumn = -1;
            n->Literal = leftLiteral;
            if (n->Op == QLatin1String("<")) n->Op = QStringLiteral(">");
            else if (n->Op == QLatin1String(">")) n->Op = QStringLiteral("<");
            else if (n->Op == QLatin1String("<=")) n->Op = QStringLiteral(">=");
            else if (n->Op == QLatin1String(">=")) n->Op = QStringLiteral("<=");
        }
        // A trailing star turns = into a prefix test: Name = 'Mei*' keeps Mei and sets Partial.
        // This runs after the swap so that 'Mei*' = Name works too. With <> the star stays an
        // ordinary character.
        if (n->Op == QLatin1String("=") && PartialCompare && n->Literal.typeId() == QMetaType::QString
            && n->Literal.toString().endsWith(u'*')) {
            n->Partial = true;
            QString s = n->Literal.toString();
            s.chop(1);
            n->Literal = s;
        }
        return n;
    }
};

// Uses two-valued logic: a null makes a condition true or false, not unknown as in SQL. And and Or
// short-circuit, so the columns of the right side may not be fetched.
bool Eval(const TFilterExpression::Node& n, const TFilterExpression::TValueGetter& value, bool ci)
{
    using N = TFilterExpression::Node;
    switch (n.K) {
    case N::And: return Eval(*n.L, value, ci) && Eval(*n.R, value, ci);
    case N::Or: return Eval(*n.L, value, ci) || Eval(*n.R, value, ci);
    case N::Not: return !Eval(*n.L, value, ci);
    case N::IsNull: {
        const QVariant& v = value(n.Column);
        const bool isNull = !v.isValid() || v.isNull();
        return n.Negate ? !isNull : isNull;
    }
    // A null field matches no list entry, not even NULL, although CompareValues calls two nulls
    // equal. Field NOT IN (1, 2) is therefore true for a null field.
    case N::In: {
        const QVariant& v = value(n.Column);
        bool found = false;
        for (const QVariant& item : n.List)
            if (TFilterExpression::CompareValues(v, item, ci) == 0 && !(v.isNull() || !v.isValid())) {
                found = true;
                break;
            }
        return n.Negate ? !found : found;
    }
    case N::Compare: {
        const QVariant& a = value(n.Column);
        // Both sides are held by reference, so the value returned for the left column must stay
        // valid while the getter fetches the right one.
        const QVariant& b = n.RightColumn >= 0 ? value(n.RightColumn) : n.Literal;
        const bool aNull = !a.isValid() || a.isNull();
        const bool bNull = !b.isValid() || b.isNull();
        bool r;
        // A null on either side makes LIKE false and NOT LIKE true, because Negate is applied
        // last.
        if (n.Op == QLatin1String("LIKE")) {
            r = !aNull && !bNull && TFilterExpression::Like(TField::VariantToString(a, ftUnknown), b.toString(), ci);
        } else if (aNull || bNull) {
            // Wert = NULL finds null fields and Wert <> NULL the others; Wert <> 5 is also true
            // for a null Wert. Ordering operators give false here, even if both sides are null.
            if (n.Op == QLatin1String("="))
                r = aNull && bNull;
            else if (n.Op == QLatin1String("<>"))
                r = aNull != bNull;
            else
                r = false;
        } else if (n.Partial) {
            r = TField::VariantToString(a, ftUnknown).startsWith(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        } else {
            const int c = TFilterExpression::CompareValues(a, b, ci);
            if (n.Op == QLatin1String("=")) r = c == 0;
            else if (n.Op == QLatin1String("<>")) r = c != 0;
            else if (n.Op == QLatin1String("<")) r = c < 0;
            else if (n.Op == QLatin1String(">")) r = c > 0;
            else if (n.Op == QLatin1String("<=")) r = c <= 0;
            else r = c >= 0;
        }
        return n.Negate ? !r : r;
    }
    }
    return false;
}
} // namespace

// The resolver and partialCompare are used only during the parse. The tree keeps the column
// indexes found then, so a filter must be built again when the column order changes.
TFilterExpression::TFilterExpression(const QString& text, const TResolver& resolver, bool caseInsensitive,
                                     bool partialCompare)
    : FCaseInsensitive(caseInsensitive)
{
    // A blank text leaves FRoot null, which Evaluate treats as a match for any row.
    if (text.trimmed().isEmpty())
        return;
    const std::vector<Token> tokens = Tokenize(text);
    Parser p{tokens, 0, text, resolver, partialCompare};
    FRoot = p.Or();
    // Or returns at the first token it cannot use. In A = 1 B = 2 that is B, and without this
    // check the rest would be silently ignored.
    if (p.Peek().Kind != tkEnd)
        SyntaxError(text, QStringLiteral("unerwarteter Text am Ende"));
}

TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::IsEmpty() const
{
    return !FRoot;
}

bool TFilterExpression::Evaluate(const TValueGetter& value) const
{
    return !FRoot || Eval(*FRoot, value, FCaseInsensitive);
}

// Tries null, date, number, number against text and finally plain text, and returns exactly -1, 0
// or 1. Case matters only in the text comparison at the end.
int TFilterExpression::CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    const bool aDate = ta == QMetaType::QDateTime || ta == QMetaType::QDate;
    const bool bDate = tb == QMetaType::QDateTime || tb == QMetaType::QDate;
    // An Exception from a conversion is not passed on; the pair is then compared as text.
    try {
        if (aDate || bDate) {
            const double x = TField::VariantToDateTime(a), y = TField::VariantToDateTime(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (IsNumberType(ta) && IsNumberType(tb)) {
            // Integers stay 64-bit because double is exact only up to 2^53: 9007199254740993 and
            // 9007199254740992 would come out equal.
            if ((ta == QMetaType::Int || ta == QMetaType::LongLong) && (tb == QMetaType::Int || tb == QMetaType::LongLong)) {
                const qlonglong x = a.toLongLong(), y = b.toLongLong();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (IsNumberType(ta) != IsNumberType(tb)) {
            // A number against a text: compare as numbers when the text is one.
            bool ok = false;
            const QVariant& text = IsNumberType(ta) ? b : a;
            // The number 9 sorts before the text 10 this way, where a text comparison would put 10
            // first. If the text is no number, ok is false and both are compared as text.
            const double t = text.toString().trimmed().toDouble(&ok);
            if (ok) {
                const double x = IsNumberType(ta) ? a.toDouble() : t;
                const double y = IsNumberType(ta) ? t : b.toDouble();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
        }
    } catch (const Exception&) {
    }
    const QString x = TField::VariantToString(a, ftUnknown), y = TField::VariantToString(b, ftUnknown);
    const int c = x.compare(y, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Translates the pattern into a regular expression for the whole text: B1* becomes B1.* and finds
// B17 but not AB17. Other characters are escaped, so a dot means a dot. A star, %, ? or _ in the
// pattern cannot be taken literally.
bool TFilterExpression::Like(const QString& text, const QString& pattern, bool caseInsensitive)
{
    QString re;
    for (const QChar c : pattern) {
        if (c == u'*' || c == u'%')
            re += QStringLiteral(".*");
        else if (c == u'?' || c == u'_')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    // DotMatchesEverythingOption lets a wildcard run across line breaks.
    QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                          (caseInsensitive ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption)
                              | QRegularExpression::DotMatchesEverythingOption);
    return rx.match(text).hasMatch();
}
