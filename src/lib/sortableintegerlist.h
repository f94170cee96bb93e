#pragma once
// A list of 32-bit integers with its own growable array, an optional kept
// sort order, stack and queue operations, simple statistics and a stream and
// file form (count, sort option, values; 32-bit little-endian each).

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;
class TStringList;

enum TIntegerSortOption : uint8_t {
    IntegerSortNone = 0,        // insertion order, any operation allowed
    IntegerSortUpWithDup = 1,   // kept ascending, duplicates allowed
    IntegerSortUpNoDup = 2,     // ascending, no duplicates
    IntegerSortDownWithDup = 3, // kept descending, duplicates allowed
    IntegerSortDownNoDup = 4,   // descending, no duplicates
};

class TSortableIntegerList {
public:
    static constexpr int32_t MaxListSize = 536870911;

    using TCompare = std::function<int(int32_t, int32_t)>;
    using TDescriptor = std::function<QString(int index, int32_t value)>;

    TSortableIntegerList() = default;
    virtual ~TSortableIntegerList();
    TSortableIntegerList(const TSortableIntegerList&) = delete;
    TSortableIntegerList& operator=(const TSortableIntegerList&) = delete;

    void Clear(); // count 0, storage released

    // The new index; on a sorted list the sorted place, -1 when the value is
    // present and duplicates are refused.
    int Add(int32_t value);
    int Push(int32_t value) { return Add(value); }
    void Insert(int index, int32_t value); // not on sorted lists
    void Delete(int index);
    int Remove(int32_t value); // the index removed or -1
    void Pack(int32_t value);  // deletes every entry equal to value
    void Exchange(int index1, int index2); // not on sorted lists
    void Move(int curIndex, int newIndex); // not on sorted lists
    TSortableIntegerList& Expand();

    int32_t Get(int index) const;
    void Put(int index, int32_t value); // allowed on sorted lists; no re-sort
    int32_t operator[](int index) const { return Get(index); }
    int32_t Items(int index) const { return Get(index); }
    int32_t First() const;
    int32_t Last() const;
    int IndexOf(int32_t value) const;

    int32_t LifoPop(int32_t def = 0);
    int32_t FifoPop(int32_t def = 0);

    // Sorting by hand leaves an unsorted list (SortUp/SortDown set
    // IntegerSortNone); Sort keeps the option.
    void Sort(const TCompare& compare);
    void SortUp();
    void SortDown();
    TIntegerSortOption SortType() const { return FSortType; }
    void SetSortType(TIntegerSortOption value);

    int32_t Minimum() const;
    int32_t Maximum() const;
    // Maximum minus minimum; 64-bit so the span of two extreme values fits.
    int64_t Range() const;
    long double Sum() const;
    long double SumSqr() const;
    long double Average() const;

    void CopyFrom(const TSortableIntegerList& other, bool keepSortType);
    void CopyTo(TSortableIntegerList& other, bool keepDestSortType) const;

    void SaveToStream(QIODevice& stream) const;
    void SaveToFile(const QString& fileName) const;
    // A stream shorter than its header and count promise raises EReadError
    // and leaves the list unchanged.
    void LoadFromStream(QIODevice& stream, bool keepSortType);
    void LoadFromFile(const QString& fileName, bool keepSortType);

    void ShowList(TStringList* list, const TDescriptor& descriptor, bool clearFirst) const;
    QString CommaString() const;
    static QString ErrMsg(const QString& pattern, int64_t number);

    int Count() const { return FCount; }
    void SetCount(int value);
    int Capacity() const { return FCapacity; }
    void SetCapacity(int value);
    const int32_t* List() const { return FList.data(); }

protected:
    virtual void GrowCapacity();

private:
    bool isSorted() const { return FSortType != IntegerSortNone; }
    bool isDescending() const { return FSortType == IntegerSortDownWithDup || FSortType == IntegerSortDownNoDup; }
    bool isNoDup() const { return FSortType == IntegerSortUpNoDup || FSortType == IntegerSortDownNoDup; }
    bool findSorted(int32_t value, int& place) const;
    void checkIndex(int index) const;
    void checkUnsorted() const;
    void checkNotEmpty() const;
    void insertAt(int index, int32_t value);
    void removeDuplicates();
    void assign(const std::vector<int32_t>& values, TIntegerSortOption option, bool keepSortType);

    std::vector<int32_t> FList; // FCapacity slots
    int32_t FCount = 0;
    int32_t FCapacity = 0;
    TIntegerSortOption FSortType = IntegerSortNone;
};
