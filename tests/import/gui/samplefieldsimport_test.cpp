// What every import that fills sample fields from a file's values does with
// them, through each dialog against fresh SQLite and PostgreSQL projects
// (tests/data/samplefields/project.sql), as one table of formats:
//   - a value mapped to a number column of the sample ("Entnahmebereich",
//     EntnahmeTiefe) is stored as the number, written with "," or ".";
//     a text that is no number leaves the field empty and an error line that
//     names the file line and the field; a value mapped to a text column
//     ("Wetter") stays the text it is;
//   - a value with an empty unit is stored with the unit "-", which the
//     workbook's units sheet need not list (the imports that map a value's
//     unit through the units relation).

#include "db/betteradodataset.h"
#include "import/gui/frm_adisimport.h"
#include "import/gui/frm_karlsruheimport.h"
#include "import/gui/frm_lfwbayernimport.h"
#include "import/gui/frm_niwadabimport.h"
#include "import/gui/frm_ragimport.h"
#include "import/gui/frm_uisddorfimport.h"
#include "labimporttestsupport.h"
#include "lib/gui/filenameedit.h"
#include "lib/registryhelpers.h"
#include "platform/text/ansitext.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using testsupport::DbKind;

namespace {

// Wells and parameters by the keys of every format's file below; the units
// sheet has no row for "-".
const labimporttest::Sheets WorkbookRows = {
    {QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"W1", "GWM 1", "1"}}},
    {QStringLiteral("PARAMETER"),
     {{"Gruppe", "extern", "intern", "Einheit"},
      {"P", "TIEFE", "Entnahmebereich", ""},
      {"P", "PN", "Wetter", ""},
      {"A", "NO3", "NO3", ""}}},
    {QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/l", "mg/l"}}},
};

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

// A NiWaDaB sample header: sample number (field 3), well key (14), date (22).
QString niwadabHeader(const QString& sampleNo, const QString& date)
{
    QStringList f(31);
    f[0] = QStringLiteral("1");
    f[1] = QStringLiteral("E");
    f[2] = sampleNo;
    f[13] = QStringLiteral("W1");
    f[21] = date;
    return f.join(u'|') + u'|';
}

// A UIS sampling line (well, date, every other column blank) and a value
// line (well, date, parameter key, the value's twelve characters).
QString uisSampleLine(const QString& date)
{
    return (QStringLiteral("W1").leftJustified(9) + date).leftJustified(212);
}
QString uisValueLine(const QString& date, const QString& key, const QString& value)
{
    return QStringLiteral("W1").leftJustified(9) + date + QString(6, u' ') + key.leftJustified(12)
        + value.leftJustified(12) + QStringLiteral("  1");
}

class SampleFieldsImport : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/samplefields"); }

    void SetUp() override
    {
        LabImportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workbook = FExeDir.filePath(QStringLiteral("relations.xlsx"));
        labimporttest::writeWorkbook(workbook, WorkbookRows);
        forgetChoices();
    }
    void TearDown() override
    {
        forgetChoices();
        LabImportTest::TearDown();
    }
    // The dialogs keep their files in the registry, which the test program
    // shares with other dialogs' tests.
    static void forgetChoices()
    {
        for (const char* value : {"Zuordnungsdatei", "RAG_Zuordnungsdatei", "InitialDir", "RAG_InitialDir"})
            WriteRegString(HKEY_CURRENT_USER, RegistryKey, QString::fromLatin1(value), QString());
    }

    // The lines written into a file of the test's folder.
    QString writeFile(const QString& name, const QStringList& lines) const
    {
        const QString path = FExeDir.filePath(name);
        ansitext::writeLines(path, lines);
        return path;
    }

public:
    // Each dialog run on a file of the lines (with the workbook), the
    // closing prompt answered; the message list shown.
    QStringList adis(const QStringList& lines)
    {
        ScriptedInteraction ui;
        TFrm_ADISImport dlg;
        dlg.edImportFile->SetFileName(writeFile(QStringLiteral("fields.dat"), lines));
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        return shown(ui);
    }
    QStringList karlsruhe(const QStringList& lines)
    {
        ScriptedInteraction ui;
        ui.expectMessage(QStringLiteral("Fertig..."), mrOk, mtInformation);
        TFrm_KarlsruheImport dlg;
        dlg.edImportFile->SetFileName(writeFile(QStringLiteral("fields.csv"), lines));
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        return shown(ui);
    }
    QStringList niwadab(const QStringList& lines)
    {
        ScriptedInteraction ui;
        ui.expectMessage(QStringLiteral("Fertig..."), mrOk, mtInformation);
        TFrm_NiWaDABImport dlg;
        dlg.edImportFile->SetFileName(writeFile(QStringLiteral("fields.dat"), lines));
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        return shown(ui);
    }
    QStringList lfwBayern(const QStringList& lines)
    {
        ScriptedInteraction ui;
        TFrm_BayernImport dlg;
        dlg.edImportFile->SetFileName(writeFile(QStringLiteral("fields.mng"), lines));
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        return shown(ui);
    }
    // The lines are the value file's; the sampling file holds a line for
    // each of their days.
    QStringList uis(const QStringList& lines)
    {
        const QString folder = FExeDir.filePath(QStringLiteral("uis"));
        QDir().mkpath(folder);
        QStringList samplings;
        for (const QString& line : lines)
            if (!samplings.contains(uisSampleLine(line.mid(9, 10))))
                samplings << uisSampleLine(line.mid(9, 10));
        ansitext::writeLines(QDir(folder).filePath(QStringLiteral("TUBRCHTB.txt")), samplings);
        ansitext::writeLines(QDir(folder).filePath(QStringLiteral("TUBRWERT.txt")), lines);
        ScriptedInteraction ui;
        TFrm_UISDdorfImport dlg;
        dlg.edDir->setText(folder);
        dlg.edRelationFile->SetFileName(workbook);
        dlg.btnStart->click();
        return shown(ui);
    }
    // Wells by their first number.
    QStringList rag(const QStringList& lines)
    {
        const QString file = writeFile(QStringLiteral("fields.csv"), lines);
        ScriptedInteraction ui;
        ui.expectOpenFiles(QStringLiteral("Dateien auswählen"), {file});
        ui.expectMessage(QStringLiteral("Fertig!"), mrOk, mtInformation);
        TFrm_RAGImport dlg;
        dlg.rbtnGWMS[0]->click();
        dlg.Button3->click();
        dlg.btnStart->click();
        return shown(ui);
    }
    using Runner = QStringList (SampleFieldsImport::*)(const QStringList&);

protected:
    QStringList shown(const ScriptedInteraction& ui) const
    {
        EXPECT_EQ(ui.pending(), 0);
        if (ui.messageLists().empty())
            return {};
        EXPECT_EQ(ui.messageLists().size(), 1u);
        return ui.messageLists().front().lines;
    }

    // Every row an import writes goes; the project's catalogs stay.
    void emptyProject()
    {
        for (const char* table :
             {"AQX_Analysen", "AQX_Proben", "AQX_MeasDate", "AQX_WStand", "AQX_Memos", "AQX_Imports"})
            db->exec(QStringLiteral("delete from ") + QString::fromLatin1(table));
    }

    QList<QStringList> sampleFields() const
    {
        return db->query(QStringLiteral("select EntnahmeTiefe, Wetter, ProbenNehmer from AQX_Proben order by DatumID"));
    }

    QString workbook;
};

// The hint of an LfW Bayern file shorter than its laboratory line.
const QString NoLabLine =
    QStringLiteral("Hinweis: Die Datei hat keine Zeile 12 mit dem Labor, die Proben werden ohne Labor importiert");

QString numberProblem(int line, const QString& text)
{
    return QStringLiteral("Fehler: Zeile %1: Falscher Zahlenwert (%2) für das Probenfeld \"Entnahmetiefe\", das Feld "
                          "wurde nicht geschrieben")
        .arg(line)
        .arg(text);
}

// Three samples of one well: the depth written "7,25", "7.25" and "abc", the
// weather "7,25" with the first (RAG: the sampler, its text field of a fixed
// ID). The number is stored as a number (the same with either separator),
// the text that is no number leaves the field empty and a line naming its
// file line; the weather stays a text.
TEST_P(SampleFieldsImport, NumberColumnsTakeNumbersTextColumnsText)
{
    const QList<QStringList> rows = {{"7.25", "7,25", "NULL"}, {"7.25", "NULL", "NULL"}, {"NULL", "NULL", "NULL"}};
    const struct {
        const char* format;
        Runner run;
        QStringList lines;
        QList<QStringList> rows;
        QStringList messages;
    } cases[] = {
        {"ADIS",
         &SampleFieldsImport::adis,
         {"VER\tADIS\t3.1", "PRO\tW1\t2024-03-05 10:30:00", "PPA\tTIEFE\t\t7,25", "PPA\tPN\t\t7,25",
          "PRO\tW1\t2024-03-06 10:30:00", "PPA\tTIEFE\t\t7.25", "PRO\tW1\t2024-03-07 10:30:00", "PPA\tTIEFE\t\tabc"},
         rows,
         {numberProblem(8, "abc")}},
        {"Stadtwerke Karlsruhe",
         &SampleFieldsImport::karlsruhe,
         {"S1;202403051030;W1;", "S1;TIEFE;7,25;;", "S1;PN;7,25;;", "S2;202403061030;W1;", "S2;TIEFE;7.25;;",
          "S3;202403071030;W1;", "S3;TIEFE;abc;;"},
         rows,
         {numberProblem(7, "abc")}},
        {"NiWaDaB",
         &SampleFieldsImport::niwadab,
         {niwadabHeader("S1", "2024-03-05 10:30"), "2|MATW|1|2|3||", "4|TIEFE|x|x|x|7,25||||", "4|PN|x|x|x|7,25||||",
          "3|", niwadabHeader("S2", "2024-03-06 10:30"), "2|MATW|1|2|3||", "4|TIEFE|x|x|x|7.25||||", "3|",
          niwadabHeader("S3", "2024-03-07 10:30"), "2|MATW|1|2|3||", "4|TIEFE|x|x|x|abc||||", "3|"},
         rows,
         {numberProblem(12, "abc")}},
        {"LfW Bayern",
         &SampleFieldsImport::lfwBayern,
         {"/DATENAUSTAUSCH", "<DATEI:DATEN:ASC:1>", "P\tS1\tGW\t05.03.2024\t30:10\t\tW1\tBrunnen 1",
          "W\tTIEFE\t\t\t7,25", "W\tPN\t\t\t7,25", "P\tS2\tGW\t06.03.2024\t30:10\t\tW1\tBrunnen 1",
          "W\tTIEFE\t\t\t7.25", "P\tS3\tGW\t07.03.2024\t30:10\t\tW1\tBrunnen 1", "W\tTIEFE\t\t\tabc"},
         rows,
         {NoLabLine, numberProblem(9, "abc")}},
        // Fixed columns: a decimal separator is put after the value's
        // seventh character, so no "." case.
        {"UIS Düsseldorf",
         &SampleFieldsImport::uis,
         {uisValueLine("05.03.2024", "TIEFE", "000000725000"), uisValueLine("05.03.2024", "PN", "000000725000"),
          uisValueLine("06.03.2024", "TIEFE", "0000abc00000")},
         {{"7.25", "0000007,25000", "NULL"}, {"NULL", "NULL", "NULL"}},
         {QStringLiteral("Hinweis: Für das Labor mit der UIS-Bezeichnung \"\" wurde in der Zuordnungsdatei keine "
                         "Bezeichnung aus Aquenta gefunden"),
          numberProblem(3, "0000abc,00000")}},
        // Fixed parameter IDs: 206 the depth, 422 the sampler (value, blank,
        // unit).
        {"RAG",
         &SampleFieldsImport::rag,
         {"Kopf", "x;S1;;;05.03.2024 10:30;;;;;206;;;;;7,25;;;;;GWM 1",
          "x;S1;;;05.03.2024 10:30;;;;;422;;;;;7,25;;;;;GWM 1", "x;S2;;;06.03.2024 10:30;;;;;206;;;;;7.25;;;;;GWM 1",
          "x;S3;;;07.03.2024 10:30;;;;;206;;;;;abc;;;;;GWM 1"},
         {{"7.25", "NULL", "7,25 "}, {"7.25", "NULL", "NULL"}, {"NULL", "NULL", "NULL"}},
         {numberProblem(5, "abc")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        emptyProject();
        const QStringList messages = (this->*c.run)(c.lines);
        EXPECT_EQ(sampleFields(), c.rows);
        EXPECT_EQ(messages, c.messages) << messages.join(u'\n').toStdString();
    }
}

// A value with an empty unit, in the imports whose values name their unit
// through the units relation (Karlsruhe: the file's unit; LfW Bayern: the
// unit the parameters sheet gives, empty for NO3): stored with "-", though
// the units sheet has no row for it. Without "-" in the catalog the value is
// refused as for any unit the project lacks.
TEST_P(SampleFieldsImport, EmptyUnitIsDash)
{
    const struct {
        const char* format;
        Runner run;
        QStringList lines;
        QStringList hints;       // of the file, in either case
        const char* missingDash; // the message when the catalog lacks "-"
    } cases[] = {
        {"Stadtwerke Karlsruhe",
         &SampleFieldsImport::karlsruhe,
         {"P-1;202403051030;W1;", "P-1;NO3;7,2;;"},
         {},
         "Fehler: Die zugeordnete Einheit \"-\" wurde in Aquenta nicht gefunden"},
        {"LfW Bayern",
         &SampleFieldsImport::lfwBayern,
         {"/DATENAUSTAUSCH", "<DATEI:DATEN:ASC:1>", "P\tP-1\tGW\t05.03.2024\t30:10\t\tW1\tBrunnen 1",
          "W\tNO3\t\t\t7,2"},
         {NoLabLine},
         "Fehler: Die Einheit \"-\" (LfW-Einheit \"\") wurde in Aquenta nicht gefunden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        emptyProject();
        EXPECT_EQ((this->*c.run)(c.lines), c.hints);
        EXPECT_EQ(db->query(QStringLiteral("select ParameterID, Messwert, Einheit from AQX_Analysen")),
                  (QList<QStringList>{{"1", "7.2", "-"}}));

        emptyProject();
        db->exec(QStringLiteral("delete from AQX_Einheit where Einheit='-'"));
        DM->_qryEinheiten->Close(); // read again by the next run
        EXPECT_EQ((this->*c.run)(c.lines), c.hints + QStringList{QString::fromUtf8(c.missingDash)});
        EXPECT_EQ(count(QStringLiteral("AQX_Analysen")), 0);
        db->exec(QStringLiteral("insert into AQX_Einheit (Einheit, KeyNr, UNIT_TYPE) values ('-', '0', 0)"));
        DM->_qryEinheiten->Close(); // read again by the next run
    }
}

INSTANTIATE_TEST_SUITE_P(Db, SampleFieldsImport, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
