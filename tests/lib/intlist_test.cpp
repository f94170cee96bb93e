// The integer list with the 16-bit-count stream form.
#include "lib/intlist.h"
#include "platform/rtl/sysutils.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks TIntList on its index handling, its counters and its stream form, a 16-bit count followed
// by 32-bit values, low byte first. This helper fills the lists through Add, and AsString or
// toList() reads them back. Some methods pass over a bad index and others raise EListError, so the
// tests pin the behaviour method by method.
TIntList make(std::initializer_list<int> v)
{
    TIntList l;
    for (int x : v)
        l.Add(x);
    return l;
}

TEST(IntListTest, LenientIndexHandling)
{
    TIntList l = make({5, 6});
    // An index outside the list appends and the real position comes back: 10 lands at 2, then -1
    // at 3.
    EXPECT_EQ(l.Insert(10, 7), 2);
    EXPECT_EQ(l.Insert(-1, 8), 3);
    EXPECT_EQ(l.Insert(0, 4), 0);
    EXPECT_EQ(l.AsString(u';'), "4;5;6;7;8");
    l.Delete(99);
    l.Increment(99);
    // Remove takes an index and tells whether it existed. With five values, 5 is just past the
    // end.
    EXPECT_FALSE(l.Remove(5));
    EXPECT_TRUE(l.Remove(0));
    // Discard takes a value and gives the index it had, or -1. With 4 gone, the list is 5,6,7,8
    // and 7 sits at 2.
    EXPECT_EQ(l.Discard(7), 2);
    EXPECT_EQ(l.Discard(7), -1);
    EXPECT_EQ(l.AsString(u','), "5,6,8");
    EXPECT_EQ(l.Find(8), 2);
    EXPECT_THROW(l.Exchange(0, 3), EListError);
    l.Exchange(0, 2);
    EXPECT_EQ(l.AsString(u','), "8,6,5");
    EXPECT_EQ(TIntList().AsString(u';'), "");
}

TEST(IntListTest, CountersAndErrors)
{
    TIntList l = make({1, 5});
    // The answer tells whether the counter arrived at 0: 1 goes to 0, while 5 only goes to 4.
    EXPECT_TRUE(l.Decrement(0));
    EXPECT_FALSE(l.Decrement(1));
    l.Increment(1);
    EXPECT_EQ(l.Integers(1), 5);
    try {
        l.Decrement(2);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "Invalid List Index");
    }
    try {
        l.Integers(-1);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "Invalid list index.");
    }
    EXPECT_THROW(l.SetIntegers(2, 0), EListError);
    // The counters wrap at the ends of the 32-bit range.
    TIntList edge = make({std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()});
    edge.Increment(0);
    EXPECT_FALSE(edge.Decrement(1));
    EXPECT_EQ(edge.AsString(u','), "-2147483648,2147483647");
    TIntList p = make({0, 7, 0, 8});
    // Drops the zeros and keeps the order of the rest.
    p.Pack();
    EXPECT_EQ(p.AsString(u','), "7,8");
    TIntList s = make({3, 1, 2});
    s.Sort();
    EXPECT_EQ(s.AsString(u','), "1,2,3");
    s.ClearEx(100);
    EXPECT_EQ(s.IntCount(), 0);
}

TEST(IntListTest, StreamFormRoundTrip)
{
    const TIntList l = make({3, -1, 70000});
    const QByteArray bytes = l.ToBytes();
    // 2 bytes of count and three values of 4 bytes: 2 + 12 = 14.
    ASSERT_EQ(bytes.size(), 14);
    // 70000 is 0x11170, so its bytes are 70 11 01 00.
    EXPECT_EQ(bytes, QByteArray::fromHex("0300" "03000000" "ffffffff" "70110100"));
    // Starts with a value of its own to show that reading replaces the content.
    TIntList back = make({9});
    back.FromBytes(bytes);
    EXPECT_EQ(back.toList(), l.toList());
    EXPECT_EQ(TIntList().ToBytes(), QByteArray::fromHex("0000"));
    // At the device's position, so it can sit inside a larger stream.
    QByteArray buf("XY");
    QBuffer dev(&buf);
    dev.open(QIODevice::ReadWrite);
    dev.seek(2);
    l.WriteToStream(dev);
    dev.seek(2);
    back.ReadFromStream(dev);
    EXPECT_EQ(back.toList(), l.toList());
    // The two bytes in front stay, and 14 follow them.
    EXPECT_EQ(buf.size(), 16);
}

TEST(IntListTest, BrokenStreams)
{
    TIntList l = make({1});
    EXPECT_THROW(l.FromBytes(QByteArray::fromHex("02")), EReadError);
    EXPECT_THROW(l.FromBytes(QByteArray::fromHex("0200" "01000000")), EReadError);
    // As a signed 16-bit number ffff is -1. It ends in EListError, not in the EReadError of data
    // that runs short.
    EXPECT_THROW(l.FromBytes(QByteArray::fromHex("ffff")), EListError);
    // A failed read doesn't bring back the old content: the 1 from the start is gone.
    EXPECT_EQ(l.IntCount(), 0);
}

TEST(IntListTest, LongListsAreRefusedNotTruncated)
{
    TIntList big;
    for (int i = 0; i < TIntList::MaxStreamCount; ++i)
        big.Add(i);
    EXPECT_EQ(big.ToBytes().size(), 2 + 4 * TIntList::MaxStreamCount);
    big.Add(-5);
    QByteArray buf;
    QBuffer dev(&buf);
    dev.open(QIODevice::WriteOnly);
    EXPECT_THROW(big.WriteToStream(dev), EWriteError);
    // Nothing reached the device, not even the count, so a refused list leaves no half-written
    // record behind.
    EXPECT_TRUE(buf.isEmpty());
    // Replicate copies every value, however many.
    TIntList copy = make({42});
    copy.Replicate(big);
    EXPECT_EQ(copy.IntCount(), TIntList::MaxStreamCount + 1);
    EXPECT_EQ(copy.Integers(TIntList::MaxStreamCount), -5);
    // Copying a list onto itself must not empty it before its values are read.
    copy.Replicate(copy);
    EXPECT_EQ(copy.IntCount(), TIntList::MaxStreamCount + 1);
}

} // namespace
