// The spreadsheet layer: .xlsx written and read back, .xls and foreign .xlsx
// fixtures read, errors naming the file, the text of cells, the preview grid.
#include "lib/xlspreview.h"
#include "platform/text/ansitext.h"
#include "platform/workbook/workbookdump.h"
#include "platform/workbook/workbookio.h"
#include "platform/workbook/xlsnumberformat.h"
#include "platform/workbook/xlsworkbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/resource.h>

namespace {

// Root of the fixture folders. The macro must expand to a string literal, since QStringLiteral
// accepts nothing else.
const QString DataDir = QStringLiteral(ORVILEX_TEST_DATA);

// Compares line lists and names the first line that differs.
void ExpectSameLines(const QStringList& expected, const QStringList& actual)
{
    for (int i = 0; i < qMax(expected.size(), actual.size()); ++i) {
        const QString e = i < expected.size() ? expected.at(i) : QStringLiteral("<keine Zeile>");
        const QString a = i < actual.size() ? actual.at(i) : QStringLiteral("<keine Zeile>");
        if (e != a) {
            ADD_FAILURE() << "Zeile " << i + 1 << " weicht ab\n erwartet: " << e.toStdString()
                          << "\n erhalten: " << a.toStdString();
            // Stops at the first difference: one inserted line shifts the rest and would bury the
            // cause under follow-up failures.
            return;
        }
    }
}

QStringList ReadGolden(const QString& name)
{
    return ansitext::readLines(DataDir + QStringLiteral("/workbook/") + name, "UTF-8");
}

// Writes a zip file from (part name, content) pairs, for hand-made .xlsx files.
void WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    // APPEND_STATUS_CREATE starts a new archive and replaces a file of that name, which the error
    // test below relies on for anderes.zip.
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    // ASSERT macros need a function returning void and leave only this function. A caller goes on
    // after a failure here and then meets an incomplete file.
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, content] : parts) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zf, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, content.constData(), unsigned(content.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// A workbook with what exports and relation workbooks hold.
void FillSample(TXlsWorkbook& wb)
{
    // A new workbook already has one sheet, which is renamed here rather than added. Whoever
    // changes a cell below must change SampleDump with it, as both the file and the stream round
    // trip compare against that list.
    TXlsSheet& s = wb.Sheet(0);
    s.SetName(QStringLiteral("Messwerte"));
    const QStringList header{"Messstelle", "Datum", "Wert", "Bemerkung", "Geprüft", "Uhrzeit"};
    for (int c = 0; c < header.size(); ++c) {
        s.SetAsString(c, 0, header[c]);
        s.SetBold(c, 0, true);
    }
    // Cells are addressed as column, then row, both counted from zero. Row 3 is left out on
    // purpose, so the sample has a blank row between used ones.
    s.SetAsString(0, 1, QStringLiteral("GWM Süd 1"));
    s.SetAsDateTime(1, 1, EncodeDate(2021, 3, 15));
    s.SetAsFloat(2, 1, 12.5);
    s.SetAsString(3, 1, QStringLiteral("Trübung: leicht"));
    s.SetAsBoolean(4, 1, true);
    s.SetAsDateTime(5, 1, EncodeTime(12, 30, 0, 0));
    s.SetAsString(0, 2, QStringLiteral("Brunnen Ö-2"));
    s.SetAsDateTime(1, 2, EncodeDateTime(2021, 3, 16, 14, 30, 0));
    s.SetAsFloat(2, 2, 1234);
    s.SetAsBoolean(4, 2, false);
    s.SetAsString(0, 4, QStringLiteral("Nach Leerzeile"));
    s.SetAsFloat(2, 4, -0.05);
    // An explicit number format, which must come back from the file; the other numbers have none
    // and show no braces in the dump.
    s.SetNumberFormat(2, 4, QStringLiteral("0.00"));
    s.SetAsString(3, 4, QStringLiteral("ÄÖÜäöüß €"));
    s.SetColumnWidth(0, 20);
    TXlsSheet& t = wb.Add(QStringLiteral("Zweite Tabelle"));
    t.SetAsString(0, 0, QStringLiteral("oben links"));
    t.SetAsFloat(2, 2, 7);
    t.SetAsString(4, 2, QStringLiteral("  mit Leerzeichen  "));
    // The result is stored beside the formula: C3 is cell (2, 2) with 7, so 14. The leading "=" is
    // not kept as part of the formula, and AsFormula gives "C3*2" after reading back.
    t.SetAsFormula(5, 2, QStringLiteral("=C3*2"), QString(), 14);
    // A sheet without cells has to survive the round trip as a sheet of its own.
    wb.Add(QStringLiteral("Leer"));
}

// The dump has a bracketed line for a sheet, then one line per row with cells parted by tabs. A
// star marks bold, the letter the kind of cell, braces the number format. Empty cells at the end
// of a row are dropped, those in between leave their tab: row "Brunnen Ö-2" has two tabs around
// its empty remark.
const QStringList SampleDump{
    "[Messwerte]",
    "*t:Messstelle\t*t:Datum\t*t:Wert\t*t:Bemerkung\t*t:Geprüft\t*t:Uhrzeit",
    "t:GWM Süd 1\td:15.03.2021 {dd.mm.yyyy}\tn:12,5\tt:Trübung: leicht\tb:WAHR\td:12:30:00 {hh:mm:ss}",
    "t:Brunnen Ö-2\td:16.03.2021 14:30:00 {dd.mm.yyyy hh:mm:ss}\tn:1234\t\tb:FALSCH",
    "",
    "t:Nach Leerzeile\t\tn:-0,05 {0.00}\tt:ÄÖÜäöüß €",
    "[Zweite Tabelle]",
    "t:oben links",
    "",
    "\t\tn:7\t\tt:  mit Leerzeichen  \tf:=C3*2 -> 14",
    "[Leer]",
};

} // namespace

TEST(XlsWorkbook, XlsxRoundTripKeepsValuesTypesAndFormatting)
{
    QTemporaryDir dir;
    // The blank and the umlaut in the name also test how the path is encoded for the file system.
    const QString path = dir.filePath(QStringLiteral("Messwerte Ü.xlsx"));
    TXlsWorkbook out;
    FillSample(out);
    EXPECT_EQ(out.SaveToFile(path), path);

    TXlsWorkbook in;
    in.LoadFromFile(path);
    ExpectSameLines(SampleDump, DumpWorkbook(in, true));

    // The dump holds display text and no column widths, so the values behind it are checked by
    // type here.
    const TXlsSheet& s = in.Sheet(0);
    EXPECT_EQ(s.AsDateTime(1, 2), EncodeDateTime(2021, 3, 16, 14, 30, 0));
    EXPECT_DOUBLE_EQ(s.AsFloat(2, 4), -0.05);
    EXPECT_TRUE(s.AsBoolean(4, 1));
    EXPECT_TRUE(s.IsEmpty(3, 2));
    EXPECT_TRUE(s.IsEmpty(0, 3));
    // Both limits are zero-based indexes, not counts: the fifth row and the sixth column are the
    // last ones used.
    EXPECT_EQ(s.LastRow(), 4);
    EXPECT_EQ(s.LastCol(), 5);
    EXPECT_DOUBLE_EQ(s.ColumnWidth(0), 20.0);
    // A column without a width of its own reads as 0, which differs from the 20 set for the first
    // one.
    EXPECT_EQ(s.ColumnWidth(1), 0.0);
    EXPECT_EQ(in.Sheet(1).AsFormula(5, 2), QStringLiteral("C3*2"));
    EXPECT_EQ(in.Sheet(2).LastRow(), -1);
}

TEST(XlsWorkbook, DatesAroundTheFirstMarch1900SurviveTheRoundTrip)
{
    // The file format counts a 29 February 1900 that TDateTime does not know.
    QTemporaryDir dir;
    // The list sits on both sides of the extra day, with a time on TDateTime's day zero (0.25) and
    // a real leap day added.
    const QList<TDateTime> dates{EncodeDate(1900, 1, 1), EncodeDate(1900, 2, 28), EncodeDate(1900, 3, 1),
                                EncodeDateTime(1899, 12, 30, 6, 0, 0), EncodeDate(2024, 2, 29)};
    TXlsWorkbook out;
    for (int i = 0; i < dates.size(); ++i)
        out.Sheet(0).SetAsDateTime(0, i, dates[i]);
    const QString path = out.SaveToFile(dir.filePath(QStringLiteral("d.xlsx")));
    TXlsWorkbook in;
    in.LoadFromFile(path);
    for (int i = 0; i < dates.size(); ++i) {
        EXPECT_EQ(in.Sheet(0).CellType(0, i), TXlsCellType::DateTime) << i;
        // The tolerance is in days: 1e-9 of a day is less than a tenth of a millisecond.
        EXPECT_NEAR(in.Sheet(0).AsDateTime(0, i), dates[i], 1e-9) << i;
    }
    // TDateTime counts from 30 December 1899, so 1 January 1900 is 2 there but 1 in the file. From
    // 1 March 1900 both count 61, because the file's extra day has used up 60. Earlier dates
    // therefore need a shift by one, later ones none.
    EXPECT_EQ(xlsformat::DateTimeToSerial(EncodeDate(1900, 1, 1)), 1.0);
    EXPECT_EQ(xlsformat::DateTimeToSerial(EncodeDate(1900, 3, 1)), 61.0);
}

TEST(XlsWorkbook, SheetLookupIgnoresLetterCase)
{
    TXlsWorkbook wb;
    FillSample(wb);
    wb.Add(QStringLiteral("Probenahmeanlässe"));
    EXPECT_EQ(wb.IndexOfSheet(QStringLiteral("MESSWERTE")), 0);
    EXPECT_EQ(wb.IndexOfSheet(QStringLiteral("zweite TABELLE")), 1);
    // The "Ä" shows that folding the case covers letters beyond ASCII.
    EXPECT_EQ(wb.IndexOfSheet(QStringLiteral("PROBENAHMEANLÄSSE")), 3);
    ASSERT_NE(wb.SheetByName(QStringLiteral("leer")), nullptr);
    EXPECT_EQ(wb.SheetByName(QStringLiteral("leer"))->Name(), QStringLiteral("Leer"));
    EXPECT_EQ(wb.IndexOfSheet(QStringLiteral("Tabelle1")), -1);
    // Only the case is ignored. A trailing blank makes it another name, and the lookup then gives
    // a null pointer where IndexOfSheet gives -1.
    EXPECT_EQ(wb.SheetByName(QStringLiteral("Messwerte ")), nullptr);
    EXPECT_EQ(wb.SheetNames(), (QStringList{"Messwerte", "Zweite Tabelle", "Leer", "Probenahmeanlässe"}));
}

TEST(XlsWorkbook, ClearLeavesOneEmptySheetAndNewSheetsGetFreeNames)
{
    TXlsWorkbook wb;
    FillSample(wb);
    wb.SetFilename(QStringLiteral("/tmp/x.xlsx"));
    // Clear resets the sheets but leaves the file name, so a cleared workbook can be filled again
    // and written to the same place.
    wb.Clear();
    ASSERT_EQ(wb.Count(), 1);
    EXPECT_EQ(wb.Sheet(0).Name(), QStringLiteral("Tabelle1"));
    EXPECT_EQ(wb.Sheet(0).LastRow(), -1);
    EXPECT_EQ(wb.Filename(), QStringLiteral("/tmp/x.xlsx"));
    EXPECT_EQ(wb.Add().Name(), QStringLiteral("Tabelle2"));
    wb.Delete(0);
    // After the deletion "Tabelle1" is free again, yet the new sheet becomes "Tabelle3": the lower
    // number is not reused, and a clash with the remaining "Tabelle2" is avoided.
    EXPECT_EQ(wb.Add().Name(), QStringLiteral("Tabelle3"));
    // Removes "Tabelle3" again, so that one sheet is left for the next step.
    wb.Delete(1);
    wb.Sheet(0).SetAsString(0, 0, QStringLiteral("x"));
    wb.Delete(0); // the only sheet is emptied, not removed
    EXPECT_EQ(wb.Count(), 1);
    EXPECT_EQ(wb.Sheet(0).LastRow(), -1);
    // A workbook keeps at least one sheet, so index 0 stays valid after deleting and index 1 is
    // the first one refused.
    EXPECT_THROW(wb.Sheet(1), EListError);
    EXPECT_THROW(wb.Sheet(0).SetAsString(-1, 0, QStringLiteral("x")), EListError);
    // MaxRows is a count: the last valid row index is one less, and writing at the count itself
    // throws.
    EXPECT_THROW(wb.Sheet(0).SetAsString(0, TXlsSheet::MaxRows, QStringLiteral("x")), EListError);
}

TEST(XlsWorkbook, CellsReadAsText)
{
    TXlsSheet s;
    struct Case {
        // The setter receives the case's index as its row, so each case writes a cell of its own
        // and none overwrites another.
        std::function<void(int)> set;
        QString text;
    };
    // Numbers use the decimal comma and drop needless digits: 0.1 + 0.2 shows "0,3", not its
    // binary remainder. A date without a time shows no time, a time on day zero shows no date, and
    // text keeps its outer blanks.
    const std::vector<Case> cases{
        {[&](int r) { s.SetAsFloat(0, r, 1234.0); }, "1234"},
        {[&](int r) { s.SetAsFloat(0, r, 12.5); }, "12,5"},
        {[&](int r) { s.SetAsFloat(0, r, -0.05); }, "-0,05"},
        {[&](int r) { s.SetAsFloat(0, r, 0.1 + 0.2); }, "0,3"},
        {[&](int r) { s.SetAsInteger(0, r, 3); }, "3"},
        {[&](int r) { s.SetAsDateTime(0, r, EncodeDate(2020, 2, 29)); }, "29.02.2020"},
        {[&](int r) { s.SetAsDateTime(0, r, EncodeDateTime(2020, 2, 29, 8, 5, 9)); }, "29.02.2020 08:05:09"},
        {[&](int r) { s.SetAsDateTime(0, r, EncodeTime(8, 5, 0, 0)); }, "08:05:00"},
        {[&](int r) { s.SetAsBoolean(0, r, true); }, "WAHR"},
        {[&](int r) { s.SetAsString(0, r, QStringLiteral(" Text ")); }, " Text "},
        {[&](int r) { s.SetAsString(0, r, QString()); }, ""},
    };
    for (int i = 0; i < int(cases.size()); ++i) {
        cases[size_t(i)].set(i);
        EXPECT_EQ(s.AsString(0, i), cases[size_t(i)].text) << i;
    }
    // Reading a cell that was not written is no error and gives an empty string.
    EXPECT_EQ(s.AsString(7, 7000), QString());
    // The last case stored an empty string, and that leaves the cell empty rather than making it a
    // text cell.
    EXPECT_EQ(s.CellType(0, int(cases.size()) - 1), TXlsCellType::Empty);

    // Text cells as numbers and dates, as a reader of typed-in values needs.
    s.SetAsString(1, 0, QStringLiteral("20,5"));
    s.SetAsString(1, 1, QStringLiteral(" 2 "));
    s.SetAsString(1, 2, QStringLiteral("x"));
    s.SetAsString(1, 3, QStringLiteral("01.02.2021"));
    // Text is converted when it is read: the decimal comma is understood, blanks around a number
    // are ignored, and text that is no number gives 0 instead of an exception.
    EXPECT_DOUBLE_EQ(s.AsFloat(1, 0), 20.5);
    EXPECT_EQ(s.AsInteger(1, 1), 2);
    EXPECT_EQ(s.AsInteger(1, 2), 0);
    EXPECT_EQ(s.AsDateTime(1, 3), EncodeDate(2021, 2, 1));
    // Row 1 of the first column holds 12.5 from the cases above; as an integer it reads as 12, not
    // 13.
    EXPECT_EQ(s.AsInteger(0, 1), 12);
}

TEST(XlsWorkbook, UsedAreaIgnoresCellsWithFormattingOnly)
{
    TXlsSheet s;
    EXPECT_EQ(s.LastRow(), -1);
    EXPECT_EQ(s.LastCol(), -1);
    s.SetAsString(2, 3, QStringLiteral("x"));
    // These two cells carry formatting without a value. They lie beyond the text in both
    // directions, so counting them would give a last row of 12 and a last column of 9.
    s.SetBold(9, 9, true);
    s.SetNumberFormat(8, 12, QStringLiteral("0.0"));
    EXPECT_EQ(s.LastRow(), 3);
    EXPECT_EQ(s.LastCol(), 2);
    s.SetAsFloat(5, 1, 1);
    // The number at (5, 1) widens the used area to column 5 while the last row stays 3: the two
    // limits may come from different cells.
    EXPECT_EQ(s.LastCol(), 5);
    s.ClearCell(5, 1);
    s.ClearCell(2, 3);
    // With both values cleared the sheet counts as unused, although the bold and the number format
    // are still set elsewhere.
    EXPECT_EQ(s.LastRow(), -1);
}

TEST(XlsWorkbook, XlsNameIsWrittenAsXlsx)
{
    QTemporaryDir dir;
    TXlsWorkbook wb;
    wb.Sheet(0).SetAsString(0, 0, QStringLiteral("neu"));
    // An old .xls with known bytes lies in the way, so that the test can show it is neither
    // overwritten nor removed.
    QFile old(dir.filePath(QStringLiteral("Export.xls")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alte Datei");
    old.close();

    wb.SetFilename(dir.filePath(QStringLiteral("Export.xls")));
    // Write uses the name from SetFilename but returns the path it really wrote; callers that show
    // or reopen the file need this result.
    const QString written = wb.Write();
    EXPECT_EQ(written, dir.filePath(QStringLiteral("Export.xlsx")));
    EXPECT_EQ(TXlsWorkbook::DetectFormat(written), TXlsFileFormat::Xlsx);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("alte Datei"));

    // The added letter follows the case of the extension, and only an extension at the very end
    // counts: "a.xls.bak" stays as it is.
    EXPECT_EQ(TXlsWorkbook::XlsxFileName(QStringLiteral("A.XLS")), QStringLiteral("A.XLSX"));
    EXPECT_EQ(TXlsWorkbook::XlsxFileName(QStringLiteral("a.xlsx")), QStringLiteral("a.xlsx"));
    EXPECT_EQ(TXlsWorkbook::XlsxFileName(QStringLiteral("a.xls.bak")), QStringLiteral("a.xls.bak"));

    TXlsWorkbook in;
    in.LoadFromFile(written);
    EXPECT_EQ(in.Sheet(0).AsString(0, 0), QStringLiteral("neu"));
    // Overwriting an existing workbook replaces it.
    wb.Sheet(0).SetAsString(0, 0, QStringLiteral("zweiter Stand"));
    wb.SaveToFile(written);
    in.LoadFromFile(written);
    EXPECT_EQ(in.Sheet(0).AsString(0, 0), QStringLiteral("zweiter Stand"));
    // Two files must remain, the old .xls and the written .xlsx. QDir::Hidden is included because
    // a temporary file with a leading dot would otherwise go unseen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

TEST(XlsWorkbook, StreamRoundTrip)
{
    TXlsWorkbook out;
    FillSample(out);
    const QByteArray bytes = out.SaveToStream();
    // An .xlsx is a zip archive, and those begin with "PK". Leaving the test here keeps a failed
    // save from showing up as a reading error.
    ASSERT_TRUE(bytes.startsWith("PK"));
    TXlsWorkbook in;
    in.LoadFromStream(bytes);
    ExpectSameLines(SampleDump, DumpWorkbook(in, true));
    EXPECT_THROW(in.LoadFromStream(QByteArray("kein Excel")), EInOutError);
}

TEST(XlsWorkbook, ReadsXlsFixture)
{
    // Made once with a spreadsheet program from the sample above; .xls keeps no bold.
    TXlsWorkbook wb;
    // SetFilename followed by Read is the second way to load a file; the other tests pass the path
    // to LoadFromFile.
    wb.SetFilename(DataDir + QStringLiteral("/workbook/sample.xls"));
    wb.Read();
    ExpectSameLines(ReadGolden(QStringLiteral("sample_xls.dump.txt")), DumpWorkbook(wb, true));
    // The golden lines hold formatted text, so one date with a time is also compared as a value.
    EXPECT_EQ(wb.Sheet(0).AsDateTime(1, 2), EncodeDateTime(2021, 3, 16, 14, 30, 0));
}

TEST(XlsWorkbook, ReadsXlsxOfAnotherProgram)
{
    // Written by another spreadsheet program: shared strings, its own styles,
    // booleans as formulas with results.
    TXlsWorkbook wb;
    wb.LoadFromFile(DataDir + QStringLiteral("/workbook/sample_calc.xlsx"));
    ExpectSameLines(ReadGolden(QStringLiteral("sample_calc_xlsx.dump.txt")), DumpWorkbook(wb, true));
    EXPECT_TRUE(wb.Sheet(0).AsBoolean(4, 1));
}

TEST(XlsWorkbook, RelationFixturePairHoldsTheSameCells)
{
    TXlsWorkbook xls;
    TXlsWorkbook xlsx;
    xls.LoadFromFile(DataDir + QStringLiteral("/relation/relations.xls"));
    xlsx.LoadFromFile(DataDir + QStringLiteral("/relation/relations.xlsx"));
    EXPECT_EQ(xls.SheetNames(), (QStringList{"WELLS", "PARAMETERS", "UNITS", "SPECIALS", "ORGANOLEPTIK", "LABS",
                                             "METHODS", "REASONS"}));
    // The .xlsx serves as the expected side, so a difference names its line first and the .xls
    // line second.
    ExpectSameLines(DumpWorkbook(xlsx), DumpWorkbook(xls));
    EXPECT_EQ(xls.SheetByName(QStringLiteral("wells"))->AsString(2, 2), QStringLiteral("2"));
}

TEST(XlsWorkbook, ReadsHandMadeXlsxParts)
{
    // Inline strings, the "t" kinds, cells without references, rich text with
    // phonetic runs, escapes, built-in and custom date formats, 1904 dates.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.xlsx"));
    // The sheets point to rId7 and rId8, so a reader that took the sheet number for the
    // relationship would find nothing. date1904 moves the day count, and the escaped ampersand
    // must appear as "&" in the sheet's name.
    const QByteArray workbook =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904="1"/><sheets><sheet name="Daten &amp; Werte" sheetId="1" r:id="rId7"/><sheet name="Zwei" sheetId="2" r:id="rId8"/></sheets></workbook>)";
    // One target is absolute and one relative to the xl folder; both must lead to the same folder.
    // The shared strings lie in strings.xml, an unusual name that can be found only through its
    // relationship.
    const QByteArray rels =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/a.xml"/>
<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/b.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
<Relationship Id="rId10" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";
    // _x000D_ stands for one carriage return. The second entry's two runs are joined to "fett
    // normal", and the "XX" of the phonetic run must not appear in it.
    const QByteArray strings =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>Zeile_x000D_Ende</t></si><si><r><rPr><b/></rPr><t>fett </t></r><r><t>normal</t></r><rPh sb="0" eb="1"><t>XX</t></rPh></si></sst>)";
    // A cell's s attribute counts the entries of cellXfs: 1 is the built-in date format 14, 2 the
    // custom format in bold, 3 the format "0.00". The bold entry in cellStyleXfs is a trap, as
    // counting from there would shift the styles.
    const QByteArray styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="[$-407]DD/MM/YYYY\ hh:mm;@"/></numFmts>
<fonts count="2"><font><sz val="11"/></font><font><b/><sz val="11"/></font></fonts>
<cellStyleXfs count="1"><xf numFmtId="14" fontId="1"/></cellStyleXfs>
<cellXfs count="4"><xf numFmtId="0" fontId="0"/><xf numFmtId="14" fontId="0"/><xf numFmtId="164" fontId="1"/><xf numFmtId="2" fontId="0"/></cellXfs>
</styleSheet>)";
    // The second and third cell of row 1 have no reference and so become B1 and C1, while E1 jumps
    // over D1. The row without a number follows row 3 as row 4. Column ranges count from one, so 2
    // to 3 means the indexes 1 and 2.
    const QByteArray sheetA =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cols><col min="2" max="3" width="12.5" customWidth="1"/></cols><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve"> inline </t></is></c><c t="b"><v>1</v></c><c t="s"><v>1</v></c><c r="E1" t="e"><v>#DIV/0!</v></c></row>
<row r="3"><c r="A3" s="1"><v>0</v></c><c r="B3" s="2"><v>1.5</v></c><c r="C3" s="3"><v>2.5</v></c><c r="D3" t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="E3" t="s"><v>0</v></c></row>
<row><c r="AA4"><v>4E-3</v></c></row>
</sheetData></worksheet>)";
    // The date is written as ISO text instead of a day count. It has no style, so the dump shows
    // it without a format in braces.
    const QByteArray sheetB =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="2"><c r="B2" t="d"><v>2021-05-06T07:08:09</v></c></row></sheetData></worksheet>)";
    // The content types part is left empty: loading depends on the relationships, not on this
    // list.
    WriteZip(path, {{"[Content_Types].xml", "<Types/>"},
                    {"_rels/.rels",
                     R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
                    {"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/strings.xml", strings},
                    {"xl/styles.xml", styles},
                    {"xl/worksheets/a.xml", sheetA},
                    {"xl/worksheets/b.xml", sheetB}});

    TXlsWorkbook wb;
    wb.LoadFromFile(path);
    // With 1904 dates, 0 is 1 January 1904 and 1.5 is noon on the next day. AA4 is the 27th
    // column, hence 26 tabs before its value, and 4E-3 reads as 0,004. The error cell comes back
    // as its text.
    ExpectSameLines(
        {
            "[Daten & Werte]",
            "t: inline \tb:WAHR\tt:fett normal\t\tt:#DIV/0!",
            "",
            "d:01.01.1904 {dd.mm.yyyy}\t*d:02.01.1904 12:00:00 {[$-407]DD/MM/YYYY\\ hh:mm;@}\tn:2,5 {0.00}\tf:=\"a\"&\"b\" -> ab\tt:Zeile\\rEnde",
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tn:0,004",
            "[Zwei]",
            "",
            "\td:06.05.2021 07:08:09",
        },
        DumpWorkbook(wb, true));
    // 12.5 as stored is 88 pixels: 11.86 characters plus the cell padding.
    EXPECT_DOUBLE_EQ(wb.Sheet(0).ColumnWidth(1), 11.86);
    // The range covers two columns, so both must get the same width.
    EXPECT_DOUBLE_EQ(wb.Sheet(0).ColumnWidth(2), 11.86);
}

TEST(XlsWorkbook, ErrorsNameTheFileAndKeepTheOldContent)
{
    QTemporaryDir dir;
    // Gives back the full path so that the case table can create its files in place. The QFile
    // closes as the function returns, and its content is on disk before a test opens it.
    auto makeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A valid workbook as bytes: half of it makes a torn file below, and the whole of it the
    // existing file that a failed save must leave alone.
    QByteArray goodXlsx;
    {
        TXlsWorkbook wb;
        wb.Sheet(0).SetAsString(0, 0, QStringLiteral("x"));
        goodXlsx = wb.SaveToStream();
    }
    QFile xlsFixture(DataDir + QStringLiteral("/workbook/sample.xls"));
    ASSERT_TRUE(xlsFixture.open(QIODevice::ReadOnly));
    // The raw bytes of the fixture, cut to the first 1024 in the table to give an .xls that begins
    // properly and then ends.
    const QByteArray goodXls = xlsFixture.readAll();

    struct Case {
        QString file;
        QString message;
    };
    // Building the table also writes the files. A folder given as the path belongs to the cases
    // too: it has to end in the same message as a file of another kind.
    const std::vector<Case> cases{
        {dir.filePath(QStringLiteral("fehlt.xls")), "wurde nicht gefunden"},
        {makeFile(QStringLiteral("text.xls"), "Messstelle;Wert\r\nA;1\r\n"), "ist keine Excel-Arbeitsmappe"},
        {makeFile(QStringLiteral("leer.xlsx"), ""), "ist keine Excel-Arbeitsmappe"},
        {makeFile(QStringLiteral("anderes.zip"), QByteArray()), "ist keine Excel-Arbeitsmappe"},
        {makeFile(QStringLiteral("halb.xlsx"), goodXlsx.left(goodXlsx.size() / 2)), "Excel"},
        {makeFile(QStringLiteral("halb.xls"), goodXls.left(1024)), "beschädigt"},
        {dir.path(), "ist keine Excel-Arbeitsmappe"},
    };
    // Replaces the empty file the table made under this name with a real zip that holds no
    // workbook, so the zip signature alone must not be enough.
    WriteZip(dir.filePath(QStringLiteral("anderes.zip")), {{"readme.txt", "kein Excel"}});

    for (const Case& c : cases) {
        TXlsWorkbook wb;
        // Known content set before the load. It must still be there after the failure, so a
        // workbook may not be emptied until the new file has been read.
        wb.Sheet(0).SetAsString(0, 0, QStringLiteral("vorher"));
        try {
            wb.LoadFromFile(c.file);
            ADD_FAILURE() << "keine Ausnahme für " << c.file.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(c.file))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
        EXPECT_EQ(wb.Sheet(0).AsString(0, 0), QStringLiteral("vorher")) << c.file.toStdString();
    }

    // Writing into a missing folder, or with a sheet name the format forbids.
    TXlsWorkbook wb;
    const QString target = dir.filePath(QStringLiteral("gibtsnicht/aus.xlsx"));
    try {
        wb.SaveToFile(target);
        ADD_FAILURE() << "keine Ausnahme";
    } catch (const EInOutError& e) {
        // The path appears as it was given, so the user can see which folder does not exist.
        EXPECT_TRUE(e.Message().contains(target)) << e.Message().toStdString();
    }
    const QString existing = makeFile(QStringLiteral("bleibt.xlsx"), goodXlsx);
    // A slash is not allowed in a sheet name. The save is refused, and the good file already at
    // that path must stay readable with its "x".
    wb.Sheet(0).SetName(QStringLiteral("a/b"));
    EXPECT_THROW(wb.SaveToFile(existing), EInOutError);
    TXlsWorkbook still;
    still.LoadFromFile(existing);
    EXPECT_EQ(still.Sheet(0).AsString(0, 0), QStringLiteral("x"));
    // Without a name there is nothing to write to, and this too is an exception rather than a
    // silent return.
    EXPECT_THROW(wb.SaveToFile(QString()), EInOutError);
}

// Damaged workbooks found by fuzzing and by hand: each is refused with a German
// message naming the file, none crashes, wraps a counter or takes memory
// beyond its cells.
TEST(XlsWorkbook, MalformedWorkbooksAreRefusedWithAGermanMessage)
{
    struct Case {
        const char* file;
        const char* message;
    };
    // The row number 2147483647 is the largest 32-bit integer, so adding one to it would wrap. XFD
    // is column 16384, far past the 1024 columns that are read. Where a message names a cell, row
    // or part, the table checks that place as well.
    const Case cases[] = {
        {"dotdot_root.xlsx", "ist keine Excel-Arbeitsmappe"},
        {"row_overflow_cells.xlsx", "Zeile 2147483647 außerhalb der Tabelle"},
        {"huge_date.xlsx", "Datum außerhalb des Kalenders in Zelle A1"},
        {"dense_3000.xlsx", "Werte in Spalte XFD, gelesen werden höchstens 1024 Spalten"},
        {"wb_sheet_part_missing.xlsx", "der Teil xl/worksheets/sheet1.xml des Blatts \"GWMS\" fehlt"},
        {"wb_rows_nested_200000.xlsx", "xl/worksheets/sheet1.xml: Zeile in einer Zeile (Zeile 1)"},
        {"wb_blank_cols_20000.xlsx", "ist zu groß zum Lesen (xl/worksheets/sheet1.xml: mehr als 16384 Spaltenbereiche)"},
        {"wb_whitespace_2mb.xlsx",
         "ist zu groß zum Lesen (xl/worksheets/sheet1.xml: Leerraum, Text oder Kommentar von mehr als 1048576 Byte am Stück)"},
        {"wb_value_40000.xlsx",
         "ist zu groß zum Lesen (xl/worksheets/sheet1.xml: Text in Zelle A100 länger als 32767 Zeichen, mehr fasst eine Zelle nicht)"},
        {"xls_freexl_segv.xls", "Die Excel-Datei"},
        // The reading library's code with a sentence beside it.
        {"xls_iconv.xls", "(Fehler -20 beim Lesen: ein Text enthält Zeichen, die nicht zum Zeichensatz der Datei passen)"},
    };
    for (const Case& c : cases) {
        const QString path = DataDir + QStringLiteral("/workbook/malformed/") + QString::fromLatin1(c.file);
        TXlsWorkbook wb;
        wb.Sheet(0).SetAsString(0, 0, QStringLiteral("vorher"));
        try {
            // The catch below takes EInOutError alone; an exception of another type escapes and
            // fails the test.
            wb.LoadFromFile(path);
            // The failure prints what was read instead, which shows how far the damaged file was
            // accepted.
            ADD_FAILURE() << "keine Ausnahme für " << c.file << ": " << DumpWorkbook(wb).join(u'|').toStdString();
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(path))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        EXPECT_EQ(wb.Sheet(0).AsString(0, 0), QStringLiteral("vorher")) << c.file;
    }
}

namespace {

// The parts of a workbook of one sheet "S" but the sheet part
// xl/worksheets/sheet1.xml.
QList<QPair<QString, QByteArray>> OneSheetBookParts()
{
    // The parts form a chain: the root relationship leads to the workbook, its rId1 to
    // worksheets/sheet1.xml. The caller has to add that last part, otherwise loading is refused.
    // The content types part is left out, as reading does not need it.
    return {
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
    };
}

// A workbook of one sheet "S" whose sheet part holds `count` copies of `unit`
// inside <sheetData>: the generator of small files that declare huge blank
// ranges (the part is packed as it is written, never held whole).
QString WriteRepeatedSheet(const QString& path, const QByteArray& unit, qint64 count)
{
    const QList<QPair<QString, QByteArray>> parts = OneSheetBookParts();
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    // The function returns a path, so the ASSERT macros cannot be used here and checks continue
    // after a failure.
    EXPECT_NE(zf, nullptr);
    // Opens a part, lets the callback write it in as many pieces as it likes, and closes it. The
    // final 1 asks for zip64 size fields, and Z_BEST_SPEED keeps packing a gigabyte short.
    auto add = [&](const QString& name, const std::function<void(zipFile)>& write) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zf, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_BEST_SPEED, 1),
                  ZIP_OK);
        write(zf);
        EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    };
    for (const auto& [name, content] : parts)
        add(name, [&](zipFile z) { zipWriteInFileInZip(z, content.constData(), unsigned(content.size())); });
    add(QStringLiteral("xl/worksheets/sheet1.xml"), [&](zipFile z) {
        const QByteArray head = "<worksheet><sheetData>";
        const QByteArray tail = "</sheetData></worksheet>";
        zipWriteInFileInZip(z, head.constData(), unsigned(head.size()));
        // Copies per piece of about one megabyte, but at least one for a unit larger than that. A
        // unit of 12 bytes gives 1048576 / 12 = 87381 copies.
        const qint64 perChunk = qMax<qint64>(1, (1 << 20) / unit.size());
        const QByteArray chunk = unit.repeated(perChunk);
        for (qint64 done = 0; done < count; done += perChunk) {
            // The last piece holds only the rest, so exactly count copies are written: of 100000
            // units of 12 bytes the first piece takes 87381, the second 12619. The reference keeps
            // the chosen array alive until the end of the round.
            const QByteArray& piece = count - done >= perChunk ? chunk : unit.repeated(count - done);
            zipWriteInFileInZip(z, piece.constData(), unsigned(piece.size()));
        }
        zipWriteInFileInZip(z, tail.constData(), unsigned(tail.size()));
    });
    EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
    return path;
}

// The largest resident memory of the process so far, in kilobytes on Linux. The value never falls,
// so a difference of two calls shows growth beyond the earlier peak, not the memory in use.
long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// A sheet that names its cells through a relationship that is not there,
// or whose part the zip lacks, is refused naming the part: read as an empty
// sheet it would look like a table without rows. A chart sheet holds no
// cells and stays an empty sheet.
TEST(XlsWorkbook, SheetsWithoutTheirPartAreRefused)
{
    QTemporaryDir dir;
    const QByteArray rootRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    const QByteArray book = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Werte" sheetId="1" r:id="rId1"/><sheet name="Grafik" sheetId="2" r:id="rId2"/></sheets></workbook>)";
    const QByteArray sheet = R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is></c></row></sheetData></worksheet>)";
    // Only the worksheet's target varies. The chart sheet's relationship is the same in each case,
    // and its part is not put into any of the files.
    auto rels = [](const QByteArray& sheetTarget) {
        return QByteArray(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target=")")
            + sheetTarget
            + R"("/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/></Relationships>)";
    };
    // The good file comes first and differs from the others by one fault each: no sheet part, no
    // relationships, an id nobody defines, a target outside. Seen from the xl folder,
    // "../../a.xml" climbs one step above the root of the zip.
    const struct {
        const char* name;
        QList<QPair<QString, QByteArray>> parts;
        const char* message; // what is damaged; empty: read
    } cases[] = {
        {"gut.xlsx",
         {{"_rels/.rels", rootRels}, {"xl/workbook.xml", book}, {"xl/_rels/workbook.xml.rels", rels("worksheets/a.xml")},
          {"xl/worksheets/a.xml", sheet}},
         ""},
        {"teil_fehlt.xlsx",
         {{"_rels/.rels", rootRels}, {"xl/workbook.xml", book}, {"xl/_rels/workbook.xml.rels", rels("worksheets/a.xml")}},
         "der Teil xl/worksheets/a.xml des Blatts \"Werte\" fehlt"},
        {"beziehungen_fehlen.xlsx",
         {{"_rels/.rels", rootRels}, {"xl/workbook.xml", book}, {"xl/worksheets/a.xml", sheet}},
         "das Blatt \"Werte\" verweist auf die Beziehung \"rId1\", die in xl/_rels/workbook.xml.rels fehlt"},
        {"ziel_fehlt.xlsx",
         {{"_rels/.rels", rootRels},
          {"xl/workbook.xml", QByteArray(book).replace("r:id=\"rId1\"", "r:id=\"rId9\"")},
          {"xl/_rels/workbook.xml.rels", rels("worksheets/a.xml")},
          {"xl/worksheets/a.xml", sheet}},
         "das Blatt \"Werte\" verweist auf die Beziehung \"rId9\", die in xl/_rels/workbook.xml.rels fehlt"},
        {"ziel_ausserhalb.xlsx",
         {{"_rels/.rels", rootRels}, {"xl/workbook.xml", book}, {"xl/_rels/workbook.xml.rels", rels("../../a.xml")},
          {"xl/worksheets/a.xml", sheet}},
         "das Ziel \"../../a.xml\" des Blatts \"Werte\" liegt außerhalb der Datei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        WriteZip(path, c.parts);
        TXlsWorkbook wb;
        wb.Sheet(0).SetAsString(0, 0, QStringLiteral("vorher"));
        // An empty message marks the file that must load. Its chart sheet keeps name and place
        // with no cells, although its part is not in the zip either.
        if (*c.message == 0) {
            wb.LoadFromFile(path);
            ASSERT_EQ(wb.Count(), 2);
            EXPECT_EQ(wb.Sheet(0).AsString(0, 0), QStringLiteral("x"));
            EXPECT_EQ(wb.Sheet(1).Name(), QStringLiteral("Grafik"));
            EXPECT_EQ(wb.Sheet(1).StoredCellCount(), 0);
            continue;
        }
        try {
            wb.LoadFromFile(path);
            ADD_FAILURE() << "keine Ausnahme: " << DumpWorkbook(wb).join(u'|').toStdString();
        } catch (const EInOutError& e) {
            // Compares the whole message, so the file name, the frame text and the named part must
            // all agree.
            EXPECT_EQ(e.Message(), workbookio::DamagedMessage(QDir::toNativeSeparators(path), QString::fromUtf8(c.message)));
        }
        EXPECT_EQ(wb.Sheet(0).AsString(0, 0), QStringLiteral("vorher"));
    }
}

// Small files that declare huge blank ranges (a gigabyte of blank cells, or
// of blank rows, packed into a few megabytes) are refused after a bounded
// part of them, without reading the part into memory.
TEST(XlsWorkbook, HugeBlankRangesAreRefusedInBoundedTimeAndMemory)
{
    QTemporaryDir dir;
    // A row with a cell for each of the 16384 columns: 65547 bytes that say nothing.
    const QByteArray blankRow = "<row>" + QByteArray("<c/>").repeated(16384) + "</row>";
    // The counts are chosen to fill 1000 MB. The first file declares about 262 million cells, and
    // its limit of five million is passed in row 306. The second repeats a row of 12 bytes some 87
    // million times; the repeated number 7 shows that rows are counted as they come, not by their
    // number.
    const struct {
        const char* name;
        QByteArray unit;
        qint64 count;
        const char* message;
    } cases[] = {
        // Just under 1 GB (larger parts are refused by their stated size)
        // of blank cells.
        {"zellen.xlsx", blankRow, (qint64(1000) << 20) / blankRow.size(),
         "ist zu groß zum Lesen (mehr als 5000000 Zellen)"},
        // The same of one blank row repeated.
        {"zeilen.xlsx", "<row r=\"7\"/>", (qint64(1000) << 20) / 12,
         "ist zu groß zum Lesen (xl/worksheets/sheet1.xml: mehr als 1048576 Zeilen)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteRepeatedSheet(dir.filePath(QString::fromLatin1(c.name)), c.unit, c.count);
        // Checks the generator itself: the file has to stay below 8 MB, or it would not show that
        // a small file can declare so much.
        EXPECT_LT(QFileInfo(path).size(), 8 << 20);
        // Taken after the file is written, so that packing it does not count towards the reader's
        // memory.
        const long before = PeakMemoryKb();
        QElapsedTimer timer;
        timer.start();
        TXlsWorkbook wb;
        try {
            wb.LoadFromFile(path);
            ADD_FAILURE() << "keine Ausnahme";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        EXPECT_LT(timer.elapsed(), 20000);
        // The limit is 256 MB, about a quarter of the unpacked part: holding the part whole would
        // break it.
        EXPECT_LT(PeakMemoryKb() - before, 256 * 1024) << "KB mehr Speicher";
    }
}

// The gigabyte-sized originals of the small damaged workbooks above, kept in
// the shared folder of damaged files beside the checkout (or where
// ORVILEX_MALFORMED_DIR points), are refused with the same errors after the
// first megabytes of their part.
TEST(XlsWorkbook, GigabyteWorkbooksOfTheSharedFolderAreRefused)
{
    // The environment variable wins; without it the folder is sought three levels above the test
    // data, and cleanPath removes the steps upwards so that messages show a plain path.
    const QString dir = qEnvironmentVariableIsSet("ORVILEX_MALFORMED_DIR")
        ? qEnvironmentVariable("ORVILEX_MALFORMED_DIR")
        : QDir::cleanPath(DataDir + QStringLiteral("/../../../shared/malformed"));
    // One file stands for the folder. Without it the test is skipped, not failed; once it is
    // there, the other two are expected as well.
    if (!QFileInfo::exists(dir + QStringLiteral("/wb_value_900mb.xlsx")))
        GTEST_SKIP() << "kein Ordner mit den beschädigten Arbeitsmappen: " << dir.toStdString();
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"wb_blank_cols_1gb.xlsx", "xl/worksheets/sheet1.xml: mehr als 16384 Spaltenbereiche"},
        {"wb_whitespace_1gb.xlsx", "xl/worksheets/sheet1.xml: Leerraum, Text oder Kommentar von mehr als 1048576 Byte am Stück"},
        {"wb_value_900mb.xlsx", "xl/worksheets/sheet1.xml: Text in Zelle A100 länger als 32767 Zeichen, mehr fasst eine Zelle nicht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir + u'/' + QString::fromLatin1(c.file);
        TXlsWorkbook wb;
        try {
            wb.LoadFromFile(path);
            ADD_FAILURE() << "keine Ausnahme";
        } catch (const EInOutError& e) {
            // The text must equal what TooLargeMessage builds for this path, so a refusal for
            // another reason does not pass.
            EXPECT_EQ(e.Message(), workbookio::TooLargeMessage(QDir::toNativeSeparators(path), QString::fromUtf8(c.message)));
        }
    }
}

namespace {

// A workbook of one sheet "S" with the given column ranges and sheet data,
// and the shared-string part when one is given.
QString WriteSheetBook(const QString& path, const QByteArray& cols, const QByteArray& sheetData, const QByteArray& shared)
{
    QList<QPair<QString, QByteArray>> parts = OneSheetBookParts();
    // The column ranges come before the rows, as the format orders them, and the element is left
    // out altogether when there are none.
    parts.append({"xl/worksheets/sheet1.xml", "<worksheet>" + (cols.isEmpty() ? QByteArray() : "<cols>" + cols + "</cols>")
                                                  + "<sheetData>" + sheetData + "</sheetData></worksheet>"});
    // No relationship names this part: it is found under its usual path. The error cases for
    // shared strings depend on that.
    if (!shared.isEmpty())
        parts.append({"xl/sharedStrings.xml", "<sst>" + shared + "</sst>"});
    WriteZip(path, parts);
    return path;
}

} // namespace

// A cell holds at most 32,767 characters, in a shared string or in the cell
// itself, however its text is split into runs; the file format's escapes count
// as the one character they stand for. The XML reader holds a token whole
// before it hands it over, so a single token of more than a megabyte (blanks
// between rows, a text, a comment) is refused while it is read. A sheet has
// no more column ranges than columns.
TEST(XlsWorkbook, CellTextsTokensAndColumnRangesWithinTheLimits)
{
    QTemporaryDir dir;
    // Two megabytes of blanks, twice the limit for a single token. The cases use it between rows
    // and inside a shared string.
    const QByteArray big(2 << 20, ' ');
    const auto text = [](qsizetype n, char c = 'x') { return QByteArray(n, c); };
    // Puts the given runs into cell A1 as an inline string, so a case states nothing but its text.
    const auto inlineCell = [](const QByteArray& runs) {
        return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + runs + "</is></c></row>";
    };
    // A1 takes the shared string 0 and B1 string 1. The numbers count from zero, which is why a
    // fault in the second string is reported as "Text Nr. 1".
    const QByteArray sharedCells = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)";
    // As many ranges as there are columns, one column each: the largest count that must still be
    // read.
    QByteArray singleCols;
    for (int c = 1; c <= 16384; ++c)
        singleCols += "<col min=\"" + QByteArray::number(c) + "\" max=\"" + QByteArray::number(c) + "\" width=\"9\" customWidth=\"1\"/>";
    // Most pairs sit on both sides of a limit. The split text has 30000 + 2768 = 32768 characters,
    // one too many, while 32767 escapes of seven bytes each pass because they count as one
    // character. The 16385 column ranges repeat the same columns, so the ranges are counted, not
    // the columns they cover. Cases with a message leave check empty.
    const struct {
        const char* name;
        QByteArray cols;
        QByteArray sheetData;
        QByteArray shared;
        const char* message; // empty: read
        std::function<void(const TXlsSheet&)> check;
    } cases[] = {
        {"inline_32767", {}, inlineCell("<t>" + text(32767) + "</t>"), {}, "",
         [](const TXlsSheet& s) { EXPECT_EQ(s.AsString(0, 0), QString(32767, u'x')); }},
        {"inline_32768", {}, inlineCell("<t>" + text(32768) + "</t>"), {},
         "xl/worksheets/sheet1.xml: Text in Zelle A1 länger als 32767 Zeichen, mehr fasst eine Zelle nicht", {}},
        {"inline_runs_32768", {}, inlineCell("<r><t>" + text(30000) + "</t></r><r><t>" + text(2768) + "</t></r>"), {},
         "xl/worksheets/sheet1.xml: Text in Zelle A1 länger als 32767 Zeichen, mehr fasst eine Zelle nicht", {}},
        {"escapes_32767", {}, inlineCell("<t>" + QByteArray("_x000D_").repeated(32767) + "</t>"), {}, "",
         [](const TXlsSheet& s) { EXPECT_EQ(s.AsString(0, 0), QString(32767, u'\r')); }},
        {"str_result_32768", {}, R"(<row r="2"><c r="B2" t="str"><f>A1</f><v>)" + text(32768) + "</v></c></row>", {},
         "xl/worksheets/sheet1.xml: Text in Zelle B2 länger als 32767 Zeichen, mehr fasst eine Zelle nicht", {}},
        {"shared_32767", {}, sharedCells, "<si><t>a</t></si><si><t>" + text(32767) + "</t></si>", "",
         [](const TXlsSheet& s) { EXPECT_EQ(s.AsString(1, 0).size(), 32767); }},
        {"shared_32768", {}, sharedCells, "<si><t>a</t></si><si><t>" + text(32768) + "</t></si>",
         "xl/sharedStrings.xml: Text Nr. 1 länger als 32767 Zeichen, mehr fasst eine Zelle nicht", {}},
        {"shared_2mb", {}, sharedCells, "<si><t xml:space=\"preserve\">" + big + "</t></si>",
         "xl/sharedStrings.xml: Text Nr. 0 länger als 32767 Zeichen, mehr fasst eine Zelle nicht", {}},
        // Blanks as a writer indents its rows are read.
        {"blanks_512k", {}, R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + text(512 << 10, ' ') + "\r\n", {}, "",
         [](const TXlsSheet& s) { EXPECT_EQ(s.AsString(0, 0), QStringLiteral("1")); }},
        {"blanks_2mb", {}, R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + big, {},
         "xl/worksheets/sheet1.xml: Leerraum, Text oder Kommentar von mehr als 1048576 Byte am Stück", {}},
        {"comment_2mb", {}, "<!--" + text(2 << 20, '<') + "-->", {},
         "xl/worksheets/sheet1.xml: Leerraum, Text oder Kommentar von mehr als 1048576 Byte am Stück", {}},
        {"cols_16384", singleCols, R"(<row r="1"><c r="A1"><v>1</v></c></row>)", {}, "",
         [](const TXlsSheet& s) {
             // The stored 9 is 63 pixels at seven per character; less five for the cell padding
             // and divided by seven this gives 8.2857, rounded to 8.29. The last column must have
             // it as well.
             EXPECT_DOUBLE_EQ(s.ColumnWidth(0), 8.29);
             EXPECT_DOUBLE_EQ(s.ColumnWidth(16383), 8.29);
         }},
        {"cols_16385", QByteArray(R"(<col min="1" max="1023" width="9" customWidth="1"/>)").repeated(16385),
         R"(<row r="1"><c r="A1"><v>1</v></c></row>)", {}, "xl/worksheets/sheet1.xml: mehr als 16384 Spaltenbereiche", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            WriteSheetBook(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xlsx")), c.cols, c.sheetData, c.shared);
        TXlsWorkbook wb;
        // Only cases without a message have a check to call; calling an empty std::function would
        // throw.
        if (*c.message == 0) {
            wb.LoadFromFile(path);
            c.check(wb.Sheet(0));
            continue;
        }
        try {
            wb.LoadFromFile(path);
            ADD_FAILURE() << "keine Ausnahme";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), workbookio::TooLargeMessage(QDir::toNativeSeparators(path), QString::fromUtf8(c.message)));
        }
    }
}

// The .xls helper runs in its own process: whatever goes wrong there (a hang,
// a missing helper, an answer cut short) is a German error for the file and
// the program goes on.
TEST(XlsWorkbook, XlsHelperFailuresBecomeGermanErrors)
{
    QTemporaryDir dir;
    const QString xls = DataDir + QStringLiteral("/workbook/sample.xls");
    // Makes a small shell program that takes the helper's place. The owner's execute permission is
    // needed, or it could not be started at all.
    auto script = [&](const QString& name, const QByteArray& body) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        // Closed by hand before the script is used: Linux refuses to run a file that is still open
        // for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    };
    // The helper's path is kept to be put back at the end, since the environment belongs to the
    // whole process.
    const QByteArray helper = qgetenv("ORVILEX_XLSREAD");
    // Lowered for the script that hangs, which would otherwise hold up the test for its full sleep
    // of 30 seconds.
    workbookio::SetBiffReadTimeout(1000);
    // "exec" makes the sleep replace the shell, so ending the helper process ends the sleep too
    // and leaves no child behind. The others cover a program that does not exist, an answer that
    // stops early, death by a signal and a plain error code; each needs its own sentence for the
    // user.
    const struct {
        QString helper;
        const char* message;
    } cases[] = {
        {script(QStringLiteral("haengt.sh"), "exec sleep 30"), "dauerte zu lange"},
        {dir.filePath(QStringLiteral("gibtsnicht")), "das Leseprogramm"},
        {script(QStringLiteral("kurz.sh"), "printf 'OXG1xx'"), "unvollständige Antwort"},
        {script(QStringLiteral("stirbt.sh"), "kill -SEGV $$"), "abgestürzt"},
        {script(QStringLiteral("code.sh"), "exit 3"), "das Leseprogramm endete mit Fehler 3: es konnte das Gelesene nicht übergeben"},
    };
    for (const auto& c : cases) {
        // Takes effect for the next load, so the variable is read when the helper is started and
        // not once for the program.
        qputenv("ORVILEX_XLSREAD", c.helper.toLocal8Bit());
        TXlsWorkbook wb;
        try {
            wb.LoadFromFile(xls);
            ADD_FAILURE() << "keine Ausnahme mit " << c.helper.toStdString();
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(xls))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
    }
    // Both settings outlast this test and would spoil later ones. The load that follows proves
    // that the usual helper works again after five failures.
    qputenv("ORVILEX_XLSREAD", helper);
    workbookio::SetBiffReadTimeout(60000);
    TXlsWorkbook wb;
    wb.LoadFromFile(xls);
    EXPECT_GT(wb.Sheet(0).StoredCellCount(), 0);
}

// The edges of those faults in hand-made parts: rows numbered up to the last
// row of the grid are read, implicit rows and columns never wrap, formatting
// alone far right is passed over, and a sparse sheet walks only its cells.
TEST(XlsWorkbook, GridEdgesAndSparseRows)
{
    QTemporaryDir dir;
    // The "." in this target and the ".." in the next have to be resolved before the part is
    // looked up by name in the zip.
    const QByteArray rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/./workbook.xml"/></Relationships>)";
    const QByteArray wbRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="../xl/worksheets/sheet1.xml"/></Relationships>)";
    const QByteArray book = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    // Wraps the rows in a complete workbook and returns its path; the cases differ only in their
    // rows.
    auto make = [&](const QString& name, const QByteArray& sheetData) {
        const QString path = dir.filePath(name);
        WriteZip(path, {{"_rels/.rels", rels},
                        {"xl/_rels/workbook.xml.rels", wbRels},
                        {"xl/workbook.xml", book},
                        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}});
        return path;
    };

    TXlsWorkbook wb;
    // XFD1 has a style but no value and is passed over, although it lies beyond the readable
    // columns. AMJ is column 1024, the last one read. The row without a number follows row 1048575
    // and becomes 1048576, the last of the grid, and its cell without a reference starts at column
    // A.
    wb.LoadFromFile(make(QStringLiteral("rand.xlsx"),
                         R"(<row r="1"><c r="A1"><v>1</v></c><c r="XFD1" s="0"/></row>)"
                         R"(<row r="1048575"><c r="AMJ1048575"><v>2</v></c></row><row><c><v>3</v></c></row>)"));
    const TXlsSheet& s = wb.Sheet(0);
    EXPECT_EQ(s.AsString(0, 0), QStringLiteral("1"));
    EXPECT_EQ(s.AsString(1023, 1048574), QStringLiteral("2"));
    EXPECT_EQ(s.AsString(0, 1048575), QStringLiteral("3"));
    EXPECT_EQ(s.LastRow(), 1048575);
    EXPECT_EQ(s.LastCol(), 1023);
    // Three cells are kept for a used area of more than a thousand million places, so storage
    // follows the cells and not the area.
    EXPECT_EQ(s.StoredCellCount(), 3);
    int walked = 0;
    // The walk visits the stored cells alone; going through the whole grid instead would take far
    // too long on such a sheet.
    s.ForEachStoredCell([&](int, int, const TXlsCell&) { ++walked; });
    EXPECT_EQ(walked, 3);

    // An empty row 1048576 is allowed, but the unnumbered row after it would be 1048577. The
    // number 4294967297 is 2^32 + 1 and would turn into row 1 if cut to 32 bits. After XFD1 a cell
    // without a reference has no column left.
    const struct {
        const char* name;
        QByteArray data;
        const char* message;
    } bad[] = {
        {"nach_letzter_zeile.xlsx", R"(<row r="1048576"/><row><c><v>1</v></c></row>)", "Zeile 1048577 außerhalb der Tabelle"},
        {"zeile_zu_gross.xlsx", R"(<row r="4294967297"><c><v>1</v></c></row>)", "Zeile 4294967297 außerhalb der Tabelle"},
        {"zeile_kein_wert.xlsx", R"(<row r="x1"><c><v>1</v></c></row>)", "ungültige Zeile x1"},
        {"nach_letzter_spalte.xlsx", R"(<row r="1"><c r="XFD1"/><c><v>1</v></c></row>)", "Zelle außerhalb der Tabelle"},
    };
    for (const auto& c : bad) {
        try {
            TXlsWorkbook b;
            b.LoadFromFile(make(QString::fromLatin1(c.name), c.data));
            ADD_FAILURE() << "keine Ausnahme für " << c.name;
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << c.name << ": " << e.Message().toStdString();
        }
    }
}

// A value outside the calendar is no date: it stays a number and is never
// formatted as one.
TEST(XlsWorkbook, ValuesOutsideTheCalendarAreNoDates)
{
    // The four cells lie on both sides of the calendar's ends: two far outside, then the last
    // second of the year 9999 and the first day of year 1. That early day is negative as a
    // TDateTime and is a date all the same.
    TXlsSheet s;
    s.SetAsDateTime(0, 0, 1e300);
    s.SetAsDateTime(1, 0, -1e300);
    s.SetAsDateTime(2, 0, EncodeDateTime(9999, 12, 31, 23, 59, 59, 0));
    s.SetAsDateTime(3, 0, EncodeDate(1, 1, 1));
    EXPECT_EQ(s.CellType(0, 0), TXlsCellType::Number);
    EXPECT_EQ(s.CellType(1, 0), TXlsCellType::Number);
    EXPECT_EQ(s.CellType(2, 0), TXlsCellType::DateTime);
    EXPECT_EQ(s.CellType(3, 0), TXlsCellType::DateTime);
    EXPECT_EQ(s.AsString(2, 0), QStringLiteral("31.12.9999 23:59:59"));
    EXPECT_EQ(s.AsString(3, 0), QStringLiteral("01.01.0001"));
    // Starts at -1, so that the 0 expected below proves that DecodeDate has written a result.
    int y = -1, m = -1, d = -1;
    DecodeDate(1e300, y, m, d);
    EXPECT_EQ(y, 0);
    // Unlike 1e300, this value still fits a 64-bit integer, so it needs the check against the
    // calendar and not merely one against overflow.
    DecodeDate(-1e18, y, m, d);
    EXPECT_EQ(y, 0);
}

TEST(XlsNumberFormat, DateCodes)
{
    // Letters count only outside quotes and brackets with other meanings: the "d" in "[Red]" and
    // in quoted text makes no date, nor does the "E" of an exponent. "[h]" is elapsed time and
    // does count, and the language mark in "[$-407]" does not hide the date behind it.
    const std::vector<std::pair<QString, bool>> cases{
        {"General", false},        {"0.00", false},           {"#,##0.00 \"Stück\"", false},
        {"0.00E+00", false},       {"[Red]0.00", false},      {"dd.mm.yyyy", true},
        {"h:mm AM/PM", true},      {"[h]:mm", true},          {"[$-407]DD/MM/YYYY", true},
        {"\"Tag \"0", false},      {"0;[Red]-0;\"d\"", false}, {"yyyy", true},
        {"@", false},              {"mm:ss", true},
    };
    for (const auto& [code, isDate] : cases)
        EXPECT_EQ(xlsformat::IsDateFormatCode(code), isDate) << code.toStdString();
    // Built-in formats are known by number and come without a code in the file; 14 and 22 are
    // dates, while 2 is the plain "0.00".
    EXPECT_TRUE(xlsformat::IsBuiltinDateFormat(14));
    EXPECT_TRUE(xlsformat::IsBuiltinDateFormat(22));
    EXPECT_FALSE(xlsformat::IsBuiltinDateFormat(2));
}

TEST(XlsPreview, ColumnLetters)
{
    // The letters count without a zero digit, so the lengths change at odd places: 25 is "Z" and
    // 26 "AA", 701 is "ZZ" and 702 "AAA". XFD is the last column of an .xlsx sheet, and an index
    // below zero gives an empty text.
    const std::vector<std::pair<int, QString>> cases{{0, "A"},   {1, "B"},    {25, "Z"},   {26, "AA"},
                                                     {27, "AB"}, {52, "BA"},  {254, "IU"}, {701, "ZZ"},
                                                     {702, "AAA"}, {16383, "XFD"}, {-1, ""}};
    for (const auto& [col, letters] : cases)
        EXPECT_EQ(ColumnLetters(col), letters) << col;
}

TEST(XlsPreview, GridCoversTheUsedAreaWithHeaderAndRowNumbers)
{
    // The used cells reach to C4. The blanks at (5, 6) and the bold cell at (7, 8) lie outside and
    // must not enlarge the grid.
    TXlsSheet s;
    s.SetAsString(0, 0, QStringLiteral("  Kopf  "));
    s.SetAsFloat(1, 1, 12.5);
    s.SetAsString(2, 3, QStringLiteral("C4"));
    s.SetAsString(5, 6, QStringLiteral("   ")); // blanks only: not used
    s.SetBold(7, 8, true);
    s.SetAsDateTime(0, 2, EncodeDate(2022, 1, 2));
    const QList<QStringList> grid = PreviewGridTexts(s, 5000);
    // The first row holds the column letters and the first column the row numbers, with an empty
    // corner. Texts are trimmed here, unlike with AsString, so "  Kopf  " shows as "Kopf".
    const QList<QStringList> expected{
        {"", "A", "B", "C"},
        {"1", "Kopf", "", ""},
        {"2", "", "12,5", ""},
        {"3", "02.01.2022", "", ""},
        {"4", "", "", "C4"},
    };
    EXPECT_EQ(grid, expected);

    // Rows past MaxPreview and columns past IU are not scanned.
    TXlsSheet big;
    // One cell inside the limits and two outside: row index 10 lies past the nine rows asked for,
    // and column index 300 past IU, which is 254.
    big.SetAsString(0, 0, QStringLiteral("a"));
    big.SetAsString(0, 10, QStringLiteral("spät"));
    big.SetAsString(300, 0, QStringLiteral("weit"));
    const auto limited = PreviewGridTexts(big, 9);
    // Two lines of two entries remain: the letters and row 1, each with the number column and
    // column A.
    EXPECT_EQ(limited.size(), 2);
    EXPECT_EQ(limited.at(0).size(), 2);
    // An empty sheet still gives the corner cell, so a caller finds at least one line with one
    // entry.
    EXPECT_EQ(PreviewGridTexts(TXlsSheet(), 5000), (QList<QStringList>{{""}}));
}
