/*
 * Filters repeated texts on their way into the run's message list and shortens line numbers to
 * ranges.
 */
#include "import/common/importmessages.h"

bool TImportMessages::Add(const QString& text, TRepeat repeat)
{
    if (repeat == Once)
        return AddOnce(text);
    TRunMessages::Add(text);
    return true;
}

QString LineNumbersText(const QList<int>& lines)
{
    QStringList parts;
    for (qsizetype i = 0; i < lines.size();) {
        // Only a step of exactly +1 extends a range, so 5, 4, 4 stays "5, 4, 4".
        qsizetype j = i;
        while (j + 1 < lines.size() && lines.at(j + 1) == lines.at(j) + 1)
            ++j;
        parts << (j == i ? QString::number(lines.at(i))
                         : QString::number(lines.at(i)) + u'-' + QString::number(lines.at(j)));
        i = j + 1;
    }
    return (lines.size() == 1 ? QStringLiteral("Zeile ") : QStringLiteral("Zeilen ")) + parts.join(QStringLiteral(", "));
}
