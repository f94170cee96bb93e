// Writing .xlsx files through libxlsxwriter, into the new file of the
// program's file replacement (which replaces the target only when complete).
#include "platform/rtl/filereplace.h"
#include "platform/workbook/workbookio.h"
#include "platform/workbook/xlsnumberformat.h"

#include <QFile>
#include <QHash>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <xlsxwriter.h>

namespace workbookio {

namespace {

// The spreadsheet library writes its numbers (cell values, margins, widths)
// with the C library's printf: for as long as it works, this thread uses the
// "C" locale, whatever locale the process has.
class TCLocaleScope {
public:
    // Numbers printed under a locale with a decimal comma would come out as 1,5 instead of 1.5 and
    // spoil the XML. uselocale switches the calling thread only, so the object must be destroyed
    // on the thread that made it.
    TCLocaleScope()
    {
        // Made once on first use and kept for the life of the process, so every later scope shares
        // the same locale object.
        static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (c)
            FOld = ::uselocale(c);
    }
    ~TCLocaleScope()
    {
        // FOld stays null when the "C" locale could not be made; nothing was switched then, so
        // nothing is put back.
        if (FOld)
            ::uselocale(FOld);
    }
    TCLocaleScope(const TCLocaleScope&) = delete;
    TCLocaleScope& operator=(const TCLocaleScope&) = delete;

private:
    locale_t FOld = locale_t(nullptr);
};

// Builds one workbook: construct, call Sheet() for each table in the order of the tabs, then
// Close() once. The library gathers everything in memory and writes the file while closing, so a
// full disk shows up only there.
class TLxwWriter {
public:
    TLxwWriter(const QString& path, const QString& displayName) : FDisplayName(displayName)
    {
        lxw_workbook_options options{};
        // With constant memory on, the library would need cells row by row in rising order; off,
        // they may come in any order.
        options.constant_memory = LXW_FALSE;
        options.tmpdir = nullptr;
        options.use_zip64 = LXW_TRUE;
        FBook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        // A throw here skips the destructor of this class, but the finished member FCLocale is
        // still destroyed and restores the locale.
        if (!FBook)
            throw EInOutError(WriteFailedMessage(displayName, QStringLiteral("Arbeitsmappe nicht angelegt")));
    }
    ~TLxwWriter()
    {
        if (FBook) {
            // Closing is the only way to free the writer; its result no longer matters here.
            workbook_close(FBook);
        }
    }
    TLxwWriter(const TLxwWriter&) = delete;
    TLxwWriter& operator=(const TLxwWriter&) = delete;

    void Sheet(const TXlsSheet& sheet)
    {
        const QByteArray name = sheet.Name().toUtf8();
        // The check comes first because adding a sheet reports failure only as a null pointer,
        // without a reason. An unnamed sheet skips it and gets the library's own name, such as
        // Sheet1.
        if (!sheet.Name().isEmpty()) {
            const lxw_error rc = workbook_validate_sheet_name(FBook, name.constData());
            if (rc != LXW_NO_ERROR)
                throw EInOutError(WriteFailedMessage(
                    FDisplayName, QStringLiteral("Tabellenname \"%1\" nicht erlaubt: %2").arg(sheet.Name(), lxw_strerror(rc))));
        }
        lxw_worksheet* ws = workbook_add_worksheet(FBook, sheet.Name().isEmpty() ? nullptr : name.constData());
        if (!ws)
            throw EInOutError(WriteFailedMessage(FDisplayName, QStringLiteral("Tabelle \"%1\" nicht angelegt").arg(sheet.Name())));

        // Each entry sets a single column, first and last being the same; -1, -1 makes an error
        // name the sheet without a cell.
        for (auto it = sheet.ColumnWidths().cbegin(); it != sheet.ColumnWidths().cend(); ++it)
            Check(worksheet_set_column(ws, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr), sheet, -1, -1);
        // Height 0 leaves the number of pages downwards open; only the width is squeezed.
        if (sheet.PrintFitWidth() > 0)
            worksheet_fit_to_pages(ws, uint16_t(sheet.PrintFitWidth()), 0);

        sheet.ForEachStoredCell([&](int c, int r, const TXlsCell& cell) { WriteCell(ws, sheet, c, r, cell); });
    }

    void Close()
    {
        // workbook_close frees the book even when it fails. FBook is cleared first so that the
        // destructor, which runs after the throw below, does not close it again.
        lxw_workbook* book = FBook;
        FBook = nullptr;
        // Cleared so that an older error is not reported as the cause, and copied right after the
        // call before anything else can change it.
        errno = 0;
        const lxw_error rc = workbook_close(book);
        const int error = errno;
        if (rc == LXW_NO_ERROR)
            return;
        // The file could not be created or written: the system's reason (a
        // full disk, say) tells more than the library's.
        const bool fileError = rc == LXW_ERROR_CREATING_XLSX_FILE || rc == LXW_ERROR_ZIP_FILE_OPERATION;
        throw EInOutError(WriteFailedMessage(
            FDisplayName, fileError && error != 0 ? filereplace::SystemErrorText(error) : QString::fromUtf8(lxw_strerror(rc))));
    }

private:
    // Turns a library error into an exception with its place. Column and row count from 0 and are
    // shown from 1: column 2, row 0 reads "Spalte 3, Zeile 1".
    void Check(lxw_error rc, const TXlsSheet& sheet, int col, int row)
    {
        if (rc == LXW_NO_ERROR)
            return;
        QString where = QStringLiteral("Tabelle \"%1\"").arg(sheet.Name());
        if (col >= 0)
            where += QStringLiteral(", Spalte %1, Zeile %2").arg(col + 1).arg(row + 1);
        throw EInOutError(WriteFailedMessage(FDisplayName, QStringLiteral("%1: %2").arg(where, lxw_strerror(rc))));
    }

    // Returns one shared format per pair of boldness and number format, since each
    // workbook_add_format call adds another object to the book. Bold "0.00" has the key "B|0.00",
    // plain "N|0.00". nullptr stands for the default format.
    lxw_format* Format(bool bold, const QString& code)
    {
        if (!bold && code.isEmpty())
            return nullptr;
        const QString key = (bold ? QStringLiteral("B|") : QStringLiteral("N|")) + code;
        auto it = FFormats.find(key);
        if (it != FFormats.end())
            return it.value();
        lxw_format* f = workbook_add_format(FBook);
        if (bold)
            format_set_bold(f);
        if (!code.isEmpty())
            format_set_num_format(f, code.toUtf8().constData());
        FFormats.insert(key, f);
        return f;
    }

    void WriteCell(lxw_worksheet* ws, const TXlsSheet& sheet, int col, int row, const TXlsCell& cell)
    {
        const auto r = lxw_row_t(row);
        const auto c = lxw_col_t(col);
        const QString code = sheet.NumberFormat(col, row);
        switch (cell.Type) {
        case TXlsCellType::Empty:
            // A blank cell is written only for its formatting; without any there is nothing to
            // store.
            if (lxw_format* f = Format(cell.Bold, code))
                Check(worksheet_write_blank(ws, r, c, f), sheet, col, row);
            break;
        case TXlsCellType::Text:
            Check(worksheet_write_string(ws, r, c, cell.Text.toUtf8().constData(), Format(cell.Bold, code)), sheet, col, row);
            break;
        case TXlsCellType::Number:
            if (!std::isfinite(cell.Number)) // the format holds no such number: keep it visible as text
                Check(worksheet_write_string(ws, r, c, FloatToStr(cell.Number).toUtf8().constData(), Format(cell.Bold, code)),
                      sheet, col, row);
            else
                Check(worksheet_write_number(ws, r, c, cell.Number, Format(cell.Bold, code)), sheet, col, row);
            break;
        case TXlsCellType::Boolean:
            Check(worksheet_write_boolean(ws, r, c, cell.Number != 0.0 ? 1 : 0, Format(cell.Bold, code)), sheet, col, row);
            break;
        case TXlsCellType::DateTime: {
            // The file stores a date as a plain number, and only the number format marks it as a
            // date. A cell without a format therefore gets a default one, or it would be read back
            // as a number.
            const QString dateCode = code.isEmpty() ? xlsformat::DefaultDateTimeFormat(cell.Number) : code;
            Check(worksheet_write_number(ws, r, c, xlsformat::DateTimeToSerial(cell.Number), Format(cell.Bold, dateCode)),
                  sheet, col, row);
            break;
        }
        case TXlsCellType::Formula: {
            // cell.Number goes along as the formula's stored result, which a program can show
            // without recalculating.
            const QByteArray formula = (QStringLiteral("=") + sheet.AsFormula(col, row)).toUtf8();
            Check(worksheet_write_formula_num(ws, r, c, formula.constData(), Format(cell.Bold, code), cell.Number), sheet,
                  col, row);
            break;
        }
        }
    }

    TCLocaleScope FCLocale; // first member: in force before the book is made, until it is freed
    lxw_workbook* FBook = nullptr;
    QString FDisplayName;
    // The formats belong to the book and are freed with it; the pointers are of no use after
    // Close().
    QHash<QString, lxw_format*> FFormats;
};

} // namespace

void WriteXlsx(const QString& path, const QString& displayName, const TSheetList& sheets)
{
    filereplace::ReplaceFile(
        path, [&displayName](const QString& reason) { return WriteFailedMessage(displayName, reason); },
        [&](const filereplace::TNewFile& file) {
            TLxwWriter writer(QFile::decodeName(file.nativeName), displayName);
            for (const auto& sheet : sheets)
                writer.Sheet(*sheet);
            // Must be called explicitly: the destructor also closes the book but drops the error,
            // so a failed write would pass for a complete file.
            writer.Close();
        });
}

} // namespace workbookio
