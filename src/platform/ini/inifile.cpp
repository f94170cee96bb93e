/*
 * Holds an INI file as header lines followed by sections, each a list of lines in file order, so
 * that comments and blank lines survive a rewrite. load() fills this model, the read and write
 * methods search it through findSection and findKey, and UpdateFile turns it back into text.
 * Access by section or key first calls beforeRead, and a change that took effect ends with
 * afterWrite. Both hooks are empty in TMemIniFile; TIniFile loads in the first and saves in the
 * second.
 */
#include "platform/ini/inifile.h"

#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"

#include <QFileInfo>

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString trimBlanks(const QString& s)
{
    return s.trimmed();
}

} // namespace

TMemIniFile::TMemIniFile(const QString& fileName)
    : FFileName(fileName)
{
    load();
}

// Everything is reset first, so a missing file leaves an empty model in the default format and no
// read error, and UpdateFile may then create it.
void TMemIniFile::load()
{
    FHeader.clear();
    FSections.clear();
    FFormat = ansitext::SettingsFormat();
    FReadError.clear();
    if (FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
        return;
    QStringList lines;
    try {
        lines = ansitext::readSettingsLines(FFileName, FFormat);
    } catch (const Exception& e) {
        // An unreadable file reads as empty, like a missing one, but is not
        // overwritten with what little was written to it since.
        FReadError = e.Message();
        return;
    }
    // Points into FSections, whose elements may move on push_back; it is therefore set anew right
    // after each one.
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString t = trimBlanks(raw);
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            Section s;
            // "[ Main ]" has its bracket at index 7, so mid(1, 6) gives " Main ", trimmed to
            // "Main". A repeated name makes a second entry, which lookups do not reach but
            // UpdateFile writes back.
            s.name = trimBlanks(t.mid(1, t.indexOf(QLatin1Char(']')) - 1));
            FSections.push_back(std::move(s));
            current = &FSections.back();
            continue;
        }
        // Even a "key=value" line lands in the header here: it is written back, but no read finds
        // it.
        if (!current) {
            FHeader.push_back(raw);
            continue;
        }
        Line line;
        line.raw = raw;
        const int eq = raw.indexOf(QLatin1Char('='));
        // Only the first "=" splits, so "Path = a=b" gives key "Path" and value "a=b". A line such
        // as "=5" or one with only blanks before the "=" has no key and stays a raw line.
        if (eq > 0 && !t.startsWith(QLatin1Char(';'))) {
            line.key = trimBlanks(raw.left(eq));
            line.value = trimBlanks(raw.mid(eq + 1));
            line.isValue = !line.key.isEmpty();
        }
        current->lines.push_back(std::move(line));
    }
}

void TMemIniFile::Reload()
{
    load();
}

// Changes memory only, as afterWrite is not called. FFormat stays, so a later UpdateFile still
// uses it.
void TMemIniFile::Clear()
{
    FHeader.clear();
    FSections.clear();
    FReadError.clear(); // emptied on purpose: the file may be replaced
}

// The result points into FSections, so a load or an added or erased section invalidates it.
// Callers look it up after beforeRead and do not keep it.
const TMemIniFile::Section* TMemIniFile::findSection(const QString& name) const
{
    for (const Section& s : FSections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

TMemIniFile::Section* TMemIniFile::findSection(const QString& name)
{
    for (Section& s : FSections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

const TMemIniFile::Line* TMemIniFile::findKey(const Section& s, const QString& ident)
{
    // Raw lines have an empty key, so without the isValue test an empty ident would match a
    // comment.
    for (const Line& l : s.lines)
        if (l.isValue && sameName(l.key, ident))
            return &l;
    return nullptr;
}

TMemIniFile::Line* TMemIniFile::findKey(Section& s, const QString& ident)
{
    for (Line& l : s.lines)
        if (l.isValue && sameName(l.key, ident))
            return &l;
    return nullptr;
}

// The default stands in for a missing section or key only; a key that is there with nothing after
// "=" yields an empty string.
QString TMemIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    beforeRead();
    const Section* s = findSection(section);
    if (!s)
        return def;
    const Line* l = findKey(*s, ident);
    return l ? l->value : def;
}

int TMemIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    // With an empty default, a missing key and an empty value look alike, and both give def.
    const QString v = ReadString(section, ident, QString());
    if (v.isEmpty())
        return def;
    return StrToIntDef(v, def);
}

bool TMemIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    // "-1" and "2" are true. A value such as "yes" falls back to def, passed through as 1 or 0.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(const QString& section, const QString& ident, double def) const
{
    const QString v = ReadString(section, ident, QString());
    if (v.isEmpty())
        return def;
    double d = 0;
    return TryStrToFloat(v, d) ? d : def;
}

void TMemIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // The whole file is written back later, so TIniFile must start from its current contents, or
    // the save would undo what others wrote meanwhile.
    beforeRead();
    Section* s = findSection(section);
    if (!s) {
        Section n;
        n.name = section;
        FSections.push_back(std::move(n));
        s = &FSections.back();
    }
    // Changes the first match, the same one ReadString returns; later duplicates keep their
    // values.
    if (Line* l = findKey(*s, ident)) {
        l->value = value;
    } else {
        Line n;
        n.key = ident;
        n.value = value;
        n.isValue = true;
        // Keep blank lines that separate sections behind the new key.
        auto pos = s->lines.end();
        // With the lines "A=1", "", "" the position moves from 3 back to 1, right behind "A=1".
        // The isValue test matters because keys added by WriteString have an empty raw text and
        // would otherwise be skipped as blank lines.
        while (pos != s->lines.begin() && !(pos - 1)->isValue && trimBlanks((pos - 1)->raw).isEmpty())
            --pos;
        s->lines.insert(pos, std::move(n));
    }
    afterWrite();
}

void TMemIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TMemIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    WriteString(section, ident, FloatToStr(value));
}

// Lists a repeated key once per line, although ReadString reaches only the first.
QStringList TMemIniFile::ReadSection(const QString& section) const
{
    beforeRead();
    QStringList r;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.isValue)
                r << l.key;
    return r;
}

QStringList TMemIniFile::ReadSections() const
{
    beforeRead();
    QStringList r;
    for (const Section& s : FSections)
        r << s.name;
    return r;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const
{
    beforeRead();
    QStringList r;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.isValue)
                r << l.key + QLatin1Char('=') + l.value;
    return r;
}

bool TMemIniFile::SectionExists(const QString& section) const
{
    beforeRead();
    return findSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const
{
    beforeRead();
    const Section* s = findSection(section);
    return s && findKey(*s, ident);
}

// Removes every section of that name; if only the first went, a later duplicate would take its
// place in lookups. When nothing matched, afterWrite is not called and TIniFile leaves the file
// alone.
void TMemIniFile::EraseSection(const QString& section)
{
    beforeRead();
    bool erased = false;
    for (auto it = FSections.begin(); it != FSections.end();) {
        if (sameName(it->name, section)) {
            it = FSections.erase(it);
            erased = true;
        } else {
            ++it;
        }
    }
    if (erased)
        afterWrite();
}

void TMemIniFile::DeleteKey(const QString& section, const QString& ident)
{
    beforeRead();
    Section* s = findSection(section);
    if (!s)
        return;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (it->isValue && sameName(it->key, ident)) {
            // Erasing invalidates the iterator, hence the return right after. Only the first match
            // goes, so a later duplicate becomes the one that reads find.
            s->lines.erase(it);
            afterWrite();
            return;
        }
    }
}

void TMemIniFile::UpdateFile()
{
    QStringList out;
    for (const QString& h : FHeader)
        out << h;
    for (const Section& s : FSections) {
        out << QLatin1Char('[') + s.name + QLatin1Char(']');
        // Value lines are rebuilt from their parts, so "Width = 80" comes back as "Width=80";
        // other lines go out exactly as read.
        for (const Line& l : s.lines)
            out << (l.isValue ? l.key + QLatin1Char('=') + l.value : l.raw);
    }
    // Checked before anything is written. If the unreadable file has been removed since, there is
    // nothing left to protect and writing goes ahead.
    if (!FReadError.isEmpty() && QFileInfo(FFileName).isFile())
        throw EInOutError(QStringLiteral("Die Datei \"%1\" wird nicht geschrieben, weil sie nicht gelesen werden konnte (%2)")
                              .arg(FFileName, FReadError));
    ansitext::writeSettingsLines(FFileName, out, FFormat);
}

// The base constructor gets an empty name, so its load() returns at once.
TIniFile::TIniFile(const QString& fileName)
    : TMemIniFile(QString())
{
    FFileName = fileName; // read on first use, not now
}

// The read methods are const, yet each must refill the model, hence the cast. After a failed load
// reads return their defaults, while a change throws in UpdateFile.
void TIniFile::beforeRead() const
{
    const_cast<TIniFile*>(this)->load();
}

// An exception from UpdateFile reaches the caller of the write method; the change then exists in
// memory only and is dropped by the next load.
void TIniFile::afterWrite()
{
    UpdateFile();
}
