#pragma once
// Turns a project password stored enciphered in the project catalog
// (column CryptedPassword) back into the password.
//
// The stored text is Base64 of: 16 bytes seed, the password as UTF-16LE
// enciphered (two bytes per character), 16 bytes check value. The key is
// derived from the pass phrase and the seed; a wrong pass phrase or a damaged
// text yields "???".

#include "lib/sysutils.h"

#include <QString>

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
