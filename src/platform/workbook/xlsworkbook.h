#pragma once
// The spreadsheet object: a workbook held in memory as sheets of cells, read
// from .xls (BIFF) and .xlsx files and written as .xlsx. Relation workbooks are
// read through it; the spreadsheet exports clear it, fill sheet 0 and write it
// once.
//
// Writing: the old binary format cannot be written here, so a file name ending
// in ".xls" is written as the same name with ".xlsx"; SaveToFile returns the
// name actually written. The file is first written beside the target and then
// replaces it, so a failed write leaves an existing file as it was.
//
// Errors (missing file, a file that is no workbook, a damaged workbook, a file
// that cannot be written) raise EInOutError with a German message naming the
// file.

#include "platform/workbook/xlssheet.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

enum class TXlsFileFormat { Unknown, Xls, Xlsx };

class TXlsWorkbook {
public:
    TXlsWorkbook();
    ~TXlsWorkbook();
    TXlsWorkbook(const TXlsWorkbook&) = delete;
    TXlsWorkbook& operator=(const TXlsWorkbook&) = delete;

    // Name of the default sheet a cleared workbook holds.
    static QString DefaultSheetName(int index); // "Tabelle1", "Tabelle2", ...

    // Sheets in workbook order. A workbook always holds at least one sheet.
    int Count() const { return int(FSheets.size()); }
    TXlsSheet& Sheet(int index);             // EListError when out of range
    const TXlsSheet& Sheet(int index) const; // EListError when out of range
    TXlsSheet& operator[](int index) { return Sheet(index); }
    const TXlsSheet& operator[](int index) const { return Sheet(index); }
    // Appends a sheet; an empty name gives the next free "TabelleN".
    TXlsSheet& Add(const QString& name = QString());
    void Delete(int index); // the last sheet cannot be deleted: it is emptied instead
    // Lookup by name without regard to letter case; -1 / nullptr when missing.
    int IndexOfSheet(const QString& name) const;
    TXlsSheet* SheetByName(const QString& name);
    const TXlsSheet* SheetByName(const QString& name) const;
    QStringList SheetNames() const;

    // Back to one empty sheet "Tabelle1"; the file name stays.
    void Clear();

    // The file name Read and Write use.
    QString Filename() const { return FFilename; }
    void SetFilename(const QString& name) { FFilename = name; }

    // Replaces the content by the workbook in the file (.xls or .xlsx, told by
    // the file's content, not by its name).
    void LoadFromFile(const QString& fileName);
    void Read() { LoadFromFile(FFilename); }
    // Writes the workbook as .xlsx and returns the name written (".xls" -> ".xlsx").
    QString SaveToFile(const QString& fileName) const;
    QString Write() const { return SaveToFile(FFilename); }
    // The same through memory (the bytes of an .xlsx, or of an .xls for loading).
    void LoadFromStream(const QByteArray& bytes);
    QByteArray SaveToStream() const;

    // The name a workbook is written under for a requested name.
    static QString XlsxFileName(const QString& fileName);
    // What the file's first bytes say it is.
    static TXlsFileFormat DetectFormat(const QString& fileName);

private:
    std::vector<std::unique_ptr<TXlsSheet>> FSheets;
    QString FFilename;
};
