#pragma once
// A growable list of 32-bit integers in insertion order, optionally refusing
// duplicates, with a comma-text form. Used for the selected wells and the ID
// lists collected during an import.

#include <QList>
#include <QString>
#include <cstdint>

class TIntegerList {
public:
    explicit TIntegerList(bool ADuplicates = true);
    // A list with duplicates allowed holding a copy of Source's values.
    static TIntegerList Clone(const TIntegerList& Source);

    void CopyFrom(const TIntegerList* Source);
    void CopyFrom(const TIntegerList& Source) { CopyFrom(&Source); }
    int Add(int32_t AValue);
    int Insert(int Index, int32_t AValue); // EListError outside 0..Count
    void Remove(int32_t AValue);
    void AddList(const TIntegerList* Other, bool fDuplicates);
    void AddList(const TIntegerList& Other, bool fDuplicates) { AddList(&Other, fDuplicates); }
    int IndexOf(int32_t AValue) const;
    bool Equal(const TIntegerList& other) const;
    int32_t GetValue(int Index) const; // EListError outside the list
    void SetValue(int Index, int32_t Value);
    int32_t Value(int Index) const { return GetValue(Index); }
    int32_t operator[](int Index) const { return GetValue(Index); }

    QString CommaText() const;
    // Clears, then adds each item (commas or blanks apart, double quotes group)
    // through Add; EConvertError at the first item that is no integer, the
    // values before it stay.
    void SetCommaText(const QString& text);

    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    bool Duplicates() const { return FDuplicates; }
    void SetDuplicates(bool value) { FDuplicates = value; }

    int Count() const { return int(FItems.size()); }
    int Capacity() const { return int(FItems.capacity()); }
    void SetCapacity(int value);
    void Clear() { FItems.clear(); }
    void Delete(int Index); // EListError outside the list
    const QList<int32_t>& toList() const { return FItems; }

private:
    void checkIndex(int Index) const;

    QList<int32_t> FItems;
    QChar FDelimiter = u',';
    bool FDuplicates;
};
