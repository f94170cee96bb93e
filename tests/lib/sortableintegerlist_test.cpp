// The sortable integer list: kept orders, growth, stack and queue, statistics
// and its stream and file form.
#include "lib/sortableintegerlist.h"
#include "lib/stringlist.h"
#include "platform/rtl/sysutils.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Tests TSortableIntegerList, whose sort option decides where Add puts a value, whether a
// duplicate is taken and which calls are allowed. Most tests fill a list with this helper and read
// it back with CommaString. It matters whether the option is set before or after filling: set
// first, Add has to keep the order, set later, the values already there are sorted. The option
// also travels in the stream form, and copying or loading can either take it over or keep the
// target's own.
void fill(TSortableIntegerList& l, std::initializer_list<int> v)
{
    for (int x : v)
        l.Add(x);
}

// Turns the message of an EListError into a return value, so wording and reported index are
// compared in one line. A call that raises nothing gives a marker text that fails the comparison;
// other exceptions pass through.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EListError& e) {
        return e.Message();
    }
    return QStringLiteral("<kein Fehler>");
}

TEST(SortableIntegerListTest, KeptSortOrders)
{
    struct Case {
        TIntegerSortOption option;
        std::initializer_list<int> added;
        const char* expected;
    };
    const Case cases[] = {
        {IntegerSortNone, {5, 3, 5, 9}, "5,3,5,9"},
        {IntegerSortUpWithDup, {5, 3, 5, 9, 1}, "1,3,5,5,9"},
        {IntegerSortUpNoDup, {5, 3, 5, 9}, "3,5,9"},
        {IntegerSortDownWithDup, {5, 3, 5, 9, 1}, "9,5,5,3,1"},
        {IntegerSortDownNoDup, {5, 3, 5, 9, 9, -4}, "9,5,3,-4"},
    };
    for (const auto& c : cases) {
        TSortableIntegerList l;
        // Set while the list is empty, so that Add alone has to produce the order.
        l.SetSortType(c.option);
        fill(l, c.added);
        EXPECT_EQ(l.CommaString(), c.expected) << int(c.option);
    }
    TSortableIntegerList up;
    up.SetSortType(IntegerSortUpNoDup);
    // Add gives the position the value ends up at: 3 goes in front of 5 and gets 0. A refused
    // duplicate gives -1, not the place of the value already there.
    EXPECT_EQ(up.Add(5), 0);
    EXPECT_EQ(up.Add(3), 0);
    EXPECT_EQ(up.Add(5), -1);
    EXPECT_EQ(up.Add(9), 2);
    EXPECT_EQ(up.IndexOf(9), 2);
    EXPECT_EQ(up.IndexOf(4), -1);
}

TEST(SortableIntegerListTest, BisectionFindsEveryValueInLongLists)
{
    for (auto option : {IntegerSortUpWithDup, IntegerSortDownNoDup}) {
        TSortableIntegerList l;
        l.SetSortType(option);
        // 37 and 101 have no common factor, so the first 101 steps hit each value from -50 to 50
        // once, and the other 99 bring duplicates.
        for (int i = 0; i < 200; ++i)
            l.Add((i * 37) % 101 - 50);
        for (int i = 1; i < l.Count(); ++i) {
            // With duplicates kept, neighbours may be equal; without them the values must strictly
            // fall.
            if (option == IntegerSortUpWithDup)
                EXPECT_LE(l[i - 1], l[i]);
            else
                EXPECT_GT(l[i - 1], l[i]);
        }
        // Checks the value at the index found, not the index itself, as with duplicates more than
        // one position is right.
        for (int v = -50; v <= 50; ++v)
            EXPECT_EQ(l[l.IndexOf(v)], v);
        // One past each end of the range, where the bisection runs out of the list on either side.
        EXPECT_EQ(l.IndexOf(51), -1);
        EXPECT_EQ(l.IndexOf(-51), -1);
    }
}

TEST(SortableIntegerListTest, ChangingTheSortOption)
{
    TSortableIntegerList l;
    fill(l, {4, 1, 4, 2});
    // Setting the option sorts at once and drops the second 4.
    l.SetSortType(IntegerSortDownNoDup);
    EXPECT_EQ(l.CommaString(), "4,2,1");
    // Going back to no option leaves the order as it is, and the dropped 4 doesn't return.
    l.SetSortType(IntegerSortNone);
    EXPECT_EQ(l.CommaString(), "4,2,1");
    l.Add(3);
    // The 3 was appended behind 4,2,1 and only now moves to its place.
    l.SetSortType(IntegerSortUpWithDup);
    EXPECT_EQ(l.CommaString(), "1,2,3,4");
    l.SortDown(); // by hand: no longer kept sorted
    EXPECT_EQ(l.SortType(), IntegerSortNone);
    l.Add(0);
    EXPECT_EQ(l.CommaString(), "4,3,2,1,0");
    l.SetSortType(IntegerSortUpNoDup);
    // Puts even values before odd ones, an order the option doesn't describe, and still the option
    // stays.
    l.Sort([](int32_t a, int32_t b) { return (a % 2) - (b % 2); }); // keeps the option
    EXPECT_EQ(l.SortType(), IntegerSortUpNoDup);

    // A careless compare function (a - b overflows for far-apart values, or
    // an answer that never changes) must not make the sort leave the list.
    const std::function<int(int32_t, int32_t)> compares[] = {
        [](int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); },
        [](int32_t, int32_t) { return -1; },
    };
    for (const auto& compare : compares) {
        TSortableIntegerList big;
        // A check on the content: a value lost or picked up from outside the list would shift the
        // sum. 500 values of this size don't fit a 32-bit total.
        long double sum = 0;
        for (int i = 0; i < 500; ++i) {
            // Every third value lies near the upper end of the 32-bit range and the rest near the
            // lower end, so the difference of two such values wraps and has the wrong sign.
            const int32_t v = (i % 3 == 0) ? std::numeric_limits<int32_t>::max() - i
                                           : std::numeric_limits<int32_t>::min() + i * 7919;
            big.Add(v);
            sum += v;
        }
        big.Sort(compare);
        EXPECT_EQ(big.Count(), 500);
        EXPECT_EQ(double(big.Sum()), double(sum)); // the same values, reordered
    }
}

TEST(SortableIntegerListTest, CapacityGrowth)
{
    TSortableIntegerList l;
    QList<int> seen{l.Capacity()};
    for (int i = 0; i < 77; ++i) {
        l.Add(i);
        if (l.Capacity() != seen.last())
            seen << l.Capacity();
    }
    // The step depends on the capacity reached: 4 up to 12, then 16 up to 76, then a quarter of
    // the capacity, 76 + 19 = 95.
    EXPECT_EQ(seen, QList<int>({0, 4, 8, 12, 28, 44, 60, 76, 95}));
    l.SetCount(100);
    // SetCount raises the capacity to just what is needed, where a growth step from 95 would have
    // gone further.
    EXPECT_EQ(l.Capacity(), 100);
    EXPECT_EQ(l[99], 0);
    l.SetCount(2);
    l.SetCount(3);
    EXPECT_EQ(l[2], 0); // new slots are 0, not the old values
    // The list holds three values, so a capacity of 2 is refused rather than cutting one off.
    EXPECT_EQ(errorOf([&] { l.SetCapacity(2); }), QString::fromUtf8("Kapazität der Liste ist erschöpft (2)"));
    EXPECT_EQ(errorOf([&] { l.SetCount(-1); }), QString::fromUtf8("Zu viele Einträge in der Liste (-1)"));
    EXPECT_EQ(errorOf([&] { l.SetCount(536870912); }),
              QString::fromUtf8("Zu viele Einträge in der Liste (536870912)"));
    l.Clear();
    // Clear also gives up the storage, not only the values.
    EXPECT_EQ(l.Capacity(), 0);
}

TEST(SortableIntegerListTest, PositionOperationsAndErrors)
{
    TSortableIntegerList l;
    fill(l, {1, 2, 3, 4});
    // The value is taken out and the rest close up before it goes in again, so 1 ends at index 3.
    l.Move(0, 3);
    EXPECT_EQ(l.CommaString(), "2,3,4,1");
    l.Exchange(0, 3);
    EXPECT_EQ(l.CommaString(), "1,3,4,2");
    // An index equal to the count is allowed and appends.
    l.Insert(4, 9);
    l.Insert(0, 9);
    EXPECT_EQ(l.CommaString(), "9,1,3,4,2,9");
    // Removes every occurrence of the given value, here the 9 at each end.
    l.Pack(9);
    EXPECT_EQ(l.CommaString(), "1,3,4,2");
    // Takes a value and gives the index it had, or -1 if it is absent.
    EXPECT_EQ(l.Remove(4), 2);
    EXPECT_EQ(l.Remove(4), -1);
    EXPECT_EQ(l.First(), 1);
    EXPECT_EQ(l.Last(), 2);
    EXPECT_EQ(errorOf([&] { l.Get(3); }), QString::fromUtf8("Listenindex außerhalb des gültigen Bereichs (3)"));
    EXPECT_EQ(errorOf([&] { l.Insert(4, 0); }), QString::fromUtf8("Listenindex außerhalb des gültigen Bereichs (4)"));
    EXPECT_EQ(errorOf([&] { l.Move(0, 3); }), QString::fromUtf8("Listenindex außerhalb des gültigen Bereichs (3)"));
    EXPECT_EQ(errorOf([&] { l.Delete(-1); }), QString::fromUtf8("Listenindex außerhalb des gültigen Bereichs (-1)"));
    // First on an empty list fails like a read at index 0, and the message says so.
    EXPECT_EQ(errorOf([] { TSortableIntegerList().First(); }),
              QString::fromUtf8("Listenindex außerhalb des gültigen Bereichs (0)"));
    l.SetSortType(IntegerSortUpWithDup);
    // These calls choose a position themselves, which a kept order can't allow. They raise and
    // leave the list as it was.
    for (auto f : std::initializer_list<std::function<void()>>{
             [&] { l.Insert(0, 5); }, [&] { l.Exchange(0, 1); }, [&] { l.Move(0, 1); }})
        EXPECT_EQ(errorOf(f), "Invalid method call (sorted list)!");
    EXPECT_EQ(l.CommaString(), "1,2,3");
    l.Put(0, 7); // allowed, not re-sorted
    EXPECT_EQ(l.CommaString(), "7,2,3");
}

TEST(SortableIntegerListTest, StackQueueAndStatistics)
{
    TSortableIntegerList l;
    // The argument is what an empty list answers; without one the answer is 0.
    EXPECT_EQ(l.LifoPop(-1), -1);
    EXPECT_EQ(l.FifoPop(), 0);
    fill(l, {1, 2, 3});
    // LifoPop takes from the end and FifoPop from the start, so 2 is left.
    EXPECT_EQ(l.LifoPop(), 3);
    EXPECT_EQ(l.FifoPop(), 1);
    EXPECT_EQ(l.CommaString(), "2");
    TSortableIntegerList s;
    fill(s, {7, -2, 5});
    EXPECT_EQ(s.Minimum(), -2);
    EXPECT_EQ(s.Maximum(), 7);
    EXPECT_EQ(s.Range(), 9);
    EXPECT_DOUBLE_EQ(double(s.Sum()), 10);
    // 49 + 4 + 25 = 78.
    EXPECT_DOUBLE_EQ(double(s.SumSqr()), 78);
    EXPECT_DOUBLE_EQ(double(s.Average()), 10.0 / 3.0);
    // In falling order the smallest value stands last and the largest first, so the answers must
    // not assume a rising list.
    s.SetSortType(IntegerSortDownWithDup);
    EXPECT_EQ(s.Minimum(), -2);
    EXPECT_EQ(s.Maximum(), 7);
    TSortableIntegerList wide;
    fill(wide, {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()});
    // 2147483647 + 2147483648 = 4294967295 doesn't fit 32 bits, so the range has to be worked out
    // in 64.
    EXPECT_EQ(wide.Range(), int64_t(4294967295LL));
    EXPECT_DOUBLE_EQ(double(wide.Sum()), -1);
    TSortableIntegerList empty;
    EXPECT_EQ(errorOf([&] { empty.Minimum(); }), "Invalid method call (empty list)!");
    EXPECT_EQ(errorOf([&] { empty.Average(); }), "Invalid method call (empty list)!");
    EXPECT_EQ(errorOf([&] { empty.Range(); }), "Invalid method call (empty list)!");
    // A sum over nothing is 0, whereas minimum, average and range have no answer and raise.
    EXPECT_DOUBLE_EQ(double(empty.Sum()), 0);
}

TEST(SortableIntegerListTest, CopyKeepsOrTakesTheSortOption)
{
    TSortableIntegerList src;
    fill(src, {3, 1, 2});
    TSortableIntegerList dst;
    dst.SetSortType(IntegerSortUpNoDup);
    // With true the target keeps its own option and sorts the values by it; with false below it
    // takes the source's option and order.
    dst.CopyFrom(src, true);
    EXPECT_EQ(dst.CommaString(), "1,2,3");
    EXPECT_EQ(dst.SortType(), IntegerSortUpNoDup);
    dst.CopyFrom(src, false);
    EXPECT_EQ(dst.CommaString(), "3,1,2");
    EXPECT_EQ(dst.SortType(), IntegerSortNone);
    TSortableIntegerList down;
    down.SetSortType(IntegerSortDownWithDup);
    // The same rule in the other direction: the target's falling order is kept.
    src.CopyTo(down, true);
    EXPECT_EQ(down.CommaString(), "3,2,1");
}

TEST(SortableIntegerListTest, StreamAndFileForm)
{
    TSortableIntegerList l;
    l.SetSortType(IntegerSortDownWithDup);
    fill(l, {1, -2, 3});
    QByteArray bytes;
    {
        QBuffer dev(&bytes);
        dev.open(QIODevice::WriteOnly);
        l.SaveToStream(dev);
    }
    ASSERT_EQ(bytes.size(), 20);
    // Count, sort option and values, 4 bytes each with the low byte first: 8 + 3 * 4 = 20. The
    // first 3 is the count, the second the option, the third the largest value, as the list is
    // saved in its falling order.
    EXPECT_EQ(bytes, QByteArray::fromHex("03000000" "03000000" "03000000" "01000000" "feffffff"));
    TSortableIntegerList back;
    {
        QBuffer dev(&bytes);
        dev.open(QIODevice::ReadOnly);
        // With false the option comes from the stream, so the new list is sorted downwards from
        // now on.
        back.LoadFromStream(dev, false);
    }
    EXPECT_EQ(back.CommaString(), "3,1,-2");
    EXPECT_EQ(back.SortType(), IntegerSortDownWithDup);

    QTemporaryDir dir;
    const QString path = dir.filePath("liste.bin");
    l.SaveToFile(path);
    TSortableIntegerList fromFile;
    fromFile.SetSortType(IntegerSortUpWithDup);
    // With true the list's own option wins and the falling values from the file are turned round.
    fromFile.LoadFromFile(path, true);
    EXPECT_EQ(fromFile.CommaString(), "-2,1,3");
    EXPECT_EQ(fromFile.SortType(), IntegerSortUpWithDup);
    EXPECT_THROW(fromFile.LoadFromFile(dir.filePath("fehlt.bin"), false), EFOpenError);
    // The folder "nix" doesn't exist, and saving doesn't create it.
    EXPECT_THROW(l.SaveToFile(dir.filePath("nix/da.bin")), EFCreateError);
}

TEST(SortableIntegerListTest, ShortStreamsAreRefusedAndChangeNothing)
{
    const QByteArray cases[] = {
        QByteArray::fromHex("030000"),                            // header cut
        QByteArray::fromHex("03000000" "00000000" "01000000"),    // two values missing
        QByteArray::fromHex("ffffffff" "00000000"),               // negative count
        QByteArray::fromHex("01000000" "07000000" "01000000"),    // unknown sort option
    };
    for (const QByteArray& bytes : cases) {
        TSortableIntegerList l;
        // Old values that must survive, so the stream has to be checked before the list is
        // changed.
        fill(l, {8, 9});
        QByteArray copy = bytes;
        QBuffer dev(&copy);
        dev.open(QIODevice::ReadOnly);
        // The type of exception is left open, as the cases fail for different reasons.
        EXPECT_ANY_THROW(l.LoadFromStream(dev, false)) << bytes.toHex().toStdString();
        EXPECT_EQ(l.CommaString(), "8,9") << bytes.toHex().toStdString();
    }
}

TEST(SortableIntegerListTest, TextForms)
{
    TSortableIntegerList l;
    fill(l, {10, -20});
    EXPECT_EQ(l.CommaString(), "10,-20");
    TStringList lines;
    lines.Add("alt");
    // Without a formatter each line reads "Items[index] = value". The false appends to the lines
    // already there, the true below replaces them.
    l.ShowList(&lines, nullptr, false);
    EXPECT_EQ(lines.toQStringList(), QStringList({"alt", "Items[0] = 10", "Items[1] = -20"}));
    l.ShowList(&lines, [](int i, int32_t v) { return QStringLiteral("%1:%2").arg(i).arg(v); }, true);
    EXPECT_EQ(lines.toQStringList(), QStringList({"0:10", "1:-20"}));
    // Without a target there is nothing to write to, and the call must simply return.
    l.ShowList(nullptr, nullptr, true);
    EXPECT_EQ(TSortableIntegerList::ErrMsg("Wert %d", 42), "Wert 42");
}

} // namespace
