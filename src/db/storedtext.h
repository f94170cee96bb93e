#pragma once
// How the project database stores the characters of a text: whether its
// encoding holds each of them, and how many characters a varchar(n) column
// counts for them. The key conditions fold and look up keys by it
// (SqlKeyCondition), and a text is cut to its column's width by it before it
// is written.
//
// A PostgreSQL connection learns it from the server
// (TADOConnection::StoredCharLengths): a database in UTF8 holds every
// character and counts each as one; one in a single-byte encoding (LATIN1,
// WIN1252, ...) holds the characters of its encoding, each one; a database in
// SQL_ASCII keeps the bytes as the program sends them (UTF-8) and counts
// every byte. SQLite and the other databases hold every character as one.

#include <QList>
#include <QString>
#include <functional>

class TADOConnection;

class TStoredText {
public:
    // For each character (code point) of a text: how many characters the
    // database counts for it once stored; 0 when its encoding cannot hold it.
    using TLengths = std::function<QList<int>(const QString& text)>;

    // Every character held and counted as one.
    TStoredText();
    // As the connection's database stores text (no connection: as above).
    explicit TStoredText(TADOConnection* connection);
    explicit TStoredText(TLengths lengths);

    QList<int> Lengths(const QString& text) const;
    // Whether the database can store every character of the text.
    bool Holds(const QString& text) const;
    // The text's length as the database counts it (a character it cannot
    // hold counts one: such a text is refused whatever its length).
    int Length(const QString& text) const;
    // The longest beginning of the text whose length so is at most width,
    // never ending inside a character; 0 or less: the whole text.
    QString Left(const QString& text, int width) const;

private:
    TLengths FLengths;
};
