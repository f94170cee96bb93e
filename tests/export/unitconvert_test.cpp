// The unit conversions of analysis values: the lenient one of the Labdüs
// export and the strict one of the other analysis exports, over a small
// conversion and unit table in memory, and once over the project tables of a
// real database (SQLite and PostgreSQL).

#include "db/betteradodataset.h"
#include "export/common/unitconvert.h"
#include "export/exporttesting.h"
#include "platform/ado/adoconnection.h"
#include "platform/ado/memtableeh.h"

#include <QVariant>
#include <cmath>
#include <optional>

namespace {

// Holds the lenient and the strict conversion to their different answers for the same input. Each
// in-memory test builds its tables, runs a list of named cases through them in order and compares
// the results within a small tolerance. Where no factor is found the lenient form hands the value
// back, while the strict form refuses and also demands that both units are in the unit table. The
// database test repeats the main lookups with datasets that read their rows by SQL, and checks the
// factor lookup on its own.
struct Conversion {
    const char* From;
    const char* To;
    std::optional<double> Factor;
};

// Hands ownership to the caller, who must keep the table alive while the conversions use its raw
// pointer.
std::unique_ptr<TMemTableEh> conversionTable()
{
    // Rows count in one direction only: mg/l and µg/l have one each way, but g/l to mg/l has no
    // reverse, so the strict case from mg/l to g/l finds nothing.
    const Conversion rows[] = {
        {"mg/l", "µg/l", 1000}, {"µg/l", "mg/l", 0.001}, {"g/l", "mg/l", 1000},
        {"mg/kg", "mg/kg", 1},  {"ng/l", "µg/l", std::nullopt}, {"mS/m", "µS/cm", 10},
    };
    auto t = std::make_unique<TMemTableEh>();
    t->FieldDefs().Add(QStringLiteral("Einheit1"), ftString, 30);
    t->FieldDefs().Add(QStringLiteral("Einheit2"), ftString, 30);
    t->FieldDefs().Add(QStringLiteral("Faktor"), ftFloat);
    t->CreateDataSet();
    for (const Conversion& r : rows) {
        t->Append();
        t->FieldByName("Einheit1")->SetAsString(QString::fromUtf8(r.From));
        t->FieldByName("Einheit2")->SetAsString(QString::fromUtf8(r.To));
        // An unset field leaves the row in place with a null factor. That differs from a missing
        // row, and the "row without factor" cases depend on it.
        if (r.Factor)
            t->FieldByName("Faktor")->SetAsFloat(*r.Factor);
        t->Post();
    }
    return t;
}

// mS/m is convertible but not a unit of the unit table.
std::unique_ptr<TMemTableEh> unitTable()
{
    auto t = std::make_unique<TMemTableEh>();
    t->FieldDefs().Add(QStringLiteral("Einheit"), ftString, 30);
    t->CreateDataSet();
    for (const char* u : {"mg/l", "µg/l", "g/l", "mg/kg", "ng/l", "µS/cm"}) {
        t->Append();
        t->FieldByName("Einheit")->SetAsString(QString::fromUtf8(u));
        t->Post();
    }
    return t;
}

struct LenientCase {
    const char* Name;
    const char* From;
    const char* To;
    // Passed as text: "N" turns the result into its amount, while "J" keeps the sign, and so does
    // a lower-case "n".
    const char* AllowNegative;
    double Value;
    double Expected;
};

TEST(UnitConvert, ConvertUnitMultipliesOrKeepsTheValue)
{
    // The sign rule applies with or without a factor: under "N", -0.05 mg/l becomes 0.05 * 1000 =
    // 50 µg/l, and -2 without a matching row becomes 2.
    const LenientCase cases[] = {
        {"row found", "mg/l", "µg/l", "J", 0.5, 500},
        {"reverse row", "µg/l", "mg/l", "J", 250, 0.25},
        {"no row: unchanged", "mg/l", "mmol/l", "J", 2, 2},
        {"equal units are not looked up", "mg/kg", "mg/kg", "J", 3, 3},
        {"letter case matters", "MG/L", "µg/l", "J", 7, 7},
        {"row without factor: unchanged", "ng/l", "µg/l", "J", 40, 40},
        {"negative kept when allowed", "mg/l", "µg/l", "J", -0.05, -50},
        {"amount when not allowed", "mg/l", "µg/l", "N", -0.05, 50},
        {"amount also without conversion", "mg/l", "mmol/l", "N", -2, 2},
        {"flag compared exactly", "mg/l", "mmol/l", "n", -2, -2},
    };
    // One table serves all cases, so a lookup must not depend on the record where the previous one
    // stopped.
    auto conversions = conversionTable();
    for (const LenientCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const double got = ConvertUnit(conversions.get(), QString::fromUtf8(c.From), QString::fromUtf8(c.To),
                                       QString::fromUtf8(c.AllowNegative), c.Value);
        EXPECT_NEAR(got, c.Expected, 1e-9);
        EXPECT_NE(got, UnitConversionImpossible);
    }
}

struct StrictCase {
    const char* Name;
    const char* From;
    const char* To;
    bool IgnoreCase;
    double Value;
    std::optional<double> Expected; // none: not convertible
};

TEST(UnitConvert, ConvertUnitStrictNeedsKnownUnitsAndARow)
{
    // The mS/m case has a conversion row, so only the missing entry in the unit table can refuse
    // it. In the last case -0.999 * 1000 = -999 must still be reported as a success.
    const StrictCase cases[] = {
        {"row found", "mg/l", "µg/l", false, 0.5, 500},
        {"negative value converted", "µg/l", "mg/l", false, -30, -0.03},
        {"equal units with a row of their own", "mg/kg", "mg/kg", false, 4, 4},
        {"equal units without a row", "mg/l", "mg/l", false, 4, std::nullopt},
        {"no row", "mg/l", "g/l", false, 4, std::nullopt},
        {"from unit not in the unit table", "mS/m", "µS/cm", false, 4, std::nullopt},
        {"to unit not in the unit table", "mg/l", "mmol/l", false, 4, std::nullopt},
        {"row without factor", "ng/l", "µg/l", false, 4, std::nullopt},
        {"letter case matters", "MG/L", "µg/l", false, 4, std::nullopt},
        {"letter case ignored on request", "MG/L", "µG/L", true, 4, 4000},
        {"a result of -999 is a value", "g/l", "mg/l", false, -0.999, -999},
    };
    auto conversions = conversionTable();
    auto units = unitTable();
    for (const StrictCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString from = QString::fromUtf8(c.From);
        const QString to = QString::fromUtf8(c.To);
        // No case expects this number, so finding it afterwards shows that a refused conversion
        // did not write to the result.
        double result = 12345;
        const bool ok = TryConvertUnitStrict(conversions.get(), units.get(), from, to, c.Value, result, c.IgnoreCase);
        const double plain = ConvertUnitStrict(conversions.get(), units.get(), from, to, c.Value, c.IgnoreCase);
        // A mismatch ends the whole test here, because the checks below choose their branch by the
        // expected outcome.
        ASSERT_EQ(ok, c.Expected.has_value());
        if (c.Expected) {
            EXPECT_NEAR(result, *c.Expected, 1e-9);
            EXPECT_NEAR(plain, *c.Expected, 1e-9);
        } else {
            EXPECT_EQ(result, 12345) << "the result is left alone";
            EXPECT_EQ(plain, UnitConversionImpossible);
        }
    }
}

// The same lookups over the project's own tables, with closed datasets that
// the conversion opens, and units with characters outside ASCII.
class UnitConvertDb : public testsupport::DbTest {};

TEST_P(UnitConvertDb, ConvertsThroughTheProjectTables)
{
    auto db = makeDatabase();
    exporttest::loadFixture(*db);
    db->exec(QString::fromUtf8("insert into AQX_Einheit (Einheit, KeyNr) values ('mg/l','10'), ('µg/l','11'), ('g/l','13')"));
    db->exec(QString::fromUtf8("insert into AQX_Umrech (Einheit1, Einheit2, Faktor) values ('mg/l','µg/l',1000), "
                               "('g/l','mg/l',1000), ('g/l','µg/l',NULL)"));
    // Declared before the datasets that point to it, so it is destroyed after them.
    TADOConnection con(db->connectionString());
    con.Open();
    TBetterADODataSet conversions(&con);
    // The upper-case table name still matches, since SQLite ignores case and PostgreSQL folds
    // unquoted names to lower case.
    conversions.SetCommandText(QStringLiteral("select * from AQX_UMRECH order by Einheit1, Einheit2"));
    TBetterADODataSet units(&con);
    units.SetCommandText(QStringLiteral("select * from AQX_EINHEIT order by Einheit"));

    // -0.25 * 1000 = -250, and "N" makes it 250.
    EXPECT_NEAR(ConvertUnit(&conversions, "mg/l", QString::fromUtf8("µg/l"), "N", -0.25), 250, 1e-9);
    EXPECT_TRUE(conversions.Active());
    EXPECT_NEAR(ConvertUnitStrict(&conversions, &units, "g/l", "mg/l", 0.5), 500, 1e-9);
    EXPECT_TRUE(units.Active());
    // This row exists, but its factor is NULL in the database, which counts as not convertible.
    EXPECT_EQ(ConvertUnitStrict(&conversions, &units, "g/l", QString::fromUtf8("µg/l"), 0.5), UnitConversionImpossible);
    EXPECT_EQ(ConvertUnitStrict(&conversions, &units, "mg/l", "mg/l", 0.5), UnitConversionImpossible);
    double factor = 0;
    // Without the last argument the comparison is exact, so "MG/L" misses the "mg/l" row; with it,
    // both unit names match in any case.
    EXPECT_FALSE(FindUnitFactor(&conversions, "MG/L", QString::fromUtf8("µg/l"), factor));
    EXPECT_TRUE(FindUnitFactor(&conversions, "MG/L", QString::fromUtf8("µG/L"), factor, true));
    EXPECT_EQ(factor, 1000);
}

// Runs the database test once per backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Db, UnitConvertDb,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
