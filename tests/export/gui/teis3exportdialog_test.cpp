// The TEIS 3 export dialog driven offscreen against real project databases
// (SQLite and the PostgreSQL test server, tests/data/teis3export): the XML
// file against its golden file and read back by an XML reader, the messages
// shown before the file is saved, locked samples, one-day ranges, the checks
// before a start, a database error that leaves an existing file alone, and
// the round trip into a fresh project through the TEIS 3 import.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/exporttesting.h"
#include "export/gui/exportdialogparts.h"
#include "export/gui/frm_teis3export.h"
#include "export/teis3/teis3export.h"
#include "lib/gui/filenameedit.h"
#include "import/teis3/importhelper.h"
#include "import/teis3/teis3importer.h"
#include "import/teis3/teis3reader.h"
#include "lib/directories.h"
#include "platform/ado/memtableeh.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/scriptedinteraction.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace exporttest;

namespace {

// Keys of two of the three wells, parameters with units and methods (none
// for Zn; depth, colour and smell by their captions, none for turbidity),
// a special value, one method and two laboratories.
const QList<std::pair<QString, QList<QStringList>>> WorkbookRows = {
    {QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"T-101", "GW-101", "1"}, {"T-102", "GW-102", "1"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern", "Einheit", "Verfahren"},
      {"A", "1020", "NO3", "mg/l", "M1"},
      {"A", "1030", "Cl", "mg/l", ""},
      {"F", "1070", "Temp", "Grad C", ""},
      {"A", "1080", "Fe", "mg/l", ""},
      {"A", "1090", "SO4", "mg/l", ""},
      {"A", "1110", "B", "mg/l", ""},
      {"A", "1120", "Mn", "mg/l", ""},
      {"F", "1130", "pH", "", "M7"},
      {"P", "2001", "Farbe", "", ""},
      {"P", "2002", "Geruch", "", "V9"},
      {"P", "2003", "Entnahmebereich", "", ""}}},
    {QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/l", "mg/l"}, {"Grad C", QString::fromUtf8("°C")}}},
    {QStringLiteral("BEZEICHNUNGEN"), {{"Text", "Beschreibung", "ID"}, {"<NG", "kleiner Nachweisgrenze", "1"}}},
    {QStringLiteral("VERFAHREN"), {{"Gruppe", "extern", "intern", "Art"}, {"", "M1", "DIN EN ISO 10304-1", "A"}}},
    {QStringLiteral("LABORE"), {{"extern", "intern"}, {"L1", "Labor Nord"}, {"L2", QString::fromUtf8("Labor Süd")}}},
};

// Builds the mapping workbook from WorkbookRows, one sheet per entry. The export reads it to turn
// internal names into external keys, and the round trip test reads the same file to turn them
// back.
void writeWorkbook(const QString& path)
{
    TXlsWorkbook book;
    for (int i = 0; i < WorkbookRows.size(); ++i) {
        // A new workbook already has a sheet, so the first entry takes that one and the later
        // entries add theirs. SetName then names the first sheet too.
        TXlsSheet& sheet = i == 0 ? book.Sheet(0) : book.Add(WorkbookRows[i].first);
        sheet.SetName(WorkbookRows[i].first);
        // SetAsString takes the column before the row, the reverse of the nesting here. Row 0
        // holds the headings.
        for (int r = 0; r < WorkbookRows[i].second.size(); ++r)
            for (int c = 0; c < WorkbookRows[i].second[r].size(); ++c)
                sheet.SetAsString(c, r, WorkbookRows[i].second[r][c]);
    }
    book.SaveToFile(path);
}

// Analyses of groundwater samples with their well, date and parameter.
const char* const AnalysisRows =
    "select W.KennNr, M.MessDatum, P.ParameterKuerzel, A.Messwert, A.Einheit, A.Zusatz from AQX_Analysen A, "
    "AQX_MeasDate M, AQX_MSStamm W, AQX_Paramet P where A.DatumID=M.ID and W.ID=M.MesstellenID and "
    "P.ID=A.ParameterID and M.Logger='0' order by W.KennNr, M.MessDatum, P.ParameterKuerzel";
// The order is fixed by well and date, so the rows of the source and the target project can be
// compared as lists. The round trip test relies on the positions: date at 1, depth at 7.
const char* const SampleRows =
    "select W.KennNr, M.MessDatum, S.Labor, S.ProbenNr, S.SampleDescription, S.Farbe, S.Geruch, S.EntnahmeTiefe "
    "from AQX_Proben S, AQX_MeasDate M, AQX_MSStamm W where S.DatumID=M.ID and W.ID=M.MesstellenID and M.Logger='0' "
    "order by W.KennNr, M.MessDatum";

// Sets up a project with data, the global data modules connected to it and a mapping workbook, all
// from scratch for each test. dialog() fills an export dialog and run() starts it, so a test
// mostly states its range and what it expects.
class Teis3ExportDialogTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        // Leaving here after a skip or fatal failure keeps the rest from working without a
        // database. TearDown still runs then, and deleting the null pointers is harmless.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FAdmin.isValid());
        // The file must be in place before the executable path points to its folder and the caches
        // are reset, because the lookup of the administration folder starts from there.
        writeBytes(FAdmin.filePath("ADMIN.INI"), "[Administration]\r\nAdminDir=" + FAdmin.path().toUtf8() + "\r\n");
        SetExecutablePath(FAdmin.filePath("orvilex"));
        ResetDirectoryCaches();
        CreateProcessObjects();
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        FDb = makeDatabase();
        QSqlDatabase q = FDb->db();
        // The catalog script comes first, since the samples refer to its wells and parameters.
        // Both run before the data module connects, so it opens a complete project.
        testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath("teis3export/catalog.sql"))));
        testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath("teis3export/samples.sql"))));
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
        FWorkbook = FAdmin.filePath("teis3.xlsx");
        writeWorkbook(FWorkbook);
        FOut = FAdmin.filePath("teis3.xml");
        // Needs the data module, whose well table it fills, and the project, from which it reads
        // the wells.
        fillWells({1, 2, 3});
    }
    void TearDown() override
    {
        // The data module is connected to the project database, so it goes before FDb and FTarget
        // are released. The global pointers are cleared so that nothing later reaches a deleted
        // object.
        delete DM;
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        FDb.reset();
        FTarget.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
        // Takes back the fixed clock of the round trip test; in the other tests it changes
        // nothing.
        SetNowProvider(nullptr);
    }

    // Loads every well of the project into the data module's table but selects only the given IDs,
    // so the table and the selection can differ.
    void fillWells(std::initializer_list<int> wells)
    {
        TMemTableEh* t = DM->mtblWells;
        // The table is a global one and may still be closed, in which case it is opened before it
        // is emptied and filled.
        if (!t->Active())
            t->Open();
        t->EmptyTable();
        for (const QStringList& row : FDb->query("select ID, KennNr, KennNr2, Bezeichnung from AQX_MSStamm order by KennNr")) {
            t->Append();
            t->FieldByName("ID")->SetAsInteger(row.at(0).toInt());
            t->FieldByName("KennNr")->SetAsString(row.at(1));
            t->FieldByName("KennNr2")->SetAsString(row.at(2));
            t->FieldByName("Bezeichnung")->SetAsString(row.at(3));
            t->Post();
        }
        SelectedWellIDs->Clear();
        for (int id : wells)
            SelectedWellIDs->Add(id);
    }

    // The dialog filled for a run over the range.
    std::unique_ptr<TFrm_Teis3Export> dialog(const QDate& start, const QDate& end)
    {
        // The dialog is not shown; click() works on the hidden button as well and returns when the
        // export is done.
        auto dlg = std::make_unique<TFrm_Teis3Export>();
        EXPECT_EQ(dlg->windowTitle(), "Datenexport im TEIS3-Format");
        dlg->edRelationFile->SetFileName(FWorkbook);
        dlg->edOutputFile->setText(FOut);
        // An invalid QDate stands for a date that was not entered; the test of the start checks
        // passes one.
        SetExportDateOfEdit(dlg->edStartRange, start);
        SetExportDateOfEdit(dlg->edEndRange, end);
        return dlg;
    }

    // Runs the export; the message list it showed.
    QStringList run(TFrm_Teis3Export& dlg, const QString& closingBox = QString())
    {
        ScriptedInteraction ui;
        // Without an argument the closing box has to be the success text with the output path, so
        // a run that fails does not pass unnoticed.
        ui.expectMessage(closingBox.isEmpty() ? TTeis3Export::DoneText(FOut) : closingBox, mrOk);
        dlg.btnStart->click();
        EXPECT_EQ(ui.pending(), 0);
        // The start button enabled and the progress back at 0 show the dialog ready for another
        // run, which the Zusatz test needs because it runs one dialog several times.
        EXPECT_TRUE(dlg.btnStart->isEnabled());
        EXPECT_EQ(dlg.Progress->value(), 0);
        // A run without messages shows no list, and the caller gets an empty one.
        if (ui.messageLists().empty())
            return {};
        EXPECT_EQ(ui.messageLists().front().caption, "Export-Meldungen");
        return ui.messageLists().front().lines;
    }

    QTemporaryDir FAdmin;
    std::unique_ptr<testsupport::TestDatabase> FDb;
    // The second project that the round trip imports into; the other tests leave it null.
    std::unique_ptr<testsupport::TestDatabase> FTarget;
    QString FWorkbook;
    QString FOut;
};

TEST_P(Teis3ExportDialogTest, WritesTheGoldenFileThatAnXmlReaderReads)
{
    // Regional settings with another time separator change nothing.
    const QChar separator = FormatSettings().TimeSeparator;
    // The separator is a global setting, so the old one is put back straight after the run, before
    // anything is checked.
    FormatSettings().TimeSeparator = u'.';
    auto dlg = dialog(QDate(2024, 3, 15), QDate(2024, 3, 16));
    const QStringList messages = run(*dlg);
    FormatSettings().TimeSeparator = separator;
    // The order of the messages is checked as well as their text. Joining them into one string
    // shows the whole list when a line differs.
    EXPECT_EQ(messages.join(QLatin1Char('\n')).toStdString(),
              (QStringList{
                  QString::fromUtf8("Hinweis: Für den Parameter \"Farbe\" wurde in der Zuordnungsdatei kein "
                                    "TEIS3-Schlüssel für das Analyseverfahren gefunden"),
                  QString::fromUtf8("Hinweis: Für den Parameter \"Entnahmebereich\" wurde in der Zuordnungsdatei kein "
                                    "TEIS3-Schlüssel für das Analyseverfahren gefunden"),
                  QString::fromUtf8("Fehler: Für den Parameter \"SO4\" ist keine Umrechnung von \"mg/kg\" auf \"mg/l\" "
                                    "möglich"),
                  QString::fromUtf8("Fehler: Für den Parameter \"Zn\" wurde in der Zuordnungsdatei kein TEIS3-Schlüssel "
                                    "gefunden"),
                  QString::fromUtf8("Hinweis: Für das Analyseverfahren \"Hausverfahren\" wurde in der Zuordnungsdatei "
                                    "kein TEIS3-Schlüssel gefunden"),
                  QString::fromUtf8("Fehler: Bei die Probe vom 16.03.2024 aus Messstelle \"GW-101\" ist kein Labor "
                                    "eingetragen"),
                  QString::fromUtf8("Fehler: Für das Labor \"Fremdlabor\" wurde kein TEIS3-Schlüssel gefunden"),
                  QString::fromUtf8("Fehler: Für den Parameter \"Trübung\" wurde in der Zuordnungsdatei kein "
                                    "TEIS3-Schlüssel gefunden"),
                  QString::fromUtf8("Für die Messstelle \"GW-103\" wurde kein TEIS3-Schlüssel gefunden"),
              }).join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(sameAsGolden(FOut, "teis3export/teis3.xml"));

    // Well-formed ISO-8859-1: what is outside it goes as a reference.
    const QByteArray bytes = readBytes(FOut);
    // The ü is the single byte FC in ISO-8859-1, while the quotation marks and the euro sign lie
    // outside it and become the references 8222, 8220 and 8364. The literal is split after \xfc
    // because the following d would be read as another hex digit.
    EXPECT_TRUE(bytes.contains("<STICHWORT>A &amp; B &lt;Test&gt; &#8222;S\xfc" "d&#8220; &#8364;</STICHWORT>\r\n"));
    QXmlStreamReader xml(bytes);
    // atEnd() also turns true on an error, so the loop ends on a malformed file too and hasError()
    // tells the two apart.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    // Reads the same text back through the import's own reader, which has to undo both the escapes
    // and the references.
    EXPECT_EQ(teis3::ReadItems(bytes, FOut).at(18), QString::fromUtf8("A & B <Test> „Süd“ €"));
}

// An analysis without special-value code (Zusatz NULL, empty or a blank)
// holds a measured value, as "0" does: the file is the one written with "0".
TEST_P(Teis3ExportDialogTest, AnalysesWithoutZusatzAreMeasuredValues)
{
    auto dlg = dialog(QDate(2024, 3, 15), QDate(2024, 3, 16));
    const QStringList messages = run(*dlg);
    const QByteArray measured = readBytes(FOut);
    // Makes sure the file used for comparison does hold a measured value; otherwise two files
    // without any value would compare equal.
    ASSERT_TRUE(measured.contains("<MESSWERTTEXT>12,5</MESSWERTTEXT>"));
    for (const QString& step : MeasuredWithoutZusatzSteps()) {
        SCOPED_TRACE(step.toStdString());
        // The steps change the same database one after the other and are not undone, so each run
        // sees the result of the steps before it.
        FDb->exec(step);
        EXPECT_EQ(run(*dlg), messages);
        EXPECT_EQ(readBytes(FOut), measured);
    }
}

// An analysis without value goes out as a result without value, as the
// other special values do, with a hint naming well, date and parameter; never
// as a measured 0.
TEST_P(Teis3ExportDialogTest, AnalysisWithoutValueGoesOutWithoutValue)
{
    // Empties one value, the nitrate analysis of the sample at 10:00 on 15 March; the hint checked
    // below names that time.
    FDb->exec("UPDATE AQX_Analysen SET Messwert=NULL WHERE DatumID=10 AND ParameterID=1");
    auto dlg = dialog(QDate(2024, 3, 15), QDate(2024, 3, 15));
    const QStringList messages = run(*dlg);
    const QStringList hints = messages.filter("keinen Messwert");
    ASSERT_EQ(hints.size(), 1) << messages.join(u'\n').toStdString();
    // Only the beginning and the end are compared, which leaves out the well's name between them.
    EXPECT_TRUE(hints.first().startsWith("Hinweis: Die Analyse \"NO3\" der Messstelle \""));
    EXPECT_TRUE(hints.first().endsWith("\" vom 15.03.2024 10:00 hat keinen Messwert und wurde ohne Wert exportiert"));
    const QStringList lines = fileLines(FOut);
    const int at = int(lines.indexOf("<STICHWORT>Nitrat</STICHWORT>"));
    ASSERT_GE(at, 0) << lines.join(u'\n').toStdString();
    // The value stands two lines below the keyword. value() gives an empty string past the end of
    // the list, so a file cut short fails the comparison and does not crash.
    EXPECT_EQ(lines.value(at + 2), "<MESSWERTTEXT></MESSWERTTEXT>");
}

TEST_P(Teis3ExportDialogTest, LockedSamplesAndOneDayRanges)
{
    // On 16 March the sample at 12:00 is locked: excluding locked samples leaves 13:00, including
    // them gives both. The third range shows that a sample at 23:59:59 on its first day is still
    // in it.
    const struct {
        bool excludeLocked;
        QDate start, end;
        const char* samples; // the sample dates written, joined by "|"
    } cases[] = {
        {true, QDate(2024, 3, 16), QDate(2024, 3, 16), "2024-03-16 13:00:00"},
        {false, QDate(2024, 3, 16), QDate(2024, 3, 16), "2024-03-16 12:00:00|2024-03-16 13:00:00"},
        {true, QDate(2024, 3, 14), QDate(2024, 3, 15), "2024-03-14 23:59:59|2024-03-15 10:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        auto dlg = dialog(c.start, c.end);
        dlg->chbxExclLocked->setChecked(c.excludeLocked);
        run(*dlg);
        QStringList dates;
        // The tag is 15 characters long and a date such as 2024-03-16 13:00:00 has 19, so mid(15,
        // 19) cuts out exactly the date. The dates stay in the order of the file.
        for (const QString& line : fileLines(FOut))
            if (line.startsWith(QLatin1String("<ENTNAHMEDATUM>")))
                dates << line.mid(15, 19);
        EXPECT_EQ(dates.join(QLatin1Char('|')), QString::fromUtf8(c.samples));
    }
}

TEST_P(Teis3ExportDialogTest, StartChecksAndADatabaseErrorLeaveTheFileAlone)
{
    writeBytes(FOut, "alt");
    // Each row breaks one condition and leaves the others in order, so the box can be put down to
    // that one check.
    const struct {
        bool out, relations;
        QDate start, end;
        const char* box;
    } cases[] = {
        {false, true, QDate(2024, 3, 15), QDate(2024, 3, 16), "Kein Ausgabeverzeichnis angegeben"},
        {true, false, QDate(2024, 3, 15), QDate(2024, 3, 16), "Keine Zuordnungsdatei angegeben"},
        {true, true, QDate(), QDate(2024, 3, 16), "Bitte geben Sie Anfang und Ende des Zeitbereichs an."},
        {true, true, QDate(2024, 3, 17), QDate(2024, 3, 16), "Falscher Zeitbereich"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        auto dlg = dialog(c.start, c.end);
        // dialog() has filled both file fields, so the rows without an output or mapping file
        // clear theirs again.
        if (!c.out)
            dlg->edOutputFile->clear();
        if (!c.relations)
            dlg->edRelationFile->SetFileName(QString());
        ScriptedInteraction ui;
        // No box type is given and none is checked here, but the text has to match in full.
        ui.expectMessage(QString::fromUtf8(c.box), mrOk, std::nullopt, ScriptedInteraction::Match::Exact);
        dlg->btnStart->click();
        EXPECT_EQ(ui.pending(), 0);
    }
    // Read after the four refused starts, so none of them may have emptied or replaced the file.
    EXPECT_EQ(readBytes(FOut), "alt");

    // The analyses cannot be read: an error box, the old file stays.
    FDb->exec("drop table AQX_Analysen");
    auto dlg = dialog(QDate(2024, 3, 15), QDate(2024, 3, 16));
    ScriptedInteraction ui;
    // Leaving out the first letter lets the text match both AQX_Analysen and the lower-case
    // aqx_analysen that PostgreSQL makes of an unquoted name.
    ui.expectMessage("nalysen", mrOk, mtError); // the table name as the database writes it
    dlg->btnStart->click();
    EXPECT_EQ(ui.pending(), 0);
    // The error ends the run before the message list is shown, and the start button has to be
    // usable again afterwards.
    EXPECT_TRUE(ui.messageLists().empty());
    EXPECT_TRUE(dlg->btnStart->isEnabled());
    EXPECT_EQ(readBytes(FOut), "alt");
}

TEST_P(Teis3ExportDialogTest, RoundTripThroughTheImportIntoAFreshProject)
{
    // Fixes the clock so that nothing in this run depends on the time of day; TearDown removes the
    // provider.
    SetNowProvider([] { return EncodeDateTime(2024, 5, 6, 7, 8, 9); });
    auto dlg = dialog(QDate(2024, 3, 14), QDate(2024, 3, 16));
    run(*dlg);
    // The dialog is released before the data module moves to another database, so it does not
    // outlive the connection it was used with.
    dlg.reset();
    // The expected rows come from the source project as it stands in the database; what the file
    // cannot carry is taken out of them below.
    QList<QStringList> analyses = FDb->query(AnalysisRows);
    QList<QStringList> samples = FDb->query(SampleRows);

    // The new project gets the catalog alone, so any sample or analysis found in it later has come
    // through the import.
    FTarget = makeDatabase();
    {
        QSqlDatabase q = FTarget->db();
        testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath("teis3export/catalog.sql"))));
    }
    // The data module now points to the target. FDb stays open but is no longer the project the
    // import writes to.
    ASSERT_TRUE(DM->SetDatabaseName(FTarget->catalogDataSource(), FTarget->dbFormat(), "", "", "", false));
    // The import helper keeps a connection of its own and has to be given the new one before the
    // importer is built.
    ImportHelper->SetConnection(DM->conAQX, FTarget->dbFormat());
    TTeis3Importer importer(*DM, *SampleImportExport, *ImportHelper);
    importer.ImportFile = FOut;
    importer.RelationFile = FWorkbook;
    importer.NonNumAsComment = true;
    ASSERT_TRUE(importer.StartImport());
    // Mn went out without value (its special value has no text in the file);
    // the method key of pH names no method of the workbook.
    EXPECT_EQ(importer.ImportLog().Lines(),
              (QStringList{QString::fromUtf8("Fehler: Kein Messwert für Parameter \"Mn\" (1120), Datum: 2024-03-15 "
                                             "10:00:00, Messtelle: \"GW-101\" (T-101)"),
                           QString::fromUtf8("Hinweis: Für das Analyseverfahren \"M7\" wurde in der Zuordnungsdatei "
                                             "keine Bezeichnung aus Aquenta gefunden")}));

    // What the file cannot carry: samples without a mapped laboratory, locked
    // samples and analyses, parameters without key or conversion, special
    // values other than the first; Fe arrives in the workbook's unit.
    auto drop = [](QList<QStringList>& rows, const QString& date, const QString& param = QString()) {
        // Column 1 is the date in both queries, column 2 the parameter in the analyses only. The
        // samples are therefore dropped by date alone, which the empty param stands for.
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const QStringList& r) {
                                      return r.at(1) == date && (param.isEmpty() || r.at(2) == param);
                                  }),
                   rows.end());
    };
    drop(analyses, "2024-03-15 10:00:00", "SO4");
    drop(analyses, "2024-03-15 10:00:00", "Zn");
    drop(analyses, "2024-03-15 10:00:00", "Mn");
    drop(analyses, "2024-03-16 12:00:00");
    drop(analyses, "2024-03-16 13:00:00", "NO3");
    drop(analyses, "2024-03-16 23:59:59");
    // The range ends with 16 March, so a sample at midnight of the 17th is already outside it.
    drop(analyses, "2024-03-17 00:00:00");
    drop(analyses, "2024-03-15 08:00:00"); // well without key
    // The Fe rows keep well and date, but are expected with 0.25 in mg/l, the unit the workbook
    // gives for Fe, and with Zusatz 0.
    for (QStringList& r : analyses)
        if (r.at(2) == QLatin1String("Fe"))
            r = QStringList{r.at(0), r.at(1), "Fe", "0.25", "mg/l", "0"};
    // Compares whole lists, so a row the import added counts as a difference just as a missing one
    // does.
    EXPECT_EQ(FTarget->query(AnalysisRows), analyses);

    for (const char* date : {"2024-03-16 00:00:00", "2024-03-16 12:00:00", "2024-03-16 23:59:59",
                             "2024-03-17 00:00:00", "2024-03-15 08:00:00"})
        drop(samples, QString::fromLatin1(date));
    // The query helper returns a database NULL as the text NULL, so the expected depth is written
    // that way.
    for (QStringList& r : samples)
        if (r.at(7) == QLatin1String("0"))
            r[7] = QStringLiteral("NULL"); // a depth of 0 is no depth
    EXPECT_EQ(FTarget->query(SampleRows), samples);
}

// Runs each test of the fixture once per database, with the database's name in the test name.
INSTANTIATE_TEST_SUITE_P(Db, Teis3ExportDialogTest, ::testing::Values(testsupport::DbKind::SQLite,
                                                                      testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
