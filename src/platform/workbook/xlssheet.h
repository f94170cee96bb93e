#pragma once
// One sheet of a workbook: a grid of cells addressed by column and row, both
// counted from 0, with the cell formatting the exports use (bold, number
// format) and the column widths.

#include "platform/rtl/sysutils.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

enum class TXlsCellType : uint8_t { Empty, Text, Number, Boolean, DateTime, Formula };

// A cell's value. Number, date-time and boolean (0/1) values are in Number;
// text in Text. A formula cell keeps its formula in the sheet and the text of
// its last computed result (as the file gave it) in Text, a numeric result in
// Number.
struct TXlsCell {
    QString Text;
    double Number = 0.0;
    TXlsCellType Type = TXlsCellType::Empty;
    bool Bold = false;
    uint16_t Format = 0; // index into the sheet's number formats, 0 = general
};

class TXlsSheet {
public:
    // Largest grid the .xlsx format holds.
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxCols = 16384;

    explicit TXlsSheet(QString name = QString());

    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

    // Reading. A cell outside the used area is empty. Every cell can be read as
    // text: numbers as FloatToStr gives them ("1234", "12,5" with German
    // settings), date-time cells as DateTimeToStr (a time without date as
    // TimeToStr), booleans as "WAHR"/"FALSCH", formulas as their last result.
    TXlsCellType CellType(int col, int row) const;
    bool IsEmpty(int col, int row) const { return CellType(col, row) == TXlsCellType::Empty; }
    QString AsString(int col, int row) const;
    // The numeric value: numbers, date-times, booleans (1/0), formula results,
    // text that converts with the format settings; 0 otherwise.
    double AsFloat(int col, int row) const;
    int AsInteger(int col, int row) const; // AsFloat cut to an integer
    bool AsBoolean(int col, int row) const;
    // Date-time cells and numbers as they are, text through StrToDateTime; 0 otherwise.
    TDateTime AsDateTime(int col, int row) const;
    // The formula of a formula cell, without the leading "="; empty otherwise.
    QString AsFormula(int col, int row) const;
    const TXlsCell* Cell(int col, int row) const; // nullptr when the cell is not stored

    // Writing. Positions outside the format's grid raise EListError. Setting a
    // value keeps the cell's formatting.
    void SetAsString(int col, int row, const QString& value);
    void SetAsFloat(int col, int row, double value);
    void SetAsInteger(int col, int row, int64_t value);
    void SetAsBoolean(int col, int row, bool value);
    // A value outside the calendar (years 1 to 9999) is stored as a number.
    void SetAsDateTime(int col, int row, TDateTime value);
    static bool IsDateTimeValue(double value);
    // The formula with or without "="; a result text/number may be kept with it.
    void SetAsFormula(int col, int row, const QString& formula, const QString& resultText = QString(),
                      double resultNumber = 0.0);
    void ClearCell(int col, int row); // value and formatting

    // Formatting.
    bool Bold(int col, int row) const;
    void SetBold(int col, int row, bool bold);
    // Number format code as the .xlsx format writes it ("0.00", "dd.mm.yyyy hh:mm").
    // A date-time cell without one is written as a date, a time or both.
    QString NumberFormat(int col, int row) const;
    void SetNumberFormat(int col, int row, const QString& code);
    // Column width in characters of the standard font; 0 = the default width.
    double ColumnWidth(int col) const;
    void SetColumnWidth(int col, double width);
    const QMap<int, double>& ColumnWidths() const { return FColWidths; }
    // Print setting: fit the sheet to this many pages across (0 = no fitting).
    int PrintFitWidth() const { return FPrintFitWidth; }
    void SetPrintFitWidth(int pages) { FPrintFitWidth = pages; }

    // The used area: the last row and column holding a value (-1 when the
    // sheet holds none). Formatting alone does not count.
    int LastRow() const;
    int LastCol() const;
    int RowCount() const { return LastRow() + 1; }
    int ColCount() const { return LastCol() + 1; }
    // The stored extent, cells holding only formatting included (rows 0 to
    // StoredRows()-1, columns 0 to StoredCols(row)-1; a position inside it may
    // still hold no cell). Cells are kept sparse: memory follows the cells
    // present, not the extent.
    int StoredRows() const { return FRows.empty() ? 0 : FRows.rbegin()->first + 1; }
    int StoredCols(int row) const;
    // Every stored cell (formatting-only cells included), row by row and
    // within a row by column.
    void ForEachStoredCell(const std::function<void(int col, int row, const TXlsCell& cell)>& fn) const;
    int StoredCellCount() const { return FCellCount; }

    void Clear(); // all cells, formats, widths and print settings; the name stays

private:
    TXlsCell& Ensure(int col, int row);
    static quint64 Key(int col, int row) { return (quint64(uint32_t(row)) << 32) | uint32_t(col); }
    static void Check(int col, int row);

    QString FName;
    using TRow = std::vector<std::pair<int, TXlsCell>>; // sorted by column
    std::map<int, TRow> FRows;
    int FCellCount = 0;
    QHash<quint64, QString> FFormulas;
    QStringList FFormats{QString()}; // index 0: general
    QMap<int, double> FColWidths;
    int FPrintFitWidth = 0;
};
