// The integer list that carries the selected wells and collected IDs.
#include "lib/integerlist.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

namespace {

// Runs TIntegerList through adding, text, comparison, copying and indexing, and compares its
// content as the QList this helper gets from toList(). The constructor flag decides whether Add
// takes a value that is already present; the tests pin which other calls heed it. A bad position
// raises EListError, a bad text item EConvertError.
QList<int32_t> values(const TIntegerList& l)
{
    return l.toList();
}

TEST(IntegerListTest, DuplicatesRefusedOrKept)
{
    TIntegerList unique(false);
    EXPECT_EQ(unique.Add(5), 0);
    EXPECT_EQ(unique.Add(7), 1);
    // A refused duplicate is answered with the index of the value already there, here 0.
    EXPECT_EQ(unique.Add(5), 0);
    EXPECT_EQ(values(unique), QList<int32_t>({5, 7}));
    TIntegerList all(true);
    for (int v : {5, 7, 5})
        all.Add(v);
    EXPECT_EQ(values(all), QList<int32_t>({5, 7, 5}));
    // Insert ignores the duplicates flag.
    EXPECT_EQ(unique.Insert(0, 7), 0);
    EXPECT_EQ(values(unique), QList<int32_t>({7, 5, 7}));
    // Takes a value, not an index, and drops only the first match: 7,5,7 becomes 5,7. An absent
    // value such as 99 changes nothing.
    unique.Remove(7);
    EXPECT_EQ(values(unique), QList<int32_t>({5, 7}));
    unique.Remove(99);
    EXPECT_EQ(unique.Count(), 2);
}

TEST(IntegerListTest, CommaTextAlwaysUsesCommas)
{
    TIntegerList list;
    list.SetDelimiter(u';');
    for (int v : {1, 2, -3})
        list.Add(v);
    EXPECT_EQ(list.CommaText(), "1,2,-3");
    // Comma and blank both separate, a blank after a comma gives no empty item, and quotes are
    // stripped.
    list.SetCommaText("4, 5 6,\"7\"");
    EXPECT_EQ(values(list), QList<int32_t>({4, 5, 6, 7}));
    TIntegerList unique(false);
    // Reading text heeds the duplicates flag, so one 4 is left.
    unique.SetCommaText("4,4");
    EXPECT_EQ(values(unique), QList<int32_t>({4}));
    list.SetCommaText("");
    EXPECT_EQ(list.Count(), 0);
    // A bad item raises; the values before it stay.
    EXPECT_THROW(list.SetCommaText("1,2,x,3"), EConvertError);
    EXPECT_EQ(values(list), QList<int32_t>({1, 2}));
}

TEST(IntegerListTest, EqualIgnoresOrderAndCounts)
{
    auto make = [](std::initializer_list<int> v) {
        TIntegerList l;
        for (int x : v)
            l.Add(x);
        return l;
    };
    EXPECT_TRUE(make({1, 1, 2}).Equal(make({1, 2, 2})));
    EXPECT_TRUE(make({1, 2}).Equal(make({2, 1})));
    // Being contained isn't enough: 1 and 2 are both in the other list, but its 3 has no partner.
    EXPECT_FALSE(make({1, 2}).Equal(make({1, 2, 3})));
    EXPECT_FALSE(make({1, 3}).Equal(make({1, 2})));
    EXPECT_TRUE(make({}).Equal(make({})));
}

TEST(IntegerListTest, CopyAndAddList)
{
    TIntegerList a(false);
    a.Add(1);
    a.Add(2);
    TIntegerList b;
    b.Add(2);
    b.Add(3);
    b.Add(3);
    TIntegerList c = TIntegerList::Clone(a);
    // With false, a value already in c is passed over: 2 is there, the first 3 is added, the
    // second 3 is not.
    c.AddList(b, false);
    EXPECT_EQ(values(c), QList<int32_t>({1, 2, 3}));
    // True although a, from which c was cloned, refuses duplicates.
    EXPECT_TRUE(c.Duplicates());
    c.AddList(b, true);
    EXPECT_EQ(values(c), QList<int32_t>({1, 2, 3, 2, 3, 3}));
    // A null source adds nothing, while CopyFrom with null below empties the list.
    c.AddList(nullptr, true);
    EXPECT_EQ(c.Count(), 6);
    a.CopyFrom(b); // the flag of a is not consulted
    EXPECT_EQ(values(a), QList<int32_t>({2, 3, 3}));
    a.CopyFrom(nullptr);
    EXPECT_EQ(a.Count(), 0);
    c.AddList(c, true); // itself: doubled, no endless loop
    EXPECT_EQ(c.Count(), 12);
}

TEST(IntegerListTest, IndexErrors)
{
    TIntegerList list;
    list.Add(10);
    EXPECT_EQ(list.GetValue(0), 10);
    list.SetValue(0, 11);
    EXPECT_EQ(list[0], 11);
    EXPECT_EQ(list.IndexOf(11), 0);
    EXPECT_EQ(list.IndexOf(10), -1);
    EXPECT_THROW(list.GetValue(-1), EListError);
    EXPECT_THROW(list.GetValue(1), EListError);
    EXPECT_THROW(list.SetValue(1, 0), EListError);
    // An index equal to the count appends. With one value 1 is allowed, as the next line shows,
    // and 2 is too far.
    EXPECT_THROW(list.Insert(2, 0), EListError);
    EXPECT_EQ(list.Insert(1, 12), 1);
    try {
        list.GetValue(5);
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Listenindex überschreitet das Maximum (5)"));
    }
}

} // namespace
