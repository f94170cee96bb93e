// Equivalent concentrations: a unit misread as mg/l is a factor of 1000.
#include "lib/textutils.h"
#include "lib/unitconversions.h"
#include "platform/text/ansitext.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitConversionsTest, EquivalentConcentration)
{
    // The result is value / molar mass * |charge|, with µg/l divided by 1000 first: 70.9 / 35.45 *
    // 1 = 2.0 for a charge of 1 or -1. A charge or molar mass of 0 gives the marker -999, while a
    // negative mass is calculated with and keeps its sign.
    const struct {
        int charge;
        const char* unit;
        double molarMass;
        double value;
        double expected;
    } cases[] = {
        {2, "mg/l", 40.08, 40.08, 2.0},
        {2, "µg/l", 40.08, 40.08, 0.002},
        {2, "µG/L", 40.08, 40.08, 0.002},
        {2, "ΜG/L", 40.08, 40.08, 0.002}, // capital of the micro sign (Greek Mu)
        {2, "μg/l", 40.08, 40.08, 0.002}, // Greek small mu
        {2, "UG/l", 40.08, 40.08, 0.002},
        {2, "ug/l", 40.08, 40.08, 0.002},
        {2, "mmol/l", 40.08, 40.08, 2.0}, // anything else counts as mg/l
        {2, "", 40.08, 40.08, 2.0},
        {-1, "mg/l", 35.45, 70.9, 2.0},
        {1, "mg/l", 35.45, 70.9, 2.0},
        {0, "mg/l", 35.45, 70.9, -999},
        {1, "mg/l", 0, 70.9, -999},
        {1, "mg/l", -35.45, 70.9, -2.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ToEquivalentConcentration(c.charge, QString::fromUtf8(c.unit), c.molarMass, c.value), c.expected,
                    1e-12)
            << c.unit << " " << c.charge;
}

TEST(UnitConversionsTest, UnitsReadFromAWindows1252File)
{
    const QStringList lines = ansitext::readLines(QStringLiteral(ORVILEX_TEST_DATA "/lib/einheiten.csv"));
    // The loop below indexes expected by line, so another line count must stop the test here.
    ASSERT_EQ(lines.size(), 5);
    const double expected[] = {2.0, 0.002, 0.002, 0.002, 1.0};
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        const double molar = GetDelimitedItem(l, u';', 2).toDouble();
        const int charge = GetDelimitedItem(l, u';', 3).toInt();
        const double value = GetDelimitedItem(l, u';', 4).replace(u',', u'.').toDouble();
        EXPECT_NEAR(ToEquivalentConcentration(charge, GetDelimitedItem(l, u';', 5), molar, value), expected[i], 1e-12)
            << l.toStdString();
    }
}

TEST(UnitConversionsTest, DivideByAbsAndUnitNames)
{
    // The divisor comes first and counts without its sign: 10 / |-4| = 2.5. A divisor of 0 gives 0
    // instead of a division by zero.
    EXPECT_EQ(DivideByAbs(0, 5), 0);
    EXPECT_DOUBLE_EQ(DivideByAbs(-4, 10), 2.5);
    EXPECT_DOUBLE_EQ(DivideByAbs(4, -10), -2.5);
    // The position in this list is the unit's number, so the order is part of the check; numbers
    // outside 0 to 8 give an empty name.
    const char* names[] = {"m³", "l/s", "l/min", "m³/h", "m³/d", "US gal", "US gal/min", "US gal/h", "m³/s"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(DischargeUnitName(i), QString::fromUtf8(names[i]));
    EXPECT_EQ(DischargeUnitName(9), "");
    EXPECT_EQ(DischargeUnitName(-1), "");
}

} // namespace
