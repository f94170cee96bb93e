#pragma once
// Small numeric helpers for analysis values: equivalent concentrations of
// ions and the names of discharge units.

#include <QString>
#include <cstdint>

// x / |n|; 0 when n is 0.
double DivideByAbs(int32_t n, double x);
// A mass concentration (mg/l, or µg/l / ug/l in any case) of an ion as an
// equivalent concentration in meq/l; -999 when the charge or the molar mass
// is 0.
double ToEquivalentConcentration(int32_t charge, const QString& unit, double molarMass, double value);
// "m³", "l/s", ... by index 0..8; empty for any other index.
QString DischargeUnitName(int index);
