#pragma once
// The text layer: every text file the program reads or writes passes here, in
// the system's ANSI code page (Windows-1252) unless a caller names another
// encoding.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ansitext {

// Windows-1252 <-> Unicode. Characters the code page cannot hold become "?".
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

// Reads a whole file into lines: CR LF, LF and a lone CR end a line; empty
// lines are kept; a last line without line end is kept; a final line end adds
// no empty line. A UTF-8 or UTF-16 byte-order mark is honoured (the file is
// then read in that encoding). Throws EInOutError with a German message naming
// the file when it cannot be read, when it begins with a UTF-32 mark, or when
// text read as UTF-8 or UTF-16 holds bytes that are no such text (nothing is
// replaced in silence).
QStringList readLines(const QString& path);
QString readText(const QString& path);

// Whether the bytes of a file are no text at all (a picture, an archive or a
// workbook chosen by mistake, UTF-16 without its byte-order mark): they hold
// a NUL byte, and either nothing else, or of the other bytes at least one in
// twelve is none that a Windows-1252 text holds (a control other than tab,
// line feed and carriage return, DEL, or one of the five unassigned codes
// 0x81, 0x8D, 0x8F, 0x90, 0x9D), or they alternate with the letters as the
// zero bytes of UTF-16 do. Bytes from 0x80 up are letters in Windows-1252,
// and zero bytes are left out of the count: a text rich in umlauts with a
// stray NUL, a text padded with NULs at its end, or a file of fixed columns
// with NULs for blanks is text. So is a file that begins with a UTF-16 or
// UTF-32 byte-order mark (its zero bytes belong to its characters), and one
// without any NUL.
bool isBinary(const QByteArray& bytes);

// readLines(path) for a file that may be no text: one that isBinary() yields
// no lines and sets binary (false otherwise); a file that cannot be read, or
// whose mark names an encoding its bytes break, throws as readLines does.
QStringList readTextLines(const QString& path, bool& binary);

// Writes the lines, each ended by CR LF (or LF when crlf is false), replacing
// the file. The bytes go to a temporary file beside the target first, which
// then replaces the target, so a failed write leaves an existing file as it
// was. Throws EInOutError with a German message naming the file.
void writeLines(const QString& path, const QStringList& lines, bool crlf = true);
void writeText(const QString& path, const QString& text);

// Same with an explicit encoding name understood by QStringConverter
// ("UTF-8", "windows-1252", "ISO-8859-1", ...).
QStringList readLines(const QString& path, const char* encoding);
void writeLines(const QString& path, const QStringList& lines, const char* encoding, bool crlf = true);

// Whether every character of the text has a place in Windows-1252 (encode()
// then turns none of them into "?").
bool fitsWindows1252(const QString& text);

// Settings files (INI files and the like), read and written back in the
// encoding and with the line ends they were found in.
enum class SettingsEncoding {
    Windows1252, // no byte-order mark, and bytes that are no UTF-8 or only ASCII
    Utf8,        // no byte-order mark, valid UTF-8 with bytes beyond ASCII
    Utf8Bom,     // UTF-8 with its byte-order mark
    Utf16LE,     // UTF-16 little-endian with its byte-order mark (Notepad's "Unicode")
    Utf16BE,     // UTF-16 big-endian with its byte-order mark
};
struct SettingsFormat {
    SettingsEncoding encoding = SettingsEncoding::Windows1252;
    bool crlf = true; // false when every line end of the file was a lone LF
};
// Reads the lines: a file with a byte-order mark as readLines does, one whose
// bytes are valid UTF-8 and hold bytes beyond ASCII as UTF-8 (text editors on
// Linux save so), every other one in Windows-1252. A file with no line end,
// or with any CR among its line ends, counts as written with CR LF. Throws as
// readLines does.
QStringList readSettingsLines(const QString& path, SettingsFormat& format);
// Writes the lines in the format given (CR LF or LF, in UTF-16 as two bytes
// each). A Windows1252 text holding a character the code page lacks, or one
// whose Windows-1252 bytes would be read back as UTF-8, is written as UTF-16
// LE with its byte-order mark instead, and format then says so: nothing
// becomes "?", nothing changes its letters, and Windows' profile functions
// read it as Unicode (a UTF-8 mark they would take for letters of the first
// line); a text beginning with U+0000, which would read as UTF-32 so, is
// written as UTF-8 with its mark. Throws as writeLines does, format unchanged;
// also when the text holds half a UTF-16 surrogate pair, which no encoding
// here keeps.
void writeSettingsLines(const QString& path, const QStringList& lines, SettingsFormat& format);

} // namespace ansitext
