#pragma once
// INI files with the semantics the database product's files were written for:
// section and key names compared without regard to case, the first matching
// section or key wins, values read as they stand (blanks around them cut, no
// quote handling), a new file in Windows-1252 with CR LF. Lines that
// are no "key=value" (comments, blank lines) are kept when the file is written
// back. A missing file reads as empty.
//
// A file is read in UTF-16 (LE or BE) or UTF-8 when it begins with that
// byte-order mark, in UTF-8 when without a mark its bytes are valid UTF-8
// holding bytes beyond ASCII, else in Windows-1252, and is written back in
// that encoding, and with LF alone when its line ends were all so
// (ansitext::readSettingsLines). A Windows-1252 file, and a new one, whose
// values come to hold a character the code page lacks, or Windows-1252 bytes
// that would read back as UTF-8, is written as UTF-16 LE with its byte-order
// mark, which Windows' profile functions read as well.
//
// TMemIniFile holds the file in memory and writes it on UpdateFile; TIniFile
// reads the file afresh for every call and writes every change at once, as the
// platform's profile functions did.

#include "platform/text/ansitext.h"

#include <QString>
#include <QStringList>
#include <vector>

class TMemIniFile {
public:
    explicit TMemIniFile(const QString& fileName);
    virtual ~TMemIniFile() = default;

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Decimal or hex ("$1F", "0x1F"); the default when the value is none.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    // Integer value not 0; the default when the value is no integer.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    // Number with the format settings' decimal separator; the default when none.
    double ReadFloat(const QString& section, const QString& ident, double def) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value); // "1" / "0"
    void WriteFloat(const QString& section, const QString& ident, double value);

    QStringList ReadSection(const QString& section) const;       // key names
    QStringList ReadSections() const;                            // section names
    QStringList ReadSectionValues(const QString& section) const; // "key=value" lines
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

    // Writes the held contents to the file (in the encoding and with the line
    // ends it was read with, see above). Throws EInOutError when the file cannot be written, or
    // when the existing file could not be read.
    virtual void UpdateFile();
    // Forgets the held contents and reads the file again.
    void Reload();
    void Clear();

protected:
    struct Line {
        QString key;   // empty for lines that hold no value
        QString value;
        QString raw;   // the line as read, for comments and blank lines
        bool isValue = false;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    virtual void beforeRead() const {}
    virtual void afterWrite() {}

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Line* findKey(const Section& s, const QString& ident);
    static Line* findKey(Section& s, const QString& ident);
    void load();

    QString FFileName;
    ansitext::SettingsFormat FFormat; // as read; Windows-1252 with CR LF for a new file
    QString FReadError;     // why the existing file could not be read
    std::vector<QString> FHeader; // lines before the first section
    std::vector<Section> FSections;
};

class TIniFile : public TMemIniFile {
public:
    explicit TIniFile(const QString& fileName);

protected:
    void beforeRead() const override;
    void afterWrite() override;
};
