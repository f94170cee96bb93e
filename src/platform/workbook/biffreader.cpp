// Reading .xls files (BIFF 2 to 8) through freexl. freexl gives every cell
// already typed; cells formatted as a date or time come as ISO texts.
// freexl crashes and over-reads on some damaged files, so this runs only in
// the reading helper (orvilex-xlsread), never inside the program.
#include "platform/workbook/workbookio.h"
#include "platform/workbook/xlsnumberformat.h"

#include <QFile>
#include <freexl.h>

namespace workbookio {

namespace {

// The reading library's error code with a sentence a user can act on; the
// code stays beside it for a support request.
QString FreexlError(int code)
{
    QString sentence;
    // Cases that return at once give their sentence without the number; those that break get the
    // code put in front at the end. ReadBiffInProcess handles a missing file and an invalid header
    // from the opening call itself, so those two codes get here only from later calls.
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("zu wenig Speicher");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("keine Arbeitsmappe enthalten oder verschlüsselt");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("ungültiger Aufbau");
    case FREEXL_FILE_NOT_FOUND:
        sentence = QStringLiteral("die Datei lässt sich nicht öffnen");
        break;
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        sentence = QStringLiteral("der Dateikopf ist beschädigt");
        break;
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        sentence = QStringLiteral("die Datei ist abgeschnitten oder beschädigt");
        break;
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
        sentence = QStringLiteral("das Inhaltsverzeichnis der Datei ist beschädigt");
        break;
    case FREEXL_BIFF_INVALID_BOF:
        sentence = QStringLiteral("ein Tabellenblatt beginnt nicht richtig");
        break;
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
        sentence = QStringLiteral("die Texttabelle der Arbeitsmappe ist beschädigt");
        break;
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
    case FREEXL_BIFF_UNSELECTED_SHEET:
        sentence = QStringLiteral("ein Tabellenblatt fehlt");
        break;
    case FREEXL_INVALID_CHARACTER:
        sentence = QStringLiteral("ein Text enthält Zeichen, die nicht zum Zeichensatz der Datei passen");
        break;
    case FREEXL_UNSUPPORTED_CHARSET:
        sentence = QStringLiteral("der Zeichensatz der Datei wird nicht unterstützt");
        break;
    case FREEXL_ILLEGAL_CELL_ROW_COL:
        sentence = QStringLiteral("eine Zelle liegt außerhalb des Tabellenblatts");
        break;
    case FREEXL_ILLEGAL_RK_VALUE:
        sentence = QStringLiteral("eine Zahl ist ungültig gespeichert");
        break;
    default:
        sentence = QStringLiteral("unbekannter Fehler");
        break;
    }
    return QStringLiteral("Fehler %1 beim Lesen: %2").arg(code).arg(sentence);
}

// Closes the workbook on every way out of ReadBiffInProcess, including the throws. Keep one object
// per handle: a copy would close the same handle a second time.
class TFreexlHandle {
public:
    ~TFreexlHandle()
    {
        if (FHandle)
            freexl_close(FHandle);
    }
    // Filled by freexl_open through its address; while it is null the destructor has nothing to
    // close.
    const void* FHandle = nullptr;
};

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS".
bool ParseIsoDateTime(const QString& text, TDateTime& result)
{
    // Date and time are converted separately and added up. On false the result may already hold
    // the date, so callers must not use it then.
    result = 0.0;
    QString datePart;
    QString timePart;
    // A hyphen is the sign of a date part: "2024-03-01 06:30:00" splits at the space into
    // "2024-03-01" and "06:30:00", while "06:30:00" is taken as a time alone.
    if (text.contains(u'-')) {
        const auto parts = text.split(u' ', Qt::SkipEmptyParts);
        datePart = parts.value(0);
        // value(1) gives an empty string when there is no second part, so a date alone skips the
        // time block.
        timePart = parts.value(1);
    } else {
        timePart = text.trimmed();
    }
    if (!datePart.isEmpty()) {
        const auto d = datePart.split(u'-');
        bool ok1 = false, ok2 = false, ok3 = false;
        if (d.size() != 3)
            return false;
        TDateTime date = 0.0;
        // toInt() yields 0 for a part that is not a number. The flags are tested after the call
        // because its arguments set them.
        if (!TryEncodeDate(d[0].toInt(&ok1), d[1].toInt(&ok2), d[2].toInt(&ok3), date) || !ok1 || !ok2 || !ok3)
            return false;
        result += date;
    }
    if (!timePart.isEmpty()) {
        const auto t = timePart.split(u':');
        if (t.size() < 2 || t.size() > 3)
            return false;
        // ok3 starts as true because seconds may be absent: "06:30" has two parts and counts as
        // 06:30:00. Fractional seconds such as "06:30:15.5" fail in toInt() and make the whole
        // text invalid.
        bool ok1 = false, ok2 = false, ok3 = true;
        const int h = t[0].toInt(&ok1);
        const int m = t[1].toInt(&ok2);
        const int s = t.size() > 2 ? t[2].toInt(&ok3) : 0;
        TDateTime time = 0.0;
        if (!ok1 || !ok2 || !ok3 || !TryEncodeTime(h, m, s, 0, time))
            return false;
        result += time;
    }
    return true;
}

} // namespace

// Opens the workbook, rules out password protection, then copies sheet after sheet, cell by cell,
// into sheets of its own. An error code from opening, from the sheet count or from a sheet or cell
// call ends the whole read with an exception, so no partial workbook is returned.
TSheetList ReadBiffInProcess(const QString& path, const QString& displayName)
{
    TFreexlHandle h;
    // Kept in a variable so that the bytes outlive the pointer handed to freexl_open.
    const QByteArray nativePath = QFile::encodeName(path);
    int rc = freexl_open(nativePath.constData(), &h.FHandle);
    // A missing file and one that is no workbook get messages of their own; these tests must stay
    // ahead of the general one, which would report both as damage.
    if (rc == FREEXL_FILE_NOT_FOUND)
        throw EInOutError(NotFoundMessage(displayName));
    if (rc == FREEXL_INVALID_CFBF_HEADER)
        throw EInOutError(NoWorkbookMessage(displayName));
    if (rc != FREEXL_OK)
        throw EInOutError(DamagedMessage(displayName, FreexlError(rc)));

    unsigned int info = 0;
    // Asked before the sheets are touched, so that the user reads about the password and not about
    // damage. If the query itself fails, reading goes on.
    if (freexl_get_info(h.FHandle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw EInOutError(QStringLiteral("Die Excel-Datei \"%1\" ist mit einem Kennwort geschützt und kann nicht gelesen werden")
                              .arg(displayName));
    unsigned int sheetCount = 0;
    rc = freexl_get_info(h.FHandle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    if (rc != FREEXL_OK)
        throw EInOutError(DamagedMessage(displayName, FreexlError(rc)));

    TSheetList sheets;
    for (unsigned int i = 0; i < sheetCount; ++i) {
        const char* name = nullptr;
        rc = freexl_get_worksheet_name(h.FHandle, static_cast<unsigned short>(i), &name);
        if (rc != FREEXL_OK)
            throw EInOutError(DamagedMessage(displayName, FreexlError(rc)));
        // The name belongs to freexl; fromUtf8 makes a copy that remains valid after the handle is
        // closed. A null name becomes an empty one.
        auto sheet = std::make_unique<TXlsSheet>(QString::fromUtf8(name ? name : ""));
        // freexl's dimension and cell calls refer to the active worksheet, so the selection has to
        // come before them in each round.
        rc = freexl_select_active_worksheet(h.FHandle, static_cast<unsigned short>(i));
        if (rc != FREEXL_OK)
            throw EInOutError(DamagedMessage(displayName, FreexlError(rc)));
        unsigned int rows = 0;
        unsigned short cols = 0;
        rc = freexl_worksheet_dimensions(h.FHandle, &rows, &cols);
        if (rc != FREEXL_OK)
            throw EInOutError(DamagedMessage(displayName, FreexlError(rc)));
        // Rows and columns beyond the limits of TXlsSheet are left out without an error. The same
        // limits are checked in DecodeSheetGrid, so a larger grid would be rejected there.
        for (unsigned int r = 0; r < rows && r < unsigned(TXlsSheet::MaxRows); ++r) {
            for (unsigned short c = 0; c < cols && c < TXlsSheet::MaxCols; ++c) {
                FreeXL_CellValue v;
                rc = freexl_get_cell_value(h.FHandle, r, c, &v);
                if (rc != FREEXL_OK)
                    throw EInOutError(DamagedMessage(displayName, FreexlError(rc)));
                const int col = c;
                const int row = int(r);
                switch (v.type) {
                case FREEXL_CELL_INT:
                    // Integers are stored as floating-point numbers; a double holds each 32-bit
                    // integer exactly, so nothing is lost.
                    sheet->SetAsFloat(col, row, double(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    sheet->SetAsFloat(col, row, v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    sheet->SetAsString(col, row, QString::fromUtf8(v.value.text_value ? v.value.text_value : ""));
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const QString text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                    TDateTime d = 0.0;
                    // A date text that cannot be converted is kept as plain text, so its content
                    // still reaches the sheet.
                    if (ParseIsoDateTime(text, d))
                        sheet->SetAsDateTime(col, row, d);
                    else
                        sheet->SetAsString(col, row, text);
                    break;
                }
                // Null cells and other types are not stored, so their positions stay unset in the
                // sheet.
                default:
                    break;
                }
            }
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace workbookio
