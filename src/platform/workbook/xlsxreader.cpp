// Reading .xlsx files: the zip container through minizip, its XML parts
// (workbook, relationships, shared strings, styles, sheets) through
// QXmlStreamReader. Cell types follow the cell's "t" attribute; plain numbers
// whose style has a date or time format become date-time cells.
#include "platform/workbook/workbookio.h"
#include "platform/workbook/xlsnumberformat.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <cmath>
#include <minizip/unzip.h>

namespace workbookio {

namespace {

// Parts larger than this are taken as damaged rather than read into memory.
constexpr quint64 MaxPartSize = quint64(1) << 30;
// The readers of this program read tables of known layout, never this wide or
// this large: a value beyond these limits refuses the file with a message
// instead of taking memory without end. Cells holding only formatting there
// are passed over.
constexpr int MaxReadCols = 1024;
constexpr int MaxReadCells = 5000000;
// A cell holds at most this many characters; a longer text is no cell text.
constexpr int MaxCellText = 32767;
// The "_xHHHH_" escapes shrink seven characters to one: a text longer than
// this before they are decoded is too long for a cell whatever it holds.
constexpr int MaxEscapedCellText = 7 * MaxCellText;
// The XML reader holds one token (a text, the blanks between two elements, a
// comment, a tag) whole before it hands it over; the part stream stops a token
// past this size while it comes in. Far above the longest cell text however
// its characters are written, far below what would strain memory.
constexpr qint64 MaxTokenBytes = qint64(1) << 20;

class TZip {
public:
    TZip(const QString& path, const QString& displayName) : FDisplayName(displayName)
    {
        FZip = unzOpen64(QFile::encodeName(path).constData());
        if (!FZip)
            throw EInOutError(NoWorkbookMessage(displayName));
    }
    ~TZip()
    {
        if (FZip)
            unzClose(FZip);
    }
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    bool Has(const QString& name) { return unzLocateFile(FZip, name.toUtf8().constData(), 2) == UNZ_OK; }

    // Parts are read as a stream: a sheet of millions of blank cells packed
    // into a small file never lies in memory whole. Reads through the device
    // end at the part's end, at a broken stream, past MaxPartSize or past
    // MaxTokenBytes since the last StartToken(); Finish() and the flags then
    // tell which.
    class TPartStream : public QIODevice {
    public:
        explicit TPartStream(unzFile zip) : FZip(zip) { open(QIODevice::ReadOnly); }
        ~TPartStream() override
        {
            if (!FClosed)
                unzCloseCurrentFile(FZip);
        }
        bool isSequential() const override { return true; }
        // False when the stream broke or grew past the limit.
        bool Finish()
        {
            FClosed = true;
            const bool closed = unzCloseCurrentFile(FZip) == UNZ_OK;
            return closed && !FFailed && !FTooLarge && !FTokenTooLong;
        }
        bool TooLarge() const { return FTooLarge; }
        bool TokenTooLong() const { return FTokenTooLong; }
        bool Failed() const { return FFailed; }
        // The reader starts a token: what it reads from here on counts
        // against MaxTokenBytes (with the reader's read-ahead of a few KB).
        void StartToken() { FTokenBytes = 0; }

    protected:
        qint64 readData(char* data, qint64 maxSize) override
        {
            if (FFailed || FTooLarge || FTokenTooLong || FAtEnd)
                return -1;
            if (maxSize <= 0)
                return 0;
            const int n = unzReadCurrentFile(FZip, data, unsigned(qMin<qint64>(maxSize, 1 << 20)));
            if (n < 0) {
                FFailed = true;
                return -1;
            }
            if (n == 0) {
                FAtEnd = true;
                return -1;
            }
            FTotal += quint64(n);
            if (FTotal > MaxPartSize) {
                FTooLarge = true;
                return -1;
            }
            FTokenBytes += n;
            if (FTokenBytes > MaxTokenBytes) {
                FTokenTooLong = true;
                return -1;
            }
            return n;
        }
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        unzFile FZip;
        quint64 FTotal = 0;
        qint64 FTokenBytes = 0;
        bool FFailed = false;
        bool FTooLarge = false;
        bool FTokenTooLong = false;
        bool FAtEnd = false;
        bool FClosed = false;
    };

    // Opens a part as a stream; nullptr when the zip does not hold it.
    std::unique_ptr<TPartStream> Open(const QString& name)
    {
        if (name.isEmpty() || unzLocateFile(FZip, name.toUtf8().constData(), 2) != UNZ_OK)
            return nullptr;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(FZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("Teil %1 unlesbar").arg(name)));
        if (info.uncompressed_size > MaxPartSize)
            throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("Teil %1 zu groß").arg(name)));
        if (unzOpenCurrentFile(FZip) != UNZ_OK)
            throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("Teil %1 unlesbar").arg(name)));
        return std::make_unique<TPartStream>(FZip);
    }

private:
    unzFile FZip = nullptr;
    QString FDisplayName;
};

// The XML of one part as its stream gives it. Each token the reader asks for
// starts the stream's count anew, so a single token that grows past
// MaxTokenBytes ends the stream instead of filling memory; an element's text
// read whole counts as one token.
class TPartXml : public QXmlStreamReader {
public:
    explicit TPartXml(TZip::TPartStream& stream) : QXmlStreamReader(&stream), FStream(stream) {}
    TokenType readNext()
    {
        FStream.StartToken();
        return QXmlStreamReader::readNext();
    }
    QString readElementText()
    {
        FStream.StartToken();
        return QXmlStreamReader::readElementText();
    }
    bool TokenTooLong() const { return FStream.TokenTooLong(); }

private:
    TZip::TPartStream& FStream;
};

// Text of the file format's "_xHHHH_" escapes decoded.
QString DecodeEscapes(const QString& text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Joins a relationship target to the folder of the part that names it. A
// target climbing above the package root names no part: empty.
QString ResolveTarget(const QString& baseDir, const QString& target)
{
    QStringList parts;
    if (!target.startsWith(u'/') && !baseDir.isEmpty())
        parts = baseDir.split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QStringLiteral("..")) {
            if (parts.isEmpty())
                return QString();
            parts.removeLast();
        } else if (p != QStringLiteral(".")) {
            parts << p;
        }
    }
    return parts.join(u'/');
}

// Column 0 -> "A", 16383 -> "XFD".
QString ColumnName(int col)
{
    QString name;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString DirOf(const QString& part)
{
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

QString RelsOf(const QString& part)
{
    const int slash = part.lastIndexOf(u'/');
    return (slash < 0 ? QString() : part.left(slash + 1)) + QStringLiteral("_rels/") + part.mid(slash + 1)
        + QStringLiteral(".rels");
}

struct TRel {
    QString Type;
    QString Target;
};

class TXlsxReader {
public:
    TXlsxReader(const QString& path, const QString& displayName) : FZip(path, displayName), FDisplayName(displayName) {}

    TSheetList Run()
    {
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        for (const TRel& r : ReadRels(QStringLiteral("_rels/.rels")))
            if (r.Type.endsWith(QStringLiteral("/officeDocument")))
                workbookPart = ResolveTarget(QString(), r.Target);
        if (workbookPart.isEmpty() || !FZip.Has(workbookPart))
            throw EInOutError(NoWorkbookMessage(FDisplayName));

        const QString relsPart = RelsOf(workbookPart);
        const QHash<QString, TRel> rels = ReadRels(relsPart);
        const QString baseDir = DirOf(workbookPart);
        QString sharedPart = ResolveTarget(baseDir, QStringLiteral("sharedStrings.xml"));
        QString stylesPart = ResolveTarget(baseDir, QStringLiteral("styles.xml"));
        for (const TRel& r : rels) {
            if (r.Type.endsWith(QStringLiteral("/sharedStrings")))
                sharedPart = ResolveTarget(baseDir, r.Target);
            else if (r.Type.endsWith(QStringLiteral("/styles")))
                stylesPart = ResolveTarget(baseDir, r.Target);
        }
        ReadSharedStrings(sharedPart);
        ReadStyles(stylesPart);

        struct TSheetRef {
            QString Name;
            QString Id;
            const TRel* Rel = nullptr;
        };
        QList<TSheetRef> refs;
        ReadPart(workbookPart, [&](TPartXml& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const auto a = xml.attributes();
                if (xml.name() == QStringLiteral("workbookPr")) {
                    const QString v = a.value(QStringLiteral("date1904")).toString();
                    FDate1904 = v == QStringLiteral("1") || v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
                } else if (xml.name() == QStringLiteral("sheet")) {
                    QString id;
                    for (const auto& attr : a)
                        if (attr.name() == QStringLiteral("id"))
                            id = attr.value().toString();
                    const auto rel = rels.find(id);
                    refs.append({DecodeEscapes(a.value(QStringLiteral("name")).toString()), id,
                                 rel == rels.end() ? nullptr : &*rel});
                }
            }
        });

        TSheetList sheets;
        for (const TSheetRef& ref : refs) {
            auto sheet = std::make_unique<TXlsSheet>(ref.Name);
            // A sheet whose cells cannot be found is refused, never read as
            // an empty sheet: a reader would take it for a table without rows.
            if (!ref.Rel)
                throw EInOutError(DamagedMessage(
                    FDisplayName, QStringLiteral("das Blatt \"%1\" verweist auf die Beziehung \"%2\", die in %3 fehlt")
                                      .arg(ref.Name, ref.Id, relsPart)));
            const QString part = ResolveTarget(baseDir, ref.Rel->Target);
            // Chart and dialog sheets hold no cells: an empty sheet under their name.
            const bool worksheet = ref.Rel->Type.endsWith(QStringLiteral("/worksheet"))
                || (!ref.Rel->Type.contains(u'/') && part.contains(QStringLiteral("worksheets/")));
            if (worksheet) {
                if (part.isEmpty())
                    throw EInOutError(DamagedMessage(
                        FDisplayName, QStringLiteral("das Ziel \"%1\" des Blatts \"%2\" liegt außerhalb der Datei")
                                          .arg(ref.Rel->Target, ref.Name)));
                if (!ReadPart(part, [&](TPartXml& xml) { ReadSheet(xml, part, *sheet); }))
                    throw EInOutError(DamagedMessage(
                        FDisplayName, QStringLiteral("der Teil %1 des Blatts \"%2\" fehlt").arg(part, ref.Name)));
            }
            sheets.push_back(std::move(sheet));
        }
        return sheets;
    }

private:
    void CheckXml(const QXmlStreamReader& xml, const QString& part)
    {
        if (xml.hasError())
            throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("%1: %2").arg(part, xml.errorString())));
    }

    // Runs read over the part's XML as it comes out of the zip; false when
    // the zip does not hold the part.
    template <typename F>
    bool ReadPart(const QString& part, F&& read)
    {
        auto stream = FZip.Open(part);
        if (!stream)
            return false;
        TPartXml xml(*stream);
        read(xml);
        if (stream->TooLarge())
            throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("Teil %1 zu groß").arg(part)));
        if (stream->TokenTooLong())
            throw EInOutError(TooLargeMessage(
                FDisplayName,
                QStringLiteral("%1: Leerraum, Text oder Kommentar von mehr als %2 Byte am Stück").arg(part, QString::number(MaxTokenBytes))));
        if (stream->Failed() || (!xml.hasError() && !stream->Finish()))
            throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("Teil %1 unlesbar").arg(part)));
        CheckXml(xml, part);
        return true;
    }

    QHash<QString, TRel> ReadRels(const QString& part)
    {
        QHash<QString, TRel> rels;
        ReadPart(part, [&](TPartXml& xml) {
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("Relationship")) {
                    const auto a = xml.attributes();
                    rels.insert(a.value(QStringLiteral("Id")).toString(),
                                {a.value(QStringLiteral("Type")).toString(), a.value(QStringLiteral("Target")).toString()});
                }
        });
        return rels;
    }

    // A cell's text longer than a cell holds, or one whose token the part
    // stream stopped, is refused naming the part and where() the text stands.
    template <typename W>
    void CheckCellText(const TPartXml& xml, qsizetype length, qsizetype limit, const QString& part, const W& where)
    {
        if (xml.TokenTooLong() || length > limit)
            throw EInOutError(TooLargeMessage(FDisplayName, QStringLiteral("%1: %2 länger als %3 Zeichen, mehr fasst eine Zelle nicht")
                                                                .arg(part, where(), QString::number(MaxCellText))));
    }

    // The text of an <si> or <is> element: its <t> and the <t> of its runs,
    // without the phonetic runs. Runs are summed up only while they can still
    // make a cell's text.
    template <typename W>
    QString ReadRichText(TPartXml& xml, const QString& part, const W& where)
    {
        const QString outer = xml.name().toString();
        QString text;
        int phonetic = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QStringLiteral("rPh"))
                    ++phonetic;
                else if (xml.name() == QStringLiteral("t") && phonetic == 0) {
                    text += xml.readElementText();
                    CheckCellText(xml, text.size(), MaxEscapedCellText, part, where);
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QStringLiteral("rPh"))
                    --phonetic;
                else if (xml.name() == outer)
                    break;
            }
        }
        const QString decoded = DecodeEscapes(text);
        CheckCellText(xml, decoded.size(), MaxCellText, part, where);
        return decoded;
    }

    void ReadSharedStrings(const QString& part)
    {
        ReadPart(part, [&](TPartXml& xml) {
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("si")) {
                    if (FShared.size() >= MaxReadCells)
                        throw EInOutError(
                            TooLargeMessage(FDisplayName, QStringLiteral("mehr als %1 Texte").arg(MaxReadCells)));
                    FShared.append(ReadRichText(xml, part, [&] { return QStringLiteral("Text Nr. %1").arg(FShared.size()); }));
                }
        });
    }

    void ReadStyles(const QString& part)
    {
        ReadPart(part, [&](TPartXml& xml) { ReadStyles(xml); });
    }

    void ReadStyles(TPartXml& xml)
    {
        QHash<int, QString> customFormats;
        QList<bool> fontBold;
        enum { None, Fonts, CellXfs } section = None;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QStringLiteral("fonts") || xml.name() == QStringLiteral("cellXfs"))
                    section = None;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto a = xml.attributes();
            const auto name = xml.name();
            if (name == QStringLiteral("numFmt")) {
                customFormats.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                                     a.value(QStringLiteral("formatCode")).toString());
            } else if (name == QStringLiteral("fonts")) {
                section = Fonts;
            } else if (name == QStringLiteral("cellXfs")) {
                section = CellXfs;
            } else if (section == Fonts && name == QStringLiteral("font")) {
                fontBold.append(false);
            } else if (section == Fonts && name == QStringLiteral("b") && !fontBold.isEmpty()) {
                const QString v = a.value(QStringLiteral("val")).toString();
                fontBold.last() = v.isEmpty() || v == QStringLiteral("1") || v == QStringLiteral("true");
            } else if (section == CellXfs && name == QStringLiteral("xf")) {
                TStyle s;
                const int numFmtId = a.value(QStringLiteral("numFmtId")).toInt();
                s.Format = customFormats.contains(numFmtId) ? customFormats.value(numFmtId)
                                                             : xlsformat::BuiltinFormatCode(numFmtId);
                if (s.Format == QStringLiteral("General"))
                    s.Format.clear();
                s.IsDate = customFormats.contains(numFmtId) ? xlsformat::IsDateFormatCode(s.Format)
                                                            : xlsformat::IsBuiltinDateFormat(numFmtId);
                const int fontId = a.value(QStringLiteral("fontId")).toInt();
                s.Bold = fontId >= 0 && fontId < fontBold.size() && fontBold.at(fontId);
                FStyles.append(s);
            }
        }
    }

    // The file stores a column width with the cell padding of the standard
    // font (7 pixels a digit, 5 pixels padding); the sheet keeps the width in
    // characters as a user types it, to two decimals.
    static double CharacterWidth(double stored)
    {
        const double pixels = std::floor(stored * 7.0 + 0.5);
        const double chars = pixels < 12.0 ? pixels / 12.0 : (pixels - 5.0) / 7.0;
        return std::floor(chars * 100.0 + 0.5) / 100.0;
    }

    // "B12" -> column 1, row 11; false when the text is no cell reference.
    static bool ParseRef(QStringView ref, int& col, int& row)
    {
        int i = 0;
        int c = 0;
        while (i < ref.size() && ref.at(i).isLetter()) {
            c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
            if (c > TXlsSheet::MaxCols)
                return false;
            ++i;
        }
        if (i == 0 || i == ref.size())
            return false;
        bool ok = false;
        const int r = ref.mid(i).toInt(&ok);
        if (!ok || r < 1 || r > TXlsSheet::MaxRows)
            return false;
        col = c - 1;
        row = r - 1;
        return true;
    }

    void ReadSheet(TPartXml& xml, const QString& part, TXlsSheet& sheet)
    {
        int row = -1;
        int col = -1;
        bool inRow = false;
        int rowElements = 0;
        int colElements = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QStringLiteral("row"))
                    inRow = false;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QStringLiteral("col")) {
                // A sheet has no more column ranges than columns: more (the
                // same range repeated) are damage, not widths.
                if (++colElements > TXlsSheet::MaxCols)
                    throw EInOutError(TooLargeMessage(
                        FDisplayName, QStringLiteral("%1: mehr als %2 Spaltenbereiche").arg(part, QString::number(TXlsSheet::MaxCols))));
                const int first = a.value(QStringLiteral("min")).toInt();
                const int last = qMin(a.value(QStringLiteral("max")).toInt(), TXlsSheet::MaxCols);
                const double width = CharacterWidth(a.value(QStringLiteral("width")).toDouble());
                const bool custom = a.value(QStringLiteral("customWidth")) == QStringLiteral("1")
                    || a.value(QStringLiteral("customWidth")) == QStringLiteral("true");
                if (custom && width > 0.0 && first >= 1 && last - first < 1024)
                    for (int c = first; c <= last; ++c)
                        sheet.SetColumnWidth(c - 1, width);
            } else if (xml.name() == QStringLiteral("row")) {
                // A row inside a row is no table the format knows; its cells
                // would land in rows nobody wrote.
                if (inRow)
                    throw EInOutError(DamagedMessage(
                        FDisplayName, QStringLiteral("%1: Zeile in einer Zeile (Zeile %2)").arg(part, QString::number(row + 1))));
                inRow = true;
                // A sheet has no more rows than the grid: more row elements
                // (blank ones repeated) are damage, not data.
                if (++rowElements > TXlsSheet::MaxRows)
                    throw EInOutError(TooLargeMessage(
                        FDisplayName, QStringLiteral("%1: mehr als %2 Zeilen").arg(part, QString::number(TXlsSheet::MaxRows))));
                // Rows without a number follow the one before.
                const auto ref = a.value(QStringLiteral("r"));
                qint64 r = qint64(row) + 2;
                if (!ref.isEmpty()) {
                    bool ok = false;
                    r = ref.toLongLong(&ok);
                    if (!ok || r < 1)
                        throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("%1: ungültige Zeile %2").arg(part, ref)));
                }
                if (r > TXlsSheet::MaxRows)
                    throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("%1: Zeile %2 außerhalb der Tabelle").arg(part, QString::number(r))));
                row = int(r - 1);
                col = -1;
            } else if (xml.name() == QStringLiteral("c")) {
                int c = col + 1;
                int r = qMax(row, 0);
                const auto ref = a.value(QStringLiteral("r"));
                if (!ref.isEmpty() && !ParseRef(ref, c, r))
                    throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("%1: ungültige Zelle %2").arg(part, ref)));
                if (c >= TXlsSheet::MaxCols || r >= TXlsSheet::MaxRows)
                    throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("%1: Zelle außerhalb der Tabelle").arg(part)));
                col = c;
                row = r;
                ReadCell(xml, part, sheet, c, r, a.value(QStringLiteral("t")).toString(),
                         a.value(QStringLiteral("s")).toInt());
            }
        }
    }

    void ReadCell(TPartXml& xml, const QString& part, TXlsSheet& sheet, int col, int row, const QString& type,
                  int styleIndex)
    {
        const auto cell = [&](const char* what) {
            return [=] { return QStringLiteral("%1 in Zelle %2%3").arg(QLatin1String(what), ColumnName(col)).arg(row + 1); };
        };
        const bool isText = type == QStringLiteral("str") || type == QStringLiteral("e");
        QString value;
        QString formula;
        QString inlineText;
        bool hasValue = false;
        bool hasInline = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("c"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QStringLiteral("v")) {
                value = xml.readElementText();
                hasValue = true;
                CheckCellText(xml, value.size(), isText ? MaxEscapedCellText : MaxCellText, part, cell(isText ? "Text" : "Wert"));
            } else if (xml.name() == QStringLiteral("f")) {
                formula = xml.readElementText();
                CheckCellText(xml, 0, MaxCellText, part, cell("Formel"));
            } else if (xml.name() == QStringLiteral("is")) {
                inlineText = ReadRichText(xml, part, cell("Text"));
                hasInline = true;
            }
        }
        const bool holdsValue = hasValue || hasInline || !formula.isEmpty();
        // Blank cells count as well: a range of millions of them, packed
        // small, must not take the time and memory of real ones.
        if (++FCellCount > MaxReadCells)
            throw EInOutError(TooLargeMessage(FDisplayName, QStringLiteral("mehr als %1 Zellen").arg(MaxReadCells)));
        if (col >= MaxReadCols) {
            if (!holdsValue)
                return;
            throw EInOutError(TooLargeMessage(FDisplayName, QStringLiteral("Werte in Spalte %1, gelesen werden höchstens %2 Spalten")
                                                                .arg(ColumnName(col))
                                                                .arg(MaxReadCols)));
        }
        const TStyle style = styleIndex >= 0 && styleIndex < FStyles.size() ? FStyles.at(styleIndex) : TStyle();
        // A blank cell without formatting carries nothing to keep.
        if (!holdsValue && !style.Bold && style.Format.isEmpty())
            return;
        if (style.Bold || sheet.Cell(col, row))
            sheet.SetBold(col, row, style.Bold);
        if (!style.Format.isEmpty())
            sheet.SetNumberFormat(col, row, style.Format);

        if (type == QStringLiteral("inlineStr")) {
            if (hasInline)
                sheet.SetAsString(col, row, inlineText);
            return;
        }
        if (!hasValue) {
            if (!formula.isEmpty())
                sheet.SetAsFormula(col, row, formula);
            return;
        }
        // The value of the cell (or of its formula's last computation).
        if (type == QStringLiteral("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= FShared.size())
                throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("Text Nr. %1 fehlt").arg(value)));
            sheet.SetAsString(col, row, FShared.at(index));
        } else if (isText) {
            const QString text = DecodeEscapes(value);
            CheckCellText(xml, text.size(), MaxCellText, part, cell("Text"));
            sheet.SetAsString(col, row, text);
        } else if (type == QStringLiteral("b")) {
            sheet.SetAsBoolean(col, row, value.trimmed() == QStringLiteral("1"));
        } else if (type == QStringLiteral("d")) {
            // Taken as written, without a time zone: a local clock time that
            // does not exist on a change day must not move.
            const QString text = value.trimmed();
            const qsizetype t = text.indexOf(u'T');
            const QDate date = QDate::fromString(t < 0 ? text : text.left(t), Qt::ISODate);
            QString timeText = t < 0 ? QString() : text.mid(t + 1);
            if (timeText.endsWith(u'Z'))
                timeText.chop(1);
            const QTime time = timeText.isEmpty() ? QTime(0, 0) : QTime::fromString(timeText, Qt::ISODateWithMs);
            if (date.isValid() && time.isValid())
                sheet.SetAsDateTime(col, row, FromQDateTime(QDateTime(date, time, Qt::UTC)));
            else
                sheet.SetAsString(col, row, value);
        } else {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok)
                throw EInOutError(DamagedMessage(FDisplayName, QStringLiteral("Zahl \"%1\" ungültig").arg(value)));
            if (style.IsDate) {
                const TDateTime d = xlsformat::SerialToDateTime(number, FDate1904);
                if (!TXlsSheet::IsDateTimeValue(d))
                    throw EInOutError(DamagedMessage(
                        FDisplayName, QStringLiteral("Datum außerhalb des Kalenders in Zelle %1%2").arg(ColumnName(col)).arg(row + 1)));
                sheet.SetAsDateTime(col, row, d);
            }
            else
                sheet.SetAsFloat(col, row, number);
        }
        if (!formula.isEmpty()) {
            const QString resultText = sheet.AsString(col, row);
            const double resultNumber = sheet.AsFloat(col, row);
            sheet.SetAsFormula(col, row, formula, resultText, resultNumber);
        }
    }

    struct TStyle {
        QString Format;
        bool IsDate = false;
        bool Bold = false;
    };

    TZip FZip;
    QString FDisplayName;
    QStringList FShared;
    QList<TStyle> FStyles;
    bool FDate1904 = false;
    int FCellCount = 0;
};

} // namespace

TSheetList ReadXlsx(const QString& path, const QString& displayName)
{
    TXlsxReader reader(path, displayName);
    return reader.Run();
}

} // namespace workbookio
