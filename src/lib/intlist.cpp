/*
 * Stores integers in a QList and converts them to text and to and from a small binary form.
 * Methods differ in how they treat an index out of range: some ignore it or append, others raise
 * EListError, so look at the method before relying on either. ToBytes and FromBytes run the stream
 * methods over an in-memory buffer and so share their limits and exceptions.
 */
#include "lib/intlist.h"

#include "platform/rtl/sysutils.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace {

[[noreturn]] void listIndexError(int index)
{
    throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

void readExactly(QIODevice& stream, char* data, qint64 size)
{
    // A stored count of 0 has no value bytes, so that read ends here without touching the stream.
    if (size <= 0)
        return;
    // A short read counts as a failure just as an error does.
    if (stream.read(data, size) != size)
        throw EReadError(QStringLiteral("Stream-Lesefehler"));
}

} // namespace

int TIntList::Add(int32_t value)
{
    FList.append(value);
    return int(FList.size()) - 1;
}

int TIntList::Insert(int index, int32_t value)
{
    // An index equal to the count goes to Add as well, which returns the position actually used.
    if (index < 0 || index >= FList.size())
        return Add(value);
    FList.insert(index, value);
    return index;
}

int TIntList::Find(int32_t value) const
{
    return int(FList.indexOf(value));
}

void TIntList::Delete(int index)
{
    if (index >= 0 && index < FList.size())
        FList.removeAt(index);
}

bool TIntList::Remove(int index)
{
    if (index < 0 || index >= FList.size())
        return false;
    FList.removeAt(index);
    return true;
}

int TIntList::Discard(int32_t value)
{
    // Only the first occurrence goes; later equal values stay.
    const int i = Find(value);
    if (i >= 0)
        Delete(i);
    return i;
}

void TIntList::Exchange(int index1, int index2)
{
    // Both indexes are checked before the swap, so a failure leaves the order unchanged.
    if (index1 < 0 || index1 >= FList.size())
        listIndexError(index1);
    if (index2 < 0 || index2 >= FList.size())
        listIndexError(index2);
    FList.swapItemsAt(index1, index2);
}

void TIntList::Increment(int index)
{
    // Wraps around at the ends of the 32-bit range instead of overflowing.
    if (index >= 0 && index < FList.size())
        FList[index] = int32_t(uint32_t(FList[index]) + 1u);
}

bool TIntList::Decrement(int index)
{
    if (index < 0 || index >= FList.size())
        throw EListError(QStringLiteral("Invalid List Index"));
    // Unsigned arithmetic wraps the lowest value to 2147483647. The result is true for 1 going to
    // 0, but not for 0 going to -1.
    FList[index] = int32_t(uint32_t(FList[index]) - 1u);
    return FList[index] == 0;
}

int32_t TIntList::Integers(int index) const
{
    if (index < 0 || index >= FList.size())
        throw EListError(QStringLiteral("Invalid list index."));
    return FList[index];
}

void TIntList::SetIntegers(int index, int32_t value)
{
    if (index < 0 || index >= FList.size())
        throw EListError(QStringLiteral("Invalid list index."));
    FList[index] = value;
}

void TIntList::ClearEx(int capacity)
{
    FList.clear();
    if (capacity > 0)
        FList.reserve(capacity);
}

void TIntList::Pack()
{
    FList.removeAll(0);
}

void TIntList::Sort()
{
    std::sort(FList.begin(), FList.end());
}

QString TIntList::AsString(QChar separator) const
{
    QString text;
    for (int i = 0; i < FList.size(); ++i) {
        if (i > 0)
            text += separator;
        text += QString::number(FList[i]);
    }
    return text;
}

void TIntList::WriteToStream(QIODevice& stream) const
{
    if (FList.size() > MaxStreamCount)
        throw EWriteError(QStringLiteral("Die Liste hat %1 Werte; ihre Stream-Form fasst höchstens %2")
                              .arg(FList.size())
                              .arg(MaxStreamCount));
    // Three values take 2 + 4 * 3 = 14 bytes, and the last of them starts at offset 2 + 4 * 2 =
    // 10.
    QByteArray bytes(2 + 4 * FList.size(), Qt::Uninitialized);
    // The size check above keeps this narrowing to 16 bits lossless.
    qToLittleEndian<qint16>(qint16(FList.size()), bytes.data());
    for (int i = 0; i < FList.size(); ++i)
        qToLittleEndian<qint32>(FList[i], bytes.data() + 2 + 4 * i);
    if (stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream-Schreibfehler"));
}

void TIntList::ReadFromStream(QIODevice& stream)
{
    // Cleared first, so that a failure below leaves an empty list and not the old values.
    FList.clear();
    char countBytes[2];
    readExactly(stream, countBytes, 2);
    const qint16 count = qFromLittleEndian<qint16>(countBytes);
    if (count < 0)
        throw EListError(QStringLiteral("Listenkapazität überschreitet das Maximum (%1)").arg(count));
    QByteArray values(4 * qsizetype(count), Qt::Uninitialized);
    // The value bytes are read in full before the first append, so a truncated stream leaves no
    // partial list.
    readExactly(stream, values.data(), values.size());
    FList.reserve(count);
    for (int i = 0; i < count; ++i)
        FList.append(qFromLittleEndian<qint32>(values.constData() + 4 * i));
}

QByteArray TIntList::ToBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteToStream(buffer);
    return bytes;
}

void TIntList::FromBytes(const QByteArray& bytes)
{
    // QBuffer takes a pointer to a non-const array, hence the copy. Bytes after the last counted
    // value are ignored.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ReadFromStream(buffer);
}

void TIntList::Replicate(const TIntList& other)
{
    // A direct copy: the stream form would stop at 32767 values.
    if (&other != this)
        FList = other.FList;
}
