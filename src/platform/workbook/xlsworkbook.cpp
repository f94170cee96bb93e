/*
 * Holds a list of sheets that is never left empty, and passes reading and writing on to the format
 * functions in workbookio. Loading checks the path, tells the format by the first bytes, reads
 * into a separate list and only then replaces the sheets. The stream variants take the same path
 * through a file in a temporary directory. Sheets are held by pointer, so a reference to one
 * survives adding others, but not deleting that sheet, clearing or loading.
 */
#include "platform/workbook/xlsworkbook.h"

#include "platform/workbook/workbookio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TXlsWorkbook::TXlsWorkbook()
{
    // Sets up the one default sheet, so that sheet 0 exists from the start.
    Clear();
}

TXlsWorkbook::~TXlsWorkbook() = default;

QString TXlsWorkbook::DefaultSheetName(int index)
{
    return QStringLiteral("Tabelle%1").arg(index + 1);
}

TXlsSheet& TXlsWorkbook::Sheet(int index)
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Die Arbeitsmappe hat keine Tabelle mit dem Index %1").arg(index));
    return *FSheets[size_t(index)];
}

const TXlsSheet& TXlsWorkbook::Sheet(int index) const
{
    // Shares the range check with the other overload, which changes nothing itself.
    return const_cast<TXlsWorkbook*>(this)->Sheet(index);
}

TXlsSheet& TXlsWorkbook::Add(const QString& name)
{
    QString n = name;
    // Counting starts at the number of sheets: with two present "Tabelle3" is tried first, then
    // "Tabelle4" if that is taken. A given name is used without a test for duplicates.
    for (int i = Count(); n.isEmpty(); ++i)
        if (IndexOfSheet(DefaultSheetName(i)) < 0)
            n = DefaultSheetName(i);
    FSheets.push_back(std::make_unique<TXlsSheet>(n));
    return *FSheets.back();
}

void TXlsWorkbook::Delete(int index)
{
    Sheet(index); // range check
    if (Count() == 1) {
        // The sheet object and its name stay, so references to it remain valid.
        FSheets.front()->Clear();
        return;
    }
    FSheets.erase(FSheets.begin() + index);
}

int TXlsWorkbook::IndexOfSheet(const QString& name) const
{
    // With equal names the first sheet in workbook order wins.
    for (int i = 0; i < Count(); ++i)
        if (FSheets[size_t(i)]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TXlsSheet* TXlsWorkbook::SheetByName(const QString& name)
{
    const int i = IndexOfSheet(name);
    return i < 0 ? nullptr : FSheets[size_t(i)].get();
}

const TXlsSheet* TXlsWorkbook::SheetByName(const QString& name) const
{
    const int i = IndexOfSheet(name);
    return i < 0 ? nullptr : FSheets[size_t(i)].get();
}

QStringList TXlsWorkbook::SheetNames() const
{
    QStringList names;
    for (const auto& s : FSheets)
        names << s->Name();
    return names;
}

void TXlsWorkbook::Clear()
{
    FSheets.clear();
    FSheets.push_back(std::make_unique<TXlsSheet>(DefaultSheetName(0)));
}

TXlsFileFormat TXlsWorkbook::DetectFormat(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return TXlsFileFormat::Unknown;
    // A shorter file simply yields fewer bytes and matches neither signature. The first one marks
    // any zip file, so Xlsx here does not yet mean that the content is a workbook.
    const QByteArray head = f.read(8);
    if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        return TXlsFileFormat::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return TXlsFileFormat::Xls;
    return TXlsFileFormat::Unknown;
}

namespace {

// Shared by both loading ways. The checks run from the plainest cause to the most specific, so
// that the message names the real reason.
workbookio::TSheetList ReadFile(const QString& path, const QString& displayName)
{
    if (path.isEmpty())
        throw EInOutError(QStringLiteral("Es wurde keine Excel-Datei angegeben"));
    const QFileInfo info(path);
    if (!info.exists())
        throw EInOutError(workbookio::NotFoundMessage(displayName));
    if (info.isDir())
        throw EInOutError(workbookio::NoWorkbookMessage(displayName));
    // DetectFormat answers Unknown for a file it cannot open, which would be reported as "no
    // workbook"; this trial opening gives the system's reason instead.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Excel-Datei \"%1\" kann nicht gelesen werden: %2")
                              .arg(displayName, probe.errorString()));
    probe.close();
    workbookio::TSheetList sheets;
    switch (TXlsWorkbook::DetectFormat(path)) {
    case TXlsFileFormat::Xls:
        sheets = workbookio::ReadBiff(path, displayName);
        break;
    case TXlsFileFormat::Xlsx:
        sheets = workbookio::ReadXlsx(path, displayName);
        break;
    case TXlsFileFormat::Unknown:
        throw EInOutError(workbookio::NoWorkbookMessage(displayName));
    }
    // An empty list would break the rule that a workbook holds at least one sheet.
    if (sheets.empty())
        throw EInOutError(workbookio::DamagedMessage(displayName, QStringLiteral("keine Tabelle enthalten")));
    return sheets;
}

} // namespace

void TXlsWorkbook::LoadFromFile(const QString& fileName)
{
    // Read completely before replacing, so a failed read keeps the old content.
    auto sheets = ReadFile(fileName, QDir::toNativeSeparators(fileName));
    FSheets = std::move(sheets);
}

void TXlsWorkbook::LoadFromStream(const QByteArray& bytes)
{
    // The readers need a path, so the bytes go through a file; the directory is removed when this
    // object goes out of scope, also after an exception.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw EInOutError(QStringLiteral("Für die Arbeitsmappe aus dem Speicher kann keine temporäre Datei angelegt werden"));
    const QString path = dir.filePath(QStringLiteral("stream.bin"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Für die Arbeitsmappe aus dem Speicher kann keine temporäre Datei angelegt werden"));
    // Closing flushes the buffered bytes before the file is opened again for reading.
    f.close();
    // The assignment happens only after a complete read, so an error keeps the old sheets. The
    // fixed display name keeps the temporary path out of messages.
    FSheets = ReadFile(path, QStringLiteral("(Arbeitsmappe im Speicher)"));
}

QString TXlsWorkbook::XlsxFileName(const QString& fileName)
{
    // The added letter follows the case of the last one: "a.xls" becomes "a.xlsx" and "A.XLS"
    // becomes "A.XLSX". A name ending in ".xlsx" does not match and stays.
    if (fileName.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return fileName + (fileName.back().isUpper() ? u'X' : u'x');
    return fileName;
}

QString TXlsWorkbook::SaveToFile(const QString& fileName) const
{
    if (fileName.isEmpty())
        throw EInOutError(QStringLiteral("Es wurde kein Name für die Excel-Datei angegeben"));
    // The name may differ from the one asked for, so callers need the returned one; Filename() is
    // not updated.
    const QString target = XlsxFileName(fileName);
    workbookio::WriteXlsx(target, QDir::toNativeSeparators(target), FSheets);
    return target;
}

QByteArray TXlsWorkbook::SaveToStream() const
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw EInOutError(QStringLiteral("Für die Arbeitsmappe im Speicher kann keine temporäre Datei angelegt werden"));
    const QString path = dir.filePath(QStringLiteral("stream.xlsx"));
    workbookio::WriteXlsx(path, QStringLiteral("(Arbeitsmappe im Speicher)"), FSheets);
    // Declared after dir, so the file is closed before the directory is removed.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(workbookio::WriteFailedMessage(QStringLiteral("(Arbeitsmappe im Speicher)"), f.errorString()));
    return f.readAll();
}
