/*
 * Collects the lines of a text export in memory, already in the form the file can hold, until
 * SaveToFile writes them. A field first has its separators made blanks and then goes through the
 * code page and back; comparing the text around each step tells Note which hint to leave. The
 * hints name the well in FWell, so it must be the current one when a text is added.
 */
#include "export/common/textexportwriter.h"

#include "export/common/exportformat.h"
#include "export/common/exportmessages.h"
#include "platform/text/ansitext.h"

namespace {

QString ofWell(const QString& well)
{
    return well.isEmpty() ? QString() : QStringLiteral(" der Messstelle \"%1\"").arg(MessageName(well));
}

QString inCodePage(const QString& text)
{
    // The round trip yields the text as the file will hold it, so comparing it with the input
    // shows whether a character was lost.
    return ansitext::decode(ansitext::encode(text));
}

QString withoutSeparators(const QString& text, QChar delimiter)
{
    // A null delimiter means that no character separates fields. The tab stands in because
    // CleanFieldText replaces tabs anyway, so nothing extra is changed.
    return CleanFieldText(text, delimiter.isNull() ? QChar(u'\t') : delimiter);
}

} // namespace

QString TTextExportWriter::WellSince(int linesBefore, const QString& stored) const
{
    // Take Count() before handling a well and pass it here: if lines were added since, the well is
    // named as the file holds it, else by its stored name.
    return Count() > linesBefore ? FWell : MessageName(stored);
}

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

QString TTextExportWriter::SeparatorsAndCodePageText(const QString& text, const QString& well)
{
    return QStringLiteral("Der Text \"%1\"%2 enthielt Zeilenumbrüche, Tabulatoren oder Feldtrenner, die durch "
                          "Leerzeichen ersetzt wurden, und Zeichen, die in Windows-1252 nicht darstellbar sind und als "
                          "\"?\" geschrieben wurden")
        .arg(text, ofWell(well));
}

QString TTextExportWriter::WrittenText(const QString& text, QChar delimiter)
{
    // The same conversion as in Field, but without leaving a hint.
    return inCodePage(withoutSeparators(text, delimiter));
}

void TTextExportWriter::Note(const QString& written, bool separators, bool codePage)
{
    // Without a message collector the texts are still converted, only silently.
    if (!FNotes)
        return;
    // The combined case comes first, so a text with both changes gets one hint instead of two.
    if (separators && codePage)
        FNotes->Hint(SeparatorsAndCodePageText(written, FWell));
    else if (separators)
        FNotes->Hint(SeparatorsReplacedText(written, FWell));
    else if (codePage)
        FNotes->Hint(NotInCodePageText(written, FWell));
}

QString TTextExportWriter::CodePageText(const QString& text)
{
    const QString held = inCodePage(text);
    Note(held, false, held != text);
    return held;
}

QString TTextExportWriter::Field(const QString& text, QChar delimiter)
{
    const QString safe = withoutSeparators(text, delimiter);
    const QString held = inCodePage(safe);
    // Each step is compared with its own input: with ";" as delimiter, "a;b" becomes "a b" and
    // reports separators only.
    Note(held, safe != text, held != safe);
    return held;
}

void TTextExportWriter::Add(const QString& line)
{
    // Only the code page is applied to a whole line; its tabs and delimiters stay, since they may
    // be the line's own structure.
    FLines.append(CodePageText(line));
}

void TTextExportWriter::AddFields(const QStringList& fields, QChar delimiter)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += delimiter;
        // Fields are cleaned one by one before joining, so the only delimiters in the line are
        // those added here. The finished line skips Add, because its fields have already been
        // converted and noted.
        line += Field(fields.at(i), delimiter);
    }
    FLines.append(line);
}

void TTextExportWriter::SaveToFile(const QString& path, bool crlf) const
{
    ansitext::writeLines(path, FLines, crlf);
}
