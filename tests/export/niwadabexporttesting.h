#pragma once
// The relation workbook of the NiWaDaB export tests (core and dialog).

#include "export/sampleexporttesting.h"

namespace exporttest {

// Wells by KennNr and by KennNr2 (well 3 has none), parameters with their
// unit keys (Fe missing, pH with the unit "-"), units, the laboratory, a
// method and a sample type, and one sampling reason ("Sonder" has none).
inline const Sheets& NiWaDaBWorkbookRows()
{
    static const Sheets rows = {
        {QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"W-01", "BR 1", "1"}, {"W-02", "4711000202", "2"}}},
        {QStringLiteral("PARAMETER"),
         {{"Gruppe", "extern", "intern", "Einheit", "Verfahren"},
          {"A", "1001", "NO3", "mg/l"},
          {"A", "1002", "Cl", "mg/l"},
          {"A", "1003", "T", QString::fromUtf8("°C")},
          {"A", "1004", "NH4", "mg/l"},
          {"A", "1005", "SO4", "mg/l"},
          {"F", "1007", "pH", "-"},
          {"A", "1008", "B", "mg/l"},
          {"A", "1009", "Mn", "mg/l"},
          {"A", "1010", "Zn", "ug/l"},
          {"A", "1011", "Cu", "mg/l"}}},
        {QStringLiteral("EINHEITEN"),
         {{"extern", "intern"},
          {"mg/l", "mg/l"},
          {"ug/l", QString::fromUtf8("µg/l")},
          {QString::fromUtf8("°C"), QString::fromUtf8("°C")},
          {"-", "-"}}},
        {QStringLiteral("LABORE"), {{"extern", "intern"}, {"L7", "LUFA Nord"}}},
        {QStringLiteral("VERFAHREN"),
         {{"", "extern", "intern", "Art"},
          {"", "M1", "DIN EN ISO 10304-1", "A"},
          {"", "PV1", QString::fromUtf8("Schöpfprobe"), "S"}}},
        {QString::fromUtf8("PROBENAHMEANLÄSSE"), {{"extern", "intern"}, {"A1", "Routine"}}},
    };
    return rows;
}

} // namespace exporttest
