// The value-update dialog offscreen: the imports' call (no question, no
// dialog, the wait window, no "Fertig"), the question and its No, the dialog
// shown and started with OK or left with "Abbrechen", against SQLite and
// PostgreSQL projects.

#include "app/aqxvalueupdater.h"
#include "app/gui/form_updatevalues.h"
#include "app/updaterfixture.h"
#include "lib/waitwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Records what the wait window showed.
class RecordingWaitView final : public IWaitView {
public:
    // The list belongs to the fixture and must outlive the view; this is how the texts can still
    // be read after the wait window is gone.
    explicit RecordingWaitView(QStringList* texts) : FTexts(texts) {}
    void setAbortVisible(bool visible) override { FTexts->append(visible ? "abort" : "no abort"); }
    void showText(const QString& text) override { FTexts->append(text); }
    void ensureShown() override {}
    void setPercent(int percent) override { FPercent = percent; }
    int percent() const override { return FPercent; }
    // Never reports an abort, so an update is not broken off from here.
    bool Aborted() const override { return false; }
    void bringToFront() override {}

private:
    QStringList* FTexts;
    int FPercent = 0;
};

class UpdateValuesDialog : public UpdaterDbTest {
protected:
    // A skip or a fatal failure in the base SetUp leaves only that method, so it is asked for
    // again here before the database is used.
    void SetUp() override
    {
        UpdaterDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The factory holds the fixture's pointer, so TearDown has to take it out before the
        // fixture ends.
        SetWaitViewFactory([this]() { return std::make_unique<RecordingWaitView>(&waitTexts); });
        // Well 1: one level below the measuring point already filled, one empty.
        addWell(1, "100");
        // 77 is deliberately not the computed level. A recalculation gives 100 - 5 = 95, so 77
        // shows an untouched row and 95 a recalculated one. The second row has no level and would
        // get 100 - 6 = 94.
        exec("insert into AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP, Level_SL) values "
             "(1, 1, '2020-01-01 00:00:00', 5, 'Y', 77)");
        exec("insert into AQX_WStand (ID, MesstellenID, DatumZeit, Wasserstand, BezugMP) values "
             "(2, 1, '2020-02-01 00:00:00', 6, 'Y')");
    }
    void TearDown() override
    {
        SetWaitViewFactory(nullptr);
        UpdaterDbTest::TearDown();
    }
    // One string per row with the columns joined by "|", and an empty level as NULL, for example
    // "2|NULL".
    QStringList levels() const { return rows("select ID, Level_SL from AQX_WStand order by ID"); }

    QStringList waitTexts;
};

TEST_P(UpdateValuesDialog, TheImportsCallRunsAtOnceBehindTheWaitWindow)
{
    // In the calls of these tests the first flag runs the update without the dialog, the second
    // limits it to empty levels, and the third asks the question first.
    StartValueUpdate(con.get(), QString(), "1", QString(), {udtLevel}, true, true, false, QString());
    EXPECT_EQ(levels(), QStringList({"1|77", "2|94"}));
    EXPECT_TRUE(waitTexts.contains("Daten werden aktualisiert...Bitte warten"));
    // The text above proves that the window was there; this proves that it was removed again.
    EXPECT_EQ(WaitView(), nullptr);
    EXPECT_TRUE(ui->prompts().empty()); // no question, no "Fertig"
    EXPECT_EQ(ValueUpdater, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(UpdateValuesDialog, QuestionByDataTypes)
{
    struct Case {
        const char* name;
        TUpdateDatatypeSet types;
        const char* question;
        int answer;
        QStringList expected;
    } cases[] = {
        {"levels, No", {udtLevel},
         "Sollen nun die importierten Wasserstände für Statistik-Abfragen auf NN umgerechnet werden? Dies kann "
         "längere Zeit in Anspruch nehmen!\n\rDieser Vorgang kann auch über \"Gruppenprozesse>>Wasserstände>>"
         "NN-Werte aktualisieren (für Abfragen)\" aktiviert werden.",
         mrNo, {"1|77", "2|NULL"}},
        {"analyses, No", {udtAnalysis},
         "Sollen nun die importierten Analysen für Statistik-Abfragen auf die Standard-Einheiten umgerechnet werden? "
         "Dies kann längere Zeit in Anspruch nehmen!\n\rDieser Vorgang kann auch über \"Gruppenprozesse>>Analysen>>"
         "Auf Standard-Einheit umrechnen (für Abfragen)\" aktiviert werden.",
         mrNo, {"1|77", "2|NULL"}},
        {"levels and analyses, Yes", {udtLevel, udtAnalysis},
         "Sollen nun die importierten Daten für Statistik-Auswertungen umgerechnet werden? Dies kann längere Zeit in "
         "Anspruch nehmen!\n\rDieser Vorgang kann auch über \"Gruppenprozesse>>Wasserstände>>NN-Werte aktualisieren "
         "(für Abfragen)\" oder \"Gruppenprozesse>>Analysen>>Auf Standard-Einheit umrechnen (für Abfragen)\" "
         "aktiviert werden.",
         mrYes, {"1|95", "2|94"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only row 2 is reset. The case answered with Yes turns row 1 from 77 into 95, so it has
        // to stay last: a case after it would no longer find the 77.
        exec("update AQX_WStand set Level_SL=null where ID=2");
        // Queued before the call, since the question comes up inside it. The pending count of 0
        // afterwards shows that it was really asked.
        ui->expectMessage(QString::fromUtf8(c.question), c.answer, mtConfirmation,
                          ScriptedInteraction::Match::Exact);
        // Empty levels are not singled out here, so Yes recalculates the filled row as well, while
        // No leaves both rows alone.
        StartValueUpdate(con.get(), QString(), "1", QString(), c.types, true, false, true, QString());
        EXPECT_EQ(ui->pending(), 0);
        EXPECT_EQ(levels(), c.expected);
        EXPECT_EQ(ValueUpdater, nullptr);
    }
}

TEST_P(UpdateValuesDialog, ShownDialogStartsWithOkAndReportsFertig)
{
    QString caption;
    bool okEnabled = false;
    bool emptyChecked = true;
    // Runs inside the modal dialog that StartValueUpdate opens below, and stores what it sees for
    // the checks after the call.
    QTimer::singleShot(0, [&]() {
        auto* dlg = qobject_cast<TFrm_UpdateValues*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        caption = dlg->windowTitle();
        okEnabled = dlg->btnOK->isEnabled();
        // Sampling events given: the check mark is removed when shown.
        emptyChecked = dlg->chbxUpdateEmpty->isChecked();
        // Set again by hand, so that the filled level keeps its 77; without the mark it would
        // become 95.
        dlg->chbxUpdateEmpty->setChecked(true);
        // Expected only from here on, so a "Fertig" before the click on OK would find no matching
        // entry.
        ui->expectMessage("Fertig", mrOk, mtInformation, ScriptedInteraction::Match::Exact);
        dlg->btnOK->click();
    });
    StartValueUpdate(con.get(), QString(), "1", QString(), {udtLevel}, false, true, false, "5");
    EXPECT_EQ(caption, "Datenaktualisierung");
    EXPECT_TRUE(okEnabled);
    EXPECT_FALSE(emptyChecked);
    EXPECT_EQ(ui->pending(), 0);
    EXPECT_EQ(levels(), QStringList({"1|77", "2|94"}));
    EXPECT_EQ(ValueUpdater, nullptr);
}

TEST_P(UpdateValuesDialog, CancelLeavesEverythingAndAnUpdateErrorPassesOn)
{
    QString caption;
    QTimer::singleShot(0, [&]() {
        auto* dlg = qobject_cast<TFrm_UpdateValues*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        caption = dlg->windowTitle();
        dlg->btnCancel->click();
    });
    // A caption given by the caller replaces "Datenaktualisierung", which the test before gets
    // with an empty one.
    StartValueUpdate(con.get(), "Neuberechnung", "1", QString(), {udtLevel}, false, false, false, QString());
    EXPECT_EQ(caption, "Neuberechnung");
    EXPECT_EQ(levels(), QStringList({"1|77", "2|NULL"}));

    // A well list that is no list: the error reaches the caller, no "Fertig",
    // the cursor and the wait window are gone.
    EXPECT_THROW(StartValueUpdate(con.get(), QString(), "1;2", QString(), {udtLevel}, true, true, false, QString()),
                 EConvertError);
    // The same state as after a successful run: an exception must not leave the window, the cursor
    // or the global updater behind.
    EXPECT_EQ(WaitView(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ValueUpdater, nullptr);
    // Row 2 is still empty although this call was to fill empty levels, so nothing was written
    // before the error.
    EXPECT_EQ(levels(), QStringList({"1|77", "2|NULL"}));
}

INSTANTIATE_TEST_SUITE_P(Db, UpdateValuesDialog,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
