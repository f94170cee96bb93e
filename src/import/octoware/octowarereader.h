#pragma once
// Reader of the Octoware laboratory file: sample blocks, each starting with
// a line tagged "OCT>" (the sample header) and holding remark lines "REM>"
// and value lines "PPA>". Tags stand at the start of a line and are compared
// without regard to letter case; the fields after a tag are separated by
// "\", counted from 1 and trimmed. The reader only reads: mapping and
// writing belong to the import.
//
// Header: 1 well number, 2 sampling date (dd.mm.yyyy, dd.mm.yy or dd.mm.y
//         with an optional time; a short year counts from 2000, or from 1900
//         when the day would lie after the day of the run), 4 sampling
//         reason key, 7 sample number, 8 sampler, 10 laboratory.
// Value:  1 parameter key, 2 "<" (below detection limit code), 3 "<" (the
//         value is stored negated), 4 value text, 8 analysis method key.
//         A line may end after any field from its value on: the fields
//         behind it are empty then (no method). A line that ends before its
//         value field carries no value: it is named and not imported.

#include "platform/rtl/sysutils.h"

#include <QList>
#include <QString>
#include <QStringList>

class TImportFile;

// One sample block: the lines FAnfang to FEnde, both included. FEnde is the
// next block's "OCT>" line, or the file's last line for the last block.
struct TOctoProbeInfo {
    int FAnfang = 0;
    int FEnde = 0;
    QString FText; // the "OCT>" line without its tag
};

struct TOctoHeader {
    QString WellNo;
    QString DateText;
    TDateTime Date = 0; // 0 when unreadable
    // The short year was read from 1900: from 2000 the day would lie after
    // the day of the run.
    bool LastCentury = false;
    QString ReasonKey;
    QString SampleNo;   // at most SampleNoLength characters
    QString Sampler;    // at most SamplerLength characters
    QString Lab;        // at most LabLength characters
    // The writer cuts them again as the database counts the characters.
    static constexpr int SampleNoLength = 20;
    static constexpr int SamplerLength = 20;
    static constexpr int LabLength = 50;
};

struct TOctoValue {
    QString ParamKey;   // "$" removed
    bool BelowCode = false; // field 2 is "<": Zusatz "1"
    bool Negate = false;    // field 3 is "<"
    QString ValueText;
    QString MethodKey;
};

// One line of a block after its header: a remark or a value.
struct TOctoItem {
    int LineIndex = 0;
    bool Remark = false; // "REM>": Text holds the remark; else Value
    QString Text;
    TOctoValue Value;
};

struct TOctoBlock {
    TOctoProbeInfo Info;
    TOctoHeader Header;
    QList<TOctoItem> Items;
};

struct TOctoFile {
    QList<TOctoBlock> Blocks;
    // Lines of a block with no known tag (a cut "RE", a stray text) and
    // value lines that end before their value: "Zeile %d: ..." each;
    // nothing of them is imported.
    QStringList Problems;
};

class TOctowareReader {
public:
    static QString HeaderTag() { return QStringLiteral("OCT>"); }
    static QString RemarkTag() { return QStringLiteral("REM>"); }
    static QString ValueTag() { return QStringLiteral("PPA>"); }
    static constexpr QChar Separator = u'\\';
    // The field of a value line that holds its value; a line needs it.
    static constexpr int ValueField = 4;

    // The line starts with the tag (letter case ignored).
    static bool HasTag(const QString& line, const QString& tag);
    // The text after the tag.
    static QString AfterTag(const QString& line, const QString& tag);
    // The file has a first line and it is a sample header.
    static bool IsOctowareFile(const QStringList& lines);
    // The blocks in file order.
    static QList<TOctoProbeInfo> IndexOctoBlocks(const QStringList& lines);
    // The blocks with their header, remarks and values, one pass over the
    // lines; today is the day of the run (for the dates' short years).
    static TOctoFile Read(const QStringList& lines, TDateTime today);
    static TOctoHeader ReadHeader(const QString& text, TDateTime today);
    static TOctoValue ReadValue(const QString& text);
    static QString Field(const QString& text, int n);
};
