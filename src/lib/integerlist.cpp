/*
 * Keeps integers in a QList and checks indexes before touching it, raising EListError for a bad
 * one. Of the methods that store values, Add alone consults FDuplicates; SetCommaText obeys it by
 * going through Add, Insert and SetValue store what they are given, and AddList goes by its own
 * parameter. Searches are linear and find the first match.
 */
#include "lib/integerlist.h"

#include "lib/stringlist.h"
#include "platform/rtl/sysutils.h"

TIntegerList::TIntegerList(bool ADuplicates) : FDuplicates(ADuplicates) {}

TIntegerList TIntegerList::Clone(const TIntegerList& Source)
{
    TIntegerList list(true);
    list.CopyFrom(&Source);
    return list;
}

void TIntegerList::checkIndex(int Index) const
{
    if (Index < 0 || Index >= FItems.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
}

void TIntegerList::CopyFrom(const TIntegerList* Source)
{
    // Without this, copying a list onto itself would clear it first and lose the values.
    if (Source == this)
        return;
    FItems.clear();
    // A null Source leaves the list empty.
    if (Source)
        FItems = Source->FItems;
}

int TIntegerList::Add(int32_t AValue)
{
    if (!FDuplicates) {
        const int found = IndexOf(AValue);
        if (found >= 0)
            return found;
    }
    FItems.append(AValue);
    return int(FItems.size()) - 1;
}

int TIntegerList::Insert(int Index, int32_t AValue)
{
    // Index may equal the count, which appends; checkIndex would refuse that.
    if (Index < 0 || Index > FItems.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
    FItems.insert(Index, AValue);
    return Index;
}

void TIntegerList::Remove(int32_t AValue)
{
    const int i = IndexOf(AValue);
    if (i >= 0)
        FItems.removeAt(i);
}

void TIntegerList::Delete(int Index)
{
    checkIndex(Index);
    FItems.removeAt(Index);
}

void TIntegerList::AddList(const TIntegerList* Other, bool fDuplicates)
{
    if (!Other || Other->FItems.isEmpty())
        return;
    // Added to itself with fDuplicates true, 1,2 becomes 1,2,1,2: the loop walks the old values
    // while FItems grows.
    const QList<int32_t> values = Other->FItems; // Other may be this list
    for (int32_t v : values) {
        if (fDuplicates || IndexOf(v) < 0)
            FItems.append(v);
    }
}

int TIntegerList::IndexOf(int32_t AValue) const
{
    return int(FItems.indexOf(AValue));
}

bool TIntegerList::Equal(const TIntegerList& other) const
{
    // Sizes are compared first, then membership; order does not matter, so 1,2 equals 2,1.
    if (FItems.size() != other.FItems.size())
        return false;
    for (int32_t v : FItems) {
        if (!other.FItems.contains(v))
            return false;
    }
    return true;
}

int32_t TIntegerList::GetValue(int Index) const
{
    checkIndex(Index);
    return FItems[Index];
}

void TIntegerList::SetValue(int Index, int32_t Value)
{
    checkIndex(Index);
    FItems[Index] = Value;
}

void TIntegerList::SetCapacity(int value)
{
    if (value < FItems.size())
        throw EListError(QStringLiteral("Listenkapazität überschreitet das Maximum (%1)").arg(value));
    FItems.reserve(value);
}

QString TIntegerList::CommaText() const
{
    QStringList parts;
    parts.reserve(FItems.size());
    for (int32_t v : FItems)
        parts << QString::number(v);
    return parts.join(u',');
}

void TIntegerList::SetCommaText(const QString& text)
{
    TStringList items;
    items.SetCommaText(text);
    FItems.clear();
    // When duplicates are refused, "3,3,5" gives 3,5.
    for (int i = 0; i < items.Count(); ++i)
        Add(StrToInt(items[i]));
}
