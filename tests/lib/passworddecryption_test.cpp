// Decrypting the project passwords stored in the project catalog: the hash,
// the key derivation and the Base64 reading underneath, known stored values,
// damaged values and a round trip through an enciphering helper.
#include "lib/passworddecryption.h"

#include <crypto++/aes.h>
#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/sha.h>

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

std::string ToHex(const QByteArray& bytes)
{
    return bytes.toHex().toStdString();
}

// Has the shape KdfX expects of its hash function. The buffer gets its full size first, since
// CalculateDigest writes through a bare pointer and can't enlarge it.
QByteArray Sha1(const QByteArray& data)
{
    QByteArray out(CryptoPP::SHA1::DIGESTSIZE, '\0');
    CryptoPP::SHA1().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(out.data()),
                                     reinterpret_cast<const CryptoPP::byte*>(data.constData()), data.size());
    return out;
}

// The second hash for KdfX, with 32 bytes a digest where SHA-1 has 20, so the derivation is tried
// with two digest sizes.
QByteArray Sha256(const QByteArray& data)
{
    QByteArray out(CryptoPP::SHA256::DIGESTSIZE, '\0');
    CryptoPP::SHA256().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(out.data()),
                                       reinterpret_cast<const CryptoPP::byte*>(data.constData()), data.size());
    return out;
}

// Writes the low byte of each UTF-16 unit first, whatever the byte order of the machine: the euro
// sign, U+20AC, becomes ac 20.
QByteArray Utf16Le(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xff));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// The enciphering side as the database product does it, for round trips:
// CBC over full blocks, 8-bit cipher feedback for the tail, the enciphered
// final feedback register as check value.
QByteArray EncipherRaw(const QString& password, const QString& passPhrase, const QByteArray& seed)
{
    // The seed takes effect only through the key. The feedback register below starts from the same
    // constant each time, so equal passwords with different seeds differ because their keys do.
    const QByteArray key = PasswordCrypt::DeriveKey(passPhrase, seed);
    CryptoPP::AES::Encryption aes(reinterpret_cast<const CryptoPP::byte*>(key.constData()), key.size());
    CryptoPP::byte feedback[16];
    std::memset(feedback, 0xff, 16);
    // With one argument ProcessBlock works in place: the block of 0xff is replaced by its
    // enciphered form, which is the starting register.
    aes.ProcessBlock(feedback);
    const QByteArray plain = Utf16Le(password);
    QByteArray cipher(plain.size(), '\0');
    auto* c = reinterpret_cast<CryptoPP::byte*>(cipher.data());
    const auto* p = reinterpret_cast<const CryptoPP::byte*>(plain.constData());
    int pos = 0;
    // Takes complete blocks only. Twelve characters are 24 bytes, so this loop runs once and
    // leaves 8 bytes to the next one. Under eight characters it doesn't run at all.
    for (; pos + 16 <= plain.size(); pos += 16) {
        CryptoPP::byte block[16];
        for (int n = 0; n < 16; ++n)
            block[n] = p[pos + n] ^ feedback[n];
        aes.ProcessBlock(block, c + pos);
        // The new cipher block is mixed into the next block, and after the last round it is the
        // register from which the tail goes on.
        std::memcpy(feedback, c + pos, 16);
    }
    for (; pos < plain.size(); ++pos) {
        CryptoPP::byte out[16];
        aes.ProcessBlock(feedback, out);
        // Only the first byte of the enciphered register is used, so each tail byte costs one AES
        // call. In return the ciphertext is exactly as long as the text and needs no padding.
        c[pos] = p[pos] ^ out[0];
        // The oldest byte drops out and the new cipher byte enters at the end. Source and target
        // overlap, hence memmove and not memcpy.
        std::memmove(feedback, feedback + 1, 15);
        feedback[15] = c[pos];
    }
    CryptoPP::byte check[16];
    // An empty password skips both loops, and the check value is then made from the starting
    // register, so it is present for every length.
    aes.ProcessBlock(feedback, check);
    return seed + cipher + QByteArray(reinterpret_cast<const char*>(check), 16);
}

QString Base64(const QByteArray& raw)
{
    std::string out;
    // The argument true pumps all data through in the constructor, so out is complete on the next
    // line. The source owns the encoder and the encoder its sink, so neither is deleted here. The
    // false turns off line breaks.
    CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte*>(raw.constData()), raw.size(), true,
                           new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return QString::fromStdString(out);
}

// Serves twice: as a known value, and in decoded form as the base for the damaged ones.
const char* const kExample1 = "AAECAwQFBgcICQoLDA0OD8sdPM+6txUmr3tqgMCj9jVpg7I8skR+mmFDWR6w7g==";

// ---------------------------------------------------------------------------

TEST(PasswordDecryptionTest, WhirlpoolOfTheFirstDesign)
{
    struct Case {
        QByteArray input;
        const char* digest;
    };
    // The input sizes probe the padding. Whirlpool works on blocks of 64 bytes and closes the
    // message with a marker byte and a 32-byte length, so at most 31 bytes of data fit into a
    // single block: 31 + 1 + 32 = 64.
    const Case cases[] = {
        {QByteArray(),
         "b3e1ab6eaf640a34f784593f2074416accd3b8e62c620175fca0997b1ba2347339aa0d79e754c308209ea36811dfa40c1c32f1a2b900472"
         "5d987d3635165d3c8"},
        {"a",
         "f4b620445ae62431dbd6dbcec64d2a3031cd2f48df5e755f30b3d069929ed4b4eda0ae65441bc86746021fb7f2167f84d67566efaba003f"
         "0abb67a42a2ce5b13"},
        {"abc",
         "54ee18b0bbd4dd38a211699f2829793156e5842df502a2a25995c6c541f28cc050ff57d4af772dee7cedcc4c34c3b8ec06446c6657f2f36"
         "c2c06464399879b86"},
        {"message digest",
         "29e158ba336ce7f930115178a6c86019f0f413adb283d8f0798af06ca0a06d6d6f295a333b1c24bda2f429ac918a3748aef90f7a2c8bfb0"
         "84d5f979cf4e7b2b5"},
        // 32 bytes: the padding needs a second block.
        {"abcdbcdecdefdefgefghfghighijhijk",
         "76c8bc5f445140921ceaaed2afce4d0b0722fde3aea20145d9b14a72d22799f2ebb88446b7b46f4646eb33fc7e6f153183b2fd9e9a54557"
         "f41b10ab633b8b6e1"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "cae4175f09753de84974cfa968621092fe41ee9de913919c2b452e6cb424056721d640e563f628f29dd3bd0030837ae4ac14aa17308505a"
         "92e5f7a92f112be75"},
        // 80 bytes: one full block and a tail.
        {QByteArray("1234567890").repeated(8),
         "e5965b4565b041a0d459610e5e48e944c4830cd16feba02d9d263e7da8de6a6b88966709bf28a5328d928312e7a172da4cff72fe6de0227"
         "7dae4b1dba49689a2"},
        {QByteArray(1, '\0'),
         "ee898fa681e89e1bba6764a5c07ced2f4a7bd1b8ec0637dd9caca94d398db29baf6993b278231e2b7a3eecffe027928a4a4c9ac6eb0de5f"
         "0fa58ede5949983d8"},
        // Exactly one block of data.
        {QByteArray(1, '\x80') + QByteArray(63, '\0'),
         "8786611bb3601e913e9f9e0a77181fa6279b286f162e48d32c779ad2ca0168eae66bf50bb69fb889eaeabafd5613ff8d0aecba52d8a1bcd"
         "d48935fa416a10cb8"},
        {QByteArray(1000000, 'a'),
         "bb6cba9730d6c029c0c15fb7a2aa3597cf9442dad96a676c5ee9a1d55f1d64d5e0d1ed0e71250ed960a1bd2e065642cfff1c976e061bab7"
         "0d6c54d284eaaefb9"},
        // Text as two bytes a character, the way the pass phrase is hashed.
        {Utf16Le("abc"),
         "8d41703489c5399ac0717eb23ec100a5a0ee247948b10f6fab1be49fec61435a23bf5abc72c65ab30c1132d392cdf49d607e1cd852cd8c9"
         "7cf7fc56f50c1321c"},
        {Utf16Le("The quick brown fox jumps over the lazy dog"),
         "68a834ccecee9b794e8ad869d004cb0afae42f4b98da40dcd2275ef295563ff15fc17ee9ceb0c153f19ab1b24ab959aa1acf085b8d6db01"
         "a25584ab32dce3356"},
    };
    // The size identifies the failing case, as some inputs are binary or far too long to print.
    for (const Case& c : cases)
        EXPECT_EQ(ToHex(PasswordCrypt::Whirlpool0(c.input)), c.digest) << "input size " << c.input.size();
}

TEST(PasswordDecryptionTest, KeyDerivation)
{
    struct Case {
        PasswordCrypt::HashFunction hash;
        QByteArray data;
        QByteArray seed;
        // The number of bytes asked for, which the result must have exactly.
        int maskSize;
        // Selects another output for the same data and seed, as the first two cases show.
        quint32 index;
        // May cover less than maskSize; only as many bytes as it has are compared.
        const char* expectedPrefix;
    };
    // The sizes lie on both sides of one digest: 3 bytes where SHA-1 gives 20, and 128 bytes where
    // SHA-256 gives 32.
    const Case cases[] = {
        {Sha1, Hex("deadbeeffeebdaed"), QByteArray(), 32, 1,
         "e473e6b6065219bab4fde9113bd803016cc49979783559585b0c8bb5bbdfa4cd"},
        {Sha1, Hex("deadbeeffeebdaed"), QByteArray(), 32, 2,
         "2dfb9508c07cd1521849d8dd92585ec09499132de0f6b8d4ed2768ec1c83f0ed"},
        {Sha256, Hex("7e335afa4b31d772c0635c7b0e06f26fcd781df947d2990a"), Hex("d65a4812733f8cdbcdfb4b2f4c191d87"), 128, 1,
         "934006d019879d1ee2787b27ed57841b66433425d6a0f4ca6abb20f6967dc660"},
        {Sha1, "foo", QByteArray(), 3, 1, "b2ae0e"},
        {Sha1, "bar", QByteArray(), 5, 1, "21dfca12e1"},
        {Sha256, "bar", QByteArray(), 50, 2, "816453f0040d4f0469ccfcb520bf63fbf4616e46"},
    };
    for (const Case& c : cases) {
        const QByteArray out = PasswordCrypt::KdfX(c.hash, c.data, c.seed, c.maskSize, c.index);
        EXPECT_EQ(out.size(), c.maskSize);
        // Two hex digits stand for a byte: the 40 digits of the last case check the first 20 of
        // its 50 bytes.
        EXPECT_EQ(ToHex(out.left(static_cast<qsizetype>(std::strlen(c.expectedPrefix) / 2))), c.expectedPrefix)
            << c.data.toHex().toStdString() << " index " << c.index;
    }

    // The key of the stored passwords: built-in pass phrase, two seeds.
    EXPECT_EQ(ToHex(PasswordCrypt::DeriveKey(PasswordCrypt::BuiltInPassPhrase(), Hex("009e604a6e419cd6a010ed980eea3d8a"))),
              "6a2efd2eac437ac29afbd27a144197342e809514a2d9663c0aa75fbae25879e6");
    // The phrase is the same and only the seed differs, which is enough for another key. Both keys
    // have 32 bytes, the length for AES-256.
    EXPECT_EQ(ToHex(PasswordCrypt::DeriveKey(PasswordCrypt::BuiltInPassPhrase(), Hex("a1f21ceeaab95adb242958711c60b9f0"))),
              "9eacd171db4da88d0377a3a42891efd0897f2dd45dc856477c725b35b502fb12");
}

TEST(PasswordDecryptionTest, KnownStoredPasswords)
{
    struct Case {
        const char* stored;
        QString password;
    };
    // The length picks the path through the cipher: 7 characters are 14 bytes and stay below a
    // block, 8 are 16 and fill one, 12 are 24 and need both parts. The euro sign makes sure that
    // the high byte of a character isn't lost.
    const Case cases[] = {
        {kExample1, "geheim1"}, // tail only
        {"AAEAGkIMNgwWSErZQG0IFqHXA3D3wT8s88YMz8YqJ+F45Pviix/UaeZrqW53wWAO", "Passwort"}, // one full block
        {"AAECAwQFBgcICQoLDA0OD6PGwV7KrlWRLp3yjwbE9M/eCqBzzFA+ySMjR6AVgwUzigv2GdBJL+Y=", "Grundwasser1"}, // block + tail
        {"AAECAwQFBgcICQoLDA0OD+4829jat6u4AVgJTFyB7XLcxENOcU0xxrqCBC+5pA==", QString::fromUtf8("Brücke€")},
        {"obLD1OX2BxgpOktcbX6PkAftq2b7ywXTF8nTpau9isN0tCv2au8uxzL4zS1wkA==", "geheim1"}, // other seed
        // Line breaks and blanks are skipped, padding may be missing.
        {"AAECAwQFBgcICQoLDA0OD8sdPM+6txUmr3tq\r\ngMCj9jVpg7I8skR+mmFDWR6w7g==", "geheim1"},
        {" AAECAwQFBgcICQoLDA0OD8sdPM+6txUmr3tqgMCj9jVpg7I8skR+mmFDWR6w7g\t", "geheim1"},
    };
    for (const Case& c : cases) {
        // Both entry points must agree when DecryptText is given the built-in phrase.
        EXPECT_EQ(DecryptPassword(c.stored), c.password) << c.stored;
        EXPECT_EQ(DecryptText(c.stored, PasswordCrypt::BuiltInPassPhrase()), c.password) << c.stored;
    }

    // An empty password is stored as seed and check value only; DecryptText
    // returns it, DecryptPassword never gets that far for empty input.
    EXPECT_TRUE(DecryptText("AAECAwQFBgcICQoLDA0OD6z/rbwcOi0mgxZ0E10JQqw=").isEmpty());
}

TEST(PasswordDecryptionTest, DamagedOrForeignValuesGiveQuestionMarks)
{
    QByteArray raw = PasswordCrypt::DecodeBase64(kExample1);
    // 16 bytes of seed, 14 for seven characters and 16 of check value. The indices and cut lengths
    // below rest on this layout, so the test stops here if it doesn't hold.
    ASSERT_EQ(raw.size(), 46);
    // Changes one bit in a copy, so every case starts from the intact value. The index counts
    // decoded bytes: 0 to 15 are the seed, 16 to 29 the text, 30 to 45 the check value.
    auto flipped = [&](int index) {
        QByteArray copy = raw;
        copy[index] = static_cast<char>(copy[index] ^ 0x01);
        return Base64(copy);
    };
    struct Case {
        const char* what;
        QString stored;
        // Empty stands for the built-in pass phrase.
        QString passPhrase;
    };
    // The cut values miss the layout in different ways: 31 bytes are one short of seed plus check
    // value, 45 leave 13 bytes of text and 33 leave a single one, and neither makes whole two-byte
    // characters.
    const Case cases[] = {
        {"last check byte", flipped(45), QString()},
        {"first check byte", flipped(30), QString()},
        {"cipher byte", flipped(20), QString()},
        {"seed byte", flipped(0), QString()},
        {"other pass phrase", kExample1, "Qp3Rz8Lm2Xv7Nt4Hk9Wd6Fj1Bs6"},
        {"too short", Base64(raw.left(31)), QString()},
        {"odd cipher length", Base64(raw.left(45)), QString()},
        {"odd cipher length, one byte", Base64(raw.left(33)), QString()},
        {"only a few symbols", "QUJD", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecryptText(c.stored, c.passPhrase), "???") << c.what;
    EXPECT_EQ(DecryptPassword(flipped(45)), "???");
}

TEST(PasswordDecryptionTest, EmptyInput)
{
    // DecryptPassword answers empty input with an empty password, while DecryptText below treats
    // the same input as a damaged value.
    EXPECT_TRUE(DecryptPassword(QString()).isEmpty());
    EXPECT_TRUE(DecryptPassword("").isEmpty());
    // Decoded to nothing, so no seed and no check value.
    EXPECT_EQ(DecryptText(QString()), "???");
    // Line breaks are skipped in reading, so this too decodes to nothing.
    EXPECT_EQ(DecryptText("\r\n"), "???");
}

TEST(PasswordDecryptionTest, TextThatIsNotBase64Throws)
{
    const QString cases[] = {
        "AAECAwQFBgcICQoLDA0OD8sdPM!+6txUmr3tqgMCj9jVpg7I8skR+mmFDWR6w7g==", // "!" inside
        QString::fromUtf8("geheimes Passwört"),                                 // plain text with blank and umlaut
        "AAECAwQFBgcICQoLDA0OD8sdPM-6txUmr3tqgMCj9jVpg7I8skR_mmFDWR6w7g==",  // URL alphabet
        "AAECAwQFBgcICQoLDA0OD8sdPM+6txUmr3tqgMCj9jVpg7I8skR+mmFDWR6w7g==AAAA", // symbols after the padding
        "AAECAwQFBgcICQoLDA0OD6z/rbwcOi0mgxZ0E10JQqwAB",                    // lone symbol in the last group
    };
    for (const QString& stored : cases) {
        try {
            DecryptPassword(stored);
            ADD_FAILURE() << "no exception for " << stored.toStdString();
        } catch (const std::exception& e) {
            // The handler takes std::exception, so an exception of a wrong type derived from it is
            // reported here together with its text.
            EXPECT_NE(dynamic_cast<const EPasswordDecodeError*>(&e), nullptr);
            // The message has to name both the encoding and the password, in whatever wording.
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf("Base64"), -1) << e.what();
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf("Passwort"), -1) << e.what();
        }
    }
}

TEST(PasswordDecryptionTest, RoundTrip)
{
    // A fixed start value gives the same passwords and seeds in each run, so a failing length can
    // be repeated.
    QRandomGenerator random(20240506);
    const QString phrases[] = {QString(), "Anderer Schlüssel 42"};
    for (const QString& phrase : phrases) {
        // EncipherRaw is handed the phrase that really applies, while DecryptText gets the
        // original one. With an empty phrase this checks the fallback to the built-in phrase.
        const QString effective = phrase.isEmpty() ? PasswordCrypt::BuiltInPassPhrase() : phrase;
        // 0 to 40 characters are 0 to 80 bytes, so every mix occurs: 7 characters are tail only, 8
        // are one full block, 9 are a block and two bytes, 40 are five blocks.
        for (int length = 0; length <= 40; ++length) {
            QByteArray seed(16, '\0');
            for (char& b : seed)
                b = static_cast<char>(random.bounded(256));
            // Every third character is drawn from U+00C0 to U+00FE, the others from "!" to "~",
            // since 0x21 + 0x5d = 0x7e.
            QString password;
            for (int n = 0; n < length; ++n)
                password.append(QChar(static_cast<char16_t>(n % 3 == 2 ? 0xc0 + random.bounded(0x3f)
                                                                       : 0x21 + random.bounded(0x5e))));
            const QByteArray raw = EncipherRaw(password, effective, seed);
            // The text isn't padded: length 7 gives 46 bytes, the size of the known value above.
            ASSERT_EQ(raw.size(), 16 + 2 * length + 16);
            const QString stored = Base64(raw);
            EXPECT_EQ(DecryptText(stored, phrase), password) << "length " << length;
            if (phrase.isEmpty()) {
                EXPECT_EQ(DecryptPassword(stored), password) << "length " << length;
            } else {
                // DecryptPassword uses the built-in phrase, so a value made with another one fails
                // its check value, even at length 0.
                EXPECT_EQ(DecryptPassword(stored), "???") << "length " << length;
            }
        }
    }
}

} // namespace
