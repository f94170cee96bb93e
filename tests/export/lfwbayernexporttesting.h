#pragma once
// The relation workbook of the LfW Bayern export tests (core and dialog).

#include "export/sampleexporttesting.h"

namespace exporttest {

// Wells by KennNr and by KennNr2 (well 3 has none), parameters with agency
// units (NH4 converted to µg/l, SO4 to a unit without conversion row, Fe
// missing), the sample fields by their captions (taste missing), organoleptic terms and the
// special value of values below the detection limit.
inline const Sheets& LfwBayernWorkbookRows()
{
    static const Sheets rows = {
        {QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"LFW1", "GWM 1", "1"}, {"LFW2", "1130000002", "2"}}},
        {QStringLiteral("PARAMETER"),
         {{"Gruppe", "extern", "intern", "Einheit"},
          {"A", "0250", "NO3", "mg/l"},
          {"A", "0260", "Cl", "mg/l"},
          {"A", "0100", "T", QString::fromUtf8("°C")},
          {"A", "0300", "NH4", "ug/l"},
          {"A", "0310", "SO4", "mmol/l"},
          {"F", "0900", "pH", ""},
          {"A", "0400", "B", "mg/l"},
          {"A", "0410", "Mn", "mg/l"},
          {"O", "1026", "Farbe"},
          {"O", "1031", QString::fromUtf8("Trübung")},
          {"O", "1042", "Geruch"},
          {"O", "1060", "Bodensatz"},
          {"O", "0811", "Entnahmebereich"}}},
        {QStringLiteral("EINHEITEN"),
         {{"extern", "intern"},
          {"mg/l", "mg/l"},
          {"ug/l", QString::fromUtf8("µg/l")},
          {"mmol/l", "mmol/l"},
          {QString::fromUtf8("°C"), QString::fromUtf8("°C")}}},
        {QStringLiteral("ORGANOLEPTIK"), {{"Art", "extern", "intern"}, {"Farbe", "ohne Färbung", "farblos"}}},
        {QStringLiteral("BEZEICHNUNGEN"), {{"extern", "", "ID"}, {"n.n.", "", "1"}}},
    };
    return rows;
}

} // namespace exporttest
