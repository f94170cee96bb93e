#pragma once
// Prints a list of lines page by page: given font, margins in inches, a fixed
// line pitch in lines per inch, optional header and footer callbacks. Lines
// are neither wrapped nor clipped.

#include <QRect>
#include <QStringList>
#include <functional>

class QFont;
class QPainter;
class QPrinter;

// Receives the canvas, the page number, the band's rectangle and "continue",
// which it may set to false to stop the print.
using TPrintBandCallback = std::function<void(QPainter& canvas, int pageNumber, const QRect& band, bool& continuePrint)>;

// Returns the number of pages printed, 0 when a callback stopped the print.
// Throws Exception "PrintString: requires a valid aFont parameter!" without a
// font and "PrintString: the supplied margins are too large, there is no area
// to print left on the page." when the margins leave nothing.
int PrintString(QPrinter& printer, const QStringList& lines, const QFont* font, bool measureOnly,
                float leftMargin, float rightMargin, float topMargin, float bottomMargin, float linesPerInch,
                const TPrintBandCallback& header = {}, const TPrintBandCallback& footer = {});
