#pragma once
// A plain list of 32-bit integers with lenient index handling, counters, a
// text form and a compact stream form (16-bit count, then the values, all
// little-endian). Used as a set of sampling-event IDs and for the selected
// wells of the well-list handler.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class QIODevice;

class TIntList {
public:
    // The stream form's count field holds at most this many values.
    static constexpr int MaxStreamCount = 32767;

    TIntList() = default;
    static void Free(TIntList* list) { delete list; }

    int IntCount() const { return int(FList.size()); }
    int Add(int32_t value);
    // Inserts before index; an index below 0 or not below the count appends.
    int Insert(int index, int32_t value);
    int Find(int32_t value) const; // -1 when absent
    void Delete(int index);        // ignored outside the list
    bool Remove(int index);        // false outside the list
    int Discard(int32_t value);    // the index removed, -1 when absent
    void Exchange(int index1, int index2); // EListError outside the list
    void Increment(int index);             // ignored outside the list
    bool Decrement(int index);             // true when the entry became 0; EListError outside
    int32_t Integers(int index) const;     // EListError "Invalid list index."
    void SetIntegers(int index, int32_t value);
    int32_t operator[](int index) const { return Integers(index); }
    void ClearEx(int capacity = 0);
    void Pack(); // removes the zeros
    void Sort();
    QString AsString(QChar separator) const;

    // The stream form at the device's position. Writing more than
    // MaxStreamCount values raises EWriteError and writes nothing (the count
    // field cannot hold them). Reading: EListError for a negative count,
    // EReadError when the stream ends early; the list is empty then.
    void WriteToStream(QIODevice& stream) const;
    void ReadFromStream(QIODevice& stream);
    QByteArray ToBytes() const;
    void FromBytes(const QByteArray& bytes);

    // This list becomes a copy of the other (of any length).
    void Replicate(const TIntList& other);

    const QList<int32_t>& toList() const { return FList; }

private:
    QList<int32_t> FList;
};
