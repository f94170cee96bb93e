/*
 * Keeps the rows of a query, or of columns added by hand, in memory and writes edits straight
 * through to the database. Opening runs the statement, derives each column's base table and column
 * from driver, select list and catalog, and copies the values into a row store that clones share.
 * A dataset has its own view on that store: row numbers after filter and sort, and a position
 * among them. The store's generation counter shows when a view is out of date, and SyncView then
 * rebuilds it. Update and Delete change the database before the store; Insert appends the row
 * first and takes it back on failure.
 */
#include "platform/ado/adorecordset.h"

#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/filterexpression.h"

#include <functional>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <optional>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unordered_map>

// Memory for the blocks of large results: whole huge pages where the system
// offers them on request, so filling a block takes a few page faults instead
// of hundreds.
template <class T>
struct TBlockAllocator {
    using value_type = T;
    TBlockAllocator() = default;
    template <class U>
    TBlockAllocator(const TBlockAllocator<U>&) noexcept {}
    static constexpr std::size_t kHuge = std::size_t(2) << 20;
    // Requests of 2 MiB or more are rounded up to whole 2 MiB units, because aligned_alloc wants a
    // size that is a multiple of the alignment: 3 MiB becomes 4 MiB. Smaller requests go to
    // malloc. A null pointer from either ends in std::bad_alloc, as std::vector expects of an
    // allocator.
    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kHuge) {
            const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
            if (void* p = std::aligned_alloc(kHuge, rounded)) {
                // A hint only: the result is ignored because the block is just as usable on
                // ordinary pages.
                madvise(p, rounded, MADV_HUGEPAGE);
                return static_cast<T*>(p);
            }
        } else if (void* p = std::malloc(bytes)) {
            return static_cast<T*>(p);
        }
        throw std::bad_alloc();
    }
    // free takes blocks from malloc and aligned_alloc alike, so the size that chose the path in
    // allocate is not needed here.
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    // The allocator has no state, so one instance may release what another allocated. Comparing
    // equal lets vectors hand over whole blocks on a move instead of moving value by value.
    template <class U>
    bool operator==(const TBlockAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const TBlockAllocator<U>&) const noexcept { return false; }
};

// The values of all rows, row after row, Cols per row, in chunks of
// kChunkRows rows: a growing result never moves the rows read so far (moving
// them on every growth cost more than reading them), and a row never spans
// two chunks. The first chunk grows as needed, so small results stay small.
struct TADORecordset::TRowStore {
    // A row number splits into chunk and offset by shift and mask: row 20000 lies in chunk 20000
    // >> 14 = 1 at offset 20000 & 16383 = 3616.
    static constexpr int kChunkShift = 14;
    static constexpr int kChunkRows = 1 << kChunkShift;
    static constexpr int kChunkMask = kChunkRows - 1;

    // Must be set before the first Push and stay fixed while there are rows, because At, Row and
    // Push compute positions from it.
    int Cols = 0;
    std::vector<std::vector<QVariant, TBlockAllocator<QVariant>>> Chunks;
    // Has an entry for deleted rows too, so its size is also the next free row number. Whoever
    // fills a row with Push or AppendRow must add the status as well.
    std::vector<std::uint8_t> Status;  // TRecordStatus per row
    std::unordered_map<int, std::vector<QVariant>> Original; // rows changed since reading
    // Raised when rows are added or removed; a dataset compares it with its FViewGeneration to see
    // whether its view still fits. Edits of values raise Changes instead and leave the views
    // alone.
    std::uint64_t Generation = 1;
    std::uint64_t Changes = 0;        // value changes
    int RowCount() const { return int(Status.size()); }

    // There is no range check: row must lie below RowCount and col below Cols.
    QVariant& At(int row, int col) { return Chunks[row >> kChunkShift][std::size_t(row & kChunkMask) * Cols + col]; }
    const QVariant& At(int row, int col) const
    {
        return Chunks[row >> kChunkShift][std::size_t(row & kChunkMask) * Cols + col];
    }
    // The values of a row lie side by side in one chunk, so the pointer can be indexed from 0 to
    // Cols - 1. It goes stale when the first chunk has to grow.
    const QVariant* Row(int row) const
    {
        return Chunks[row >> kChunkShift].data() + std::size_t(row & kChunkMask) * Cols;
    }
    // Appends one value; the values of a row are pushed one after another.
    void Push(QVariant&& value)
    {
        const std::size_t full = std::size_t(kChunkRows) * std::size_t(Cols);
        // As full is a multiple of Cols, a new chunk starts exactly between two rows. Chunks after
        // the first are reserved at full size at once, so their values stay where they are.
        if (Chunks.empty() || Chunks.back().size() >= full) {
            Chunks.emplace_back();
            if (Chunks.size() > 1)
                Chunks.back().reserve(full);
        }
        Chunks.back().push_back(std::move(value));
    }
    // Appends a row of Nulls.
    void AppendRow()
    {
        for (int c = 0; c < Cols; ++c)
            Push(QVariant());
    }
    // Keeps the first rows only.
    void TruncateRows(int rows)
    {
        // Rounds up to whole chunks: 16385 rows give (16384 >> 14) + 1 = 2 chunks, and the last
        // one is then cut to 16385 - 16384 = 1 row. Insert uses this to drop a row it has just
        // appended.
        const std::size_t chunks = rows <= 0 ? 0 : std::size_t(((rows - 1) >> kChunkShift) + 1);
        Chunks.resize(chunks);
        if (chunks > 0)
            Chunks.back().resize(std::size_t(rows - int((chunks - 1) << kChunkShift)) * std::size_t(Cols));
    }
    std::size_t ValueCapacity() const
    {
        std::size_t n = 0;
        for (const auto& chunk : Chunks)
            n += chunk.capacity();
        return n;
    }
};

namespace {

// One shared Null for the methods that return a reference, so that an invalid row or column still
// yields something that outlives the call.
const QVariant& NullVariant()
{
    static const QVariant v;
    return v;
}

// Quotes inside the name are doubled, so a"b becomes "a""b" and stays one identifier.
QString QuoteIdent(const QString& name)
{
    QString n = name;
    n.replace('"', QStringLiteral("\"\""));
    return '"' + n + '"';
}

// Parses the stored SQLite date text ('yyyy-MM-dd HH:mm:ss', also with 'T',
// fractions or the date alone); an invalid QDateTime when it is none.
QDateTime ParseStoredDate(const QString& s)
{
    // Positions are fixed: dashes at 4 and 7, the separator at 10, hours at 11, minutes at 14,
    // seconds at 17. Text that does not fit is rejected here, and ConvertIn then keeps it as text.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return QDateTime();
    // Reads len digits from pos. A missing character or one that is no digit clears ok, and
    // nothing sets it again, so the one test further down covers all parts.
    auto num = [&](int pos, int len, bool& ok) {
        int v = 0;
        for (int i = pos; i < pos + len; ++i) {
            if (i >= s.size() || !s[i].isDigit()) {
                ok = false;
                return 0;
            }
            v = v * 10 + s[i].digitValue();
        }
        return v;
    };
    bool ok = true;
    const int y = num(0, 4, ok), mo = num(5, 2, ok), d = num(8, 2, ok);
    int h = 0, mi = 0, se = 0, ms = 0;
    if (s.size() > 10) {
        if (s[10] != u' ' && s[10] != u'T')
            return QDateTime();
        h = num(11, 2, ok);
        mi = num(14, 2, ok);
        // Seconds may be missing: "2024-03-05 10:20" has 16 characters and gets 0 seconds.
        if (s.size() >= 19)
            se = num(17, 2, ok);
        if (s.size() > 20 && s[19] == u'.') {
            // The fraction becomes milliseconds. At most three digits count and missing ones are
            // filled with zeros: ".5" gives 5, then 50, then 500, while ".1239" gives 123.
            int digits = 0;
            for (int i = 20; i < s.size() && s[i].isDigit() && digits < 3; ++i, ++digits)
                ms = ms * 10 + s[i].digitValue();
            while (digits++ < 3)
                ms *= 10;
        }
    }
    if (!ok)
        return QDateTime();
    const QDate date(y, mo, d);
    const QTime time(h, mi, se, ms);
    // Catches digits that form no date or time, such as month 13 or hour 24.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

bool IsDateType(TDataTypeEnum t)
{
    return t == adDate || t == adDBDate || t == adDBTimeStamp || t == adDBTime || t == adFileTime || t == adDBFileTime;
}

bool IsFloatType(TDataTypeEnum t)
{
    return t == adSingle || t == adDouble || t == adNumeric || t == adDecimal || t == adVarNumeric || t == adCurrency;
}

bool IsLongType(TDataTypeEnum t)
{
    return t == adLongVarBinary || t == adLongVarChar || t == adLongVarWChar;
}

// Cuts a name at its first NUL character, if it has one, so that comparisons with catalog and
// column names work.
QString NulCut(const QString& s)
{
    const int nul = s.indexOf(QChar(0));
    return nul >= 0 ? s.left(nul) : s;
}

// The single table of a simple "select ... from TABLE [alias] [where ...]".
QString SingleFromTable(const QString& sql)
{
    // After the table one alias word may follow, and then the end, a semicolon, where, order or
    // group must come. A from with a comma list, a quoted name or a schema prefix therefore does
    // not match.
    static const QRegularExpression re(
        QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:[A-Za-z_][A-Za-z0-9_]*\\s*)?(?:$|;|\\bwhere\\b|\\border\\b|\\bgroup\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    // The search for a join runs from the matched from to the end of the text, subqueries
    // included. With a second table in play, the origin of a column would be uncertain.
    const QString rest = sql.mid(m.capturedStart());
    if (rest.contains(QRegularExpression(QStringLiteral("\\bjoin\\b"), QRegularExpression::CaseInsensitiveOption)))
        return QString();
    return m.captured(1);
}


// What one item of the select list reads: the base column's name for a plain
// column (also when renamed with AS), empty for an expression.
struct TSelectItem {
    bool Star = false;      // "*" or "t.*"
    QString SourceColumn;   // empty: an expression, nothing to write back
};

// Unquoted name of "name", "[name]" or a plain word; empty when the text is
// none of them.
QString PlainName(const QString& text)
{
    const QString t = text.trimmed();
    // The length test keeps a lone quote, which both starts and ends with itself, from passing as
    // a quoted name.
    if (t.size() >= 2 && ((t.startsWith(u'"') && t.endsWith(u'"')) || (t.startsWith(u'[') && t.endsWith(u']'))))
        return t.mid(1, t.size() - 2);
    static const QRegularExpression word(QStringLiteral("^[A-Za-z_\\x{00C0}-\\x{024F}][A-Za-z0-9_\\x{00C0}-\\x{024F}]*$"));
    return word.match(t).hasMatch() ? t : QString();
}

// The column a reference "[table.]column" names; empty for anything else.
QString ColumnReference(const QString& text)
{
    const QString t = text.trimmed();
    // The last dot outside quotes separates a table or alias prefix.
    int dot = -1;
    QChar open;
    // A dot inside quotes or brackets belongs to the name: in [a.b].c the split falls at the
    // second dot.
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (!open.isNull()) {
            if (ch == open)
                open = QChar();
        } else if (ch == u'"') {
            open = u'"';
        } else if (ch == u'[') {
            open = u']';
        } else if (ch == u'.') {
            dot = i;
        }
    }
    // The prefix must be a plain name itself. "o.Name" gives Name; "1.5" has the prefix 1 and
    // "a.b.c" the prefix a.b, so both give an empty result and count as expressions.
    if (dot >= 0 && PlainName(t.left(dot)).isEmpty())
        return QString();
    return PlainName(dot >= 0 ? t.mid(dot + 1) : t);
}

// The text without "--" and "/* */" comments (outside literals).
QString WithoutComments(const QString& sql)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            out += ch;
            // A doubled quote inside a literal closes it and reopens it at once, so 'it''s' passes
            // through unchanged.
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'[') {
            quote = u']';
        } else if (ch == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const int eol = sql.indexOf(u'\n', i);
            // Stops one character short because the loop's ++i follows; the line break itself is
            // kept. The blank that replaces the comment keeps the words on either side apart.
            i = (eol < 0 ? sql.size() : eol) - 1;
            out += u' ';
            continue;
        } else if (ch == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = (end < 0 ? sql.size() : end + 2) - 1;
            out += u' ';
            continue;
        }
        out += ch;
    }
    return out;
}

// The top-level items of the select list of a plain "select ... from ..."
// statement; empty when the text is no such statement.
QList<TSelectItem> SelectItems(const QString& statement)
{
    // Comments go first, since a comma or quote inside one would upset the split. For "select id,
    // max(a, b) m from t" the parts are "id" and "max(a, b) m", because commas count only outside
    // parentheses and literals.
    const QString sql = WithoutComments(statement);
    static const QRegularExpression head(QStringLiteral("^\\s*select\\s+(?:distinct\\s+|all\\s+)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch())
        return {};
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    bool sawFrom = false;
    for (int i = m.capturedEnd(); i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            current += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'[') {
            quote = u']';
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (depth == 0 && ch == u',') {
            parts.append(current);
            current.clear();
            continue;
        } else if (depth == 0 && (ch == u'f' || ch == u'F') && (i == 0 || !sql[i - 1].isLetterOrNumber())
                   && sql.mid(i, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0
                   && (i + 4 >= sql.size() || !(sql[i + 4].isLetterOrNumber() || sql[i + 4] == u'_'))
                   && (i == 0 || sql[i - 1] != u'_')) {
            // Reached only for from as a whole word at depth 0, so a subquery's from, valid_from
            // or fromDate does not end the list.
            sawFrom = true;
            break;
        }
        current += ch;
    }
    // The empty list makes SourceColumns report every column as unknown.
    if (!sawFrom)
        return {};
    parts.append(current);
    QList<TSelectItem> items;
    // Takes the last word or quoted name as the alias and the rest as the source: "o.Name as
    // Title" and "o.Name Title" both leave o.Name. For "price * 2 total" the rest is "price * 2",
    // which ColumnReference refuses, so the item counts as an expression.
    static const QRegularExpression aliased(
        QStringLiteral("^(.*?)\\s+(?:as\\s+)?(\"[^\"]+\"|\\[[^\\]]+\\]|[A-Za-z_\\x{00C0}-\\x{024F}][A-Za-z0-9_\\x{00C0}-\\x{024F}]*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression star(QStringLiteral("^(?:[^.]+\\.)?\\*$"));
    for (const QString& raw : parts) {
        const QString p = raw.trimmed();
        TSelectItem item;
        if (star.match(p).hasMatch()) {
            item.Star = true;
        } else if (const QString plain = ColumnReference(p); !plain.isEmpty()) {
            item.SourceColumn = plain;
        } else if (const auto a = aliased.match(p); a.hasMatch()) {
            item.SourceColumn = ColumnReference(a.captured(1));
        }
        items.append(item);
    }
    return items;
}

// For each result column: whether the select list tells which base column it
// reads, and that column (empty for an expression). Matched by position.
struct TSourceColumn {
    bool Known = false;
    QString Column;
};

// Known with an empty Column means an expression. Not known means the list could not tell, and
// ReadMetadata then tries the result column's own name.
std::vector<TSourceColumn> SourceColumns(const QString& sql, int columnCount)
{
    std::vector<TSourceColumn> result(std::size_t(std::max(columnCount, 0)));
    const QList<TSelectItem> items = SelectItems(sql);
    if (items.isEmpty())
        return result;
    int firstStar = -1, lastStar = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].Star) {
            if (firstStar < 0)
                firstStar = i;
            lastStar = i;
        }
    auto take = [&](int item, int column) {
        if (column >= 0 && column < columnCount)
            result[std::size_t(column)] = {true, items[item].SourceColumn};
    };
    if (firstStar < 0) {
        // Without a star, items and columns must correspond one to one. If the counts differ, no
        // position can be relied on and all columns stay unknown.
        if (items.size() != columnCount)
            return result;
        for (int i = 0; i < items.size(); ++i)
            take(i, i);
        return result;
    }
    // Items before the first "*" line up from the start, those after the
    // last one from the end.
    for (int i = 0; i < firstStar; ++i)
        take(i, i);
    // For "a.id, b.*, a.name" with 6 result columns, item 0 is column 0 and item 2 is column 6 -
    // (3 - 2) = 5. Columns 1 to 4 come from the star and stay unknown.
    for (int i = lastStar + 1; i < items.size(); ++i)
        take(i, columnCount - (int(items.size()) - i));
    return result;
}

// The key of a statement's column metadata: the text and, per result
// column, what the driver reports (name, table, type, size).
QString MetadataKey(const QString& sql, const QSqlRecord& record)
{
    // The separators keep neighbouring parts apart, so column "ab" of table "c" and column "a" of
    // table "bc" give different keys.
    QString key = sql;
    key.reserve(sql.size() + record.count() * 24);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        key += QChar(0x1f);
        key += f.name();
        key += QChar(0x1e);
        key += f.tableName();
        key += QChar(0x1e);
        key += QString::number(f.metaType().id());
        key += QChar(0x1e);
        key += QString::number(f.length());
        key += QChar(0x1e);
        key += QString::number(f.precision());
    }
    return key;
}

// Runs write for every table; more than one table is written in a
// transaction of its own unless one is open, so a failure leaves none changed.
void WriteTables(TADOConnection* con, const QStringList& tables, const std::function<void(const QString&)>& write)
{
    // Commit is reached only if write has returned for all tables; write reports a failure by
    // throwing.
    TOwnTransaction transaction(con, tables.size() > 1);
    for (const QString& table : tables)
        write(table);
    transaction.Commit();
}
} // namespace

QVariant TAdoColumn::Property(const QString& name) const
{
    // Names are matched without regard to case, and an unknown one gives an invalid QVariant
    // instead of an error.
    const QString n = name.toUpper();
    if (n == QLatin1String("BASETABLENAME"))
        return BaseTable;
    if (n == QLatin1String("BASECOLUMNNAME"))
        return BaseColumn;
    if (n == QLatin1String("ISAUTOINCREMENT"))
        return AutoIncrement;
    if (n == QLatin1String("KEYCOLUMN"))
        return KeyColumn;
    return QVariant();
}

TADORecordset::TADORecordset()
    : FColumns(std::make_shared<std::vector<TAdoColumn>>()), FStore(std::make_shared<TRowStore>())
{
    // Keys are written in lower case because Property and SetProperty lower the name they are
    // given; a key with capitals would not be found.
    FProperties.insert(QStringLiteral("update criteria"), 2);
    FProperties.insert(QStringLiteral("update resync"), 13);
}

TADORecordset::~TADORecordset() = default;

void TADORecordset::AddColumn(const TAdoColumn& column)
{
    // Open fixes the store's column count from this list, so a column added while rows exist would
    // have no place in them.
    if (FActive)
        throw EDatabaseError(QStringLiteral("Spalten können nur einer geschlossenen Datenmenge hinzugefügt werden"));
    FColumns->push_back(column);
}

void TADORecordset::ClearColumns()
{
    if (FActive)
        throw EDatabaseError(QStringLiteral("Spalten können nur bei einer geschlossenen Datenmenge entfernt werden"));
    FColumns->clear();
}

void TADORecordset::Open()
{
    // Opens an empty dataset on the columns added by hand. With FConnection null, Insert, Update
    // and Delete change the store and run no SQL.
    FStore = std::make_shared<TRowStore>();
    FStore->Cols = ColumnCount();
    FConnection = nullptr;
    FActive = true;
    RebuildView();
    FPos = FView.empty() ? -1 : 0;
}

void TADORecordset::Open(TADOConnection* connection, const QString& sql, const QVariantList& params)
{
    // No member changes until the statement has run and proved to be a select, so a statement that
    // fails leaves the earlier rows and columns in place. The code after each RaiseError relies on
    // that call not returning.
    if (!connection)
        throw EDatabaseError(QStringLiteral("Die Datenmenge hat keine Verbindung"));
    if (!connection->Connected())
        connection->Open();
    QSqlQuery q(connection->Database());
    q.setForwardOnly(true);
    // Asks for high-precision numbers as doubles where the driver offers the choice. Numbers that
    // still arrive as text are dealt with in ConvertIn.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (int i = 0; i < params.size(); ++i)
                q.bindValue(i, connection->BindValue(params[i]));
            ok = q.exec();
        }
    }
    if (!ok) {
        QString msg = q.lastError().databaseText().trimmed();
        if (msg.isEmpty())
            msg = q.lastError().text().trimmed();
        connection->RaiseError(msg);
    }
    if (!q.isSelect())
        connection->RaiseError(QStringLiteral("Die Abfrage liefert keine Ergebnismenge"));
    // Connection and text must be set before ReadMetadata, which asks the catalog through
    // FConnection and parses FSource.
    FConnection = connection;
    FSource = sql;
    FStore = std::make_shared<TRowStore>();
    // What the columns are depends on the text and on what the driver says
    // about the result; both together find what an earlier open derived.
    const QSqlRecord record = q.record();
    const QString key = MetadataKey(sql, record);
    if (const auto cached = connection->CachedColumns(key)) {
        // The cached list is copied here, and what is put into the cache below is a copy too, so
        // this dataset and the cache do not share one vector.
        FColumns = std::make_shared<std::vector<TAdoColumn>>(*cached);
    } else {
        FColumns = std::make_shared<std::vector<TAdoColumn>>();
        ReadMetadata(record);
        connection->CacheColumns(key, std::make_shared<const std::vector<TAdoColumn>>(*FColumns));
    }
    const int cols = ColumnCount();
    FStore->Cols = cols;
    // Per-column conversion of the driver's values: dates, and numbers the
    // driver hands over as text.
    std::vector<std::uint8_t> conv(cols, 0);
    // Decided once per column, so the loop over the rows tests one byte instead of looking up the
    // column type for each value.
    for (int c = 0; c < cols; ++c)
        if (IsDateType(Column(c).Type) || IsFloatType(Column(c).Type))
            conv[c] = 1;
    while (q.next()) {
        for (int c = 0; c < cols; ++c) {
            QVariant v = q.value(c);
            // A date value is converted even in a column whose type is not a date, since the
            // driver's value decides here.
            if (conv[c] || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                v = ConvertIn(c, v);
            // Push only appends, so each row must deliver exactly cols values in column order, or
            // At would find the wrong ones.
            FStore->Push(std::move(v));
        }
        FStore->Status.push_back(rsUnmodified);
    }
    q.finish();
    FActive = true;
    // Works with the filter and sort text already set, so those chosen before opening apply at
    // once.
    RebuildView();
    FPos = FView.empty() ? -1 : 0;
}

QVariant TADORecordset::ConvertIn(int column, const QVariant& value) const
{
    // A Null of whatever type is stored as an invalid QVariant, so the rest of the method sees
    // real values only.
    if (value.isNull() || !value.isValid())
        return QVariant();
    const int type = value.typeId();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate)
        return TADOConnection::NormaliseDateTime(value);
    if (IsFloatType(Column(column).Type))
        return TADOConnection::NumberFromDriverText(value);
    if (IsDateType(Column(column).Type) && type == QMetaType::QString) {
        // SQLite has no date type of its own and delivers text. Text that ParseStoredDate cannot
        // read is not turned into Null but falls through and is stored as it is.
        const QDateTime dt = ParseStoredDate(value.toString());
        if (dt.isValid())
            return dt;
    }
    // A time alone gets the day 1899-12-30, the zero day of OLE Automation dates: 10:20 is stored
    // as 1899-12-30 10:20 UTC.
    if (type == QMetaType::QTime && IsDateType(Column(column).Type))
        return QDateTime(QDate(1899, 12, 30), value.toTime(), Qt::UTC);
    return value;
}

void TADORecordset::ReadMetadata(const QSqlRecord& record)
{
    const bool driverGivesTables = [&] {
        for (int i = 0; i < record.count(); ++i)
            if (!NulCut(record.field(i).tableName()).isEmpty())
                return true;
        return false;
    }();
    // The table guessed from the text serves only when the driver names none for any column. If it
    // names some, a column without a table is taken as having none.
    const QString fallbackTable = driverGivesTables ? QString() : SingleFromTable(FSource);
    // A renamed column ("Name as Bezeichnung") is written back under its own
    // name, and an expression not at all, even when its name is that of a
    // column of the table.
    const std::vector<TSourceColumn> sources = SourceColumns(FSource, record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        TAdoColumn c;
        c.Name = NulCut(f.name());
        QString table = NulCut(f.tableName());
        if (table.isEmpty() && !fallbackTable.isEmpty())
            table = fallbackTable;
        // For "Name as Title" the source is Name. For an expression it is empty, which skips the
        // catalog below. Where the select list could not tell, the result column's own name is
        // tried.
        const QString source = sources[std::size_t(i)].Known ? sources[std::size_t(i)].Column : c.Name;
        bool fromCatalog = false;
        if (!table.isEmpty() && FConnection && !source.isEmpty()) {
            const TCatalogTable& info = FConnection->TableInfo(table);
            const int idx = info.Exists ? info.IndexOf(source) : -1;
            if (idx >= 0) {
                const TCatalogColumn& cc = info.Columns[idx];
                // Both names come from the catalog and not from the query, so the SQL built later,
                // which quotes them, uses the catalog's spelling.
                c.BaseTable = info.Name;
                c.BaseColumn = cc.Name;
                c.Type = cc.Type;
                c.DefinedSize = cc.Size;
                c.Precision = cc.Precision;
                c.NumericScale = cc.Scale;
                c.KeyColumn = cc.Key;
                c.AutoIncrement = cc.AutoIncrement;
                c.HasDefault = cc.HasDefault;
                c.Attributes = adFldUpdatable;
                if (cc.Nullable)
                    c.Attributes |= adFldIsNullable | adFldMayBeNull;
                if (cc.Type == adWChar || cc.Type == adChar)
                    c.Attributes |= adFldFixed;
                if (IsLongType(cc.Type))
                    c.Attributes |= adFldLong;
                if (cc.Key)
                    c.Attributes |= adFldKeyColumn;
                if (FConnection->ReadOnly())
                    c.Attributes &= ~unsigned(adFldUpdatable);
                fromCatalog = true;
            }
        }
        if (!fromCatalog) {
            // An expression or a column the catalog does not know: the type
            // from the driver, not written back.
            switch (f.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::UInt: c.Type = adInteger; break;
            case QMetaType::LongLong:
            case QMetaType::ULongLong: c.Type = adBigInt; break;
            case QMetaType::Short: c.Type = adSmallInt; break;
            case QMetaType::Double:
            case QMetaType::Float: c.Type = adDouble; break;
            case QMetaType::QDateTime: c.Type = adDBTimeStamp; break;
            case QMetaType::QDate: c.Type = adDBDate; break;
            case QMetaType::QTime: c.Type = adDBTime; break;
            case QMetaType::Bool: c.Type = adBoolean; break;
            case QMetaType::QByteArray: c.Type = adLongVarBinary; break;
            default:
                c.Type = adVarWChar;
                // A length outside 1 to 7999 becomes 255; Qt uses a negative length when the size
                // is unknown.
                c.DefinedSize = f.length() > 0 && f.length() < 8000 ? f.length() : 255;
                break;
            }
            if (f.precision() > 0 && c.Type == adDouble)
                c.NumericScale = f.precision();
            // The column has no base table either, so it is passed over when UPDATE, INSERT,
            // DELETE and key conditions are built.
            c.Attributes = adFldIsNullable | adFldMayBeNull;
            c.BaseTable = table.isEmpty() ? QString() : QString();
        }
        FColumns->push_back(c);
    }
}

void TADORecordset::Close()
{
    FActive = false;
    FView.clear();
    FPos = -1;
    // A new store takes the place of the old one, which is not cleared: a clone that shares the
    // old one keeps its rows.
    FStore = std::make_shared<TRowStore>();
    FStore->Cols = ColumnCount();
}

// Case is ignored and the first match wins, so of two columns with the same name the second can be
// reached by index only.
int TADORecordset::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < ColumnCount(); ++i)
        if ((*FColumns)[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TADORecordset::CheckActive() const
{
    if (!FActive)
        throw EDatabaseError(QStringLiteral("Die Datenmenge ist geschlossen"));
}

void TADORecordset::CheckWritable() const
{
    // Combines the three reasons to refuse an edit; Update, Insert and Delete call it before they
    // touch the store or the database.
    CheckActive();
    if (LockType == ltReadOnly)
        throw EDatabaseError(QStringLiteral("Die Datenmenge ist schreibgeschützt und kann nicht geändert werden"));
    if (FConnection && FConnection->ReadOnly())
        throw EDatabaseError(QStringLiteral("Die Datenbank ist nur lesbar geöffnet und kann nicht geändert werden"));
}

// --- view ---------------------------------------------------------------

void TADORecordset::RebuildView()
{
    // Collects the numbers of rows that are not deleted and pass the filter, then sorts these
    // numbers; the rows themselves do not move. FPos is left alone, so the caller has to set it
    // afterwards.
    FView.clear();
    const int n = FStore->RowCount();
    FView.reserve(n);
    for (int r = 0; r < n; ++r) {
        if (FStore->Status[r] == rsDeleted)
            continue;
        if (FFilter) {
            const QVariant* base = FStore->Row(r);
            // The filter asks for values by column index, and the accessor hands out references
            // into the row, so nothing is copied per test.
            if (!FFilter([base](int c) -> const QVariant& { return base[c]; }))
                continue;
        }
        FView.push_back(r);
    }
    if (!FSortText.trimmed().isEmpty()) {
        struct Key {
            int Col;
            bool Desc;
        };
        std::vector<Key> keys;
        // For "[Order Date] desc, Name" the first part loses desc, then its brackets, and leaves
        // Order Date; Name sorts ascending. A direction counts only after another word, so a
        // column called Desc can still be named alone.
        for (const QString& part : FSortText.split(',', Qt::SkipEmptyParts)) {
            QStringList words = part.trimmed().split(' ', Qt::SkipEmptyParts);
            if (words.isEmpty())
                continue;
            bool desc = false;
            if (words.size() > 1) {
                const QString dir = words.last().toUpper();
                if (dir == QLatin1String("DESC") || dir == QLatin1String("ASC")) {
                    desc = dir == QLatin1String("DESC");
                    words.removeLast();
                }
            }
            QString name = words.join(' ');
            if (name.startsWith('[') && name.endsWith(']'))
                name = name.mid(1, name.size() - 2);
            const int col = ColumnIndex(name);
            // Thrown while FView is filled but not yet sorted. SetSort deals with this by
            // rebuilding the view with the previous text.
            if (col < 0)
                throw EDatabaseError(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
            keys.push_back({col, desc});
        }
        const TRowStore& store = *FStore;
        // The sort is stable: rows equal in all keys keep the order in which they entered the
        // store.
        std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
            for (const Key& k : keys) {
                const int c = TFilterExpression::CompareValues(store.At(a, k.Col), store.At(b, k.Col), true);
                if (c != 0)
                    return k.Desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    FViewGeneration = FStore->Generation;
}

void TADORecordset::SyncView() const
{
    // The counters differ after another dataset on the same store, made by Clone, has inserted,
    // deleted or emptied rows. Methods that use FView or FPos call this first.
    if (FViewGeneration == FStore->Generation)
        return;
    // The store row is noted before rebuilding, because the old FPos says nothing about the new
    // view.
    const int row = (FPos >= 0 && FPos < int(FView.size())) ? FView[FPos] : -1;
    const_cast<TADORecordset*>(this)->RebuildView();
    if (row >= 0) {
        const auto it = std::find(FView.begin(), FView.end(), row);
        if (it != FView.end()) {
            FPos = int(it - FView.begin());
            return;
        }
    }
    // The row is no longer in the view, so the index is kept: if the row at 3 was deleted, the one
    // that stood at 4 is now current. The index is held within the new size.
    FPos = std::min<int>(std::max(FPos, FView.empty() ? -1 : 0), int(FView.size()));
}

void TADORecordset::RefreshView()
{
    // Keeps the same row current although its position may change. If there was none, or it is no
    // longer in the view, the first row becomes current.
    const TBookmark bm = Bookmark();
    RebuildView();
    if (!bm || !SetBookmark(bm))
        FPos = FView.empty() ? -1 : 0;
}

int TADORecordset::RecordCount() const
{
    SyncView();
    return int(FView.size());
}

int TADORecordset::CurrentRow() const
{
    SyncView();
    // Translates the view position into a store row number; -1 covers the places before the first
    // and after the last row as well as an empty view.
    if (FPos < 0 || FPos >= int(FView.size()))
        return -1;
    return FView[FPos];
}

void TADORecordset::SetAbsolutePosition(int pos)
{
    SyncView();
    // -1 stands before the first row and FView.size() after the last. Values beyond are brought to
    // the nearer of the two, so in 5 rows 99 becomes 5.
    FPos = std::clamp(pos, -1, int(FView.size()));
}

bool TADORecordset::Bof() const
{
    SyncView();
    // An empty view is at its beginning and its end at once, so loops that test either one stop.
    return FView.empty() || FPos < 0;
}

bool TADORecordset::Eof() const
{
    SyncView();
    return FView.empty() || FPos >= int(FView.size());
}

void TADORecordset::MoveFirst()
{
    SyncView();
    FPos = FView.empty() ? -1 : 0;
}

void TADORecordset::MoveLast()
{
    SyncView();
    // In an empty view this gives 0 - 1 = -1, the same position as MoveFirst.
    FPos = int(FView.size()) - 1;
}

void TADORecordset::MoveNext()
{
    SyncView();
    if (FPos < int(FView.size()))
        ++FPos;
}

void TADORecordset::MovePrevious()
{
    SyncView();
    if (FPos >= 0)
        --FPos;
}

void TADORecordset::Move(int count)
{
    SetAbsolutePosition(FPos + count);
}

TBookmark TADORecordset::Bookmark() const
{
    const int r = CurrentRow();
    // The store row number plus one, which leaves 0 free to mean no row. Rows keep their slot, so
    // a bookmark survives sorting and filtering and is valid in clones too.
    return r < 0 ? 0 : TBookmark(r) + 1;
}

bool TADORecordset::SetBookmark(TBookmark bookmark)
{
    const int pos = PositionOf(bookmark);
    if (pos < 0)
        return false;
    FPos = pos;
    return true;
}

int TADORecordset::PositionOf(TBookmark bookmark) const
{
    SyncView();
    if (bookmark <= 0)
        return -1;
    const int row = int(bookmark - 1);
    // Tries the current row first, which spares the search through the whole view.
    if (FPos >= 0 && FPos < int(FView.size()) && FView[FPos] == row)
        return FPos;
    // A deleted row or one hidden by the filter is not in the view and gives -1; SetBookmark then
    // leaves the position unchanged.
    const auto it = std::find(FView.begin(), FView.end(), row);
    return it == FView.end() ? -1 : int(it - FView.begin());
}

TBookmark TADORecordset::BookmarkAt(int viewPos) const
{
    SyncView();
    if (viewPos < 0 || viewPos >= int(FView.size()))
        return 0;
    return TBookmark(FView[viewPos]) + 1;
}

// --- values ---------------------------------------------------------------

const QVariant& TADORecordset::Value(int column) const
{
    // The reference points into the store or to the shared Null. Copy the value if an Insert may
    // follow, as that can move the values of the first chunk.
    const int r = CurrentRow();
    if (r < 0 || column < 0 || column >= FStore->Cols)
        return NullVariant();
    return FStore->At(r, column);
}

const QVariant& TADORecordset::ValueAt(TBookmark row, int column) const
{
    // The bookmark addresses the store and not the view, so rows hidden by the filter can be read
    // as well; a deleted row gives Nulls.
    if (row <= 0 || row > FStore->RowCount() || column < 0 || column >= FStore->Cols)
        return NullVariant();
    return FStore->At(row - 1, column);
}

QVariant TADORecordset::OriginalValue(int column) const
{
    const int r = CurrentRow();
    if (r < 0)
        return QVariant();
    // Update renews the saved copy after each write, so this gives the values last written and not
    // those first read. A row without a copy answers with its current value. With a copy, column
    // must be a valid index.
    const auto it = FStore->Original.find(r);
    if (it != FStore->Original.end())
        return it->second[column];
    return Value(column);
}

TRecordStatus TADORecordset::Status() const
{
    const int r = CurrentRow();
    return r < 0 ? rsUnmodified : TRecordStatus(FStore->Status[r]);
}

void TADORecordset::SetValueAt(TBookmark row, int column, const QVariant& value)
{
    if (row <= 0 || row > FStore->RowCount() || column < 0 || column >= FStore->Cols)
        return;
    // Changes the store only: no SQL is run, and status and Original stay as they are. Raising
    // Changes makes the edit visible in ChangeStamp.
    FStore->At(row - 1, column) = value;
    ++FStore->Changes;
}

// --- filter, sort, find ---------------------------------------------------

void TADORecordset::SetFilter(TRowPredicate predicate)
{
    // An empty predicate removes the filter. The position goes to the first row, whether or not
    // the former one still passes.
    FFilter = std::move(predicate);
    ++FLocalChanges;
    if (FActive) {
        RebuildView();
        FPos = FView.empty() ? -1 : 0;
    }
}

void TADORecordset::SetSort(const QString& sortText)
{
    const QString old = FSortText;
    FSortText = sortText;
    ++FLocalChanges;
    if (FActive) {
        try {
            // An unknown field makes RebuildView throw with the view unsorted, so the old text is
            // put back and the view built again before the error goes on.
            RefreshView();
        } catch (...) {
            FSortText = old;
            RefreshView();
            throw;
        }
    }
}

int TADORecordset::FindPosition(const TRowPredicate& predicate, int startPos, bool forward) const
{
    SyncView();
    // startPos itself is tested first, so a search for the next match has to start one row further
    // on. Forward from -5 begins at 0; backward from 100 in 10 rows begins at 9. The current
    // position is not touched.
    const int n = int(FView.size());
    if (forward) {
        for (int p = std::max(startPos, 0); p < n; ++p) {
            const QVariant* base = FStore->Row(FView[p]);
            if (predicate([base](int c) -> const QVariant& { return base[c]; }))
                return p;
        }
    } else {
        for (int p = std::min(startPos, n - 1); p >= 0; --p) {
            const QVariant* base = FStore->Row(FView[p]);
            if (predicate([base](int c) -> const QVariant& { return base[c]; }))
                return p;
        }
    }
    return -1;
}

bool TADORecordset::Find(const TRowPredicate& predicate, int startPos, bool forward)
{
    const int p = FindPosition(predicate, startPos, forward);
    if (p < 0) {
        // A miss leaves the cursor beyond the end the search ran towards, so Eof or Bof answers
        // true afterwards.
        FPos = forward ? int(FView.size()) : -1;
        return false;
    }
    FPos = p;
    return true;
}

std::unique_ptr<TADORecordset> TADORecordset::Clone() const
{
    CheckActive();
    SyncView();
    auto c = std::make_unique<TADORecordset>();
    c->FConnection = FConnection;
    c->FSource = FSource;
    c->FActive = true;
    // Columns and rows are shared, not copied: an edit through either dataset shows in both. View,
    // filter, sort text, properties and position are separate from here on.
    c->FColumns = FColumns;
    c->FStore = FStore;
    c->FView = FView;
    c->FViewGeneration = FViewGeneration;
    c->FPos = FView.empty() ? -1 : 0;
    c->FFilter = FFilter;
    c->FSortText = FSortText;
    c->FProperties = FProperties;
    c->LockType = LockType;
    return c;
}

// --- dynamic properties ---------------------------------------------------

QVariant TADORecordset::Property(const QString& name) const
{
    return FProperties.value(name.toLower());
}

void TADORecordset::SetProperty(const QString& name, const QVariant& value)
{
    FProperties.insert(name.toLower(), value);
}

// --- changes --------------------------------------------------------------

QStringList TADORecordset::TablesToWrite(const QVector<int>& columns) const
{
    // Lists the base tables of the given columns in order of first appearance. The property Unique
    // Table limits the writing of a joined result to that one table.
    const QString unique = Property(QStringLiteral("Unique Table")).toString().trimmed();
    QStringList tables;
    for (int c : columns) {
        const TAdoColumn& col = Column(c);
        if (col.BaseTable.isEmpty() || !(col.Updatable() || col.UnknownUpdatable()))
            continue;
        if (!unique.isEmpty() && col.BaseTable.compare(unique, Qt::CaseInsensitive) != 0)
            continue;
        if (!tables.contains(col.BaseTable, Qt::CaseInsensitive))
            tables.append(col.BaseTable);
    }
    return tables;
}

QString TADORecordset::KeyCondition(int row, const QString& table, QVariantList& params, bool original) const
{
    // Builds the WHERE that is to find the row and appends its values to params. Values for
    // markers further left in the statement must already be in params.
    const int cols = FStore->Cols;
    auto valueOf = [&](int c) -> QVariant {
        // With original set, a saved copy wins over the store, since the row in the database has
        // to be found by the values it held last.
        if (original) {
            const auto it = FStore->Original.find(row);
            if (it != FStore->Original.end())
                return it->second[c];
        }
        return FStore->At(row, c);
    };
    QVector<int> keyCols;
    QVector<int> allCols;
    for (int c = 0; c < cols; ++c) {
        const TAdoColumn& col = Column(c);
        if (col.BaseTable.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        if (col.KeyColumn)
            keyCols.append(c);
        // Long and floating-point columns are left out: equality is not dependable on rounded
        // numbers, and some databases cannot compare long values at all.
        if (!IsLongType(col.Type) && col.Type != adDouble && col.Type != adSingle)
            allCols.append(c);
    }
    // Without the whole primary key in the result the row is identified by
    // all its comparable columns.
    if (FConnection) {
        const TCatalogTable& info = FConnection->TableInfo(table);
        int keysInTable = 0;
        for (const TCatalogColumn& cc : info.Columns)
            if (cc.Key)
                ++keysInTable;
        // If the key has two columns and the result contains one, 2 differs from 1. That one
        // column could match several rows, so the list is cleared and allCols is used instead.
        if (keysInTable != keyCols.size())
            keyCols.clear();
    }
    const QVector<int>& use = keyCols.isEmpty() ? allCols : keyCols;
    if (use.isEmpty())
        throw EDatabaseError(QStringLiteral("Die Zeile der Tabelle \"%1\" kann nicht eindeutig bestimmt werden").arg(table));
    QStringList parts;
    for (int c : use) {
        const QVariant v = valueOf(c);
        // In SQL "= NULL" is true for no row, so a Null needs IS NULL, which has no marker and
        // adds no parameter.
        if (v.isNull() || !v.isValid()) {
            parts.append(QuoteIdent(Column(c).BaseColumn) + QStringLiteral(" IS NULL"));
        } else {
            parts.append(QuoteIdent(Column(c).BaseColumn) + QStringLiteral(" = ?"));
            params.append(v);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

void TADORecordset::WriteUpdate(int row, const QVector<int>& columns, const QVector<QVariant>& values)
{
    // columns[i] belongs to values[i]. If no column leads to a table, as with expressions, no SQL
    // is run and Update still puts the values into the store.
    const QStringList tables = TablesToWrite(columns);
    if (tables.isEmpty())
        return;
    WriteTables(FConnection, tables, [&](const QString& table) {
        QStringList sets;
        QVariantList params;
        for (int i = 0; i < columns.size(); ++i) {
            const TAdoColumn& col = Column(columns[i]);
            if (col.BaseTable.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            sets.append(QuoteIdent(col.BaseColumn) + QStringLiteral(" = ?"));
            params.append(values[i]);
        }
        // Comes after the SET loop because its markers follow those of SET in the statement, and
        // params must have the same order.
        const QString where = KeyCondition(row, table, params, true);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(QuoteIdent(table), sets.join(QStringLiteral(", ")), where);
        const int affected = FConnection->ExecuteParams(sql, params);
        // Exactly one row has to be hit. With 0, no row holds the values this dataset last knew.
        if (affected != 1)
            FConnection->RaiseError(
                affected == 0
                    ? QStringLiteral("Die zu ändernde Zeile der Tabelle \"%1\" wurde nicht gefunden; "
                                     "sie wurde inzwischen geändert oder gelöscht.").arg(table)
                    : QStringLiteral("Die Änderung hätte %1 Zeilen der Tabelle \"%2\" betroffen; "
                                     "sie wurde nicht gespeichert.").arg(QString::number(affected), table));
    });
}

void TADORecordset::ReadBack(int row, const QString& table, const QString& sql, const QVariantList& params)
{
    // On SQLite the statement stays prepared on the connection: a dataset
    // that appends row after row writes the same text each time.
    std::optional<QSqlQuery> own;
    // Points to the connection's prepared query or into own, which is declared at this level so
    // that it lives until the end of the method.
    QSqlQuery* query = nullptr;
    if (FConnection->IsSQLite()) {
        query = &FConnection->ExecutePreparedQuery(sql, params);
    } else {
        own.emplace(FConnection->Database());
        query = &*own;
        query->setForwardOnly(true);
        bool ok = query->prepare(sql);
        if (ok) {
            for (int i = 0; i < params.size(); ++i)
                query->bindValue(i, FConnection->BindValue(params[i]));
            ok = query->exec();
        }
        if (!ok) {
            QString msg = query->lastError().databaseText().trimmed();
            FConnection->RaiseError(msg.isEmpty() ? query->lastError().text() : msg);
        }
    }
    QSqlQuery& q = *query;
    if (q.next()) {
        const QSqlRecord rec = q.record();
        const int cols = FStore->Cols;
        for (int i = 0; i < rec.count(); ++i) {
            const QString name = NulCut(rec.fieldName(i));
            for (int c = 0; c < cols; ++c) {
                const TAdoColumn& col = Column(c);
                // Matching goes by base table and base column, so a renamed column is filled as
                // well, and a base column selected twice gets the value in both places.
                if (col.BaseTable.compare(table, Qt::CaseInsensitive) == 0
                    && col.BaseColumn.compare(name, Qt::CaseInsensitive) == 0)
                    FStore->At(row, c) = ConvertIn(c, q.value(i));
            }
        }
    } else if (sql.startsWith(QLatin1String("SELECT"))) {
        // For the SELECT from Resync, no result means the row is gone; an INSERT with RETURNING is
        // not held to this. The test relies on the capitals in which Resync writes SELECT. The
        // statement is released before the error leaves, as on SQLite the connection keeps it.
        q.finish();
        FConnection->RaiseError(QStringLiteral("Die Zeile der Tabelle \"%1\" wurde in der Datenbank nicht gefunden; "
                                               "sie wurde geändert oder gelöscht.").arg(table));
    }
    q.finish();
}

void TADORecordset::WriteInsert(int row, const QVector<int>& columns, const QVector<QVariant>& values)
{
    QStringList tables = TablesToWrite(columns);
    if (tables.isEmpty()) {
        // No value belongs to a writable table, as when a new row was left blank. The row then
        // goes to the unique table, or else to the table of the first updatable column.
        const QString unique = Property(QStringLiteral("Unique Table")).toString().trimmed();
        if (!unique.isEmpty()) {
            tables.append(unique);
        } else {
            for (int c = 0; c < ColumnCount(); ++c)
                if (!Column(c).BaseTable.isEmpty() && Column(c).Updatable()) {
                    tables.append(Column(c).BaseTable);
                    break;
                }
        }
    }
    if (tables.isEmpty())
        throw EDatabaseError(QStringLiteral("Die Datenmenge hat keine Tabelle, in die eingefügt werden kann"));
    // These two are addressed with INSERT ... RETURNING. On others the stored row keeps just the
    // values passed in, and defaults and generated keys are not fetched here.
    const bool returning = FConnection->DatabaseKind() == dkSQLite || FConnection->DatabaseKind() == dkPostgreSQL;
    WriteTables(FConnection, tables, [&](const QString& table) {
        QStringList names, marks;
        QVariantList params;
        for (int i = 0; i < columns.size(); ++i) {
            const TAdoColumn& col = Column(columns[i]);
            if (col.BaseTable.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            names.append(QuoteIdent(col.BaseColumn));
            marks.append(QStringLiteral("?"));
            params.append(values[i]);
        }
        // An INSERT with an empty column list is not standard SQL, so a row without values is
        // written with DEFAULT VALUES.
        QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteIdent(table))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(QuoteIdent(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (returning) {
            // The stored row comes back with its defaults and generated key.
            ReadBack(row, table, sql + QStringLiteral(" RETURNING *"), params);
        } else {
            FConnection->ExecuteParams(sql, params);
        }
    });
}

void TADORecordset::WriteDelete(int row)
{
    // Without Unique Table, a joined row is deleted from each table that has an updatable column
    // in the result; the property narrows this to one table.
    const QString unique = Property(QStringLiteral("Unique Table")).toString().trimmed();
    QStringList tables;
    for (int c = 0; c < ColumnCount(); ++c) {
        const TAdoColumn& col = Column(c);
        if (col.BaseTable.isEmpty() || !col.Updatable())
            continue;
        if (!unique.isEmpty() && col.BaseTable.compare(unique, Qt::CaseInsensitive) != 0)
            continue;
        if (!tables.contains(col.BaseTable, Qt::CaseInsensitive))
            tables.append(col.BaseTable);
    }
    if (tables.isEmpty())
        throw EDatabaseError(QStringLiteral("Die Datenmenge hat keine Tabelle, aus der gelöscht werden kann"));
    WriteTables(FConnection, tables, [&](const QString& table) {
        QVariantList params;
        const QString where = KeyCondition(row, table, params, true);
        const int affected = FConnection->ExecuteParams(
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(QuoteIdent(table), where), params);
        if (affected != 1)
            FConnection->RaiseError(
                affected == 0
                    ? QStringLiteral("Die zu löschende Zeile der Tabelle \"%1\" wurde nicht gefunden; "
                                     "sie wurde inzwischen geändert oder gelöscht.").arg(table)
                    : QStringLiteral("Das Löschen hätte %1 Zeilen der Tabelle \"%2\" betroffen; "
                                     "es wurde nichts gelöscht.").arg(QString::number(affected), table));
    });
}

void TADORecordset::Update(const QVector<int>& columns, const QVector<QVariant>& values)
{
    CheckWritable();
    const int row = CurrentRow();
    if (row < 0)
        throw EDatabaseError(QStringLiteral("Kein aktueller Datensatz"));
    // The database comes first. If it refuses, the exception leaves the store as it was, and until
    // then KeyCondition can still find the old values to identify the row.
    if (FConnection)
        WriteUpdate(row, columns, values);
    const int cols = FStore->Cols;
    if (FStore->Original.find(row) == FStore->Original.end())
        FStore->Original.emplace(row, std::vector<QVariant>(FStore->Row(row), FStore->Row(row) + cols));
    for (int i = 0; i < columns.size(); ++i)
        FStore->At(row, columns[i]) = values[i];
    // A row with the status rsNew keeps it when it is edited.
    if (FStore->Status[row] == rsUnmodified)
        FStore->Status[row] = rsModified;
    // Generation stays the same, so the row keeps its place even if it no longer fits the filter
    // or sort, until the view is next rebuilt.
    ++FStore->Changes;
    // Written values are now what the database holds.
    FStore->Original[row] = std::vector<QVariant>(FStore->Row(row), FStore->Row(row) + cols);
}

void TADORecordset::Insert(const QVector<int>& columns, const QVector<QVariant>& values, int viewPos)
{
    CheckWritable();
    // The view must be current before its generation is set below; otherwise rows that a clone
    // added in the meantime would stay unnoticed.
    SyncView();
    const int row = FStore->RowCount();
    // The row is appended before the SQL runs, because ReadBack puts generated keys and defaults
    // directly into it.
    FStore->AppendRow();
    FStore->Status.push_back(rsNew);
    for (int i = 0; i < columns.size(); ++i)
        FStore->At(row, columns[i]) = values[i];
    if (FConnection) {
        try {
            WriteInsert(row, columns, values);
        } catch (...) {
            // Values and status go together, since RowCount comes from Status. Generation has not
            // been raised yet, so no view needs rebuilding.
            FStore->TruncateRows(row);
            FStore->Status.pop_back();
            throw;
        }
    }
    ++FStore->Generation;
    // A position outside the view is brought to its edge: 99 in a view of 5 appends at 5. The row
    // goes in without asking filter or sort, and setting the generation here keeps SyncView from
    // moving it at the next access.
    viewPos = std::clamp(viewPos, 0, int(FView.size()));
    FView.insert(FView.begin() + viewPos, row);
    FViewGeneration = FStore->Generation;
    FPos = viewPos;
}

void TADORecordset::Delete()
{
    CheckWritable();
    const int row = CurrentRow();
    if (row < 0)
        throw EDatabaseError(QStringLiteral("Kein aktueller Datensatz"));
    // Runs before the store changes: a refused delete leaves by exception with the row still in
    // place, and the key values are still there for the WHERE.
    if (FConnection)
        WriteDelete(row);
    FStore->Status[row] = rsDeleted;
    FStore->Original.erase(row);
    // Free the row's values; the slot stays so bookmarks keep their meaning.
    for (int c = 0; c < FStore->Cols; ++c)
        FStore->At(row, c) = QVariant();
    ++FStore->Generation;
    // FPos is a valid index here, because CurrentRow has synchronised the view and found a row at
    // it.
    FView.erase(FView.begin() + FPos);
    FViewGeneration = FStore->Generation;
    // The following row moves under the cursor. After deleting the last of 5 rows, position 4
    // becomes 3; after deleting the only row it becomes -1.
    if (FPos >= int(FView.size()))
        FPos = int(FView.size()) - 1;
}

void TADORecordset::Resync(TAffectRecords affect)
{
    CheckActive();
    if (!FConnection)
        return;
    // Reads one row again: with the property Resync Command through that statement, otherwise with
    // one SELECT for each base table.
    auto resyncRow = [this](int row) {
        const QStringList resync = Property(QStringLiteral("Resync Command")).toString().trimmed().isEmpty()
            ? QStringList()
            : QStringList{Property(QStringLiteral("Resync Command")).toString()};
        QStringList tables;
        for (int c = 0; c < ColumnCount(); ++c)
            if (!Column(c).BaseTable.isEmpty() && !tables.contains(Column(c).BaseTable, Qt::CaseInsensitive))
                tables.append(Column(c).BaseTable);
        const QString unique = Property(QStringLiteral("Unique Table")).toString().trimmed();
        if (!resync.isEmpty()) {
            // The resync command names the unique table's key values as "?".
            const QString table = unique.isEmpty() ? tables.value(0) : unique;
            // Key values are bound in the order of the dataset's columns, so the question marks in
            // the command must follow that order.
            QVariantList params;
            for (int c = 0; c < ColumnCount(); ++c)
                if (Column(c).KeyColumn && Column(c).BaseTable.compare(table, Qt::CaseInsensitive) == 0)
                    params.append(FStore->At(row, c));
            QSqlQuery q(FConnection->Database());
            q.setForwardOnly(true);
            bool ok = q.prepare(resync.first());
            for (int i = 0; ok && i < params.size(); ++i)
                q.bindValue(i, FConnection->BindValue(params[i]));
            if (!ok || !q.exec())
                FConnection->RaiseError(q.lastError().text());
            if (!q.next())
                FConnection->RaiseError(QStringLiteral("Die Zeile wurde in der Datenbank nicht gefunden; sie wurde geändert oder gelöscht."));
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                // Matching goes by result name here, not by base column as in ReadBack, so the
                // command has to return the names the dataset uses. Columns with other names are
                // ignored.
                const int c = ColumnIndex(NulCut(rec.fieldName(i)));
                if (c >= 0)
                    FStore->At(row, c) = ConvertIn(c, q.value(i));
            }
            return;
        }
        for (const QString& table : tables) {
            QStringList names;
            for (int c = 0; c < ColumnCount(); ++c)
                if (Column(c).BaseTable.compare(table, Qt::CaseInsensitive) == 0)
                    names.append(QuoteIdent(Column(c).BaseColumn));
            QVariantList params;
            const QString where = KeyCondition(row, table, params, false);
            ReadBack(row, table,
                     QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names.join(QStringLiteral(", ")), QuoteIdent(table), where),
                     params);
        }
        // The store agrees with the database again, so the saved copy is dropped and a modified
        // row returns to rsUnmodified.
        FStore->Original.erase(row);
        ++FStore->Changes;
        if (FStore->Status[row] == rsModified)
            FStore->Status[row] = rsUnmodified;
    };
    if (affect == arCurrent || affect == arFiltered) {
        const int row = CurrentRow();
        if (row >= 0)
            resyncRow(row);
        return;
    }
    // resyncRow changes values and statuses but not FView, so the loop may run over it directly.
    // An error at one row ends the loop, with the rows before it already refreshed.
    SyncView();
    for (int row : FView)
        resyncRow(row);
}

void TADORecordset::EmptyRows()
{
    // Clears memory only and runs no SQL. Clones on the same store lose their rows too and notice
    // it by the raised generation. Earlier bookmarks lose their meaning, as row numbers start
    // again at 0.
    FStore->Chunks.clear();
    FStore->Status.clear();
    FStore->Original.clear();
    ++FStore->Generation;
    RebuildView();
    FPos = -1;
}

std::uint64_t TADORecordset::ChangeStamp() const
{
    // Meant for comparison, not for its value: as long as the store stays the same, edits,
    // inserts, deletes and changes of filter or sort each raise the sum.
    return FStore->Generation + FStore->Changes + FLocalChanges + (FActive ? 0 : 1);
}

std::size_t TADORecordset::MemoryUsage() const
{
    // An estimate that counts allocated slots, not used ones, and one status byte per row. The
    // loops add the contents of strings, at two bytes per UTF-16 unit, and of byte arrays; data
    // shared by several values is counted each time.
    std::size_t bytes = FStore->ValueCapacity() * sizeof(QVariant) + FStore->Status.capacity();
    for (const auto& chunk : FStore->Chunks) {
        for (const QVariant& v : chunk) {
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString();
                bytes += std::size_t(s.capacity()) * 2 + 24;
            } else if (v.typeId() == QMetaType::QByteArray) {
                bytes += std::size_t(v.toByteArray().capacity()) + 24;
            }
        }
    }
    return bytes;
}
