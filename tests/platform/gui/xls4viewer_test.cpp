// The spreadsheet preview, opening files through the desktop and form scaling.
#include "lib/gui/formscaling.h"
#include "lib/gui/shellopen.h"
#include "lib/gui/xls4viewer.h"
#include "support/scriptedinteraction.h"

#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Cells are addressed column first, both counted from 0: (2, 3) is C4 and (1, 1) is B2. The
// blanks-only cell G9 lies beyond C4 to show that it does not widen the previewed area. The second
// sheet has a single cell, so a change of sheet is easy to see in the grid size.
QByteArray TwoSheetWorkbook()
{
    TXlsWorkbook wb;
    TXlsSheet& s = wb.Sheet(0);
    s.SetName(QStringLiteral("Proben"));
    s.SetAsString(0, 0, QStringLiteral("Messstelle"));
    s.SetAsFloat(1, 1, 12.5);
    s.SetAsDateTime(0, 2, EncodeDate(2022, 1, 2));
    s.SetAsString(2, 3, QStringLiteral(" C4 "));
    s.SetAsString(6, 8, QStringLiteral("   ")); // blanks only
    wb.Add(QStringLiteral("Pegel")).SetAsString(0, 0, QStringLiteral("nur A1"));
    return wb.SaveToStream();
}

// A cell without an item reads as an empty string, so a row can be compared whole whether or not
// the viewer created items for its empty cells.
QStringList GridRow(const QTableWidget* grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return texts;
}

// Stands in for the desktop: QDesktopServices calls the slot by its name, which needs the
// meta-object from Q_OBJECT and the moc file included at the end. Each URL is kept in order of
// arrival.
class TUrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { Urls << url; }

public:
    QList<QUrl> Urls;
};

} // namespace

TEST(XLS4Viewer, ShowsTheUsedAreaOfTheSelectedSheet)
{
    TFrm_XLS4Viewer viewer;
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Vorschau"));
    EXPECT_EQ(viewer.MaxPreview(), 5000);
    EXPECT_TRUE(viewer.Use2007());
    viewer.SetStream(TwoSheetWorkbook());
    ASSERT_EQ(viewer.TabSet->count(), 2);
    EXPECT_EQ(viewer.TabSet->tabText(0), QStringLiteral("Proben"));
    EXPECT_EQ(viewer.TabSet->tabText(1), QStringLiteral("Pegel"));
    EXPECT_EQ(viewer.XLS().Sheet(1).PrintFitWidth(), 2);

    viewer.show();
    // Last non-blank cell C4: header row A to C and sheet rows 1 to 4.
    ASSERT_EQ(viewer.Grid->rowCount(), 5);
    // One column of row numbers plus A to C gives 4. The blank cell in G9 would have made it 8.
    ASSERT_EQ(viewer.Grid->columnCount(), 4);
    EXPECT_EQ(GridRow(viewer.Grid, 0), (QStringList{"", "A", "B", "C"}));
    EXPECT_EQ(GridRow(viewer.Grid, 1), (QStringList{"1", "Messstelle", "", ""}));
    EXPECT_EQ(GridRow(viewer.Grid, 2), (QStringList{"2", "", "12,5", ""}));
    EXPECT_EQ(GridRow(viewer.Grid, 3), (QStringList{"3", "02.01.2022", "", ""}));
    // The stored text is " C4 " with blanks around it; the grid shows it trimmed.
    EXPECT_EQ(GridRow(viewer.Grid, 4), (QStringList{"4", "", "", "C4"}));
    EXPECT_EQ(viewer.Grid->columnWidth(0), 30);
    EXPECT_EQ(viewer.Grid->verticalHeader()->defaultSectionSize(), 16);

    // Selecting the tab refills the grid from the second sheet: the header row plus one sheet row
    // gives 2.
    viewer.TabSet->setCurrentIndex(1);
    EXPECT_EQ(viewer.SelectedSheet(), 1);
    EXPECT_EQ(viewer.Grid->rowCount(), 2);
    EXPECT_EQ(GridRow(viewer.Grid, 1), (QStringList{"1", "nur A1"}));

    viewer.SetMaxPreview(1);
    // Called directly to fill the grid from sheet 0 again under the new limit, although the second
    // tab is still the current one. With limit 1 the scan finds A1 and B2 but never reaches C4, so
    // the header plus two rows gives 3.
    viewer.TabSetChange(0);
    EXPECT_EQ(viewer.Grid->rowCount(), 3) << "rows 0 and 1 scanned only";
    // Columns count from 0: 0 to 25 are A to Z, and 26 starts the two-letter names.
    EXPECT_EQ(TFrm_XLS4Viewer::ColumnLetters(26), QStringLiteral("AA"));
}

TEST(XLS4Viewer, SaveModeWritesTheWorkbookUnderTheChosenName)
{
    QTemporaryDir dir;
    ScriptedInteraction ui;
    const QString chosen = dir.filePath(QStringLiteral("Vorschau.xls"));
    // The answers are used in the order given: the first click on the save button gets the empty
    // name, the second the real one.
    ui.expectSaveFile(QStringLiteral("Speichern unter"), QString()); // cancelled: nothing written, stays open
    ui.expectSaveFile(QStringLiteral("Speichern unter"), chosen);

    TFrm_XLS4Viewer viewer;
    viewer.SetStream(TwoSheetWorkbook());
    // Mode S turns the OK button into a save button, which asks for a name before anything is
    // written.
    viewer.SetMode(u'S');
    viewer.SetDefaultFilename(dir.filePath(QStringLiteral("Vorschlag.xlsx")));
    EXPECT_EQ(viewer.btnOK->text(), QStringLiteral("Speichern"));
    EXPECT_EQ(viewer.btnCancel->text(), QStringLiteral("Schließen"));

    viewer.btnOK->click();
    // A QDialog's result starts out as Rejected, so this shows that the cancelled prompt did not
    // accept the dialog. The same viewer can then be clicked again.
    EXPECT_EQ(viewer.result(), int(QDialog::Rejected));
    // Appending an x to the chosen "Vorschau.xls" gives "Vorschau.xlsx", the name really written.
    EXPECT_FALSE(QFile::exists(chosen + u'x'));
    viewer.btnOK->click();
    EXPECT_EQ(viewer.result(), int(QDialog::Accepted));
    EXPECT_EQ(ui.pending(), 0);
    // Stops the test before the prompts are indexed below. The first prompt must offer the
    // suggested name, not one left from an earlier answer.
    ASSERT_GE(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[0].file.fileName, dir.filePath(QStringLiteral("Vorschlag.xlsx")));
    EXPECT_EQ(ui.prompts()[0].file.filter, QStringLiteral("Excel (*.xlsx)|*.xlsx"));
    EXPECT_EQ(ui.prompts()[0].file.defaultExt, QStringLiteral("xlsx"));
    EXPECT_TRUE(ui.prompts()[0].file.overwritePrompt);

    // The old binary format cannot be written: the workbook goes beside it as .xlsx.
    EXPECT_EQ(viewer.DefaultFilename(), chosen + u'x');
    // Reading the file back shows that both sheets were saved, and that the blanks the grid trims
    // are still in the cell.
    TXlsWorkbook back;
    back.LoadFromFile(chosen + u'x');
    EXPECT_EQ(back.SheetNames(), (QStringList{"Proben", "Pegel"}));
    EXPECT_EQ(back.Sheet(0).AsString(2, 3), QStringLiteral(" C4 "));
}

TEST(XLS4Viewer, OtherModesOnlyClose)
{
    TFrm_XLS4Viewer viewer;
    viewer.SetUse2007(false);
    // No interaction is scripted here: without mode S the button accepts the dialog at once and
    // keeps its caption "OK".
    viewer.btnOK->click();
    EXPECT_EQ(viewer.result(), int(QDialog::Accepted));
    EXPECT_EQ(viewer.btnOK->text(), QStringLiteral("OK"));
    EXPECT_THROW(viewer.SetFilename(QStringLiteral("/nicht/da.xls")), EInOutError);
}

TEST(OpenFileWithShell, MissingFileShowsTheErrorAndOpensNothing)
{
    TUrlCatcher catcher;
    // From here on, file URLs opened in this process go to the catcher instead of a desktop
    // program, so the test can count them.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt.xlsx"));
    {
        // The script covers only the missing file; the block ends before the existing file is
        // opened, for which no message is expected.
        ScriptedInteraction ui;
        ui.expectMessage(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden").arg(missing), mrOk, mtError,
                         ScriptedInteraction::Match::Exact);
        OpenFileWithShell(missing);
        ASSERT_EQ(ui.prompts().size(), 1u);
        // the program's own box, captioned like every other one
        EXPECT_EQ(ui.prompts().at(0).message.kind, TMessageRequest::OwnBox);
        EXPECT_EQ(ui.prompts().at(0).message.caption, "Orvilex");
    }
    EXPECT_TRUE(catcher.Urls.isEmpty());

    const QString present = dir.filePath(QStringLiteral("da.xlsx"));
    // An empty file is enough, as only its existence decides whether the URL is passed on.
    QFile f(present);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    OpenFileWithShell(present);
    // The handler is process-wide, so it is removed before the final checks, one of which can
    // leave the test early.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls.first(), QUrl::fromLocalFile(present));
}

TEST(FormScaling, ScalesFormGridsAndFitsTheScreen)
{
    // FormScaling() gives access to shared settings that the test changes; this copy is written
    // back at the end, so other tests find scaling as it was.
    const TFormScaling saved = FormScaling();
    QWidget form;
    form.resize(400, 300);
    auto* data = new QTableView(&form);
    auto* model = new QStandardItemModel(1, 2, data);
    data->setModel(model);
    data->setColumnWidth(0, 100);
    data->setColumnWidth(1, 40);
    auto* fixedCols = new QTableView(&form);
    fixedCols->setModel(new QStandardItemModel(1, 1, fixedCols));
    fixedCols->setColumnWidth(0, 50);
    fixedCols->setProperty("Tag", 999);
    auto* strings = new QTableWidget(2, 2, &form);
    // A header's minimum section size could hold the rows above 16 pixels; lowering it lets both
    // 16 and the scaled 20 take effect.
    strings->verticalHeader()->setMinimumSectionSize(1);
    strings->verticalHeader()->setDefaultSectionSize(16);

    // Switch off (as in this program): nothing changes.
    AutoScaleForm(&form);
    EXPECT_EQ(form.size(), QSize(400, 300));
    EXPECT_EQ(data->columnWidth(0), 100);

    FormScaling().Enabled = true;
    // The ratio is in thousandths: 1250 gives 1.25, so the form goes from 400 x 300 to 500 x 375,
    // the columns from 100 and 40 to 125 and 50, and the row height from 16 to 20.
    FormScaling().RatioNumerator = 1250;
    ScaleFormBy(&form, false);
    EXPECT_DOUBLE_EQ(FormScaling().ScaleFactor, 1.25);
    EXPECT_EQ(form.size(), QSize(500, 375));
    EXPECT_EQ(data->columnWidth(0), 125);
    EXPECT_EQ(data->columnWidth(1), 50);
    EXPECT_EQ(fixedCols->columnWidth(0), 50) << "Tag 999 keeps its column widths";
    EXPECT_EQ(strings->verticalHeader()->defaultSectionSize(), 20);

    // A ratio that would make the form larger than the screen is reduced to fit.
    const QSize screen = form.screen()->geometry().size();
    // This asks for a factor of 100. The form is half the screen wide and a quarter high, so width
    // allows only a factor of 2 and is the tighter limit. The width must therefore end at about
    // the screen width, with a few pixels left for rounding.
    FormScaling().RatioNumerator = 100000;
    QWidget big;
    big.resize(screen.width() / 2, screen.height() / 4);
    ScaleFormBy(&big, true);
    EXPECT_LE(big.width(), screen.width() + 1);
    EXPECT_LE(big.height(), screen.height() + 1);
    EXPECT_GE(big.width(), screen.width() - 2);
    EXPECT_LT(FormScaling().EffectiveNumerator, 100000);

    // 1000/1000 does nothing.
    FormScaling().RatioNumerator = 1000;
    const QSize before = form.size();
    ScaleFormBy(&form, false);
    EXPECT_EQ(form.size(), before);
    FormScaling() = saved;
}

#include "xls4viewer_test.moc"
