// The column exporter: column file, data-item mapping, value formatting, the
// keyed line mode with its CSV and workbook output, the cell mode, and values
// taken from a dataset on SQLite and PostgreSQL.

#include "db/columnexporter.h"
#include "db/sqldialect.h"
#include "dbfixture.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adodataset.h"
#include "platform/text/ansitext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The macro and the path join as adjacent string literals, so the macro has to expand to a plain
// string literal. The closing slash lets the tests append a bare file name.
const QString kDataDir = QStringLiteral(ORVILEX_TEST_DATA "/columnexporter/");

// A file that cannot be opened yields a marker text with its path instead of an empty result.
// Comparing two missing files therefore still fails, since their paths differ, and the failure
// message names the file.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing ") + path.toUtf8() + ">";
    return f.readAll();
}

// Level columns used by most cases: station, date, level with 2 decimals,
// reference, comment.
void AddLevelColumns(TCSVExporter& e)
{
    // ASSERT_TRUE returns from the function it stands in, so a rejected column ends this helper
    // while the calling test runs on.
    ASSERT_TRUE(e.AddColumnInfo(0, "Messstelle", 0, "STATION_NO1", "STATION"));
    ASSERT_TRUE(e.AddColumnInfo(1, "Datum", 0, "DATETIME", "WATERLEVEL"));
    ASSERT_TRUE(e.AddColumnInfo(2, "Wasserstand", 2, "LEVEL_SL", "WATERLEVEL"));
    ASSERT_TRUE(e.AddColumnInfo(3, "Bemerkung", 0, "LEVEL_COMMENT", "WATERLEVEL"));
}

} // namespace

TEST(ColumnExporter, ColumnFileStopsAtFirstSectionWithoutCaptionAndReadsSettings)
{
    TCSVExporter e;
    e.SetConfigFile(kDataDir + "columns.ini");
    ASSERT_EQ(e.ColumnInfo().size(), 2u); // section 3 has no caption, section 4 is not read
    EXPECT_EQ(e.ColumnInfo()[0]->Caption, "Messstelle");
    EXPECT_EQ(e.ColumnInfo()[0]->FieldName, "KennNr");
    // Column numbers count from 0, so the second section read gives column 1.
    EXPECT_EQ(e.ColumnInfo()[1]->ColumnNo, 1);
    EXPECT_EQ(e.ColumnInfo()[1]->FieldName, "WasserstandNN");
    EXPECT_EQ(e.ColumnInfo()[1]->DecimalPlaces, 3);
    // These four values differ from the defaults checked further down, so a setting that was not
    // read from the file would show here.
    EXPECT_EQ(e.ColumnSeparator(), "|");
    EXPECT_EQ(e.ItemSeparator(), "+");
    EXPECT_EQ(e.DecimalSeparator(), ".");
    EXPECT_EQ(e.DateFormat(), "yyyy-mm-dd hh:nn");

    // A second file replaces the columns; missing settings fall back to the defaults.
    QTemporaryDir dir;
    const QString other = dir.filePath("other.ini");
    ansitext::writeLines(other, {"[1]", "Caption=Tiefe", "DataClass=LOGGER", "DataType=DEPTH"});
    // The same exporter loads the second file. One remaining column shows that the two earlier
    // ones were dropped, not added to.
    e.SetConfigFile(other);
    ASSERT_EQ(e.ColumnInfo().size(), 1u);
    // The file names no field. "Depth" comes from looking up LOGGER with DEPTH in the data-item
    // table.
    EXPECT_EQ(e.ColumnInfo()[0]->FieldName, "Depth");
    EXPECT_EQ(e.ColumnSeparator(), ";");
    EXPECT_EQ(e.ItemSeparator(), "#");
    EXPECT_EQ(e.DecimalSeparator(), ",");
    EXPECT_EQ(e.DateFormat(), "dd.mm.yyyy hh:nn");
}

TEST(ColumnExporter, ColumnsMapToTheDataItemTable)
{
    // Rows with added set to false must be refused. Their last three members are placeholders,
    // because the loop skips those checks.
    struct Case {
        const char* dataClass;
        const char* dataType;
        bool added;
        const char* fieldName;
        const char* subClass;
        TFieldType type;
    } cases[] = {
        {"STATION", "STATION_NAME", true, "Bezeichnung", "", ftWideString},
        {"station", "utm_east", true, "UTM_East", "", ftFloat},
        {"STATION", "NO_SUCH_TYPE", false, "", "", ftUnknown},
        {"LOGGER", "Leitfähigkeit", true, "UmrechWert", "", ftFloat},
        {"LOGGER", "LOGGED_DEPTH", true, "UmrechWert", "", ftFloat}, // the parameter row comes first
        {"LOGGER", "DATETIME", true, "MessDatum", "", ftDateTime},
        {"STATION_SYNONYM", "LAWA-Nr", true, "MSSYN_Bezeichnung", "", ftString},
        {"WATERLEVEL", "LEVEL_ATTRIBUTES", true, "CommentText", "ATTRSET", ftWideString},
        {"WATERLEVEL", "LEVEL_COMMENT", true, "CommentText", "MEMO", ftWideString},
        {"NOCLASS", "LEVEL", false, "", "", ftUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dataClass) + "/" + c.dataType);
        TCSVExporter e;
        EXPECT_EQ(e.AddColumnInfo(4, "Spalte", 1, QString::fromUtf8(c.dataType), c.dataClass), c.added);
        // A refused column must leave no entry behind. This is an ASSERT because the code below
        // reads entry 0.
        ASSERT_EQ(e.ColumnInfo().size(), c.added ? 1u : 0u);
        if (!c.added)
            continue;
        const TColumnInfo& col = *e.ColumnInfo()[0];
        EXPECT_EQ(col.FieldName, c.fieldName);
        EXPECT_EQ(col.SubClass, c.subClass);
        EXPECT_EQ(col.Fieldtype, c.type);
        // The lookup ignores case but the column keeps the caller's spelling: "utm_east" finds the
        // field UTM_East and is still stored as "utm_east".
        EXPECT_EQ(col.Datatype, QString::fromUtf8(c.dataType));
        EXPECT_EQ(col.ColumnNo, 4);
        EXPECT_TRUE(e.ClassAndTypeExists(c.dataClass, QString::fromUtf8(c.dataType)));
        // The subclass belongs to the table row, not to the call: LEVEL_COMMENT brings MEMO and
        // LEVEL_ATTRIBUTES brings ATTRSET, though both read CommentText.
        EXPECT_TRUE(e.ClassAndSubClassExists(c.dataClass, c.subClass));
    }
}

TEST(ColumnExporter, ValuesAreFormattedByColumnType)
{
    struct Case {
        const char* name;
        int decimals;
        const char* decimalSeparator;
        TFieldType type;
        QVariant value;
        const char* expected;
    } cases[] = {
        {"float two decimals comma", 2, ",", ftFloat, 3.14159, "3,14"},
        {"float two decimals point", 2, ".", ftFloat, 3.14159, "3.14"},
        {"float no decimals rounds", 0, ",", ftFloat, 12.6, "13"},
        {"negative float", 1, ".", ftFloat, -0.26, "-0.3"},
        {"integer", 0, ",", ftInteger, 42, "42"},
        {"date-time", 0, ",", ftDateTime, EncodeDateTime(2024, 3, 5, 7, 8, 9), "05.03.2024 07:08"},
        {"text trimmed, line breaks to blanks", 0, ",", ftWideString, QString("  a\r\nb\rc\nd "), "a b c d"},
            };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCSVExporter e;
        // With this flag finished rows are collected as text in Lines(), so a format can be
        // checked without saving a file.
        e.InternalCSV = true;
        e.SetDecimalSeparator(c.decimalSeparator);
        ASSERT_TRUE(e.AddColumnInfo(0, "Wert", c.decimals, "LEVEL", "WATERLEVEL"));
        // The second column stays empty. It makes the separator visible, which is why each
        // expected text below gets a ";" at its end.
        ASSERT_TRUE(e.AddColumnInfo(1, "Rest", 0, "STATION_NAME", "STATION"));
        // This overload is given the value's type, and that type decides the format, not the type
        // of the column. Dates and texts can thus pass through a column declared as LEVEL. The
        // decimals do come from the column: 3.14159 with 2 gives "3,14", and 12.6 with 0 is
        // rounded to "13".
        e.AddValue(0, 0, c.type, c.value);
        e.NewLine();
        ASSERT_EQ(e.Lines().size(), 1);
        EXPECT_EQ(e.Lines()[0], QString::fromUtf8(c.expected) + ";");
    }

    // A null or empty value writes no cell.
    TCSVExporter e;
    e.InternalCSV = true;
    ASSERT_TRUE(e.AddColumnInfo(0, "Wert", 2, "LEVEL", "WATERLEVEL"));
    e.AddValue(0, 0, ftFloat, QVariant());
    e.AddValue(0, 0, ftWideString, QString("  "));
    e.NewLine();
    // NewLine still adds a row, so the result is a list with one empty string, not an empty list.
    // The two skipped values leave no item separator either.
    EXPECT_EQ(e.Lines(), QStringList{QString()});
}

TEST(ColumnExporter, LineModeMergesValuesOfOneStationAndTimeIntoOneSortedFile)
{
    QTemporaryDir dir;
    TCSVExporter e;
    QStringList log;
    e.LogList = &log;
    e.InternalCSV = true;
    AddLevelColumns(e);
    const TDateTime t1 = EncodeDateTime(2023, 5, 1, 8, 0, 0);
    const TDateTime t2 = EncodeDateTime(2023, 5, 2, 9, 30, 0);
    // Values arrive out of order; a second value for a known station and time
    // (seconds differ) lands on the existing line.
    e.CheckStationAndDate("B 2", t2);
    e.AddValue("STATION", "STATION_NO1", "B 2");
    e.AddValue("WATERLEVEL", "DATETIME", t2);
    e.NewLine();
    // CheckStationAndDate selects the line that the following AddValue calls fill, so it has to
    // come first in each round.
    e.CheckStationAndDate("A 1", t1);
    e.AddValue("STATION", "STATION_NO1", "A 1");
    e.AddValue("WATERLEVEL", "LEVEL_SL", 12.346);
    e.NewLine();
    // A TDateTime counts days, so 20.0 / 86400 adds 20 seconds: 09:30:20 must find the line begun
    // for 09:30:00.
    e.CheckStationAndDate("B 2", t2 + 20.0 / 86400);
    e.AddValue("WATERLEVEL", "LEVEL_SL", -1.5);
    // One text holds the column separator, quotes and a line break, the three things that can
    // split or garble a CSV row.
    e.AddValue("WATERLEVEL", "LEVEL_COMMENT", QString("Pegel; \"neu\"\r\ngesetzt"));
    e.NewLine();
    e.CheckStationAndDate("a 1", t1); // station keys compare without regard to case
    e.AddValue("WATERLEVEL", "DATETIME", t1);
    e.NewLine();
    // Four rounds give two lines, one for each pair of station and minute.
    ASSERT_EQ(e.Lines().size(), 2);

    const QString file = dir.filePath("levels.csv");
    e.SaveToFile(file);
    // The comparison is by bytes, so line ends, encoding and row order count as well as the
    // values.
    EXPECT_EQ(ReadBytes(file).toStdString(), ReadBytes(kDataDir + "levels.csv").toStdString());
    EXPECT_EQ(log, QStringList{file});
    // Saving empties the collected lines, so a later save does not write them again.
    EXPECT_TRUE(e.Lines().isEmpty());

    // Nothing collected: nothing written.
    e.Reset();
    e.InternalCSV = true;
    e.SaveToFile(dir.filePath("empty.csv"));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.csv")));
    // The log still holds the one name from the first save; a save without lines adds none.
    EXPECT_EQ(log.size(), 1);
}

TEST(ColumnExporter, StationPlaceholderWritesOneFilePerStationWithSafeNames)
{
    QTemporaryDir dir;
    TCSVExporter e;
    QStringList log;
    e.LogList = &log;
    e.InternalCSV = true;
    // The line separator is written at the end of each line, before the line break. "!" makes it
    // easy to see in the expected texts.
    e.SetLineSeparator("!");
    AddLevelColumns(e);
    struct Row {
        const char* station;
        double level;
    } rows[] = {{"GW/7", 1.25}, {"GW 1", 2.5}, {"GW/7", 3.0}, {"GW_7", 4.0}};
    // A new day for each row gives it a key of its own. With one shared date the two GW/7 rows
    // would merge into a single line.
    int day = 1;
    for (const Row& r : rows) {
        e.CheckStationAndDate(r.station, EncodeDate(2022, 1, day++));
        // The date goes into the line key alone. No DATETIME value is added, so the second column
        // stays empty in the expected lines.
        e.AddValue("STATION", "STATION_NO1", r.station);
        e.AddValue("WATERLEVEL", "LEVEL_SL", r.level);
        e.NewLine();
    }
    // %STN% is replaced by the station number, with characters unfit for a file name changed:
    // "GW/7" becomes "GW_7".
    e.SaveToFile(dir.filePath("st_%STN%.csv"));

    const QString gw1 = dir.filePath("st_GW 1.csv");
    const QString gw7 = dir.filePath("st_GW_7.csv");
    EXPECT_EQ(log, (QStringList{gw1, gw7}));
    // The column's two decimals are an upper limit: 2.5 is written as "2,5" and 3.0 as "3",
    // without padding zeros.
    EXPECT_EQ(ansitext::readLines(gw1),
              (QStringList{"Messstelle;Datum;Wasserstand;Bemerkung!", "GW 1;;2,5;!"}));
    // "GW/7" and "GW_7" give the same file name: both stations' lines are kept.
    EXPECT_EQ(ansitext::readLines(gw7), (QStringList{"Messstelle;Datum;Wasserstand;Bemerkung!", "GW/7;;1,25;!",
                                                     "GW/7;;3;!", "GW_7;;4;!"}));
    // Three station numbers give two files, since two of them share a name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(ColumnExporter, LineModeWorkbookHoldsTypedCells)
{
    QTemporaryDir dir;
    // The exporter is handed a plain pointer to the workbook, so the workbook is declared first
    // and outlives it.
    TXlsWorkbook book;
    TCSVExporter e;
    e.SetXLS(&book);
    e.SetFileType(ftExcel2007);
    e.InternalCSV = true;
    e.SetDecimalSeparator("."); // differs from the locale's ","
    AddLevelColumns(e);
    e.CheckStationAndDate("M;1", EncodeDateTime(2021, 6, 1, 12, 0, 0));
    e.AddValue("STATION", "STATION_NO1", "M;1");
    e.AddValue("WATERLEVEL", "DATETIME", EncodeDateTime(2021, 6, 1, 12, 0, 0));
    e.AddValue("WATERLEVEL", "LEVEL_SL", 1234.5);
    e.AddValue("WATERLEVEL", "LEVEL_COMMENT", "ok");
    e.NewLine();
    QStringList log;
    e.LogList = &log;
    e.SaveToFile(dir.filePath("levels.xls"));
    // The file type decides the extension: ".xls" was asked for, ftExcel2007 turns it into
    // ".xlsx", and the log holds the name really written. The ASSERT protects log[0] below.
    ASSERT_EQ(log, QStringList{dir.filePath("levels.xlsx")});

    // A second workbook is loaded from disk, so the checks see what was saved and not what is
    // still in memory.
    TXlsWorkbook back;
    back.LoadFromFile(log[0]);
    const TXlsSheet& s = back.Sheet(0);
    // Cells are addressed by column, then row. Row 0 is the bold header and row 1 the first data
    // row.
    EXPECT_TRUE(s.Bold(0, 0));
    EXPECT_EQ(s.AsString(0, 0), "Messstelle");
    EXPECT_EQ(s.AsString(0, 1), "M;1"); // a value holding the separator stays one cell
    EXPECT_EQ(s.CellType(1, 1), TXlsCellType::DateTime);
    EXPECT_DOUBLE_EQ(s.AsDateTime(1, 1), EncodeDateTime(2021, 6, 1, 12, 0, 0));
    // The level must arrive as a number although its decimal separator is not the locale's; a cell
    // holding the text "1234.5" would fail here.
    EXPECT_EQ(s.CellType(2, 1), TXlsCellType::Number);
    EXPECT_DOUBLE_EQ(s.AsFloat(2, 1), 1234.5);
    EXPECT_EQ(s.AsString(3, 1), "ok");
}

TEST(ColumnExporter, CellModeWritesSheetOrReadsItBackAsCsv)
{
    QTemporaryDir dir;
    for (TFileType type : {ftCSV, ftExcel2007}) {
        SCOPED_TRACE(int(type));
        TXlsWorkbook book;
        TCSVExporter e;
        e.SetXLS(&book);
        e.SetFileType(type);
        // InternalCSV is left unset, so values go straight into the sheet's cells, also when the
        // target is a CSV file.
        AddLevelColumns(e);
        // In this mode the caller asks for the header row; the line mode tests get theirs without
        // this call.
        e.WriteHeader();
        e.AddValue("STATION", "STATION_NO1", "P1");
        e.AddValue("WATERLEVEL", "DATETIME", EncodeDateTime(2020, 2, 29, 6, 15, 0));
        e.AddValue("WATERLEVEL", "LEVEL_SL", 7.126);
        e.NewLine();
        e.AddValue("STATION", "STATION_NO1", "P2");
        e.AddValue("WATERLEVEL", "LEVEL_COMMENT", "a;b");
        e.NewLine();
        const QString name = dir.filePath(type == ftCSV ? "cells.csv" : "cells.xlsx");
        e.SaveToFile(name);
        if (type == ftCSV) {
            // The CSV is made from the sheet, so dates show seconds here, unlike the "hh:nn"
            // format of the line mode. The level is rounded to 7,13 and the text with a separator
            // is quoted.
            EXPECT_EQ(ansitext::readLines(name),
                      (QStringList{"Messstelle;Datum;Wasserstand;Bemerkung", "P1;29.02.2020 06:15:00;7,13;",
                                   "P2;;;\"a;b\""}));
        } else {
            TXlsWorkbook back;
            back.LoadFromFile(name);
            EXPECT_EQ(back.Sheet(0).AsString(0, 2), "P2");
            EXPECT_EQ(back.Sheet(0).AsString(3, 2), "a;b");
            EXPECT_EQ(back.Sheet(0).CellType(1, 1), TXlsCellType::DateTime);
            EXPECT_DOUBLE_EQ(back.Sheet(0).AsDateTime(1, 1), EncodeDateTime(2020, 2, 29, 6, 15, 0));
            EXPECT_TRUE(back.Sheet(0).Bold(2, 0));
            // The cell holds the value rounded to the column's two decimals, 7.13, not the full
            // 7.126.
            EXPECT_DOUBLE_EQ(back.Sheet(0).AsFloat(2, 1), 7.13);
        }
    }
}

class ColumnExporterDb : public DbTest {};

TEST_P(ColumnExporterDb, ValuesFromDatasetRows)
{
    exec("create table LevelView (KennNr varchar(20), DatumZeit timestamp, WasserstandMP double precision, "
         "WasserstandNN double precision, BezugMP varchar(1), DataType integer, CommentText varchar(100))");
    const QString fmt = format();
    // This row covers the special cases: -999 stands for an unknown level, 'Y' makes MP the
    // reference, and data type 1 has a name.
    exec(QString("insert into LevelView values ('W1', %1, 10.5, -999, 'Y', 1, 'erste')")
             .arg(SqlDateLiteral(fmt, EncodeDateTime(2024, 1, 2, 3, 4, 0))));
    // The counterpart has two real levels, 'N' for NN, and data type 55, which has no name and is
    // written as its number.
    exec(QString("insert into LevelView values ('W1', %1, 11.25, 98.75, 'N', 55, 'zweite')")
             .arg(SqlDateLiteral(fmt, EncodeDateTime(2024, 1, 3, 3, 4, 0))));
    exec("create table Syn (SYN_NAME varchar(20), MSSYN_Bezeichnung varchar(40))");
    exec("insert into Syn values ('LAWA', 'L-100')");
    exec("insert into Syn values ('Land', 'D''Dorf')");

    TADODataSet ds;
    ds.SetConnection(con());
    // The sort order fixes which row comes first; the expected lines depend on it.
    ds.SetCommandText("select * from LevelView order by DatumZeit");
    ds.Open();
    TADODataSet syn;
    syn.SetConnection(con());
    syn.SetCommandText("select * from Syn");
    syn.Open();

    struct Case {
        const char* name;
        QStringList types; // WATERLEVEL columns after the station column
        const char* first;  // line of the first row
        const char* second; // line of the second row
    } cases[] = {
        {"both levels: reference from the field, unknown value, data type names",
         {"DATETIME", "LEVEL", "LEVEL_SL", "LEVEL_REFERENCE", "LEVEL_DATATYPE"},
         "W1;02.01.2024 03:04;10,5;Wert konnte nicht ermittelt werden;MP;Tagesmittel",
         "W1;03.01.2024 03:04;11,25;98,75;NN;55"},
        {"only the reference-point level",
         {"LEVEL", "LEVEL_REFERENCE"},
         "W1;10,5;MP",
         "W1;11,25;MP"},
        {"only the sea-level level", {"LEVEL_SL", "LEVEL_REFERENCE"}, "W1;Wert konnte nicht ermittelt werden;NN",
         "W1;98,75;NN"},
    };
    // The reference depends on which level columns exist. With both, the field BezugMP decides, so
    // 'Y' gives MP and 'N' gives NN. With one, that column decides: the second row holds 'N' and
    // still gives MP when LEVEL stands alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCSVExporter e;
        e.InternalCSV = true;
        ASSERT_TRUE(e.AddColumnInfo(0, "Nr", 0, "STATION_NO1", "STATION"));
        for (int i = 0; i < c.types.size(); ++i)
            ASSERT_TRUE(e.AddColumnInfo(i + 1, c.types[i], 2, c.types[i], "WATERLEVEL"));
        // The cases share one dataset, which the previous case left at its end, so each has to
        // rewind it.
        ds.First();
        while (!ds.Eof()) {
            // Mode 0 takes the values of the current dataset row. The calls for both classes fill
            // the same line until NewLine closes it.
            e.AddDataClassValues("STATION", "", 0, &ds);
            e.AddDataClassValues("WATERLEVEL", "", 0, &ds);
            e.NewLine();
            ds.Next();
        }
        EXPECT_EQ(e.Lines(), (QStringList{c.first, c.second}));
    }

    // All rows joined into one cell; synonyms looked up by name.
    TCSVExporter e;
    e.InternalCSV = true;
    ASSERT_TRUE(e.AddColumnInfo(0, "Bemerkungen", 0, "LEVEL_COMMENT", "WATERLEVEL"));
    ASSERT_TRUE(e.AddColumnInfo(1, "Land", 0, "Land", "STATION_SYNONYM"));
    // No row of Syn is called "Bund", so this column is accepted but its cell stays empty.
    ASSERT_TRUE(e.AddColumnInfo(2, "Fehlt", 0, "Bund", "STATION_SYNONYM"));
    // Mode 1 joins the values of all rows with the item separator "#". The loop above left the
    // dataset at its end, yet both comments appear, so the call starts from the first row itself.
    e.AddDataClassValues("WATERLEVEL", "MEMO", 1, &ds);
    // Mode 3 matches each column's data type with SYN_NAME: "Land" finds D'Dorf, and the LAWA row
    // has no column here and is passed over.
    e.AddDataClassValues("STATION_SYNONYM", "", 3, &syn);
    e.NewLine();
    EXPECT_EQ(e.Lines(), QStringList{"erste#zweite;D'Dorf;"});
}

// TEST_P cases run just for the kinds listed here; the name function gives each instance a
// readable ending.
INSTANTIATE_TEST_SUITE_P(Db, ColumnExporterDb, DbKinds(), DbKindName);
