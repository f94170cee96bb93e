#include "platform/text/ansitext.h"

#include "platform/rtl/filereplace.h"
#include "platform/rtl/sysutils.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace ansitext {

namespace {

// Windows-1252 0x80-0x9F; 0 marks the five unassigned codes (kept as the C1
// control of the same number, as the platform's converter does).
const char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeByTable(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            out += QChar(kHighTable[b - 0x80]);
        else
            out += QChar(char16_t(b));
    }
    return out;
}

// The Windows-1252 byte of a character, -1 when the code page lacks it.
int windows1252Byte(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHighTable[i] == u)
            return 0x80 + i;
    return -1;
}

QByteArray encodeByTable(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = windows1252Byte(c.unicode());
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

bool isWindows1252(const char* encoding)
{
    const QByteArray e = QByteArray(encoding).toLower();
    return e == "windows-1252" || e == "cp1252" || e == "ansi";
}

[[noreturn]] void readError(const QString& path, const QString& reason)
{
    throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(path, reason));
}

QString writeFailedText(const QString& path, const QString& reason)
{
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, reason);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile())
        readError(path, QStringLiteral("Datei nicht gefunden"));
    if (!f.open(QIODevice::ReadOnly))
        readError(path, f.errorString());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        readError(path, f.errorString());
    return bytes;
}

bool isUtf8(const char* encoding)
{
    const QByteArray e = QByteArray(encoding).toLower();
    return e == "utf-8" || e == "utf8";
}

// Offset of the first byte that is no part of a well-formed UTF-8 sequence
// (overlong forms, surrogates and code points past U+10FFFF included), -1
// when there is none.
qsizetype firstInvalidUtf8(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return i;
        }
        if (i + len > n)
            return i;
        if (b[i + 1] < lo || b[i + 1] > hi)
            return i;
        for (int k = 2; k < len; ++k)
            if (b[i + k] < 0x80 || b[i + k] > 0xBF)
                return i;
        i += len;
    }
    return -1;
}

// UTF-8 text; a byte sequence that is no UTF-8 is reported with its line
// instead of turning into replacement characters.
QString decodeUtf8(const QByteArray& bytes, const QString& path)
{
    const qsizetype bad = firstInvalidUtf8(bytes);
    if (bad >= 0) {
        const qsizetype line = bytes.left(bad).count('\n') + 1;
        throw EInOutError(QStringLiteral("Die Datei \"%1\" ist als UTF-8 gespeichert, enthält aber in Zeile %2 "
                                         "ungültige Zeichen (Byte %3: 0x%4)")
                              .arg(path, QString::number(line), QString::number(bad + 1),
                                   QStringLiteral("%1").arg(uint(uchar(bytes.at(bad))), 2, 16, QChar(u'0'))));
    }
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return dec.decode(bytes);
}

// UTF-16 text after its byte-order mark; an odd byte count or a broken
// surrogate pair is reported instead of turning into replacement characters.
QString decodeUtf16(const QByteArray& bytes, QStringConverter::Encoding encoding, const QString& path)
{
    const QString name = encoding == QStringConverter::Utf16LE ? QStringLiteral("UTF-16 (Little Endian)")
                                                               : QStringLiteral("UTF-16 (Big Endian)");
    QStringDecoder dec(encoding, QStringConverter::Flag::Stateless);
    const QString text = dec.decode(bytes);
    if (dec.hasError() || bytes.size() % 2 != 0 || !text.isValidUtf16())
        throw EInOutError(QStringLiteral("Die Datei \"%1\" ist als %2 gespeichert, enthält aber ungültige Zeichen")
                              .arg(path, name));
    return text;
}

QString decodeWith(const QByteArray& bytes, const char* encoding, const QString& path = QString())
{
    // A byte-order mark wins over the named encoding: UTF-8 and UTF-16 are
    // read by it; UTF-32 (whose little-endian mark begins like UTF-16's)
    // is refused by name rather than read as UTF-16 with zero characters.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeUtf8(bytes.mid(3), path);
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
        throw EInOutError(QStringLiteral("Die Datei \"%1\" ist als UTF-32 gespeichert und kann nicht gelesen werden; "
                                         "bitte als ANSI (Windows-1252), UTF-8 oder UTF-16 speichern")
                              .arg(path));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes.mid(2), QStringConverter::Utf16LE, path);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes.mid(2), QStringConverter::Utf16BE, path);
    if (isUtf8(encoding))
        return decodeUtf8(bytes, path);
    if (isWindows1252(encoding))
        return decode(bytes);
    QStringDecoder dec(encoding);
    if (!dec.isValid())
        throw EInOutError(QStringLiteral("Unbekannte Zeichenkodierung \"%1\"").arg(QString::fromLatin1(encoding)));
    return dec.decode(bytes);
}

QByteArray encodeWith(const QString& text, const char* encoding)
{
    if (isWindows1252(encoding))
        return encode(text);
    QStringEncoder enc(encoding);
    if (!enc.isValid())
        throw EInOutError(QStringLiteral("Unbekannte Zeichenkodierung \"%1\"").arg(QString::fromLatin1(encoding)));
    return enc.encode(text);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    const int n = int(text.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    filereplace::ReplaceFileContents(path, bytes, [&path](const QString& reason) { return writeFailedText(path, reason); });
}

QString joinLines(const QStringList& lines, bool crlf)
{
    const QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString& l : lines) {
        text += l;
        text += end;
    }
    return text;
}

// A byte that no Windows-1252 text holds: a control character other than
// tab, line feed and carriage return, DEL, or one of the five codes the code
// page leaves unassigned. Every other byte from 0x80 up is a letter or a
// sign there. (Zero bytes are left to the caller.)
bool isNoTextByte(unsigned char b)
{
    if (b < 0x20)
        return b != 0 && b != '\t' && b != '\n' && b != '\r';
    return b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Of the bytes besides the zero ones, at least one in this many is no text
// in a file that is none. Random bytes (a compressed archive or picture)
// hold 34 such codes in 255, about 13 % (4 KB of them between 12 % and 15 %,
// half a KB rarely below 10 %); a text holds them only here and there, a
// stray page feed or end-of-file mark. One in twelve, about 8 %, leaves room
// on both sides.
constexpr qsizetype NoTextShare = 12;

// UTF-16 without its byte-order mark: the Latin letters of such a text have
// a zero byte in one and the same half of their byte pair (the second in
// little-endian order), in most pairs of the file. Zero bytes among the
// letters of a Windows-1252 text (a stray one, a run in place of blanks, a
// padded end) do not alternate with letters like that.
bool isUtf16WithoutMark(const QByteArray& body)
{
    const qsizetype pairs = body.size() / 2;
    qsizetype secondZero = 0;
    qsizetype firstZero = 0;
    for (qsizetype i = 0; i + 1 < body.size(); i += 2) {
        const bool first = body.at(i) == 0;
        const bool second = body.at(i + 1) == 0;
        if (first != second)
            ++(first ? firstZero : secondZero);
    }
    return std::max(firstZero, secondZero) * 2 > pairs;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    QStringDecoder dec("windows-1252");
    if (dec.isValid())
        return dec.decode(bytes);
    return decodeByTable(bytes);
}

QByteArray encode(const QString& text)
{
    QStringEncoder enc("windows-1252", QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return encodeByTable(text);
    // The converter's replacement for unmappable characters varies between
    // back ends; the table gives a plain "?" for each one, so use it whenever
    // the text holds something outside Latin-1.
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return encodeByTable(text);
    }
    return enc.encode(text);
}

QStringList readLines(const QString& path)
{
    return readLines(path, "windows-1252");
}

bool isBinary(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
        return false; // UTF-16 or UTF-32 by its mark: its zero bytes are text
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (!body.contains('\0'))
        return false;
    qsizetype nonZero = 0;
    qsizetype noText = 0;
    for (char ch : body) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b == 0)
            continue;
        ++nonZero;
        if (isNoTextByte(b))
            ++noText;
    }
    if (nonZero == 0)
        return true; // nothing but zero bytes
    return noText * NoTextShare >= nonZero || isUtf16WithoutMark(body);
}

QStringList readTextLines(const QString& path, bool& binary)
{
    const QByteArray bytes = readBytes(path);
    binary = isBinary(bytes);
    if (binary)
        return {};
    return splitLines(decodeWith(bytes, "windows-1252", path));
}

QString readText(const QString& path)
{
    return decodeWith(readBytes(path), "windows-1252", path);
}

void writeLines(const QString& path, const QStringList& lines, bool crlf)
{
    writeLines(path, lines, "windows-1252", crlf);
}

void writeText(const QString& path, const QString& text)
{
    writeBytes(path, encode(text));
}

QStringList readLines(const QString& path, const char* encoding)
{
    return splitLines(decodeWith(readBytes(path), encoding, path));
}

void writeLines(const QString& path, const QStringList& lines, const char* encoding, bool crlf)
{
    writeBytes(path, encodeWith(joinLines(lines, crlf), encoding));
}

bool fitsWindows1252(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return windows1252Byte(c.unicode()) >= 0; });
}

namespace {

// Bytes without a mark that a settings file is read as UTF-8 from: valid
// UTF-8 with bytes beyond ASCII (no UTF-16 mark either: FE and FF are no
// UTF-8).
bool readAsUtf8(const QByteArray& bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) >= 0x80; })
           && firstInvalidUtf8(bytes) < 0;
}

} // namespace

QStringList readSettingsLines(const QString& path, SettingsFormat& format)
{
    const QByteArray bytes = readBytes(path);
    SettingsEncoding found = SettingsEncoding::Windows1252;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        found = SettingsEncoding::Utf8Bom;
    else if (bytes.startsWith("\xFF\xFE"))
        found = SettingsEncoding::Utf16LE; // a UTF-32 mark is refused by decodeWith
    else if (bytes.startsWith("\xFE\xFF"))
        found = SettingsEncoding::Utf16BE;
    else if (readAsUtf8(bytes))
        found = SettingsEncoding::Utf8;
    const QString text = decodeWith(bytes, found == SettingsEncoding::Utf8 ? "UTF-8" : "windows-1252", path);
    format.encoding = found;
    format.crlf = !text.contains(u'\n') || text.contains(u'\r');
    return splitLines(text);
}

void writeSettingsLines(const QString& path, const QStringList& lines, SettingsFormat& format)
{
    const QString text = joinLines(lines, format.crlf);
    if (!text.isValidUtf16())
        throw EInOutError(writeFailedText(path, QStringLiteral("ein Wert enthält ein ungültiges Zeichen (ein halbes UTF-16-Ersatzzeichenpaar)")));
    SettingsEncoding used = format.encoding;
    QByteArray ansi;
    if (used == SettingsEncoding::Windows1252) {
        // A letter the code page lacks, or Windows-1252 bytes that would be
        // read back as other letters of UTF-8 ("Ã¼" for "ü"): the file gets
        // the mark of UTF-16, which Windows reads as well.
        ansi = encode(text);
        if (!fitsWindows1252(text) || readAsUtf8(ansi))
            used = SettingsEncoding::Utf16LE;
    }
    // UTF-16 LE beginning with U+0000 would begin with the mark of UTF-32 LE
    // (FF FE 00 00) and be refused when read: such a text takes UTF-8 with
    // its mark.
    if (used == SettingsEncoding::Utf16LE && text.startsWith(QChar(u'\0')))
        used = SettingsEncoding::Utf8Bom;
    const auto utf16 = [&text](QStringConverter::Encoding encoding, const char* mark) {
        QStringEncoder enc(encoding, QStringConverter::Flag::Stateless);
        return QByteArray(mark) + enc.encode(text);
    };
    switch (used) {
    case SettingsEncoding::Windows1252:
        writeBytes(path, ansi);
        break;
    case SettingsEncoding::Utf8:
        writeBytes(path, text.toUtf8());
        break;
    case SettingsEncoding::Utf8Bom:
        writeBytes(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        break;
    case SettingsEncoding::Utf16LE:
        writeBytes(path, utf16(QStringConverter::Utf16LE, "\xFF\xFE"));
        break;
    case SettingsEncoding::Utf16BE:
        writeBytes(path, utf16(QStringConverter::Utf16BE, "\xFE\xFF"));
        break;
    }
    format.encoding = used;
}

} // namespace ansitext
