/*
 * Each answer about a text comes from one list of per-character counts, supplied by the function
 * chosen at construction: one per code point, or whatever the connection reports.
 */
#include "db/storedtext.h"

#include "platform/ado/adoconnection.h"

#include <utility>

namespace {

QList<int> oneEach(const QString& text)
{
    QList<int> lengths;
    // Sized by code points: a character taking two QChars still gets one entry.
    lengths.fill(1, text.toUcs4().size());
    return lengths;
}

} // namespace

TStoredText::TStoredText()
    : FLengths(oneEach)
{
}

TStoredText::TStoredText(TADOConnection* connection)
    : FLengths(oneEach)
{
    // The lambda keeps the bare pointer, so the connection must outlive this object.
    if (connection)
        FLengths = [connection](const QString& text) { return connection->StoredCharLengths(text); };
}

TStoredText::TStoredText(TLengths lengths)
    : FLengths(std::move(lengths))
{
}

QList<int> TStoredText::Lengths(const QString& text) const
{
    return FLengths(text);
}

bool TStoredText::Holds(const QString& text) const
{
    for (int length : Lengths(text))
        if (length <= 0)
            return false;
    return true;
}

int TStoredText::Length(const QString& text) const
{
    int sum = 0;
    for (int length : Lengths(text))
        sum += qMax(length, 1);
    return sum;
}

QString TStoredText::Left(const QString& text, int width) const
{
    if (width <= 0)
        return text;
    return TADOConnection::LeftWithin(text, Lengths(text), width);
}
