#include "export/common/textexportwriter.h"

#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "platform/text/ansitext.h"

namespace {

QString ofWell(const QString& well)
{
    return well.isEmpty() ? QString() : QStringLiteral(" der Messstelle \"%1\"").arg(well);
}

} // namespace

QString TTextExportWriter::SeparatorsReplacedText(const QString& text, const QString& well)
{
    return QStringLiteral("Der Text \"%1\"%2 enthielt Zeilenumbrüche, Tabulatoren oder Feldtrenner; sie wurden durch "
                          "Leerzeichen ersetzt")
        .arg(text, ofWell(well));
}

QString TTextExportWriter::NotInCodePageText(const QString& text, const QString& well)
{
    return QStringLiteral("Der Text \"%1\"%2 enthielt Zeichen, die in Windows-1252 nicht darstellbar sind; sie wurden "
                          "als \"?\" geschrieben")
        .arg(text, ofWell(well));
}

QString TTextExportWriter::CodePageText(const QString& text)
{
    const QString held = ansitext::decode(ansitext::encode(text));
    if (held != text && FNotes)
        FNotes->Hint(NotInCodePageText(held, FWell));
    return held;
}

QString TTextExportWriter::Field(const QString& text, QChar delimiter)
{
    const QString safe = CleanFieldText(text, delimiter.isNull() ? QChar(u'\t') : delimiter);
    if (safe != text && FNotes)
        FNotes->Hint(SeparatorsReplacedText(safe, FWell));
    return CodePageText(safe);
}

void TTextExportWriter::Add(const QString& line)
{
    FLines.append(CodePageText(line));
}

void TTextExportWriter::AddFields(const QStringList& fields, QChar delimiter)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += delimiter;
        line += Field(fields.at(i), delimiter);
    }
    FLines.append(line);
}

void TTextExportWriter::SaveToFile(const QString& path, bool crlf) const
{
    ansitext::writeLines(path, FLines, crlf);
}
