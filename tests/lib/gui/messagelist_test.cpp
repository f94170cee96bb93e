/*
 * Covers the message list window, with its wrapping, saving, loading and printing, and the
 * PrintString function that lays text lines out on pages. Dialogs are replaced by a scripted
 * interaction and by the PrintDialog hook, and printing goes to PDF files in temporary folders, so
 * neither a user nor a printer is needed. The page tests calculate the expected page breaks from
 * the printer geometry and the font metrics, since both depend on the system. Failures during
 * saving and printing must end in a message with the window still usable.
 */
#include "lib/gui/frm_messagelist.h"
#include "lib/gui/printstrings.h"
#include "platform/rtl/sysutils.h"
#include "support/scriptedinteraction.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Wrap mode and horizontal scroll bar must change together: wrapped text has nothing to scroll
// sideways, while unwrapped lines can run past the edge.
TEST(MessageList, WordWrapToggles)
{
    TFrm_MessageList frm;
    frm.setLines({"Fehler: " + QString("sehr lang ").repeated(50)});
    EXPECT_EQ(frm.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    frm.chbxZeilenumbruch->click();
    EXPECT_EQ(frm.Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(frm.Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    frm.chbxZeilenumbruch->click();
    EXPECT_EQ(frm.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(frm.Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(MessageList, SavesInWindows1252WithCrLfAndProposesTheNameAgain)
{
    // Declared before the window, so the folder is removed only after the window is destroyed. The
    // other tests with both objects keep this order.
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/meldungen.txt";
    TFrm_MessageList frm;
    frm.setLines({QString::fromUtf8("Fehler: Messstelle \"Brühl\" fehlt"), "Hinweis: ohne Tiefe"});
    ScriptedInteraction ui;
    ui.expectSaveFile("Speichern", file).expectSaveFile("Speichern", QString());
    frm.btnSaveClick();
    // ü becomes the single byte FC, and each line, the last included, ends with CR LF.
    EXPECT_EQ(bytesOf(file), QByteArray("Fehler: Messstelle \"Br\xFChl\" fehlt\r\nHinweis: ohne Tiefe\r\n"));
    EXPECT_EQ(ui.prompts()[0].file.filter, "Text-Dateien|*.txt|Alle Dateien|*.*");
    frm.btnSaveClick(); // cancelled
    // After a successful save the filter is built from the extension of the saved name, so .txt
    // gives *.txt on both sides of the bar. The general filter from the first prompt is gone.
    EXPECT_EQ(ui.prompts()[1].file.filter, "*.txt|*.txt");
    EXPECT_EQ(ui.prompts()[1].file.fileName, file);
}

TEST(MessageList, FailedSaveIsShownAndWindowStays)
{
    TFrm_MessageList frm;
    frm.setLines({"Fehler: x"});
    ScriptedInteraction ui;
    ui.expectSaveFile("Speichern", "/nonexistent-folder/x.txt")
        .expectMessage("Die Liste konnte nicht gespeichert werden", mrOk, mtError);
    EXPECT_NO_THROW(frm.btnSaveClick());
    // The name is taken over only when writing succeeded. Otherwise the next save would propose a
    // path that never worked.
    EXPECT_TRUE(frm.Filename().isEmpty());
}

// Fixes paper, resolution and font size so that inches convert to whole pixels: 0.5 inch is 150
// and five lines per inch are 60 apart. The members are destroyed in reverse order, so the printer
// is gone before the folder holding its output.
class PrintToPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(tmp.path() + "/druck.pdf");
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(300);
        font.setPointSize(10);
    }
    QTemporaryDir tmp;
    QPrinter printer{QPrinter::HighResolution};
    QFont font{QStringLiteral("Tahoma")};
};

TEST_F(PrintToPdf, LinesPerPageFollowTheGeometry)
{
    // A4 at 300 dpi: 3508 pixels high; margins of 0.5 inch leave 3208 - 150
    // below the top; pitch 300 / 5 = 60.
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    QList<int> perPage;
    int printedBefore = 0;
    // Adds one entry per call, so the size of the list tells how often a footer was drawn. It has
    // to match the page count returned.
    TPrintBandCallback footer = [&](QPainter&, int, const QRect&, bool&) { perPage << 0; };
    int pages = PrintString(printer, lines, &font, false, 0.5f, 0.5f, 0.5f, 0.5f, 5.0f, {}, footer);
    (void)printedBefore;
    const QRect paint = printer.pageLayout().paintRectPixels(300);
    const QRect full = printer.pageLayout().fullRectPixels(300);
    // A margin counts from the paper edge, but printing cannot start outside the printable area,
    // so the larger offset wins. The bottom takes the smaller one for the same reason.
    const int top = std::max(150, paint.top());
    const int bottom = std::min(full.height() - 150, paint.height() + paint.top());
    QFontMetrics fm(font, &printer);
    const int textHeight = std::max(fm.height(), fm.boundingRect(QString::fromUtf8("Äy")).height());
    // The last line needs only its text height, not a whole pitch, hence the + 1 after the
    // division. With top 150, bottom 3358 and a text height of 50, (3208 - 50) / 60 gives 52, so
    // 53 lines fit.
    const int perPageExpected = (bottom - top - textHeight) / 60 + 1;
    // Integer division rounded up: with 53 lines a page, (100 + 52) / 53 gives 2 pages.
    EXPECT_EQ(pages, (100 + perPageExpected - 1) / perPageExpected);
    EXPECT_EQ(perPage.size(), pages);
    EXPECT_GT(QFile(tmp.path() + "/druck.pdf").size(), 0);
}

// A page holds floor((area height - text height) / pitch) + 1 lines; one line
// more starts the next page.
TEST_F(PrintToPdf, PageBreakComesAfterTheLastLineThatFits)
{
    const QRect paint = printer.pageLayout().paintRectPixels(300);
    const QRect full = printer.pageLayout().fullRectPixels(300);
    const int top = std::max(150, paint.top());
    const int bottom = std::min(full.height() - 150, paint.height() + paint.top());
    const QFontMetrics fm(font, &printer);
    const int textHeight = std::max(fm.height(), fm.boundingRect(QString::fromUtf8("Äy")).height());
    const int perPage = (bottom - top - textHeight) / 60 + 1;
    // With one line per page, the first two cases would be the same and the boundaries would prove
    // nothing.
    ASSERT_GT(perPage, 1);
    struct Case { int lines; int pages; };
    // Full pages and full pages plus one line, where a mistake of one in the break would show.
    const Case cases[] = {{1, 1}, {perPage, 1}, {perPage + 1, 2}, {2 * perPage, 2}, {2 * perPage + 1, 3}};
    for (const Case& c : cases) {
        // A new printer for each case, because each print job writes its own file, named after the
        // line count.
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(tmp.path() + QStringLiteral("/seiten%1.pdf").arg(c.lines));
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setResolution(300);
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << QStringLiteral("Fehler: Zeile %1").arg(i + 1);
        QList<int> headerPages;
        TPrintBandCallback header = [&](QPainter&, int page, const QRect& band, bool&) {
            headerPages << page;
            // The band is measured from the printable area, where the painter has its origin, so
            // the offset of that area is subtracted from the paper position.
            EXPECT_EQ(band.bottom(), top - paint.top());
        };
        EXPECT_EQ(PrintString(p, lines, &font, false, 0.5f, 0.5f, 0.5f, 0.5f, 5.0f, header), c.pages) << c.lines;
        EXPECT_EQ(headerPages.size(), c.pages) << c.lines;
        // Page numbers start at 1, so the last entry equals the page count. value() returns 0 when
        // the entry is missing, which fails the check instead of reading past the end.
        EXPECT_EQ(headerPages.value(c.pages - 1), c.pages) << c.lines;
    }
}

// Without lines one page is still printed. A header that clears its flag on the first page ends
// the job before that page counts, hence 0.
TEST_F(PrintToPdf, EmptyListIsOnePageAndHeaderCanStop)
{
    EXPECT_EQ(PrintString(printer, {}, &font, false, 0.5f, 0.5f, 0.5f, 0.5f, 5.0f), 1);
    QPrinter second(QPrinter::HighResolution);
    second.setOutputFormat(QPrinter::PdfFormat);
    second.setOutputFileName(tmp.path() + "/zwei.pdf");
    TPrintBandCallback stop = [](QPainter&, int, const QRect&, bool& cont) { cont = false; };
    EXPECT_EQ(PrintString(second, {"a", "b"}, &font, false, 0.5f, 0.5f, 0.5f, 0.5f, 5.0f, stop), 0);
}

TEST_F(PrintToPdf, TooLargeMarginsAndMissingFontRaise)
{
    // Two margins of 5 inches make 10, more than the width of A4, which is about 8.27 inches.
    EXPECT_THROW(PrintString(printer, {"a"}, &font, false, 5.0f, 5.0f, 0.5f, 0.5f, 5.0f), Exception);
    EXPECT_THROW(PrintString(printer, {"a"}, nullptr, false, 0.5f, 0.5f, 0.5f, 0.5f, 5.0f), Exception);
}

TEST(MessageList, PrintButtonPrintsToTheChosenPrinter)
{
    QTemporaryDir tmp;
    TFrm_MessageList frm;
    frm.setLines({"Fehler: a", "Fehler: b"});
    // Stands in for the print dialog: it may change the printer before the job starts, and true
    // means that the user confirmed.
    frm.PrintDialog = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(tmp.path() + "/liste.pdf");
        return true;
    };
    frm.btnPrintClick();
    EXPECT_GT(QFile(tmp.path() + "/liste.pdf").size(), 0);
}

TEST(MessageList, FailedPrintIsShownAndWindowStays)
{
    QTemporaryDir tmp;
    TFrm_MessageList frm;
    frm.setLines({"Fehler: a"});
    frm.PrintDialog = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(tmp.path() + "/fehlt/liste.pdf"); // the job cannot start
        return true;
    };
    ScriptedInteraction ui;
    ui.expectMessage("Die Liste konnte nicht gedruckt werden", mrOk, mtError);
    EXPECT_NO_THROW(frm.btnPrintClick());
    EXPECT_EQ(frm.lines(), QStringList{"Fehler: a"});
}

// The encoding found on loading has to be kept on saving, whereas a list filled by setLines is
// written as Windows-1252. Line ends are not kept: LF comes in and CR LF goes out.
TEST(MessageList, FileLoadedAsUtf8IsSavedAsUtf8)
{
    QTemporaryDir tmp;
    const QString source = tmp.path() + "/protokoll.log";
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The literal is split before the e, because e is a hexadecimal digit and would otherwise
        // be read as part of the escape \x9F.
        f.write("Fehler: Gr\xC3\xB6\xC3\x9F" "e\nHinweis: \xE2\x82\xAC\n");
    }
    TFrm_MessageList frm;
    frm.setFilename(source);
    EXPECT_EQ(frm.lines(), (QStringList{QString::fromUtf8("Fehler: Größe"), QString::fromUtf8("Hinweis: €")}));
    const QString target = tmp.path() + "/kopie.log";
    ScriptedInteraction ui;
    ui.expectSaveFile("Speichern", target);
    frm.btnSaveClick();
    EXPECT_EQ(ui.prompts().at(0).file.filter, "*.log|*.log");
    EXPECT_EQ(ui.prompts().at(0).file.fileName, source);
    const QByteArray bytes = bytesOf(target);
    // Only the end is compared, which leaves room for a byte order mark ahead of the text.
    EXPECT_TRUE(bytes.endsWith("Fehler: Gr\xC3\xB6\xC3\x9F" "e\r\nHinweis: \xE2\x82\xAC\r\n")) << bytes.toStdString();
    EXPECT_EQ(frm.Filename(), target);
}

} // namespace
