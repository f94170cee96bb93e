#include "lib/passworddecryption.h"

#include <crypto++/aes.h>
#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/misc.h>
#include <crypto++/secblock.h>

#include <array>
#include <cstring>

namespace {

const char* const kBuiltInPassPhrase = "Qp3Rz8Lm2Xv7Nt4Hk9Wd6Fj1Bs5";
const QString kWrongPassword = QStringLiteral("???");

constexpr int kSeedSize = 16;
constexpr int kKeySize = 32;   // AES-256
constexpr int kBlockSize = 16; // also the size of the check value
// Goes into every hash message of KdfX, so another number would derive a different key from the
// same phrase and seed.
constexpr quint32 kKdfIndex = 1;

// ---------------------------------------------------------------------------
// Whirlpool, first design: its own S-box and the diffusion row
// (1, 1, 3, 1, 5, 8, 9, 5), ten rounds, Miyaguchi-Preneel.

constexpr std::array<quint8, 256> kSBox = {
    0x68, 0xd0, 0xeb, 0x2b, 0x48, 0x9d, 0x6a, 0xe4, 0xe3, 0xa3, 0x56, 0x81, 0x7d, 0xf1, 0x85, 0x9e,
    0x2c, 0x8e, 0x78, 0xca, 0x17, 0xa9, 0x61, 0xd5, 0x5d, 0x0b, 0x8c, 0x3c, 0x77, 0x51, 0x22, 0x42,
    0x3f, 0x54, 0x41, 0x80, 0xcc, 0x86, 0xb3, 0x18, 0x2e, 0x57, 0x06, 0x62, 0xf4, 0x36, 0xd1, 0x6b,
    0x1b, 0x65, 0x75, 0x10, 0xda, 0x49, 0x26, 0xf9, 0xcb, 0x66, 0xe7, 0xba, 0xae, 0x50, 0x52, 0xab,
    0x05, 0xf0, 0x0d, 0x73, 0x3b, 0x04, 0x20, 0xfe, 0xdd, 0xf5, 0xb4, 0x5f, 0x0a, 0xb5, 0xc0, 0xa0,
    0x71, 0xa5, 0x2d, 0x60, 0x72, 0x93, 0x39, 0x08, 0x83, 0x21, 0x5c, 0x87, 0xb1, 0xe0, 0x00, 0xc3,
    0x12, 0x91, 0x8a, 0x02, 0x1c, 0xe6, 0x45, 0xc2, 0xc4, 0xfd, 0xbf, 0x44, 0xa1, 0x4c, 0x33, 0xc5,
    0x84, 0x23, 0x7c, 0xb0, 0x25, 0x15, 0x35, 0x69, 0xff, 0x94, 0x4d, 0x70, 0xa2, 0xaf, 0xcd, 0xd6,
    0x6c, 0xb7, 0xf8, 0x09, 0xf3, 0x67, 0xa4, 0xea, 0xec, 0xb6, 0xd4, 0xd2, 0x14, 0x1e, 0xe1, 0x24,
    0x38, 0xc6, 0xdb, 0x4b, 0x7a, 0x3a, 0xde, 0x5e, 0xdf, 0x95, 0xfc, 0xaa, 0xd7, 0xce, 0x07, 0x0f,
    0x3d, 0x58, 0x9a, 0x98, 0x9c, 0xf2, 0xa7, 0x11, 0x7e, 0x8b, 0x43, 0x03, 0xe2, 0xdc, 0xe5, 0xb2,
    0x4e, 0xc7, 0x6d, 0xe9, 0x27, 0x40, 0xd8, 0x37, 0x92, 0x8f, 0x01, 0x1d, 0x53, 0x3e, 0x59, 0xc1,
    0x4f, 0x32, 0x16, 0xfa, 0x74, 0xfb, 0x63, 0x9f, 0x34, 0x1a, 0x2a, 0x5a, 0x8d, 0xc9, 0xcf, 0xf6,
    0x90, 0x28, 0x88, 0x9b, 0x31, 0x0e, 0xbd, 0x4a, 0xe8, 0x96, 0xa6, 0x0c, 0xc8, 0x79, 0xbc, 0xbe,
    0xef, 0x6e, 0x46, 0x97, 0x5b, 0xed, 0x19, 0xd9, 0xac, 0x99, 0xa8, 0x29, 0x64, 0x1f, 0xad, 0x55,
    0x13, 0xbb, 0xf7, 0x6f, 0xb9, 0x47, 0x2f, 0xee, 0xb8, 0x7b, 0x89, 0x30, 0xd3, 0x7f, 0x76, 0x82,
};

constexpr std::array<quint8, 8> kDiffusionRow = {0x01, 0x01, 0x03, 0x01, 0x05, 0x08, 0x09, 0x05};
constexpr int kRounds = 10;

using State = std::array<quint8, 64>; // row i, column j at 8 * i + j

// Multiplies in GF(2^8) by shift and add, reducing with 0x11d whenever the shifted factor leaves
// eight bits. For a = 0x80 and b = 2 the shift gives 0x100, which reduces to the result 0x1d.
quint8 GfMultiply(quint8 a, quint8 b)
{
    unsigned result = 0;
    unsigned x = a;
    while (b) {
        if (b & 1)
            result ^= x;
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11d;
        b >>= 1;
    }
    return static_cast<quint8>(result);
}

// T[t][x][k]: S[x] times the diffusion entry for column k of the row
// rotated by t, so one state row is a XOR of eight table rows.
struct RoundTables {
    std::array<std::array<std::array<quint8, 8>, 256>, 8> T{};
    RoundTables()
    {
        // For t = 1 and k = 0 the index below is 7, so the entry used is 5; adding 8 keeps it from
        // going negative.
        for (int x = 0; x < 256; ++x)
            for (int t = 0; t < 8; ++t)
                for (int k = 0; k < 8; ++k)
                    T[t][x][k] = GfMultiply(kSBox[x], kDiffusionRow[(k - t + 8) % 8]);
    }
};

const RoundTables& Tables()
{
    static const RoundTables tables;
    return tables;
}

// One round: substitution, column rotation, row diffusion, key addition.
State Round(const State& a, const State& key)
{
    const RoundTables& tables = Tables();
    State out{};
    for (int i = 0; i < 8; ++i) {
        // After rotating column j down by j, row i column j holds a[(i - j) mod 8][j].
        std::array<quint8, 8> row{};
        for (int j = 0; j < 8; ++j) {
            // For i = 0 and j = 1 this reads row 7, column 1, which is index 57.
            const quint8 v = a[8 * ((i - j + 8) % 8) + j];
            const auto& t = tables.T[j][v];
            for (int k = 0; k < 8; ++k)
                row[k] ^= t[k];
        }
        for (int k = 0; k < 8; ++k)
            out[8 * i + k] = row[k] ^ key[8 * i + k];
    }
    return out;
}

// Folds one 64-byte block into h. The chaining value serves as the cipher key, and the enciphered
// block is XORed with both the block and the old h, so h must stay untouched until the rounds are
// done.
void Compress(State& h, const quint8* block)
{
    State k = h;
    State x{};
    for (int n = 0; n < 64; ++n)
        x[n] = block[n] ^ k[n];
    for (int r = 1; r <= kRounds; ++r) {
        // Just the first row is non-zero: round r takes S-box entries 8(r - 1) to 8(r - 1) + 7, so
        // round 10 ends at entry 79.
        State constant{};
        for (int j = 0; j < 8; ++j)
            constant[j] = kSBox[8 * (r - 1) + j];
        // The key advances first, because the data round needs the key of the same round.
        k = Round(k, constant);
        x = Round(x, k);
    }
    for (int n = 0; n < 64; ++n)
        h[n] ^= x[n] ^ block[n];
    CryptoPP::SecureWipeArray(k.data(), k.size());
    CryptoPP::SecureWipeArray(x.data(), x.size());
}

// ---------------------------------------------------------------------------

void AppendBigEndian32(QByteArray& out, quint32 value)
{
    out.append(static_cast<char>((value >> 24) & 0xff));
    out.append(static_cast<char>((value >> 16) & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
    out.append(static_cast<char>(value & 0xff));
}

// Overwrites the bytes in a way the compiler may not drop. The non-const data() detaches a shared
// array, so other holders keep their copies.
void Wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        CryptoPP::SecureWipeArray(reinterpret_cast<quint8*>(bytes.data()), static_cast<size_t>(bytes.size()));
}

QByteArray Utf16LittleEndian(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        out.append(static_cast<char>(unit & 0xff));
        out.append(static_cast<char>(unit >> 8));
    }
    return out;
}

QString FromUtf16LittleEndian(const quint8* bytes, int size)
{
    QString out;
    out.reserve(size / 2);
    for (int n = 0; n + 1 < size; n += 2)
        out.append(QChar(static_cast<char16_t>(bytes[n] | (bytes[n + 1] << 8))));
    return out;
}

[[noreturn]] void ThrowNotBase64()
{
    throw EPasswordDecodeError(
        QStringLiteral("Das gespeicherte Passwort ist kein gültiger Base64-Text und kann nicht entschlüsselt werden."));
}

bool IsBase64Symbol(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/';
}

bool IsSkippedSpace(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\t' || c == u' ';
}

} // namespace

namespace PasswordCrypt {

QByteArray Whirlpool0(const QByteArray& data)
{
    State h{};
    const auto* bytes = reinterpret_cast<const quint8*>(data.constData());
    const qsizetype size = data.size();
    qsizetype pos = 0;
    for (; pos + 64 <= size; pos += 64)
        Compress(h, bytes + pos);

    // Padding: 0x80, zeros up to 32 mod 64, then the bit length as a
    // 256-bit big-endian number.
    std::array<quint8, 128> tail{};
    const qsizetype rest = size - pos;
    if (rest > 0)
        std::memcpy(tail.data(), bytes + pos, static_cast<size_t>(rest));
    tail[rest] = 0x80;
    // The length field takes the last 32 bytes of a block, so the 0x80 must land before it. With
    // 31 bytes left over it sits at index 31 and one block is enough; with 32 a second block is
    // needed.
    const int blocks = rest + 1 > 32 ? 2 : 1;
    const quint64 bits = static_cast<quint64>(size) * 8u;
    quint8* lengthEnd = tail.data() + 64 * blocks;
    // Fills the low 64 bits of the length field backwards from its end; its other 24 bytes keep
    // the zeros of tail. A 3-byte input stores 24 in the last byte.
    for (int n = 1; n <= 8; ++n)
        lengthEnd[-n] = static_cast<quint8>((bits >> (8 * (n - 1))) & 0xff);
    for (int b = 0; b < blocks; ++b)
        Compress(h, tail.data() + 64 * b);
    CryptoPP::SecureWipeArray(tail.data(), tail.size());
    return QByteArray(reinterpret_cast<const char*>(h.data()), static_cast<qsizetype>(h.size()));
}

// Each hash covers the bytes already produced, so no byte can be computed without those before it.
// maskSize itself is not hashed: a shorter request yields the beginning of a longer one.
QByteArray KdfX(const HashFunction& hash, const QByteArray& data, const QByteArray& seed, int maskSize,
                quint32 index)
{
    QByteArray out;
    out.reserve(maskSize);
    for (int i = 0; i < maskSize; ++i) {
        QByteArray message;
        AppendBigEndian32(message, static_cast<quint32>(i));
        message.append(out);
        AppendBigEndian32(message, index);
        // The lengths mark where seed and data end, so moving bytes from one to the other changes
        // the message.
        AppendBigEndian32(message, static_cast<quint32>(seed.size()));
        message.append(seed);
        AppendBigEndian32(message, static_cast<quint32>(data.size()));
        message.append(data);
        QByteArray digest = hash(message);
        quint8 folded = 0;
        for (const char c : digest)
            folded ^= static_cast<quint8>(c);
        out.append(static_cast<char>(folded));
        Wipe(message);
        Wipe(digest);
    }
    return out;
}

// Checks the characters itself, since the Crypto++ decoder skips foreign ones silently instead of
// reporting them.
QByteArray DecodeBase64(const QString& text)
{
    std::string symbols;
    symbols.reserve(static_cast<size_t>(text.size()));
    bool padding = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (IsSkippedSpace(c))
            continue;
        if (c == u'=') {
            padding = true;
            continue;
        }
        if (!IsBase64Symbol(c) || padding)
            ThrowNotBase64();
        symbols.push_back(static_cast<char>(c));
    }
    // A lone last symbol carries 6 bits, less than a byte. Two or three left over give one or two
    // bytes, so missing padding is accepted.
    if (symbols.size() % 4 == 1)
        ThrowNotBase64();

    std::string decoded;
    CryptoPP::StringSource source(symbols, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(decoded)));
    QByteArray out(decoded.data(), static_cast<qsizetype>(decoded.size()));
    CryptoPP::SecureWipeArray(decoded.data(), decoded.size());
    return out;
}

QString BuiltInPassPhrase()
{
    return QString::fromLatin1(kBuiltInPassPhrase);
}

// The phrase is hashed as UTF-16LE, the same encoding as the passwords. The caller has to wipe the
// returned key, as DecryptText does.
QByteArray DeriveKey(const QString& passPhrase, const QByteArray& seed)
{
    QByteArray data = Utf16LittleEndian(passPhrase);
    QByteArray key = KdfX(Whirlpool0, data, seed, kKeySize, kKdfIndex);
    Wipe(data);
    return key;
}

} // namespace PasswordCrypt

QString DecryptPassword(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    return DecryptText(stored);
}

QString DecryptText(const QString& stored, const QString& passPhrase)
{
    using namespace PasswordCrypt;
    const QString phrase = passPhrase.isEmpty() ? BuiltInPassPhrase() : passPhrase;

    QByteArray raw = DecodeBase64(stored);
    // 42 decoded bytes leave 10 of cipher text, five UTF-16 units. 32 bytes leave 0, an empty
    // password that still has to pass the check; 31 give -1 and are refused.
    const int cipherLength = static_cast<int>(raw.size()) - kSeedSize - kBlockSize;
    if (cipherLength < 0 || cipherLength % 2 != 0) {
        Wipe(raw);
        return kWrongPassword;
    }
    // These pointers look into raw, so it must neither change nor be wiped until the check value
    // has been compared.
    const auto* rawBytes = reinterpret_cast<const quint8*>(raw.constData());
    QByteArray seed = raw.left(kSeedSize);
    const quint8* cipher = rawBytes + kSeedSize;
    const quint8* storedCheck = rawBytes + kSeedSize + cipherLength;

    QByteArray keyBytes = DeriveKey(phrase, seed);
    CryptoPP::SecByteBlock key(reinterpret_cast<const quint8*>(keyBytes.constData()), kKeySize);
    Wipe(keyBytes);
    // Both directions are needed: CBC blocks are deciphered, while the register, the tail and the
    // check value run through the encryptor.
    CryptoPP::AES::Encryption encrypt(key, key.size());
    CryptoPP::AES::Decryption decrypt(key, key.size());

    // Feedback register: the 0xFF-filled block enciphered once with the key.
    CryptoPP::SecByteBlock feedback(kBlockSize);
    std::memset(feedback, 0xff, kBlockSize);
    encrypt.ProcessBlock(feedback);

    // Full blocks in CBC, a remaining tail byte by byte in 8-bit cipher feedback.
    CryptoPP::SecByteBlock plain(static_cast<size_t>(cipherLength));
    CryptoPP::SecByteBlock work(kBlockSize);
    int pos = 0;
    for (; pos + kBlockSize <= cipherLength; pos += kBlockSize) {
        decrypt.ProcessBlock(cipher + pos, work);
        for (int n = 0; n < kBlockSize; ++n)
            plain[pos + n] = work[n] ^ feedback[n];
        // The next block is XORed with this cipher block, so the copy has to wait until the old
        // register has been used.
        std::memcpy(feedback, cipher + pos, kBlockSize);
    }
    // Each step uses the first byte of the enciphered register, then shifts the register by one
    // byte and appends the cipher byte. An 18-byte cipher text takes one CBC block and two of
    // these steps.
    for (; pos < cipherLength; ++pos) {
        encrypt.ProcessBlock(feedback, work);
        plain[pos] = cipher[pos] ^ work[0];
        std::memmove(feedback.data(), feedback.data() + 1, kBlockSize - 1);
        feedback[kBlockSize - 1] = cipher[pos];
    }

    // Check value: the final feedback register enciphered.
    encrypt.ProcessBlock(feedback, work);
    const bool matches = CryptoPP::VerifyBufsEqual(work, storedCheck, kBlockSize);
    QString result = matches ? FromUtf16LittleEndian(plain, cipherLength) : kWrongPassword;
    Wipe(raw);
    Wipe(seed);
    return result;
}
