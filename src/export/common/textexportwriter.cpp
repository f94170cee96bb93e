#include "export/common/textexportwriter.h"

#include "export/common/exportformat.h"
#include "platform/text/ansitext.h"

void TTextExportWriter::AddFields(const QStringList& fields, QChar delimiter)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += delimiter;
        line += CleanFieldText(fields.at(i), delimiter);
    }
    FLines.append(line);
}

void TTextExportWriter::SaveToFile(const QString& path, bool crlf) const
{
    ansitext::writeLines(path, FLines, crlf);
}
