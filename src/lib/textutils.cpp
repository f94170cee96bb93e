/*
 * Takes text apart and converts it: delimited items, decimal separators, integer lists, RTF and
 * dates. GetDelimitedItem underlies both date parsers, which split at the blank first and then at
 * dots, dashes and colons. The functions that need the decimal separator share one captured
 * character instead of asking FormatSettings each time. RtfToPlainText stands apart as a single
 * pass over the text with a stack of group states.
 */
#include "lib/textutils.h"

#include "lib/integerlist.h"
#include "platform/text/ansitext.h"

#include <cmath>

namespace {

// A static inside a function is set on its first use, so initializers in other source files can
// call this before the constant below is set.
QChar& capturedSeparator()
{
    static QChar separator = FormatSettings().DecimalSeparator;
    return separator;
}

// Taken when the program starts, before any import can change the settings.
const bool separatorCapturedAtStart = (capturedSeparator(), true);

} // namespace

QChar LocaleDecimalSeparator()
{
    (void)separatorCapturedAtStart;
    return capturedSeparator();
}

// Later changes to FormatSettings have no effect on the functions here until this is called.
void CaptureLocaleDecimalSeparator()
{
    capturedSeparator() = FormatSettings().DecimalSeparator;
}

// Item n, counted from 1. "a;b;" split at ";" gives a, b and an empty third item; an item past the
// end is also empty, so the result does not tell the two apart. With an empty delimiter the whole
// text is item 1.
QString GetDelimitedItem(const QString& text, const QString& delimiter, int n)
{
    if (n <= 0 || delimiter.isEmpty())
        return n == 1 && delimiter.isEmpty() ? text : QString();
    int i = 1;
    int taken = 0; // number of the item in `item`
    qsizetype pos = 0;
    QString item;
    while (i <= n && pos < text.size()) {
        const qsizetype p = text.indexOf(delimiter, pos);
        taken = i;
        if (p >= 0) {
            item = text.mid(pos, p - pos);
            pos = p + delimiter.size();
            ++i;
        } else {
            item = text.mid(pos);
            pos = text.size();
            break;
        }
    }
    // A text ending in a delimiter right after item n-1 has an empty item n.
    return taken == n ? item : QString();
}

QString GetDelimitedItem(const QString& text, QChar delimiter, int n)
{
    return GetDelimitedItem(text, QString(delimiter), n);
}

// "a;b;" counts 3, as the closing delimiter has an empty item after it. "aaa" with "aa" counts two
// delimiters and so 3 items, where CountSubstrings finds only one occurrence.
int CountDelimitedItems(const QString& text, const QString& delimiter)
{
    if (text.isEmpty())
        return 0;
    if (delimiter.isEmpty())
        return 1;
    int count = 0;
    qsizetype p = text.indexOf(delimiter);
    while (p >= 0) {
        ++count;
        p = text.indexOf(delimiter, p + 1); // overlapping occurrences count
    }
    return count + 1;
}

int CountDelimitedItems(const QString& text, QChar delimiter)
{
    return CountDelimitedItems(text, QString(delimiter));
}

// Changes the caller's string and returns it. A QString variable that is not const picks this
// overload even when only the result is wanted; const strings and temporaries get the copying one.
QString& TrimLeadingChar(QString& text, QChar c)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == c)
        ++i;
    text.remove(0, i);
    return text;
}

QString& TrimTrailingChar(QString& text, QChar c)
{
    qsizetype e = text.size();
    while (e > 0 && text[e - 1] == c)
        --e;
    text.truncate(e);
    return text;
}

QString& TrimChar(QString& text, QChar c)
{
    TrimTrailingChar(text, c);
    return TrimLeadingChar(text, c);
}

QString TrimLeadingChar(const QString& text, QChar c)
{
    QString t = text;
    // The local copy is not const, so this calls the in-place overload and not itself.
    return TrimLeadingChar(t, c);
}

QString TrimTrailingChar(const QString& text, QChar c)
{
    QString t = text;
    return TrimTrailingChar(t, c);
}

QString TrimChar(const QString& text, QChar c)
{
    QString t = text;
    return TrimChar(t, c);
}

int LastCharPos(const QString& text, QChar c)
{
    // Counted from 1, with 0 for absent: the last dot of "a.b.c" is at 4.
    return int(text.lastIndexOf(c)) + 1;
}

QString NormalizeDecimalText(const QString& text)
{
    return NormalizeDecimalText(text, LocaleDecimalSeparator());
}

QString ReplaceDecimalSeparator(const QString& text, QChar c)
{
    QString t = text;
    // Only the first separator is replaced: with a comma as separator and a dot as c, "1,5,2"
    // becomes "1.5,2".
    const qsizetype p = t.indexOf(LocaleDecimalSeparator());
    if (p >= 0)
        t[p] = c;
    return t;
}

QString IntegerListToText(const TIntegerList& list, bool quote)
{
    QString text;
    for (int i = 0; i < list.Count(); ++i) {
        const QString item = quote ? QuotedStr(QString::number(list.GetValue(i))) : QString::number(list.GetValue(i));
        // Each value is written once, at its first occurrence. The commas on both sides make the
        // test match whole items, so 1 is not taken as present in "12,".
        if (!(u',' + text).contains(u',' + item + u','))
            text += item + u',';
    }
    text.chop(1);
    return text;
}

QString IntegerListToText(const TIntegerList* list, bool quote)
{
    return list ? IntegerListToText(*list, quote) : QString();
}

QString KeepDigitsAndDecimalSeparator(const QString& text)
{
    const QChar sep = LocaleDecimalSeparator();
    QString out;
    for (QChar c : text) {
        // Signs, blanks and grouping characters go: with a comma as separator "-1.234,5" becomes
        // "1234,5".
        if ((c >= u'0' && c <= u'9') || (c == sep && c.unicode() <= 255))
            out += c;
    }
    return out;
}

// The number of decimals needed to show x. 12.25 takes two steps until no fraction is left and
// gives 2. A fraction still going at the fourth step is cut by size: 123.4567 gives 0 and 1/3
// gives 3.
int AutoDecimalPlaces(double x)
{
    double v = std::fabs(x);
    // Zero would never reach 1 in the loop below.
    if (v == 0.0 || !std::isfinite(v))
        return 0;
    int n = 0;
    // Counts the places up to the first nonzero digit: 0.05 needs two steps to become 5.
    while (v < 1.0) {
        ++n;
        v *= 10.0;
    }
    double f = v - std::trunc(v);
    int k = 0;
    // A rest close to 0 or to 1 counts as finished, so that binary rounding noise adds no digits.
    while (f > 0.0001 && f < 0.98) {
        ++n;
        ++k;
        f = f * 10.0;
        f -= std::trunc(f);
        if (k == 4)
            break;
    }
    if (k == 4) {
        const double a = std::fabs(x);
        if (a >= 100)
            return 0;
        if (a >= 10)
            return 1;
        if (a >= 1)
            return 2;
        return 3;
    }
    return n;
}

int ResolveDecimalPlaces(int count, double x)
{
    // Only -1 asks for the automatic count; other values pass unchanged.
    return count == -1 ? AutoDecimalPlaces(x) : count;
}

// ---------------------------------------------------------------------------
// RTF

namespace {

// Words that open a part of the RTF whose content is not body text, such as font tables and
// document properties. The match is exact, including case.
bool isSkippedDestination(const QString& word)
{
    static const char* const skipped[] = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "object", "objdata", "themedata", "colorschememapping",
        "latentstyles", "datastore", "xmlnstbl", "listtable", "listoverridetable", "rsidtbl", "generator",
        "filetbl", "revtbl", "field_inst_placeholder", "fldinst", "bkmkstart", "bkmkend", "datafield",
        "footnote", "annotation", "atnid", "atnauthor", "comment", "author", "operator", "title", "subject",
        "keywords", "doccomm", "pnseclvl", "mmathPr", "wgrffmtfilter", "userprops", "docvar", "xmlopen",
    };
    for (const char* s : skipped) {
        if (word == QLatin1String(s))
            return true;
    }
    return false;
}

} // namespace

// Text that does not begin as RTF comes back unchanged. Otherwise an opening brace saves the state
// and its closing brace restores it, so a skipped part ends with its group: {\rtf1 a{\fonttbl
// x}\par b} gives a, a line end and b.
QString RtfToPlainText(const QString& rtf)
{
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf")))
        return rtf;
    struct State {
        bool skip = false;
        int ucSkip = 1;
    };
    QList<State> stack;
    State cur;
    QString out;
    QByteArray pendingBytes; // \'hh bytes, decoded together
    int skipChars = 0;       // characters still to drop after a \uN
    const int n = int(rtf.size());
    // Has to run before other output, or the collected bytes would land behind it.
    auto flushBytes = [&] {
        if (!pendingBytes.isEmpty()) {
            if (!cur.skip)
                out += ansitext::decode(pendingBytes);
            pendingBytes.clear();
        }
    };
    auto put = [&](const QString& s) {
        flushBytes();
        if (!cur.skip)
            out += s;
    };
    int i = 0;
    while (i < n) {
        const QChar c = rtf[i];
        if (c == u'{') {
            flushBytes();
            stack.append(cur);
            skipChars = 0;
            ++i;
            // "{\*\dest ...}": an optional destination the reader does not know.
            if (rtf.mid(i, 2) == QLatin1String("\\*"))
                cur.skip = true;
            continue;
        }
        if (c == u'}') {
            // Flushed while the state of the closing group still holds, since that decides whether
            // the bytes are kept.
            flushBytes();
            if (!stack.isEmpty())
                cur = stack.takeLast();
            skipChars = 0;
            ++i;
            continue;
        }
        // Raw line breaks only lay out the RTF source; line ends in the text come from control
        // words.
        if (c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        if (c != u'\\') {
            if (skipChars > 0) {
                --skipChars;
            } else {
                put(QString(c));
            }
            ++i;
            continue;
        }
        // Control word or symbol.
        ++i;
        if (i >= n)
            break;
        const QChar s = rtf[i];
        if (s == u'\'') {
            bool ok = false;
            const int byte = rtf.mid(i + 1, 2).toInt(&ok, 16);
            // Quote and two digits are passed even when the digits are invalid; nothing is added
            // then.
            i += 3;
            // An escaped byte counts as one fallback character.
            if (skipChars > 0) {
                --skipChars;
            } else if (ok) {
                pendingBytes += char(byte);
            }
            continue;
        }
        if (!s.isLetter()) {
            ++i;
            if (skipChars > 0) {
                --skipChars;
                continue;
            }
            if (s == u'\\' || s == u'{' || s == u'}')
                put(QString(s));
            else if (s == u'~')
                put(QString(QChar(0x00A0)));
            else if (s == u'_')
                put(QString(QChar(0x2011)));
            else if (s == u'-')
                ; // optional hyphen
            else if (s == u'\r' || s == u'\n')
                put(QStringLiteral("\r\n"));
            continue;
        }
        QString word;
        while (i < n && rtf[i].isLetter() && rtf[i].unicode() < 128)
            word += rtf[i++];
        bool hasParam = false;
        int param = 0;
        {
            const int start = i;
            if (i < n && rtf[i] == u'-')
                ++i;
            while (i < n && rtf[i].isDigit())
                ++i;
            // A hyphen without digits is no parameter; i goes back and the hyphen is read as text,
            // so \par-x gives a line end and "-x".
            if (i > start && !(i == start + 1 && rtf[start] == u'-')) {
                hasParam = true;
                param = rtf.mid(start, i - start).toInt();
            } else {
                i = start;
            }
        }
        // One blank ends the control word and is not text; a second one would be.
        if (i < n && rtf[i] == u' ')
            ++i;
        if (word == u"u" && hasParam) {
            flushBytes();
            // The parameter is a signed 16-bit number: -3913 stands for 65536 - 3913 = 61623.
            if (!cur.skip)
                out += QChar(char16_t(param < 0 ? param + 65536 : param));
            skipChars = cur.ucSkip;
            continue;
        }
        skipChars = 0;
        if (word == u"uc") {
            cur.ucSkip = hasParam ? param : 1;
        } else if (word == u"par" || word == u"line" || word == u"sect" || word == u"page") {
            put(QStringLiteral("\r\n"));
        } else if (word == u"tab") {
            put(QStringLiteral("\t"));
        } else if (word == u"cell") {
            put(QStringLiteral("\t"));
        } else if (word == u"row") {
            put(QStringLiteral("\r\n"));
        } else if (word == u"emdash") {
            put(QString(QChar(0x2014)));
        } else if (word == u"endash") {
            put(QString(QChar(0x2013)));
        } else if (word == u"bullet") {
            put(QString(QChar(0x2022)));
        } else if (word == u"lquote") {
            put(QString(QChar(0x2018)));
        } else if (word == u"rquote") {
            put(QString(QChar(0x2019)));
        } else if (word == u"ldblquote") {
            put(QString(QChar(0x201C)));
        } else if (word == u"rdblquote") {
            put(QString(QChar(0x201D)));
        } else if (word == u"bin" && hasParam) {
            // The raw data may contain braces and backslashes, so it is jumped over unread. A
            // negative length does not move i back.
            i += std::max(0, param); // binary data of a picture or object
        } else if (isSkippedDestination(word)) {
            cur.skip = true;
        }
    }
    flushBytes();
    // A rich edit control shows no line end after the last paragraph.
    if (out.endsWith(QLatin1String("\r\n")))
        out.chop(2);
    return out;
}

// ---------------------------------------------------------------------------
// Date parsers

namespace {

bool strictInt(const QString& text, int& value)
{
    return TryStrToInt(text, value);
}

// Missing or unreadable parts of a time count as 0, so "7:30" has 0 seconds.
int lenientInt(const QString& text)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : 0;
}

// Tells "24" from "0024", which are the same number once converted.
int digitCount(const QString& text)
{
    int n = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ++n;
    }
    return n;
}

// date + time of the time part "h[:n[:s[.fff]]]"; false for an invalid time.
bool addTime(TDateTime date, const QString& timePart, TDateTime& result)
{
    // A date without a time means midnight.
    if (timePart.isEmpty()) {
        result = date;
        return true;
    }
    const int h = lenientInt(GetDelimitedItem(timePart, u':', 1));
    const int m = lenientInt(GetDelimitedItem(timePart, u':', 2));
    QString secText = GetDelimitedItem(timePart, u':', 3);
    // "05.250" (in the ISO form "05-250", the dots became dashes): the
    // whole seconds stay, the fraction goes.
    for (QChar sep : {QChar(u'-'), QChar(u'.'), QChar(u',')}) {
        const qsizetype p = secText.indexOf(sep);
        if (p > 0)
            secText.truncate(p);
    }
    const int s = lenientInt(secText);
    TDateTime t = 0;
    // Hour 24 is refused explicitly, whatever TryEncodeTime says to it.
    if (!TryEncodeTime(h, m, s, 0, t) || h == 24)
        return false;
    // A TDateTime counts days with the time as their fraction, so the two parts can be added.
    result = date + t;
    return true;
}

} // namespace

// Day, month, year, then an optional time: "5.3.24 7:30" is 5 March 2024, 07:30. Text after a
// second blank is ignored. A result of 0 means the text could not be read.
TDateTime ParseDottedDateTime(const QString& text)
{
    const QString datePart = Trim(GetDelimitedItem(text, u' ', 1));
    const QString timePart = Trim(GetDelimitedItem(text, u' ', 2));
    int day = 0, month = 0, year = 0;
    const QString yearText = GetDelimitedItem(datePart, u'.', 3);
    if (!strictInt(GetDelimitedItem(datePart, u'.', 1), day) || !strictInt(GetDelimitedItem(datePart, u'.', 2), month) ||
        !strictInt(yearText, year))
        return 0;
    // Only years written with one or two digits are short for 20xx.
    if (year >= 0 && year < 100 && digitCount(yearText) <= 2)
        year += 2000;
    TDateTime date = 0, result = 0;
    if (!TryEncodeDate(year, month, day, date))
        return 0;
    if (!addTime(date, timePart, result))
        return 0;
    return result;
}

// Year first, with dots accepted for dashes. Short years get no century here: "24-3-5" stays in
// the year 24. A "T" between date and time makes the day unreadable and the result 0.
TDateTime ParseIsoDateTime(const QString& text)
{
    QString t = text;
    t.replace(u'.', u'-');
    const QString datePart = Trim(GetDelimitedItem(t, u' ', 1));
    const QString timePart = Trim(GetDelimitedItem(t, u' ', 2));
    int day = 0, month = 0, year = 0;
    if (!strictInt(GetDelimitedItem(datePart, u'-', 1), year) || !strictInt(GetDelimitedItem(datePart, u'-', 2), month) ||
        !strictInt(GetDelimitedItem(datePart, u'-', 3), day))
        return 0;
    TDateTime date = 0, result = 0;
    if (!TryEncodeDate(year, month, day, date))
        return 0;
    if (!addTime(date, timePart, result))
        return 0;
    return result;
}

// Fills up to width and never cuts: "ab" with a dot and width 4 gives "ab..", while a longer text
// comes back whole.
QString PadRightText(const QString& text, QChar c, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), c);
}

QString PadLeftText(const QString& text, QChar c, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), c) + text;
}

int CountSubstrings(const QString& sub, const QString& text)
{
    // An empty text would be found at the same place forever.
    if (sub.isEmpty())
        return 0;
    int count = 0;
    qsizetype p = text.indexOf(sub);
    while (p >= 0) {
        ++count;
        // Goes on behind the whole match, so occurrences do not overlap: "aa" is found once in
        // "aaa".
        p = text.indexOf(sub, p + sub.size());
    }
    return count;
}
