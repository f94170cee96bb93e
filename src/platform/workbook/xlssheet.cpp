/*
 * Keeps a sheet as a sparse grid: an ordered map of rows, each a vector of cells sorted by column.
 * Readers look a cell up without creating it and fall back to an empty or zero value, while value
 * and format setters go through one function that checks the position and creates the cell.
 * Formula texts lie outside the cells in a hash keyed by position, so each change of value has to
 * keep that hash in step. Number formats are shared through a list, and cells hold only an index
 * into it.
 */
#include "platform/workbook/xlssheet.h"

#include <algorithm>
#include <cmath>

TXlsSheet::TXlsSheet(QString name) : FName(std::move(name)) {}

void TXlsSheet::Check(int col, int row)
{
    if (col < 0 || col >= MaxCols || row < 0 || row >= MaxRows)
        throw EListError(QStringLiteral("Die Zelle (Spalte %1, Zeile %2) liegt außerhalb der Tabelle").arg(col).arg(row));
}

namespace {

// Compares a stored pair with a bare column number, so that lower_bound needs no dummy cell to
// search for.
bool ColumnLess(const std::pair<int, TXlsCell>& cell, int col)
{
    return cell.first < col;
}

} // namespace

const TXlsCell* TXlsSheet::Cell(int col, int row) const
{
    const auto r = FRows.find(row);
    if (r == FRows.end())
        return nullptr;
    // lower_bound gives the first cell at or after col, so the column must still be compared: with
    // cells 2 and 5 stored, a search for 3 lands on 5.
    const auto it = std::lower_bound(r->second.begin(), r->second.end(), col, ColumnLess);
    return it != r->second.end() && it->first == col ? &it->second : nullptr;
}

// Returns the cell at the position, creating it if needed. The reference holds only until another
// cell is added to the same row, since the vector may move its cells.
TXlsCell& TXlsSheet::Ensure(int col, int row)
{
    // Must come before FRows[row], which would otherwise leave an empty row behind for a bad
    // position.
    Check(col, row);
    TRow& r = FRows[row];
    // Cells mostly come in column order: appending is the common case.
    if (r.empty() || r.back().first < col) {
        r.emplace_back(col, TXlsCell());
        ++FCellCount;
        return r.back().second;
    }
    // Out-of-order column: the new cell goes in front of the next higher one, which keeps the row
    // sorted for the binary search and for back() as the highest column.
    auto it = std::lower_bound(r.begin(), r.end(), col, ColumnLess);
    if (it == r.end() || it->first != col) {
        it = r.emplace(it, col, TXlsCell());
        ++FCellCount;
    }
    return it->second;
}

int TXlsSheet::StoredCols(int row) const
{
    const auto r = FRows.find(row);
    return r == FRows.end() || r->second.empty() ? 0 : r->second.back().first + 1;
}

void TXlsSheet::ForEachStoredCell(const std::function<void(int col, int row, const TXlsCell& cell)>& fn) const
{
    // The callback must not add cells to this sheet, because that can invalidate the iterators of
    // the running loops.
    for (const auto& [row, cells] : FRows)
        for (const auto& [col, cell] : cells)
            fn(col, row, cell);
}

TXlsCellType TXlsSheet::CellType(int col, int row) const
{
    const TXlsCell* c = Cell(col, row);
    return c ? c->Type : TXlsCellType::Empty;
}

QString TXlsSheet::AsString(int col, int row) const
{
    const TXlsCell* c = Cell(col, row);
    if (!c)
        return QString();
    switch (c->Type) {
    case TXlsCellType::Empty:
        return QString();
    case TXlsCellType::Text:
    case TXlsCellType::Formula:
        return c->Text;
    case TXlsCellType::Number:
        return FloatToStr(c->Number);
    case TXlsCellType::Boolean:
        return c->Number != 0.0 ? QStringLiteral("WAHR") : QStringLiteral("FALSCH");
    case TXlsCellType::DateTime:
        // Midnight of day 0 (0.0) is not taken as a bare time and goes to DateTimeToStr; 0.5 is
        // shown as a time.
        if (c->Number >= 0.0 && c->Number < 1.0 && c->Number != 0.0)
            return TimeToStr(c->Number);
        return DateTimeToStr(c->Number);
    }
    return QString();
}

double TXlsSheet::AsFloat(int col, int row) const
{
    const TXlsCell* c = Cell(col, row);
    if (!c)
        return 0.0;
    switch (c->Type) {
    case TXlsCellType::Number:
    case TXlsCellType::DateTime:
    case TXlsCellType::Boolean:
        return c->Number;
    case TXlsCellType::Formula:
        // A stored 0 may just mean that no numeric result was given, so the result text is tried
        // as well before 0 is returned.
        if (c->Number != 0.0)
            return c->Number;
        [[fallthrough]];
    case TXlsCellType::Text: {
        double v = 0.0;
        return TryStrToFloat(Trim(c->Text), v) ? v : 0.0;
    }
    case TXlsCellType::Empty:
        break;
    }
    return 0.0;
}

int TXlsSheet::AsInteger(int col, int row) const
{
    const double v = AsFloat(col, row);
    // The limits apply before the cut: 2147483647.9 still fits as 2147483647, while 2147483648 and
    // NaN give 0 instead of an undefined conversion.
    if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0)
        return 0;
    return int(Trunc(v));
}

bool TXlsSheet::AsBoolean(int col, int row) const
{
    const TXlsCell* c = Cell(col, row);
    if (!c)
        return false;
    if (c->Type == TXlsCellType::Text || c->Type == TXlsCellType::Formula) {
        // Other text goes on to the numeric test, so "1" is true, and "FALSCH" is false because it
        // does not convert.
        const QString t = Trim(c->Text);
        if (SameText(t, QStringLiteral("WAHR")) || SameText(t, QStringLiteral("TRUE")))
            return true;
    }
    return AsFloat(col, row) != 0.0;
}

TDateTime TXlsSheet::AsDateTime(int col, int row) const
{
    const TXlsCell* c = Cell(col, row);
    if (!c)
        return 0.0;
    if (c->Type == TXlsCellType::Text) {
        TDateTime d = 0.0;
        return TryStrToDateTime(Trim(c->Text), d) ? d : 0.0;
    }
    return AsFloat(col, row);
}

QString TXlsSheet::AsFormula(int col, int row) const
{
    if (CellType(col, row) != TXlsCellType::Formula)
        return QString();
    return FFormulas.value(Key(col, row));
}

void TXlsSheet::SetAsString(int col, int row, const QString& value)
{
    // Ensure throws for a bad position before anything is changed. Only the value fields are set,
    // so bold and number format survive, and the old formula is dropped with the old value. An
    // empty string leaves the cell stored as Empty.
    TXlsCell& c = Ensure(col, row);
    FFormulas.remove(Key(col, row));
    c.Text = value;
    c.Number = 0.0;
    c.Type = value.isEmpty() ? TXlsCellType::Empty : TXlsCellType::Text;
}

void TXlsSheet::SetAsFloat(int col, int row, double value)
{
    TXlsCell& c = Ensure(col, row);
    FFormulas.remove(Key(col, row));
    c.Text.clear();
    c.Number = value;
    c.Type = TXlsCellType::Number;
}

void TXlsSheet::SetAsInteger(int col, int row, int64_t value)
{
    // Beyond 2^53 a double no longer holds every integer, so such values are rounded.
    SetAsFloat(col, row, double(value));
}

void TXlsSheet::SetAsBoolean(int col, int row, bool value)
{
    TXlsCell& c = Ensure(col, row);
    FFormulas.remove(Key(col, row));
    c.Text.clear();
    c.Number = value ? 1.0 : 0.0;
    c.Type = TXlsCellType::Boolean;
}

// NaN and infinities fail the first test. Day 2958465 is 31.12.9999, so the strict upper limit
// still admits its last millisecond.
bool TXlsSheet::IsDateTimeValue(double value)
{
    // 01.01.0001 00:00 to 31.12.9999 23:59:59.999
    return std::isfinite(value) && value > -693594.0 && value < 2958466.0;
}

void TXlsSheet::SetAsDateTime(int col, int row, TDateTime value)
{
    // A value outside the calendar holds no date: it stays the number it is.
    if (!IsDateTimeValue(value)) {
        SetAsFloat(col, row, value);
        return;
    }
    TXlsCell& c = Ensure(col, row);
    FFormulas.remove(Key(col, row));
    c.Text.clear();
    c.Number = value;
    c.Type = TXlsCellType::DateTime;
}

void TXlsSheet::SetAsFormula(int col, int row, const QString& formula, const QString& resultText, double resultNumber)
{
    // " =A1+B1" is kept as "A1+B1"; a lone "=" leaves nothing and turns the cell into an empty
    // one.
    QString f = formula.trimmed();
    if (f.startsWith(u'='))
        f.remove(0, 1);
    if (f.isEmpty()) {
        SetAsString(col, row, QString());
        return;
    }
    TXlsCell& c = Ensure(col, row);
    c.Text = resultText;
    c.Number = resultNumber;
    c.Type = TXlsCellType::Formula;
    FFormulas.insert(Key(col, row), f);
}

void TXlsSheet::ClearCell(int col, int row)
{
    // Resets the cell in place: it stays stored and counted, and clearing a position without a
    // cell creates none.
    if (TXlsCell* c = const_cast<TXlsCell*>(Cell(col, row)))
        *c = TXlsCell();
    FFormulas.remove(Key(col, row));
}

bool TXlsSheet::Bold(int col, int row) const
{
    const TXlsCell* c = Cell(col, row);
    return c && c->Bold;
}

void TXlsSheet::SetBold(int col, int row, bool bold)
{
    Ensure(col, row).Bold = bold;
}

QString TXlsSheet::NumberFormat(int col, int row) const
{
    const TXlsCell* c = Cell(col, row);
    return c ? FFormats.value(c->Format) : QString();
}

void TXlsSheet::SetNumberFormat(int col, int row, const QString& code)
{
    TXlsCell& c = Ensure(col, row);
    if (code.isEmpty() || SameText(code, QStringLiteral("General"))) {
        c.Format = 0;
        return;
    }
    // Equal codes share one entry. Entries are not removed one by one, as that would shift the
    // indexes held by other cells. The limit keeps the highest index at 65534, within uint16_t.
    int i = FFormats.indexOf(code);
    if (i < 0) {
        if (FFormats.size() >= 65535)
            throw EListError(QStringLiteral("Zu viele verschiedene Zahlenformate in der Tabelle \"%1\"").arg(FName));
        FFormats.append(code);
        i = int(FFormats.size()) - 1;
    }
    c.Format = uint16_t(i);
}

double TXlsSheet::ColumnWidth(int col) const
{
    return FColWidths.value(col, 0.0);
}

void TXlsSheet::SetColumnWidth(int col, double width)
{
    Check(col, 0);
    if (width <= 0.0)
        FColWidths.remove(col);
    else
        FColWidths.insert(col, width);
}

int TXlsSheet::LastRow() const
{
    // Searches from the bottom up, passing over rows whose cells hold only formatting.
    for (auto r = FRows.rbegin(); r != FRows.rend(); ++r)
        for (const auto& c : r->second)
            if (c.second.Type != TXlsCellType::Empty)
                return r->first;
    return -1;
}

int TXlsSheet::LastCol() const
{
    int last = -1;
    // Each row is walked from the right and only beyond the best column so far: with last at 5, a
    // row ending at 9 is tested from 9 down to 6.
    for (const auto& r : FRows)
        for (auto c = r.second.rbegin(); c != r.second.rend() && c->first > last; ++c)
            if (c->second.Type != TXlsCellType::Empty) {
                last = c->first;
                break;
            }
    return last;
}

void TXlsSheet::Clear()
{
    FRows.clear();
    FCellCount = 0;
    FFormulas.clear();
    // The empty first entry must come back, or the next code would take index 0 and apply to
    // unformatted cells too.
    FFormats = QStringList{QString()};
    FColWidths.clear();
    FPrintFitWidth = 0;
}
