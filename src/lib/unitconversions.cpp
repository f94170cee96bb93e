/*
 * Turns mass concentrations of ions into equivalent concentrations and maps an index to the name
 * of a discharge unit, answering input it cannot compute with fixed results instead of exceptions.
 */
#include "lib/unitconversions.h"

#include <cstdlib>

double DivideByAbs(int32_t n, double x)
{
    if (n == 0)
        return 0;
    // Widened to double before abs, because the absolute value of the smallest int32_t does not
    // fit in an int32_t.
    return x / std::abs(double(n));
}

double ToEquivalentConcentration(int32_t charge, const QString& unit, double molarMass, double value)
{
    if (charge == 0 || molarMass == 0)
        return -999;
    const double equivalentWeight = DivideByAbs(charge, molarMass);
    if (equivalentWeight == 0)
        return -999;
    // Charge -2 and molar mass 96 give 48 per equivalent, so 96 mg/l become 2 meq/l.
    double result = value / equivalentWeight;
    // Case folding makes the micro sign, its capital (Greek Mu) and "u" match.
    const QString u = unit.trimmed();
    if (u.compare(QString::fromUtf8("µg/l"), Qt::CaseInsensitive) == 0 ||
        u.compare(QString::fromUtf8("μg/l"), Qt::CaseInsensitive) == 0 ||
        u.compare(QLatin1String("ug/l"), Qt::CaseInsensitive) == 0)
        result *= 0.001;
    return result;
}

QString DischargeUnitName(int index)
{
    static const char* const names[] = {"m³", "l/s", "l/min", "m³/h", "m³/d", "US gal", "US gal/min", "US gal/h", "m³/s"};
    if (index < 0 || index >= int(sizeof names / sizeof names[0]))
        return QString();
    return QString::fromUtf8(names[index]);
}
