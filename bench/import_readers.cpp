// The import readers on large input: one Lufa line of 100,000 and of
// 200,000 characters, and RAG files of 50,000 and 100,000 lines with 20,000
// and 40,000 samples. Each reader makes one pass, so doubling the input
// should about double the time. Prints the times.
#include "import/lufa/lufareader.h"
#include "import/octoware/octowarereader.h"
#include "import/rag/ragreader.h"
#include "import/stadtwerkekarlsruhe/stadtwerkekarlsruhereader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Appends whole groups until the length is reached, so the line can exceed size by up to 13
// characters. The fixed fields end without ";" because each group brings its own.
QString lufaLine(int size)
{
    QString line = QStringLiteral("1;12.03.2024;A;L;W;M;B");
    for (int i = 0; line.size() < size; ++i)
        line += QStringLiteral(";P%1;1,5;mg/l;").arg(i % 100);
    return line;
}

// Returns lines + 1 entries, the first being a heading. The lines of one sample lie samples
// entries apart, so a reader cannot collect them by looking only at the previous line. With 20,000
// samples, i = 45,000 gives S5000 with number 3. samples must not be 0.
QStringList ragLines(int lines, int samples)
{
    QStringList result{QStringLiteral("Kopf")};
    for (int i = 0; i < lines; ++i)
        result << QStringLiteral("x;S%1;x;x;01.01.2024;x;x;x;x;%2;x;x;mg/l;;1,5;x;x;x;x;W1")
                      .arg(i % samples)
                      .arg(i / samples + 1);
    return result;
}

// Each block is one OCT line and four PPA lines, so 10,000 blocks make 50,000 lines. After C++
// escaping, the value line reads PPA>P0\\\1,5 with three backslashes.
QStringList octowareLines(int blocks)
{
    QStringList result;
    for (int b = 0; b < blocks; ++b) {
        result << QStringLiteral("OCT>OW-%1\\15.03.2024").arg(b);
        for (int v = 0; v < 4; ++v)
            result << QStringLiteral("PPA>P%1\\\\\\1,5").arg(v);
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer t;
    for (const int size : {100000, 200000}) {
        const QString line = lufaLine(size);
        // The timer is restarted once the input exists, so generating the text is not measured;
        // the other readers are timed the same way.
        t.start();
        const TLufaRecord r = TLufaReader::ReadLine(line, 1);
        std::printf("Lufa: one line of %d characters, %d groups: %lld ms\n", int(line.size()), int(r.Groups.size()),
                    static_cast<long long>(t.elapsed()));
    }
    // Lines and samples double together, which keeps 2.5 lines per sample and makes the two times
    // comparable.
    for (const auto& [lines, samples] : {std::pair{50000, 20000}, std::pair{100000, 40000}}) {
        const QStringList text = ragLines(lines, samples);
        t.start();
        const TRAGFile f = TRAGReader::Read(text);
        std::printf("RAG: %d lines, %d samples: %lld ms\n", lines, int(f.Samples.size()),
                    static_cast<long long>(t.elapsed()));
    }
    for (const int blocks : {10000, 20000}) {
        const QStringList text = octowareLines(blocks);
        t.start();
        const TOctoFile f = TOctowareReader::Read(text, Date());
        std::printf("Octoware: %d lines, %d blocks: %lld ms\n", int(text.size()), int(f.Blocks.size()),
                    static_cast<long long>(t.elapsed()));
    }
    for (const int lines : {50000, 100000}) {
        QStringList text;
        // Every fifth line opens a sample and the four after it repeat its number: i = 7 gives
        // P-5, as 7 - 7 % 5 is 5. So 50,000 lines hold 10,000 sample headings.
        for (int i = 0; i < lines; ++i)
            text << (i % 5 == 0 ? QStringLiteral("P-%1;202403151030;SWK-01;X").arg(i)
                                : QStringLiteral("P-%1;Nitrat;1,5;mg/l;0,1").arg(i - i % 5));
        t.start();
        const QList<TKarlsruheSample> s = TKarlsruheReader::Read(text);
        std::printf("Karlsruhe: %d lines, %d samples: %lld ms\n", lines, int(s.size()),
                    static_cast<long long>(t.elapsed()));
    }
    return 0;
}
