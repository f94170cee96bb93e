// The Labdüs import through its dialog, driven offscreen against fresh SQLite
// and PostgreSQL projects (tests/data/labduesimport/project.sql): water
// levels, groundwater and drinking-water analyses, the choices that must be
// made before anything is written, the registry values, second runs that add
// nothing, the post-import date update, and a round trip through the Labdüs
// export.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files from the SQLite run.

#include "app/loggersettings.h"
#include "import/gui/filenameedit.h"
#include "import/gui/frm_labduesimport.h"
#include "import/gui/importentry.h"
#include "labimporttestsupport.h"
#include "lib/integerlist.h"
#include "lib/registryhelpers.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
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
    RunOutcome run(TFrm_LabduesImport& dlg, const QString& file, int wellKind, int paramKind,
                   const QString& closingText, const QString& workbook = QString())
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
                   const QString& workbook = QString())
    {
        TFrm_LabduesImport dlg;
        return run(dlg, file, wellKind, paramKind, closingText, workbook);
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
    EXPECT_TRUE(second.messages.contains(
        QStringLiteral("Hinweis: 5 Wasserstände waren bereits vorhanden und wurden nicht noch einmal importiert")));
    expectFixtureGolden(QStringLiteral("ST_levels.rows.txt"), levelRows());
}

// A file whose lines all import shows the count, not a list.
TEST_P(LabduesImportDialog, WaterLevelsWithoutMessagesShowTheCount)
{
    const QString file = writeFile(QStringLiteral("ST_ok.txt"), {QStringLiteral("53|3|4|GW-102|202401021530|330|28|1.25||0"),
                                                                 QStringLiteral("53|3|4|GW-103|20240103|330|28|2||0")});
    const RunOutcome out = run(file, 0, 1, QStringLiteral("Es wurden 2 Wasserstände importiert"));
    EXPECT_FALSE(out.listShown);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from AQX_WStand")), "2");
    EXPECT_EQ(db->scalar(QStringLiteral("select LetzteMessung from AQX_MSStamm where ID=2")), "2024-01-02 15:30:00");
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
            EXPECT_EQ(out.messages, QStringList{c.message});
            EXPECT_EQ(count(QStringLiteral("AQX_WStand")), 0);
        }
    }
}

// What must be chosen before a run: a file, a data type, the well key kind
// and, for a key kind by workbook, the workbook. Nothing is written,
// not even the import record.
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

INSTANTIATE_TEST_SUITE_P(Db, LabduesImportDialog, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

// The main window opens the dialog for format id 0.
TEST(LabduesImportEntry, FormatZeroOpensTheDialog)
{
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TFrm_LabduesImport*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        caption = dlg->windowTitle();
        dlg->Button2->click();
    });
    EXPECT_TRUE(ExecuteImportDialog(0, nullptr));
    EXPECT_EQ(caption, QString::fromUtf8("Datenimport im Labdüs-Format"));
}

} // namespace
