// Relation workbooks of many rows loaded into the relation tables, beside the
// floor of the same run: reading the same workbook through the spreadsheet
// layer alone.
// - One workbook per sheet kind (wells, parameters, units, special values,
//   organoleptic terms, laboratories, methods with sample types, sampling
//   reasons), every tenth row repeating an earlier key in other letter case,
//   so the sheet reader both sets rows again and appends. The organoleptic
//   terms meet the identity rows of a SQLite project holding as many colour
//   terms; their floor adds reading those terms with a bare query.
// - A run of lookups on tables loaded from one workbook of wells, parameters,
//   units and special values, as an import makes them: per row a well, a
//   parameter both ways, a unit and a special value, and every hundredth
//   time a well added to the relation. Its floor is reading that workbook.
// Prints times and the ratios to the floor.
//
//   bench_relation_load [rows] [lookups]
#include "platform/ado/adoconnection.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

using namespace benchsupport;

// Each measurement runs a few times and the best time counts, so a busy
// machine disturbs the comparison less.
int Rounds = 3;

// An engine on its own nine tables, as the data module wires them.
struct TEngine {
    TDM_MemTbl_RelationFiles Tables;
    TSampleImportExport Engine{false};

    TEngine()
    {
        WireRelationTables(Engine, Tables);
        Engine.SetLoadDefaults(false);
    }
    // Loads the workbook again, whatever was loaded before.
    void Load(const QString& file)
    {
        Engine.Clear();
        if (!Engine.LoadRelationFile(file))
            throw std::runtime_error("relation workbook rejected: " + file.toStdString());
    }
};

// The number of an ordinary row r; every tenth row repeats the key of an
// earlier row, which the caller writes in other letter case.
int keyOf(int r, bool& repeat)
{
    repeat = r % 10 == 0;
    return repeat ? r / 2 : r;
}

QString num(int n)
{
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString cased(const QString& s, bool repeat)
{
    return repeat ? s.toLower() : s;
}

using TRowWriter = std::function<void(TXlsSheet&, int row)>;

struct TSheetKind {
    const char* Label;
    const char* Sheet;
    TRowWriter Row;
};

const std::vector<TSheetKind>& SheetKinds()
{
    static const std::vector<TSheetKind> kinds = {
        {"wells", "Gwms",
         [](TXlsSheet& s, int r) {
             bool rep = false;
             const int k = keyOf(r, rep);
             s.SetAsString(0, r, cased("EXT-" + num(k), rep));
             s.SetAsString(1, r, cased("GWM " + num(k), rep));
             s.SetAsFloat(2, r, 1 + k % 3);
         }},
        {"parameters", "Parameter",
         [](TXlsSheet& s, int r) {
             bool rep = false;
             const int k = keyOf(r, rep);
             s.SetAsString(0, r, QStringLiteral("A"));
             s.SetAsString(1, r, cased("Parameter " + num(k), rep));
             // Every seventh key names a sample field by its caption.
             s.SetAsString(2, r, k % 7 == 0 ? QStringLiteral("Probennehmer") : cased("P" + num(k), rep));
             s.SetAsString(3, r, QStringLiteral("mg/l"));
             s.SetAsString(4, r, rep ? QString() : "M" + num(k));
             s.SetAsFloat(5, r, 20);
             s.SetAsFloat(6, r, 2);
         }},
        {"units", "Einheiten",
         [](TXlsSheet& s, int r) {
             bool rep = false;
             const int k = keyOf(r, rep);
             s.SetAsString(0, r, cased("E" + num(k), rep));
             s.SetAsString(1, r, cased("U" + num(k), rep));
         }},
        {"special values", "Bezeichnungen",
         [](TXlsSheet& s, int r) {
             s.SetAsString(0, r, "<" + num(r));
             s.SetAsFloat(2, r, 1 + r % 30000);
         }},
        {"organoleptic terms", "Organoleptik",
         [](TXlsSheet& s, int r) {
             bool rep = false;
             const int k = keyOf(r, rep);
             s.SetAsString(0, r, QStringLiteral("Farbe"));
             s.SetAsString(1, r, "ext " + num(r));
             s.SetAsString(2, r, cased("Farbe " + num(k), rep));
         }},
        {"laboratories", "Labore",
         [](TXlsSheet& s, int r) {
             bool rep = false;
             const int k = keyOf(r, rep);
             s.SetAsString(0, r, "L" + num(r));
             s.SetAsString(1, r, cased("Labor " + num(k), rep));
         }},
        {"methods and sample types", "Verfahren",
         [](TXlsSheet& s, int r) {
             bool rep = false;
             const int k = keyOf(r, rep);
             s.SetAsFloat(0, r, r);
             s.SetAsString(1, r, cased("V" + num(k), rep));
             s.SetAsString(2, r, cased("Verfahren " + num(k), rep));
             s.SetAsString(3, r, k % 3 == 0 ? QStringLiteral("A") : k % 3 == 1 ? QStringLiteral("S") : QStringLiteral("P"));
         }},
        {"sampling reasons", "Probenahmeanlässe",
         [](TXlsSheet& s, int r) {
             bool rep = false;
             const int k = keyOf(r, rep);
             s.SetAsString(0, r, "R" + num(r));
             s.SetAsString(1, r, cased("Anlass " + num(k), rep));
         }},
    };
    return kinds;
}

QString writeWorkbook(const QString& path, const std::vector<const TSheetKind*>& kinds, int rows)
{
    TXlsWorkbook book;
    for (size_t i = 0; i < kinds.size(); ++i) {
        TXlsSheet& sheet = i == 0 ? book.Sheet(0) : book.Add(QString::fromUtf8(kinds[i]->Sheet));
        sheet.SetName(QString::fromUtf8(kinds[i]->Sheet));
        sheet.SetAsString(0, 0, QStringLiteral("Kopf"));
        for (int r = 1; r <= rows; ++r)
            kinds[i]->Row(sheet, r);
    }
    return book.SaveToFile(path);
}

double readMs(const QString& file)
{
    return bestMs(Rounds, [&] {
        TXlsWorkbook book;
        book.SetFilename(file);
        book.Read();
    });
}

// A SQLite project whose colour catalog holds the terms the organoleptic sheet names.
void fillColours(TADOConnection& con, int rows)
{
    runScript(con, schemaScript(QStringLiteral("SQLITE")));
    con.BeginTrans();
    {
        TBlockInserter colours(con, QStringLiteral("insert into AQX_SampleColor (Color, KeyNr) values "));
        for (int r = 1; r <= rows; ++r)
            colours.Add(QStringLiteral("('Farbe %1', '%2')").arg(num(r)).arg(r));
    }
    con.CommitTrans();
}

// The identity load's reading of the five organoleptic catalogs, bare.
double catalogMs(TADOConnection& con)
{
    static const char* const catalogs[][2] = {{"AQX_SampleColor", "Color"},
                                              {"AQX_SampleSediment", "Sediment"},
                                              {"AQX_SampleTurbidity", "Turbidity"},
                                              {"AQX_SampleSmell", "Smell"},
                                              {"AQX_Taste", "Taste"}};
    qsizetype chars = 0;
    const double ms = bestMs(Rounds, [&] {
        for (const auto& c : catalogs) {
            QSqlQuery q(con.Database());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT %1, KeyNr FROM %2 ORDER BY %1").arg(QLatin1String(c[1]), QLatin1String(c[0])));
            while (q.next())
                chars += q.value(0).toString().trimmed().size();
        }
    });
    return chars < 0 ? 0 : ms;
}

void loadSheets(const QTemporaryDir& dir, int rows)
{
    std::printf("loading sheets of %d rows (floor: reading the workbook)\n", rows);
    TADOConnection con(QStringLiteral("Provider=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("colours.sqlite"))));
    con.Open();
    fillColours(con, rows);
    for (const TSheetKind& kind : SheetKinds()) {
        const QString file = writeWorkbook(dir.filePath(QStringLiteral("%1.xlsx").arg(kind.Sheet)), {&kind}, rows);
        double floor = readMs(file);
        TEngine e;
        const bool organoleptik = QByteArray(kind.Label) == "organoleptic terms";
        if (organoleptik) {
            e.Engine.SetConnection(&con);
            floor += catalogMs(con);
        }
        const double load = bestMs(Rounds, [&] { e.Load(file); });
        std::printf("  %-26s floor %8.1f ms, load %9.1f ms, ratio load/floor %6.2f\n", kind.Label, floor, load,
                    load / floor);
    }
}

void lookupRun(const QTemporaryDir& dir, int rows, int lookups)
{
    std::vector<const TSheetKind*> kinds;
    for (const TSheetKind& kind : SheetKinds())
        if (QByteArray(kind.Sheet) == "Gwms" || QByteArray(kind.Sheet) == "Parameter"
            || QByteArray(kind.Sheet) == "Einheiten" || QByteArray(kind.Sheet) == "Bezeichnungen")
            kinds.push_back(&kind);
    const QString file = writeWorkbook(dir.filePath(QStringLiteral("lookups.xlsx")), kinds, rows);
    const double floor = readMs(file);
    TEngine e;
    long long hits = 0;
    const double run = bestMs(Rounds,
                              [&] {
                                  hits = 0;
                                  TSampleImportExport& s = e.Engine;
                                  for (int i = 0; i < lookups; ++i) {
                                      const int k = 1 + int((i * 7919LL) % rows);
                                      QString well = "ext-" + num(k);
                                      int index = 0;
                                      hits += s.GetInternalWellName(well, index);
                                      const QString param = s.InternalParamName("PARAMETER " + num(k));
                                      QString ex, unit, method;
                                      s.ExternalParamDataFromInternalName(param, ex, unit, method);
                                      hits += !param.isEmpty() + !ex.isEmpty();
                                      hits += !s.InternalUnitName("e" + num(k)).isEmpty();
                                      hits += s.InternalSpecialValue("<" + num(k)) > 0;
                                      if (i % 100 == 0)
                                          s.AddWell("Neu " + num(i));
                                  }
                              },
                              [&] { e.Load(file); });
    std::printf("lookup run: %d x (well, parameter both ways, unit, special value) on tables of %d rows, "
                "%lld hits\n", lookups, rows, hits);
    std::printf("  floor (reading the workbook) %8.1f ms, lookups %9.1f ms, ratio lookups/floor %6.2f\n", floor, run,
                run / floor);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(10, std::atoi(argv[1])) : 50000;
    const int lookups = argc > 2 ? std::max(1, std::atoi(argv[2])) : rows;
    if (const char* rounds = std::getenv("BENCH_ROUNDS"))
        Rounds = std::max(1, std::atoi(rounds));
    try {
        QTemporaryDir dir;
        loadSheets(dir, rows);
        lookupRun(dir, rows, lookups);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
