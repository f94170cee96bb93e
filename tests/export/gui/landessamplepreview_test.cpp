// The full sample class with the views the program installs: a small result
// opens the spreadsheet preview, from which the user can still save it.

#include "export/landessample/gui/landessampleviews.h"
#include "export/landessampletesting.h"
#include "lib/gui/xls4viewer.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace landestest;

namespace {

class LandesPreviewDialog : public LandesTest {
protected:
    void SetUp() override
    {
        LandesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallLandesSampleViews(); // replaces the capturing view of the fixture
    }
};

TEST_P(LandesPreviewDialog, SmallResultIsShownAndSavedFromThePreview)
{
    L->SetPreviewData(true);
    L->SetStartDate(EncodeDate(2020, 1, 1));
    L->SetEndDate(EncodeDate(2021, 1, 1));
    int rows = -1;
    // The writer lets pending events run while it works, so the timer waits
    // until the preview is the modal window.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        auto* viewer = qobject_cast<TFrm_XLS4Viewer*>(QApplication::activeModalWidget());
        if (!viewer)
            return;
        timer.stop();
        rows = viewer->XLS().Sheet(0).LastRow();
        FUi.expectSaveFile("Speichern unter", out("aus_vorschau.xlsx"));
        viewer->btnOK->click();
    });
    timer.start();
    EXPECT_TRUE(L->WriteIonRatios());
    timer.stop();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(FUi.pending(), 0);
    EXPECT_TRUE(SameAsGolden(DumpFile(out("aus_vorschau.xlsx")), "ionratios.txt"));
}

INSTANTIATE_TEST_SUITE_P(Db, LandesPreviewDialog,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
