/*
 * Converts a value between two units by finding a factor row and multiplying by it. Both
 * conversions go through FindUnitFactor; the strict one first asks IsKnownUnit about each unit,
 * while the lenient one falls back to the unconverted value. A lookup that succeeds leaves the
 * caller's dataset open and standing on the row found.
 */
#include "export/common/unitconvert.h"

#include "platform/ado/dataset.h"

#include <QVariantList>
#include <cmath>

namespace {

void ensureOpen(TDataSet* ds)
{
    if (!ds->Active())
        ds->Open();
}

TLocateOptions options(bool ignoreCase)
{
    return ignoreCase ? TLocateOptions(loCaseInsensitive) : TLocateOptions();
}

} // namespace

// factor is assigned only on the way to true; a missing dataset, row or Faktor leaves the caller's
// variable as it was.
bool FindUnitFactor(TDataSet* conversions, const QString& fromUnit, const QString& toUnit, double& factor,
                    bool ignoreCase)
{
    if (!conversions)
        return false;
    ensureOpen(conversions);
    if (!conversions->Locate(QStringLiteral("Einheit1;Einheit2"), QVariantList{fromUnit, toUnit}, options(ignoreCase)))
        return false;
    TField* f = conversions->FieldByName(QStringLiteral("Faktor"));
    if (f->IsNull())
        return false;
    factor = f->AsFloat();
    return true;
}

bool IsKnownUnit(TDataSet* units, const QString& unit, bool ignoreCase)
{
    if (!units)
        return false;
    ensureOpen(units);
    return units->Locate(QStringLiteral("Einheit"), unit, options(ignoreCase));
}

double ConvertUnit(TDataSet* conversions, const QString& fromUnit, const QString& toUnit,
                   const QString& allowNegative, double value)
{
    double factor = 0;
    if (fromUnit != toUnit && FindUnitFactor(conversions, fromUnit, toUnit, factor))
        value *= factor;
    // The flag acts even when nothing was converted: -3 with equal units and "N" gives 3.
    if (allowNegative == QLatin1String("N"))
        return std::fabs(value);
    return value;
}

// result is written only on success, so callers must look at the answer before they use it.
bool TryConvertUnitStrict(TDataSet* conversions, TDataSet* units, const QString& fromUnit, const QString& toUnit,
                          double value, double& result, bool ignoreCase)
{
    if (!IsKnownUnit(units, fromUnit, ignoreCase) || !IsKnownUnit(units, toUnit, ignoreCase))
        return false;
    double factor = 0;
    if (!FindUnitFactor(conversions, fromUnit, toUnit, factor, ignoreCase))
        return false;
    result = value * factor;
    return true;
}

double ConvertUnitStrict(TDataSet* conversions, TDataSet* units, const QString& fromUnit, const QString& toUnit,
                         double value, bool ignoreCase)
{
    double result = 0;
    if (!TryConvertUnitStrict(conversions, units, fromUnit, toUnit, value, result, ignoreCase))
        return UnitConversionImpossible;
    return result;
}
