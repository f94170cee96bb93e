// Reading .xls files through the helper process: the program hands it the
// path, waits a limited time and takes the cell grid from its output.
#include "platform/workbook/workbookio.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <atomic>

namespace workbookio {

namespace {

constexpr quint32 GridMagic = 0x4f584731; // "OXG1"
// Milliseconds, applied separately to the start and to the run of the helper. Atomic, so one
// thread may change it while another reads a file.
std::atomic<int> BiffReadTimeout{60000};

// A non-empty ORVILEX_XLSREAD takes precedence over the helper beside the program. The directory
// is asked for only when an application object exists, because applicationDirPath() depends on it.
QString HelperPath()
{
    const QByteArray env = qgetenv("ORVILEX_XLSREAD");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return QDir(dir).filePath(QStringLiteral("orvilex-xlsread"));
}

} // namespace

// The value is fetched anew for each wait, so a wait already running keeps its old limit. QProcess
// takes -1 as no limit.
void SetBiffReadTimeout(int milliseconds)
{
    BiffReadTimeout = milliseconds;
}

// Layout: magic, sheet count, then per sheet its name, cell count and cells as column, row, type,
// number, text. DecodeSheetGrid reads the same fields with the same widths, so both must change
// together. The count written ahead has to match the cells visited, or the reader loses its place.
QByteArray EncodeSheetGrid(const TSheetList& sheets)
{
    QByteArray bytes;
    // The stream version stays at Qt's default here and in DecodeSheetGrid; writer and reader must
    // agree on it.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << GridMagic << qint32(sheets.size());
    for (const auto& sheet : sheets) {
        out << sheet->Name() << qint32(sheet->StoredCellCount());
        sheet->ForEachStoredCell([&](int col, int row, const TXlsCell& cell) {
            out << qint32(col) << qint32(row) << quint8(cell.Type) << cell.Number << cell.Text;
        });
    }
    return bytes;
}

// Rebuilds the sheets from the answer. A violation throws, so a caller gets the complete list or
// none.
TSheetList DecodeSheetGrid(const QByteArray& bytes, const QString& displayName)
{
    const QString broken = DamagedMessage(displayName, QStringLiteral("unvollständige Antwort des Leseprogramms"));
    QDataStream in(bytes);
    quint32 magic = 0;
    qint32 sheetCount = 0;
    in >> magic >> sheetCount;
    // Reading past the end sets the stream status, which catches a truncated answer, even an empty
    // one, before its counts are used.
    if (in.status() != QDataStream::Ok || magic != GridMagic || sheetCount < 0)
        throw EInOutError(broken);
    TSheetList sheets;
    for (qint32 i = 0; i < sheetCount; ++i) {
        QString name;
        qint32 cellCount = 0;
        in >> name >> cellCount;
        if (in.status() != QDataStream::Ok || cellCount < 0)
            throw EInOutError(broken);
        auto sheet = std::make_unique<TXlsSheet>(name);
        for (qint32 k = 0; k < cellCount; ++k) {
            qint32 col = 0, row = 0;
            quint8 type = 0;
            double number = 0.0;
            QString text;
            in >> col >> row >> type >> number >> text;
            // Positions are checked before a cell is stored: columns run from 0 to MaxCols - 1,
            // rows from 0 to MaxRows - 1.
            if (in.status() != QDataStream::Ok || col < 0 || col >= TXlsSheet::MaxCols || row < 0
                || row >= TXlsSheet::MaxRows)
                throw EInOutError(broken);
            switch (TXlsCellType(type)) {
            case TXlsCellType::Text: sheet->SetAsString(col, row, text); break;
            case TXlsCellType::Number: sheet->SetAsFloat(col, row, number); break;
            case TXlsCellType::Boolean: sheet->SetAsBoolean(col, row, number != 0.0); break;
            case TXlsCellType::DateTime: sheet->SetAsDateTime(col, row, number); break;
            case TXlsCellType::Empty:
            case TXlsCellType::Formula: break;
            }
        }
        sheets.push_back(std::move(sheet));
    }
    // Bytes left over mean that the counts and the content disagree, so the grid is rejected too.
    if (!in.atEnd())
        throw EInOutError(broken);
    return sheets;
}

// Runs the helper once per file and blocks until it ends. The outcome is judged in order: timeout,
// crash, exit code, and only then is the output decoded as a grid.
TSheetList ReadBiff(const QString& path, const QString& displayName)
{
    const QString helper = HelperPath();
    if (!QFileInfo(helper).isExecutable())
        throw EInOutError(QStringLiteral("Die Excel-Datei \"%1\" kann nicht gelesen werden: das Leseprogramm \"%2\" fehlt")
                              .arg(displayName, QDir::toNativeSeparators(helper)));
    QProcess process;
    process.setProgram(helper);
    process.setArguments({QFileInfo(path).absoluteFilePath(), displayName});
    // Standard output carries binary data; diagnostics mixed in from standard error would break
    // the decoding.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(BiffReadTimeout))
        throw EInOutError(QStringLiteral("Die Excel-Datei \"%1\" kann nicht gelesen werden: das Leseprogramm \"%2\" startet nicht (%3)")
                              .arg(displayName, QDir::toNativeSeparators(helper), process.errorString()));
    if (!process.waitForFinished(BiffReadTimeout)) {
        process.kill();
        // kill() does not wait for the end, so up to five more seconds are allowed for the process
        // to go before its object is destroyed.
        process.waitForFinished(5000);
        throw EInOutError(DamagedMessage(displayName, QStringLiteral("das Lesen dauerte zu lange und wurde abgebrochen")));
    }
    const QByteArray out = process.readAllStandardOutput();
    // Has to come before the exit code checks, since the exit code means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit)
        throw EInOutError(DamagedMessage(displayName, QStringLiteral("das Leseprogramm ist an der Datei abgestürzt")));
    // With exit code 2 the output is a finished UTF-8 message instead of a grid and is shown as it
    // stands; only a blank one is replaced by a general text.
    if (process.exitCode() == 2) {
        const QString message = QString::fromUtf8(out).trimmed();
        throw EInOutError(message.isEmpty() ? DamagedMessage(displayName, QStringLiteral("Lesefehler")) : message);
    }
    if (process.exitCode() != 0) {
        // The helper's own codes (see xlsread_main.cpp) with what they mean.
        const int code = process.exitCode();
        const QString meaning = code == 1   ? QStringLiteral("es wurde falsch aufgerufen")
            : code == 3                     ? QStringLiteral("es konnte das Gelesene nicht übergeben")
                                            : QStringLiteral("unbekannte Ursache");
        throw EInOutError(DamagedMessage(displayName, QStringLiteral("das Leseprogramm endete mit Fehler %1: %2").arg(code).arg(meaning)));
    }
    return DecodeSheetGrid(out, displayName);
}

} // namespace workbookio
