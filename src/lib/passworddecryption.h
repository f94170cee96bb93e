#pragma once
// Turns a project password stored enciphered in the project catalog
// (column CryptedPassword) back into the password.
//
// The stored text is Base64 of: 16 bytes seed, the password as UTF-16LE
// enciphered (two bytes per character), 16 bytes check value. The key is
// derived from the pass phrase and the seed; a wrong pass phrase or a damaged
// text yields "???".

#include "platform/rtl/sysutils.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The stored text holds characters that cannot belong to a Base64 text.
class EPasswordDecodeError : public Exception {
public:
    using Exception::Exception;
};

// Decrypts with the built-in pass phrase. Empty input gives an empty result
// without any decryption. Throws EPasswordDecodeError for a text that is not
// Base64.
QString DecryptPassword(const QString& stored);

// Decrypts with the given pass phrase, or with the built-in one when none is
// given. Returns "???" when the check value does not match or the decoded text
// is too short or has an odd cipher-text length. Throws EPasswordDecodeError
// for a text that is not Base64.
QString DecryptText(const QString& stored, const QString& passPhrase = QString());

// The building blocks, open for tests and for writing test data.
namespace PasswordCrypt {

// The original (first) Whirlpool design, 64-byte digest; the key derivation of
// the stored passwords rests on it, not on the later revisions.
QByteArray Whirlpool0(const QByteArray& data);

// Key derivation: maskSize bytes, one byte per hash run, each the XOR of all
// digest bytes of hash(BE32(i) | out[0..i-1] | BE32(index) | BE32(len seed) |
// seed | BE32(len data) | data).
using HashFunction = std::function<QByteArray(const QByteArray&)>;
QByteArray KdfX(const HashFunction& hash, const QByteArray& data, const QByteArray& seed, int maskSize,
                quint32 index = 1);

// Base64 as the stored texts use it: line breaks, tabs and blanks are skipped,
// the first "=" ends the text, padding is optional. Throws
// EPasswordDecodeError for any other character and for a text that cannot be
// Base64 (a lone symbol in the last group, symbols after the padding).
QByteArray DecodeBase64(const QString& text);

// The built-in pass phrase.
QString BuiltInPassPhrase();

// The key for a pass phrase and a seed (32 bytes, AES-256).
QByteArray DeriveKey(const QString& passPhrase, const QByteArray& seed);

} // namespace PasswordCrypt
