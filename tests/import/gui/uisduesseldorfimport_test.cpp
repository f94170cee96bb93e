// The UIS Düsseldorf import through its dialog, driven offscreen against
// fresh SQLite and PostgreSQL projects (tests/data/uis/project.sql): the
// folder chosen through the interaction layer, the on-site parameters on the
// settings page, the rows written compared as a canonical dump with golden
// files, the collected messages against a golden list, a second run in the
// same dialog, the refusals of the start button and the settings file.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files from the SQLite run.

#include "lib/gui/filenameedit.h"
#include "import/gui/frm_uisddorfimport.h"
#include "db/betteradodataset.h"
#include "labimporttestsupport.h"
#include "platform/text/ansitext.h"
#include "lib/directories.h"
#include "platform/ini/inifile.h"
#include "relation/sampleimportexport.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using testsupport::DbKind;

namespace {

const labimporttest::Sheets WorkbookRows = {
    {QStringLiteral("GWMS"),
     {{"extern", "intern", "Index"}, {"U1", "GWM 1", "1"}, {"U2", "4711000002", "2"}, {"U9", "GWM 99", "1"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern", "Einheit"},
      {"A", "NO3", "NO3", "mg/l"},
      {"A", "CL", "Cl", "mg/l"},
      {"P", "FRB", "Farbe", ""}}},
    {QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/l", "mg/l"}}},
    {QStringLiteral("LABORE"), {{"extern", "intern"}, {"L1", QString::fromUtf8("Labor Düsseldorf")}}},
};

class UISImportDialog : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/uis"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workbook = FExeDir.filePath(QStringLiteral("uis_relations.xlsx"));
        labimporttest::writeWorkbook(workbook, WorkbookRows);
        // Each test starts without on-site choices of an earlier one.
        QFile::remove(AdminDirectory() + QStringLiteral("/UIS_D.ini"));
    }

    // The on-site parameters of the fixture folder: water temperature,
    // conductivity, redox potential and air temperature.
    static void chooseOnSiteParameters(TFrm_UISDdorfImport& dlg)
    {
        TFrm_UISDdorfImport::SetLookupValue(dlg.edWT, 20);
        TFrm_UISDdorfImport::SetLookupValue(dlg.edLF, 22);
        TFrm_UISDdorfImport::SetLookupValue(dlg.edRedox, 21);
        TFrm_UISDdorfImport::SetLookupValue(dlg.edLT, 23);
    }

    // Chooses the folder through its button, presses "Start" and returns
    // the message list shown (empty when none).
    QStringList run(TFrm_UISDdorfImport& dlg, const QString& folder)
    {
        ScriptedInteraction ui;
        ui.expectDirectory(QStringLiteral("Importverzeichnis"), folder);
        dlg.btnDir->click();
        dlg.btnStart->click();
        EXPECT_EQ(dlg.ProgressBar->value(), 0);
        if (ui.messageLists().empty())
            return {};
        EXPECT_EQ(ui.messageLists().size(), 1u);
        EXPECT_EQ(ui.messageLists().front().caption, "Import-Meldungen");
        return ui.messageLists().front().lines;
    }

    // A new dialog with the workbook and the on-site parameters of the
    // fixture folder, run on the folder: the messages and the result.
    QStringList runFolder(const QString& folder, TUISImportResult& result)
    {
        TFrm_UISDdorfImport dlg;
        dlg.edRelationFile->SetFileName(workbook);
        chooseOnSiteParameters(dlg);
        const QStringList messages = run(dlg, folder);
        result = dlg.LastResult();
        return messages;
    }

    QString rows() const
    {
        return QStringLiteral("# AQX_MeasDate\n")
            + db->dump(QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"),
                       QStringLiteral("ID, MesstellenID, MessDatum, Logger, ProgID, Marker, Import_ID, Depth"))
            + QStringLiteral("# AQX_Proben\n")
            + db->dump(QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"),
                       QStringLiteral("DatumID, Labor, ProbenNehmer, ProbenArt, LevelBefore, LevelAfter, FoerderRate, "
                                      "FoerderDauer, Farbe, Truebung, Bodensatz, Geruch"))
            + QStringLiteral("# AQX_Analysen\n")
            + db->dump(QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID, ParameterID"),
                       QStringLiteral("DatumID, ParameterID, Messwert, Einheit, Zusatz, Method_ID"))
            + QStringLiteral("# AQX_WStand\n")
            + db->dump(QStringLiteral("AQX_WStand"), QStringLiteral("ID"),
                       QStringLiteral("ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality, Person_ID"))
            + QStringLiteral("# AQX_MSStamm\n")
            + db->dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"),
                       QStringLiteral("ID, LetzteBeprobung, LetzteMessung"));
    }

    QString workbook;
};

// The folder with on-site parameters for water temperature, conductivity,
// redox potential and (with an empty field) air temperature; then the same
// folder again in the same dialog.
TEST_P(UISImportDialog, FolderThenAgain)
{
    const QString folder = fixture(QStringLiteral("folder"));
    TFrm_UISDdorfImport dlg;
    dlg.edRelationFile->SetFileName(workbook);
    chooseOnSiteParameters(dlg);
    const QStringList first = run(dlg, folder + QStringLiteral("/"));
    const TUISImportResult r = dlg.LastResult();
    EXPECT_EQ(r.State, TUISImportResult::Done);
    EXPECT_FALSE(r.Aborted);
    EXPECT_EQ(r.Samples, 3);
    EXPECT_EQ(r.Levels, 2);
    expectFixtureGolden(QStringLiteral("folder.messages.txt"), first.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QString afterFirst = rows();
    expectFixtureGolden(QStringLiteral("folder.rows.txt"), afterFirst);
    EXPECT_EQ(db->query(QStringLiteral("select ID, ImportedBy, FileOrDir, NoOfFiles, ImportFormat from AQX_Imports")),
              (QList<QStringList>{{"1", "UIS-Import", folder, "1", QString::fromUtf8("Import UIS-Format Düsseldorf")}}));

    // Again: no new event, value or level row; the sample fields written
    // again; the list shows the first run's messages, then the second's.
    db->exec(QStringLiteral("update AQX_Proben set ProbenNehmer='von Hand' where ProbenNehmer is not null"));
    const QStringList second = run(dlg, folder);
    EXPECT_EQ(dlg.LastResult().Analyses, 0);
    EXPECT_EQ(dlg.LastResult().Levels, 0);
    EXPECT_EQ(rows(), afterFirst);
    EXPECT_EQ(second.mid(0, first.size()), first);
    EXPECT_GT(second.size(), first.size());
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 2);
}

// A NUL in the colour column of the sample file turns into a blank when the
// file is read (its columns are fixed): the rows are those of the clean
// folder, and one hint names the line before the messages of the clean run.
TEST_P(UISImportDialog, ControlCharactersLeaveTheRowsOfTheCleanFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("folder/tubrwert.TXT")), folder.filePath(QStringLiteral("tubrwert.TXT"))));
    ASSERT_FALSE(labimporttest::writeVariant(folder.path(), fixture(QStringLiteral("folder/TUBRCHTB.txt")), QByteArray(" 00012"),
                                             QByteArray("\0", 1), 1)
                     .isEmpty());
    TUISImportResult result;
    const QStringList messages = runFolder(folder.path(), result);
    EXPECT_FALSE(result.Aborted);
    EXPECT_EQ(result.Samples, 3);
    expectFixtureGolden(QStringLiteral("folder.rows.txt"), rows());
    labimporttest::expectHintsThenGolden(
        messages, {"Hinweis: Datei \"TUBRCHTB.txt\", Zeile 1: Steuerzeichen durch Leerzeichen ersetzt (0x00)"},
        fixture(QStringLiteral("folder.messages.txt")), GetParam());
}

// A folder whose two files yield no record (empty, blank lines in UTF-16, or
// no text at all) says so for each file. A file that yields no record beside
// the other one of the pair is named too, and the other one is imported.
TEST_P(UISImportDialog, FilesWithoutRecordsSaySo)
{
    const QString sampleName = QStringLiteral("TUBRCHTB.txt");
    const QString valueName = QStringLiteral("TUBRWERT.txt");
    for (const auto& f : labimporttest::noRecordFiles(QString())) {
        SCOPED_TRACE(f.kind);
        QTemporaryDir folder;
        labimporttest::writeNoRecordFile(folder.path(), sampleName, f);
        labimporttest::writeNoRecordFile(folder.path(), valueName, f);
        TFrm_UISDdorfImport dlg;
        dlg.edRelationFile->SetFileName(workbook);
        EXPECT_EQ(run(dlg, folder.path()), f.messages(sampleName) + f.messages(valueName));
    }
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);

    const auto empty = labimporttest::noRecordFiles(QString()).front();
    for (const bool samplesEmpty : {true, false}) {
        SCOPED_TRACE(samplesEmpty ? "sample file empty" : "value file empty");
        QTemporaryDir folder;
        ASSERT_TRUE(QFile::copy(fixture(samplesEmpty ? QStringLiteral("folder/tubrwert.TXT")
                                                     : QStringLiteral("folder/TUBRCHTB.txt")),
                                folder.filePath(samplesEmpty ? valueName : sampleName)));
        labimporttest::writeNoRecordFile(folder.path(), samplesEmpty ? sampleName : valueName, empty);
        TFrm_UISDdorfImport dlg;
        dlg.edRelationFile->SetFileName(workbook);
        const QStringList messages = run(dlg, folder.path());
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.front(), empty.messages(samplesEmpty ? sampleName : valueName).front());
        // the other file is imported: values without sample details, details without values
        EXPECT_GT(samplesEmpty ? dlg.LastResult().Analyses : dlg.LastResult().Samples, 0);
    }
}

// The start button refuses what cannot be imported and writes nothing.
TEST_P(UISImportDialog, RefusedStarts)
{
    QTemporaryDir emptyFolder;
    const struct {
        QString folder;
        bool withWorkbook;
        QString message;
    } cases[] = {
        {QString(), true, QStringLiteral("Kein Importverzeichnis gewählt")},
        {emptyFolder.path() + QStringLiteral("\\"), true,
         QStringLiteral("Das Verzeichnis \"%1\" enthält keine zu importierenden Dateien").arg(emptyFolder.path())},
        {fixture(QStringLiteral("folder")), false, QStringLiteral("Keine Zuordnungsdatei gewählt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TFrm_UISDdorfImport dlg;
        dlg.edDir->setText(c.folder);
        dlg.edRelationFile->SetFileName(c.withWorkbook ? workbook : QString());
        ScriptedInteraction ui;
        ui.expectMessage(c.message, mrOk, mtError, ScriptedInteraction::Match::Exact);
        dlg.btnStart->click();
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_TRUE(ui.messageLists().empty());
    }
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 0);
}

// The on-site parameters are kept in UIS_D.ini of the administration folder
// and chosen again in the next dialog; an edit without a parameter keeps an
// empty key.
TEST_P(UISImportDialog, OnSiteParametersKeptInSettingsFile)
{
    {
        TFrm_UISDdorfImport dlg;
        EXPECT_EQ(dlg.PageControl->currentWidget(), dlg.tsImport);
        EXPECT_EQ(dlg.edPH->count(), 7); // none and the six parameters
        TFrm_UISDdorfImport::SetLookupValue(dlg.edPH, 22);
        TFrm_UISDdorfImport::SetLookupValue(dlg.edRedox, 21);
    }
    TMemIniFile ini(AdminDirectory() + QStringLiteral("/UIS_D.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Vor-Ort-Parameter"), QStringLiteral("pH"), QStringLiteral("?")), "22");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Vor-Ort-Parameter"), QStringLiteral("Redox"), QStringLiteral("?")), "21");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Vor-Ort-Parameter"), QStringLiteral("TWA"), QStringLiteral("?")), "");
    TFrm_UISDdorfImport again;
    EXPECT_EQ(TFrm_UISDdorfImport::LookupValue(again.edPH), 22);
    EXPECT_EQ(TFrm_UISDdorfImport::LookupValue(again.edRedox), 21);
    EXPECT_EQ(TFrm_UISDdorfImport::LookupValue(again.edWT), 0);
}

// A value line cut anywhere in its value field would be stored as another
// number ("00000041" as 4.1): each such line is refused with its line
// number and nothing of it is stored; the whole line beside them is.
TEST_P(UISImportDialog, CutValueLinesAreRefused)
{
    const QString folder = FExeDir.filePath(QStringLiteral("cut"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString whole = QStringLiteral("U1       14.05.2019      NO3         000000412345  1");
    ASSERT_EQ(whole.indexOf(QStringLiteral("000000412345")), 37);
    QStringList values = {whole};
    for (int length = 37; length < 49; ++length)
        values << whole.left(length);
    ansitext::writeLines(folder + QStringLiteral("/TUBRWERT.txt"), values);
    ansitext::writeLines(folder + QStringLiteral("/TUBRCHTB.txt"), {});
    TFrm_UISDdorfImport dlg;
    dlg.edRelationFile->SetFileName(workbook);
    QStringList messages = run(dlg, folder);
    ASSERT_FALSE(messages.isEmpty()); // the empty sample file is named first
    EXPECT_EQ(messages.takeFirst(), QString::fromUtf8("Fehler: Die Datei \"TUBRCHTB.txt\" enthält keine lesbaren Datensätze"));
    ASSERT_EQ(messages.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(messages[i].startsWith(QStringLiteral("Fehler: Zeile %1: Das Wertfeld").arg(i + 2)))
            << qPrintable(messages[i]);
    EXPECT_EQ(db->query(QStringLiteral("select Messwert from AQX_Analysen")), (QList<QStringList>{{"4.12345"}}));
}

// Value lines the layout reads are imported, beside the one that lacks the
// digit at column 52 (refused with its line number): text behind that
// digit is named by a hint and the value stored; a blank among the value's
// digits is named as a wrong value for a laboratory parameter and written
// as it stands into a sample field.
TEST_P(UISImportDialog, ValueLinesAreReadByTheirColumns)
{
    QTemporaryDir folder;
    ansitext::writeLines(folder.filePath(QStringLiteral("TUBRWERT.txt")),
                         {QStringLiteral("U1       01.07.2019      NO3         000000412345  1"),
                          QStringLiteral("U1       02.07.2019      NO3         000000500000  1 7"),
                          QStringLiteral("U1       03.07.2019      NO3         0000 0412345  1"),
                          QStringLiteral("U1       04.07.2019      FRB         0000 0001500  1"),
                          QStringLiteral("U1       05.07.2019      NO3         000000600000  ")});
    ansitext::writeLines(folder.filePath(QStringLiteral("TUBRCHTB.txt")), {});
    TFrm_UISDdorfImport dlg;
    dlg.edRelationFile->SetFileName(workbook);
    const QStringList messages = run(dlg, folder.path());
    EXPECT_FALSE(dlg.LastResult().Aborted);
    EXPECT_EQ(messages.join(QLatin1Char('\n')).toStdString(),
              QString::fromUtf8("Fehler: Die Datei \"TUBRCHTB.txt\" enthält keine lesbaren Datensätze\n"
                                "Hinweis: Zeile 2: Die Felder der Zeile scheinen verschoben (sie reicht über Stelle "
                                "52 hinaus), die Zeile wurde nach ihren festen Spalten importiert\n"
                                "Fehler: Falscher Messwert (0000 04,12345)\n"
                                "Fehler: Zeile 5: Die Zeile passt nicht in die festen Spalten (sie endet nicht mit "
                                "der Ziffer an Stelle 52), die Zeile wurde nicht importiert")
                  .toStdString());
    EXPECT_EQ(db->query(QStringLiteral("select M.MessDatum, A.Messwert from AQX_MeasDate M, AQX_Analysen A where "
                                       "A.DatumID = M.ID order by M.MessDatum")),
              (QList<QStringList>{{"2019-07-01 00:00:00", "4.12345"}, {"2019-07-02 00:00:00", "5"}}));
    EXPECT_EQ(db->query(QStringLiteral("select M.MessDatum, P.Farbe from AQX_MeasDate M, AQX_Proben P where "
                                       "P.DatumID = M.ID and P.Farbe is not null")),
              (QList<QStringList>{{"2019-07-04 00:00:00", "0000 00,01500"}}));
    EXPECT_EQ(count(QStringLiteral("AQX_MeasDate")), 4); // none for the refused line
}

// Sampling lines in the forms the layout reads, each in a folder of its own
// and imported in full: number fields right-aligned or with blanks behind
// their digits, an on-site value that is no number (named by its own
// message, the rest of the line imported), a line whose trailing blanks
// were cut inside the redox field, a blank among the level's digits (the
// level named, the rest imported). Beside them the lines whose fields look
// moved (letters in the pumping duration, text behind the last column): a
// hint names the line and the field, and the line is imported as its
// columns read.
TEST_P(UISImportDialog, SamplingLinesAreReadByTheirColumns)
{
    db->exec(QString::fromUtf8("insert into AQX_Paramet (ID, ParameterKuerzel, ParameterName, StandardEinheit) values "
                               "(24, 'PH', 'pH-Wert', '-'), (25, 'LF25', 'Leitfähigkeit 25 °C', 'µS/cm')"));
    if (DM->_qryParams->Active())
        DM->_qryParams->Close();
    // The fixture's first line: well U1, laboratory L1, Meier, Schöpfprobe,
    // level 01234, depth 00055, rate 00250, water temperature 1050 (column
    // 181), conductivity 00734 (189), conductivity at 25 °C blank (194), pH
    // 0712 (199), redox 12345- (207).
    const QString fixtureLine = ansitext::readLines(fixture(QStringLiteral("folder/TUBRCHTB.txt"))).front();
    ASSERT_EQ(fixtureLine.size(), 212);
    const auto with = [](QString line, int position, const QString& text) {
        return line.replace(position - 1, text.size(), text);
    };
    const QString moved = QStringLiteral("Hinweis: Zeile 1: Die Felder der Zeile scheinen verschoben (%1), die Zeile "
                                         "wurde nach ihren festen Spalten importiert");
    const QStringList fixtureValues = {"20=10.5", "21=-1234.5", "22=734", "24=7.12"};
    const QStringList fixtureSample = {QString::fromUtf8("Schöpfprobe"), "2,50 l/s", "12.34"};
    const struct {
        const char* name;
        QString line;
        QStringList messages;
        QStringList sample; // ProbenArt, FoerderRate, LevelBefore
        QStringList values; // parameter=value
        QString level;      // the water level row, empty for none
    } cases[] = {
        {"the fixture's line", fixtureLine, {}, fixtureSample, fixtureValues, "12.34"},
        {"water temperature right-aligned", with(fixtureLine, 181, QStringLiteral(" 105")), {}, fixtureSample,
         fixtureValues, "12.34"},
        {"blanks behind the digits",
         with(with(fixtureLine, 181, QStringLiteral("105 ")), 194, QStringLiteral("712  ")),
         {},
         fixtureSample,
         {"20=10.5", "21=-1234.5", "22=734", "24=7.12", "25=712"},
         "12.34"},
        {"conductivity at 25 °C no number", with(fixtureLine, 194, QStringLiteral("0071x")),
         {QStringLiteral("Fehler: Falscher Messwert (0071x)")}, fixtureSample, fixtureValues, "12.34"},
        {"trailing blanks cut inside the redox field", fixtureLine.left(206) + QStringLiteral("03104"), {},
         fixtureSample, {"20=10.5", "21=310.4", "22=734", "24=7.12"}, "12.34"},
        {"a blank among the level's digits", with(fixtureLine, 63, QStringLiteral("01 34")),
         {QString::fromUtf8("Fehler: Zeile 1: Falscher Zahlenwert (01 ,34) für das Probenfeld \"LevelBefore\", das "
                            "Feld wurde nicht geschrieben")},
         {QString::fromUtf8("Schöpfprobe"), "2,50 l/s", "NULL"}, fixtureValues, QString()},
        {"a blank missing before the number fields", fixtureLine.left(61) + fixtureLine.mid(62),
         {moved.arg(QStringLiteral("Zahlenfeld an Stelle 83 bis 90: \"0036000f\""))},
         {QString::fromUtf8("Schöpfprobe        0"), "25,00 l/s", "123.4"},
         {"20=5", "21=-2345", "22=734", "23=0", "24=71.2", "25=0"},
         "123.4"},
        {"text behind the last column", fixtureLine + QStringLiteral(" x"),
         {moved.arg(QString::fromUtf8("sie reicht über Stelle 212 hinaus"))}, fixtureSample, fixtureValues, "12.34"},
    };
    int day = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++day;
        const QString date = QStringLiteral("%1.06.2019").arg(day, 2, 10, QLatin1Char('0'));
        const QString stored = QStringLiteral("2019-06-%1 00:00:00").arg(day, 2, 10, QLatin1Char('0'));
        QTemporaryDir folder;
        ansitext::writeLines(folder.filePath(QStringLiteral("TUBRCHTB.txt")), {with(c.line, 10, date)});
        ansitext::writeLines(folder.filePath(QStringLiteral("TUBRWERT.txt")), {});
        TFrm_UISDdorfImport dlg;
        dlg.edRelationFile->SetFileName(workbook);
        chooseOnSiteParameters(dlg);
        TFrm_UISDdorfImport::SetLookupValue(dlg.edPH, 24);
        TFrm_UISDdorfImport::SetLookupValue(dlg.edLF25, 25);
        ASSERT_EQ(TFrm_UISDdorfImport::LookupValue(dlg.edLF25), 25);
        QStringList messages = run(dlg, folder.path());
        EXPECT_FALSE(dlg.LastResult().Aborted);
        EXPECT_EQ(dlg.LastResult().Samples, 1);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.takeFirst(),
                  QString::fromUtf8("Fehler: Die Datei \"TUBRWERT.txt\" enthält keine lesbaren Datensätze"));
        const auto text = [](const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); };
        EXPECT_EQ(text(messages), text(c.messages));
        QStringList sample;
        for (const QStringList& r :
             db->query(QStringLiteral("select M.MessDatum, P.ProbenArt, P.FoerderRate, P.LevelBefore from "
                                      "AQX_MeasDate M, AQX_Proben P where P.DatumID = M.ID")))
            if (r.front() == stored)
                sample << r.mid(1);
        EXPECT_EQ(text(sample), text(c.sample));
        QStringList values;
        for (const QStringList& r : db->query(QStringLiteral("select M.MessDatum, A.ParameterID, A.Messwert from "
                                                             "AQX_MeasDate M, AQX_Analysen A where A.DatumID = M.ID "
                                                             "order by A.ParameterID")))
            if (r.front() == stored)
                values << r.at(1) + QLatin1Char('=') + r.at(2);
        EXPECT_EQ(text(values), text(c.values));
        QStringList levels;
        for (const QStringList& r : db->query(QStringLiteral("select DatumZeit, Wasserstand from AQX_WStand")))
            if (r.front() == stored)
                levels << r.at(1);
        EXPECT_EQ(text(levels), c.level.toStdString());
    }
}

// A database in SQL_ASCII keeps the UTF-8 bytes of a text and counts each
// of them in a column's width: the folder, with one more sampling line whose
// sample kind fills its 20 columns ("Schöpfprobe Pumpe 12"; the folder's
// line with a blank missing reads "Schöpfprobe        0" there), writes the
// same records there as on UTF8, with the same messages, each such kind cut
// one letter earlier for its "ö".
// A database encoding of PostgreSQL: the Postgres instance only.
class UISImportOnSqlAscii : public UISImportDialog {};

TEST_P(UISImportOnSqlAscii, SqlAsciiDatabaseGetsTheSameRecords)
{
    QStringList lines = ansitext::readLines(fixture(QStringLiteral("folder/TUBRCHTB.txt")));
    ASSERT_FALSE(lines.isEmpty());
    QString full = lines.front();
    full.replace(9, 10, QStringLiteral("15.06.2019"));
    full.replace(42, 20, QString::fromUtf8("Sch\u00f6pfprobe Pumpe 12"));
    lines << full;
    QTemporaryDir folder;
    ansitext::writeLines(folder.filePath(QStringLiteral("TUBRCHTB.txt")), lines);
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("folder/tubrwert.TXT")), folder.filePath(QStringLiteral("tubrwert.TXT"))));
    const auto runOnce = [&](QString& dump) {
        TUISImportResult result;
        const QStringList messages = runFolder(folder.path(), result);
        EXPECT_FALSE(result.Aborted);
        EXPECT_EQ(result.Samples, 4);
        dump = rows();
        return messages.join(u'\n');
    };
    QString utf8Rows;
    const QString onUtf8 = runOnce(utf8Rows);
    const QString kindUtf8 = QString::fromUtf8("\tSch\u00f6pfprobe Pumpe 12\t");
    const QString movedKindUtf8 = QString::fromUtf8("\tSch\u00f6pfprobe        0\t");
    ASSERT_TRUE(utf8Rows.contains(kindUtf8)) << utf8Rows.toStdString();
    ASSERT_TRUE(utf8Rows.contains(movedKindUtf8)) << utf8Rows.toStdString();

    openProject(testsupport::PgEncoding::SqlAscii);
    QString sqlAsciiRows;
    EXPECT_EQ(runOnce(sqlAsciiRows).toStdString(), onUtf8.toStdString());
    EXPECT_EQ(sqlAsciiRows.toStdString(), QString(utf8Rows)
                                              .replace(kindUtf8, QString::fromUtf8("\tSch\u00f6pfprobe Pumpe 1\t"))
                                              .replace(movedKindUtf8, QString::fromUtf8("\tSch\u00f6pfprobe        \t"))
                                              .toStdString());
}

INSTANTIATE_TEST_SUITE_P(Db, UISImportOnSqlAscii, ::testing::Values(DbKind::Postgres), testsupport::DbKindName);

// A refused event, sample row or value: each line says so with its line,
// the well and date or the parameter, and the database's reason; the run
// goes on to the next line.
TEST_P(UISImportDialog, RefusedWritesAreReportedAndTheRunGoesOn)
{
    const struct {
        const char* table;
        int analyses;
        const char* first; // the start of the messages of the two value lines
        const char* second;
    } cases[] = {
        {"AQX_MeasDate", 0,
         "Fehler: Zeile 1: Der Messtermin 14.05.2019 der Messstelle \"U1\" konnte nicht angelegt werden (",
         "Fehler: Zeile 2: Der Messtermin 15.05.2019 der Messstelle \"U1\" konnte nicht angelegt werden ("},
        {"AQX_Proben", 2,
         "Fehler: Zeile 1: Die Probe zum Messtermin 14.05.2019 der Messstelle \"U1\" konnte nicht angelegt werden (",
         "Fehler: Zeile 2: Die Probe zum Messtermin 15.05.2019 der Messstelle \"U1\" konnte nicht angelegt werden ("},
        {"AQX_Analysen", 0, "Fehler: Zeile 1: Der Wert von NO3 konnte nicht geschrieben werden (",
         "Fehler: Zeile 2: Der Wert von NO3 konnte nicht geschrieben werden ("},
    };
    const QString folder = FExeDir.filePath(QStringLiteral("refused"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ansitext::writeLines(folder + QStringLiteral("/TUBRWERT.txt"),
                         {QStringLiteral("U1       14.05.2019      NO3         000000412345  1"),
                          QStringLiteral("U1       15.05.2019      NO3         000000500000  1")});
    ansitext::writeLines(folder + QStringLiteral("/TUBRCHTB.txt"), {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        if (&c != cases) { // a fresh project for each case
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        refuse(QStringLiteral("uis_refuse"), QString::fromLatin1(c.table), QStringLiteral("INSERT"),
               QStringLiteral("1 = 1"));
        TFrm_UISDdorfImport dlg;
        dlg.edRelationFile->SetFileName(workbook);
        QStringList messages = run(dlg, folder);
        EXPECT_FALSE(dlg.LastResult().Aborted);
        EXPECT_EQ(dlg.LastResult().Analyses, c.analyses);
        ASSERT_FALSE(messages.isEmpty()); // the empty sample file is named first
        EXPECT_EQ(messages.takeFirst(),
                  QString::fromUtf8("Fehler: Die Datei \"TUBRCHTB.txt\" enthält keine lesbaren Datensätze"));
        ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(c.first)) && messages[0].contains("refused"))
            << qPrintable(messages[0]);
        EXPECT_TRUE(messages[1].startsWith(QString::fromUtf8(c.second)) && messages[1].contains("refused"))
            << qPrintable(messages[1]);
    }
}

// The well's last sampling and level dates after each run of the same
// folder (the later runs find the events and the level).
TEST_P(UISImportDialog, LastDatesMoveOnlyForward)
{
    TFrm_UISDdorfImport dlg;
    dlg.edRelationFile->SetFileName(workbook);
    const QString folder = fixture(QStringLiteral("folder"));
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2019-05-16 00:00:00"),
                                    [&] { run(dlg, folder); });
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteMessung"), QStringLiteral("2019-05-14 00:00:00"),
                                    [&] { run(dlg, folder); });
}

INSTANTIATE_TEST_SUITE_P(Db, UISImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
