/*
 * Stores 32-bit integers in a vector kept as long as the capacity; FCount says how many leading
 * slots are in use. FSortType selects between a plain list, where Add appends, and four sorted
 * modes, where Add and IndexOf share one binary search and Insert is refused. Growth runs through
 * SetCapacity, and content taken over from another list or a stream runs through assign. Bad
 * indexes and counts raise EListError.
 */
#include "lib/sortableintegerlist.h"

#include "lib/stringlist.h"
#include "platform/rtl/filereplace.h"
#include "platform/rtl/sysutils.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace {

const char* const kIndexError = "Listenindex außerhalb des gültigen Bereichs (%d)";
const char* const kCapacityError = "Kapazität der Liste ist erschöpft (%d)";
const char* const kCountError = "Zu viele Einträge in der Liste (%d)";
const char* const kSortedError = "Invalid method call (sorted list)!";
const char* const kEmptyError = "Invalid method call (empty list)!";

[[noreturn]] void listError(const char* pattern, int64_t number)
{
    throw EListError(TSortableIntegerList::ErrMsg(QString::fromUtf8(pattern), number));
}

} // namespace

TSortableIntegerList::~TSortableIntegerList()
{
    Clear();
}

QString TSortableIntegerList::ErrMsg(const QString& pattern, int64_t number)
{
    return Format(pattern, {qlonglong(number)});
}

void TSortableIntegerList::Clear()
{
    FCount = 0;
    FCapacity = 0;
    // Swapping with an empty vector releases the memory; clear() would keep it allocated.
    std::vector<int32_t>().swap(FList);
}

void TSortableIntegerList::checkIndex(int index) const
{
    if (index < 0 || index >= FCount)
        listError(kIndexError, index);
}

void TSortableIntegerList::checkUnsorted() const
{
    if (isSorted())
        throw EListError(QString::fromUtf8(kSortedError));
}

void TSortableIntegerList::checkNotEmpty() const
{
    if (FCount == 0)
        throw EListError(QString::fromUtf8(kEmptyError));
}

// Sets the vector to exactly this many slots, so FCapacity and FList.size() stay equal. A value
// below FCount is refused because it would cut off items, which also rules out negative ones.
void TSortableIntegerList::SetCapacity(int value)
{
    if (value < FCount || value > MaxListSize)
        listError(kCapacityError, value);
    FList.resize(size_t(value));
    FList.shrink_to_fit();
    FCapacity = value;
}

void TSortableIntegerList::SetCount(int value)
{
    if (value < 0 || value > MaxListSize)
        listError(kCountError, value);
    if (value > FCapacity)
        SetCapacity(value);
    // Slots past FCount can still hold numbers left by Delete, so the newly exposed ones are set
    // to 0.
    if (value > FCount)
        std::fill(FList.begin() + FCount, FList.begin() + value, 0);
    FCount = value;
}

// Grows by 4, then 16, then a quarter: starting from 0 the capacities are 4, 8, 12, 28, 44, 60,
// 76, 95.
void TSortableIntegerList::GrowCapacity()
{
    int delta;
    if (FCapacity > 64)
        delta = FCapacity / 4;
    else if (FCapacity > 8)
        delta = 16;
    else
        delta = 4;
    int64_t wanted = std::min<int64_t>(int64_t(FCapacity) + delta, MaxListSize);
    if (wanted == FCapacity)
        wanted = int64_t(MaxListSize) + 1; // full: SetCapacity reports it
    SetCapacity(int(wanted));
}

TSortableIntegerList& TSortableIntegerList::Expand()
{
    if (FCount == FCapacity)
        GrowCapacity();
    return *this;
}

// Expects an index from 0 to FCount and, in a sorted list, the right place. The ranges overlap, so
// the move starts at the last item; going forward would overwrite items not yet moved.
void TSortableIntegerList::insertAt(int index, int32_t value)
{
    if (FCount == FCapacity)
        GrowCapacity();
    std::move_backward(FList.begin() + index, FList.begin() + FCount, FList.begin() + FCount + 1);
    FList[size_t(index)] = value;
    ++FCount;
}

// Returns true with place at an equal item, else false with place where the value would keep the
// order. Among duplicates, place is whichever one the search meets, not necessarily the first.
bool TSortableIntegerList::findSorted(int32_t value, int& place) const
{
    // before(a, b): a belongs in front of b in the kept order.
    const bool desc = isDescending();
    auto before = [desc](int32_t a, int32_t b) { return desc ? a > b : a < b; };
    if (FCount == 0) {
        place = 0;
        return false;
    }
    if (value == FList[0]) {
        place = 0;
        return true;
    }
    if (before(value, FList[0])) {
        place = 0;
        return false;
    }
    // The first item is known to stand before value here. For 25 in 10, 20, 30, 40 the probes are
    // index 2, then 1; 20 stands before 25, so place becomes 2. A value behind the last item ends
    // at FCount.
    int low = 0, high = FCount, middle = 0;
    do {
        middle = (low + high) / 2;
        place = middle;
        if (FList[size_t(middle)] == value)
            return true;
        if (before(value, FList[size_t(middle)]))
            high = middle;
        else
            low = middle;
    } while (high - low > 1);
    place = before(FList[size_t(middle)], value) ? middle + 1 : middle;
    return false;
}

// Gives the index of the new item, or -1 when a list without duplicates already holds the value.
// An unsorted list appends without looking for repeats.
int TSortableIntegerList::Add(int32_t value)
{
    if (!isSorted()) {
        if (FCount == FCapacity)
            GrowCapacity();
        FList[size_t(FCount)] = value;
        return FCount++;
    }
    int place = 0;
    if (findSorted(value, place) && isNoDup())
        return -1;
    insertAt(place, value);
    return place;
}

void TSortableIntegerList::Insert(int index, int32_t value)
{
    checkUnsorted();
    // FCount itself is allowed here and appends, unlike in checkIndex.
    if (index < 0 || index > FCount)
        listError(kIndexError, index);
    insertAt(index, value);
}

void TSortableIntegerList::Delete(int index)
{
    checkIndex(index);
    std::move(FList.begin() + index + 1, FList.begin() + FCount, FList.begin() + index);
    --FCount;
}

int TSortableIntegerList::Remove(int32_t value)
{
    const int i = IndexOf(value);
    if (i >= 0)
        Delete(i);
    return i;
}

void TSortableIntegerList::Pack(int32_t value)
{
    // Runs from the end, because Delete shifts later items down and a forward loop would step over
    // the second of two equal neighbours.
    for (int i = FCount - 1; i >= 0; --i) {
        if (FList[size_t(i)] == value)
            Delete(i);
    }
}

void TSortableIntegerList::Exchange(int index1, int index2)
{
    checkUnsorted();
    checkIndex(index1);
    checkIndex(index2);
    std::swap(FList[size_t(index1)], FList[size_t(index2)]);
}

void TSortableIntegerList::Move(int curIndex, int newIndex)
{
    checkUnsorted();
    if (curIndex == newIndex)
        return;
    // Checked before anything is taken out, and Get checks the old index, so a bad one leaves the
    // list as it was.
    if (newIndex < 0 || newIndex >= FCount)
        listError(kIndexError, newIndex);
    const int32_t value = Get(curIndex);
    Delete(curIndex);
    // The index counts after the removal, so it is where the value ends up: moving index 0 to 2 in
    // 1, 2, 3, 4 gives 2, 3, 1, 4.
    insertAt(newIndex, value);
}

int32_t TSortableIntegerList::Get(int index) const
{
    checkIndex(index);
    return FList[size_t(index)];
}

void TSortableIntegerList::Put(int index, int32_t value)
{
    checkIndex(index);
    FList[size_t(index)] = value;
}

int32_t TSortableIntegerList::First() const
{
    return Get(0);
}

// An empty list asks for index -1 here and so raises the index error.
int32_t TSortableIntegerList::Last() const
{
    return Get(FCount - 1);
}

int TSortableIntegerList::IndexOf(int32_t value) const
{
    if (!isSorted()) {
        for (int i = 0; i < FCount; ++i) {
            if (FList[size_t(i)] == value)
                return i;
        }
        return -1;
    }
    int place = 0;
    return findSorted(value, place) ? place : -1;
}

int32_t TSortableIntegerList::LifoPop(int32_t def)
{
    if (FCount == 0)
        return def;
    const int32_t v = FList[size_t(FCount - 1)];
    Delete(FCount - 1);
    return v;
}

// The remaining items shift down on each call, so the cost grows with the list; LifoPop takes the
// last item and moves nothing.
int32_t TSortableIntegerList::FifoPop(int32_t def)
{
    if (FCount == 0)
        return def;
    const int32_t v = FList[0];
    Delete(0);
    return v;
}

void TSortableIntegerList::Sort(const TCompare& compare)
{
    if (FCount == 0 || !compare)
        return;
    // A merge sort stays inside the list even when the compare function is
    // inconsistent (say a - b overflowing for far-apart values).
    std::stable_sort(FList.begin(), FList.begin() + FCount,
                     [&compare](int32_t a, int32_t b) { return compare(a, b) < 0; });
}

// A one-time sort: the list is left in the unsorted mode, so a later Add appends.
void TSortableIntegerList::SortUp()
{
    std::sort(FList.begin(), FList.begin() + FCount);
    FSortType = IntegerSortNone;
}

void TSortableIntegerList::SortDown()
{
    std::sort(FList.begin(), FList.begin() + FCount, std::greater<int32_t>());
    FSortType = IntegerSortNone;
}

// Compares neighbours, so equal values must already be adjacent. After a deletion i stays, since
// the next item has moved into its place: 3, 3, 3, 5 takes two deletions at index 0 before i
// advances.
void TSortableIntegerList::removeDuplicates()
{
    int i = 0;
    while (i < FCount - 1) {
        if (FList[size_t(i)] == FList[size_t(i + 1)])
            Delete(i);
        else
            ++i;
    }
}

// Sorts when the items do not yet run in the wanted direction; between the two modes of one
// direction, duplicates are the sole difference. Going to IntegerSortNone leaves the items where
// they are.
void TSortableIntegerList::SetSortType(TIntegerSortOption value)
{
    if (value == FSortType)
        return;
    const TIntegerSortOption old = FSortType;
    switch (value) {
    case IntegerSortUpWithDup:
        if (old != IntegerSortUpNoDup)
            std::sort(FList.begin(), FList.begin() + FCount);
        break;
    case IntegerSortUpNoDup:
        if (old != IntegerSortUpWithDup)
            std::sort(FList.begin(), FList.begin() + FCount);
        removeDuplicates();
        break;
    case IntegerSortDownWithDup:
        if (old != IntegerSortDownNoDup)
            std::sort(FList.begin(), FList.begin() + FCount, std::greater<int32_t>());
        break;
    case IntegerSortDownNoDup:
        if (old != IntegerSortDownWithDup)
            std::sort(FList.begin(), FList.begin() + FCount, std::greater<int32_t>());
        removeDuplicates();
        break;
    case IntegerSortNone:
        break;
    }
    FSortType = value;
}

int32_t TSortableIntegerList::Minimum() const
{
    // An empty list has no extreme to return. Sorted modes read it from one end, while the
    // unsorted mode has to scan.
    checkNotEmpty();
    if (FSortType == IntegerSortUpWithDup || FSortType == IntegerSortUpNoDup)
        return FList[0];
    if (isDescending())
        return FList[size_t(FCount - 1)];
    return *std::min_element(FList.begin(), FList.begin() + FCount);
}

int32_t TSortableIntegerList::Maximum() const
{
    checkNotEmpty();
    if (FSortType == IntegerSortUpWithDup || FSortType == IntegerSortUpNoDup)
        return FList[size_t(FCount - 1)];
    if (isDescending())
        return FList[0];
    return *std::max_element(FList.begin(), FList.begin() + FCount);
}

// Widened before subtracting, as the span may not fit in 32 bits: 2147483647 minus -2147483648 is
// 4294967295.
int64_t TSortableIntegerList::Range() const
{
    return int64_t(Maximum()) - int64_t(Minimum());
}

long double TSortableIntegerList::Sum() const
{
    long double s = 0;
    for (int i = 0; i < FCount; ++i)
        s += FList[size_t(i)];
    return s;
}

long double TSortableIntegerList::SumSqr() const
{
    long double s = 0;
    // The cast comes before the product: 50000 times 50000 is 2500000000, too large for a 32-bit
    // int.
    for (int i = 0; i < FCount; ++i)
        s += (long double)FList[size_t(i)] * FList[size_t(i)];
    return s;
}

long double TSortableIntegerList::Average() const
{
    checkNotEmpty();
    return Sum() / FCount;
}

// With keepSortType the former mode is restored through SetSortType, which sorts: 5, 2, 5 taken
// into an IntegerSortUpNoDup list becomes 2, 5. Otherwise the mode that comes with the values is
// set without sorting, so they have to be in that order already.
void TSortableIntegerList::assign(const std::vector<int32_t>& values, TIntegerSortOption option, bool keepSortType)
{
    const TIntegerSortOption remembered = FSortType;
    Clear();
    // SetSortType judges from the current mode whether to sort, so the old mode must be gone
    // before it is called.
    FSortType = IntegerSortNone;
    SetCount(int(values.size()));
    std::copy(values.begin(), values.end(), FList.begin());
    if (keepSortType && remembered != option)
        SetSortType(remembered);
    else
        FSortType = option;
}

void TSortableIntegerList::CopyFrom(const TSortableIntegerList& other, bool keepSortType)
{
    if (&other == this)
        return;
    const std::vector<int32_t> values(other.FList.begin(), other.FList.begin() + other.FCount);
    assign(values, other.FSortType, keepSortType);
}

void TSortableIntegerList::CopyTo(TSortableIntegerList& other, bool keepDestSortType) const
{
    other.CopyFrom(*this, keepDestSortType);
}

// Writes the count in bytes 0 to 3, the sort mode in bytes 4 to 7, then four bytes per item, all
// little-endian whatever the host. Three items take 20 bytes.
void TSortableIntegerList::SaveToStream(QIODevice& stream) const
{
    QByteArray bytes(8 + 4 * qsizetype(FCount), Qt::Uninitialized);
    qToLittleEndian<qint32>(FCount, bytes.data());
    qToLittleEndian<qint32>(qint32(FSortType), bytes.data() + 4);
    for (int i = 0; i < FCount; ++i)
        qToLittleEndian<qint32>(FList[size_t(i)], bytes.data() + 8 + 4 * qsizetype(i));
    if (stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream-Schreibfehler"));
}

// Everything is read and checked before assign runs, so a failed read leaves the list unchanged.
void TSortableIntegerList::LoadFromStream(QIODevice& stream, bool keepSortType)
{
    char header[8];
    if (stream.read(header, 8) != 8)
        throw EReadError(QStringLiteral("Stream-Lesefehler: der Kopf der Liste ist unvollständig"));
    const qint32 count = qFromLittleEndian<qint32>(header);
    // The low byte of the little-endian mode comes first, and it is the one tested here.
    const quint8 option = quint8(header[4]);
    if (count < 0 || count > MaxListSize)
        listError(kCountError, count);
    if (option > IntegerSortDownNoDup)
        throw EReadError(QStringLiteral("Stream-Lesefehler: unbekannte Sortierart (%1)").arg(option));
    const QByteArray data = stream.read(4 * qint64(count));
    if (data.size() != 4 * qsizetype(count))
        throw EReadError(QStringLiteral("Stream-Lesefehler: %1 Werte angekündigt, nur %2 vorhanden")
                             .arg(count)
                             .arg(data.size() / 4));
    std::vector<int32_t> values;
    values.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = qFromLittleEndian<qint32>(data.constData() + 4 * qsizetype(i));
    assign(values, TIntegerSortOption(option), keepSortType);
}

void TSortableIntegerList::SaveToFile(const QString& fileName) const
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The bytes are complete in memory before the file is touched, so a failure up to here leaves
    // an existing file alone.
    SaveToStream(stream);
    try {
        filereplace::ReplaceFileContents(fileName, stream.data(), [&fileName](const QString& reason) {
            return QStringLiteral("Datei %1 kann nicht erstellt werden: %2").arg(fileName, reason);
        });
    } catch (const EInOutError& e) {
        throw EFCreateError(e.Message());
    }
}

void TSortableIntegerList::LoadFromFile(const QString& fileName, bool keepSortType)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(fileName));
    LoadFromStream(file, keepSortType);
}

void TSortableIntegerList::ShowList(TStringList* list, const TDescriptor& descriptor, bool clearFirst) const
{
    if (!list)
        return;
    list->BeginUpdate();
    if (clearFirst)
        list->Clear();
    for (int i = 0; i < FCount; ++i) {
        // Without a descriptor a line reads, for example, Items[0] = 7.
        if (descriptor)
            list->Add(descriptor(i, FList[size_t(i)]));
        else
            list->Add(QStringLiteral("Items[%1] = %2").arg(i).arg(FList[size_t(i)]));
    }
    list->EndUpdate();
}

// Gives 3,1,2 for those three items, with no comma at the end, and an empty string for an empty
// list.
QString TSortableIntegerList::CommaString() const
{
    QString text;
    for (int i = 0; i < FCount; ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(FList[size_t(i)]);
    }
    return text;
}
