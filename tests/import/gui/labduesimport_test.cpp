// The Labdüs import through its dialog, driven offscreen against fresh SQLite
// and PostgreSQL projects (tests/data/labduesimport/project.sql): water
// levels, groundwater and drinking-water analyses, the choices that must be
// made before anything is written, the registry values, second runs that add
// nothing, the post-import date update, and a round trip through the Labdüs
// export.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files from the SQLite run.

#include "app/loggersettings.h"
#include "lib/gui/filenameedit.h"
#include "import/gui/frm_labduesimport.h"
#include "import/gui/importentry.h"
#include "labimporttestsupport.h"
#include "lib/integerlist.h"
#include "lib/registryhelpers.h"
#include "support/lastdaterule.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using testsupport::DbKind;

namespace {

const QString RegistryKey = QStringLiteral("Software\\Corvane\\Orvilex");

struct RunOutcome {
    TLabduesImportResult result;
    QStringList messages; // the message list shown, empty when none
    bool listShown = false;
};

class LabduesImportDialog : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/labduesimport"); }

    // Chooses the file through the browse button (its name sets the data
    // type), sets the key kinds, optionally a workbook through its browse
    // button, presses "Importieren" and answers the closing box.
    using Prepare = std::function<void(TFrm_LabduesImport&)>;
    RunOutcome run(TFrm_LabduesImport& dlg, const QString& file, int wellKind, int paramKind,
                   const QString& closingText, const QString& workbook = QString(), const Prepare& prepare = {})
    {
        ScriptedInteraction ui;
        ui.expectOpenFile(QStringLiteral("Import-Datei"), file);
        if (!workbook.isEmpty())
            ui.expectOpenFile(QStringLiteral("Zuordnungsdatei"), workbook);
        if (!closingText.isEmpty())
            ui.expectMessage(closingText, mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg.edFilename->BrowseButton->click();
        dlg.cbxGWMS->setCurrentIndex(wellKind);
        dlg.cbxParam->setCurrentIndex(paramKind);
        if (!workbook.isEmpty())
            dlg.edRelationFile->BrowseButton->click();
        if (prepare)
            prepare(dlg);
        dlg.Button1->click();
        RunOutcome out;
        out.result = dlg.LastResult();
        out.listShown = !ui.messageLists().empty();
        if (out.listShown) {
            EXPECT_EQ(ui.messageLists().size(), 1u);
            EXPECT_EQ(ui.messageLists().front().caption, "Fehlerprotokoll");
            out.messages = ui.messageLists().front().lines;
        }
        EXPECT_EQ(dlg.ProgressBar->value(), 0);
        EXPECT_TRUE(dlg.Button1->isEnabled());
        return out;
    }
    RunOutcome run(const QString& file, int wellKind, int paramKind, const QString& closingText,
                   const QString& workbook = QString(), const Prepare& prepare = {})
    {
        TFrm_LabduesImport dlg;
        return run(dlg, file, wellKind, paramKind, closingText, workbook, prepare);
    }

    // Events, samples with their fields, analyses, memos (line breaks shown
    // as " / "), levels and the wells' last dates.
    QString analysisRows() const
    {
        QString memos = QStringLiteral("# AQX_Memos\n");
        for (const QStringList& r : db->query(QStringLiteral("select Well_ID, Date_ID, MemoType, CommentText from "
                                                             "AQX_Memos order by Date_ID, CommentText")))
            memos += r.join(QLatin1Char('\t')).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")) + QLatin1Char('\n');
        return QStringLiteral("# AQX_MeasDate\n")
            + db->dump(QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"),
                       QStringLiteral("ID, MesstellenID, MessDatum, Logger, ProgID, Marker, DepthRange, Import_ID, Depth"))
            + QStringLiteral("# AQX_Proben\n")
            + db->dump(QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"),
                       QStringLiteral("DatumID, ProgrammEingegeben, ProbenNr, ProbenNehmer, Labor, ProbenArt, "
                                      "FoerderGeraet, FoerderRate, FoerderDauer, Farbe, Truebung, Geruch, Bodensatz, "
                                      "Taste"))
            + QStringLiteral("# AQX_Analysen\n")
            + db->dump(QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID, ParameterID"),
                       QStringLiteral("DatumID, ParameterID, Messwert, Einheit, Zusatz, Method_ID"))
            + memos
            + QStringLiteral("# AQX_WStand\n")
            + db->dump(QStringLiteral("AQX_WStand"), QStringLiteral("MesstellenID, DatumZeit"),
                       QStringLiteral("MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality"))
            + QStringLiteral("# AQX_MSStamm\n")
            + db->dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"),
                       QStringLiteral("ID, LetzteBeprobung, LetzteMessung"));
    }

    QString levelRows() const
    {
        return QStringLiteral("# AQX_WStand\n")
            + db->dump(QStringLiteral("AQX_WStand"), QStringLiteral("MesstellenID, DatumZeit"),
                       QStringLiteral("MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality, Person_ID"))
            + QStringLiteral("# AQX_Level_Attributes\n")
            + db->dump(QStringLiteral("AQX_Level_Attributes a join AQX_WStand w on w.ID = a.LA_Date_ID"),
                       QStringLiteral("w.MesstellenID, w.DatumZeit"),
                       QStringLiteral("w.MesstellenID, w.DatumZeit, a.LA_Attribute_ID"))
            + QStringLiteral("# AQX_MSStamm\n")
            + db->dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"),
                       QStringLiteral("ID, LetzteBeprobung, LetzteMessung"));
    }

    // A file of the given name in the test folder.
    QString writeFile(const QString& name, const QStringList& lines) const
    {
        const QString path = FExeDir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        return path;
    }
};

// Levels by the first well number: 8- and 12-digit dates and a date read by
// its first eight characters, the quality table, the comment link, lines of
// other records passed over, bad dates and values as line errors, a missing
// well reported once, an unknown comment key. The wells' last level dates
// follow. A second run adds nothing and says so.
TEST_P(LabduesImportDialog, WaterLevels)
{
    const QString file = fixture(QStringLiteral("ST_levels.txt"));
    const RunOutcome first = run(file, 0, 1, QString());
    ASSERT_EQ(first.result.State, TLabduesImportResult::Done);
    EXPECT_EQ(first.result.Levels, 5);
    expectFixtureGolden(QStringLiteral("ST_levels.messages.txt"), first.messages.join(u'\n'));
    expectFixtureGolden(QStringLiteral("ST_levels.rows.txt"), levelRows());
    EXPECT_EQ(imports().size(), 1);
    EXPECT_TRUE(imports().value(0).endsWith(QStringLiteral("|1|Datenimport im Labdüs-Format")))
        << imports().value(0).toStdString();
    EXPECT_EQ(LoggerSettings->Well_IDs()->Count(), 0); // cleared after the updates

    const RunOutcome second = run(file, 0, 1, QString());
    EXPECT_EQ(second.result.Levels, 0);
    EXPECT_EQ(second.result.ExistingLevels, 5);
    // The levels left out are named by their lines; the count comes last.
    ASSERT_GE(second.messages.size(), 2);
    EXPECT_EQ(second.messages[second.messages.size() - 2],
              QStringLiteral("Hinweis: 5 Wasserstände waren bereits vorhanden und wurden nicht noch einmal importiert "
                             "(Zeilen 1-3, 11-12)"));
    EXPECT_EQ(second.messages.last(), QStringLiteral("Es wurden 0 Wasserstände importiert"));
    expectFixtureGolden(QStringLiteral("ST_levels.rows.txt"), levelRows());
}

// A level, sample or value record that ends before its last field is named
// with its line and nothing of it is written (a cut level, pumping rate or
// value would be stored as another number); the whole lines around it are
// imported.
TEST_P(LabduesImportDialog, CutRecordsAreNamedAndNotImported)
{
    const struct {
        const char* name;
        QStringList lines;
        const char* closing;
        QStringList messages;
        const char* query;
        QList<QStringList> rows;
    } cases[] = {
        {"ST_cut.txt",
         {QStringLiteral("53|3|4|GW-101|20240315|330|28|1"), QStringLiteral("53|3|4|GW-101|2024031"),
          QStringLiteral("53|3|4|GW-102|20240316|330|28|2,5||21")},
         "",
         {QString::fromUtf8("Fehler in Zeile 1: Die Zeile ist unvollständig (8 von 10 Feldern), sie wurde nicht "
                            "importiert"),
          QString::fromUtf8("Fehler in Zeile 2: Die Zeile ist unvollständig (5 von 10 Feldern), sie wurde nicht "
                            "importiert"),
          QString::fromUtf8("Es wurden 1 Wasserstände importiert")},
         "select MesstellenID, DatumZeit, Wasserstand, Quality from AQX_WStand",
         {{"2", "2024-03-16 00:00:00", "2.5", "?"}}},
        {"GW_cut.txt",
         {QStringLiteral("51|||GW-101|202403150800|16||P-1|"), QStringLiteral("51|||GW-101|202403150800|28||1"),
          QStringLiteral("51|||GW-101|202403150800|27||120min|"),
          QStringLiteral("53|4|4|GW-101|202403150800|3000|10|1.0|||||||||"),
          QStringLiteral("53|4|4|GW-101|202403150800|2000|10|7")},
         "Es wurden 1 Proben und 1 Analysen importiert",
         {QString::fromUtf8("Fehler in Zeile 2: Die Zeile ist unvollständig (8 von 9 Feldern), sie wurde nicht "
                            "importiert"),
          QString::fromUtf8("Fehler in Zeile 5: Die Zeile ist unvollständig (8 von 9 Feldern), sie wurde nicht "
                            "importiert")},
         "select P.ProbenNr, P.FoerderRate, P.FoerderDauer, A.Messwert from AQX_Proben P, AQX_Analysen A where "
         "A.DatumID=P.DatumID",
         {{"P-1", "NULL", "120m", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(QString::fromUtf8(c.name), c.lines);
        const RunOutcome out = run(file, 0, 1, QString::fromUtf8(c.closing));
        EXPECT_EQ(out.messages, c.messages);
        EXPECT_EQ(db->query(QString::fromUtf8(c.query)), c.rows);
    }
}

// A run whose list holds only hints still tells how many levels it wrote:
// the count is the list's last line. A second run names the lines it left
// out, one line or many.
TEST_P(LabduesImportDialog, WaterLevelsWithHintsOnlyTellTheCount)
{
    const QString file = writeFile(QStringLiteral("ST_hints.txt"), {QStringLiteral("53|3|4|GW-102|20240102|330|28|1.25|99|0"),
                                                                    QStringLiteral("53|3|4|GW-102|20240103|330|28|1.5||0"),
                                                                    QStringLiteral("53|3|4|GW-103|20240103|330|28|2||0")});
    const QString hint = QStringLiteral("Hinweis: Für den Bemerkungsschlüssel \"99\" wurde keine Bemerkung in Aquenta "
                                        "gefunden; die Wasserstände wurden ohne Bemerkung importiert");
    const RunOutcome first = run(file, 0, 1, QString());
    EXPECT_EQ(first.messages, (QStringList{hint, QStringLiteral("Es wurden 3 Wasserstände importiert")}));
    EXPECT_EQ(count(QStringLiteral("AQX_WStand")), 3);

    const RunOutcome second = run(file, 0, 1, QString());
    EXPECT_EQ(second.messages,
              (QStringList{hint,
                           QStringLiteral("Hinweis: 3 Wasserstände waren bereits vorhanden und wurden nicht noch einmal "
                                          "importiert (Zeilen 1-3)"),
                           QStringLiteral("Es wurden 0 Wasserstände importiert")}));

    // One level left out, beside one new: the singular and its line.
    const QString more = writeFile(QStringLiteral("ST_more.txt"), {QStringLiteral("53|3|4|GW-102|20240104|330|28|1.75||0"),
                                                                   QStringLiteral("53|3|4|GW-103|20240103|330|28|2||0")});
    const RunOutcome third = run(more, 0, 1, QString());
    EXPECT_EQ(third.messages,
              (QStringList{QStringLiteral("Hinweis: 1 Wasserstand war bereits vorhanden und wurde nicht noch einmal "
                                          "importiert (Zeile 2)"),
                           QStringLiteral("Es wurden 1 Wasserstände importiert")}));
    EXPECT_EQ(count(QStringLiteral("AQX_WStand")), 4);
}

// A file whose lines all import shows the count, not a list; the touched
// wells get their last level date and their levels' derived values, the
// other wells are left alone.
TEST_P(LabduesImportDialog, WaterLevelsWithoutMessagesShowTheCount)
{
    db->exec(QStringLiteral("update AQX_MSStamm set HoeheMP=10"));
    db->exec(QStringLiteral("insert into AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Quality) values "
                            "(50, 1, '2023-01-01 00:00:00', 2, 'Y', '+')"));
    const QString file = writeFile(QStringLiteral("ST_ok.txt"), {QStringLiteral("53|3|4|GW-102|202401021530|330|28|1.25||0"),
                                                                 QStringLiteral("53|3|4|GW-103|20240103|330|28|2||0")});
    const RunOutcome out = run(file, 0, 1, QStringLiteral("Es wurden 2 Wasserstände importiert"));
    EXPECT_FALSE(out.listShown);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from AQX_WStand")), "3");
    EXPECT_EQ(db->scalar(QStringLiteral("select LetzteMessung from AQX_MSStamm where ID=2")), "2024-01-02 15:30:00");
    EXPECT_EQ(db->query(QStringLiteral("select MesstellenID, Level_SL from AQX_WStand order by MesstellenID")),
              (QList<QStringList>{{"1", "NULL"}, {"2", "8.75"}, {"3", "8"}}));
    EXPECT_EQ(db->scalar(QStringLiteral("select LetzteMessung from AQX_MSStamm where ID=1")), "NULL");
}

// Each well key kind finds the well of its column; a shared second number is
// not unique; the relation workbook maps the format's key.
TEST_P(LabduesImportDialog, WellKeyKinds)
{
    const QString book = FExeDir.filePath(QStringLiteral("wells.xlsx"));
    labimporttest::writeWorkbook(book, {{QStringLiteral("GWMS"),
                                         {{"extern", "intern", "Index"},
                                          {"LAB-7", "Brunnen Süd", "3"},
                                          {"LAB-8", "0100/000-1", "2"}}}});
    struct Case {
        int kind;
        QString key;
        int well;        // 0: none
        QString message; // the message of a miss
    } cases[] = {
        {0, "GW-103", 3, {}},
        {1, "0100/000-1", 1, {}},
        {1, "DUP", 0, "Fehler: Die Messstelle \"DUP\" ist in Aquenta nicht eindeutig"},
        {2, QString::fromUtf8("Brunnen Süd"), 2, {}},
        {2, "GW-101", 0, "Fehler: Die Messstelle \"GW-101\" existiert in Aquenta nicht"},
        {3, "LAB-7", 2, {}},
        {3, "LAB-8", 1, {}},
        {3, "LAB-9", 0,
         QString::fromUtf8("Fehler: Für die Messstelle \"LAB-9\" wurde in der Zuordnungsdatei keine Bezeichnung aus "
                           "Aquenta gefunden")},
    };
    int day = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        db->exec(QStringLiteral("delete from AQX_WStand"));
        const QString file = writeFile(QStringLiteral("ST_kind.txt"),
                                       {QStringLiteral("53|3|4|%1|202402%2|330|28|1.5||0").arg(c.key).arg(day++, 2, 10,
                                                                                                    QLatin1Char('0'))});
        const RunOutcome out = run(file, c.kind, 1,
                                   c.well ? QStringLiteral("Es wurden 1 Wasserstände importiert") : QString(),
                                   c.kind == 3 ? book : QString());
        if (c.well) {
            EXPECT_EQ(db->scalar(QStringLiteral("select MesstellenID from AQX_WStand")), QString::number(c.well));
        } else {
            EXPECT_EQ(out.messages, (QStringList{c.message, QStringLiteral("Es wurden 0 Wasserstände importiert")}));
            EXPECT_EQ(count(QStringLiteral("AQX_WStand")), 0);
        }
    }
}

// What must be chosen before a run: a file, a data type, the well key kind
// and, for a key kind by workbook, the workbook; and the file must be
// readable. Nothing is written, not even the import record.
TEST_P(LabduesImportDialog, ChoicesCheckedBeforeAnythingIsWritten)
{
    const QString levels = fixture(QStringLiteral("ST_levels.txt"));
    const QString other = writeFile(QStringLiteral("daten.txt"), {QStringLiteral("53|3|4|GW-101|20240315|330|28|3||0")});
    struct Case {
        QString file;
        int wellKind;
        QString error;
    } cases[] = {
        {QString(), 0, "Keine Importdatei ausgewählt"},
        {other, 0, "Kein Datentyp angegeben"},
        {levels, -1, "Keine Angabe, welche Messstellenbezeichnung die Labdüs-Messstellenbezeichnung ist"},
        {levels, 3, "Keine Zuordnungsdatei gewählt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        TFrm_LabduesImport dlg;
        ScriptedInteraction ui;
        if (!c.file.isEmpty()) {
            ui.expectOpenFile(QStringLiteral("Import-Datei"), c.file);
            dlg.edFilename->BrowseButton->click();
        }
        dlg.cbxGWMS->setCurrentIndex(c.wellKind);
        ui.expectMessage(c.error, mrOk, mtError, ScriptedInteraction::Match::Exact);
        dlg.Button1->click();
        EXPECT_EQ(ui.pending(), 0);
    }
    // A file that cannot be read: its German error, and no import record.
    {
        TFrm_LabduesImport dlg;
        ScriptedInteraction ui;
        dlg.edFilename->SetFileName(FExeDir.filePath(QStringLiteral("ST_fehlt.txt")));
        dlg.cbxDataType->setCurrentIndex(0);
        dlg.cbxGWMS->setCurrentIndex(0);
        ui.expectMessage(QStringLiteral("ST_fehlt.txt\" kann nicht gelesen werden"), mrOk, mtError);
        dlg.Button1->click();
        EXPECT_EQ(ui.pending(), 0);
        EXPECT_TRUE(dlg.Button1->isEnabled());
    }
    EXPECT_EQ(count(QStringLiteral("AQX_Imports")), 0);
    EXPECT_EQ(count(QStringLiteral("AQX_WStand")), 0);
}

// The file name chooses the data type and the check boxes that belong to it;
// the registry keeps the workbook, the folder, the key kinds and the
// drinking-water box between showings; unreadable stored kinds fall back.
TEST_P(LabduesImportDialog, FileNameAndRegistry)
{
    OpenRegistryKey(HKEY_CURRENT_USER, RegistryKey).settings->clear();
    {
        TFrm_LabduesImport dlg;
        dlg.FormShow();
        EXPECT_EQ(dlg.cbxDataType->currentIndex(), -1);
        EXPECT_EQ(dlg.cbxGWMS->currentIndex(), -1);
        EXPECT_EQ(dlg.cbxParam->currentIndex(), 1);
        struct Case {
            QString name;
            int type;
            bool beitemp;
            bool zusatz;
        } cases[] = {{"st4711.txt", 0, false, false}, {"daten.txt", -1, false, false}, {"GW4711.TXT", 1, true, false},
                     {"Tw1.txt", 2, false, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            ScriptedInteraction ui;
            ui.expectOpenFile(QStringLiteral("Import-Datei"), FExeDir.filePath(c.name));
            dlg.edFilename->BrowseButton->click();
            EXPECT_EQ(dlg.cbxDataType->currentIndex(), c.type);
            EXPECT_EQ(!dlg.chbxBeitemp->isHidden(), c.beitemp);
            EXPECT_EQ(!dlg.chbxMSZusatz->isHidden(), c.zusatz);
        }
        dlg.cbxGWMS->setCurrentIndex(2);
        dlg.cbxParam->setCurrentIndex(3);
        dlg.chbxMSZusatz->setChecked(true);
        dlg.edRelationFile->SetFileName(QStringLiteral("/daten/zuordnung.xlsx"));
        dlg.reject();
    }
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, "Labdues_GWMS"), "2");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, "Labdues_Param"), "3");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, "Zuordnungsdatei"), "/daten/zuordnung.xlsx");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, RegistryKey, "InitialDir"), FExeDir.path() + "/");
    EXPECT_TRUE(ReadRegBool(HKEY_CURRENT_USER, RegistryKey, "Labdues_MSZusatz"));
    {
        TFrm_LabduesImport dlg;
        dlg.FormShow();
        EXPECT_EQ(dlg.cbxGWMS->currentIndex(), 2);
        EXPECT_EQ(dlg.cbxParam->currentIndex(), 3);
        EXPECT_TRUE(dlg.chbxMSZusatz->isChecked());
        EXPECT_EQ(dlg.edRelationFile->FileName(), "/daten/zuordnung.xlsx");
        EXPECT_EQ(dlg.edFilename->InitialDir(), FExeDir.path() + "/");
        // The drinking-water box is hidden: its value is not written.
        dlg.chbxMSZusatz->setChecked(false);
        dlg.reject();
    }
    EXPECT_TRUE(ReadRegBool(HKEY_CURRENT_USER, RegistryKey, "Labdues_MSZusatz"));
    WriteRegString(HKEY_CURRENT_USER, RegistryKey, "Labdues_GWMS", "x");
    WriteRegString(HKEY_CURRENT_USER, RegistryKey, "Labdues_Param", "y");
    TFrm_LabduesImport dlg;
    dlg.FormShow();
    EXPECT_EQ(dlg.cbxGWMS->currentIndex(), 0);
    EXPECT_EQ(dlg.cbxParam->currentIndex(), 1);
}

// Groundwater analyses by the first external key: the sample-field codes
// (laboratory, sample number, sample type, device, level, duration, rate,
// remarks, colour) and the organoleptic value records, the lookup chain with
// a reference temperature (full, cut at the decimal separator, the code
// alone), the flag table, repeated sample records grouped into one sample,
// a value before any sample, a date without time, a missing well, parameters
// and units without match, empty and bad values, a negative value below the
// detection limit, a rate cut to its column. A second run adds nothing.
TEST_P(LabduesImportDialog, GroundwaterAnalysesByKeys)
{
    const QString file = fixture(QStringLiteral("GW_keynr.txt"));
    const RunOutcome first = run(file, 0, 1, QStringLiteral("Es wurden 2 Proben und 6 Analysen importiert"));
    ASSERT_EQ(first.result.State, TLabduesImportResult::Done);
    expectFixtureGolden(QStringLiteral("GW_keynr.messages.txt"), first.messages.join(u'\n'));
    expectFixtureGolden(QStringLiteral("GW_keynr.rows.txt"), analysisRows());

    const RunOutcome second = run(file, 0, 1, QStringLiteral("Es wurden 0 Proben und 0 Analysen importiert"));
    EXPECT_EQ(second.result.ExistingAnalyses, 6);
    EXPECT_EQ(second.result.ExistingLevels, 1);
    // What was left out is named by its lines: the analyses and the level
    // the sample record carries.
    EXPECT_TRUE(second.messages.contains(QStringLiteral(
        "Hinweis: 6 Analysen waren bereits vorhanden und wurden nicht noch einmal importiert (Zeilen 16-18, 20-21, "
        "31)")))
        << second.messages.join(u'\n').toStdString();
    EXPECT_TRUE(second.messages.contains(QStringLiteral(
        "Hinweis: 1 Wasserstand war bereits vorhanden und wurde nicht noch einmal importiert (Zeile 7)")))
        << second.messages.join(u'\n').toStdString();
    expectFixtureGolden(QStringLiteral("GW_keynr.rows.txt"), analysisRows());
    EXPECT_EQ(imports().size(), 2);
}

// A NUL in a sample number, and the UTF-8 mark of a second export joined
// in before the sample record that opens sample P4 (read as Windows-1252),
// are removed when the file is read: the rows are those of the clean file,
// and one hint names the line before the messages of the clean run.
TEST_P(LabduesImportDialog, ControlCharactersLeaveTheRowsOfTheCleanFile)
{
    const struct {
        const char* name;
        QByteArray before;
        QByteArray insert;
        const char* hint;
    } variants[] = {
        {"NUL", "24-01|", QByteArray("\0", 1), "Hinweis: Datei \"GW_keynr.txt\", Zeile 4: Steuerzeichen entfernt (0x00)"},
        {"mark", "51|||GW-102|202403171000|16", "\xEF\xBB\xBF",
         "Hinweis: Datei \"GW_keynr.txt\", Zeile 28: Steuerzeichen entfernt (0xEF, 0xBB, 0xBF)"},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        if (&v != variants) { // a fresh project for each variant
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        QTemporaryDir dir;
        const QString file =
            labimporttest::writeVariant(dir.path(), fixture(QStringLiteral("GW_keynr.txt")), v.before, v.insert);
        ASSERT_FALSE(file.isEmpty());
        const RunOutcome out = run(file, 0, 1, QStringLiteral("Es wurden 2 Proben und 6 Analysen importiert"));
        expectFixtureGolden(QStringLiteral("GW_keynr.rows.txt"), analysisRows());
        labimporttest::expectHintsThenGolden(out.messages, {QString::fromUtf8(v.hint)},
                                             fixture(QStringLiteral("GW_keynr.messages.txt")), GetParam(), false);
    }
}

// An empty and a UTF-16 file of analyses or of levels each say that they
// held nothing to import, files of bytes that they are no text; so does a
// file of one cut record after naming it. That error alone ends the run,
// without a count.
TEST_P(LabduesImportDialog, FilesWithoutRecordsSaySo)
{
    for (const char* kind : {"GW_leer.txt", "ST_leer.txt"})
        for (const auto& f : labimporttest::noRecordFiles(QString())) {
            SCOPED_TRACE(std::string(kind) + " " + f.kind);
            const QString name = QString::fromLatin1(kind);
            const RunOutcome out = run(labimporttest::writeNoRecordFile(FExeDir.path(), name, f), 0, 1, QString());
            EXPECT_EQ(out.result.State, TLabduesImportResult::Done);
            EXPECT_TRUE(out.result.NoRecords);
            EXPECT_EQ(out.messages, f.messages(name));
        }
    const RunOutcome cut = run(writeFile(QStringLiteral("GW_cut.txt"), {QStringLiteral("51|||GW-101|202403150800|16")}),
                               0, 1, QString());
    EXPECT_TRUE(cut.result.NoRecords);
    EXPECT_EQ(cut.messages,
              (QStringList{QString::fromUtf8("Fehler in Zeile 1: Die Zeile ist unvollständig (6 von 9 Feldern), sie "
                                             "wurde nicht importiert"),
                           QString::fromUtf8("Fehler: Die Datei \"GW_cut.txt\" enthält keine lesbaren Datensätze")}));
    EXPECT_EQ(count(QStringLiteral("AQX_Analysen")), 0);
}

// With "Auch Parameter mit abweichender Beitemperatur importieren" a code
// whose temperature matches no key takes the first key beginning with the
// code; so does a code without temperature whose keys all carry one.
TEST_P(LabduesImportDialog, OtherReferenceTemperatures)
{
    const QString file = writeFile(QStringLiteral("GW_temp.txt"),
                                   {QStringLiteral("51|||GW-103|202405010900|16||T1|"),
                                    QStringLiteral("53|4|4|GW-103|202405010900|4000|10|8,5||||||||25|"),
                                    QStringLiteral("53|4|4|GW-103|202405010900|1234|10|11||||||||")});
    const RunOutcome out = run(file, 0, 1, QStringLiteral("Es wurden 1 Proben und 2 Analysen importiert"), QString(),
                               [](TFrm_LabduesImport& dlg) { dlg.chbxBeitemp->setChecked(true); });
    EXPECT_FALSE(out.listShown) << out.messages.join(u'\n').toStdString();
    EXPECT_EQ(db->query(QStringLiteral("select ParameterID, Messwert from AQX_Analysen order by ParameterID")),
              (QList<QStringList>{{"1", "11"}, {"4", "8.5"}}));
}

// Drinking-water analyses with the municipality numbers joined to the well
// key: sampler and sample number cut to 20 characters, laboratory, remark,
// the deviation codes, and the reference temperatures listed in the
// sample's memo. A second run adds no second memo.
TEST_P(LabduesImportDialog, DrinkingWaterAnalyses)
{
    const QString file = fixture(QStringLiteral("TW_keynr.txt"));
    const auto zusatz = [](TFrm_LabduesImport& dlg) { dlg.chbxMSZusatz->setChecked(true); };
    const RunOutcome first = run(file, 0, 1, QStringLiteral("Es wurden 1 Proben und 4 Analysen importiert"), QString(),
                                 zusatz);
    EXPECT_FALSE(first.listShown) << first.messages.join(u'\n').toStdString();
    expectFixtureGolden(QStringLiteral("TW_keynr.rows.txt"), analysisRows());
    run(file, 0, 1, QStringLiteral("Es wurden 0 Proben und 0 Analysen importiert"), QString(), zusatz);
    expectFixtureGolden(QStringLiteral("TW_keynr.rows.txt"), analysisRows());

    // Without the box the well key is field 4 alone.
    db->exec(QStringLiteral("delete from AQX_Analysen"));
    const RunOutcome plain = run(file, 0, 1, QStringLiteral("Es wurden 0 Proben und 0 Analysen importiert"));
    EXPECT_EQ(plain.messages, QStringList{"Fehler: Die Messstelle \"TW-1\" existiert in Aquenta nicht"});
}

// Wells, parameters, units, methods, the laboratory and the sample type
// through the relation workbook, with the messages of what it cannot map.
// The workbook is read once per dialog until another one is chosen.
TEST_P(LabduesImportDialog, GroundwaterAnalysesThroughWorkbook)
{
    const QString book = FExeDir.filePath(QStringLiteral("labdues.xlsx"));
    labimporttest::writeWorkbook(
        book, {{QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"0100/000-1", "GW-101", "1"}}},
               {QStringLiteral("PARAMETER"),
                {{"Gruppe", "extern", "intern"}, {"A", "1031", "NO3"}, {"A", "1042", "Cl"}, {"A", "1090", "XY"}}},
               {QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/L", "mg/l"}, {"g/L", "g/l"}}},
               {QStringLiteral("LABORE"), {{"extern", "intern"}, {"L1", "Labor Stuttgart"}}},
               {QStringLiteral("VERFAHREN"),
                {{"Nr", "extern", "intern", "Typ"}, {"1", "D19", "Hausverfahren", "A"}, {"2", "D20", "Unbekannt", "A"},
                 {"3", "SP", QString::fromUtf8("Schöpfprobe"), "S"}}}});
    const QString file = writeFile(QStringLiteral("GW_relation.txt"),
                                   {QStringLiteral("51|||0100/000-1|202406010700|11||L1|"),
                                    QStringLiteral("51|||0100/000-1|202406010700|18||SP|"),
                                    QStringLiteral("51|||0100/000-1|202406010700|11||L2|"),
                                    QStringLiteral("53|4|4|0100/000-1|202406010700|1031|mg/L|4,2|||||D19||||"),
                                    QStringLiteral("53|4|4|0100/000-1|202406010700|1042|mg/L|1,5|||||D20||||"),
                                    QStringLiteral("53|4|4|0100/000-1|202406010700|1090|mg/L|1||||||||"),
                                    QStringLiteral("53|4|4|0100/000-1|202406010700|1234|mg/L|1||||||||"),
                                    QStringLiteral("53|4|4|0100/000-1|202406010700|1031|kg/L|1|||||D21||||"),
                                    QStringLiteral("53|4|4|0100/000-1|202406010700|1042|g/L|1||||||||"),
                                    QStringLiteral("51|||GW-7|202406010700|16||X|")});
    TFrm_LabduesImport dlg;
    const RunOutcome out = run(dlg, file, 3, 3, QStringLiteral("Es wurden 1 Proben und 2 Analysen importiert"), book);
    EXPECT_TRUE(dlg.RelationDone());
    EXPECT_EQ(out.messages.join(u'\n').toStdString(),
              QString::fromUtf8(
                  "Hinweis: Für den Laborschlüssel \"L2\" wurde in der Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden\n"
                  "Hinweis: Das Analyseverfahren \"Unbekannt\" wurde in Aquenta nicht gefunden\n"
                  "Fehler: Für den Labdüs-Parameterschlüssel \"1090\" wurde kein zugehöriger Parameter in Aquenta gefunden\n"
                  "Fehler: Für den Parameter mit dem Labdüs-Schlüssel \"1234\" wurde in der Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden\n"
                  "Hinweis: Für das Analyseverfahren \"D21\" wurde in der Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden\n"
                  "Fehler: Für die Einheit mit der Labdüs-Bezeichnung \"kg/L\" wurde in der Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden\n"
                  "Fehler: Die Einheit \"g/l\" (Labdüs-Einheit \"g/L\") wurde in Aquenta nicht gefunden\n"
                  "Fehler: Für die Messstelle \"GW-7\" wurde in der Zuordnungsdatei keine Bezeichnung aus Aquenta gefunden")
                  .toStdString());
    EXPECT_EQ(db->query(QStringLiteral("select Labor, ProbenArt from AQX_Proben")),
              (QList<QStringList>{{"Labor Stuttgart", QString::fromUtf8("Schöpfprobe")}}));
    EXPECT_EQ(db->query(QStringLiteral("select ParameterID, Messwert, Einheit, Method_ID from AQX_Analysen order by "
                                       "ParameterID")),
              (QList<QStringList>{{"1", "4.2", "mg/l", "2"}, {"2", "1.5", "mg/l", "NULL"}}));
    // A second run in the same dialog keeps the loaded tables; a drinking-
    // water parameter whose mapped name has no row names both.
    run(dlg, file, 3, 3, QStringLiteral("Es wurden 0 Proben und 0 Analysen importiert"));
    const QString tw = writeFile(QStringLiteral("TW_relation.txt"),
                                 {QStringLiteral("101|||0100/000-1|202406020700|105|||T7"),
                                  QStringLiteral("102|||0100/000-1|202406020700|1090|mg/L|1|||||||||")});
    const RunOutcome drinking = run(dlg, tw, 3, 3, QStringLiteral("Es wurden 1 Proben und 0 Analysen importiert"));
    EXPECT_EQ(drinking.messages, QStringList{QString::fromUtf8("Fehler: Für den Labdüs-Parameterschlüssel \"1090\" "
                                                               "wurde kein zugehöriger Parameter \"XY\" in Aquenta "
                                                               "gefunden")});
}

// Statements the database refuses: the line is reported and the run goes
// on with the next one.
TEST_P(LabduesImportDialog, RefusedStatementsAreReportedAndTheRunGoesOn)
{
    refuse(QStringLiteral("no_cl"), QStringLiteral("AQX_Analysen"), QStringLiteral("INSERT"),
           QStringLiteral("new.ParameterID = 2"));
    refuse(QStringLiteral("no_lab"), QStringLiteral("AQX_Proben"), QStringLiteral("UPDATE"),
           QStringLiteral("new.ProbenNr = 'P9'"));
    refuse(QStringLiteral("no_memo"), QStringLiteral("AQX_Memos"), QStringLiteral("INSERT"),
           QStringLiteral("new.MemoType = 11"));
    const QString file = writeFile(QStringLiteral("GW_refused.txt"),
                                   {QStringLiteral("51|||GW-101|202407010800|16||P9|"),
                                    QStringLiteral("51|||GW-101|202407010800|52||Bemerkung|"),
                                    QStringLiteral("51|||GW-101|202407010800|52||zweite Zeile|"),
                                    QStringLiteral("53|4|4|GW-101|202407010800|2000|10|7||||||||20|"),
                                    QStringLiteral("53|4|4|GW-101|202407010800|3000|10|9||||||||")});
    const RunOutcome out = run(file, 0, 1, QStringLiteral("Es wurden 1 Proben und 1 Analysen importiert"));
    ASSERT_EQ(out.messages.size(), 3) << qPrintable(out.messages.join(u'\n'));
    // the sample field with the database's reason
    EXPECT_TRUE(out.messages[0].startsWith("Fehler: Zeile 1: Das Feld ProbenNr der Probe konnte nicht geschrieben "
                                           "werden (")
                && out.messages[0].contains("refused"))
        << qPrintable(out.messages[0]);
    EXPECT_EQ(out.messages.at(1), "Fehler in Zeile 4: Der Wert von Chlorid konnte nicht geschrieben werden");
    // the message of the remark of two lines: one line, with the database's reason
    EXPECT_TRUE(out.messages[2].startsWith("Fehler: Die Bemerkung zum Messtermin 01.07.2024 08:00 konnte nicht "
                                           "gespeichert werden (")
                && out.messages[2].contains("refused") && !out.messages[2].contains(u'\n')
                && !out.messages[2].contains(u'\r'))
        << qPrintable(out.messages[2]);
    EXPECT_EQ(db->query(QStringLiteral("select ParameterID from AQX_Analysen")), (QList<QStringList>{{"3"}}));
}

// The wells' last level and last sampling dates after each run of the same
// file, written by the date update after the run; the level of a
// groundwater sample record (code 21) moves the last level date as the level
// file's do.
TEST_P(LabduesImportDialog, LastDatesMoveOnlyForward)
{
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteMessung"), QStringLiteral("2024-03-20 00:00:00"),
                                    [&] { run(fixture(QStringLiteral("ST_levels.txt")), 0, 1, QString()); });
    bool first = true;
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteBeprobung"), QStringLiteral("2024-03-15 08:00:00"), [&] {
        run(fixture(QStringLiteral("GW_keynr.txt")), 0, 1,
            first ? QStringLiteral("Es wurden 2 Proben und 6 Analysen importiert")
                  : QStringLiteral("Es wurden 0 Proben und 0 Analysen importiert"));
        first = false;
    });
    // the levels of the file of levels go: the run's own are the latest
    db->exec(QStringLiteral("delete from AQX_WStand"));
    testsupport::expectLastDateRule(*db, 1, QStringLiteral("LetzteMessung"), QStringLiteral("2024-03-15 08:00:00"), [&] {
        run(fixture(QStringLiteral("GW_keynr.txt")), 0, 1, QStringLiteral("Es wurden 0 Proben und 0 Analysen importiert"));
    });
}

INSTANTIATE_TEST_SUITE_P(Db, LabduesImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
