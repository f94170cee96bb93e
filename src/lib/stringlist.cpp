/*
 * Keeps texts in a QStringList and, when sorted, places new ones by binary search. Find relies on
 * the order that compareStrings defines, so a change of the comparison has to be followed by a
 * sort. The text, comma, delimited and file readers empty the list and then go through Add, so the
 * sort order and the duplicates rule apply to loaded lines as well.
 */
#include "lib/stringlist.h"

#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"

#include <algorithm>

TStringList::TStringList(const QStringList& lines) : FItems(lines) {}

// Searching and sorting share this comparison, so "equal" means the same to both.
int TStringList::compareStrings(const QString& a, const QString& b) const
{
    return a.compare(b, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

void TStringList::checkIndex(int index) const
{
    if (index < 0 || index >= FItems.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

int TStringList::Add(const QString& s)
{
    // The duplicates rule is not consulted on an unsorted list.
    if (!FSorted) {
        FItems.append(s);
        return int(FItems.size()) - 1;
    }
    int index = 0;
    // Find sets index even when it fails; it is then the place to insert.
    if (Find(s, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EListError(QStringLiteral("Stringliste erlaubt keine Duplikate"));
    }
    FItems.insert(index, s);
    return index;
}

void TStringList::AddStrings(const QStringList& lines)
{
    for (const QString& s : lines)
        Add(s);
}

void TStringList::AddStrings(const TStringList& other)
{
    AddStrings(other.FItems);
}

void TStringList::Insert(int index, const QString& s)
{
    if (FSorted)
        throw EListError(QStringLiteral("Operation bei sortierten Listen nicht möglich"));
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > FItems.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    FItems.insert(index, s);
}

void TStringList::Delete(int index)
{
    checkIndex(index);
    FItems.removeAt(index);
}

void TStringList::Exchange(int index1, int index2)
{
    checkIndex(index1);
    checkIndex(index2);
    FItems.swapItemsAt(index1, index2);
}

int TStringList::IndexOf(const QString& s) const
{
    if (FSorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < FItems.size(); ++i) {
        if (compareStrings(FItems[i], s) == 0)
            return i;
    }
    return -1;
}

bool TStringList::Find(const QString& s, int& index) const
{
    // Finds the first of equal entries: IndexOf gives the first, and with
    // dupAccept a new equal entry goes in front of the present ones.
    int lo = 0, hi = int(FItems.size()) - 1;
    bool found = false;
    // An equal entry also moves hi down, so the search goes on to the left. In a, b, b, c a search
    // for b hits index 1, then compares a and ends with lo = 1; a search for bb ends with lo = 3
    // and false.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = compareStrings(FItems[mid], s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    index = lo;
    return found;
}

// A linear search, since the entries are ordered by their whole text and not by name alone. An
// entry without a separator never matches.
int TStringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < FItems.size(); ++i) {
        const int p = int(FItems[i].indexOf(FNameValueSeparator));
        if (p >= 0 && compareStrings(FItems[i].left(p), name) == 0)
            return i;
    }
    return -1;
}

const QString& TStringList::operator[](int index) const
{
    checkIndex(index);
    return FItems[index];
}

void TStringList::SetStrings(int index, const QString& s)
{
    if (FSorted)
        throw EListError(QStringLiteral("Operation bei sortierten Listen nicht möglich"));
    checkIndex(index);
    FItems[index] = s;
}

QString TStringList::Text() const
{
    QString text;
    for (const QString& s : FItems) {
        text += s;
        text += QStringLiteral("\r\n");
    }
    return text;
}

void TStringList::SetText(const QString& text)
{
    // "a\r\n\r\nb" gives a, an empty line and b.
    FItems.clear();
    const int n = int(text.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            Add(text.mid(start, i - start));
            // CR LF is one line end; without this step the LF would add an empty line.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Only a last line without a line end is left here, so a closing line end adds no empty entry.
    if (start < n)
        Add(text.mid(start));
}

QString TStringList::delimitedText(QChar delimiter, QChar quote, bool strict) const
{
    // A single empty item is written as two quotes, because empty text already stands for an empty
    // list.
    if (FItems.size() == 1 && FItems[0].isEmpty())
        return QString(2, quote);
    QString result;
    for (int i = 0; i < FItems.size(); ++i) {
        const QString& s = FItems[i];
        bool needsQuotes = false;
        for (QChar c : s) {
            // Without strict mode blanks and control characters separate items on reading, so they
            // force quotes.
            if (c == quote || c == delimiter || (!strict && c <= u' ')) {
                needsQuotes = true;
                break;
            }
        }
        if (i > 0)
            result += delimiter;
        if (needsQuotes) {
            QString q = s;
            // Quotes inside an item are doubled: a"b becomes "a""b".
            q.replace(quote, QString(2, quote));
            result += quote + q + quote;
        } else {
            result += s;
        }
    }
    return result;
}

void TStringList::setDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict)
{
    FItems.clear();
    const int n = int(text.size());
    int p = 0;
    auto skipBlanks = [&] {
        if (!strict)
            while (p < n && text[p] >= u'\x01' && text[p] <= u' ')
                ++p;
    };
    skipBlanks();
    // Without strict mode, a b,"c,d", is read as four items: a, b, c,d and an empty one.
    while (p < n) {
        QString s;
        if (text[p] == quote) {
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    // A doubled quote is one quote character of the item; a single one ends it. An
                    // unclosed item runs to the end of the text.
                    if (p + 1 < n && text[p + 1] == quote) {
                        s += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            const int start = p;
            while (p < n && (strict || text[p] > u' ') && text[p] != delimiter)
                ++p;
            s = text.mid(start, p - start);
        }
        Add(s);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            // A delimiter at the very end stands before an empty item that the loop would no
            // longer reach.
            if (p + 1 >= n)
                Add(QString());
            ++p;
            skipBlanks();
        }
    }
}

QString TStringList::CommaText() const
{
    return delimitedText(u',', u'"', false);
}

void TStringList::SetCommaText(const QString& text)
{
    setDelimitedText(text, u',', u'"', false);
}

QString TStringList::DelimitedText() const
{
    return delimitedText(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStringList::SetDelimitedText(const QString& text)
{
    setDelimitedText(text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

QString TStringList::Names(int index) const
{
    const QString& s = (*this)[index];
    const int p = int(s.indexOf(FNameValueSeparator));
    return p < 0 ? QString() : s.left(p);
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& s = (*this)[index];
    const int p = int(s.indexOf(FNameValueSeparator));
    return p < 0 ? QString() : s.mid(p + 1);
}

QString TStringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            FItems.removeAt(i);
        return;
    }
    const QString entry = name + FNameValueSeparator + value;
    if (i < 0) {
        Add(entry);
    } else if (FSorted) {
        // A new value can change the sorted place, so the entry is taken out and added again;
        // writing it in place could break the order Find needs.
        FItems.removeAt(i);
        Add(entry);
    } else {
        FItems[i] = entry;
    }
}

// Equal entries keep their relative order. The sorted flag is not set, so on an unsorted list
// later additions are appended again.
void TStringList::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const QString& a, const QString& b) { return compareStrings(a, b) < 0; });
}

void TStringList::SetSorted(bool value)
{
    // Duplicates already present stay; the rule only meets later additions.
    if (value && !FSorted)
        Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (value == FCaseSensitive)
        return;
    FCaseSensitive = value;
    // The two comparisons order texts differently, so a sorted list has to be sorted anew before
    // Find can work on it.
    if (FSorted)
        Sort();
}

void TStringList::LoadFromFile(const QString& path)
{
    // Read before the list is emptied, so a failed read leaves the old entries.
    const QStringList lines = ansitext::readLines(path);
    FItems.clear();
    AddStrings(lines);
}

void TStringList::SaveToFile(const QString& path) const
{
    ansitext::writeLines(path, FItems, true);
}
