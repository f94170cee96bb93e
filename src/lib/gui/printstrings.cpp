/*
 * Draws lines onto a printer page by page and counts the pages. Margins count from the paper's
 * edge, but the painter's origin is the corner of the printable area, so the limits are worked out
 * on the paper and then shifted by offX and offY. Each page runs header, text and footer in that
 * order, and either callback can end the whole job through the shared continue flag.
 */
#include "lib/gui/printstrings.h"

#include "platform/rtl/sysutils.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

int roundHalfEven(double v)
{
    // 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<int>(std::nearbyint(v)); // default rounding mode: half to even
}

} // namespace

int PrintString(QPrinter& printer, const QStringList& lines, const QFont* font, bool measureOnly,
                float leftMargin, float rightMargin, float topMargin, float bottomMargin, float linesPerInch,
                const TPrintBandCallback& header, const TPrintBandCallback& footer)
{
    if (!font)
        throw Exception(QStringLiteral("PrintString: requires a valid aFont parameter!"));

    const int dpiX = printer.resolution();
    const int dpiY = printer.resolution();
    const QRect full = printer.pageLayout().fullRectPixels(dpiX);
    const QRect paint = printer.pageLayout().paintRectPixels(dpiX);
    const int offX = paint.left();
    const int offY = paint.top();
    const int physW = full.width();
    const int physH = full.height();
    const int pageW = paint.width();
    const int pageH = paint.height();

    // A margin smaller than the unprintable border is raised to that border. At 600 dpi, 0.5 inch
    // is 300 pixels; with a border of 100 the text starts at 300 - 100 = 200 on the canvas.
    int left = std::max(roundHalfEven(dpiX * leftMargin), offX);
    int top = std::max(roundHalfEven(dpiY * topMargin), offY);
    int right = std::min(physW - roundHalfEven(dpiX * rightMargin), pageW + offX);
    int bottom = std::min(physH - roundHalfEven(dpiY * bottomMargin), pageH + offY);
    if (left >= right || top >= bottom)
        throw Exception(QStringLiteral(
            "PrintString: the supplied margins are too large, there is no area to print left on the page."));
    const QRect area(QPoint(left - offX, top - offY), QPoint(right - offX, bottom - offY));
    const QRect headerBand(QPoint(area.left(), 0), QPoint(area.right(), area.top()));
    const QRect footerBand(QPoint(area.left(), area.bottom()), QPoint(area.right(), pageH));

    QPainter canvas;
    if (!canvas.begin(&printer))
        throw Exception(QStringLiteral("Der Druckauftrag konnte nicht begonnen werden."));

    // The pitch does not depend on the font: 5 lines per inch at 600 dpi is 120 pixels, and taller
    // text overlaps.
    const int pitch = roundHalfEven(dpiY / static_cast<double>(linesPerInch));
    canvas.setFont(*font);
    // Passing the printer gives metrics in its resolution; screen metrics would misplace the text.
    const QFontMetrics fm(canvas.font(), &printer);
    const int textHeight = fm.boundingRect(QStringLiteral("Äy")).height() > fm.height()
        ? fm.boundingRect(QStringLiteral("Äy")).height() : fm.height();

    int page = 1;
    int index = 0;
    bool cont = true;
    while (index < lines.size() && cont) {
        if (header) {
            header(canvas, page, headerBand, cont);
            // The callback may have changed the font, so it is set again before text is drawn.
            canvas.setFont(*font);
        }
        if (cont) {
            int y = area.top();
            // A line is started only if its full height fits above the bottom limit.
            while (index < lines.size() && y <= area.bottom() - textHeight) {
                canvas.drawText(QPoint(area.left(), y + fm.ascent()), lines.at(index));
                ++index;
                y += pitch;
            }
            if (footer) {
                footer(canvas, page, footerBand, cont);
                canvas.setFont(*font);
            }
        }
        // A new page starts only while lines remain, which avoids a blank last page.
        if (index < lines.size() && cont) {
            ++page;
            printer.newPage();
        }
    }
    // Measuring draws and counts every page like a real run, then discards the job. The abort
    // precedes end(), which would finish it.
    if (!cont || measureOnly)
        printer.abort();
    canvas.end();
    return cont ? page : 0;
}
