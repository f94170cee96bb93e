// The annual water-level report dialog driven offscreen against real project
// databases (SQLite and the PostgreSQL test server): opened from the well
// selection for both keys, its defaults, the workbook written end to end,
// and what it refuses.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "export/exporttesting.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/frm_jahresberichtws.h"
#include "export/gui/markedrowsmodel.h"
#include "export/jahresbericht/jahresbericht.h"
#include "lib/directories.h"
#include "platform/text/ansitext.h"
#include "platform/workbook/workbookdump.h"
#include "platform/workbook/xlsworkbook.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace exporttest;
using testsupport::SchemaVersion;

namespace {

// Ticks the row with this record key through the model, as the view would. A failed ASSERT leaves
// the helper but not the calling callback.
void setMark(TMarkedRowsModel* model, int key)
{
    const int row = model->RowOfKey(key);
    ASSERT_GE(row, 0) << "no row with key " << key;
    ASSERT_TRUE(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
}

// The clock the dialog reads for its default year.
class TFixedToday {
public:
    // The provider is global and keeps its own copy of the date. The destructor clears it instead
    // of putting an earlier one back, so two of these objects must not overlap.
    explicit TFixedToday(TDateTime today) { SetNowProvider([today] { return today; }); }
    ~TFixedToday() { SetNowProvider(nullptr); }
};

// Each test gets a temporary admin directory, a database with the report's own data and a new data
// module. The dialogs reach the last one through the global DM, so it has to be connected before
// they open.
class JahresberichtDialogTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        // Returning early keeps a skipped or failed base SetUp from going on to create a database.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FAdmin.isValid());
        writeBytes(FAdmin.filePath("ADMIN.INI"), "[Administration]\r\nAdminDir=" + FAdmin.path().toUtf8() + "\r\n");
        // The path is set once ADMIN.INI exists, and the caches are reset after it so that the
        // directories are looked up anew.
        SetExecutablePath(FAdmin.filePath("orvilex"));
        ResetDirectoryCaches();
        FDb = makeDatabase(SchemaVersion::Newest);
        // QSqlDatabase is a handle, so the copy works on the same connection.
        QSqlDatabase q = FDb->db();
        testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath("jahresbericht/fixture.sql"))));
        if (!SelectedWellIDs)
            SelectedWellIDs = new TIntegerList(true);
        // The list is global and may still hold the wells of an earlier test.
        SelectedWellIDs->Clear();
        DM = new TDM;
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
    }

    // The data module is deleted here because FDb, the database it is connected to, is destroyed
    // only after TearDown.
    void TearDown() override
    {
        delete DM;
        DM = nullptr;
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }

    ::testing::AssertionResult writtenAsGolden(const QString& fileName, const QString& golden)
    {
        // The workbook is loaded again and compared as a text dump, so a difference shows up as
        // readable lines and not as bytes of a packed file. The dump file is overwritten by each
        // call.
        TXlsWorkbook book;
        book.LoadFromFile(fileName);
        const QString dump = FAdmin.filePath("dump.txt");
        ansitext::writeLines(dump, DumpWorkbook(book, true));
        return sameAsGolden(dump, golden);
    }

    QTemporaryDir FAdmin;
    std::unique_ptr<testsupport::TestDatabase> FDb;
};

// From the main window's entry to the workbook, for both keys: the selection
// opens the report dialog with the key's caption, quality codes and well
// number; the dialog writes the report and stays open.
TEST_P(JahresberichtDialogTest, ReportEndToEndFromTheSelection)
{
    // One row describes a whole run: what is chosen in the selection, what the report dialog must
    // show for it, what is changed there and which golden file results.
    struct Case {
        const char* key;
        const char* caption;
        bool wells;
        int numberIndex;
        QList<int> marks;
        bool selectedMonth;
        const char* tolerance;
        const char* golden;
    };
    // The two rows differ in each setting, so together they cover both kinds of report, both
    // number fields, one well and several in marking order, and the selected month on and off. The
    // tolerance "1,5" is typed with a decimal comma.
    const Case cases[] = {
        {"JBBRUNNEN", "Jahresbericht Brunnen", true, 1, {2}, false, "1", "jahresbericht/brunnen_jahr.txt"},
        {"JBPEGEL", "Jahresbericht Pegel", false, 0, {3, 1}, true, "1,5", "jahresbericht/pegel_dialog.txt"},
    };
    // Set before the dialogs are created, since the default year comes from this clock. It stays
    // in force for both cases.
    TFixedToday today(EncodeDate(2020, 11, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ScriptedInteraction ui;
        const QString out = FAdmin.filePath(QString::fromLatin1(c.key) + ".xls");
        bool opened = false;
        bool stayedOpen = false;
        // The entry function blocks until the selection closes, so the steps are queued first and
        // run inside its event loop. The report dialog is handled by a second timer, queued before
        // the click that opens it.
        QTimer::singleShot(0, [&] {
            auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
            if (!sel) {
                ADD_FAILURE() << "no selection dialog";
                return;
            }
            sel->cbxNumbers->setCurrentIndex(c.numberIndex);
            for (int id : c.marks)
                setMark(sel->WellMarks(), id);
            QTimer::singleShot(0, [&] {
                auto* dlg = qobject_cast<TFrm_JahresberichtWS*>(QApplication::activeModalWidget());
                if (!dlg) {
                    ADD_FAILURE() << "no report dialog";
                    return;
                }
                opened = true;
                EXPECT_EQ(dlg->windowTitle(), c.caption);
                EXPECT_EQ(dlg->Wells(), c.wells);
                // The group is shown only for the wells report; isVisible is meaningful here
                // because the dialog itself is on screen.
                EXPECT_EQ(dlg->grbxRB->isVisible(), c.wells);
                // The list index counts from 0 and the well number from 1, so index 1 gives 2 and
                // index 0 gives 1.
                EXPECT_EQ(dlg->Well_Nr(), c.numberIndex + 1);
                EXPECT_EQ(dlg->edYear->text(), "2021"); // November: the following year
                EXPECT_EQ(dlg->cbxMonth->currentText(), "Nov");
                EXPECT_EQ(dlg->cbxDays->currentText(), "Mittwoch");
                EXPECT_EQ(dlg->edTol->text(), "1");
                EXPECT_FALSE(dlg->chbxSelMonth->isChecked());
                EXPECT_EQ(dlg->edR->text(), "R");
                EXPECT_EQ(dlg->edB->text(), "B");
                dlg->edTol->setText(QString::fromLatin1(c.tolerance));
                dlg->chbxSelMonth->setChecked(c.selectedMonth);
                dlg->edFilename->setText(out);
                dlg->btnStart->click();
                // Read before the close button is clicked, as it has to show that writing the
                // report did not close the dialog.
                stayedOpen = dlg->isVisible();
                dlg->btnClose->click();
                // Leaving through the close button still counts as accepted.
                EXPECT_EQ(dlg->result(), QDialog::Accepted);
            });
            sel->btnStartExp->click();
            sel->btnClose->click();
        });
        QTimer guard;
        guard.setSingleShot(true);
        // If an expected dialog is missing or another one blocks, the modal loops would never end.
        // After a minute the guard closes one dialog after another until none is active.
        QObject::connect(&guard, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        guard.start(60000);
        // Each key under its own project, so no selection is carried over.
        EXPECT_TRUE(ExecuteExportSelectionFor(c.key, QString::fromLatin1(c.key), nullptr));
        EXPECT_TRUE(opened);
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(QFile::exists(out)); // written as .xlsx
        // The name typed ends in .xls and the file gets an x appended, as in JBPEGEL.xls and
        // JBPEGEL.xlsx.
        EXPECT_TRUE(writtenAsGolden(out + "x", QString::fromLatin1(c.golden)));
    }
}

// What the dialog refuses, and a database error: a box each, the dialog
// stays open and nothing is written.
TEST_P(JahresberichtDialogTest, RefusalsAndDatabaseError)
{
    // The well is put into the selection directly, so the report dialogs can be created here
    // without going through the start button.
    SelectedWellIDs->Add(1);
    // The well table as the open selection holds it.
    TfmAQXExportMain sel;
    sel.SetModus("JBPEGEL");
    sel.SetAreaName("Testprojekt");
    {
        ScriptedInteraction ui;
        sel.show();
    }
    // The name typed in the cases and the name the report would really get; both are checked, so a
    // file under either one is noticed.
    const QString out = FAdmin.filePath("bericht.xlsx");
    const QString typed = FAdmin.filePath("bericht.xls");
    struct Case {
        const char* name;
        QString file, year, tolerance;
        bool dropTable;
        QString message;
    };
    // A file name of blanks counts as missing, and a number is refused with the text quoted as
    // typed. In each row one field is wrong and the others are valid. The row that drops the table
    // must stay last, since the later cases would fail on the missing table.
    const Case cases[] = {
        {"no file", "   ", "2021", "1", false, "Keine Ausgabedatei definiert"},
        {"year is no number", typed, "20x1", "1", false, "\"20x1\" ist keine gültige Jahreszahl."},
        {"empty year", typed, "", "1", false, "\"\" ist keine gültige Jahreszahl."},
        {"tolerance is no number", typed, "2021", "eins", false, "\"eins\" ist keine gültige Toleranz in Tagen."},
        {"negative tolerance", typed, "2021", "-1", false, "\"-1\" ist keine gültige Toleranz in Tagen."},
        {"database error", typed, "2021", "1", true, ""}, // the database's own message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dropTable)
            FDb->exec("drop table AQX_WStand");
        // A new dialog for each case, so no entry is carried over from the case before.
        TFrm_JahresberichtWS dlg;
        dlg.show();
        dlg.edFilename->setText(c.file);
        dlg.edYear->setText(c.year);
        dlg.edTol->setText(c.tolerance);
        {
            ScriptedInteraction ui;
            ui.expectMessage(c.message, mrOk, mtError);
            dlg.btnStart->click();
            if (c.dropTable) {
                ASSERT_EQ(ui.prompts().size(), 1u);
                // SQLite and PostgreSQL word the error differently, and PostgreSQL folds unquoted
                // names to lower case. The check therefore looks only for part of the table name
                // and ignores case.
                EXPECT_TRUE(ui.prompts().at(0).text.contains("wstand", Qt::CaseInsensitive))
                    << ui.prompts().at(0).text.toStdString();
            }
        }
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(typed));
        dlg.close();
    }
    ScriptedInteraction ui;
    sel.close();
}

// Runs both tests of the fixture against either database kind.
INSTANTIATE_TEST_SUITE_P(Db, JahresberichtDialogTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace

TEST(JahresberichtDialog, OutputFileChosenThroughTheFileDialog)
{
    TFrm_JahresberichtWS dlg;
    // Without a key from the selection the dialog starts as the Pegel report, with Wells() false.
    EXPECT_EQ(dlg.windowTitle(), "Jahresbericht Pegel");
    EXPECT_FALSE(dlg.Wells());
    EXPECT_EQ(dlg.cbxMonth->count(), 12);
    EXPECT_EQ(dlg.cbxDays->count(), 7);
    {
        ScriptedInteraction ui;
        ui.expectSaveFile("Ausgabedatei", "/tmp/jahresbericht.xls", ScriptedInteraction::Match::Exact);
        dlg.btnFilename->click();
        // Fatal, because the following lines read the first prompt.
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts().at(0).file.filter, "Excel-Dateien (*.xls)|*.xls");
        EXPECT_EQ(ui.prompts().at(0).file.defaultExt, "xls");
    }
    EXPECT_EQ(dlg.edFilename->text(), "/tmp/jahresbericht.xls");
    {
        ScriptedInteraction ui;
        ui.expectSaveFile("Ausgabedatei", ""); // cancelled: the name stays
        dlg.btnFilename->click();
    }
    EXPECT_EQ(dlg.edFilename->text(), "/tmp/jahresbericht.xls");

    struct Case {
        TDateTime today;
        const char* year;
    };
    // Dates on both sides of the switch: on 31 October 2021 the default is still 2021, on 1
    // December 2021 it is already 2022. The end-to-end test adds a day in November, which also
    // gives the following year.
    for (const Case& c : {Case{EncodeDate(2021, 10, 31), "2021"}, Case{EncodeDate(2021, 12, 1), "2022"}}) {
        // Declared before the dialog, so the fixed date is in force while the dialog is created
        // and shown; it is cleared at the end of each round.
        TFixedToday today(c.today);
        TFrm_JahresberichtWS shown;
        shown.show();
        EXPECT_EQ(shown.edYear->text(), c.year);
        shown.close();
    }
}
