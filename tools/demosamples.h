/*
 * Writes a complete set of import samples for the demo administration folder from tables held in
 * the code. WriteSamples drives it: it writes the entries of TextFiles, then the sheets of
 * Workbooks, then calls WriteExportSettings, and stores the sample folder in the registry only
 * after these steps have passed without an Exception. Samples, ExportWorkbook and FindSample write
 * nothing; they tell callers which file and workbook belong to a format or export. The tables are
 * tied together by plain strings, so a renamed file, well key or parameter key must be changed in
 * each table that spells it.
 */
#pragma once
// The sample files of the demo administration folder: for every import
// format a small file naming the demo project's wells, parameters and units,
// and the relation workbook that maps its keys, all in one folder
//   <administration folder>/Beispieldateien
// with the workbooks the exports need, and the demo's sender and receiver in
// the export settings of the administration folder.
// The file prompts start there: the folder is stored as the dialogs' last
// folder in the user settings (the program's start folder is set to it by
// scripts/run as well). Used by the tool orvilex_demo and by the test that
// imports every sample into a fresh demo project.

#include "lib/registryhelpers.h"
#include "platform/ini/inifile.h"
#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"
#include "platform/workbook/xlsworkbook.h"

#include "../tests/support/workbookrows.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace demosamples {

using Sheet = std::pair<QString, std::vector<QStringList>>;
using Workbook = testsupport::WorkbookSheets;

// One import format's sample: the format id of the format table, the file
// (or folder of files) chosen in its dialog and its relation workbook (empty:
// the format needs none).
struct Sample {
    // The default matches no row of Samples, whose ids start at 0, so a Sample that was never
    // filled in cannot be taken for a real format.
    int FormatId = -1;
    // For format 13 this is the folder UIS_Duesseldorf, which holds two files, so code that opens
    // a sample must not assume a single file.
    QString File;     // relative to the sample folder
    QString Workbook; // relative to the sample folder, empty: none
};

inline QString FolderName()
{
    return QStringLiteral("Beispieldateien");
}

// Joins the path only: the folder need not exist, and a relative adminDir gives a relative result.
// WriteSamples creates the folder on disk.
inline QString SampleFolder(const QString& adminDir)
{
    return QDir(adminDir).filePath(FolderName());
}

// The registry key and the values the dialogs start their file prompts from.
inline QString RegistryKey()
{
    return QStringLiteral("Software\\Corvane\\Orvilex");
}
// WriteSamples stores the same folder under both names, so a value added here is set along with
// the others without a change there.
inline QStringList InitialDirValues()
{
    return {QStringLiteral("InitialDir"), QStringLiteral("RAG_InitialDir")};
}

// The ids have gaps (0, then 4 to 6, then 11 to 17), so a row's position is not its format id; use
// FindSample to look one up. File and Workbook must repeat the names used in detail::TextFiles and
// detail::Workbooks, because nothing else links a row to the content written for it.
inline const std::vector<Sample>& Samples()
{
    // Built once on the first call and never changed afterwards. References and pointers to its
    // rows, such as those FindSample returns, therefore stay valid while the program runs.
    static const std::vector<Sample> samples = {
        {0, QStringLiteral("GW_Labdues.txt"), QStringLiteral("Zuordnung_Labdues.xlsx")},
        {4, QStringLiteral("Lufa.txt"), QStringLiteral("Zuordnung_Lufa.xlsx")},
        {5, QStringLiteral("TEIS2.dat"), QString()},
        {6, QStringLiteral("TEIS3.xml"), QStringLiteral("Zuordnung_TEIS3.xlsx")},
        {11, QStringLiteral("LfW_Bayern.mng"), QStringLiteral("Zuordnung_LfW_Bayern.xlsx")},
        {12, QStringLiteral("ADIS.dat"), QStringLiteral("Zuordnung_ADIS.xlsx")},
        {13, QStringLiteral("UIS_Duesseldorf"), QStringLiteral("Zuordnung_UIS_Duesseldorf.xlsx")},
        {14, QStringLiteral("RAG.csv"), QString()},
        {15, QStringLiteral("NiWaDaB.dat"), QStringLiteral("Zuordnung_NiWaDaB.xlsx")},
        {16, QStringLiteral("Stadtwerke_Karlsruhe.csv"), QStringLiteral("Zuordnung_Stadtwerke_Karlsruhe.xlsx")},
        {17, QStringLiteral("Octoware.txt"), QStringLiteral("Zuordnung_Octoware.xlsx")},
    };
    return samples;
}

// The relation workbook of the sample folder an export key's dialog needs,
// empty when it needs none.
inline QString ExportWorkbook(const QString& exportKey)
{
    // TEIS2 has a workbook here although its row in Samples has none: the import sample names its
    // wells directly, as in GWM 101, while the export maps them to keys such as TEIS000101.
    static const std::vector<std::pair<QString, QString>> books = {
        {QStringLiteral("LFW_BAYERN"), QStringLiteral("Zuordnung_LfW_Bayern.xlsx")},
        {QStringLiteral("NIWADAB"), QStringLiteral("Zuordnung_NiWaDaB.xlsx")},
        {QStringLiteral("TEIS3"), QStringLiteral("Zuordnung_TEIS3.xlsx")},
        {QStringLiteral("TEIS2"), QStringLiteral("Zuordnung_TEIS2.xlsx")},
    };
    // The comparison is exact and case-sensitive, so "teis3" finds nothing. An unknown key and an
    // export without a workbook give the same empty result.
    for (const auto& b : books)
        if (b.first == exportKey)
            return b.second;
    return QString();
}

// Returns a pointer into the static table, which the caller must not delete. An id without a
// sample, for example 7, gives null, so the result has to be checked before use.
inline const Sample* FindSample(int formatId)
{
    for (const Sample& s : Samples())
        if (s.FormatId == formatId)
            return &s;
    return nullptr;
}

namespace detail {

// One text file to be written below the sample folder. Name may contain a subfolder, as in
// UIS_Duesseldorf/TUBRWERT.txt, and WriteSamples creates that subfolder before writing.
struct TextFile {
    QString Name;
    // The entries carry no line ends of their own. They are Unicode strings, so names such as
    // Müller get their byte encoding only when the file is written.
    QStringList Lines;
};

// Windows-1252 text with CR LF, as the laboratories send them.
inline std::vector<TextFile> TextFiles()
{
    // The keys in these lines must have a row in the format's workbook where it has one. In
    // GW_Labdues.txt the line with 1101, 1 and 12,5 is covered by two sheets of
    // Zuordnung_Labdues.xlsx: 1101 stands for NO3 and unit 1 for mg/l, which makes 12,5 mg/l NO3.
    // Well GWM 101 is named directly, so that workbook has no GWMS sheet.
    return {
        {QStringLiteral("GW_Labdues.txt"),
         {QStringLiteral("51|||GWM 101|202403150800|16||P-2024-01|"),
          QStringLiteral("53|4|4|GWM 101|202403150800|1101|1|12,5||||||||"),
          QStringLiteral("53|4|4|GWM 101|202403150800|1102|1|31||||||||"),
          QStringLiteral("51|||GWM 202|202403150930|16||P-2024-02|"),
          QStringLiteral("53|4|4|GWM 202|202403150930|1101|1|4,8||||||||"),
          QStringLiteral("53|4|4|GWM 202|202403150930|1103|1|88||||||||")}},
        {QStringLiteral("Lufa.txt"),
         {QStringLiteral("Nr;Probenahme;Auftrag;Labor;Messstelle;Matrix;Bemerkung;Parameter;Wert;Einheit;BG;"
                         "Parameter;Wert;Einheit;BG;Parameter;Wert;Einheit;BG"),
          QStringLiteral("1;12.03.2024 10:15:00;A-1;LUFA;LU-101;Wasser;;Nitrat;12,5;mg/l;0,5;Chlorid;31;mg/l;1;"
                         "Sulfat;48;mg/l;1"),
          QStringLiteral("2;12.03.2024 11:00:00;A-2;LUFA;LU-102;Wasser;;Nitrat;8,1;mg/l;0,5;Chlorid;<1;mg/l;1;"
                         "Leitfähigkeit;540;µS/cm;")}},
        {QStringLiteral("TEIS2.dat"),
         {QStringLiteral("PROGWM 101   15.03.24"), QStringLiteral("PPANO3   12,5"), QStringLiteral("PPACL    31"),
          QStringLiteral("PPAPH    7,25"), QStringLiteral("PROGWM 102   15.03.24"), QStringLiteral("PPANO3   8,4")}},
        {QStringLiteral("TEIS3.xml"),
         {QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"), QStringLiteral("<TEIS version=\"3.0\">"),
          QStringLiteral("<PROBE>"), QStringLiteral("<PROBENAHMESTELLE>T-101</PROBENAHMESTELLE>"),
          QStringLiteral("<UNTERSUCHUNGSSTELLE>L1</UNTERSUCHUNGSSTELLE>"),
          QStringLiteral("<ENTNAHMEDATUM>2024-03-15 10:00:00</ENTNAHMEDATUM>"),
          QStringLiteral("<PROBENAHMETVO>0</PROBENAHMETVO>"), QStringLiteral("<PROBENUMMER>P-100</PROBENUMMER>"),
          QStringLiteral("</PROBE>"), QStringLiteral("<UNTERSUCHUNGSERGEBNIS>"), QStringLiteral("<PROBE>.</PROBE>"),
          QStringLiteral("<PARAMETER>1020</PARAMETER>"), QStringLiteral("<STICHWORT>Nitrat</STICHWORT>"),
          QStringLiteral("<MESSWERTTEXT>12,5</MESSWERTTEXT>"), QStringLiteral("</UNTERSUCHUNGSERGEBNIS>"),
          QStringLiteral("<UNTERSUCHUNGSERGEBNIS>"), QStringLiteral("<PROBE>.</PROBE>"),
          QStringLiteral("<PARAMETER>1030</PARAMETER>"), QStringLiteral("<STICHWORT>Chlorid</STICHWORT>"),
          QStringLiteral("<MESSWERTTEXT>31</MESSWERTTEXT>"), QStringLiteral("</UNTERSUCHUNGSERGEBNIS>"),
          QStringLiteral("</TEIS>")}},
        {QStringLiteral("LfW_Bayern.mng"),
         {QStringLiteral("#/DATENAUSTAUSCH LfW"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
          QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
          QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("LABOR: Labor Nordheide GmbH : Soltau"),
          QStringLiteral("<DATEI:DATEN:ASC:1>"),
          QStringLiteral("P\tA-1\tGW\t02.03.2024\t10:15\t\tLFW101\tHeideweg Vorfeld Nord"),
          QStringLiteral("W\t0250\t\t\t12,5"), QStringLiteral("W\t0260\t\t\t31")}},
        {QStringLiteral("ADIS.dat"),
         {QStringLiteral("VER\tADIS\t3.1\tExport Labor"),
          QStringLiteral("PRO\tA-101\t2024-03-14 10:30:00\tLabor Nordheide GmbH"), QStringLiteral("PPA\tNO3\t\t12,5"),
          QStringLiteral("PPA\tCL\t<\t1"), QStringLiteral("PPA\tPH\t\t7,1"),
          QStringLiteral("PRO\tA-202\t2024-03-14 11:00:00\tLabor Nordheide GmbH"), QStringLiteral("PPA\tNO3\t\t3,9")}},
        {QStringLiteral("UIS_Duesseldorf/TUBRCHTB.txt"),
         {QStringLiteral("U101     14.05.2024L1  Meier              Schöpfprobe"),
          QStringLiteral("U202     15.05.2024L1  Meier              Pumpprobe")}},
        {QStringLiteral("UIS_Duesseldorf/TUBRWERT.txt"),
         {QStringLiteral("U101     14.05.2024      NO3         000012345000  1"),
          QStringLiteral("U101     14.05.2024      CL          000031000000  1"),
          QStringLiteral("U202     15.05.2024      NO3         000004800000  1")}},
        {QStringLiteral("RAG.csv"),
         {QStringLiteral("Kopf;Probe;..."),
          QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Nitrat;NO3;Nitrat;;mg/l;;12,5;;;;;BR 1"),
          QStringLiteral("x;S1;;;05.03.2024 10:30;;;;Chlorid;CL;Chlorid;;mg/l;;31;;;;;BR 1"),
          QStringLiteral("x;S2;;;06.03.2024;;;;Nitrat;NO3;Nitrat;;mg/l;;3,1;;;;;BR 2")}},
        {QStringLiteral("NiWaDaB.dat"),
         {QStringLiteral("1|E|P-2024-001|||||||||||Heideweg Vorfeld Nord||N-01|Am Heideweg 1|29614|Soltau|||"
                         "2024-03-05 10:30||Meier|||||||L7|"),
          QStringLiteral("2|MATW|1|2|3|Grundwasser Vorfeld|"), QStringLiteral("4|1001|x|x|x|12,5||mg/l||"),
          QStringLiteral("4|1002|x|x|x|31||mg/l||"), QStringLiteral("3|")}},
        {QStringLiteral("Stadtwerke_Karlsruhe.csv"),
         {QStringLiteral("\"P-1001\";\"202403151030\";\"SWK-101\";\"Müller\""),
          QStringLiteral("\"P-1001\";\"Nitrat\";\"12,5\";\"mg/l\";\"0,5\""),
          QStringLiteral("\"P-1001\";\"Chlorid\";\"31\";\"mg/l\";\"1\""),
          QStringLiteral("\"P-1002\";\"202403160800\";\"SWK-102\";\"\""),
          QStringLiteral("\"P-1002\";\"Nitrat\";\"7,5\";\"mg/l\";\"0,5\"")}},
        {QStringLiteral("Octoware.txt"),
         {QStringLiteral("OCT>OW-101\\15.03.2024 10:30\\x\\R1\\x\\x\\P-1\\Müller\\x\\Labor Nordheide GmbH"),
          QStringLiteral("PPA>NO3\\\\\\12,5"), QStringLiteral("PPA>CL\\\\\\31"), QStringLiteral("PPA>PH\\\\\\7,2"),
          QStringLiteral("OCT>OW-202\\16.03.2024\\x\\R1\\x\\x\\P-2\\Müller\\x\\Labor Nordheide GmbH"),
          QStringLiteral("PPA>NO3\\\\\\4,1")}},
    };
}

// One relation workbook: its file name in the sample folder and its sheets, each a pair of sheet
// name and rows. The first row of a sheet is its header.
struct WorkbookFile {
    QString Name;
    Workbook Sheets;
};

// Builds the unit sheet from pairs of external and internal unit. Callers pass data rows only; the
// header is added here, so passing one as well would turn it into a data row.
inline Sheet Units(std::vector<QStringList> rows)
{
    // rows was taken by value, so inserting the header changes only this copy and not the caller's
    // list.
    rows.insert(rows.begin(), {QStringLiteral("extern"), QStringLiteral("intern")});
    return {QStringLiteral("EINHEITEN"), rows};
}

// The parameter sheet that maps every parameter of the demo project (and,
// with a group letter, the sample fields) to the given external keys, for
// the formats that are imported and exported.
inline Sheet AllParameters(const QStringList& keys, const QString& sampleFieldGroup = QString(),
                           const QStringList& sampleFieldKeys = {})
{
    // The position in this list decides which external key belongs to which parameter: keys[0]
    // maps NO3, keys[10] maps TW. Reordering it silently remaps the TEIS3, LfW_Bayern and NiWaDaB
    // workbooks, and the unit and group choices below depend on the same positions.
    static const char* const names[] = {"NO3", "Cl", "SO4", "Ca", "Mg", "Na", "K", "HCO3", "pH", "LF", "TW"};
    std::vector<QStringList> rows = {{"Gruppe", "extern", "intern", "Einheit", "Verfahren"}};
    // A shorter key list maps only the first parameters and surplus keys are ignored, without an
    // error in either case. The 11 repeats the length of names and has to grow with it.
    for (int i = 0; i < keys.size() && i < 11; ++i) {
        // Positions 0 to 7 are in mg/l, then pH, LF and TW have a unit each. For NiWaDaB the key
        // 1007 is at i = 8, which gives the row F, 1007, pH, "-"; 1017 at i = 9 gives LF in µS/cm
        // and 1003 at i = 10 gives TW in °C. The callers list these four units in their Units
        // sheet, so a new unit needs a row there too.
        const QString unit = i < 8 ? QStringLiteral("mg/l")
            : i == 8               ? QStringLiteral("-")
            : i == 9               ? QStringLiteral("µS/cm")
                                   : QStringLiteral("°C");
        // fromLatin1 is enough because the names are plain ASCII. The last cell, Verfahren, stays
        // empty but keeps the row as wide as the header.
        rows.push_back({i < 8 ? QStringLiteral("A") : QStringLiteral("F"), keys[i], QString::fromLatin1(names[i]), unit,
                        QString()});
    }
    // Matched to sampleFieldKeys by position, like the parameters above. For TEIS3 the key 2004
    // belongs to Bodensatz and 2001 to Farbe, both in group P.
    static const char* const fields[] = {"Bodensatz", "Farbe", "Trübung", "Geruch"};
    // The default empty key list adds no rows, which is how NiWaDaB uses this function. These rows
    // end after the internal name, without unit or method. Trübung needs fromUtf8, since
    // fromLatin1 would turn the two bytes of its ü into two characters.
    for (int i = 0; i < sampleFieldKeys.size() && i < 4; ++i)
        rows.push_back({sampleFieldGroup, sampleFieldKeys[i], QString::fromUtf8(fields[i])});
    return {QStringLiteral("PARAMETER"), rows};
}

// Builds ten workbooks: one for each of the nine samples that name one, and the TEIS2 workbook
// that only ExportWorkbook refers to. The sheets differ by format. Those for TEIS2, TEIS3 and
// LfW_Bayern also map wells that their import samples don't mention, such as BR 1 and BR 2.
inline std::vector<WorkbookFile> Workbooks()
{
    // The Index cell goes with the kind of internal value: rows with 1 hold a well name, rows with
    // 2 a number. In the Lufa workbook LU-101 maps to GWM 101 with index 1 and LU-102 to
    // 4711000102 with index 2. Change both cells together.
    const QStringList wellHeader = {QStringLiteral("extern"), QStringLiteral("intern"), QStringLiteral("Index")};
    // The Lufa and Stadtwerke_Karlsruhe sheets use a shorter header without Einheit, since the
    // lines of these two samples carry a unit next to each value.
    const QStringList paramHeader = {QStringLiteral("Gruppe"), QStringLiteral("extern"), QStringLiteral("intern"),
                                     QStringLiteral("Einheit")};
    // Used for the LF row of TEIS2 and for the unit sheets, which have to agree on the spelling.
    // AllParameters spells the same unit in its own literal, so a change must be made in both
    // places.
    const QString uScm = QStringLiteral("µS/cm");
    return {
        {QStringLiteral("Zuordnung_TEIS2.xlsx"),
         {{QStringLiteral("GWMS"),
           {wellHeader,
            {"TEIS000101", "GWM 101", "1"},
            {"TEIS000102", "GWM 102", "1"},
            {"TEIS000201", "GWM 201", "1"},
            {"TEIS000202", "GWM 202", "1"},
            {"TEIS000901", "BR 1", "1"},
            {"TEIS000902", "BR 2", "1"}}},
          {QStringLiteral("PARAMETER"),
           {paramHeader,
            {"A", "NO3", "NO3", "mg/l"},
            {"A", "CL", "Cl", "mg/l"},
            {"A", "SO4", "SO4", "mg/l"},
            {"F", "LF", "LF", uScm}}},
          Units({{"mg/l", "mg/l"}, {uScm, uScm}})}},
        {QStringLiteral("Zuordnung_Labdues.xlsx"),
         {{QStringLiteral("PARAMETER"),
           {paramHeader, {"A", "1101", "NO3", "mg/l"}, {"A", "1102", "Cl", "mg/l"}, {"A", "1103", "SO4", "mg/l"}}},
          Units({{"1", "mg/l"}})}},
        {QStringLiteral("Zuordnung_Lufa.xlsx"),
         {{QStringLiteral("GWMS"), {wellHeader, {"LU-101", "GWM 101", "1"}, {"LU-102", "4711000102", "2"}}},
          {QStringLiteral("PARAMETER"),
           {{"Gruppe", "extern", "intern"},
            {"A", "Nitrat", "NO3"},
            {"A", "Chlorid", "Cl"},
            {"A", "Sulfat", "SO4"},
            {"F", QStringLiteral("Leitfähigkeit"), "LF"}}},
          Units({{"mg/l", "mg/l"}, {uScm, uScm}}),
          {QStringLiteral("BEZEICHNUNGEN"),
           {{"Text", "Beschreibung", "ID"}, {"n.n.", "nicht nachweisbar", "2"}, {"n.b.", "nicht bestimmt", "4"}}}}},
        {QStringLiteral("Zuordnung_TEIS3.xlsx"),
         {{QStringLiteral("GWMS"),
           {wellHeader,
            {"T-101", "GWM 101", "1"},
            {"T-102", "GWM 102", "1"},
            {"T-201", "GWM 201", "1"},
            {"T-202", "GWM 202", "1"},
            {"T-901", "BR 1", "1"},
            {"T-902", "BR 2", "1"}}},
          AllParameters({"1020", "1030", "1040", "1041", "1042", "1043", "1044", "1045", "1080", "1060", "1070"},
                        QStringLiteral("P"), {"2004", "2001", "2005", "2002"}),
          Units({{"mg/l", "mg/l"}, {"-", "-"}, {uScm, uScm}, {"°C", "°C"}}),
          {QStringLiteral("LABORE"),
           {{"extern", "intern"},
            {"L1", "Labor Nordheide GmbH"},
            {"L2", "Wasserlabor Weserbergland"},
            {"L9", "Eigenlabor Wasserwerk"}}}}},
        {QStringLiteral("Zuordnung_LfW_Bayern.xlsx"),
         {{QStringLiteral("GWMS"),
           {wellHeader,
            {"LFW101", "GWM 101", "1"},
            {"LFW102", "GWM 102", "1"},
            {"LFW201", "GWM 201", "1"},
            {"LFW202", "GWM 202", "1"},
            {"LFW901", "BR 1", "1"},
            {"LFW902", "BR 2", "1"}}},
          AllParameters({"0250", "0260", "0310", "0320", "0330", "0340", "0350", "0360", "0900", "0910", "0100"},
                        QStringLiteral("O"), {"1060", "1026", "1031", "1042"}),
          Units({{"mg/l", "mg/l"}, {"-", "-"}, {uScm, uScm}, {"°C", "°C"}})}},
        {QStringLiteral("Zuordnung_ADIS.xlsx"),
         {{QStringLiteral("GWMS"), {wellHeader, {"A-101", "GWM 101", "1"}, {"A-202", "4711000202", "2"}}},
          {QStringLiteral("PARAMETER"),
           {paramHeader, {"A", "NO3", "NO3", "mg/l"}, {"A", "CL", "Cl", "mg/l"}, {"F", "PH", "pH", ""}}},
          Units({{"mg/l", "mg/l"}})}},
        {QStringLiteral("Zuordnung_UIS_Duesseldorf.xlsx"),
         {{QStringLiteral("GWMS"), {wellHeader, {"U101", "GWM 101", "1"}, {"U202", "4711000202", "2"}}},
          {QStringLiteral("PARAMETER"), {paramHeader, {"A", "NO3", "NO3", "mg/l"}, {"A", "CL", "Cl", "mg/l"}}},
          Units({{"mg/l", "mg/l"}}),
          {QStringLiteral("LABORE"), {{"extern", "intern"}, {"L1", "Labor Nordheide GmbH"}}}}},
        {QStringLiteral("Zuordnung_NiWaDaB.xlsx"),
         {{QStringLiteral("GWMS"), {wellHeader, {"Heideweg Vorfeld Nord", "GWM 101", "1"}}},
          AllParameters({"1001", "1002", "1005", "1012", "1013", "1014", "1015", "1016", "1007", "1017", "1003"}),
          Units({{"mg/l", "mg/l"}, {"-", "-"}, {uScm, uScm}, {"°C", "°C"}}),
          {QStringLiteral("LABORE"), {{"extern", "intern"}, {"L7", "Labor Nordheide GmbH"}}},
          {QStringLiteral("VERFAHREN"),
           {{"", "extern", "intern", "Art"},
            {"", "PV1", QStringLiteral("Schöpfprobe"), "S"},
            {"", "PV2", "Pumpprobe", "S"},
            {"", "PV3", "Mischprobe", "S"}}},
          {QStringLiteral("PROBENAHMEANLÄSSE"),
           {{"extern", "intern"},
            {"A1", QStringLiteral("Routineüberwachung")},
            {"A2", "Sonderuntersuchung"},
            {"A3", "Beweissicherung"}}}}},
        {QStringLiteral("Zuordnung_Stadtwerke_Karlsruhe.xlsx"),
         {{QStringLiteral("GWMS"), {wellHeader, {"SWK-101", "GWM 101", "1"}, {"SWK-102", "4711000102", "2"}}},
          {QStringLiteral("PARAMETER"), {{"Gruppe", "extern", "intern"}, {"A", "Nitrat", "NO3"}, {"A", "Chlorid", "Cl"}}},
          Units({{"mg/l", "mg/l"}}),
          {QStringLiteral("BEZEICHNUNGEN"), {{"Text", "Beschreibung", "ID"}, {"n.b.", "nicht bestimmt", "4"}}}}},
        {QStringLiteral("Zuordnung_Octoware.xlsx"),
         {{QStringLiteral("GWMS"), {wellHeader, {"OW-101", "GWM 101", "1"}, {"OW-202", "GWM 202", "1"}}},
          {QStringLiteral("PARAMETER"),
           {paramHeader, {"A", "NO3", "NO3", "mg/l"}, {"A", "CL", "Cl", "mg/l"}, {"F", "PH", "pH", ""}}},
          {QStringLiteral("PROBENAHMEANLÄSSE"), {{"extern", "intern"}, {"R1", QStringLiteral("Routineüberwachung")}}}}},
    };
}

} // namespace detail

// The settings of the export dialogs that keep them in the administration
// folder, filled with the demo's sender and receiver, so each export can be
// started at once.
inline void WriteExportSettings(const QString& adminDir)
{
    // The folder has to exist by now. WriteSamples calls this after creating the sample folder
    // inside it; a caller using this function alone has to see to that itself.
    const QDir admin(adminDir);
    TIniFile labdues(admin.filePath(QStringLiteral("AQXExport.ini")));
    labdues.WriteInteger(QStringLiteral("_Settings"), QStringLiteral("LabNo"), 4711);
    // Each of the three ini files gets its own UpdateFile after its last value, so a value added
    // later belongs before that call.
    labdues.UpdateFile();

    const QString bavaria = QStringLiteral("LfW-Bayern");
    TIniFile lfw(admin.filePath(QStringLiteral("LfW-Bayern.ini")));
    // Of the three settings files only this one stores a workbook path. It must name the same file
    // as the LFW_BAYERN entry of ExportWorkbook, as the name is spelled out again here.
    lfw.WriteString(bavaria, QStringLiteral("Zuordnungsdatei"),
                    QDir(SampleFolder(adminDir)).filePath(QStringLiteral("Zuordnung_LfW_Bayern.xlsx")));
    lfw.WriteInteger(bavaria, QStringLiteral("ArtÜberwachung"), 0);
    lfw.WriteString(bavaria, QStringLiteral("Anlass"), QStringLiteral("1"));
    lfw.WriteString(bavaria, QStringLiteral("Betreiber"), QStringLiteral("Wasserwerk Heideweg"));
    lfw.WriteString(bavaria, QStringLiteral("Absender"), QStringLiteral("Wasserwerk Heideweg"));
    lfw.WriteString(bavaria, QStringLiteral("Labor-ID"), QStringLiteral("101"));
    // The same laboratory name that the LABORE sheets use as an internal name, for example for L1
    // and L7; keep the spellings equal.
    lfw.WriteString(bavaria, QStringLiteral("Labor-Name"), QStringLiteral("Labor Nordheide GmbH"));
    lfw.WriteString(bavaria, QStringLiteral("Empfänger"), QStringLiteral("Wasserwirtschaftsamt"));
    lfw.WriteString(bavaria, QStringLiteral("Betreff"), QStringLiteral("Grundwasserüberwachung"));
    lfw.UpdateFile();

    const QString lowerSaxony = QStringLiteral("NiWaDaB");
    TIniFile niwadab(admin.filePath(QStringLiteral("NiWaDaB.ini")));
    niwadab.WriteString(lowerSaxony, QStringLiteral("Landkreis"), QStringLiteral("03358"));
    niwadab.WriteString(lowerSaxony, QStringLiteral("Betreiber"), QStringLiteral("Wasserwerk Heideweg"));
    // The demo samples carry no object description: they go out with a hint.
    niwadab.WriteBool(lowerSaxony, QStringLiteral("ProbenOhneEintrag"), true);
    niwadab.UpdateFile();
}

// Writes the sample files and workbooks into the sample folder (files there
// are replaced) and stores the folder as the dialogs' last folder. False with
// the error text when a file cannot be written.
inline bool WriteSamples(const QString& adminDir, QString& error)
{
    const QDir folder(SampleFolder(adminDir));
    // Only exceptions of type Exception become an error text; others pass through to the caller.
    // Nothing is rolled back on failure: files written before it stay in the folder, and a later
    // run replaces them.
    try {
        for (const detail::TextFile& f : detail::TextFiles()) {
            const QString path = folder.filePath(f.Name);
            // Creates the parent folder of each file with all missing levels, and also succeeds
            // when it already exists. For UIS_Duesseldorf/TUBRCHTB.txt this adds the subfolder;
            // for the others it is the sample folder itself.
            if (!QDir().mkpath(QFileInfo(path).absolutePath()))
                throw EInOutError(
                    QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden").arg(QFileInfo(path).absolutePath()));
            ansitext::writeLines(path, f.Lines);
        }
        // Must follow the text files, because their loop has created the sample folder and this
        // one creates none.
        for (const detail::WorkbookFile& w : detail::Workbooks())
            testsupport::writeWorkbook(folder.filePath(w.Name), w.Sheets);
        WriteExportSettings(adminDir);
    } catch (const Exception& e) {
        // error is set only on failure; on success the caller's text is left as it was.
        error = e.Message();
        return false;
    }
    // Runs outside the try block and after it, so a failed run leaves the stored start folder
    // unchanged. The absolute path is stored because a relative one would depend on the working
    // directory of the program that reads it later.
    for (const QString& value : InitialDirValues())
        WriteRegString(HKEY_CURRENT_USER, RegistryKey(), value, folder.absolutePath());
    return true;
}

} // namespace demosamples
