#pragma once
// A list of texts with the behaviour older code expects of its string list:
// case-insensitive search by default, an optional kept sort order with a
// duplicates rule, "name=value" entries, comma and delimited text forms, and
// files in the ANSI code page with CR LF.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines);

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }

    // Appends (or, when sorted, inserts at the sorted place) and returns the
    // index. Sorted with a duplicate: dupIgnore returns the present index,
    // dupError raises EListError, dupAccept adds it.
    int Add(const QString& s);
    void AddStrings(const QStringList& lines);
    void AddStrings(const TStringList& other);
    void Append(const QString& s) { Add(s); }
    // EListError on a sorted list or an index outside 0..Count.
    void Insert(int index, const QString& s);
    void Delete(int index); // EListError outside the list
    void Clear() { FItems.clear(); }
    void Exchange(int index1, int index2);

    // First index of the text (without regard to case unless CaseSensitive), -1 when absent.
    int IndexOf(const QString& s) const;
    // Binary search on a sorted list: true when found; index is the place.
    bool Find(const QString& s, int& index) const;
    int IndexOfName(const QString& name) const;

    const QString& operator[](int index) const; // EListError outside the list
    QString Strings(int index) const { return (*this)[index]; }
    void SetStrings(int index, const QString& s); // EListError outside or when sorted

    // Every line followed by CR LF (as the platform gives it); writing splits
    // at CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString& text);

    // Items separated by "," (blanks separate too unless StrictDelimiter),
    // items with blanks, quotes or commas written in double quotes.
    QString CommaText() const;
    void SetCommaText(const QString& text);
    // The same with Delimiter and QuoteChar.
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar c) { FQuoteChar = c; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }

    // "name=value" entries: the name before the first "=", the value after it
    // (both empty for an entry without "=").
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    QString Values(const QString& name) const;
    // Replaces the entry's value, adds "name=value" when absent, deletes the
    // entry when the value is empty.
    void SetValues(const QString& name, const QString& value);
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value); // sorts when switched on
    void Sort();
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);

    // Updates are not deferred; the bracket exists for code that uses it.
    void BeginUpdate() {}
    void EndUpdate() {}

    // Through the text layer (Windows-1252, CR LF); EInOutError on failure.
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path) const;

    QStringList toQStringList() const { return FItems; }
    QStringList::const_iterator begin() const { return FItems.cbegin(); }
    QStringList::const_iterator end() const { return FItems.cend(); }

private:
    int compareStrings(const QString& a, const QString& b) const;
    void checkIndex(int index) const;
    QString delimitedText(QChar delimiter, QChar quote, bool strict) const;
    void setDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict);

    QStringList FItems;
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    QChar FNameValueSeparator = u'=';
    bool FStrictDelimiter = false;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
};
