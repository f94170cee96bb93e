#pragma once
// Unit conversion of analysis values for the analysis exports, through the
// project's conversion table AQX_UMRECH (columns Einheit1, Einheit2, Faktor:
// a value in Einheit1 times Faktor is the value in Einheit2) and its unit
// table AQX_EINHEIT (column Einheit). The datasets are the caller's (usually
// the data module's _qryUmrech and _qryEinheiten); a closed one is opened.
// Unit texts are matched exactly, with letter case, unless a caller asks to
// ignore case. A conversion row without factor counts as missing, so a value
// is never multiplied by an empty factor.

#include <QString>

class TDataSet;

// The answer of ConvertUnitStrict when a value cannot be converted.
constexpr double UnitConversionImpossible = -999;

// The factor of the conversion row from -> to; false when there is none.
bool FindUnitFactor(TDataSet* conversions, const QString& fromUnit, const QString& toUnit, double& factor,
                    bool ignoreCase = false);

// The unit is a row of the unit table.
bool IsKnownUnit(TDataSet* units, const QString& unit, bool ignoreCase = false);

// The lenient conversion: when the units differ and a conversion row exists
// the value is multiplied by its factor, else it stays as it is; with the
// negative-values flag "N" the amount is answered. Never fails by itself;
// callers that must know whether a row was there ask FindUnitFactor.
double ConvertUnit(TDataSet* conversions, const QString& fromUnit, const QString& toUnit,
                   const QString& allowNegative, double value);

// The strict conversion: both units must be rows of the unit table and a
// conversion row from the first to the second must exist (equal units need
// a row of their own); then value times factor, else UnitConversionImpossible.
double ConvertUnitStrict(TDataSet* conversions, TDataSet* units, const QString& fromUnit, const QString& toUnit,
                         double value, bool ignoreCase = false);

// The same with the outcome apart from the value, so that a converted value
// that happens to be -999 is not taken for a failure.
bool TryConvertUnitStrict(TDataSet* conversions, TDataSet* units, const QString& fromUnit, const QString& toUnit,
                          double value, double& result, bool ignoreCase = false);
